/*
 * Paints a ring of spokes whose brightest one advances by one place per timer tick, with a fading
 * trail behind it. start and stop control both visibility and timer, and m_iCurrentCounter holds
 * the leading spoke between slot_rotate and paintEvent. Geometry setters recompute the fixed size,
 * while spoke count and speed determine the timer interval.
 */
#include "CTvPmOngoing.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

CTvPmOngoing::CTvPmOngoing(QWidget* parent)
    : QWidget(parent), m_oColor(Qt::black), m_dMinTrailOpacity(3.141592653589793), m_dTrailFadePercentage(80),
      m_iNumberOfLines(20), m_iLineLength(10), m_iLineWidth(2), m_iInnerRadius(10), m_dRoundness(100),
      m_iCurrentCounter(0), m_pTimer(new QTimer(this)), m_dRevolutionsPerSecond(1.5707963267948966),
      m_bSpinning(false)
{
    connect(m_pTimer, &QTimer::timeout, this, &CTvPmOngoing::slot_rotate);
    updateSize();
    updateTimer();
    hide();
}

int CTvPmOngoing::timerInterval() const
{
    // Guard against a zero line count or speed: never a zero or negative interval.
    const double d = m_iNumberOfLines * m_dRevolutionsPerSecond;
    // Written as a negation so that NaN is caught too.
    if (!(d > 0))
        return 1000;
    // With 20 spokes and about 1.57 turns per second there are 31.4 ticks a second, giving 31 ms
    // after truncation.
    return std::max(1, static_cast<int>(1000.0 / d));
}

void CTvPmOngoing::updateTimer()
{
    m_pTimer->setInterval(timerInterval());
}

// The side is the ring's outer diameter: inner radius 10 and length 10 give 40.
void CTvPmOngoing::updateSize()
{
    const int side = 2 * (m_iInnerRadius + m_iLineLength);
    setFixedSize(side, side);
}

void CTvPmOngoing::setNumberOfLines(int iLines)
{
    // At least one spoke, because paintEvent divides by the count.
    m_iNumberOfLines = std::max(1, iLines);
    m_iCurrentCounter = 0;
    updateTimer();
    update();
}

void CTvPmOngoing::setLineLength(int iLength)
{
    m_iLineLength = iLength;
    updateSize();
}

void CTvPmOngoing::setLineWidth(int iWidth)
{
    m_iLineWidth = iWidth;
    updateSize();
}

void CTvPmOngoing::setInnerRadius(int iRadius)
{
    m_iInnerRadius = iRadius;
    updateSize();
}

void CTvPmOngoing::setRevolutionsPerSecond(double dRevolutions)
{
    m_dRevolutionsPerSecond = dRevolutions;
    updateTimer();
}

// Calling it again while running leaves the counter alone, so the animation does not jump.
void CTvPmOngoing::start()
{
    m_bSpinning = true;
    show();
    if (!m_pTimer->isActive()) {
        m_pTimer->start();
        m_iCurrentCounter = 0;
    }
}

void CTvPmOngoing::stop()
{
    m_bSpinning = false;
    hide();
    if (m_pTimer->isActive()) {
        m_pTimer->stop();
        m_iCurrentCounter = 0;
    }
}

void CTvPmOngoing::slot_rotate()
{
    ++m_iCurrentCounter;
    if (m_iCurrentCounter >= m_iNumberOfLines)
        m_iCurrentCounter = 0;
    update();
}

// iDistance is how many ticks ago the spoke was leading. With 20 spokes and a fade of 80 percent,
// t = ceil(15.2) = 16: spokes further back get the minimum alpha, nearer ones fall linearly.
// Dividing by t + 1 makes the slope meet the minimum at distance 17, without a jump.
QColor CTvPmOngoing::spokeColor(int iDistance) const
{
    QColor c = m_oColor;
    if (iDistance == 0)
        return c;
    const double minAlpha = m_dMinTrailOpacity / 100.0;
    const int t = static_cast<int>(std::ceil((m_iNumberOfLines - 1) * m_dTrailFadePercentage / 100.0));
    if (iDistance > t) {
        c.setAlphaF(minAlpha);
    } else {
        const double a = c.alphaF();
        const double alpha = a - iDistance * (a - minAlpha) / (t + 1);
        c.setAlphaF(std::min(1.0, std::max(0.0, alpha)));
    }
    return c;
}

void CTvPmOngoing::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter p(this);
    p.fillRect(rect(), Qt::transparent);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    if (m_iCurrentCounter >= m_iNumberOfLines)
        m_iCurrentCounter = 0;
    const int n = m_iNumberOfLines;
    const int r = m_iInnerRadius;
    const int L = m_iLineLength;
    for (int i = 0; i < n; ++i) {
        p.save();
        // Moves the origin to the centre, turns it, then steps out to the inner radius, so the
        // spoke can be drawn along the x axis. save and restore keep these transforms from adding
        // up.
        p.translate(r + L, r + L);
        p.rotate(360.0 * i / n);
        p.translate(r, 0);
        // Wraps around the ring: with the counter at 2, spoke 5 of 20 gives -3, hence distance 17.
        int d = m_iCurrentCounter - i;
        if (d < 0)
            d += n;
        p.setBrush(spokeColor(d));
        p.drawRoundedRect(QRectF(0, -(m_iLineWidth / 2), L, m_iLineWidth), m_dRoundness, m_dRoundness,
                          Qt::RelativeSize);
        p.restore();
    }
}
