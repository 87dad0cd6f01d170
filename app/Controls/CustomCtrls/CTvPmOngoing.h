/*
 * Holds the look of the indicator, such as its spoke sizes and colour, together with its rotation
 * state: a counter, a timer and a spinning flag. Accessors let the owner read the counter and the
 * flag, while a colour change schedules a repaint.
 */
#pragma once
// Rotating busy indicator: spokes fading behind the leading one.

#include <QColor>
#include <QWidget>

class QTimer;

class CTvPmOngoing : public QWidget
{
    Q_OBJECT
public:
    explicit CTvPmOngoing(QWidget* parent = nullptr);

    void setNumberOfLines(int iLines);
    void setLineLength(int iLength);
    void setLineWidth(int iWidth);
    void setInnerRadius(int iRadius);
    void setRevolutionsPerSecond(double dRevolutions);
    void setColor(const QColor& color)
    {
        m_oColor = color;
        // update() queues the repaint, so several changes made in one pass of the event loop end
        // in a single paint.
        update();
    }

    bool isSpinning() const { return m_bSpinning; }
    int currentCounter() const { return m_iCurrentCounter; }
    int timerInterval() const;
    // Colour of the spoke at the given distance behind the leading one.
    QColor spokeColor(int iDistance) const;

public slots:
    void slot_rotate();
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSize();
    void updateTimer();

    QColor m_oColor;
    double m_dMinTrailOpacity;
    double m_dTrailFadePercentage;
    int m_iNumberOfLines;
    int m_iLineLength;
    int m_iLineWidth;
    int m_iInnerRadius;
    double m_dRoundness;
    int m_iCurrentCounter;
    QTimer* m_pTimer;
    double m_dRevolutionsPerSecond;
    bool m_bSpinning;
};
