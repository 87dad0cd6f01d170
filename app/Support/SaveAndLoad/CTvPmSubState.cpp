/*
 * Shows one slot and filters the user's clicks before they reach the panel. The three buttons
 * share one slot, which looks at the used mark, asks or warns where needed, and only then emits
 * the action number. m_bUsed decides and the label merely displays it, so the mark has to be
 * changed through setUsed() to keep both in step. The name is held by its label alone.
 */
#include "CTvPmSubState.h"

#include "CTvPmMsgBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The selector names the row's object because the QLabels inside are QFrames too and would
// otherwise get the border image.
const char* const kRowStyle =
    "QFrame#CTvPmSubState{    background-color: #002341;    border-image: "
    "url(:/image/images/widget/msg/text_border.png) 10 10 10 10 repeat;    border-width: "
    "10px;}QPushButton#TvPmState_Save, QPushButton#TvPmState_Recall, QPushButton#TvPmState_Clear{    "
    "min-height: 40px;    min-width: 90px;}";
} // namespace

CTvPmSubState::CTvPmSubState(QWidget* parent)
    : QFrame(parent), m_pQLblName(new QLabel(this)), m_pQLblState(new QLabel(this)),
      m_pQPbtnSave(new QPushButton(this)), m_pQPbtnRecall(new QPushButton(this)),
      m_pQPbtnClear(new QPushButton(this)), m_bUsed(false)
{
    m_pQLblName->setObjectName("m_pQLblName");
    m_pQLblState->setObjectName("m_pQLblState");
    m_pQPbtnSave->setObjectName("TvPmState_Save");
    m_pQPbtnRecall->setObjectName("TvPmState_Recall");
    m_pQPbtnClear->setObjectName("TvPmState_Clear");
    retranslateTexts();

    // Name and mark fit the row's minimum height inside its 10-pixel border.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_pQLblName);
    texts->addWidget(m_pQLblState);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addLayout(texts);
    row->addStretch();
    row->addWidget(m_pQPbtnSave);
    row->addWidget(m_pQPbtnRecall);
    row->addWidget(m_pQPbtnClear);

    setMinimumSize(400, 80);
    setObjectName("CTvPmSubState");
    setStyleSheet(QLatin1String(kRowStyle));

    for (QPushButton* button : {m_pQPbtnSave, m_pQPbtnRecall, m_pQPbtnClear})
        connect(button, &QPushButton::clicked, this, &CTvPmSubState::slot_pbtnClicked);
}

// Emits nothing, so filling a row from stored data is not mistaken for a click.
void CTvPmSubState::setUsed(bool bUsed)
{
    m_bUsed = bUsed;
    m_pQLblState->setText(usedText());
}

void CTvPmSubState::setName(const QString& strName)
{
    m_pQLblName->setText(strName);
}

QString CTvPmSubState::name() const
{
    return m_pQLblName->text();
}

QString CTvPmSubState::usedText() const
{
    return m_bUsed ? tr("已启用") : tr("未启用");
}

void CTvPmSubState::slot_pbtnClicked()
{
    // Without a sending button the cast gives null, no branch matches and nothing happens.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (button == m_pQPbtnSave) {
        // Only an explicit No keeps the stored state; closing the box saves.
        if (m_bUsed &&
            CTvPmMsgBox::showMessage(this, EMBK_QUESTION, tr("警告"), tr("该状态表已存在，是否覆盖？"),
                                     QDialogButtonBox::Yes | QDialogButtonBox::No) == QDialogButtonBox::No)
            return;
        // Marked before the signal, so a directly connected slot already finds isUsed() true and
        // can still set the mark back.
        setUsed(true);
        emit signal_subStateChanged(1);
    } else if (button == m_pQPbtnRecall) {
        if (!m_bUsed) {
            CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("警告"), tr("没有找到已保存的状态！"),
                                     QDialogButtonBox::NoButton);
            return;
        }
        emit signal_subStateChanged(2);
    } else if (button == m_pQPbtnClear) {
        // An unused slot has nothing to clear and, unlike with Recall, no message says so. A used
        // one is cleared without a question.
        if (!m_bUsed)
            return;
        setUsed(false);
        emit signal_subStateChanged(3);
    }
}

void CTvPmSubState::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    QFrame::changeEvent(event);
}

void CTvPmSubState::retranslateTexts()
{
    // The slot's name is data, not a translated text, so it is left alone here.
    m_pQLblState->setText(usedText());
    m_pQPbtnSave->setText(tr("存储"));
    m_pQPbtnRecall->setText(tr("调用"));
    m_pQPbtnClear->setText(tr("清除"));
}
