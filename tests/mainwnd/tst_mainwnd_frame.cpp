// The outer frame: first start, the stored configuration applied and written
// back, the user-rights flag that needs the login, reseller titles, the
// language switch with its font sizes, and the resize border.
#include "CMainWnd.h"
#include "CMainWndEx.h"
#include "CTvPmCore.h"
#include "CTvPmDock.h"
#include "CTvPmTitleBar.h"
#include "CTvPmUsbDrv.h"
#include "TempWorkDir.h"
#include "VtResources.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {
// Creates the missing folders of the path first, as for sale/title.ini, and replaces a file that
// is already there. The file is closed when f goes out of scope, so the text is on disk before the
// caller builds the frame that reads it. QVERIFY leaves this helper alone: after a failed open the
// calling test goes on, already marked as failed.
void writeText(const QString& strPath, const QByteArray& baText)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile f(strPath);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(baText);
}

// Finds the title by its text among the frame's direct children, so labels deeper in the main
// window with the same words don't count. The result is null when no direct label shows
// titleText(), and an empty title would match any empty direct label.
QLabel* titleLabel(CMainWnd& frame)
{
    for (QLabel* pLabel : frame.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (pLabel->text() == frame.titleText())
            return pLabel;
    return nullptr;
}

// The title at most iPoints large and whole in its label: a text without
// spaces on one line, words on as many lines as the label holds.
bool titleFits(CMainWnd& frame, int iPoints)
{
    QLabel* pLabel = titleLabel(frame);
    // The title may have been shrunk to fit its label, but by 3 points at most: for 22 the sizes
    // 19 to 22 pass, for 16 the sizes 13 to 16.
    if (pLabel == nullptr || pLabel->font().pointSize() > iPoints || pLabel->font().pointSize() < iPoints - 3)
        return false;
    // A title with a space must have word wrap on and one without a space must have it off, so the
    // English title is measured over several lines and the Chinese one on a single line.
    const bool bWords = pLabel->text().contains(QLatin1Char(' '));
    if (pLabel->wordWrap() != bWords)
        return false;
    const QRect room = pLabel->contentsRect();
    const QRect need = pLabel->fontMetrics().boundingRect(
        room, int(pLabel->alignment()) | (bWords ? int(Qt::TextWordWrap) : 0), pLabel->text());
    return need.width() <= room.width() && need.height() <= room.height();
}

// Takes the point size of each widget below the frame at any depth, but not of the frame itself. A
// font set in pixels gives -1. The keys are plain pointers, good only while the frame and its
// widgets live.
QMap<QWidget*, int> fontSizes(CMainWnd& frame)
{
    QMap<QWidget*, int> map;
    for (QWidget* w : frame.findChildren<QWidget*>())
        map.insert(w, w->font().pointSize());
    return map;
}

// Delivers the event at once through sendEvent, without the event queue, so the caller can read
// the new geometry on the next line. The global position is worked out from where the widget is at
// that moment, so the same local point gives another screen point after the widget has moved.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent ev(type, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}
} // namespace

class TstMainwndFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstStartWithoutConfiguration();
    void storedConfigurationApplied_data();
    void storedConfigurationApplied();
    void closeWritesConfiguration();
    void userRightsNeedTheLogin();
    void resellerTitleOnlyInEnglish();
    void languageSwitchAndBack();
    void edgeRegions_data();
    void edgeRegions();
    void borderPressStartsDrag_data();
    void borderPressStartsDrag();
    void dragGeometry_data();
    void dragGeometry();
    void mainWindowInset();

private:
    // Holds pmcustom.conf and sale/title.ini for the running test; made anew in init() and dropped
    // in cleanup(), so a configuration written at one frame's close isn't there for the next test
    // or data row.
    std::unique_ptr<TempWorkDir> m_pDir;
};

// The font size is set before any frame exists because languageSwitchAndBack() counts from it: 12
// points in Chinese, 11 in English.
void TstMainwndFrame::initTestCase()
{
    vtInitResources();
    QFont font = QApplication::font();
    font.setPointSize(12); // the start-up's application font size
    QApplication::setFont(font);
}

// Runs before each test function and each data row. g_bAuthority is a global that outlives the
// frames, so it is cleared here as well as in cleanup().
void TstMainwndFrame::init()
{
    m_pDir = std::make_unique<TempWorkDir>();
    g_bAuthority = false;
}

