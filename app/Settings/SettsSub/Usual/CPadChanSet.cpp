/*
 * Keeps a local copy of one channel's settings record and shows it in the page's widgets. A load
 * binds the channel, fills m_sCopy, sets the input ranges and then shows the copy. A user edit
 * fires a widget signal, and its handler passes the new value and the matching copy field to the
 * channel panel's setter through handOver. The average reset and the zeroing buttons carry no
 * value and call their panel directly. The type and mode rules are not applied by a load;
 * adaptToChanMode reads the bound channel type, so it belongs after one.
 */
#include "CPadChanSet.h"

#include "CChanSet.h"
#include "CDigitalInput.h"
#include "CZeroSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both the index in the averaging combo and the value stored in iChanAvgMode; 0 is automatic and 2
// is off.
constexpr M_INT32 AVG_MANUAL = 1;
constexpr int kZeroRowHeight = 35;
} // namespace

CPadChanSet::CPadChanSet(CTvPmCore* pCore, CChanSet* pChanSet, CZeroSet* pZeroSet, QWidget* parent)
    : CPadPage(pCore, parent), m_pChanSet(pChanSet), m_pZeroSet(pZeroSet)
{
    // The widgets have to exist before retranslateUi, which sets the combo texts by index on the
    // empty items added here.
    initUi();
    retranslateUi();
    // With mode 0 and method 0 the aperture's state depends on the channel type alone.
    adaptToChanMode(0, 0);
    // The copy starts with automatic averaging and the offset off.
    m_pDigAvgCnt->setEnabled(false);
    m_pDigOffset->setEnabled(false);
    // Connected last: filling an empty combo already moves its index from -1 to 0, and with the
    // handlers attached that would go to the panels as a user change.
    initConnections();
}

void CPadChanSet::initUi()
{
    auto* pMain = new QVBoxLayout(this);
    m_pQGrpChan = new QGroupBox;
    m_pQGrpChan->setObjectName("m_pQGrpChan");
    auto* pGrid = new QGridLayout(m_pQGrpChan);
    m_pQLblMode = addLabel(pGrid, "m_pQLblMode", 0, 0, 8);
    m_pQCmbMode = place<QComboBox>(pGrid, "m_pQCmbMode", 0, 8, 9);
    // The empty items hold places for the texts from retranslateUi. The index itself is the stored
    // mode, so the number and order of the items must stay in step with the store and with
    // retranslateUi.
    m_pQCmbMode->addItems({QString(), QString()});
    // The range pair shares the mode's cells; the channel type picks one.
    m_pQLblRange = addLabel(pGrid, "m_pQLblRange", 0, 0, 8);
    m_pQCmbRange = place<QComboBox>(pGrid, "m_pQCmbRange", 0, 8, 9);
    m_pQCmbRange->addItems({QString(), QString(), QString()});
    m_pQLblRange->hide();
    m_pQCmbRange->hide();
    m_pQLblFreq = addLabel(pGrid, "m_pQLblFreq", 1, 0, 8);
    m_pDigFreq = addField(pGrid, "m_pDigFreq", 2, 1, 8, 9);
    m_pQLblApert = addLabel(pGrid, "m_pQLblApert", 2, 0, 8);
    m_pDigApert = addField(pGrid, "m_pDigApert", 3, 2, 8, 9);
    m_pQLblAvg = addLabel(pGrid, "m_pQLblAvg", 3, 0, 8);
    m_pQCmbAvg = place<QComboBox>(pGrid, "m_pQCmbAvg", 3, 8, 9);
    m_pQCmbAvg->addItems({QString(), QString(), QString()});
    m_pDigAvgCnt = addField(pGrid, "m_pDigAvgCnt", 1, 4, 8, 9);
    m_pQChkStepDetect = place<QCheckBox>(pGrid, "m_pQChkStepDetect", 5, 0, 8);
    m_pQBtnAvgReset = place<QPushButton>(pGrid, "m_pQBtnAvgReset", 5, 9, 8);
    m_pQChkOffset = place<QCheckBox>(pGrid, "m_pQChkOffset", 6, 0, 8);
    m_pDigOffset = addField(pGrid, "m_pDigOffset", 7, 6, 8, 9);

    m_pQGrpZero = new QGroupBox;
    m_pQGrpZero->setObjectName("m_pQGrpZero");
    auto* pZero = new QGridLayout(m_pQGrpZero);
    // The two outer labels have no text. They hold columns 0 and 16 beside the buttons, and the
    // minimum height of this one keeps the row from shrinking whichever buttons are hidden.
    m_pQLblZeroLeft = new QLabel;
    m_pQLblZeroLeft->setMinimumHeight(kZeroRowHeight);
    pZero->addWidget(m_pQLblZeroLeft, 0, 0, 1, 1);
    m_pQBtnInnZero = place<QPushButton>(pZero, "m_pQBtnInnZero", 0, 1, 7);
    m_pQLblZeroMid = place<QLabel>(pZero, "m_pQLblZeroMid", 0, 8, 1);
    // Spans columns 5 to 11 and so overlaps the internal button (1 to 7) and the external one (9
    // to 15). It must therefore not be visible together with them; adaptToChanType swaps the two
    // sets.
    m_pQBtnZero = place<QPushButton>(pZero, "m_pQBtnZero", 0, 5, 7);
    m_pQBtnZero->hide();
    m_pQBtnOutZero = place<QPushButton>(pZero, "m_pQBtnOutZero", 0, 9, 7);
    m_pQLblZeroRight = new QLabel;
    pZero->addWidget(m_pQLblZeroRight, 0, 16, 1, 1);

    pMain->addWidget(m_pQGrpChan);
    pMain->addWidget(m_pQGrpZero);
    pMain->addStretch();

    // The initial copy: 1 GHz, 50 ms, count 4, no offset.
    showFrequency();
    showAperture();
    showAvgCount();
    showOffset();
}

