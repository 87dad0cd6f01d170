/*
 * Keeps the limit switch and the upper and lower limit of each measurement in step between the
 * instrument, the settings store and the panel's widgets. Reads go from the instrument into the
 * store, and the show methods then copy the store into the widgets. A user's edit runs the other
 * way: it is sent first and stored only once the instrument has accepted it, otherwise the widget
 * falls back to the stored value. The batched refresh relies on position, so queries and item ids
 * are appended in one order and taken off the front in that same order, after those of CMeasFeed.
 * Changes to what a measurement shows pass through followLimits, which sets the units before the
 * values.
 */
#include "CMeasLim.h"

#include "CGlobal.h"
#include "CTvPmCore.h"
#include "CTvPmLabel.h"
#include "TvPmValueFunc.h"
#include "VtSettingsLog.h"

#include <QCheckBox>
#include <QDebug>
#include <QTimer>

namespace {

// Ordered by group, then by measurement, as limCmd computes the index from ELimCmd. The assertion
// in the constructor checks only the number of entries, so a change of order here or in the enum
// would send the wrong command unnoticed.
const char* const kLimCmd[] = {
    "CALC1:LIM:STAT", "CALC2:LIM:STAT", "CALC3:LIM:STAT", "CALC4:LIM:STAT", "CALC1:LIM:UPP", "CALC2:LIM:UPP",
    "CALC3:LIM:UPP",  "CALC4:LIM:UPP",  "CALC1:LIM:LOW",  "CALC2:LIM:LOW",  "CALC3:LIM:LOW", "CALC4:LIM:LOW",
};

// Both lists run from the largest prefix to the smallest and hold their base unit at the same
// index, so one constant serves both. An entry added in front of the base in either list would
// break that.
const QStringList kWattUnits{"EW", "PW", "TW", "GW", "MW", "kW", "W", "mW", "uW", "nW", "pW", "fW"};
const QStringList kPercentUnits{"E%", "P%", "T%", "G%", "M%", "k%", "%", "m%", "u%", "n%", "p%", "f%"};
// Index of the base unit ("W", "%") in those lists.
constexpr int kLinearBase = 6;

// What the instrument allows when it does not say.
constexpr M_REAL64 kLimitMaxDefault = 210.0;
constexpr M_REAL64 kLimitMinDefault = -150.0;

} // namespace

CMeasLim::CMeasLim(CTvPmUsbDrv* pDrv, QWidget* parent) : CMeasFeed(pDrv, parent)
{
    static_assert(sizeof(kLimCmd) / sizeof(kLimCmd[0]) == ELC_GROUPS * 4,
                  "one stem per group and measurement");
    for (int i = 0; i < ELC_GROUPS * 4; ++i)
        m_szLimCmd[i] = kLimCmd[i];

    // The rows continue below those already counted, and the count is moved on by the three used
    // here. With a count of 8 the switch takes row 8, the limits rows 9 and 10, and the count
    // becomes 11.
    const int r = m_iRowCnt;
    m_pQChkMeasLim = makeCheck(captionRect(r), "m_pQChkMeasLim");
    m_pLblUpperLim = makeCaption(r + 1, "m_pLblUpperLim");
    m_pDblUpperLim = makeUnitField(r + 1, "m_pDblUpperLim", {"dBm"}, 0, -1000, 1000, 2, 90.0);
    m_pLblLowerLim = makeCaption(r + 2, "m_pLblLowerLim");
    m_pDblLowerLim = makeUnitField(r + 2, "m_pDblLowerLim", {"dBm"}, 0, -1000, 1000, 2, -90.0);
    m_iRowCnt = r + 3;
    // Needs the four limit widgets to exist already. They stay disabled until a stored or entered
    // state switches limit checking on.
    disableLimitWidgets();

    // One slot serves all three widgets; the lambda given with each says which applier handles its
    // edit.
    watchWidget(m_pQChkMeasLim, this, &CMeasLim::slot_measureLimitSettsChanged,
                [this] { return applyLimitState(); });
    watchWidget(m_pDblUpperLim, this, &CMeasLim::slot_measureLimitSettsChanged,
                [this] { return applyUpperLim(); });
    watchWidget(m_pDblLowerLim, this, &CMeasLim::slot_measureLimitSettsChanged,
                [this] { return applyLowerLim(); });
    CMeasLim::retranslateUi();
}

