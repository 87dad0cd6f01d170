/*
 * Builds the fixed shell of the main window: actions, menus, tool bar and docks, and the signal
 * connections between the parts it inherits. Two parallel lists drive the actions: a table of
 * texts and icons, and a list of member addresses in the same order, used both at construction and
 * when the language changes. At run time a display step passes fresh data to the views, the
 * settings and the parameter pane. The enabling rules read the core's settings for the channel in
 * view and grey out actions and pages that do not fit it. Commands and part signals end in slots
 * of this class or its base.
 */
#include "CMainWndBase.h"

#include "CNaviPane.h"
#include "CSettings.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmDock.h"
#include "CTvPmMdiArea.h"
#include "CTvPmParams.h"
#include "CTvPmToolPlacer.h"
#include "CTvPmView.h"
#include "CUdetect.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace {
// The actions in member order (CMainWndBase::actionMembers): object name,
// text (translated again on every language change), status tip (translated
// once, at start), tool-bar icon.
struct SActionDef
{
    // Becomes the QAction's object name; VT_ACTION makes it from the member's own spelling.
    const char* pszName;
    // Chinese source text, which is also the lookup key for tr(). It must stay untranslated here,
    // because retranslateActions() looks it up again after a switch. An & marks the letter or
    // character used as the menu mnemonic.
    const char* pszText;
    const char* pszTip;
    // File name only; createActions() puts the resource folder in front of it. An empty name
    // leaves the action without an icon.
    const char* pszIcon;
};

// The # operator turns the member into a string, so VT_ACTION(m_pQActStart, ...) yields the object
// name "m_pQActStart". The macro does not bind the row to the pointer of that name: that link
// comes only from the row's position.
#define VT_ACTION(member, text, tip, icon)                                                                   \
    {                                                                                                        \
#member, QT_TRANSLATE_NOOP("CMainWndBase", text), QT_TRANSLATE_NOOP("CMainWndBase", tip), icon       \
    }

// Row i describes the pointer at index i of actionMembers(). A new action needs its row and its
// address at the same position in both lists, or texts and icons land on the wrong commands.
const SActionDef kActions[] = {
    VT_ACTION(m_pQActQuit, "&退出", "退出", ""),
    VT_ACTION(m_pQActTraceHis, "脉冲迹线", "打开存储脉冲迹线历史数据的存储位置", ""),
    VT_ACTION(m_pQActCCDFHis, "统计迹线", "打开存储统计迹线历史数据的存储位置", ""),
    VT_ACTION(m_pQActLogHis, "数据统计", "打开存储数据统计历史数据的存储位置", ""),
    VT_ACTION(m_pQActAbout, "&关于", "关于", ""),
    VT_ACTION(m_pQActHelp, "&帮助文档", "帮助文档", ""),
    VT_ACTION(m_pQActDeveloper, "&开发者选项", "功率计调试面板", ""),
    VT_ACTION(m_pQActInstrInfo, "&仪器报告", "仪器信息报告窗口", ""),
    VT_ACTION(m_pQActScpiRecord, "&程控命令录制", "程控命令录制", ""),
    VT_ACTION(m_pQActFDO, "&频响偏置表", "频响偏置表", ""),
    VT_ACTION(m_pQActMultiPulse, "&多脉冲参数", "多脉冲参数", ""),
    VT_ACTION(m_pQActMultiPms, "&多设备测量", "多设备测量", ""),
    VT_ACTION(m_pQActUpgrade, "&固件升级", "固件升级", ""),
    VT_ACTION(m_pQActLanguage, "&中英文切换", "中英文切换", ""),
    VT_ACTION(m_pQActConnect, "&连接设备", "连接设备", "connect.png"),
    VT_ACTION(m_pQActDisconnect, "&断开设备", "断开设备", "disconnect.png"),
    VT_ACTION(m_pQActStart, "&开始", "开始测量", "start.png"),
    VT_ACTION(m_pQActStop, "&停止", "停止测量", "stop.png"),
    VT_ACTION(m_pQActTrace, "&脉冲迹线", "添加脉冲迹线", "trace.png"),
    VT_ACTION(m_pQActCCDF, "&统计迹线", "添加CCDF统计迹线", "ccdf.png"),
    VT_ACTION(m_pQActDigit, "&数值窗口", "添加功率数值显示窗口", "power.png"),
    VT_ACTION(m_pQActLog, "&数据统计", "数据统计", "datalog.png"),
    VT_ACTION(m_pQActDelete, "&删除当前", "删除当前", "delete.png"),
    VT_ACTION(m_pQActDeleteAll, "&删除所有", "删除所有", "delete_all.png"),
    VT_ACTION(m_pQActReset, "&恢复默认", "恢复默认", "reset.png"),
    VT_ACTION(m_pQActErrorList, "&错误列表", "错误列表", "errorlist.png"),
    VT_ACTION(m_pQActLan, "&网络配置", "网络配置", "lan.png"),
    VT_ACTION(m_pQActSaveRecall, "&存储/调用", "存储/调用", "save_recall.png"),
    VT_ACTION(m_pQActAutoSet, "&自动设置", "自动设置", "auto_set.png"),
};
#undef VT_ACTION
constexpr int kActionCount = int(sizeof(kActions) / sizeof(kActions[0]));
// Stops the build when a row is added or dropped without a matching change of this number, as a
// reminder to update actionMembers() too. It counts rows and cannot notice two that changed
// places.
static_assert(kActionCount == 29, "one entry per action member");

