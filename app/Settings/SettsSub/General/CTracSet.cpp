/*
 * Shows, reads and applies the trace settings of the bound channel. Vertical centre and scale are
 * each stored twice, once for dBm and once for W, and the unit picks the pair in use, so the unit
 * has to be read and stored before them. An edit runs from the widget through routeChange to an
 * applier, which sends it and, for the unit and the scales, emits signal_traceSettsChanged.
 * Replies run the other way, into the store and through the registered setters to the widgets.
 * Whether vertical replies are used depends on m_bVertScaleQuery, which queryAllSetts derives from
 * the host type and its firmware version.
 */
#include "CTracSet.h"

#include "CTvPmLabel.h"
#include "CTvPmSpinBox.h"
#include "SettsUnits.h"
#include "VtSettingsLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>

namespace {

// The positions in both lists are the stored values and the button numbers of the radio rows, so
// lists and buttons must keep the same order: unit 1 is W, video bandwidth 2 is MED.
const QStringList kUnits{"DBM", "W"};
const QStringList kVideoBands{"OFF", "LOW", "MED", "HIGH"};

QStringList hScaleUnits()
{
    // Built on every call and not kept as a constant, because tr() returns the text of the
    // language installed at that moment.
    return {CTracSet::tr("s/格"), CTracSet::tr("ms/格"), CTracSet::tr("us/格"), CTracSet::tr("ns/格")};
}

QStringList wattPerDivUnits()
{
    // adaptToTraceUnit uses this list with the same WATT_BASE index as SettsUnits::watt(), so the
    // order of the entries must not change on its own.
    return {CTracSet::tr("MW/格"), CTracSet::tr("kW/格"), CTracSet::tr("W/格"),  CTracSet::tr("mW/格"),
            CTracSet::tr("uW/格"), CTracSet::tr("nW/格"), CTracSet::tr("pW/格"), CTracSet::tr("fW/格")};
}

void setUnitTexts(CTvPmDBLSpin* pField, const QStringList& listTexts)
{
    // Stops at the shorter of the two: surplus texts are dropped and surplus entries keep their
    // old text. Renaming in place leaves the chosen unit alone.
    for (int i = 0; i < listTexts.size() && i < pField->m_pQCmbUnit->count(); ++i)
        pField->m_pQCmbUnit->setItemText(i, listTexts.at(i));
}

} // namespace

