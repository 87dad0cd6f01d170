/*
 * Sends converter values, the hardware delay and the range choice to the instrument as unsigned
 * diagnostic values, and shows the range it reports. The host type selects the ids, the texts and
 * the number of ranges. The two buttons parse their edit field first and send nothing if that
 * fails, while a new range is sent as soon as the selection changes. The reported range goes to
 * its own field and never moves the selection.
 */
#include "CTvPmDebugChip.h"

#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// Diagnostic ids by host family: peak power meters, multi-path types.
constexpr int kIdAD5667A[2] = {0, 100};
constexpr int kIdAD5667B[2] = {1, 101};
// Index 0 is the DAC7571 value of the peak meters, index 1 the hardware delay of the multi-path
// types; both share one edit field and button.
constexpr int kIdSecond[2] = {2, 300};
// Used in both directions: the chosen range is sent under this id, and the current range arrives
// under it.
constexpr int kIdRange = 200;
} // namespace

CTvPmDebugChip::CTvPmDebugChip(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    const bool bPeak = isPeakHostType(m_iHostType);
    m_pLblAD5667 = new QLabel(QStringLiteral("AD5667:"), this);
    m_pCmbAD5667 = new QComboBox(this);
    // Empty entries hold the places, since retranslateTexts() can only rename items that exist.
    m_pCmbAD5667->addItems({QString(), QString()});
    m_pLeAD5667 = new QLineEdit(this);
    m_pBtnAD5667 = new QPushButton(this);
    m_pLblSecond = new QLabel(this);
    if (bPeak)
        m_pLblSecond->setText(QStringLiteral("DAC7571:"));
    m_pLeSecond = new QLineEdit(this);
    m_pBtnSecond = new QPushButton(this);
    m_pLblRange = new QLabel(this);
    m_pCmbRange = new QComboBox(this);
    // The automatic range must stay at index 0 with CH1 to CH4 after it, because the index itself
    // is sent as the range number.
    m_pCmbRange->addItem(QString());
    m_pCmbRange->addItems({QStringLiteral("CH1"), QStringLiteral("CH2")});
    if (!bPeak)
        m_pCmbRange->addItems({QStringLiteral("CH3"), QStringLiteral("CH4")});
    m_pLblCurRange = new QLabel(this);
    m_pLeCurRange = new QLineEdit(this);
    m_pLeCurRange->setReadOnly(true);
    retranslateTexts();

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pLblAD5667, 0, 0);
    pLayout->addWidget(m_pCmbAD5667, 0, 1);
    pLayout->addWidget(m_pLeAD5667, 0, 2, 1, 3);
    pLayout->addWidget(m_pBtnAD5667, 0, 6);
    pLayout->addWidget(m_pLblSecond, 1, 0);
    pLayout->addWidget(m_pLeSecond, 1, 2, 1, 3);
    pLayout->addWidget(m_pBtnSecond, 1, 6);
    pLayout->addWidget(m_pLblRange, 2, 0);
    pLayout->addWidget(m_pCmbRange, 2, 1);
    pLayout->addWidget(m_pLblCurRange, 2, 2);
    pLayout->addWidget(m_pLeCurRange, 2, 3, 1, 4);

    // Connected only after the boxes are filled: the first item added moves the index from -1 to
    // 0, which would otherwise send a range command just by opening the page.
    connect(m_pBtnAD5667, &QPushButton::clicked, this, &CTvPmDebugChip::slot_setAD5667);
    connect(m_pBtnSecond, &QPushButton::clicked, this, &CTvPmDebugChip::slot_setDAC7571orHardwareDelay);
    // The index, not the text: a language switch renames "auto" and must not
    // write the range again.
    connect(m_pCmbRange, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CTvPmDebugChip::slot_setCurrentRange);
    connect(m_pCore, &CTvPmUsbDrv::signal_sendDiagDatas, this, &CTvPmDebugChip::slot_showCurrentRange);
}

