// The main window's actions, menus and tool bar: texts, tips, icons and
// shortcuts of the 29 actions, the menu bar and the tool bar in their order,
// which action and which signal of the main window's parts reaches which
// slot, the enabling rules by the connected instruments' capabilities and
// the current channel's settings, the View menu, and the language switch.
#include "CMainWndEx.h"
#include "CNaviPane.h"
#include "CSettings.h"
#include "CTvPmAcqData.h"
#include "CTvPmDock.h"
#include "CTvPmMdiArea.h"
#include "CTvPmParams.h"
#include "CUdetect.h"
#include "CoreDataLock.h"
#include "CoreHandTable.h"
#include "MainWndTestSupport.h"
#include "TempWorkDir.h"
#include "VtResources.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {
// The shared probe opens the command slots, so that a test can name them.
using CActionsProbe = CMainWndProbe;

using Slot = void (CMainWndBase::*)();

// Each action and the slot its triggered signal reaches.
const QList<QPair<QString, Slot>>& actionSlots()
{
    // Used twice: its names become the data rows of actionsReachTheirSlots, and the test then
    // looks the slot up by name. Naming a slot through the probe gets past its protected access,
    // while the pointer still has the base class's type. The last slot belongs to CMainWndEx, and
    // a member pointer of a derived class converts to one of its base only by an explicit cast.
    static const QList<QPair<QString, Slot>> s_list{
        {"m_pQActQuit", &CActionsProbe::slot_close},
        {"m_pQActTraceHis", &CActionsProbe::slot_openHistoryDir},
        {"m_pQActCCDFHis", &CActionsProbe::slot_openHistoryDir},
        {"m_pQActLogHis", &CActionsProbe::slot_openHistoryDir},
        {"m_pQActAbout", &CActionsProbe::slot_openAbout},
        {"m_pQActHelp", &CActionsProbe::slot_openHelp},
        {"m_pQActDeveloper", &CActionsProbe::slot_openAdvanFunc},
        {"m_pQActInstrInfo", &CActionsProbe::slot_openInstrInfo},
        {"m_pQActScpiRecord", &CActionsProbe::slot_openMonitor},
        {"m_pQActFDO", &CActionsProbe::slot_openFDO},
        {"m_pQActMultiPulse", &CActionsProbe::slot_openMultiPulse},
        {"m_pQActMultiPms", &CActionsProbe::slot_openPmsPower},
        {"m_pQActUpgrade", &CActionsProbe::slot_upgrade},
        {"m_pQActLanguage", &CActionsProbe::slot_setLanguage},
        {"m_pQActConnect", &CActionsProbe::slot_connectPm},
        {"m_pQActDisconnect", &CActionsProbe::slot_disconnectPm},
        {"m_pQActStart", &CActionsProbe::slot_start},
        {"m_pQActStop", &CActionsProbe::slot_stop},
        {"m_pQActTrace", &CActionsProbe::slot_addTrace},
        {"m_pQActCCDF", &CActionsProbe::slot_addCCDF},
        {"m_pQActDigit", &CActionsProbe::slot_addDigit},
        {"m_pQActLog", &CActionsProbe::slot_addLog},
        {"m_pQActDelete", &CActionsProbe::slot_deleteOne},
        {"m_pQActDeleteAll", &CActionsProbe::slot_deleteAll},
        {"m_pQActReset", &CActionsProbe::slot_reset},
        {"m_pQActErrorList", &CActionsProbe::slot_openErrorList},
        {"m_pQActLan", &CActionsProbe::slot_configLan},
        {"m_pQActSaveRecall", &CActionsProbe::slot_saveRecall},
        {"m_pQActAutoSet", &CActionsProbe::slot_autoSet},
        {"m_pQActSelParam", static_cast<Slot>(&CMainWndEx::slot_selectParam)},
    };
    return s_list;
}

