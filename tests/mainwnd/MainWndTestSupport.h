#pragma once
// Shared pieces of the main window's tests and benchmark: a main window whose
// protected parts are open to the test and whose display steps are counted,
// and that main window with the simulated instruments connected the way the
// Connect command leaves them (searched, marked connected, their settings
// loaded into the settings container, listed in the instrument list).

#include "CMainWndEx.h"
#include "CNaviPane.h"
#include "CPmSimFixture.h"
#include "CSettings.h"
#include "CTvPmCore.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CMainWndProbe : public CMainWndEx
{
public:
    explicit CMainWndProbe(QWidget* parent = nullptr) : CMainWndEx(parent) {}

    void updateDisplay() override
    {
        ++m_iDisplaySteps;
        CMainWndEx::updateDisplay();
    }

    // Waits until the acquisition worker has handled everything queued to it.
    void syncWorker();
    // A request as the timer's even tick sends it, and the wait for its pass.
    void acquireOnce();

    int m_iDisplaySteps = 0;

    using CMainWndBase::m_pQActAutoSet;
    using CMainWndBase::m_pQActCCDF;
    using CMainWndBase::m_pQActConnect;
    using CMainWndBase::m_pQActDelete;
    using CMainWndBase::m_pQActDeveloper;
    using CMainWndBase::m_pQActLan;
    using CMainWndBase::m_pQActMultiPulse;
    using CMainWndBase::m_pQActQuit;
    using CMainWndBase::m_pQActSaveRecall;
    using CMainWndBase::m_pQActStart;
    using CMainWndBase::m_pQActStop;
    using CMainWndBase::m_pQActTrace;
    using CMainWndBase::m_pQMenuAdvance;
    using CMainWndBase::m_pQMenuFile;
    using CMainWndBase::m_pQMenuHelp;
    using CMainWndBase::m_pQMenuHistory;
    using CMainWndBase::m_pQMenuView;
    using CMainWndBase::m_pQToolBar;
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
};

// Connects every instrument the main window's core finds on the simulated
// instruments: the tail of the Connect command with every instrument checked.
bool connectFoundInstruments(CMainWndVar& wnd, CNaviPane& navi, CSettings& settings);

class CMainWndSimBench
{
public:
    CMainWndSimBench() = default;
    ~CMainWndSimBench();
    CMainWndSimBench(const CMainWndSimBench&) = delete;
    CMainWndSimBench& operator=(const CMainWndSimBench&) = delete;

    // Simulator (default scenario when empty), main window, connection.
    bool start(const QByteArray& baScenario = QByteArray(), bool bDeterministic = true);

    CMainWndProbe& wnd() { return *m_pWnd; }
    CTvPmCore& core() { return *m_pWnd->core(); }
    CPmSimulator& sim() { return m_oSim.sim(); }
    CPmSimFixture& simFixture() { return m_oSim; }
    // Host id of a simulated instrument; channel id of its channel at
    // position iPos (1 to 4).
    int hostOf(const QString& strName) const;
    int chanOf(const QString& strName, int iPos) const;

private:
    CPmSimFixture m_oSim;
    std::unique_ptr<CMainWndProbe> m_pWnd;
};