void CTvPmDebugChip::retranslateTexts()
{
    // Renaming the current entry makes the box report a changed text; blocking its signals keeps a
    // language switch from reaching any listener.
    const QSignalBlocker blockRange(m_pCmbRange);
    setTitle(tr("芯片及通道选择"));
    m_pCmbAD5667->setItemText(0, tr("通道A"));
    m_pCmbAD5667->setItemText(1, tr("通道B"));
    m_pBtnAD5667->setText(tr("AD5667设置"));
    if (isPeakHostType(m_iHostType)) {
        m_pBtnSecond->setText(tr("DAC7571设置"));
    } else {
        m_pLblSecond->setText(tr("硬件延迟:"));
        m_pBtnSecond->setText(tr("硬件延迟设置"));
    }
    m_pLblRange->setText(tr("量程选择:"));
    m_pLblCurRange->setText(tr("当前量程:"));
    m_pCmbRange->setItemText(0, tr("自动"));
}

// Accepts plain decimal digits with blanks around them. A sign, a point or a digit of another
// script is refused in the loop; an empty text and a value above 4294967295 fail in the
// conversion. The output is written only on success.
bool CTvPmDebugChip::parseRegisterValue(const QString& strText, unsigned int& uiValue)
{
    const QString strTrim = strText.trimmed();
    for (const QChar c : strTrim)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool bOk = false;
    const uint uiRead = strTrim.toUInt(&bOk, 10);
    if (!bOk)
        return false;
    uiValue = uiRead;
    return true;
}

// Puts the error message in one place for both buttons; on false the user has been told and the
// caller just returns.
bool CTvPmDebugChip::registerValue(QLineEdit* pEdit, unsigned int& uiValue)
{
    if (parseRegisterValue(pEdit->text(), uiValue))
        return true;
    CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("请输入0到4294967295之间的整数！"),
                             QDialogButtonBox::Ok);
    return false;
}

void CTvPmDebugChip::slot_setAD5667()
{
    const int iFamily = isPeakHostType(m_iHostType) ? 0 : 1;
    const int iChan = m_pCmbAD5667->currentIndex();
    if (iChan != 0 && iChan != 1)
        return;
    unsigned int uiValue = 0;
    if (!registerValue(m_pLeAD5667, uiValue))
        return;
    // With channel B chosen, a peak meter gets id 1 and a multi-path type id 101.
    m_pCore->sendCmd_DIAGUINT(m_iHost, iChan == 0 ? kIdAD5667A[iFamily] : kIdAD5667B[iFamily], uiValue);
}

void CTvPmDebugChip::slot_setDAC7571orHardwareDelay()
{
    unsigned int uiValue = 0;
    if (!registerValue(m_pLeSecond, uiValue))
        return;
    m_pCore->sendCmd_DIAGUINT(m_iHost, kIdSecond[isPeakHostType(m_iHostType) ? 0 : 1], uiValue);
}

void CTvPmDebugChip::slot_setCurrentRange()
{
    const int iIndex = m_pCmbRange->currentIndex();
    // The index is -1 when nothing is selected, and the cast below would turn that into a huge
    // range number.
    if (iIndex < 0)
        return;
    m_pCore->sendCmd_DIAGUINT(m_iHost, kIdRange, static_cast<unsigned int>(iIndex));
}

void CTvPmDebugChip::slot_showCurrentRange(int iHost, int iCnt, QString str)
{
    if (!isOwnHost(iHost) || iCnt != kIdRange)
        return;
    // Cleared before parsing, so a reply that is no number, or a range such as 5, leaves the field
    // empty instead of showing an outdated range.
    m_pLeCurRange->clear();
    bool bOk = false;
    const int iRange = str.trimmed().toInt(&bOk);
    if (!bOk)
        return;
    if (iRange == 0)
        m_pLeCurRange->setText(tr("自动"));
    else if (iRange >= 1 && iRange <= 4)
        m_pLeCurRange->setText(QStringLiteral("CH%1").arg(iRange));
}
