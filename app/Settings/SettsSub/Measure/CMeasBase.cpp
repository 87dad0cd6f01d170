/*
 * Builds the base measurement panel and keeps three things in step: the widgets, the settings
 * store and the instrument. A full load queries the measurements of the host into the store and
 * the widgets are then filled from it, while a periodic sync asks for the current measurement
 * only. A user edit goes through one slot to an applier, which reads its widget, sends the command
 * where there is one and writes the store only on success; a refused unit, resolution or relative
 * switch is shown back from the store. Setters called from elsewhere put the value into the widget
 * first and then run the same applier. Values are stored per host and measurement, and the current
 * measurement index (0-3) selects both the stored value and the command stem.
 */
#include "CMeasBase.h"

#include "CGlobal.h"
#include "CTvPmComboBox.h"
#include "CTvPmLabel.h"
#include "CTvPmPushBtn.h"
#include "CTvPmRadioBtn.h"
#include "TvPmValueFunc.h"
#include "VtSettingsLog.h"

#include <QCheckBox>
#include <QDebug>
#include <QMutexLocker>
#include <QLabel>

namespace {

// One row per command group, four stems per row in measurement order, so the position is group * 4
// + measurement. In the resolution row the window number runs faster than the NUM number:
// measurement 2 is WIND2:NUM1 and measurement 3 is WIND1:NUM2. The last row holds complete
// commands that take no value.
const char* const kMeasCmd[] = {
    "UNIT1:POW",           "UNIT2:POW",           "UNIT3:POW",           "UNIT4:POW",
    "DISP:WIND1:NUM1:RES", "DISP:WIND2:NUM1:RES", "DISP:WIND1:NUM2:RES", "DISP:WIND2:NUM2:RES",
    "CALC1:REL:STAT",      "CALC2:REL:STAT",      "CALC3:REL:STAT",      "CALC4:REL:STAT",
    "CALC1:REL:AUTO ONCE", "CALC2:REL:AUTO ONCE", "CALC3:REL:AUTO ONCE", "CALC4:REL:AUTO ONCE",
};

// Fills the "%1" of a format. Measurements count from 0 in the program and from 1 in the commands,
// so callers pass the index plus one.
QByteArray withNumber(const char* pszFormat, M_INT32 iNumber)
{
    return QString::fromLatin1(pszFormat).arg(iNumber).toLatin1();
}

} // namespace

CMeasBase::CMeasBase(CTvPmUsbDrv* pDrv, QWidget* parent)
    : CTvPmSettsBase(pDrv, parent), m_iRowCnt(0), m_iCurMeas(0)
{
    // The initializer list sets the size of the table, so a stem added or dropped without its
    // group stops the build instead of letting the copy loop run past the end.
    static_assert(sizeof(kMeasCmd) / sizeof(kMeasCmd[0]) == EMC_GROUPS * 4,
                  "one stem per group and measurement");
    for (int i = 0; i < EMC_GROUPS * 4; ++i)
        m_szMeasCmd[i] = kMeasCmd[i];

    m_pLblMeasSel = makeCaption(0, "m_pLblMeasSel");
    m_pCmbMeasSel = makeCombo(0, "m_pCmbMeasSel", 4);
    m_pLblMeasUnit = makeCaption(1, "m_pLblMeasUnit");
    m_pRbtMeasUnit = makeButtonRow(1, "m_pRbtMeasUnit", 2, 0);
    m_pLblResolution = makeCaption(2, "m_pLblResolution");
    m_pCmbResolution = makeCombo(2, "m_pCmbResolution", 4);
    // Resolutions are digits: their texts need no translation.
    for (int i = 0; i < 4; ++i)
        m_pCmbResolution->setItemText(i, QString::number(i + 1));
    // Row 2 is resolution 3. It is selected before the widgets are watched below, so this starting
    // value is not taken as a user edit.
    m_pCmbResolution->setCurrentIndex(2);
    m_pQChkRelative = makeCheck(captionRect(3), "m_pQChkRelative");
    m_pLblRelPwr = new QLabel(QStringLiteral("+0.00dBm"), this);
    m_pLblRelPwr->setObjectName("m_pLblRelPwr");
    m_pLblRelPwr->setGeometry(fieldRect(3));
    m_pBtnRelPwr = new CTvPmPushBtn(this);
    m_pBtnRelPwr->setObjectName("m_pBtnRelPwr");
    m_pBtnRelPwr->setGeometry(fieldRect(4));
    // Rows 0 to 4 are taken: the relative check box and value label share row 3 and the button has
    // row 4. Row 5 is the first free one.
    m_iRowCnt = 5;
    setRelativeWidgetsEnabled(false);

    // Each widget is tied to the shared slot together with the applier to run for it. The lambdas
    // capture this and return the applier's status.
    watchWidget(m_pCmbMeasSel, this, &CMeasBase::slot_measBaseSettsChanged, [this] { return setMeasNum(); });
    watchWidget(m_pRbtMeasUnit, this, &CMeasBase::slot_measBaseSettsChanged,
                [this] { return setMeasureUnit(); });
    watchWidget(m_pCmbResolution, this, &CMeasBase::slot_measBaseSettsChanged,
                [this] { return setResolutionRatio(); });
    watchWidget(m_pQChkRelative, this, &CMeasBase::slot_measBaseSettsChanged,
                [this] { return setRelativeEnabled(); });
    watchWidget(m_pBtnRelPwr, this, &CMeasBase::slot_measBaseSettsChanged,
                [this] { return doRelativeMeasure(); });
    // The class is named because a virtual call from a constructor would not reach a derived
    // override anyway; a derived class has to set its own texts itself.
    CMeasBase::retranslateUi();
}

