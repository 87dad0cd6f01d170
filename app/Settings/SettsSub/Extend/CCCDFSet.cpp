/*
 * Edits the CCDF statistics settings of a channel and converts between the units of the fields,
 * the store and the instrument. User edits pass through one change slot to the applier of the
 * sending widget; getters and the batched refresh bring instrument values back into the store. The
 * count is scaled only between field and store, whereas the threshold is kept in dBm and converted
 * to watts for each exchange with the instrument. The channel type decides whether the last row
 * holds the length or the threshold, and the container must report type and mode changes through
 * the two adapt methods.
 */
#include "CCCDFSet.h"

#include "CTvPmLabel.h"
#include "TvPmValueFunc.h"
#include "pmtv.h"

namespace {
// The field shows the count in mega-samples, the store and the instrument in
// samples.
constexpr M_REAL64 kSamplesPerMSa = 1000000.0;
} // namespace

CCCDFSet::CCCDFSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    setRowCount(4);
    m_pLblCapture = makeCaption(0);
    m_pRadioCapture = makeButtonRow(0, 3, 1);
    m_pLblEndAction = makeCaption(1);
    m_pRadioEndAction = makeButtonRow(1, 3, 0);
    m_pLblCount = makeCaption(2);
    m_pSpinCount = makeUnitField(2, {"MSa"}, 0, 0.01, 9999.99, 3, 100);
    m_pLblHMax = makeCaption(3);
    m_pSpinHMax = makeUnitField(3, {"dB"}, 0, 1, 99, 3, 50);
    // The threshold row lies over the length row; channel type 7 shows it instead.
    m_pLblThreshold = makeCaption(3);
    m_pSpinThreshold = makeUnitField(3, {"dBm"}, 0, -999, 999, 3, 70);
    m_pLblThreshold->hide();
    m_pSpinThreshold->hide();
    // Mode 0 disables the capture, end action, count and length rows until the container reports a
    // mode that allows them.
    adaptToChanMode(0, 0);

    defineItem(ESI_CCDF_CAPTURE, [this](M_REAL64 d) { showQuietly(m_pRadioCapture, d); });
    defineItem(ESI_CCDF_END_ACTION, [this](M_REAL64 d) { showQuietly(m_pRadioEndAction, d); });
    // Inverse of the scaling in applyTerminateCount: a stored 100000000 samples shows as 100 MSa.
    // Both must use the same factor, or a set-back would show a different count.
    defineItem(ESI_CCDF_COUNT, [this](M_REAL64 d) { showQuietly(m_pSpinCount, d / kSamplesPerMSa); });
    defineItem(ESI_CCDF_X_LENGTH, [this](M_REAL64 d) { showQuietly(m_pSpinHMax, d); });
    defineItem(ESI_CCDF_THRESHOLD, [this](M_REAL64 d) { showQuietly(m_pSpinThreshold, d); });
    watchWidget(m_pRadioCapture, this, &CCCDFSet::slot_CCDFSettsChanged, [this] {
        // Capture commands steer the statistics run and do not belong in a
        // recorded set-up: drop the mark the change slot has just set.
        clearRecordMark();
        return applyCapture();
    });
    watchWidget(m_pRadioEndAction, this, &CCCDFSet::slot_CCDFSettsChanged,
                [this] { return applyEndAction(); });
    watchWidget(m_pSpinCount, this, &CCCDFSet::slot_CCDFSettsChanged,
                [this] { return applyTerminateCount(); });
    watchWidget(m_pSpinHMax, this, &CCCDFSet::slot_CCDFSettsChanged, [this] { return applyCCDFHMax(); });
    watchWidget(m_pSpinThreshold, this, &CCCDFSet::slot_CCDFSettsChanged,
                [this] { return applyCCDFThreshold(); });
    retranslateUi();
}

bool CCCDFSet::isPanelChanType(M_INT32 iChanType)
{
    return isLengthChanType(iChanType) || iChanType == EPCT_R304;
}

bool CCCDFSet::isLengthChanType(M_INT32 iChanType)
{
    return iChanType == EPCT_R312 || iChanType == EPCT_R314 || iChanType == EPCT_R316 ||
           iChanType == EPCT_R326;
}

// The caller passes its own verdict on the type because the getters cover different type groups;
// the driver and simulation tests are common to them.
bool CCCDFSet::queriesFor(bool bTypeApplies) const
{
    return bTypeApplies && m_pPmDrv && !m_pPmDrv->isSimulate();
}

