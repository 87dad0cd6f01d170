// Framed dialog (accept/reject paths, overridden OK), framed window (border zones,
// cursors, resizing from each zone) and the tip window.

#include "CTvPmDialog.h"
#include "CTvPmTip.h"
#include "CTvPmTitleBar.h"
#include "CTvPmWindow.h"
#include "UiTestUtil.h"
#include "VtResources.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Gives the protected parts of the dialog to the test.
class CProbeDialog : public CTvPmDialog
{
public:
    using CTvPmDialog::CTvPmDialog;
    // The accessors return the base class's own pointers, so a caller may use them while the
    // dialog lives and must not delete them.
    CTvPmTitleBar* bar() const { return m_pTitleBar; }
    QPushButton* ok() const { return m_pQPBtnOk; }
    QPushButton* cancel() const { return m_pQPBtnCancel; }
    QWidget* top() const { return m_pQWgtTop; }
    QWidget* bottom() const { return m_pQWgtBottom; }
    QFrame* mainFrame() const { return m_pQFrmMain; }
};

// OK validates and stays open until its input is acceptable.
class CCheckingDialog : public CProbeDialog
{
public:
    // Counts clicks that reached the override, accepted or not. This lets the test tell a refused
    // OK from a click that was lost.
    int checks = 0;
    bool acceptable = false;
    // Replaces the base handler without calling it, so a click on OK ends the dialog through the
    // accept() here or not at all. The counter goes up before the check, so a refused attempt is
    // counted too.
    void slot_okeyClicked() override
    {
        ++checks;
        if (acceptable)
            accept();
    }
};

// Exposes the protected title bar, which the window tests need in order to read its buttons and
// send mouse events to it.
class CWindowProbe : public CTvPmWindow
{
public:
    CTvPmTitleBar* bar() const { return m_pTitleBar; }
};

// Runs fn once the dialog's own event loop is up.
template <typename F> void whenRunning(F fn)
{
    // A zero timeout fires when an event loop next handles timers. Called before exec(), it leaves
    // fn queued until the dialog's loop runs; calling fn directly would click before the dialog is
    // open, and code after exec() would come too late. Lambdas passed in capture locals by
    // reference, so those locals must outlive exec().
    QTimer::singleShot(0, fn);
}
} // namespace