// The index is group * 4 + measurement: ELC_LOWER with measurement 2 gives 2 * 4 + 2 = 10,
// "CALC3:LIM:LOW". A measurement outside 0-3 falls back to block CALC1, which keeps the index
// inside the table.
const char* CMeasLim::limCmd(ELimCmd eGroup, M_INT32 iMeas) const
{
    const int m = (iMeas >= 0 && iMeas <= 3) ? iMeas : 0;
    return m_szLimCmd[eGroup * 4 + m];
}

// ---------------------------------------------------------------------------
// Reading from the instrument

void CMeasLim::queryAllSetts()
{
    CMeasFeed::queryAllSetts();
    GetPowerLimEn();
    GetUpperLim();
    GetLowerLim();
}

void CMeasLim::GetPowerLimEn()
{
    // This sensor type is read as a plain number from block CALC1 and stored for measurement 0. A
    // failed query leaves the stored state alone.
    if (m_iChanType == EPCT_R31X) {
        M_INT32 iOn = 0;
        if (queryHostInt(m_iHost, "CALC1:LIM:STAT?", iOn))
            setMeasValue(ESI_MEAS_LIMIT_STATE, iOn, 0);
        qCDebug(lcVtSettings).noquote() << QStringLiteral("测量极限使能:") << curInt(ESI_MEAS_LIMIT_STATE);
        // This sensor keeps a fail state from before: start clean.
        sendHost(QByteArray("CALC1:LIM:CLE"));
        return;
    }
    // Text answers of any length: only the table's words count.
    queryMeasItems(
        ESI_MEAS_LIMIT_STATE, measCount(),
        [this](M_INT32 m) { return QByteArray(limCmd(ELC_STATE, m)) + '?'; }, readAs(ERK_ONOFF), EMS_REPLY,
        "测量极限使能:");
}

// Reads one limit of one measurement. The value is stored under iMeas even where the query goes to
// CALC1, and a failed query keeps the stored limit.
void CMeasLim::queryLimit(ELimCmd eGroup, ESettsItemID eItem, M_INT32 iMeas)
{
    // A single-measurement sensor has block CALC1 only.
    const QByteArray baQuery = QByteArray(limCmd(eGroup, m_iChanType == EPCT_R31X ? 0 : iMeas)) + '?';
    M_REAL64 dValue = 0;
    if (queryHostReal(m_iHost, baQuery.constData(), dValue))
        setMeasValue(eItem, dValue, iMeas);
}

void CMeasLim::queryLimits(ELimCmd eGroup, ESettsItemID eItem, const char* pszCaption)
{
    queryMeasItems(
        eItem, measCount(), [this, eGroup](M_INT32 m) { return QByteArray(limCmd(eGroup, m)) + '?'; },
        readAs(ERK_REAL), EMS_STORED, pszCaption);
}

void CMeasLim::GetUpperLim()
{
    queryLimits(ELC_UPPER, ESI_MEAS_LIMIT_UPPER, "测量上限:");
}

void CMeasLim::GetLowerLim()
{
    queryLimits(ELC_LOWER, ESI_MEAS_LIMIT_LOWER, "测量下限:");
}

void CMeasLim::queryUpperLim(M_INT32 iMeas)
{
    queryLimit(ELC_UPPER, ESI_MEAS_LIMIT_UPPER, iMeas);
}

void CMeasLim::queryLowerLim(M_INT32 iMeas)
{
    queryLimit(ELC_LOWER, ESI_MEAS_LIMIT_LOWER, iMeas);
}

// The fields are filled from the store, not from the replies, so a failed read simply shows the
// last known limit again.
void CMeasLim::requeryShownLimits()
{
    queryUpperLim(m_iCurMeas);
    showUpperLim(curReal(ESI_MEAS_LIMIT_UPPER));
    queryLowerLim(m_iCurMeas);
    showLowerLim(curReal(ESI_MEAS_LIMIT_LOWER));
}

