#pragma once
// Delegate that creates no editor: its cells stay read-only whatever the view's
// edit triggers.

#include <QItemDelegate>

class CItemDelegateRead : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CItemDelegateRead(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
