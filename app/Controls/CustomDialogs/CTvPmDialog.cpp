/*
 * Builds the common frame, content areas and button row once, so subclasses only fill m_pQFrmMain
 * and adjust title and buttons. CTvPmFrame::build supplies the outer frame and title bar, and the
 * constructor stacks the other parts under it. The OK click goes through slot_okeyClicked and
 * Cancel through reject. Language changes arrive in changeEvent, which renews the button captions
 * that are still the base's own.
 */
#include "CTvPmDialog.h"

#include "CTvPmFrame.h"
#include "CTvPmTitleBar.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The # selectors match object names: CTvPmDialog and CTvPmDialog_frame are set in
// CTvPmFrame::build, CTvPmDialog_main in the constructor. Renaming one side alone loses the style.
const char* const kDialogStyle =
    "QFrame#CTvPmDialog_main{    background-color: #002341;    border-image: "
    "url(:/image/images/widget/msg/text_border.png) 10 10 10 10 repeat;    border-width: 10px;}"
    "QDialog#CTvPmDialog{    border-radius: 10px;}"
    "QFrame#CTvPmDialog_frame{    border-width: 4px;    border-style: solid;    border-color: #66B2FF;    "
    "border-radius: 10px;    background-color: "
    "qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #004286,stop:1 #00376F);}"
    "QDialogButtonBox QPushButton{    min-width: 160px;}"
    "QLabel{    background: transparent;}";
} // namespace

CTvPmDialog::CTvPmDialog(QWidget* parent) : QDialog(parent)
{
    // build also sets m_pTitleBar through its reference parameter, so subclass constructors can
    // already use it.
    QVBoxLayout* frameLayout =
        CTvPmFrame::build(this, QStringLiteral("CTvPmDialog"), QMargins(8, 0, 8, 8), m_pTitleBar);
    auto* content = new QWidget(frameLayout->parentWidget());
    frameLayout->addWidget(content);

    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(5);
    m_pQWgtTop = new QWidget(content);
    // A hidden widget takes no room in the layout until it is shown.
    m_pQWgtTop->hide();
    m_pQFrmMain = new QFrame(content);
    m_pQFrmMain->setObjectName("CTvPmDialog_main");
    m_pQWgtBottom = new QWidget(content);
    m_pQWgtBottom->hide();
    m_pQBtnBox = new QDialogButtonBox(content);
    m_pQBtnBox->setCenterButtons(true);
    m_pQPBtnOk = m_pQBtnBox->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    m_pQPBtnOk->setMinimumWidth(160);
    m_pQPBtnOk->setObjectName("CTvPmDialog_ok");
    m_pQPBtnCancel = m_pQBtnBox->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    m_pQPBtnCancel->setMinimumWidth(160);
    m_pQPBtnCancel->setObjectName("CTvPmDialog_cancel");
    // Read before a subclass constructor can relabel the buttons, so the later comparison works
    // with the base's texts.
    m_strOkCaption = m_pQPBtnOk->text();
    m_strCancelCaption = m_pQPBtnCancel->text();
    contentLayout->addWidget(m_pQWgtTop);
    contentLayout->addWidget(m_pQFrmMain);
    contentLayout->addWidget(m_pQWgtBottom);
    contentLayout->addWidget(m_pQBtnBox);

    setMinimumSize(360, 150);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QLatin1String(kDialogStyle));

    // Both are virtual: a subclass's override runs.
    connect(m_pQPBtnOk, &QPushButton::clicked, this, &CTvPmDialog::slot_okeyClicked);
    connect(m_pQPBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CTvPmDialog::slot_okeyClicked()
{
    accept();
}

void CTvPmDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    QDialog::changeEvent(event);
}

void CTvPmDialog::retranslateTexts()
{
    if (m_pQPBtnOk->text() == m_strOkCaption)
        m_pQPBtnOk->setText(tr("确定"));
    if (m_pQPBtnCancel->text() == m_strCancelCaption)
        m_pQPBtnCancel->setText(tr("取消"));
    // Stored even for a relabelled button, so the next switch compares with the caption of the
    // language in use now.
    m_strOkCaption = tr("确定");
    m_strCancelCaption = tr("取消");
}
