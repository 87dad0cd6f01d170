// The graph items and the event counter: the counter's window and limit, the
// rectangles markers and line grips are drawn in (which decide what a press
// picks), the lamp's own blink, and the title's size and look as its text,
// font and colour change.

#include "CPMCounter.h"
#include "CTvPmPlotLineEnd.h"
#include "CTvPmPlotMark.h"
#include "CTvPmPlotPilotLamp.h"
#include "CTvPmPlotTitle.h"
#include "VtResources.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <functional>

// Tests in pairs: a method ending in _data fills a table, and the method of the same name runs
// once per row and fetches its columns by name. The checks read members such as m_iCount and
// m_oHitRect directly, so renaming one breaks this class. Plot items are made with new and handed
// to a QCustomPlot, which owns and deletes them; the plots themselves live on the stack.
class TstDisplayItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void counterWindow_data();
    void counterWindow();
    void counterOnItsClock();
    void counterTickInterval();

    void lineEndPlacement_data();
    void lineEndPlacement();
    void markPlacement_data();
    void markPlacement();
    void lampBlinkAndImages();
    void titleFollowsChanges();
};

void TstDisplayItems::initTestCase()
{
    // Qt Test runs this once before the first case, ahead of the marker and lamp tests that load
    // images from ":/image".
    vtInitResources();
}

// Events are given as a script: a number is that many trigger() calls, "t<n>"
// that many ticks of the window clock (driven by hand, so no timing enters).
void TstDisplayItems::counterWindow_data()
{
    QTest::addColumn<int>("windowMs");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<bool>("activeAfter");

    // The limit is the highest count that passes in silence: with 5, five events leave the count
    // at 5 and the window open.
    QTest::newRow("five in a window: nothing") << 2000 << 5 << QStringList{"5"} << 0 << 5 << true;
    // Going over the limit closes the window at once: the count returns to 0 and the clock stops,
    // so the event that emitted is not carried into the next window.
    QTest::newRow("the sixth emits once and goes idle") << 2000 << 5 << QStringList{"6"} << 1 << 0 << false;
    QTest::newRow("the seventh opens a new window") << 2000 << 5 << QStringList{"7"} << 1 << 1 << true;
    // The tenth tick ends the window and clears the count, so the second five count from 0 to 5
    // again instead of reaching 10.
    QTest::newRow("window ends after ten ticks")
        << 2000 << 5 << QStringList{"5", "t10", "5"} << 0 << 5 << true;
    QTest::newRow("nine ticks keep the window")
        << 2000 << 5 << QStringList{"5", "t9", "1"} << 1 << 0 << false;
    // The window starts with its first event. Five events have been counted by tick nine, tick ten
    // clears them, and the last five stay within the limit. A sliding window would still hold the
    // four events from one tick earlier and emit.
    QTest::newRow("fixed window, not sliding")
        << 2000 << 5 << QStringList{"1", "t9", "4", "t1", "5"} << 0 << 5 << true;
    QTest::newRow("limit 2: the third emits") << 1000 << 2 << QStringList{"3"} << 1 << 0 << false;
    // An emission does not mute the counter: the next three events open a fresh window and go over
    // the limit a second time.
    QTest::newRow("twice over the limit") << 1000 << 2 << QStringList{"3", "3"} << 2 << 0 << false;
}

void TstDisplayItems::counterWindow()
{
    QFETCH(int, windowMs);
    QFETCH(int, limit);
    QFETCH(QStringList, script);
    QFETCH(int, emitted);
    QFETCH(int, countAfter);
    QFETCH(bool, activeAfter);

    CPMCounter counter(windowMs, limit);
    QSignalSpy spy(&counter, &CPMCounter::Signal_CountExceed);
    for (const QString& step : script) {
        // A step such as "t9" drops its first letter and gives nine ticks; a step without the
        // letter is read whole as a number of events.
        if (step.startsWith('t')) {
            // The slot is called directly. The counter's own timer is running too, but this test
            // never enters an event loop, so that timer cannot add a tick of its own.
            for (int i = step.mid(1).toInt(); i > 0; --i)
                counter.TimerOnTriggerSlot();
        } else {
            for (int i = step.toInt(); i > 0; --i)
                counter.trigger();
        }
    }
    QCOMPARE(spy.count(), emitted);
    QCOMPARE(counter.m_iCount, countAfter);
    QCOMPARE(counter.m_pTimer->isActive(), activeAfter);
    // An idle counter must have its full ten ticks back, or the next event would open a shortened
    // window.
    if (!activeAfter)
        QCOMPARE(counter.m_iTicksLeft, 10);
}

