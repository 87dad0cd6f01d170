/*
 * Builds the twelve pages of a peak power meter once, lays them out in two columns and afterwards
 * passes a new host or language to them as one list. Both changes go through pages(), so a page
 * missing from that list would stay bound to the old host and keep its old texts.
 */
#include "CTvPmDebug4.h"

#include "CTvPmDebugChAdc.h"
#include "CTvPmDebugChip.h"
#include "CTvPmDebugDACal.h"
#include "CTvPmDebugMfg.h"
#include "CTvPmDebugSCPI.h"
#include "CTvPmDebugSetTg.h"
#include "CTvPmDebugSwitch.h"
#include "CTvPmDebugTemp.h"
#include "CTvPmDebugTgAdc.h"
#include "CTvPmDebugVersion.h"
#include "CTvPmDebugZYNQ.h"
#include "TvPmDebugPageSet.h"

CTvPmDebug4::CTvPmDebug4(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : QWidget(parent), m_pCore(core), m_iHost(host)
{
    // The panel replaces a set by closing it; with this attribute close() also deletes the set
    // and, as its children, the pages.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pSwitch = new CTvPmDebugSwitch(core, host, this);
    m_pChip = new CTvPmDebugChip(core, host, this);
    m_pDACal = new CTvPmDebugDACal(core, host, this);
    m_pSCPI = new CTvPmDebugSCPI(core, host, this);
    m_pMfg = new CTvPmDebugMfg(core, host, this);
    m_pVersion = new CTvPmDebugVersion(core, host, this);
    m_pChAdc = new CTvPmDebugChAdc(core, host, this);
    m_pZYNQ = new CTvPmDebugZYNQ(core, host, this);
    m_pTemp = new CTvPmDebugTemp(core, host, this);
    m_pSetTgAdc = new CTvPmDebugSetTg(core, host, CTvPmDebugSetTg::EV_INTERNAL_ADC, this);
    m_pSetTgExt = new CTvPmDebugSetTg(core, host, CTvPmDebugSetTg::EV_EXTERNAL, this);
    m_pTgAdc = new CTvPmDebugTgAdc(core, host, this);

    // The column order is independent of the member order: the version page is created sixth but
    // stands last in the right column.
    TvPmDebugPageSet::layColumns(
        this, {m_pSwitch, m_pChip, m_pDACal, m_pSCPI, m_pMfg},
        {m_pChAdc, m_pZYNQ, m_pTemp, m_pSetTgAdc, m_pSetTgExt, m_pTgAdc, m_pVersion});
    setMinimumSize(800, 600);
    setWindowTitle(tr("USB峰值功率计调试面板"));
}

QList<CTvPmDebugItems*> CTvPmDebug4::pages() const
{
    return {m_pSwitch, m_pChip, m_pDACal, m_pSCPI,     m_pMfg,      m_pVersion,
            m_pChAdc,  m_pZYNQ, m_pTemp,  m_pSetTgAdc, m_pSetTgExt, m_pTgAdc};
}

void CTvPmDebug4::setDevice(M_INT32 host)
{
    m_iHost = host;
    TvPmDebugPageSet::bindAll(pages(), host);
}

void CTvPmDebug4::retranslateTexts()
{
    setWindowTitle(tr("USB峰值功率计调试面板"));
    TvPmDebugPageSet::retranslateAll(pages());
}
