#pragma once
// Delegate painting one fixed picture centred in every cell, and nothing else.

#include <QItemDelegate>
#include <QPixmap>

class CItemDelegateIcon : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CItemDelegateIcon(const QPixmap& pixmap, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QPixmap m_oPixmap;
};
