#include "CTvPmDebugItems.h"

#include "CTvPmCore.h"

#include <cmath>

CTvPmDebugItems::CTvPmDebugItems(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : QGroupBox(parent), m_pCore(core), m_iHost(host), m_iHostType(core->getPmHostType(host))
{
}

void CTvPmDebugItems::bindHost(M_INT32 host)
{
    m_iHost = host;
    m_iHostType = m_pCore->getPmHostType(host);
}

bool CTvPmDebugItems::isPeakHostType(int iHostType)
{
    return iHostType == EPHT_R312 || iHostType == EPHT_R314 || iHostType == EPHT_R316 ||
           iHostType == EPHT_R326;
}

QString CTvPmDebugItems::readingText(const QString& str)
{
    bool bOk = false;
    const double dValue = str.trimmed().toDouble(&bOk);
    return bOk && std::isfinite(dValue) ? str : QString();
}
