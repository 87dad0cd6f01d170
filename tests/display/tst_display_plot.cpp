// The plot base with a probe subclass: axis labels of every kind, the index
// rule under a marker, what a press picks, dragging and releasing markers and
// reference lines, markers and lines placed from the settings, the refresh in
// both update modes, trace availability with its warning, the lamp's blink,
// the context menu and the language switch.

#include "CPMCounter.h"
#include "CTvPmPlot.h"
#include "CTvPmPlotLineEnd.h"
#include "CTvPmPlotMark.h"
#include "CTvPmPlotPilotLamp.h"
#include "DisplayTestUtil.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QAction>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <limits>

namespace {

// Drives the plot base CTvPmPlot through a subclass that records what the base hands on, and
// checks its stored state and the pixels at which its items stand. A test builds a plot, changes
// its vectors, window or settings, calls readData() or sends mouse events to the inner
// QCustomPlot, and compares. In a drag the press picks the item, a move forwards its position and
// the release stores it, so the events must come in that order. Pixel results depend on widget
// size and axis ranges, so the plot is shown and laid out before coordinates are converted.
constexpr int kChan = 3;

// Makes the plot base usable by itself and replaces its virtual hooks with recorders. Two parallel
// lists keep the forward calls in order: the short name in one, the value at the same index in the
// other.
class CProbePlot : public CTvPmPlot
{
    Q_OBJECT

public:
    // The calls that place markers and lines ignore a channel other than m_iChan, so it has to be
    // set for them to have any effect.
    CProbePlot() : CTvPmPlot(nullptr) { m_iChan = kChan; }
    void updateFromSetts() override {}

    QStringList m_listForwards;
    QVector<double> m_vecForwardValues;
    int m_iWarnings = 0;
    // Written by the subclass in warningWaitsForTheStep(): whether the warning came while a
    // refresh was still running.
    bool m_bModalDuringRefresh = false;

protected:
    // Counts the call and opens nothing; a modal box would hold the test in its own event loop.
    void showExtTrigWarning() override { ++m_iWarnings; }
    void forwardMark1Time(M_INT32, M_REAL64 d) override { record("m1", d); }
    void forwardMark2Time(M_INT32, M_REAL64 d) override { record("m2", d); }
    void forwardRef1Amp(M_INT32, M_REAL64 d) override { record("r1", d); }
    void forwardRef2Amp(M_INT32, M_REAL64 d) override { record("r2", d); }

private:
    void record(const char* psz, double d)
    {
        m_listForwards << QLatin1String(psz);
        m_vecForwardValues << d;
    }
};

// A shown probe, 1000 x 600, window [0, 1 ms] x [-80, 20], flat trace at
// -30 dBm, markers and lines placed.
std::unique_ptr<CProbePlot> makeShownPlot(int iWidth = 1000)
{
    auto p = std::make_unique<CProbePlot>();
    p->resize(iWidth, 600);
    p->show();
    // Lets the show and resize events through, so that the axis rectangle has its size before
    // coordinates are turned into pixels.
    QCoreApplication::processEvents();
    p->m_dXMin = 0.0;
    p->m_dXMax = 1e-3;
    // Spreads the points over the window set just above, so the window has to come first. 501
    // points over 1 ms give a step of 1e-3 / 500 = 2 us.
    p->fillXValues(p->m_iPoints);
    p->m_vecY.fill(-30.0);
    p->setXAxisKind(EPAK_TIME);
    p->setYAxisKind(EPAK_LINEAR);
    p->readData();
    return p;
}

// Joins the names of all drag flags that are set, so a comparison with one name also proves that
// no second drag was started. With nothing dragged the result is an empty string.
QString dragState(const CTvPmPlot& p)
{
    QStringList list;
    if (p.m_bDragMark1)
        list << "mark1";
    if (p.m_bDragMark2)
        list << "mark2";
    if (p.m_bDragRef1)
        list << "ref1";
    if (p.m_bDragRef2)
        list << "ref2";
    if (p.m_bAxisDrag)
        list << "axis";
    return list.join(',');
}

} // namespace

// Each test builds its own plot, so no plot state passes from one to the next. The installed
// language is shared, and cleanup() puts it back.
class TstDisplayPlot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void construction();
    void tickLabels_data();
    void tickLabels();
    void installedTicks();
    void clockAxisByWidth();
    void traceIndex_data();
    void traceIndex();
    void fillXValues_data();
    void fillXValues();

    void pressPicks_data();
    void pressPicks();
    void otherButtonsAndPlaces();
    void dragMarkerPastData();
    void releaseClamps_data();
    void releaseClamps();
    void dragReferenceLine();

    void settingsPlaceMarkers_data();
    void settingsPlaceMarkers();
    void settingsEndDrag();
    void settingsPlaceLines();

    void refreshModes();
    void historyWindows();
    void availability();
    void warningWaitsForTheStep();
    void lampBlinks();
    void lampDarkWhenNotRefreshed();
    void contextMenu();
    void resizeMovesLamp();
    void replotPaintsThePlotOnly();
    void languageSwitch();
};

void TstDisplayPlot::initTestCase()
{
    vtInitResources();
}

void TstDisplayPlot::cleanup()
{
    vtInstallLanguage(0);
    // Works off the posted language events before the next test builds its plot.
    QCoreApplication::processEvents();
}

