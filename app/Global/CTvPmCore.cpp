/*
 * Answers questions about hosts and channels from the driver's tables and guards the commands that
 * need an instrument to respond. A user's command goes through takeAnsweringHosts, which takes the
 * data mutex by way of the gate and then asks each host through answersNow. Other methods record
 * command presets, split log texts, or fetch data only once the window that shows it has been
 * registered.
 */
#include "CTvPmCore.h"

#include "CTvPmDataGate.h"
#include "TvPmScpiCommands.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QStringList>

namespace {
constexpr int kIdnReplySize = 128;
} // namespace

CTvPmCore::CTvPmCore(QObject* parent) : CTvPmUsbDrv(parent), CGlobal() {}

CTvPmCore::~CTvPmCore() = default;

int CTvPmCore::chan2pmindex(int iChan)
{
    return chan2host(iChan);
}

int CTvPmCore::getHostFirstChan(int iHost)
{
    return getPmFirstChan(iHost);
}

int CTvPmCore::getHostCurChan(int iHost)
{
    const auto it = m_mapSetts.constFind(iHost);
    if (it == m_mapSetts.constEnd())
        return -1;
    const int iMeas = it->measSetts.iMeasCurrent;
    // Only 0 to 3 are accepted as an index into measItems; any other stored value counts as no
    // current measurement.
    if (iMeas < 0 || iMeas > 3)
        return -1;
    return getChanInDriver(iHost, it->measSetts.measItems[iMeas].iMeasFeed1Chan);
}

int CTvPmCore::chan2devNum(int iChan)
{
    return devNumOfHost(chan2host(iChan));
}

bool CTvPmCore::findPeakChan()
{
    const QList<int> chans = getChanList();
    for (int iChan : chans)
        if (checkChanIsConn(iChan) && isTraceChanType(getChanType(iChan)))
            return true;
    return false;
}

bool CTvPmCore::findPeakChanBasic()
{
    const QList<int> chans = getChanList();
    for (int iChan : chans) {
        if (!checkChanIsConn(iChan))
            continue;
        const int iType = getChanType(iChan);
        if (iType == 2 || iType == 4 || iType == 6 || iType == 11)
            return true;
    }
    return false;
}

bool CTvPmCore::findLanHost()
{
    for (auto it = m_mapPmInfo.cbegin(); it != m_mapPmInfo.cend(); ++it)
        if (checkPmIsConn(it.key()) && it->iRemoteWay == ERW_TCPIP)
            return true;
    return false;
}

void CTvPmCore::setDataMutex(QMutex* pMutex)
{
    // The qualified name is needed: without it this method would call itself without end.
    CGlobal::setDataMutex(pMutex);
    m_oConnGuard.setMutex(pMutex);
    m_oStoreGuard.setMutex(pMutex);
}

int CTvPmCore::abortHost(int iHost)
{
    if (!m_mapPmInfo.contains(iHost))
        return M_ERROR_INVALID_HOST;
    int iStatus = 0;
    const QList<int> chans = getChanList(iHost);
    for (int iChan : chans)
        if (checkChanIsConn(iChan))
            iStatus = sendChanCmd(iChan, TvPmScpi::ABORT);
    // Each send overwrites the status, so an error on an earlier channel is not seen when a later
    // one succeeds.
    return iStatus;
}

bool CTvPmCore::probeHostIdn(int iHost)
{
    if (!m_mapPmInfo.contains(iHost))
        return false;
    if (isSimulate())
        return true; // the built-in instruments always answer
    const M_UINT32 uiSession = host2handle(iHost);
    if (uiSession == 0)
        return false;
    // The driver's own exchange (a longer reply is read away so that the next
    // query gets its own answer), without the error signal: the caller is the
    // one deciding about a failed instrument.
    char reply[kIdnReplySize];
    M_UINT32 uiCount = 0;
    // Zero and positive statuses count as success; the text of the reply is not looked at.
    return lockedWriteRead(uiSession, TvPmScpi::IDN, kIdnReplySize, reply, &uiCount, false) >= 0;
}

QList<int> CTvPmCore::connectedHosts()
{
    QList<int> listHosts;
    for (const int iHost : m_mapPmInfo.keys())
        if (checkPmIsConn(iHost))
            listHosts.append(iHost);
    return listHosts;
}

