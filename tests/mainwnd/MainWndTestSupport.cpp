/*
 * Drives the main window against simulated instruments, in pieces or as the whole program.
 * CMainWndSimBench starts the simulator, builds the window and connects what the core's search
 * finds; its helpers turn simulator names into the core's host and channel ids. The functions
 * returned by answerLogin and answerMeterLink act on a modal dialog while the code that opened it
 * is still waiting for it. runProgram runs the application's own start-up and event loop in this
 * process, while runOnXvfb starts the test program again as a child on a virtual display.
 */
#include "MainWndTestSupport.h"

#include "CDriverFixture.h"
#include "CMainWnd.h"
#include "CTvPmAcqData.h"
#include "CTvPmLogin.h"
#include "CTvPmMeterLink.h"
#include "CTvPmView.h"
#include "TvPmAppMain.h"
#include "TvPmStartup.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

#include <QCoreApplication>
#include <QDebug>
#include <QTreeWidget>

void CMainWndProbe::syncWorker()
{
    // The empty functor queues behind the work already posted to the worker, and this thread
    // blocks until it has run. The worker must live in another thread with a running event loop;
    // on the same thread this call would deadlock.
    QMetaObject::invokeMethod(
        m_pAcqData, [] {}, Qt::BlockingQueuedConnection);
}

void CMainWndProbe::acquireOnce()
{
    requestData();
    // The request queues the pass behind itself: two rounds reach its end.
    syncWorker();
    syncWorker();
    // What the worker posted back to objects of this thread is delivered only here, so a caller
    // sees the window after its slots have run.
    QCoreApplication::sendPostedEvents();
}

void CMainWndSimBench::showFourPanes()
{
    CMainWndProbe& w = wnd();
    // Empties the window first, so that slots 0 to 3 are free for the panes below.
    w.closeAllSubWnds();
    w.addDigitSubWnd(0, hostOf(QStringLiteral("peak1")), 0);
    w.addTraceSubWnd(1, chanOf(QStringLiteral("peak1"), 1));
    w.addDigitSubWnd(2, hostOf(QStringLiteral("avg1")), 0);
    w.addDigitSubWnd(3, hostOf(QStringLiteral("dir1")), 0);
    w.m_pSettings->selectPmHost(hostOf(QStringLiteral("peak1")));
}

QStringList instrumentAddresses(const CTvPmCore& core)
{
    QStringList listAddrs;
    for (const STvPmInfo& info : core.m_mapPmInfo)
        listAddrs << info.strIpAddr;
    return listAddrs;
}

// Returns false, with both lists left as they were, when the search finds nothing.
bool connectFoundInstruments(CMainWndVar& wnd, CNaviPane& navi, CSettings& settings)
{
    CTvPmCore* pCore = wnd.core();
    // The VISA expression matches TCPIP resources only, so an instrument on USB is not found here.
    pCore->findAllInstr("TCPIP[0-9]*::?*INSTR");
    if (pCore->m_mapPmInfo.isEmpty())
        return false;
    for (const int iHost : pCore->m_mapPmInfo.keys()) {
        {
            // The lock covers just the flag; it is released before the host's settings are loaded.
            QMutexLocker lock(pCore->dataMutex());
            pCore->setPmConnState(iHost, true);
        }
        settings.loadPmHostSetts(iHost);
    }
    // Both lists are rebuilt after the loop, when each host is marked connected and has its
    // settings.
    navi.rebuildPmList();
    settings.rebuildPmList(-1);
    return true;
}

CMainWndSimBench::~CMainWndSimBench()
{
    // The workers stop before the window is destroyed, and the simulator member outlives both. The
    // pointer is null when the simulator did not start.
    if (m_pWnd)
        m_pWnd->stopWorkersAndTools();
    m_pWnd.reset();
}

// On failure no window exists, so wnd() and core() must not be called afterwards.
bool CMainWndSimBench::startUnconnected(const QByteArray& baScenario, bool bDeterministic)
{
    m_oSim.setDeterministic(bDeterministic);
    if (!m_oSim.start(baScenario)) {
        qWarning() << m_oSim.errorString();
        return false;
    }
    m_pWnd = std::make_unique<CMainWndProbe>();
    return true;
}