// Frames are locals of the test functions and are gone by now, also after a failed check, so the
// directory can be removed. A test that ends in English leaves the application font at 11 points;
// without the reset the next frame would start from that size.
void TstMainwndFrame::cleanup()
{
    m_pDir.reset();
    g_bAuthority = false;
    QFont font = QApplication::font();
    font.setPointSize(12);
    QApplication::setFont(font);
}

void TstMainwndFrame::firstStartWithoutConfiguration()
{
    CMainWnd frame(nullptr);
    QCOMPARE(frame.minimumSize(), QSize(1680, 960));
    QVERIFY(frame.windowState() & Qt::WindowMaximized);
    QCOMPARE(frame.language(), 0);
    QCOMPARE(frame.titleText(), QString::fromUtf8("功率测量显示软件"));
    QVERIFY(titleLabel(frame) != nullptr);
    QVERIFY(titleFits(frame, 22));
    QCOMPARE(frame.windowTitle(), frame.titleText());
    QVERIFY(frame.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(frame.objectName(), QString("MainWnd"));
    QVERIFY(frame.styleSheet().contains("QFrame#MainWnd"));
    QVERIFY(!frame.windowIcon().isNull());
    QCOMPARE(frame.mainWindow()->core()->m_eLanguage, LANGUAGE_CN);
    QVERIFY(!g_bAuthority);
    // Nothing is written before the frame closes.
    QVERIFY(!QFile::exists(m_pDir->filePath("pmcustom.conf")));
}

// The first row's title has spaces and has to wrap at 16 points or less. The second row asks for a
// normal window of 1700 x 1000 and still expects a maximised one. In the third row the number 7 is
// kept as the language while the title stays empty, so its titlePoints value isn't used.
void TstMainwndFrame::storedConfigurationApplied_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("titlePoints");
    QTest::newRow("english") << QByteArray("[Vantrel]\nm_iTransFlag=1\n") << 1
                             << QString("Power Measurement Display Software") << 16;
    QTest::newRow("chinese, normal size too big for the screen")
        << QByteArray("[Vantrel]\nm_iTransFlag=0\nm_uiMwndState=0\nm_oMainWndSize=@Size(1700 1000)\n") << 0
        << QString::fromUtf8("功率测量显示软件") << 22;
    QTest::newRow("unknown language keeps the source texts")
        << QByteArray("[Vantrel]\nm_iTransFlag=7\n") << 7 << QString() << 22;
}

void TstMainwndFrame::storedConfigurationApplied()
{
    QFETCH(QByteArray, conf);
    QFETCH(int, lang);
    QFETCH(QString, title);
    QFETCH(int, titlePoints);
    writeText(m_pDir->filePath("pmcustom.conf"), conf);
    CMainWnd frame(nullptr);
    QCOMPARE(frame.language(), lang);
    QCOMPARE(frame.titleText(), title);
    if (!title.isEmpty())
        QVERIFY(titleFits(frame, titlePoints));
    // Every stored size is larger than this screen: maximised.
    QVERIFY(frame.windowState() & Qt::WindowMaximized);
    // Language 1 alone maps to English in the core; 0 and the unknown 7 both give Chinese.
    QCOMPARE(frame.mainWindow()->core()->m_eLanguage, lang == 1 ? LANGUAGE_EN : LANGUAGE_CN);
}

void TstMainwndFrame::closeWritesConfiguration()
{
    writeText(m_pDir->filePath("pmcustom.conf"), "[Vantrel]\nm_iTransFlag=1\n[Station]\nbench=7\n");
    // The size is read while the frame is still open and maximised, so the value expected in the
    // file is the maximised size, not a normal one.
    QSize closedSize;
    {
        CMainWnd frame(nullptr);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        closedSize = frame.size();
        QVERIFY(frame.close());
        // The close itself has to end the acquisition thread; the check stands inside the block,
        // before the frame's destructor could do it.
        QVERIFY(frame.mainWindow()->acqThread()->isFinished());
    }
    QSettings ini(m_pDir->filePath("pmcustom.conf"), QSettings::IniFormat);
    QCOMPARE(ini.value("Vantrel/m_iTransFlag").toInt(), 1);
    // The stored number is a set of window state flags and may hold others, such as the active
    // one, so only the maximised bit is compared.
    QCOMPARE(ini.value("Vantrel/m_uiMwndState").toUInt() & Qt::WindowMaximized, uint(Qt::WindowMaximized));
    QCOMPARE(ini.value("Vantrel/m_oMainWndSize").toSize(), closedSize);
    QCOMPARE(ini.value("Vantrel/m_bOpenTrace").toBool(), false);
    // The frame doesn't know the Station group; its value must survive the write, which a close
    // that rewrote the whole file would break.
    QCOMPARE(ini.value("Station/bench").toInt(), 7);
}

