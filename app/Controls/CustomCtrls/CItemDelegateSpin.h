/*
 * Holds one pair of limits that applies to every editor it creates, so columns with different
 * ranges need separate delegates.
 */
#pragma once
// Delegate editing an integer within a fixed range.

#include <QItemDelegate>

class CItemDelegateSpin : public QItemDelegate
{
    Q_OBJECT
public:
    CItemDelegateSpin(int iMin, int iMax, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    // Both limits are inclusive and belong to the editor only; painting does not check the stored
    // value against them.
    int m_iMin;
    int m_iMax;
};
