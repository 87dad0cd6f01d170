#pragma once
// Content of the settings dock: a device selector with the connected
// instruments, four page buttons and a scroll area holding every settings
// panel in one column. It binds the panels to the current instrument (host)
// and channel, shows the panels of the chosen page, brings them into line
// with the instrument on every display step, relays their change signals to
// the main window and the views as its own, and forwards the views' calls
// into single panels.
//
// Each panel joins the container through one registration function (the
// plug...Panel templates below, or the container's own for the panels of the
// extend page); createPanels() in CSettingsPanels.cpp calls them in column
// order. A registration tells the container the panel's column slot, its
// channel-type and channel-mode rules, connects its change signals to the
// relays and hands over the operations the container calls on it.

#include "CTvPmSettsBase.h"
#include "CTvPmViewSetts.h"

#include <QWidget>

#include <array>
#include <functional>

class CBurstSet;
class CCCDFSet;
class CChanSet;
class CGateSet;
class CMarkSet;
class CMeasSet;
class CMoreSet;
class CPDefSet;
class CRefSet;
class CTgMeSet;
class CTracSet;
class CTrigSet;
class CZeroSet;
class CTvPmComboBox;
class CTvPmCore;
class CTvPmTabBtn;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QVBoxLayout;

class CSettings : public QWidget, public CTvPmViewSetts
{
    Q_OBJECT

public:
    // Column slots of the panels, top to bottom.
    enum ESettsPanel
    {
        ESP_CHAN,
        ESP_TRAC,
        ESP_ZERO,
        ESP_TGME,
        ESP_TRIG,
        ESP_MEAS,
        ESP_GATE,
        ESP_CCDF,
        ESP_MARK,
        ESP_REF,
        ESP_PDEF,
        ESP_MORE,
        ESP_BURST,
        ESP_COUNT
    };
    // Pages and the buttons that show them.
    enum ESettsPage
    {
        EPG_GENERAL,
        EPG_TRIGGER,
        EPG_MEASURE,
        EPG_EXTEND,
        EPG_COUNT
    };
    static ESettsPage pageOf(ESettsPanel ePanel);

    CSettings(CTvPmCore* pCore, QWidget* parent = nullptr);
    ~CSettings() override;

    // --- For the main window ---------------------------------------------------
    // Refills the device selector with the connected instruments and makes
    // iHost current (again), or the first listed one when iHost is not listed.
    void rebuildPmList(M_INT32 iHost);
    // Reads every setting of every channel of the host from the instrument;
    // the host's last channel ends current. Selector and signals untouched.
    void loadPmHostSetts(M_INT32 iHost);
    // Reads the correction set (state and table) of every channel of the host
    // back from the instrument: saved set-ups do not carry it, so after a
    // recall only the instrument knows it. The current host and channel stay.
    void reloadCorrectionSets(M_INT32 iHost);
    // Makes a listed host current and says so; nothing for an unlisted one.
    void selectPmHost(M_INT32 iHost);
    // Makes the channel's host current, or (same host) selects the channel as
    // input 1 of the shown measurement; -1 clears and disables the container.
    void setCurrentChan(M_INT32 iChan);
    // Makes measurement iMeas of the host current (the host's item 30).
    void setCurrentPmMeas(M_INT32 iHost, M_INT32 iMeas);
    void setDirFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32 iMath, M_INT32 iF1Dir, M_INT32 iF1Type,
                         M_INT32 iF2Dir, M_INT32 iF2Type);
    // Display step: each panel's batched refresh of the current channel, then
    // Signal_ChanModeChanged / Signal_TrigMethChanged when the stored channel
    // mode or trigger method changed. Sends no setting.
    void syncSettsFromPm();
    // The mode-dependent rules of the panels.
    void applyChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    // Normal detector mode and continuous trigger where needed, then the
    // trace switched on; the status of that last command.
    M_INT32 openTrace(M_INT32 iChan);
    // Normal detector mode and free run where needed.
    void openCCDF(M_INT32 iChan);
    void retranslateUi();

    M_INT32 currentHost() const { return m_iCurHost; }
    M_INT32 currentChan() const { return m_iCurChan; }
    M_INT32 currentPage() const { return m_iCurPage; }
    // The panel of a column slot; null while none is registered there.
    CTvPmSettsBase* panel(ESettsPanel ePanel) const;

    // --- For the measurement views -----------------------------------------------
    // After the trace view scaled its axes by itself.
    void applyViewScale(M_INT32 iChan);
    // Markers and reference lines dragged on the trace plot: stored, not sent.
    void setMark1TimeFromPlot(M_INT32 iChan, M_REAL64 dTime);
    void setMark2TimeFromPlot(M_INT32 iChan, M_REAL64 dTime);
    void setRef1AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel);
    void setRef2AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel);
    // Kind 0: relative state, 1: gain state, 2: limit checking on; else 0.
    M_INT32 getMeasFlag(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) override;
    M_INT32 getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) override;
    M_INT32 getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost) override;
    M_INT32 getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan, M_INT32& iF1Gate,
                             M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2Gate, M_INT32& iF2Type) override;

