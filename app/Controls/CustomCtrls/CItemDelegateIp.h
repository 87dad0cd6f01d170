#pragma once
// Delegate editing an IPv4 address: four groups 0..255 separated by dots.

#include <QItemDelegate>

class QValidator;

class CItemDelegateIp : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CItemDelegateIp(QObject* parent = nullptr);

    // A validator of the address pattern, owned by parent.
    static QValidator* createAddressValidator(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
