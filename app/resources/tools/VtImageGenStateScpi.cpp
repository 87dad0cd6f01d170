// Pictures of the error list's clear button (":/image/images/controls/button/"):
// a framed button whose style sheet slices it 6 1 1 28, so the left 28 pixels
// carry an accent bar and the top 6 pixels a highlight band.
#include "VtImageGen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QString>

#include <functional>


namespace {
void drawButton(QPainter& p, const QSize& s, const QColor& top, const QColor& bottom, const QColor& accent,
                const QColor& frame)
{
    const QRectF r(0.5, 0.5, s.width() - 1.0, s.height() - 1.0);
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(frame, 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    // Highlight band inside the top slice.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(2, 1.5, s.width() - 4.0, 4.0), 2, 2);
    // Accent bar inside the left slice.
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(6, 9, 4, s.height() - 15.0), 2, 2);
}
} // namespace

void vtAddStateScpiPictures(const VtAddPicture& add)
{
    struct SLook
    {
        const char* pName;
        QRgb top, bottom, accent, frame;
    };
    static const SLook looks[] = {
        {"btn_enable", 0x0B5CAD, 0x003C78, 0x66B2FF, 0x66B2FF},
        {"btn_hover", 0x2A7FD4, 0x0B5CAD, 0xCCE6FF, 0xCCE6FF},
        {"btn_pressed", 0x002E5C, 0x004286, 0xFFC107, 0x66B2FF},
        {"btn_disable", 0x4A5560, 0x333B44, 0x868F99, 0x868F99},
    };
    for (const SLook& l : looks) {
        add(QStringLiteral("images/controls/button/%1.png").arg(QLatin1String(l.pName)), 120, 36,
            [l](QPainter& p, const QSize& s) {
                drawButton(p, s, QColor(l.top), QColor(l.bottom), QColor(l.accent), QColor(l.frame));
            });
    }
}
