/*
 * Returns a null editor for every index, so the view has nothing to open; painting stays with
 * QItemDelegate.
 */
#include "CItemDelegateRead.h"

CItemDelegateRead::CItemDelegateRead(QObject* parent) : QItemDelegate(parent) {}

QWidget* CItemDelegateRead::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    Q_UNUSED(parent);
    Q_UNUSED(option);
    Q_UNUSED(index);
    return nullptr;
}
