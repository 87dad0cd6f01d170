// Main window construction and shut-down: the state after construction, the
// core's registry entries in their order, the docks and their places, the
// acquisition worker on its thread, a shut-down while a pass runs, a hung
// worker, and objects holding the core going before it.
#include "CMainWnd.h"
#include "CMainWndEx.h"
#include "CMutexHolder.h"
#include "CNaviPane.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmDock.h"
#include "CTvPmMdiArea.h"
#include "CTvPmServiceAccess.h"
#include "CTvPmView.h"
#include "TempWorkDir.h"
#include "TvTestFiles.h"
#include "VtResources.h"

#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// Opens the protected members of the main window to the test.
class CMainWndProbe : public CMainWndEx
{
public:
    explicit CMainWndProbe(QWidget* parent = nullptr) : CMainWndEx(parent) {}
    using CMainWndVar::m_iCurHost;
    using CMainWndVar::m_iFlags;
    using CMainWndVar::m_iTick;
    using CMainWndVar::m_mapSubWnd;
    using CMainWndVar::m_pAcqData;
    using CMainWndVar::m_pAcqThread;
    using CMainWndVar::m_pDataMutex;
    using CMainWndVar::m_pDockNavi;
    using CMainWndVar::m_pDockParams;
    using CMainWndVar::m_pDockSetts;
    using CMainWndVar::m_pLanThread;
    using CMainWndVar::m_pMdiArea;
    using CMainWndVar::m_pNaviPane;
    using CMainWndVar::m_pParamPulses;
    using CMainWndVar::m_pResetMutex;
    using CMainWndVar::m_pShowAll;
    using CMainWndVar::m_pTimer;
    using CMainWndVar::m_pUpgradeThread;
    using CMainWndVar::m_apAcqViews;
    using CMainWndVar::m_pViews;
};

// The smallest measurement window: counts its language changes.
class CCountingView : public CTvPmView
{
public:
    explicit CCountingView(CTvPmCore* pCore) : CTvPmView(pCore) {}
    void updateFromSetts() override {}
    void showTitle() override {}
    void readData() override {}
    void retranslateTexts() override { ++m_iRetranslated; }
    void slot_pausePilopLamp() override {}
    int m_iRetranslated = 0;
};

// A pass on the worker's own thread, started there and then blocked on the
// data mutex; passDone becomes true when it returns.
void startBlockedPass(CTvPmAcqData* pWorker, std::atomic<bool>& passDone)
{
    QMetaObject::invokeMethod(
        pWorker,
        [pWorker, &passDone] {
            pWorker->acquireOnce(-1);
            passDone = true;
        },
        Qt::QueuedConnection);
    QThread::msleep(100); // the worker reaches the lock
}
} // namespace

class TstMainwndConstruct : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void init() { m_pDir = std::make_unique<TempWorkDir>(); }
    void cleanup() { m_pDir.reset(); }
    void stateAfterConstruction();
    void registryEntriesInOrder();
    void metaTypesForQueuedSignals_data();
    void metaTypesForQueuedSignals();
    void docksAndTheirPlaces();
    void acquisitionWorkerOnItsThread();
    void shutdownWaitsForRunningPass();
    void closeWritesConfigAfterThePass();
    void hungWorkerIsGivenUp();
    void destroyedWithoutShutdownStopsThreads();
    void coreUsersGoBeforeTheCore();
    void languageChangeReachesViewsAndDocks();

private:
    std::unique_ptr<TempWorkDir> m_pDir;
};

