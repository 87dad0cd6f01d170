// Title bar: button hints, the buttons' window actions, dragging (also of a maximised
// window), double click and the pass-through rectangle.

#include "CTvPmTitleBar.h"
#include "UiTestUtil.h"
#include "VtResources.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Records the presses that reach it.
class CPressRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    // Positions are in the recorder's own coordinates. The recorder and the bar both start at the
    // window's origin, so a press passed down keeps the numbers it had on the bar.
    QList<QPoint> presses;

protected:
    // The base handler is left out because it ignores the event, and the press would then travel
    // on to the window.
    void mousePressEvent(QMouseEvent* e) override { presses << e->pos(); }
};

struct SHost
{
    // Parent of both pointers below, so it deletes them when the host goes out of scope.
    QWidget window;
    CPressRecorder* under = nullptr;
    CTvPmTitleBar* bar = nullptr;
    SHost()
    {
        window.resize(400, 300);
        window.move(100, 100);
        under = new CPressRecorder(&window);
        // Covers only the left 200 of the 400 columns. Points at x = 260 or 300 therefore have no
        // recorder under them, while those of passThrough do. It stays out of the layout and keeps
        // this geometry when the window is resized.
        under->setGeometry(0, 0, 200, 36);
        bar = new CTvPmTitleBar(&window);
        // In a layout like in the framed windows, so it follows the window's size.
        auto* box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(bar);
        box->addStretch();
        // The bar has to lie above the recorder, so that a press seen by the recorder is one the
        // bar let through.
        bar->raise();
        window.show();
        // The tests read the position and the state of the shown window, so it must be on screen
        // before they start.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};
} // namespace

class TstUiTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }

    void construction()
    {
        QWidget w;
        CTvPmTitleBar bar(&w);
        QCOMPARE(bar.height(), 36);
        QCOMPARE(bar.objectName(), QString("CTvPmTitleBar"));
        // An unset property would read as false, so this shows that the bar sets one named like
        // its class.
        QCOMPARE(bar.property("CTvPmTitleBar").toBool(), true);
        // A null rectangle means that nothing is passed through until a caller asks for it.
        QVERIFY(bar.mouseTransparentRect().isNull());
        // The window is never shown, so isVisible() would be false for every button. isHidden()
        // tells only whether a button was hidden on purpose.
        for (QPushButton* b : {bar.minButton(), bar.maxButton(), bar.closeButton()}) {
            QCOMPARE(b->size(), QSize(34, 18));
            QCOMPARE(b->focusPolicy(), Qt::ClickFocus);
            QVERIFY(!b->isHidden());
        }
        QCOMPARE(bar.closeButton()->objectName(), QString("m_pQPBtnClose"));
        // A missing picture must be tolerated. There is no result to compare, the calls only have
        // to return.
        bar.setIcon(":/no/such/picture.png");
        bar.setIcon(":/image/images/icon/warn.png");
        bar.setTitle("功率计");
        QCOMPARE(bar.title(), QString("功率计"));
    }

    void buttonHints_data()
    {
        QTest::addColumn<int>("hints");
        QTest::addColumn<bool>("minVisible");
        QTest::addColumn<bool>("maxVisible");
        QTest::addColumn<bool>("closeVisible");
        QTest::newRow("none") << 0 << false << false << false;
        QTest::newRow("close only") << 0x08000000 << false << false << true;
        QTest::newRow("minimise only") << 0x4000 << true << false << false;
        QTest::newRow("maximise only") << 0x8000 << false << true << false;
        // This row and the next set a bit that belongs to none of the three buttons, so all of
        // them must go.
        QTest::newRow("tip window") << 0x1000 << false << false << false;
        QTest::newRow("progress window") << 0x02000000 << false << false << false;
        // Bits combine freely, and the extra 0x1 and 0x800 must not disturb the three that count.
        QTest::newRow("all three and others")
            << (0x4000 | 0x8000 | 0x08000000 | 0x1 | 0x800) << true << true << true;
    }
    void buttonHints()
    {
        QFETCH(int, hints);
        QWidget w;
        CTvPmTitleBar bar(&w);
        // A new bar has all three buttons, as construction() checks, so each false in the table
        // proves that this call hides one.
        bar.setButtonHints(Qt::WindowFlags(hints));
        QTEST(!bar.minButton()->isHidden(), "minVisible");
        QTEST(!bar.maxButton()->isHidden(), "maxVisible");
        QTEST(!bar.closeButton()->isHidden(), "closeVisible");
    }

    void buttonsActOnWindow()
    {
        SHost h;
        // The steps build on each other: the second click on the same button must find the window
        // maximised. States are polled because the window system may apply them later.
        QTest::mouseClick(h.bar->maxButton(), Qt::LeftButton);
        QTRY_VERIFY(h.window.isMaximized());
        // The button's picture follows the window state, which shows in the name of the picture in
        // its style sheet.
        QTRY_VERIFY(h.bar->maxButton()->styleSheet().contains("restore_btn.png"));
        QTest::mouseClick(h.bar->maxButton(), Qt::LeftButton);
        QTRY_VERIFY(!h.window.isMaximized());
        QTRY_VERIFY(h.bar->maxButton()->styleSheet().contains("max_btn.png"));
        QTest::mouseClick(h.bar->minButton(), Qt::LeftButton);
        QTRY_VERIFY(h.window.isMinimized());
        // Brings the window back first, so that the close button is tried on a normal window.
        h.window.showNormal();
        QTest::mouseClick(h.bar->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!h.window.isVisible());
    }

    void dragMovesWindow()
    {
        SHost h;
        const QPoint start = h.window.pos();
        // The dragged distance is measured in global coordinates, because the bar's own move along
        // with the window during the drag.
        const QPoint g0 = globalOf(h.bar, QPoint(300, 10));
        sendMouse(h.bar, QEvent::MouseButtonPress, QPoint(300, 10), g0, Qt::LeftButton, Qt::LeftButton);
        // A move has no button that caused it. The held ones are given in the last argument.
        sendMouse(h.bar, QEvent::MouseMove, QPoint(310, 15), g0 + QPoint(10, 5), Qt::NoButton,
                  Qt::LeftButton);
        QCOMPARE(h.window.pos(), start + QPoint(10, 5));
        sendMouse(h.bar, QEvent::MouseMove, QPoint(330, 15), g0 + QPoint(30, 25), Qt::NoButton,
                  Qt::LeftButton);
        // The offset counts from the press, not from the last move: (30, 25), not (10, 5) + (30,
        // 25) = (40, 30). The local point differs from the press by only (30, 5), so the result
        // must come from the global one.
        QCOMPARE(h.window.pos(), start + QPoint(30, 25));
        sendMouse(h.bar, QEvent::MouseButtonRelease, QPoint(330, 15), g0 + QPoint(30, 25), Qt::LeftButton,
                  Qt::NoButton);
        // Disarmed: a later move does nothing.
        sendMouse(h.bar, QEvent::MouseMove, QPoint(0, 0), g0 + QPoint(80, 80), Qt::NoButton, Qt::LeftButton);
        // The last move still reports the left button as held, so what stops it is the state
        // cleared by the release, not the button mask.
        QCOMPARE(h.window.pos(), start + QPoint(30, 25));
    }

    void otherButtonsNeitherArmNorEnd()
    {
        SHost h;
        const QPoint start = h.window.pos();
        const QPoint g0 = globalOf(h.bar, QPoint(300, 10));
        // A move without any left press does nothing.
        sendMouse(h.bar, QEvent::MouseMove, QPoint(310, 10), g0 + QPoint(10, 0), Qt::NoButton,
                  Qt::LeftButton);
        QCOMPARE(h.window.pos(), start);
        sendMouse(h.bar, QEvent::MouseButtonPress, QPoint(300, 10), g0, Qt::RightButton, Qt::RightButton);
        sendMouse(h.bar, QEvent::MouseMove, QPoint(310, 10), g0 + QPoint(10, 0), Qt::NoButton,
                  Qt::RightButton);
        // A right press must not arm the drag, even with a move that follows at once.
        QCOMPARE(h.window.pos(), start);
        // Armed by the left button, a right release does not end the drag.
        sendMouse(h.bar, QEvent::MouseButtonPress, QPoint(300, 10), g0, Qt::LeftButton, Qt::LeftButton);
        sendMouse(h.bar, QEvent::MouseButtonRelease, QPoint(300, 10), g0, Qt::RightButton, Qt::LeftButton);
        sendMouse(h.bar, QEvent::MouseMove, QPoint(305, 12), g0 + QPoint(5, 2), Qt::NoButton, Qt::LeftButton);
        // The distance still counts from the left press at g0, so the right release has changed
        // neither the armed state nor the start point.
        QCOMPARE(h.window.pos(), start + QPoint(5, 2));
    }

    void dragRestoresMaximisedWindow()
    {
        SHost h;
        const QSize normal = h.window.size();
        h.window.showMaximized();
        QTRY_VERIFY(h.window.isMaximized());
        const QPoint g0 = globalOf(h.bar, QPoint(300, 10));
        sendMouse(h.bar, QEvent::MouseButtonPress, QPoint(300, 10), g0, Qt::LeftButton, Qt::LeftButton);
        // Taken while still maximised. The restored window continues from here and not from its
        // old place: with a maximised origin of (0, 0) it lands at (20, 20), not at (120, 120).
        const QPoint before = h.window.pos();
        sendMouse(h.bar, QEvent::MouseMove, QPoint(320, 30), g0 + QPoint(20, 20), Qt::NoButton,
                  Qt::LeftButton);
        // Checked without polling, as the move itself has to restore the window before it sets the
        // new position.
        QVERIFY(!h.window.isMaximized());
        QCOMPARE(h.window.size(), normal);
        QCOMPARE(h.window.pos(), before + QPoint(20, 20));
    }

    void doubleClickTogglesMaximised()
    {
        SHost h;
        QTest::mouseDClick(h.bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
        QTRY_VERIFY(h.window.isMaximized());
        QTest::mouseDClick(h.bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
        QTRY_VERIFY(!h.window.isMaximized());
        // Without the maximise hint a double click must do nothing, just as there is no button for
        // it.
        h.bar->setButtonHints(Qt::WindowCloseButtonHint);
        QTest::mouseDClick(h.bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
        // Nothing is expected to happen, so there is no condition to poll for. The pause gives a
        // wrong state change time to show.
        QTest::qWait(20);
        QVERIFY(!h.window.isMaximized());
    }

    void passThrough_data()
    {
        // Each point lies over the recorder (x below 200), so a press that is not forwarded was
        // held back by the rectangle and not for want of a receiver.
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("forwarded");
        // Rectangle (10, 0) size 50 x 36: columns 10..59, rows 0..35.
        QTest::newRow("inside") << QPoint(30, 10) << true;
        QTest::newRow("last column") << QPoint(59, 10) << true;
        QTest::newRow("last row") << QPoint(30, 35) << true;
        QTest::newRow("first column") << QPoint(10, 0) << true;
        QTest::newRow("one right of it") << QPoint(60, 10) << false;
        QTest::newRow("one left of it") << QPoint(9, 10) << false;
    }
    void passThrough()
    {
        QFETCH(QPoint, press);
        QFETCH(bool, forwarded);
        SHost h;
        h.bar->setMouseTransparentRect(10, 0, 50, 36);
        QTest::mousePress(h.bar, Qt::LeftButton, Qt::NoModifier, press);
        // Lets a press that was forwarded through the event queue arrive before counting.
        QCoreApplication::processEvents();
        // Exactly one, so a press delivered twice fails as well.
        QCOMPARE(h.under->presses.size(), forwarded ? 1 : 0);
        if (forwarded)
            QCOMPARE(h.under->presses.first(), press);
        // Left set, this attribute would make later mouse input miss the bar, buttons and dragging
        // included.
        QVERIFY(!h.bar->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The press arms dragging as well.
        const QPoint start = h.window.pos();
        const QPoint g = globalOf(h.bar, press);
        sendMouse(h.bar, QEvent::MouseMove, press + QPoint(4, 4), g + QPoint(4, 4), Qt::NoButton,
                  Qt::LeftButton);
        // Holds for rows inside and outside the rectangle: forwarding a press does not use it up.
        QCOMPARE(h.window.pos(), start + QPoint(4, 4));
    }

    void passThroughWithNothingUnder()
    {
        SHost h;
        // Columns 250 to 299, while the recorder ends at 199.
        h.bar->setMouseTransparentRect(250, 0, 50, 36); // no widget lies there
        QTest::mousePress(h.bar, Qt::LeftButton, Qt::NoModifier, QPoint(260, 10));
        QCoreApplication::processEvents();
        QVERIFY(h.under->presses.isEmpty());
        const QPoint start = h.window.pos();
        const QPoint g = globalOf(h.bar, QPoint(260, 10));
        sendMouse(h.bar, QEvent::MouseMove, QPoint(263, 10), g + QPoint(3, 0), Qt::NoButton, Qt::LeftButton);
        // With no receiver for the press the bar must still arm the drag.
        QCOMPARE(h.window.pos(), start + QPoint(3, 0));
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TstUiTitleBar)
#include "tst_ui_titlebar.moc"
