#include "Gallery.h"

#include "CMainWnd.h"
#include "CNaviPane.h"
#include "CTvPmCore.h"

#include <QVBoxLayout>

namespace {
// The instrument list in its dock's width with three instruments, the second
// one lost. The host owns the core, so the core goes after the list.
QWidget* makeNaviPane()
{
    auto* host = new QWidget;
    host->setStyleSheet("background-color: #002341;");
    auto* core = new CTvPmCore(host);
    const char* const names[] = {"PM2021-A1000123", "PM2011-B2000456", "PM3101-C3000789"};
    for (int i = 0; i < 3; ++i) {
        STvPmInfo info;
        info.strName = QString::fromLatin1(names[i]);
        info.bValid = true;
        info.bConnected = true;
        core->m_mapPmInfo.insert(i, info);
    }
    auto* pane = new CNaviPane(core, host);
    pane->rebuildPmList();
    core->setPmConnState(1, false);
    pane->updatePmState(1);
    pane->selectPmRow(0);
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(pane);
    host->resize(290, 222);
    return host;
}

// The outer frame at its minimum size on a first start.
QWidget* makeFrame()
{
    auto* frame = new CMainWnd(nullptr);
    frame->setWindowState(Qt::WindowNoState);
    frame->resize(1680, 960);
    if (galleryLanguage() == 1)
        frame->slot_languageChanged(LANGUAGE_EN);
    return frame;
}
} // namespace

void addMainWndEntries(QList<GalleryEntry>& entries)
{
    entries.append({"NaviPane", makeNaviPane});
    entries.append({"MainFrame", makeFrame});
}
