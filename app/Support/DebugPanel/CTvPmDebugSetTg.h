#pragma once
// One trigger setting: the internal trigger ADC level (variant 0) or the
// external trigger delay (variant 1, read from the instrument when built).

#include "CTvPmDebugItems.h"

class QLabel;
class QPushButton;
class QSpinBox;

class CTvPmDebugSetTg : public CTvPmDebugItems
{
    Q_OBJECT

public:
    enum EVariant
    {
        EV_INTERNAL_ADC = 0,
        EV_EXTERNAL = 1
    };

    CTvPmDebugSetTg(CTvPmCore* core, M_INT32 host, int iVariant, QWidget* parent);

    void retranslateTexts() override;

    int variant() const { return m_iVariant; }
    QSpinBox* value() const { return m_pSpinValue; }
    QPushButton* button() const { return m_pBtnSet; }

public slots:
    void slot_setTriggerADC();

private:
    int m_iVariant;
    QLabel* m_pLblCaption;
    QSpinBox* m_pSpinValue;
    QPushButton* m_pBtnSet;
};
