/*
 * Keeps its own copy of the texts and fills each combo box from it, holding nothing per cell, so
 * one object can serve many cells.
 */
#pragma once
// Delegate picking a cell's text from a fixed list.

#include <QItemDelegate>
#include <QStringList>

class CItemDelegateCmb : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CItemDelegateCmb(const QStringList& lstItems, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    // Set only at construction; editors offer the texts in this order.
    QStringList m_lstItems;
};
