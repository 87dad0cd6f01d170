/*
 * Shows and edits the trace settings of one channel from a working copy, m_sCopy, which loading
 * fills from the store or from a given record. A user change runs a Set slot, which offers the
 * widget's value to the trace panel: acceptance updates the copy, refusal redraws the widget from
 * it. Vertical centre and scale exist twice in the copy, once per unit, and the unit decides which
 * pair the two fields show. Enabling is computed in one place from flags kept for channel type and
 * mode, so the two adapt calls may come in either order.
 */
#include "CPadTracSet.h"

#include "CDigitalInput.h"
#include "CTracSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// These values are also the ids of the unit buttons, so checkedId can go to the panel without
// translation.
constexpr M_INT32 UNIT_DBM = 0;
constexpr M_INT32 UNIT_W = 1;
constexpr int kPrefixMicro = 2;

// Field kinds and fixed ranges of the vertical pair by unit.
struct SVertKinds
{
    M_INT32 iCentreKind;
    M_REAL64 dCentreMin;
    M_REAL64 dCentreMax;
    M_INT32 iScaleKind;
    M_REAL64 dScaleMin;
    M_REAL64 dScaleMax;
};
// Order: centre kind, minimum and maximum, then the same for the scale. A centre of -30 fits this
// row but lies below the 1e-13 minimum of the W row.
constexpr SVertKinds kVertDbm{5, -200.0, 200.0, 9, 0.1, 50.0};
constexpr SVertKinds kVertWatt{6, 1e-13, 2e9, 10, 1e-12, 5e8};
} // namespace

CPadTracSet::CPadTracSet(CTvPmCore* pCore, CTracSet* pTracSet, QWidget* parent)
    : CPadPage(pCore, parent), m_pTracSet(pTracSet), m_bTypeAllows(true), m_bModeAllows(false),
      m_bAvgAllowed(false)
{
    initUi();
    retranslateUi();
    // The type flag starts true, so it is this call that keeps everything but the unit disabled
    // until a mode is applied.
    adaptToChanMode(0, 0);
    // Connected last, otherwise the first values set above would run the Set slots before a
    // channel is bound.
    initConnections();
}

