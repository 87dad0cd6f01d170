#pragma once
// Production use: clears the overload counter, writes the serial number (and,
// on the LAN types 15 and 16, the matching network host name) and the MAC
// address, and switches the program-wide user-rights flag.

#include "CTvPmDebugItems.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTvPmDebugMfg : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugMfg(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    // A serial number that may be quoted into a command: 1 to 32 characters
    // of letters, digits, ".", "_", "+" and "-", starting with a letter or digit.
    static bool isValidSerialNo(const QString& strSerial);

    QPushButton* clearButton() const { return m_pBtnClear; }
    QCheckBox* traceSwitch() const { return m_pChkTrace; }
    QLineEdit* serialField() const { return m_pLeSerial; }
    QLabel* serialResult() const { return m_pLblSerialResult; }
    QLineEdit* macField() const { return m_pLeMac; }
    QLabel* macResult() const { return m_pLblMacResult; }

public slots:
    void slot_clearOverloadCount();
    void slot_setSerialNo();
    void slot_setMacAddress();

private:
    bool isLanType() const { return m_iHostType == EPHT_R325 || m_iHostType == EPHT_R326; }

    QPushButton* m_pBtnClear;
    QCheckBox* m_pChkTrace;
    QLabel* m_pLblSerial;
    QLineEdit* m_pLeSerial;
    QLabel* m_pLblSerialResult;
    QLabel* m_pLblMac;
    QLineEdit* m_pLeMac;
    QLabel* m_pLblMacResult;
};
