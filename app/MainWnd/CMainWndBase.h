#pragma once
// Middle class of the main window chain: the user's commands as 29 actions,
// the menu bar and the tool bar, the placing of the document area and the
// three docks, and the connections between the main window's parts. It
// supplies the display step of the measurement cycle and the enabling rules
// of the actions.
//
// The command slots and the connection operations are declared here in their
// fixed order; their bodies live by command family: CMainWndConnect.cpp
// (instrument connection), CMainWndWindows.cpp (measurement windows),
// CMainWndMeasure.cpp (reset, automatic setup, current instrument, language),
// CMainWndTools.cpp (support and service windows, Close), CMainWndRecall.cpp
// (state recall) and CMainWndUpgrade.cpp (firmware upgrade).

#include "CMainWndVar.h"

#include <QStringList>

class CTvPmMeterLink;
class CTvPmToolPlacer;
class QAction;
class QMenu;
class QToolBar;

class CMainWndBase : public CMainWndVar
{
    Q_OBJECT

public:
    explicit CMainWndBase(QWidget* parent);

    void updateDisplay() override;
    void arrangeSubWnds() override;
    void updateActionsState(int iHostType, int iParamPage) override;
    void setSettingsChan(int iChan) override;
    void setToolsChan(int iChan) override;
    void retranslateTexts() override;

    // Instrument connection and reset.
    virtual int searchPowermeters();
    virtual void connectFoundPms(QString strCurName);
    virtual void resetPowermeters();
    virtual void addHostView(int iHost);
    virtual void removeHostViews(const QString& strDev);
    virtual void closeHostTools(int iHost);

    // The part of updateActionsState that follows the current channel.
    void applyChanState(int iParamPage);

    QToolBar* toolBar() const { return m_pQToolBar; }

    // --- Instrument connection (CMainWndConnect.cpp) ------------------------------
    // Brings a window of the instrument to the front: 0 when one became
    // active, -1 when none did (none of it, or its window was active
    // already); *piParamPage 3 for a CCDF window, else 0.
    int activateHostView(int iHost, int* piParamPage);
    // Stops measuring and closes every connected instrument; its windows stay.
    void disconnectAllPms();
    // Closes every connected instrument and its tools, by releaseHost when
    // bOnWorker, else by closeHost; its windows stay.
    void closeAllHosts(bool bOnWorker);
    // Reads the instrument's settings into the store and marks it connected.
    void loadPmHost(int iHost);
    // Closes the host's connection (CTvPmDriver::closeDevice) under the data mutex.
    void closeHost(int iHost);
    // The user's Disconnect of the host: given up in the window at once, its
    // connection closed by the acquisition worker after a pass still running
    // (closing a session waits for its instrument).
    void releaseHost(int iHost);
    // Binds the windows of an instrument (by name) to its new host id: a
    // readout or history to the host, a trace or CCDF window to the channel
    // at the same position of the host.
    void rebindHostViews(const QString& strDev, int iHost);
    // The default windows after a connection: readouts of measurement 0.
    void openViewsForPcPanel(QList<int> listHosts);
    void cancelRunningDialog() override;

    // --- Window commands (CMainWndWindows.cpp) --------------------------------------
    // The free view slots (ascending) and the names of the instruments whose
    // trace (CCDF) windows are open; false when no slot is free.
    bool collectTraceSlots(QStringList& listUsed, QList<int>& listFree);
    bool collectCCDFSlots(QStringList& listUsed, QList<int>& listFree);

    // --- Tool commands (CMainWndTools.cpp) ------------------------------------------
    void openCFTable(int iHost);
    void openMultiPulseFor(int iHost);
    // The help document of the current language.
    QString helpFilePath() const;
    // The history folder an action opens, empty for any other action.
    static QString historyFolderOf(const QString& strActionName);

    // --- State recall (CMainWndRecall.cpp) --------------------------------------------
    void storeCurrentState();
    void recallOldState();
    // Sends "*RCL"; false when the instrument refused it.
    bool recallPmState(int iHost, int iStateNo);

