/*
 * Runs the trigger settings panel of the bound channel, whose nine fields each stand for one item
 * of the settings store. A user's change arrives at one slot and is routed to the field's apply
 * method, which hands the value, the item and the command to the base class; the external setters
 * fill the field first and then run the same apply method. Readings come singly through the
 * getters or together through syncSettsFromPm. Which rows are enabled follows from the channel
 * type, the channel mode and the trigger method, then from the source, then from the trigger mode,
 * and the adapt methods call each other in that order.
 */
#include "CTrigSet.h"

#include "CTvPmComboBox.h"
#include "CTvPmLabel.h"
#include "VtSettingsLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>

namespace {

// The place in the list is both the stored value and the button index: 0 is internal, 1 external.
// The trigger-method panel stores the source with the same two numbers, so the order must not
// change.
const QStringList kSources{"INT", "EXT"};
const QStringList kSlopes{"POS", "NEG"};
const QStringList kTimeUnits{"s", "ms", "us", "ns"};
constexpr int kModes = 3;     // auto level, normal, auto; the instrument counts them the other way
constexpr int kPositions = 3; // left, middle, right

// Host types whose instruments answer the position query in the refresh.
bool hostHasPositionQuery(M_INT32 iHostType)
{
    switch (iHostType) {
    case EPHT_R312:
    case EPHT_R314:
    case EPHT_R315:
    case EPHT_R316:
    case EPHT_R333:
    case EPHT_R305:
    case EPHT_R325:
    case EPHT_R326:
        return true;
    default:
        return false;
    }
}

// Type 1 and the average-only sensors: no holdoff in a triggered mode, no
// trigger output.
bool isType1OrAvgOnly(M_INT32 iChanType)
{
    return iChanType == EPCT_R31X || CTvPmSettsBase::isAvgOnlyChanType(iChanType);
}

// The instrument's trigger mode n as the combo's index, 2 - n.
bool parseTrigMode(const QString& strReply, M_REAL64& dIndex)
{
    M_REAL64 dMode = 0;
    // A reply that is no integer or lies outside 0 to 2 is refused, and dIndex stays as the caller
    // set it.
    if (!CTvPmSettsBase::parseReply(strReply, CTvPmSettsBase::ERK_INT, {}, dMode) || dMode < 0 ||
        dMode >= kModes)
        return false;
    // A reply of 2 becomes index 0 and a reply of 0 becomes index 2; 1 stays 1. applyTrigMode uses
    // the same turn when it sends.
    dIndex = kModes - 1 - dMode;
    return true;
}

} // namespace

