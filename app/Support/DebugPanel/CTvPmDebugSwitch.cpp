/*
 * Builds one row of on/off radio buttons per port line and turns a click into a diagnostic write
 * of that line's mask with 1 or 0. The host type picks the line table once, in the constructor.
 * The name, mask, group and button lists are filled in the same order, so one row index is valid
 * in all of them, and the slot relies on this to get from the clicked group to its mask.
 */
#include "CTvPmDebugSwitch.h"

#include "CTvPmCore.h"
#include "VtDebugPanelLog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace {
struct SPortLine
{
    const char* pszName;
    int iMask; // the line's bit: Pxy is bit 8x + y
};

// Peak power meters: the page's row order is not the bit order.
const SPortLine kPeakLines[] = {
    {"BW_CTRL(P10)", 0x0100},     {"ADG619_CH2(P06)", 0x0040}, {"ADG619_CH1(P07)", 0x0080},
    {"INT_TRIG_SW(P14)", 0x1000}, {"IIC_WP(P04)", 0x0010},     {"TRIGOUT_PD(P11)", 0x0200},
    {"TRIGOUT_OE(P16)", 0x4000},  {"OPA837(P13)", 0x0800},     {"EXT_TRIG_SW(P15)", 0x2000},
    {"CAL-C1", 0x0004},           {"CAL-C2", 0x0008},
};

// Here the row order is the bit order and all 16 bits have a row, for example P12 is bit 8 + 2 =
// 10, mask 0x0400.
const SPortLine kMultiPathLines[] = {
    {"IIC_TP2(P00)", 0x0001},         {"IIC_TP1(P01)", 0x0002},        {"ADS5294-RESET(P02)", 0x0004},
    {"CHAN1-EXT-ZERO(P03)", 0x0008},  {"CHAN1-INT-ZERO(P04)", 0x0010}, {"CHAN2-EXT-ZERO(P05)", 0x0020},
    {"CHAN4-INT-ZERO(P06)", 0x0040},  {"CHAN2-INT-ZERO(P07)", 0x0080}, {"AUTO-BW-CTL2_EN(P10)", 0x0100},
    {"AUTO-BW-CTL1_EN(P11)", 0x0200}, {"TRIGIN_OE(P12)", 0x0400},      {"CHAN4-EXT-ZERO(P13)", 0x0800},
    {"CHAN3-EXT-ZERO(P14)", 0x1000},  {"TRIGOUT_OE(P15)", 0x2000},     {"CHAN3-INT-ZERO(P16)", 0x4000},
    {"EEPROM_WP(P17)", 0x8000},
};
} // namespace

CTvPmDebugSwitch::CTvPmDebugSwitch(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    if (isPeakHostType(m_iHostType)) {
        for (const SPortLine& line : kPeakLines) {
            m_listNames << QLatin1String(line.pszName);
            m_listMasks << line.iMask;
        }
    } else {
        for (const SPortLine& line : kMultiPathLines) {
            m_listNames << QLatin1String(line.pszName);
            m_listMasks << line.iMask;
        }
    }

    auto* pLayout = new QGridLayout(this);
    for (int i = 0; i < m_listNames.size(); ++i) {
        auto* pCaption = new QLabel(m_listNames.at(i), this);
        auto* pOn = new QRadioButton(this);
        auto* pOff = new QRadioButton(this);
        // Each row needs its own group: radio buttons under one parent are otherwise exclusive
        // among themselves, and switching one line would uncheck another. The ids 1 and 0 are the
        // states the slot reads back through checkedId().
        auto* pGroup = new QButtonGroup(this);
        pGroup->addButton(pOn, 1);
        pGroup->addButton(pOff, 0);
        m_listCaptions << pCaption;
        m_listOn << pOn;
        m_listOff << pOff;
        m_listGroups << pGroup;
        pLayout->addWidget(pCaption, i, 0);
        pLayout->addWidget(pOn, i, 1);
        pLayout->addWidget(pOff, i, 2);
        connect(pGroup, &QButtonGroup::idClicked, this, &CTvPmDebugSwitch::slot_setSwitchState);
    }
    retranslateTexts();
}

void CTvPmDebugSwitch::retranslateTexts()
{
    setTitle(tr("端口位开关"));
    for (int i = 0; i < m_listOn.size(); ++i) {
        m_listOn.at(i)->setText(tr("开"));
        m_listOff.at(i)->setText(tr("关"));
    }
}

// Finds the row through sender(), so it works only when a group's signal calls it. A direct call
// has no sender, gives row -1 and sends nothing.
void CTvPmDebugSwitch::slot_setSwitchState()
{
    const int iRow = m_listGroups.indexOf(qobject_cast<QButtonGroup*>(sender()));
    if (iRow < 0) {
        qCDebug(lcVtDebugPanel) << "sender error";
        return;
    }
    const int iState = m_listGroups.at(iRow)->checkedId();
    // The mask goes where other settings pass their id: "on" in the INT_TRIG_SW(P14) row sends
    // 0x1000 with value 1. Clicking a button that is already checked sends its state again.
    m_pCore->sendCmd_DIAGUINT(m_iHost, m_listMasks.at(iRow), iState == 1 ? 1u : 0u);
}
