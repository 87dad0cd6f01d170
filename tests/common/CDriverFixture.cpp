/*
 * Gives the fixture a new driver, fills its host table by a search or from a list of resources,
 * then marks the valid hosts connected. Both ways end in markAllConnected(), which also empties
 * the command log. After a failure the new driver stays in m_pDrv, with the reason in m_strError.
 */
#include "CDriverFixture.h"

CDriverFixture::~CDriverFixture()
{
    // The driver's sessions close before the instruments go away.
    m_pDrv.reset();
}

bool CDriverFixture::adopt(std::unique_ptr<CTvPmUsbDrv> pDrv)
{
    m_pDrv = std::move(pDrv);
    const int iStatus = m_pDrv->findAllInstr(m_bUsb ? "USB[0-1]*::?*INSTR" : "TCPIP[0-9]*::?*INSTR");
    // A search can succeed with an empty table, which counts as a failure too.
    if (iStatus < 0 || m_pDrv->m_mapPmInfo.isEmpty()) {
        m_strError = QStringLiteral("the search found no instrument (status %1)").arg(iStatus);
        return false;
    }
    return markAllConnected();
}

bool CDriverFixture::adoptOpened(std::unique_ptr<CTvPmUsbDrv> pDrv, const QStringList& listRsrc)
{
    m_pDrv = std::move(pDrv);
    // As the program: its USB search opens the resource manager first.
    m_pDrv->findAllInstr("USB[0-1]*::?*INSTR");
    for (const QString& strRsrc : listRsrc) {
        // The first failure ends the loop, so later resources are not tried.
        const int iStatus = m_pDrv->openLANInstr(strRsrc.toLatin1().constData());
        if (iStatus < 0) {
            m_strError = QStringLiteral("%1 not opened (status %2)").arg(strRsrc).arg(iStatus);
            return false;
        }
    }
    return markAllConnected();
}

bool CDriverFixture::markAllConnected()
{
    // keys() returns a copy, so the loop does not depend on the table staying unchanged.
    for (const int iHost : m_pDrv->m_mapPmInfo.keys())
        if (m_pDrv->m_mapPmInfo.value(iHost).bValid)
            m_pDrv->setPmConnState(iHost, true);
    sim().clearCommandLog();
    return true;
}

int CDriverFixture::hostOf(const CTvPmUsbDrv* pDrv, const CPmSimulator& oSim, const QString& strName)
{
    if (!pDrv)
        return -1;
    const SPmSimEndpoint ep = oSim.endpoint(strName);
    for (auto it = pDrv->m_mapPmInfo.constBegin(); it != pDrv->m_mapPmInfo.constEnd(); ++it) {
        const bool bUsb = it.value().iRemoteWay == ERW_USB;
        // The "::" on both sides makes the serial match a whole field: 12 is found in "::12::" but
        // not in "::123::".
        if (bUsb ? !ep.strUsbResource.isEmpty() &&
                       ep.strUsbResource.contains(QStringLiteral("::") + it.value().strSerialNo + QStringLiteral("::"),
                                                  Qt::CaseInsensitive)
                 : it.value().strIpAddr == ep.strAddress)
            return it.key();
    }
    return -1;
}
