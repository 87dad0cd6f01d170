#pragma once
// Chip and channel selection: writes the two channels of the AD5667 DAC, the
// DAC7571 (peak power meters) or the hardware delay (multi-path types), and the
// measurement range, and shows the range the instrument reports.

#include "CTvPmDebugItems.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTvPmDebugChip : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugChip(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    // An entry for a DAC register: a whole number from 0 to 4294967295, or
    // false (letters, a sign, an empty field never become a value).
    static bool parseRegisterValue(const QString& strText, unsigned int& uiValue);

    QComboBox* ad5667Channel() const { return m_pCmbAD5667; }
    QLineEdit* ad5667Value() const { return m_pLeAD5667; }
    QPushButton* ad5667Button() const { return m_pBtnAD5667; }
    QLineEdit* secondValue() const { return m_pLeSecond; }
    QPushButton* secondButton() const { return m_pBtnSecond; }
    QComboBox* rangeChoice() const { return m_pCmbRange; }
    QLineEdit* currentRange() const { return m_pLeCurRange; }

public slots:
    void slot_setAD5667();
    void slot_setDAC7571orHardwareDelay();
    void slot_setCurrentRange();
    void slot_showCurrentRange(int iHost, int iCnt, QString str);

private:
    // Reads a register entry; an invalid one is refused with a message box.
    bool registerValue(QLineEdit* pEdit, unsigned int& uiValue);

    QLabel* m_pLblAD5667;
    QComboBox* m_pCmbAD5667;
    QLineEdit* m_pLeAD5667;
    QPushButton* m_pBtnAD5667;
    QLabel* m_pLblSecond;
    QLineEdit* m_pLeSecond;
    QPushButton* m_pBtnSecond;
    QLabel* m_pLblRange;
    QComboBox* m_pCmbRange;
    QLabel* m_pLblCurRange;
    QLineEdit* m_pLeCurRange;
};
