/*
 * Paints the text as a glyph path, stroked with the pen and filled with the brush. The font size
 * follows the label's height while the position comes from the parent's size, so centring holds
 * when the label covers its parent.
 */
#include "PaintLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

PaintLabel::PaintLabel(QWidget* parent) : QLabel(parent), m_oPen(Qt::black), m_oBrush(Qt::white) {}

void PaintLabel::setPen(const QPen& pen)
{
    m_oPen = pen;
    update();
}

void PaintLabel::setBrush(const QBrush& brush)
{
    m_oBrush = brush;
    update();
}

void PaintLabel::setPaintText(const QString& text)
{
    m_strText = text;
    update();
}

void PaintLabel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QFont font;
    font.setBold(true);
    font.setWeight(75);
    // A label under 20 pixels still paints at one point rather than an invalid size.
    font.setPointSize(qMax(1, height() / 20));

    QPen outline = m_oPen;
    // Works on a copy and replaces the pen's own width: a height of 400 gives 20 points and a
    // width of 1.0, and the cap of 6 applies from 120 points.
    outline.setWidthF(qMin(qreal(font.pointSize()) * 0.05, 6.0));

    const QFontMetrics fm(font);
    const int tw = fm.horizontalAdvance(m_strText);
    const QWidget* ref = parentWidget() ? parentWidget() : this;
    const int W = ref->width();
    const int H = ref->height();
    const int x = std::abs((tw - W) / 2);
    const int y = std::abs(fm.ascent() + (H - fm.height()) / 2);

    QPainterPath path;
    path.addText(x, y, font, m_strText);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Stroke first: an opaque fill then covers the inner half of the outline.
    p.strokePath(path, outline);
    p.setBrush(m_oBrush);
    p.setPen(Qt::NoPen);
    p.drawPath(path);
}
