// Gallery entries of the measurement setup panels: the gate panel and the
// measurement panel, bound to the driver's built-in simulated instruments so
// that they show stored defaults (nothing is sent anywhere).

#include "CGateSet.h"
#include "CMeasSet.h"
#include "CTvPmCore.h"
#include "Gallery.h"

// Host 1 is a peak power meter with a peak sensor.
CTvPmCore* newGallerySimCore()
{
    auto* pCore = new CTvPmCore;
    pCore->setSimulate(true);
    pCore->simulateFind(4);
    int iRow = 0;
    for (int iHost : pCore->m_mapPmInfo.keys()) {
        pCore->setPmConnState(iHost, true);
        pCore->m_hashDevNumToHost.insert(iRow++, iHost);
    }
    return pCore;
}

// It lives as long as the process: destroyed with the statics it would outlive
// the application.
CTvPmCore& gallerySimCore()
{
    static CTvPmCore* s_pCore = newGallerySimCore();
    return *s_pCore;
}

namespace {

constexpr int kHost = 1;

QWidget* makeGatePanel()
{
    CTvPmCore& core = gallerySimCore();
    auto* pPanel = new CGateSet(&core);
    const int iChan = core.getHostFirstChan(kHost);
    pPanel->adaptToChanType(core.getChanType(iChan));
    pPanel->loadChanSetts(kHost, core.getPmHostType(kHost), iChan, core.getChanType(iChan));
    pPanel->adaptToChanMode(1, 1);
    return pPanel;
}

QWidget* makeMeasurePanel()
{
    CTvPmCore& core = gallerySimCore();
    auto* pPanel = new CMeasSet(&core);
    const int iChan = core.getHostFirstChan(kHost);
    pPanel->adaptToHostType(core.getPmHostType(kHost));
    pPanel->loadChanSetts(kHost, core.getPmHostType(kHost), iChan, core.getChanType(iChan));
    // Normal mode with a continuous trigger: every control of the sensor.
    pPanel->adaptToChanMode(1, 1);
    return pPanel;
}

} // namespace

void addMeasureEntries(QList<GalleryEntry>& entries)
{
    entries.append({"gate_panel", makeGatePanel});
    entries.append({"measure_panel", makeMeasurePanel});
}
