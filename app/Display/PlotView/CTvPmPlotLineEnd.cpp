/*
 * Offsets a grip pixmap from a line's end point so that it sits beside the line; callers pass
 * pixels, the item stores plot coordinates.
 */
#include "CTvPmPlotLineEnd.h"

CTvPmPlotLineEnd::CTvPmPlotLineEnd(QCustomPlot* parentPlot, int iLineType)
    : QCPItemPixmap(parentPlot), m_iLineType(iLineType)
{
    // Lets the grip show outside the axis rectangle, where it would otherwise be cut off.
    setClipToAxisRect(false);
    setSelectable(false);
    topLeft->setType(QCPItemPosition::ptPlotCoords);
    bottomRight->setType(QCPItemPosition::ptPlotCoords);
}

void CTvPmPlotLineEnd::setPixelPosition(const QPointF& pos)
{
    const int iW = pixmap().width();
    const int iH = pixmap().height();
    QPointF oTopLeft;
    QPointF oBottomRight;
    // Integer halves: a height of 15 runs from -8 to 7 around pos.
    if (m_iLineType == 1) {
        oTopLeft = QPointF(-1, -(iH / 2) - 1);
        oBottomRight = QPointF(iW, iH / 2);
    } else {
        oTopLeft = QPointF(-(iW / 2) - 1, -iH - 1);
        oBottomRight = QPointF(iW / 2, 0);
    }
    topLeft->setPixelPosition(pos + oTopLeft);
    bottomRight->setPixelPosition(pos + oBottomRight);
    m_oHitRect = QRectF(pos + oTopLeft, pos + oBottomRight);
}