// Vertical queries count as supported until queryAllSetts has looked at the firmware version.
CTracSet::CTracSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent), m_bVertScaleQuery(true)
{
    setRowCount(7);
    m_pQLblUnit = makeCaption(0, "m_pQLblUnit");
    m_pRadioUnit = makeButtonRow(0, "m_pRadioUnit", 2, 0);
    m_pQLblHStart = makeCaption(1, "m_pQLblHStart");
    m_pSpinHStart = makeUnitField(1, "m_pSpinHStart", {"s", "ms", "us", "ns"}, 0, SettsUnits::ENG_MIN,
                                  SettsUnits::ENG_MAX, 3, 0);
    m_pQLblHScale = makeCaption(2, "m_pQLblHScale");
    // The start value of 1e-4 s lies below the lower limit of 0.001, which bounds the number
    // beside the unit: 1e-4 s fits as 0.1 ms or 100 us.
    m_pSpinHScale = makeUnitField(2, "m_pSpinHScale", hScaleUnits(), 0, 0.001, 9999, 3, 1e-4);
    m_pQLblVCenter = makeCaption(3, "m_pQLblVCenter");
    // Both vertical fields are built for dBm; adaptToTraceUnit later exchanges their units, limits
    // and values.
    m_pSpinVCenter = makeUnitField(3, "m_pSpinVCenter", {tr("dBm")}, 0, -999.99, 999.99, 2, -30);
    m_pQLblVScale = makeCaption(4, "m_pQLblVScale");
    m_pSpinVScale = makeUnitField(4, "m_pSpinVScale", {tr("dB/格")}, 0, 0.01, 999.99, 2, 10);
    m_pChkAvg = makeCheck(captionRect(5), "m_pChkAvg");
    m_pChkAvg->setChecked(true);
    m_pSpinAvgCnt = new CTvPmSpinBox(this);
    m_pSpinAvgCnt->setObjectName("m_pSpinAvgCnt");
    m_pSpinAvgCnt->setGeometry(fieldRect(5));
    m_pSpinAvgCnt->setRange(1, 99999);
    m_pSpinAvgCnt->setValue(4);
    m_pSpinAvgCnt->setKeyboardTracking(false);
    m_pQLblVideoBw = makeCaption(6, "m_pQLblVideoBw");
    m_pRadioVideoBw = makeButtonRow(6, "m_pRadioVideoBw", 4, 0);
    // This reads m_pRadioUnit through setVertUnitTexts, so the radio row must exist before the
    // call.
    retranslateUi();
    // Mode 0 locks the fields until a suitable mode is reported. With both arguments 0 the
    // condition for the average count stops before it reads the store, whose items are defined
    // only below.
    adaptToChanMode(0, 0);

    defineItem(ESI_TRAC_UNIT, [this](M_REAL64 d) { setUiTraceUnit(int(d)); });
    defineItem(ESI_TRAC_X_START, [this](M_REAL64 d) { setUiTraceHStart(d); });
    defineItem(ESI_TRAC_X_SCALE, [this](M_REAL64 d) { setUiTraceHScale(d); });
    // The dBm and the W item share one setter, because a single field shows whichever of them fits
    // the unit.
    for (ESettsItemID e : {ESI_TRAC_Y_CENTER_LOG, ESI_TRAC_Y_CENTER_LIN})
        defineItem(e, [this](M_REAL64 d) { setUiTraceVCenter(d); });
    for (ESettsItemID e : {ESI_TRAC_Y_SCALE_LOG, ESI_TRAC_Y_SCALE_LIN})
        defineItem(e, [this](M_REAL64 d) { setUiTraceVScale(d); });
    defineItem(ESI_TRAC_AVG_STATE, [this](M_REAL64 d) { setUiTraceAverageEnabled(int(d)); });
    defineItem(ESI_TRAC_AVG_COUNT, [this](M_REAL64 d) { setUiTraceAverageCount(int(d)); });
    defineItem(ESI_TRAC_VIDEO_BW, [this](M_REAL64 d) { setUiVideoBandwidth(int(d)); });

    const auto slot = &CTracSet::slot_traceSettsChanged;
    watchWidget(m_pRadioUnit, this, slot, [this] { return applyTraceUnit(); });
    watchWidget(m_pSpinHStart, this, slot, [this] { return applyTraceHStart(); });
    watchWidget(m_pSpinHScale, this, slot, [this] { return applyTraceHScale(); });
    // A mark the vertical appliers left unused (value refused, send failed)
    // must not catch a later command.
    watchWidget(m_pSpinVCenter, this, slot, [this] {
        // The mark is cleared after the applier and whatever its status; clearing it earlier would
        // take it from the very command it is meant for.
        const M_INT32 iStatus = applyTraceVCenter();
        clearRecordMark();
        return iStatus;
    });
    watchWidget(m_pSpinVScale, this, slot, [this] {
        const M_INT32 iStatus = applyTraceVScale();
        clearRecordMark();
        return iStatus;
    });
    watchWidget(m_pChkAvg, this, slot, [this] { return applyTraceAverageEnabled(); });
    watchWidget(m_pSpinAvgCnt, this, slot, [this] { return applyTraceAverageCount(); });
    watchWidget(m_pRadioVideoBw, this, slot, [this] { return applyVideoBandwidth(); });
}

void CTracSet::slot_traceSettsChanged()
{
    routeChange(sender());
}

ESettsItemID CTracSet::vertCenterItem()
{
    // Goes by the stored unit and not by the radio, which is ahead of the store while a new unit
    // has not been applied yet. Any unit other than 0 selects the W item.
    return getSettsValue_INT(ESI_TRAC_UNIT) == 0 ? ESI_TRAC_Y_CENTER_LOG : ESI_TRAC_Y_CENTER_LIN;
}

ESettsItemID CTracSet::vertScaleItem()
{
    return getSettsValue_INT(ESI_TRAC_UNIT) == 0 ? ESI_TRAC_Y_SCALE_LOG : ESI_TRAC_Y_SCALE_LIN;
}