CTrigSet::CTrigSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    setRowCount(9);
    m_pQLblSource = makeCaption(0, "m_pQLblSource");
    m_pRadioSource = makeButtonRow(0, "m_pRadioSource", 2, 0);
    m_pQLblMode = makeCaption(1, "m_pQLblMode");
    m_pCmbMode = makeCombo(1, "m_pCmbMode", kModes);
    m_pQLblLevel = makeCaption(2, "m_pQLblLevel");
    m_pSpinLevel = makeUnitField(2, "m_pSpinLevel", {"dBm"}, 0, -99.99, 99.99, 2, 0);
    m_pQLblDelay = makeCaption(3, "m_pQLblDelay");
    m_pSpinDelay = makeUnitField(3, "m_pSpinDelay", kTimeUnits, 0, -1000, 1000, 3, 0);
    m_pQLblSlope = makeCaption(4, "m_pQLblSlope");
    m_pRadioSlope = makeButtonRow(4, "m_pRadioSlope", 2, 0);
    m_pQLblPosition = makeCaption(5, "m_pQLblPosition");
    m_pRadioPosition = makeButtonRow(5, "m_pRadioPosition", kPositions, 0);
    m_pQLblHoldoff = makeCaption(6, "m_pQLblHoldoff");
    m_pSpinHoldoff = makeUnitField(6, "m_pSpinHoldoff", kTimeUnits, 0, 0, 1000, 3, 1e-6);
    m_pQLblHysteresis = makeCaption(7, "m_pQLblHysteresis");
    m_pSpinHysteresis = makeUnitField(7, "m_pSpinHysteresis", {tr("dB")}, 0, -99.99, 99.99, 2, 0);
    // The last row has no caption of its own: the check box takes the caption's place, widened to
    // 180 pixels.
    QRect oOutputPlace = captionRect(8);
    oOutputPlace.setWidth(180);
    m_pChkOutput = makeCheck(oOutputPlace, "m_pChkOutput");
    // Writes into the captions, buttons and combo items made above, so it must come after them.
    retranslateUi();
    // Mode 0 with method 0 turns off every row but the output check box, until the state of a real
    // channel is applied. Method 0 also keeps this call from reading the stored source.
    adaptToChanMode(0, 0);

    // These functions only show a value. Items that are an index arrive as a real number and are
    // cut to int.
    defineItem(ESI_TRIG_SOURCE, [this](M_REAL64 d) { setUiTrigSource(int(d)); });
    defineItem(ESI_TRIG_MODE, [this](M_REAL64 d) { setUiTrigMode(int(d)); });
    defineItem(ESI_TRIG_LEVEL, [this](M_REAL64 d) { setUiTrigLevel(d); });
    defineItem(ESI_TRIG_DELAY, [this](M_REAL64 d) { setUiTrigDelay(d); });
    defineItem(ESI_TRIG_SLOPE, [this](M_REAL64 d) { setUiTrigEdge(int(d)); });
    defineItem(ESI_TRIG_POSITION, [this](M_REAL64 d) { setUiTrigPosition(int(d)); });
    defineItem(ESI_TRIG_HOLDOFF, [this](M_REAL64 d) { setUiTrigHoldoff(d); });
    defineItem(ESI_TRIG_HYSTERESIS, [this](M_REAL64 d) { setUiTrigHysteresis(d); });
    defineItem(ESI_TRIG_OUTPUT, [this](M_REAL64 d) { setUiTrigOutput(int(d)); });

    const auto slot = &CTrigSet::slot_triggerSettsChanged;
    watchWidget(m_pRadioSource, this, slot, [this] { return applyTrigSource(); });
    watchWidget(m_pCmbMode, this, slot, [this] { return applyTrigMode(); });
    watchWidget(m_pSpinLevel, this, slot, [this] { return applyTrigLevel(); });
    watchWidget(m_pSpinDelay, this, slot, [this] { return applyTrigDelay(); });
    watchWidget(m_pRadioSlope, this, slot, [this] { return applyTrigEdge(); });
    watchWidget(m_pRadioPosition, this, slot, [this] { return applyTrigPosition(); });
    watchWidget(m_pSpinHoldoff, this, slot, [this] { return applyTrigHoldoff(); });
    watchWidget(m_pSpinHysteresis, this, slot, [this] { return applyTrigHysteresis(); });
    watchWidget(m_pChkOutput, this, slot, [this] { return applyTrigOutput(); });
}

void CTrigSet::slot_triggerSettsChanged()
{
    // sender() tells which of the nine fields changed. It is null outside a signal, so this slot
    // is of no use when called directly.
    routeChange(sender());
}

// ---------------------------------------------------------------------------
// Rules

void CTrigSet::enableRow(QWidget* pCaption, QWidget* pField, bool bOn)
{
    // Caption and field are switched together, which lets adaptToTrigMode and adaptToTrigSource
    // ask the caption alone for the state of its row.
    pCaption->setEnabled(bOn);
    pField->setEnabled(bOn);
}

void CTrigSet::adaptToChanType(M_INT32 iChanType)
{
    const bool bOn = iChanType != EPCT_R31X;
    setEnabled(bOn);
    // A disabled panel disables its children as well, so the check box needs a state of its own
    // only while the panel is on.
    if (bOn)
        m_pChkOutput->setEnabled(!isAvgOnlyChanType(iChanType));
}

void CTrigSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    const bool bTrig = iTrigMeth != 0;
    const bool bNormal = iChanMode != 0;
    // This row must be set before adaptToTrigSource is called below, which reads its state.
    enableRow(m_pQLblSource, m_pRadioSource, bTrig && bNormal);
    // Delay and slope are off only when method and mode are both 0; one of them being set is
    // enough to turn them on.
    enableRow(m_pQLblDelay, m_pSpinDelay, bTrig || bNormal);
    enableRow(m_pQLblSlope, m_pRadioSlope, bTrig || bNormal);
    // With a trigger the sensor type decides, in free run the channel mode. An average-only sensor
    // thus has no holdoff with method 1, whatever the mode, but has it with method 0 and mode 1.
    enableRow(m_pQLblHoldoff, m_pSpinHoldoff, bTrig ? !isType1OrAvgOnly(m_iChanType) : bNormal);
    // Position needs a trigger, a mode other than 0, a channel type that is not locked and a host
    // other than this one, which getTriggerPosition does not ask either.
    enableRow(m_pQLblPosition, m_pRadioPosition,
              bTrig && bNormal && !isLockedChanType(m_iChanType) && m_iHostType != EPHT_N140Q);
    enableRow(m_pQLblHysteresis, m_pSpinHysteresis, bTrig && bNormal && !isLockedChanType(m_iChanType));
    if (bTrig) {
        adaptToTrigSource(getSettsValue_INT(ESI_TRIG_SOURCE));
    } else {
        enableRow(m_pQLblMode, m_pCmbMode, false);
        enableRow(m_pQLblLevel, m_pSpinLevel, false);
    }
}

void CTrigSet::adaptToTrigMode(M_INT32 iMode)
{
    // isEnabledTo(this) leaves the panel's own state out. isEnabled() would be false for each row
    // of a disabled panel, and the level would then stay off after the panel comes back. Index 0
    // is the automatic level, so there is none to enter.
    enableRow(m_pQLblLevel, m_pSpinLevel, m_pQLblMode->isEnabledTo(this) && iMode != 0);
}

void CTrigSet::adaptToTrigSource(M_INT32 iSource)
{
    // Mode and level belong to the internal source alone: external (1) and no source (-1) both
    // turn them off, as does a source row that is off itself.
    if (isLockedChanType(m_iChanType) || !m_pQLblSource->isEnabledTo(this) || iSource != 0) {
        enableRow(m_pQLblMode, m_pCmbMode, false);
        enableRow(m_pQLblLevel, m_pSpinLevel, false);
        return;
    }
    // The mode row goes on first because adaptToTrigMode reads its state to decide on the level.
    enableRow(m_pQLblMode, m_pCmbMode, true);
    adaptToTrigMode(getSettsValue_INT(ESI_TRIG_MODE));
}

void CTrigSet::resetTrigSource(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return;
    // The store must already hold the new method and mode. Method 0 gives -1 whatever the mode,
    // method 1 with mode 0 gives 1, and method 1 with mode 1 gives 0.
    M_INT32 iWanted = 0;
    if (getSettsValue_INT(ESI_TRIG_METHOD) == 0)
        iWanted = -1; // free run has no source
    else if (getSettsValue_INT(ESI_CHAN_DET_MODE) == 0)
        iWanted = 1; // average only triggers externally
    // Buttons that already show the wanted source are left alone, so no command is repeated.
    if (m_pRadioSource->value() == iWanted)
        return;
    // Not quiet: the change goes the way of a user's choice.
    m_pRadioSource->setValue(iWanted);
}

// ---------------------------------------------------------------------------
// Reading from the instrument

void CTrigSet::queryAllSetts()
{
    // A simulated driver has no instrument to ask, so the stored values stay.
    if (m_pPmDrv && m_pPmDrv->m_bSimulate)
        return;
    // The source is not among these eight: the trigger-method panel reads it together with the
    // method.
    getTriggerMode();
    getTriggerLevel();
    getTriggerDelay();
    getTriggerEdge();
    getTriggerPosition();
    getTriggerHoldoff();
    getTrigerHysteresis();
    getTriggerOutputEnabled();
}

