#include "CTvPmPlotTitle.h"

#include <cmath>

CTvPmPlotTitle::CTvPmPlotTitle(QCustomPlot* parentPlot, const QString& strText)
    : QCPTextElement(parentPlot, strText)
{
}

QSize CTvPmPlotTitle::textSize() const
{
    // An invalid size: nothing measured yet.
    if (!m_oTextSize.isValid() || m_strMeasured != mText || m_oMeasuredFont != mFont) {
        m_oTextSize = QFontMetrics(mFont).boundingRect(0, 0, 0, 0, Qt::TextDontClip, mText).size();
        m_strMeasured = mText;
        m_oMeasuredFont = mFont;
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

bool CTvPmPlotTitle::SDrawn::operator==(const SDrawn& o) const
{
    return strText == o.strText && oFont == o.oFont && oColour == o.oColour && oSize == o.oSize &&
           oShift == o.oShift && dRatio == o.dRatio && iFlags == o.iFlags && iHints == o.iHints;
}

void CTvPmPlotTitle::draw(QCPPainter* painter)
{
    const QTransform oTransform = painter->transform();
    if (painter->modes().testFlag(QCPPainter::pmVectorized) || oTransform.type() > QTransform::TxTranslate ||
        mText.isEmpty() || mRect.isEmpty()) {
        QCPTextElement::draw(painter);
        return;
    }
    // The picture is drawn at whole pixels and carries the painter's
    // fraction of a pixel (the half pixel of antialiased painting) itself,
    // so its glyphs land where the painter would have put them.
    const QPointF oWhole(std::floor(oTransform.dx()), std::floor(oTransform.dy()));
    SDrawn oNow;
    oNow.strText = mText;
    oNow.oFont = mainFont();
    oNow.oColour = mainTextColor();
    oNow.oSize = mRect.size();
    oNow.oShift = QPointF(oTransform.dx(), oTransform.dy()) - oWhole;
    oNow.dRatio = painter->device()->devicePixelRatioF();
    oNow.iFlags = mTextFlags;
    oNow.iHints = static_cast<int>(painter->renderHints());
    if (m_oPicture.isNull() || !(oNow == m_oDrawn)) {
        // Text wider than the line wraps and may reach past it, as the plain
        // element's does: the picture covers all the text may cover.
        const QRect oLine(QPoint(0, 0), oNow.oSize);
        const QFontMetrics oMetrics(oNow.oFont);
        const int iPad = oMetrics.height() / 2 + 2;
        const QRect oArea =
            oLine.united(oMetrics.boundingRect(oLine, mTextFlags, mText)).adjusted(-iPad, -iPad, iPad, iPad);
        m_oPicture = QPixmap((QSizeF(oArea.size()) * oNow.dRatio).toSize());
        m_oPicture.setDevicePixelRatio(oNow.dRatio);
        m_oPicture.fill(Qt::transparent);
        QPainter oPainter(&m_oPicture);
        oPainter.setRenderHints(painter->renderHints());
        oPainter.translate(oNow.oShift - QPointF(oArea.topLeft()));
        oPainter.setFont(oNow.oFont);
        oPainter.setPen(QPen(oNow.oColour));
        oPainter.drawText(oLine, mTextFlags, mText, &m_oPictureTextRect);
        m_oPictureOrigin = oArea.topLeft();
        m_oDrawn = oNow;
    }
    mTextBoundingRect = m_oPictureTextRect.translated(mRect.topLeft());
    painter->save();
    painter->setTransform(QTransform::fromTranslate(oWhole.x(), oWhole.y()));
    painter->drawPixmap(mRect.topLeft() + m_oPictureOrigin, m_oPicture);
    painter->restore();
}
