/*
 * Shows the lamp purely through its style sheet: the constructor sets the run picture, and each
 * m_oTimer timeout flips m_bOn and applies a fresh sheet with the picture or with none.
 */
#include "CTvPmPilotLamp.h"

CTvPmPilotLamp::CTvPmPilotLamp(QWidget* parent) : QLabel(parent), m_bOn(true), m_iBlinkPeriod(5)
{
    setFixedSize(30, 30);
    // Must match the QLabel#CTvPmPilotLamp selector in lampStyle, or none of its rules apply.
    setObjectName("CTvPmPilotLamp");
    setStyleSheet(lampStyle(QStringLiteral("url(:/image/images/run/run.png);")));
    connect(&m_oTimer, &QTimer::timeout, this, &CTvPmPilotLamp::slot_blink);
}

QString CTvPmPilotLamp::lampStyle(const QString& image)
{
    // The image text has to bring its own closing semicolon, since the next property follows
    // directly.
    return QStringLiteral(
               "QLabel#CTvPmPilotLamp{    width: 30px;    height: 30px;    border: 1px solid #67B2FF;    "
               "border-radius: 15px;    background-color: transparent;    background-image: ") +
           image +
           QStringLiteral("    background-repeat: no-repeat;    background-position: center center;}");
}

void CTvPmPilotLamp::slot_blink()
{
    m_bOn = !m_bOn;
    setStyleSheet(
        lampStyle(m_bOn ? QStringLiteral("url(:/image/images/run/run.png);") : QStringLiteral("none;")));
}
