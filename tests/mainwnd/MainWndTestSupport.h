#pragma once
// Shared pieces of the main window's tests and benchmark: a main window whose
// protected parts are open to the test and whose display steps are counted,
// and that main window with the simulated instruments connected the way the
// Connect command leaves them (searched, marked connected, their settings
// loaded into the settings container, listed in the instrument list).

#include "CMainWndEx.h"
#include "CModalCloser.h"
#include "CNaviPane.h"
#include "CPmSimFixture.h"
#include "CSettings.h"
#include "CTvPmCore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

class CMainWnd;
class CTvPmMeterLink;

class CMainWndProbe : public CMainWndEx
{
public:
    explicit CMainWndProbe(QWidget* parent = nullptr) : CMainWndEx(parent) {}

    void updateDisplay() override
    {
        ++m_iDisplaySteps;
        QElapsedTimer oWall;
        oWall.start();
        CMainWndEx::updateDisplay();
        if (m_bTimeSteps)
            m_vecStepNs.append(oWall.nsecsElapsed());
    }

    // Waits until the acquisition worker has handled everything queued to it.
    void syncWorker();
    // A request as the timer's even tick sends it, and the wait for its pass.
    void acquireOnce();

    int m_iDisplaySteps = 0;
    // With m_bTimeSteps, the wall time of each display step.
    bool m_bTimeSteps = false;
    QVector<qint64> m_vecStepNs;

    using CMainWndBase::m_pQActAutoSet;
    using CMainWndBase::m_pQActCCDF;
    using CMainWndBase::m_pQActCCDFHis;
    using CMainWndBase::m_pQActConnect;
    using CMainWndBase::m_pQActDelete;
    using CMainWndBase::m_pQActDeveloper;
    using CMainWndBase::m_pQActDigit;
    using CMainWndBase::m_pQActDisconnect;
    using CMainWndBase::m_pQActErrorList;
    using CMainWndBase::m_pQActLan;
    using CMainWndBase::m_pQActLogHis;
    using CMainWndBase::m_pQActMultiPulse;
    using CMainWndBase::m_pQActQuit;
    using CMainWndBase::m_pQActReset;
    using CMainWndBase::m_pQActSaveRecall;
    using CMainWndBase::m_pQActStart;
    using CMainWndBase::m_pQActStop;
    using CMainWndBase::m_pQActTrace;
    using CMainWndBase::m_pQActTraceHis;
    using CMainWndBase::m_pQMenuAdvance;
    using CMainWndBase::m_pQMenuFile;
    using CMainWndBase::m_pQMenuHelp;
    using CMainWndBase::m_pQMenuHistory;
    using CMainWndBase::m_pQMenuView;
    using CMainWndBase::m_pQToolBar;
    using CMainWndVar::m_apAcqViews;
    using CMainWndVar::m_iCurHost;
    using CMainWndVar::m_iTick;
    using CMainWndVar::m_mapSubWnd;
    using CMainWndVar::m_pAcqData;
    using CMainWndVar::m_pDataMutex;
    using CMainWndVar::m_pDockNavi;
    using CMainWndVar::m_pDockParams;
    using CMainWndVar::m_pDockSetts;
    using CMainWndVar::m_pMdiArea;
    using CMainWndVar::m_pNaviPane;
    using CMainWndVar::m_pParams;
    using CMainWndVar::m_pSettings;
    using CMainWndVar::m_pTimer;
    using CMainWndVar::m_pViews;
    using CMainWndVar::requestData;
    using CMainWndVar::showDataLocked;
    // The commands and the windows they keep.
    using CMainWndBase::slot_addCCDF;
    using CMainWndBase::slot_addDigit;
    using CMainWndBase::slot_addLog;
    using CMainWndBase::slot_addTrace;
    using CMainWndBase::slot_arrangeSubWindows;
    using CMainWndBase::slot_autoSet;
    using CMainWndBase::slot_channelModeChanged;
    using CMainWndBase::slot_close;
    using CMainWndBase::slot_configLan;
    using CMainWndBase::slot_connectPm;
    using CMainWndBase::slot_dealPowermeterRemoved;
    using CMainWndBase::slot_deleteAll;
    using CMainWndBase::slot_deleteOne;
    using CMainWndBase::slot_disconnectPm;
    using CMainWndBase::slot_openAbout;
    using CMainWndBase::slot_openAdvanFunc;
    using CMainWndBase::slot_openErrorList;
    using CMainWndBase::slot_openFDO;
    using CMainWndBase::slot_openHelp;
    using CMainWndBase::slot_openHistoryDir;
    using CMainWndBase::slot_openInstrInfo;
    using CMainWndBase::slot_openMonitor;
    using CMainWndBase::slot_openMultiPulse;
    using CMainWndBase::slot_openPmsPower;
    using CMainWndBase::slot_reset;
    using CMainWndBase::slot_saveRecall;
    using CMainWndBase::slot_selectPmByNavi;
    using CMainWndBase::slot_setCurrentPowermeter;
    using CMainWndBase::slot_setLanguage;
    using CMainWndBase::slot_setMainRunning;
    using CMainWndBase::slot_start;
    using CMainWndBase::slot_stop;
    using CMainWndBase::slot_triggerMethodChanged;
    using CMainWndBase::slot_triggerSourceChanged;
    using CMainWndBase::slot_upgrade;
    using CMainWndBase::slot_USBPlugIn;
    using CMainWndBase::slot_USBPlugOut;
    using CMainWndVar::m_pAbout;
    using CMainWndVar::m_pCF;
    using CMainWndVar::m_pErrorList;
    using CMainWndVar::m_pFDOs;
    using CMainWndVar::m_pInstrInfo;
    using CMainWndVar::m_pMeterLink;
    using CMainWndVar::m_pMonitor;
    using CMainWndVar::m_pMsgBoxLost;
    using CMainWndVar::m_pMsgBoxNoPm;
    using CMainWndVar::m_pMsgBoxRefused;
    using CMainWndVar::m_pParamPulses;
    using CMainWndVar::m_pResetMutex;
    using CMainWndVar::m_pSaveRecall;
    using CMainWndVar::m_pShowAll;
    using CMainWndVar::m_pUdetect;
    using CMainWndVar::m_pUpgrade;
};

