/*
 * Asks for a password and reports the access level it opens through signal_loginState. Edits run
 * slot_setOkBtnEnabled, which decides whether OK can be used; the button and the Return key both
 * run slot_okeyClicked, which checks the lock, then the text, and reports the outcome to
 * CTvPmAccessCodes. checkPassword maps the text to a level, with the further levels open only to a
 * dialog built with extended set. The field is cleared after each attempt.
 */
#include "CTvPmLogin.h"

#include "CTvPmAccessCodes.h"
#include "CTvPmMsgBox.h"
#include "CTvPmTitleBar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

CTvPmLogin::CTvPmLogin(QWidget* parent, const QString& password, const QString& title)
    : CTvPmDialog(parent), m_bExtended(false), m_strPassword(password)
{
    build(title);
}

CTvPmLogin::CTvPmLogin(QWidget* parent, bool extended, const QString& password, const QString& title)
    : CTvPmDialog(parent), m_bExtended(extended), m_strPassword(password)
{
    build(title);
}

void CTvPmLogin::build(const QString& title)
{
    setWindowTitle(title);
    m_pTitleBar->setTitle(title);
    m_pTitleBar->setIcon(QStringLiteral(":/image/images/icon/login.png"));

    m_pQLblIcon = new QLabel(m_pQFrmMain);
    m_pQLblIcon->setObjectName(QStringLiteral("m_pQLblIcon"));
    m_pQLblIcon->setPixmap(QPixmap(QStringLiteral(":/image/images/message/login.png")));
    m_pQLblIcon->setFixedSize(21, 21);
    m_pQLblIcon->setScaledContents(false);

    m_pQLblPassword = new QLabel(tr("密码:"), m_pQFrmMain);
    m_pQLblPassword->setObjectName(QStringLiteral("m_pQLblPassword"));

    m_pQLePassword = new QLineEdit(m_pQFrmMain);
    m_pQLePassword->setObjectName(QStringLiteral("m_pQLePassword"));
    m_pQLePassword->setEchoMode(QLineEdit::Password);
    m_pQLePassword->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_pQLePassword->setMinimumWidth(120);

    auto* pLayout = new QHBoxLayout(m_pQFrmMain);
    pLayout->setSpacing(5);
    pLayout->addStretch();
    pLayout->addWidget(m_pQLblIcon);
    pLayout->addWidget(m_pQLblPassword);
    pLayout->addWidget(m_pQLePassword);
    pLayout->addStretch();

    m_pQPBtnOk->setText(tr("登录"));
    m_pQPBtnOk->setEnabled(false);
    m_pQPBtnOk->setDefault(false);
    m_pQPBtnOk->setAutoDefault(false);
    setFixedSize(370, 180);

    // textEdited reports the user's edits only, not clear() or setText(), so code that clears the
    // field must set OK's state itself.
    connect(m_pQLePassword, &QLineEdit::textEdited, this, &CTvPmLogin::slot_setOkBtnEnabled);
    connect(m_pQLePassword, &QLineEdit::returnPressed, this, &CTvPmLogin::slot_okeyClicked);
    m_pQLePassword->setFocus();
}

bool CTvPmLogin::isDefaultPassword(const QString& text) const
{
    return CTvPmAccessCodes::matches(EAC_DEFAULT_PASSWORD, text);
}

void CTvPmLogin::slot_setOkBtnEnabled()
{
    const QString text = m_pQLePassword->text();
    // An empty m_strPassword is never compared, so an empty field cannot match it. Example: 8
    // characters enable OK whatever they are, 7 only if they match.
    const bool bOn =
        text.size() > 7 || (!m_strPassword.isEmpty() && text == m_strPassword) || isDefaultPassword(text);
    m_pQPBtnOk->setEnabled(bOn);
}

int CTvPmLogin::checkPassword(const QString& text) const
{
    // Returned when no extended code matches. In an extended dialog the tests below come first and
    // the first match wins, so their order decides the level of a text that fits several.
    const int iBase = ((!m_strPassword.isEmpty() && text == m_strPassword) || isDefaultPassword(text))
                          ? ELL_DEBUG
                          : ELL_DENIED;
    if (!m_bExtended)
        return iBase;
    if (CTvPmAccessCodes::matches(EAC_LEVEL3, text))
        return ELL_LEVEL3;
    if (CTvPmAccessCodes::matches(EAC_TOOLS, text))
        return ELL_TOOLS;
    if (CTvPmAccessCodes::matches(EAC_RIGHTS1, text) || CTvPmAccessCodes::matches(EAC_RIGHTS2, text))
        return ELL_AUTHORITY;
    if (CTvPmAccessCodes::matches(EAC_CF1, text) || CTvPmAccessCodes::matches(EAC_CF2, text))
        return ELL_CORR_FACTOR;
    return iBase;
}

void CTvPmLogin::showTooManyTries()
{
    CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("密码错误"), tr("密码输入错误超过5次！"),
                             QDialogButtonBox::NoButton);
    close();
}

void CTvPmLogin::slot_okeyClicked()
{
    // Return in the field arrives here even while OK is disabled, and such input must not count as
    // a try.
    if (!m_pQPBtnOk->isEnabled())
        return;
    // The limit holds for the whole program: a new dialog does not reset it.
    if (CTvPmAccessCodes::isLocked(EAS_LOGIN)) {
        // While locked, the text is not looked at: a correct password is refused too.
        m_pQLePassword->clear();
        showTooManyTries();
        return;
    }
    const int iLevel = checkPassword(m_pQLePassword->text());
    if (iLevel != ELL_DENIED) {
        CTvPmAccessCodes::noteSuccess(EAS_LOGIN);
        m_pQLePassword->clear();
        // close() ends the dialog through reject(), so exec() does not tell success from cancel;
        // the level travels only in the signal, sent after the close.
        close();
        emit signal_loginState(iLevel);
        return;
    }
    // m_iErrCount is a copy of the count CTvPmAccessCodes returns. Below the limit the dialog
    // stays open for another try; on reaching it the dialog closes.
    m_iErrCount = CTvPmAccessCodes::noteFailure(EAS_LOGIN);
    m_pQLePassword->clear();
    m_pQPBtnOk->setEnabled(false);
    if (m_iErrCount < CTvPmAccessCodes::MAX_FAILED_TRIES) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("密码错误"), tr("密码错误!"),
                                 QDialogButtonBox::NoButton);
        return;
    }
    showTooManyTries();
}

void CTvPmLogin::emitDebugLevel()
{
    emit signal_loginState(ELL_DEBUG);
}

void CTvPmLogin::changeEvent(QEvent* event)
{
    // The base runs first and leaves OK alone, because its caption is no longer the base's; the
    // login caption is then renewed here.
    CTvPmDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_pQLblPassword->setText(tr("密码:"));
        m_pQPBtnOk->setText(tr("登录"));
    }
}