bool CMainWndSimBench::start(const QByteArray& baScenario, bool bDeterministic)
{
    if (!startUnconnected(baScenario, bDeterministic))
        return false;
    if (!connectFoundInstruments(*m_pWnd, *m_pWnd->m_pNaviPane, *m_pWnd->m_pSettings)) {
        qWarning() << "the main window's search found no instrument";
        return false;
    }
    // Drops the commands the search and connection sent, so a test's log begins with its own.
    sim().clearCommandLog();
    return true;
}

int CMainWndSimBench::hostOf(const QString& strName) const
{
    return CDriverFixture::hostOf(m_pWnd->core(), m_oSim.sim(), strName);
}

int CMainWndSimBench::chanOf(const QString& strName, int iPos) const
{
    const int iHost = hostOf(strName);
    // Positions count from 1 but the driver counts from 0: position 1 asks for channel 0. An
    // unknown instrument gives -1.
    return iHost < 0 ? -1 : m_pWnd->core()->getChanInDriver(iHost, iPos - 1);
}

QStringList meterLinkRows(CTvPmMeterLink* pDlg, QStringList* pChecked)
{
    QStringList listRows;
    auto* pTree = pDlg->findChild<QTreeWidget*>();
    // A dialog without a tree gives an empty list. Ticked names are appended to pChecked, which is
    // not cleared first.
    for (int i = 0; pTree != nullptr && i < pTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = pTree->topLevelItem(i);
        listRows << pItem->text(0);
        if (pChecked != nullptr && pItem->checkState(0) == Qt::Checked)
            *pChecked << pItem->text(0);
    }
    return listRows;
}

CModalCloser::Action answerLogin(const QString& strCode, bool* pbSeen)
{
    return [strCode, pbSeen](QWidget* pModal) {
        auto* pLogin = qobject_cast<CTvPmLogin*>(pModal);
        // Only the first login is answered; a later one is left to the closer. pbSeen must not be
        // null and must outlive the returned function.
        if (pLogin == nullptr || *pbSeen)
            return false;
        *pbSeen = true;
        if (strCode.isEmpty())
            return false;
        QTest::keyClicks(pLogin->passwordEdit(), strCode);
        QPointer<CTvPmLogin> pGuard = pLogin;
        // Return is pressed from the event loop, after this function has returned to the closer;
        // the guarded pointer covers a dialog that is gone by then.
        QTimer::singleShot(0, [pGuard] {
            if (pGuard)
                QTest::keyClick(pGuard->passwordEdit(), Qt::Key_Return);
        });
        return true;
    };
}

CModalCloser::Action answerMeterLink(const QStringList& listCheck, bool bOk, SMeterLinkSeen* pSeen)
{
    return [listCheck, bOk, pSeen](QWidget* pModal) {
        auto* pDlg = qobject_cast<CTvPmMeterLink*>(pModal);
        if (pDlg == nullptr)
            return false;
        QStringList listChecked;
        // Read before the rows are changed, so pSeen gets the ticks the dialog came with.
        const QStringList listRows = meterLinkRows(pDlg, &listChecked);
        if (pSeen != nullptr) {
            ++pSeen->iDialogs;
            pSeen->listRows = listRows;
            pSeen->listPreChecked = listChecked;
        }
        auto* pTree = pDlg->findChild<QTreeWidget*>();
        for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* pItem = pTree->topLevelItem(i);
            const bool bWant = listCheck.contains(QStringLiteral("*")) || listCheck.contains(pItem->text(0));
            // The slot flips a row, so it is called only where the state differs. With "*", a row
            // that came ticked is skipped, since a click would untick it.
            if (bWant != (pItem->checkState(0) == Qt::Checked))
                pDlg->slot_setItemState(pItem); // as a click on the row does
        }
        // With no row ticked the dialog is rejected even when bOk is true, so it closes in either
        // case.
        if (bOk && pDlg->checkedCount() > 0)
            pDlg->slot_okeyClicked();
        else
            pDlg->reject();
        return true;
    };
}

QStringList naviRows(CNaviPane& navi)
{
    QStringList list;
    for (int i = 0; i < navi.rowCount(); ++i)
        list << navi.rowText(i);
    return list;
}

QStringList viewTable(CMainWndProbe& w)
{
    QStringList list;
    for (const CTvPmView* pView : w.m_pViews)
        list << (pView == nullptr ? QStringLiteral("-")
                                  : QStringLiteral("%1/%2/%3")
                                        .arg(pView->m_strHostIDN)
                                        .arg(pView->m_iViewType)
                                        .arg(pView->m_iMeasIndex));
    return list;
}

