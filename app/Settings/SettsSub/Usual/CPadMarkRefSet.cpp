/*
 * Shows two time markers and two reference levels of one channel with their differences, and lets
 * the user pick a marker calculation. Loads fill m_sCopy and set the unit before the levels are
 * shown, because m_iRefUnit decides how a level is displayed and entered. User entries go through
 * handOver to the marker or reference panel, and after a refusal the copy is read back from the
 * store. Changes made elsewhere arrive through the slots, which update the page without calling a
 * panel setter and ignore other channels. The calculation choice is not kept in the copy; it
 * leaves as a signal.
 */
#include "CPadMarkRefSet.h"

#include "CDigitalInput.h"
#include "CGlobal.h"
#include "CMarkSet.h"
#include "CRefSet.h"
#include "TvPmValueFunc.h"
#include "VtSettingsLog.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {
// These match the values read from ESI_TRAC_UNIT; switchRefUnit leaves the fields alone for a unit
// other than these two.
constexpr M_INT32 UNIT_DBM = 0;
constexpr M_INT32 UNIT_W = 1;
constexpr int kPrefixMicro = 2;
// Readings at or beyond this magnitude are the no-value marker.
constexpr M_REAL64 kNoValueLimit = 4.955e37;
// Indexes of the calculation combo, in the order in which retranslateUi names its items.
constexpr int CAL_AVERAGE = 0;
constexpr int CAL_RATIO = 1;
// Index of the fifth and last entry of the marker pair combo; adding or moving entries there means
// changing this too.
constexpr int OBJ_PEAK_AVG = 4;
} // namespace

CPadMarkRefSet::CPadMarkRefSet(CTvPmCore* pCore, CMarkSet* pMarkSet, CRefSet* pRefSet, QWidget* parent)
    : CPadPage(pCore, parent), m_pMarkSet(pMarkSet), m_pRefSet(pRefSet), m_iRefUnit(UNIT_DBM)
{
    // Widgets first, then their texts, then the connections, so that the start values set in
    // initUi are not sent to the panels as entries.
    initUi();
    retranslateUi();
    initConnections();
}

void CPadMarkRefSet::initUi()
{
    auto* pMain = new QVBoxLayout(this);
    m_pQGrpMark = new QGroupBox;
    m_pQGrpMark->setObjectName("m_pQGrpMark");
    auto* pMark = new QGridLayout(m_pQGrpMark);
    m_pQLblMark1 = addLabel(pMark, "m_pQLblMark1", 0, 0, 8);
    m_pDigMark1 = addField(pMark, "m_pDigMark1", 3, 0, 8, 9);
    m_pQLblMark2 = addLabel(pMark, "m_pQLblMark2", 1, 0, 8);
    m_pDigMark2 = addField(pMark, "m_pDigMark2", 3, 1, 8, 9);
    m_pQLblMarkDelta = addLabel(pMark, "m_pQLblMarkDelta", 2, 0, 8);
    m_pQLblMarkDeltaVal = addLabel(pMark, "m_pQLblMarkDeltaVal", 2, 8, 9);
    m_pQLblMarkDeltaVal->setAlignment(Qt::AlignCenter);
    // The distance and the calculation each keep a row of their own.
    m_pQLblCalType = addLabel(pMark, "m_pQLblCalType", 3, 0, 8);
    m_pQCmbCalType = place<QComboBox>(pMark, "m_pQCmbCalType", 3, 8, 9);
    m_pQCmbCalType->addItems({QString(), QString()});
    m_pQLblCalObj = addLabel(pMark, "m_pQLblCalObj", 4, 0, 8);
    m_pQCmbCalObj = place<QComboBox>(pMark, "m_pQCmbCalObj", 4, 8, 9);
    m_pQCmbCalObj->addItems({QString(), QString(), QString(), QString(), QString()});

    m_pQGrpRef = new QGroupBox;
    m_pQGrpRef->setObjectName("m_pQGrpRef");
    auto* pRef = new QGridLayout(m_pQGrpRef);
    m_pQLblRef1 = addLabel(pRef, "m_pQLblRef1", 0, 0, 8);
    // Starts as kind 5, the dBm kind, in agreement with the initial m_iRefUnit; switchRefUnit
    // changes it to 6 for watts.
    m_pDigRef1 = addField(pRef, "m_pDigRef1", 5, 0, 8, 9);
    m_pQLblRef2 = addLabel(pRef, "m_pQLblRef2", 1, 0, 8);
    m_pDigRef2 = addField(pRef, "m_pDigRef2", 5, 1, 8, 9);
    m_pQLblRefDelta = addLabel(pRef, "m_pQLblRefDelta", 2, 0, 8);
    m_pQLblRefDeltaVal = addLabel(pRef, "m_pQLblRefDeltaVal", 2, 8, 9);
    m_pQLblRefDeltaVal->setAlignment(Qt::AlignCenter);

    pMain->addWidget(m_pQGrpMark);
    pMain->addWidget(m_pQGrpRef);
    pMain->addStretch();

    m_pDigMark1->setValueDecimals(0, kPrefixMicro, 3);
    m_pDigMark2->setValueDecimals(0, kPrefixMicro, 3);
    m_pDigRef1->setValueDecimals(0, 0, 2);
    m_pDigRef2->setValueDecimals(0, 0, 2);
    // The same text SetFixTScale gives for a difference of zero.
    m_pQLblMarkDeltaVal->setText(QStringLiteral("0.000ns"));
    m_pQLblRefDeltaVal->setText(QStringLiteral("0.00dBm"));
}