signals:
    // The argument is the host id.
    void signal_currentPmChanged(M_INT32 iChan);
    void Signal_ChanModeChanged(M_INT32 iChan);
    void Signal_TracSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    // 1 when a zeroing starts, 0 when it has ended.
    void Signal_ZeroStartOrEnd(M_INT32 iChan);
    void Signal_TrigMethChanged(M_INT32 iChan);
    void signal_initiateImmediate(M_INT32 iChan);
    void signal_triggerSourceChanged(M_INT32 iChan);
    void signal_measSettsChanged(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID);
    void Signal_CCDFHMaxChanged(M_INT32 iChan);
    void Signal_MarkSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void Signal_RefSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);

public slots:
    void slot_setCurrentPmHost();
    void slot_setCurrentChan(M_INT32 iChan);
    void slot_setCurrentSetts(M_INT32 iIdx);
    // Relays by sender: channel mode, zeroing, trigger method, trigger source
    // and CCDF length changes.
    void slot_forwardSignalsA(M_INT32 iChan);
    // Relays by sender: trace, measurement, marker and reference changes.
    void slot_forwardSignalsB(M_INT32 iChHt, M_E_SETTS_ITEM_ID eSettsID);
    // Relay of a started measurement.
    void slot_forwardSignalsC(M_INT32 iChan);

