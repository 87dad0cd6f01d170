// The support windows of the Advanced and Help menus on a real X server
// (Xvfb, xcb), with the program as main runs it and the simulated
// instruments connected, in Chinese and then in English: each opens centred
// on the frame (never at the screen's corner over the menu bar), as a window
// kept above the frame (its transient window), with a title of its own in the
// current language; moved by the user and closed, the next one of its kind
// opens where it was left; chosen again while the frame is active, it comes
// to the front and is active. A picture of the screen with each window is
// kept in the build folder (tests/mainwnd/tools/).
#include "CDriverFixture.h"
#include "CFakeSysServices.h"
#include "CMainWnd.h"
#include "CTvPmCore.h"
#include "CTvPmFDO.h" // before CTvPmFDOs.h, whose accessor needs the whole class
#include "CTvPmFDOs.h"
#include "MainWndTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <algorithm>

namespace {
const char* const kChildFlag = "VT_TOOLS_ON_XVFB";

struct STool
{
    const char* pszRow;
    const char* pszAction;
};
const STool kTools[] = {
    {"instrument report", "m_pQActInstrInfo"}, {"SCPI recorder", "m_pQActScpiRecord"},
    {"multi-pulse table", "m_pQActMultiPulse"}, {"every instrument's readout", "m_pQActMultiPms"},
    {"error list", "m_pQActErrorList"},         {"about", "m_pQActAbout"},
};

// The visible top-level window that is neither the frame nor one of
// listBefore: what a command opened.
QWidget* openedWindow(QWidget* pFrame, const QList<QWidget*>& listBefore)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != pFrame && w->isVisible() && !listBefore.contains(w))
            return w;
    return nullptr;
}

QList<QWidget*> shownWindows()
{
    QList<QWidget*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            list << w;
    return list;
}

// Centred on oOver, kept on the screen.
QPoint centredPos(const QRect& oOver, const QSize& oSize, const QRect& oScreen)
{
    QRect r(QPoint(0, 0), oSize);
    r.moveCenter(oOver.center());
    r.moveLeft(qBound(oScreen.left(), r.left(), oScreen.right() + 1 - r.width()));
    r.moveTop(qBound(oScreen.top(), r.top(), oScreen.bottom() + 1 - r.height()));
    return r.topLeft();
}

bool near(const QPoint& a, const QPoint& b)
{
    return (a - b).manhattanLength() <= 4;
}

bool inChinese(const QString& strText)
{
    return strText.contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]"));
}

// Every window that has a title (also one kept hidden for later) carries it
// in the language strLang: a language switch reaches them through events
// that Qt posts, not at once.
bool titlesIn(const QString& strLang)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->windowTitle().isEmpty() && inChinese(w->windowTitle()) != (strLang == "CN"))
            return false;
    return true;
}

// Closed and taken off the screen: hidden (or deleted) and, once the X server
// has unmapped it, no longer exposed.
bool offScreen(const QPointer<QWidget>& pWnd)
{
    return pWnd.isNull() ||
           (!pWnd->isVisible() && (pWnd->windowHandle() == nullptr || !pWnd->windowHandle()->isExposed()));
}

QString posText(const QPoint& p)
{
    return QString("%1,%2").arg(p.x()).arg(p.y());
}

void saveScreen(const QString& strName)
{
    const QString strDir = QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/tests/mainwnd/tools";
    QDir().mkpath(strDir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(strDir + "/" + strName + ".png");
}
} // namespace

class TstMainwndTools : public QObject
{
    Q_OBJECT
private slots:
    void overTheFrameAndToTheFront();

private:
    QStringList checkTool(CMainWnd& frame, const STool& tool, const QString& strLang);

    // Where the test left each kind of window last.
    QHash<QString, QPoint> m_mapLeft;
};