void CPadChanSet::initConnections()
{
    // These signals also fire when code changes a widget, not just the user. The show methods
    // therefore write through quietly(), so that showing the copy does not come back as a new
    // setting.
    connect(m_pQCmbMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CPadChanSet::SetChMode);
    connect(m_pQCmbRange, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPadChanSet::SetChACRang);
    connect(m_pDigFreq, &QLineEdit::textChanged, this, &CPadChanSet::SetChFreq);
    connect(m_pDigApert, &QLineEdit::textChanged, this, &CPadChanSet::SetChApert);
    connect(m_pQCmbAvg, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPadChanSet::SetChMeasAvg);
    connect(m_pDigAvgCnt, &QLineEdit::textChanged, this, &CPadChanSet::SetChMeasAvgCnt);
    connect(m_pQChkStepDetect, &QCheckBox::stateChanged, this, &CPadChanSet::SetChStepDetect);
    connect(m_pQBtnAvgReset, &QPushButton::clicked, this, &CPadChanSet::ReMeasAvgCoun);
    connect(m_pQChkOffset, &QCheckBox::stateChanged, this, &CPadChanSet::SetChOffsetEn);
    connect(m_pDigOffset, &QLineEdit::textChanged, this, &CPadChanSet::SetChOffset);
    connect(m_pQBtnInnZero, &QPushButton::clicked, this, &CPadChanSet::DoInnZero);
    connect(m_pQBtnOutZero, &QPushButton::clicked, this, &CPadChanSet::DoOutZero);
    connect(m_pQBtnZero, &QPushButton::clicked, this, &CPadChanSet::DoZero);
}

// ---------------------------------------------------------------------------
// Loading and rules

void CPadChanSet::loadChanSetts(M_INT32 iChan, M_INT32 iChanType)
{
    // Binding comes first because the record and the ranges are read without a channel argument,
    // for the channel bound here.
    bindChan(iChan, iChanType);
    readChanRecord(m_sCopy);
    // The limits go in before the values, so that the new channel's values are not put into fields
    // that still have the previous channel's range.
    setRanges();
    showCopy();
}

void CPadChanSet::loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SSensorSettings& sChan)
{
    bindChan(iChan, iChanType);
    m_sCopy = sChan;
    // The record is the caller's, but the limits are still read here for the channel just bound.
    setRanges();
    showCopy();
}

void CPadChanSet::setRanges()
{
    const SSettingsRange r = chanRanges();
    m_pDigFreq->setRange(r.rChanFrequency);
    m_pDigApert->setRange(r.rChanAperture);
    m_pDigAvgCnt->setRange(r.rChanAvgCount);
    m_pDigOffset->setRange(r.rChanOffset);
}

void CPadChanSet::showCopy()
{
    // Besides the values this restores two enabled states: showAvgOption sets that of the count
    // field and showOffsetEnabled that of the offset field.
    showMode();
    showACRange();
    showFrequency();
    showAperture();
    showAvgOption();
    showAvgCount();
    showStepDetect();
    showOffsetEnabled();
    showOffset();
}