void TstDisplayPlot::construction()
{
    CProbePlot p;
    QCOMPARE(p.objectName(), QStringLiteral("CTvPmPlot"));
    QVERIFY(p.styleSheet().contains("QWidget#CTvPmPlot"));
    // 501 points bound 500 equal steps, so both ends of the window carry a sample.
    QCOMPARE(p.m_vecX.size(), 501);
    QCOMPARE(p.m_vecY.size(), 501);
    QCOMPARE(p.m_dXMax, 1e-6);
    QCOMPARE(p.m_dYMin, -80.0);
    QCOMPARE(p.m_dYMax, 20.0);
    // Five failures within 2000 ms are tolerated and the sixth freezes the trace; availability()
    // counts them out.
    QCOMPARE(p.m_pCounter->m_iWindowMs, 2000);
    QCOMPARE(p.m_pCounter->m_iLimit, 5);
    QCOMPARE(p.m_pLamp->m_iBlinkThreshold, 5);
    QCOMPARE(p.m_pMark1->pixmap().size(), QSize(29, 37));
    QCOMPARE(p.m_pLineEndRef1->pixmap().size(), QSize(15, 9));
    QCOMPARE(p.m_pLineEndRef1->m_iLineType, 1);
    QCOMPARE(p.m_pCustomPlot->graph(0)->pen().color(), QColor(Qt::yellow));
    // Items have their own layer above the graph, without a buffer of its
    // own while nothing is dragged.
    QCOMPARE(p.m_pMark1->layer(), p.m_pItemLayer);
    QCOMPARE(p.m_pLamp->layer(), p.m_pItemLayer);
    QCOMPARE(p.m_pItemLayer->mode(), QCPLayer::lmLogical);
    // Nor does the unused overlay: one buffer for the whole plot.
    QCOMPARE(p.m_pCustomPlot->layer(QStringLiteral("overlay"))->mode(), QCPLayer::lmLogical);
    QVERIFY(!p.m_pCustomPlot->graph(0)->antialiased());
    // Of QCustomPlot's own interactions item selection alone is on; its built-in range drag and
    // zoom are off at this point.
    QCOMPARE(p.m_pCustomPlot->interactions(), QCP::Interactions(QCP::iSelectItems));
    QCOMPARE(p.m_listAxisLabels, (QVariantList{QStringLiteral("时间（s）"), QStringLiteral("功率（dBm）")}));
}

// The list holds one text per tick. The linear and watt kinds add the axis caption as a last
// entry: -80 to 20 in steps of 10 gives 11 ticks and 12 texts. For the clock the list means
// something else: a keyword, the time format and the number of ticks.
void TstDisplayPlot::tickLabels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QStringList>("expected");

    const QStringList linear{"-80.00", "-70.00", "-60.00", "-50.00", "-40.00", "-30.00",
                             "-20.00", "-10.00", "0.00",   "10.00",  "20.00",  "功率（dBm）"};
    QTest::newRow("linear, caption last") << int(EPAK_LINEAR) << 1000 << -80.0 << 20.0 << linear;
    QTest::newRow("watts with prefixes")
        << int(EPAK_WATT) << 1000 << 1e-4 << 1.1e-3
        << QStringList{"100u", "200u", "300u", "400u", "500u", "600u",
                       "700u", "800u", "900u", "1m",   "1.1m", "功率（dBm）"};
    // Ticks closer than two hundredths get the decimals that tell them apart.
    QTest::newRow("linear, narrow range")
        << int(EPAK_LINEAR) << 1000 << -12.13 << -12.08
        << QStringList{"-12.130", "-12.125", "-12.120", "-12.115", "-12.110", "-12.105",
                       "-12.100", "-12.095", "-12.090", "-12.085", "-12.080", "功率（dBm）"};
    QTest::newRow("dB: every division on a wide plot")
        << int(EPAK_DB) << 1000 << 0.0 << 20.0
        << QStringList{"0dB", "2dB", "4dB", "6dB", "8dB", "10dB", "12dB", "14dB", "16dB", "18dB", "20dB"};
    // Every second label becomes an empty string and is not left out, so the list keeps one entry
    // per tick and label i still belongs to tick i.
    QTest::newRow("dB: every other division on a narrow plot")
        << int(EPAK_DB) << 600 << 0.0 << 20.0
        << QStringList{"0dB", "", "4dB", "", "8dB", "", "12dB", "", "16dB", "", "20dB"};
    // The step is 1.23456789. Six significant digits are kept and trailing zeros dropped, so the
    // third tick, 3.70370367, reads 3.7037dB.
    QTest::newRow("dB with six digits")
        << int(EPAK_DB) << 1000 << 0.0 << 12.3456789
        << QStringList{"0dB",       "1.23457dB", "2.46914dB", "3.7037dB",  "4.93827dB", "6.17284dB",
                       "7.40741dB", "8.64198dB", "9.87654dB", "11.1111dB", "12.3457dB"};
    // This axis has one tick per power of ten and no caption. From 1e-4 to 100 there are 6
    // decades, hence 7 labels.
    QTest::newRow("probability decades")
        << int(EPAK_PROB_LOG) << 1000 << 0.0001 << 100.0
        << QStringList{"1e-4%", "1e-3%", "0.01%", "0.1%", "1%", "10%", "100%"};
    QTest::newRow("clock, wide") << int(EPAK_CLOCK) << 1000 << 0.0 << 100.0
                                 << QStringList{"realtime", "%m:%s", "7"};
    // Below 800 px the format gains milliseconds (%z), and 3 ticks are asked for instead of 7.
    QTest::newRow("clock, 799 wide is narrow")
        << int(EPAK_CLOCK) << 799 << 0.0 << 100.0 << QStringList{"realtime", "%m:%s.%z", "3"};
    QTest::newRow("clock, 800 wide") << int(EPAK_CLOCK) << 800 << 0.0 << 100.0
                                     << QStringList{"realtime", "%m:%s", "7"};
    // 9 is no axis kind here: the answer is an empty list and not some default set of labels.
    QTest::newRow("unknown kind") << 9 << 1000 << 0.0 << 1.0 << QStringList();
}

void TstDisplayPlot::tickLabels()
{
    QFETCH(int, kind);
    QFETCH(int, width);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QStringList, expected);

    CProbePlot p;
    p.resize(width, 500);
    // Both windows get the same limits, so a data row need not say whether its kind reads the x
    // pair or the y pair.
    p.m_dXMin = p.m_dYMin = lo;
    p.m_dXMax = p.m_dYMax = hi;
    QCOMPARE(p.axisTickLabels(kind), expected);
}

