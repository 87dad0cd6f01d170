// The one place where each panel class joins the settings container: one
// registration per panel, called in column order.

#include "CSettings.h"

#include "CBurstSet.h"
#include "CCCDFSet.h"
#include "CChanSet.h"
#include "CGateSet.h"
#include "CMarkSet.h"
#include "CMeasSet.h"
#include "CMoreSet.h"
#include "CPDefSet.h"
#include "CRefSet.h"
#include "CTgMeSet.h"
#include "CTracSet.h"
#include "CTrigSet.h"
#include "CTvPmCore.h"
#include "CZeroSet.h"

// Each panel gets the shared core and this container as its parent. In the first seven calls the
// member is assigned while the argument is evaluated, so it already points at the panel when the
// plug method's body starts.
void CSettings::createPanels()
{
    plugChanPanel(m_pChanSet = new CChanSet(m_pPmCore, this));
    plugTracPanel(m_pTracSet = new CTracSet(m_pPmCore, this));
    plugZeroPanel(m_pZeroSet = new CZeroSet(m_pPmCore, this));
    plugTgMePanel(m_pTgMeSet = new CTgMeSet(m_pPmCore, this));
    plugTrigPanel(m_pTrigSet = new CTrigSet(m_pPmCore, this));
    plugMeasPanel(m_pMeasSet = new CMeasSet(m_pPmCore, this));
    plugGatePanel(m_pGateSet = new CGateSet(m_pPmCore, this));
    // From here on the plug methods get the bare pointer and set the member themselves, as their
    // first step before addPanel.
    plugCCDFPanel(new CCCDFSet(m_pPmCore, this));
    plugMarkPanel(new CMarkSet(m_pPmCore, this));
    plugRefPanel(new CRefSet(m_pPmCore, this));
    plugPDefPanel(new CPDefSet(m_pPmCore, this));
    plugMorePanel(new CMoreSet(m_pPmCore, this));
    plugBurstPanel(new CBurstSet(m_pPmCore, this));
}

// Nulls whichever member still holds the given panel. It compares addresses only and deletes
// nothing; a null panel, or one that no member holds, changes nothing.
void CSettings::forgetPanel(CTvPmSettsBase* pPanel)
{
    if (!pPanel)
        return;
    // The members have different class types, hence the generic parameter. It is a reference to
    // the pointer so that the null lands in the member itself, and the cast puts both sides of the
    // comparison on the base type.
    const auto forget = [pPanel](auto*& pMember) {
        if (pMember && static_cast<CTvPmSettsBase*>(pMember) == pPanel)
            pMember = nullptr;
    };
    forget(m_pChanSet);
    forget(m_pTracSet);
    forget(m_pGateSet);
    forget(m_pZeroSet);
    forget(m_pTgMeSet);
    forget(m_pTrigSet);
    forget(m_pMeasSet);
    forget(m_pCCDFSet);
    forget(m_pMarkSet);
    forget(m_pRefSet);
    forget(m_pPDefSet);
    forget(m_pMoreSet);
    forget(m_pBurstSet);
}

// Empties the calls in m_oCalls that belong to one panel, so none of them stays bound to it. The
// member pointers are a separate matter, handled by forgetPanel.
void CSettings::forgetCalls(ESettsPanel ePanel)
{
    switch (ePanel) {
    case ESP_CHAN:
        m_oCalls.fnSwitchToNormalMode = nullptr;
        break;
    case ESP_TRAC:
        m_oCalls.fnApplyViewScale = nullptr;
        break;
    case ESP_TGME:
        m_oCalls.fnFollowChanMode = nullptr;
        m_oCalls.fnSwitchToContinuous = nullptr;
        m_oCalls.fnSwitchToFreeRun = nullptr;
        break;
    case ESP_TRIG:
        m_oCalls.fnResetTrigSource = nullptr;
        break;
    case ESP_MEAS:
        m_oCalls.fnClearMeasureLimit = nullptr;
        m_oCalls.fnSetFdTypeAfterChModeChanged = nullptr;
        m_oCalls.fnSelectFeed1Chan = nullptr;
        m_oCalls.fnSetDirFeedSetts = nullptr;
        m_oCalls.fnGetMeasLimitEnabled = nullptr;
        m_oCalls.fnGetMeasLimitFail = nullptr;
        m_oCalls.fnGetMeasValueKind = nullptr;
        m_oCalls.fnGetMeasFeedSetts = nullptr;
        break;
    default:
        // The other registrations hand over no calls.
        break;
    }
}

// The braces passed to addPanel hold three reactions in fixed order: channel type, channel mode
// with method, and a channel switch within the host. An empty pair of braces marks one the panel
// does not follow. The lambdas hold the raw pointer, so they may run only while the panel exists.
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

// This panel reacts to the channel type alone, and none of its signals is relayed here.
void CSettings::plugBurstPanel(CBurstSet* p)
{
    m_pBurstSet = p;
    addPanel(ESP_BURST, p, {[p](M_INT32 iType) { p->adaptToChanType(iType); }, {}, {}});
}