QStringList TstMainwndTools::checkTool(CMainWnd& frame, const STool& tool, const QString& strLang)
{
    QStringList listBad;
    const QString strRow = QString("%1 (%2)").arg(tool.pszRow, strLang);
    auto* pAct = frame.mainWindow()->findChild<QAction*>(tool.pszAction);
    if (pAct == nullptr || !pAct->isEnabled())
        return {strRow + ": command not available"};
    QList<QWidget*> listBefore = shownWindows();
    pAct->trigger();
    QWidget* pWnd = nullptr;
    (void)QTest::qWaitFor([&] { return (pWnd = openedWindow(&frame, listBefore)) != nullptr; }, 5000);
    if (pWnd == nullptr)
        return {strRow + ": no window opened"};
    (void)QTest::qWaitForWindowExposed(pWnd);
    saveScreen(QString(tool.pszAction).mid(7) + "-" + strLang);

    // Over the frame (centred the first time in the run, later where it was
    // left), above it, with a title of its own.
    const QRect oScreen = frame.screen()->availableGeometry();
    const bool bFirst = !m_mapLeft.contains(tool.pszAction);
    const QPoint want = bFirst ? centredPos(frame.frameGeometry(), pWnd->frameGeometry().size(), oScreen)
                               : m_mapLeft.value(tool.pszAction);
    const QPoint at = bFirst ? pWnd->frameGeometry().topLeft() : pWnd->pos();
    if (!near(at, want))
        listBad << strRow + ": at " + posText(at) + (bFirst ? ", not centred on the frame at " : ", not where it was left at ") +
                       posText(want);
    if (pWnd->windowHandle() == nullptr || pWnd->windowHandle()->transientParent() != frame.windowHandle())
        listBad << strRow + ": not kept above the frame";
    if (pWnd->windowTitle().trimmed().isEmpty() || pWnd->windowTitle() == frame.windowTitle())
        listBad << strRow + ": no title of its own (\"" + pWnd->windowTitle() + "\")";
    if (inChinese(pWnd->windowTitle()) != (strLang == "CN"))
        listBad << strRow + ": title \"" + pWnd->windowTitle() + "\" not in the current language";

    // Moved and closed: the next one opens where it was left.
    const QPoint moved = pWnd->pos() + QPoint(-60, 40);
    pWnd->move(moved);
    (void)QTest::qWaitFor([&] { return pWnd->pos() == moved; }, 5000);
    QPointer<QWidget> pClosed(pWnd);
    pWnd->close();
    if (!QTest::qWaitFor([&] { return offScreen(pClosed); }, 5000))
        listBad << strRow + ": still on the screen after closing";
    listBefore = shownWindows();
    pAct->trigger();
    (void)QTest::qWaitFor([&] { return (pWnd = openedWindow(&frame, listBefore)) != nullptr; }, 5000);
    if (pWnd == nullptr)
        return listBad << strRow + ": not opened again";
    if (!near(pWnd->pos(), moved))
        listBad << strRow + ": opened again at " + posText(pWnd->pos()) + ", not where it was left at " +
                       posText(moved);

    // Behind the active frame, chosen again: to the front and active.
    frame.activateWindow();
    frame.raise();
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame; }, 5000);
    pAct->trigger();
    const QByteArray kind = pWnd->metaObject()->className();
    if (!QTest::qWaitFor(
            [&] {
                QWidget* pActive = QApplication::activeWindow();
                return pActive != nullptr && pActive->metaObject()->className() == kind;
            },
            5000))
        listBad << strRow + ": not brought to the front when chosen again";
    QList<QPointer<QWidget>> listClosed;
    for (QWidget* w : shownWindows())
        if (w != &frame && w->metaObject()->className() == kind) {
            m_mapLeft.insert(tool.pszAction, w->pos());
            listClosed << w;
            w->close();
        }
    if (!QTest::qWaitFor([&] { return std::all_of(listClosed.cbegin(), listClosed.cend(), offScreen); }, 5000))
        listBad << strRow + ": still on the screen after closing";
    return listBad;
}

void TstMainwndTools::overTheFrameAndToTheFront()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    CFakePing ping;
    CPmSimFixture sim; // its working folder is the program's
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The peak power meter's first channel measures pulses with a trigger:
    // the multi-pulse table opens for it.
    for (const char* pszCmd : {"SENS1:DET:FUNC NORM", "TRIG:SEQ1:SOUR INT", "INIT1:CONT ON"})
        sim.sim().execute("peak1", pszCmd);
    QStringList listBad;
    const int iExit = runProgram([&](CMainWnd& frame) {
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(connectEveryInstrument(frame));
        // The frame at a size of its own in the middle of the screen (no
        // window manager maximises it).
        frame.setWindowState(Qt::WindowNoState);
        frame.setGeometry(300, 120, 1700, 980);
        QVERIFY(QTest::qWaitFor([&frame] { return frame.geometry() == QRect(300, 120, 1700, 980); }, 5000));
        CMainWndEx* pWnd = frame.mainWindow();
        // The peak power meter is the current instrument, its channel a pulse
        // channel in normal mode with a trigger (for the multi-pulse table).
        CTvPmCore& core = *pWnd->core();
        const int iPeak = CDriverFixture::hostOf(&core, sim.sim(), "peak1");
        QVERIFY(QMetaObject::invokeMethod(pWnd, "slot_selectPmByNavi", Q_ARG(M_INT32, iPeak)));
        for (const QString& strLang : {QString("CN"), QString("EN")}) {
            if (strLang == "EN")
                pWnd->findChild<QAction*>("m_pQActLanguage")->trigger();
            QVERIFY2(QTest::qWaitFor([&strLang] { return titlesIn(strLang); }, 5000), qPrintable(strLang));
            for (const STool& tool : kTools)
                listBad << checkTool(frame, tool, strLang);
            // The correction tables run modally: placed before they show.
            bool bSeen = false;
            CModalCloser closer([&](QWidget* pModal) {
                if (qobject_cast<CTvPmFDOs*>(pModal) == nullptr)
                    return false;
                bSeen = true;
                (void)QTest::qWaitForWindowExposed(pModal);
                saveScreen("FDO-" + strLang);
                const QPoint want = centredPos(frame.frameGeometry(), pModal->frameGeometry().size(),
                                               frame.screen()->availableGeometry());
                if (!near(pModal->frameGeometry().topLeft(), want))
                    listBad << "correction tables (" + strLang + "): at " +
                                   posText(pModal->frameGeometry().topLeft()) + ", not centred on the frame";
                return false; // rejected
            });
            pWnd->findChild<QAction*>("m_pQActFDO")->trigger();
            if (!bSeen)
                listBad << "correction tables (" + strLang + "): not opened";
        }
        frame.close();
    });
    QCOMPARE(iExit, 0);
    QVERIFY2(listBad.isEmpty(), qPrintable(listBad.join('\n')));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty(kChildFlag))
        return runOnXvfb(argc, argv, kChildFlag);
    QApplication app(argc, argv);
    TstMainwndTools test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwnd_tools.moc"
