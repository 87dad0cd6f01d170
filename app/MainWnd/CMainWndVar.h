#pragma once
// Root of the main window chain CMainWndVar -> CMainWndBase -> CMainWndEx. It
// owns what the measurement cycle needs: the core object, the data and reset
// mutexes, the measurement timer, the document area with its table of four
// measurement views, the instrument list, the settings container and the
// parameter table in their three docks, and the worker threads. It runs the
// cycle (start, the 50 ms tick, stop; CMainWndVarCycle.cpp), adds and removes
// the measurement windows (CMainWndVarViews.cpp), stops the workers on
// shut-down and re-sets its texts after a language change.
//
// The view table m_pViews is the window's: it changes at once when a
// measurement window comes or goes. The acquisition worker reads its own copy
// (m_apAcqViews, named by the core's registry) under the data mutex for a
// whole pass: the copy follows the table with that mutex held, through the
// data gate (at once, or once a pass held up by a silent instrument is over),
// and a view taken out is destroyed only after its slot in the copy is
// cleared. Every removal of a measurement window goes through deleteViewAt()
// or closeAllSubWnds() for that reason.

#include "TvGlobalTypes.h"
#include "TvPmTypes.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMutexLocker>
#include <QPointer>

#include <atomic>
#include <functional>

class CNaviPane;
class CSettings;
class CTvPmAbout;
class CTvPmAcqData;
class CTvPmCF;
class CTvPmCore;
class CTvPmDock;
class CTvPmErrorList;
class CTvPmFDOs;
class CTvPmInstrInfo;
class CTvPmLanAutoFind;
class CTvPmMdiArea;
class CTvPmMeterLink;
class CTvPmMonitor;
class CTvPmMsgBox;
class CTvPmParamPulses;
class CTvPmParams;
class CTvPmSaveRecall;
class CTvPmServiceAccess;
class CTvPmShowAll;
class CTvPmUpgrade;
class CTvPmView;
class CUdetect;
class QMdiSubWindow;
class QMutex;
class QThread;
class QTimer;

class CMainWndVar : public QMainWindow
{
    Q_OBJECT

public:
    explicit CMainWndVar(QWidget* parent);
    ~CMainWndVar() override;

    // --- Operations the subclasses supply ----------------------------------------
    // The display step of the measurement cycle (runs under the data mutex).
    virtual void updateDisplay() = 0;
    // Arranges the measurement windows after one is added or removed.
    virtual void arrangeSubWnds() = 0;
    // Enables the actions by the connected instruments' capabilities and
    // shows page iParamPage (0 to 3) of the parameter table.
    virtual void updateActionsState(int iHostType, int iParamPage) = 0;
    // Makes a channel current in the settings container.
    virtual void setSettingsChan(int iChan) = 0;
    // Passes a channel to the open debug pages and multi-pulse window.
    virtual void setToolsChan(int iChan) = 0;
    // Stops the worker threads (each waited for at most workerStopTimeout())
    // and closes the open support windows. Called by the outer frame before
    // it writes the configuration; again by the destructor when needed.
    virtual void stopWorkersAndTools();
    // Re-sets the texts after a language change.
    virtual void retranslateTexts();

    // How long stopWorkersAndTools() waits for each worker thread.
    void setWorkerStopTimeout(int iMs) { m_iStopTimeoutMs = iMs; }
    int workerStopTimeout() const { return m_iStopTimeoutMs; }
    // A worker thread did not stop in time and still runs; the destructor
    // then leaves the objects that thread may use (core, mutexes, views,
    // thread) alive.
    bool hasStuckWorker() const;

    CTvPmCore* core() const { return m_pCore; }
    QMutex* dataMutex() const { return m_pDataMutex; }
    // Null once the acquisition thread has stopped (the worker went with it).
    CTvPmAcqData* acqWorker() const { return m_pAcqData; }
    QThread* acqThread() const { return m_pAcqThread; }
    // The measurement timer runs.
    bool isMeasuring() const;
    int currentHost() const { return m_iCurHost; }
    // The view of a slot (0 to 3), null when the slot is free.
    CTvPmView* viewAt(int iIndex) const;
    // The document sub-window showing a slot, null when none.
    QMdiSubWindow* subWindowAt(int iIndex) const { return m_mapSubWnd.value(iIndex, nullptr); }

