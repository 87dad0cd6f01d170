/*
 * Links the channel settings between the panel's widgets, the store kept by the base class and the
 * instrument. The constructor ties each store item to a setter that shows it and each editable
 * widget to an applier, so an edit runs from the widget's signal through slot_channelSettsChanged
 * and routeChange to the applier. Reads run the other way: queryAllSetts asks item by item, while
 * syncSettsFromPm hands its queries to runBatch as one list. External setters show a value first
 * and then run the same applier. Changes that alter the readings also restart the maximum and
 * minimum under the data mutex.
 */
#include "CChanSet.h"

#include "CTvPmComboBox.h"
#include "CTvPmLabel.h"
#include "CTvPmPushBtn.h"
#include "CTvPmSpinBox.h"
#include "VtSettingsLog.h"

#include <QCheckBox>
#include <QDebug>
#include <QMutexLocker>

namespace {

// The position in the list is the stored value: 0 is AVER and 1 is NORM. The reply parser, the
// applier and the batched refresh share the list, and the entries of m_pCmbMode follow the same
// order.
const QStringList kDetModes{"AVER", "NORM"};
// Measurement averaging options of the driver's averaging command.
constexpr M_INT32 AVG_AUTO = 0;
// The three values double as the indexes of m_pCmbAvg, so its entries must stay in the order
// automatic, manual, off.
constexpr M_INT32 AVG_MANUAL = 1;
constexpr M_INT32 AVG_OFF = 2;

} // namespace

