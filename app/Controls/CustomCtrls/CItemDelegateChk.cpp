/*
 * Paints a cell in the standard way, lays a check box over column 0 and flips the flag on a mouse
 * press there. The delegate keeps no state: both paths use the model's user role, so the tick
 * changes only when the model accepts the new value and the view repaints.
 */
#include "CItemDelegateChk.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QStyle>

CItemDelegateChk::CItemDelegateChk(QObject* parent) : QStyledItemDelegate(parent) {}

void CItemDelegateChk::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Cleared on the copy only, so the base painting draws no focus frame.
    if (option.state & QStyle::State_HasFocus)
        opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);

    if (index.column() != 0)
        return;
    const bool bChecked = index.data(Qt::UserRole).toBool();
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (bChecked ? QStyle::State_On : QStyle::State_Off);
    box.rect = option.rect;
    box.iconSize = QSize(20, 20);
    QCheckBox tmp;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, &tmp);
}

bool CItemDelegateChk::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress && index.column() == 0) {
        auto* me = static_cast<QMouseEvent*>(event);
        // A flag not yet set reads as false, so the first press stores true.
        if (option.rect.contains(me->localPos().toPoint()))
            model->setData(index, !index.data(Qt::UserRole).toBool(), Qt::UserRole);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
