#include "CTvPmAcqData.h"

#include "CTvPmCore.h"
#include "CTvPmView.h"
#include "TvGlobalTypes.h"
#include "TvPmStartup.h"
#include "VtAcqLog.h"
#include "visa.h"

#include <QDeadlineTimer>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QReadLocker>
#include <QThread>

namespace {

// Channel types that take no trace, CCDF or parameter acquisition.
bool isNoAcqChanType(int iType)
{
    return iType == EPCT_R301 || iType == EPCT_R317 || iType == EPCT_R335 || iType == EPCT_R303;
}

} // namespace

CTvPmAcqData::CTvPmAcqData(CTvPmCore* pCore, QObject* parent)
    : QObject(parent), m_pCore(pCore), m_pDataMutex(nullptr), m_apNoViews{nullptr, nullptr, nullptr, nullptr},
      m_bInPass(false), m_bPassRequested(false), m_iRequestedChan(-1), m_iPassCount(0), m_iRequestCount(0)
{
    // The signals cross threads in both directions; their typedef names must
    // be known to the meta-type system before the first queued call.
    qRegisterMetaType<M_INT32>("M_INT32");
    qRegisterMetaType<M_UINT32>("M_UINT32");
    if (m_pCore)
        connect(m_pCore, &CTvPmCore::signal_sendVisaError, this, &CTvPmAcqData::slot_dealVisaError);
}

CTvPmAcqData::CTvPmAcqData(CTvPmCore* pCore, CSettings* /*pSettings*/, QObject* parent)
    : CTvPmAcqData(pCore, parent)
{
}

CTvPmAcqData::~CTvPmAcqData() = default;

void CTvPmAcqData::setDataMutex(QMutex* pMutex)
{
    m_pDataMutex = pMutex;
}

// --- Requests and passes ---------------------------------------------------------

void CTvPmAcqData::slot_dataAcquisition(M_INT32 iChan)
{
    ++m_iRequestCount;
    m_iRequestedChan = iChan;
    if (m_bPassRequested)
        return;
    // The pass itself is queued behind every request already waiting, so a
    // backlog that built up during a slow pass is drained into one pass.
    m_bPassRequested = true;
    QMetaObject::invokeMethod(this, &CTvPmAcqData::slot_runRequestedPass, Qt::QueuedConnection);
}

void CTvPmAcqData::slot_runRequestedPass()
{
    m_bPassRequested = false;
    if (m_bEnding)
        return; // nothing shows its readings any more
    acquireOnce(m_iRequestedChan);
}

void CTvPmAcqData::acquireOnce(M_INT32 iChan)
{
    if (!m_pCore || m_bInPass)
        return;
    m_pCore->dataGate()->giveWay();
    {
        QMutexLocker locker(m_pDataMutex);
        m_bInPass = true;
        m_setTimedOut.clear();
        readViewsData();
        readChanParams(iChan);
        m_bInPass = false;
    }
    ++m_iPassCount;
    // Instruments that timed out are examined after the data mutex is free,
    // so the display step does not wait for a ping or a probe.
    dealDeferredTimeouts();
}

void CTvPmAcqData::runBetweenPasses(std::function<void()> fn)
{
    QMetaObject::invokeMethod(
        this,
        [this, fn = std::move(fn)] {
            if (!m_pCore)
                return;
            const bool bEnding = m_bEnding;
            if (bEnding && QDeadlineTimer::current().deadline() >= m_iEndByMs)
                return;
            m_pCore->dataGate()->giveWay();
            {
                QMutexLocker locker(m_pDataMutex);
                m_bInPass = true;
                // Ending, an instrument found silent stays out of service:
                // each exchange with it would wait out its time-outs again.
                if (!bEnding)
                    m_setTimedOut.clear();
                fn();
                m_bInPass = false;
            }
            dealDeferredTimeouts();
        },
        Qt::QueuedConnection);
}

void CTvPmAcqData::runQueued(std::function<void()> fn)
{
    QMetaObject::invokeMethod(
        this,
        [this, fn = std::move(fn)] {
            if (!m_bEnding)
                fn();
        },
        Qt::QueuedConnection);
}

void CTvPmAcqData::endAfterQueued(int iWithinMs)
{
    m_iEndByMs = QDeadlineTimer(iWithinMs).deadline();
    m_bEnding = true;
    // Behind everything queued so far.
    QMetaObject::invokeMethod(
        this, [this] { thread()->quit(); }, Qt::QueuedConnection);
}

bool CTvPmAcqData::hostAnswers(int iHost) const
{
    return isHostInService(iHost);
}

bool CTvPmAcqData::isHostInService(int iHost) const
{
    return iHost >= 0 && !m_setTimedOut.contains(iHost) && m_pCore->checkPmIsConn(iHost);
}