bool CMeasBase::isDirHostType(M_INT32 iHostType)
{
    return iHostType == EPHT_R304 || iHostType == EPHT_R303 || iHostType == EPHT_R305;
}

// Type 7 lies between the two ranges and is not gated; neither are 0 and below or 15 and above.
bool CMeasBase::isGatedChanType(M_INT32 iChanType)
{
    return (iChanType >= 1 && iChanType <= 6) || (iChanType >= 8 && iChanType <= 14);
}

bool CMeasBase::isDirChanType(M_INT32 iChanType)
{
    // The directional sensors are the ones that measure bursts.
    return isBurstChanType(iChanType);
}

// The returned text belongs to the constant table and must not be freed. Only the measurement is
// checked, so the group has to be a real one below EMC_GROUPS.
const char* CMeasBase::measCmd(EMeasCmd eGroup, M_INT32 iMeas) const
{
    // An index outside 0-3 falls back to measurement 1, which keeps the lookup inside its group.
    // Example: group 2 with index 3 gives 2 * 4 + 3 = 11, "CALC4:REL:STAT".
    const int m = (iMeas >= 0 && iMeas <= 3) ? iMeas : 0;
    return m_szMeasCmd[eGroup * 4 + m];
}

// ---------------------------------------------------------------------------
// Store and instrument access

M_INT32 CMeasBase::measInt(ESettsItemID eItem, M_INT32 iMeas)
{
    // Measurement settings belong to the host, not to a channel, so they are all filed under
    // HOST_FIRST_CHAN with the measurement as last index. Without a driver the value reads as 0.
    return m_pPmDrv ? m_pPmDrv->getSettsValue_INT(eItem, m_iHost, CTvPmSettsValue::HOST_FIRST_CHAN, iMeas)
                    : 0;
}

M_REAL64 CMeasBase::measReal(ESettsItemID eItem, M_INT32 iMeas)
{
    return m_pPmDrv ? m_pPmDrv->getSettsValue_REAL(eItem, m_iHost, CTvPmSettsValue::HOST_FIRST_CHAN, iMeas)
                    : 0.0;
}

int CMeasBase::setMeasValue(ESettsItemID eItem, M_INT32 iValue, M_INT32 iMeas)
{
    if (!m_pPmDrv)
        return M_ERROR_NULL_POINTER;
    // The host number is copied so that the lambda carries the number itself; the driver pointer
    // is still reached through this.
    const M_INT32 iHost = m_iHost;
    return writeStore([=] {
        return m_pPmDrv->setSettsValue(eItem, iValue, iHost, CTvPmSettsValue::HOST_FIRST_CHAN, iMeas);
    });
}