// ---------------------------------------------------------------------------
// Rules

void CTracSet::adaptToChanType(M_INT32 iChanType)
{
    // Locks the panel as a whole. The state adaptToChanMode gave each field is kept underneath and
    // shows again once the panel is enabled.
    setEnabled(isTraceChanType(iChanType));
}

void CTracSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // Both conditions are needed: mode 1 with trigger method 0 still leaves the fields locked.
    const bool bOn = iChanMode != 0 && iTrigMeth != 0;
    // The element type is spelled out because the pointers belong to different classes, from which
    // a braced list cannot deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pQLblUnit, m_pRadioUnit, m_pQLblHStart, m_pSpinHStart,
                                                      m_pQLblHScale, m_pSpinHScale, m_pQLblVCenter,
                                                      m_pSpinVCenter, m_pQLblVScale, m_pSpinVScale, m_pChkAvg,
                                                      m_pQLblVideoBw, m_pRadioVideoBw})
        w->setEnabled(bOn);
    // The count also needs averaging to be on, so it is kept out of the list above.
    m_pSpinAvgCnt->setEnabled(bOn && getSettsValue_INT(ESI_TRAC_AVG_STATE) != 0);
}

void CTracSet::adaptToTraceUnit()
{
    // New units, limits and values change both fields; the guard keeps these changes from reaching
    // the appliers as if the user had typed them.
    CQuiet quiet(this);
    // The radio decides here and not the store, so it must show the right unit before this runs.
    if (m_pRadioUnit->value() == 0) {
        // Limits come before the value, because a value set under the limits of the old unit could
        // be cut to them: 500 W lies above the dBm maximum of 200.
        setUnits(m_pSpinVCenter, {tr("dBm")}, 0, -200, 200, 2);
        setUnits(m_pSpinVScale, {tr("dB/格")}, 0, 0.01, 200, 2);
        m_pSpinVCenter->setValue(getSettsValue_REAL(ESI_TRAC_Y_CENTER_LOG));
        m_pSpinVScale->setValue(getSettsValue_REAL(ESI_TRAC_Y_SCALE_LOG));
    } else {
        setUnits(m_pSpinVCenter, SettsUnits::watt(), SettsUnits::WATT_BASE, SettsUnits::ENG_MIN,
                 SettsUnits::ENG_MAX, 3);
        setUnits(m_pSpinVScale, wattPerDivUnits(), SettsUnits::WATT_BASE, 0.001, SettsUnits::ENG_MAX, 3);
        m_pSpinVCenter->setValue(getSettsValue_REAL(ESI_TRAC_Y_CENTER_LIN));
        m_pSpinVScale->setValue(getSettsValue_REAL(ESI_TRAC_Y_SCALE_LIN));
    }
}

bool CTracSet::checkVertScaleSupport()
{
    if (m_iHostType == EPHT_N140Q)
        return true;
    // Without a driver the version is empty. A text with fewer than three dotted parts cannot be
    // judged and counts as no support.
    const QString strVersion = m_pPmDrv ? m_pPmDrv->m_mapPmInfo.value(m_iHost).strVersion : QString();
    const QStringList listParts = strVersion.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (listParts.size() < 3)
        return false;
    // A part that is no number counts as 0; each part is tested on its own.
    const int a = listParts.at(0).toInt();
    const int b = listParts.at(1).toInt();
    const int c = listParts.at(2).toInt();
    // The smallest versions that pass are 1.2.6 for EPHT_R314 and EPHT_R316, 1.1.6 for EPHT_R315,
    // and 1.0.2 for EPHT_R325 and EPHT_R326. Other types get no vertical queries.
    switch (m_iHostType) {
    case EPHT_R314:
    case EPHT_R316:
        return a > 0 && b > 1 && c > 5;
    case EPHT_R315:
        return a > 0 && b > 0 && c > 5;
    case EPHT_R325:
    case EPHT_R326:
        return a > 0 && b >= 0 && c > 1;
    default:
        return false;
    }
}