void TstMainwndFrame::userRightsNeedTheLogin()
{
    // A stored flag alone does not grant the rights, and is kept.
    writeText(m_pDir->filePath("pmcustom.conf"), "[Vantrel]\nm_bOpenTrace=true\n");
    {
        CMainWnd frame(nullptr);
        QVERIFY(!g_bAuthority);
        // The frame was never shown, but close() sends the close event to a hidden widget too, so
        // the configuration is still written. With g_bAuthority false that write must leave the
        // stored true as it is.
        frame.close();
    }
    QSettings ini(m_pDir->filePath("pmcustom.conf"), QSettings::IniFormat);
    QCOMPARE(ini.value("Vantrel/m_bOpenTrace").toBool(), true);

    // Rights granted by the login during a run are stored at the close.
    QFile::remove(m_pDir->filePath("pmcustom.conf"));
    {
        CMainWnd frame(nullptr);
        g_bAuthority = true; // the login's user-rights level
        frame.close();
    }
    QSettings again(m_pDir->filePath("pmcustom.conf"), QSettings::IniFormat);
    QCOMPARE(again.value("Vantrel/m_bOpenTrace").toBool(), true);
}

void TstMainwndFrame::resellerTitleOnlyInEnglish()
{
    writeText(m_pDir->filePath("sale/title.ini"), "[Agent]\nm_strTitleEN=Bench Power Suite\n");
    CMainWnd frame(nullptr);
    QCOMPARE(frame.titleText(), QString::fromUtf8("功率测量显示软件"));
    // Emits the main window's own signal in place of a user's choice. The title is compared right
    // after it, so the frame must react inside the signal and not later from the event loop. The
    // Chinese title before and after shows that title.ini replaces the English title alone.
    emit frame.mainWindow()->signal_languageChanged(LANGUAGE_EN);
    QCOMPARE(frame.titleText(), QString("Bench Power Suite"));
    emit frame.mainWindow()->signal_languageChanged(LANGUAGE_CN);
    QCOMPARE(frame.titleText(), QString::fromUtf8("功率测量显示软件"));
}

void TstMainwndFrame::languageSwitchAndBack()
{
    CMainWnd frame(nullptr);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Taken after the frame is shown, as the reference for both directions of the switch.
    const QMap<QWidget*, int> before = fontSizes(frame);
    auto* pNavi = frame.mainWindow()->findChildren<CTvPmDock*>().value(0);
    QVERIFY(pNavi != nullptr);

    emit frame.mainWindow()->signal_languageChanged(LANGUAGE_EN);
    QCOMPARE(frame.language(), 1);
    QCOMPARE(frame.titleText(), QString("Power Measurement Display Software"));
    QVERIFY(titleFits(frame, 16));
    QCOMPARE(QApplication::font().pointSize(), 11);
    QStringList listDocks;
    for (CTvPmDock* pDock : frame.mainWindow()->findChildren<CTvPmDock*>())
        listDocks << pDock->windowTitle();
    QVERIFY(listDocks.contains("Navigation"));
    QVERIFY(listDocks.contains("Parameter"));
    // Every widget below the frame one point smaller (the title label has
    // its own size); a caption that fits its text to its width may be
    // smaller still, but only when its English text would not fit at one
    // point smaller.
    const QMap<QWidget*, int> english = fontSizes(frame);
    // A widget at 12 points must now be at 11. One at 9 passes only if it is a label whose text at
    // 11 points is wider than its contents. Sizes of 0 or less are fonts set in pixels and are
    // skipped. The keys are used as pointers here, so the switch must keep the widgets alive.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == titleLabel(frame) || it.value() <= 0 || english.value(it.key()) == it.value() - 1)
            continue;
        const auto* pLabel = qobject_cast<const QLabel*>(it.key());
        QVERIFY2(pLabel != nullptr && english.value(it.key()) < it.value() - 1,
                 qPrintable(it.key()->objectName()));
        QFont oneSmaller = pLabel->font();
        oneSmaller.setPointSize(it.value() - 1);
        QVERIFY2(QFontMetrics(oneSmaller).horizontalAdvance(pLabel->text()) > pLabel->contentsRect().width(),
                 qPrintable(pLabel->objectName()));
    }

    emit frame.mainWindow()->signal_languageChanged(LANGUAGE_CN);
    QCOMPARE(frame.titleText(), QString::fromUtf8("功率测量显示软件"));
    QCOMPARE(QApplication::font().pointSize(), 12);
    // Compares whole maps: the same widgets with the same sizes, title label included. A caption
    // shrunk to 9 points for English must come back to its old size, not to 10.
    QCOMPARE(fontSizes(frame), before);
}