int CMeasBase::setMeasValue(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iMeas)
{
    if (!m_pPmDrv)
        return M_ERROR_NULL_POINTER;
    const M_INT32 iHost = m_iHost;
    return writeStore([=] {
        return m_pPmDrv->setSettsValue(eItem, dValue, iHost, CTvPmSettsValue::HOST_FIRST_CHAN, iMeas);
    });
}

bool CMeasBase::queryHostReal(M_INT32 iHost, const char* pszQuery, M_REAL64& dValue)
{
    QString strReply;
    // The reply is parsed only when the query succeeded, so a failed query leaves the caller's
    // value as it was.
    return queryHostText(iHost, pszQuery, strReply) && parseReply(strReply, ERK_REAL, QStringList(), dValue);
}

bool CMeasBase::queryHostInt(M_INT32 iHost, const char* pszQuery, M_INT32& iValue)
{
    QString strReply;
    M_REAL64 dValue = 0;
    if (!queryHostText(iHost, pszQuery, strReply) || !parseReply(strReply, ERK_INT, QStringList(), dValue))
        return false;
    // Written only after both the query and the parse succeeded; on false the caller's variable is
    // untouched. The cast drops any fraction.
    iValue = static_cast<M_INT32>(dValue);
    return true;
}

// For commands that are already complete, such as a unit command with its word or a reference
// command. The two overloads below take a stem and a value separately.
M_INT32 CMeasBase::sendHost(const QByteArray& baCmd)
{
    return m_pPmDrv ? m_pPmDrv->sendPmCmd(m_iHost, baCmd.constData()) : M_ERROR_NULL_POINTER;
}

M_INT32 CMeasBase::sendHost(const char* pszStem, M_INT32 iValue)
{
    return m_pPmDrv ? m_pPmDrv->sendPmCmd(m_iHost, pszStem, iValue) : M_ERROR_NULL_POINTER;
}

M_INT32 CMeasBase::sendHost(const char* pszStem, M_REAL64 dValue)
{
    return m_pPmDrv ? m_pPmDrv->sendPmCmd(m_iHost, pszStem, dValue) : M_ERROR_NULL_POINTER;
}

// ---------------------------------------------------------------------------
// Reading from the instrument

void CMeasBase::queryAllSetts()
{
    // With a simulated driver nothing is asked and the stored values stay as they are.
    if (!m_pPmDrv || m_pPmDrv->isSimulate())
        return;
    // Every full load of a host shows its first measurement.
    m_iCurMeas = 0;
    setMeasValue(ESI_MEAS_CURRENT, M_INT32(0), 0);
    getMeasureUnit();
    getResolutionRatio();
    // Has to run before the relative values are read, because that step looks at the stored states
    // to decide which measurements to ask.
    getRelativeEnabled();
    getRelativeValues();
}

// Makes a reader for a plain reply kind. The kind is captured by value, so the reader stays valid
// after this call returns.
CMeasBase::FnReadReply CMeasBase::readAs(EReplyKind eKind)
{
    return [eKind](const QString& strReply, M_REAL64& dValue) {
        return parseReply(strReply, eKind, QStringList(), dValue);
    };
}

// Common loop of the full load: one query per measurement, the reply turned into a number by
// fnRead, the number stored. The result has one text per measurement in order, chosen by eShown,
// for the log. A null caption leaves the logging to the caller.
QStringList CMeasBase::queryMeasItems(ESettsItemID eItem, int iCount,
                                      const std::function<QByteArray(M_INT32)>& fnQuery,
                                      const FnReadReply& fnRead, EMeasShown eShown, const char* pszCaption)
{
    QStringList listShown;
    for (M_INT32 m = 0; m < iCount; ++m) {
        const QByteArray baQuery = fnQuery(m);
        QString strReply;
        M_REAL64 dValue = 0;
        const bool bAnswered = queryHostText(m_iHost, baQuery.constData(), strReply);
        const bool bRead = bAnswered && fnRead(strReply, dValue);
        // A failed query or unreadable reply skips only this measurement: its stored value stays
        // and the loop goes on with the next one.
        if (bRead) {
            // The store has integer and real items, and the type of the argument picks the
            // overload, so the number is converted to the kind of the item first.
            if (CTvPmSettsValue::isRealItem(eItem))
                setMeasValue(eItem, dValue, m);
            else
                setMeasValue(eItem, static_cast<M_INT32>(dValue), m);
        }
        // The three forms differ on failure: EMS_VALUE marks the entry as kept, EMS_REPLY shows
        // the raw answer even when it could not be read, and EMS_STORED shows what the store holds
        // after the attempt.
        switch (eShown) {
        case EMS_VALUE:
            listShown << (bRead ? QString::number(dValue) : QStringLiteral("(kept)"));
            break;
        case EMS_REPLY:
            listShown << (bAnswered ? strReply : QStringLiteral("(failed)"));
            break;
        case EMS_STORED:
            listShown << QString::number(measReal(eItem, m));
            break;
        }
    }
    if (pszCaption)
        qCDebug(lcVtSettings).noquote() << QString::fromUtf8(pszCaption) << listShown.join(QLatin1Char(' '));
    return listShown;
}