CChanSet::CChanSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    // Rows 0 to 7 are filled below; the average count in row 4 and the reset button in row 5 have
    // no caption of their own.
    setRowCount(8);
    m_pQLblMode = makeCaption(0, "m_pQLblMode");
    m_pCmbMode = makeCombo(0, "m_pCmbMode", 2);
    // The power range shares the mode's row: only one of them is ever shown.
    m_pQLblRange = makeCaption(0, "m_pQLblRange");
    m_pCmbRange = makeCombo(0, "m_pCmbRange", 3);
    // The mode is the starting layout; adaptToChanType swaps the two pairs when a channel type
    // needs the range.
    m_pQLblRange->hide();
    m_pCmbRange->hide();
    m_pQLblFreq = makeCaption(1, "m_pQLblFreq");
    // The start value 1e9 lies far above the upper limit of 1000, so the limits bound the number
    // beside the chosen unit and not the value in Hz: 1e9 Hz fits as 1 GHz.
    m_pSpinFreq = makeUnitField(1, "m_pSpinFreq", {"THz", "GHz", "MHz", "kHz", "Hz"}, 4, 0.001, 1000, 3, 1e9);
    m_pQLblAper = makeCaption(2, "m_pQLblAper");
    m_pSpinAper = makeUnitField(2, "m_pSpinAper", {"s", "ms", "us"}, 0, 0.001, 1000, 3, 0.05);
    m_pQLblAvg = makeCaption(3, "m_pQLblAvg");
    m_pCmbAvg = makeCombo(3, "m_pCmbAvg", 3);
    m_pSpinAvgCnt = new CTvPmSpinBox(this);
    m_pSpinAvgCnt->setObjectName("m_pSpinAvgCnt");
    m_pSpinAvgCnt->setGeometry(fieldRect(4));
    m_pSpinAvgCnt->setRange(1, 1048576);
    m_pSpinAvgCnt->setValue(4);
    // Without keyboard tracking the spin box reports a typed number once it is finished; typing
    // 128 would otherwise report 1, 12 and 128.
    m_pSpinAvgCnt->setKeyboardTracking(false);
    m_pBtnAvgReset = new CTvPmPushBtn(this);
    m_pBtnAvgReset->setObjectName("m_pBtnAvgReset");
    m_pBtnAvgReset->setGeometry(fieldRect(5));
    QRect oStepPlace = captionRect(6);
    oStepPlace.setWidth(180);
    m_pChkStepDetect = makeCheck(oStepPlace, "m_pChkStepDetect");
    m_pChkOffset = makeCheck(captionRect(7), "m_pChkOffset");
    m_pSpinOffset = makeUnitField(7, "m_pSpinOffset", {"dB"}, 0, -999.99, 999.99, 2, 0);
    // The widgets all have to exist by now, because retranslateUi dereferences them unchecked.
    retranslateUi();

    adaptToChanMode(0, 0);
    // The count and the offset value start locked, to match the automatic option and an unticked
    // offset box; setUiMeasureAverageOption and setUiChannelOffsetEnabled open them later.
    m_pSpinAvgCnt->setEnabled(false);
    m_pSpinOffset->setEnabled(false);

    // The store hands its values over as M_REAL64, so integer items are cast back here. The
    // setters only show, so a value loaded from the instrument is not sent to it again.
    defineItem(ESI_CHAN_DET_MODE, [this](M_REAL64 d) { setUiChannelMode(int(d)); });
    defineItem(ESI_CHAN_AC_RANGE, [this](M_REAL64 d) { setUiACRange(int(d)); });
    defineItem(ESI_CHAN_FREQUENCY, [this](M_REAL64 d) { setUiFrequency(d); });
    defineItem(ESI_CHAN_APERTURE, [this](M_REAL64 d) { setUiAperture(d); });
    defineItem(ESI_CHAN_AVG_MODE, [this](M_REAL64 d) { setUiMeasureAverageOption(int(d)); });
    defineItem(ESI_CHAN_AVG_COUNT, [this](M_REAL64 d) { setUiMeasureAverageCount(int(d)); });
    defineItem(ESI_CHAN_STEP_DETECT, [this](M_REAL64 d) { setUiStepDetect(int(d)); });
    defineItem(ESI_CHAN_OFFSET_STATE, [this](M_REAL64 d) { setUiChannelOffsetEnabled(int(d)); });
    defineItem(ESI_CHAN_OFFSET, [this](M_REAL64 d) { setUiChannelOffset(d); });

    // In the order in which the change slot compares its senders.
    const auto slot = &CChanSet::slot_channelSettsChanged;
    // All these widgets report to the same slot, and the sender selects which lambda runs. The
    // lambda returns the applier's status to the base class.
    watchWidget(m_pCmbMode, this, slot, [this] { return applyChannelMode(); });
    watchWidget(m_pCmbRange, this, slot, [this] { return applyACRange(); });
    watchWidget(m_pSpinFreq, this, slot, [this] { return applyFrequency(); });
    watchWidget(m_pSpinAper, this, slot, [this] { return applyAperture(); });
    watchWidget(m_pCmbAvg, this, slot, [this] { return applyMeasureAverageOption(); });
    watchWidget(m_pSpinAvgCnt, this, slot, [this] { return applyMeasureAverageCount(); });
    watchWidget(m_pChkStepDetect, this, slot, [this] { return applyStepDetect(); });
    watchWidget(m_pBtnAvgReset, this, slot, [this] { return setMeasureAverageCountDefault(); });
    watchWidget(m_pChkOffset, this, slot, [this] { return applyChannelOffsetEnabled(); });
    watchWidget(m_pSpinOffset, this, slot, [this] { return applyChannelOffset(); });
}

void CChanSet::slot_channelSettsChanged()
{
    // sender() is only set while the slot runs on a signal; a direct call would pass a null
    // pointer on.
    routeChange(sender());
}

// ---------------------------------------------------------------------------
// Rules

void CChanSet::adaptToChanType(M_INT32 iChanType)
{
    // Mode and range lie on the same row, so their visibility must stay opposite. The argument
    // decides here, whereas adaptToChanMode goes by the bound m_iChanType.
    const bool bRange = iChanType == EPCT_R31X;
    m_pQLblMode->setVisible(!bRange);
    m_pCmbMode->setVisible(!bRange);
    m_pQLblRange->setVisible(bRange);
    m_pCmbRange->setVisible(bRange);
    m_pBtnAvgReset->setEnabled(!bRange);
    if (!bRange) {
        // An average-only type still shows its mode, but locked; getChannelMode sets such an
        // instrument back to AVER.
        const bool bModeFree = !isAvgOnlyChanType(iChanType);
        m_pQLblMode->setEnabled(bModeFree);
        m_pCmbMode->setEnabled(bModeFree);
    }
}

void CChanSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // Mode 1 with trigger method 2 locks the aperture, mode 1 with method 0 leaves it open, and
    // EPCT_R31X locks it in either case. Only the enabled state changes, the value shown stays.
    const bool bFixed = m_iChanType == EPCT_R31X || (iTrigMeth != 0 && iChanMode == 1);
    m_pQLblAper->setEnabled(!bFixed);
    m_pSpinAper->setEnabled(!bFixed);
}

void CChanSet::switchToNormalMode(M_INT32 iChan)
{
    // Leaving when normal mode is already shown avoids a needless command and a needless restart
    // of the extremes.
    if (!isBoundChan(iChan) || m_pCmbMode->currentIndex() == 1)
        return;
    // The setter does not trigger the change slot, so the applier has to be called by hand; it
    // reads the mode back from the combo.
    setUiChannelMode(1);
    applyChannelMode();
}

// ---------------------------------------------------------------------------
// Reading from the instrument

void CChanSet::queryAllSetts()
{
    // In simulation no query goes out and the store keeps what it holds.
    if (m_pPmDrv && m_pPmDrv->m_bSimulate)
        return;
    getChannelMode();
    getACRange();
    getFrequency();
    getAperture();
    getMeasureAverageOption();
    getMeasureAverageCount();
    getStepDetect();
    getChannelOffsetEnabled();
    getChannelOffset();
}

void CChanSet::getChannelMode()
{
    if (m_iChanType == EPCT_R31X)
        return;
    QString strReply;
    M_REAL64 dMode = 0;
    // A failed query and a reply that does not parse both leave the stored mode as it was.
    if (!queryChanText("SENS%d:DET:FUNC?", strReply) ||
        !parseReply(strReply, ERK_KEYWORD, kDetModes, dMode)) {
        qCDebug(lcVtSettings).noquote() << "模式:" << strReply << "kept";
        return;
    }
    // These sensors measure the average only: an instrument that reports
    // normal mode is put back.
    if (isAvgOnlyChanType(m_iChanType) && dMode == 1) {
        sendChan("SENS%d:DET:FUNC", "AVER");
        dMode = 0;
    }
    // The reply text is passed on unchanged, so for an average-only type it can say NORM beside a
    // stored 0.
    storeQueried(ESI_CHAN_DET_MODE, dMode, "模式:", strReply);
}

void CChanSet::getACRange()
{
    if (m_iChanType != EPCT_R31X)
        return;
    QString strAuto;
    QString strRange;
    M_REAL64 dAuto = 0;
    // The -1 never reaches the store: with automatic range off the method goes on only after a
    // reply has filled dRange, and with it on 0 is stored instead.
    M_REAL64 dRange = -1;
    if (!queryChanText("SENS:POW:AC:RANG:AUTO?", strAuto) || !parseReply(strAuto, ERK_INT, {}, dAuto)) {
        qCDebug(lcVtSettings).noquote() << "量程：" << strAuto << "kept";
        return;
    }
    // Automatic range off: the fixed range, low 0 or high 1, is stored one up.
    if (dAuto == 0 &&
        (!queryChanText("SENS:POW:AC:RANG?", strRange) || !parseReply(strRange, ERK_INT, {}, dRange))) {
        qCDebug(lcVtSettings).noquote() << "量程：" << strRange << "kept";
        return;
    }
    // The stored value is the index of m_pCmbRange: 0 automatic, 1 low, 2 high. A fixed range
    // reply of 1 is thus stored as 1 + 1 = 2.
    storeQueried(ESI_CHAN_AC_RANGE, dAuto == 0 ? dRange + 1 : 0, "量程：", strAuto + ' ' + strRange);
}