M_INT32 CMeasLim::queryMeasLimitFail(M_INT32 iHost, M_INT32 iMeas)
{
    if (!m_pPmDrv || iMeas < 0 || iMeas > 3)
        return 0;
    // Asks the driver with the iHost passed in, because the caller may mean another host than the
    // one this panel shows. Any state other than 1 counts as no failure.
    const M_INT32 iState =
        m_pPmDrv->getSettsValue_INT(ESI_MEAS_LIMIT_STATE, iHost, CTvPmSettsValue::HOST_FIRST_CHAN, iMeas);
    if (iState != 1)
        return 0;
    // The acquisition pass asks "CALC<n>:LIM:FAIL?" with the reading; the
    // window's thread only reads what it kept.
    return m_pPmDrv->getLimitFail(iHost, iMeas);
}

// ---------------------------------------------------------------------------
// Showing

void CMeasLim::updateAllWidgets()
{
    CMeasFeed::updateAllWidgets();
    showLimits();
}

void CMeasLim::updateMeasWidgets()
{
    CMeasFeed::updateMeasWidgets();
    showLimits();
}

void CMeasLim::showLimits()
{
    showLimitState(curInt(ESI_MEAS_LIMIT_STATE));
    // Has to come before the two values: it sets the unit, range and decimals in which the fields
    // then show them.
    adaptLimitUnit(m_iHost, m_iCurMeas);
    showUpperLim(curReal(ESI_MEAS_LIMIT_UPPER));
    showLowerLim(curReal(ESI_MEAS_LIMIT_LOWER));
}

void CMeasLim::showLimitState(M_INT32 iOn)
{
    showQuietly(m_pQChkMeasLim, iOn != 0 ? 1 : 0);
    setLimitWidgetsEnabled(iOn);
}

void CMeasLim::setLimitWidgetsEnabled(M_INT32 iOn)
{
    // The checkbox is left out on purpose: it must stay usable so that checking can be switched on
    // again.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pLblUpperLim, m_pDblUpperLim, m_pLblLowerLim, m_pDblLowerLim})
        w->setEnabled(iOn != 0);
}

void CMeasLim::showUpperLim(M_REAL64 dVal)
{
    showQuietly(m_pDblUpperLim, dVal);
}

void CMeasLim::showLowerLim(M_REAL64 dVal)
{
    showQuietly(m_pDblLowerLim, dVal);
}

// Yields the kind that adaptLimitUnit switches on. It depends on the directional host type, the
// relative state, the math setting and the gate and type of input 1, so a change to one of these
// can call for new units.
M_INT32 CMeasLim::limitValueKind(M_INT32 iMeas)
{
    return CGlobal::measValueKind(isDirHostType(m_iHostType) ? 1 : 0, measInt(ESI_MEAS_REL_STATE, iMeas),
                                  measInt(ESI_MEAS_MATH, iMeas), measInt(ESI_MEAS_FEED1_GATE, iMeas),
                                  measInt(ESI_MEAS_FEED1_TYPE, iMeas));
}

