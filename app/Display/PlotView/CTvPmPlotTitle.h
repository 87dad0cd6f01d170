#pragma once
// Title line of a graph window. The plot lays itself out anew at every
// replot and asks the title for its size each time; measuring the text shapes
// it again, so the measured size is kept until the text or the font changes.

#include <qcustomplot.h>

class CTvPmPlotTitle : public QCPTextElement
{
    Q_OBJECT

public:
    CTvPmPlotTitle(QCustomPlot* parentPlot, const QString& strText);

protected:
    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

private:
    // Size of the text alone, measured as the plain element measures it.
    QSize textSize() const;

    mutable QString m_strMeasured;
    mutable QFont m_oMeasuredFont;
    mutable QSize m_oTextSize;
    mutable bool m_bMeasured;
};
