#pragma once
// Image of a trace marker. The image stands on the marker's point with its
// lower edge centred there; the rectangle it was last drawn in is kept so that
// the graph can tell a press on the marker without asking the plot.

#include <qcustomplot.h>

class CTvPmPlotMark : public QCPItemPixmap
{
    Q_OBJECT

public:
    explicit CTvPmPlotMark(QCustomPlot* parentPlot);

    // Places the image with its lower edge centred on the pixel point pos and
    // records the hit rectangle (pos.x - w/2, pos.y - h, 2 * (w/2), h).
    void setPixelPosition(const QPointF& pos);

    // Pixels of the plot in which the image was last placed.
    QRectF m_oHitRect;
};
