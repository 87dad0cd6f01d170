// The one place where each panel class joins the settings container: one
// registration per panel, called in column order.

#include "CSettings.h"

#include "CBurstSet.h"
#include "CCCDFSet.h"
#include "CChanSet.h"
#include "CGateSet.h"
#include "CMeasSet.h"
#include "CMarkSet.h"
#include "CMoreSet.h"
#include "CPDefSet.h"
#include "CRefSet.h"
#include "CTgMeSet.h"
#include "CTracSet.h"
#include "CTrigSet.h"
#include "CZeroSet.h"
#include "CTvPmCore.h"

void CSettings::createPanels()
{
    plugChanPanel(new CChanSet(m_pPmCore, this));
    plugTracPanel(new CTracSet(m_pPmCore, this));
    plugZeroPanel(new CZeroSet(m_pPmCore, this));
    plugTgMePanel(new CTgMeSet(m_pPmCore, this));
    plugTrigPanel(new CTrigSet(m_pPmCore, this));
    plugMeasPanel(new CMeasSet(m_pPmCore, this));
    plugGatePanel(new CGateSet(m_pPmCore, this));
    plugCCDFPanel(new CCCDFSet(m_pPmCore, this));
    plugMarkPanel(new CMarkSet(m_pPmCore, this));
    plugRefPanel(new CRefSet(m_pPmCore, this));
    plugPDefPanel(new CPDefSet(m_pPmCore, this));
    plugMorePanel(new CMoreSet(m_pPmCore, this));
    plugBurstPanel(new CBurstSet(m_pPmCore, this));
}

void CSettings::plugCCDFPanel(CCCDFSet* p)
{
    m_pCCDFSet = p;
    addPanel(ESP_CCDF, p,
             {[p](M_INT32 iType) { p->adaptToChanType(iType); },
              [p](M_INT32 iMode, M_INT32 iMeth) { p->adaptToChanMode(iMode, iMeth); },
              {}});
    connect(p, &CCCDFSet::signal_CCDFHMaxChanged, this, &CSettings::slot_forwardSignalsA);
}

void CSettings::plugMarkPanel(CMarkSet* p)
{
    m_pMarkSet = p;
    addPanel(ESP_MARK, p, {[p](M_INT32 iType) { p->adaptToChanType(iType); }, {}, {}});
    connect(p, &CMarkSet::Signal_MarkSettsChanged, this, &CSettings::slot_forwardSignalsB);
}

void CSettings::plugRefPanel(CRefSet* p)
{
    m_pRefSet = p;
    addPanel(ESP_REF, p, {[p](M_INT32 iType) { p->adaptToChanType(iType); }, {}, {}});
    connect(p, &CRefSet::Signal_RefSettsChanged, this, &CSettings::slot_forwardSignalsB);
}

void CSettings::plugPDefPanel(CPDefSet* p)
{
    m_pPDefSet = p;
    // Its mode rule takes the channel mode only.
    addPanel(ESP_PDEF, p,
             {[p](M_INT32 iType) { p->adaptToChanType(iType); },
              [p](M_INT32 iMode, M_INT32) { p->adaptToChanMode(iMode); },
              {}});
}

void CSettings::plugMorePanel(CMoreSet* p)
{
    m_pMoreSet = p;
    // It follows the host: the host type, and channel changes within the host.
    addPanel(ESP_MORE, p,
             {[p](M_INT32 iHostType) { p->adaptToChanType(iHostType); },
              {},
              [p](M_INT32 iChan, M_INT32 iChanType) { p->switchChanInHost(iChan, iChanType); }});
}

void CSettings::plugBurstPanel(CBurstSet* p)
{
    m_pBurstSet = p;
    addPanel(ESP_BURST, p, {[p](M_INT32 iType) { p->adaptToChanType(iType); }, {}, {}});
}
