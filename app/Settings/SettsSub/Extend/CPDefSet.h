#pragma once
// Pulse-definition panel: whether the instrument takes its pulse reference
// levels on the power or on the voltage, and the distal, mesial and proximal
// levels in percent. The instrument needs distal above mesial above
// proximal: an entry that would break the order is corrected against the
// stored levels before it is sent.

#include "CTvPmSettsBase.h"

class CTvPmLabel;

class CPDefSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    CPDefSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    void syncSettsFromPm() override;

    void getPulseDefineMode();
    void getFarPostion();
    void getMiddlePosition();
    void getNearPosition();

    void adaptToChanType(M_INT32 iChanType);
    // Every row is settable in normal mode only (any mode but 0).
    void adaptToChanMode(M_INT32 iChanMode);

    // The level to send for an entry v, given the stored distal, mesial and
    // proximal levels: v itself when it keeps the order, else a corrected one.
    static M_REAL64 orderedDistal(M_REAL64 v, M_REAL64 dMesial, M_REAL64 dProximal);
    static M_REAL64 orderedMesial(M_REAL64 v, M_REAL64 dDistal, M_REAL64 dProximal);
    static M_REAL64 orderedProximal(M_REAL64 v, M_REAL64 dDistal, M_REAL64 dMesial);

public slots:
    void slot_pulseDefineSettsChanged();

private:
    bool gettersApply() const;
    M_INT32 applyPulseDefineMode();
    // The level of the field, in order with the stored other two, is sent and
    // stored; a corrected level is shown.
    M_INT32 applyLevel(CTvPmDBLSpin* pField);

    CTvPmLabel* m_pLblMode;
    CTvPmRadioBtn* m_pRadioMode;
    CTvPmLabel* m_pLblDistal;
    CTvPmDBLSpin* m_pSpinDistal;
    CTvPmLabel* m_pLblMesial;
    CTvPmDBLSpin* m_pSpinMesial;
    CTvPmLabel* m_pLblProximal;
    CTvPmDBLSpin* m_pSpinProximal;
};
