#pragma once
// DA calibration: switches the instrument between DA calibration, measurement
// and internal zeroing, and sets the DA calibration level while calibrating.

#include "CTvPmDebugItems.h"

class QButtonGroup;
class QLabel;
class QRadioButton;
class QSpinBox;

class CTvPmDebugDACal : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugDACal(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    QRadioButton* modeButton(int iId) const;
    QSpinBox* level() const { return m_pSpinLevel; }

public slots:
    void slot_setDACalibrition();
    void slot_setDACalValue();

private:
    QButtonGroup* m_pGroupMode;
    QRadioButton* m_pRbtDACal;
    QRadioButton* m_pRbtMeasure;
    QRadioButton* m_pRbtIntZero;
    QLabel* m_pLblLevel;
    QSpinBox* m_pSpinLevel;
    QLabel* m_pLblUnit;
    int m_iLevel = 20;
};
