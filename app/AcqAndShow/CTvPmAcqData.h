#pragma once
// Acquisition worker: on a thread of its own it fetches what the open
// measurement windows show (readouts, histories, traces, CCDF curves), the
// parameters of the current channel, and the debug and all-instrument data
// once those windows exist; it also decides, after a VISA failure, whether an
// instrument is gone, and tells the main window by signal.
//
// Lock order, the same on every thread (see app/README.md):
//   1. the main window's data mutex (setDataMutex): held for a whole pass, and
//      by the main window while it changes the view table or a connection;
//   2. the core's read-write lock CGlobal::m_rwLock: read around the trace,
//      CCDF and parameter fetches, written by a panel that changes what those
//      fetches depend on (trigger method, detector mode);
//   3. the driver's mutex CTvPmDriver::m_oMutex: one instrument exchange.
// A thread holding a later lock never waits for an earlier one, and the
// driver releases its mutex before it emits signal_sendVisaError.

#include "TvPmTypes.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>

class CSettings;
class CTvPmCore;
class CTvPmView;
class QMutex;

// What a channel's trace, CCDF and parameter fetches are allowed to read.
enum EAcqMode : qint32
{
    EAM_NONE = 0,        // average mode, no acquisition type, or another trigger method
    EAM_CCDF = 1,        // normal mode, free-run trigger
    EAM_TRACE = 3,       // normal mode, continuous trigger
    EAM_TRACE_SINGLE = 7 // normal mode, single trigger
};

class CTvPmAcqData : public QObject
{
    Q_OBJECT

public:
    explicit CTvPmAcqData(CTvPmCore* pCore, QObject* parent = nullptr);
    // The main window's form; the settings container is not needed here.
    CTvPmAcqData(CTvPmCore* pCore, CSettings* pSettings, QObject* parent);
    ~CTvPmAcqData() override;

    // The main window's data mutex, locked by every pass (may stay unset).
    void setDataMutex(QMutex* pMutex);

    // One acquisition pass at once on the calling thread (the slot defers and
    // coalesces); the data mutex is held for the pass.
    void acquireOnce(M_INT32 iChan);

    // Runs fn on the worker's thread once the running pass (and whatever was
    // queued before) is over, with the data mutex held as for a pass: the
    // exchanges that the window's thread may not wait for (app/README.md).
    // An instrument that times out in it is examined after, as after a pass.
    void runBetweenPasses(std::function<void()> fn);
    // The same without the data mutex, for an exchange that reads and writes
    // nothing a pass uses (the settings panels' refresh).
    void runQueued(std::function<void()> fn);
    // Ends the worker's thread once what runBetweenPasses() was handed
    // before has run (Stop's aborts), from any thread. Until then no pass
    // and no refresh runs any more, nothing handed over starts after
    // iWithinMs, an instrument that timed out is not examined (nobody is left
    // to be told) nor asked again. The thread's owner then waits for it
    // instead of ending its event loop.
    void endAfterQueued(int iWithinMs);
    // For what runs on the worker's thread: the instrument is connected and
    // did not time out in the running pass or exchange (ending: since the
    // end began), so asking it does not wait out its time-outs again.
    bool hostAnswers(int iHost) const;

    // The acquisition mode of a channel from the stored settings.
    int acqMode(int iHost, int iChan);

    // Passes run and requests received since construction.
    int passCount() const { return m_iPassCount; }
    int requestCount() const { return m_iRequestCount; }

signals:
    void signal_sendPowermeterRemoved(M_INT32 iHost);
    void signal_traceFailed(M_INT32 iChan, M_INT32 iTracAvail);
    void signal_overloadAppeared(M_INT32 iChan, M_INT32 iOver);

public slots:
    void slot_dealVisaError(M_INT32 iStatus, M_UINT32 uiHandle);
    // A request for one pass with the current channel. Requests that queue up
    // while a pass is slow are merged: the next pass runs once, with the
    // channel of the latest request.
    void slot_dataAcquisition(M_INT32 iChan);

private slots:
    void slot_runRequestedPass();

private:
    void readViewsData();
    // The view's reading could not be taken this pass: paused lamp, and no
    // number in the store for a readout or history.
    void markNotTaken(CTvPmView* pView);
    void readPowerView(CTvPmView* pView, int iHost, int iChan, int iMeas);
    void readTraceView(CTvPmView* pView, int iHost, int iChan);
    void readCCDFView(CTvPmView* pView, int iHost, int iChan);
    void readChanParams(int iChan);
    bool isChanReady(int iHost, int iChan);
    int checkOverload(int iHost);
    // A host that may be read in this pass: connected and not timed out.
    bool isHostInService(int iHost) const;
    void dealVisaTMOError(int iHost);
    void removeHost(int iHost);
    // Removal from outside a pass: the flag changes under the data mutex.
    void removeHostLocked(int iHost);
    void dealDeferredTimeouts();

    CTvPmCore* m_pCore;
    QMutex* m_pDataMutex;
    CTvPmView* m_apNoViews[4];

    bool m_bInPass;              // a pass runs (worker thread only)
    bool m_bPassRequested;       // a pass is queued and not yet run
    M_INT32 m_iRequestedChan;    // channel of the latest request
    QSet<int> m_setTimedOut;     // hosts that timed out in the running pass
    QList<int> m_listTimeoutDue; // their timeout handling, after the pass
    QSet<int> m_setHandling;     // hosts whose timeout handling runs
    int m_iPassCount;
    int m_iRequestCount;
    // endAfterQueued() was called (set by another thread), and the steady
    // clock's time in ms after which nothing handed over starts.
    std::atomic<bool> m_bEnding{false};
    std::atomic<qint64> m_iEndByMs{0};
};