    // Removes the error texts kept for a device name from the core's store.
    void removeDevErrors(const QString& strDev);

    // The service area: its login and the debug and tools windows it opens.
    CTvPmServiceAccess* serviceAccess() const { return m_pServiceAccess; }

    // A command runs that holds host ids or worker objects across an event
    // loop of its own (a search, a reset, an upgrade, the connect dialog).
    bool isBusy() const { return m_iBusy > 0; }
    // Ends what a running command waits for from the user, where it can be
    // ended without harm (the connect or disconnect dialog); the command then
    // finishes as after Cancel.
    virtual void cancelRunningDialog() {}

    // --- Measurement cycle (CMainWndVarCycle.cpp) ----------------------------------
    // Arms every connected channel ("INIT%d", single trigger only when its
    // data are not ready), resets the instruments' stored values, sends
    // "DIAG:SETT 1003,1", starts the 50 ms timer and tells the views. The
    // arming waits for no instrument: behind a pass held up by a silent one,
    // or with bOnWorker (the user's Start), the worker arms after the pass.
    void startMeasuring(bool bOnWorker = false);
    // Stops the timer and tells the views at once; "ABOR%d" to every
    // connected channel once a running acquisition pass has ended: here when
    // it ends within the gate's bound, else (and always with bOnWorker, the
    // user's Stop) by the worker after the pass.
    void stopMeasuring(bool bOnWorker = false);
    void switchMeasuring(bool bOn);
    // Stops the timer and waits until the acquisition worker has finished
    // the requests it holds (a pass and the handling of its time-outs), so
    // that it reads neither the instrument table nor the view table until
    // measurement starts again. Nothing is sent to the instruments.
    void pauseAcquisition();
    // Stops the measurement cycle's timer; the display steps stop with it,
    // so the worker has no step left to give way to.
    void stopCycleTimer();

    // --- Measurement windows (CMainWndVarViews.cpp) ---------------------------------
    // Each add operation fills slot iIndex (0 to 3) and does nothing when the
    // slot is taken.
    int findFreeViewSlot() const;
    void addDigitSubWnd(M_INT32 iIndex, M_INT32 iHost, M_INT32 iMeas);
    void addLogSubWnd(M_INT32 iIndex, M_INT32 iHost, M_INT32 iMeas);
    void addLogSubWnd(M_INT32 iIndex, const QString& strPath);
    void addTraceSubWnd(M_INT32 iIndex, M_INT32 iChan);
    void addCCDFSubWnd(M_INT32 iIndex, M_INT32 iChan);
    // Removes the window of one slot: the slot is free at once, its
    // sub-window closes, and the view is destroyed once the worker's copy of
    // the table has let go of it.
    void deleteViewAt(int iIndex);
    // Removes every measurement window.
    void closeAllSubWnds();

signals:
    void signal_closeWindow();
    void signal_languageChanged(M_E_LANGUAGE eLang);
    void signal_acquireData(M_INT32 iChan);
    void signal_timerStartOrStop(bool on);
    void signal_startUpgrade();
    // The channel the open debug pages and multi-pulse table follow; their
    // creator connects it to CTvPmDebug::setChan and CTvPmParamPulses::setCurChan.
    void signal_toolsChanChanged(M_INT32 iChan);
    // The last running command (isBusy()) has ended.
    void signal_commandEnded();

public slots:
    // A document sub-window was activated: its instrument and channel become
    // current in the settings container, the parameter table and the actions.
    void slot_configureCurrentView();
    // One tick of the measurement timer.
    void slot_dataAcqandShow();

protected:
    // The channel in view, whose parameters are fetched and shown and which
    // the actions' enabling and the automatic set-up follow: that of the
    // active trace or statistics window of the current instrument (the
    // channel the settings show), else the current instrument's current
    // channel.
    int paramChan() const;
    // Emits signal_acquireData for the parameter channel, unless the previous
    // request has not yet reached the worker.
    void requestData();
    // The display step under the data mutex.
    void showDataLocked();
    // startMeasuring's part for one host, under the data mutex; M_ERROR_BUSY
    // when an exchange was left out for the window's thread (the worker
    // arms the host then), else 0.
    int armHost(int iHost);

