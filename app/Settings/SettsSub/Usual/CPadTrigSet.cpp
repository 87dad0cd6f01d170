/*
 * Shows and edits the trigger settings of one channel from a working copy, m_sTrigCopy. User
 * changes go to the trigger panel through handOver, except the method, which goes to a separate
 * panel and is then read back from the store together with the source. Which rows are open follows
 * a chain: method and channel mode decide first, then the source, and the trigger mode last
 * settles the level row. The show functions for method, source and mode rerun their part of that
 * chain. The follow and opened notifications alter the copy and the display but send nothing.
 */
#include "CPadTrigSet.h"

#include "CDigitalInput.h"
#include "CTgMeSet.h"
#include "CTrigSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Values of iTrigMethod and ids of the method buttons at once. Single has id 2 and is treated by
// the enabling rules like continuous.
constexpr M_INT32 METH_FREE_RUN = 0;
constexpr M_INT32 METH_CONTINUOUS = 1;
constexpr M_INT32 SRC_INTERNAL = 0;
constexpr M_INT32 SRC_EXTERNAL = 1;
// The hidden source button: free run has no source.
constexpr int SRC_NONE_ID = 2;
constexpr int kPrefixMicro = 2;

} // namespace

CPadTrigSet::CPadTrigSet(CTvPmCore* pCore, CTrigSet* pTrigSet, QWidget* parent)
    : CPadPage(pCore, parent), m_pTrigSet(pTrigSet), m_pTgMeSet(nullptr), m_iRuleMode(0), m_iRuleMeth(0)
{
    initUi();
    retranslateUi();
    // Needs the widgets from initUi and precedes the connections, so the initial state is not
    // taken for a user change. With mode 0 and method 0 the method buttons alone stay open.
    resetSetts();
    initConnections();
}

void CPadTrigSet::setTrigMethPanel(CTgMeSet* pTgMeSet)
{
    // Until a panel is set here, SetTrigMethod treats a click as refused and shows the old method
    // again.
    m_pTgMeSet = pTgMeSet;
}