void CTrigSet::getTriggerMode()
{
    if (!isTraceChanType(m_iChanType))
        return;
    QString strReply;
    M_REAL64 dIndex = 0;
    // A failed query and a reply that parseTrigMode refuses both end here with the stored mode
    // kept. The mode has to be turned around before it is stored, which is why it does not go
    // through queryItem like the other items.
    if (!queryChanText("TRIG%d:MODE?", strReply) || !parseTrigMode(strReply, dIndex)) {
        qCDebug(lcVtSettings).noquote() << "触发模式：" << strReply << "kept";
        return;
    }
    storeQueried(ESI_TRIG_MODE, dIndex, "触发模式：", strReply);
}

void CTrigSet::getTriggerLevel()
{
    if (isTraceChanType(m_iChanType))
        queryItem(ESI_TRIG_LEVEL, "TRIG:SEQ%d:LEV?", ERK_REAL, "触发电平：");
}

void CTrigSet::getTriggerDelay()
{
    if (m_iChanType != EPCT_R31X)
        queryItem(ESI_TRIG_DELAY, "TRIG:SEQ%d:DEL?", ERK_REAL, "触发延时：");
}

void CTrigSet::getTriggerEdge()
{
    // The place of the reply in kSlopes is what gets stored: POS is 0 and NEG is 1, the same as
    // the button indexes.
    if (m_iChanType != EPCT_R31X)
        queryItem(ESI_TRIG_SLOPE, "TRIG:SEQ%d:SLOP?", ERK_KEYWORD, "触发沿：", kSlopes);
}

void CTrigSet::getTriggerPosition()
{
    if (isTraceChanType(m_iChanType) && m_iHostType != EPHT_N140Q)
        queryItem(ESI_TRIG_POSITION, "TRIG:SEQ%d:POS?", ERK_INT, "触发位置：");
}

void CTrigSet::getTriggerHoldoff()
{
    if (isTraceChanType(m_iChanType))
        queryItem(ESI_TRIG_HOLDOFF, "TRIG:SEQ%d:HOLD?", ERK_REAL, "触发释抑：");
}

void CTrigSet::getTrigerHysteresis()
{
    if (isTraceChanType(m_iChanType))
        queryItem(ESI_TRIG_HYSTERESIS, "TRIG:SEQ%d:HYST?", ERK_REAL, "触发迟滞：");
}

void CTrigSet::getTriggerOutputEnabled()
{
    // The output is asked for just where adaptToChanType leaves the check box on.
    if (!isType1OrAvgOnly(m_iChanType))
        queryItem(ESI_TRIG_OUTPUT, "OUTP:TRIG%d?", ERK_ONOFF, "触发沿输出使能：");
}

// ---------------------------------------------------------------------------
// Showing

void CTrigSet::updateAllWidgets()
{
    // The source comes before the mode, so that adaptToTrigMode finds the mode row already
    // switched for the stored source.
    for (ESettsItemID e : {ESI_TRIG_SOURCE, ESI_TRIG_MODE, ESI_TRIG_LEVEL, ESI_TRIG_DELAY, ESI_TRIG_SLOPE,
                           ESI_TRIG_POSITION, ESI_TRIG_HOLDOFF, ESI_TRIG_HYSTERESIS, ESI_TRIG_OUTPUT})
        showStoredItem(e);
}

void CTrigSet::setUiTrigSource(M_INT32 iSource)
{
    // Free run has no source to show.
    showQuietly(m_pRadioSource, getSettsValue_INT(ESI_TRIG_METHOD) == 0 ? -1 : iSource);
    // The given source is passed on even when the buttons show -1. In free run mode and level
    // still stay off, because adaptToChanMode has disabled the source row.
    adaptToTrigSource(iSource);
}

void CTrigSet::setUiTrigMode(M_INT32 iMode)
{
    showQuietly(m_pCmbMode, iMode);
    // The level row follows the argument and not the store: setTrigModeFromExt shows a mode before
    // it is applied.
    adaptToTrigMode(iMode);
}

void CTrigSet::setUiTrigLevel(M_REAL64 dLevel)
{
    showQuietly(m_pSpinLevel, dLevel);
}

