// The docks, panes and workers of the main window, one creation step each, in
// the order the constructor runs them (see the README of this folder).

#include "CMainWndVar.h"

#include "CNaviPane.h"
#include "CSettings.h"
#include "CTvPmAbout.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmDock.h"
#include "CTvPmLanAutoFind.h"
#include "CTvPmMonitor.h"
#include "CTvPmParamPulses.h"
#include "CTvPmParams.h"
#include "CTvPmServiceAccess.h"
#include "CTvPmShowAll.h"
#include "CTvPmUpgrade.h"
#include "CUdetect.h"

#include <QScrollArea>
#include <QThread>

void CMainWndVar::createNaviPane()
{
    m_pNaviPane = new CNaviPane(m_pCore, this);
}

void CMainWndVar::createSettingsPane()
{
    m_pSettings = new CSettings(m_pCore, this);
}

void CMainWndVar::createAcqWorker()
{
    m_pAcqData = new CTvPmAcqData(m_pCore, m_pSettings, nullptr);
    m_pAcqData->setDataMutex(m_pDataMutex);
    // Runs on the worker's thread once it takes up a request (after any pass
    // that was running): the next tick may then send another one.
    connect(this, &CMainWndVar::signal_acquireData, m_pAcqData,
            [this](M_INT32) { m_bAcqRequestPending = false; });
    m_pAcqThread = startWorkerThread(m_pAcqData, "acquisition");
    // The display step's settings refresh asks the instruments from there.
    m_pCore->setWorkerQueue([this](std::function<void()> fn) { m_pAcqData->runQueued(std::move(fn)); });
}

void CMainWndVar::createUsbDetector()
{
    // The detector owns the system's USB device notifications (a udev
    // monitor on the GUI thread) and turns them into plug signals; its own
    // thread does nothing and ends at once.
    m_pUdetect = new CUdetect(m_pCore, this);
    m_pUdetect->start(QThread::InheritPriority);
}

void CMainWndVar::createLanAutoFind()
{
    m_pLanAutoFind = new CTvPmLanAutoFind(nullptr);
    m_pLanThread = startWorkerThread(m_pLanAutoFind, "lan-autofind");
}

void CMainWndVar::createUpgradeWorker()
{
    m_pUpgrade = new CTvPmUpgrade(nullptr);
    m_pUpgradeThread = startWorkerThread(m_pUpgrade, "upgrade");
    // Queued: the download runs on the upgrade thread.
    connect(this, &CMainWndVar::signal_startUpgrade, m_pUpgrade, &CTvPmUpgrade::slot_download);
}

void CMainWndVar::createNaviDock()
{
    m_pDockNavi = new CTvPmDock(this, Qt::WindowFlags());
    m_pDockNavi->setAllowedAreas(Qt::LeftDockWidgetArea);
    m_pDockNavi->setContentWidget(m_pNaviPane);
    m_pDockNavi->setMinimumWidth(290);
}

void CMainWndVar::createSettingsDock()
{
    m_pDockSetts = new CTvPmDock(this, Qt::WindowFlags());
    m_pDockSetts->setWindowTitle(tr("通用设置"));
    m_pDockSetts->setAllowedAreas(Qt::RightDockWidgetArea);
    m_pDockSetts->setScrollWidgetNoTitle(m_pSettings);
    // The dock's dark frame shows through around the panels.
    m_pSettings->setAutoFillBackground(false);
    m_pDockSetts->setMinimumWidth(370);
}

void CMainWndVar::createParamDock()
{
    m_pDockParams = new CTvPmDock(this, Qt::WindowFlags());
    m_pDockParams->setObjectName(QStringLiteral("ParamDisp"));
    m_pParams = new CTvPmParams(m_pCore, this);
    m_pDockParams->setScrollWidget(m_pParams);
    m_pParams->setAutoFillBackground(false);
    m_pDockParams->setAllowedAreas(Qt::LeftDockWidgetArea);
    m_pDockParams->setMinimumWidth(290);
}

void CMainWndVar::applyDockTitles()
{
    m_pDockNavi->setWindowTitle(tr("导航栏"));
    m_pDockParams->setWindowTitle(tr("参数显示"));
}

void CMainWndVar::retranslateParamPane()
{
    m_pParams->retranslateTexts();
}

void CMainWndVar::retranslateSettingsPane()
{
    m_pSettings->retranslateUi();
}

void CMainWndVar::closeToolWindows()
{
    if (m_pAbout != nullptr)
        m_pAbout->close();
    // The debug pages and the tools window: neither has a parent that would
    // take it along.
    m_pServiceAccess->closeAll();
    if (m_pMonitor != nullptr)
        m_pMonitor->close();
    if (CTvPmParamPulses* pPulses = shownWindow(m_pParamPulses))
        pPulses->close();
    // The readout goes at once: the worker no longer fetches for it.
    if (CTvPmShowAll* pShowAll = shownWindow(m_pShowAll)) {
        pShowAll->close();
        delete pShowAll;
    }
}

void CMainWndVar::retranslateToolWindows()
{
    if (m_pAbout != nullptr)
        m_pAbout->retranslateTexts();
    m_pServiceAccess->retranslateTexts();
    if (m_pMonitor != nullptr)
        m_pMonitor->retranslateTexts();
    if (CTvPmParamPulses* pPulses = shownWindow(m_pParamPulses))
        pPulses->retranslateTexts();
    if (CTvPmShowAll* pShowAll = shownWindow(m_pShowAll))
        pShowAll->retranslateTexts();
}
