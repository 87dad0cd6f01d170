// Draws the program's own pictures at build time and writes them, together with a
// resource list for rcc, into an output folder:
//   vt_imggen <out-dir>   ->  <out-dir>/images/..., <out-dir>/right/pm.ico, <out-dir>/images.qrc
// Every picture is painted here with QPainter, so the repository holds no binary art.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include "VtImageGen.h"

#include <functional>
#include <vector>

// Pictures of further areas and single windows live in source files of their own
// (VtImageGen.h).

namespace {

// Opaque colours shared by the painters below; translucent variants are written out where they are
// used, with their alpha as fourth value.
const QColor kBlue(0x66, 0xB2, 0xFF);
const QColor kDark(0x00, 0x23, 0x41);
const QColor kWhite(Qt::white);

// One job of the generator: pictures() lists the jobs, and writePicture() makes a transparent
// image of oSize and calls draw with a painter on it and that same size.
struct SPicture
{
    QString strPath; // below the output folder, also the path inside ":/image/"
    QSize oSize;
    // Called after the list is complete, so whatever a lambda captures must be held by value. The
    // painter arrives fresh apart from antialiasing, without a brush.
    std::function<void(QPainter&, const QSize&)> draw;
};

// Round caps reach half the width beyond a line's end points, so strokes near an edge need that
// much extra room.
QPen pen(const QColor& c, qreal w)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Caption button frame: a rounded outline, filled when hovered.
void drawTitleBorder(QPainter& p, const QSize& s, bool hover)
{
    // The half-pixel inset centres the 1-pixel outline on the outermost pixels: at 34 x 18 it runs
    // from 0.5 to 33.5 and from 0.5 to 17.5. On whole coordinates, antialiasing would smear it
    // over two pixels.
    QRectF r(0.5, 0.5, s.width() - 1.0, s.height() - 1.0);
    p.setPen(pen(hover ? kBlue.lighter(120) : QColor(255, 255, 255, 70), 1.0));
    p.setBrush(hover ? QColor(0x66, 0xB2, 0xFF, 140) : QColor(255, 255, 255, 18));
    p.drawRoundedRect(r, 3, 3);
}

void drawRestore(QPainter& p, const QSize& s)
{
    p.setPen(pen(kWhite, 1.0));
    p.setBrush(Qt::NoBrush);
    const qreal w = s.width(), h = s.height();
    p.drawRect(QRectF(3.5, 0.5, w - 4.0, h - 3.5));
    // The opaque fill makes the front window hide the rear one's lines where they overlap, so the
    // order of the two rectangles matters.
    p.setBrush(QColor(0x00, 0x3C, 0x78));
    p.drawRect(QRectF(0.5, 2.5, w - 4.0, h - 3.0));
}

// Dark text panel with a thin light border and rounded corners, sliced 10/10/10/10.
void drawTextBorder(QPainter& p, const QSize& s)
{
    // The radii are fixed pixels, not scaled with the size: both corner curves end 6.5 pixels from
    // the edge, inside the 10-pixel slices, so stretching the middle leaves them undistorted.
    QRectF r(0.5, 0.5, s.width() - 1.0, s.height() - 1.0);
    p.setPen(pen(QColor(0x3D, 0x7F, 0xC4), 1.0));
    p.setBrush(kDark);
    p.drawRoundedRect(r, 6, 6);
    p.setPen(pen(QColor(0x66, 0xB2, 0xFF, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    // An inset of 2 with radius 4 keeps this corner concentric with the outer one of radius 6.
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 4, 4);
}

// Base of the round message signs. It leaves its own pen and gradient brush set, so a caller must
// choose new ones before drawing the symbol on top.
void drawDisc(QPainter& p, const QSize& s, const QColor& c)
{
    // One pixel less than the shorter side leaves room for the outline: 23 x 23 gives a diameter
    // of 22, from 0.5 to 22.5.
    const qreal d = qMin(s.width(), s.height()) - 1.0;
    QRectF r((s.width() - d) / 2.0, (s.height() - d) / 2.0, d, d);
    // The gradient starts a fifth of the diameter up and left of the centre, which puts the
    // highlight there and the darkest rim at the lower right.
    QRadialGradient g(r.center() - QPointF(d / 5, d / 5), d);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c.darker(115));
    p.setPen(pen(c.darker(150), 1.0));
    p.setBrush(g);
    p.drawEllipse(r);
}

void drawInfo(QPainter& p, const QSize& s)
{
    drawDisc(p, s, QColor(0x1E, 0x88, 0xE5));
    // With u as 1/23 of the height, the figures below read as pixels of the 23-pixel picture and
    // still scale to other sizes.
    const qreal cx = s.width() / 2.0, u = s.height() / 23.0;
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(cx, 6.5 * u), 1.6 * u, 1.6 * u);
    p.drawRoundedRect(QRectF(cx - 1.5 * u, 9.5 * u, 3.0 * u, 9.0 * u), 1.0, 1.0);
}

// Serves sizes from 20 x 20 to 96 x 86, so the line width and the exclamation mark follow the
// height.
void drawTriangle(QPainter& p, const QSize& s, const QColor& c)
{
    const qreal w = s.width(), h = s.height();
    QPainterPath tri;
    tri.moveTo(w / 2.0, 1.0);
    tri.lineTo(w - 1.0, h - 1.0);
    tri.lineTo(1.0, h - 1.0);
    tri.closeSubpath();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, c.lighter(120));
    g.setColorAt(1, c.darker(110));
    // The outline is a twentieth of the height but at least one pixel: 1 at height 20, 4.3 at
    // height 86.
    p.setPen(pen(c.darker(160), qMax(1.0, h / 20.0)));
    p.setBrush(g);
    p.drawPath(tri);
    const qreal u = h / 20.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x20, 0x00));
    // In twentieths of the height the bar ends at 13.5 and the dot begins at 14.7, which keeps
    // them apart at small sizes.
    p.drawRoundedRect(QRectF(w / 2.0 - 1.2 * u, 6.5 * u, 2.4 * u, 7.0 * u), 0.8 * u, 0.8 * u);
    p.drawEllipse(QPointF(w / 2.0, 16.0 * u), 1.3 * u, 1.3 * u);
}