// The connections from the main window's parts to its slots: each takes its
// connection away and says whether there was one.
using PartLink = std::function<bool(CActionsProbe&)>;
// Each function changes the window it is given: after it returns true the link is gone, so a
// window can't be used again for the same check. The map keeps its names sorted, and the data rows
// come in that order rather than in the order written here.
const QMap<QString, PartLink>& partLinks()
{
    using W = CActionsProbe;
    static const QMap<QString, PartLink> s_map{
        {"area changed",
         [](W& w) {
             // The pointer form of disconnect returns true only if it found a connection of this
             // very signal to this very slot of w.
             return QObject::disconnect(w.m_pMdiArea, &CTvPmMdiArea::signal_mdiAreaChanged, &w,
                                        &W::slot_arrangeSubWindows);
         }},
        {"window activated",
         [](W& w) {
             return QObject::disconnect(w.m_pMdiArea, &QMdiArea::subWindowActivated, &w,
                                        &W::slot_configureCurrentView);
         }},
        {"row clicked",
         [](W& w) {
             return QObject::disconnect(w.m_pNaviPane, &CNaviPane::signal_currentPmChanged, &w,
                                        &W::slot_selectPmByNavi);
         }},
        {"instrument chosen",
         [](W& w) {
             return QObject::disconnect(w.m_pSettings, &CSettings::signal_currentPmChanged, &w,
                                        &W::slot_setCurrentPowermeter);
         }},
        {"zeroing",
         [](W& w) {
             return QObject::disconnect(w.m_pSettings, &CSettings::Signal_ZeroStartOrEnd, &w,
                                        &W::slot_setMainRunning);
         }},
        {"channel mode",
         [](W& w) {
             // This signal reaches two slots, this one and the one in the next entry. They are
             // separate entries so that losing one of them shows even while the other still works.
             return QObject::disconnect(w.m_pSettings, &CSettings::Signal_ChanModeChanged, &w,
                                        &W::slot_channelModeChanged);
         }},
        {"channel mode, windows",
         [](W& w) {
             return QObject::disconnect(w.m_pSettings, &CSettings::Signal_ChanModeChanged, &w,
                                        &CMainWndEx::slot_chanModeChangeSubWnd);
         }},
        {"trigger method",
         [](W& w) {
             return QObject::disconnect(w.m_pSettings, &CSettings::Signal_TrigMethChanged, &w,
                                        &W::slot_triggerMethodChanged);
         }},
        {"trigger source",
         [](W& w) {
             return QObject::disconnect(w.m_pSettings, &CSettings::signal_triggerSourceChanged, &w,
                                        &W::slot_triggerSourceChanged);
         }},
        {"instrument lost",
         [](W& w) {
             return QObject::disconnect(w.m_pAcqData, &CTvPmAcqData::signal_sendPowermeterRemoved, &w,
                                        &W::slot_dealPowermeterRemoved);
         }},
        {"trace failed",
         [](W& w) {
             return QObject::disconnect(w.m_pAcqData, &CTvPmAcqData::signal_traceFailed, &w,
                                        &CMainWndEx::slot_dealTraceFailed);
         }},
        {"overload",
         [](W& w) {
             return QObject::disconnect(w.m_pAcqData, &CTvPmAcqData::signal_overloadAppeared, &w,
                                        &CMainWndEx::slot_dealPowerOverload);
         }},
        {"timer",
         [](W& w) { return QObject::disconnect(w.m_pTimer, &QTimer::timeout, &w, &W::slot_dataAcqandShow); }},
        {"data request",
         [](W& w) {
             // The direction is reversed here: the window is the sender and the acquisition worker
             // the receiver.
             return QObject::disconnect(&w, &CMainWndVar::signal_acquireData, w.m_pAcqData,
                                        &CTvPmAcqData::slot_dataAcquisition);
         }},
        {"usb plug in",
         [](W& w) {
             // The detector is looked up by its type among the window's descendants, so this entry
             // also relies on the window owning it.
             auto* pDetect = w.findChild<CUdetect*>();
             return QObject::disconnect(pDetect, &CUdetect::signal_usbPmPlugIn, &w, &W::slot_USBPlugIn);
         }},
        {"usb plug out",
         [](W& w) {
             auto* pDetect = w.findChild<CUdetect*>();
             return QObject::disconnect(pDetect, &CUdetect::signal_usbPmPlugOut, &w, &W::slot_USBPlugOut);
         }},
    };
    return s_map;
}

