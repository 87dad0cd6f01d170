/*
 * Writes production data to the instrument: overload counter, serial number and MAC address.
 * Building the page already talks to the instrument, switching on its debug mode and, on LAN
 * types, reading the current MAC address. Each text entry is checked before it is quoted into a
 * command, and the label beside it changes only after the write succeeded. On LAN types a new
 * serial number also leads to a new host name.
 */
#include "CTvPmDebugMfg.h"

#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "TvPmLanAddress.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cstring>

namespace {
constexpr int kIdOverloadCount = 1600;

// Latin-1 cannot hold every character, so the callers check their text before it gets here.
QByteArray quoted(const QString& strText)
{
    return TvPmLan::scpiQuoted(strText).toLatin1();
}
} // namespace

CTvPmDebugMfg::CTvPmDebugMfg(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    m_pBtnClear = new QPushButton(this);
    m_pChkTrace = new QCheckBox(this);
    // Shows the current state of the program-wide flag. The toggled signal is connected later, so
    // this does not write the flag back.
    m_pChkTrace->setChecked(g_bAuthority);
    m_pLblSerial = new QLabel(this);
    m_pLeSerial = new QLineEdit(this);
    m_pLblSerialResult = new QLabel(this);
    m_pLblMac = new QLabel(this);
    m_pLeMac = new QLineEdit(this);
    // H demands a hexadecimal digit at each place and the mask supplies the colons, so an entry
    // with gaps is not acceptable input.
    m_pLeMac->setInputMask(QStringLiteral("HH:HH:HH:HH:HH:HH"));
    m_pLeMac->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(([0-9A-Fa-f]{2}[:-]){5}([0-9A-Fa-f]{2}))$")), m_pLeMac));
    m_pLblMacResult = new QLabel(this);
    retranslateTexts();

    // The instrument enters service mode each time the page is built.
    m_pCore->sendPmCmd(m_iHost, "DIAG:DEB", 1);
    if (isLanType()) {
        char szReply[128];
        // Zero-filled, so the buffer is an empty string until a reply is written into it.
        std::memset(szReply, 0, sizeof(szReply));
        // A failed query shows no message; the field just stays without an address.
        if (m_pCore->queryPmCmd(m_iHost, "SYST:COMM:LAN:MAC?", szReply) >= 0)
            m_pLeMac->setText(QString::fromLatin1(szReply));
    }

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pBtnClear, 0, 0);
    pLayout->addWidget(m_pChkTrace, 0, 2, 1, 2);
    pLayout->addWidget(m_pLblSerial, 1, 0);
    pLayout->addWidget(m_pLeSerial, 1, 1, 1, 2);
    pLayout->addWidget(m_pLblSerialResult, 1, 3, 1, 2);
    pLayout->addWidget(m_pLblMac, 2, 0);
    pLayout->addWidget(m_pLeMac, 2, 1, 1, 2);
    pLayout->addWidget(m_pLblMacResult, 2, 3, 1, 2);
    for (int c = 0; c < 5; ++c)
        pLayout->setColumnStretch(c, 1);

    connect(m_pBtnClear, &QPushButton::clicked, this, &CTvPmDebugMfg::slot_clearOverloadCount);
    connect(m_pLeSerial, &QLineEdit::returnPressed, this, &CTvPmDebugMfg::slot_setSerialNo);
    connect(m_pLeMac, &QLineEdit::returnPressed, this, &CTvPmDebugMfg::slot_setMacAddress);
    // Takes effect at once for the whole program, not only for this page or host, and sends
    // nothing to the instrument.
    connect(m_pChkTrace, &QCheckBox::toggled, this, [](bool bChecked) { g_bAuthority = bChecked; });
}

void CTvPmDebugMfg::retranslateTexts()
{
    setTitle(tr("生产使用"));
    m_pBtnClear->setText(tr("清空过载次数"));
    m_pChkTrace->setText(tr("开关R315/25迹线功能"));
    m_pLblSerial->setText(tr("序列号:"));
    m_pLblMac->setText(tr("MAC地址:"));
}

bool CTvPmDebugMfg::isValidSerialNo(const QString& strSerial)
{
    // One leading letter or digit plus up to 31 further characters makes the limit of 32. "A-1"
    // passes; "-A1", an empty text and 33 characters do not. The expression is static, so it is
    // built only once.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]{0,31}$"));
    return re.match(strSerial).hasMatch();
}

void CTvPmDebugMfg::slot_clearOverloadCount()
{
    m_pCore->sendCmd_DIAGUINT(m_iHost, kIdOverloadCount, 0u);
}

void CTvPmDebugMfg::slot_setSerialNo()
{
    const QString strSerial = m_pLeSerial->text();
    // Quoted into a command: a quotation mark, a separator or a line feed in
    // it would change what the instrument is told.
    if (!isValidSerialNo(strSerial)) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                 tr("序列号无效：1到32个字母、数字或“._+-”，以字母或数字开头！"),
                                 QDialogButtonBox::Ok);
        return;
    }
    // A negative status means failure. The field is then emptied and the function ends, so neither
    // the result label nor the host name changes.
    if (m_pCore->sendPmCmd(m_iHost, "SERV:SNUM", quoted(strSerial).constData()) < 0) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("序列号写入失败！"), QDialogButtonBox::Ok);
        m_pLeSerial->clear();
        return;
    }
    // Keeps the part of the instrument's name before the first "-" and adds the new serial number:
    // "AAA-123" with serial "SN9" gives "AAA-SN9".
    const QString strName =
        m_pCore->getPmIDN(m_iHost).section(QLatin1Char('-'), 0, 0) + QLatin1Char('-') + strSerial;
    // Shown before the host name is dealt with, because the serial number is already written
    // whatever happens to the host name.
    m_pLblSerialResult->setText(strName);
    if (!isLanType())
        return;
    // The host name follows the serial number only when the instrument can
    // take it as a host name; its write is not checked.
    if (TvPmLan::isHostName(strName))
        m_pCore->sendPmCmd(m_iHost, "SYST:COMM:LAN:HOST", quoted(strName).constData());
    else
        CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("警告"), tr("新名称不是有效的主机名，主机名未修改！"),
                                 QDialogButtonBox::Ok);
}

void CTvPmDebugMfg::slot_setMacAddress()
{
    // Other host types ignore the entry without a message.
    if (!isLanType())
        return;
    // The mask and the validator let only six complete pairs of hexadecimal
    // digits through, so the text can be quoted as it stands.
    if (!m_pLeMac->hasAcceptableInput())
        return;
    // The address is the quoted first argument, followed by a second argument 3 outside the
    // quotes.
    const QByteArray baArg = quoted(m_pLeMac->text()) + ",3";
    // Unlike a refused serial number, the typed address stays in the field, so it can be sent
    // again.
    if (m_pCore->sendPmCmd(m_iHost, "SYST:COMM:LAN:CONF", baArg.constData()) < 0) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("MAC地址写入失败！"), QDialogButtonBox::Ok);
        return;
    }
    m_pLblMacResult->setText(m_pLeMac->text());
}