// The menu titles stay as source texts, marked for lupdate in the context CMainWndBase.
// createMenus() and retranslateTexts() both pass them to tr(), so the first title and a later one
// come from the same key.
const char* const kMenuFile = QT_TRANSLATE_NOOP("CMainWndBase", "&文件");
const char* const kMenuView = QT_TRANSLATE_NOOP("CMainWndBase", "&视图");
const char* const kMenuHelp = QT_TRANSLATE_NOOP("CMainWndBase", "&帮助");
const char* const kMenuAdvance = QT_TRANSLATE_NOOP("CMainWndBase", "&高级");
const char* const kMenuHistory = QT_TRANSLATE_NOOP("CMainWndBase", "历史数据");
} // namespace

// The order matters: createActions() fills the pointers that the connections, menus and tool bar
// then use. The document area and the docks are used here without being created, so the base class
// constructor must have set them up first.
CMainWndBase::CMainWndBase(QWidget* parent)
    : CMainWndVar(parent), m_pQMenuFile(nullptr), m_pQMenuView(nullptr), m_pQMenuHelp(nullptr),
      m_pQMenuAdvance(nullptr), m_pQMenuHistory(nullptr), m_pQToolBar(nullptr),
      m_pToolPlacer(new CTvPmToolPlacer(this, this))
{
    createActions();
    connectActions();
    createMenus();
    createToolBar();
    setCentralWidget(m_pMdiArea);
    placeDocks();
    connectParts();
    connectTools();
}

// Returns the addresses of the pointers, not their values, so createActions() can store new
// actions through the list while the members are still unset. Later callers dereference twice to
// reach the action.
QList<QAction**> CMainWndBase::actionMembers()
{
    return {&m_pQActQuit,       &m_pQActTraceHis,  &m_pQActCCDFHis,    &m_pQActLogHis,     &m_pQActAbout,
            &m_pQActHelp,       &m_pQActDeveloper, &m_pQActInstrInfo,  &m_pQActScpiRecord, &m_pQActFDO,
            &m_pQActMultiPulse, &m_pQActMultiPms,  &m_pQActUpgrade,    &m_pQActLanguage,   &m_pQActConnect,
            &m_pQActDisconnect, &m_pQActStart,     &m_pQActStop,       &m_pQActTrace,      &m_pQActCCDF,
            &m_pQActDigit,      &m_pQActLog,       &m_pQActDelete,     &m_pQActDeleteAll,  &m_pQActReset,
            &m_pQActErrorList,  &m_pQActLan,       &m_pQActSaveRecall, &m_pQActAutoSet};
}