void drawError(QPainter& p, const QSize& s)
{
    drawDisc(p, s, QColor(0xE5, 0x39, 0x35));
    // The margin comes from the width but is used on both axes, so the cross is even only on a
    // square picture; at 22 pixels its arms run from about 7 to 15.
    const qreal w = s.width(), h = s.height(), m = w * 0.32;
    p.setPen(pen(kWhite, qMax(2.0, w / 9.0)));
    p.drawLine(QPointF(m, m), QPointF(w - m, h - m));
    p.drawLine(QPointF(w - m, m), QPointF(m, h - m));
}

void drawQuestion(QPainter& p, const QSize& s)
{
    drawDisc(p, s, QColor(0x2E, 0x9D, 0x5B));
    const qreal w = s.width(), u = s.height() / 21.0;
    p.setPen(pen(kWhite, 2.2 * u));
    p.setBrush(Qt::NoBrush);
    QPainterPath q;
    QRectF arc(w / 2.0 - 3.6 * u, 4.2 * u, 7.2 * u, 6.6 * u);
    // Without this move the path would begin at the origin, and arcTo would add a line from there
    // to the start of the arc.
    q.arcMoveTo(arc, 160);
    // The negative sweep runs clockwise: from 160 degrees, on the left, over the top to -90
    // degrees, the bottom middle at 10.8 u. The stem then goes straight down from that point to 13
    // u.
    q.arcTo(arc, 160, -250);
    q.lineTo(w / 2.0, 13.0 * u);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(w / 2.0, 16.3 * u), 1.4 * u, 1.4 * u);
}

void drawLock(QPainter& p, const QSize& s)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(pen(QColor(0xD0, 0xE4, 0xFF), w / 9.0));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, hence the factor 16; 0 to 180 degrees is the upper
    // half. It ends at 0.33 of the height, where the two straight legs take over.
    p.drawArc(QRectF(w * 0.27, h * 0.08, w * 0.46, h * 0.5), 0, 180 * 16);
    p.drawLine(QPointF(w * 0.27, h * 0.33), QPointF(w * 0.27, h * 0.45));
    p.drawLine(QPointF(w * 0.73, h * 0.33), QPointF(w * 0.73, h * 0.45));
    p.setPen(pen(QColor(0x8A, 0x6D, 0x10), 1.0));
    p.setBrush(QColor(0xF2, 0xC0, 0x3A));
    // Painted after the shackle, so that the body, starting at 0.44 of the height, covers the leg
    // ends at 0.45.
    p.drawRoundedRect(QRectF(w * 0.14, h * 0.44, w * 0.72, h * 0.52), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0x45, 0x05));
    p.drawEllipse(QPointF(w / 2.0, h * 0.66), w * 0.08, w * 0.08);
}

