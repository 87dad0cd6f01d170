/*
 * Edits the four measuring gates of a trace channel: start, length, automatic placement and its
 * two references. The settings store holds one value per gate, and m_iCurGate decides which of
 * them the fields show and which gate a command addresses. A user edit goes from the watched
 * widget through slot_gateSettsChanged to its setter, which sends the value. Reading goes the
 * other way: queryAllSetts fills the store for all four gates, syncSettsFromPm refreshes the
 * current one, and updateAllWidgets shows what is stored. Start and length are editable while the
 * automatic gate is off, the references while it is on.
 */
#include "CGateSet.h"

#include "CTvPmComboBox.h"
#include "CTvPmLabel.h"
#include "VtSettingsLog.h"

#include <QCheckBox>
#include <QDebug>

#include <algorithm>

namespace {

// Gate g (0-3) of group k is entry k * 4 + g.
const char* const kGateCmd[] = {
    "SENS%d:SWE1:OFFS:TIME",  "SENS%d:SWE2:OFFS:TIME",  "SENS%d:SWE3:OFFS:TIME",  "SENS%d:SWE4:OFFS:TIME",
    "SENS%d:SWE1:TIME",       "SENS%d:SWE2:TIME",       "SENS%d:SWE3:TIME",       "SENS%d:SWE4:TIME",
    "SENS%d:SWE1:AUTO",       "SENS%d:SWE2:AUTO",       "SENS%d:SWE3:AUTO",       "SENS%d:SWE4:AUTO",
    "SENS%d:SWE1:AUTO:REF1",  "SENS%d:SWE2:AUTO:REF1",  "SENS%d:SWE3:AUTO:REF1",  "SENS%d:SWE4:AUTO:REF1",
    "SENS%d:SWE1:AUTO:REF2",  "SENS%d:SWE2:AUTO:REF2",  "SENS%d:SWE3:AUTO:REF2",  "SENS%d:SWE4:AUTO:REF2",
    "SENS%d:SWE1:OFFS:TIME?", "SENS%d:SWE2:OFFS:TIME?", "SENS%d:SWE3:OFFS:TIME?", "SENS%d:SWE4:OFFS:TIME?",
    "SENS%d:SWE1:TIME?",      "SENS%d:SWE2:TIME?",      "SENS%d:SWE3:TIME?",      "SENS%d:SWE4:TIME?",
};
// Debug captions of the start and length reads (full read and read-back).
const char* const kStartCaption = "门的起始位置：";
const char* const kLengthCaption = "门的长度：";

// The two auto-gate references must leave room between them: their sum stays
// at or below this, and a reference pushed down by the other keeps 1 % away.
constexpr M_REAL64 kRefSumMax = 99.9;
constexpr M_REAL64 kRefMargin = 1.0;

const QStringList kTimeUnits{"s", "ms", "us", "ns"};

} // namespace