void CTrigSet::setUiTrigDelay(M_REAL64 dDelay)
{
    showQuietly(m_pSpinDelay, dDelay);
}

void CTrigSet::setUiTrigEdge(M_INT32 iSlope)
{
    showQuietly(m_pRadioSlope, iSlope);
}

void CTrigSet::setUiTrigPosition(M_INT32 iPosition)
{
    showQuietly(m_pRadioPosition, iPosition);
}

void CTrigSet::setUiTrigHoldoff(M_REAL64 dHoldoff)
{
    showQuietly(m_pSpinHoldoff, dHoldoff);
}

void CTrigSet::setUiTrigHysteresis(M_REAL64 dHysteresis)
{
    showQuietly(m_pSpinHysteresis, dHysteresis);
}

void CTrigSet::setUiTrigOutput(M_INT32 iOn)
{
    showQuietly(m_pChkOutput, iOn);
}

// ---------------------------------------------------------------------------
// Applying

M_INT32 CTrigSet::applyTrigSource()
{
    const M_INT32 iSource = m_pRadioSource->value();
    if (iSource == -1) {
        // No source chosen (free run): nothing to send.
        setUiTrigSource(-1);
        // Counts as success although nothing is sent or stored here; showing -1 has already turned
        // the mode and level rows off.
        return 0;
    }
    // The button index picks the word from kSources, so 1 sends EXT.
    const M_INT32 iStatus = applyKeyword(ESI_TRIG_SOURCE, iSource, "TRIG:SEQ%d:SOUR", kSources);
    // Rows and listeners follow only a source that was accepted; on a failure the status alone
    // goes back to the caller.
    if (M_StatusOk(iStatus)) {
        adaptToTrigSource(iSource);
        emit signal_triggerSourceChanged(m_iChan);
    }
    return iStatus;
}

M_INT32 CTrigSet::applyTrigMode()
{
    const M_INT32 iIndex = m_pCmbMode->currentIndex();
    // A combo box without a selection reports -1. The stored mode is shown again so that the field
    // does not stay empty.
    if (iIndex < 0 || iIndex >= kModes) {
        showStoredItem(ESI_TRIG_MODE);
        return M_ERROR_INDEX_RANGE;
    }
    // The store gets the combo index while the instrument gets the turned number: index 0 is sent
    // as 2, index 2 as 0.
    const M_INT32 iStatus =
        applyItem(ESI_TRIG_MODE, iIndex, false, [&] { return sendChan("TRIG%d:MODE", kModes - 1 - iIndex); });
    if (M_StatusOk(iStatus)) {
        // Normal and auto trigger on the level: it goes out once more.
        if (iIndex != 0)
            sendChan("TRIG:SEQ%d:LEV", getSettsValue_REAL(ESI_TRIG_LEVEL));
        adaptToTrigMode(iIndex);
    }
    return iStatus;
}

M_INT32 CTrigSet::applyTrigLevel()
{
    return applyNumber(ESI_TRIG_LEVEL, m_pSpinLevel->value(), "TRIG:SEQ%d:LEV");
}

M_INT32 CTrigSet::applyTrigDelay()
{
    return applyNumber(ESI_TRIG_DELAY, m_pSpinDelay->value(), "TRIG:SEQ%d:DEL");
}

M_INT32 CTrigSet::applyTrigEdge()
{
    return applyKeyword(ESI_TRIG_SLOPE, m_pRadioSlope->value(), "TRIG:SEQ%d:SLOP", kSlopes);
}

M_INT32 CTrigSet::applyTrigPosition()
{
    // kPositions is the number of valid indexes, so left, middle and right are 0, 1 and 2.
    return applyIndex(ESI_TRIG_POSITION, m_pRadioPosition->value(), kPositions, "TRIG:SEQ%d:POS");
}

M_INT32 CTrigSet::applyTrigHoldoff()
{
    return applyNumber(ESI_TRIG_HOLDOFF, m_pSpinHoldoff->value(), "TRIG:SEQ%d:HOLD");
}