void drawRun(QPainter& p, const QSize& s)
{
    const qreal w = s.width(), h = s.height();
    // The centre lies slightly up and left for a lit look; beyond the radius of half the width the
    // last, dark green continues to the rim.
    QRadialGradient g(QPointF(w * 0.42, h * 0.42), w / 2.0);
    g.setColorAt(0, QColor(0xB9, 0xFF, 0x9E));
    g.setColorAt(0.6, QColor(0x2E, 0xCC, 0x40));
    g.setColorAt(1, QColor(0x10, 0x7A, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
}

void drawPause(QPainter& p, const QSize& s)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xB3, 0x00));
    // The bars span 0.22 to 0.42 and 0.58 to 0.78 of the width, mirror images about the middle.
    // They are proportional, so the same function fits the bare 20-pixel picture and the 30-pixel
    // one with a ring.
    p.drawRoundedRect(QRectF(w * 0.22, h * 0.18, w * 0.2, h * 0.64), 1.5, 1.5);
    p.drawRoundedRect(QRectF(w * 0.58, h * 0.18, w * 0.2, h * 0.64), 1.5, 1.5);
}

void drawRing(QPainter& p, const QSize& s, const QColor& c)
{
    // A width of 1.5 reaches 0.75 outwards, within the 1-pixel inset, so the ring is not cut at
    // the edge. With no fill, another symbol can be drawn inside it.
    p.setPen(pen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1, 1, s.width() - 2, s.height() - 2));
}

// Program icon: a meter dial with a needle on the frame blue.
void drawAppIcon(QPainter& p, const QSize& s)
{
    // Draws from the painter's origin, so a caller that wants the icon elsewhere translates the
    // painter first, as drawAbout() does.
    const qreal w = s.width(), h = s.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x00, 0x42, 0x86));
    g.setColorAt(1, QColor(0x00, 0x37, 0x6F));
    p.setPen(pen(kBlue, qMax(1.0, w / 16.0)));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), w / 6.0, w / 6.0);
    QRectF dial(w * 0.18, h * 0.26, w * 0.64, h * 0.64);
    p.setPen(pen(kWhite, qMax(1.0, w / 14.0)));
    // The scale covers 20 to 160 degrees around the dial's centre at (0.5, 0.58) of the size.
    p.drawArc(dial, 20 * 16, 140 * 16);
    p.setPen(pen(QColor(0xFF, 0x70, 0x40), qMax(1.0, w / 12.0)));
    // The needle is 0.30 of the size long (0.18 across, 0.24 up), just short of the dial's radius
    // of 0.32.
    p.drawLine(dial.center(), QPointF(w * 0.68, h * 0.34));
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // Drawn last so that the hub covers the start of the needle.
    p.drawEllipse(dial.center(), w / 14.0, w / 14.0);
}

