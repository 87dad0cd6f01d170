// The docks, panes and workers of the main window, one creation step each, in
// the order the constructor runs them. Each step creates its part at its
// place in that order; a part whose class belongs to another folder of the
// program is created here as soon as that folder is part of the build (see
// the README of this folder).

#include "CMainWndVar.h"

#include "CNaviPane.h"
#include "CTvPmAbout.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmDock.h"

#include <QScrollArea>
#include <QThread>

void CMainWndVar::createNaviPane()
{
    m_pNaviPane = new CNaviPane(m_pCore, this);
}

void CMainWndVar::createSettingsPane()
{
    // The settings container: m_pSettings = new CSettings(m_pCore, this).
}

void CMainWndVar::createAcqWorker()
{
    m_pAcqData = new CTvPmAcqData(m_pCore, m_pSettings, nullptr);
    m_pAcqData->setDataMutex(m_pDataMutex);
    m_pAcqThread = startWorkerThread(m_pAcqData, "acquisition");
}

void CMainWndVar::createUsbNotification()
{
    // USB device notification: the system's USB monitor, whose plug events
    // go to the USB detector.
}

void CMainWndVar::createUsbDetector()
{
    // m_pUdetect = new CUdetect(m_pCore, this), started with
    // QThread::InheritPriority.
}

void CMainWndVar::createLanAutoFind()
{
    // m_pLanAutoFind = new CTvPmLanAutoFind(nullptr);
    // m_pLanThread = startWorkerThread(m_pLanAutoFind, "lan-autofind").
}

void CMainWndVar::createUpgradeWorker()
{
    // m_pUpgrade = new CTvPmUpgrade(nullptr);
    // m_pUpgradeThread = startWorkerThread(m_pUpgrade, "upgrade");
    // signal_startUpgrade -> CTvPmUpgrade::slot_download.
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
    // Holds the settings container (m_pSettings) once it is created above.
    m_pDockSetts->setScrollWidgetNoTitle(new QWidget);
    m_pDockSetts->scrollArea()->widget()->setAutoFillBackground(false);
    m_pDockSetts->setMinimumWidth(370);
}

void CMainWndVar::createParamDock()
{
    m_pDockParams = new CTvPmDock(this, Qt::WindowFlags());
    m_pDockParams->setObjectName(QStringLiteral("ParamDisp"));
    // Holds the parameter table: m_pParams = new CTvPmParams(m_pCore, this).
    m_pDockParams->setScrollWidget(new QWidget);
    m_pDockParams->scrollArea()->widget()->setAutoFillBackground(false);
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
    // The parameter table re-sets its texts.
}

void CMainWndVar::retranslateSettingsPane()
{
    // CSettings::retranslateUi on m_pSettings.
}

void CMainWndVar::closeToolWindows()
{
    if (m_pAbout != nullptr)
        m_pAbout->close();
    // Then the debug pages, the SCPI recorder and the multi-pulse table are
    // closed, and the multi-instrument readout is closed and deleted.
}

void CMainWndVar::retranslateToolWindows()
{
    if (m_pAbout != nullptr)
        m_pAbout->retranslateTexts();
    // Then the debug pages, the SCPI recorder, the multi-pulse table and the
    // multi-instrument readout.
}
