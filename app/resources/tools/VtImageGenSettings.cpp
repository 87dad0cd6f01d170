// Pictures of the settings panels: the corner accents of a panel's frame.
#include "VtImageGen.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QSize>
#include <QString>

#include <functional>


namespace {

// A bright L that sits on two edges of the panel's frame: bRight puts it on
// the top and right edges, otherwise on the left and bottom edges.
void drawCorner(QPainter& p, const QSize& s, bool bRight)
{
    const qreal w = s.width(), h = s.height();
    QPen pen(QColor(0x00, 0x9C, 0xFF), 3.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    const qreal e = 1.5; // half the pen: the stroke stays inside the picture
    QPolygonF l;
    if (bRight)
        l << QPointF(0, e) << QPointF(w - e, e) << QPointF(w - e, h);
    else
        l << QPointF(e, 0) << QPointF(e, h - e) << QPointF(w, h - e);
    p.drawPolyline(l);
}

} // namespace

void vtAddSettingsPictures(const VtAddPicture& add)
{
    add("images/widget/dock/setts/group/corner_right_top.png", 13, 18,
        [](QPainter& p, const QSize& s) { drawCorner(p, s, true); });
    add("images/widget/dock/setts/group/corner_left_bottom.png", 13, 18,
        [](QPainter& p, const QSize& s) { drawCorner(p, s, false); });
}