bool CTvPmCore::answersNow(int iHost)
{
    // The worker's own short exchanges outside a pass (the display step's
    // refresh) may hold the driver a moment: asked again for a while.
    const QDeadlineTimer oLockBound(WAIT_BOUND_MS);
    for (;;) {
        char szReply[kIdnReplySize] = {0};
        const int iStatus =
            tryHostWriteRead(iHost, TvPmScpi::IDN, kIdnReplySize, szReply, nullptr, ANSWER_BOUND_MS);
        // Only a busy driver is worth another try. Any other status, an error included, is the
        // host's final answer.
        if (iStatus != M_ERROR_BUSY)
            return iStatus >= 0;
        if (oLockBound.hasExpired())
            return false;
        QThread::msleep(2);
    }
}

bool CTvPmCore::takeAnsweringHosts(std::unique_lock<QMutex>& lock, const QList<int>& listHosts)
{
    if (listHosts.isEmpty())
        return true;
    // Once the gate or a host has said no, the && keeps further hosts from being asked, so one
    // silent instrument costs a single reply time-out and not one per host.
    bool bAnswering = dataGate()->tryEnter(lock);
    for (const int iHost : listHosts)
        bAnswering = bAnswering && answersNow(iHost);
    if (bAnswering)
        return true;
    // Released before the refusals are reported, so that a slot called directly by the signal can
    // take the mutex. Without a data mutex the gate succeeds with nothing locked, hence the test.
    if (lock.owns_lock())
        lock.unlock();
    for (const int iHost : listHosts)
        reportChangeRefused(iHost);
    return false;
}

void CTvPmCore::recordPreset(int iChan, const char* const* ppCmds, int iCount)
{
    for (int i = 0; i < iCount; ++i) {
        setScpiRecordState(ESRS_ARM);
        // The channel text is a temporary that lives only until this call returns.
        recordScpiCmd(recordedChanText(iChan, ppCmds[i]).constData());
    }
}

void CTvPmCore::recordTraceSettings(int iChan)
{
    // The count is given by hand because the array is passed as a pointer; it must not exceed the
    // entries of TRACE_PRESET.
    recordPreset(iChan, TvPmScpi::TRACE_PRESET, 4);
}

void CTvPmCore::recordCCDFSettings(int iChan)
{
    recordPreset(iChan, TvPmScpi::CCDF_PRESET, 2);
}

void CTvPmCore::writeRunningLog(long lStatus, const QString& strText)
{
    // Empty parts are kept so that fields hold their places: "a@##@@##@c" gives "a", "" and "c".
    // Missing fields become empty strings and a fourth is ignored.
    const QStringList parts = strText.split(QStringLiteral("@##@"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    runninglog(static_cast<M_INT32>(lStatus), parts.value(0), parts.value(1), parts.value(2));
}

int CTvPmCore::acquireDebugDataIfShown(int iChan)
{
    if (registeredPointer(EGPI_DEBUG_WND) == nullptr)
        return M_ERROR_WND_CLOSED;
    return acquireDebugData(chan2host(iChan));
}

int CTvPmCore::acquireMultiPulseIfShown(int iChan)
{
    if (registeredPointer(EGPI_MULTI_PULSE_WND) == nullptr)
        return M_ERROR_WND_CLOSED;
    return acquireMultiPulseParam(iChan);
}

int CTvPmCore::fetchAllPmsPower()
{
    if (registeredPointer(EGPI_MULTI_PM_WND) == nullptr)
        return M_ERROR_WND_CLOSED;
    QMap<M_INT32, M_REAL64> mapPowers;
    const QList<int> hosts = m_mapPmInfo.keys();
    for (int iHost : hosts) {
        if (!checkPmIsConn(iHost))
            continue;
        // A copy of the record, which meas below refers into; it has to live as long as meas is
        // used.
        const SPowermeterSettings setts = m_mapSetts.value(iHost);
        const SMeasureItem& meas = setts.measSetts.measItems[0];
        char szQuery[512] = {0};
        if (getCMD_FETCH(iHost, 0, meas.iMeasRelState, meas.iMeasMath, szQuery) != 0)
            continue;
        double dValue = M_NO_VALUE;
        // A host whose query fails is left out of the map, so receivers must not expect an entry
        // for every connected host.
        if (queryPmCmd(iHost, szQuery, dValue) >= 0)
            mapPowers.insert(iHost, dValue);
    }
    if (!mapPowers.isEmpty())
        emit signal_sendAllPmsPower(mapPowers);
    return 0;
}
