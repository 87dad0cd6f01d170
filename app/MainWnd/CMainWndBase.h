#pragma once
// Middle class of the main window chain: the user's commands as 29 actions,
// the menu bar and the tool bar, the placing of the document area and the
// three docks, and the connections between the main window's parts. It
// supplies the display step of the measurement cycle and the enabling rules
// of the actions.
//
// The command slots and the connection operations are declared here in their
// fixed order; CMainWndCommands.cpp holds those whose bodies belong to the
// connection, window, measurement, tool, recall and upgrade commands.

#include "CMainWndVar.h"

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
    // 0 starts measuring, any other value stops it (around a zeroing, a
    // calibration-factor write or a zeroing from the debug pages).
    void slot_setMainRunning(M_INT32 iState);
    void slot_setCurrentPowermeter(M_INT32 iHost);
    void slot_arrangeSubWindows();
    void slot_channelModeChanged(M_INT32 iChan);
    void slot_triggerMethodChanged(M_INT32 iChan);
    void slot_triggerSourceChanged(M_INT32 iChan);
    void slot_selectPmByNavi(M_INT32 iHost);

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

private:
    // The action members in member order.
    QList<QAction**> actionMembers();
    void createActions();
    void connectActions();
    void createMenus();
    void createToolBar();
    void placeDocks();
    void connectParts();
    void retranslateActions();
};