M_REAL64 CCCDFSet::thresholdDbm(M_REAL64 dWatts)
{
    // Watts become milliwatts first, as dBm refers to 1 mW: 1 W gives 1000 mW and so 30 dBm.
    return M_mW2dBm(dWatts * 1000.0);
}

// ---------------------------------------------------------------------------
// Getters

void CCCDFSet::queryAllSetts()
{
    // Each getter tests the channel type itself, so all can be called for any binding. The capture
    // state has no getter and keeps its stored value.
    getEndAction();
    getTerminateCount();
    getCCDFHMax();
    getCCDFThreshold();
}

void CCCDFSet::getEndAction()
{
    if (queriesFor(isPanelChanType(m_iChanType)))
        queryItem(ESI_CCDF_END_ACTION, "PST%d:CCDF:END:ACT?", ERK_INT, "终止操作：");
}

void CCCDFSet::getTerminateCount()
{
    // Read as a real because the field's upper end, 9999.99 MSa, is 9999990000 samples and exceeds
    // a 32-bit integer.
    if (queriesFor(isPanelChanType(m_iChanType)))
        queryItem(ESI_CCDF_COUNT, "PST%d:CCDF:COUN?", ERK_REAL, "终止计数：");
}

void CCCDFSet::getCCDFHMax()
{
    if (queriesFor(isLengthChanType(m_iChanType)))
        queryItem(ESI_CCDF_X_LENGTH, "PST%d:CCDF:DATA:MAX?", ERK_REAL, "CCDF水平长度：");
}

void CCCDFSet::getCCDFThreshold()
{
    // Types 15 and 16 keep the threshold in the store although the panel is
    // disabled for them.
    if (!queriesFor(isBurstChanType(m_iChanType)))
        return;
    // Done by hand instead of with queryItem, which would store the reply's watts unconverted in
    // an item kept in dBm. A failed query or unreadable number leaves the old threshold in place.
    QString strReply;
    M_REAL64 dWatts = 0;
    if (!queryChanText("PST%d:CCDF:THR?", strReply) || !parseReply(strReply, ERK_REAL, {}, dWatts))
        return;
    storeQueried(ESI_CCDF_THRESHOLD, thresholdDbm(dWatts), "CCDF阈值：", strReply);
}

// ---------------------------------------------------------------------------
// Widgets and appliers

void CCCDFSet::updateAllWidgets()
{
    for (ESettsItemID e :
         {ESI_CCDF_CAPTURE, ESI_CCDF_END_ACTION, ESI_CCDF_COUNT, ESI_CCDF_X_LENGTH, ESI_CCDF_THRESHOLD})
        showStoredItem(e);
}

M_INT32 CCCDFSet::applyCapture()
{
    // No "%d": the command addresses the channel's instrument as a whole.
    return applyIndex(ESI_CCDF_CAPTURE, m_pRadioCapture->value(), 3, "DIAG:SETT 1000,");
}

M_INT32 CCCDFSet::applyEndAction()
{
    return applyIndex(ESI_CCDF_END_ACTION, m_pRadioEndAction->value(), 3, "PST%d:CCDF:END:ACT");
}

M_INT32 CCCDFSet::applyTerminateCount()
{
    // Scaled before the check because the stored value and its range are in samples: 0.01 MSa is
    // compared and sent as 10000.
    return applyNumber(ESI_CCDF_COUNT, m_pSpinCount->value() * kSamplesPerMSa, "PST%d:CCDF:COUN");
}

M_INT32 CCCDFSet::applyCCDFHMax()
{
    const M_INT32 iStatus = applyNumber(ESI_CCDF_X_LENGTH, m_pSpinHMax->value(), "PST%d:CCDF:DATA:MAX");
    // Listeners hear of a new length only after the command succeeded; a refused or failed one
    // must not make them adapt to a value that was set back.
    if (M_StatusOk(iStatus))
        emit signal_CCDFHMaxChanged(m_iChan);
    return iStatus;
}

M_INT32 CCCDFSet::applyCCDFThreshold()
{
    const M_REAL64 dDbm = m_pSpinThreshold->value();
    // The limits are fixed dBm constants, checked here because applyItem is called below without
    // its range check. That also means a threshold equal to the stored one is sent again.
    if (!JudgeFloatIsEqualOrLittle(THRESHOLD_MIN, dDbm) || !JudgeFloatIsEqualOrLarge(THRESHOLD_MAX, dDbm)) {
        // This return comes before applyItem, which would otherwise do the set-back, so the field
        // must be restored here.
        showStoredItem(ESI_CCDF_THRESHOLD);
        return M_ERROR_OUT_OF_RANGE;
    }
    // The instrument takes watts while the store keeps dBm: 30 dBm becomes 1000 mW and goes out as
    // 1, but 30 is stored.
    const M_REAL64 dWatts = M_dBm2mW(dDbm) / 1000.0;
    return applyItem(ESI_CCDF_THRESHOLD, dDbm, false, [&] { return sendChan("PST%d:CCDF:THR", dWatts); });
}

