#pragma once
// Battery indicator of the panel display mode: polls the computer's power supply
// (Linux sysfs, /sys/class/power_supply) once a second and drives a CBattery.

#include <QString>
#include <QWidget>

class CBattery;
class QHBoxLayout;
class QTimer;

// The system power status in the terms the gauge understands.
struct SPowerStatus
{
    // 0 on battery, 1 on mains, 255 unknown.
    int iAcLine = 255;
    // 128 no system battery, 255 unknown, otherwise 0.
    int iBatteryFlag = 255;
    // 0..100, or 255 when unknown.
    int iPercent = 255;
};

class CBatteryDisp : public QWidget
{
    Q_OBJECT
public:
    explicit CBatteryDisp(QWidget* parent = nullptr);
    ~CBatteryDisp() override;

    void startPolling();
    void stopPolling();
    void setStatus(int iState, double dPercent);
    CBattery* battery() const { return m_pBattery; }

    // Folder that holds the power-supply entries (tests point it at a fixture).
    void setPowerSupplyRoot(const QString& strRoot) { m_strRoot = strRoot; }
    static SPowerStatus readPowerStatus(const QString& strRoot);

public slots:
    void AcqAndShow();

private:
    CBattery* m_pBattery;
    QHBoxLayout* m_pLayout;
    QTimer* m_pTimer;
    QString m_strRoot;
};
