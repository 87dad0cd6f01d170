#include "MainWndTestSupport.h"

#include "CDriverFixture.h"
#include "CTvPmAcqData.h"

#include <QCoreApplication>
#include <QDebug>

void CMainWndProbe::syncWorker()
{
    QMetaObject::invokeMethod(
        m_pAcqData, [] {}, Qt::BlockingQueuedConnection);
}

void CMainWndProbe::acquireOnce()
{
    requestData();
    // The request queues the pass behind itself: two rounds reach its end.
    syncWorker();
    syncWorker();
    QCoreApplication::sendPostedEvents();
}

bool connectFoundInstruments(CMainWndVar& wnd, CNaviPane& navi, CSettings& settings)
{
    CTvPmCore* pCore = wnd.core();
    pCore->findAllInstr("TCPIP[0-9]*::?*INSTR");
    if (pCore->m_mapPmInfo.isEmpty())
        return false;
    for (const int iHost : pCore->m_mapPmInfo.keys()) {
        pCore->setPmConnState(iHost, true);
        settings.loadPmHostSetts(iHost);
    }
    navi.rebuildPmList();
    settings.rebuildPmList(-1);
    return true;
}

CMainWndSimBench::~CMainWndSimBench()
{
    if (m_pWnd)
        m_pWnd->stopWorkersAndTools();
    m_pWnd.reset();
}

bool CMainWndSimBench::start(const QByteArray& baScenario, bool bDeterministic)
{
    m_oSim.setDeterministic(bDeterministic);
    if (!m_oSim.start(baScenario)) {
        qWarning() << m_oSim.errorString();
        return false;
    }
    m_pWnd = std::make_unique<CMainWndProbe>();
    if (!connectFoundInstruments(*m_pWnd, *m_pWnd->m_pNaviPane, *m_pWnd->m_pSettings)) {
        qWarning() << "the main window's search found no instrument";
        return false;
    }
    sim().clearCommandLog();
    return true;
}

int CMainWndSimBench::hostOf(const QString& strName) const
{
    return CDriverFixture::hostOf(m_pWnd->core(), m_oSim.sim(), strName);
}

int CMainWndSimBench::chanOf(const QString& strName, int iPos) const
{
    const int iHost = hostOf(strName);
    return iHost < 0 ? -1 : m_pWnd->core()->getChanInDriver(iHost, iPos - 1);
}