void CPadMarkRefSet::initConnections()
{
    connect(m_pDigMark1, &QLineEdit::textChanged, this, &CPadMarkRefSet::SetMark1Time);
    connect(m_pDigMark2, &QLineEdit::textChanged, this, &CPadMarkRefSet::SetMark2Time);
    // Both combos share one handler because the calculation and the marker pair are sent together
    // in one signal.
    connect(m_pQCmbCalType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPadMarkRefSet::SetMarkCalType);
    connect(m_pQCmbCalObj, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPadMarkRefSet::SetMarkCalType);
    connect(m_pDigRef1, &QLineEdit::textChanged, this, &CPadMarkRefSet::SetRef1Amp);
    connect(m_pDigRef2, &QLineEdit::textChanged, this, &CPadMarkRefSet::SetRef2Amp);
}

// ---------------------------------------------------------------------------
// Loading and rules

void CPadMarkRefSet::loadChanSetts(M_INT32 iChan, M_INT32 iChanType)
{
    bindChan(iChan, iChanType);
    // The markers and lines of the channel: a page that kept those of the
    // channel shown before would show times and levels that are not in effect.
    readChanRecord(m_sCopy);
    // Has to come before showCopies, which shows the levels in m_iRefUnit.
    switchRefUnit(storedInt(ESI_TRAC_UNIT));
    refreshRanges();
    showCopies();
}

void CPadMarkRefSet::loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SSensorSettings& sChan)
{
    bindChan(iChan, iChanType);
    m_sCopy = sChan;
    // The fields take the channel's unit as on a store load: fields left in
    // the kind of the channel shown before refuse an entry in the unit shown.
    switchRefUnit(storedInt(ESI_TRAC_UNIT));
    refreshRanges();
    // A load from a given record also resets the calculation to average over the first pair,
    // whereas loadChanSetts leaves both combos as they are. It is done quietly, as SetMarkCalType
    // would otherwise emit its signal for the reset.
    quietly(m_pQCmbCalType, [this] { m_pQCmbCalType->setCurrentIndex(CAL_AVERAGE); });
    quietly(m_pQCmbCalObj, [this] { m_pQCmbCalObj->setCurrentIndex(0); });
    showCopies();
}

void CPadMarkRefSet::showCopies()
{
    showMark(0);
    showMark(1);
    showMarkDelta();
    showRef(0, m_iRefUnit);
    showRef(1, m_iRefUnit);
    showRefDelta(m_iRefUnit);
}

void CPadMarkRefSet::adaptToChanType(M_INT32 iChanType)
{
    // This and adaptToChanMode switch the same two groups, so whichever is called later decides.
    const bool bOn = isTraceType(iChanType);
    m_pQGrpMark->setEnabled(bOn);
    m_pQGrpRef->setEnabled(bOn);
}

void CPadMarkRefSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // Off just for mode 0 together with method 0; mode 0 with method 1, for instance, keeps both
    // groups usable.
    const bool bOn = iChanMode != 0 || iTrigMeth != 0;
    m_pQGrpMark->setEnabled(bOn);
    m_pQGrpRef->setEnabled(bOn);
}

void CPadMarkRefSet::refreshRanges()
{
    M_REAL64 dMax = 0;
    M_REAL64 dMin = 0;
    // The panel hands back the maximum first, while setRange takes the minimum first. If the panel
    // is gone or returns anything but 0, the fields keep the range they had.
    if (m_pMarkSet && m_pMarkSet->getMarkTimeRange(m_iChan, dMax, dMin) == 0) {
        m_pDigMark1->setRange(dMin, dMax);
        m_pDigMark2->setRange(dMin, dMax);
    }
    refreshRefRange();
}

void CPadMarkRefSet::refreshRefRange()
{
    M_REAL64 dMax = 0;
    M_REAL64 dMin = 0;
    // Separate from the marker range because a unit change calls for new level limits only. As
    // above, a failed query leaves the old limits in place.
    if (m_pRefSet && m_pRefSet->getRefAmpRange(m_iChan, dMax, dMin) == 0) {
        m_pDigRef1->setRange(dMin, dMax);
        m_pDigRef2->setRange(dMin, dMax);
    }
}

void CPadMarkRefSet::switchRefUnit(M_INT32 iUnit)
{
    // With a unit of 2, say, the fields and m_iRefUnit stay unchanged, but the range is still
    // refreshed and the difference label goes blank, since refDeltaText has no text for it.
    if (iUnit == UNIT_DBM || iUnit == UNIT_W) {
        m_iRefUnit = iUnit;
        for (M_INT32 iRef : {0, 1}) {
            CDigitalInput* pField = refField(iRef);
            // Kind 6 is the watt input and 5 the dBm input. Switching may alter the field's text,
            // which must not count as an entry by the user.
            quietly(pField, [&] { pField->switchKind(iUnit == UNIT_W ? 6 : 5); });
            // Shows the number in the copy as it stands. Nothing is converted here, so the copy
            // must already hold the level in the new unit.
            showRef(iRef, iUnit);
        }
    }
    refreshRefRange();
    showRefDelta(iUnit);
}

// ---------------------------------------------------------------------------
// Showing the copies

void CPadMarkRefSet::showMark(M_INT32 iMark)
{
    showSplit(markField(iMark), markCopy(iMark));
}

void CPadMarkRefSet::showRef(M_INT32 iRef, M_INT32 iUnit)
{
    CDigitalInput* pField = refField(iRef);
    const M_REAL64 dLevel = refCopy(iRef);
    if (iUnit == UNIT_DBM) {
        // A dBm level is shown unscaled, with prefix 0; a watt level is first split into a
        // mantissa and a prefix.
        quietly(pField, [&] { pField->setValueAsKind(dLevel, 0, 5); });
    } else if (iUnit == UNIT_W) {
        double dMantissa = dLevel;
        int iPrefix = 0;
        splitValue(dLevel, dMantissa, iPrefix);
        quietly(pField, [&] { pField->setValueAsKind(dMantissa, iPrefix, 6); });
    }
}

QString CPadMarkRefSet::SetFixTScale(M_REAL64 dDelta, QString& strText)
{
    // The size picks the scale and the signed value is printed: -0.004 s is below 1 s but its 4 ms
    // reach 1 ms, so the text is "-4.000ms".
    const M_REAL64 dAbs = std::fabs(dDelta);
    if (dDelta > kNoValueLimit)
        strText = QStringLiteral("--");
    else if (JudgeFloatIsEqualOrNot(dDelta, 0.0))
        strText = QStringLiteral("0.000ns");
    else if (JudgeFloatIsEqualOrLarge(dAbs, 1.0))
        strText = QString::asprintf("%.3f%s", dDelta, "s");
    else if (JudgeFloatIsEqualOrLarge(dAbs * 1000.0, 1.0))
        strText = QString::asprintf("%.3f%s", dDelta * 1000.0, "ms");
    else if (JudgeFloatIsEqualOrLarge(dAbs * 1e6, 1.0))
        strText = QString::asprintf("%.3f%s", dDelta * 1e6, "us");
    else {
        // What remains is shorter than 1 us; 2.5e-10 s becomes "0.250ns".
        strText = QString::asprintf("%.3f%s", dDelta * 1e9, "ns");
        qCDebug(lcVtSettings).noquote() << "标记差:" << strText;
    }
    // The text is handed back twice, in the caller's string and as the return value.
    return strText;
}

