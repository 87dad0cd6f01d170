/*
 * Joins combo boxes edge to edge so that they look like one control. A box's place in m_lstCmb is
 * the number callers pass in and signal_valueChanged reports. Choices made in a box arrive through
 * slot_setValue, those made by code through setCurrentIndex, and both end in that signal.
 * Positions outside the row are ignored or answered with a neutral value.
 */
#include "CTvPmMultiCmb.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>

namespace {
// The first and last boxes are selected by object name for their rounded corners, so these names
// must match those set in addItem.
const char* const kStyle =
    "QFrame{border:1px solid #0087EF;border-radius:3px;}"
    "QComboBox{border-top:none;border-bottom:none;border-right:none;border-left:1px solid #0087EF;"
    "border-radius:0px;padding:2px;color:white;"
    "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #002F5F,stop:1 rgb(0,56,114));}"
    "QComboBox#m_pQCmbFirst{border-left:0px;border-top-left-radius:3px;border-bottom-left-radius:3px;}"
    "QComboBox#m_pQCmbLast{border-top-right-radius:3px;border-bottom-right-radius:3px;}"
    "QFrame:disabled{border-color:#003A66;}"
    "QComboBox:disabled,QComboBox#m_pQCmbFirst:disabled,QComboBox#m_pQCmbLast:disabled{"
    "border-color:#003A66;color:#868F99;background-color:#00294C;}"
    "QComboBox::down-arrow{width:0px;height:0px;}"
    "QComboBox::drop-down{width:0px;}"
    "QComboBox QAbstractItemView{outline:0px solid #0087EF;border:1px solid #0087EF;color:white;"
    "background-color:#002341;selection-background-color:#005299;}"
    "QComboBox QAbstractItemView::item:hover,QComboBox QAbstractItemView::item:selected{"
    "color:#FFFFFF;background-color:#005299;}";
} // namespace

CTvPmMultiCmb::CTvPmMultiCmb(QWidget* parent) : QFrame(parent), m_pLayout(new QHBoxLayout(this))
{
    // Signal arguments use these names: queued connections and spies need them.
    qRegisterMetaType<M_REAL64>("M_REAL64");
    qRegisterMetaType<M_INT32>("M_INT32");
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    setStyleSheet(kStyle);
}

// A position equal to the number of boxes appends a box; a smaller one adds an entry to an
// existing box. With one box present, n = 0 extends it, n = 1 creates the second, and n = 2 is
// dropped.
void CTvPmMultiCmb::addItem(int n, const QString& strCaption)
{
    const int N = m_lstCmb.size();
    if (n == N) {
        auto* pCmb = new QComboBox(this);
        // Excludes focus by wheel, which could otherwise focus the box and let the turn pass
        // eventFilter.
        pCmb->setFocusPolicy(Qt::StrongFocus);
        pCmb->installEventFilter(this);
        if (n == 0) {
            pCmb->setObjectName("m_pQCmbFirst");
        } else {
            pCmb->setObjectName("m_pQCmbLast");
            // The former last box loses its rounded corners. At n = 1 the previous box is the
            // first one and keeps its name.
            if (n >= 2)
                m_lstCmb[n - 1]->setObjectName(QString());
        }
        m_lstCmb.append(pCmb);
        m_pLayout->addWidget(pCmb);
        connect(pCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CTvPmMultiCmb::slot_setValue);
        // The first entry moves the current index from -1 to 0, so signal_valueChanged is emitted
        // during this call; the box must already be in the list for its position to be found.
        pCmb->addItem(strCaption);
        // Object names changed after the style sheet was applied: re-polish.
        setStyleSheet(styleSheet());
    } else if (isValid(n)) {
        m_lstCmb[n]->addItem(strCaption);
    }
}

// The result -1 stands for an unknown position as well as for a box without a selection.
int CTvPmMultiCmb::currentIndex(int n) const
{
    return isValid(n) ? m_lstCmb[n]->currentIndex() : -1;
}

// The slot is disconnected during the change and the signal emitted by hand, so listeners hear
// exactly once from this call even if the index was already current.
void CTvPmMultiCmb::setCurrentIndex(int n, int index)
{
    if (!isValid(n) || index < 0 || index >= m_lstCmb[n]->count())
        return;
    QComboBox* pCmb = m_lstCmb[n];
    disconnect(pCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &CTvPmMultiCmb::slot_setValue);
    pCmb->setCurrentIndex(index);
    emit signal_valueChanged(n, index);
    connect(pCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CTvPmMultiCmb::slot_setValue);
}

// The box itself stays in the row and can be refilled with addItem. Losing its selection reports
// index -1.
void CTvPmMultiCmb::clear(int n)
{
    if (isValid(n))
        m_lstCmb[n]->clear();
}

void CTvPmMultiCmb::setItemText(int n, int index, const QString& strCaption)
{
    if (isValid(n))
        m_lstCmb[n]->setItemText(index, strCaption);
}

void CTvPmMultiCmb::setItemEnabled(int n, bool bEnabled)
{
    if (isValid(n))
        m_lstCmb[n]->setEnabled(bEnabled);
}

int CTvPmMultiCmb::count(int n) const
{
    return isValid(n) ? m_lstCmb[n]->count() : 0;
}

QComboBox* CTvPmMultiCmb::comboBox(int n) const
{
    return isValid(n) ? m_lstCmb[n] : nullptr;
}

// Finds the position from the sender. Called directly, there is no sender, the search yields -1
// and nothing is emitted.
void CTvPmMultiCmb::slot_setValue()
{
    auto* pCmb = qobject_cast<QComboBox*>(sender());
    const int n = m_lstCmb.indexOf(pCmb);
    if (n >= 0)
        emit signal_valueChanged(n, pCmb->currentIndex());
}

bool CTvPmMultiCmb::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->inherits("QComboBox")) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->hasFocus())
            return true;
    }
    return QFrame::eventFilter(watched, event);
}