void CMeasBase::getMeasureUnit()
{
    // A single-measurement sensor has measurement 1 only.
    const QStringList listReplies = queryMeasItems(
        ESI_MEAS_UNIT, measCount(), [this](M_INT32 m) { return QByteArray(measCmd(EMC_UNIT, m)) + '?'; },
        [](const QString& strReply, M_REAL64& dValue) {
            // The reader accepts whatever answer arrives, so a word outside the list is stored as
            // well, as the value wordValue gives for it. Only a failed query keeps the old unit.
            dValue = wordValue(strReply, unitWords());
            return true;
        },
        EMS_REPLY, nullptr);
    for (int m = 0; m < listReplies.size(); ++m)
        qCDebug(lcVtSettings).noquote() << QStringLiteral("测量") << m + 1 << QStringLiteral("单位:") << listReplies.at(m);
}

void CMeasBase::getResolutionRatio()
{
    // This type is not asked, as its resolution lives in the store alone; setResolutionRatio
    // treats it the same way.
    if (m_iHostType == EPHT_R31X)
        return;
    // The EPHT_N140Q type numbers the windows straight through. For measurement 3 it is asked
    // "DISP:WIND3:RES?", while the other types get "DISP:WIND1:NUM2:RES?".
    queryMeasItems(
        ESI_MEAS_RESOLUTION, 4,
        [this](M_INT32 m) {
            return m_iHostType == EPHT_N140Q ? withNumber("DISP:WIND%1:RES?", m + 1)
                                             : QByteArray(measCmd(EMC_RESOLUTION, m)) + '?';
        },
        readAs(ERK_INT), EMS_VALUE, "分辨率:");
}

void CMeasBase::getRelativeEnabled()
{
    queryMeasItems(
        ESI_MEAS_REL_STATE, measCount(),
        [this](M_INT32 m) { return QByteArray(measCmd(EMC_REL_STATE, m)) + '?'; }, readAs(ERK_ONOFF),
        EMS_VALUE, "相对测量使能:");
}

void CMeasBase::getRelativeValue(M_INT32 iMeas)
{
    M_REAL64 dValue = 0.0;
    // Index 2 asks "CALC3:REL:VAL?". Without a usable answer the stored value stays.
    if (queryHostReal(m_iHost, withNumber("CALC%1:REL:VAL?", iMeas + 1).constData(), dValue))
        setMeasValue(ESI_MEAS_REL_VALUE, dValue, iMeas);
}

void CMeasBase::getRelativeValues()
{
    // Only measurements whose stored state is on are asked, which saves a query for each one that
    // is off.
    for (int m = 0; m < 4; ++m) {
        if (measInt(ESI_MEAS_REL_STATE, m) == 1)
            getRelativeValue(m);
    }
}

// ---------------------------------------------------------------------------
// Showing

void CMeasBase::updateAllWidgets()
{
    // The current measurement is a single value for the host and is kept at index 0, whichever
    // measurement is selected.
    const M_INT32 iMeas = measInt(ESI_MEAS_CURRENT, 0);
    // The stems are indexed by the measurement: an old saved state with a
    // value outside 0-3 shows measurement 1.
    m_iCurMeas = (iMeas >= 0 && iMeas <= 3) ? iMeas : 0;
    // The widget setters go through showQuietly, so filling the panel from the store sends no
    // command back to the instrument.
    setUiMeasNum(m_iCurMeas);
    showMeasItems();
}

void CMeasBase::updateMeasWidgets()
{
    showMeasItems();
}

