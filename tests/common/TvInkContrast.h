#pragma once

// How well text stands out in a picture, as the WCAG contrast ratio (1 for
// nothing to see, 21 at most): measured on grabbed pixels, so that colours
// set by style sheets count as drawn.

#include <QImage>
#include <QRect>
#include <QRgb>

namespace TvInkContrast {

// The contrast ratio of two colours.
double ratio(QRgb a, QRgb b);

// The most common colour of a rectangle is its background; the colour that
// stands out most from it is the text's ink. 1 for an empty rectangle.
double inRect(const QImage& img, const QRect& rect);

// The most common colour of a rectangle (its background); black for an
// empty one.
QRgb commonest(const QImage& img, const QRect& rect);

} // namespace TvInkContrast