void TstDisplayPlot::installedTicks()
{
    auto p = makeShownPlot(1000);
    // Time axis: 11 ticks, the last exactly at the window's end, every label
    // shown on a wide plot and every second one on a narrow plot.
    p->m_dXMin = 0.0;
    p->m_dXMax = 0.3;
    p->setXAxisKind(EPAK_TIME);
    // dynamicCast gives a null pointer if the axis carries another sort of ticker, such as the
    // time ticker of the clock axis.
    auto pTicker = p->m_pCustomPlot->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    QVERIFY(pTicker);
    QCOMPARE(pTicker->ticks().size(), 11);
    QCOMPARE(pTicker->ticks().lastKey(), 0.3);
    QCOMPARE(pTicker->subTickCount(), 4);
    QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(0.0, 0.3));
    QVERIFY(!pTicker->ticks().values().contains(QString()));

    p->resize(700, 600);
    QCoreApplication::processEvents();
    // Fetched again after the resize, since the labels depend on the width and the earlier pointer
    // may belong to a ticker that is no longer on the axis.
    pTicker = p->m_pCustomPlot->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    const QStringList shown = pTicker->ticks().values();
    // Ticks 1, 3, 5, 7 and 9 lose their labels while 0, 2, 4, 6, 8 and 10 keep theirs, so both
    // ends of the axis stay labelled.
    QCOMPARE(shown.count(QString()), 5);
    QVERIFY(!shown.last().isEmpty());

    // Value axis: 11 labelled ticks, the caption beside the axis.
    p->m_dYMin = -50;
    p->m_dYMax = 50;
    p->m_listAxisLabels[1] = QStringLiteral("功率（W）");
    p->setYAxisKind(EPAK_LINEAR);
    auto pY = p->m_pCustomPlot->yAxis->ticker().dynamicCast<QCPAxisTickerText>();
    QCOMPARE(pY->ticks().size(), 11);
    // The map lookup needs the exact key. -50 + 5 x 10 is exactly 0.0; a key with a rounding error
    // would give an empty string.
    QCOMPARE(pY->ticks().value(0.0), QStringLiteral("0.00"));
    QCOMPARE(p->m_pYLabel->text(), QStringLiteral("功率（W）"));
    // The caption stands outside the axis rectangle, where a clipped item would not be drawn. For
    // the probability kind below it is clipped again.
    QVERIFY(!p->m_pYLabel->clipToAxisRect());
    QCOMPARE(p->m_pCustomPlot->yAxis->scaleType(), QCPAxis::stLinear);

    p->m_dYMin = 0.0001;
    p->m_dYMax = 100;
    p->setYAxisKind(EPAK_PROB_LOG);
    QCOMPARE(p->m_pCustomPlot->yAxis->scaleType(), QCPAxis::stLogarithmic);
    // The right axis needs the scale type of the left one as well as its range; on a linear scale
    // the same values would stand at other heights.
    QCOMPARE(p->m_pCustomPlot->yAxis2->scaleType(), QCPAxis::stLogarithmic);
    pY = p->m_pCustomPlot->yAxis->ticker().dynamicCast<QCPAxisTickerText>();
    QCOMPARE(pY->ticks().value(0.01), QStringLiteral("0.01%"));
    QVERIFY(p->m_pYLabel->clipToAxisRect());
    // The top and right axes follow the bottom and left ones.
    QCOMPARE(p->m_pCustomPlot->yAxis2->range(), p->m_pCustomPlot->yAxis->range());
    QCOMPARE(p->m_pCustomPlot->xAxis2->range(), p->m_pCustomPlot->xAxis->range());
}

void TstDisplayPlot::clockAxisByWidth()
{
    auto p = makeShownPlot(1000);
    p->m_dXMin = 0;
    p->m_dXMax = 100;
    p->setXAxisKind(EPAK_CLOCK);
    auto pTime = p->m_pCustomPlot->xAxis->ticker().dynamicCast<QCPAxisTickerTime>();
    QVERIFY(pTime);
    QCOMPARE(pTime->timeFormat(), QStringLiteral("%m:%s"));
    QCOMPARE(pTime->tickCount(), 7);
    // The resize alone has to bring the other format, as setXAxisKind() is not called again.
    p->resize(600, 600);
    QCoreApplication::processEvents();
    pTime = p->m_pCustomPlot->xAxis->ticker().dynamicCast<QCPAxisTickerTime>();
    QCOMPARE(pTime->timeFormat(), QStringLiteral("%m:%s.%z"));
    QCOMPARE(pTime->tickCount(), 3);
}

// With 501 points the index is the whole part of (x - lo) / (hi - lo) x 500. In a window of 1 ms,
// 1.999e-6 gives 0.9995 and so index 0; 1.1e-3 gives 550, past the last index 500, and so -1.
void TstDisplayPlot::traceIndex_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("index");

    QTest::newRow("window start") << 0.0 << 1e-3 << 0.0 << 0;
    QTest::newRow("window end") << 0.0 << 1e-3 << 1e-3 << 500;
    QTest::newRow("truncated, not rounded") << 0.0 << 1e-3 << 1.999e-6 << 0;
    QTest::newRow("inside an offset window") << 2e-3 << 3e-3 << 2.5e-3 << 250;
    QTest::newRow("beyond the data") << 0.0 << 1e-3 << 1.1e-3 << -1;
    // Truncation goes towards zero: -1e-6 gives -0.5 and so index 0, while -3e-6 in the next row
    // gives -1.5 and counts as outside.
    QTest::newRow("less than a step before: truncated to 0") << 0.0 << 1e-3 << -1e-6 << 0;
    QTest::newRow("a step before the window") << 0.0 << 1e-3 << -3e-6 << -1;
    // Casting a double beyond the range of int is undefined in C++, so the value has to be tested
    // before the cast. The same goes for the NaN in the next row.
    QTest::newRow("far beyond any int") << 0.0 << 1e-3 << 1e300 << -1;
    QTest::newRow("not a number") << 0.0 << 1e-3 << std::numeric_limits<double>::quiet_NaN() << -1;
    // With equal limits the width to divide by is zero. Both such rows expect index 0, whether or
    // not x lies on the window.
    QTest::newRow("window without width") << 5e-4 << 5e-4 << 5e-4 << 0;
    QTest::newRow("window without width, elsewhere") << 5e-4 << 5e-4 << 1.0 << 0;
}