void CMeasBase::showMeasItems()
{
    // These reads are for the current measurement, so m_iCurMeas must already be set when this is
    // called.
    setUiMeasUnit(curInt(ESI_MEAS_UNIT));
    setUiResolutionRatio(curInt(ESI_MEAS_RESOLUTION));
    setUiRelativeEnabled(curInt(ESI_MEAS_REL_STATE));
    showRelativeValue(curReal(ESI_MEAS_REL_VALUE));
}

void CMeasBase::setUiMeasNum(M_INT32 iMeas)
{
    showQuietly(m_pCmbMeasSel, iMeas);
}

void CMeasBase::setUiMeasUnit(M_INT32 iUnit)
{
    // -1 (an answer outside the word list) selects no button.
    showQuietly(m_pRbtMeasUnit, iUnit);
}

void CMeasBase::setUiResolutionRatio(M_INT32 iRes)
{
    // Resolutions count from 1 and rows from 0: resolution 3 selects row 2. setResolutionRatio
    // adds the 1 again when it reads the row.
    showQuietly(m_pCmbResolution, iRes - 1);
}

void CMeasBase::setRelativeWidgetsEnabled(bool bOn)
{
    m_pLblRelPwr->setEnabled(bOn);
    m_pBtnRelPwr->setEnabled(bOn);
}

// Any state other than 0 counts as on. The label and the button can be used only while the
// relative measurement is on.
void CMeasBase::setUiRelativeEnabled(M_INT32 iOn)
{
    showQuietly(m_pQChkRelative, iOn != 0 ? 1 : 0);
    setRelativeWidgetsEnabled(iOn != 0);
}

void CMeasBase::showRelativeValue(M_REAL64 dVal)
{
    // The text depends on more than the number: the kind follows from the host type and the stored
    // math and feed settings, while unit and resolution also come from the store and not from the
    // widgets. A change to any of them must be stored before this call to show in the label.
    const int iDir = isDirHostType(m_iHostType) ? 1 : 0;
    const int iKind = CGlobal::measValueKind(iDir, 0, curInt(ESI_MEAS_MATH), curInt(ESI_MEAS_FEED1_GATE),
                                             curInt(ESI_MEAS_FEED1_TYPE));
    const int iUnit = curInt(ESI_MEAS_UNIT);
    const int iRes = curInt(ESI_MEAS_RESOLUTION);
    QString strValue, strUnit;
    CGlobal::measValueText(iKind, dVal, iUnit, iRes, strValue, strUnit);
    m_pLblRelPwr->setText(strValue + strUnit);
}

// ---------------------------------------------------------------------------
// User edits

void CMeasBase::slot_measBaseSettsChanged()
{
    // Five widgets share this slot, and sender() is how the right applier is found. It is null
    // when the slot is called as a plain function, so it has to be reached through a signal.
    routeChange(sender());
}

// Selecting a measurement sends nothing to the instrument; it only moves the panel and the stored
// index.
M_INT32 CMeasBase::setMeasNum()
{
    const M_INT32 r = m_pCmbMeasSel->currentIndex();
    // No measurement (an index outside the list from another window) must
    // not reach the store: the views and saved states read it back.
    if (r < 0 || r > 3) {
        setUiMeasNum(m_iCurMeas);
        return M_ERROR_INDEX_RANGE;
    }
    // The store is written first and the member follows on success, so after a failed write the
    // combo box, m_iCurMeas and the store still name the same measurement.
    const int iStatus = setMeasValue(ESI_MEAS_CURRENT, r, 0);
    if (iStatus < 0) {
        setUiMeasNum(m_iCurMeas);
        return iStatus;
    }
    // Must come before the widgets are refreshed, as they read the values of m_iCurMeas.
    m_iCurMeas = r;
    updateMeasWidgets();
    emit signal_measureSettsChanged(m_iHost, ESI_MEAS_CURRENT);
    return iStatus;
}

