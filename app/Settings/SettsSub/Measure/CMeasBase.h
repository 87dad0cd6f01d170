#pragma once
// First layer of the measurement panel: which of the instrument's four
// measurements the panel shows, and that measurement's unit, display
// resolution and relative measurement. Measurements belong to the instrument,
// so every command of the chain goes to the host and its digit is the
// measurement number 1-4, never a channel position.
//
// It also fixes the protocol of the whole chain (CMeasBase -> CMeasFeed ->
// CMeasLim -> CMeasSet): every override of a chain operation runs the layer
// below first; the batched refresh lets each layer append its queries and
// items, sends them as one compound host query read whole, and hands the
// answers back to the layers from the front in the same order.

#include "CTvPmSettsBase.h"

class CTvPmComboBox;
class CTvPmLabel;
class CTvPmPushBtn;
class CTvPmRadioBtn;
class QCheckBox;
class QLabel;

class CMeasBase : public CTvPmSettsBase
{
    Q_OBJECT

public:
    explicit CMeasBase(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    // The batched refresh of the measurement shown (every layer's part).
    void syncSettsFromPm() override;

    // --- Chain operations (overrides call the layer below first) --------------
    // Shows the measurement shown from the store.
    virtual void updateMeasWidgets();
    // Adds this layer's queries (without ':' and ';') and their items.
    virtual void appendSyncQuery(QStringList& listQueries, QList<int>& listItems);
    // Takes this layer's answers and items from the front of both lists.
    virtual void parseSyncReply(QStringList& listReplies, QList<int>& listItems);
    // Host type 1 has a single measurement: no measurement choice.
    virtual void adaptToHostType(M_INT32 iHostType);

    // Adopts another channel of the bound host (nothing else changes).
    void switchChanInHost(M_INT32 iChan, M_INT32 iChanType);

    // External setters of the compact measurement page. They answer
    // M_ERROR_NOT_CURRENT for a channel or measurement the panel does not show
    // (setMeasNumFromExt answers 0 in every case).
    M_INT32 setMeasNumFromExt(M_INT32 iChan, M_INT32 iMeas);
    M_INT32 setMeasUnitFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iUnit);
    M_INT32 setResRatioFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iRes);
    M_INT32 setRelMeasEnFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iOn);
    M_INT32 doRelMeasFromExt(M_INT32 iChan, M_INT32 iMeas);

    M_INT32 currentMeas() const { return m_iCurMeas; }

    // Host types whose inputs name a direction instead of a gate (7, 13, 14).
    static bool isDirHostType(M_INT32 iHostType);
    // Channel types measured through gates (1-6, 8-14) and directional ones (7, 15, 16).
    static bool isGatedChanType(M_INT32 iChanType);
    static bool isDirChanType(M_INT32 iChanType);

signals:
    // After item 30, 31 or 35 of the bound host changed.
    void signal_measureSettsChanged(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID);

public slots:
    void slot_measBaseSettsChanged();

