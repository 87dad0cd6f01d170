/*
 * Puts test hosts straight into a driver's host map, with or without a VISA session behind them.
 * addHost() opens and configures a session, then hands it to addOfflineHost(), which fills the
 * record and calls the driver's own create functions. The resource manager is held for the bench's
 * lifetime.
 */
#include "CDrvTestBench.h"

#include <visa.h>

CDrvTestBench::CDrvTestBench()
{
    ViSession rm = 0;
    if (viOpenDefaultRM(&rm) >= VI_SUCCESS)
        m_uiRM = rm;
}

CDrvTestBench::~CDrvTestBench()
{
    // In VISA, closing the resource manager also closes the sessions opened through it, so hosts
    // from addHost() lose theirs here.
    if (m_uiRM)
        viClose(m_uiRM);
}

int CDrvTestBench::addOfflineHost(CTvPmUsbDrv& drv, int iHostType, const QList<QPair<int, int>>& chans,
                                  int iFirstChan, M_UINT32 uiSession)
{
    // One past the highest key: keys 0 and 3 give 4, so gaps are not refilled.
    const int iHost = drv.m_mapPmInfo.isEmpty() ? 0 : drv.m_mapPmInfo.lastKey() + 1;
    STvPmInfo info;
    info.uiHandle = uiSession;
    info.strModel = QStringLiteral("T%1").arg(iHostType);
    info.strSerialNo = QStringLiteral("SN%1").arg(iHost);
    info.strName = info.strModel + QLatin1Char('-') + info.strSerialNo;
    info.iHostType = iHostType;
    info.bValid = true;
    info.bConnected = true;
    info.iFirstChan = chans.isEmpty() ? -1 : iFirstChan;
    static const int s_bits[4] = {0x02, 0x04, 0x20, 0x40};
    for (const auto& c : chans) {
        // Positions count from 1: position 3 sets 0x20 and, with iFirstChan 5, becomes channel 7
        // below.
        info.iChanMask |= s_bits[(c.first - 1) & 3];
        SSensorInfo sens;
        sens.strType = QStringLiteral("S%1").arg(c.second);
        sens.iChanType = c.second;
        sens.bConnected = true;
        info.mapChans.insert(iFirstChan + c.first - 1, sens);
    }
    drv.m_mapPmInfo.insert(iHost, info);
    drv.createHostSettsAndData(iHost);
    for (const auto& c : chans)
        drv.createChanSettsAndData(iHost, iFirstChan + c.first - 1);
    return iHost;
}

int CDrvTestBench::addHost(CTvPmUsbDrv& drv, const QString& rsrc, int iHostType,
                           const QList<QPair<int, int>>& chans, int iFirstChan)
{
    if (!m_uiRM)
        return -1;
    ViSession vi = 0;
    const QByteArray name = rsrc.toLatin1();
    if (viOpen(m_uiRM, name.constData(), VI_NO_LOCK, 2000, &vi) < VI_SUCCESS)
        return -1;
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 2000);
    if (rsrc.contains(QLatin1String("SOCKET"))) {
        // As the driver's own open does for raw sockets: replies end at a line feed.
        viSetAttribute(vi, VI_ATTR_TERMCHAR, 10);
        viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    }
    return addOfflineHost(drv, iHostType, chans, iFirstChan, vi);
}
