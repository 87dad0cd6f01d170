// Pictures of the graph windows: the two markers (29 x 37, the marked point at
// the middle of the lower edge), the grips of the reference lines and of the
// trigger level (15 x 9, the line's end at the left edge) and of the gate
// edges (11 x 11, the edge at the middle of the lower edge).
#include "VtImageGen.h"

#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

// A numbered pin: a rounded body with the number, its point at the lower edge.
void drawMarkerPin(QPainter& p, const QSize& s, const QColor& c, const QString& number)
{
    const qreal w = s.width(), h = s.height();
    const qreal body = h * 0.68;
    QPainterPath path;
    path.addRoundedRect(QRectF(1, 1, w - 2, body), 5, 5);
    QPainterPath tip;
    tip.moveTo(w * 0.3, body - 1);
    tip.lineTo(w / 2, h);
    tip.lineTo(w * 0.7, body - 1);
    tip.closeSubpath();
    path = path.united(tip);
    p.setPen(QPen(c.darker(160), 1.2));
    p.setBrush(c);
    p.drawPath(path);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(int(body * 0.72));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(1, 1, w - 2, body), Qt::AlignCenter, number);
}

// A grip pointing left at the end of a horizontal line.
void drawLeftGrip(QPainter& p, const QSize& s, const QColor& c)
{
    const qreal w = s.width(), h = s.height();
    QPainterPath path;
    path.moveTo(0.5, h / 2);
    path.lineTo(w * 0.45, 0.5);
    path.lineTo(w - 0.5, 0.5);
    path.lineTo(w - 0.5, h - 0.5);
    path.lineTo(w * 0.45, h - 0.5);
    path.closeSubpath();
    p.setPen(QPen(c.darker(160), 1.0));
    p.setBrush(c);
    p.drawPath(path);
}

// A grip pointing down at the top of a vertical line.
void drawDownGrip(QPainter& p, const QSize& s, const QColor& c)
{
    const qreal w = s.width(), h = s.height();
    QPainterPath path;
    path.moveTo(0.5, 0.5);
    path.lineTo(w - 0.5, 0.5);
    path.lineTo(w - 0.5, h * 0.45);
    path.lineTo(w / 2, h - 0.5);
    path.lineTo(0.5, h * 0.45);
    path.closeSubpath();
    p.setPen(QPen(c.darker(160), 1.0));
    p.setBrush(c);
    p.drawPath(path);
}

} // namespace

void vtAddPlotPictures(const VtAddPicture& add)
{
    add("images/plot/mark1.png", 29, 37, [](QPainter& p, const QSize& s) {
        drawMarkerPin(p, s, QColor(0xFF, 0x9F, 0x2E), QStringLiteral("1"));
    });
    add("images/plot/mark2.png", 29, 37, [](QPainter& p, const QSize& s) {
        drawMarkerPin(p, s, QColor(0x4C, 0xD3, 0xFF), QStringLiteral("2"));
    });
    // Grip colours follow their lines: magenta and green reference lines, sky
    // blue and cyan gate edges.
    add("images/plot/ref1.png", 15, 9,
        [](QPainter& p, const QSize& s) { drawLeftGrip(p, s, QColor(Qt::magenta)); });
    add("images/plot/ref2.png", 15, 9,
        [](QPainter& p, const QSize& s) { drawLeftGrip(p, s, QColor(Qt::green)); });
    add("images/plot/trig_level.png", 15, 9,
        [](QPainter& p, const QSize& s) { drawLeftGrip(p, s, QColor(0xFF, 0x70, 0x30)); });
    add("images/plot/gate1.png", 11, 11,
        [](QPainter& p, const QSize& s) { drawDownGrip(p, s, QColor(135, 206, 235)); });
    add("images/plot/gate2.png", 11, 11,
        [](QPainter& p, const QSize& s) { drawDownGrip(p, s, QColor(Qt::cyan)); });
}