void CPadTracSet::initUi()
{
    auto* pMain = new QVBoxLayout(this);
    m_pQGrpTrac = new QGroupBox;
    m_pQGrpTrac->setObjectName("m_pQGrpTrac");
    // The rows share 17 columns: labels take 0 to 7, fields 8 to 16. The unit buttons take 8 to 11
    // and 13 to 16, with column 12 as a gap.
    auto* pGrid = new QGridLayout(m_pQGrpTrac);
    m_pQLblUnit = addLabel(pGrid, "m_pQLblUnit", 0, 0, 8);
    m_pQBtnGrpUnit = new QButtonGroup(this);
    m_pQRdoLog = addRadio(pGrid, m_pQBtnGrpUnit, "m_pQRdoLog", UNIT_DBM, 0, 8, 4);
    m_pQRdoLin = addRadio(pGrid, m_pQBtnGrpUnit, "m_pQRdoLin", UNIT_W, 0, 13, 4);
    m_pQRdoLog->setChecked(true);
    m_pQLblHStart = addLabel(pGrid, "m_pQLblHStart", 1, 0, 8);
    m_pDigHStart = addField(pGrid, "m_pDigHStart", 3, 1, 8, 9);
    m_pQLblHScale = addLabel(pGrid, "m_pQLblHScale", 2, 0, 8);
    m_pDigHScale = addField(pGrid, "m_pDigHScale", 4, 2, 8, 9);
    m_pQLblVCent = addLabel(pGrid, "m_pQLblVCent", 3, 0, 8);
    m_pDigVCent = addField(pGrid, "m_pDigVCent", kVertDbm.iCentreKind, 3, 8, 9);
    m_pQLblVScale = addLabel(pGrid, "m_pQLblVScale", 4, 0, 8);
    m_pDigVScale = addField(pGrid, "m_pDigVScale", kVertDbm.iScaleKind, 4, 8, 9);
    m_pQChkAvg = place<QCheckBox>(pGrid, "m_pQChkAvg", 5, 0, 8);
    m_pDigAvgCnt = addField(pGrid, "m_pDigAvgCnt", 1, 5, 8, 9);
    m_pQLblVideoBw = addLabel(pGrid, "m_pQLblVideoBw", 6, 0, 8);
    m_pQCmbVideoBw = place<QComboBox>(pGrid, "m_pQCmbVideoBw", 6, 8, 9);
    // Four empty entries reserve the rows; retranslateUi fills them with setItemText, which
    // ignores a row that does not exist.
    m_pQCmbVideoBw->addItems({QString(), QString(), QString(), QString()});
    pMain->addWidget(m_pQGrpTrac);
    pMain->addStretch();

    // The first copy: 0 us from the start, 100 us/div, -30 dBm at 10 dB/div,
    // count 4; the averaging box starts unticked.
    m_pDigHStart->setValueDecimals(0, kPrefixMicro, 2);
    m_pDigHScale->setValueDecimals(100, kPrefixMicro, 2);
    m_pDigVCent->setValueDecimals(m_sCopy.dTracYCenterLog, 0, 2);
    m_pDigVScale->setValueDecimals(m_sCopy.dTracYScaleLog, 0, 2);
    // The vertical limits are fixed per unit; those of start, horizontal scale and count arrive
    // with a channel in setRanges.
    m_pDigVCent->setRange(kVertDbm.dCentreMin, kVertDbm.dCentreMax);
    m_pDigVScale->setRange(kVertDbm.dScaleMin, kVertDbm.dScaleMax);
    showAvgCount();
}

void CPadTracSet::initConnections()
{
    // idClicked reports clicks alone, whereas textChanged, stateChanged and currentIndexChanged
    // also fire when code changes the widget. The show functions therefore write through quietly;
    // a plain setValue after this point could be sent to the panel.
    connect(m_pQBtnGrpUnit, &QButtonGroup::idClicked, this, &CPadTracSet::SetTracUnit);
    connect(m_pDigHStart, &QLineEdit::textChanged, this, &CPadTracSet::SetTracHStart);
    connect(m_pDigHScale, &QLineEdit::textChanged, this, &CPadTracSet::SetTracHScale);
    connect(m_pDigVCent, &QLineEdit::textChanged, this, &CPadTracSet::SetTracVCent);
    connect(m_pDigVScale, &QLineEdit::textChanged, this, &CPadTracSet::SetTracVScale);
    connect(m_pQChkAvg, &QCheckBox::stateChanged, this, &CPadTracSet::SetTracAvgEn);
    connect(m_pDigAvgCnt, &QLineEdit::textChanged, this, &CPadTracSet::SetTracAvgCnt);
    connect(m_pQCmbVideoBw, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPadTracSet::SetTracVideoBand);
}

// Returns a reference into the copy, so one function serves for reading, for storing and as the
// target that handOver updates. A unit other than 1 selects the dBm pair.
M_REAL64& CPadTracSet::vCentre(M_INT32 iUnit)
{
    return iUnit == UNIT_W ? m_sCopy.dTracYCenterLin : m_sCopy.dTracYCenterLog;
}

M_REAL64& CPadTracSet::vScale(M_INT32 iUnit)
{
    return iUnit == UNIT_W ? m_sCopy.dTracYScaleLin : m_sCopy.dTracYScaleLog;
}

// ---------------------------------------------------------------------------
// Loading and rules

void CPadTracSet::loadChanSetts(M_INT32 iChan, M_INT32 iChanType)
{
    // The channel comes first because record and ranges are looked up by it. The ranges precede
    // the values, so the fields have the new channel's limits when they are filled.
    bindChan(iChan, iChanType);
    readChanRecord(m_sCopy);
    setRanges();
    showCopy();
}

