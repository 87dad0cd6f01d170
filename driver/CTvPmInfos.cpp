/*
 * Answers questions about instruments, their sessions and their channels from one map of host
 * records, each of which holds its own map of sensor records. Calls that start from a host id go
 * through hostRecord. Calls that start from a channel id scan the hosts in ascending order,
 * because a channel is stored only under its host. An unknown id gives a neutral answer such as
 * -1, 0, false or an empty text. Of the methods here only the two setters change records, and they
 * touch nothing but connection flags.
 */
#include "CTvPmInfos.h"

// Every reading operation looks up in place (constFind, no copy of a record:
// a copy's reference counts would order the threads for ThreadSanitizer and
// hide a flag written without the data mutex) and never inserts.

CTvPmInfos::CTvPmInfos() = default;

CTvPmInfos::~CTvPmInfos() = default;

QString CTvPmInfos::caption(const QString& strModel, const QString& strSerialNo)
{
    // One arg call fills in both texts, so a "%2" inside the model stays as it is. "M1" and "123"
    // give "M1-123".
    return QStringLiteral("%1-%2").arg(strModel, strSerialNo);
}

int CTvPmInfos::handle2host(M_UINT32 uiSession)
{
    for (auto it = m_mapPmInfo.constBegin(); it != m_mapPmInfo.constEnd(); ++it) {
        // A record's handle starts as 0, so session 0 matches the lowest host that has no session
        // yet.
        if (it.value().uiHandle == uiSession)
            return it.key();
    }
    return -1;
}

// The pointer leads into the map itself: use it before the record is removed or the table changes.
const STvPmInfo* CTvPmInfos::hostRecord(int iHost) const
{
    const auto it = m_mapPmInfo.constFind(iHost);
    return it == m_mapPmInfo.constEnd() ? nullptr : &it.value();
}

const SSensorInfo* CTvPmInfos::sensorRecord(int iChan) const
{
    for (auto it = m_mapPmInfo.constBegin(); it != m_mapPmInfo.constEnd(); ++it) {
        const auto itChan = it.value().mapChans.constFind(iChan);
        if (itChan != it.value().mapChans.constEnd())
            return &itChan.value();
    }
    return nullptr;
}

M_UINT32 CTvPmInfos::host2handle(int iHost) const
{
    const STvPmInfo* pInfo = hostRecord(iHost);
    return pInfo ? pInfo->uiHandle : 0;
}

QList<int> CTvPmInfos::getChanList(int iHost) const
{
    const STvPmInfo* pInfo = hostRecord(iHost);
    return pInfo ? pInfo->mapChans.keys() : QList<int>();
}

QList<int> CTvPmInfos::getChanList()
{
    QList<int> list;
    for (auto it = m_mapPmInfo.constBegin(); it != m_mapPmInfo.constEnd(); ++it) {
        // Only the host's flag counts here; a sensor's own bConnected plays no part.
        if (it.value().bConnected && !it.value().mapChans.isEmpty())
            list += it.value().mapChans.keys();
    }
    return list;
}

int CTvPmInfos::getChanInDriver(int iHost, int iPos)
{
    if (iPos < 0 || iPos > 3)
        return -1;
    const STvPmInfo* pInfo = hostRecord(iHost);
    if (!pInfo)
        return -1;
    const int iChan = pInfo->iFirstChan + iPos;
    // With iFirstChan still -1, position 1 would give channel 0, which looks like a real id, so
    // the start is checked too. With iFirstChan 4, position 2 gives 6, returned only if the host
    // has a record for 6.
    if (pInfo->iFirstChan < 0 || !pInfo->mapChans.contains(iChan))
        return -1;
    return iChan;
}

bool CTvPmInfos::checkPmIsValid(int iHost)
{
    const STvPmInfo* pInfo = hostRecord(iHost);
    return pInfo && pInfo->bValid;
}

bool CTvPmInfos::checkPmIsConn(int iHost)
{
    const STvPmInfo* pInfo = hostRecord(iHost);
    return pInfo && pInfo->bConnected;
}

bool CTvPmInfos::checkPmHasNoChan(int iHost)
{
    const STvPmInfo* pInfo = hostRecord(iHost);
    // An unknown host also gives true, so true does not prove that the host exists.
    return !pInfo || pInfo->mapChans.isEmpty();
}

int CTvPmInfos::chan2host(int iChan)
{
    for (auto it = m_mapPmInfo.constBegin(); it != m_mapPmInfo.constEnd(); ++it) {
        if (it.value().mapChans.contains(iChan))
            return it.key();
    }
    return -1;
}

M_UINT32 CTvPmInfos::chan2handle(int iChan)
{
    return host2handle(chan2host(iChan));
}

int CTvPmInfos::getChannelInHost(int iChan)
{
    const int iHost = chan2host(iChan);
    if (iHost < 0)
        return -1;
    // chan2host has just found this host, so the record is not null. Channel 6 with iFirstChan 4
    // gives position 2.
    return iChan - hostRecord(iHost)->iFirstChan;
}

SSensorInfo CTvPmInfos::sensorOf(int iChan)
{
    // A channel no host holds reads as an empty record (type 0, not connected).
    const SSensorInfo* pSensor = sensorRecord(iChan);
    return pSensor ? *pSensor : SSensorInfo();
}

int CTvPmInfos::getChanType(int iChan)
{
    return sensorOf(iChan).iChanType;
}

QString CTvPmInfos::getChanModel(int iChan)
{
    return sensorOf(iChan).strType;
}

QString CTvPmInfos::getChanSerialNo(int iChan)
{
    return sensorOf(iChan).strSerialNo;
}

QString CTvPmInfos::getChanVersion(int iChan)
{
    return sensorOf(iChan).strVersion;
}

QString CTvPmInfos::getChanIDN(int iChan)
{
    return sensorOf(iChan).strName;
}

bool CTvPmInfos::checkChanIsConn(int iChan)
{
    const SSensorInfo* pSensor = sensorRecord(iChan);
    return pSensor && pSensor->bConnected;
}

void CTvPmInfos::setPmConnState(int iHost, bool bConnected)
{
    m_oConnGuard.assertHeld("CTvPmInfos::setPmConnState");
    // operator[] would add an empty record for an unknown host; find leaves the table as it is.
    auto it = m_mapPmInfo.find(iHost);
    if (it != m_mapPmInfo.end())
        it.value().bConnected = bConnected;
}

void CTvPmInfos::setChanConnState(int iChan, bool bConnected)
{
    const int iHost = chan2host(iChan);
    if (iHost < 0)
        return;
    auto it = m_mapPmInfo.find(iHost);
    auto itChan = it.value().mapChans.find(iChan);
    if (itChan != it.value().mapChans.end())
        itChan.value().bConnected = bConnected;
}
