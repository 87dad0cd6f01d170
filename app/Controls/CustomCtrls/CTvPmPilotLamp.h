#pragma once
// Round run/pause lamp of the numeric readout: a 30-pixel circle whose picture the
// owner switches through the style sheet (or slot_blink when its timer runs).

#include <QLabel>
#include <QTimer>

class CTvPmPilotLamp : public QLabel
{
    Q_OBJECT
public:
    explicit CTvPmPilotLamp(QWidget* parent = nullptr);

    // Lamp style sheet with the given background image, e.g.
    // "url(:/image/images/run/run.png);" or "none;".
    static QString lampStyle(const QString& image);

    QTimer m_oTimer;
    bool m_bOn;
    qint32 m_iBlinkPeriod;

public slots:
    void slot_blink();
};
