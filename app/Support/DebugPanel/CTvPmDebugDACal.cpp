/*
 * Drives the instrument's mode and calibration level from three radio buttons and a spin box. A
 * click sends the mode first, and calibration mode then also sends the remembered level. The spin
 * box is enabled only in calibration mode, and each change in it is stored in m_iLevel and sent at
 * once, so the level survives a stay in another mode.
 */
#include "CTvPmDebugDACal.h"

#include "CTvPmCore.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace {
constexpr int kIdMode = 1002;  // 0 DA calibration, 1 measurement, 2 internal zero
constexpr int kIdLevel = 1001; // DA calibration level, signed
} // namespace

CTvPmDebugDACal::CTvPmDebugDACal(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    m_pGroupMode = new QButtonGroup(this);
    m_pRbtDACal = new QRadioButton(this);
    m_pRbtMeasure = new QRadioButton(this);
    m_pRbtIntZero = new QRadioButton(this);
    m_pGroupMode->addButton(m_pRbtDACal, 0);
    m_pGroupMode->addButton(m_pRbtMeasure, 1);
    m_pGroupMode->addButton(m_pRbtIntZero, 2);
    // Initial states are set before the signals are connected, so building the page sends nothing.
    m_pRbtMeasure->setChecked(true);
    m_pLblLevel = new QLabel(this);
    m_pSpinLevel = new QSpinBox(this);
    m_pSpinLevel->setRange(-1000, 1000);
    m_pSpinLevel->setValue(m_iLevel);
    // Without keyboard tracking a typed level is reported once, when editing ends: entering 150
    // does not send 1 and 15 on the way.
    m_pSpinLevel->setKeyboardTracking(false);
    m_pSpinLevel->setEnabled(false);
    m_pLblUnit = new QLabel(QStringLiteral("dBm"), this);
    retranslateTexts();

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pRbtDACal, 0, 0);
    pLayout->addWidget(m_pRbtMeasure, 0, 1);
    pLayout->addWidget(m_pRbtIntZero, 0, 2);
    pLayout->addWidget(m_pLblLevel, 1, 0);
    pLayout->addWidget(m_pSpinLevel, 1, 1);
    pLayout->addWidget(m_pLblUnit, 1, 2);

    connect(m_pGroupMode, &QButtonGroup::idClicked, this, &CTvPmDebugDACal::slot_setDACalibrition);
    connect(m_pSpinLevel, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CTvPmDebugDACal::slot_setDACalValue);
}

QRadioButton* CTvPmDebugDACal::modeButton(int iId) const
{
    return qobject_cast<QRadioButton*>(m_pGroupMode->button(iId));
}

void CTvPmDebugDACal::retranslateTexts()
{
    setTitle(tr("DA校准"));
    m_pRbtDACal->setText(tr("DA校准"));
    m_pRbtMeasure->setText(tr("测量"));
    m_pRbtIntZero->setText(tr("内部校零"));
    m_pLblLevel->setText(tr("DA校准:"));
}

void CTvPmDebugDACal::slot_setDACalibrition()
{
    const int iMode = m_pGroupMode->checkedId();
    // checkedId() is -1 when no button is checked; as an unsigned value that would become a huge
    // mode number.
    if (iMode < 0 || iMode > 2)
        return;
    m_pCore->sendCmd_DIAGUINT(m_iHost, kIdMode, static_cast<unsigned int>(iMode));
    m_pSpinLevel->setEnabled(iMode == 0);
    // The level follows the mode: with the initial m_iLevel, a click on DA calibration sends 1002
    // = 0, then 1001 = 20.
    if (iMode == 0)
        m_pCore->sendCmd_DIAGINT(m_iHost, kIdLevel, m_iLevel);
}

void CTvPmDebugDACal::slot_setDACalValue()
{
    m_iLevel = m_pSpinLevel->value();
    m_pCore->sendCmd_DIAGINT(m_iHost, kIdLevel, m_iLevel);
}