QString CPadMarkRefSet::refDeltaText(M_REAL64 dDelta, M_INT32 iUnit)
{
    // The unit is the one given by the caller, not m_iRefUnit. Lines at -10 and -13 dBm differ by
    // -3, shown as "-3.000dBm".
    if (iUnit == UNIT_DBM)
        return QString::number(dDelta, 'f', 3) + QStringLiteral("dBm");
    if (iUnit == UNIT_W)
        return CGlobal::wattText(dDelta, 3, false);
    // An empty text clears the label when the unit is neither dBm nor watts.
    return QString();
}

void CPadMarkRefSet::showMarkDelta()
{
    QString strText;
    // Marker 2 minus marker 1, so the sign is negative when marker 2 lies earlier. Markers at 1 us
    // and 3.5 us give "2.500us".
    m_pQLblMarkDeltaVal->setText(SetFixTScale(m_sCopy.dMarkTime2 - m_sCopy.dMarkTime1, strText));
}

void CPadMarkRefSet::showRefDelta(M_INT32 iUnit)
{
    m_pQLblRefDeltaVal->setText(refDeltaText(m_sCopy.dRefLine2 - m_sCopy.dRefLine1, iUnit));
}

// ---------------------------------------------------------------------------
// User changes

void CPadMarkRefSet::setMarkTime(M_INT32 iMark)
{
    // Both setters have the same signature, so one path serves either marker and only the setter,
    // field, copy and store item depend on iMark.
    const auto pfnSet = iMark == 0 ? &CMarkSet::setMark1TimeFromExt : &CMarkSet::setMark2TimeFromExt;
    // The panel keeps a time beyond the trace window at its nearer edge and
    // reports that as refused: the copy takes the time the panel stored
    // (without the panel nothing was stored and the copy stays).
    handOver(m_pMarkSet.data(), pfnSet, markField(iMark)->value(), markCopy(iMark), [this, iMark] {
        // With a window ending at 10 ms, an entry of 12 ms for marker 1 is stored as 10 ms and
        // refused; the copy then reads 10 ms from ESI_MARK_TIME1.
        if (m_pMarkSet)
            markCopy(iMark) = storedReal(iMark == 0 ? ESI_MARK_TIME1 : ESI_MARK_TIME2);
    });
    // Runs after an accepted entry as well, so the field and the difference both come from the
    // copy.
    showMark(iMark);
    showMarkDelta();
}

void CPadMarkRefSet::SetMark1Time()
{
    setMarkTime(0);
}

void CPadMarkRefSet::SetMark2Time()
{
    setMarkTime(1);
}

void CPadMarkRefSet::setRefLevel(M_INT32 iRef)
{
    const M_REAL64 dLevel = refField(iRef)->value();
    // The level is a number in the unit of the field it was entered in.
    const M_INT32 iUnit = m_iRefUnit;
    // Chosen as in setMarkTime, but these setters also take the unit, passed ahead of the level.
    const auto pfnSet = iRef == 0 ? &CRefSet::setRef1AmpFromExt : &CRefSet::setRef2AmpFromExt;
    // A level beyond the visible range is kept at its nearer edge the same
    // way; the field shows the level in effect, never a refused entry.
    handOver(m_pRefSet.data(), pfnSet, iUnit, dLevel, refCopy(iRef), [this, iRef, iUnit] {
        if (m_pRefSet)
            refCopy(iRef) = storedReal(iRef == 0 ? ESI_REF_LINE1 : ESI_REF_LINE2);
        // The level is shown again on a refusal only; an accepted entry stays in the field as
        // typed.
        showRef(iRef, iUnit);
    });
    showRefDelta(iUnit);
}