void TstDisplayPlot::traceIndex()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, x);
    QFETCH(int, index);

    auto p = makeShownPlot();
    p->m_dXMin = lo;
    p->m_dXMax = hi;
    // y[i] = -i makes the height tell which sample was used. Index 0 and index -1 both lead to y
    // 0, so the index itself is compared first.
    for (int i = 0; i < p->m_vecY.size(); ++i)
        p->m_vecY[i] = -i;
    QCOMPARE(p->traceIndexAt(x), index);
    const QPointF pt = p->tracePixelAt(x);
    QCOMPARE(pt.y(), p->m_pCustomPlot->yAxis->coordToPixel(index >= 0 ? -index : 0.0));
}

// head holds the first three elements expected. The test zeroes the vector beforehand, so an
// element that the call must leave alone still reads 0.0.
void TstDisplayPlot::fillXValues_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<double>>("head");

    QTest::newRow("501 points over 1 ms") << 501 << QVector<double>{0.0, 2e-6, 4e-6};
    QTest::newRow("two points: the ends") << 2 << QVector<double>{0.0, 1e-3, 0.0};
    // One point leaves no interval, count - 1 = 0, and must give the window's start without
    // dividing by it.
    QTest::newRow("one point: the start") << 1 << QVector<double>{0.0, 0.0, 0.0};
    QTest::newRow("none") << 0 << QVector<double>{0.0, 0.0, 0.0};
    // The count is limited to the 501 elements present before the step is worked out: the step
    // stays 1e-3 / 500 = 2 us, and the last element is still the window's end.
    QTest::newRow("more than the vector holds") << 900 << QVector<double>{0.0, 2e-6, 4e-6};
}

void TstDisplayPlot::fillXValues()
{
    QFETCH(int, count);
    QFETCH(QVector<double>, head);

    CProbePlot p;
    p.m_dXMin = 0.0;
    p.m_dXMax = 1e-3;
    p.m_vecX.fill(0.0);
    p.fillXValues(count);
    // The tolerance is absolute because QCOMPARE's relative one is of no use for values next to 0.
    for (int i = 0; i < head.size(); ++i)
        QVERIFY2(std::abs(p.m_vecX.at(i) - head.at(i)) < 1e-15, qPrintable(QString::number(i)));
    if (count >= 501)
        QCOMPARE(p.m_vecX.last(), 1e-3);
}

// Press points are given in plot coordinates plus a pixel offset.
void TstDisplayPlot::pressPicks_data()
{
    QTest::addColumn<double>("mark1");
    QTest::addColumn<double>("mark2");
    QTest::addColumn<double>("ref1Pixel");
    QTest::addColumn<double>("ref2Pixel");
    QTest::addColumn<QPointF>("press"); // x coordinate, y pixel (-1: 10 px above the trace)
    QTest::addColumn<QString>("picked");
    QTest::addColumn<bool>("mark1Selected");
    QTest::addColumn<bool>("mark2Selected");

    // The markers are 1 us apart in a window of 1 ms drawn on less than 1000 px, so they are under
    // one pixel apart and the press hits both.
    QTest::newRow("both markers under the press: marker 1")
        << 5e-4 << 5.01e-4 << 100.0 << 500.0 << QPointF(5e-4, -1) << "mark1" << true << false;
    QTest::newRow("marker 2 alone") << 2e-4 << 8e-4 << 100.0 << 500.0 << QPointF(8e-4, -1) << "mark2" << false
                                    << true;
    QTest::newRow("marker 1 alone") << 2e-4 << 8e-4 << 100.0 << 500.0 << QPointF(2e-4, -1) << "mark1" << true
                                    << false;
    QTest::newRow("both lines within 4.99 px: line 1")
        << 0.0 << 0.0 << 200.01 << 203.0 << QPointF(9e-4, 205) << "ref1" << false << false;
    QTest::newRow("line 2 alone") << 0.0 << 0.0 << 100.0 << 203.0 << QPointF(9e-4, 205) << "ref2" << false
                                  << false;
    // 205 - 199.999 = 5.001 px is just outside the range in which a line is caught.
    QTest::newRow("5 px from a line: nothing, axis drag")
        << 0.0 << 0.0 << 199.999 << 500.0 << QPointF(9e-4, 205) << "axis" << false << false;
    QTest::newRow("empty place") << 0.0 << 0.0 << 100.0 << 500.0 << QPointF(5e-4, 300) << "axis" << false
                                 << false;
}

void TstDisplayPlot::pressPicks()
{
    QFETCH(double, mark1);
    QFETCH(double, mark2);
    QFETCH(double, ref1Pixel);
    QFETCH(double, ref2Pixel);
    QFETCH(QPointF, press);
    QFETCH(QString, picked);
    QFETCH(bool, mark1Selected);
    QFETCH(bool, mark2Selected);

    auto p = makeShownPlot();
    QCPAxis* y = p->m_pCustomPlot->yAxis;
    p->m_dMark1X = mark1;
    p->m_dMark2X = mark2;
    // The rows give the lines in pixels, so they are converted into levels here. The distance to
    // the press then does not depend on the axis range or the height of the plot.
    p->m_dRef1Level = y->pixelToCoord(ref1Pixel);
    p->m_dRef2Level = y->pixelToCoord(ref2Pixel);
    p->updateRefLines();
    p->readData();
    const double px = p->m_pCustomPlot->xAxis->coordToPixel(press.x());
    // A marker stands with its lower edge on the trace, so a point 10 px above the trace at -30
    // lies inside it.
    const double py = press.y() < 0 ? y->coordToPixel(-30.0) - 10 : press.y();
    sendMouse(p->m_pCustomPlot, QEvent::MouseButtonPress, QPointF(qRound(px), py), Qt::LeftButton,
              Qt::LeftButton);
    QCOMPARE(dragState(*p), picked);
    QCOMPARE(p->m_pMark1->selected(), mark1Selected);
    QCOMPARE(p->m_pMark2->selected(), mark2Selected);
    QCOMPARE(p->m_LineRef1->selected(), picked == "ref1");
    QCOMPARE(p->m_LineRef2->selected(), picked == "ref2");
}

