#include "CTvPmInfos.h"

// Every reading operation works on copies and never inserts into the table.

CTvPmInfos::CTvPmInfos() = default;

CTvPmInfos::~CTvPmInfos() = default;

QString CTvPmInfos::caption(const QString& strModel, const QString& strSerialNo)
{
    return QStringLiteral("%1-%2").arg(strModel, strSerialNo);
}

int CTvPmInfos::handle2host(M_UINT32 uiSession)
{
    for (auto it = m_mapPmInfo.constBegin(); it != m_mapPmInfo.constEnd(); ++it) {
        if (it.value().uiHandle == uiSession)
            return it.key();
    }
    return -1;
}

M_UINT32 CTvPmInfos::host2handle(int iHost) const
{
    return m_mapPmInfo.value(iHost).uiHandle;
}

QList<int> CTvPmInfos::getChanList(int iHost) const
{
    return m_mapPmInfo.value(iHost).mapChans.keys();
}

QList<int> CTvPmInfos::getChanList()
{
    QList<int> list;
    for (auto it = m_mapPmInfo.constBegin(); it != m_mapPmInfo.constEnd(); ++it) {
        if (it.value().bConnected && !it.value().mapChans.isEmpty())
            list += it.value().mapChans.keys();
    }
    return list;
}

int CTvPmInfos::getChanInDriver(int iHost, int iPos)
{
    if (iPos < 0 || iPos > 3)
        return -1;
    const STvPmInfo info = m_mapPmInfo.value(iHost);
    const int iChan = info.iFirstChan + iPos;
    if (info.iFirstChan < 0 || !info.mapChans.contains(iChan))
        return -1;
    return iChan;
}

bool CTvPmInfos::checkPmIsValid(int iHost)
{
    return m_mapPmInfo.value(iHost).bValid;
}

bool CTvPmInfos::checkPmIsConn(int iHost)
{
    return m_mapPmInfo.value(iHost).bConnected;
}

bool CTvPmInfos::checkPmHasNoChan(int iHost)
{
    return m_mapPmInfo.value(iHost).mapChans.isEmpty();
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
    const int iHost = chan2host(iChan);
    return iHost < 0 ? 0 : m_mapPmInfo.value(iHost).uiHandle;
}

int CTvPmInfos::getChannelInHost(int iChan)
{
    const int iHost = chan2host(iChan);
    if (iHost < 0)
        return -1;
    return iChan - m_mapPmInfo.value(iHost).iFirstChan;
}

SSensorInfo CTvPmInfos::sensorOf(int iChan)
{
    // A channel no host holds reads as an empty record (type 0, not connected).
    const int iHost = chan2host(iChan);
    return iHost < 0 ? SSensorInfo() : m_mapPmInfo.value(iHost).mapChans.value(iChan);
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
    return sensorOf(iChan).bConnected;
}

void CTvPmInfos::setPmConnState(int iHost, bool bConnected)
{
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