// Null when the window has no such action, which callers that take a name from a data row check
// first.
QAction* action(QObject& wnd, const QString& strName)
{
    // Only actions whose direct parent is the window are found; an action of the same name inside
    // a pane or a dock would not be returned.
    return wnd.findChild<QAction*>(strName, Qt::FindDirectChildrenOnly);
}

// Tool-bar entries as text, "|" for a separator and "(hidden)" after an
// entry the bar does not show.
QStringList toolBarEntries(QToolBar* pBar)
{
    // The bar's action list also contains the invisible entries, so hidden ones keep their place
    // in the result and can be compared in order.
    QStringList list;
    for (QAction* pAct : pBar->actions()) {
        QString str = pAct->isSeparator() ? QStringLiteral("|") : pAct->text();
        // A widget placed in the bar is represented by an action without text of its own, so the
        // text comes from the button. This is how the More button gets its name into the list.
        if (auto* pBtn = qobject_cast<QToolButton*>(pBar->widgetForAction(pAct)); pBtn && str.isEmpty())
            str = pBtn->text();
        // Applies to separators as well: a hidden one reads "| (hidden)".
        if (!pAct->isVisible())
            str += QStringLiteral(" (hidden)");
        list << str;
    }
    return list;
}

QStringList menuEntries(QMenu* pMenu)
{
    // An entry that opens a submenu is written as the submenu's title with ">" after it, so
    // "历史数据>" is a menu and "&退出" a plain command.
    QStringList list;
    for (QAction* pAct : pMenu->actions())
        list << (pAct->menu() ? pAct->menu()->title() + QStringLiteral(">") : pAct->text());
    return list;
}

// A hand-made instrument table: host 0 with the channel types given, host 1
// a second instrument with one average-only channel.
void addHosts(CMainWndProbe& w, int iHostType, std::initializer_list<SHandChan> chans, bool bLan)
{
    addHandHost(*w.core(), 0, iHostType, true, 0, "PK-0001", chans);
    addHandHost(*w.core(), 1, 3, true, 4, "AV-0002", {{4, 3, "S-4", true}});
    // Written in both cases, so the state of the LAN action depends on bLan alone and not on what
    // the table was filled with.
    w.core()->m_mapPmInfo[0].iRemoteWay = bLan ? ERW_TCPIP : ERW_USB;
    // Set directly, without going through the instrument list or the settings container; the tests
    // then call updateActionsState themselves.
    w.m_iCurHost = 0;
}

// The three values go to the current channel of host 0, so addHosts must have filled the table
// before this is called.
void setChanState(CMainWndProbe& w, int iMode, int iMethod, int iSource)
{
    CTvPmCore& c = *w.core();
    const int iChan = c.getHostCurChan(0);
    QMutexLocker lock(c.dataMutex()); // as a panel writes the store
    c.setSettsValue(ESI_CHAN_DET_MODE, iMode, 0, iChan, 0);
    c.setSettsValue(ESI_TRIG_METHOD, iMethod, 0, iChan, 0);
    c.setSettsValue(ESI_TRIG_SOURCE, iSource, 0, iChan, 0);
}
} // namespace

class TstMainwndActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    // A fresh working folder for each test function and each data row, so files left by one run
    // can't be seen by the next.
    void init() { m_pDir = std::make_unique<TempWorkDir>(); }
    void cleanup()
    {
        // The user rights and the language belong to the whole process, not to a window. Qt Test
        // calls cleanup after a failed check too, so a test that stops halfway doesn't leave
        // English texts or widened rights to the next one.
        g_bAuthority = false;
        vtInstallLanguage(0);
        m_pDir.reset();
    }
    void actionTextsTipsIcons_data();
    void actionTextsTipsIcons();
    void shortcuts();
    void menuBar();
    void toolBar();
    void actionsReachTheirSlots_data();
    void actionsReachTheirSlots();
    void partsReachTheirSlots_data();
    void partsReachTheirSlots();
    void enablingRules_data();
    void enablingRules();
    void userRightsWidenTrace();
    void viewMenuHidesTheSideDocks();
    void languageSwitch();

private:
    std::unique_ptr<TempWorkDir> m_pDir;
};

void TstMainwndActions::actionTextsTipsIcons_data()
{
    // The column names and types have to match the QFETCH lines of the test function; a mismatch
    // shows only at run time.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("icon");
    QTest::newRow("quit") << "m_pQActQuit"
                          << "&退出"
                          << "退出" << false;
    QTest::newRow("trace history") << "m_pQActTraceHis"
                                   << "脉冲迹线"
                                   << "打开存储脉冲迹线历史数据的存储位置" << false;
    // The ampersand marks the mnemonic and belongs to the action's text; the status tip has none.
    QTest::newRow("developer") << "m_pQActDeveloper"
                               << "&开发者选项"
                               << "功率计调试面板" << false;
    QTest::newRow("connect") << "m_pQActConnect"
                             << "&连接设备"
                             << "连接设备" << true;
    QTest::newRow("start") << "m_pQActStart"
                           << "&开始"
                           << "开始测量" << true;
    QTest::newRow("digital") << "m_pQActDigit"
                             << "&数值窗口"
                             << "添加功率数值显示窗口" << true;
    QTest::newRow("auto set") << "m_pQActAutoSet"
                              << "&自动设置"
                              << "自动设置" << true;
    QTest::newRow("param select") << "m_pQActSelParam"
                                  << "&参数选择"
                                  << "参数选择" << true;
}

// Each row builds its own window and compares one action with the text, tip and icon expected
// right after construction, in the language of the start.
void TstMainwndActions::actionTextsTipsIcons()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    QFETCH(bool, icon);
    CMainWndProbe w;
    QAction* pAct = action(w, name);
    QVERIFY(pAct != nullptr);
    QCOMPARE(pAct->text(), text);
    QCOMPARE(pAct->statusTip(), tip);
    // Works both ways: a row with false demands that the action has no icon at all.
    QCOMPARE(!pAct->icon().isNull(), icon);
    // An icon can be non-null and still have nothing to draw, so a pixmap is asked for as well.
    if (icon)
        QVERIFY(!pAct->icon().pixmap(32, 32).isNull());
    QVERIFY(!pAct->isCheckable());
}

// Checks the four known shortcuts one by one, then that no other action has gained one.
void TstMainwndActions::shortcuts()
{
    CMainWndProbe w;
    QCOMPARE(w.m_pQActQuit->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Q));
    // Compared with the platform's own bindings for Open, which can be several keys, so the test
    // is not tied to one desktop's choice.
    QCOMPARE(w.m_pQActConnect->shortcuts(), QKeySequence::keyBindings(QKeySequence::Open));
    QCOMPARE(w.m_pQActDelete->shortcuts(), QKeySequence::keyBindings(QKeySequence::Delete));
    QCOMPARE(w.m_pQActSaveRecall->shortcuts(), QKeySequence::keyBindings(QKeySequence::Save));
    int iWithKeys = 0;
    // Counts actions that have keys, not the keys: an action with two bindings adds 1. Quit,
    // Connect, Delete and Save/Recall make the 4 expected below.
    for (QAction* pAct : w.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        iWithKeys += pAct->shortcuts().isEmpty() ? 0 : 1;
    QCOMPARE(iWithKeys, 4);
}