void CPadTracSet::loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SSensorSettings& sChan)
{
    bindChan(iChan, iChanType);
    // The values come from the caller, while the ranges are still read from the core for the bound
    // channel.
    m_sCopy = sChan;
    setRanges();
    showCopy();
}

void CPadTracSet::setRanges()
{
    const SSettingsRange r = chanRanges();
    m_pDigHStart->setRange(r.rTracXStart);
    m_pDigHScale->setRange(r.rTracXScale);
    m_pDigAvgCnt->setRange(r.rTracAvgCount);
}

void CPadTracSet::showCopy()
{
    showUnit();
    // Fills centre and scale as well, so they need no calls of their own here.
    adaptToTracUnit();
    showHStart();
    showHScale();
    showAveraging();
    showAvgCount();
    showVideoBand();
}

void CPadTracSet::adaptToChanType(M_INT32 iChanType)
{
    m_bTypeAllows = isTraceType(iChanType);
    applyEnabling();
}

void CPadTracSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // Averaging needs mode 1, the other fields any mode but 0. Mode 2 with method 1, for example,
    // opens start, scale and video bandwidth but not averaging; with method 0 both flags are
    // false.
    m_bModeAllows = iChanMode != 0 && iTrigMeth != 0;
    m_bAvgAllowed = iChanMode == 1 && iTrigMeth != 0;
    m_pQLblUnit->setEnabled(true);
    m_pQRdoLog->setEnabled(true);
    m_pQRdoLin->setEnabled(true);
    applyEnabling();
}

void CPadTracSet::applyEnabling()
{
    // Both rules must allow a widget: a channel without trace functions never
    // gets trace commands, whatever its mode.
    const bool bOn = m_bTypeAllows && m_bModeAllows;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pQLblHStart, m_pDigHStart, m_pQLblHScale,
                                                      m_pDigHScale, m_pQLblVCent, m_pDigVCent, m_pQLblVScale,
                                                      m_pDigVScale, m_pQLblVideoBw, m_pQCmbVideoBw})
        w->setEnabled(bOn);
    const bool bAvg = m_bTypeAllows && m_bAvgAllowed;
    m_pQChkAvg->setEnabled(bAvg);
    // Depends on the copy and not on the check box, so applyEnabling has to run again after
    // iTracAvgState changes.
    m_pDigAvgCnt->setEnabled(bAvg && m_sCopy.iTracAvgState == 1);
}

void CPadTracSet::adaptToTracUnit()
{
    const M_INT32 iUnit = copyUnit();
    const SVertKinds& k = iUnit == UNIT_W ? kVertWatt : kVertDbm;
    // Kind and limits are switched before the value is shown, and quietly: the copy already has
    // the new unit, so a text change here would offer the old unit's number for the new unit's
    // pair.
    quietly(m_pDigVCent, [&] {
        m_pDigVCent->switchKind(k.iCentreKind);
        m_pDigVCent->setRange(k.dCentreMin, k.dCentreMax);
    });
    quietly(m_pDigVScale, [&] {
        m_pDigVScale->switchKind(k.iScaleKind);
        m_pDigVScale->setRange(k.dScaleMin, k.dScaleMax);
    });
    // Nothing is converted: going from dBm to W shows the W pair the copy already holds.
    showVertical(m_pDigVCent, vCentre(iUnit));
    showVertical(m_pDigVScale, vScale(iUnit));
}

void CPadTracSet::notifyCoordinateChange()
{
    // Raises the same signal as an accepted window change, without sending or altering a setting.
    emit SendTracCoordinateChangeSignal(m_iChan);
}

// ---------------------------------------------------------------------------
// Showing the copy

