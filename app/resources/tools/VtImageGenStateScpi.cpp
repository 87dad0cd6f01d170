// Pictures of the error list's clear button (":/image/images/controls/button/"):
// a framed button whose style sheet slices it 6 1 1 28, so the left 28 pixels
// carry an accent bar and the top 6 pixels a highlight band.
#include <QLinearGradient>
#include <QPainter>
#include <QString>

#include <functional>

using VtPictureAdder =
    std::function<void(const QString&, int, int, std::function<void(QPainter&, const QSize&)>)>;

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

void vtAddStateScpiPictures(const VtPictureAdder& add)
{
    const int w = 120, h = 36;
    add("images/controls/button/btn_enable.png", w, h, [](QPainter& p, const QSize& s) {
        drawButton(p, s, QColor(0x0B, 0x5C, 0xAD), QColor(0x00, 0x3C, 0x78), QColor(0x66, 0xB2, 0xFF),
                   QColor(0x66, 0xB2, 0xFF));
    });
    add("images/controls/button/btn_hover.png", w, h, [](QPainter& p, const QSize& s) {
        drawButton(p, s, QColor(0x2A, 0x7F, 0xD4), QColor(0x0B, 0x5C, 0xAD), QColor(0xCC, 0xE6, 0xFF),
                   QColor(0xCC, 0xE6, 0xFF));
    });
    add("images/controls/button/btn_pressed.png", w, h, [](QPainter& p, const QSize& s) {
        drawButton(p, s, QColor(0x00, 0x2E, 0x5C), QColor(0x00, 0x42, 0x86), QColor(0xFF, 0xC1, 0x07),
                   QColor(0x66, 0xB2, 0xFF));
    });
    add("images/controls/button/btn_disable.png", w, h, [](QPainter& p, const QSize& s) {
        drawButton(p, s, QColor(0x4A, 0x55, 0x60), QColor(0x33, 0x3B, 0x44), QColor(0x86, 0x8F, 0x99),
                   QColor(0x86, 0x8F, 0x99));
    });
}