void CTracSet::applyViewScale(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return;
    // The horizontal pair is only shown, while the vertical pair is shown and also sent.
    setUiTraceHStart(getSettsValue_REAL(ESI_TRAC_X_START));
    setUiTraceHScale(getSettsValue_REAL(ESI_TRAC_X_SCALE));
    // The items follow the stored unit, so field and command get the pair that belongs to it.
    const M_REAL64 dCentre = getSettsValue_REAL(vertCenterItem());
    const M_REAL64 dScale = getSettsValue_REAL(vertScaleItem());
    setUiTraceVCenter(dCentre);
    setUiTraceVScale(dScale);
    // Sent directly and not through applyScale: the numbers come from the store, so there is
    // nothing to store again, and no signal_traceSettsChanged is emitted.
    sendChan("SENS%d:TRAC:Y:CENT", dCentre);
    sendChan("SENS%d:TRAC:Y:SCAL:PDIV", dScale);
}

// ---------------------------------------------------------------------------
// Reading from the instrument

void CTracSet::queryAllSetts()
{
    if (m_pPmDrv && m_pPmDrv->m_bSimulate)
        return;
    // Order matters here. The two vertical getters look at this flag, and they file their replies
    // by the stored unit, so the flag and the unit must be settled before them.
    m_bVertScaleQuery = checkVertScaleSupport();
    getTraceUnit();
    getTraceHStart();
    getTraceHScale();
    getTraceVCenter();
    getTraceVScale();
    getTraceAverageEnabled();
    getTraceAverageCount();
    getVideoBandwidth();
}

void CTracSet::getTraceUnit()
{
    if (!isTraceChanType(m_iChanType))
        return;
    QString strReply;
    // A failed query keeps the stored unit, and the vertical getters that follow go by that one.
    if (!queryChanText("TRAC%d:UNIT?", strReply)) {
        qCDebug(lcVtSettings).noquote() << "迹线单位："
                           << "kept";
        return;
    }
    // "0" and "1" mean the same as the keywords.
    storeQueried(ESI_TRAC_UNIT, wordValue(strReply, unitWords()), "迹线单位：", strReply);
}

void CTracSet::getTraceHStart()
{
    if (isTraceChanType(m_iChanType))
        queryItem(ESI_TRAC_X_START, "SENS%d:TRAC:OFFS:TIME?", ERK_REAL, "水平起始：");
}

void CTracSet::getTraceHScale()
{
    if (isTraceChanType(m_iChanType))
        queryItem(ESI_TRAC_X_SCALE, "SENS%d:TRAC:X:SCAL:PDIV?", ERK_REAL, "水平刻度：");
}

void CTracSet::getTraceVCenter()
{
    // The same query serves both units, so the stored unit decides which item takes the reply.
    // Firmware that does not support the query is not asked.
    if (isTraceChanType(m_iChanType) && m_bVertScaleQuery)
        queryItem(vertCenterItem(), "SENS%d:TRAC:Y:CENT?", ERK_REAL, "垂直中心：");
}

void CTracSet::getTraceVScale()
{
    if (isTraceChanType(m_iChanType) && m_bVertScaleQuery)
        queryItem(vertScaleItem(), "SENS%d:TRAC:Y:SCAL:PDIV?", ERK_REAL, "垂直刻度：");
}

void CTracSet::getTraceAverageEnabled()
{
    if (isTraceChanType(m_iChanType))
        queryItem(ESI_TRAC_AVG_STATE, "SENS%d:AVER2:STAT?", ERK_ONOFF, "迹线平均使能：");
}

void CTracSet::getTraceAverageCount()
{
    if (isTraceChanType(m_iChanType))
        queryItem(ESI_TRAC_AVG_COUNT, "SENS%d:AVER2:COUN?", ERK_INT, "迹线平均计数：");
}

void CTracSet::getVideoBandwidth()
{
    if (isTraceChanType(m_iChanType))
        queryItem(ESI_TRAC_VIDEO_BW, "SENS%d:BWID:VID?", ERK_KEYWORD, "视频带宽：", kVideoBands);
}

// ---------------------------------------------------------------------------
// Showing

void CTracSet::updateAllWidgets()
{
    showStoredItem(ESI_TRAC_UNIT);
    showStoredItem(ESI_TRAC_X_START);
    showStoredItem(ESI_TRAC_X_SCALE);
    // Fills the vertical fields from the pair that fits the unit. Showing the four vertical items
    // one by one would leave each field with whichever came last.
    adaptToTraceUnit();
    showStoredItem(ESI_TRAC_AVG_STATE);
    showStoredItem(ESI_TRAC_AVG_COUNT);
    showStoredItem(ESI_TRAC_VIDEO_BW);
}