protected:
    // --- Registration -----------------------------------------------------------
    // The rules the container runs on a panel. A panel with fnSwitchChanInHost
    // follows the host: fnAdaptToType then takes the host type, and a channel
    // change within the host rebinds it through fnSwitchChanInHost instead of
    // switchChan. fnAdaptToMode is empty for a panel without a mode rule.
    struct SPanelRules
    {
        std::function<void(M_INT32 iType)> fnAdaptToType;
        std::function<void(M_INT32 iChanMode, M_INT32 iTrigMeth)> fnAdaptToMode;
        std::function<void(M_INT32 iChan, M_INT32 iChanType)> fnSwitchChanInHost;
    };
    // Puts the panel into its slot of the column (on the page of the slot);
    // a panel already in the slot is replaced and deleted.
    void addPanel(ESettsPanel ePanel, CTvPmSettsBase* pPanel, SPanelRules rules);

    // Registrations of the panels of the general, trigger and measure pages;
    // each takes a new panel built with the core and the container as parent.
    template <class TChan> void plugChanPanel(TChan* p);
    template <class TTrac> void plugTracPanel(TTrac* p);
    template <class TZero> void plugZeroPanel(TZero* p);
    template <class TTgMe> void plugTgMePanel(TTgMe* p);
    template <class TTrig> void plugTrigPanel(TTrig* p);
    template <class TMeas> void plugMeasPanel(TMeas* p);
    template <class TGate> void plugGatePanel(TGate* p);

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the container calls of single panels beyond the panel base; each
    // is handed over by the panel's registration.
    struct SPanelCalls
    {
        std::function<void(M_INT32 iChan)> fnSwitchToNormalMode;
        std::function<void(M_INT32 iChan)> fnFollowChanMode;
        std::function<void(M_INT32 iChan)> fnSwitchToContinuous;
        std::function<void(M_INT32 iChan)> fnSwitchToFreeRun;
        std::function<void(M_INT32 iChan)> fnResetTrigSource;
        std::function<void(M_INT32 iChan)> fnApplyViewScale;
        std::function<void(M_INT32 iChan)> fnClearMeasureLimit;
        std::function<void(M_INT32 iChan)> fnSetFdTypeAfterChModeChanged;
        std::function<void(M_INT32 iHost, M_INT32 iChan)> fnSelectFeed1Chan;
        std::function<void(M_INT32, M_INT32, M_INT32, M_INT32, M_INT32, M_INT32, M_INT32)> fnSetDirFeedSetts;
        std::function<M_INT32(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)> fnGetMeasLimitEnabled;
        std::function<M_INT32(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)> fnGetMeasLimitFail;
        std::function<M_INT32(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost)> fnGetMeasValueKind;
        std::function<M_INT32(M_INT32, M_INT32, M_INT32&, M_INT32&, M_INT32&, M_INT32&, M_INT32&, M_INT32&,
                              M_INT32&)>
            fnGetMeasFeedSetts;
    };
    struct SPanelEntry
    {
        CTvPmSettsBase* pPanel = nullptr;
        SPanelRules rules;
        bool followsHost() const { return bool(rules.fnSwitchChanInHost); }
    };

    // CSettingsPanels.cpp: every panel's registration, in column order.
    void createPanels();
    void plugCCDFPanel(CCCDFSet* p);
    void plugMarkPanel(CMarkSet* p);
    void plugRefPanel(CRefSet* p);
    void plugPDefPanel(CPDefSet* p);
    void plugMorePanel(CMoreSet* p);
    void plugBurstPanel(CBurstSet* p);
    // A panel about to go: the member that names it names none any more.
    void forgetPanel(CTvPmSettsBase* pPanel);
    // A slot about to take another panel: the calls its registration handed
    // over (bound to the panel that goes) are dropped.
    void forgetCalls(ESettsPanel ePanel);
    // Targets of the registrations' own connections.
    void relayChannelOffset(M_INT32 iChan);
    void relayMeasureFeed(M_INT32 iChan, M_INT32 iMeas);

    void switchPmHost(M_INT32 iHost);
    void applyChanType(M_INT32 iChan);
    void refreshChanMode(M_INT32 iChan);
    void showPage(M_INT32 iPage);
    // The channel-type rules of the channel panels (type of the current
    // channel) or of the host panels (type of the current host), followed by
    // the page rule, which keeps the burst panel off pages 0 to 2.
    void adaptChanPanels();
    void adaptHostPanels();
    // The panels in column order, channel-bound or host-bound ones only.
    QList<CTvPmSettsBase*> panels(bool bFollowHost) const;
    QList<CTvPmSettsBase*> allPanels() const;
    void retranslateOwnTexts();
    M_INT32 storedChanItem(ESettsItemID eItem) const;

    QLabel* m_pQLblDevSel;
    CTvPmComboBox* m_pQCmbDevSel;
    QButtonGroup* m_pQBtnGroup;
    CTvPmTabBtn* m_pBtnGeneral;
    CTvPmTabBtn* m_pBtnTrigger;
    CTvPmTabBtn* m_pBtnMeasure;
    CTvPmTabBtn* m_pBtnExtend;
    M_INT32 m_iCurPage;
    QWidget* m_pQWgtScroll;
    QScrollArea* m_pQScrollArea;
    QVBoxLayout* m_pQVLayPanels;
    std::array<SPanelEntry, ESP_COUNT> m_aPanels;
    SPanelCalls m_oCalls;
    // The panels by their classes (null while another panel holds the slot).
    CChanSet* m_pChanSet;
    CTracSet* m_pTracSet;
    CGateSet* m_pGateSet;
    CZeroSet* m_pZeroSet;
    CTgMeSet* m_pTgMeSet;
    CTrigSet* m_pTrigSet;
    CMeasSet* m_pMeasSet;
    CCCDFSet* m_pCCDFSet;
    CMarkSet* m_pMarkSet;
    CRefSet* m_pRefSet;
    CPDefSet* m_pPDefSet;
    CMoreSet* m_pMoreSet;
    CBurstSet* m_pBurstSet;
    CTvPmCore* m_pPmCore;
    M_INT32 m_iCurHost;
    M_INT32 m_iCurHostType;
    M_INT32 m_iCurChan;
    M_INT32 m_iCurChanType;
};

// ---------------------------------------------------------------------------
// Registrations by the operations the panels offer.

template <class TChan> void CSettings::plugChanPanel(TChan* p)
{
    addPanel(ESP_CHAN, p,
             {[p](M_INT32 iType) { p->adaptToChanType(iType); },
              [p](M_INT32 iMode, M_INT32 iMeth) { p->adaptToChanMode(iMode, iMeth); },
              {}});
    connect(p, &TChan::signal_channelModeChanged, this, &CSettings::slot_forwardSignalsA);
    // A new offset invalidates the measurements' limit results.
    connect(p, &TChan::signal_channelOffsetChanged, this, &CSettings::relayChannelOffset);
    m_oCalls.fnSwitchToNormalMode = [p](M_INT32 iChan) { p->switchToNormalMode(iChan); };
}

template <class TTrac> void CSettings::plugTracPanel(TTrac* p)
{
    addPanel(ESP_TRAC, p,
             {[p](M_INT32 iType) { p->adaptToChanType(iType); },
              [p](M_INT32 iMode, M_INT32 iMeth) { p->adaptToChanMode(iMode, iMeth); },
              {}});
    connect(p, &TTrac::signal_traceSettsChanged, this, &CSettings::slot_forwardSignalsB);
    m_oCalls.fnApplyViewScale = [p](M_INT32 iChan) { p->applyViewScale(iChan); };
}

