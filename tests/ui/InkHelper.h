#pragma once
// Ink of a caption: the pixels in which two renderings of the same widget differ
// (with and without its text), with their bounding box and centroid.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>

struct SInk
{
    QRect box;
    QPointF centroid;
    int count = 0;
};

inline QImage renderWidget(QWidget* w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Light pixels on a dark rendering (b null), or the pixels in which a and b differ.
inline SInk inkBetween(const QImage& a, const QImage& b = QImage())
{
    SInk ink;
    double sx = 0, sy = 0;
    int minX = a.width(), minY = a.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (b.isNull() ? qGray(a.pixel(x, y)) > 128 : a.pixel(x, y) != b.pixel(x, y)) {
                ++ink.count;
                sx += x;
                sy += y;
                minX = qMin(minX, x);
                minY = qMin(minY, y);
                maxX = qMax(maxX, x);
                maxY = qMax(maxY, y);
            }
    if (ink.count) {
        ink.box = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
        ink.centroid = QPointF(sx / ink.count, sy / ink.count);
    }
    return ink;
}