void CPadChanSet::adaptToChanType(M_INT32 iChanType)
{
    const bool bType1 = iChanType == EPCT_R31X;
    // A type 1 sensor measures the average only; nothing is shown or sent.
    if (bType1)
        m_sCopy.iChanDetMode = 0;
    // Mode and range occupy the same grid cells, so exactly one of the two pairs may be visible.
    m_pQLblMode->setVisible(!bType1);
    m_pQCmbMode->setVisible(!bType1);
    m_pQLblRange->setVisible(bType1);
    m_pQCmbRange->setVisible(bType1);
    m_pQBtnAvgReset->setEnabled(!bType1);
    m_pQBtnInnZero->setVisible(!bType1);
    m_pQLblZeroMid->setVisible(!bType1);
    m_pQBtnOutZero->setVisible(!bType1);
    m_pQBtnZero->setVisible(bType1);
    // For type 1 the button was hidden above and its enabled state no longer matters. Among the
    // other types, burst sensors show the internal zeroing but cannot use it.
    if (!bType1)
        m_pQBtnInnZero->setEnabled(!CTvPmSettsBase::isBurstChanType(iChanType));
}

void CPadChanSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // The type is that of the bound channel, while mode and method come from the caller. On a
    // trace channel, mode 1 with method 2 turns the aperture off; mode 1 with method 0, or mode 0
    // with method 2, leaves it on.
    const bool bOff = !isTraceType(m_iChanType) || (iTrigMeth != 0 && iChanMode == 1);
    m_pQLblApert->setEnabled(!bOff);
    m_pDigApert->setEnabled(!bOff);
}

void CPadChanSet::refreshAvgCountIfAuto()
{
    // With manual averaging the count in the copy is the user's own and must not be overwritten
    // from the store.
    if (m_sCopy.iChanAvgMode != 0)
        return;
    m_sCopy.iChanAvgCount = storedInt(ESI_CHAN_AVG_COUNT);
    showAvgCount();
}

void CPadChanSet::GetTracOrCCDFOpenSlot(M_INT32 /*iType*/)
{
    // Changes just the copy and the combo. No setter is called, so the slot reports a mode already
    // in effect and does not request one.
    m_sCopy.iChanDetMode = 1;
    showMode();
}

// ---------------------------------------------------------------------------
// Showing the copy

void CPadChanSet::showMode()
{
    quietly(m_pQCmbMode, [this] { m_pQCmbMode->setCurrentIndex(m_sCopy.iChanDetMode); });
}

void CPadChanSet::showACRange()
{
    quietly(m_pQCmbRange, [this] { m_pQCmbRange->setCurrentIndex(m_sCopy.iChanAcRange); });
}

void CPadChanSet::showFrequency()
{
    showSplit(m_pDigFreq, m_sCopy.dChanFrequency, 3);
}

void CPadChanSet::showAperture()
{
    showSplit(m_pDigApert, m_sCopy.dChanAperture, 3);
}

void CPadChanSet::showAvgOption()
{
    quietly(m_pQCmbAvg, [this] { m_pQCmbAvg->setCurrentIndex(m_sCopy.iChanAvgMode); });
    // Automatic (0) and off (2) both lock the count field.
    m_pDigAvgCnt->setEnabled(m_sCopy.iChanAvgMode == AVG_MANUAL);
}

void CPadChanSet::showAvgCount()
{
    // No decimals: a count typed on the keypad is shown as a whole number too.
    quietly(m_pDigAvgCnt, [this] { m_pDigAvgCnt->setValueDecimals(m_sCopy.iChanAvgCount, 0, 0); });
}

void CPadChanSet::showStepDetect()
{
    quietly(m_pQChkStepDetect, [this] { m_pQChkStepDetect->setChecked(m_sCopy.iChanStepDetect != 0); });
}

void CPadChanSet::showOffsetEnabled()
{
    quietly(m_pQChkOffset, [this] { m_pQChkOffset->setChecked(m_sCopy.iChanOffsetState != 0); });
    // The field can be edited only while the offset is in effect; its value stays visible when it
    // is off.
    m_pDigOffset->setEnabled(m_sCopy.iChanOffsetState == 1);
}

void CPadChanSet::showOffset()
{
    quietly(m_pDigOffset, [this] { m_pDigOffset->setValueDecimals(m_sCopy.dChanOffset, 0, 2); });
}

// ---------------------------------------------------------------------------
// User changes: the panel's setter decides; the copy keeps what it accepted.

void CPadChanSet::SetChMode()
{
    // The copy field goes in by reference and takes the index once the panel accepts it. On a
    // refusal the callback shows the copy again, which puts the combo back to the old mode. A
    // panel already destroyed gives a null pointer here and counts as a refusal.
    handOver(m_pChanSet.data(), &CChanSet::setChModeFromExt, m_pQCmbMode->currentIndex(),
             m_sCopy.iChanDetMode, [this] { showMode(); });
}

void CPadChanSet::SetChACRang()
{
    handOver(m_pChanSet.data(), &CChanSet::setChACRangFromExt, m_pQCmbRange->currentIndex(),
             m_sCopy.iChanAcRange, [this] { showACRange(); });
}

