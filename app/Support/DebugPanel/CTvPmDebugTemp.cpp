/*
 * Displays the temperature readings that the core's signal delivers, without asking the instrument
 * itself. The slot drops readings of other hosts and overwrites both fields with each one of its
 * own.
 */
#include "CTvPmDebugTemp.h"

#include "CTvPmCore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

CTvPmDebugTemp::CTvPmDebugTemp(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    m_pLblAdc = new QLabel(this);
    m_pLeAdc = new QLineEdit(this);
    m_pLblVoltage = new QLabel(this);
    m_pLeVoltage = new QLineEdit(this);
    m_pLblUnit = new QLabel(QStringLiteral("V"), this);
    retranslateTexts();

    auto* pLayout = new QHBoxLayout(this);
    pLayout->addWidget(m_pLblAdc);
    pLayout->addWidget(m_pLeAdc);
    pLayout->addStretch();
    pLayout->addWidget(m_pLblVoltage);
    pLayout->addWidget(m_pLeVoltage);
    pLayout->addWidget(m_pLblUnit);

    connect(m_pCore, &CTvPmUsbDrv::signal_sendADCTempData, this, &CTvPmDebugTemp::slot_setTemperatureAdc);
}

void CTvPmDebugTemp::retranslateTexts()
{
    setTitle(tr("温度ADC"));
    m_pLblAdc->setText(tr("温度ADC:"));
    m_pLblVoltage->setText(tr("温度电压:"));
}

void CTvPmDebugTemp::slot_setTemperatureAdc(int iHost, unsigned int uiAdc, double dV)
{
    if (!isOwnHost(iHost))
        return;
    m_pLeAdc->clear();
    // The raw value is shown in hexadecimal without a prefix, so 2748 appears as ABC.
    m_pLeAdc->setText(QString::number(uiAdc, 16).toUpper());
    // Cleared first so that a voltage that is not finite leaves the field empty instead of showing
    // the previous reading beside the new ADC value.
    m_pLeVoltage->clear();
    if (std::isfinite(dV))
        m_pLeVoltage->setText(QString::number(dV, 'f', 3));
}