void CMainWndBase::createActions()
{
    const QList<QAction**> listMembers = actionMembers();
    // The static_assert counts the table and this counts the member list; together they keep
    // listMembers.at(i) within range for each row.
    Q_ASSERT(listMembers.size() == kActionCount);
    for (int i = 0; i < kActionCount; ++i) {
        const SActionDef& def = kActions[i];
        auto* pAct = new QAction(tr(def.pszText), this);
        pAct->setObjectName(QLatin1String(def.pszName));
        pAct->setStatusTip(tr(def.pszTip));
        // Tests the first character, so an empty name skips the icon. As an example, "start.png"
        // becomes ":/image/images/toolbar/enbale/start.png".
        if (*def.pszIcon != '\0')
            pAct->setIcon(
                QIcon(QStringLiteral(":/image/images/toolbar/enbale/") + QLatin1String(def.pszIcon)));
        *listMembers.at(i) = pAct;
    }
    m_pQActQuit->setShortcut(QKeySequence(QStringLiteral("CTRL+Q")));
    // The standard keys take the platform's own bindings, usually Ctrl+O for connecting and Ctrl+S
    // for store/recall. They belong to the actions, so they work from the keyboard wherever the
    // action is shown, and not while it is disabled.
    m_pQActConnect->setShortcuts(QKeySequence::Open);
    m_pQActDelete->setShortcuts(QKeySequence::Delete);
    m_pQActSaveRecall->setShortcuts(QKeySequence::Save);
}

void CMainWndBase::connectActions()
{
    connect(m_pQActConnect, &QAction::triggered, this, &CMainWndBase::slot_connectPm);
    connect(m_pQActDisconnect, &QAction::triggered, this, &CMainWndBase::slot_disconnectPm);
    connect(m_pQActStart, &QAction::triggered, this, &CMainWndBase::slot_start);
    connect(m_pQActStop, &QAction::triggered, this, &CMainWndBase::slot_stop);
    connect(m_pQActTrace, &QAction::triggered, this, &CMainWndBase::slot_addTrace);
    connect(m_pQActCCDF, &QAction::triggered, this, &CMainWndBase::slot_addCCDF);
    connect(m_pQActDigit, &QAction::triggered, this, &CMainWndBase::slot_addDigit);
    connect(m_pQActLog, &QAction::triggered, this, &CMainWndBase::slot_addLog);
    connect(m_pQActDelete, &QAction::triggered, this, &CMainWndBase::slot_deleteOne);
    connect(m_pQActDeleteAll, &QAction::triggered, this, &CMainWndBase::slot_deleteAll);
    connect(m_pQActReset, &QAction::triggered, this, &CMainWndBase::slot_reset);
    connect(m_pQActErrorList, &QAction::triggered, this, &CMainWndBase::slot_openErrorList);
    connect(m_pQActLan, &QAction::triggered, this, &CMainWndBase::slot_configLan);
    connect(m_pQActSaveRecall, &QAction::triggered, this, &CMainWndBase::slot_saveRecall);
    connect(m_pQActAutoSet, &QAction::triggered, this, &CMainWndBase::slot_autoSet);
    connect(m_pQActQuit, &QAction::triggered, this, &CMainWndBase::slot_close);
    // One slot for the three history folders; it tells them apart by sender.
    connect(m_pQActTraceHis, &QAction::triggered, this, &CMainWndBase::slot_openHistoryDir);
    connect(m_pQActCCDFHis, &QAction::triggered, this, &CMainWndBase::slot_openHistoryDir);
    connect(m_pQActLogHis, &QAction::triggered, this, &CMainWndBase::slot_openHistoryDir);
    connect(m_pQActInstrInfo, &QAction::triggered, this, &CMainWndBase::slot_openInstrInfo);
    connect(m_pQActScpiRecord, &QAction::triggered, this, &CMainWndBase::slot_openMonitor);
    connect(m_pQActFDO, &QAction::triggered, this, &CMainWndBase::slot_openFDO);
    connect(m_pQActMultiPulse, &QAction::triggered, this, &CMainWndBase::slot_openMultiPulse);
    connect(m_pQActMultiPms, &QAction::triggered, this, &CMainWndBase::slot_openPmsPower);
    connect(m_pQActUpgrade, &QAction::triggered, this, &CMainWndBase::slot_upgrade);
    connect(m_pQActLanguage, &QAction::triggered, this, &CMainWndBase::slot_setLanguage);
    connect(m_pQActDeveloper, &QAction::triggered, this, &CMainWndBase::slot_openAdvanFunc);
    connect(m_pQActAbout, &QAction::triggered, this, &CMainWndBase::slot_openAbout);
    connect(m_pQActHelp, &QAction::triggered, this, &CMainWndBase::slot_openHelp);
}

