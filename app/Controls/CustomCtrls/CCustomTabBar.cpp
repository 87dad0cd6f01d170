/*
 * Paints tabs with turned labels: the size hint swaps width and height, and painting draws each
 * tab's shape unrotated, then its label rotated about the tab's centre.
 */
#include "CCustomTabBar.h"

#include <QMetaEnum>
#include <QStyleOptionTab>
#include <QStylePainter>

CCustomTabBar::CCustomTabBar(QWidget* parent) : QTabBar(parent), m_bVertical(true), m_eRotateType(None) {}

void CCustomTabBar::setRotateType(bool bSingle, bool bRotate90)
{
    if (bSingle)
        m_eRotateType = bRotate90 ? Single90 : Single270;
    else
        m_eRotateType = bRotate90 ? Whole90 : Whole270;
    update();
}

int CCustomTabBar::labelRotation() const
{
    const QMetaEnum me = QMetaEnum::fromType<RotateType>();
    const QString key = QString::fromLatin1(me.valueToKey(m_eRotateType));
    // The angle depends on the enumerator's name: Single90 and Whole90 give 90, while the 270
    // types and None give -90.
    return key.contains("90") ? 90 : -90;
}

QSize CCustomTabBar::tabSizeHint(int index) const
{
    QSize s = QTabBar::tabSizeHint(index);
    if (m_bVertical)
        s.transpose();
    return s;
}

void CCustomTabBar::paintEvent(QPaintEvent* event)
{
    if (!m_bVertical) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    const int iAngle = labelRotation();
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, opt);

        painter.save();
        const QRect r = opt.rect;
        QSize s = r.size();
        s.transpose();
        // A 30 x 100 tab gets a 100 x 30 label rectangle on the same centre, which covers the tab
        // again once rotated.
        QRect turned(QPoint(), s);
        turned.moveCenter(r.center());
        opt.rect = turned;
        const QPoint c = r.center();
        painter.translate(c);
        painter.rotate(iAngle);
        painter.translate(-c);
        painter.drawControl(QStyle::CE_TabBarTabLabel, opt);
        painter.restore();
    }
}
