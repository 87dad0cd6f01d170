#pragma once
// Run/pause lamp in the corner of a graph. The graph shows the run image or the
// dark circle at its refreshes by the tick count of the display step, and the
// pause image when acquisition stops or the data become invalid.

#include <qcustomplot.h>

#include <QTimer>

// Images of the lamp, 30 x 30 pixels each.
extern const char* const kLampCircleImage;
extern const char* const kLampRunImage;
extern const char* const kLampPauseImage;

class CTvPmPlotPilotLamp : public QCPItemPixmap
{
    Q_OBJECT

public:
    explicit CTvPmPlotPilotLamp(QCustomPlot* parentPlot);

    // Shows one of the lamp images (nothing to do when it is already shown).
    void showImage(const char* pszImage);
    const char* shownImage() const { return m_pszShown; }
    // Centres the lamp on the pixel point (cx, cy) of the plot.
    void centreOn(int cx, int cy);

    // Not started by the program: the graph blinks the lamp at its refreshes.
    QTimer m_oBlinkTimer;
    bool m_bBlinkOn;
    // The run image is shown while the view's tick count is at most this value.
    int m_iBlinkThreshold;

public slots:
    void slot_blink();

private:
    const char* m_pszShown;
};