void TstDisplayItems::counterOnItsClock()
{
    // The real clock ends a 200 ms window: events on both sides of it never
    // reach the limit together.
    CPMCounter counter(200, 2);
    QSignalSpy spy(&counter, &CPMCounter::Signal_CountExceed);
    counter.trigger();
    counter.trigger();
    // This wait runs the event loop, which the counter's timer needs in order to fire. Two seconds
    // is ten times the window, which leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!counter.m_pTimer->isActive(), 2000);
    QCOMPARE(counter.m_iCount, 0);
    counter.trigger();
    counter.trigger();
    QCOMPARE(spy.count(), 0);
    // The third event since the window reopened is the one that goes over the limit of 2, although
    // it is the fifth overall.
    counter.trigger();
    QCOMPARE(spy.count(), 1);
}

void TstDisplayItems::counterTickInterval()
{
    CPMCounter byDefault;
    byDefault.trigger();
    // The clock ticks ten times per window, so the interval is the window divided by ten: 1000 ms
    // gives 100 ms, and the default's 200 ms means a window of 2000 ms.
    QCOMPARE(byDefault.m_pTimer->interval(), 200);
    CPMCounter oneSecond(1000, 2);
    oneSecond.trigger();
    QCOMPARE(oneSecond.m_pTimer->interval(), 100);
    QCOMPARE(oneSecond.m_iLimit, 2);
}

void TstDisplayItems::lineEndPlacement_data()
{
    QTest::addColumn<int>("lineType");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPointF>("pos");
    // The expected rectangle is in plot pixels. A horizontal line's grip lies to the right of its
    // point: for a 15 x 9 image at (100, 50), x runs from 99 over 15 + 1 pixels, and y from 50 - 9
    // / 2 - 1 = 45 over 2 * 4 + 1 = 9.
    QTest::addColumn<QRectF>("hit");

    QTest::newRow("horizontal line, reference grip")
        << 1 << QSize(15, 9) << QPointF(100, 50) << QRectF(99, 45, 16, 9);
    // A vertical line's grip stands above its point: y runs from 50 - 11 - 1 = 38 down to 50, and
    // x from 100 - 11 / 2 - 1 = 94 over 11 pixels.
    QTest::newRow("vertical line, gate grip")
        << 2 << QSize(11, 11) << QPointF(100, 50) << QRectF(94, 38, 11, 12);
    QTest::newRow("any other type is vertical")
        << 7 << QSize(11, 11) << QPointF(100, 50) << QRectF(94, 38, 11, 12);
    // Half of 10 is 5, so y runs from -6 to 5 and the rectangle is 11 high, one more than the
    // image.
    QTest::newRow("odd height centred by integer halves")
        << 1 << QSize(15, 10) << QPointF(0, 0) << QRectF(-1, -6, 16, 11);
}

void TstDisplayItems::lineEndPlacement()
{
    QFETCH(int, lineType);
    QFETCH(QSize, image);
    QFETCH(QPointF, pos);
    QFETCH(QRectF, hit);

    QCustomPlot plot;
    plot.resize(400, 300);
    plot.replot();
    auto* end = new CTvPmPlotLineEnd(&plot, lineType);
    QPixmap pix(image);
    pix.fill(Qt::red);
    end->setPixmap(pix);
    // Setting the image alone leaves the rectangle empty. It is worked out by setPixelPosition()
    // from the image size, so the image has to be set first.
    QCOMPARE(end->m_oHitRect, QRectF());
    end->setPixelPosition(pos);
    QCOMPARE(end->m_oHitRect, hit);
    QCOMPARE(end->topLeft->pixelPosition(), hit.topLeft());
    QCOMPARE(end->bottomRight->pixelPosition(), hit.bottomRight());
    // The grip stays out of QCustomPlot's own selection, and without clipping it can be drawn
    // beyond the axis rectangle.
    QVERIFY(!end->selectable());
    QVERIFY(!end->clipToAxisRect());
}

void TstDisplayItems::markPlacement_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QRectF>("hit");

    // The 29 x 37 marker image stands on the point: 28 x 37 hit rectangle.
    QTest::newRow("marker image on its point") << QPointF(200, 150) << QRectF(186, 113, 28, 37);
    // The rectangle is not cut at the plot's edge: half of 29 in integers is 14, which gives x
    // from -14 to 14 and y from -37 to 0.
    QTest::newRow("at the plot's corner") << QPointF(0, 0) << QRectF(-14, -37, 28, 37);
}

void TstDisplayItems::markPlacement()
{
    QFETCH(QPointF, pos);
    QFETCH(QRectF, hit);

    QCustomPlot plot;
    plot.resize(400, 300);
    plot.replot();
    auto* mark = new CTvPmPlotMark(&plot);
    mark->setPixmap(QPixmap(":/image/images/plot/mark1.png"));
    // The expected rectangles are derived from this image size, so another marker image needs new
    // rows.
    QCOMPARE(mark->pixmap().size(), QSize(29, 37));
    mark->setPixelPosition(pos);
    QCOMPARE(mark->m_oHitRect, hit);
    QCOMPARE(mark->topLeft->pixelPosition(), hit.topLeft());
}