// The border is 4 pixels wide: x from 0 to 3 is left and from 1676 to 1679 right, y from 0 to 3 is
// top and from 956 to 959 bottom. A corner needs both, so (3, 3) is top left but (3, 4) is left. A
// point beyond the frame counts as inside, so the right and bottom tests need an upper bound too.
void TstMainwndFrame::edgeRegions_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("edge");
    // A frame of 1680 x 960.
    QTest::newRow("inside") << QPoint(800, 500) << int(CMainWnd::EE_INSIDE);
    QTest::newRow("5 px inside the left border") << QPoint(5, 500) << int(CMainWnd::EE_INSIDE);
    QTest::newRow("first inside pixel") << QPoint(4, 4) << int(CMainWnd::EE_INSIDE);
    QTest::newRow("2 px from the left") << QPoint(2, 500) << int(CMainWnd::EE_LEFT);
    QTest::newRow("left edge, outermost") << QPoint(0, 500) << int(CMainWnd::EE_LEFT);
    QTest::newRow("right edge") << QPoint(1677, 500) << int(CMainWnd::EE_RIGHT);
    QTest::newRow("last inside pixel") << QPoint(1675, 955) << int(CMainWnd::EE_INSIDE);
    QTest::newRow("top edge") << QPoint(800, 1) << int(CMainWnd::EE_TOP);
    QTest::newRow("bottom edge") << QPoint(800, 958) << int(CMainWnd::EE_BOTTOM);
    QTest::newRow("top left corner") << QPoint(3, 3) << int(CMainWnd::EE_TOP_LEFT);
    QTest::newRow("top right corner") << QPoint(1676, 0) << int(CMainWnd::EE_TOP_RIGHT);
    QTest::newRow("bottom right corner") << QPoint(1679, 959) << int(CMainWnd::EE_BOTTOM_RIGHT);
    QTest::newRow("bottom left corner") << QPoint(0, 956) << int(CMainWnd::EE_BOTTOM_LEFT);
    QTest::newRow("left edge next to the corner") << QPoint(3, 4) << int(CMainWnd::EE_LEFT);
    QTest::newRow("far outside") << QPoint(5000, 5000) << int(CMainWnd::EE_INSIDE);
}

void TstMainwndFrame::edgeRegions()
{
    QFETCH(QPoint, pos);
    QFETCH(int, edge);
    CMainWnd frame(nullptr);
    // The frame starts maximised, so that state is cleared before the resize; the size is then
    // checked because the border positions of the rows hold for 1680 x 960 alone.
    frame.setWindowState(Qt::WindowNoState);
    frame.resize(1680, 960);
    QCOMPARE(frame.size(), QSize(1680, 960));
    QCOMPARE(frame.edgeAt(pos), edge);
}

void TstMainwndFrame::borderPressStartsDrag_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QRect>("expected"); // relative to the start geometry (dx, dy, dw, dh)
    QTest::newRow("left border dragged left") << QPoint(2, 500) << QPoint(-30, 0) << QRect(-30, 0, 30, 0);
    QTest::newRow("bottom right corner") << QPoint(1678, 958) << QPoint(20, 10) << QRect(0, 0, 20, 10);
    QTest::newRow("5 px inside: no drag") << QPoint(5, 500) << QPoint(-30, 0) << QRect(0, 0, 0, 0);
}

