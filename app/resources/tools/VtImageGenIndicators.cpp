// Pictures of the program's check boxes and radio buttons
// (":/image/images/controls/indicator/..."), for the style sheets' indicator
// rules: a dark box with a light border, and when checked a bright tick or
// dot that stands out from the box by far more than 3:1, so that a ticked
// box is told from an empty one at a glance. Each comes at twice the size
// too (@2x) for scaled screens.
#include "VtImageGen.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {
const QColor kBox(0x00, 0x32, 0x64);
const QColor kBorder(0x66, 0xB2, 0xFF);
const QColor kMark(0x00, 0xFF, 0xFF);
// Disabled: the same shapes, dimmed as disabled texts are.
const QColor kBorderOff(0x00, 0x52, 0x9B);
const QColor kMarkOff(0x86, 0x8F, 0x99);

void drawBox(QPainter& p, const QSize& s, bool bChecked, bool bEnabled)
{
    const qreal u = s.width() / 13.0;
    p.setPen(QPen(bEnabled ? kBorder : kBorderOff, u));
    p.setBrush(kBox);
    p.drawRoundedRect(QRectF(u / 2, u / 2, s.width() - u, s.height() - u), 2 * u, 2 * u);
    if (!bChecked)
        return;
    QPainterPath tick;
    tick.moveTo(3.0 * u, 6.6 * u);
    tick.lineTo(5.6 * u, 9.2 * u);
    tick.lineTo(10.2 * u, 3.8 * u);
    QPen pen(bEnabled ? kMark : kMarkOff, 2.2 * u);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void drawRadio(QPainter& p, const QSize& s, bool bChecked, bool bEnabled)
{
    const qreal u = s.width() / 13.0;
    p.setPen(QPen(bEnabled ? kBorder : kBorderOff, u));
    p.setBrush(kBox);
    p.drawEllipse(QRectF(u / 2, u / 2, s.width() - u, s.height() - u));
    if (!bChecked)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(bEnabled ? kMark : kMarkOff);
    p.drawEllipse(QPointF(s.width() / 2.0, s.height() / 2.0), 3.2 * u, 3.2 * u);
}
} // namespace

void vtAddIndicatorPictures(const VtAddPicture& add)
{
    for (int iScale : {1, 2}) {
        const QString strSuffix = iScale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        const int iSide = 13 * iScale;
        for (bool bChecked : {false, true})
            for (bool bEnabled : {true, false}) {
                const QString strName = QString("%1%2").arg(bChecked ? "on" : "off", bEnabled ? "" : "_disabled");
                add("images/controls/indicator/check_" + strName + strSuffix, iSide, iSide,
                    [bChecked, bEnabled](QPainter& p, const QSize& s) { drawBox(p, s, bChecked, bEnabled); });
                add("images/controls/indicator/radio_" + strName + strSuffix, iSide, iSide,
                    [bChecked, bEnabled](QPainter& p, const QSize& s) { drawRadio(p, s, bChecked, bEnabled); });
            }
    }
}
