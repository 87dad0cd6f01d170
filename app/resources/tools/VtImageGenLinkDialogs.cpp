// Pictures of the connect and LAN configuration dialogs: the check mark of
// the instrument rows (":/image/images/controls/check/chk_all.png"), drawn
// inside the rows' 13 x 13 indicator box.
#include "VtImageGen.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

void vtAddLinkDialogPictures(const VtAddPicture& add)
{
    add("images/controls/check/chk_all.png", 13, 13, [](QPainter& p, const QSize& s) {
        const qreal w = s.width(), h = s.height();
        QPainterPath tick;
        tick.moveTo(w * 0.20, h * 0.52);
        tick.lineTo(w * 0.42, h * 0.74);
        tick.lineTo(w * 0.82, h * 0.26);
        QPen pen(QColor(0x00, 0xFF, 0xFF), 2.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    });
}