void TstMainwndFrame::borderPressStartsDrag()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, move);
    QFETCH(QRect, expected);
    CMainWnd frame(nullptr);
    frame.setWindowState(Qt::WindowNoState);
    frame.setGeometry(100, 50, 1680, 960);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Set again because showing the window may have moved or resized it. The results are compared
    // with the geometry read back here, not with the numbers asked for.
    frame.setGeometry(100, 50, 1680, 960);
    const QRect start = frame.geometry();

    sendMouse(&frame, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&frame, QEvent::MouseMove, press + move, Qt::NoButton, Qt::LeftButton);
    // For the left border the press is at x = 2 and the move at x = -28, which shifts the frame by
    // 30. The release uses the same local point, now 30 pixels further left on the screen, and
    // must not change the geometry again.
    sendMouse(&frame, QEvent::MouseButtonRelease, press + move, Qt::LeftButton, Qt::NoButton);
    const QRect after = frame.geometry();
    QCOMPARE(after.x() - start.x(), expected.x());
    QCOMPARE(after.y() - start.y(), expected.y());
    QCOMPARE(after.width() - start.width(), expected.width());
    QCOMPARE(after.height() - start.height(), expected.height());

    // After the release a move does nothing.
    sendMouse(&frame, QEvent::MouseMove, press + move + QPoint(40, 40), Qt::NoButton, Qt::NoButton);
    QCOMPARE(frame.geometry(), after);
}

// The edge opposite the dragged one stays put. Dragging the left edge in by 400 from a width of
// 1800 stops after 120, at 1680, so x ends at 220 and the right side is still at 1900. An edge
// ignores movement along itself: the left edge takes no notice of 9 down.
void TstMainwndFrame::dragGeometry_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    const QRect g(100, 50, 1800, 1000); // min 1680 x 960
    QTest::newRow("inside") << int(CMainWnd::EE_INSIDE) << QPoint(30, 30) << g;
    QTest::newRow("left out") << int(CMainWnd::EE_LEFT) << QPoint(-50, 9) << QRect(50, 50, 1850, 1000);
    QTest::newRow("left in to the minimum")
        << int(CMainWnd::EE_LEFT) << QPoint(120, 0) << QRect(220, 50, 1680, 1000);
    QTest::newRow("left in beyond the minimum: stops")
        << int(CMainWnd::EE_LEFT) << QPoint(400, 0) << QRect(220, 50, 1680, 1000);
    QTest::newRow("top left") << int(CMainWnd::EE_TOP_LEFT) << QPoint(-10, -20) << QRect(90, 30, 1810, 1020);
    QTest::newRow("top left beyond the minimum")
        << int(CMainWnd::EE_TOP_LEFT) << QPoint(500, 500) << QRect(220, 90, 1680, 960);
    QTest::newRow("top") << int(CMainWnd::EE_TOP) << QPoint(77, 30) << QRect(100, 80, 1800, 970);
    QTest::newRow("top right") << int(CMainWnd::EE_TOP_RIGHT) << QPoint(20, -20)
                               << QRect(100, 30, 1820, 1020);
    QTest::newRow("right") << int(CMainWnd::EE_RIGHT) << QPoint(-60, 5) << QRect(100, 50, 1740, 1000);
    QTest::newRow("bottom right") << int(CMainWnd::EE_BOTTOM_RIGHT) << QPoint(5, 6)
                                  << QRect(100, 50, 1805, 1006);
    QTest::newRow("bottom") << int(CMainWnd::EE_BOTTOM) << QPoint(3, -100) << QRect(100, 50, 1800, 960);
    QTest::newRow("bottom left") << int(CMainWnd::EE_BOTTOM_LEFT) << QPoint(10, 10)
                                 << QRect(110, 50, 1790, 1010);
}

void TstMainwndFrame::dragGeometry()
{
    QFETCH(int, edge);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    // The start rectangle repeats g from dragGeometry_data(); the expected values are worked out
    // from it, so the two must change together.
    QCOMPARE(CMainWnd::dragGeometry(edge, QRect(100, 50, 1800, 1000), delta.x(), delta.y(), QSize(1680, 960)),
             expected);
}

void TstMainwndFrame::mainWindowInset()
{
    CMainWnd frame(nullptr);
    frame.setWindowState(Qt::WindowNoState);
    frame.resize(1700, 1000);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.resize(1700, 1000);
    // At 1700 x 1000 the main window keeps 40 pixels free on the left, right and bottom and 15 at
    // the top; the title bar keeps 4 at the top and sides, hence the width of 1692.
    QCOMPARE(frame.mainWindow()->geometry(), QRect(40, 15, 1620, 945));
    QCOMPARE(frame.titleBar()->geometry(), QRect(4, 4, 1692, frame.titleBar()->height()));
    // The title bar lies above the main window.
    QCOMPARE(frame.childAt(600, 20), frame.titleBar()->childAt(596, 16)
                                         ? frame.titleBar()->childAt(596, 16)
                                         : static_cast<QWidget*>(frame.titleBar()));
}

QTEST_MAIN(TstMainwndFrame)
#include "tst_mainwnd_frame.moc"
