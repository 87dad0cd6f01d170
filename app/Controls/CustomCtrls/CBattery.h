#pragma once
// Painted battery gauge: body, fill coloured by level, a bolt and a sweeping fill
// while on mains, the charge as text ("X" without a battery).

#include <QRectF>
#include <QWidget>

class QTimer;

class CBattery : public QWidget
{
    Q_OBJECT
public:
    explicit CBattery(QWidget* parent = nullptr);
    ~CBattery() override;

    // 0 when stored; -1 when outside [min, max], not a number, or already shown.
    int setValue(double dValue);
    // 0 on battery, 1 on mains (animated), -1 no battery, anything else unknown.
    void setChargeState(int iState);
    void setStatus(int iState, double dPercent);

    double value() const { return m_dValue; }
    double shownLevel() const { return m_dShown; }
    int chargeState() const { return m_iChargeState; }
    bool isAnimating() const;
    // The text the gauge shows for its state.
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animateStep();

    double m_dValue;
    double m_dShown;
    double m_dMin;
    double m_dMax;
    int m_iMargin;
    int m_iBodyWidth;
    int m_iBodyHeight;
    QRectF m_oBodyRect;
    QTimer* m_pTimer;
    int m_iChargeState;
};
