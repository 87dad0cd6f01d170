/*
 * Builds a row of checkable buttons whose ids, layout positions and captions run in step, with the
 * exclusive button group as the one holder of the selection. Two buttons exist from the start;
 * addButton first labels these, then inserts further ones between them. User clicks reach
 * signal_valueChanged through idClicked and slot_setValue, while setValue emits it directly.
 */
#include "CTvPmRadioBtn.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
// The end buttons are named in the state rules too, because an id selector outweighs a plain
// QPushButton one and would otherwise keep its own border.
const char* const kStyle =
    "QFrame{border:1px solid #0087EF;border-radius:3px;}"
    "QPushButton{min-height:0px;border-image:none;border:0px;border-radius:0px;padding:2px;"
    "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #00274A,stop:1 #00294F);}"
    "QPushButton#m_pQPBtnFirst{border-left:1px solid #0087EF;border-top-left-radius:3px;"
    "border-bottom-left-radius:3px;}"
    "QPushButton#m_pQPBtnLast{border-right:1px solid #0087EF;border-top-right-radius:3px;"
    "border-bottom-right-radius:3px;}"
    "QFrame:disabled{border-color:#003A66;}"
    "QPushButton:disabled,QPushButton#m_pQPBtnFirst:disabled,QPushButton#m_pQPBtnLast:disabled{"
    "border-color:#003A66;color:#868F99;background-color:#00294C;}"
    "QPushButton:enabled{color:rgb(255,255,255);}"
    "QPushButton:focus,QPushButton#m_pQPBtnFirst:focus,QPushButton#m_pQPBtnLast:focus,"
    "QPushButton:pressed,QPushButton#m_pQPBtnFirst:pressed,QPushButton#m_pQPBtnLast:pressed{"
    "border:1px solid #0087EF;border-radius:3px;background:#003264;}"
    "QPushButton:hover,QPushButton#m_pQPBtnFirst:hover,QPushButton#m_pQPBtnLast:hover{"
    "border:1px solid #81C3FF;border-radius:3px;background:#003264;}"
    "QPushButton:checked,QPushButton#m_pQPBtnFirst:checked,QPushButton#m_pQPBtnLast:checked{"
    "border:1px solid #0087EF;border-radius:3px;"
    "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #002F5F,stop:1 rgb(0,56,114));}";

QPushButton* makeButton(QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setCheckable(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}
} // namespace

CTvPmRadioBtn::CTvPmRadioBtn(QWidget* parent)
    : QFrame(parent), m_pLayout(nullptr), m_pBtnGroup(new QButtonGroup(this)),
      m_pQPBtnFirst(makeButton(this)), m_pQPBtnLast(makeButton(this)), m_iCount(0)
{
    // Signal arguments use these names: queued connections and spies need them.
    qRegisterMetaType<M_REAL64>("M_REAL64");
    qRegisterMetaType<M_INT32>("M_INT32");
    m_pBtnGroup->setExclusive(true);
    // These names are the style sheet's id selectors for the rounded outer corners.
    m_pQPBtnFirst->setObjectName("m_pQPBtnFirst");
    m_pQPBtnLast->setObjectName("m_pQPBtnLast");
    m_pBtnGroup->addButton(m_pQPBtnFirst, 0);
    m_pBtnGroup->addButton(m_pQPBtnLast, 1);

    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pQPBtnFirst);
    m_pLayout->addWidget(m_pQPBtnLast);

    connect(m_pBtnGroup, &QButtonGroup::idClicked, this, &CTvPmRadioBtn::slot_setValue);
    setStyleSheet(kStyle);
}

void CTvPmRadioBtn::addButton(const QString& strCaption)
{
    const int n = m_iCount;
    if (n == 0) {
        m_pQPBtnFirst->setText(strCaption);
    } else if (n == 1) {
        m_pQPBtnLast->setText(strCaption);
    } else {
        // The last caption always sits on the last button: move the previous last
        // caption onto a new button just before it.
        const QString strPrev = m_pQPBtnLast->text();
        m_pQPBtnLast->setText(strCaption);
        // Frees id n - 1 before the new button takes it. With A and B present, adding C has n = 2:
        // the last button becomes C with id 2, and a new B gets id 1 at layout index 1, between A
        // and C. A check stays with the last button and not with its old caption, so captions go
        // in before a value is set.
        m_pBtnGroup->setId(m_pQPBtnLast, n);
        QPushButton* pNew = makeButton(this);
        pNew->setText(strPrev);
        m_pBtnGroup->addButton(pNew, n - 1);
        m_pLayout->insertWidget(n - 1, pNew);
    }
    m_iCount = n + 1;
}

M_INT32 CTvPmRadioBtn::value() const
{
    // -1 while no button is checked.
    return m_pBtnGroup->checkedId();
}

void CTvPmRadioBtn::setValue(M_INT32 iVal)
{
    if (iVal == m_pBtnGroup->checkedId())
        return;
    if (iVal == -1) {
        QAbstractButton* pChecked = m_pBtnGroup->checkedButton();
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // this one step.
        m_pBtnGroup->setExclusive(false);
        if (pChecked)
            pChecked->setChecked(false);
        m_pBtnGroup->setExclusive(true);
    } else if (iVal >= 0 && iVal < m_iCount) {
        if (QAbstractButton* b = m_pBtnGroup->button(iVal))
            b->setChecked(true);
    }
    // setChecked does not trigger idClicked, so the signal has to be sent here.
    emit signal_valueChanged(iVal);
}

void CTvPmRadioBtn::setButtonText(M_INT32 iId, const QString& strCaption)
{
    if (QAbstractButton* b = m_pBtnGroup->button(iId))
        b->setText(strCaption);
}

void CTvPmRadioBtn::setButtonEnabled(M_INT32 iId, bool bEnabled)
{
    if (QAbstractButton* b = m_pBtnGroup->button(iId))
        b->setEnabled(bEnabled);
}

QPushButton* CTvPmRadioBtn::button(M_INT32 iId) const
{
    // Null for an unknown id. The button stays owned by this widget.
    return qobject_cast<QPushButton*>(m_pBtnGroup->button(iId));
}

void CTvPmRadioBtn::slot_setValue()
{
    // The group has already updated its checked button when idClicked arrives, so value() gives
    // the new id.
    emit signal_valueChanged(value());
}