int runProgram(const std::function<void(CMainWnd& frame)>& fnScenario)
{
    // The single-instance lock lives in the runtime folder: one of the test's.
    static QTemporaryDir s_oRuntime;
    // Owner-only rights, as the XDG rules ask of a runtime folder. The folder is static, so
    // several runs in one process share it.
    QFile::setPermissions(s_oRuntime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(s_oRuntime.path()));
    if (!initApplication())
        return -1;
    // Queued now, run once runApplication has its event loop going. The scenario has to bring the
    // program to its end, since runApplication returns only then.
    QTimer::singleShot(0, [fnScenario] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* pFrame = qobject_cast<CMainWnd*>(w)) {
                fnScenario(*pFrame);
                return;
            }
        qWarning() << "runProgram: no frame";
    });
    const int iExit = runApplication();
    // Gives the lock back, so that a later run in the same process can take it.
    releaseSingleInstance();
    return iExit;
}

bool connectEveryInstrument(CMainWnd& frame)
{
    CMainWndEx* pWnd = frame.mainWindow();
    {
        // The closer must exist before the trigger, because the dialog blocks inside trigger().
        CModalCloser closer(answerMeterLink({"*"}, true));
        pWnd->findChild<QAction*>("m_pQActConnect")->trigger();
    }
    return pWnd->isMeasuring();
}

namespace {
// Starts openbox on the display and waits until it manages it (it names
// itself on the root window).
bool startWindowManager(QProcess& wm, const QProcessEnvironment& env)
{
    wm.setProcessEnvironment(env);
    wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm.start("openbox", {"--sm-disable"});
    if (!wm.waitForStarted(10000)) {
        std::fprintf(stderr, "openbox (package openbox) is needed\n");
        return false;
    }
    // A started process does not manage the display yet, so the root window is polled; the loop
    // also ends early when openbox exits.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && wm.state() == QProcess::Running) {
        QProcess xprop;
        xprop.setProcessEnvironment(env);
        xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        xprop.waitForFinished(5000);
        if (xprop.readAllStandardOutput().contains("window id #"))
            return true;
        // Serves as the pause between two polls and returns at once if openbox dies.
        wm.waitForFinished(100);
    }
    std::fprintf(stderr, "openbox did not take the display\n");
    return false;
}
} // namespace

int runOnXvfb(int argc, char** argv, const char* pszChildFlag, bool bWindowManager)
{
    // A core application needs no display, so this parent can run before there is one.
    QCoreApplication app(argc, argv);
    QProcess xvfb;
    // With -displayfd 1, Xvfb picks a free display and writes its number to standard output when
    // it is ready.
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    if (!xvfb.waitForStarted(10000)) {
        std::fprintf(stderr, "Xvfb (package xvfb) is needed\n");
        return 1;
    }
    QDeadlineTimer deadline(20000);
    while (!xvfb.canReadLine() && !deadline.hasExpired())
        xvfb.waitForReadyRead(200);
    // A line "99" with its line end becomes "99", and DISPLAY then reads ":99". An empty line
    // means the wait ran out or Xvfb ended.
    const QByteArray number = xvfb.readLine().trimmed();
    if (number.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not report its display\n");
        return 1;
    }
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(pszChildFlag), "1");
    env.insert("DISPLAY", ":" + QString::fromLatin1(number));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("ASAN_OPTIONS",
               env.value("ASAN_OPTIONS").replace("strict_string_checks=1", "strict_string_checks=0"));
    QProcess wm;
    if (bWindowManager && !startWindowManager(wm, env)) {
        xvfb.terminate();
        xvfb.waitForFinished(10000);
        return 1;
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The same program with the same arguments, less its own path. The flag in the environment
    // keeps the child from starting another Xvfb.
    child.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    child.waitForFinished(-1);
    // A crashed child has no meaningful exit code, so it counts as 1.
    const int iExit = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
    // The window manager goes before the X server it is connected to.
    if (wm.state() != QProcess::NotRunning) {
        wm.terminate();
        wm.waitForFinished(10000);
    }
    xvfb.terminate();
    xvfb.waitForFinished(10000);
    return iExit;
}
