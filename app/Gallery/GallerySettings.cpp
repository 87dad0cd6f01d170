// Gallery entries of the instrument settings panels, unbound (no instrument):
// each panel as the settings dock shows it for a channel type and mode.
#include "Gallery.h"

#include "CChanSet.h"
#include "CTgMeSet.h"
#include "CTracSet.h"
#include "CTrigSet.h"
#include "CZeroSet.h"

#include <QFrame>

namespace {

// The settings dock's dark background around one panel.
QWidget* dock(CTvPmSettsBase* pPanel)
{
    auto* pHost = new QFrame;
    // The style sheet below selects the frame by this name. Without it the background rule would
    // also match labels, because QLabel derives from QFrame.
    pHost->setObjectName("GallerySettsDock");
    pHost->setStyleSheet("QFrame#GallerySettsDock{ background-color: #002341; }"
                         "QLabel, QCheckBox{ color: white; }");
    pPanel->setParent(pHost);
    pPanel->move(10, 10);
    // The size is read once and no layout follows later changes, so a panel must be fully adapted
    // before it is passed in. The added 20 leaves 10 pixels on each side: a 300 x 200 panel gets a
    // 320 x 220 frame.
    pHost->resize(pPanel->width() + 20, pPanel->height() + 20);
    return pHost;
}

QWidget* chanPanel(int iChanType)
{
    auto* p = new CChanSet(nullptr);
    p->adaptToChanType(iChanType);
    p->adaptToChanMode(1, 0);
    return dock(p);
}

QWidget* tracePanel(int iUnit)
{
    auto* p = new CTracSet(nullptr);
    p->adaptToChanType(EPCT_R312);
    // adaptToTraceUnit() takes no argument, so the unit has to be set on the panel before that
    // call.
    p->setUiTraceUnit(iUnit);
    p->adaptToTraceUnit();
    p->adaptToChanMode(1, 1);
    return dock(p);
}

QWidget* zeroPanel(int iChanType)
{
    auto* p = new CZeroSet(nullptr);
    p->adaptToChanType(iChanType);
    p->adaptToChanMode(1);
    return dock(p);
}

QWidget* trigMethPanel()
{
    auto* p = new CTgMeSet(nullptr);
    p->setUiTrigMethod(1);
    return dock(p);
}

QWidget* triggerPanel()
{
    auto* p = new CTrigSet(nullptr);
    p->adaptToChanType(EPCT_R312);
    p->adaptToChanMode(1, 1);
    p->setUiTrigMode(1);
    return dock(p);
}

} // namespace

void addSettingsEntries(QList<GalleryEntry>& entries)
{
    // An entry calls its function without arguments, so panels that need a channel type or unit
    // are wrapped in lambdas; the last two functions go in as they are.
    entries << GalleryEntry{"setts_chan", [] { return chanPanel(EPCT_R312); }};
    entries << GalleryEntry{"setts_chan_type1", [] { return chanPanel(EPCT_R31X); }};
    entries << GalleryEntry{"setts_trace_dbm", [] { return tracePanel(0); }};
    entries << GalleryEntry{"setts_trace_watt", [] { return tracePanel(1); }};
    entries << GalleryEntry{"setts_zero", [] { return zeroPanel(EPCT_R312); }};
    entries << GalleryEntry{"setts_zero_type1", [] { return zeroPanel(EPCT_R31X); }};
    entries << GalleryEntry{"setts_trigmeth", trigMethPanel};
    entries << GalleryEntry{"setts_trigger", triggerPanel};
}
