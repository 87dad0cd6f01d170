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
#include "TempWorkDir.h"

#include <QList>

#include <functional>
#include <memory>

class CStallPing;
class CTvPmSaveRecall;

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
        EA_LOST,        // the readout's instrument reported gone (as by the USB detector)
        EA_RESET,       // the Reset command (every instrument to its defaults)
        EA_SAVE_STATE,  // the set-up saved into the first slot of the save/recall window
        EA_RECALL_STATE, // a set-up saved before the stall recalled (the panel's frequency changed since)
        EA_DISCONNECT,  // the readout's instrument disconnected in the Disconnect dialog
        EA_START,       // Stop, then Start
        EA_OTHER_CHAN,  // the second channel of the trace's instrument chosen in the settings
        EA_PARAM_PAGE,  // the parameter table's pages gone through
        EA_HISTORY,     // a history pane of the readout's measurement opened
        EA_CLEAR_STATE  // a set-up saved before the stall cleared from its slot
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
    // Start and true right after the Start action took effect in the window.
    bool startedAtOnce() const { return m_bStartedAtOnce; }
    // EA_RECALL_STATE: the panel's frequency in the state saved before the stall.
    double savedFrequency() const { return m_dSavedHz; }
    // EA_RECALL_STATE, EA_CLEAR_STATE: what the first slot held before the stall.
    const M_S_STATE_NOW& savedState() const { return m_oSavedState; }
    // The instrument holds a saved state under that number.
    bool instrumentHoldsState(int iHost, int iStateNo);
    // The frequency the instrument holds for channel iChan (measuring stopped).
    bool instrumentFrequency(int iChan, double* pdHz);
    // The texts of the readout window's labels.
    QStringList readoutTexts();

private:
    // What an action needs before the stall, with the instruments healthy.
    bool prepare(EAction eAction);
    void perform(EAction eAction);
    // Opens the save/recall window and hands it to fn (which closes it or
    // lets it accept).
    void useSaveRecall(const std::function<void(CTvPmSaveRecall*)>& fn);

    // The state list and the logs of each rig in a folder of its own.
    TempWorkDir m_oWorkDir;
    CPmSimProcess m_oSim;
    std::unique_ptr<CMainWndProbe> m_pWnd;
    std::unique_ptr<CStallPing> m_pPing;
    QList<int> m_listHosts;
    bool m_bStoppedAtOnce = false;
    bool m_bStartedAtOnce = false;
    double m_dSavedHz = 0;
    M_S_STATE_NOW m_oSavedState;
};