protected:
    // Hooks after a unit change, a new relative reference and a relative
    // on/off change; empty here.
    virtual void onMeasUnitChanged() {}
    virtual void onRelValueChanged() {}
    virtual void onRelMeasEnChanged() {}

    // Measurements the bound channel type has: 1 for the single-measurement
    // sensor, else 4.
    int measCount() const { return m_iChanType == EPCT_R31X ? 1 : 4; }
    // Turns a reply into a value; false when the reply tells nothing.
    using FnReadReply = std::function<bool(const QString& strReply, M_REAL64& dValue)>;
    // The reader of a reply kind (parseReply without keywords).
    static FnReadReply readAs(EReplyKind eKind);
    // What a measurement's part of a getter's debug line shows: the value
    // read ("(kept)" when none), the reply ("(failed)" when the query
    // failed), or the stored value after the read.
    enum EMeasShown
    {
        EMS_VALUE,
        EMS_REPLY,
        EMS_STORED
    };
    // The getters' loop: item eItem of measurements 0 to iCount - 1 from the
    // bound host. fnQuery gives measurement m's query; a value fnRead reads
    // from the reply is stored, otherwise the store keeps its value. Returns
    // the parts of the debug line; with a caption, writes that line too.
    QStringList queryMeasItems(ESettsItemID eItem, int iCount,
                               const std::function<QByteArray(M_INT32)>& fnQuery, const FnReadReply& fnRead,
                               EMeasShown eShown, const char* pszCaption);

    // Getters: the instrument into the store.
    void getMeasureUnit();
    void getResolutionRatio();
    void getRelativeEnabled();
    void getRelativeValue(M_INT32 iMeas);
    void getRelativeValues();

    // Appliers of the widgets.
    M_INT32 setMeasNum();
    M_INT32 setMeasureUnit();
    M_INT32 setResolutionRatio();
    M_INT32 setRelativeEnabled();
    M_INT32 doRelativeMeasure();

    // Widget setters.
    void setUiMeasNum(M_INT32 iMeas);
    void setUiMeasUnit(M_INT32 iUnit);
    void setUiResolutionRatio(M_INT32 iRes);
    void setUiRelativeEnabled(M_INT32 iOn);
    void showRelativeValue(M_REAL64 dVal);

    // Measurement items of the bound host (addressed through its first
    // channel, so they do not depend on the bound channel).
    M_INT32 measInt(ESettsItemID eItem, M_INT32 iMeas);
    M_REAL64 measReal(ESettsItemID eItem, M_INT32 iMeas);
    int setMeasValue(ESettsItemID eItem, M_INT32 iValue, M_INT32 iMeas);
    int setMeasValue(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iMeas);
    // The item of the measurement shown.
    M_INT32 curInt(ESettsItemID eItem) { return measInt(eItem, m_iCurMeas); }
    M_REAL64 curReal(ESettsItemID eItem) { return measReal(eItem, m_iCurMeas); }

    // Host queries (besides the base's queryHostText): false when the query
    // failed or nothing was asked (simulation), and then the caller stores
    // nothing.
    bool queryHostReal(M_INT32 iHost, const char* pszQuery, M_REAL64& dValue);
    bool queryHostInt(M_INT32 iHost, const char* pszQuery, M_INT32& iValue);
    // Host commands of the bound host; the driver's status.
    M_INT32 sendHost(const QByteArray& baCmd);
    M_INT32 sendHost(const char* pszStem, M_INT32 iValue);
    M_INT32 sendHost(const char* pszStem, M_REAL64 dValue);

    // Command stems: group (unit, resolution, relative state, relative
    // reference) times four, in measurement order.
    enum EMeasCmd
    {
        EMC_UNIT,
        EMC_RESOLUTION,
        EMC_REL_STATE,
        EMC_REL_REF,
        EMC_GROUPS
    };
    const char* measCmd(EMeasCmd eGroup, M_INT32 iMeas) const;
    // The external setters' test: the bound channel and the measurement shown.
    bool isShown(M_INT32 iChan, M_INT32 iMeas) const { return isBoundChan(iChan) && iMeas == m_iCurMeas; }

    // Object names are the member names (style sheets and tests find them so).
    CTvPmLabel* m_pLblMeasSel;
    CTvPmComboBox* m_pCmbMeasSel;
    CTvPmLabel* m_pLblMeasUnit;
    CTvPmRadioBtn* m_pRbtMeasUnit;
    CTvPmLabel* m_pLblResolution;
    CTvPmComboBox* m_pCmbResolution;
    QCheckBox* m_pQChkRelative;
    QLabel* m_pLblRelPwr;
    CTvPmPushBtn* m_pBtnRelPwr;
    M_INT32 m_iRowCnt;
    M_INT32 m_iCurMeas;

private:
    void showMeasItems();
    void setRelativeWidgetsEnabled(bool bOn);

    const char* m_szMeasCmd[EMC_GROUPS * 4];
};
