#pragma once
// Marker panel: the two time markers of the bound channel's pulse trace and
// their distance. The markers live only in the program's settings store
// (nothing is read from or sent to the instrument); the trace plot draws them
// and the driver computes its marker parameters between them. A marker
// entered outside the visible trace window moves to the nearer edge.

#include "CTvPmSettsBase.h"

class CTvPmLabel;

class CMarkSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    CMarkSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override {}
    void updateAllWidgets() override;
    void retranslateUi() override;

    // Appliers: the field's time, clamped into the trace window, is stored
    // and signalled; M_ERROR_OUT_OF_RANGE when it had to be clamped.
    M_INT32 SetMark1Time();
    M_INT32 SetMark2Time();

    void adaptToChanType(M_INT32 iChanType);
    // The visible trace window of the bound channel, seconds.
    M_INT32 getMarkTimeRange(M_INT32 iChan, M_REAL64& dMax, M_REAL64& dMin);
    // A marker dragged in the trace plot: stored and shown as it is.
    void setMark1TimeFromPlot(M_INT32 iChan, M_REAL64 dTime);
    void setMark2TimeFromPlot(M_INT32 iChan, M_REAL64 dTime);
    // Both fields again from the store (after the trace view re-scaled).
    void refreshMarkTimes(M_INT32 iChan);
    M_INT32 setMark1TimeFromExt(M_INT32 iChan, M_REAL64 dTime);
    M_INT32 setMark2TimeFromExt(M_INT32 iChan, M_REAL64 dTime);

signals:
    void Signal_MarkSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);

public slots:
    void Slot_MarkSettsChanged();

private:
    // The time window of the bound channel's trace, which the markers stay in.
    void markWindow(M_REAL64& dMax, M_REAL64& dMin);
    M_INT32 applyMarkTime(ESettsItemID eItem, CTvPmDBLSpin* pField);
    void setMarkTimeFromPlot(M_INT32 iChan, ESettsItemID eItem, M_REAL64 dTime);
    void showDelta();

    CTvPmLabel* m_pLblMark1;
    CTvPmDBLSpin* m_pSpinMark1;
    CTvPmLabel* m_pLblMark2;
    CTvPmDBLSpin* m_pSpinMark2;
    CTvPmLabel* m_pLblDelta;
    CTvPmDBLSpin* m_pSpinDelta;
};
