/*
 * Finds the point size by trial, measuring the text at one size after another with a shrinking
 * step. With m_bAutoFit set, new text and each resize run the search again through fitFont.
 * Justifying is separate: it spreads the letters over the label's width when the label is shown.
 */
#include "CTvPmLabel.h"

#include <QFontMetricsF>
#include <QRegularExpression>

CTvPmLabel::CTvPmLabel(QWidget* parent, Qt::WindowFlags f, bool autoFit, bool justify)
    : QLabel(parent, f), m_bJustify(justify), m_bAutoFit(autoFit), m_bFitAsNumber(false)
{
    initLabel();
}

CTvPmLabel::CTvPmLabel(const QString& text, QWidget* parent, Qt::WindowFlags f, bool autoFit, bool justify)
    : QLabel(text, parent, f), m_bJustify(justify), m_bAutoFit(autoFit), m_bFitAsNumber(false)
{
    initLabel();
}

void CTvPmLabel::initLabel()
{
    if (!m_bAutoFit)
        return;
    QFont f(font().family(), 20);
    setFont(f);
    setIndent(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TranslucentBackground);
    if (!text().isEmpty())
        fitFont();
}

// QLabel::setText is not virtual, so a call through a QLabel pointer bypasses the fitting.
void CTvPmLabel::setText(const QString& text)
{
    QLabel::setText(text);
    if (m_bAutoFit)
        fitFont();
}

void CTvPmLabel::setColorText(const QString& text, const QColor& color)
{
    setTextColor(color);
    setText(text);
}

// Replaces the label's whole style sheet. An invalid or unchanged colour returns early and spares
// that work; name() gives #rrggbb, so alpha is dropped.
void CTvPmLabel::setTextColor(const QColor& color)
{
    if (!color.isValid() || color == m_oColor)
        return;
    m_oColor = color;
    setStyleSheet("color : " + color.name() + ";");
}

void CTvPmLabel::setPointSize(float size)
{
    setFont(QFont(font().family(), int(size)));
}

// Bypasses QLabel's hint, which depends on text and font: a larger fitted font could otherwise
// enlarge the label and set off another fit.
QSize CTvPmLabel::sizeHint() const
{
    return QWidget::sizeHint();
}

QSize CTvPmLabel::minimumSizeHint() const
{
    return QWidget::minimumSizeHint();
}

QString CTvPmLabel::measureText() const
{
    const QString t = text();
    if (!m_bFitAsNumber)
        return t;
    QString compact = t;
    compact.remove(QLatin1Char(' '));
    bool isNumber = false;
    compact.toDouble(&isNumber);
    if (isNumber)
        return QStringLiteral("-999.999");
    // The count includes spaces, so "km h" is measured as "MMMM", while "m/s" fails the pattern
    // and is measured as it stands.
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
    if (letters.match(compact).hasMatch())
        return QString(t.size(), QLatin1Char('M'));
    return compact;
}

// Starting at 20 with step 10, and a text that fits up to 27, the search tries 30, falls back to
// 20, and closes in with steps 5, 2.5, 1.25 and 0.625 before returning 26.875. A font sized in
// pixels reports no point size and starts at 20.
float CTvPmLabel::fitPointSize(const QString& measured) const
{
    QFont f = font();
    float s = f.pointSizeF() > 0 ? float(f.pointSizeF()) : 20.0f;
    if (measured.isEmpty())
        return s;
    float step = s / 2 > 0.5f ? s / 2 : 2.0f;
    const QRectF area = contentsRect();
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    // Bounded in any case: each pass either grows until the text overflows or shrinks
    // by a fixed step towards zero.
    for (int guard = 0; guard < 100000; ++guard) {
        f.setPointSizeF(s);
        const QRectF r = QFontMetricsF(f).boundingRect(area, flags, measured);
        const bool fits = r.width() <= area.width() && r.height() <= area.height();
        float next;
        if (fits) {
            next = s + step;
        } else {
            // Uses the step before it is halved, so a failed increase returns to the size that
            // last fitted.
            next = s - step;
            if (step > 0.5f)
                step /= 2;
            if (next <= 0)
                return s;
        }
        if (step <= 0.5f && fits)
            return s;
        s = next;
    }
    return s;
}

void CTvPmLabel::fitFont()
{
    QFont f = font();
    f.setPointSizeF(fitPointSize(measureText()));
    setFont(f);
}

// Spacing is reset before measuring so that an earlier show does not count. A width of 100, text
// of 60 and 5 letters give 40 / 4 = 10 per gap; at least two letters are needed to avoid dividing
// by zero.
void CTvPmLabel::showEvent(QShowEvent* event)
{
    const QString caption = text();
    if (m_bJustify && caption.size() >= 2) {
        QFont f = font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        const qreal tw = QFontMetricsF(f).horizontalAdvance(caption);
        f.setLetterSpacing(QFont::AbsoluteSpacing, (width() - tw) / (caption.size() - 1));
        setFont(f);
    }
    QLabel::showEvent(event);
}

void CTvPmLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_bAutoFit)
        fitFont();
}