void CMainWndBase::createMenus()
{
    QMenuBar* pBar = menuBar();
    m_pQMenuFile = pBar->addMenu(tr(kMenuFile));
    m_pQMenuHistory = m_pQMenuFile->addMenu(tr(kMenuHistory));
    m_pQMenuHistory->setStyleSheet(
        QStringLiteral("QMenu{border-image:url(:/image/images/menu/menu2nd_bkgd.png);}"));
    m_pQMenuHistory->addActions({m_pQActTraceHis, m_pQActCCDFHis, m_pQActLogHis});
    m_pQMenuFile->addAction(m_pQActQuit);

    // The settings dock has no entry: it cannot be hidden.
    m_pQMenuView = pBar->addMenu(tr(kMenuView));
    // These actions belong to the docks and are not in kActions. Qt takes their text from the
    // dock's window title and keeps their check mark in step with the dock, so
    // retranslateActions() does not touch them.
    m_pQMenuView->addAction(m_pDockNavi->toggleViewAction());
    m_pQMenuView->addAction(m_pDockParams->toggleViewAction());

    m_pQMenuAdvance = pBar->addMenu(tr(kMenuAdvance));
    m_pQMenuAdvance->addActions({m_pQActInstrInfo, m_pQActScpiRecord, m_pQActFDO, m_pQActMultiPulse,
                                 m_pQActMultiPms, m_pQActUpgrade, m_pQActLanguage, m_pQActDeveloper});

    m_pQMenuHelp = pBar->addMenu(tr(kMenuHelp));
    m_pQMenuHelp->addActions({m_pQActAbout, m_pQActHelp});
}

void CMainWndBase::createToolBar()
{
    m_pQToolBar = new QToolBar(this);
    m_pQToolBar->setObjectName(QStringLiteral("m_pQToolBar"));
    m_pQToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_pQToolBar->addActions({m_pQActConnect, m_pQActDisconnect});
    m_pQToolBar->addSeparator();
    m_pQToolBar->addActions({m_pQActStart, m_pQActStop});
    m_pQToolBar->addSeparator();
    m_pQToolBar->addActions(
        {m_pQActTrace, m_pQActCCDF, m_pQActDigit, m_pQActLog, m_pQActDelete, m_pQActDeleteAll});
    m_pQToolBar->addSeparator();
    m_pQToolBar->addActions({m_pQActReset, m_pQActErrorList});
    m_pQToolBar->addSeparator();
    m_pQToolBar->addActions({m_pQActLan, m_pQActSaveRecall, m_pQActAutoSet});
    // The commands' captions a point under the window's texts: with the style
    // file's tight spacing every command shows at the frame's minimum width in
    // both languages (a language switch steps them with every other widget).
    for (QAction* pAct : m_pQToolBar->actions()) {
        // widgetForAction() can return null, hence the check. A font set in pixels reports a point
        // size of -1, which the test below leaves alone; it also keeps the size from reaching 0. A
        // 10-point caption becomes 9.
        if (QWidget* pButton = m_pQToolBar->widgetForAction(pAct)) {
            QFont oFont = pButton->font();
            if (oFont.pointSize() > 1) {
                oFont.setPointSize(oFont.pointSize() - 1);
                pButton->setFont(oFont);
            }
        }
    }
    // Measurement starts once instruments are connected; automatic set-up
    // once the current channel is triggered.
    m_pQActStart->setEnabled(false);
    m_pQActAutoSet->setEnabled(false);

    // An empty, fixed strip first in the top row: it keeps the frame's logo
    // and title, which lie under the main window's top left corner, visible,
    // and makes the row at least 90 pixels high.
    auto* pStrip = new QToolBar(this);
    // The frame places this window at x = 40, so a strip 420 pixels wide ends near x = 460, just
    // past the title label, whose right edge is at 449. Change this width together with the label
    // geometry in CMainWnd.
    pStrip->setFixedSize(420, 90);
    pStrip->setMovable(false);
    addToolBar(Qt::TopToolBarArea, pStrip);
    addToolBar(m_pQToolBar);
}