CGateSet::CGateSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent), m_iCurGate(0)
{
    // Checks only the number of formats. Their order must follow EGateCmd by hand: a group
    // inserted in the enum needs its four formats at the same place in the table.
    static_assert(sizeof(kGateCmd) / sizeof(kGateCmd[0]) == EGC_GROUPS * 4, "one format per group and gate");
    for (int i = 0; i < EGC_GROUPS * 4; ++i)
        m_szGateCmd[i] = kGateCmd[i];

    setRowCount(6);
    // The gate choice stands in the caption column, above the gate's captions.
    m_pCmbGate = makeCombo(0, "m_pCmbGate", 4);
    m_pCmbGate->setGeometry(captionRect(0));
    m_pLblGateStart = makeCaption(1, "m_pLblGateStart");
    m_pDblGateStart = makeUnitField(1, "m_pDblGateStart", kTimeUnits, 0, -1000, 1000, 3, 0.0);
    m_pLblGateLength = makeCaption(2, "m_pLblGateLength");
    m_pDblGateLength = makeUnitField(2, "m_pDblGateLength", kTimeUnits, 0, 0, 1000, 3, 0.0001);
    m_pQChkAutoGate = makeCheck(captionRect(3), "m_pQChkAutoGate");
    m_pLblGateRef1 = makeCaption(4, "m_pLblGateRef1");
    m_pDblGateRef1 = makeUnitField(4, "m_pDblGateRef1", {"%"}, 0, 0, 99.99, 2, 10.0);
    m_pLblGateRef2 = makeCaption(5, "m_pLblGateRef2");
    m_pDblGateRef2 = makeUnitField(5, "m_pDblGateRef2", {"%"}, 0, 0, 99.99, 2, 10.0);

    // Each item the instrument knows is tied to the function that shows it. ESI_GATE_CURRENT is
    // missing because it is neither queried nor sent; setUiCurrentGate shows it.
    defineItem(ESI_GATE_START, [this](M_REAL64 d) { setUiGateStart(d); });
    defineItem(ESI_GATE_LENGTH, [this](M_REAL64 d) { setUiGateLength(d); });
    defineItem(ESI_GATE_AUTO, [this](M_REAL64 d) { setUiAutoGateEnabled(static_cast<M_INT32>(d)); });
    defineItem(ESI_GATE_AUTO_REF1, [this](M_REAL64 d) { setUiAutoGateReference1(d); });
    defineItem(ESI_GATE_AUTO_REF2, [this](M_REAL64 d) { setUiAutoGateReference2(d); });

    // Starts with everything disabled until the real mode is reported. Mode 0 takes the branch
    // that reads nothing from the store.
    adaptToChanMode(0, 0);
    // Each widget is paired with the setter that handles its edit; routeChange later picks the
    // setter by the sending widget. A new field needs an entry here, or its edits go nowhere.
    watchWidget(m_pCmbGate, this, &CGateSet::slot_gateSettsChanged, [this] { return setCurrentGate(); });
    watchWidget(m_pDblGateStart, this, &CGateSet::slot_gateSettsChanged, [this] { return setGateStart(); });
    watchWidget(m_pDblGateLength, this, &CGateSet::slot_gateSettsChanged, [this] { return setGateLength(); });
    watchWidget(m_pDblGateRef1, this, &CGateSet::slot_gateSettsChanged,
                [this] { return setAutoGateReference1(); });
    watchWidget(m_pDblGateRef2, this, &CGateSet::slot_gateSettsChanged,
                [this] { return setAutoGateReference2(); });
    watchWidget(m_pQChkAutoGate, this, &CGateSet::slot_gateSettsChanged,
                [this] { return setAutoGateEnabled(); });
    retranslateUi();
}

bool CGateSet::gatesApply() const
{
    return isTraceChanType(m_iChanType);
}

// ---------------------------------------------------------------------------
// Reading from the instrument

void CGateSet::queryAllSetts()
{
    if (!m_pPmDrv || m_pPmDrv->isSimulate() || !gatesApply())
        return;
    // Besides the gate choice, which comes from the store, this sends 20 queries: five settings
    // for each of four gates.
    getCurrentGate();
    getGateStart();
    getGateLength();
    getAutoGateEnabled();
    getAutoGateReference1();
    getAutoGateReference2();
}

void CGateSet::getCurrentGate()
{
    // The gate last chosen for this channel; the instrument does not know it.
    const M_INT32 iGate = getSettsValue_INT(ESI_GATE_CURRENT);
    // A stored 7, for example, becomes gate 0 here; the store itself is not corrected.
    m_iCurGate = (iGate >= 0 && iGate <= 3) ? iGate : 0;
}

// Reads one setting of all four gates into the store, each gate on its own, so one bad reply does
// not stop the rest. eGroup must be a setting group, since "?" is added here: group 2 with gate 1
// is entry 9, sent as "SENS%d:SWE2:AUTO?" with the channel filled in. The groups that already end
// in "?" belong to readBack. Nothing is shown here; that is left to updateAllWidgets.
void CGateSet::queryFourGates(ESettsItemID eItem, EGateCmd eGroup, EReplyKind eKind, const char* pszCaption)
{
    QStringList listShown;
    for (int g = 0; g < 4; ++g) {
        // A query is its setting's format with "?".
        const QByteArray baQuery = QByteArray(m_szGateCmd[eGroup * 4 + g]) + '?';
        QString strReply;
        M_REAL64 dValue = 0;
        if (!queryChanText(baQuery.constData(), strReply)) {
            // A failed query tells nothing about the gate: the store keeps it.
            listShown << QStringLiteral("(failed)");
            continue;
        }
        // An unreadable reply is treated like a failed query: the old value stays, and the raw
        // text goes to the debug line.
        if (!parseReply(strReply, eKind, QStringList(), dValue)) {
            listShown << QStringLiteral("(kept: %1)").arg(strReply);
            continue;
        }
        storeValue(eItem, dValue, g);
        listShown << QString::number(dValue);
    }
    qCDebug(lcVtSettings).noquote() << QString::fromUtf8(pszCaption) << listShown.join(QLatin1Char(' '));
}

void CGateSet::getGateStart()
{
    queryFourGates(ESI_GATE_START, EGC_START, ERK_REAL, kStartCaption);
}