// Answers the connect or disconnect dialog: the rows named in listCheck are
// ticked and the others unticked ("*" ticks every row), then OK, or Cancel
// when bOk is false. What the dialog showed first is kept: its row names and
// the rows that came ticked.
struct SMeterLinkSeen
{
    int iDialogs = 0;
    QStringList listRows;
    QStringList listPreChecked;
};
CModalCloser::Action answerMeterLink(const QStringList& listCheck, bool bOk, SMeterLinkSeen* pSeen = nullptr);
// Answers the first service login with strCode (typed, then Return); an empty
// code leaves it to the closer, which cancels it. *pbSeen: the login came.
CModalCloser::Action answerLogin(const QString& strCode, bool* pbSeen);
// The rows of a connect or disconnect dialog and whether each is ticked.
QStringList meterLinkRows(CTvPmMeterLink* pDlg, QStringList* pChecked = nullptr);
// The views in slot order as "<instrument>/<view type>/<measurement>", "-"
// for a free slot.
QStringList viewTable(CMainWndProbe& w);
// Names and lines of the instrument list, "A:<name>(连接)" and the like.
QStringList naviRows(CNaviPane& navi);

// The addresses of the instruments in the core's table, for a CFakePing that
// answers for every one of them (a time-out is then examined on the
// instrument itself).
QStringList instrumentAddresses(const CTvPmCore& core);

// Connects every instrument the main window's core finds on the simulated
// instruments: the tail of the Connect command with every instrument checked.
bool connectFoundInstruments(CMainWndVar& wnd, CNaviPane& navi, CSettings& settings);

// The longest time the event loop of the calling thread took to come back to
// a timer of 20 ms: how long a click would have waited for an answer.
class CEventLoopGauge
{
public:
    CEventLoopGauge()
    {
        m_oTimer.setInterval(20);
        QObject::connect(&m_oTimer, &QTimer::timeout, [this] {
            const qint64 iGapMs = m_oSince.restart();
            if (iGapMs > 300)
                qInfo("event loop paused %lld ms", static_cast<long long>(iGapMs));
            m_iLongestMs = qMax(m_iLongestMs, iGapMs);
        });
        m_oSince.start();
        m_oTimer.start();
    }
    qint64 longestMs() const { return m_iLongestMs; }

private:
    QTimer m_oTimer;
    QElapsedTimer m_oSince;
    qint64 m_iLongestMs = 0;
};

class CMainWndSimBench
{
public:
    CMainWndSimBench() = default;
    ~CMainWndSimBench();
    CMainWndSimBench(const CMainWndSimBench&) = delete;
    CMainWndSimBench& operator=(const CMainWndSimBench&) = delete;

    // Simulator (default scenario when empty), main window, connection.
    bool start(const QByteArray& baScenario = QByteArray(), bool bDeterministic = true);
    // Simulator and main window; nothing searched or connected yet.
    bool startUnconnected(const QByteArray& baScenario = QByteArray(), bool bDeterministic = true);

    CMainWndProbe& wnd() { return *m_pWnd; }
    CTvPmCore& core() { return *m_pWnd->core(); }
    CPmSimulator& sim() { return m_oSim.sim(); }
    CPmSimFixture& simFixture() { return m_oSim; }
    // Host id of a simulated instrument; channel id of its channel at
    // position iPos (1 to 4).
    int hostOf(const QString& strName) const;
    int chanOf(const QString& strName, int iPos) const;

    // The panes the threaded tests measure with: a readout of peak1, a trace
    // of its first channel, readouts of avg1 and dir1 (slots 0 to 3), and the
    // settings panels on peak1.
    void showFourPanes();

private:
    CPmSimFixture m_oSim;
    std::unique_ptr<CMainWndProbe> m_pWnd;
};

// The program as main runs it (initApplication, then runApplication with its
// frame, termination requests and event loop), in the test's process and
// working folder, with the single-instance lock in a runtime folder of its
// own (XDG_RUNTIME_DIR is set to it). fnScenario runs inside the event
// loop once the frame is shown; the program's exit code comes back, or -1
// when it did not start.
int runProgram(const std::function<void(CMainWnd& frame)>& fnScenario);
// The Connect command from the frame's main window, every instrument found
// ticked; true when it left them connected and measuring.
bool connectEveryInstrument(CMainWnd& frame);

// For a test that runs on a real X server: starts Xvfb on a free display
// (1920 x 1080), runs this test program again on it (xcb platform, a runtime
// folder of its own, the environment variable pszChildFlag set, the
// sanitizer's strict string checks off, as for every xcb process of the
// tests) and returns its exit code. main() calls it unless pszChildFlag is
// set; the child then runs the tests. With bWindowManager, openbox manages
// the display first (it raises a clicked window, as desktops do).
int runOnXvfb(int argc, char** argv, const char* pszChildFlag, bool bWindowManager = false);
