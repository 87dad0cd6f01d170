#include "CMainWndVar.h"

#include "CNaviPane.h"
#include "CTvPmAbout.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmDataGate.h"
#include "CTvPmDeletionHold.h"
#include "CTvPmDock.h"
#include "CTvPmMdiArea.h"
#include "CTvPmMonitor.h"
#include "CTvPmServiceAccess.h"
#include "CTvPmShowAll.h"
#include "CTvPmView.h"
#include "CUdetect.h"

#include <QDebug>
#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QVector>

namespace {
// A pass that waits out every instrument's acquisition time-out ends well
// within this; a worker still busy after it is hung.
constexpr int kWorkerStopTimeoutMs = 30000;
} // namespace

CMainWndVar::CMainWndVar(QWidget* parent)
    : QMainWindow(parent), m_pDockNavi(nullptr), m_pDockParams(nullptr), m_pDockSetts(nullptr),
      m_pMdiArea(nullptr), m_pCore(nullptr), m_pTimer(nullptr), m_pDataMutex(nullptr), m_pResetMutex(nullptr),
      m_pAcqThread(nullptr), m_pAcqData(nullptr), m_pLanAutoFind(nullptr), m_pLanThread(nullptr),
      m_pUdetect(nullptr), m_pUpgrade(nullptr), m_pUpgradeThread(nullptr), m_pSettings(nullptr),
      m_pNaviPane(nullptr), m_pParams(nullptr), m_pViews{nullptr, nullptr, nullptr, nullptr},
      m_apAcqViews{nullptr, nullptr, nullptr, nullptr},
      m_pServiceAccess(nullptr), m_pInstrInfo(nullptr), m_pMonitor(nullptr), m_pParamPulses(nullptr),
      m_pCF(nullptr), m_pFDOs(nullptr), m_pSaveRecall(nullptr), m_pErrorList(nullptr), m_pShowAll(nullptr),
      m_pAbout(nullptr), m_pMeterLink(nullptr), m_pMsgBoxLost(nullptr), m_pMsgBoxNoPm(nullptr), m_iTick(0),
      m_iCurHost(-1), m_iViewChan(-1), m_iFlags(0), m_iStopTimeoutMs(kWorkerStopTimeoutMs), m_iBusy(0),
      m_bAcqRequestPending(false)
{
    registerMetaTypes();

    // The driver part opens "./running.log" here.
    m_pCore = new CTvPmCore(nullptr);
    // Recursive: a panel takes it around its store changes also when the
    // display step, which holds it, refreshes the panel.
    m_pDataMutex = new QMutex(QMutex::Recursive);
    m_pCore->setDataMutex(m_pDataMutex);
    // This thread never waits for an instrument (app/README.md, Threads).
    m_pCore->setWaitBoundThread(thread());
    m_pResetMutex = new QMutex;
    m_pTimer = new QTimer(this);
    m_pMdiArea = new CTvPmMdiArea(this);
    // Before the registry entries: entry 1 is the address of its debug pages pointer.
    m_pServiceAccess = new CTvPmServiceAccess(m_pCore, this);

    appendRegistryEntries();
    m_pCore->m_pAcqTimer = m_pTimer;

    setContextMenuPolicy(Qt::NoContextMenu);
    // A plain child of the outer frame, not a window of its own.
    setWindowFlags(Qt::Widget);

    createNaviPane();
    createSettingsPane();
    createAcqWorker();
    createUsbDetector();
    createLanAutoFind();
    createUpgradeWorker();
    createNaviDock();
    createSettingsDock();
    createParamDock();
    applyDockTitles();
}