M_INT32 CMeasBase::setMeasureUnit()
{
    const M_INT32 iUnit = m_pRbtMeasUnit->value();
    // Button 0 is the logarithmic unit and button 1 the linear one. With the second measurement
    // current (index 1), button 0 sends "UNIT2:POW DBM" and button 1 "UNIT2:POW W".
    const M_INT32 iStatus =
        sendHost(withNumber(iUnit != 0 ? "UNIT%1:POW W" : "UNIT%1:POW DBM", m_iCurMeas + 1));
    if (!M_StatusOk(iStatus)) {
        // The instrument kept its old unit, so the buttons go back to the stored one.
        setUiMeasUnit(curInt(ESI_MEAS_UNIT));
        return iStatus;
    }
    // Stored before the signal and the hook, so that whoever handles them already reads the new
    // unit.
    setMeasValue(ESI_MEAS_UNIT, iUnit, m_iCurMeas);
    emit signal_measureSettsChanged(m_iHost, ESI_MEAS_UNIT);
    onMeasUnitChanged();
    return iStatus;
}

M_INT32 CMeasBase::setResolutionRatio()
{
    const M_INT32 iRes = m_pCmbResolution->currentIndex() + 1;
    if (m_iHostType == EPHT_R31X) {
        // The instrument has no resolution command: the choice is the program's.
        setMeasValue(ESI_MEAS_RESOLUTION, iRes, m_iCurMeas);
        return 0;
    }
    // Same split as in getResolutionRatio, so a value is written with the stem it is read with.
    // The byte array is a named local because sendHost gets a pointer into it.
    const QByteArray baStem = m_iHostType == EPHT_N140Q ? withNumber("DISP:WIND%1:RES", m_iCurMeas + 1)
                                                        : QByteArray(measCmd(EMC_RESOLUTION, m_iCurMeas));
    const M_INT32 iStatus = sendHost(baStem.constData(), iRes);
    if (!M_StatusOk(iStatus))
        setUiResolutionRatio(curInt(ESI_MEAS_RESOLUTION));
    else
        setMeasValue(ESI_MEAS_RESOLUTION, iRes, m_iCurMeas);
    return iStatus;
}

M_INT32 CMeasBase::setRelativeEnabled()
{
    const M_INT32 iOn = m_pQChkRelative->isChecked() ? 1 : 0;
    // Held over the command, the stored state and the clearing of the readings, so that code
    // taking the same mutex sees the switch as one step.
    QMutexLocker lock(dataMutex());
    const M_INT32 iStatus = sendHost(measCmd(EMC_REL_STATE, m_iCurMeas), iOn);
    // A missing driver ends here too, because sendHost then returns an error; the driver calls
    // below therefore need no check of their own.
    if (!M_StatusOk(iStatus)) {
        lock.unlock();
        setUiRelativeEnabled(curInt(ESI_MEAS_REL_STATE));
        return iStatus;
    }
    setMeasValue(ESI_MEAS_REL_STATE, iOn, m_iCurMeas);
    // Readings taken before the switch are on the other scale.
    m_pPmDrv->initPowerValue(m_iHost);
    m_pPmDrv->initMaxMinValue(m_iHost);
    // Released before the widgets, the reference measurement and the signal, so that the query and
    // the handlers do not run under the data mutex.
    lock.unlock();
    setRelativeWidgetsEnabled(iOn != 0);
    // Switching on takes a new reference at once, so that the label does not keep showing the
    // value of an earlier relative measurement.
    if (iOn != 0)
        doRelativeMeasure();
    onRelMeasEnChanged();
    emit signal_measureSettsChanged(m_iHost, ESI_MEAS_REL_STATE);
    return iStatus;
}

M_INT32 CMeasBase::doRelativeMeasure()
{
    // The stem is a whole command without a value, hence the byte array overload.
    const M_INT32 iStatus = sendHost(QByteArray(measCmd(EMC_REL_REF, m_iCurMeas)));
    if (!M_StatusOk(iStatus))
        return iStatus;
    // The instrument determines the reference itself, so the value has to be asked for afterwards.
    // If that read fails, the label shows the value stored before.
    getRelativeValue(m_iCurMeas);
    onRelValueChanged();
    showRelativeValue(curReal(ESI_MEAS_REL_VALUE));
    return iStatus;
}

// ---------------------------------------------------------------------------
// External setters

M_INT32 CMeasBase::setMeasNumFromExt(M_INT32 iChan, M_INT32 iMeas)
{
    // A call for a channel this panel is not bound to changes nothing.
    if (isBoundChan(iChan)) {
        // setMeasNum takes its value from the combo box, so the box is set first, quietly, to keep
        // the applier from running twice. The range check is left to setMeasNum.
        setUiMeasNum(iMeas);
        setMeasNum();
    }
    return 0;
}