void CTracSet::setUiTraceUnit(M_INT32 iUnit)
{
    showQuietly(m_pRadioUnit, iUnit);
}

void CTracSet::setUiTraceHStart(M_REAL64 dStart)
{
    showQuietly(m_pSpinHStart, dStart);
}

void CTracSet::setUiTraceHScale(M_REAL64 dScale)
{
    showQuietly(m_pSpinHScale, dScale);
}

void CTracSet::setUiTraceVCenter(M_REAL64 dCentre)
{
    showQuietly(m_pSpinVCenter, dCentre);
}

void CTracSet::setUiTraceVScale(M_REAL64 dScale)
{
    showQuietly(m_pSpinVScale, dScale);
}

void CTracSet::setUiTraceAverageEnabled(M_INT32 iOn)
{
    // isEnabledTo(this) leaves the panel's own state out, so a panel locked by adaptToChanType
    // does not count as a locked box.
    showQuietly(m_pChkAvg, iOn);
    // The count follows the box, within what the channel mode allows.
    m_pSpinAvgCnt->setEnabled(iOn != 0 && m_pChkAvg->isEnabledTo(this));
}

void CTracSet::setUiTraceAverageCount(M_INT32 iCount)
{
    showQuietly(m_pSpinAvgCnt, iCount);
}

void CTracSet::setUiVideoBandwidth(M_INT32 iBand)
{
    showQuietly(m_pRadioVideoBw, iBand);
}

// ---------------------------------------------------------------------------
// Applying

M_INT32 CTracSet::applyTraceUnit()
{
    const M_INT32 iUnit = m_pRadioUnit->value();
    const M_INT32 iStatus = applyKeyword(ESI_TRAC_UNIT, iUnit, "TRAC%d:UNIT", kUnits);
    if (M_StatusOk(iStatus)) {
        // The signal goes out before the vertical fields are converted, so a receiver has to take
        // centre and scale from the store and not from the fields.
        emit signal_traceSettsChanged(m_iChan, ESI_TRAC_UNIT);
        // The tilt measurement gets the matching unit, DB with dBm and PCT with W.
        sendChan("TRAC%d:MEAS:TILT:UNIT", iUnit == 0 ? "DB" : "PCT");
        adaptToTraceUnit();
    }
    return iStatus;
}

M_INT32 CTracSet::applyScale(ESettsItemID eItem, M_REAL64 dValue, const char* pszStem)
{
    // Common path of the horizontal and vertical appliers. The signal follows only on success,
    // when the new value can be found in the store.
    const M_INT32 iStatus = applyNumber(eItem, dValue, pszStem);
    if (M_StatusOk(iStatus))
        emit signal_traceSettsChanged(m_iChan, eItem);
    return iStatus;
}

M_INT32 CTracSet::applyTraceHStart()
{
    return applyScale(ESI_TRAC_X_START, m_pSpinHStart->value(), "SENS%d:TRAC:OFFS:TIME");
}

M_INT32 CTracSet::applyTraceHScale()
{
    return applyScale(ESI_TRAC_X_SCALE, m_pSpinHScale->value(), "SENS%d:TRAC:X:SCAL:PDIV");
}

M_INT32 CTracSet::applyTraceVCenter()
{
    // The command is the same for both units; only the store item differs, and it is chosen by the
    // stored unit.
    return applyScale(vertCenterItem(), m_pSpinVCenter->value(), "SENS%d:TRAC:Y:CENT");
}

M_INT32 CTracSet::applyTraceVScale()
{
    return applyScale(vertScaleItem(), m_pSpinVScale->value(), "SENS%d:TRAC:Y:SCAL:PDIV");
}