void CGateSet::getGateLength()
{
    queryFourGates(ESI_GATE_LENGTH, EGC_LENGTH, ERK_REAL, kLengthCaption);
}

void CGateSet::getAutoGateEnabled()
{
    queryFourGates(ESI_GATE_AUTO, EGC_AUTO, ERK_ONOFF, "自动门的使能：");
}

void CGateSet::getAutoGateReference1()
{
    queryFourGates(ESI_GATE_AUTO_REF1, EGC_REF1, ERK_REAL, "自动门的左参考：");
}

void CGateSet::getAutoGateReference2()
{
    queryFourGates(ESI_GATE_AUTO_REF2, EGC_REF2, ERK_REAL, "自动门的右参考：");
}

// ---------------------------------------------------------------------------
// Showing

void CGateSet::updateAllWidgets()
{
    // Must come first: it sets m_iCurGate, which indexes all the reads below. Moved down, the
    // fields would show the values of the gate chosen before.
    setUiCurrentGate(getSettsValue_INT(ESI_GATE_CURRENT));
    setUiGateStart(getSettsValue_REAL(ESI_GATE_START, m_iCurGate));
    setUiGateLength(getSettsValue_REAL(ESI_GATE_LENGTH, m_iCurGate));
    setUiAutoGateEnabled(getSettsValue_INT(ESI_GATE_AUTO, m_iCurGate));
    setUiAutoGateReference1(getSettsValue_REAL(ESI_GATE_AUTO_REF1, m_iCurGate));
    setUiAutoGateReference2(getSettsValue_REAL(ESI_GATE_AUTO_REF2, m_iCurGate));
}

void CGateSet::setUiCurrentGate(M_INT32 iGate)
{
    // The formats are indexed by the gate: a stored value outside 0-3 (an old
    // saved state) must not reach them.
    m_iCurGate = (iGate >= 0 && iGate <= 3) ? iGate : 0;
    showQuietly(m_pCmbGate, m_iCurGate);
    // The captions carry the gate number.
    setCaptions();
}

void CGateSet::setUiGateStart(M_REAL64 dStart)
{
    showQuietly(m_pDblGateStart, dStart);
}

void CGateSet::setUiGateLength(M_REAL64 dLength)
{
    showQuietly(m_pDblGateLength, dLength);
}

void CGateSet::setUiAutoGateEnabled(M_INT32 iOn)
{
    showQuietly(m_pQChkAutoGate, iOn != 0 ? 1 : 0);
    // The check mark and the enabled fields have to change together, or the user could edit a
    // start the instrument is placing by itself.
    adaptToAutoGate(iOn);
}

void CGateSet::setUiAutoGateReference1(M_REAL64 dRef)
{
    showQuietly(m_pDblGateRef1, dRef);
}

void CGateSet::setUiAutoGateReference2(M_REAL64 dRef)
{
    showQuietly(m_pDblGateRef2, dRef);
}

void CGateSet::showCurrentGate()
{
    // The captions follow the gate in setUiCurrentGate.
    updateAllWidgets();
    adaptToAutoGate(getSettsValue_INT(ESI_GATE_AUTO, m_iCurGate));
}

// ---------------------------------------------------------------------------
// Enabling

void CGateSet::setGateStartAndLengthEnabled(M_INT32 iOn)
{
    // The casts give the list one element type; labels and fields have only QWidget in common.
    for (QWidget* w : {static_cast<QWidget*>(m_pLblGateStart), static_cast<QWidget*>(m_pDblGateStart),
                       static_cast<QWidget*>(m_pLblGateLength), static_cast<QWidget*>(m_pDblGateLength)})
        w->setEnabled(iOn != 0);
}

void CGateSet::setAutoGateReferencesEnabled(M_INT32 iOn)
{
    for (QWidget* w : {static_cast<QWidget*>(m_pLblGateRef1), static_cast<QWidget*>(m_pDblGateRef1),
                       static_cast<QWidget*>(m_pLblGateRef2), static_cast<QWidget*>(m_pDblGateRef2)})
        w->setEnabled(iOn != 0);
}

// Looks at the automatic flag alone and not at the channel mode, so it always enables one of the
// two field pairs. adaptToChanMode is what disables both, and for a mode without gates it has to
// run after a refresh of the widgets.
void CGateSet::adaptToAutoGate(M_INT32 iAuto)
{
    const bool bAuto = iAuto == 1;
    setGateStartAndLengthEnabled(bAuto ? 0 : 1);
    setAutoGateReferencesEnabled(bAuto ? 1 : 0);
}

void CGateSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // Both are needed: mode 1 with trigger method 0 still disables the whole set.
    const bool bGated = iChanMode != 0 && iTrigMeth != 0;
    m_pCmbGate->setEnabled(bGated);
    m_pQChkAutoGate->setEnabled(bGated);
    if (bGated) {
        // The gate's stored flag decides which pair comes back, so re-enabling does not open all
        // four fields at once.
        adaptToAutoGate(getSettsValue_INT(ESI_GATE_AUTO, m_iCurGate));
    } else {
        setGateStartAndLengthEnabled(0);
        setAutoGateReferencesEnabled(0);
    }
}

void CGateSet::adaptToChanType(M_INT32 iChanType)
{
    // Switches the panel as a whole. Qt keeps each child's own disabled state, so what
    // adaptToChanMode and adaptToAutoGate turned off stays off when the panel comes back.
    setEnabled(isTraceChanType(iChanType));
}

// ---------------------------------------------------------------------------
// User edits

void CGateSet::slot_gateSettsChanged()
{
    routeChange(sender());
}

M_INT32 CGateSet::setCurrentGate()
{
    // The index is -1 when nothing is selected; the current gate then stays.
    const int r = m_pCmbGate->currentIndex();
    if (r >= 0 && r <= 3) {
        m_iCurGate = r;
        // Stored before showing, because updateAllWidgets takes the gate from the store: without
        // this the combo box would jump back to the old gate.
        setSettsValue(ESI_GATE_CURRENT, static_cast<M_INT32>(r));
        showCurrentGate();
    }
    // Choosing a gate sends nothing: the mark must not catch a later command.
    clearRecordMark();
    return 0;
}

M_INT32 CGateSet::setGateStart()
{
    // The command format and the store index must mean the same gate, or one gate's value would be
    // filed under another.
    return applyNumber(ESI_GATE_START, m_pDblGateStart->value(), gateCmd(EGC_START), m_iCurGate);
}

M_INT32 CGateSet::setGateLength()
{
    return applyNumber(ESI_GATE_LENGTH, m_pDblGateLength->value(), gateCmd(EGC_LENGTH), m_iCurGate);
}

// Asks for one value of the current gate and puts the stored result into its field. eQuery must be
// one of the groups whose formats already end in "?", unlike in queryFourGates.
void CGateSet::readBack(ESettsItemID eItem, EGateCmd eQuery, const char* pszCaption)
{
    queryItem(eItem, gateCmd(eQuery), ERK_REAL, pszCaption, {}, m_iCurGate);
    showStoredItem(eItem, m_iCurGate);
}

M_INT32 CGateSet::setAutoGateEnabled()
{
    const M_INT32 iOn = m_pQChkAutoGate->isChecked() ? 1 : 0;
    const M_INT32 iStatus = sendChan(gateCmd(EGC_AUTO), iOn);
    if (!M_StatusOk(iStatus)) {
        // The switch was not sent: the stored state brings back both the check mark and the
        // matching enabled fields.
        setUiAutoGateEnabled(getSettsValue_INT(ESI_GATE_AUTO, m_iCurGate));
        return iStatus;
    }
    setSettsValue(ESI_GATE_AUTO, iOn, m_iCurGate);
    if (iOn == 1) {
        // The instrument runs one automatic gate per channel.
        for (int g = 0; g < 4; ++g) {
            // Only the store changes; nothing is sent for these gates. Turning it on for gate
            // index 2 clears the flags of 0, 1 and 3, so choosing one of them later shows it as
            // off.
            if (g != m_iCurGate)
                setSettsValue(ESI_GATE_AUTO, static_cast<M_INT32>(0), g);
        }
        adaptToAutoGate(1);
        // The references on screen are sent along with the switch, so the instrument places the
        // gate by the values the user sees. The left one is checked against the stored right one,
        // then the right one against the left as just stored.
        setAutoGateReference1();
        setAutoGateReference2();
    } else {
        adaptToAutoGate(0);
        // The instrument placed the gate itself: take over where it put it.
        readBack(ESI_GATE_START, EGC_START_QUERY, kStartCaption);
        readBack(ESI_GATE_LENGTH, EGC_LENGTH_QUERY, kLengthCaption);
    }
    return iStatus;
}