void TstMainwndConstruct::stateAfterConstruction()
{
    CMainWndProbe wnd;
    QCOMPARE(wnd.m_iTick, 0);
    QCOMPARE(wnd.m_iCurHost, -1);
    QCOMPARE(wnd.m_iFlags, 0);
    for (CTvPmView* pView : wnd.m_pViews)
        QVERIFY(pView == nullptr);
    QVERIFY(wnd.m_mapSubWnd.isEmpty());
    QVERIFY(wnd.serviceAccess()->debugPanel() == nullptr && wnd.m_pParamPulses == nullptr &&
            wnd.m_pShowAll == nullptr);
    QVERIFY(!wnd.m_pTimer->isActive());
    QVERIFY(wnd.m_pDataMutex != nullptr && wnd.m_pResetMutex != nullptr);
    QVERIFY(wnd.m_pDataMutex != wnd.m_pResetMutex);
    QCOMPARE(wnd.contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(wnd.centralWidget(), static_cast<QWidget*>(wnd.m_pMdiArea));
    // The driver opened its running log when the core was created.
    QVERIFY(tvReadFile(m_pDir->filePath("running.log")).contains("start()"));

    // Inside its frame, a plain child widget, not a window of its own.
    QWidget frame;
    auto* pChild = new CMainWndProbe(&frame);
    QCOMPARE(pChild->windowType(), Qt::Widget);
}

void TstMainwndConstruct::registryEntriesInOrder()
{
    CMainWndProbe wnd;
    const QList<QVariant>& list = wnd.core()->m_listPtrs;
    QCOMPARE(list.size(), 4);
    for (const QVariant& v : list)
        QCOMPARE(v.userType(), int(QMetaType::VoidStar));
    // The worker's copy of the view table.
    QCOMPARE(list.at(EGPI_VIEWS).value<void*>(), static_cast<void*>(wnd.m_apAcqViews));
    // The debug pages pointer is the service area's, which opens them.
    QCOMPARE(list.at(EGPI_DEBUG_WND).value<void*>(), wnd.serviceAccess()->debugPanelAddress());
    QCOMPARE(list.at(EGPI_MULTI_PULSE_WND).value<void*>(), static_cast<void*>(&wnd.m_pParamPulses));
    QCOMPARE(list.at(EGPI_MULTI_PM_WND).value<void*>(), static_cast<void*>(&wnd.m_pShowAll));
    // Readers see the windows closed until they are opened.
    QVERIFY(wnd.core()->registeredPointer(EGPI_MULTI_PM_WND) == nullptr);
    QCOMPARE(wnd.core()->m_pAcqTimer, wnd.m_pTimer);
}

void TstMainwndConstruct::metaTypesForQueuedSignals_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("M_INT32") << QByteArray("M_INT32") << int(QMetaType::Int);
    QTest::newRow("M_UINT32") << QByteArray("M_UINT32") << int(QMetaType::UInt);
    QTest::newRow("M_REAL64") << QByteArray("M_REAL64") << int(QMetaType::Double);
    QTest::newRow("vector of reals") << QByteArray("QVector<M_REAL64>") << qMetaTypeId<QVector<double>>();
    QTest::newRow("vector of ints") << QByteArray("QVector<int>") << qMetaTypeId<QVector<int>>();
    QTest::newRow("map of powers") << QByteArray("QMap<M_INT32, M_REAL64>")
                                   << qMetaTypeId<QMap<int, double>>();
}

void TstMainwndConstruct::metaTypesForQueuedSignals()
{
    QFETCH(QByteArray, name);
    QFETCH(int, type);
    CMainWndProbe wnd;
    QCOMPARE(QMetaType::type(name.constData()), type);
}