void CTvPmAcqData::readViewsData()
{
    CTvPmView* const* apViews = static_cast<CTvPmView* const*>(m_pCore->registeredPointer(EGPI_VIEWS));
    if (!apViews)
        apViews = m_apNoViews;
    for (int i = 0; i < 4; ++i) {
        CTvPmView* pView = apViews[i];
        if (!pView)
            continue;
        const int iChan = pView->m_iChan;
        const int iHost = pView->m_iHost;
        if (!m_pCore->checkChanIsConn(iChan))
            continue;
        // An instrument taken out of service, or one that timed out earlier
        // in this pass, is not asked again; what timed out is no reading.
        if (!isHostInService(iHost)) {
            if (m_setTimedOut.contains(iHost))
                markNotTaken(pView);
            continue;
        }
        switch (pView->m_iViewType) {
        case EPVT_POWER:
        case EPVT_HISTORY:
            readPowerView(pView, iHost, iChan, pView->m_iMeasIndex);
            break;
        case EPVT_TRACE: {
            QReadLocker lock(&m_pCore->m_rwLock);
            readTraceView(pView, iHost, iChan);
            break;
        }
        case EPVT_CCDF: {
            QReadLocker lock(&m_pCore->m_rwLock);
            readCCDFView(pView, iHost, iChan);
            break;
        }
        default:
            qCDebug(lcVtAcq) << "数据获取错误：窗口类型错误" << pView->m_iViewType;
            break;
        }
    }
}

int CTvPmAcqData::checkOverload(int iHost)
{
    int iOver = 0;
    const int iStatus = m_pCore->queryPmIsOverload(iHost, iOver);
    emit signal_overloadAppeared(iHost, iOver);
    return iStatus;
}

void CTvPmAcqData::markNotTaken(CTvPmView* pView)
{
    // The lamp pauses at once (the signal reaches the view's thread queued);
    // a readout shows no number instead of the last one.
    pView->markAcquiring(false);
    if (pView->m_iViewType == EPVT_POWER || pView->m_iViewType == EPVT_HISTORY)
        m_pCore->clearPowerValue(pView->m_iHost, pView->m_iMeasIndex);
}

void CTvPmAcqData::readPowerView(CTvPmView* pView, int iHost, int iChan, int iMeas)
{
    if (checkOverload(iHost) < 0 || !isHostInService(iHost)) {
        markNotTaken(pView);
        return;
    }
    if (m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0) != 2) {
        // Running only while readings come in; a failed one has left the
        // no-value marker in the store.
        const bool bTaken = m_pCore->acquireFetchData(iHost, iMeas) >= 0;
        pView->markAcquiring(bTaken);
        if (bTaken && isHostInService(iHost))
            m_pCore->acquireLimitFail(iHost, iMeas);
        return;
    }
    const int iWaiting = m_pCore->queryFlagBySingleTrigger(iChan);
    if (iWaiting < 0 || !isHostInService(iHost)) {
        markNotTaken(pView);
        return;
    }
    if (iWaiting != 0)
        return;
    if (m_pCore->acquireFetchData(iHost, iMeas) >= 0 && isHostInService(iHost))
        m_pCore->acquireLimitFail(iHost, iMeas);
    pView->markAcquiring(false);
}

void CTvPmAcqData::readTraceView(CTvPmView* pView, int iHost, int iChan)
{
    switch (acqMode(iHost, iChan)) {
    case EAM_TRACE: {
        const int iStatus = m_pCore->acquireTraceData(iHost, iChan);
        // A trace without signal is still a trace the instrument sent.
        pView->markAcquiring(iStatus >= 0 || iStatus == M_ERROR_TRACE_INVALID);
        if (iStatus == M_ERROR_TRACE_INVALID)
            emit signal_traceFailed(iChan, ETA_FAILED);
        else if (iStatus >= 0)
            emit signal_traceFailed(iChan, ETA_VALID);
        break;
    }
    case EAM_TRACE_SINGLE:
        if (m_pCore->queryFlagBySingleTrigger(iChan) != 0 || !isHostInService(iHost))
            break;
        m_pCore->acquireTraceData(iHost, iChan);
        pView->markAcquiring(false);
        break;
    default:
        break;
    }
}

void CTvPmAcqData::readCCDFView(CTvPmView* pView, int iHost, int iChan)
{
    if (acqMode(iHost, iChan) != EAM_CCDF)
        return;
    pView->markAcquiring(m_pCore->acquireCCDFData(iHost, iChan) >= 0);
}

int CTvPmAcqData::acqMode(int iHost, int iChan)
{
    if (isNoAcqChanType(m_pCore->getChanType(iChan)))
        return EAM_NONE;
    if (m_pCore->getSettsValue_INT(ESI_CHAN_DET_MODE, iHost, iChan, 0) == 0)
        return EAM_NONE;
    switch (m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0)) {
    case 0:
        return EAM_CCDF;
    case 1:
        return EAM_TRACE;
    case 2:
        return EAM_TRACE_SINGLE;
    default:
        return EAM_NONE;
    }
}

bool CTvPmAcqData::isChanReady(int iHost, int iChan)
{
    if (!m_pCore->checkChanIsConn(iChan) || !isHostInService(iHost))
        return false;
    if (m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0) == 2)
        return m_pCore->queryFlagBySingleTrigger(iChan) == 0;
    return true;
}

