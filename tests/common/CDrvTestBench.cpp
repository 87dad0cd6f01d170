/*
 * Writes hosts straight into a driver's table, with no search. addHost() first opens a real
 * session and passes its handle on to addOfflineHost(). The session object stays in m_vecSessions,
 * because the table holds only the handle.
 */
#include "CDrvTestBench.h"

CDrvTestBench::~CDrvTestBench() = default;

int CDrvTestBench::addOfflineHost(CTvPmUsbDrv& drv, int iHostType, const QList<QPair<int, int>>& chans,
                                  int iFirstChan, M_UINT32 uiSession)
{
    // One past the highest key, so gaps are not refilled: keys 0 and 4 give 5.
    const int iHost = drv.m_mapPmInfo.isEmpty() ? 0 : drv.m_mapPmInfo.lastKey() + 1;
    STvPmInfo info;
    info.uiHandle = uiSession;
    info.strModel = QStringLiteral("T%1").arg(iHostType);
    info.strSerialNo = QStringLiteral("SN%1").arg(iHost);
    info.strName = CTvPmInfos::caption(info.strModel, info.strSerialNo);
    info.iHostType = iHostType;
    info.bValid = true;
    info.bConnected = true;
    info.iFirstChan = chans.isEmpty() ? -1 : iFirstChan;
    static const int s_bits[4] = {0x02, 0x04, 0x20, 0x40};
    for (const auto& c : chans) {
        // c.first counts from 1: channel 3 takes index 2, bit 0x20. The mask wraps channel 5 round
        // to 0x02.
        info.iChanMask |= s_bits[(c.first - 1) & 3];
        SSensorInfo sens;
        sens.strType = QStringLiteral("S%1").arg(c.second);
        sens.iChanType = c.second;
        sens.bConnected = true;
        info.mapChans.insert(iFirstChan + c.first - 1, sens);
    }
    // The create calls receive only ids, so the host's entry goes in first.
    drv.m_mapPmInfo.insert(iHost, info);
    drv.createHostSettsAndData(iHost);
    for (const auto& c : chans)
        drv.createChanSettsAndData(iHost, iFirstChan + c.first - 1);
    return iHost;
}

int CDrvTestBench::addHost(CTvPmUsbDrv& drv, const QString& rsrc, int iHostType,
                           const QList<QPair<int, int>>& chans, int iFirstChan)
{
    std::unique_ptr<CVisaTestSession> pSession = CVisaTestSession::openLikeDriver(rsrc.toLatin1());
    if (!pSession)
        return -1;
    const M_UINT32 uiSession = pSession->vi();
    m_vecSessions.push_back(std::move(pSession));
    return addOfflineHost(drv, iHostType, chans, iFirstChan, uiSession);
}