// Qt Test calls each slot by name and feeds it the rows of the slot with the same name plus
// "_data". The tests build their widgets on the stack, so no window state passes from one to the
// next.
class TstUiDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test. tipLook() later loads an icon through a ":/" resource path.
    void initTestCase() { vtInitResources(); }

    void dialogEnds_data()
    {
        QTest::addColumn<QString>("how");
        // The result codes are stored as int because exec() returns int, and QTEST needs the
        // column type to match the compared type.
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("caption close") << "close" << int(QDialog::Rejected);
        QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
    }
    void dialogEnds()
    {
        QFETCH(QString, how);
        CProbeDialog dlg;
        // Capturing by reference works because exec() below does not return until this lambda has
        // closed the dialog, so how and dlg are still alive when it runs.
        whenRunning([&]() {
            if (how == "ok")
                QTest::mouseClick(dlg.ok(), Qt::LeftButton);
            else if (how == "cancel")
                QTest::mouseClick(dlg.cancel(), Qt::LeftButton);
            else if (how == "close")
                QTest::mouseClick(dlg.bar()->closeButton(), Qt::LeftButton);
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        // Blocks until the queued action ends the dialog, then compares the returned code with the
        // row's "result" column.
        QTEST(dlg.exec(), "result");
    }

    void emptyDialogLook()
    {
        CProbeDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // These are lower limits, so a larger size caused by fonts or style still passes.
        QVERIFY(dlg.width() >= 360 && dlg.height() >= 150);
        QCOMPARE(dlg.objectName(), QString("CTvPmDialog"));
        QVERIFY(dlg.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dlg.windowFlags() & Qt::Dialog);
        QVERIFY(dlg.findChild<QFrame*>("CTvPmDialog_frame"));
        QCOMPARE(dlg.mainFrame()->objectName(), QString("CTvPmDialog_main"));
        // isVisible() is false for any child of an unshown window, so these checks mean something
        // only after show(). With no content added, the top and bottom areas stay hidden while the
        // title bar is visible.
        QVERIFY(!dlg.top()->isVisible());
        QVERIFY(!dlg.bottom()->isVisible());
        QVERIFY(dlg.bar()->isVisible());
        QVERIFY(dlg.bar()->closeButton()->isVisible());
        QVERIFY(!dlg.bar()->minButton()->isVisible());
        QCOMPARE(dlg.ok()->text(), QString("确定"));
        QCOMPARE(dlg.cancel()->text(), QString("取消"));
        QVERIFY(dlg.ok()->width() >= 160 && dlg.cancel()->width() >= 160);
        // Both buttons lie inside the dialog.
        for (QPushButton* b : {dlg.ok(), dlg.cancel()}) {
            // A button's own geometry is relative to its direct parent, which need not be the
            // dialog. Mapping its corner to dialog coordinates makes the rectangle comparable with
            // dlg.rect().
            const QRect r(b->mapTo(&dlg, QPoint(0, 0)), b->size());
            QVERIFY2(dlg.rect().contains(r), qPrintable(b->text()));
        }
    }

    void overriddenOkStaysOpen()
    {
        CCheckingDialog dlg;
        // The first click raises checks to 1 and leaves the dialog open, since acceptable is still
        // false. The second raises it to 2 and calls accept(), which lets exec() return Accepted.
        whenRunning([&]() {
            QTest::mouseClick(dlg.ok(), Qt::LeftButton);
            QVERIFY(dlg.isVisible());
            dlg.acceptable = true;
            QTest::mouseClick(dlg.ok(), Qt::LeftButton);
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(dlg.checks, 2);
    }

    void dialogDraggedByTitle()
    {
        CProbeDialog dlg;
        dlg.move(50, 60);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Read back after exposure instead of assuming (50, 60), because a window system may place
        // the window elsewhere.
        const QPoint start = dlg.pos();
        const QPoint g = globalOf(dlg.bar(), QPoint(40, 10));
        sendMouse(dlg.bar(), QEvent::MouseButtonPress, QPoint(40, 10), g, Qt::LeftButton, Qt::LeftButton);
        // A move has no button that changed, so the left button is passed as held. Local and
        // global points both advance by (20, 20), and the dialog must follow by the same amount.
        sendMouse(dlg.bar(), QEvent::MouseMove, QPoint(60, 30), g + QPoint(20, 20), Qt::NoButton,
                  Qt::LeftButton);
        QCOMPARE(dlg.pos(), start + QPoint(20, 20));
    }

    // --- framed window -------------------------------------------------------

    void windowLook()
    {
        CWindowProbe w;
        // A dialog-type window: the window manager learns its owner from it.
        QCOMPARE(w.windowFlags(), Qt::Dialog | Qt::FramelessWindowHint);
        QCOMPARE(w.minimumSize(), QSize(512, 512));
        QCOMPARE(w.objectName(), QString("CTvPmWindow"));
        QCOMPARE(w.bar()->objectName(), QString("CTvPmWindow_title"));
        QVERIFY(w.findChild<QWidget*>("CTvPmWindow_content"));
        QVERIFY(w.findChild<QFrame*>("CTvPmWindow_frame"));
        // This window is not shown, so isVisible() would be false for every button. isHidden()
        // reports whether the button itself was hidden, which is what differs between close and
        // maximize.
        QVERIFY(!w.bar()->closeButton()->isHidden());
        QVERIFY(w.bar()->maxButton()->isHidden());
        w.setTitle("错误列表");
        QCOMPARE(w.bar()->title(), QString("错误列表"));
    }

    // The points are local to a 600 x 600 window with a border band 4 pixels wide: columns 0 to 3
    // are left and 596 to 599 are right, while 4 and 595 are already interior. A corner needs both
    // coordinates in a band, as (2, 2) does.
    void zones_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("zone");
        QTest::newRow("left edge") << QPoint(0, 300) << int(ERZ_LEFT);
        QTest::newRow("left edge inner column") << QPoint(3, 300) << int(ERZ_LEFT);
        QTest::newRow("interior first column") << QPoint(4, 300) << int(ERZ_NONE);
        QTest::newRow("top-left corner") << QPoint(2, 2) << int(ERZ_TOP_LEFT);
        QTest::newRow("top edge") << QPoint(300, 0) << int(ERZ_TOP);
        QTest::newRow("interior below top") << QPoint(300, 4) << int(ERZ_NONE);
        QTest::newRow("top-right corner") << QPoint(597, 1) << int(ERZ_TOP_RIGHT);
        QTest::newRow("right edge") << QPoint(599, 300) << int(ERZ_RIGHT);
        QTest::newRow("interior last column") << QPoint(595, 300) << int(ERZ_NONE);
        QTest::newRow("right edge first column") << QPoint(596, 300) << int(ERZ_RIGHT);
        QTest::newRow("bottom-right corner") << QPoint(597, 597) << int(ERZ_BOTTOM_RIGHT);
        QTest::newRow("bottom edge") << QPoint(300, 599) << int(ERZ_BOTTOM);
        QTest::newRow("bottom-left corner") << QPoint(1, 598) << int(ERZ_BOTTOM_LEFT);
        // Points slightly outside still count as the border: -3 is the left zone, while -20 is too
        // far away.
        QTest::newRow("outside left band") << QPoint(-3, 300) << int(ERZ_LEFT);
        QTest::newRow("far outside") << QPoint(-20, 300) << int(ERZ_NONE);
    }
    void zones()
    {
        QFETCH(QPoint, pos);
        CTvPmWindow w;
        // 600 is above the 512 minimum, so the resize is not clamped and the right and bottom rows
        // hit the columns they name.
        w.resize(600, 600);
        QTEST(int(w.zoneAt(pos)), "zone");
    }

    void cursors_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("shape");
        QTest::newRow("interior") << QPoint(300, 300) << int(Qt::ArrowCursor);
        QTest::newRow("left") << QPoint(1, 300) << int(Qt::SizeHorCursor);
        QTest::newRow("right") << QPoint(598, 300) << int(Qt::SizeHorCursor);
        QTest::newRow("top") << QPoint(300, 1) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom") << QPoint(300, 598) << int(Qt::SizeVerCursor);
        // Opposite corners share a diagonal cursor, because dragging either one stretches the
        // window along the same line.
        QTest::newRow("top-left") << QPoint(1, 1) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-right") << QPoint(598, 598) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right") << QPoint(598, 1) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left") << QPoint(1, 598) << int(Qt::SizeBDiagCursor);
    }
    void cursors()
    {
        QFETCH(QPoint, pos);
        CTvPmWindow w;
        w.setGeometry(100, 100, 600, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The move goes to the native window, so Qt itself dispatches it to the widget under the
        // point. The handle exists only once the native window has been created, hence show()
        // first.
        sendMouse(w.windowHandle(), QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, Qt::NoButton);
        QTEST(int(w.cursor().shape()), "shape");
    }

    void resizeFromZone_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("expected");
        // Window at (100, 100), 600 x 600, minimum 512 x 512.
        QTest::newRow("right wider") << QPoint(599, 300) << QPoint(40, 7) << QRect(100, 100, 640, 600);
        // An edge changes its own axis alone. The delta (9, 30) on the bottom edge gives height
        // 630 and drops the 9.
        QTest::newRow("bottom taller") << QPoint(300, 599) << QPoint(9, 30) << QRect(100, 100, 600, 630);
        QTest::newRow("bottom-right") << QPoint(598, 598) << QPoint(20, 10) << QRect(100, 100, 620, 610);
        // Dragging the left edge by -50 moves x to 50 and widens to 650, so the right side stays
        // at 700.
        QTest::newRow("left wider") << QPoint(0, 300) << QPoint(-50, 3) << QRect(50, 100, 650, 600);
        QTest::newRow("left narrower") << QPoint(0, 300) << QPoint(50, 0) << QRect(150, 100, 550, 600);
        // Pulling the left edge in by 200 asks for width 400, below the minimum. The left edge
        // stays at 100 and the width becomes 512, which brings the right side in to 612.
        QTest::newRow("left past minimum holds edge")
            << QPoint(0, 300) << QPoint(200, 0) << QRect(100, 100, 512, 600);
        QTest::newRow("top taller") << QPoint(300, 0) << QPoint(0, -30) << QRect(100, 70, 600, 630);
        // The top edge behaves differently from the left one at the minimum: y follows the pointer
        // to 300 while the height stops at 512, so the bottom moves from 700 to 812.
        QTest::newRow("top past minimum moves window")
            << QPoint(300, 0) << QPoint(0, 200) << QRect(100, 300, 600, 512);
        // A corner combines both axes: x 90 with width 610 and y 80 with height 620 keep the
        // opposite corner at (700, 700).
        QTest::newRow("top-left") << QPoint(1, 1) << QPoint(-10, -20) << QRect(90, 80, 610, 620);
        QTest::newRow("top-right") << QPoint(598, 1) << QPoint(10, -20) << QRect(100, 80, 610, 620);
        QTest::newRow("bottom-left") << QPoint(1, 598) << QPoint(-10, 20) << QRect(90, 100, 610, 620);
    }
    void resizeFromZone()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, delta);
        QFETCH(QRect, expected);
        CTvPmWindow w;
        w.setGeometry(100, 100, 600, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Taken once before the drag. Left and top zones move the window, so mapping the point
        // again later would give a different global position.
        const QPoint g = w.mapToGlobal(press);
        sendMouse(&w, QEvent::MouseButtonPress, press, g, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(w.isResizing());
        sendMouse(w.windowHandle(), QEvent::MouseMove, press + delta, g + delta, Qt::NoButton,
                  Qt::LeftButton);
        QCOMPARE(w.geometry(), expected);
        sendMouse(&w, QEvent::MouseButtonRelease, press + delta, g + delta, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!w.isResizing());
    }

    void releaseAnywhereEndsResize()
    {
        CTvPmWindow w;
        w.setGeometry(100, 100, 600, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget other;
        const QPoint g = w.mapToGlobal(QPoint(599, 300));
        sendMouse(&w, QEvent::MouseButtonPress, QPoint(599, 300), g, Qt::LeftButton, Qt::LeftButton);
        // The right button is released over an unrelated widget while the left one is still held.
        // The resize must end although w itself receives no event.
        sendMouse(&other, QEvent::MouseButtonRelease, QPoint(1, 1), QPoint(1, 1), Qt::RightButton,
                  Qt::LeftButton);
        QVERIFY(!w.isResizing());
        // The left button is still reported as held, but this move must not revive the ended
        // resize, so the size stays 600 x 600.
        sendMouse(w.windowHandle(), QEvent::MouseMove, QPoint(650, 300), g + QPoint(50, 0), Qt::NoButton,
                  Qt::LeftButton);
        QCOMPARE(w.size(), QSize(600, 600));
    }

    void pressesThatStartNothing_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<int>("button");
        QTest::newRow("right button on the border") << QPoint(599, 300) << int(Qt::RightButton);
        QTest::newRow("left button in the interior") << QPoint(300, 300) << int(Qt::LeftButton);
    }
    void pressesThatStartNothing()
    {
        QFETCH(QPoint, press);
        QFETCH(int, button);
        CTvPmWindow w;
        w.setGeometry(100, 100, 600, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPoint g = w.mapToGlobal(press);
        sendMouse(&w, QEvent::MouseButtonPress, press, g, Qt::MouseButton(button), Qt::MouseButton(button));
        QVERIFY(!w.isResizing());
        // The move reports the left button as held in both rows, even after a right press. Whether
        // a resize runs must therefore depend on the press that came before, not on the buttons of
        // the move.
        sendMouse(w.windowHandle(), QEvent::MouseMove, press + QPoint(30, 30), g + QPoint(30, 30),
                  Qt::NoButton, Qt::LeftButton);
        QCOMPARE(w.geometry(), QRect(100, 100, 600, 600));
    }

    void pressOnCaptionDragsNotResizes()
    {
        CWindowProbe w;
        w.setGeometry(100, 100, 600, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPoint local(100, 10);
        const QPoint g = w.bar()->mapToGlobal(local);
        // The press goes to the title bar, away from the border band, so the bar's dragging takes
        // it. The window then shifts by (15, 5) to (115, 105) and keeps its size.
        sendMouse(w.bar(), QEvent::MouseButtonPress, local, g, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!w.isResizing());
        sendMouse(w.bar(), QEvent::MouseMove, local + QPoint(15, 5), g + QPoint(15, 5), Qt::NoButton,
                  Qt::LeftButton);
        QCOMPARE(w.geometry(), QRect(115, 105, 600, 600));
    }

    // --- tip -----------------------------------------------------------------

    void tipLook()
    {
        CTvPmTip tip;
        QCOMPARE(tip.objectName(), QString("CTvPmTip"));
        QCOMPARE(tip.windowModality(), Qt::ApplicationModal);
        QCOMPARE(tip.minimumSize(), QSize(200, 200));
        QCOMPARE(tip.titleBar()->title(), QString("警告"));
        QVERIFY(tip.titleBar()->closeButton()->isHidden());
        QVERIFY(tip.titleBar()->minButton()->isHidden());
        QVERIFY(tip.titleBar()->maxButton()->isHidden());
        QVERIFY(tip.findChild<QLabel*>("CTvPmTip_text"));
        tip.setIcon(":/image/images/message/warn_big.png");
        auto* icon = tip.findChild<QLabel*>("m_pQLblIcon");
        QVERIFY(icon);
        // The icon label must take the exact size of the loaded picture, neither scaling nor
        // padding it.
        QCOMPARE(icon->size(), icon->pixmap(Qt::ReturnByValue).size());
        // The text contains markup, and text() must return it as given, tags included.
        tip.setText("<font color='red'>过载</font>");
        QCOMPARE(tip.text(), QString("<font color='red'>过载</font>"));
    }

    void tipDetail_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("useSet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set then append") << "A" << true << "A\nB";
        // The line break is put in front of the appended text even when nothing precedes it, so
        // the result starts with an empty line. With useSet false, setDetailText() is not called
        // and the append works on the initial state.
        QTest::newRow("append to empty") << "" << false << "\nB";
    }
    void tipDetail()
    {
        QFETCH(QString, first);
        QFETCH(bool, useSet);
        CTvPmTip tip;
        if (useSet)
            tip.setDetailText(first);
        tip.appendDetailText("B");
        QTEST(tip.detailText(), "expected");
    }
};

// Creates the application object that widgets need and runs the slots. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstUiDialogs)
#include "tst_ui_dialogs.moc"