void CTvPmAcqData::readChanParams(int iChan)
{
    const int iHost = m_pCore->chan2host(iChan);
    if (!isChanReady(iHost, iChan))
        return;
    {
        QReadLocker lock(&m_pCore->m_rwLock);
        switch (acqMode(iHost, iChan)) {
        case EAM_CCDF:
            if (isHostInService(iHost))
                m_pCore->acquireParamCCDFData(iHost, iChan);
            break;
        case EAM_TRACE:
        case EAM_TRACE_SINGLE:
            // Each fetch of an instrument that stopped answering would wait
            // out its own time-out; the first one is enough.
            if (isHostInService(iHost))
                m_pCore->acquireParamPowerData(iHost, iChan);
            if (isHostInService(iHost))
                m_pCore->acquireParamTimeData(iHost, iChan);
            if (isHostInService(iHost))
                m_pCore->acquireParamGateData(iHost, iChan);
            if (isHostInService(iHost))
                m_pCore->acquireMultiPulseIfShown(iChan);
            break;
        default:
            break;
        }
    }
    if (isHostInService(iHost))
        m_pCore->acquireDebugDataIfShown(iChan);
    // The readout of every instrument would run into the same time-out again.
    if (m_setTimedOut.isEmpty())
        m_pCore->fetchAllPmsPower();
}

// --- VISA failures -------------------------------------------------------------------

void CTvPmAcqData::slot_dealVisaError(M_INT32 iStatus, M_UINT32 uiHandle)
{
    if (!m_pCore)
        return;
    const int iHost = m_pCore->handle2host(uiHandle);
    if (iHost < 0)
        return;
    // Failures of the commands that the timeout handling itself sends are
    // left to that handling, which decides once.
    if (m_setHandling.contains(iHost))
        return;
    switch (static_cast<M_UINT32>(iStatus)) {
    case static_cast<M_UINT32>(VI_ERROR_TMO):
        if (m_bInPass) {
            // Skip the instrument for the rest of the pass and examine it
            // once the data mutex is released.
            if (!m_setTimedOut.contains(iHost)) {
                m_setTimedOut.insert(iHost);
                if (!m_listTimeoutDue.contains(iHost))
                    m_listTimeoutDue.append(iHost);
            }
        } else {
            dealVisaTMOError(iHost);
        }
        break;
    case static_cast<M_UINT32>(VI_ERROR_IO):
    case static_cast<M_UINT32>(VI_ERROR_NCIC):
    case static_cast<M_UINT32>(VI_ERROR_INV_PROT):
    case static_cast<M_UINT32>(VI_ERROR_CONN_LOST):
        if (m_bInPass)
            removeHost(iHost);
        else
            removeHostLocked(iHost);
        break;
    default:
        break;
    }
}

void CTvPmAcqData::dealDeferredTimeouts()
{
    if (m_bEnding)
        return;
    while (!m_listTimeoutDue.isEmpty())
        dealVisaTMOError(m_listTimeoutDue.takeFirst());
}

void CTvPmAcqData::dealVisaTMOError(int iHost)
{
    if (iHost < 0 || m_setHandling.contains(iHost))
        return;
    // Outside a pass: the connection flag, which the window changes, is read
    // under the data mutex, held only for the reading (never over the ping or
    // the probe). The rest of the record changes only in a search.
    int iRemoteWay = ERW_USB;
    QString strAddr;
    {
        QMutexLocker locker(m_pDataMutex);
        if (!m_pCore->checkPmIsConn(iHost))
            return;
        const STvPmInfo& info = m_pCore->m_mapPmInfo.constFind(iHost).value();
        iRemoteWay = info.iRemoteWay;
        strAddr = info.strIpAddr.trimmed();
    }
    m_setHandling.insert(iHost);
    bool bGone = false;
    if (iRemoteWay == ERW_TCPIP) {
        // Only a literal IP address is handed to the system ping; an empty
        // or malformed address text counts as unreachable.
        if (!ping(strAddr)) {
            qCDebug(lcVtAcq) << "ping failed! " + strAddr << iHost;
            bGone = true;
        }
    }
    if (!bGone && m_pCore->queryPmSTB(iHost) < 0)
        bGone = true;
    if (!bGone) {
        m_pCore->abortHost(iHost);
        bGone = !m_pCore->probeHostIdn(iHost);
    }
    m_setHandling.remove(iHost);
    if (bGone)
        removeHostLocked(iHost);
}

void CTvPmAcqData::removeHost(int iHost)
{
    if (!m_pCore->checkPmIsConn(iHost))
        return;
    m_pCore->setPmConnState(iHost, false);
    emit signal_sendPowermeterRemoved(iHost);
}

void CTvPmAcqData::removeHostLocked(int iHost)
{
    if (m_bInPass) {
        removeHost(iHost);
        return;
    }
    QMutexLocker locker(m_pDataMutex);
    removeHost(iHost);
}
