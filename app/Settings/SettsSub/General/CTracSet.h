#pragma once
// The trace panel "迹线设置": how the instrument builds the bound channel's
// pulse trace: trace unit (dBm or W), horizontal start and scale, vertical
// centre and scale (one pair of store items per unit: 12/13 for dBm, 14/15 for
// W), trace averaging with its count and the video bandwidth: store items 9
// to 18. The trace plot follows its changes through the container.

#include "CTvPmSettsBase.h"

class CTvPmLabel;
class CTvPmSpinBox;
class QCheckBox;

class CTracSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    explicit CTracSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    void syncSettsFromPm() override;

    // Enabled only for the channel types with trace functions.
    void adaptToChanType(M_INT32 iChanType);
    // Everything enabled only in normal mode with a trigger (continuous or single).
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    // After the trace plot scaled itself and stored its scales: show them and
    // send the vertical pair (nothing stored, nothing recorded).
    void applyViewScale(M_INT32 iChan);
    // Rebuilds the vertical fields for the unit the unit buttons show and
    // shows that unit's stored pair.
    void adaptToTraceUnit();
    // Whether the instrument's firmware answers the vertical queries.
    bool checkVertScaleSupport();

    void getTraceUnit();
    void getTraceHStart();
    void getTraceHScale();
    void getTraceVCenter();
    void getTraceVScale();
    void getTraceAverageEnabled();
    void getTraceAverageCount();
    void getVideoBandwidth();

    void setUiTraceUnit(M_INT32 iUnit);
    void setUiTraceHStart(M_REAL64 dStart);
    void setUiTraceHScale(M_REAL64 dScale);
    void setUiTraceVCenter(M_REAL64 dCentre);
    void setUiTraceVScale(M_REAL64 dScale);
    void setUiTraceAverageEnabled(M_INT32 iOn);
    void setUiTraceAverageCount(M_INT32 iCount);
    void setUiVideoBandwidth(M_INT32 iBand);

    M_INT32 applyTraceUnit();
    M_INT32 applyTraceHStart();
    M_INT32 applyTraceHScale();
    M_INT32 applyTraceVCenter();
    M_INT32 applyTraceVScale();
    M_INT32 applyTraceAverageEnabled();
    M_INT32 applyTraceAverageCount();
    M_INT32 applyVideoBandwidth();

    M_INT32 setTracUnitFromExt(M_INT32 iChan, M_INT32 iUnit);
    M_INT32 setTracHStartFromExt(M_INT32 iChan, M_REAL64 dStart);
    M_INT32 setTracHScaleFromExt(M_INT32 iChan, M_REAL64 dScale);
    M_INT32 setTracVCentFromExt(M_INT32 iChan, M_REAL64 dCentre);
    M_INT32 setTracVScaleFromExt(M_INT32 iChan, M_REAL64 dScale);
    M_INT32 setTracAvgEnFromExt(M_INT32 iChan, M_INT32 iOn);
    M_INT32 setTracAvgCntFromExt(M_INT32 iChan, M_INT32 iCount);
    M_INT32 setTracVideoBandFromExt(M_INT32 iChan, M_INT32 iBand);

    // Asked of the instrument: the vertical centre and scale.
    bool m_bVertScaleQuery;

signals:
    // Items 9, 10, 11 and the vertical pair in use changed (user, page or refresh).
    void signal_traceSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);

public slots:
    void slot_traceSettsChanged();

private:
    // The vertical items of the stored unit: 12 and 13 for dBm, 14 and 15 for W.
    ESettsItemID vertCenterItem();
    ESettsItemID vertScaleItem();
    // A range-checked scale item; on success the trace is told.
    M_INT32 applyScale(ESettsItemID eItem, M_REAL64 dValue, const char* pszStem);
    // Vertical unit texts of the unit the buttons show.
    void setVertUnitTexts();

    CTvPmLabel* m_pQLblUnit;
    CTvPmRadioBtn* m_pRadioUnit;
    CTvPmLabel* m_pQLblHStart;
    CTvPmDBLSpin* m_pSpinHStart;
    CTvPmLabel* m_pQLblHScale;
    CTvPmDBLSpin* m_pSpinHScale;
    CTvPmLabel* m_pQLblVCenter;
    CTvPmDBLSpin* m_pSpinVCenter;
    CTvPmLabel* m_pQLblVScale;
    CTvPmDBLSpin* m_pSpinVScale;
    QCheckBox* m_pChkAvg;
    CTvPmSpinBox* m_pSpinAvgCnt;
    CTvPmLabel* m_pQLblVideoBw;
    CTvPmRadioBtn* m_pRadioVideoBw;
};
