#pragma once
// Reference panel: the two horizontal reference lines of the bound channel's
// pulse trace, whether they are shown, and their difference. Like the markers
// they live only in the program's settings store. Levels are numbers in the
// trace unit (dBm or W) and are not converted when the unit changes; a level
// entered outside the visible vertical window moves to the nearer edge.

#include "CTvPmSettsBase.h"

class CTvPmLabel;

class CRefSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    CRefSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override {}
    void updateAllWidgets() override;
    void retranslateUi() override;

    void adaptToChanType(M_INT32 iChanType);
    // Fields rebuilt for the bound channel's trace unit (item 9).
    void adaptToTraceUnit(M_INT32 iChan);
    // The visible vertical window of the bound channel's trace.
    M_INT32 getRefAmpRange(M_INT32 iChan, M_REAL64& dMax, M_REAL64& dMin);
    // A line dragged in the trace plot: stored and shown as it is.
    void setRef1AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel);
    void setRef2AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel);
    // Both levels again from the store (after the trace view re-scaled).
    void refreshRefLevels(M_INT32 iChan);
    // iUnit is accepted for the callers' convenience; the level is read in
    // the panel's current trace unit.
    M_INT32 setRef1AmpFromExt(M_INT32 iChan, M_INT32 iUnit, M_REAL64 dLevel);
    M_INT32 setRef2AmpFromExt(M_INT32 iChan, M_INT32 iUnit, M_REAL64 dLevel);

signals:
    void Signal_RefSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);

public slots:
    void Slot_RefSettsChanged();

private:
    bool isWattUnit();
    void levelWindow(M_REAL64& dMax, M_REAL64& dMin);
    M_INT32 applyRefState();
    M_INT32 applyRefLevel(ESettsItemID eItem, CTvPmDBLSpin* pField);
    void setRefLevelFromPlot(M_INT32 iChan, ESettsItemID eItem, M_REAL64 dLevel);
    void setUiRefState(M_INT32 iState);
    void enableLevelRows(M_INT32 iState);
    void showDelta();

    CTvPmLabel* m_pLblState;
    CTvPmRadioBtn* m_pRadioState;
    CTvPmLabel* m_pLblRef1;
    CTvPmDBLSpin* m_pSpinRef1;
    CTvPmLabel* m_pLblRef2;
    CTvPmDBLSpin* m_pSpinRef2;
    CTvPmLabel* m_pLblDelta;
    CTvPmDBLSpin* m_pSpinDelta;
};