void CMainWndBase::placeDocks()
{
    // The side docks run down to the bottom edge, beside the document area.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    // Docks added to the same side area are stacked in the order of the calls, so the parameter
    // dock sits above the navigation dock.
    addDockWidget(Qt::LeftDockWidgetArea, m_pDockParams);
    addDockWidget(Qt::LeftDockWidgetArea, m_pDockNavi);
    addDockWidget(Qt::RightDockWidgetArea, m_pDockSetts);
    // Clears just the tabbing flag and keeps the other options, so a dock dragged onto another
    // cannot hide it behind a tab.
    setDockOptions(dockOptions() & ~QMainWindow::AllowTabbedDocks);
    // The heights work as proportions where docks share a column: on the left, 630 to 222 gives
    // the parameter dock roughly three quarters. Qt adjusts them to the room available and to the
    // docks' minimum sizes.
    resizeDocks({m_pDockSetts, m_pDockParams, m_pDockNavi}, {500, 630, 222}, Qt::Vertical);
}

void CMainWndBase::connectParts()
{
    connect(m_pMdiArea, &CTvPmMdiArea::signal_mdiAreaChanged, this, &CMainWndBase::slot_arrangeSubWindows);
    // Qt also emits this with a null window when no sub-window is active any more, so the slot has
    // to cope with having no current view.
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainWndVar::slot_configureCurrentView);
    connect(m_pNaviPane, &CNaviPane::signal_currentPmChanged, this, &CMainWndBase::slot_selectPmByNavi);
    connect(m_pSettings, &CSettings::signal_currentPmChanged, this, &CMainWndBase::slot_setCurrentPowermeter);
    connect(m_pSettings, &CSettings::Signal_ZeroStartOrEnd, this, &CMainWndBase::slot_setMainRunning);
    connect(m_pSettings, &CSettings::Signal_ChanModeChanged, this, &CMainWndBase::slot_channelModeChanged);
    connect(m_pSettings, &CSettings::Signal_TrigMethChanged, this, &CMainWndBase::slot_triggerMethodChanged);
    connect(m_pSettings, &CSettings::signal_triggerSourceChanged, this,
            &CMainWndBase::slot_triggerSourceChanged);
    connect(m_pAcqData, &CTvPmAcqData::signal_sendPowermeterRemoved, this,
            &CMainWndBase::slot_dealPowermeterRemoved);
    // Queued, so the report runs from the event loop after the refusing call has returned, not in
    // the middle of the change. The two USB connections below are queued too, so plugging is
    // handled in this window's thread and outside the detector's own call.
    connect(m_pCore, &CTvPmCore::signal_changeRefused, this, &CMainWndBase::slot_reportChangeRefused,
            Qt::QueuedConnection);
    connect(m_pTimer, &QTimer::timeout, this, &CMainWndVar::slot_dataAcqandShow);
    // Without an explicit type Qt decides at each emit: a direct call if the receiver lives in the
    // emitting thread, a queued one otherwise.
    connect(this, &CMainWndVar::signal_acquireData, m_pAcqData, &CTvPmAcqData::slot_dataAcquisition);
    connect(m_pUdetect, &CUdetect::signal_usbPmPlugIn, this, &CMainWndBase::slot_USBPlugIn,
            Qt::QueuedConnection);
    connect(m_pUdetect, &CUdetect::signal_usbPmPlugOut, this, &CMainWndBase::slot_USBPlugOut,
            Qt::QueuedConnection);
}

// --- Display step and enabling rules --------------------------------------------

void CMainWndBase::updateDisplay()
{
    // Views read their data first, then the settings and the parameter pane follow. Entries of
    // m_pViews may be null and are skipped.
    for (CTvPmView* pView : m_pViews) {
        if (pView == nullptr)
            continue;
        pView->readData();
        // The running lamp blinks by the tick at its next redraw.
        pView->m_iTickCount = m_iTick;
    }
    m_pSettings->syncSettsFromPm();
    m_pParams->refreshForChan(paramChan());
}

void CMainWndBase::arrangeSubWnds()
{
    m_pMdiArea->arrangeWindows(0);
}

