#pragma once
// Root of the main window chain CMainWndVar -> CMainWndBase -> CMainWndEx. It
// owns what the measurement cycle needs: the core object, the data and reset
// mutexes, the measurement timer, the document area with its table of four
// measurement views, the instrument list, the settings container and the
// parameter table in their three docks, and the worker threads. It stops the
// workers on shut-down and re-sets its texts after a language change.

#include "TvGlobalTypes.h"
#include "TvPmTypes.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

class CNaviPane;
class CSettings;
class CTvPmAbout;
class CTvPmAcqData;
class CTvPmCore;
class CTvPmDebug;
class CTvPmDock;
class CTvPmLanAutoFind;
class CTvPmMdiArea;
class CTvPmParamPulses;
class CTvPmParams;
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

    // Arranges the measurement windows after one is added or removed.
    virtual void arrangeSubWnds() = 0;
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

    // Removes the error texts kept for a device name from the core's store.
    void removeDevErrors(const QString& strDev);

signals:
    void signal_closeWindow();
    void signal_languageChanged(M_E_LANGUAGE eLang);
    void signal_acquireData(M_INT32 iChan);
    void signal_timerStartOrStop(bool on);
    void signal_startUpgrade();

protected:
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
    QMap<int, QMdiSubWindow*> m_mapSubWnd;
    CTvPmDebug* m_pDebug;
    CTvPmParamPulses* m_pParamPulses;
    CTvPmShowAll* m_pShowAll;
    CTvPmAbout* m_pAbout;
    int m_iTick;
    int m_iCurHost;
    int m_iFlags;

private:
    static void registerMetaTypes();
    void appendRegistryEntries();

    // One creation step per dock and worker (CMainWndVarParts.cpp), in the
    // order the constructor runs them.
    void createNaviPane();
    void createSettingsPane();
    void createAcqWorker();
    void createUsbNotification();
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

    int m_iStopTimeoutMs;
    QList<QThread*> m_listStuckThreads;
};
