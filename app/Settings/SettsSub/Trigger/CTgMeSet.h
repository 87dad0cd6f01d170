#pragma once
// The trigger-method panel "触发方式": how the bound channel starts its
// measurements: free run, continuous or single triggering (store item 19).
// Reading the method also stores the trigger source (21) and the continuous
// initiation (20). Choosing the method already set starts a new measurement.
// A method change holds the core's write lock, so that the acquisition worker
// never fetches traces of a channel whose method is changing.

#include "CTvPmSettsBase.h"

class CTgMeSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    explicit CTgMeSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    void syncSettsFromPm() override;

    // Disabled for type 1 channels.
    void adaptToChanType(M_INT32 iChanType);

    void getTriggerMethodAndSource();
    void setUiTrigMethod(M_INT32 iMeth);
    M_INT32 applyTriggerMethod();

    // For the container, each for the bound channel only and as a user's
    // choice would (without the record mark): after a channel-mode change
    // (average only needs free run, normal mode leaves free run for
    // continuous), and to prepare a trace or CCDF window.
    void followChanMode(M_INT32 iChan);
    void switchToContinuous(M_INT32 iChan);
    void switchToFreeRun(M_INT32 iChan);

    M_INT32 setTrigMethFromExt(M_INT32 iChan, M_INT32 iMeth);

signals:
    // The method of the channel was changed on the instrument and in the store.
    void signal_triggerMethodChanged(M_INT32 iChan);
    // A new measurement was started on the channel.
    void signal_initiateImmediate(M_INT32 iChan);

public slots:
    void slot_triggerMethodSettsChanged();

private:
    // Shows and applies a method the container asks for.
    void applyMethod(M_INT32 iMeth);

    CTvPmRadioBtn* m_pRadioTrigMeth;
};