void CPadTracSet::showUnit()
{
    // A unit without a button yields null and leaves the selection alone. Checking one button
    // unchecks the other, because the group is exclusive.
    if (QAbstractButton* pButton = m_pQBtnGrpUnit->button(m_sCopy.iTracUnit))
        quietly(pButton, [pButton] { pButton->setChecked(true); });
}

void CPadTracSet::showHStart()
{
    showSplit(m_pDigHStart, m_sCopy.dTracXStart);
}

void CPadTracSet::showHScale()
{
    showSplit(m_pDigHScale, m_sCopy.dTracXScale);
}

void CPadTracSet::showVertical(CDigitalInput* pField, M_REAL64 dValue)
{
    // In dBm (dB/div) a plain number, in W (W/div) with its prefix.
    if (copyUnit() == UNIT_W)
        showSplit(pField, dValue);
    else
        quietly(pField, [&] { pField->setValue(dValue, 0); });
}

void CPadTracSet::showVCentre()
{
    showVertical(m_pDigVCent, vCentre(copyUnit()));
}

void CPadTracSet::showVScale()
{
    showVertical(m_pDigVScale, vScale(copyUnit()));
}

void CPadTracSet::showAveraging()
{
    quietly(m_pQChkAvg, [this] { m_pQChkAvg->setChecked(m_sCopy.iTracAvgState != 0); });
    // A reloaded or restored averaging state also decides whether the count field is open.
    applyEnabling();
}

void CPadTracSet::showAvgCount()
{
    quietly(m_pDigAvgCnt, [this] { m_pDigAvgCnt->setValueDecimals(m_sCopy.iTracAvgCount, 0, 0); });
}

void CPadTracSet::showVideoBand()
{
    quietly(m_pQCmbVideoBw, [this] { m_pQCmbVideoBw->setCurrentIndex(m_sCopy.iTracVideoBw); });
}

// ---------------------------------------------------------------------------
// User changes

void CPadTracSet::SetTracUnit()
{
    // A channel without traces has no trace unit to change.
    if (!isTraceType(m_iChanType))
        return;
    // A refusal, or a panel that has been destroyed, puts the radio button back through showUnit
    // and ends here, so neither the fields nor the listeners take up the new unit.
    if (!handOver(m_pTracSet.data(), &CTracSet::setTracUnitFromExt, m_pQBtnGrpUnit->checkedId(),
                  m_sCopy.iTracUnit, [this] { showUnit(); }))
        return;
    adaptToTracUnit();
    // The measurement unit and the reference lines follow (through the host).
    emit SendTracUnitChangeMeasSignal(m_iChan, m_sCopy.iTracUnit);
}

void CPadTracSet::SetTracHStart()
{
    // Runs on each text change, not at the end of an entry. The copy is updated before the signal
    // goes out, so a listener that calls copy() reads the new start.
    if (handOver(m_pTracSet.data(), &CTracSet::setTracHStartFromExt, m_pDigHStart->value(),
                 m_sCopy.dTracXStart, [this] { showHStart(); }))
        emit SendTracCoordinateChangeSignal(m_iChan);
}

void CPadTracSet::SetTracHScale()
{
    if (handOver(m_pTracSet.data(), &CTracSet::setTracHScaleFromExt, m_pDigHScale->value(),
                 m_sCopy.dTracXScale, [this] { showHScale(); }))
        emit SendTracCoordinateChangeSignal(m_iChan);
}

void CPadTracSet::SetTracVCent()
{
    // The reference from vCentre tells handOver where to store: in W an accepted 0.001 lands in
    // dTracYCenterLin, and the dBm centre keeps its value.
    if (handOver(m_pTracSet.data(), &CTracSet::setTracVCentFromExt, m_pDigVCent->value(), vCentre(copyUnit()),
                 [this] { showVCentre(); }))
        emit SendTracCoordinateChangeSignal(m_iChan);
}

