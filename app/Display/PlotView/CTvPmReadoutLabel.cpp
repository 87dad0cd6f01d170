#include "CTvPmReadoutLabel.h"

#include <QFontMetricsF>
#include <QRegularExpression>

namespace {

// The text with every digit replaced by the font's widest digit and every sign
// by the wider sign: its width bounds that of any reading of the same shape.
QString widestForm(const QString& strText, const QFont& font)
{
    const QFontMetricsF fm(font);
    QChar cDigit = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c)
        if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(cDigit))
            cDigit = QLatin1Char(c);
    const QChar cSign = fm.horizontalAdvance(QLatin1Char('+')) >= fm.horizontalAdvance(QLatin1Char('-'))
                            ? QLatin1Char('+')
                            : QLatin1Char('-');
    QString strOut = strText;
    for (QChar& c : strOut) {
        if (c.isDigit())
            c = cDigit;
        else if (c == QLatin1Char('+') || c == QLatin1Char('-'))
            c = cSign;
    }
    return strOut;
}

} // namespace

CTvPmReadoutLabel::CTvPmReadoutLabel(const QString& strText, QWidget* parent)
    : CTvPmLabel(strText, parent, Qt::WindowFlags(), true, false)
{
}

void CTvPmReadoutLabel::setText(const QString& strText)
{
    // The fitted size depends only on text and rectangle; the display step
    // re-sets every text ten times a second, mostly unchanged.
    if (strText == text())
        return;
    QLabel::setText(strText);
    fitText();
}

void CTvPmReadoutLabel::setColorText(const QString& strText, const QColor& color)
{
    setTextColor(color);
    setText(strText);
}

void CTvPmReadoutLabel::setMaxPointSize(float fMax)
{
    m_fMaxPoint = fMax;
    fitText();
}

bool CTvPmReadoutLabel::textFits() const
{
    return samplesFit(QStringList{text()}, font().pointSizeF());
}

void CTvPmReadoutLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fitText();
}

QStringList CTvPmReadoutLabel::fitSamples() const
{
    const QString strText = text();
    if (!m_bFitAsNumber)
        return {strText};
    QString strCompact = strText;
    strCompact.remove(QLatin1Char(' '));
    bool bNumber = false;
    strCompact.toDouble(&bNumber);
    if (bNumber)
        return {QStringLiteral("-999.999"), widestForm(strText, font())};
    static const QRegularExpression s_letters(QStringLiteral("^[A-Za-z]+$"));
    if (s_letters.match(strCompact).hasMatch())
        return {QString(strText.size(), QLatin1Char('M')), strText};
    return {strText};
}

bool CTvPmReadoutLabel::samplesFit(const QStringList& listSamples, qreal dPoints) const
{
    QFont f = font();
    f.setPointSizeF(dPoints);
    const QFontMetricsF fm(f);
    const QRectF room = contentsRect();
    const int iFlags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    for (const QString& s : listSamples) {
        const QRectF need = fm.boundingRect(room, iFlags, s);
        if (need.width() > room.width() || need.height() > room.height())
            return false;
    }
    return true;
}

void CTvPmReadoutLabel::fitText()
{
    if (!m_bAutoFit || text().isEmpty())
        return;
    const QStringList listSamples = fitSamples();
    // Bisection between fixed bounds: the result depends on the samples and
    // the rectangle only, never on the size the label had before.
    qreal dLow = 0.5;
    qreal dHigh = m_fMaxPoint > 0 ? m_fMaxPoint : 1000.0;
    if (samplesFit(listSamples, dHigh)) {
        dLow = dHigh;
    } else {
        for (int i = 0; i < 24 && dHigh - dLow > 0.01; ++i) {
            const qreal dMid = (dLow + dHigh) / 2;
            if (samplesFit(listSamples, dMid))
                dLow = dMid;
            else
                dHigh = dMid;
        }
    }
    QFont f = font();
    f.setPointSizeF(dLow);
    if (f != font())
        setFont(f);
}
