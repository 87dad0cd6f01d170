/*
 * Draws a battery gauge from two separate levels: the last accepted charge, which supplies the
 * text, and the displayed level, which sets the fill's width and colour. A status update first
 * switches the animation timer, then updates the levels. In state 1 the timer moves the displayed
 * level, so the fill sweeps while the text keeps the real charge; returning to state 0 brings the
 * two together again.
 */
#include "CBattery.h"

#include "TvPmValueFunc.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

CBattery::CBattery(QWidget* parent)
    : QWidget(parent), m_dValue(1.0), m_dShown(1.0), m_dMin(0.0), m_dMax(100.0), m_iMargin(3),
      m_iBodyWidth(50), m_iBodyHeight(20), m_pTimer(new QTimer(this)), m_iChargeState(0)
{
    // Until the first status arrives the gauge reads as a battery at its initial level.
    resize(20, 10);
    m_pTimer->setInterval(50);
    connect(m_pTimer, &QTimer::timeout, this, &CBattery::animateStep);
}

CBattery::~CBattery()
{
    if (m_pTimer->isActive())
        m_pTimer->stop();
}

int CBattery::setValue(double dValue)
{
    // NaN compares false with both limits, so without this test it would pass the range check
    // below.
    if (!std::isfinite(dValue))
        return -1;
    if (dValue > m_dMax || dValue < m_dMin) {
        // Tolerant bounds: a value a hair beyond a limit still counts as inside.
        if (!(JudgeFloatIsEqualOrLittle(dValue, m_dMax) && JudgeFloatIsEqualOrLarge(dValue, m_dMin)))
            return -1;
    }
    if (JudgeFloatIsEqualOrNot(dValue, m_dValue))
        return -1;
    m_dValue = dValue;
    update();
    return 0;
}

void CBattery::setChargeState(int iState)
{
    m_iChargeState = iState;
    if (iState == 1) {
        if (!m_pTimer->isActive())
            m_pTimer->start();
    } else if (m_pTimer->isActive()) {
        m_pTimer->stop();
    }
    update();
}

void CBattery::setStatus(int iState, double dPercent)
{
    setChargeState(iState);
    if (iState == 0) {
        // A rejected percentage, such as 255, leaves the stored charge unchanged, so the gauge
        // keeps its previous number.
        setValue(dPercent);
        // Assigned even when setValue() refuses, because the sweep may have left the displayed
        // level far from the stored charge.
        m_dShown = m_dValue;
    } else if (iState == 1) {
        setValue(dPercent);
    } else if (iState == -1) {
        // Zero suppresses the fill; the stored charge stays, so value() still returns the last
        // accepted one.
        m_dShown = 0;
    }
    update();
}

bool CBattery::isAnimating() const
{
    return m_pTimer->isActive();
}

QString CBattery::text() const
{
    switch (m_iChargeState) {
    case 0:
        return QString::number(m_dValue, 'g', 6) + "%";
    case 1:
        return "  " + QString::number(m_dValue, 'g', 6) + "%";
    case -1:
        return "X";
    default:
        return QString();
    }
}

void CBattery::animateStep()
{
    // Half a unit every 50 ms is 10 units a second; the step past 100 restarts at 21, just above
    // the amber limit of 20, so a restarted sweep stays green.
    m_dShown += 0.5;
    if (m_dShown > m_dMax)
        m_dShown = 21;
    update();
}

void CBattery::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int W = width();
    const int H = height();
    const int m = m_iMargin;

    // Body and terminal.
    QPen pen(Qt::gray, 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int left = (W - m_iBodyWidth - 5) / 2;
    const int top = (H - m_iBodyHeight) / 2;
    m_oBodyRect = QRectF(left, top, m_iBodyWidth, m_iBodyHeight);
    p.drawRoundedRect(m_oBodyRect, 2, 2);
    p.drawLine(QLineF(left + m_iBodyWidth + 5, top + 5, left + m_iBodyWidth + 5, top + m_iBodyHeight - 5));

    // Fill.
    p.setPen(Qt::NoPen);
    if (m_dShown <= 10)
        p.setBrush(QColor(204, 38, 38));
    else if (m_dShown <= 20)
        p.setBrush(QColor(198, 163, 0));
    else
        p.setBrush(QColor(50, 205, 51));
    // At level 50 the fill is (50 - 6) * 50 / 100 = 22 pixels wide; at level 0 nothing is drawn.
    const double dFill = (m_iBodyWidth - 2 * m) * m_dShown / 100.0;
    if (dFill > 0)
        p.drawRoundedRect(QRectF(left + m, top + m, dFill, m_iBodyHeight - 2 * m), 5, 5);

    // Charging bolt.
    if (m_iChargeState == 1) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        const int X = left + m;
        const int w = m_iBodyWidth;
        const int h = m_iBodyHeight;
        QPainterPath path;
        path.moveTo(X + w / 10, top + 9 * h / 20);
        path.lineTo(X + w / 5, top + 9 * h / 20);
        path.lineTo(X + 3 * w / 50, top + h - m);
        path.lineTo(X + w / 10, top + 11 * h / 20);
        path.lineTo(X, top + 11 * h / 20);
        path.lineTo(X + 7 * w / 50, top + m);
        path.closeSubpath();
        p.drawPath(path);
    }

    // Text.
    const QString t = text();
    if (!t.isEmpty()) {
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSize(10);
        f.setWeight(75);
        p.setFont(f);
        p.drawText(m_oBodyRect, Qt::AlignCenter, t);
    }
}