M_INT32 CTracSet::applyTraceAverageEnabled()
{
    const M_INT32 iOn = m_pChkAvg->isChecked() ? 1 : 0;
    const M_INT32 iStatus = applySwitch(ESI_TRAC_AVG_STATE, iOn, "SENS%d:AVER2:STAT");
    if (!M_StatusOk(iStatus))
        return iStatus;
    // The count field is opened before the count is applied, and on failure of the switch it keeps
    // its state because the method has already returned.
    m_pSpinAvgCnt->setEnabled(iOn != 0);
    // The shown count goes out only when it differs from the stored one.
    if (iOn)
        applyTraceAverageCount();
    // The status tells about the switch alone; the result of the count is not part of it.
    return iStatus;
}

M_INT32 CTracSet::applyTraceAverageCount()
{
    return applyNumber(ESI_TRAC_AVG_COUNT, m_pSpinAvgCnt->value(), "SENS%d:AVER2:COUN");
}

M_INT32 CTracSet::applyVideoBandwidth()
{
    return applyKeyword(ESI_TRAC_VIDEO_BW, m_pRadioVideoBw->value(), "SENS%d:BWID:VID", kVideoBands);
}

// ---------------------------------------------------------------------------
// External setters

M_INT32 CTracSet::setTracUnitFromExt(M_INT32 iChan, M_INT32 iUnit)
{
    // Shows the unit and then runs the applier that also serves the radio row, so an external
    // change converts the vertical fields and emits the signal in the same way.
    return applyFromExt(
        iChan, [&] { setUiTraceUnit(iUnit); }, [this] { return applyTraceUnit(); });
}

M_INT32 CTracSet::setTracHStartFromExt(M_INT32 iChan, M_REAL64 dStart)
{
    return applyFromExt(
        iChan, [&] { setUiTraceHStart(dStart); }, [this] { return applyTraceHStart(); });
}

M_INT32 CTracSet::setTracHScaleFromExt(M_INT32 iChan, M_REAL64 dScale)
{
    return applyFromExt(
        iChan, [&] { setUiTraceHScale(dScale); }, [this] { return applyTraceHScale(); });
}

M_INT32 CTracSet::setTracVCentFromExt(M_INT32 iChan, M_REAL64 dCentre)
{
    // The number is taken in the stored unit: -20 means -20 dBm while dBm is stored. A caller that
    // changes the unit too has to set it first, since that replaces the contents of both vertical
    // fields.
    return applyFromExt(
        iChan, [&] { setUiTraceVCenter(dCentre); }, [this] { return applyTraceVCenter(); });
}

M_INT32 CTracSet::setTracVScaleFromExt(M_INT32 iChan, M_REAL64 dScale)
{
    return applyFromExt(
        iChan, [&] { setUiTraceVScale(dScale); }, [this] { return applyTraceVScale(); });
}

M_INT32 CTracSet::setTracAvgEnFromExt(M_INT32 iChan, M_INT32 iOn)
{
    return applyFromExt(
        iChan, [&] { setUiTraceAverageEnabled(iOn); }, [this] { return applyTraceAverageEnabled(); });
}

M_INT32 CTracSet::setTracAvgCntFromExt(M_INT32 iChan, M_INT32 iCount)
{
    return applyFromExt(
        iChan, [&] { setUiTraceAverageCount(iCount); }, [this] { return applyTraceAverageCount(); });
}

M_INT32 CTracSet::setTracVideoBandFromExt(M_INT32 iChan, M_INT32 iBand)
{
    return applyFromExt(
        iChan, [&] { setUiVideoBandwidth(iBand); }, [this] { return applyVideoBandwidth(); });
}

// ---------------------------------------------------------------------------
// Batched refresh

