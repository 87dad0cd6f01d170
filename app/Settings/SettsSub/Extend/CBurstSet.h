#pragma once
// Burst panel: how the channels that measure burst power (types 7, 15 and 16)
// find the burst: by themselves (auto) or from a pulse width and period the
// user gives (manual). Hidden for every other channel type; while shown it is
// enabled only when input 1 of the measurement the user set up reads the
// burst power.

#include "CTvPmSettsBase.h"

class CTvPmLabel;

class CBurstSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    CBurstSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    void syncSettsFromPm() override;

    void getBurstMode();
    void getBurstWidth();
    void getBurstPeriod();

    // Shown for the burst channel types, hidden for all others.
    void adaptToChanType(M_INT32 iChanType);

public slots:
    void slot_burstSettsChanged();
    // Input 1 of measurement iMeas changed its type: the panel is enabled
    // exactly while that input reads the burst power.
    void slot_setBurstDisp(M_INT32 iChan, M_INT32 iMeas);

private:
    // Rows 1 and 2 are only used while the instrument does not find the
    // burst by itself.
    void applyRowRule(M_INT32 iMode);
    void setUiBurstMode(M_INT32 iMode);
    M_INT32 applyBurstMode();
    bool gettersApply() const;

    CTvPmLabel* m_pLblMode;
    CTvPmRadioBtn* m_pRadioMode;
    CTvPmLabel* m_pLblWidth;
    CTvPmDBLSpin* m_pSpinWidth;
    CTvPmLabel* m_pLblPeriod;
    CTvPmDBLSpin* m_pSpinPeriod;
};
