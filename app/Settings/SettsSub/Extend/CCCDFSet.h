#pragma once
// CCDF panel: the statistics capture of the bound channel (run, stop, reset),
// what the instrument does at the terminate count, the count itself, the
// horizontal length of the CCDF curve and, on channel type 7, the power
// threshold in its place. The count is stored in samples and shown in
// mega-samples; the threshold is stored and shown in dBm and exchanged with
// the instrument in watts.

#include "CTvPmSettsBase.h"

class CTvPmLabel;

class CCCDFSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    CCCDFSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    void syncSettsFromPm() override;

    void getEndAction();
    void getTerminateCount();
    void getCCDFHMax();
    void getCCDFThreshold();

    void adaptToChanType(M_INT32 iChanType);
    // Capture, end action, count and length are settable only in normal
    // mode with free run (mode 1, method 0).
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);

    // Limits of a threshold entry, dBm, both inclusive.
    static constexpr M_REAL64 THRESHOLD_MIN = -200.0;
    static constexpr M_REAL64 THRESHOLD_MAX = 200.0;

signals:
    void signal_CCDFHMaxChanged(M_INT32 iChan);

public slots:
    void slot_CCDFSettsChanged();

private:
    static bool isPanelChanType(M_INT32 iChanType);  // 2, 4, 6, 7, 11
    static bool isLengthChanType(M_INT32 iChanType); // 2, 4, 6, 11
    bool queriesFor(bool bTypeApplies) const;
    // The instrument's threshold in watts as stored, in dBm.
    static M_REAL64 thresholdDbm(M_REAL64 dWatts);

    M_INT32 applyCapture();
    M_INT32 applyEndAction();
    M_INT32 applyTerminateCount();
    M_INT32 applyCCDFHMax();
    M_INT32 applyCCDFThreshold();
    SBatchEntry thresholdBatchEntry();

    CTvPmLabel* m_pLblCapture;
    CTvPmRadioBtn* m_pRadioCapture;
    CTvPmLabel* m_pLblEndAction;
    CTvPmRadioBtn* m_pRadioEndAction;
    CTvPmLabel* m_pLblCount;
    CTvPmDBLSpin* m_pSpinCount;
    CTvPmLabel* m_pLblHMax;
    CTvPmDBLSpin* m_pSpinHMax;
    CTvPmLabel* m_pLblThreshold;
    CTvPmDBLSpin* m_pSpinThreshold;
};
