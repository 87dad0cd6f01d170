// Gallery entries of the touch-layout host and its five pages, built on the
// panels of a hidden settings container and bound to the simulated peak
// sensor (host 1, channel 1) in normal mode with a continuous trigger.

#include "CChanSet.h"
#include "CMarkSet.h"
#include "CMeasSet.h"
#include "CPadChanSet.h"
#include "CPadMarkRefSet.h"
#include "CPadMeasSet.h"
#include "CPadTracSet.h"
#include "CPadTrigSet.h"
#include "CRefSet.h"
#include "CSettings.h"
#include "CTracSet.h"
#include "CTrigSet.h"
#include "CTvPmCore.h"
#include "CUsualSet.h"
#include "CZeroSet.h"
#include "Gallery.h"

#include <QFrame>
#include <QVBoxLayout>

#include <functional>

namespace {

// Every page is bound to this channel, even when it is shown for another channel type, as
// chanPage(EPCT_R31X) and measPage(EPCT_R305) are.
constexpr int kChan = 1;

// The channel in normal mode, triggered internally at a normal trigger mode:
// every control of the pages is on.
int boundChan()
{
    // Callers write boundChan() as the argument of a load call. Arguments are evaluated before the
    // call, so these four settings are in the core by the time the page loads.
    CTvPmCore& core = gallerySimCore();
    const int iHost = core.chan2host(kChan);
    // The core is shared by all entries, so the values are written again for each page rather than
    // relied on from an earlier one.
    core.setSettsValue(ESI_CHAN_DET_MODE, 1, iHost, kChan, 0);
    core.setSettsValue(ESI_TRIG_METHOD, 1, iHost, kChan, 0);
    core.setSettsValue(ESI_TRIG_SOURCE, 0, iHost, kChan, 0);
    core.setSettsValue(ESI_TRIG_MODE, 1, iHost, kChan, 0);
    return kChan;
}

// A dark frame as behind the settings dock, holding a hidden container whose
// panels the page calls and the widget that fnMake builds on them.
QWidget* framed(const std::function<QWidget*(CSettings*)>& fnMake)
{
    auto* pFrame = new QFrame;
    pFrame->setObjectName("GalleryUsualFrame");
    pFrame->setStyleSheet("QFrame#GalleryUsualFrame{ background-color: #002341; }"
                          "QLabel, QCheckBox, QRadioButton, QGroupBox{ color: white; }");
    // Made before the page, which takes pointers to its panels, and owned by the frame so that
    // those panels outlive this function.
    auto* pSettings = new CSettings(&gallerySimCore(), pFrame);
    // An explicit hide keeps the container from appearing when the frame is shown, as a child
    // widget otherwise would.
    pSettings->hide();
    auto* pLayout = new QVBoxLayout(pFrame);
    // Runs at once, before framed() returns, so the lambdas below may capture their parameters by
    // value and need not be kept.
    QWidget* pContent = fnMake(pSettings);
    pContent->setParent(pFrame);
    pLayout->addWidget(pContent);
    return pFrame;
}

template <class TPanel> TPanel* panel(CSettings* pSettings, CSettings::ESettsPanel ePanel)
{
    // The cast gives null when the panel is not a TPanel, so the type and the enumerator must
    // belong together, as CZeroSet and CSettings::ESP_ZERO do.
    return qobject_cast<TPanel*>(pSettings->panel(ePanel));
}

QWidget* host()
{
    return framed([](CSettings* pSettings) {
        // The host takes the whole container, where the single pages below take just the panels
        // they work on.
        auto* pHost = new CUsualSet(&gallerySimCore(), pSettings);
        pHost->GetChanInfoAndCheckSlot(boundChan());
        return pHost;
    });
}

QWidget* chanPage(int iChanType)
{
    return framed([iChanType](CSettings* pSettings) {
        auto* pPage = new CPadChanSet(&gallerySimCore(), panel<CChanSet>(pSettings, CSettings::ESP_CHAN),
                                      panel<CZeroSet>(pSettings, CSettings::ESP_ZERO));
        pPage->adaptToChanType(iChanType);
        pPage->loadChanSetts(boundChan(), iChanType);
        // This comes after the load and passes the mode by channel type: EPCT_R31X gives (0, 0)
        // although boundChan() stored detection mode 1, and EPCT_R314 gives (1, 0).
        pPage->adaptToChanMode(iChanType == EPCT_R31X ? 0 : 1, 0);
        return pPage;
    });
}

QWidget* trigPage()
{
    return framed([](CSettings* pSettings) {
        auto* pPage = new CPadTrigSet(&gallerySimCore(), panel<CTrigSet>(pSettings, CSettings::ESP_TRIG));
        pPage->adaptToChanType(EPCT_R314);
        pPage->loadChanSetts(boundChan(), EPCT_R314);
        return pPage;
    });
}

QWidget* tracPage(int iUnit)
{
    return framed([iUnit](CSettings* pSettings) {
        auto* pPage = new CPadTracSet(&gallerySimCore(), panel<CTracSet>(pSettings, CSettings::ESP_TRAC));
        SSensorSettings sChan;
        // The unit travels in a local record instead of through setSettsValue(), so this function
        // does not write it to the shared core; the other fields keep their defaults.
        sChan.iTracUnit = iUnit;
        pPage->adaptToChanType(EPCT_R314);
        pPage->loadChanSettsCopy(boundChan(), EPCT_R314, sChan);
        pPage->adaptToChanMode(1, 1);
        return pPage;
    });
}

QWidget* measPage(int iChanType)
{
    return framed([iChanType](CSettings* pSettings) {
        auto* pPage = new CPadMeasSet(&gallerySimCore(), panel<CMeasSet>(pSettings, CSettings::ESP_MEAS));
        // Only the first item is changed, and it must be set before the load. A directional type
        // gets gate value 2, the others 0.
        SMeasureSettings sMeas;
        // A directional sensor's reverse direction shows the longest type list.
        sMeas.measItems[0].iMeasFeed1Gate = CMeasBase::isDirChanType(iChanType) ? 2 : 0;
        pPage->adaptToChanType(iChanType);
        pPage->loadChanSettsCopy(boundChan(), iChanType, sMeas);
        return pPage;
    });
}

QWidget* markRefPage()
{
    return framed([](CSettings* pSettings) {
        auto* pPage = new CPadMarkRefSet(&gallerySimCore(), panel<CMarkSet>(pSettings, CSettings::ESP_MARK),
                                         panel<CRefSet>(pSettings, CSettings::ESP_REF));
        SSensorSettings sChan;
        sChan.dMarkTime1 = 10e-6;
        sChan.dMarkTime2 = 35e-6;
        sChan.dRefLine1 = -20.0;
        sChan.dRefLine2 = -10.0;
        pPage->adaptToChanType(EPCT_R314);
        pPage->loadChanSettsCopy(boundChan(), EPCT_R314, sChan);
        return pPage;
    });
}

} // namespace

void addUsualEntries(QList<GalleryEntry>& entries)
{
    // Here host is the function above, stored without being called; the frame, its hidden
    // container and the page are built anew on each call.
    entries << GalleryEntry{"usual_host", host};
    entries << GalleryEntry{"usual_chan", [] { return chanPage(EPCT_R314); }};
    entries << GalleryEntry{"usual_chan_type1", [] { return chanPage(EPCT_R31X); }};
    entries << GalleryEntry{"usual_trigger", trigPage};
    entries << GalleryEntry{"usual_trace_dbm", [] { return tracPage(0); }};
    entries << GalleryEntry{"usual_trace_watt", [] { return tracPage(1); }};
    entries << GalleryEntry{"usual_measure", [] { return measPage(EPCT_R314); }};
    entries << GalleryEntry{"usual_measure_dir", [] { return measPage(EPCT_R305); }};
    entries << GalleryEntry{"usual_markref", markRefPage};
}