void CChanSet::getFrequency()
{
    // One query with one reply is left to queryItem; only items that need two replies or a
    // correction are written out by hand.
    queryItem(ESI_CHAN_FREQUENCY, "SENS%d:FREQ?", ERK_REAL, "频率：");
}

void CChanSet::getAperture()
{
    if (m_iChanType != EPCT_R31X)
        queryItem(ESI_CHAN_APERTURE, "SENS%d:SWE:APER?", ERK_REAL, "孔径：");
}

void CChanSet::getMeasureAverageOption()
{
    // Two replies make one option. Automatic 1 gives AVG_AUTO whatever the averaging state is;
    // automatic 0 gives AVG_MANUAL with state 1 and AVG_OFF with state 0. The state is asked only
    // in the second case.
    QString strAuto;
    QString strState;
    M_REAL64 dAuto = 0;
    M_REAL64 dState = 0;
    if (!queryChanText("SENS%d:AVER:COUN:AUTO?", strAuto) || !parseReply(strAuto, ERK_ONOFF, {}, dAuto)) {
        qCDebug(lcVtSettings).noquote() << "测量平均选项：" << strAuto << "kept";
        return;
    }
    M_INT32 iOption = AVG_AUTO;
    if (dAuto == 1) {
        // Automatic count: the option is sent again so that averaging is on too.
        m_pPmDrv->sendChanMeasAvgOpt(m_iChan, AVG_AUTO);
    } else {
        if (!queryChanText("SENS%d:AVER:STAT?", strState) || !parseReply(strState, ERK_ONOFF, {}, dState)) {
            qCDebug(lcVtSettings).noquote() << "测量平均选项：" << strState << "kept";
            return;
        }
        iOption = dState == 1 ? AVG_MANUAL : AVG_OFF;
    }
    storeQueried(ESI_CHAN_AVG_MODE, iOption, "测量平均选项：", strAuto + ' ' + strState);
}

void CChanSet::getMeasureAverageCount()
{
    // The count is read under every option, because applyMeasureAverageOption sends the stored
    // count when manual is chosen.
    queryItem(ESI_CHAN_AVG_COUNT, "SENS%d:AVER:COUN?", ERK_INT, "测量平均计数：");
}

void CChanSet::getStepDetect()
{
    queryItem(ESI_CHAN_STEP_DETECT, "SENS%d:AVER:SDET?", ERK_ONOFF, "步进检测：");
}

void CChanSet::getChannelOffsetEnabled()
{
    queryItem(ESI_CHAN_OFFSET_STATE, "SENS%d:CORR:GAIN2:STAT?", ERK_ONOFF, "通道偏置使能：");
}

void CChanSet::getChannelOffset()
{
    queryItem(ESI_CHAN_OFFSET, "SENS%d:CORR:GAIN2?", ERK_REAL, "通道偏置计数：");
}

// ---------------------------------------------------------------------------
// Showing

void CChanSet::updateAllWidgets()
{
    // Each call ends in the setter registered in the constructor. Mode and range are both brought
    // up to date, although only one of them is visible.
    for (ESettsItemID e :
         {ESI_CHAN_DET_MODE, ESI_CHAN_AC_RANGE, ESI_CHAN_FREQUENCY, ESI_CHAN_APERTURE, ESI_CHAN_AVG_MODE,
          ESI_CHAN_AVG_COUNT, ESI_CHAN_STEP_DETECT, ESI_CHAN_OFFSET_STATE, ESI_CHAN_OFFSET})
        showStoredItem(e);
}

void CChanSet::setUiChannelMode(M_INT32 iMode)
{
    // showQuietly keeps the change slot from running; otherwise a value just read from the
    // instrument would be sent back to it.
    showQuietly(m_pCmbMode, iMode);
}

void CChanSet::setUiACRange(M_INT32 iRange)
{
    showQuietly(m_pCmbRange, iRange);
}

void CChanSet::setUiFrequency(M_REAL64 dFreq)
{
    showQuietly(m_pSpinFreq, dFreq);
}