void TstMainwndActions::menuBar()
{
    CMainWndProbe w;
    QStringList listTitles;
    // Top-level menus appear in the menu bar as actions carrying the menu's title.
    for (QAction* pAct : w.menuBar()->actions())
        listTitles << pAct->text();
    QCOMPARE(listTitles, (QStringList{"&文件", "&视图", "&高级", "&帮助"}));
    QCOMPARE(menuEntries(w.m_pQMenuFile), (QStringList{"历史数据>", "&退出"}));
    QCOMPARE(menuEntries(w.m_pQMenuHistory), (QStringList{"脉冲迹线", "统计迹线", "数据统计"}));
    QVERIFY(w.m_pQMenuHistory->styleSheet().contains("menu2nd_bkgd.png"));
    // Compares the action objects themselves. These are the docks' own toggle actions, which Qt
    // keeps in step with the dock's visibility; the settings dock is not offered here.
    QCOMPARE(w.m_pQMenuView->actions(),
             (QList<QAction*>{w.m_pDockNavi->toggleViewAction(), w.m_pDockParams->toggleViewAction()}));
    QCOMPARE(menuEntries(w.m_pQMenuAdvance),
             (QStringList{"&仪器报告", "&程控命令录制", "&频响偏置表", "&多脉冲参数", "&多设备测量",
                          "&固件升级", "&中英文切换", "&开发者选项"}));
    QCOMPARE(menuEntries(w.m_pQMenuHelp), (QStringList{"&关于", "&帮助文档"}));
}

