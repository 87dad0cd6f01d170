/*
 * Swaps the lamp's pixmap and centres it at absolute plot pixels, so axis changes do not move it.
 * showImage compares addresses, so callers have to pass the shared constants.
 */
#include "CTvPmPlotPilotLamp.h"

const char* const kLampCircleImage = ":/image/images/run/circle.png";
const char* const kLampRunImage = ":/image/images/run/run_border.png";
const char* const kLampPauseImage = ":/image/images/run/pause_border.png";

CTvPmPlotPilotLamp::CTvPmPlotPilotLamp(QCustomPlot* parentPlot)
    : QCPItemPixmap(parentPlot), m_bBlinkOn(true), m_iBlinkThreshold(0), m_pszShown(nullptr)
{
    setObjectName(QStringLiteral("CTvPmPlotPause"));
    topLeft->setType(QCPItemPosition::ptAbsolute);
    bottomRight->setType(QCPItemPosition::ptAbsolute);
    showImage(kLampCircleImage);
    connect(&m_oBlinkTimer, &QTimer::timeout, this, &CTvPmPlotPilotLamp::slot_blink);
}

void CTvPmPlotPilotLamp::showImage(const char* pszImage)
{
    // Loading and re-setting the same pixmap at every refresh costs time for
    // nothing; the images are constants, so their addresses identify them.
    if (m_pszShown == pszImage)
        return;
    // Recorded before loading, so a later call with the same pointer returns at once.
    m_pszShown = pszImage;
    setPixmap(QPixmap(QLatin1String(pszImage)));
}

void CTvPmPlotPilotLamp::centreOn(int cx, int cy)
{
    // Half sizes come from the pixmap, so an image must be set first; 30 x 30 at (50, 50) spans 35
    // to 65.
    const int iHalfW = pixmap().width() / 2;
    const int iHalfH = pixmap().height() / 2;
    topLeft->setCoords(cx - iHalfW, cy - iHalfH);
    bottomRight->setCoords(cx + iHalfW, cy + iHalfH);
}

void CTvPmPlotPilotLamp::slot_blink()
{
    m_bBlinkOn = !m_bBlinkOn;
    showImage(m_bBlinkOn ? kLampCircleImage : kLampRunImage);
}