void CChanSet::setUiAperture(M_REAL64 dAperture)
{
    showQuietly(m_pSpinAper, dAperture);
}

void CChanSet::setUiMeasureAverageOption(M_INT32 iOption)
{
    showQuietly(m_pCmbAvg, iOption);
    // The field is opened or locked here as well, since a quiet change runs no applier that could
    // do it.
    m_pSpinAvgCnt->setEnabled(iOption == AVG_MANUAL);
}

void CChanSet::setUiMeasureAverageCount(M_INT32 iCount)
{
    showQuietly(m_pSpinAvgCnt, iCount);
}

void CChanSet::setUiStepDetect(M_INT32 iOn)
{
    showQuietly(m_pChkStepDetect, iOn);
}

void CChanSet::setUiChannelOffsetEnabled(M_INT32 iOn)
{
    showQuietly(m_pChkOffset, iOn);
    m_pSpinOffset->setEnabled(iOn != 0);
}

void CChanSet::setUiChannelOffset(M_REAL64 dOffset)
{
    showQuietly(m_pSpinOffset, dOffset);
}

// ---------------------------------------------------------------------------
// Applying

void CChanSet::resetMaxMin()
{
    // The appliers call this with the mutex already held, so dataMutex must be recursive; the lock
    // taken here covers calls from elsewhere. The restart is given the host and no channel.
    QMutexLocker lock(dataMutex());
    if (m_pPmDrv)
        m_pPmDrv->initMaxMinValue(m_iHost);
}

M_INT32 CChanSet::applyChannelMode()
{
    M_INT32 iStatus = 0;
    {
        // One lock spans the command, the store and the restart, so a reader that takes the same
        // mutex cannot find the new mode beside the old extremes.
        QMutexLocker lock(dataMutex());
        iStatus = applyKeyword(ESI_CHAN_DET_MODE, m_pCmbMode->currentIndex(), "SENS%d:DET:FUNC", kDetModes);
        if (M_StatusOk(iStatus))
            resetMaxMin();
    }
    // Emitted after the block has given up its lock, so directly connected slots do not run under
    // it.
    if (M_StatusOk(iStatus))
        emit signal_channelModeChanged(m_iChan);
    return iStatus;
}

M_INT32 CChanSet::applyACRange()
{
    const M_INT32 iRange = m_pCmbRange->currentIndex();
    // The index is -1 when nothing is selected. No command goes out then, and the stored range is
    // shown again so that the field does not keep a choice that was not applied.
    if (iRange < 0 || iRange > 2) {
        showStoredItem(ESI_CHAN_AC_RANGE);
        return M_ERROR_INDEX_RANGE;
    }
    // The range commands carry no channel: they go to the channel's instrument.
    return applyItem(ESI_CHAN_AC_RANGE, iRange, false, [&] {
        // Indexes 1 and 2 undo the shift made in getACRange: high, index 2, is sent as 1.
        return iRange == 0 ? sendChan("SENS:POW:AC:RANG:AUTO", 1) : sendChan("SENS:POW:AC:RANG", iRange - 1);
    });
}

M_INT32 CChanSet::applyFrequency()
{
    return applyNumber(ESI_CHAN_FREQUENCY, m_pSpinFreq->value(), "SENS%d:FREQ");
}

M_INT32 CChanSet::applyAperture()
{
    return applyNumber(ESI_CHAN_APERTURE, m_pSpinAper->value(), "SENS%d:SWE:APER");
}