void TstMainwndConstruct::docksAndTheirPlaces()
{
    CMainWndProbe wnd;
    wnd.resize(1600, 900);
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));

    QCOMPARE(wnd.m_pDockNavi->windowTitle(), QString::fromUtf8("导航栏"));
    QCOMPARE(wnd.m_pDockParams->windowTitle(), QString::fromUtf8("参数显示"));
    QCOMPARE(wnd.m_pDockSetts->windowTitle(), QString::fromUtf8("通用设置"));
    QCOMPARE(wnd.m_pDockParams->objectName(), QString("ParamDisp"));
    QCOMPARE(wnd.m_pDockNavi->allowedAreas(), Qt::LeftDockWidgetArea);
    QCOMPARE(wnd.m_pDockParams->allowedAreas(), Qt::LeftDockWidgetArea);
    QCOMPARE(wnd.m_pDockSetts->allowedAreas(), Qt::RightDockWidgetArea);
    QCOMPARE(wnd.m_pDockNavi->minimumWidth(), 290);
    QCOMPARE(wnd.m_pDockParams->minimumWidth(), 290);
    QCOMPARE(wnd.m_pDockSetts->minimumWidth(), 370);
    QVERIFY(wnd.m_pDockSetts->hasNoTitle());
    QVERIFY(wnd.m_pDockNavi->isAncestorOf(wnd.m_pNaviPane));

    QCOMPARE(wnd.dockWidgetArea(wnd.m_pDockNavi), Qt::LeftDockWidgetArea);
    QCOMPARE(wnd.dockWidgetArea(wnd.m_pDockParams), Qt::LeftDockWidgetArea);
    QCOMPARE(wnd.dockWidgetArea(wnd.m_pDockSetts), Qt::RightDockWidgetArea);
    // The parameter table above the instrument list; the side docks reach
    // the bottom corners.
    QVERIFY(wnd.m_pDockParams->geometry().bottom() < wnd.m_pDockNavi->geometry().top());
    QCOMPARE(wnd.corner(Qt::BottomLeftCorner), Qt::LeftDockWidgetArea);
    QCOMPARE(wnd.corner(Qt::BottomRightCorner), Qt::RightDockWidgetArea);
    QVERIFY(!(wnd.dockOptions() & QMainWindow::AllowTabbedDocks));
    // The document area sits right of the left docks and below the 90-pixel
    // strip that keeps the frame's title visible.
    QVERIFY(wnd.m_pMdiArea->geometry().left() > wnd.m_pDockParams->geometry().right());
    QVERIFY(wnd.m_pMdiArea->geometry().top() >= 90);
}

void TstMainwndConstruct::acquisitionWorkerOnItsThread()
{
    CMainWndProbe wnd;
    QVERIFY(wnd.m_pAcqThread->isRunning());
    QCOMPARE(wnd.m_pAcqThread->parent(), static_cast<QObject*>(&wnd));
    QCOMPARE(wnd.m_pAcqData->thread(), wnd.m_pAcqThread);
    QVERIFY(wnd.m_pAcqData->parent() == nullptr);
    QCOMPARE(wnd.m_pAcqThread->priority(), QThread::InheritPriority);

    // The worker passes under the main window's data mutex.
    QPointer<CTvPmAcqData> pWorker = wnd.m_pAcqData;
    {
        CMutexHolder holder(wnd.m_pDataMutex, 300);
        std::atomic<bool> passDone{false};
        startBlockedPass(pWorker, passDone);
        QVERIFY(!passDone);
        QTRY_VERIFY_WITH_TIMEOUT(passDone, 5000);
        QVERIFY(holder.released().isValid());
    }

    wnd.stopWorkersAndTools();
    QVERIFY(wnd.m_pAcqThread->isFinished());
    // The worker went with its thread.
    QVERIFY(pWorker.isNull());
    QVERIFY(wnd.acqWorker() == nullptr);
}

void TstMainwndConstruct::shutdownWaitsForRunningPass()
{
    CMainWndProbe wnd;
    std::atomic<bool> passDone{false};
    CMutexHolder holder(wnd.m_pDataMutex, 500);
    startBlockedPass(wnd.m_pAcqData, passDone);

    wnd.stopWorkersAndTools();
    // Back only after the pass has ended and the thread with it.
    QVERIFY(passDone);
    QVERIFY(holder.released().isValid());
    QVERIFY(wnd.m_pAcqThread->isFinished());
    QVERIFY(!wnd.hasStuckWorker());
}

void TstMainwndConstruct::closeWritesConfigAfterThePass()
{
    CMainWnd frame(nullptr);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    CMainWndEx* pWnd = frame.mainWindow();
    std::atomic<bool> passDone{false};
    {
        CMutexHolder holder(pWnd->dataMutex(), 500);
        startBlockedPass(pWnd->acqWorker(), passDone);
        QVERIFY(frame.close());
        QVERIFY(passDone);
        // The configuration is written after the pass let go of the data.
        const QFileInfo conf(m_pDir->filePath("pmcustom.conf"));
        QVERIFY(conf.exists());
        QVERIFY(holder.released().isValid());
        QVERIFY(holder.released().elapsed() >= 0);
        QVERIFY(conf.lastModified() >=
                QDateTime::currentDateTime().addMSecs(-holder.released().elapsed() - 5));
    }
    QVERIFY(pWnd->acqThread()->isFinished());
}