M_INT32 CTrigSet::applyTrigHysteresis()
{
    return applyNumber(ESI_TRIG_HYSTERESIS, m_pSpinHysteresis->value(), "TRIG:SEQ%d:HYST");
}

M_INT32 CTrigSet::applyTrigOutput()
{
    return applySwitch(ESI_TRIG_OUTPUT, m_pChkOutput->isChecked(), "OUTP:TRIG%d");
}

// ---------------------------------------------------------------------------
// External setters

M_INT32 CTrigSet::setTrigSourceFromExt(M_INT32 iChan, M_INT32 iSource)
{
    // The apply step takes the source from the buttons, not from iSource. In free run
    // setUiTrigSource shows -1, so the apply step sends nothing and returns 0.
    return applyFromExt(
        iChan, [&] { setUiTrigSource(iSource); }, [this] { return applyTrigSource(); });
}

M_INT32 CTrigSet::setTrigModeFromExt(M_INT32 iChan, M_INT32 iModeIndex)
{
    // iModeIndex counts like the combo box, not like the instrument: 0 asks for the automatic
    // level and is sent as 2.
    return applyFromExt(
        iChan, [&] { setUiTrigMode(iModeIndex); }, [this] { return applyTrigMode(); });
}

M_INT32 CTrigSet::setTrigLevelFromExt(M_INT32 iChan, M_REAL64 dLevel)
{
    // What is sent is what the field holds after dLevel was put into it, since applyTrigLevel
    // reads the field. The other numeric setters work the same way.
    return applyFromExt(
        iChan, [&] { setUiTrigLevel(dLevel); }, [this] { return applyTrigLevel(); });
}

M_INT32 CTrigSet::setTrigDelayFromExt(M_INT32 iChan, M_REAL64 dDelay)
{
    return applyFromExt(
        iChan, [&] { setUiTrigDelay(dDelay); }, [this] { return applyTrigDelay(); });
}

M_INT32 CTrigSet::setTrigEdgeFromExt(M_INT32 iChan, M_INT32 iSlope)
{
    return applyFromExt(
        iChan, [&] { setUiTrigEdge(iSlope); }, [this] { return applyTrigEdge(); });
}

M_INT32 CTrigSet::setTrigPstFromExt(M_INT32 iChan, M_INT32 iPosition)
{
    return applyFromExt(
        iChan, [&] { setUiTrigPosition(iPosition); }, [this] { return applyTrigPosition(); });
}

M_INT32 CTrigSet::setTrigHoldoffFromExt(M_INT32 iChan, M_REAL64 dHoldoff)
{
    return applyFromExt(
        iChan, [&] { setUiTrigHoldoff(dHoldoff); }, [this] { return applyTrigHoldoff(); });
}

M_INT32 CTrigSet::setTrigHystFromExt(M_INT32 iChan, M_REAL64 dHysteresis)
{
    return applyFromExt(
        iChan, [&] { setUiTrigHysteresis(dHysteresis); }, [this] { return applyTrigHysteresis(); });
}

M_INT32 CTrigSet::setTrigOutEnFromExt(M_INT32 iChan, M_INT32 iOn)
{
    return applyFromExt(
        iChan, [&] { setUiTrigOutput(iOn); }, [this] { return applyTrigOutput(); });
}

// ---------------------------------------------------------------------------
// Batched refresh