void CPadTrigSet::initUi()
{
    auto* pMain = new QVBoxLayout(this);
    m_pQGrpMethod = new QGroupBox;
    m_pQGrpMethod->setObjectName("m_pQGrpMethod");
    auto* pMethod = new QGridLayout(m_pQGrpMethod);
    m_pQBtnGrpMethod = new QButtonGroup(this);
    m_pQRdoFreeRun = addRadio(pMethod, m_pQBtnGrpMethod, "m_pQRdoFreeRun", 0, 0, 0, 3);
    m_pQRdoContinue = addRadio(pMethod, m_pQBtnGrpMethod, "m_pQRdoContinue", 1, 0, 3, 2);
    m_pQRdoSingle = addRadio(pMethod, m_pQBtnGrpMethod, "m_pQRdoSingle", 2, 0, 5, 2);
    m_pQRdoFreeRun->setChecked(true);

    m_pQGrpTrig = new QGroupBox;
    m_pQGrpTrig->setObjectName("m_pQGrpTrig");
    auto* pGrid = new QGridLayout(m_pQGrpTrig);
    m_pQLblSource = addLabel(pGrid, "m_pQLblSource", 0, 0, 8);
    m_pQBtnGrpSource = new QButtonGroup(this);
    m_pQRdoInternal = addRadio(pGrid, m_pQBtnGrpSource, "m_pQRdoInternal", SRC_INTERNAL, 0, 8, 4);
    m_pQRdoExternal = addRadio(pGrid, m_pQBtnGrpSource, "m_pQRdoExternal", SRC_EXTERNAL, 0, 13, 4);
    // An exclusive group cannot be cleared by unchecking its checked button, so this third button
    // takes the check when neither source applies. Being hidden, it can share the cell of the
    // external button.
    m_pQRdoNoSource = addRadio(pGrid, m_pQBtnGrpSource, "m_pQRdoNoSource", SRC_NONE_ID, 0, 13, 4);
    m_pQRdoNoSource->hide();
    m_pQRdoNoSource->setChecked(true);
    m_pQLblMode = addLabel(pGrid, "m_pQLblMode", 1, 0, 8);
    m_pQCmbMode = place<QComboBox>(pGrid, "m_pQCmbMode", 1, 8, 9);
    // Three empty rows for the texts from retranslateUi; the row index is the value kept as
    // iTrigMode.
    m_pQCmbMode->addItems({QString(), QString(), QString()});
    m_pQLblLevel = addLabel(pGrid, "m_pQLblLevel", 2, 0, 8);
    m_pDigLevel = addField(pGrid, "m_pDigLevel", 5, 2, 8, 9);
    m_pQLblDelay = addLabel(pGrid, "m_pQLblDelay", 3, 0, 8);
    m_pDigDelay = addField(pGrid, "m_pDigDelay", 3, 3, 8, 9);
    m_pQLblSlope = addLabel(pGrid, "m_pQLblSlope", 4, 0, 8);
    m_pQBtnGrpSlope = new QButtonGroup(this);
    m_pQRdoRising = addRadio(pGrid, m_pQBtnGrpSlope, "m_pQRdoRising", 0, 4, 8, 4);
    m_pQRdoFalling = addRadio(pGrid, m_pQBtnGrpSlope, "m_pQRdoFalling", 1, 4, 13, 4);
    m_pQRdoRising->setChecked(true);
    m_pQLblPosition = addLabel(pGrid, "m_pQLblPosition", 5, 0, 8);
    m_pQCmbPosition = place<QComboBox>(pGrid, "m_pQCmbPosition", 5, 8, 9);
    m_pQCmbPosition->addItems({QString(), QString(), QString()});
    m_pQLblHoldoff = addLabel(pGrid, "m_pQLblHoldoff", 6, 0, 8);
    m_pDigHoldoff = addField(pGrid, "m_pDigHoldoff", 3, 6, 8, 9);
    m_pQLblHyst = addLabel(pGrid, "m_pQLblHyst", 7, 0, 8);
    m_pDigHyst = addField(pGrid, "m_pDigHyst", 7, 7, 8, 9);
    m_pQChkOutput = place<QCheckBox>(pGrid, "m_pQChkOutput", 8, 0, 9);

    pMain->addWidget(m_pQGrpMethod);
    pMain->addWidget(m_pQGrpTrig);
    pMain->addStretch();

    // Decimals of the fields: 2 for level, holdoff and hysteresis, 3 for the delay.
    m_pDigLevel->setValueDecimals(0, 0, 2);
    m_pDigDelay->setValueDecimals(0, kPrefixMicro, 3);
    m_pDigHoldoff->setValueDecimals(1.0, kPrefixMicro, 2);
    m_pDigHyst->setValueDecimals(0, 0, 2);
}

void CPadTrigSet::initConnections()
{
    // The radio groups report clicks alone, so restoring a button cannot loop back. Fields, lists
    // and the check box also signal changes made by code and have to be written through quietly.
    connect(m_pQBtnGrpMethod, &QButtonGroup::idClicked, this, &CPadTrigSet::SetTrigMethod);
    connect(m_pQBtnGrpSource, &QButtonGroup::idClicked, this, &CPadTrigSet::SetTrigSource);
    connect(m_pQCmbMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPadTrigSet::SetTrigMode);
    connect(m_pDigLevel, &QLineEdit::textChanged, this, &CPadTrigSet::SetTrigLevel);
    connect(m_pDigDelay, &QLineEdit::textChanged, this, &CPadTrigSet::SetTrigDelay);
    connect(m_pQBtnGrpSlope, &QButtonGroup::idClicked, this, &CPadTrigSet::SetTrigEdge);
    connect(m_pQCmbPosition, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPadTrigSet::SetTrigPst);
    connect(m_pDigHoldoff, &QLineEdit::textChanged, this, &CPadTrigSet::SetTrigHoldoff);
    connect(m_pDigHyst, &QLineEdit::textChanged, this, &CPadTrigSet::SetTrigHyst);
    connect(m_pQChkOutput, &QCheckBox::stateChanged, this, &CPadTrigSet::SetTrigOutEn);
}

// ---------------------------------------------------------------------------
// Loading and rules