void CPadTracSet::SetTracVScale()
{
    // After a refusal showVScale writes the field quietly, so the restored number does not start
    // this slot again.
    if (handOver(m_pTracSet.data(), &CTracSet::setTracVScaleFromExt, m_pDigVScale->value(),
                 vScale(copyUnit()), [this] { showVScale(); }))
        emit SendTracCoordinateChangeSignal(m_iChan);
}

void CPadTracSet::SetTracAvgEn()
{
    if (!handOver(m_pTracSet.data(), &CTracSet::setTracAvgEnFromExt, m_pQChkAvg->isChecked() ? 1 : 0,
                  m_sCopy.iTracAvgState, [this] { showAveraging(); }))
        return;
    // The count field opens or closes with the state just accepted.
    applyEnabling();
    // Averaging on takes the count the field shows.
    if (m_sCopy.iTracAvgState == 1)
        SetTracAvgCnt();
}

void CPadTracSet::SetTracAvgCnt()
{
    // Reached by an edit of the field and from SetTracAvgEn. A refused count brings the old number
    // back but does not undo the averaging state.
    handOver(m_pTracSet.data(), &CTracSet::setTracAvgCntFromExt, m_pDigAvgCnt->intValue(),
             m_sCopy.iTracAvgCount, [this] { showAvgCount(); });
}

void CPadTracSet::SetTracVideoBand()
{
    // The list index is itself the setting, 0 to 3 in the order of the texts in retranslateUi.
    handOver(m_pTracSet.data(), &CTracSet::setTracVideoBandFromExt, m_pQCmbVideoBw->currentIndex(),
             m_sCopy.iTracVideoBw, [this] { showVideoBand(); });
}

void CPadTracSet::AutoUpdateHParamSlot(M_INT32 iChan, M_REAL64 dHStart, M_REAL64 dHScale)
{
    // The copy holds one channel, so reports for another one must not reach it.
    if (!isPageChan(iChan))
        return;
    m_sCopy.dTracXStart = dHStart;
    m_sCopy.dTracXScale = dHScale;
    showHStart();
    showHScale();
    emit SendTracCoordinateChangeSignal(m_iChan);
}

void CPadTracSet::AutoUpdateVParamSlot(M_INT32 iChan, M_INT32 iUnit, M_REAL64 dVCent, M_REAL64 dVScale)
{
    if (!isPageChan(iChan) || (iUnit != UNIT_DBM && iUnit != UNIT_W))
        return;
    // The pair is chosen by the reported unit, not by the page's. With the page in dBm, a report
    // with iUnit 1 updates the W pair while the fields go on showing the dBm pair; the W values
    // appear once the unit is switched.
    vCentre(iUnit) = dVCent;
    vScale(iUnit) = dVScale;
    showVCentre();
    showVScale();
    emit SendTracCoordinateChangeSignal(m_iChan);
}

// ---------------------------------------------------------------------------
// Texts

void CPadTracSet::retranslateUi()
{
    // Runs once after initUi and again at a language change. It replaces texts alone, so the
    // values and the selected list entry stay.
    m_pQGrpTrac->setTitle(tr("迹线设置"));
    m_pQLblUnit->setText(tr("迹线单位:"));
    m_pQRdoLog->setText(tr("对数"));
    m_pQRdoLin->setText(tr("线性"));
    m_pQLblHStart->setText(tr("水平起始:"));
    m_pQLblHScale->setText(tr("水平刻度:"));
    m_pQLblVCent->setText(tr("垂直中心:"));
    m_pQLblVScale->setText(tr("垂直刻度:"));
    m_pQChkAvg->setText(tr("迹线平均:"));
    m_pQLblVideoBw->setText(tr("视频带宽:"));
    m_pQCmbVideoBw->setItemText(0, tr("关"));
    m_pQCmbVideoBw->setItemText(1, tr("低"));
    m_pQCmbVideoBw->setItemText(2, tr("中"));
    m_pQCmbVideoBw->setItemText(3, tr("高"));
}