void CPadChanSet::SetChFreq()
{
    // Runs on each change of the text, not at the end of an entry, so the setter may see several
    // values in a row.
    handOver(m_pChanSet.data(), &CChanSet::setChFreqFromExt, m_pDigFreq->value(), m_sCopy.dChanFrequency,
             [this] { showFrequency(); });
}

void CPadChanSet::SetChApert()
{
    handOver(m_pChanSet.data(), &CChanSet::setChApertFromExt, m_pDigApert->value(), m_sCopy.dChanAperture,
             [this] { showAperture(); });
}

void CPadChanSet::SetChMeasAvg()
{
    handOver(m_pChanSet.data(), &CChanSet::setChMeasAvgFromExt, m_pQCmbAvg->currentIndex(),
             m_sCopy.iChanAvgMode, {});
    // Accepted or not: the count field follows the option in effect.
    showAvgOption();
}

void CPadChanSet::SetChMeasAvgCnt()
{
    // A count counts only with manual averaging.
    if (m_pQCmbAvg->currentIndex() != AVG_MANUAL)
        return;
    // The setter takes a whole number, hence intValue() where the frequency and aperture handlers
    // use value().
    handOver(m_pChanSet.data(), &CChanSet::setChMeasAvgCntFromExt, m_pDigAvgCnt->intValue(),
             m_sCopy.iChanAvgCount, [this] { showAvgCount(); });
}

void CPadChanSet::ReMeasAvgCoun()
{
    // An action without a value: the copy stays as it is, and the click does nothing once the
    // panel is gone.
    if (m_pChanSet)
        m_pChanSet->reMeasAvgCounFromExt(m_iChan);
}

void CPadChanSet::SetChStepDetect()
{
    // The state is turned into 0 or 1 because Qt's own value for a checked box is 2, while the
    // copy holds 1 for on.
    handOver(m_pChanSet.data(), &CChanSet::setChStepDetectFromExt, m_pQChkStepDetect->isChecked() ? 1 : 0,
             m_sCopy.iChanStepDetect, [this] { showStepDetect(); });
}

void CPadChanSet::SetChOffsetEn()
{
    handOver(m_pChanSet.data(), &CChanSet::setChOffsetEnFromExt, m_pQChkOffset->isChecked() ? 1 : 0,
             m_sCopy.iChanOffsetState, {});
    // Needed after an accepted change too: ticking the box changes the copy to 1, and this call is
    // what then enables the offset field.
    showOffsetEnabled();
}

void CPadChanSet::SetChOffset()
{
    handOver(m_pChanSet.data(), &CChanSet::setChOffsetFromExt, m_pDigOffset->value(), m_sCopy.dChanOffset,
             [this] { showOffset(); });
}

void CPadChanSet::DoInnZero()
{
    // Zeroing touches no field of the copy, so there is nothing to show again afterwards.
    if (m_pZeroSet)
        m_pZeroSet->doInnZeroFromExt(m_iChan);
}

void CPadChanSet::DoOutZero()
{
    if (m_pZeroSet)
        m_pZeroSet->doOutZeroFromExt(m_iChan);
}

void CPadChanSet::DoZero()
{
    if (m_pZeroSet)
        m_pZeroSet->doZeroFromExt(m_iChan);
}

// ---------------------------------------------------------------------------
// Texts

void CPadChanSet::retranslateUi()
{
    // Replacing item texts leaves the current index alone, so a language change does not send a
    // mode, range or averaging setting.
    m_pQGrpChan->setTitle(tr("通道设置"));
    m_pQLblMode->setText(tr("模式:"));
    m_pQCmbMode->setItemText(0, tr("仅平均"));
    m_pQCmbMode->setItemText(1, tr("正常"));
    m_pQLblRange->setText(tr("量程:"));
    m_pQCmbRange->setItemText(0, tr("自动"));
    m_pQCmbRange->setItemText(1, tr("低"));
    m_pQCmbRange->setItemText(2, tr("高"));
    m_pQLblFreq->setText(tr("频率:"));
    m_pQLblApert->setText(tr("孔径:"));
    m_pQLblAvg->setText(tr("测量平均:"));
    m_pQCmbAvg->setItemText(0, tr("自动"));
    m_pQCmbAvg->setItemText(1, tr("手动"));
    m_pQCmbAvg->setItemText(2, tr("关闭"));
    m_pQChkStepDetect->setText(tr("步进检测"));
    m_pQBtnAvgReset->setText(tr("平均复位"));
    m_pQChkOffset->setText(tr("通道偏置:"));
    m_pQGrpZero->setTitle(tr("校零设置"));
    m_pQBtnInnZero->setText(tr("内部校零"));
    m_pQBtnZero->setText(tr("校零"));
    m_pQBtnOutZero->setText(tr("外部校零"));
}