// Sends one reference of the current gate after fitting it to the other. With the other at 40, an
// entry of 70 makes 110, so it becomes 99.9 - 40 - 1 = 58.9, and that is shown, sent and stored.
// An entry of 59 makes 99 and goes out unchanged.
M_INT32 CGateSet::applyReference(ESettsItemID eItem, ESettsItemID eOther, CTvPmDBLSpin* pField, EGateCmd eCmd)
{
    M_REAL64 v = pField->value();
    // Taken from the store and not from the other field, so the limit is measured against the last
    // stored value.
    const M_REAL64 dOther = getSettsValue_REAL(eOther, m_iCurGate);
    if (v + dOther > kRefSumMax) {
        // Pushed down by the other reference; never below 0 %, which the
        // instrument refuses.
        v = std::max(0.0, kRefSumMax - dOther - kRefMargin);
        // Catches the case where even 0 does not fit: with the other at 99.95 the sum is still
        // above 99.9, so nothing is sent and the stored value is shown again. With the other at
        // 99.5 the result is 0, which fits and is sent.
        if (v + dOther > kRefSumMax) {
            showStoredItem(eItem, m_iCurGate);
            return M_ERROR_OUT_OF_RANGE;
        }
        showQuietly(pField, v);
    }
    const M_INT32 iStatus = sendChan(gateCmd(eCmd), v);
    if (!M_StatusOk(iStatus)) {
        // Also takes back a value that was pushed down and shown just above.
        showStoredItem(eItem, m_iCurGate);
        return iStatus;
    }
    // Stores what was sent, which may be lower than what the user typed.
    storeValue(eItem, v, m_iCurGate);
    return iStatus;
}

M_INT32 CGateSet::setAutoGateReference1()
{
    return applyReference(ESI_GATE_AUTO_REF1, ESI_GATE_AUTO_REF2, m_pDblGateRef1, EGC_REF1);
}

M_INT32 CGateSet::setAutoGateReference2()
{
    qCDebug(lcVtSettings) << "right reference" << m_pDblGateRef2->value() << "left reference"
             << getSettsValue_REAL(ESI_GATE_AUTO_REF1, m_iCurGate);
    return applyReference(ESI_GATE_AUTO_REF2, ESI_GATE_AUTO_REF1, m_pDblGateRef2, EGC_REF2);
}

// ---------------------------------------------------------------------------
// Batched refresh

void CGateSet::syncSettsFromPm()
{
    // Refreshes only the current gate, five queries in one batch. The other three keep their
    // stored values until the next queryAllSetts.
    if (!gatesApply())
        return;
    const auto entry = [this](EGateCmd eCmd, ESettsItemID eItem, EReplyKind eKind) {
        // This text ends with the lambda, so a batch entry must not hold on to the pointer.
        const QByteArray baQuery = QByteArray(gateCmd(eCmd)) + '?';
        return batchItem(baQuery.constData(), eItem, eKind, {}, {}, m_iCurGate);
    };
    runBatch({entry(EGC_START, ESI_GATE_START, ERK_REAL), entry(EGC_LENGTH, ESI_GATE_LENGTH, ERK_REAL),
              entry(EGC_AUTO, ESI_GATE_AUTO, ERK_INT), entry(EGC_REF1, ESI_GATE_AUTO_REF1, ERK_REAL),
              entry(EGC_REF2, ESI_GATE_AUTO_REF2, ERK_REAL)});
}

// ---------------------------------------------------------------------------
// Texts

void CGateSet::setCaptions()
{
    // Gates count from 0 inside and from 1 on screen: index 2 gives "门3起始:". Each change of
    // m_iCurGate on display must therefore pass through here.
    const QString strGate = QString::number(m_iCurGate + 1);
    m_pLblGateStart->setText(tr("门%1起始:").arg(strGate));
    m_pLblGateLength->setText(tr("门%1长度:").arg(strGate));
    m_pLblGateRef1->setText(tr("门%1左参考:").arg(strGate));
    m_pLblGateRef2->setText(tr("门%1右参考:").arg(strGate));
    // Done after the texts are set, since the fit depends on their length, which differs between
    // languages.
    for (QLabel* pCaption : {m_pLblGateStart, m_pLblGateLength, m_pLblGateRef1, m_pLblGateRef2})
        fitCaptionFont(pCaption);
}

void CGateSet::retranslateUi()
{
    setTitle(tr("门设置"));
    // Renames the existing entries. Clearing and refilling the box would lose the selected gate
    // and raise index changes that look like user edits.
    for (int g = 0; g < 4; ++g)
        m_pCmbGate->setItemText(g, tr("门%1").arg(g + 1));
    // The captions combine a translated text with the gate number, so they are built anew for the
    // new language.
    setCaptions();
    m_pQChkAutoGate->setText(tr("自动门"));
}