void CTracSet::syncSettsFromPm()
{
    // A single test of the channel type covers the whole batch, where the getters each make their
    // own.
    if (!batchBound() || !isTraceChanType(m_iChanType))
        return;
    // Handed to the horizontal items; unit and vertical entries emit for themselves, while
    // averaging and video bandwidth are refreshed without a signal.
    const auto changed = [this](ESettsItemID eItem) { emit signal_traceSettsChanged(m_iChan, eItem); };
    SBatchEntry unit;
    unit.listQueries << "TRAC%d:UNIT?";
    unit.fnTake = [this](const QStringList& listPieces) {
        // Only a reported change converts the fields and emits. The fields are converted before
        // the signal here, the reverse of applyTraceUnit.
        if (refreshItem(ESI_TRAC_UNIT, wordValue(listPieces.value(0), unitWords()))) {
            adaptToTraceUnit();
            emit signal_traceSettsChanged(m_iChan, ESI_TRAC_UNIT);
        }
    };
    // The vertical replies are asked in any case, used only where the
    // firmware answers them, and go to the pair of the unit stored by then:
    // the W pair for W, the dBm pair for any other unit (the appliers take
    // the dBm pair for dBm only).
    const auto vertical = [this](const char* pszQuery, bool bCentre) {
        SBatchEntry entry;
        entry.listQueries << pszQuery;
        // bCentre is captured by value because the taker runs after the enclosing lambda has
        // returned, when a reference to it would dangle.
        entry.fnTake = [this, bCentre](const QStringList& listPieces) {
            M_REAL64 dValue = 0;
            if (!m_bVertScaleQuery || !parseReply(listPieces.value(0), ERK_REAL, {}, dValue))
                return;
            const bool bWatt = getSettsValue_INT(ESI_TRAC_UNIT) == 1;
            const ESettsItemID eItem = bCentre ? (bWatt ? ESI_TRAC_Y_CENTER_LIN : ESI_TRAC_Y_CENTER_LOG)
                                               : (bWatt ? ESI_TRAC_Y_SCALE_LIN : ESI_TRAC_Y_SCALE_LOG);
            if (refreshItem(eItem, dValue))
                emit signal_traceSettsChanged(m_iChan, eItem);
        };
        return entry;
    };
    // The unit entry must stay ahead of the vertical ones, whose takers read the stored unit to
    // choose their item.
    runBatch({unit, batchItem("SENS%d:TRAC:OFFS:TIME?", ESI_TRAC_X_START, ERK_REAL, {}, changed),
              batchItem("SENS%d:TRAC:X:SCAL:PDIV?", ESI_TRAC_X_SCALE, ERK_REAL, {}, changed),
              vertical("SENS%d:TRAC:Y:CENT?", true), vertical("SENS%d:TRAC:Y:SCAL:PDIV?", false),
              batchItem("SENS%d:AVER2:STAT?", ESI_TRAC_AVG_STATE, ERK_ONOFF),
              batchItem("SENS%d:AVER2:COUN?", ESI_TRAC_AVG_COUNT, ERK_INT),
              batchItem("SENS%d:BWID:VID?", ESI_TRAC_VIDEO_BW, ERK_KEYWORD, kVideoBands)});
}

// ---------------------------------------------------------------------------
// Texts

void CTracSet::setVertUnitTexts()
{
    // Goes by the radio, as adaptToTraceUnit does, because the texts must fit the units the fields
    // hold at the moment. With W the centre keeps the names it got from SettsUnits::watt().
    if (m_pRadioUnit->value() == 0) {
        setUnitTexts(m_pSpinVCenter, {tr("dBm")});
        setUnitTexts(m_pSpinVScale, {tr("dB/格")});
    } else {
        setUnitTexts(m_pSpinVScale, wattPerDivUnits());
    }
}

void CTracSet::retranslateUi()
{
    setTitle(tr("迹线设置"));
    m_pQLblUnit->setText(tr("迹线单位:"));
    m_pRadioUnit->setButtonText(0, tr("对数"));
    m_pRadioUnit->setButtonText(1, tr("线性"));
    m_pQLblHStart->setText(tr("水平起始:"));
    m_pQLblHScale->setText(tr("水平刻度:"));
    // Only the scale has translated units; those of the horizontal start are plain symbols set
    // once in the constructor.
    setUnitTexts(m_pSpinHScale, hScaleUnits());
    m_pQLblVCenter->setText(tr("垂直中心:"));
    m_pQLblVScale->setText(tr("垂直刻度:"));
    setVertUnitTexts();
    m_pChkAvg->setText(tr("迹线平均:"));
    m_pQLblVideoBw->setText(tr("视频带宽:"));
    m_pRadioVideoBw->setButtonText(0, tr("关"));
    m_pRadioVideoBw->setButtonText(1, tr("低"));
    m_pRadioVideoBw->setButtonText(2, tr("中"));
    m_pRadioVideoBw->setButtonText(3, tr("高"));
}