// For a change of instrument. The pane is cleared first, because applyChanState() at the end picks
// and enables its pages again; clearing later would undo that. The trace, statistics, network and
// developer actions are set only here, so a plain call of applyChanState() leaves them as they
// are.
void CMainWndBase::updateActionsState(int iHostType, int iParamPage)
{
    m_pParams->clearAll();
    m_pQActCCDF->setEnabled(m_pCore->findPeakChanBasic());
    m_pQActTrace->setEnabled(m_pCore->findPeakChan());
    m_pQActLan->setEnabled(m_pCore->findHostType2());
    m_pQActDeveloper->setEnabled(iHostType != 1);
    applyChanState(iParamPage);
}

void CMainWndBase::applyChanState(int iParamPage)
{
    // The channel in view, which the settings show: not always the current one.
    const int iChan = paramChan();
    // The three settings below are read for the current host and the channel in view together, so
    // m_iCurHost must already be up to date when this runs.
    const int iType = m_pCore->getChanType(iChan);
    const int iMode = m_pCore->getSettsValue_INT(ESI_CHAN_DET_MODE, m_iCurHost, iChan, 0);
    const int iMethod = m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, m_iCurHost, iChan, 0);
    const int iSource = m_pCore->getSettsValue_INT(ESI_TRIG_SOURCE, m_iCurHost, iChan, 0);
    m_pParams->showForChanType(iType, iParamPage);
    // A trace channel type is enough by itself; other types need both a nonzero mode and a nonzero
    // method. For such a type, mode 1 with method 0 leaves the action off, and mode 1 with method
    // 1 turns it on.
    m_pQActMultiPulse->setEnabled(CTvPmUsbDrv::isTraceChanType(iType) || (iMode != 0 && iMethod != 0));
    // Source 1 rules out automatic set-up even when the method is nonzero: method 1 with source 0
    // enables it, method 1 with source 1 does not.
    m_pQActAutoSet->setEnabled(iMethod != 0 && iSource != 1);
    m_pSettings->applyChanMode(iMode, iMethod);
    m_pParams->setPagesEnabled(iMode != 0, iMethod != 0);
}

void CMainWndBase::setSettingsChan(int iChan)
{
    // The container's echo of this change must not come back as a user's
    // choice of instrument.
    disconnect(m_pSettings, &CSettings::signal_currentPmChanged, this,
               &CMainWndBase::slot_setCurrentPowermeter);
    // Must stay between the disconnect and the connect. The reconnect restores exactly one
    // connection; leaving it out would cut the settings off from slot_setCurrentPowermeter(), and
    // repeating it would call that slot twice per change.
    m_pSettings->setCurrentChan(iChan);
    connect(m_pSettings, &CSettings::signal_currentPmChanged, this, &CMainWndBase::slot_setCurrentPowermeter);
}

void CMainWndBase::setToolsChan(int iChan)
{
    // Tools follow the channel by listening to this signal, so this class needs no list of the
    // open ones.
    emit signal_toolsChanChanged(iChan);
}

// CMainWnd calls this after it has installed the new translator; run earlier, tr() would still
// return the old language. The base class does its own texts first, then come the menu titles and
// the action texts.
void CMainWndBase::retranslateTexts()
{
    CMainWndVar::retranslateTexts();
    m_pQMenuFile->setTitle(tr(kMenuFile));
    m_pQMenuView->setTitle(tr(kMenuView));
    m_pQMenuHelp->setTitle(tr(kMenuHelp));
    m_pQMenuAdvance->setTitle(tr(kMenuAdvance));
    m_pQMenuHistory->setTitle(tr(kMenuHistory));
    retranslateActions();
}

void CMainWndBase::retranslateActions()
{
    // Status tips keep the language of the start.
    const QList<QAction**> listMembers = actionMembers();
    for (int i = 0; i < kActionCount; ++i)
        (*listMembers.at(i))->setText(tr(kActions[i].pszText));
}

// --- Measurement cycle commands -------------------------------------------------

void CMainWndBase::slot_start()
{
    startMeasuring(true);
}

void CMainWndBase::slot_stop()
{
    stopMeasuring(true);
}

// Takes Signal_ZeroStartOrEnd from the settings: a nonzero state switches measuring off, and 0
// switches it on. A sequence of 1 and then 0 therefore pauses the cycle and ends with it running.
void CMainWndBase::slot_setMainRunning(M_INT32 iState)
{
    // The end of an instrument operation starts measuring whatever the
    // state before it.
    switchMeasuring(iState == 0);
}
