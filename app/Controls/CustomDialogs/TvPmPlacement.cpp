/*
 * Centres the window, then clamps each axis on its own; a window larger than the screen ends up
 * pinned to its left or top edge.
 */
#include "TvPmPlacement.h"

#include <QtGlobal>

QPoint TvPmPlacement::centredOn(const QRect& oOver, const QSize& oSize, const QRect& oScreen)
{
    QPoint pos(oOver.center().x() - oSize.width() / 2, oOver.center().y() - oSize.height() / 2);
    if (oScreen.isValid()) {
        pos.setX(qMax(oScreen.left(), qMin(pos.x(), oScreen.right() + 1 - oSize.width())));
        pos.setY(qMax(oScreen.top(), qMin(pos.y(), oScreen.bottom() + 1 - oSize.height())));
    }
    return pos;
}
