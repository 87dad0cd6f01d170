/*
 * Draws the stored pixmap through the application style without reading the index or calling the
 * base painting, so selection and focus marks never appear.
 */
#include "CItemDelegateIcon.h"

#include <QApplication>
#include <QStyle>

CItemDelegateIcon::CItemDelegateIcon(const QPixmap& pixmap, QObject* parent)
    : QItemDelegate(parent), m_oPixmap(pixmap)
{
}

void CItemDelegateIcon::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    Q_UNUSED(index);
    QApplication::style()->drawItemPixmap(painter, option.rect, Qt::AlignCenter, m_oPixmap);
}