void TstDisplayItems::lampBlinkAndImages()
{
    QCustomPlot plot;
    auto* lamp = new CTvPmPlotPilotLamp(&plot);
    QCOMPARE(lamp->objectName(), QStringLiteral("CTvPmPlotPause"));
    QCOMPARE(QString(lamp->shownImage()), QStringLiteral(":/image/images/run/circle.png"));
    QCOMPARE(lamp->pixmap().size(), QSize(30, 30));
    QVERIFY(lamp->m_bBlinkOn);
    QCOMPARE(lamp->m_iBlinkThreshold, 0);
    // The timer is idle after construction, so the direct slot_blink() calls below are the only
    // thing that toggles the lamp.
    QVERIFY(!lamp->m_oBlinkTimer.isActive());
    lamp->slot_blink();
    QCOMPARE(QString(lamp->shownImage()), QStringLiteral(":/image/images/run/run_border.png"));
    QVERIFY(!lamp->m_bBlinkOn);
    lamp->slot_blink();
    QCOMPARE(QString(lamp->shownImage()), QStringLiteral(":/image/images/run/circle.png"));
    QVERIFY(lamp->m_bBlinkOn);
    lamp->centreOn(100, 15);
    // Half of the 30 x 30 image is 15, so a centre of (100, 15) gives x from 85 to 115 and y from
    // 0 to 30.
    QCOMPARE(lamp->topLeft->pixelPosition(), QPointF(85, 0));
    QCOMPARE(lamp->bottomRight->pixelPosition(), QPointF(115, 30));
    // The images share one size, so exchanging them does not shift the lamp off its centre.
    for (const char* image : {kLampCircleImage, kLampRunImage, kLampPauseImage})
        QCOMPARE(QPixmap(QLatin1String(image)).size(), QSize(30, 30));
}

namespace {

// A plot with a title line of the given kind.
QCPTextElement* addTitleRow(QCustomPlot& oPlot, QCPTextElement* pTitle)
{
    oPlot.resize(420, 160);
    // The new row pushes the plot's own axis rectangle down to row 1 and leaves cell (0, 0) free.
    // The layout takes ownership of the title.
    oPlot.plotLayout()->insertRow(0);
    oPlot.plotLayout()->addElement(0, 0, pTitle);
    return pTitle;
}

} // namespace

void TstDisplayItems::titleFollowsChanges()
{
    // The title keeps its measured size and its drawn text: after every
    // change of text, font, colour or margins it must still measure and look
    // as a plain text element does.
    QCustomPlot oTitlePlot;
    QCustomPlot oPlainPlot;
    const QString strText = QStringLiteral("设备A : R312QN-A");
    QCPTextElement* pTitle = addTitleRow(oTitlePlot, new CTvPmPlotTitle(&oTitlePlot, strText));
    QCPTextElement* pPlain = addTitleRow(oPlainPlot, new QCPTextElement(&oPlainPlot, strText));
    QFont oBig = pTitle->font();
    oBig.setPointSizeF(oBig.pointSizeF() * 2);
    // The changes add up, so a later step is compared with the big font, red colour and margins
    // still in force. The first does nothing, which compares the two elements as built.
    const QList<std::function<void(QCPTextElement*)>> listChanges = {
        [](QCPTextElement*) {},
        [](QCPTextElement* p) { p->setText(QStringLiteral("Device B : R316A-C with a longer name")); },
        [&](QCPTextElement* p) { p->setFont(oBig); },
        [](QCPTextElement* p) { p->setTextColor(Qt::red); },
        [](QCPTextElement* p) { p->setMargins(QMargins(70, 3, 40, 5)); },
        [](QCPTextElement* p) { p->setAntialiased(false); },
        [](QCPTextElement* p) { p->setText(QString()); },
        [](QCPTextElement* p) { p->setText(QStringLiteral("两行\n标题")); },
    };
    for (int i = 0; i < listChanges.size(); ++i) {
        listChanges.at(i)(pTitle);
        listChanges.at(i)(pPlain);
        // The hints are asked for through the base class, where they are public; being virtual,
        // they still reach each element's own version.
        const QCPLayoutElement* pTitleElement = pTitle;
        const QCPLayoutElement* pPlainElement = pPlain;
        // The sizes are compared before the replot, so a kept size that missed the change shows up
        // here and is not refreshed by drawing first.
        QCOMPARE(pTitleElement->minimumOuterSizeHint(), pPlainElement->minimumOuterSizeHint());
        QCOMPARE(pTitleElement->maximumOuterSizeHint(), pPlainElement->maximumOuterSizeHint());
        oTitlePlot.replot();
        oPlainPlot.replot();
        // The pictures must match pixel for pixel; a mismatch prints the index of the change that
        // caused it.
        QVERIFY2(oTitlePlot.grab().toImage() == oPlainPlot.grab().toImage(), qPrintable(QString::number(i)));
    }
}

QTEST_MAIN(TstDisplayItems)
#include "tst_display_items.moc"
