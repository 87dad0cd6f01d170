#pragma once
// Delegate painting a check box in column 0 from the model's user role, toggled by
// a click in the cell.

#include <QStyledItemDelegate>

class CItemDelegateChk : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CItemDelegateChk(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