M_INT32 CMeasBase::setMeasUnitFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iUnit)
{
    // The appliers work on the widgets and on m_iCurMeas, so a request for a measurement that is
    // not on display is refused rather than applied to the one that is.
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    setUiMeasUnit(iUnit);
    return setMeasureUnit();
}

M_INT32 CMeasBase::setResRatioFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iRes)
{
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    // Resolutions 1-4 only: anything else would send resolution 0.
    if (iRes < 1 || iRes > 4)
        return M_ERROR_OUT_OF_RANGE;
    // Resolution 4 selects row 3, which setResolutionRatio reads back as 3 + 1 = 4.
    setUiResolutionRatio(iRes);
    return setResolutionRatio();
}

M_INT32 CMeasBase::setRelMeasEnFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iOn)
{
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    // Only the check box is set here. The label and the button follow in setRelativeEnabled, which
    // adapts them once the instrument has answered.
    showQuietly(m_pQChkRelative, iOn != 0 ? 1 : 0);
    return setRelativeEnabled();
}

M_INT32 CMeasBase::doRelMeasFromExt(M_INT32 iChan, M_INT32 iMeas)
{
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    return doRelativeMeasure();
}

// ---------------------------------------------------------------------------
// Binding and enabling

void CMeasBase::switchChanInHost(M_INT32 iChan, M_INT32 iChanType)
{
    // The binding stays unchanged without a driver, for -1, and for a channel that is not one of
    // this host's.
    if (!m_pPmDrv || iChan == -1 || !m_pPmDrv->getChanList(m_iHost).contains(iChan))
        return;
    // Nothing is reloaded, because the measurement values are stored for the host and are the same
    // for each of its channels.
    m_iChan = iChan;
    m_iChanType = iChanType;
}

// The EPHT_R31X type offers no choice of measurement. The decision uses the argument, not
// m_iHostType, so it does not depend on the member being updated first.
void CMeasBase::adaptToHostType(M_INT32 iHostType)
{
    const bool bChoice = iHostType != EPHT_R31X;
    m_pLblMeasSel->setEnabled(bChoice);
    m_pCmbMeasSel->setEnabled(bChoice);
}

// ---------------------------------------------------------------------------
// Batched refresh

void CMeasBase::syncSettsFromPm()
{
    QStringList listQueries;
    QList<int> listItems;
    appendSyncQuery(listQueries, listItems);
    SBatchEntry entry;
    entry.listQueries = listQueries;
    // The item list is captured by value, as the reply is handled after this function's locals may
    // be gone. Both lists are copied again inside because parseSyncReply removes what it uses.
    entry.fnTake = [this, listItems](const QStringList& listPieces) {
        QStringList listReplies = listPieces;
        QList<int> listLeft = listItems;
        parseSyncReply(listReplies, listLeft);
    };
    // One compound query read whole; a reply with a piece more or less than
    // there are queries is not used at all.
    runBatch({entry});
}

// The two lists run in parallel: entry n of the items tells what the answer to query n is. For
// measurement 2 the queries are "UNIT2:POW?", "CALC2:REL:STAT?" and "CALC2:REL:VAL?". A query
// added without its item, or in another order, would put answers into the wrong settings.
void CMeasBase::appendSyncQuery(QStringList& listQueries, QList<int>& listItems)
{
    listQueries << QString::fromLatin1(measCmd(EMC_UNIT, m_iCurMeas)) + QLatin1Char('?')
                << QString::fromLatin1(measCmd(EMC_REL_STATE, m_iCurMeas)) + QLatin1Char('?')
                << QStringLiteral("CALC%1:REL:VAL?").arg(m_iCurMeas + 1);
    listItems << ESI_MEAS_UNIT << ESI_MEAS_REL_STATE << ESI_MEAS_REL_VALUE;
    if (m_iHostType == EPHT_N140Q) {
        // This instrument type reports the resolution in the batch; its stem
        // is the numeric-window one, unlike its single reads and writes.
        listQueries << QString::fromLatin1(measCmd(EMC_RESOLUTION, m_iCurMeas)) + QLatin1Char('?');
        listItems << ESI_MEAS_RESOLUTION;
    }
}