CMainWndVar::~CMainWndVar()
{
    // The outer frame stops the workers when it closes; a main window that
    // is destroyed without that must not delete a running thread.
    QThread* const threads[] = {m_pAcqThread, m_pLanThread, m_pUpgradeThread};
    for (QThread* pThread : threads) {
        if (pThread != nullptr && pThread->isRunning() && !m_listStuckThreads.contains(pThread)) {
            stopWorkersAndTools();
            break;
        }
    }

    if (hasStuckWorker()) {
        // A hung worker may still use the core, the mutexes and the views:
        // they and its thread are left to the end of the process.
        for (QThread* pThread : qAsConst(m_listStuckThreads))
            if (!pThread->isFinished())
                pThread->setParent(nullptr);
        m_pMdiArea->setParent(nullptr);
        qCritical().noquote() << "main window closed with a hung worker thread; its resources are left to "
                                 "the end of the process";
        return;
    }

    // Nothing holds the data mutex any more: what the gate kept (a view
    // table change, a window's registry pointer, a store write) is done now,
    // and the views and windows it holds back go.
    m_pCore->dataGate()->runPendingNow();
    deleteCoreUsers();
    // The worker has ended: the core closes its instruments with nobody to
    // guard them from.
    m_pCore->setDataMutex(nullptr);
    delete m_pCore;
    m_pCore = nullptr;
    delete m_pResetMutex;
    delete m_pDataMutex;
    // Windows that Qt deletes after this still clear their members.
    m_pDataMutex = nullptr;
}

bool CMainWndVar::hasStuckWorker() const
{
    // A thread that has ended since it was given up on is no longer a risk.
    for (const QThread* pThread : m_listStuckThreads)
        if (!pThread->isFinished())
            return true;
    return false;
}

void CMainWndVar::registerMetaTypes()
{
    // Names under which the driver's, the worker's and the core's signals
    // travel between threads.
    qRegisterMetaType<M_INT32>("M_INT32");
    qRegisterMetaType<M_UINT32>("M_UINT32");
    qRegisterMetaType<M_REAL64>("M_REAL64");
    qRegisterMetaType<QString>("QString");
    qRegisterMetaType<QVariant>("QVariant");
    qRegisterMetaType<QVector<M_REAL64>>("QVector<M_REAL64>");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    qRegisterMetaType<QMap<M_INT32, M_REAL64>>("QMap<M_INT32, M_REAL64>");
    qRegisterMetaType<M_E_LANGUAGE>("M_E_LANGUAGE");
}

void CMainWndVar::assertRegistryWrite() const
{
    if (m_pCore != nullptr)
        m_pCore->assertDataMutexHeld("CMainWndVar::trackWindow");
}

void CMainWndVar::appendRegistryEntries()
{
    // Readers on the worker thread look through these addresses at the
    // current members, in the order of EGlobalPtrIdx.
    QList<QVariant>& list = m_pCore->m_listPtrs;
    list.append(QVariant::fromValue(static_cast<void*>(m_apAcqViews)));
    list.append(QVariant::fromValue(m_pServiceAccess->debugPanelAddress()));
    list.append(QVariant::fromValue(static_cast<void*>(&m_pParamPulses)));
    list.append(QVariant::fromValue(static_cast<void*>(&m_pShowAll)));
}

bool CMainWndVar::isRegistered(const void* pMember) const
{
    for (const QVariant& v : qAsConst(m_pCore->m_listPtrs))
        if (v.value<void*>() == pMember)
            return true;
    return false;
}

void CMainWndVar::trackRegistered(const void* pMember, QObject* pWnd, std::function<void()> fnSet,
                                  std::function<void()> fnClear)
{
    m_hashShownWnds.insert(pMember, pWnd);
    m_pCore->dataGate()->runLocked(pWnd, std::move(fnSet));
    // Closed behind a held-up pass, it is no longer the window shown (the
    // next command opens a new one) and goes once its member is cleared.
    CTvPmDeletionHold::install(
        pWnd, m_pCore->dataGate(), this,
        [this, pMember, pWnd] {
            if (m_hashShownWnds.value(pMember) == pWnd)
                m_hashShownWnds.remove(pMember);
        },
        std::move(fnClear));
}

QThread* CMainWndVar::startWorkerThread(QObject* pWorker, const char* pszName)
{
    auto* pThread = new QThread(this);
    pThread->setObjectName(QLatin1String(pszName));
    pWorker->moveToThread(pThread);
    connect(pThread, &QThread::finished, pWorker, &QObject::deleteLater);
    pThread->start(QThread::InheritPriority);
    return pThread;
}