// Covers the bar's entries and their order, their pictures, the More menu, the state after
// start-up and the bar's place in the window.
void TstMainwndActions::toolBar()
{
    CMainWndProbe w;
    w.resize(1600, 900);
    w.show();
    // The geometry checks at the end need a window that has been laid out, so it must really be on
    // the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.m_pQToolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Three entries at the end are marked hidden together with their separator's place in the
    // order, so a change in visibility fails here just as a change in order does.
    QCOMPARE(toolBarEntries(w.m_pQToolBar), (QStringList{"&连接设备",
                                                         "&断开设备",
                                                         "|",
                                                         "&开始",
                                                         "&停止",
                                                         "|",
                                                         "&脉冲迹线",
                                                         "&统计迹线",
                                                         "&数值窗口",
                                                         "&数据统计",
                                                         "&删除当前",
                                                         "&删除所有",
                                                         "|",
                                                         "&恢复默认",
                                                         "&错误列表",
                                                         "|",
                                                         "&网络配置",
                                                         "&存储/调用",
                                                         "&参数选择 (hidden)",
                                                         "&自动设置",
                                                         "| (hidden)",
                                                         "更多设置 (hidden)"}));
    // Every button has its picture (drawn by the program's picture generator).
    for (QAction* pAct : w.m_pQToolBar->actions()) {
        // Separators have no picture to check.
        if (pAct->isSeparator())
            continue;
        auto* pBtn = qobject_cast<QToolButton*>(w.m_pQToolBar->widgetForAction(pAct));
        // The picture is taken from the button the user sees; where the bar has no tool button for
        // an entry, the action's own icon is used.
        const QIcon icon = pBtn != nullptr ? pBtn->icon() : pAct->icon();
        QVERIFY2(!icon.pixmap(32, 32).isNull(), qPrintable(pAct->text()));
    }
    // The More button's menu holds the rarer commands.
    auto* pMore = w.findChild<QToolButton*>("m_pQTBtnMore");
    QVERIFY(pMore != nullptr);
    // With this mode a click opens the menu at once, and the button has no command of its own.
    QCOMPARE(pMore->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(menuEntries(pMore->menu()),
             (QStringList{"&退出", "&开发者选项", "&仪器报告", "&频响偏置表", "&固件升级", "&中英文切换"}));
    // Right after start-up only Start and Auto Set wait.
    QStringList listDisabled;
    // Hidden entries are left out because an invisible action also reads as disabled; the hidden
    // Parameters entry would otherwise end up in this list.
    for (QAction* pAct : w.m_pQToolBar->actions())
        if (!pAct->isSeparator() && pAct->isVisible() && !pAct->isEnabled())
            listDisabled << pAct->text();
    QCOMPARE(listDisabled, (QStringList{"&开始", "&自动设置"}));
    // The buttons begin after the 420-pixel strip that keeps the frame's
    // title visible, in a row at least 90 pixels high.
    QVERIFY(w.m_pQToolBar->geometry().left() >= 420);
    // The area for the measuring windows starts below the bar, so its top edge stands for the
    // height of the row above it.
    QVERIFY(w.m_pMdiArea->geometry().top() >= 90);
}

void TstMainwndActions::actionsReachTheirSlots_data()
{
    QTest::addColumn<QString>("name");
    // One row for each action, so a missing connection is reported under that action's name.
    for (const auto& row : actionSlots())
        QTest::newRow(qPrintable(row.first)) << row.first;
}

// Proves the wiring without running a command: triggering the actions would open dialogs or close
// the window, while taking a connection away shows that it was there.
void TstMainwndActions::actionsReachTheirSlots()
{
    QFETCH(QString, name);
    CActionsProbe w;
    QAction* pAct = action(w, name);
    QVERIFY(pAct != nullptr);
    Slot pSlot = nullptr;
    // The names come from the same table, so the lookup finds a slot for each row.
    for (const auto& row : actionSlots())
        if (row.first == name)
            pSlot = row.second;
    // A connection exists when it can be taken away; then none is left to
    // the main window.
    QVERIFY(QObject::disconnect(pAct, &QAction::triggered, &w, pSlot));
    // A null slot matches any slot of the window, so this finds a second, different slot connected
    // to the same action. It must come after the disconnect above, which would otherwise leave its
    // own connection here to be found.
    QVERIFY(!QObject::disconnect(pAct, SIGNAL(triggered(bool)), &w, nullptr));
}

void TstMainwndActions::partsReachTheirSlots_data()
{
    QTest::addColumn<QString>("link");
    // One row for each link, named after the part or event that starts it.
    for (const QString& strName : partLinks().keys())
        QTest::newRow(qPrintable(strName)) << strName;
}

void TstMainwndActions::partsReachTheirSlots()
{
    QFETCH(QString, link);
    CActionsProbe w;
    // The function is fetched from the table and run on this window; it has to find the connection
    // and takes it away. The window is new for each row, so the links removed by other rows don't
    // matter.
    QVERIFY(partLinks().value(link)(w));
    // Exactly once.
    QVERIFY(!partLinks().value(link)(w));
}

void TstMainwndActions::enablingRules_data()
{
    // The first three columns describe host 0 and its channel for addHosts, the next three are the
    // values setChanState stores, and the list holds the seven expected states.
    QTest::addColumn<int>("hostType");
    QTest::addColumn<int>("chanType");
    QTest::addColumn<bool>("lan");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("source");
    // Expected: Trace, CCDF, LAN, Developer, Multi-Pulse, Auto Set, Param Select.
    QTest::addColumn<QList<bool>>("enabled");
    using L = QList<bool>;
    // Read in the order given above, only the third value is 0: everything is enabled except LAN,
    // because the host is not reached over TCP/IP.
    QTest::newRow("peak sensor, continuous") << 4 << 2 << false << 1 << 1 << 0 << L{1, 1, 0, 1, 1, 1, 1};
    // Two things change against the row before: the LAN connection turns the third value to 1, and
    // method 0 turns Auto Set, the sixth, to 0.
    QTest::newRow("peak sensor over LAN, free run")
        << 4 << 2 << true << 1 << 0 << 0 << L{1, 1, 1, 1, 1, 0, 1};
    // The method is 1 as in the first row, yet Auto Set is off: here source 1 is what disables it.
    QTest::newRow("external trigger source") << 4 << 4 << false << 1 << 1 << 1 << L{1, 1, 0, 1, 1, 0, 1};
    // Trace-capable but no statistics.
    QTest::newRow("type 16") << 14 << 16 << false << 1 << 2 << 0 << L{1, 0, 0, 1, 1, 1, 1};
    // Average only: neither graph; the multi-pulse table by mode and method.
    QTest::newRow("average only, free run") << 3 << 3 << false << 1 << 0 << 0 << L{0, 0, 0, 1, 0, 0, 0};
    // Only the method differs from the free-run row above, 1 instead of 0, and that alone enables
    // Multi-Pulse and Auto Set.
    QTest::newRow("average only, continuous") << 3 << 3 << false << 1 << 1 << 0 << L{0, 0, 0, 1, 1, 1, 0};
    // Mode 0 with method 1 takes Multi-Pulse away again but leaves Auto Set, so the two don't
    // follow the same rule.
    QTest::newRow("average only, average mode") << 3 << 3 << false << 0 << 1 << 0 << L{0, 0, 0, 1, 0, 1, 0};
    // Without the user rights a type 5 channel has no trace.
    QTest::newRow("type 5") << 5 << 5 << false << 1 << 0 << 0 << L{0, 0, 0, 1, 0, 0, 0};
    // The sensor type 1 host has no debug pages.
    QTest::newRow("host type 1") << 1 << 1 << false << 1 << 1 << 0 << L{0, 0, 0, 0, 1, 1, 0};
}

// Builds the instrument table by hand, with no simulator or search, so each row fixes exactly the
// values the rules read.
void TstMainwndActions::enablingRules()
{
    QFETCH(int, hostType);
    QFETCH(int, chanType);
    QFETCH(bool, lan);
    QFETCH(int, mode);
    QFETCH(int, method);
    QFETCH(int, source);
    QFETCH(QList<bool>, enabled);

    CMainWndProbe w;
    // The order matters: the hosts must exist before channel settings can be stored for them, and
    // updateActionsState has to come last because it works out the states from both.
    addHosts(w, hostType, {{0, chanType, "S-0", true}}, lan);
    setChanState(w, mode, method, source);
    w.updateActionsState(hostType, 0);
    // A hidden action reads as disabled; shown, it tells its own state.
    action(w, "m_pQActSelParam")->setVisible(true);
    // The order must match the order of the expected list in the data function; the values carry
    // no names.
    const QList<bool> actual{w.m_pQActTrace->isEnabled(),
                             w.m_pQActCCDF->isEnabled(),
                             w.m_pQActLan->isEnabled(),
                             w.m_pQActDeveloper->isEnabled(),
                             w.m_pQActMultiPulse->isEnabled(),
                             w.m_pQActAutoSet->isEnabled(),
                             action(w, "m_pQActSelParam")->isEnabled()};
    // On a difference QCOMPARE reports the index, counted from 0: index 5 is Auto Set. The check
    // after it expects the parameter table to be enabled for channel types 2, 4 and 16 among the
    // rows and disabled for 1, 3 and 5.
    QCOMPARE(actual, enabled);
    // The settings container and the parameter table follow the channel.
    QCOMPARE(w.m_pParams->isEnabled(), chanType != 3 && chanType != 5 && chanType != 1);
}

// Type 5 with mode 1 and method 0 is the same state as the "type 5" row of the enabling rules;
// only the user rights change between the two halves.
void TstMainwndActions::userRightsWidenTrace()
{
    CMainWndProbe w;
    addHosts(w, 5, {{0, 5, "S-0", true}}, false);
    setChanState(w, 1, 0, 0);
    w.updateActionsState(5, 0);
    QVERIFY(!w.m_pQActTrace->isEnabled());
    QVERIFY(!w.m_pQActMultiPulse->isEnabled());
    // A plain global that tells nobody of its change, so the states stay as they are until
    // updateActionsState is called again.
    g_bAuthority = true;
    w.updateActionsState(5, 0);
    QVERIFY(w.m_pQActTrace->isEnabled());
    QVERIFY(w.m_pQActMultiPulse->isEnabled());
    // The rights open the trace but not the statistics: CCDF stays disabled for this channel type.
    QVERIFY(!w.m_pQActCCDF->isEnabled());
}

// Hides and shows the two docks through their menu entries, one at a time, so that an entry tied
// to the wrong dock is noticed.
void TstMainwndActions::viewMenuHidesTheSideDocks()
{
    CMainWndProbe w;
    w.resize(1600, 900);
    w.show();
    // A child of a window that isn't shown is never visible, so without showing the window the
    // checks for visible docks would fail.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QList<QAction*> listView = w.m_pQMenuView->actions();
    QCOMPARE(listView.size(), 2);
    // Index 0 is the instrument list's dock and index 1 the parameter dock, the order the menu bar
    // test fixes. A trigger flips the entry as a click does.
    listView.at(0)->trigger();
    QVERIFY(!w.m_pDockNavi->isVisible());
    QVERIFY(w.m_pDockParams->isVisible());
    listView.at(1)->trigger();
    QVERIFY(!w.m_pDockParams->isVisible());
    // A second trigger on each entry brings its dock back.
    listView.at(0)->trigger();
    listView.at(1)->trigger();
    QVERIFY(w.m_pDockNavi->isVisible() && w.m_pDockParams->isVisible());
    // The settings dock stays.
    QVERIFY(w.m_pDockSetts->isVisible());
}

// Switches a living window to English and back, which shows that the texts are set anew rather
// than only chosen at construction.
void TstMainwndActions::languageSwitch()
{
    CMainWndProbe w;
    QVERIFY(vtInstallLanguage(1));
    // The test calls this itself after installing the language; the texts compared below are those
    // it has set on the existing menus, actions and buttons.
    w.retranslateTexts();
    QStringList listTitles;
    for (QAction* pAct : w.menuBar()->actions())
        listTitles << pAct->text();
    QCOMPARE(listTitles, (QStringList{"&File", "&View", "&Advanced", "&Help"}));
    QCOMPARE(w.m_pQMenuHistory->title(), QString("Historical Data"));
    // The first four entries are enough here, three texts and a separator; the bar's full order is
    // checked in the toolBar test.
    QCOMPARE(toolBarEntries(w.m_pQToolBar).mid(0, 4),
             (QStringList{"&Connect", "&Disconnect", "|", "&Start"}));
    QCOMPARE(w.m_pQActQuit->text(), QString("&Quit"));
    QCOMPARE(action(w, "m_pQActLogHis")->text(), QString("Data Stat"));
    QCOMPARE(action(w, "m_pQActSelParam")->text(), QString("&Parameters"));
    QCOMPARE(w.findChild<QToolButton*>("m_pQTBtnMore")->text(), QString("More"));
    // Status tips keep the language of the start.
    QCOMPARE(w.m_pQActStart->statusTip(), QString::fromUtf8("开始测量"));

    // The way back uses the same two steps in the same order: first the language, then the texts.
    vtInstallLanguage(0);
    w.retranslateTexts();
    QCOMPARE(w.m_pQActStart->text(), QString::fromUtf8("&开始"));
    QCOMPARE(w.m_pQMenuFile->title(), QString::fromUtf8("&文件"));
    QCOMPARE(w.findChild<QToolButton*>("m_pQTBtnMore")->text(), QString::fromUtf8("更多设置"));
}

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TstMainwndActions)
#include "tst_mainwnd_actions.moc"
