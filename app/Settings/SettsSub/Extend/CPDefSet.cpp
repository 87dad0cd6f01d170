/*
 * Edits three pulse reference levels and their unit mode, and keeps the levels in order before
 * they reach the instrument. A changed level field goes to applyLevel, which compares the entry
 * with the other two levels from the store, sends the ordered result and corrects the field if
 * needed. Readings come back either one by one through the getters or together through
 * syncSettsFromPm. Since the order check relies on stored levels, the store should be filled from
 * the instrument before a level is edited.
 */
#include "CPDefSet.h"

#include "CTvPmLabel.h"
#include "TvPmValueFunc.h"

#include <cmath>

CPDefSet::CPDefSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    setRowCount(4);
    m_pLblMode = makeCaption(0);
    m_pRadioMode = makeButtonRow(0, 2, 0);
    m_pLblDistal = makeCaption(1);
    m_pSpinDistal = makeUnitField(1, {"%"}, 0, 0.01, 100, 3, 90);
    m_pLblMesial = makeCaption(2);
    m_pSpinMesial = makeUnitField(2, {"%"}, 0, 0.01, 99.99, 3, 50);
    m_pLblProximal = makeCaption(3);
    m_pSpinProximal = makeUnitField(3, {"%"}, 0, 0.01, 99.99, 3, 10);
    // Starts with the rows disabled until a nonzero mode is reported. It touches all eight
    // widgets, so it must follow their creation.
    adaptToChanMode(0);

    defineItem(ESI_PDEF_UNIT, [this](M_REAL64 d) { showQuietly(m_pRadioMode, d); });
    defineItem(ESI_PDEF_DISTAL, [this](M_REAL64 d) { showQuietly(m_pSpinDistal, d); });
    defineItem(ESI_PDEF_MESIAL, [this](M_REAL64 d) { showQuietly(m_pSpinMesial, d); });
    defineItem(ESI_PDEF_PROXIMAL, [this](M_REAL64 d) { showQuietly(m_pSpinProximal, d); });
    watchWidget(m_pRadioMode, this, &CPDefSet::slot_pulseDefineSettsChanged,
                [this] { return applyPulseDefineMode(); });
    // One handler serves the three fields; pField is captured by value because the loop variable
    // is gone by the time the handler runs.
    for (CTvPmDBLSpin* pField : {m_pSpinDistal, m_pSpinMesial, m_pSpinProximal})
        watchWidget(pField, this, &CPDefSet::slot_pulseDefineSettsChanged,
                    [this, pField] { return applyLevel(pField); });
    retranslateUi();
}

bool CPDefSet::gettersApply() const
{
    // The driver pointer is tested first, since the simulation test dereferences it. In simulation
    // the getters send no query and the stored levels stay as they are.
    return m_pPmDrv && !m_pPmDrv->isSimulate() && isTraceChanType(m_iChanType);
}

void CPDefSet::queryAllSetts()
{
    getPulseDefineMode();
    getFarPostion();
    getMiddlePosition();
    getNearPosition();
}

void CPDefSet::getPulseDefineMode()
{
    if (gettersApply())
        queryItem(ESI_PDEF_UNIT, "SENS%d:PULS:UNIT?", ERK_INT, "脉冲定义：");
}

void CPDefSet::getFarPostion()
{
    if (gettersApply())
        queryItem(ESI_PDEF_DISTAL, "SENS%d:PULS:DIST?", ERK_REAL, "远点：");
}

void CPDefSet::getMiddlePosition()
{
    if (gettersApply())
        queryItem(ESI_PDEF_MESIAL, "SENS%d:PULS:MES?", ERK_REAL, "中点：");
}

void CPDefSet::getNearPosition()
{
    if (gettersApply())
        queryItem(ESI_PDEF_PROXIMAL, "SENS%d:PULS:PROX?", ERK_REAL, "近点：");
}

void CPDefSet::updateAllWidgets()
{
    for (ESettsItemID e : {ESI_PDEF_UNIT, ESI_PDEF_DISTAL, ESI_PDEF_MESIAL, ESI_PDEF_PROXIMAL})
        showStoredItem(e);
}

// ---------------------------------------------------------------------------
// Order rule. Comparisons allow for float noise (1e-30); a difference is cut
// to whole percent before the midpoint is formed, so the correction lands one
// percent beyond the larger (or below the smaller) of the two other levels
// whenever they lie a whole number apart.

M_REAL64 CPDefSet::orderedDistal(M_REAL64 v, M_REAL64 dMesial, M_REAL64 dProximal)
{
    // Half of sum plus distance is the larger of the two levels. For an entry of 40 with mesial 50
    // and proximal 10 this is (40 + 50 + 10) / 2 + 1 = 51. With mesial 50.5 the distance is still
    // cut to 40, giving 51.25, so the result stays more than half a percent above the larger
    // level.
    if (JudgeFloatIsEqualOrLittle(v, dMesial) || JudgeFloatIsEqualOrLittle(v, dProximal))
        return (std::fabs(std::trunc(dMesial - dProximal)) + dMesial + dProximal) / 2 + 1;
    return v;
}

