#include "SettsTestBench.h"

CSettsTestBench::~CSettsTestBench()
{
    // The core's sessions go before the bench's and the instruments.
    m_pCore.reset();
}

bool CSettsTestBench::start(const QByteArray& baScenario)
{
    if (!m_oSim.start(baScenario))
        return false;
    m_pCore = std::make_unique<CTvPmCore>();
    return true;
}

int CSettsTestBench::addSimHost(const QString& strName, int iHostType,
                                const QList<QPair<int, int>>& listChans, int iFirstChan)
{
    const int iHost = m_oBench.addHost(*m_pCore, m_oSim.instr(strName), iHostType, listChans, iFirstChan);
    if (iHost < 0)
        return -1;
    for (const auto& c : listChans)
        m_pCore->queryChanSettsRange(iFirstChan + c.first - 1);
    m_oSim.sim().clearCommandLog();
    return iHost;
}

int CSettsTestBench::addScriptedHost(const CScriptedScpiServer& server, int iHostType,
                                     const QList<QPair<int, int>>& listChans, int iFirstChan)
{
    return m_oBench.addHost(*m_pCore, server.resource(), iHostType, listChans, iFirstChan);
}

int CSettsTestBench::addDeadHost(int iHostType, const QList<QPair<int, int>>& listChans, int iFirstChan)
{
    // A session number no resource manager handed out.
    const int iHost = CDrvTestBench::addOfflineHost(*m_pCore, iHostType, listChans, iFirstChan, 0x7FFF0001u);
    for (const auto& c : listChans)
        m_pCore->chanRangeRecord(iFirstChan + c.first - 1, true);
    return iHost;
}
