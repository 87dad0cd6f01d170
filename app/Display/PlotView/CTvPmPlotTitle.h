#pragma once
// Title line of a graph window. The plot lays itself out and draws anew at
// every replot; measuring and drawing the text shapes it each time. The title
// keeps its measured size until the text or the font changes, and its drawn
// text as a picture until anything the drawing depends on changes; vector
// output (PDF) still gets real text.

#include <qcustomplot.h>

class CTvPmPlotTitle : public QCPTextElement
{
    Q_OBJECT

public:
    CTvPmPlotTitle(QCustomPlot* parentPlot, const QString& strText);

protected:
    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;
    void draw(QCPPainter* painter) override;

private:
    // Size of the text alone, measured as the plain element measures it.
    QSize textSize() const;

    mutable QString m_strMeasured;
    mutable QFont m_oMeasuredFont;
    mutable QSize m_oTextSize;

    // What the kept picture was drawn from.
    struct SDrawn
    {
        QString strText;
        QFont oFont;
        QColor oColour;
        QSize oSize;
        QPointF oShift;
        qreal dRatio = 0;
        int iFlags = 0;
        int iHints = 0;
        bool operator==(const SDrawn& o) const;
    };
    SDrawn m_oDrawn;
    QPixmap m_oPicture;
    // Where the picture's corner lies from the line's, and where the text
    // lies in the line.
    QPoint m_oPictureOrigin;
    QRect m_oPictureTextRect;
};