void CPadTrigSet::loadChanSetts(M_INT32 iChan, M_INT32 iChanType)
{
    // Binding precedes the reads: the record, the ranges and the channel mode that showMethod
    // fetches are all looked up with the bound host and channel.
    bindChan(iChan, iChanType);
    readChanRecord(m_sTrigCopy);
    setRanges();
    showAll();
}

void CPadTrigSet::loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SSensorSettings& sChan)
{
    bindChan(iChan, iChanType);
    // The trigger values come from sChan alone; the limits and the channel mode behind the
    // enabling are still read from the core.
    m_sTrigCopy = sChan;
    setRanges();
    showAll();
}

void CPadTrigSet::setRanges()
{
    const SSettingsRange r = chanRanges();
    m_pDigLevel->setRange(r.rTrigLevel);
    m_pDigDelay->setRange(r.rTrigDelay);
    m_pDigHoldoff->setRange(r.rTrigHoldoff);
    m_pDigHyst->setRange(r.rTrigHysteresis);
}

void CPadTrigSet::showAll()
{
    // Method and source come first because they set the enabling of the rows; showMode then
    // settles the level row again.
    showMethod();
    showSource();
    showMode();
    showLevel();
    showSlope();
    showDelay();
    showPosition();
    showHoldoff();
    showHysteresis();
    showOutput();
}

void CPadTrigSet::resetSetts()
{
    // The bound channel and the contents of the fields stay as they are; the call below changes
    // enabling and moves the source check to the hidden button.
    m_sTrigCopy = SSensorSettings();
    adaptToChanMode(0, 0);
}

void CPadTrigSet::adaptToChanType(M_INT32 iChanType)
{
    // Acts on the two group boxes, not on the rows. Qt keeps the children of a disabled box
    // disabled and brings back their own states when the box is enabled, so this rule and
    // adaptToChanMode do not overwrite each other.
    const bool bOn = isTraceType(iChanType);
    m_pQGrpMethod->setEnabled(bOn);
    m_pQGrpTrig->setEnabled(bOn);
}

void CPadTrigSet::enableRow(QWidget* pLabel, QWidget* pField, bool bOn)
{
    pLabel->setEnabled(bOn);
    pField->setEnabled(bOn);
}

void CPadTrigSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // The mode and level rules below follow what was applied last.
    m_iRuleMode = iChanMode;
    m_iRuleMeth = iTrigMeth;
    // Free run closes all trigger rows and checks the hidden source button. The source in the copy
    // is untouched, so showSource can select it again once a trigger method returns.
    if (iTrigMeth == METH_FREE_RUN) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_pQLblSource, m_pQRdoInternal, m_pQRdoExternal, m_pQLblMode, m_pQCmbMode, m_pQLblLevel,
                 m_pDigLevel, m_pQLblDelay, m_pDigDelay, m_pQLblSlope, m_pQRdoRising, m_pQRdoFalling,
                 m_pQLblPosition, m_pQCmbPosition, m_pQLblHoldoff, m_pDigHoldoff, m_pQLblHyst, m_pDigHyst,
                 m_pQChkOutput})
            w->setEnabled(false);
        quietly(m_pQRdoNoSource, [this] { m_pQRdoNoSource->setChecked(true); });
        return;
    }
    // Delay, slope and holdoff are open for a triggered method whatever the channel mode.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pQLblDelay, m_pDigDelay, m_pQLblSlope, m_pQRdoRising,
                                                      m_pQRdoFalling, m_pQLblHoldoff, m_pDigHoldoff})
        w->setEnabled(true);
    // Mode 1 opens source, position, hysteresis and output, mode 0 closes them. Another mode
    // leaves them as they were: open after mode 1, for example, they stay open in mode 2.
    if (iChanMode == 0 || iChanMode == 1) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_pQLblSource, m_pQRdoInternal, m_pQRdoExternal, m_pQLblPosition,
                                             m_pQCmbPosition, m_pQLblHyst, m_pDigHyst, m_pQChkOutput})
            w->setEnabled(iChanMode == 1);
    }
    // Comes last because it reads the two rule members stored above.
    adaptToSource(m_sTrigCopy.iTrigSource);
}

