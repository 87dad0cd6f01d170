#pragma once
// Where a window opens over another: centred on it, kept on the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace TvPmPlacement {

// The top-left corner that centres a window of frame size oSize on oOver,
// kept inside oScreen where it fits (an invalid oScreen keeps nothing).
QPoint centredOn(const QRect& oOver, const QSize& oSize, const QRect& oScreen);

} // namespace TvPmPlacement
