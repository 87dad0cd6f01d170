#pragma once
// SCPI tool: sends one command typed by the technician to the bound host; a
// query's reply replaces the typed text.

#include "CTvPmDebugItems.h"

#include <QByteArray>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTvPmDebugSCPI : public CTvPmDebugItems
{
    Q_OBJECT

public:
    // Longest command the driver's command buffer holds (without its zero byte).
    static constexpr int kMaxCommandBytes = 511;

    CTvPmDebugSCPI(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    // The bytes to send for a typed text: Latin-1, at most kMaxCommandBytes,
    // no control characters (a line feed would end the message early and
    // start another command). False when the text is refused.
    static bool commandBytes(const QString& strText, QByteArray& baCmd);

    QComboBox* deviceChoice() const { return m_pCmbDevice; }
    QLineEdit* commandField() const { return m_pLeCommand; }
    QPushButton* sendButton() const { return m_pBtnSend; }

public slots:
    void slot_commandsWirteAndRead();

private:
    QLabel* m_pLblDevice;
    QComboBox* m_pCmbDevice;
    QLabel* m_pLblCommand;
    QLineEdit* m_pLeCommand;
    QPushButton* m_pBtnSend;
};