M_INT32 CChanSet::applyMeasureAverageOption()
{
    const M_INT32 iOption = m_pCmbAvg->currentIndex();
    // The count comes from the store and not from the field, and is read before applyItem starts.
    const M_INT32 iCount = getSettsValue_INT(ESI_CHAN_AVG_COUNT);
    const M_INT32 iStatus = applyItem(ESI_CHAN_AVG_MODE, iOption, false, [&] {
        if (!m_pPmDrv)
            return M_ERROR_NULL_POINTER;
        // The option goes first and the count only after it got through; applyItem receives the
        // status of the option.
        const M_INT32 iOptStatus = m_pPmDrv->sendChanMeasAvgOpt(m_iChan, iOption);
        // Manual averaging takes the stored count along.
        if (iOption == AVG_MANUAL && M_StatusOk(iOptStatus))
            m_pPmDrv->sendChanMeasAvgCount(m_iChan, iCount);
        return iOptStatus;
    });
    if (M_StatusOk(iStatus))
        m_pSpinAvgCnt->setEnabled(iOption == AVG_MANUAL);
    return iStatus;
}

M_INT32 CChanSet::applyMeasureAverageCount()
{
    // The locked field stops the user, this check stops calls from code. It goes by the option
    // shown.
    if (m_pCmbAvg->currentIndex() != AVG_MANUAL)
        return M_ERROR_AVG_NOT_MANUAL;
    const M_INT32 iCount = m_pSpinAvgCnt->value();
    // The driver checks the count against the channel's range itself.
    return applyItem(ESI_CHAN_AVG_COUNT, iCount, false, [&] {
        return m_pPmDrv ? m_pPmDrv->sendChanMeasAvgCount(m_iChan, iCount) : M_ERROR_NULL_POINTER;
    });
}

M_INT32 CChanSet::applyStepDetect()
{
    return applySwitch(ESI_CHAN_STEP_DETECT, m_pChkStepDetect->isChecked(), "SENS%d:AVER:SDET");
}

M_INT32 CChanSet::applyChannelOffsetEnabled()
{
    const M_INT32 iOn = m_pChkOffset->isChecked() ? 1 : 0;
    // Held from the command to the restart of the extremes; the early return releases it too.
    QMutexLocker lock(dataMutex());
    const M_INT32 iStatus = applySwitch(ESI_CHAN_OFFSET_STATE, iOn, "SENS%d:CORR:GAIN2:STAT");
    if (!M_StatusOk(iStatus))
        return iStatus;
    // Either way the readings change scale: extremes from before would mix.
    resetMaxMin();
    lock.unlock();
    // From here exactly one signal_channelOffsetChanged follows. Switching off emits it below,
    // switching on leaves it to applyChannelOffset, and if that does not succeed the condition
    // below makes up for it.
    m_pSpinOffset->setEnabled(iOn != 0);
    // The shown offset goes out only when it differs from the stored one; a
    // new one tells the views itself.
    if (iOn == 0 || !M_StatusOk(applyChannelOffset()))
        emit signal_channelOffsetChanged(m_iChan);
    // This is the status of the switch; the result of the offset only decided who emits.
    return iStatus;
}

M_INT32 CChanSet::applyChannelOffset()
{
    QMutexLocker lock(dataMutex());
    const M_INT32 iStatus = applyNumber(ESI_CHAN_OFFSET, m_pSpinOffset->value(), "SENS%d:CORR:GAIN2");
    if (!M_StatusOk(iStatus))
        return iStatus;
    // A new offset while it is on changes the readings' scale.
    if (getSettsValue_INT(ESI_CHAN_OFFSET_STATE) != 0)
        resetMaxMin();
    // The lock ends before the signal, so this method does not hold it while directly connected
    // slots run.
    lock.unlock();
    emit signal_channelOffsetChanged(m_iChan);
    return iStatus;
}

M_INT32 CChanSet::setMeasureAverageCountDefault()
{
    QMutexLocker lock(dataMutex());
    // The reset has no store item, so it goes through sendChan and not applyItem, and the stored
    // count is not touched.
    const M_INT32 iStatus = sendChan("SENS%d:AVER:RES");
    if (M_StatusOk(iStatus))
        resetMaxMin();
    else
        qCDebug(lcVtSettings) << "平均复位发送失败" << iStatus;
    return iStatus;
}

// ---------------------------------------------------------------------------
// External setters

