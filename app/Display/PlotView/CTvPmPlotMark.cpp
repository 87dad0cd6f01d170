/*
 * Hangs a marker pixmap above a pixel point and records the rectangle covered; placement uses the
 * current pixmap's size.
 */
#include "CTvPmPlotMark.h"

CTvPmPlotMark::CTvPmPlotMark(QCustomPlot* parentPlot) : QCPItemPixmap(parentPlot)
{
    topLeft->setType(QCPItemPosition::ptPlotCoords);
    bottomRight->setType(QCPItemPosition::ptPlotCoords);
}

void CTvPmPlotMark::setPixelPosition(const QPointF& pos)
{
    const int iHalfW = pixmap().width() / 2;
    const int iH = pixmap().height();
    topLeft->setPixelPosition(QPointF(pos.x() - iHalfW, pos.y() - iH));
    bottomRight->setPixelPosition(QPointF(pos.x() + iHalfW, pos.y()));
    // Halving drops an odd pixel: width 15 gives 14.
    m_oHitRect = QRectF(pos.x() - iHalfW, pos.y() - iH, 2 * iHalfW, iH);
}