template <class TZero> void CSettings::plugZeroPanel(TZero* p)
{
    // Its mode rule takes the channel mode only.
    addPanel(ESP_ZERO, p,
             {[p](M_INT32 iType) { p->adaptToChanType(iType); },
              [p](M_INT32 iMode, M_INT32) { p->adaptToChanMode(iMode); },
              {}});
    connect(p, &TZero::signal_zeroStartOrEnd, this, &CSettings::slot_forwardSignalsA);
}

template <class TTgMe> void CSettings::plugTgMePanel(TTgMe* p)
{
    addPanel(ESP_TGME, p, {[p](M_INT32 iType) { p->adaptToChanType(iType); }, {}, {}});
    connect(p, &TTgMe::signal_triggerMethodChanged, this, &CSettings::slot_forwardSignalsA);
    connect(p, &TTgMe::signal_initiateImmediate, this, &CSettings::slot_forwardSignalsC);
    m_oCalls.fnFollowChanMode = [p](M_INT32 iChan) { p->followChanMode(iChan); };
    m_oCalls.fnSwitchToContinuous = [p](M_INT32 iChan) { p->switchToContinuous(iChan); };
    m_oCalls.fnSwitchToFreeRun = [p](M_INT32 iChan) { p->switchToFreeRun(iChan); };
}

template <class TTrig> void CSettings::plugTrigPanel(TTrig* p)
{
    addPanel(ESP_TRIG, p,
             {[p](M_INT32 iType) { p->adaptToChanType(iType); },
              [p](M_INT32 iMode, M_INT32 iMeth) { p->adaptToChanMode(iMode, iMeth); },
              {}});
    connect(p, &TTrig::signal_triggerSourceChanged, this, &CSettings::slot_forwardSignalsA);
    m_oCalls.fnResetTrigSource = [p](M_INT32 iChan) { p->resetTrigSource(iChan); };
}

template <class TMeas> void CSettings::plugMeasPanel(TMeas* p)
{
    // It follows the host: the host type, and channel changes within the host.
    addPanel(ESP_MEAS, p,
             {[p](M_INT32 iHostType) { p->adaptToHostType(iHostType); },
              [p](M_INT32 iMode, M_INT32 iMeth) { p->adaptToChanMode(iMode, iMeth); },
              [p](M_INT32 iChan, M_INT32 iChanType) { p->switchChanInHost(iChan, iChanType); }});
    connect(p, &TMeas::signal_measureSettsChanged, this, &CSettings::slot_forwardSignalsB);
    connect(p, &TMeas::signal_currentChannelChanged, this, &CSettings::slot_setCurrentChan);
    // The burst panel follows the type of input 1.
    connect(p, &TMeas::signal_measureFeedChanged, this, &CSettings::relayMeasureFeed);
    m_oCalls.fnClearMeasureLimit = [p](M_INT32 iChan) { p->slot_clearMeasureLimmit(iChan); };
    m_oCalls.fnSetFdTypeAfterChModeChanged = [p](M_INT32 iChan) { p->setFdTypeAfterChModeChanged(iChan); };
    m_oCalls.fnSelectFeed1Chan = [p](M_INT32 iHost, M_INT32 iChan) { p->selectFeed1Chan(iHost, iChan); };
    m_oCalls.fnSetDirFeedSetts = [p](M_INT32 iHost, M_INT32 iMeas, M_INT32 iMath, M_INT32 iF1Dir,
                                     M_INT32 iF1Type, M_INT32 iF2Dir, M_INT32 iF2Type) {
        p->setDirFeedSetts(iHost, iMeas, iMath, iF1Dir, iF1Type, iF2Dir, iF2Type);
    };
    m_oCalls.fnGetMeasLimitEnabled = [p](M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) {
        return p->getMeasLimitEnabled(iHost, iMeas, iKind);
    };
    m_oCalls.fnGetMeasLimitFail = [p](M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) {
        return p->getMeasLimitFail(iHost, iMeas, iKind);
    };
    m_oCalls.fnGetMeasValueKind = [p](M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost) {
        return p->getMeasValueKind(iHost, iMeas, iDirHost);
    };
    m_oCalls.fnGetMeasFeedSetts = [p](M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan,
                                      M_INT32& iF1Gate, M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2Gate,
                                      M_INT32& iF2Type) {
        return p->getMeasFeedSetts(iHost, iMeas, iMath, iF1Chan, iF1Gate, iF1Type, iF2Chan, iF2Gate, iF2Type);
    };
}

template <class TGate> void CSettings::plugGatePanel(TGate* p)
{
    addPanel(ESP_GATE, p,
             {[p](M_INT32 iType) { p->adaptToChanType(iType); },
              [p](M_INT32 iMode, M_INT32 iMeth) { p->adaptToChanMode(iMode, iMeth); },
              {}});
}