M_INT32 CChanSet::setChModeFromExt(M_INT32 iChan, M_INT32 iMode)
{
    // The applier takes its value from the widget, so the value has to be shown first, and what
    // the widget then holds is what gets sent.
    return applyFromExt(
        iChan, [&] { setUiChannelMode(iMode); }, [this] { return applyChannelMode(); });
}

M_INT32 CChanSet::setChACRangFromExt(M_INT32 iChan, M_INT32 iRange)
{
    // Other types have no range to set and get the same answer as a wrong channel.
    if (m_iChanType != EPCT_R31X)
        return M_ERROR_NOT_CURRENT;
    return applyFromExt(
        iChan, [&] { setUiACRange(iRange); }, [this] { return applyACRange(); });
}

M_INT32 CChanSet::setChFreqFromExt(M_INT32 iChan, M_REAL64 dFreq)
{
    return applyFromExt(
        iChan, [&] { setUiFrequency(dFreq); }, [this] { return applyFrequency(); });
}

M_INT32 CChanSet::setChApertFromExt(M_INT32 iChan, M_REAL64 dAperture)
{
    return applyFromExt(
        iChan, [&] { setUiAperture(dAperture); }, [this] { return applyAperture(); });
}

M_INT32 CChanSet::setChMeasAvgFromExt(M_INT32 iChan, M_INT32 iOption)
{
    return applyFromExt(
        iChan, [&] { setUiMeasureAverageOption(iOption); }, [this] { return applyMeasureAverageOption(); });
}

M_INT32 CChanSet::setChMeasAvgCntFromExt(M_INT32 iChan, M_INT32 iCount)
{
    // Refused before the field shows a count that could not be applied.
    if (isBoundChan(iChan) && m_pCmbAvg->currentIndex() != AVG_MANUAL)
        return M_ERROR_AVG_NOT_MANUAL;
    return applyFromExt(
        iChan, [&] { setUiMeasureAverageCount(iCount); }, [this] { return applyMeasureAverageCount(); });
}

M_INT32 CChanSet::reMeasAvgCounFromExt(M_INT32 iChan)
{
    // There is no value to show first, so the channel is checked here and not through
    // applyFromExt.
    return isBoundChan(iChan) ? setMeasureAverageCountDefault() : M_ERROR_NOT_CURRENT;
}

M_INT32 CChanSet::setChStepDetectFromExt(M_INT32 iChan, M_INT32 iOn)
{
    return applyFromExt(
        iChan, [&] { setUiStepDetect(iOn); }, [this] { return applyStepDetect(); });
}

M_INT32 CChanSet::setChOffsetEnFromExt(M_INT32 iChan, M_INT32 iOn)
{
    // Switching on this way also sends the offset in the field when it differs from the stored
    // one, just as a click on the box does.
    return applyFromExt(
        iChan, [&] { setUiChannelOffsetEnabled(iOn); }, [this] { return applyChannelOffsetEnabled(); });
}

M_INT32 CChanSet::setChOffsetFromExt(M_INT32 iChan, M_REAL64 dOffset)
{
    return applyFromExt(
        iChan, [&] { setUiChannelOffset(dOffset); }, [this] { return applyChannelOffset(); });
}

// ---------------------------------------------------------------------------
// Batched refresh

