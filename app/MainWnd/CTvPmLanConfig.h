#pragma once
// Reads and changes the network settings of the instruments connected over
// LAN: host name, DHCP or static addressing, IP address, subnet mask and
// default gateway. Built with the driver, it asks every such instrument for
// its five settings; the user edits them per instrument, choosing it in a
// combo box; OK checks the records the user changed and writes each of them
// to its instrument in one composite command. Unchanged records are not sent.

#include "CTvPmDialog.h"

#include <QList>
#include <QString>

class CTvPmUsbDrv;
class QComboBox;
class QLabel;
class QLineEdit;
class QRegularExpressionValidator;
class QValidator;

// One instrument's network settings as text.
struct SLanConfig
{
    int iHost = -1;
    QString strName;     // display name (model and serial number)
    QString strHostName; // "SYST:COMM:LAN:HOST?"
    QString strDhcp;     // "SYST:COMM:LAN:DHCP?", later the mode index ("0" static, "1" DHCP)
    QString strIpAddr;   // "SYST:COMM:LAN:ADDR?"
    QString strMask;     // "SYST:COMM:LAN:SMAS?"
    QString strGateway;  // "SYST:COMM:LAN:DGAT?"
};

class CTvPmLanConfig : public CTvPmDialog
{
    Q_OBJECT

public:
    // Reads the records of the connected LAN instruments and shows the first.
    CTvPmLanConfig(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    int recordCount() const { return m_listRecords.size(); }

public slots:
    void slot_currentPmChanged();
    void Slot_CurrentNetModeChanged();
    // Checks every changed record and sends them; a record that fails the
    // check, or an instrument that did not take its command, is named in a
    // message and the dialog stays open.
    void slot_okeyClicked() override;
    // 0 at once, showing nothing, when no instrument is connected over LAN.
    int exec() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // A field of a record that failed the check.
    enum EField
    {
        EF_NONE = -1,
        EF_HOSTNAME,
        EF_MODE,
        EF_IP,
        EF_MASK,
        EF_GATEWAY,
        EF_COUNT
    };

    void loadRecords();
    void showRecord(int iIndex);
    void storeFields(int iIndex);
    void applyAddressRule(int iMode);
    bool recordChanged(int iIndex) const;
    EField invalidField(const SLanConfig& rec) const;
    void refuse(int iIndex, EField eField);
    QByteArray commandOf(const SLanConfig& rec) const;
    void retranslateTexts();

    CTvPmUsbDrv* m_pDrv;
    QList<SLanConfig> m_listRecords;
    // The records as the instruments reported them (or as last sent).
    QList<SLanConfig> m_listRead;
    int m_iCurIndex;

    QValidator* m_pAddrValidator;
    QRegularExpressionValidator* m_pHostValidator;
    QComboBox* m_pQCmbDevice;
    QLineEdit* m_pQLeHostName;
    QComboBox* m_pQCmbMode;
    QLineEdit* m_pQLeIp;
    QLineEdit* m_pQLeMask;
    QLineEdit* m_pQLeGateway;
    QLabel* m_pQLblDevice;
    QLabel* m_pQLblHostName;
    QLabel* m_pQLblMode;
    QLabel* m_pQLblIp;
    QLabel* m_pQLblMask;
    QLabel* m_pQLblGateway;
    QLineEdit* m_apFieldEdit[EF_COUNT];
    QLabel* m_apFieldLabel[EF_COUNT];
};