void CPadTrigSet::adaptToSource(M_INT32 iSource)
{
    // Method and mode are checked here too, since showSource and SetTrigSource call this directly
    // without passing through adaptToChanMode.
    if (m_iRuleMeth == METH_FREE_RUN || m_iRuleMode == 0) {
        enableRow(m_pQLblMode, m_pQCmbMode, false);
        enableRow(m_pQLblLevel, m_pDigLevel, false);
        return;
    }
    // Trigger mode and level belong to the internal source. With method 1 and mode 1, source 0
    // opens the mode list and leaves the level to adaptLevel, while source 1 closes both rows. A
    // source other than these two changes nothing.
    if (iSource == SRC_INTERNAL) {
        enableRow(m_pQLblMode, m_pQCmbMode, true);
        adaptLevel();
    } else if (iSource == SRC_EXTERNAL) {
        enableRow(m_pQLblMode, m_pQCmbMode, false);
        enableRow(m_pQLblLevel, m_pDigLevel, false);
    }
}

void CPadTrigSet::adaptLevel()
{
    // Entry 0 of the mode list is the automatic level, which leaves nothing to type in. With
    // method 1, channel mode 1 and source 0, trigger mode 0 therefore closes the row, and 1 or 2
    // opens it.
    const bool bOn = m_iRuleMeth != METH_FREE_RUN && m_iRuleMode != 0 &&
                     m_sTrigCopy.iTrigSource != SRC_EXTERNAL && m_sTrigCopy.iTrigMode != 0;
    enableRow(m_pQLblLevel, m_pDigLevel, bOn);
}

void CPadTrigSet::followChanMode(M_INT32 iChMode)
{
    // Resolves contradictions only: mode 1 turns free run into continuous, mode 0 turns continuous
    // or single into free run. Single in mode 1 stays single, and other modes return without a
    // redraw.
    if (iChMode == 1 && m_sTrigCopy.iTrigMethod == METH_FREE_RUN)
        m_sTrigCopy.iTrigMethod = METH_CONTINUOUS;
    else if (iChMode == 0 && m_sTrigCopy.iTrigMethod != METH_FREE_RUN)
        m_sTrigCopy.iTrigMethod = METH_FREE_RUN;
    else
        return;
    // The enabling set from here uses the channel mode in the store, not iChMode, so the store has
    // to hold the new mode before this method is called.
    showMethod();
}

void CPadTrigSet::followStoredMethod()
{
    // Both items are read before anything is shown, because showMethod already uses the copy's
    // source for the enabling. Without a core both become 0, which means free run and internal.
    m_sTrigCopy.iTrigMethod = storedInt(ESI_TRIG_METHOD);
    m_sTrigCopy.iTrigSource = storedInt(ESI_TRIG_SOURCE);
    showMethod();
    showSource();
}

void CPadTrigSet::onTraceOpened()
{
    // Single does not count as continuous here and is replaced as well.
    if (m_sTrigCopy.iTrigMethod == METH_CONTINUOUS)
        return;
    m_sTrigCopy.iTrigMethod = METH_CONTINUOUS;
    showMethod();
    // Free run leaves the check on the hidden source button, and showMethod does not move it back
    // to the real source.
    showSource();
}

void CPadTrigSet::onCCDFOpened()
{
    if (m_sTrigCopy.iTrigMethod == METH_FREE_RUN)
        return;
    m_sTrigCopy.iTrigMethod = METH_FREE_RUN;
    // No showSource is needed, as the free-run branch of adaptToChanMode selects the hidden button
    // itself.
    showMethod();
}

// ---------------------------------------------------------------------------
// Showing the copy

void CPadTrigSet::showMethod()
{
    if (QAbstractButton* pButton = m_pQBtnGrpMethod->button(m_sTrigCopy.iTrigMethod))
        quietly(pButton, [pButton] { pButton->setChecked(true); });
    // The channel mode is not part of what this page edits, so it is fetched from the store at
    // each call instead of from the copy.
    adaptToChanMode(storedInt(ESI_CHAN_DET_MODE), m_sTrigCopy.iTrigMethod);
}