// Takes this layer's answers off the front of both lists and leaves the rest for the next layer. A
// value reaches the store and the widgets only when it differs from the stored one, so a refresh
// without changes emits no signal.
void CMeasBase::parseSyncReply(QStringList& listReplies, QList<int>& listItems)
{
    // Four is the most this layer can ask for: three items, plus the resolution for EPHT_N140Q.
    for (int i = 0; i < 4 && !listReplies.isEmpty() && !listItems.isEmpty(); ++i) {
        const int iItem = listItems.first();
        if (iItem != ESI_MEAS_UNIT && iItem != ESI_MEAS_RESOLUTION && iItem != ESI_MEAS_REL_STATE &&
            iItem != ESI_MEAS_REL_VALUE)
            return; // the next layer's part
        // Answer and item are removed together, which keeps the remaining entries of both lists
        // matched.
        const QString strAnswer = listReplies.takeFirst();
        listItems.removeFirst();
        M_REAL64 dValue = 0;
        switch (iItem) {
        case ESI_MEAS_UNIT: {
            const M_INT32 iUnit = wordValue(strAnswer, unitWords());
            if (iUnit != curInt(ESI_MEAS_UNIT)) {
                setMeasValue(ESI_MEAS_UNIT, iUnit, m_iCurMeas);
                setUiMeasUnit(iUnit);
                emit signal_measureSettsChanged(m_iHost, ESI_MEAS_UNIT);
            }
            break;
        }
        case ESI_MEAS_RESOLUTION:
            // A garbled answer tells nothing: the stored value stays.
            if (parseReply(strAnswer, ERK_INT, QStringList(), dValue) &&
                static_cast<M_INT32>(dValue) != curInt(ESI_MEAS_RESOLUTION)) {
                setMeasValue(ESI_MEAS_RESOLUTION, static_cast<M_INT32>(dValue), m_iCurMeas);
                setUiResolutionRatio(static_cast<M_INT32>(dValue));
            }
            break;
        case ESI_MEAS_REL_STATE: {
            const M_INT32 iOn = wordValue(strAnswer, switchWords());
            if (iOn != curInt(ESI_MEAS_REL_STATE)) {
                setMeasValue(ESI_MEAS_REL_STATE, iOn, m_iCurMeas);
                // Sets the check box quietly and enables or disables the label and button with it;
                // no new reference is taken, unlike after a user's switch.
                setUiRelativeEnabled(iOn);
                emit signal_measureSettsChanged(m_iHost, ESI_MEAS_REL_STATE);
            }
            break;
        }
        default: // ESI_MEAS_REL_VALUE
            // Reals are compared by JudgeFloatIsEqualOrNot instead of ==. An unreadable answer
            // leaves the stored value and the label alone.
            if (parseReply(strAnswer, ERK_REAL, QStringList(), dValue) &&
                !JudgeFloatIsEqualOrNot(dValue, curReal(ESI_MEAS_REL_VALUE))) {
                setMeasValue(ESI_MEAS_REL_VALUE, dValue, m_iCurMeas);
                // The unit stands before the value in the query, so a unit changed in the same
                // reply is already stored and is used for this text.
                showRelativeValue(dValue);
            }
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Texts

void CMeasBase::retranslateUi()
{
    setTitle(tr("测量设置"));
    m_pLblMeasSel->setText(tr("测量选择:"));
    // The number is inserted after translation, so one translated text serves all four entries.
    for (int m = 0; m < 4; ++m)
        m_pCmbMeasSel->setItemText(m, tr("测量%1").arg(m + 1));
    m_pLblMeasUnit->setText(tr("测量单位:"));
    m_pRbtMeasUnit->setButtonText(0, tr("对数"));
    m_pRbtMeasUnit->setButtonText(1, tr("线性"));
    m_pLblResolution->setText(tr("分辨率:"));
    m_pQChkRelative->setText(tr("相对测量:"));
    m_pBtnRelPwr->setText(tr("相对功率"));
    // Done last because the fit depends on the text, whose length changes with the language.
    for (QLabel* pCaption : {m_pLblMeasSel, m_pLblMeasUnit, m_pLblResolution})
        fitCaptionFont(pCaption);
}