void TstDisplayPlot::otherButtonsAndPlaces()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    // Set up before the presses, because an open menu runs its own event loop and would hold the
    // test if nothing closed it.
    closer.closeMenus();
    auto p = makeShownPlot();
    const QPointF onMark = p->tracePixelAt(0.0) + QPointF(0, -10);
    // Middle button: neither a pick nor the menu.
    sendMouse(p->m_pCustomPlot, QEvent::MouseButtonPress, onMark, Qt::MiddleButton, Qt::MiddleButton);
    QCOMPARE(dragState(*p), QString());
    QVERIFY(closer.menus().isEmpty());
    // Outside the plot widget nothing is picked.
    sendMouse(p->m_pCustomPlot, QEvent::MouseButtonPress, QPointF(-3, -3), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(dragState(*p), QString());
    // A hidden marker cannot be grabbed: the press falls through to the axis.
    p->m_pMark1->setVisible(false);
    // Both markers are hidden, otherwise the second could catch the press in place of the first.
    p->m_pMark2->setVisible(false);
    sendMouse(p->m_pCustomPlot, QEvent::MouseButtonPress, onMark, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(dragState(*p), QStringLiteral("axis"));
}

void TstDisplayPlot::dragMarkerPastData()
{
    auto p = makeShownPlot();
    QCustomPlot* cp = p->m_pCustomPlot;
    p->m_dMark1X = 5e-4;
    // Marker 2 is put well away, so the press and the moves concern marker 1 alone.
    p->m_dMark2X = 1e-4;
    p->readData();
    const QPointF start = p->tracePixelAt(5e-4) + QPointF(0, -10);
    sendMouse(cp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(dragState(*p), QStringLiteral("mark1"));

    // Right of the window's end (still inside the widget): no stored value
    // there, so the marker stands at y 0, and the forwarded time is unclamped.
    const int xBeyond = qRound(cp->xAxis->coordToPixel(1e-3)) + 20;
    // The point has to be past the data yet inside the widget, since positions outside the widget
    // follow another rule, as releaseClamps() shows.
    QVERIFY(xBeyond < cp->width());
    sendMouse(cp, QEvent::MouseMove, QPointF(xBeyond, start.y()), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(p->m_listForwards, QStringList{"m1"});
    QVERIFY(p->m_vecForwardValues.last() > 1e-3);
    QCOMPARE(p->m_vecForwardValues.last(), cp->xAxis->pixelToCoord(xBeyond));
    QCOMPARE(p->m_pMark1->m_oHitRect.bottom(), cp->yAxis->coordToPixel(0.0));
    QCOMPARE(p->m_pMark1->m_oHitRect.center().x(), double(xBeyond));
    // The stored position waits for the release; a refresh leaves the dragged marker alone.
    QCOMPARE(p->m_dMark1X, 5e-4);
    const QRectF dragged = p->m_pMark1->m_oHitRect;
    p->readData();
    QCOMPARE(p->m_pMark1->m_oHitRect, dragged);
}

void TstDisplayPlot::releaseClamps_data()
{
    QTest::addColumn<bool>("outside");
    QTest::newRow("inside the widget: unclamped") << false;
    QTest::newRow("outside the widget: clamped to the axis") << true;
}

void TstDisplayPlot::releaseClamps()
{
    QFETCH(bool, outside);

    auto p = makeShownPlot();
    QCustomPlot* cp = p->m_pCustomPlot;
    // Marker 1 has precedence in a pick, so it is placed elsewhere to let the press reach marker
    // 2.
    p->m_dMark2X = 5e-4;
    p->m_dMark1X = 1e-4;
    p->readData();
    const QPointF start = p->tracePixelAt(5e-4) + QPointF(0, -10);
    sendMouse(cp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(dragState(*p), QStringLiteral("mark2"));
    const int x = outside ? cp->width() + 40 : qRound(cp->xAxis->coordToPixel(1e-3)) + 20;
    sendMouse(cp, QEvent::MouseMove, QPointF(x, start.y()), Qt::NoButton, Qt::LeftButton);
    sendMouse(cp, QEvent::MouseButtonRelease, QPointF(x, start.y()), Qt::LeftButton, Qt::NoButton);
    // Inside the widget, a release 20 px past the window's end stores that very coordinate, which
    // is above 1e-3. Outside the widget the axis's upper limit is stored instead.
    const double expected = outside ? cp->xAxis->range().upper : cp->xAxis->pixelToCoord(x);
    QCOMPARE(p->m_dMark2X, expected);
    // The last value forwarded equals the stored one, so the receiver and the plot agree once the
    // drag is over.
    QCOMPARE(p->m_vecForwardValues.last(), expected);
    QCOMPARE(p->m_listForwards.last(), QStringLiteral("m2"));
    QCOMPARE(dragState(*p), QString());
    QVERIFY(!p->m_pMark2->selected());
    // Released, the marker follows the refresh again.
    p->readData();
    QCOMPARE(p->m_pMark2->m_oHitRect.center().x(), p->tracePixelAt(p->m_dMark2X).x());
}

void TstDisplayPlot::dragReferenceLine()
{
    auto p = makeShownPlot();
    QCustomPlot* cp = p->m_pCustomPlot;
    p->m_dRef1Level = -60;
    p->m_dRef2Level = 0;
    p->updateRefLines();
    const int y0 = qRound(cp->yAxis->coordToPixel(0.0));
    cp->replot();
    // Taken before the press, for comparison with the plot during the drag, when the items are
    // drawn in a buffer of their own.
    const QImage before = cp->grab().toImage();
    sendMouse(cp, QEvent::MouseButtonPress, QPointF(600, y0 + 2), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(dragState(*p), QStringLiteral("ref2"));
    // A dragged item's moves redraw the items' buffer alone; the plot looks the
    // same drawn either way.
    QCOMPARE(p->m_pItemLayer->mode(), QCPLayer::lmBuffered);
    // A selected line is drawn with a different pen, so the selection is taken off for the
    // comparison and put back before the drag goes on.
    p->m_LineRef2->setSelected(false);
    cp->replot();
    QCOMPARE(cp->grab().toImage(), before);
    p->m_LineRef2->setSelected(true);
    sendMouse(cp, QEvent::MouseMove, QPointF(600, y0 + 50), Qt::NoButton, Qt::LeftButton);
    // The line goes to the pointer itself. The press was 2 px off the line, and this offset is not
    // carried along.
    const double level = cp->yAxis->pixelToCoord(y0 + 50);
    QCOMPARE(p->m_listForwards, QStringList{"r2"});
    QCOMPARE(p->m_vecForwardValues.last(), level);
    QCOMPARE(p->m_LineRef2->point1->coords().y(), level);
    // A move forwards the level and shifts the drawn line; the stored level changes at the
    // release.
    QCOMPARE(p->m_dRef2Level, 0.0);
    // The grip follows the line's right end.
    QCOMPARE(p->m_pLineEndRef2->m_oHitRect.left(), cp->xAxis->coordToPixel(p->m_dXMax) - 1);
    sendMouse(cp, QEvent::MouseButtonRelease, QPointF(600, y0 + 50), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(p->m_dRef2Level, level);
    // One call comes from the move and one from the release.
    QCOMPARE(p->m_listForwards, (QStringList{"r2", "r2"}));
    QCOMPARE(dragState(*p), QString());
    QCOMPARE(p->m_pItemLayer->mode(), QCPLayer::lmLogical);
    // A release without a drag only ends an axis drag.
    sendMouse(cp, QEvent::MouseButtonPress, QPointF(600, 30), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(dragState(*p), QStringLiteral("axis"));
    sendMouse(cp, QEvent::MouseButtonRelease, QPointF(600, 30), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dragState(*p), QString());
    QCOMPARE(p->m_listForwards.size(), 2);
}

void TstDisplayPlot::settingsPlaceMarkers_data()
{
    // The test first sets both markers to 7e-4, so a row that expects 7e-4 says that the call was
    // ignored.
    QTest::addColumn<int>("chan");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("stored");

    QTest::newRow("inside the window") << kChan << 3e-4 << 3e-4;
    QTest::newRow("above the window: its end") << kChan << 5e-3 << 1e-3;
    QTest::newRow("below the window: its start") << kChan << -1.0 << 0.0;
    QTest::newRow("channel -1: nothing") << -1 << 3e-4 << 7e-4;
    QTest::newRow("another channel: nothing") << kChan + 1 << 3e-4 << 7e-4;
}

void TstDisplayPlot::settingsPlaceMarkers()
{
    QFETCH(int, chan);
    QFETCH(double, x);
    QFETCH(double, stored);

    auto p = makeShownPlot();
    p->m_dMark1X = 7e-4;
    p->m_dMark2X = 7e-4;
    p->setMark1Pos(chan, x);
    p->setMark2Pos(chan, x);
    QCOMPARE(p->m_dMark1X, stored);
    QCOMPARE(p->m_dMark2X, stored);
    if (chan == kChan)
        QCOMPARE(p->m_pMark1->m_oHitRect.center().x(), p->m_pCustomPlot->xAxis->coordToPixel(stored));
    // Positions that come from the settings are not forwarded; the forward calls belong to the
    // user's drags.
    QVERIFY(p->m_listForwards.isEmpty());
}

void TstDisplayPlot::settingsEndDrag()
{
    auto p = makeShownPlot();
    QCustomPlot* cp = p->m_pCustomPlot;
    p->m_dMark1X = 5e-4;
    p->readData();
    sendMouse(cp, QEvent::MouseButtonPress, p->tracePixelAt(5e-4) + QPointF(0, -10), Qt::LeftButton,
              Qt::LeftButton);
    QCOMPARE(dragState(*p), QStringLiteral("mark1"));
    // A settings change during the drag ends it without a forward call; the
    // released marker follows the refresh again.
    p->setMark2Pos(kChan, 2e-4);
    QCOMPARE(dragState(*p), QString());
    QVERIFY(!p->m_pMark1->selected());
    // The rest of the gesture still arrives after the drag was ended. With the flags cleared, the
    // move and the release must neither shift the marker nor forward a value.
    sendMouse(cp, QEvent::MouseMove, QPointF(700, 200), Qt::NoButton, Qt::LeftButton);
    sendMouse(cp, QEvent::MouseButtonRelease, QPointF(700, 200), Qt::LeftButton, Qt::NoButton);
    QVERIFY(p->m_listForwards.isEmpty());
    QCOMPARE(p->m_dMark1X, 5e-4);
}

void TstDisplayPlot::settingsPlaceLines()
{
    auto p = makeShownPlot();
    QCustomPlot* cp = p->m_pCustomPlot;
    p->setRef1Level(kChan, 50.0);
    p->setRef2Level(kChan, -35.5);
    // 50 lies above the window's top of 20 and is cut to it, while -35.5 lies inside and is kept.
    QCOMPARE(p->m_dRef1Level, 20.0);
    QCOMPARE(p->m_dRef2Level, -35.5);
    // The straight line item runs on beyond its two points, so any two of equal height describe
    // the line, and x values 0 and 1 do as well in a window of 1 ms.
    QCOMPARE(p->m_LineRef1->point1->coords(), QPointF(0, 20.0));
    QCOMPARE(p->m_LineRef1->point2->coords(), QPointF(1, 20.0));
    // The grip is 9 px high and starts 5 px above the line, so the line runs close to its middle.
    QCOMPARE(p->m_pLineEndRef2->m_oHitRect.top(), cp->yAxis->coordToPixel(-35.5) - 5);
    p->setRef2Level(-1, 0.0);
    QCOMPARE(p->m_dRef2Level, -35.5);
    p->setRefLinesVisible(false);
    QVERIFY(!p->m_LineRef1->visible() && !p->m_pLineEndRef2->visible());
    // Shown again first, so that the check after the next call cannot pass on lines that were
    // hidden before it.
    p->setRefLinesVisible(true);
    p->hideMarkersAndRefLines();
    QVERIFY(!p->m_pMark1->visible() && !p->m_pMark2->visible() && !p->m_LineRef2->visible());
}

void TstDisplayPlot::refreshModes()
{
    auto p = makeShownPlot();
    QCPGraph* g = p->m_pCustomPlot->graph(0);
    QCOMPARE(g->dataCount(), 501);
    // Mode 0 replaces the data: points taken out of the vectors disappear;
    // keys and values pair up to the shorter vector.
    p->m_vecX = {0, 1, 2, 3, 4};
    p->m_vecY = {5, 6, 7};
    p->readData();
    // Five keys and three values make three points, and the 501 points drawn earlier are gone.
    QCOMPARE(g->dataCount(), 3);
    QCOMPARE(g->data()->at(2)->value, 7.0);

    // Mode 1 appends the last sample, once.
    p->m_iUpdateMode = 1;
    p->m_iPoints = 1000;
    p->m_vecX.clear();
    p->m_vecY.clear();
    // The graph is emptied along with the vectors. Mode 1 adds to what is there, so the three
    // points from mode 0 would otherwise be counted too.
    g->data()->clear();
    for (int i = 0; i < 4; ++i) {
        p->m_vecX << i * 0.1;
        p->m_vecY << -10.0 - i;
        p->readData();
    }
    QCOMPARE(g->dataCount(), 4);
    p->readData(); // a step without a new sample
    QCOMPARE(g->dataCount(), 4);
    QCOMPARE(g->data()->at(3)->value, -13.0);
    // The value axis was fitted to the samples.
    QVERIFY(p->m_dYMin <= -13.0 && p->m_dYMax >= -10.0 && p->m_dYMax < 0.0);

    // Any other mode leaves the graph alone.
    p->m_iUpdateMode = 2;
    p->m_vecX << 9;
    p->m_vecY << 9;
    p->readData();
    QCOMPARE(g->dataCount(), 4);
}

void TstDisplayPlot::historyWindows()
{
    auto p = makeShownPlot();
    p->m_vecX.clear();
    p->m_iPoints = 1000;
    p->setHistoryXRange();
    // Without samples the window follows from the point count: 1000 points at 0.1 a step make 0 to
    // 100.
    QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(0, 100));
    for (int i = 0; i < 1500; ++i)
        p->m_vecX << i * 0.1;
    p->scrollXToLatest();
    // The window spans the newest m_iPoints samples: 1500 - 1000 = 500 is the index of the first,
    // at 50.0, and the last lies at 149.9.
    QCOMPARE(p->m_dXMin, p->m_vecX.at(500));
    QCOMPARE(p->m_dXMax, p->m_vecX.last());
    // A file whose times do not start at 0 shows its first samples.
    p->m_vecX = {250.0, 250.1, 250.2};
    p->setHistoryXRange();
    QCOMPARE(p->m_pCustomPlot->xAxis->range(), QCPRange(250.0, 350.0));
    // No point count, no scrolling (and no sample read outside the vector).
    p->m_iPoints = 0;
    // The vector's size less the point count would be 3 - 0 = 3 here, one past the last index.
    p->scrollXToLatest();
    QCOMPARE(p->m_dXMin, 250.0);
}

void TstDisplayPlot::availability()
{
    auto p = makeShownPlot();
    QCPGraph* g = p->m_pCustomPlot->graph(0);
    // Offers a new value to the graph and tells whether it arrived, which it does not while the
    // trace is frozen. processEvents() lets a queued warning run, so the warning counts compared
    // afterwards are up to date.
    auto showNewData = [&](double v) {
        p->m_vecY.fill(v);
        p->readData();
        QCoreApplication::processEvents();
        return g->data()->at(0)->value == v;
    };
    // These five are still within the limit, so the next refresh gets through. Failures count
    // together while they fall within the counter's 2000 ms, which a tight loop ensures.
    for (int i = 0; i < 5; ++i)
        p->setTraceAvail(ETA_FAILED);
    QVERIFY(showNewData(-20));
    QVERIFY(p->m_bDataValid);
    p->setTraceAvail(ETA_FAILED); // the sixth in the window
    QVERIFY(!p->m_bDataValid);
    QVERIFY(!showNewData(-10));
    QCOMPARE(p->m_iWarnings, 1);
    QCOMPARE(QString(p->m_pLamp->shownImage()), QString(kLampPauseImage));
    QVERIFY(!showNewData(-5));
    // A second refresh in the same frozen state does not warn again.
    QCOMPARE(p->m_iWarnings, 1);

    p->setTraceAvail(ETA_VALID);
    QVERIFY(showNewData(-7));
    p->setTraceAvail(ETA_INVALID);
    QVERIFY(!showNewData(-8));
    QCOMPARE(p->m_iWarnings, 1); // frozen silently
    p->setTraceAvail(ETA_VALID);
    for (int i = 0; i < 6; ++i)
        p->setTraceAvail(ETA_FAILED);
    QVERIFY(!showNewData(-9));
    QCOMPARE(p->m_iWarnings, 2); // re-armed by the valid state
    p->setTraceAvail(7);
    // A state outside the known ones must not make a frozen trace valid again.
    QVERIFY(!p->m_bDataValid);
}

void TstDisplayPlot::warningWaitsForTheStep()
{
    // The warning box must not open inside the refresh: the display step
    // holds the data mutex while it runs.
    CModalCloser closer(QDialogButtonBox::NoButton);
    // Notes whether the refresh was still running when the warning came, then opens a real box,
    // which the closer records and closes. As a local class it cannot carry Q_OBJECT, and for
    // overriding a virtual function it needs none.
    class CWarnPlot : public CProbePlot
    {
    public:
        void showExtTrigWarning() override
        {
            m_bModalDuringRefresh = m_bRefreshing;
            showWarning(this, QStringLiteral("probe"));
        }
        bool m_bRefreshing = false;
    };
    CWarnPlot p;
    p.resize(800, 500);
    p.show();
    // Freezes the trace directly, without counting failures, so that the next refresh is the one
    // that raises the warning.
    p.slot_setDataInvalid();
    p.m_bRefreshing = true;
    p.readData();
    p.m_bRefreshing = false;
    // Nothing may have opened by the time readData() returns. The QTRY_COMPARE that follows runs
    // the event loop, and there the postponed box appears.
    QVERIFY(closer.messages().isEmpty());
    QTRY_COMPARE(closer.messages(), QStringList{"probe"});
    QCOMPARE(closer.titles(), QStringList{"警告"});
    // The flag starts out false, so it proves something only because the message check above has
    // shown that the box did open.
    QVERIFY(!p.m_bModalDuringRefresh);
}

void TstDisplayPlot::lampBlinks()
{
    auto p = makeShownPlot();
    QStringList seen;
    // The main window's display steps run at the odd counts and store the
    // count after each refresh.
    const int ticks[] = {1, 3, 5, 7, 9, 1, 3, 5, 7, 9};
    // The count is stored after the refresh, so each image belongs to the count before it in the
    // list.
    for (int t : ticks) {
        p->readData();
        seen << QString(p->m_pLamp->shownImage()).section('/', -1);
        p->m_iTickCount = t;
    }
    seen.removeFirst(); // the count before the first step is the view's initial 5
    // With a threshold of 5 the lit image goes with counts up to 5 and the dark one with 7 and 9.
    // The nine images left belong to 1, 3, 5, 7, 9, 1, 3, 5 and 7; the final 9 is stored but not
    // drawn within the loop.
    QCOMPARE(seen,
             (QStringList{"run_border.png", "run_border.png", "run_border.png", "circle.png", "circle.png",
                          "run_border.png", "run_border.png", "run_border.png", "circle.png"}));
    p->markAcquiring(false);
    QCOMPARE(QString(p->m_pLamp->shownImage()), QString(kLampPauseImage));
    // A refresh while paused must not bring the blinking back.
    p->readData();
    QCOMPARE(QString(p->m_pLamp->shownImage()), QString(kLampPauseImage));
}

void TstDisplayPlot::lampDarkWhenNotRefreshed()
{
    auto p = makeShownPlot();
    p->m_iTickCount = 1;
    // Count 1 is under the threshold of 5, so this refresh lights the lamp and gives
    // markNotRefreshed() something to put out.
    p->readData();
    QCOMPARE(QString(p->m_pLamp->shownImage()).section('/', -1), QStringLiteral("run_border.png"));
    // The display step could not refresh the graph: the lamp stops, dark.
    p->markNotRefreshed();
    QCOMPARE(QString(p->m_pLamp->shownImage()).section('/', -1), QStringLiteral("circle.png"));
    QVERIFY(!p->m_pLamp->m_bBlinkOn);
    // A repeated call has to leave the lamp dark and not toggle it back on.
    p->markNotRefreshed();
    QCOMPARE(QString(p->m_pLamp->shownImage()).section('/', -1), QStringLiteral("circle.png"));
    // A paused graph keeps its pause image.
    p->markAcquiring(false);
    p->markNotRefreshed();
    QCOMPARE(QString(p->m_pLamp->shownImage()), QString(kLampPauseImage));
}

void TstDisplayPlot::contextMenu()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    closer.closeMenus();
    auto p = makeShownPlot();
    QCustomPlot* cp = p->m_pCustomPlot;
    p->m_dMark1X = 5e-4;
    p->readData();
    // A marker drag is started first, to show that opening the menu in the middle of it does not
    // end it.
    sendMouse(cp, QEvent::MouseButtonPress, p->tracePixelAt(5e-4) + QPointF(0, -10), Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(cp, QEvent::MouseButtonPress, QPointF(500, 300), Qt::RightButton, Qt::RightButton);
    QCOMPARE(closer.menus().size(), 1);
    QCOMPARE(closer.menus().first(), QStringList{"导出至文件"});
    QCOMPARE(dragState(*p), QStringLiteral("mark1"));
}

void TstDisplayPlot::resizeMovesLamp()
{
    auto p = makeShownPlot(1000);
    p->resize(900, 500);
    QCoreApplication::processEvents();
    const int w = p->m_pCustomPlot->width();
    // The lamp is placed from the right edge, 35 + 15 = 50 px in from it, so it has to be moved
    // when the width changes.
    QCOMPARE(p->m_pLamp->topLeft->pixelPosition(), QPointF(w - 35 - 15, 0));
}

// Counts the paint events a widget receives.
class CPaintCounter : public QObject
{
public:
    // The widget does not own the filter. Qt drops a filter object when it is destroyed, so a
    // counter may go before the widget it watches.
    explicit CPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int m_iPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_iPaints;
        // Returning false passes the event on, so the widget still paints; true would swallow it
        // and alter what is being counted.
        return false;
    }
};

void TstDisplayPlot::replotPaintsThePlotOnly()
{
    // The plot covers its whole area: a refresh repaints it alone, not the
    // window behind it (a style sheet that makes the plot transparent to Qt
    // would double the cost of every refresh).
    auto p = makeShownPlot();
    QVERIFY(p->m_pCustomPlot->testAttribute(Qt::WA_OpaquePaintEvent));
    // Paints still pending from showing the plot are worked off before the counters are installed,
    // or they would be taken for paints of the refresh.
    QCoreApplication::processEvents();
    CPaintCounter oWindow(p.get());
    CPaintCounter oPlot(p->m_pCustomPlot);
    p->readData();
    QCoreApplication::processEvents();
    // The plot may be painted more than once, so one is the least to expect, whereas the window's
    // count has to be exactly 0.
    QVERIFY(oPlot.m_iPaints >= 1);
    QCOMPARE(oWindow.m_iPaints, 0);
}

void TstDisplayPlot::languageSwitch()
{
    auto p = makeShownPlot();
    QVERIFY(vtInstallLanguage(1));
    // QTRY_COMPARE keeps the event loop going until the text has changed, since the language event
    // reaches the plot through the event queue.
    QTRY_COMPARE(p->m_pActExport->text(), QStringLiteral("Export to File"));
    QVERIFY(vtInstallLanguage(0));
    QTRY_COMPARE(p->m_pActExport->text(), QStringLiteral("导出至文件"));
}

QTEST_MAIN(TstDisplayPlot)
#include "tst_display_plot.moc"
