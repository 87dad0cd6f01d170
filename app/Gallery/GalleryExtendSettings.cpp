// Gallery entries of the settings container and the panels of its extend
// page, unbound (no instrument), each in the state a bound channel of the
// matching type would give it.

#include "CBurstSet.h"
#include "CCCDFSet.h"
#include "CMarkSet.h"
#include "CMoreSet.h"
#include "CPDefSet.h"
#include "CRefSet.h"
#include "CSettings.h"
#include "Gallery.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QVBoxLayout>

namespace {

// The dock's backdrop behind a panel.
QWidget* inDock(CTvPmSettsBase* pPanel)
{
    auto* pHost = new QFrame;
    pHost->setStyleSheet("QFrame{background-color:#002341;}");
    auto* pLay = new QVBoxLayout(pHost);
    pLay->setContentsMargins(10, 10, 10, 10);
    pPanel->setParent(pHost);
    pLay->addWidget(pPanel);
    pPanel->show();
    return pHost;
}

QWidget* makeContainer()
{
    auto* pSettings = new CSettings(nullptr);
    // As the settings dock shows it.
    pSettings->setProperty("TvPmType", "dock");
    pSettings->setAttribute(Qt::WA_StyledBackground);
    pSettings->resize(360, 860);
    // The page these panels stand on.
    pSettings->findChild<QButtonGroup*>()->button(CSettings::EPG_EXTEND)->click();
    return pSettings;
}

} // namespace

void addExtendSettingsEntries(QList<GalleryEntry>& entries)
{
    entries << GalleryEntry{"setts_container", makeContainer};
    entries << GalleryEntry{"setts_ccdf", [] {
                                auto* p = new CCCDFSet(nullptr);
                                p->adaptToChanType(EPCT_R312);
                                p->adaptToChanMode(1, 0);
                                return inDock(p);
                            }};
    entries << GalleryEntry{"setts_ccdf_threshold", [] {
                                auto* p = new CCCDFSet(nullptr);
                                p->adaptToChanType(EPCT_R304);
                                return inDock(p);
                            }};
    entries << GalleryEntry{"setts_marker", [] { return inDock(new CMarkSet(nullptr)); }};
    entries << GalleryEntry{"setts_reference", [] { return inDock(new CRefSet(nullptr)); }};
    entries << GalleryEntry{"setts_pulsedef", [] {
                                auto* p = new CPDefSet(nullptr);
                                p->adaptToChanMode(1);
                                return inDock(p);
                            }};
    entries << GalleryEntry{"setts_more", [] { return inDock(new CMoreSet(nullptr)); }};
    entries << GalleryEntry{"setts_burst", [] {
                                auto* p = new CBurstSet(nullptr);
                                p->adaptToChanType(EPCT_R304);
                                return inDock(p);
                            }};
}