void CChanSet::syncSettsFromPm()
{
    if (!batchBound())
        return;
    // The item is ignored, since state and value lead to the same signal; a batch that changes
    // both can emit it twice.
    const auto offsetChanged = [this](ESettsItemID) { emit signal_channelOffsetChanged(m_iChan); };
    QVector<SBatchEntry> vecEntries;
    if (m_iChanType == EPCT_R31X) {
        // Automatic range first; only when it is off does the fixed range count.
        SBatchEntry range;
        // Both queries are listed in advance, whereas getACRange asks the second one only when it
        // needs it. The taker sorts out which reply counts.
        range.listQueries = QStringList{"SENS:POW:AC:RANG:AUTO?", "SENS:POW:AC:RANG?"};
        range.fnTake = [this](const QStringList& listPieces) {
            M_REAL64 dAuto = 0;
            M_REAL64 dRange = 0;
            if (!parseReply(listPieces.value(0), ERK_INT, {}, dAuto))
                return;
            // Any answer other than 0 counts as automatic. The fixed ranges get the same shift as
            // in getACRange, so 0 is stored as 1.
            if (dAuto != 0)
                refreshItem(ESI_CHAN_AC_RANGE, 0);
            else if (parseReply(listPieces.value(1), ERK_INT, {}, dRange))
                refreshItem(ESI_CHAN_AC_RANGE, dRange + 1);
        };
        vecEntries << range << batchItem("SENS%d:FREQ?", ESI_CHAN_FREQUENCY, ERK_REAL);
    } else {
        vecEntries << batchItem("SENS%d:DET:FUNC?", ESI_CHAN_DET_MODE, ERK_KEYWORD, kDetModes)
                   << batchItem("SENS%d:FREQ?", ESI_CHAN_FREQUENCY, ERK_REAL)
                   << batchItem("SENS%d:SWE:APER?", ESI_CHAN_APERTURE, ERK_REAL);
    }
    // Automatic count on (or an unreadable answer) is the automatic option;
    // otherwise the averaging state tells manual from off.
    SBatchEntry option;
    option.listQueries = QStringList{"SENS%d:AVER:COUN:AUTO?", "SENS%d:AVER:STAT?"};
    option.fnTake = [this](const QStringList& listPieces) {
        M_REAL64 dAuto = 1;
        M_REAL64 dState = 0;
        // An unreadable state counts as off here, whereas getMeasureAverageOption keeps the stored
        // option when a reply cannot be read. Nothing is sent to the instrument from this path.
        if (parseReply(listPieces.value(0), ERK_ONOFF, {}, dAuto) && dAuto == 0) {
            const bool bOn = parseReply(listPieces.value(1), ERK_ONOFF, {}, dState) && dState == 1;
            refreshItem(ESI_CHAN_AVG_MODE, bOn ? AVG_MANUAL : AVG_OFF);
        } else {
            refreshItem(ESI_CHAN_AVG_MODE, AVG_AUTO);
        }
    };
    vecEntries << option << batchItem("SENS%d:AVER:COUN?", ESI_CHAN_AVG_COUNT, ERK_INT)
               << batchItem("SENS%d:AVER:SDET?", ESI_CHAN_STEP_DETECT, ERK_ONOFF)
               << batchItem("SENS%d:CORR:GAIN2:STAT?", ESI_CHAN_OFFSET_STATE, ERK_ONOFF, {}, offsetChanged)
               << batchItem("SENS%d:CORR:GAIN2?", ESI_CHAN_OFFSET, ERK_REAL, {}, offsetChanged);
    runBatch(vecEntries);
}

// ---------------------------------------------------------------------------
// Texts

void CChanSet::retranslateUi()
{
    setTitle(tr("通道设置"));
    m_pQLblMode->setText(tr("模式:"));
    // Entries are renamed in place by index, so the selection survives a change of language;
    // refilling the combo would lose it.
    m_pCmbMode->setItemText(0, tr("仅平均"));
    m_pCmbMode->setItemText(1, tr("正常"));
    m_pQLblRange->setText(tr("量程:"));
    m_pCmbRange->setItemText(0, tr("自动"));
    m_pCmbRange->setItemText(1, tr("低"));
    m_pCmbRange->setItemText(2, tr("高"));
    m_pQLblFreq->setText(tr("频率:"));
    m_pQLblAper->setText(tr("孔径:"));
    m_pQLblAvg->setText(tr("测量平均:"));
    m_pCmbAvg->setItemText(0, tr("自动"));
    m_pCmbAvg->setItemText(1, tr("手动"));
    m_pCmbAvg->setItemText(2, tr("关闭"));
    m_pBtnAvgReset->setText(tr("平均复位"));
    m_pChkStepDetect->setText(tr("步进检测"));
    m_pChkOffset->setText(tr("通道偏置:"));
}