M_REAL64 CPDefSet::orderedMesial(M_REAL64 v, M_REAL64 dDistal, M_REAL64 dProximal)
{
    // The lower neighbour is tested first. With distal 90 and proximal 10, an entry of 5 becomes
    // 11 and an entry of 95 becomes 89.
    if (JudgeFloatIsEqualOrLittle(v, dProximal))
        return dProximal + 1;
    if (JudgeFloatIsEqualOrLarge(v, dDistal))
        return dDistal - 1;
    return v;
}

M_REAL64 CPDefSet::orderedProximal(M_REAL64 v, M_REAL64 dDistal, M_REAL64 dMesial)
{
    // The sum less the larger level leaves the smaller one. For an entry of 60 with distal 90 and
    // mesial 50 this is 140 - (40 + 140) / 2 - 1 = 49.
    if (JudgeFloatIsEqualOrLarge(v, dMesial) || JudgeFloatIsEqualOrLarge(v, dDistal))
        return (dMesial + dDistal) - (std::fabs(std::trunc(dDistal - dMesial)) + dMesial + dDistal) / 2 - 1;
    return v;
}

// ---------------------------------------------------------------------------
// Appliers

M_INT32 CPDefSet::applyPulseDefineMode()
{
    return applyIndex(ESI_PDEF_UNIT, m_pRadioMode->value(), 2, "SENS%d:PULS:UNIT");
}

M_INT32 CPDefSet::applyLevel(CTvPmDBLSpin* pField)
{
    const M_REAL64 v = pField->value();
    const M_REAL64 dDistal = getSettsValue_REAL(ESI_PDEF_DISTAL);
    const M_REAL64 dMesial = getSettsValue_REAL(ESI_PDEF_MESIAL);
    const M_REAL64 dProximal = getSettsValue_REAL(ESI_PDEF_PROXIMAL);
    // Proximal is the default case; the branches below replace item, command and level together
    // for the other two fields, so the three must stay matched.
    ESettsItemID eItem = ESI_PDEF_PROXIMAL;
    const char* pszStem = "SENS%d:PULS:PROX";
    M_REAL64 dSend = orderedProximal(v, dDistal, dMesial);
    if (pField == m_pSpinDistal) {
        eItem = ESI_PDEF_DISTAL;
        pszStem = "SENS%d:PULS:DIST";
        dSend = orderedDistal(v, dMesial, dProximal);
    } else if (pField == m_pSpinMesial) {
        eItem = ESI_PDEF_MESIAL;
        pszStem = "SENS%d:PULS:MES";
        dSend = orderedMesial(v, dDistal, dProximal);
    }
    // The order rule replaces the store's range check: an unchanged level is
    // sent again, a corrected one as computed.
    const M_INT32 iStatus = applyItem(eItem, dSend, false, [&] { return sendChan(pszStem, dSend); });
    // The field is rewritten only after success, so a failed send does not put the corrected
    // number there. The exact comparison works because the order functions return v itself when it
    // needs no correction.
    if (M_StatusOk(iStatus) && dSend != v)
        showQuietly(pField, dSend);
    return iStatus;
}

void CPDefSet::slot_pulseDefineSettsChanged()
{
    routeChange(sender());
}

// ---------------------------------------------------------------------------
// Rules of the container and batched refresh

void CPDefSet::adaptToChanType(M_INT32 iChanType)
{
    setEnabled(isTraceChanType(iChanType));
}

void CPDefSet::adaptToChanMode(M_INT32 iChanMode)
{
    // This enables the single rows, while adaptToChanType enables the whole panel, so a row is
    // usable only when both rules allow it.
    const bool bOn = iChanMode != 0;
    for (QWidget* w : {static_cast<QWidget*>(m_pLblMode), static_cast<QWidget*>(m_pRadioMode),
                       static_cast<QWidget*>(m_pLblDistal), static_cast<QWidget*>(m_pSpinDistal),
                       static_cast<QWidget*>(m_pLblMesial), static_cast<QWidget*>(m_pSpinMesial),
                       static_cast<QWidget*>(m_pLblProximal), static_cast<QWidget*>(m_pSpinProximal)})
        w->setEnabled(bOn);
}

void CPDefSet::syncSettsFromPm()
{
    if (!isTraceChanType(m_iChanType))
        return;
    // Reads the same four items as queryAllSetts, but hands them over as one batch; a new item has
    // to be added in both places.
    runBatch({batchItem("SENS%d:PULS:UNIT?", ESI_PDEF_UNIT, ERK_INT),
              batchItem("SENS%d:PULS:DIST?", ESI_PDEF_DISTAL, ERK_REAL),
              batchItem("SENS%d:PULS:MES?", ESI_PDEF_MESIAL, ERK_REAL),
              batchItem("SENS%d:PULS:PROX?", ESI_PDEF_PROXIMAL, ERK_REAL)});
}

void CPDefSet::retranslateUi()
{
    setTitle(tr("脉冲定义"));
    m_pLblMode->setText(tr("定义模式:"));
    m_pLblDistal->setText(tr("远点:"));
    m_pLblMesial->setText(tr("中点:"));
    m_pLblProximal->setText(tr("近点:"));
    m_pRadioMode->setButtonText(0, tr("功率"));
    m_pRadioMode->setButtonText(1, tr("电压"));
}
