#pragma once
// The main window measuring the three instruments of a pmsim child process
// (VXI-11) with a readout, a pulse trace and a CCDF window open, each window
// and the settings panels on an instrument of their own, and one user
// action during a stall of the whole process (SIGSTOP). The stall lasts
// through a pass (a time-out for each instrument) and into the acquisition
// worker's examination of the first time-out: the stand-in of the system ping
// takes 2.5 s, then lets pmsim run on (the instruments answer again and stay
// connected).
// Used by tests/mainwnd/tst_mainwnd_stallui and bench/mainwnd.

#include "CPmSimProcess.h"
#include "MainWndTestSupport.h"

#include <QList>

#include <functional>
#include <memory>

class CStallPing;

class CMainWndStallRig
{
public:
    enum EAction
    {
        EA_NONE,
        EA_STOP,        // Stop
        EA_AVG_RESET,   // the channel panel's averaging reset
        EA_FREQUENCY,   // a new frequency in the channel panel
        EA_OTHER_INSTR, // another instrument in the instrument list
        EA_MENUS,       // two menus opened and closed
        EA_LANGUAGE,    // the language switch
        EA_LOST         // the readout's instrument reported gone (as by the USB detector)
    };

    CMainWndStallRig();
    ~CMainWndStallRig();
    CMainWndStallRig(const CMainWndStallRig&) = delete;
    CMainWndStallRig& operator=(const CMainWndStallRig&) = delete;

    // pmsim, main window, connection, windows, measuring. With bLimitFailing
    // limit checking of the readout's measurement is on with an upper limit
    // far below the reading.
    bool start(bool bLimitFailing);
    // Freezes pmsim, performs the action 500 ms later, waits until the stall
    // is over and the window has measured on (or, stopped, settled); the
    // longest pause of this thread's event loop from the freeze on, -1 when
    // the stall did not end.
    qint64 stallWith(EAction eAction);
    // The same with an action of the caller's.
    qint64 stallWith(const std::function<void()>& fnAction);

    CMainWndProbe& wnd() { return *m_pWnd; }
    CTvPmCore& core() { return *m_pWnd->core(); }
    CPmSimProcess& sim() { return m_oSim; }
    // The instruments: the readout's, the trace's and CCDF's, the panels'.
    QList<int> hosts() const { return m_listHosts; }
    int readoutHost() const { return m_listHosts.value(0, -1); }
    // Stop and true right after the Stop action took effect in the window.
    bool stoppedAtOnce() const { return m_bStoppedAtOnce; }
    // The frequency the instrument holds for channel iChan (measuring stopped).
    bool instrumentFrequency(int iChan, double* pdHz);
    // The texts of the readout window's labels.
    QStringList readoutTexts();

private:
    void perform(EAction eAction);

    CPmSimProcess m_oSim;
    std::unique_ptr<CMainWndProbe> m_pWnd;
    std::unique_ptr<CStallPing> m_pPing;
    QList<int> m_listHosts;
    bool m_bStoppedAtOnce = false;
};