// Line-art glyphs of the program's commands, drawn for any square size (caption
// icons at 20 pixels, tool-bar icons at 32).
void drawGlyph(QPainter& p, const QSize& s, const QString& name)
{
    // Glyphs are laid out on a grid of 20 units, so u is 1 for a 20-pixel icon and 1.6 for a
    // 32-pixel one. A name that matches no branch, compared case by case, draws nothing and
    // reports no error: the picture comes out transparent.
    const qreal w = s.width(), h = s.height(), u = w / 20.0;
    const QColor line(0xD8, 0xEA, 0xFF);
    const QColor accent(0x66, 0xB2, 0xFF);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(line, 1.6 * u));
    auto P = [u](qreal x, qreal y) { return QPointF(x * u, y * u); };
    // The last two arguments are width and height, not the opposite corner.
    auto R = [u](qreal x, qreal y, qreal rw, qreal rh) { return QRectF(x * u, y * u, rw * u, rh * u); };
    if (name == "connect" || name == "disconnect") {
        const bool apart = name == "disconnect";
        // Moves the halves two units outwards each: the left from 2..10 to 0..8, the right from
        // 10..18 to 12..20. The centre line is lengthened with them.
        const qreal gap = apart ? 2.0 : 0.0;
        p.drawRoundedRect(R(2 - gap, 7, 8, 6), 2 * u, 2 * u);
        p.drawRoundedRect(R(10 + gap, 7, 8, 6), 2 * u, 2 * u);
        p.drawLine(P(6 - gap, 10), P(14 + gap, 10));
        if (apart) {
            // Changed only now, because the halves and the line between them use the default pen;
            // the red stroke lies on top.
            p.setPen(pen(QColor(0xFF, 0x55, 0x55), 1.8 * u));
            p.drawLine(P(13, 3), P(7, 17));
        }
    } else if (name == "start") {
        QPainterPath tri;
        tri.moveTo(P(5, 3));
        tri.lineTo(P(17, 10));
        tri.lineTo(P(5, 17));
        tri.closeSubpath();
        p.setPen(pen(QColor(0x1E, 0x8E, 0x3E), 1.0 * u));
        p.setBrush(QColor(0x3D, 0xD6, 0x5F));
        p.drawPath(tri);
    } else if (name == "stop") {
        p.setPen(pen(QColor(0xA0, 0x20, 0x20), 1.0 * u));
        p.setBrush(QColor(0xF0, 0x4A, 0x4A));
        p.drawRoundedRect(R(4, 4, 12, 12), 1.5 * u, 1.5 * u);
    } else if (name == "trace" || name == "multi_param") {
        QPainterPath wave;
        wave.moveTo(P(1, 16));
        if (name == "trace") {
            wave.lineTo(P(6, 16));
            wave.lineTo(P(6, 4));
            wave.lineTo(P(14, 4));
            wave.lineTo(P(14, 16));
            wave.lineTo(P(19, 16));
        } else {
            // Three equal pulses, 3 units wide and 6 apart: x from 2 to 5, 8 to 11 and 14 to 17.
            for (int i = 0; i < 3; ++i) {
                const qreal x = 2 + i * 6;
                wave.lineTo(P(x, 16));
                wave.lineTo(P(x, 5));
                wave.lineTo(P(x + 3, 5));
                wave.lineTo(P(x + 3, 16));
            }
            wave.lineTo(P(19, 16));
        }
        p.setPen(pen(accent, 1.8 * u));
        p.drawPath(wave);
    } else if (name == "ccdf" || name == "fdo") {
        p.drawLine(P(2, 2), P(2, 18));
        p.drawLine(P(2, 18), P(18, 18));
        QPainterPath c;
        c.moveTo(P(3, 4));
        // The two curves share axes and starting point; y grows downwards. The first falls
        // steadily towards the horizontal axis, while the second is pulled down and then up by its
        // control points and ends at mid-height.
        if (name == "ccdf")
            c.cubicTo(P(8, 5), P(10, 15), P(18, 16));
        else
            c.cubicTo(P(7, 14), P(12, 2), P(18, 10));
        p.setPen(pen(accent, 1.8 * u));
        p.drawPath(c);
    } else if (name == "power") {
        // Only the upper half of the box is drawn; its centre (10, 12) is the needle's pivot and
        // the hub's centre.
        p.drawArc(R(2, 4, 16, 16), 0, 180 * 16);
        p.setPen(pen(QColor(0xFF, 0x80, 0x40), 1.8 * u));
        p.drawLine(P(10, 12), P(15, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawEllipse(P(10, 12), 1.6 * u, 1.6 * u);
    } else if (name == "datalog" || name == "data_log") {
        // Both spellings give the same bars: the caption icons are listed as data_log, the
        // tool-bar icons as datalog. The three bars differ in height but all end at 17, just above
        // the base line.
        p.drawLine(P(2, 18), P(18, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRect(R(3, 10, 3, 7));
        p.drawRect(R(8.5, 5, 3, 12));
        p.drawRect(R(14, 8, 3, 9));
    } else if (name == "delete" || name == "delete_all") {
        // The extra square is offset 3 units up and right to suggest a stack. The cross below is
        // centred at (8.5, 11.5), the middle of the front square.
        if (name == "delete_all")
            p.drawRect(R(5, 2, 13, 13));
        p.drawRect(R(2, 5, 13, 13));
        p.setPen(pen(QColor(0xFF, 0x55, 0x55), 1.8 * u));
        p.drawLine(P(5, 8), P(12, 15));
        p.drawLine(P(12, 8), P(5, 15));
    } else if (name == "reset") {
        p.setPen(pen(accent, 1.8 * u));
        // Starts at 60 degrees and runs 300 degrees anticlockwise, leaving the gap between 0 and
        // 60 degrees at the upper right. The arrow head sits at the 60-degree end, about (13.5,
        // 3.9).
        p.drawArc(R(3, 3, 14, 14), 60 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(P(12, 1.5));
        head.lineTo(P(15.5, 4.5));
        head.lineTo(P(11, 6.5));
        head.closeSubpath();
        p.setBrush(accent);
        p.drawPath(head);
    } else if (name == "errorlist" || name == "SelParam" || name == "cf") {
        // Three list-like glyphs share the four rows at y 4, 8, 12 and 16; "cf" has full-width
        // lines and gets its frame and column line afterwards, the others have a bullet before a
        // shorter line.
        for (int i = 0; i < 4; ++i) {
            const qreal y = 4 + i * 4;
            if (name == "cf") {
                p.drawLine(P(2, y), P(18, y));
            } else {
                p.drawLine(P(7, y), P(18, y));
                // The bullet is drawn without a pen; unless the state is restored, the lines of
                // the following rows would vanish.
                p.save();
                p.setPen(Qt::NoPen);
                p.setBrush(name == "errorlist" ? QColor(0xFF, 0x55, 0x55) : accent);
                p.drawEllipse(P(3.5, y), 1.5 * u, 1.5 * u);
                p.restore();
            }
        }
        if (name == "cf") {
            p.drawRect(R(2, 2, 16, 16));
            p.drawLine(P(9, 2), P(9, 18));
        }
    } else if (name == "lan") {
        p.drawLine(P(10, 5), P(4, 15));
        p.drawLine(P(10, 5), P(16, 15));
        p.drawLine(P(4, 15), P(16, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // The nodes come after the links so that they cover the line ends at the same three
        // points.
        for (const QPointF& c : {P(10, 5), P(4, 15), P(16, 15)})
            p.drawEllipse(c, 2.6 * u, 2.6 * u);
    } else if (name == "save_recall") {
        p.drawRoundedRect(R(2, 2, 16, 16), 1.5 * u, 1.5 * u);
        p.drawRect(R(5, 2, 10, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRect(R(5, 11, 10, 7));
    } else if (name == "auto_set") {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Even steps are the tips at 8.5 units, odd ones the notches at 3.5.
            const qreal r = (i % 2 ? 3.5 : 8.5) * u;
            const qreal a = M_PI / 2 + i * M_PI / 5;
            // The angle starts at 90 degrees and grows by 36; the sine is subtracted because y
            // points down. Step 0 is therefore the top tip at (10, 1.5) in grid units.
            const QPointF pt(w / 2 + r * std::cos(a), h / 2 - r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(pen(QColor(0xC8, 0x96, 0x00), 1.0 * u));
        p.setBrush(QColor(0xFF, 0xD2, 0x4A));
        p.drawPath(star);
    } else if (name == "edit") {
        p.save();
        // The pencil is drawn lying along the x axis around the origin, its point at +8.5; the
        // turn by -45 degrees makes it point to the upper right.
        p.translate(w / 2, h / 2);
        p.rotate(-45);
        p.drawRect(QRectF(-7 * u, -2 * u, 12 * u, 4 * u));
        QPainterPath tip;
        tip.moveTo(5 * u, -2 * u);
        tip.lineTo(8.5 * u, 0);
        tip.lineTo(5 * u, 2 * u);
        // The tip is left open, since its fourth side is the body's edge at x = 5.
        p.drawPath(tip);
        p.restore();
    } else if (name == "scpi_record") {
        p.drawLine(P(2, 5), P(11, 5));
        // The middle line stops at 9 instead of 11 to leave room for the dot, which begins at
        // 11.5.
        p.drawLine(P(2, 10), P(9, 10));
        p.drawLine(P(2, 15), P(11, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0x4A, 0x4A));
        p.drawEllipse(P(15, 10), 3.5 * u, 3.5 * u);
    } else if (name == "sensor_info") {
        p.drawRoundedRect(R(4, 2, 12, 16), 1.5 * u, 1.5 * u);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(P(10, 6), 1.4 * u, 1.4 * u);
        p.drawRect(R(9, 8.5, 2, 6.5));
    } else if (name == "zero") {
        p.setPen(pen(accent, 1.8 * u));
        p.drawEllipse(R(5, 2, 10, 16));
        p.drawLine(P(14, 4), P(6, 16));
    } else if (name == "Settings") {
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        for (int i = 0; i < 8; ++i) {
            // Transformations accumulate, so without save and restore the second tooth would start
            // from the first one's position and angle.
            p.save();
            p.translate(w / 2, h / 2);
            p.rotate(i * 45);
            // A tooth reaches from 5 to 9 units off the centre; the disc of radius 6 drawn
            // afterwards overlaps its inner end and joins the teeth into one wheel.
            p.drawRect(QRectF(-1.5 * u, -9 * u, 3 * u, 4 * u));
            p.restore();
        }
        p.drawEllipse(QPointF(w / 2, h / 2), 6 * u, 6 * u);
        // The hole is painted in an opaque blue, not cut out, so it keeps this colour on any
        // background.
        p.setBrush(QColor(0x00, 0x37, 0x6F));
        p.drawEllipse(QPointF(w / 2, h / 2), 2.5 * u, 2.5 * u);
    }
}

// Built-in about picture: the frame colours, the program icon and a soft sweep.
void drawAbout(QPainter& p, const QSize& s)
{
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, QColor(0x00, 0x42, 0x86));
    g.setColorAt(1, QColor(0x00, 0x23, 0x41));
    p.fillRect(QRect(QPoint(0, 0), s), g);
    // No brush has been set on the fresh painter, so the open curve below is stroked and not
    // filled.
    p.setPen(pen(QColor(0x66, 0xB2, 0xFF, 90), 2.0));
    QPainterPath sweep;
    sweep.moveTo(0, s.height() * 0.75);
    // A bell-shaped rise on a base line at 75% of the height, sampled every 8 pixels. At 640 x 480
    // the base is y = 360 and the peak, at x = 352, is y = 302.4; 60 pixels to either side the
    // rise has dropped to about 37% of its full height.
    for (int x = 0; x <= s.width(); x += 8)
        sweep.lineTo(x, s.height() * (0.75 - 0.12 * std::exp(-std::pow((x - s.width() * 0.55) / 60.0, 2))));
    p.drawPath(sweep);
    p.save();
    // Centres the 128-pixel icon: 640 / 2 - 64 puts its left edge at x = 256.
    p.translate(s.width() / 2.0 - 64, s.height() * 0.22);
    drawAppIcon(p, QSize(128, 128));
    p.restore();
}

// Only builds the list; nothing is painted until main() walks through it. The order here is also
// the order in the resource list. A path must be used once only, as a second picture of that path
// would overwrite the first file.
std::vector<SPicture> pictures()
{
    std::vector<SPicture> v;
    // Also handed to the registration functions of VtImageGen.h further down. It refers to the
    // local v, so it must not be kept beyond this call.
    auto add = [&v](const QString& path, int w, int h, std::function<void(QPainter&, const QSize&)> f) {
        v.push_back({path, QSize(w, h), std::move(f)});
    };
    add("images/widget/title/border_enable.png", 34, 18,
        [](QPainter& p, const QSize& s) { drawTitleBorder(p, s, false); });
    add("images/widget/title/border_hover.png", 34, 18,
        [](QPainter& p, const QSize& s) { drawTitleBorder(p, s, true); });
    add("images/widget/title/min_btn.png", 13, 2,
        [](QPainter& p, const QSize& s) { p.fillRect(QRect(QPoint(0, 0), s), kWhite); });
    add("images/widget/title/max_btn.png", 14, 10, [](QPainter& p, const QSize& s) {
        p.setPen(pen(kWhite, 1.0));
        p.drawRect(QRectF(0.5, 0.5, s.width() - 1.0, s.height() - 1.0));
        // A second line directly below the top edge makes it two pixels thick, like a window's
        // title bar.
        p.drawLine(QPointF(0.5, 1.5), QPointF(s.width() - 0.5, 1.5));
    });
    add("images/widget/title/restore_btn.png", 14, 10, drawRestore);
    add("images/widget/title/close_btn.png", 11, 11, [](QPainter& p, const QSize& s) {
        p.setPen(pen(kWhite, 1.6));
        p.drawLine(QPointF(1, 1), QPointF(s.width() - 1, s.height() - 1));
        p.drawLine(QPointF(s.width() - 1, 1), QPointF(1, s.height() - 1));
    });
    add("images/widget/msg/text_border.png", 374, 72, drawTextBorder);
    add("images/message/info.png", 23, 23, drawInfo);
    add("images/message/warn.png", 22, 20,
        [](QPainter& p, const QSize& s) { drawTriangle(p, s, QColor(0xFF, 0xC1, 0x07)); });
    add("images/message/error.png", 22, 22, drawError);
    add("images/message/question.png", 21, 21, drawQuestion);
    add("images/message/login.png", 21, 21, drawLock);
    add("images/message/warn_big.png", 96, 86,
        [](QPainter& p, const QSize& s) { drawTriangle(p, s, QColor(0xFF, 0xC1, 0x07)); });
    // Same shape and size as the picture before it, with a lighter base colour.
    add("images/message/warn_big_sheen.png", 96, 86,
        [](QPainter& p, const QSize& s) { drawTriangle(p, s, QColor(0xFF, 0xE0, 0x60)); });
    add("images/icon/warn.png", 20, 20,
        [](QPainter& p, const QSize& s) { drawTriangle(p, s, QColor(0xFF, 0xC1, 0x07)); });
    add("images/icon/error.png", 20, 20, drawError);
    add("images/run/run.png", 20, 20, drawRun);
    add("images/run/pause.png", 20, 20, drawPause);
    add("images/run/circle.png", 30, 30, [](QPainter& p, const QSize& s) { drawRing(p, s, kBlue); });
    add("images/run/run_border.png", 30, 30, [](QPainter& p, const QSize& s) {
        drawRing(p, s, kBlue);
        // The size 30 * 0.66 is rounded to 20, and the shift of 5.1 centres that dot in the ring.
        // The shift needs no undoing because the painter serves this picture alone.
        p.translate(s.width() * 0.17, s.height() * 0.17);
        drawRun(p, s * 0.66);
    });
    add("images/run/pause_border.png", 30, 30, [](QPainter& p, const QSize& s) {
        drawRing(p, s, kBlue);
        drawPause(p, s);
    });
    // Command glyphs: caption icons (20 px) and tool-bar icons (32 px).
    for (const char* name :
         {"auto_set", "ccdf", "cf", "connect", "data_log", "disconnect", "edit", "errorlist", "fdo", "lan",
          "multi_param", "power", "reset", "save_recall", "scpi_record", "sensor_info", "trace", "zero"}) {
        // The lambda runs after the loop has ended, so it captures this string by value. The name
        // selects both the file name and the branch of drawGlyph(), and a new one needs a branch
        // there.
        const QString n = QLatin1String(name);
        add("images/icon/" + n + ".png", 20, 20, [n](QPainter& p, const QSize& s) { drawGlyph(p, s, n); });
    }
    add("images/icon/login.png", 20, 20, drawLock);
    for (const char* name :
         {"connect", "disconnect", "start", "stop", "trace", "ccdf", "power", "datalog", "delete",
          "delete_all", "reset", "errorlist", "lan", "save_recall", "auto_set"}) {
        const QString n = QLatin1String(name);
        add("images/toolbar/enbale/" + n + ".png", 32, 32,
            [n](QPainter& p, const QSize& s) { drawGlyph(p, s, n); });
    }
    add("images/toolbar/Settings.png", 32, 32,
        [](QPainter& p, const QSize& s) { drawGlyph(p, s, "Settings"); });
    add("images/toolbar/SelParam.png", 32, 32,
        [](QPainter& p, const QSize& s) { drawGlyph(p, s, "SelParam"); });
    // File name and glyph differ here: the start picture uses the lines with a red dot, not the
    // green triangle of "start".
    add("images/run/start.png", 20, 20, [](QPainter& p, const QSize& s) { drawGlyph(p, s, "scpi_record"); });
    add("images/run/stop.png", 20, 20, [](QPainter& p, const QSize& s) { drawGlyph(p, s, "stop"); });
    vtAddSettingsPictures(add);
    vtAddPlotPictures(add);
    // The background gradient covers the whole picture with opaque colour, so nothing depends on
    // transparency in the BMP.
    add("images/about/VevivOzezoZorUvudo(640-480).bmp", 640, 480, drawAbout);
    add("images/menu/menu2nd_bkgd.png", 120, 40, drawTextBorder);
    vtAddStateScpiPictures(add);
    vtAddLinkDialogPictures(add);
    vtAddIndicatorPictures(add);
    add("images/Tarvek.png", 160, 40, [](QPainter& p, const QSize& s) {
        drawAppIcon(p, QSize(s.height(), s.height()));
        p.setPen(pen(kBlue, 3.0));
        QPainterPath wave;
        wave.moveTo(s.height() + 8, s.height() / 2.0);
        // The points start 8 pixels right of the square icon and stop 4 short of the picture's
        // edge: at 160 x 40, x goes from 48 to 156. The swing of 10 pixels around mid-height fades
        // with exp(-x / 80), to about a quarter at the end.
        for (int x = 0; x <= s.width() - s.height() - 12; x += 2)
            wave.lineTo(s.height() + 8 + x, s.height() / 2.0 - 10 * std::sin(x / 9.0) * std::exp(-x / 80.0));
        p.drawPath(wave);
    });
    return v;
}

bool writePicture(const QString& outDir, const SPicture& pic)
{
    QImage img(pic.oSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, the parts not painted would show
    // garbage.
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved, so that drawing is finished
        // by then.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        pic.draw(p, pic.oSize);
    }
    const QString file = outDir + "/" + pic.strPath;
    // The result is not looked at: if the folder cannot be made, the save below fails and returns
    // false.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Format from the suffix: PNG, or BMP for the about picture.
    return img.save(file);
}

// Draws the program icon at iSize in both dimensions; the defaults suit the .ico resource, and
// main() passes 256 and PNG for the desktop icon. False means that the PNG attempt failed as well.
bool writeIcon(const QString& file, int iSize = 32, const char* pszFormat = "ICO")
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage img(iSize, iSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        drawAppIcon(p, img.size());
    }
    // The ico writer comes with Qt's image format plugins; fall back to PNG data,
    // which QImage reads whatever the file is called.
    if (img.save(file, pszFormat))
        return true;
    return img.save(file, "PNG");
}

} // namespace

// Exit codes tell the build what happened: 0 for success, 2 for a missing argument, 1 for a file
// that could not be written. The first failure ends the run, and files already written stay in
// place.
int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed;
    // with "offscreen" the tool runs on build machines without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vt_imggen <out-dir>\n");
        return 2;
    }
    const QString outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outDir);

    QStringList imageEntries;
    for (const SPicture& pic : pictures()) {
        if (!writePicture(outDir, pic)) {
            std::fprintf(stderr, "vt_imggen: cannot write %s\n", qPrintable(pic.strPath));
            return 1;
        }
        // Reached only after a successful write, so the resource list names files that exist.
        imageEntries << pic.strPath;
    }
    if (!writeIcon(outDir + "/right/pm.ico")) {
        std::fprintf(stderr, "vt_imggen: cannot write right/pm.ico\n");
        return 1;
    }
    // --- Main window: the program's icon for the desktop entry (installed, not
    // a resource).
    if (!writeIcon(outDir + "/desktop/vantrel.png", 256, "PNG")) {
        std::fprintf(stderr, "vt_imggen: cannot write desktop/vantrel.png\n");
        return 1;
    }

    // Written last: a run that fails earlier never gets to replace the list. Truncating drops the
    // entries of a previous run.
    QFile qrc(outDir + "/images.qrc");
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    QTextStream ts(&qrc);
    // The prefix goes in front of the listed path, so images/run/run.png becomes
    // ":/image/images/run/run.png". rcc looks for the files relative to the list's own folder,
    // which is why the list lies in the output folder itself.
    ts << "<RCC>\n  <qresource prefix=\"/image\">\n";
    // The paths go into the XML unescaped, so picture names must not contain characters such as &
    // or <.
    for (const QString& e : imageEntries)
        ts << "    <file>" << e << "</file>\n";
    // Added by hand because the icon is written by writeIcon() and is not among pictures().
    ts << "    <file>right/pm.ico</file>\n";
    ts << "  </qresource>\n</RCC>\n";
    return 0;
}