    // --- Firmware upgrade (CMainWndUpgrade.cpp) ----------------------------------------
    M_DWORD firmwareUpgradeByDll(const QString& fileName);
    static QString upgradeErrorText(int iCode);
    // How long the upgrade may go without progress before it is given up.
    void setUpgradeStallTimeout(int iMs) { m_iUpgradeStallMs = iMs; }

protected slots:
    void slot_connectPm();
    void slot_disconnectPm();
    void slot_start();
    void slot_stop();
    void slot_addTrace();
    void slot_addCCDF();
    void slot_addDigit();
    void slot_addLog();
    void slot_deleteOne();
    void slot_deleteAll();
    void slot_reset();
    void slot_openErrorList();
    void slot_configLan();
    void slot_saveRecall();
    void slot_autoSet();
    void slot_close();
    void slot_openHistoryDir();
    void slot_openAdvanFunc();
    void slot_openInstrInfo();
    void slot_openMonitor();
    void slot_openFDO();
    void slot_openMultiPulse();
    void slot_openPmsPower();
    void slot_upgrade();
    void slot_setLanguage();
    void slot_openAbout();
    void slot_openHelp();
    void slot_USBPlugIn(void* pvInfo);
    void slot_USBPlugOut(M_INT32 iDev);
    void slot_dealPowermeterRemoved(M_INT32 iDev);
    // A change to the host was refused (CTvPmCore::reportChangeRefused): a
    // notice that does not block the window says so.
    void slot_reportChangeRefused(M_INT32 iHost);
    // 0 starts measuring, any other value stops it (around a zeroing, a
    // calibration-factor write or a zeroing from the debug pages).
    void slot_setMainRunning(M_INT32 iState);
    void slot_setCurrentPowermeter(M_INT32 iHost);
    void slot_arrangeSubWindows();
    void slot_channelModeChanged(M_INT32 iChan);
    void slot_triggerMethodChanged(M_INT32 iChan);
    void slot_triggerSourceChanged(M_INT32 iChan);
    void slot_selectPmByNavi(M_INT32 iHost);
    // A service login level the service area passes on (4 user rights, 5
    // calibration factors).
    void slot_loginLevel(M_INT32 iLevel);

protected:
    QMenu* m_pQMenuFile;
    QMenu* m_pQMenuView;
    QMenu* m_pQMenuHelp;
    QMenu* m_pQMenuAdvance;
    QMenu* m_pQMenuHistory;
    QAction* m_pQActQuit;
    QAction* m_pQActTraceHis;
    QAction* m_pQActCCDFHis;
    QAction* m_pQActLogHis;
    QAction* m_pQActAbout;
    QAction* m_pQActHelp;
    QAction* m_pQActDeveloper;
    QAction* m_pQActInstrInfo;
    QAction* m_pQActScpiRecord;
    QAction* m_pQActFDO;
    QAction* m_pQActMultiPulse;
    QAction* m_pQActMultiPms;
    QAction* m_pQActUpgrade;
    QAction* m_pQActLanguage;
    QAction* m_pQActConnect;
    QAction* m_pQActDisconnect;
    QAction* m_pQActStart;
    QAction* m_pQActStop;
    QAction* m_pQActTrace;
    QAction* m_pQActCCDF;
    QAction* m_pQActDigit;
    QAction* m_pQActLog;
    QAction* m_pQActDelete;
    QAction* m_pQActDeleteAll;
    QAction* m_pQActReset;
    QAction* m_pQActErrorList;
    QAction* m_pQActLan;
    QAction* m_pQActSaveRecall;
    QAction* m_pQActAutoSet;
    QToolBar* m_pQToolBar;
    // Places the support windows over the frame and keeps them above it.
    CTvPmToolPlacer* m_pToolPlacer;

private:
    // The action members in member order.
    QList<QAction**> actionMembers();
    void createActions();
    void connectActions();
    void createMenus();
    void createToolBar();
    void placeDocks();
    void connectParts();
    void connectTools();
    void retranslateActions();

    // Channel mode, trigger method and source of iChan when it is the
    // channel in view (paramChan(), CMainWndMeasure.cpp); false for any
    // other channel.
    bool readCurChanState(int iChan, int* piMode, int* piMethod, int* piSource) const;

    // Instrument connection helpers (CMainWndConnect.cpp).
    // After a search renumbered every host: rows, windows and the current
    // instrument follow their instruments by name; the rows and windows of
    // instruments no longer found are released.
    void carryOverByName(const QString& strCurName);
    // Opens the LAN addresses of listFound that are not in listOpen and
    // enters their instruments; the number of instruments recognised.
    int openFoundLanAddresses(const QStringList& listFound, const QStringList& listOpen);
    // The valid instruments as rows of the connect dialog (rows it has
    // already are kept); listed ones are pre-checked and marked connected.
    void offerFoundPms(CTvPmMeterLink* pDlg);
    // Ends a running connect or disconnect dialog as after Cancel; false when
    // none runs. The commands create their dialog only while no command runs,
    // and delete it once its exec() has returned.
    bool endMeterLink();
    // A plug-in while the connect dialog runs: its rows follow a new search.
    void refreshMeterLink();
    // The removal box lists the lost instrument.
    void reportLost(const QString& strName);
    void showNoInstrumentBox();

    // Tool helpers (CMainWndTools.cpp).
    // Creates the window on first use (fnMake), then shows it.
    template <class TWnd, class TMake> void openReused(TWnd*& rpWnd, TMake fnMake);
    // Reads the instrument's error queue into the core's error store; false
    // when the first read failed.
    bool readErrorQueue(int iHost);

    // Upgrade helpers (CMainWndUpgrade.cpp).
    // Polls the worker until it ends or stalls; its result code (positive on
    // failure).
    int waitForUpgrade();
    // One look's pause: the window's events, then a short sleep.
    void pollUpgradeOnce();
    M_DWORD failUpgrade(int iCode);

    bool m_bSearching = false;
    // Measurement ran when the last search began (the search stops it).
    bool m_bWasMeasuring = false;
    bool m_bPlugInPending = false;
    // The instrument the open error list and calibration-factor table show.
    QString m_strErrorListDev;
    int m_iCFHost = -1;
    int m_iFDOHost = -1;
    int m_iUpgradeStallMs = 0;
};