    // Marks a command busy for its lifetime (nested commands count).
    class CBusyScope
    {
    public:
        explicit CBusyScope(CMainWndVar* pWnd);
        ~CBusyScope();
        CBusyScope(const CBusyScope&) = delete;
        CBusyScope& operator=(const CBusyScope&) = delete;

    private:
        CMainWndVar* m_pWnd;
    };
    // USB device-change messages go to the detector.
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    // A measurement window closed by its sub-window leaves the view table first.
    bool eventFilter(QObject* watched, QEvent* event) override;

    CTvPmDock* m_pDockNavi;
    CTvPmDock* m_pDockParams;
    CTvPmDock* m_pDockSetts;
    CTvPmMdiArea* m_pMdiArea;
    CTvPmCore* m_pCore;
    QTimer* m_pTimer;
    QMutex* m_pDataMutex;
    QMutex* m_pResetMutex;
    QThread* m_pAcqThread;
    CTvPmAcqData* m_pAcqData;
    CTvPmLanAutoFind* m_pLanAutoFind;
    QThread* m_pLanThread;
    CUdetect* m_pUdetect;
    CTvPmUpgrade* m_pUpgrade;
    QThread* m_pUpgradeThread;
    CSettings* m_pSettings;
    CNaviPane* m_pNaviPane;
    CTvPmParams* m_pParams;
    CTvPmView* m_pViews[4];
    // The worker's copy of the view table (registry entry EGPI_VIEWS),
    // written only with the data mutex held.
    CTvPmView* m_apAcqViews[4];
    QMap<int, QMdiSubWindow*> m_mapSubWnd;
    // The service area holds the debug pages and the tools window; registry
    // entry 1 points at its debug pages pointer.
    CTvPmServiceAccess* m_pServiceAccess;
    CTvPmInstrInfo* m_pInstrInfo;
    CTvPmMonitor* m_pMonitor;
    CTvPmParamPulses* m_pParamPulses;
    CTvPmCF* m_pCF;
    CTvPmFDOs* m_pFDOs;
    CTvPmSaveRecall* m_pSaveRecall;
    CTvPmErrorList* m_pErrorList;
    CTvPmShowAll* m_pShowAll;
    CTvPmAbout* m_pAbout;
    // The connection commands' dialog and message boxes while they exist.
    CTvPmMeterLink* m_pMeterLink;
    CTvPmMsgBox* m_pMsgBoxLost;
    CTvPmMsgBox* m_pMsgBoxNoPm;
    // The notice of a change that an instrument's silence refused (no
    // registry entry: it changes without the data mutex).
    QPointer<CTvPmMsgBox> m_pMsgBoxRefused;
    int m_iTick;
    int m_iCurHost;
    // Channel of the active trace or statistics window, -1 when another kind
    // of window (or none) is active.
    int m_iViewChan;
    int m_iFlags;

private:
    static void registerMetaTypes();
    void appendRegistryEntries();

    // One creation step per dock and worker (CMainWndVarParts.cpp), in the
    // order the constructor runs them.
    void createNaviPane();
    void createSettingsPane();
    void createAcqWorker();
    void createUsbDetector();
    void createLanAutoFind();
    void createUpgradeWorker();
    void createNaviDock();
    void createSettingsDock();
    void createParamDock();
    void applyDockTitles();
    // The panes' and support windows' parts of shut-down and of a language
    // change.
    void retranslateParamPane();
    void retranslateSettingsPane();
    void closeToolWindows();
    void retranslateToolWindows();

    // Moves a parentless worker into a new thread (child of the main window)
    // that deletes the worker when it finishes, and starts it.
    QThread* startWorkerThread(QObject* pWorker, const char* pszName);
    // exit(0) and a bounded wait; false (with a log line) when it did not stop.
    bool stopWorkerThread(QThread* pThread);
    template <class TWorker> void stopWorker(QThread* pThread, TWorker*& pWorker);
    // Deletes the children that keep plain pointers to the core, so that none
    // outlives it.
    void deleteCoreUsers();

