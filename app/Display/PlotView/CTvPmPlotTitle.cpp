#include "CTvPmPlotTitle.h"

CTvPmPlotTitle::CTvPmPlotTitle(QCustomPlot* parentPlot, const QString& strText)
    : QCPTextElement(parentPlot, strText), m_bMeasured(false)
{
}

QSize CTvPmPlotTitle::textSize() const
{
    if (!m_bMeasured || m_strMeasured != mText || m_oMeasuredFont != mFont) {
        m_oTextSize = QFontMetrics(mFont).boundingRect(0, 0, 0, 0, Qt::TextDontClip, mText).size();
        m_strMeasured = mText;
        m_oMeasuredFont = mFont;
        m_bMeasured = true;
    }
    return m_oTextSize;
}

QSize CTvPmPlotTitle::minimumOuterSizeHint() const
{
    const QSize oText = textSize();
    return QSize(oText.width() + mMargins.left() + mMargins.right(),
                 oText.height() + mMargins.top() + mMargins.bottom());
}

QSize CTvPmPlotTitle::maximumOuterSizeHint() const
{
    return QSize(QWIDGETSIZE_MAX, textSize().height() + mMargins.top() + mMargins.bottom());
}