void TstMainwndConstruct::hungWorkerIsGivenUp()
{
    auto* pFrame = new CMainWnd(nullptr);
    QPointer<CMainWndEx> pWnd = pFrame->mainWindow();
    pWnd->setWorkerStopTimeout(200);
    QThread* pThread = pWnd->acqThread();
    std::atomic<bool> passDone{false};
    {
        // The pass stays stuck until the close has returned: a close that
        // waited for it would return only when the hold ends, 60 s on, with
        // the pass done. How long the close takes is no matter for a test.
        CMutexHolder holder(pWnd->dataMutex(), 60000);
        startBlockedPass(pWnd->acqWorker(), passDone);

        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("worker thread acquisition did not stop within 200 ms"));
        QVERIFY(pFrame->close());
        QVERIFY(!passDone);
        QVERIFY(pWnd->hasStuckWorker());
        QVERIFY(tvReadFile(m_pDir->filePath("running.log"))
                    .contains("stopWorkerThread(acquisition) did not stop within 200 ms, status=-1"));
        // The configuration is still written.
        QVERIFY(QFile::exists(m_pDir->filePath("pmcustom.conf")));

        // The frame goes; the main window, which the worker may still read,
        // stays.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("worker thread is hung"));
        delete pFrame;
        QVERIFY(!pWnd.isNull());
        QVERIFY(pWnd->parent() == nullptr);
        QVERIFY(!pWnd->isVisible());
        holder.letGo();
    }
    // Once the worker let go, its thread ends and the main window can go.
    QTRY_VERIFY_WITH_TIMEOUT(pThread->isFinished(), 5000);
    QVERIFY(passDone);
    QVERIFY(!pWnd->hasStuckWorker());
    delete pWnd.data();
    QVERIFY(tvReadFile(m_pDir->filePath("running.log")).trimmed().endsWith("close(), status=0"));
}

void TstMainwndConstruct::destroyedWithoutShutdownStopsThreads()
{
    auto* pWnd = new CMainWndProbe;
    QPointer<QThread> pThread = pWnd->m_pAcqThread;
    QVERIFY(pThread->isRunning());
    delete pWnd; // a running QThread would abort the process here
    QVERIFY(pThread.isNull());
    QVERIFY(tvReadFile(m_pDir->filePath("running.log")).trimmed().endsWith("close(), status=0"));
}

void TstMainwndConstruct::coreUsersGoBeforeTheCore()
{
    auto* pWnd = new CMainWndProbe;
    auto* pView = new CCountingView(pWnd->core());
    pWnd->m_pMdiArea->addWindow(pView, Qt::CustomizeWindowHint);
    pWnd->m_pViews[0] = pView;

    QStringList listOrder;
    auto record = [&listOrder](const char* name) { return [&listOrder, name] { listOrder << name; }; };
    connect(pView, &QObject::destroyed, record("view"));
    connect(pWnd->m_pNaviPane, &QObject::destroyed, record("navi"));
    connect(pWnd->m_pDockSetts, &QObject::destroyed, record("settings dock"));
    connect(pWnd->m_pAcqThread, &QObject::destroyed, record("acquisition thread"));
    connect(pWnd->core(), &QObject::destroyed, record("core"));
    delete pWnd;
    QCOMPARE(listOrder.size(), 5);
    QCOMPARE(listOrder.last(), QString("core"));
}

void TstMainwndConstruct::languageChangeReachesViewsAndDocks()
{
    CMainWndProbe wnd;
    auto* pView = new CCountingView(wnd.core());
    wnd.m_pMdiArea->addWindow(pView, Qt::CustomizeWindowHint);
    wnd.m_pViews[2] = pView;

    QVERIFY(vtInstallLanguage(1));
    wnd.retranslateTexts();
    QCOMPARE(pView->m_iRetranslated, 1);
    QCOMPARE(wnd.m_pDockNavi->windowTitle(), QString("Navigation"));
    QCOMPARE(wnd.m_pDockParams->windowTitle(), QString("Parameter"));
    vtInstallLanguage(0);
    wnd.retranslateTexts();
    QCOMPARE(pView->m_iRetranslated, 2);
    QCOMPARE(wnd.m_pDockNavi->windowTitle(), QString::fromUtf8("导航栏"));
}

QTEST_MAIN(TstMainwndConstruct)
#include "tst_mainwnd_construct.moc"