void CPadMarkRefSet::SetRef1Amp()
{
    setRefLevel(0);
}

void CPadMarkRefSet::SetRef2Amp()
{
    setRefLevel(1);
}

void CPadMarkRefSet::SetMarkCalType()
{
    M_INT32 iCal = m_pQCmbCalType->currentIndex();
    const M_INT32 iObj = m_pQCmbCalObj->currentIndex();
    // Peak against average is a ratio.
    if (iObj == OBJ_PEAK_AVG && iCal == CAL_AVERAGE) {
        // Choosing entry 4 while the average is selected moves the other combo to ratio and emits
        // once, with 1 and 4. Without quietly() that move would run this handler again and the
        // signal would go out twice.
        iCal = CAL_RATIO;
        quietly(m_pQCmbCalType, [this] { m_pQCmbCalType->setCurrentIndex(CAL_RATIO); });
    }
    emit SendMarkCalTypeToTracSig(m_iChan, iCal, iObj);
}

void CPadMarkRefSet::GetMarkTimefromExtSlot(M_INT32 iChan, M_INT32 iMark, M_REAL64 dMark)
{
    // The sender reports for any channel; without this check another channel's marker would
    // overwrite the one shown.
    if (!isPageChan(iChan))
        return;
    // Another marker index changes nothing in the copy; the difference is merely shown again.
    if (iMark == 0 || iMark == 1) {
        // Written straight to the copy: the marker has already moved, so no setter is called.
        markCopy(iMark) = dMark;
        showMark(iMark);
    }
    showMarkDelta();
}

void CPadMarkRefSet::GetRefAmpfromExtSlot(M_INT32 iChan, M_INT32 iUnit, M_INT32 iRef, M_REAL64 dRef)
{
    if (!isPageChan(iChan))
        return;
    if (iRef == 0 || iRef == 1) {
        refCopy(iRef) = dRef;
        // Shown in the unit that came with the level. m_iRefUnit is not changed here, so iUnit
        // should agree with it, as the next entry is sent with m_iRefUnit.
        showRef(iRef, iUnit);
    }
    showRefDelta(iUnit);
}

void CPadMarkRefSet::TraceUnitChangeSlot(M_INT32 iChan, M_INT32 iUnit)
{
    if (isPageChan(iChan))
        switchRefUnit(iUnit);
}

void CPadMarkRefSet::TraceCoordinateChangeSlot(M_INT32 iChan)
{
    // New axes change the permitted ranges; the marker times and levels in the copy stay as they
    // are.
    if (isPageChan(iChan))
        refreshRanges();
}

// ---------------------------------------------------------------------------
// Texts

void CPadMarkRefSet::retranslateUi()
{
    // Item texts are set by index and must follow the constants above: index 1 of the calculation
    // is the ratio and index 4 of the pairs is peak against average.
    m_pQGrpMark->setTitle(tr("标记设置"));
    m_pQLblMark1->setText(tr("标记1:"));
    m_pQLblMark2->setText(tr("标记2:"));
    m_pQLblMarkDelta->setText(tr("标记差:"));
    m_pQLblCalType->setText(tr("运算方式:"));
    m_pQCmbCalType->setItemText(0, tr("平均"));
    m_pQCmbCalType->setItemText(1, tr("比值"));
    m_pQLblCalObj->setText(tr("标记配置:"));
    m_pQCmbCalObj->setItemText(0, tr("标记1与标记2"));
    m_pQCmbCalObj->setItemText(1, tr("标记2与标记1"));
    m_pQCmbCalObj->setItemText(2, tr("最大值与最小值"));
    m_pQCmbCalObj->setItemText(3, tr("最小值与最大值"));
    m_pQCmbCalObj->setItemText(4, tr("峰值与平均值"));
    m_pQGrpRef->setTitle(tr("参考线设置"));
    m_pQLblRef1->setText(tr("参考线1:"));
    m_pQLblRef2->setText(tr("参考线2:"));
    m_pQLblRefDelta->setText(tr("参考差:"));
}
