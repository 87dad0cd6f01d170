#pragma once
// Second layer of the measurement panel: the operation that combines the
// measurement's two inputs (none, difference, ratio) and the two inputs. An
// input is a channel of the instrument, a gate (sensors with gated peak
// measurement) or a direction (directional sensors), and a measurement type.
// The operation itself travels with the readout query; this layer sends the
// inputs, and resets the instrument's stored extremes after each of them.
// Reading the inputs back (full read, batch part, retry) lives in
// CMeasFeedRead.cpp.

#include "CMeasBase.h"

class CTvPmMultiCmb;

class CMeasFeed : public CMeasBase
{
    Q_OBJECT

public:
    explicit CMeasFeed(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void updateMeasWidgets() override;
    void appendSyncQuery(QStringList& listQueries, QList<int>& listItems) override;
    void parseSyncReply(QStringList& listReplies, QList<int>& listItems) override;
    void adaptToHostType(M_INT32 iHostType) override;
    void retranslateUi() override;

    // Enabling by channel type, channel mode (item 0) and trigger method (item 19).
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    // The user picked another channel of the same instrument: bind input 1 to it.
    void selectFeed1Chan(M_INT32 iHost, M_INT32 iChan);
    // Set-up of a directional instrument by the main window.
    void setDirFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32 iMath, M_INT32 iF1Dir, M_INT32 iF1Type,
                         M_INT32 iF2Dir, M_INT32 iF2Type);
    // Reads the inputs of the four measurements from the instrument.
    void getFeedMeas();
    // Shows the operation and both inputs of the measurement shown.
    void updateFeedWidgets();

    // External setters of the compact measurement page: M_ERROR_NOT_CURRENT
    // unless iChan is the bound channel and iMeas the measurement shown.
    M_INT32 setFeedOptFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iOpt);
    M_INT32 setFeed1GorDFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iGorD);
    M_INT32 setFeed1TypeFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iType);
    M_INT32 setFeed2GorDFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iGorD);
    M_INT32 setFeed2TypeFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iType);

signals:
    // After the user changed the type of input 1 (the burst panel follows).
    void signal_measureFeedChanged(M_INT32 iChan, M_INT32 iMeas);
    // The panel moved to another channel (the settings container follows).
    void signal_currentChannelChanged(M_INT32 iChan);

public slots:
    // iTmp: the column of a selector that changed (ignored for the buttons).
    void slot_measFeedSettsChanged(M_INT32 iTmp);

protected:
    // After an operation change and after a type change of either input.
    virtual void onMeasFeedChanged() {}

    // Appliers.
    M_INT32 setFeedOpt();
    M_INT32 setFeed1Chan();
    M_INT32 setFeed1GorD();
    M_INT32 setFeed2GorD();
    M_INT32 setFeed1Type();
    M_INT32 setFeed2Type();

    // Silent setters: the control changes without running an applier; a
    // selector ignores an index outside its list.
    void setUiFeedOpt(M_INT32 iOpt);
    void setUiFeed1Chan(M_INT32 iPos);
    void setUiFeed2Chan(M_INT32 iPos);
    void setUiFeedChans(M_INT32 iChan);
    void setUiFeed1GorD(M_INT32 iGorD);
    void setUiFeed2GorD(M_INT32 iGorD);
    void setUiFeed1Type(M_INT32 iType);
    void setUiFeed2Type(M_INT32 iType);

    // Column lists.
    void adaptFeedLists(M_INT32 iChanType);
    bool adaptFeed1TypeList(M_INT32 iDir);
    bool adaptFeed2TypeList(M_INT32 iDir);
    void adaptDirTypeLists();

    // One input to the instrument (directional or gated form by host type),
    // then the instrument's extremes reset.
    M_INT32 sendCalcFeed(M_INT32 iMeas, M_INT32 iFeed, M_INT32 iChanPos, M_INT32 iGorD, M_INT32 iType);

    // --- Read-back -------------------------------------------------------------
    void resetFeedOpts();
    void initMeasChans();
    void getFeedPAMeas();
    void getFeedDirMeas();
    M_INT32 retryFeedMeas(M_INT32 iIdx);
    void splitFeedPAIndex(M_INT32 iIdx, M_INT32& iGate, M_INT32& iType);
    // Decodes one answer of the batch; writes an output only for what it finds.
    void parseFeedReply(const QString& strReply, M_INT32& iGorD, M_INT32& iType);

    // Object names are the member names (style sheets and tests find them so).
    CTvPmLabel* m_pLblOpt;
    CTvPmRadioBtn* m_pRBtnOpt;
    QLabel* m_pQLblChan;
    QLabel* m_pQLblGorD;
    QLabel* m_pQLblType;
    CTvPmLabel* m_pLblFeed1;
    CTvPmMultiCmb* m_pMCmbFeed1;
    CTvPmLabel* m_pLblFeed2;
    CTvPmMultiCmb* m_pMCmbFeed2;
    M_INT32 m_iRetryCnt;

private:
    // The three items of an input: channel position, gate or direction, type.
    struct SFeedItems
    {
        ESettsItemID eChan;
        ESettsItemID eGorD;
        ESettsItemID eType;
    };
    static SFeedItems feedItems(M_INT32 iFeed);
    CTvPmMultiCmb* feedSelector(M_INT32 iFeed) const { return iFeed == 1 ? m_pMCmbFeed1 : m_pMCmbFeed2; }
    // Input iFeed of the measurement shown as the store holds it.
    void sendShownFeed(M_INT32 iFeed);
    void showColumn(CTvPmMultiCmb* pSelector, int iColumn, M_INT32 iIndex);
    M_INT32 applyGorD(M_INT32 iFeed);
    M_INT32 applyType(M_INT32 iFeed);
    bool adaptTypeList(M_INT32 iFeed, M_INT32 iDir);
    void fillTypeColumn(CTvPmMultiCmb* pSelector, int iCount);
    void followFeedChannel();
    void enableSelector(CTvPmMultiCmb* pSelector, bool bChanColumn, bool bGorDColumn, bool bTypeColumn);
    void setFeedWidgetsEnabled(bool bOn);
    void retranslateColumns(CTvPmMultiCmb* pSelector);
    // One reply of a direct read: stored when it is one of the table's texts.
    void storeReadFeed(M_INT32 iMeas, M_INT32 iFeed, const QString& strReply, bool bGated, bool bDir);

    // Column of the selector whose change is being applied.
    M_INT32 m_iFeedColumn = 0;
    // Depth of the full read in progress: a failed reply re-reads at most
    // once, from the outermost read.
    M_INT32 m_iFeedReadDepth = 0;
};
