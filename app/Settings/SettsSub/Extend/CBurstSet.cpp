/*
 * Lets the user choose between an automatic and a manual burst search and enter the width and
 * period for the manual one. An edit runs from the widget's signal through the change slot to an
 * applier, which sends one command and stores the value. In the other direction, getters fill the
 * store for a later redraw, while the batched refresh stores and shows differences itself. Redraw,
 * refresh and set-back share the show functions declared in the constructor, so the editable rows
 * follow the mode on each of these paths.
 */
#include "CBurstSet.h"

#include "CTvPmLabel.h"
#include "SettsUnits.h"

namespace {
// Input type of a measurement feed that reads the burst power.
constexpr M_INT32 kFeedTypeBurst = 3;
} // namespace

CBurstSet::CBurstSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    setRowCount(3);
    m_pLblMode = makeCaption(0);
    m_pRadioMode = makeButtonRow(0, 2, 1);
    m_pLblWidth = makeCaption(1);
    m_pSpinWidth =
        makeUnitField(1, SettsUnits::time(), 0, SettsUnits::ENG_MIN, SettsUnits::ENG_MAX, 3, 0.0001);
    m_pLblPeriod = makeCaption(2);
    m_pSpinPeriod =
        makeUnitField(2, SettsUnits::time(), 0, SettsUnits::ENG_MIN, SettsUnits::ENG_MAX, 3, 0.0002);
    // Matches button 1 chosen above: the width and period rows start disabled until a mode other
    // than 1 is shown or applied.
    applyRowRule(1);
    hide();

    defineItem(ESI_BURST_AUTO, [this](M_REAL64 d) { setUiBurstMode(M_INT32(d)); });
    defineItem(ESI_BURST_WIDTH, [this](M_REAL64 d) { showQuietly(m_pSpinWidth, d); });
    defineItem(ESI_BURST_PERIOD, [this](M_REAL64 d) { showQuietly(m_pSpinPeriod, d); });
    watchWidget(m_pRadioMode, this, &CBurstSet::slot_burstSettsChanged, [this] { return applyBurstMode(); });
    watchWidget(m_pSpinWidth, this, &CBurstSet::slot_burstSettsChanged, [this] {
        return applyNumber(ESI_BURST_WIDTH, m_pSpinWidth->value(), "SENS%d:CORR:PULS:WIDT");
    });
    watchWidget(m_pSpinPeriod, this, &CBurstSet::slot_burstSettsChanged, [this] {
        return applyNumber(ESI_BURST_PERIOD, m_pSpinPeriod->value(), "SENS%d:CORR:PULS:PER");
    });
    retranslateUi();
}

// Tests the bound type, so the channel must be bound before a getter runs; otherwise no query goes
// out and the store keeps its values.
bool CBurstSet::gettersApply() const
{
    return m_pPmDrv && !m_pPmDrv->isSimulate() && isBurstChanType(m_iChanType);
}

void CBurstSet::queryAllSetts()
{
    getBurstMode();
    getBurstWidth();
    getBurstPeriod();
}

void CBurstSet::getBurstMode()
{
    if (gettersApply())
        queryItem(ESI_BURST_AUTO, "SENS%d:BURST:AUTO?", ERK_ONOFF, "突发设置：");
}

void CBurstSet::getBurstWidth()
{
    if (gettersApply())
        queryItem(ESI_BURST_WIDTH, "SENS%d:CORR:PULS:WIDT?", ERK_REAL, "突发功率脉宽：");
}

void CBurstSet::getBurstPeriod()
{
    if (gettersApply())
        queryItem(ESI_BURST_PERIOD, "SENS%d:CORR:PULS:PER?", ERK_REAL, "突发功率周期：");
}

void CBurstSet::updateAllWidgets()
{
    showStoredItem(ESI_BURST_AUTO);
    showStoredItem(ESI_BURST_WIDTH);
    showStoredItem(ESI_BURST_PERIOD);
}

void CBurstSet::applyRowRule(M_INT32 iMode)
{
    // Only 1 locks the rows. A reply that is no switch word reads as -1, which leaves width and
    // period editable.
    const bool bManual = iMode != 1;
    for (QWidget* w : {static_cast<QWidget*>(m_pLblWidth), static_cast<QWidget*>(m_pSpinWidth),
                       static_cast<QWidget*>(m_pLblPeriod), static_cast<QWidget*>(m_pSpinPeriod)})
        w->setEnabled(bManual);
}

void CBurstSet::setUiBurstMode(M_INT32 iMode)
{
    showQuietly(m_pRadioMode, iMode);
    // The quiet show runs no applier, so the rows must be brought in line here.
    applyRowRule(iMode);
}

M_INT32 CBurstSet::applyBurstMode()
{
    const M_INT32 iMode = m_pRadioMode->value();
    const M_INT32 iStatus = applyIndex(ESI_BURST_AUTO, iMode, 2, "SENS%d:BURST:AUTO");
    // On failure applyIndex has already set the button and rows back through setUiBurstMode; using
    // iMode then would set the rows for the refused mode.
    if (M_StatusOk(iStatus))
        applyRowRule(iMode);
    return iStatus;
}

void CBurstSet::slot_burstSettsChanged()
{
    routeChange(sender());
}

void CBurstSet::slot_setBurstDisp(M_INT32 iChan, M_INT32 iMeas)
{
    if (!isBoundChan(iChan) || !isBurstChanType(m_iChanType))
        return;
    // The type comes from the store under sub-index iMeas, so it must be written there before this
    // slot runs.
    setEnabled(getSettsValue_INT(ESI_MEAS_FEED1_TYPE, iMeas) == kFeedTypeBurst);
}

void CBurstSet::adaptToChanType(M_INT32 iChanType)
{
    setVisible(isBurstChanType(iChanType));
}

void CBurstSet::syncSettsFromPm()
{
    if (!isBurstChanType(m_iChanType))
        return;
    runBatch({batchItem("SENS%d:BURST:AUTO?", ESI_BURST_AUTO, ERK_ONOFF),
              batchItem("SENS%d:CORR:PULS:WIDT?", ESI_BURST_WIDTH, ERK_REAL),
              batchItem("SENS%d:CORR:PULS:PER?", ESI_BURST_PERIOD, ERK_REAL)});
}

void CBurstSet::retranslateUi()
{
    setTitle(tr("突发设置"));
    m_pLblMode->setText(tr("突发模式:"));
    m_pLblWidth->setText(tr("脉宽:"));
    m_pLblPeriod->setText(tr("周期:"));
    m_pRadioMode->setButtonText(0, tr("手动"));
    m_pRadioMode->setButtonText(1, tr("自动"));
}