void CTrigSet::syncSettsFromPm()
{
    if (!batchBound() || m_iChanType == EPCT_R31X)
        return;
    // Three cases follow: average-only sensors refresh source, delay and slope, trace sensors
    // these and the rest, and other types nothing. The position is decided separately by the host
    // type.
    const bool bAvgOnly = isAvgOnlyChanType(m_iChanType);
    if (!bAvgOnly && !isTraceChanType(m_iChanType))
        return;
    // The source takes no reply: the trigger-method panel's refresh has just
    // stored it; the buttons follow the store.
    SBatchEntry source;
    source.fnTake = [this](const QStringList&) {
        // The trigger-method refresh stores -1 for free run and the buttons show free run as -1
        // too, so an unchanged free run raises no signal.
        const M_INT32 iStored = getSettsValue_INT(ESI_TRIG_SOURCE);
        if (m_pRadioSource->value() != iStored) {
            setUiTrigSource(iStored);
            emit signal_triggerSourceChanged(m_iChan);
        }
    };
    QVector<SBatchEntry> vecEntries{source};
    if (!bAvgOnly) {
        SBatchEntry mode;
        mode.listQueries << "TRIG%d:MODE?";
        mode.fnTake = [this](const QStringList& listPieces) {
            M_REAL64 dIndex = 0;
            // A refused reply leaves the stored mode alone; an accepted one is refreshed with the
            // turned index, so a reply of 1 gives 1 and a reply of 2 gives 0.
            if (parseTrigMode(listPieces.value(0), dIndex))
                refreshItem(ESI_TRIG_MODE, dIndex);
        };
        vecEntries << mode << batchItem("TRIG:SEQ%d:LEV?", ESI_TRIG_LEVEL, ERK_REAL);
    }
    // Delay and slope are asked for both kinds of sensor, so they stand outside the two blocks for
    // trace sensors.
    vecEntries << batchItem("TRIG:SEQ%d:DEL?", ESI_TRIG_DELAY, ERK_REAL)
               << batchItem("TRIG:SEQ%d:SLOP?", ESI_TRIG_SLOPE, ERK_KEYWORD, kSlopes);
    if (!bAvgOnly) {
        vecEntries << batchItem("TRIG:SEQ%d:HOLD?", ESI_TRIG_HOLDOFF, ERK_REAL)
                   << batchItem("TRIG:SEQ%d:HYST?", ESI_TRIG_HYSTERESIS, ERK_REAL)
                   << batchItem("OUTP:TRIG%d?", ESI_TRIG_OUTPUT, ERK_ONOFF);
    }
    // The host type alone decides here, while getTriggerPosition goes by the channel type and
    // excludes one host type. A new host type therefore concerns both places.
    if (hostHasPositionQuery(m_iHostType))
        vecEntries << batchItem("TRIG:SEQ%d:POS?", ESI_TRIG_POSITION, ERK_INT);
    // Up to here entries were only gathered. The queries and the functions that take their replies
    // are left to this call.
    runBatch(vecEntries);
}

// ---------------------------------------------------------------------------
// Texts

void CTrigSet::retranslateUi()
{
    setTitle(tr("触发设置"));
    m_pQLblSource->setText(tr("触发源:"));
    m_pRadioSource->setButtonText(0, tr("内部"));
    m_pRadioSource->setButtonText(1, tr("外部"));
    m_pQLblMode->setText(tr("触发模式:"));
    // The item order carries the meaning of the stored index, so a text may change but not its
    // place. The items are renamed in place, which keeps the current selection.
    m_pCmbMode->setItemText(0, tr("自动电平"));
    m_pCmbMode->setItemText(1, tr("正常"));
    m_pCmbMode->setItemText(2, tr("自动"));
    m_pQLblLevel->setText(tr("触发电平:"));
    m_pQLblDelay->setText(tr("触发延时:"));
    m_pQLblSlope->setText(tr("触发沿:"));
    m_pRadioSlope->setButtonText(0, tr("上升沿"));
    m_pRadioSlope->setButtonText(1, tr("下降沿"));
    m_pQLblPosition->setText(tr("触发位置:"));
    m_pRadioPosition->setButtonText(0, tr("左"));
    m_pRadioPosition->setButtonText(1, tr("中"));
    m_pRadioPosition->setButtonText(2, tr("右"));
    m_pQLblHoldoff->setText(tr("触发释抑:"));
    m_pQLblHysteresis->setText(tr("触发迟滞:"));
    // This unit was translated when the field was made, so it has to be renamed with the other
    // texts; the level's dBm is not translated.
    m_pSpinHysteresis->m_pQCmbUnit->setItemText(0, tr("dB"));
    m_pChkOutput->setText(tr("触发输出使能"));
}
