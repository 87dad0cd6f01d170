/*
 * Sends a typed command to the bound instrument and shows the reply to a query. The text is
 * checked and converted to bytes first, and a question mark in it then decides between sending and
 * querying. A reply replaces the command in the input field, while a failure empties the field.
 */
#include "CTvPmDebugSCPI.h"

#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "VtDebugPanelLog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {
constexpr int kReplyBytes = 128;
} // namespace

CTvPmDebugSCPI::CTvPmDebugSCPI(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    m_pLblDevice = new QLabel(this);
    m_pCmbDevice = new QComboBox(this);
    // The list gets this one entry; commands go to m_iHost and do not depend on the selection.
    m_pCmbDevice->addItem(m_pCore->getPmIDN(m_iHost));
    m_pLblCommand = new QLabel(this);
    m_pLeCommand = new QLineEdit(this);
    m_pBtnSend = new QPushButton(this);
    retranslateTexts();

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pLblDevice, 0, 0);
    pLayout->addWidget(m_pCmbDevice, 0, 1);
    pLayout->addWidget(m_pLblCommand, 1, 0);
    pLayout->addWidget(m_pLeCommand, 1, 1);
    pLayout->addWidget(m_pBtnSend, 1, 2);
    pLayout->setColumnStretch(0, 1);
    pLayout->setColumnStretch(1, 3);
    pLayout->setColumnStretch(2, 1);

    connect(m_pBtnSend, &QPushButton::clicked, this, &CTvPmDebugSCPI::slot_commandsWirteAndRead);
}

void CTvPmDebugSCPI::retranslateTexts()
{
    setTitle(tr("SCPI工具"));
    m_pLblDevice->setText(tr("设备列表:"));
    m_pLblCommand->setText(tr("程控指令:"));
    m_pBtnSend->setText(tr("发送&读取"));
}

bool CTvPmDebugSCPI::commandBytes(const QString& strText, QByteArray& baCmd)
{
    // Checked before the conversion, because toLatin1() may turn a character it cannot hold into
    // "?", which would make a plain command a query. Control characters are refused too: a line
    // feed could end the command early.
    for (const QChar c : strText) {
        if (c.unicode() > 0xFF || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    const QByteArray baText = strText.toLatin1();
    // Latin-1 uses one byte per character, so this is also the limit in characters. baCmd is left
    // untouched on every refusal.
    if (baText.size() > kMaxCommandBytes)
        return false;
    baCmd = baText;
    return true;
}

void CTvPmDebugSCPI::slot_commandsWirteAndRead()
{
    const QString strText = m_pLeCommand->text();
    if (strText.isEmpty())
        return;
    QByteArray baCmd;
    if (!commandBytes(strText, baCmd)) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                 tr("程控命令无效：最多511个字符，且只能包含可打印的西文字符！"),
                                 QDialogButtonBox::Ok);
        return;
    }
    int iStatus = 0;
    // A "?" anywhere counts, even inside a parameter, and makes the call wait for a reply.
    if (!baCmd.contains('?')) {
        iStatus = m_pCore->sendPmCmd(m_iHost, baCmd.constData());
    } else {
        char szReply[kReplyBytes];
        std::memset(szReply, 0, sizeof(szReply));
        iStatus = m_pCore->queryPmCmd(m_iHost, baCmd.constData(), szReply);
        // On failure the buffer is not shown. After a plain command the text stays in the field,
        // ready to be sent again.
        if (iStatus >= 0)
            m_pLeCommand->setText(QString::fromLatin1(szReply));
    }
    qCDebug(lcVtDebugPanel) << "viStatus=" << iStatus;
    // Handles both branches, so a failed query gets the same message as a failed write.
    if (iStatus < 0) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("程控命令写入失败！"),
                                 QDialogButtonBox::Ok);
        m_pLeCommand->clear();
    }
}
