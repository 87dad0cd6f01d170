/*
 * Keeps two reference levels, their difference and a display switch in the settings store, and
 * signals changes made in the panel. Typed and external levels pass through applyRefLevel, which
 * clamps them to the visible window; levels from the plot go straight to the store and fields. The
 * stored trace unit selects both the window and the units of the fields, so adaptToTraceUnit must
 * run after that unit changes. It rebuilds the fields first, then restores the row state and shows
 * the levels.
 */
#include "CRefSet.h"

#include "CTvPmLabel.h"
#include "SettsClamp.h"
#include "SettsUnits.h"

namespace {
// Half the trace's ten vertical divisions.
constexpr M_REAL64 kHalfDivisions = 5.0;
// Level fields in dBm: two decimals within +-999.99.
constexpr M_REAL64 kDbmLimit = 999.99;
} // namespace

CRefSet::CRefSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    setRowCount(4);
    m_pLblState = makeCaption(0);
    m_pRadioState = makeButtonRow(0, 2, 0);
    m_pLblRef1 = makeCaption(1);
    m_pSpinRef1 = makeUnitField(1, {"dBm"}, 0, -kDbmLimit, kDbmLimit, 2, 0);
    m_pLblRef2 = makeCaption(2);
    m_pSpinRef2 = makeUnitField(2, {"dBm"}, 0, -kDbmLimit, kDbmLimit, 2, 0);
    m_pLblDelta = makeCaption(3);
    m_pSpinDelta = makeUnitField(3, {"dB"}, 0, -kDbmLimit, kDbmLimit, 2, 0);
    m_pSpinDelta->setReadOnly(true);

    // Showing the stored state goes through setUiRefState, so the level rows are enabled or
    // disabled along with the button.
    defineItem(ESI_REF_STATE, [this](M_REAL64 d) { setUiRefState(M_INT32(d)); });
    defineItem(ESI_REF_LINE1, [this](M_REAL64 d) { showQuietly(m_pSpinRef1, d); });
    defineItem(ESI_REF_LINE2, [this](M_REAL64 d) { showQuietly(m_pSpinRef2, d); });
    watchWidget(m_pRadioState, this, &CRefSet::Slot_RefSettsChanged, [this] { return applyRefState(); });
    watchWidget(m_pSpinRef1, this, &CRefSet::Slot_RefSettsChanged,
                [this] { return applyRefLevel(ESI_REF_LINE1, m_pSpinRef1); });
    watchWidget(m_pSpinRef2, this, &CRefSet::Slot_RefSettsChanged,
                [this] { return applyRefLevel(ESI_REF_LINE2, m_pSpinRef2); });
    retranslateUi();
}

void CRefSet::updateAllWidgets()
{
    showStoredItem(ESI_REF_STATE);
    // Also shows both levels, once the fields carry the right unit and range for them.
    adaptToTraceUnit(m_iChan);
    showDelta();
}

void CRefSet::showDelta()
{
    showQuietly(m_pSpinDelta, getSettsValue_REAL(ESI_REF_LINE2) - getSettsValue_REAL(ESI_REF_LINE1));
}

bool CRefSet::isWattUnit()
{
    return getSettsValue_INT(ESI_TRAC_UNIT) != 0;
}

// The linear and logarithmic views have their own centre and scale items, so the window must be
// read from the pair that matches the unit. In dBm, a centre of -10 with 10 per division gives 40
// at the top and -60 at the bottom.
void CRefSet::levelWindow(M_REAL64& dMax, M_REAL64& dMin)
{
    const bool bWatt = isWattUnit();
    const M_REAL64 dCentre = getSettsValue_REAL(bWatt ? ESI_TRAC_Y_CENTER_LIN : ESI_TRAC_Y_CENTER_LOG);
    const M_REAL64 dScale = getSettsValue_REAL(bWatt ? ESI_TRAC_Y_SCALE_LIN : ESI_TRAC_Y_SCALE_LOG);
    dMax = dCentre + kHalfDivisions * dScale;
    dMin = dCentre - kHalfDivisions * dScale;
}

// ---------------------------------------------------------------------------
// Display switch

void CRefSet::enableLevelRows(M_INT32 iState)
{
    const bool bOn = iState != 0;
    for (QWidget* w : {static_cast<QWidget*>(m_pLblRef1), static_cast<QWidget*>(m_pSpinRef1),
                       static_cast<QWidget*>(m_pLblRef2), static_cast<QWidget*>(m_pSpinRef2),
                       static_cast<QWidget*>(m_pLblDelta), static_cast<QWidget*>(m_pSpinDelta)})
        w->setEnabled(bOn);
    // The delta field stays read-only when its row is enabled again.
    m_pSpinDelta->setReadOnly(true);
}

void CRefSet::setUiRefState(M_INT32 iState)
{
    showQuietly(m_pRadioState, iState);
    enableLevelRows(iState);
}

// Listeners are signalled after the store holds the new state, so one that reads the item finds
// the current value.
M_INT32 CRefSet::applyRefState()
{
    const M_INT32 iState = m_pRadioState->value();
    setSettsValue(ESI_REF_STATE, iState);
    emit Signal_RefSettsChanged(m_iChan, ESI_REF_STATE);
    enableLevelRows(iState);
    return 0;
}

