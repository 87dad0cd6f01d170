/*
 * Counts the opaque colours of a rectangle and derives the rest from that histogram: the colour
 * with the highest count is the background, and the largest ratio between it and another counted
 * colour is the contrast. A single pixel is enough to set the result, so a stray line or icon in
 * the rectangle counts as ink.
 */
#include "TvInkContrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

double luminance(QRgb c)
{
    // Undoes the sRGB gamma of one channel: 0 gives 0 and 255 gives 1, so white on black is 1.05 /
    // 0.05 = 21.
    auto lin = [](int v) {
        const double d = v / 255.0;
        return d <= 0.03928 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

} // namespace

double TvInkContrast::ratio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

QHash<QRgb, int> colourCounts(const QImage& img, const QRect& rect)
{
    // Both formats keep a pixel in one 32-bit word, which the cast of the scan line relies on.
    const QImage argb = img.format() == QImage::Format_ARGB32 || img.format() == QImage::Format_RGB32
                            ? img
                            : img.convertToFormat(QImage::Format_ARGB32);
    const QRect r = rect.intersected(argb.rect());
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Alpha is forced to 0xFF so that pixels differing in alpha alone count as one colour.
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    return counts;
}

QRgb mostCommon(const QHash<QRgb, int>& counts)
{
    QRgb back = 0xFF000000u;
    // Below any count, so the first entry is taken; on a tie the entry met first stays.
    int iMost = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > iMost) {
            iMost = it.value();
            back = it.key();
        }
    return back;
}

} // namespace

QRgb TvInkContrast::commonest(const QImage& img, const QRect& rect)
{
    return mostCommon(colourCounts(img, rect));
}

double TvInkContrast::inRect(const QImage& img, const QRect& rect)
{
    const QHash<QRgb, int> counts = colourCounts(img, rect);
    const QRgb back = mostCommon(counts);
    double dBest = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        dBest = std::max(dBest, ratio(back, it.key()));
    return dBest;
}