    // Measurement windows: a readout or live history of one measurement.
    void addMeasSubWnd(int iIndex, int iHost, int iMeas, int iViewType);
    // A trace or CCDF window of one channel (-1: unbound).
    void addChanSubWnd(int iIndex, int iChan, int iViewType);
    // The common tail of the add operations.
    enum EViewHook
    {
        EVH_LIVE, // told when measurement starts and stops
        EVH_FILE, // a replayed history: shows stored data only
    };
    void placeView(int iIndex, CTvPmView* pView, EViewHook eHook);
    void hookView(int iIndex, CTvPmView* pView, EViewHook eHook);
    // Makes a host current with its row selected; false when the host has no row.
    bool selectHostRow(int iHost, int* piRow);
    // The same for the instrument of a channel window, which then becomes
    // the settings container's channel; true, changing nothing, for channel -1.
    bool selectChanHost(int iChan, int* piRow, int* piHostType);
    // Frees slot iIndex and destroys its view once the worker's copy of the
    // table no longer holds it.
    void releaseViewSlot(int iIndex);
    // Brings slot iIndex of the worker's copy up to the window's table with
    // the data mutex held, then destroys pGone (a view taken out of the
    // slot): at once when the gate lets in (true), else once the running
    // pass is over.
    bool publishViewSlot(int iIndex, CTvPmView* pGone);
    void slot_viewDestroyed(int iIndex, int iViewType, QObject* pView);

protected:
    // Debug builds: a registry pointer is written under the data mutex.
    void assertRegistryWrite() const;
    // The view slot a document sub-window shows, -1 when none.
    int slotOfSubWindow(const QObject* pSubWnd) const;
    // Sets a window pointer member back to null when its window goes. A
    // member that the core's registry names changes under the data mutex: the
    // worker reads it during its pass. Such a window opens and closes at
    // once: its member is set, and cleared, through the data gate (behind a
    // pass held up by a silent instrument once the pass is over); a window
    // closed meanwhile stays alive, hidden, until its member is cleared.
    // shownWindow() gives the window open in the window's eyes. The others
    // change at once.
    template <class TWnd> void trackWindow(TWnd*& rpMember, TWnd* pWnd)
    {
        if (isRegistered(&rpMember)) {
            trackRegistered(
                &rpMember, pWnd,
                [this, &rpMember, pWnd] {
                    assertRegistryWrite();
                    rpMember = pWnd;
                },
                [this, &rpMember, pWnd] {
                    assertRegistryWrite();
                    if (rpMember == pWnd)
                        rpMember = nullptr;
                });
            return;
        }
        rpMember = pWnd;
        connect(pWnd, &QObject::destroyed, this, [&rpMember, pWnd] {
            if (rpMember == pWnd)
                rpMember = nullptr;
        });
    }
    // The window of a member as the window's thread sees it: for a member
    // the registry names, also while it waits to be set, and no longer once
    // closed while it waits to be cleared.
    template <class TWnd> TWnd* shownWindow(TWnd* const& rpMember) const
    {
        if (!isRegistered(&rpMember))
            return rpMember;
        return static_cast<TWnd*>(m_hashShownWnds.value(&rpMember).data());
    }
    // The member at this address is one the core's registry names.
    bool isRegistered(const void* pMember) const;
    // pWnd becomes the window shown for the member at pMember; fnSet and,
    // before pWnd goes, fnClear run through the data gate (fnSet not when
    // pWnd is gone by then).
    void trackRegistered(const void* pMember, QObject* pWnd, std::function<void()> fnSet,
                         std::function<void()> fnClear);

private:
    int m_iStopTimeoutMs;
    int m_iBusy;
    QList<QThread*> m_listStuckThreads;
    // A data request is on its way to the worker (written by both threads).
    std::atomic<bool> m_bAcqRequestPending;
    // The windows shown for the members the registry names, by member address.
    QHash<const void*, QPointer<QObject>> m_hashShownWnds;
};