void CPadTrigSet::showSource()
{
    const M_INT32 s = m_sTrigCopy.iTrigSource;
    // Free run and a source outside 0 and 1 both map to the hidden button, so button() finds one
    // in each case and needs no null check. Source 1 checks the hidden button under method 0 and
    // the external one under method 1.
    const bool bNone = m_sTrigCopy.iTrigMethod == METH_FREE_RUN || (s != SRC_INTERNAL && s != SRC_EXTERNAL);
    QAbstractButton* pButton = m_pQBtnGrpSource->button(bNone ? SRC_NONE_ID : s);
    quietly(pButton, [pButton] { pButton->setChecked(true); });
    adaptToSource(s);
}

void CPadTrigSet::showMode()
{
    quietly(m_pQCmbMode, [this] { m_pQCmbMode->setCurrentIndex(m_sTrigCopy.iTrigMode); });
    adaptLevel();
}

void CPadTrigSet::showLevel()
{
    // Level and hysteresis are shown as plain numbers with prefix 0, whereas delay and holdoff are
    // split into mantissa and prefix.
    quietly(m_pDigLevel, [this] { m_pDigLevel->setValue(m_sTrigCopy.dTrigLevel, 0); });
}

void CPadTrigSet::showDelay()
{
    showSplit(m_pDigDelay, m_sTrigCopy.dTrigDelay);
}

void CPadTrigSet::showSlope()
{
    if (QAbstractButton* pButton = m_pQBtnGrpSlope->button(m_sTrigCopy.iTrigSlope))
        quietly(pButton, [pButton] { pButton->setChecked(true); });
}

void CPadTrigSet::showPosition()
{
    quietly(m_pQCmbPosition, [this] { m_pQCmbPosition->setCurrentIndex(m_sTrigCopy.iTrigPosition); });
}

void CPadTrigSet::showHoldoff()
{
    showSplit(m_pDigHoldoff, m_sTrigCopy.dTrigHoldoff);
}

void CPadTrigSet::showHysteresis()
{
    quietly(m_pDigHyst, [this] { m_pDigHyst->setValue(m_sTrigCopy.dTrigHysteresis, 0); });
}

void CPadTrigSet::showOutput()
{
    quietly(m_pQChkOutput, [this] { m_pQChkOutput->setChecked(m_sTrigCopy.iTrigOutput != 0); });
}

// ---------------------------------------------------------------------------
// User changes

void CPadTrigSet::SetTrigMethod()
{
    const M_INT32 iMeth = m_pQBtnGrpMethod->checkedId();
    // handOver is not used here because the clicked id is not written to the copy: after
    // acceptance the stored method counts. A missing panel or a refusal shows the old method
    // again.
    if (!m_pTgMeSet || !accepted(m_pTgMeSet->setTrigMethFromExt(m_iChan, iMeth))) {
        showMethod();
        return;
    }
    // The method panel may have chosen the source that goes with the method.
    followStoredMethod();
    // Sent for accepted clicks alone, after copy and widgets have been brought in line with the
    // store.
    emit signal_trigMethodChanged(m_iChan);
}

// The hidden button cannot be clicked, so a click hands over 0 or 1. handOver updates the copy
// before adaptToSource runs, which matters because adaptLevel takes the source from the copy.
void CPadTrigSet::SetTrigSource()
{
    // Mode and level follow a new source at once, as on the trigger panel.
    if (handOver(m_pTrigSet.data(), &CTrigSet::setTrigSourceFromExt, m_pQBtnGrpSource->checkedId(),
                 m_sTrigCopy.iTrigSource, [this] { showSource(); }))
        adaptToSource(m_sTrigCopy.iTrigSource);
}

void CPadTrigSet::SetTrigMode()
{
    // Going from entry 0 to entry 1 opens the level field as soon as the panel accepts. After a
    // refusal showMode selects the old entry and redoes the level row itself.
    if (handOver(m_pTrigSet.data(), &CTrigSet::setTrigModeFromExt, m_pQCmbMode->currentIndex(),
                 m_sTrigCopy.iTrigMode, [this] { showMode(); }))
        adaptLevel();
}

void CPadTrigSet::SetTrigLevel()
{
    // The copy changes on acceptance alone, so after a refusal showLevel can bring back the number
    // that was valid before.
    handOver(m_pTrigSet.data(), &CTrigSet::setTrigLevelFromExt, m_pDigLevel->value(), m_sTrigCopy.dTrigLevel,
             [this] { showLevel(); });
}

