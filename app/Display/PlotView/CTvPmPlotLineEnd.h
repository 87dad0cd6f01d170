#pragma once
// Grip image at the end of a line of a graph: right of the end point of a
// horizontal line (reference lines, trigger level), above the end point of a
// vertical one (gates). Keeps the rectangle it was last drawn in.

#include <qcustomplot.h>

class CTvPmPlotLineEnd : public QCPItemPixmap
{
    Q_OBJECT

public:
    // iLineType 1: end of a horizontal line; any other value: of a vertical one.
    CTvPmPlotLineEnd(QCustomPlot* parentPlot, int iLineType);

    // Places the image at the line's end point pos (pixels) and records the
    // rectangle it covers.
    void setPixelPosition(const QPointF& pos);

    int m_iLineType;
    QRectF m_oHitRect;
};