void CMeasLim::adaptLimitUnit(M_INT32 iHost, M_INT32 iMeas)
{
    const M_INT32 iUnit =
        m_pPmDrv ? m_pPmDrv->getSettsValue_INT(ESI_MEAS_UNIT, iHost, CTvPmSettsValue::HOST_FIRST_CHAN, iMeas)
                 : 0;
    // Without a host, or past the fourth measurement, the fields are treated as kind 0, an
    // absolute power.
    const M_INT32 iKind = (iHost == -1 || iMeas > 3) ? 0 : limitValueKind(iMeas);
    // Units are set quietly: a new list is no edit of the limit.
    CQuiet quiet(this);
    for (CTvPmDBLSpin* pField : {m_pDblUpperLim, m_pDblLowerLim}) {
        // The kind picks the quantity and iUnit the scale. Kind 1 with unit 0 gives dB, -999.99 to
        // 999.99 with 2 decimals; with another unit it gives the percent list starting at "%",
        // -1000 to 1000 with 3 decimals. An unknown kind leaves the fields as they are.
        switch (iKind) {
        case 0:
            if (iUnit == 0)
                setUnits(pField, {"dBm"}, 0, -999.99, 999.99, 2);
            else
                setUnits(pField, kWattUnits, kLinearBase, -1000, 1000, 3);
            break;
        case 1:
            if (iUnit == 0)
                setUnits(pField, {"dB"}, 0, -999.99, 999.99, 2);
            else
                setUnits(pField, kPercentUnits, kLinearBase, -1000, 1000, 3);
            break;
        case 2:
            // A plain number: no unit, the rest as it was.
            pField->clearUnits();
            break;
        case 3:
            // Percent whatever iUnit says; this kind has no logarithmic form.
            setUnits(pField, kPercentUnits, kLinearBase, -1000, 1000, 3);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// User edits

void CMeasLim::slot_measureLimitSettsChanged()
{
    routeChange(sender());
}

M_INT32 CMeasLim::applyLimitState()
{
    const M_INT32 iOn = m_pQChkMeasLim->isChecked() ? 1 : 0;
    // The checkbox already shows the new state at this point, so a refusal has to put the stored
    // one back, together with the enabling of the limit fields.
    const M_INT32 iStatus = sendHost(limCmd(ELC_STATE, m_iCurMeas), iOn);
    if (!M_StatusOk(iStatus)) {
        showLimitState(curInt(ESI_MEAS_LIMIT_STATE));
        return iStatus;
    }
    setMeasValue(ESI_MEAS_LIMIT_STATE, iOn, m_iCurMeas);
    setLimitWidgetsEnabled(iOn);
    return iStatus;
}

// Checks the entered value against the instrument's range and the opposite limit before sending
// it. With a stored lower limit of -90, an upper limit of -100 passes the default range of -150 to
// 210 but fails the order test: nothing is sent and the old upper limit reappears.
M_INT32 CMeasLim::applyLimit(bool bUpper)
{
    const ESettsItemID eItem = bUpper ? ESI_MEAS_LIMIT_UPPER : ESI_MEAS_LIMIT_LOWER;
    const ELimCmd eGroup = bUpper ? ELC_UPPER : ELC_LOWER;
    CTvPmDBLSpin* pField = bUpper ? m_pDblUpperLim : m_pDblLowerLim;
    const M_REAL64 v = pField->value();

    // The instrument's own range; a query that fails leaves the default.
    M_REAL64 dMax = kLimitMaxDefault;
    M_REAL64 dMin = kLimitMinDefault;
    const QByteArray baStem = limCmd(eGroup, m_iCurMeas);
    queryHostReal(m_iHost, (baStem + "? MAX").constData(), dMax);
    queryHostReal(m_iHost, (baStem + "? MIN").constData(), dMin);

    // The limits must not cross: the upper one stays at or above the lower.
    const bool bInRange = JudgeFloatIsEqualOrLittle(dMin, v) && JudgeFloatIsEqualOrLittle(v, dMax);
    const bool bOrdered = bUpper ? JudgeFloatIsEqualOrLarge(v, curReal(ESI_MEAS_LIMIT_LOWER))
                                 : JudgeFloatIsEqualOrLittle(v, curReal(ESI_MEAS_LIMIT_UPPER));
    if (!bInRange || !bOrdered) {
        showQuietly(pField, curReal(eItem));
        return 0;
    }
    const M_INT32 iStatus = sendHost(baStem.constData(), v);
    if (!M_StatusOk(iStatus)) {
        showQuietly(pField, curReal(eItem));
        return iStatus;
    }
    setMeasValue(eItem, v, m_iCurMeas);
    // The fail state was judged against the old limit, so it is cleared once the new one is in
    // force.
    clearMeasLimit(m_iCurMeas);
    return iStatus;
}

M_INT32 CMeasLim::applyUpperLim()
{
    return applyLimit(true);
}

M_INT32 CMeasLim::applyLowerLim()
{
    return applyLimit(false);
}

M_INT32 CMeasLim::clearMeasLimit(M_INT32 iMeas)
{
    const M_INT32 iState = measInt(ESI_MEAS_LIMIT_STATE, iMeas);
    if (iState != 1 || iMeas < 0 || iMeas > 3)
        return iState;
    // Measurements count from 0 and the instrument's blocks from 1: measurement 2 clears CALC3.
    return sendHost(QStringLiteral("CALC%1:LIM:CLE").arg(iMeas + 1).toLatin1());
}

void CMeasLim::followLimits()
{
    adaptLimitUnit(m_iHost, m_iCurMeas);
    // New units under the old mantissas would show another value: show the
    // stored limits in them until the instrument's come.
    showUpperLim(curReal(ESI_MEAS_LIMIT_UPPER));
    showLowerLim(curReal(ESI_MEAS_LIMIT_LOWER));
    clearMeasLimit(m_iCurMeas);
    // While measuring, the batched refresh brings the limits; reading them
    // here as well would only slow the cycle down.
    const CTvPmCore* pCore = core();
    // Without a core or a timer the panel counts as not measuring, and the limits are read at
    // once.
    const QTimer* pTimer = pCore ? pCore->m_pAcqTimer : nullptr;
    if (!pTimer || !pTimer->isActive())
        requeryShownLimits();
}

void CMeasLim::onRelValueChanged()
{
    // A new reference value moves the readings but changes neither the value kind nor the limits,
    // so clearing the fail state is enough here.
    clearMeasLimit(m_iCurMeas);
}

void CMeasLim::slot_clearMeasureLimmit(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return;
    // Each measurement is cleared when its own limit checking is on.
    for (int m = 0; m < measCount(); ++m)
        clearMeasLimit(m);
}

// ---------------------------------------------------------------------------
// Batched refresh

void CMeasLim::appendSyncQuery(QStringList& listQueries, QList<int>& listItems)
{
    // The base goes first so that its replies also come first; parseSyncReply takes them off in
    // the same order.
    CMeasFeed::appendSyncQuery(listQueries, listItems);
    // The order of these queries must match the item ids appended below, since replies are matched
    // to items by position alone.
    for (ELimCmd e : {ELC_STATE, ELC_UPPER, ELC_LOWER})
        listQueries << QString::fromLatin1(limCmd(e, m_iCurMeas)) + QLatin1Char('?');
    listItems << ESI_MEAS_LIMIT_STATE << ESI_MEAS_LIMIT_UPPER << ESI_MEAS_LIMIT_LOWER;
}

void CMeasLim::parseSyncReply(QStringList& listReplies, QList<int>& listItems)
{
    CMeasFeed::parseSyncReply(listReplies, listItems);
    for (int i = 0; i < 3 && !listReplies.isEmpty() && !listItems.isEmpty(); ++i) {
        const int iItem = listItems.first();
        // An item that is not one of the three limits ends the parsing with its reply still in the
        // list, left for whoever appended it.
        if (iItem != ESI_MEAS_LIMIT_STATE && iItem != ESI_MEAS_LIMIT_UPPER && iItem != ESI_MEAS_LIMIT_LOWER)
            return;
        const QString strAnswer = listReplies.takeFirst();
        // Reply and item are removed together, before the answer is judged. If an unusable answer
        // kept its item, the later replies would be matched to the wrong settings.
        listItems.removeFirst();
        if (iItem == ESI_MEAS_LIMIT_STATE) {
            const M_INT32 iOn = wordValue(strAnswer, switchWords());
            // Store and widgets are touched only when the state differs, so a refresh that brings
            // nothing new leaves the panel alone.
            if (iOn != curInt(ESI_MEAS_LIMIT_STATE)) {
                setMeasValue(ESI_MEAS_LIMIT_STATE, iOn, m_iCurMeas);
                showLimitState(iOn);
            }
            continue;
        }
        const ESettsItemID eItem = static_cast<ESettsItemID>(iItem);
        M_REAL64 dValue = 0;
        // A garbled answer tells nothing: the stored limit stays.
        if (!parseReply(strAnswer, ERK_REAL, QStringList(), dValue) ||
            JudgeFloatIsEqualOrNot(dValue, curReal(eItem)))
            continue;
        setMeasValue(eItem, dValue, m_iCurMeas);
        if (eItem == ESI_MEAS_LIMIT_UPPER)
            showUpperLim(dValue);
        else
            showLowerLim(dValue);
    }
}

void CMeasLim::adaptToHostType(M_INT32 iHostType)
{
    // The limits apply to every instrument type.
    CMeasFeed::adaptToHostType(iHostType);
}

// ---------------------------------------------------------------------------
// Texts

void CMeasLim::retranslateUi()
{
    CMeasFeed::retranslateUi();
    m_pQChkMeasLim->setText(tr("测量极限"));
    m_pLblUpperLim->setText(tr("测量上限:"));
    m_pLblLowerLim->setText(tr("测量下限:"));
    // Fitted after the texts are set, because the width needed depends on the translated caption.
    fitCaptionFont(m_pLblUpperLim);
    fitCaptionFont(m_pLblLowerLim);
}