void CPadTrigSet::SetTrigDelay()
{
    handOver(m_pTrigSet.data(), &CTrigSet::setTrigDelayFromExt, m_pDigDelay->value(), m_sTrigCopy.dTrigDelay,
             [this] { showDelay(); });
}

void CPadTrigSet::SetTrigEdge()
{
    // The ids come from initUi: 0 is rising, 1 is falling.
    handOver(m_pTrigSet.data(), &CTrigSet::setTrigEdgeFromExt, m_pQBtnGrpSlope->checkedId(),
             m_sTrigCopy.iTrigSlope, [this] { showSlope(); });
}

void CPadTrigSet::SetTrigPst()
{
    handOver(m_pTrigSet.data(), &CTrigSet::setTrigPstFromExt, m_pQCmbPosition->currentIndex(),
             m_sTrigCopy.iTrigPosition, [this] { showPosition(); });
}

void CPadTrigSet::SetTrigHoldoff()
{
    // A refused entry comes back with the prefix that splitValue picks for the old value, which
    // may differ from the one the field showed before.
    handOver(m_pTrigSet.data(), &CTrigSet::setTrigHoldoffFromExt, m_pDigHoldoff->value(),
             m_sTrigCopy.dTrigHoldoff, [this] { showHoldoff(); });
}

void CPadTrigSet::SetTrigHyst()
{
    handOver(m_pTrigSet.data(), &CTrigSet::setTrigHystFromExt, m_pDigHyst->value(),
             m_sTrigCopy.dTrigHysteresis, [this] { showHysteresis(); });
}

void CPadTrigSet::SetTrigOutEn()
{
    // Handed over as 0 or 1, while showOutput ticks the box for any non-zero value.
    handOver(m_pTrigSet.data(), &CTrigSet::setTrigOutEnFromExt, m_pQChkOutput->isChecked() ? 1 : 0,
             m_sTrigCopy.iTrigOutput, [this] { showOutput(); });
}

void CPadTrigSet::GetAutoSetTrigChangeSlot()
{
    // The whole record is read again, but the method, source and output widgets are not redrawn
    // here. If the store has no record, the copy is unchanged and the calls below show its old
    // values.
    readChanRecord(m_sTrigCopy);
    showDelay();
    showPosition();
    // Also opens or closes the level row to match the trigger mode just read.
    showMode();
    showLevel();
    showSlope();
    showHoldoff();
    showHysteresis();
}

// ---------------------------------------------------------------------------
// Texts

void CPadTrigSet::retranslateUi()
{
    // The list texts go into rows added by initUi, so the indexes used here and the number of rows
    // there have to match.
    m_pQGrpMethod->setTitle(tr("触发方式"));
    m_pQRdoFreeRun->setText(tr("自由运行"));
    m_pQRdoContinue->setText(tr("连续"));
    m_pQRdoSingle->setText(tr("单次"));
    m_pQGrpTrig->setTitle(tr("触发设置"));
    m_pQLblSource->setText(tr("触发源:"));
    m_pQRdoInternal->setText(tr("内部"));
    m_pQRdoExternal->setText(tr("外部"));
    m_pQLblMode->setText(tr("触发模式:"));
    m_pQCmbMode->setItemText(0, tr("自动电平"));
    m_pQCmbMode->setItemText(1, tr("正常"));
    m_pQCmbMode->setItemText(2, tr("自动"));
    m_pQLblLevel->setText(tr("触发电平:"));
    m_pQLblDelay->setText(tr("触发延时:"));
    m_pQLblSlope->setText(tr("触发沿:"));
    m_pQRdoRising->setText(tr("上升沿"));
    m_pQRdoFalling->setText(tr("下降沿"));
    m_pQLblPosition->setText(tr("触发位置:"));
    m_pQCmbPosition->setItemText(0, tr("左"));
    m_pQCmbPosition->setItemText(1, tr("中"));
    m_pQCmbPosition->setItemText(2, tr("右"));
    m_pQLblHoldoff->setText(tr("触发释抑:"));
    m_pQLblHyst->setText(tr("触发迟滞:"));
    m_pQChkOutput->setText(tr("触发输出使能"));
}