void CCCDFSet::slot_CCDFSettsChanged()
{
    routeChange(sender());
}

// ---------------------------------------------------------------------------
// Rules of the container

void CCCDFSet::adaptToChanType(M_INT32 iChanType)
{
    if (!isPanelChanType(iChanType)) {
        // The panel is greyed out but stays visible, and the last row keeps whichever pair it
        // showed before.
        setEnabled(false);
        return;
    }
    setEnabled(true);
    // Length and threshold occupy the same place, so each pair is shown exactly when the other is
    // hidden.
    const bool bThreshold = iChanType == EPCT_R304;
    m_pLblHMax->setVisible(!bThreshold);
    m_pSpinHMax->setVisible(!bThreshold);
    m_pLblThreshold->setVisible(bThreshold);
    m_pSpinThreshold->setVisible(bThreshold);
}

void CCCDFSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // Both conditions must hold: mode 1 with trigger method 1 still disables the rows. The
    // threshold pair is not in the list, so it depends on the panel's own enabled state alone.
    const bool bOn = iChanMode == 1 && iTrigMeth == 0;
    for (QWidget* w : {static_cast<QWidget*>(m_pLblCapture), static_cast<QWidget*>(m_pRadioCapture),
                       static_cast<QWidget*>(m_pLblEndAction), static_cast<QWidget*>(m_pRadioEndAction),
                       static_cast<QWidget*>(m_pLblCount), static_cast<QWidget*>(m_pSpinCount),
                       static_cast<QWidget*>(m_pLblHMax), static_cast<QWidget*>(m_pSpinHMax)})
        w->setEnabled(bOn);
}

// ---------------------------------------------------------------------------
// Batched refresh

CTvPmSettsBase::SBatchEntry CCCDFSet::thresholdBatchEntry()
{
    // Built by hand because batchItem would compare the reply's watts with the stored dBm and see
    // a change where there is none. With 0.001 W read and 0 dBm stored, the conversion gives equal
    // values and nothing is redrawn.
    SBatchEntry entry;
    entry.listQueries << QStringLiteral("PST%d:CCDF:THR?");
    entry.fnTake = [this](const QStringList& listPieces) {
        M_REAL64 dWatts = 0;
        if (parseReply(listPieces.value(0), ERK_REAL, {}, dWatts))
            refreshItem(ESI_CCDF_THRESHOLD, thresholdDbm(dWatts));
    };
    return entry;
}

void CCCDFSet::syncSettsFromPm()
{
    if (!isPanelChanType(m_iChanType))
        return;
    QVector<SBatchEntry> vecEntries{batchItem("PST%d:CCDF:END:ACT?", ESI_CCDF_END_ACTION, ERK_INT),
                                    batchItem("PST%d:CCDF:COUN?", ESI_CCDF_COUNT, ERK_REAL)};
    // Asks only for the item whose row is visible, so the compound query has three parts for
    // either kind of channel.
    if (m_iChanType == EPCT_R304)
        vecEntries << thresholdBatchEntry();
    else
        vecEntries << batchItem("PST%d:CCDF:DATA:MAX?", ESI_CCDF_X_LENGTH, ERK_REAL, {},
                                [this](ESettsItemID) { emit signal_CCDFHMaxChanged(m_iChan); });
    runBatch(vecEntries);
}

void CCCDFSet::retranslateUi()
{
    setTitle(tr("CCDF设置"));
    m_pLblCapture->setText(tr("捕获设置:"));
    m_pLblEndAction->setText(tr("终止操作:"));
    m_pLblCount->setText(tr("终止计数:"));
    m_pLblHMax->setText(tr("水平长度:"));
    m_pLblThreshold->setText(tr("阈值:"));
    // Button numbers are the values stored and sent, so the order of these captions must stay that
    // of the command's numbers.
    m_pRadioCapture->setButtonText(0, tr("停止"));
    m_pRadioCapture->setButtonText(1, tr("运行"));
    m_pRadioCapture->setButtonText(2, tr("复位"));
    m_pRadioEndAction->setButtonText(0, tr("停止"));
    m_pRadioEndAction->setButtonText(1, tr("清除"));
    m_pRadioEndAction->setButtonText(2, tr("减半"));
}
