/*
 * Runs the acquisition worker against simulated instruments and steps it one request at a time
 * from the test thread. Connecting yields the core, whose pointer list is then filled with the
 * bench's own view table and window pointers; the worker is built on that core and so has to come
 * later. Requests reach the worker's thread as queued signals and its results return to the
 * recorder the same way, so both queues must drain before a test looks at the recorder. The view
 * table changes only under the mutex the worker is also given.
 */
#include "AcqTestSupport.h"

#include <QCoreApplication>

CAcqSimBench::CAcqSimBench() = default;

// The worker goes first, as it holds the core and the mutex; then the views, which were built on
// the core; the fixture disconnects last.
CAcqSimBench::~CAcqSimBench()
{
    stopWorker();
    for (int i = 0; i < 4; ++i)
        removeView(i);
    m_oFix.disconnect();
}

bool CAcqSimBench::start(const QByteArray& baScenario, bool bDeterministic)
{
    m_oFix.simFixture().setDeterministic(bDeterministic);
    m_pCore = m_oFix.startAndConnect<CTvPmCore>(baScenario);
    return registerEntries();
}

bool CAcqSimBench::startOn(const QStringList& listRsrc)
{
    m_pCore = m_oFix.connectResources<CTvPmCore>(listRsrc);
    if (m_pCore == nullptr)
        qWarning().noquote() << "driver:" << m_oFix.errorString();
    return registerEntries();
}

// Stores addresses, not values, so later changes to the members show through the list. Clearing
// first keeps a repeated start from leaving old entries, and the order of the four is fixed.
bool CAcqSimBench::registerEntries()
{
    if (m_pCore == nullptr)
        return false;
    m_pCore->m_listPtrs.clear();
    m_pCore->m_listPtrs << QVariant::fromValue<void*>(static_cast<void*>(m_apViews))
                        << QVariant::fromValue<void*>(static_cast<void*>(&m_pDebugWnd))
                        << QVariant::fromValue<void*>(static_cast<void*>(&m_pMultiPulseWnd))
                        << QVariant::fromValue<void*>(static_cast<void*>(&m_pMultiPmWnd));
    return true;
}

void CAcqSimBench::startWorker()
{
    m_pWorker = new CTvPmAcqData(m_pCore, nullptr);
    m_pWorker->setDataMutex(&m_oDataMutex);
    m_pWorker->moveToThread(&m_oThread);
    // The finished thread still carries out deferred deletes, so the worker is destroyed there and
    // is gone once wait() returns.
    connect(&m_oThread, &QThread::finished, m_pWorker, &QObject::deleteLater);
    connect(this, &CAcqSimBench::signal_acquireData, m_pWorker, &CTvPmAcqData::slot_dataAcquisition);
    connect(m_pWorker, &CTvPmAcqData::signal_sendPowermeterRemoved, &m_oRec, &CAcqRecorder::slot_removed);
    connect(m_pWorker, &CTvPmAcqData::signal_traceFailed, &m_oRec, &CAcqRecorder::slot_trace);
    connect(m_pWorker, &CTvPmAcqData::signal_overloadAppeared, &m_oRec, &CAcqRecorder::slot_overload);
    m_oThread.start(QThread::InheritPriority);
}

void CAcqSimBench::stopWorker()
{
    if (!m_pWorker)
        return;
    m_oThread.quit();
    m_oThread.wait();
    m_pWorker = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CAcqSimBench::syncWorker()
{
    // The empty call queues behind all earlier events and blocks until it has run. Calling this
    // from the worker's own thread would deadlock.
    QMetaObject::invokeMethod(
        m_pWorker, [] {}, Qt::BlockingQueuedConnection);
}

void CAcqSimBench::deliverSignals()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void CAcqSimBench::pass(int iChan)
{
    emit signal_acquireData(iChan);
    // The request queues the pass behind itself: two rounds reach its end.
    syncWorker();
    syncWorker();
    deliverSignals();
}

void CAcqSimBench::setChanModes(int iChan, int iMode, int iMeth)
{
    const int iHost = m_pCore->chan2host(iChan);
    m_pCore->setSettsValue(ESI_CHAN_DET_MODE, iMode, iHost, iChan, 0);
    m_pCore->setSettsValue(ESI_TRIG_METHOD, iMeth, iHost, iChan, 0);
}

CAcqTestView* CAcqSimBench::addView(int iSlot, int iViewType, int iHostOrChan, int iMeas)
{
    auto* pView = new CAcqTestView(m_pCore, iViewType);
    // View types 1 and 2 belong to a channel, the others to an instrument and one of its
    // measurements.
    if (iViewType == 1 || iViewType == 2)
        pView->assignChan(iHostOrChan, iSlot);
    else
        pView->assignHost(iHostOrChan, iSlot, iMeas);
    QMutexLocker lock(&m_oDataMutex);
    // Replaces a view already in the slot; deleting a null entry does nothing.
    delete m_apViews[iSlot];
    m_apViews[iSlot] = pView;
    return pView;
}

void CAcqSimBench::removeView(int iSlot)
{
    // As the main window: the table changes only under the data mutex.
    QMutexLocker lock(&m_oDataMutex);
    delete m_apViews[iSlot];
    m_apViews[iSlot] = nullptr;
}
