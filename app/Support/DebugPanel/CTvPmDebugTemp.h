#pragma once
// Temperature ADC: the raw reading and the voltage of the instrument's
// temperature converter, as the periodic debug read delivers them.

#include "CTvPmDebugItems.h"

class QLabel;
class QLineEdit;

class CTvPmDebugTemp : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugTemp(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    QLineEdit* adcField() const { return m_pLeAdc; }
    QLineEdit* voltageField() const { return m_pLeVoltage; }

public slots:
    void slot_setTemperatureAdc(int iHost, unsigned int uiAdc, double dV);

private:
    QLabel* m_pLblAdc;
    QLineEdit* m_pLeAdc;
    QLabel* m_pLblVoltage;
    QLineEdit* m_pLeVoltage;
    QLabel* m_pLblUnit;
};