bool CMainWndVar::stopWorkerThread(QThread* pThread)
{
    if (pThread == m_pAcqThread && m_pAcqData != nullptr) {
        // What the window handed the worker between passes (Stop's aborts)
        // still reaches the instruments; a silent one holds the close no
        // longer than half the wait, and the worker ends its thread itself.
        m_pAcqData->endAfterQueued(m_iStopTimeoutMs / 2);
    } else {
        pThread->exit(0);
    }
    if (pThread->wait(static_cast<unsigned long>(m_iStopTimeoutMs)))
        return true;
    const QString strExtra = QStringLiteral(" did not stop within %1 ms").arg(m_iStopTimeoutMs);
    qCritical().noquote() << "worker thread" << pThread->objectName() << strExtra.trimmed()
                          << "- closing without it";
    m_pCore->runninglog(-1, QStringLiteral("stopWorkerThread"), pThread->objectName(), strExtra);
    return false;
}

template <class TWorker> void CMainWndVar::stopWorker(QThread* pThread, TWorker*& pWorker)
{
    if (pThread == nullptr || m_listStuckThreads.contains(pThread))
        return;
    if (pThread->isRunning() && !stopWorkerThread(pThread))
        m_listStuckThreads.append(pThread);
    else
        pWorker = nullptr; // deleted by its thread's end
}

void CMainWndVar::stopWorkersAndTools()
{
    // No tick may ask a stopped worker for data, nor a refresh hand it a query.
    stopCycleTimer();
    m_pCore->setWorkerQueue(nullptr);
    stopWorker(m_pAcqThread, m_pAcqData);
    stopWorker(m_pLanThread, m_pLanAutoFind);
    stopWorker(m_pUpgradeThread, m_pUpgrade);
    closeToolWindows();
    m_mapSubWnd.clear();
}

void CMainWndVar::deleteCoreUsers()
{
    // Views in the document area, the panes in the docks, the detector, the
    // stopped threads and every window parented to the main window may keep
    // the core; Qt would delete them only after the core is gone.
    m_pCore->m_pAcqTimer = nullptr;
    // Windows without a parent keep the core too; one closed a moment ago
    // may still wait for its deferred deletion.
    delete m_pServiceAccess;
    m_pServiceAccess = nullptr;
    delete m_pMonitor;
    delete shownWindow(m_pShowAll);
    delete m_pAbout;
    // The workers have stopped: nothing reads the view table any more, and
    // the views may go with the document area.
    for (CTvPmView*& pView : m_pViews)
        pView = nullptr;
    for (CTvPmView*& pView : m_apAcqViews)
        pView = nullptr;
    m_mapSubWnd.clear();
    QList<QObject*> listUsers;
    for (QObject* pChild : children()) {
        auto* pWidget = qobject_cast<QWidget*>(pChild);
        const bool bWindow = pWidget != nullptr && pWidget->isWindow();
        if (bWindow || pChild == m_pMdiArea || qobject_cast<QDockWidget*>(pChild) != nullptr ||
            qobject_cast<QThread*>(pChild) != nullptr)
            listUsers.append(pChild);
    }
    qDeleteAll(listUsers);
    m_pMdiArea = nullptr;
    m_pDockNavi = m_pDockParams = m_pDockSetts = nullptr;
    m_pNaviPane = nullptr;
    m_pAcqThread = m_pLanThread = m_pUpgradeThread = nullptr;
    m_pUdetect = nullptr;
}

void CMainWndVar::retranslateTexts()
{
    m_pNaviPane->refreshPmStates();
    retranslateParamPane();
    applyDockTitles();
    retranslateSettingsPane();
    retranslateToolWindows();
    for (CTvPmView* pView : m_pViews)
        if (pView != nullptr)
            pView->retranslateTexts();
}

bool CMainWndVar::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // The detector decides which messages matter; it ignores every native
    // event type other than device-change messages.
    if (m_pUdetect != nullptr)
        return m_pUdetect->usbDetect(eventType, message, result);
    return false;
}

CMainWndVar::CBusyScope::CBusyScope(CMainWndVar* pWnd) : m_pWnd(pWnd)
{
    ++m_pWnd->m_iBusy;
}

CMainWndVar::CBusyScope::~CBusyScope()
{
    if (--m_pWnd->m_iBusy == 0)
        emit m_pWnd->signal_commandEnded();
}

void CMainWndVar::removeDevErrors(const QString& strDev)
{
    m_pCore->m_mapDevErrors.remove(strDev);
}