// ---------------------------------------------------------------------------
// Levels

M_INT32 CRefSet::applyRefLevel(ESettsItemID eItem, CTvPmDBLSpin* pField)
{
    M_REAL64 dLevel = pField->value();
    M_REAL64 dMax = 0;
    M_REAL64 dMin = 0;
    levelWindow(dMax, dMin);
    // Moves dLevel to the edge in place; the nonzero status still reports the change, though the
    // level is stored and signalled.
    const M_INT32 iStatus = SettsClamp::intoWindow(dLevel, dMin, dMax);
    if (iStatus != 0)
        showQuietly(pField, dLevel);
    // A clamped level is kept at the edge, not refused.
    setSettsValue(eItem, dLevel);
    emit Signal_RefSettsChanged(m_iChan, eItem);
    showDelta();
    return iStatus;
}

void CRefSet::Slot_RefSettsChanged()
{
    routeLocalChange(sender());
}

void CRefSet::adaptToChanType(M_INT32 iChanType)
{
    setEnabled(isTraceChanType(iChanType));
}

void CRefSet::adaptToTraceUnit(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return;
    {
        // The guard lives only for this block, covering the rebuild of units and ranges; the
        // levels are shown after it ends.
        CQuiet quiet(this);
        if (isWattUnit()) {
            // In watts the delta takes the same units as the lines, whereas in the logarithmic
            // view it is a ratio in dB.
            for (CTvPmDBLSpin* f : {m_pSpinRef1, m_pSpinRef2, m_pSpinDelta})
                setUnits(f, SettsUnits::watt(), SettsUnits::WATT_BASE, SettsUnits::ENG_MIN,
                         SettsUnits::ENG_MAX, 3);
        } else {
            setUnits(m_pSpinRef1, {tr("dBm")}, 0, -kDbmLimit, kDbmLimit, 2);
            setUnits(m_pSpinRef2, {tr("dBm")}, 0, -kDbmLimit, kDbmLimit, 2);
            setUnits(m_pSpinDelta, {tr("dB")}, 0, -kDbmLimit, kDbmLimit, 2);
        }
        // New units enable the fields' unit lists again: the row rule decides
        // (and keeps the delta read-only).
        enableLevelRows(getSettsValue_INT(ESI_REF_STATE));
    }
    // The stored numbers are shown unchanged in the new unit: a line stored as 10 in dBm now reads
    // 10 W.
    showStoredItem(ESI_REF_LINE1);
    showStoredItem(ESI_REF_LINE2);
    showDelta();
}

M_INT32 CRefSet::getRefAmpRange(M_INT32 iChan, M_REAL64& dMax, M_REAL64& dMin)
{
    // Tests for EPCT_R31X directly instead of using isTraceChanType, which decides whether the
    // panel is enabled. On an error the outputs keep their old values.
    if (!isBoundChan(iChan) || m_iChanType == EPCT_R31X)
        return M_ERROR_CHAN_TYPE;
    levelWindow(dMax, dMin);
    return 0;
}

// No clamping and no Signal_RefSettsChanged here, unlike applyRefLevel; a call for another channel
// changes nothing.
void CRefSet::setRefLevelFromPlot(M_INT32 iChan, ESettsItemID eItem, M_REAL64 dLevel)
{
    if (!isBoundChan(iChan))
        return;
    setSettsValue(eItem, dLevel);
    showStoredItem(eItem);
    showDelta();
}

void CRefSet::setRef1AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel)
{
    setRefLevelFromPlot(iChan, ESI_REF_LINE1, dLevel);
}

void CRefSet::setRef2AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel)
{
    setRefLevelFromPlot(iChan, ESI_REF_LINE2, dLevel);
}

void CRefSet::refreshRefLevels(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return;
    showStoredItem(ESI_REF_LINE1);
    showStoredItem(ESI_REF_LINE2);
    showDelta();
}

M_INT32 CRefSet::setRef1AmpFromExt(M_INT32 iChan, M_INT32 /*iUnit*/, M_REAL64 dLevel)
{
    // applyRefLevel takes its level from the field, so the field is filled first; the caller then
    // gets the same clamping and status as for a typed entry.
    return applyFromExt(
        iChan, [&] { showQuietly(m_pSpinRef1, dLevel); },
        [this] { return applyRefLevel(ESI_REF_LINE1, m_pSpinRef1); });
}

M_INT32 CRefSet::setRef2AmpFromExt(M_INT32 iChan, M_INT32 /*iUnit*/, M_REAL64 dLevel)
{
    return applyFromExt(
        iChan, [&] { showQuietly(m_pSpinRef2, dLevel); },
        [this] { return applyRefLevel(ESI_REF_LINE2, m_pSpinRef2); });
}

void CRefSet::retranslateUi()
{
    setTitle(tr("参考线设置"));
    m_pLblState->setText(tr("显示开关:"));
    m_pLblRef1->setText(tr("参考线1:"));
    m_pLblRef2->setText(tr("参考线2:"));
    m_pLblDelta->setText(tr("参考差:"));
    m_pRadioState->setButtonText(0, tr("关"));
    m_pRadioState->setButtonText(1, tr("开"));
}
