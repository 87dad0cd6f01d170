#pragma once
// The trigger panel "触发设置": the bound channel's trigger source, mode,
// level, delay, slope, position in the trace, holdoff, hysteresis and the
// trigger output (store items 21 to 29). The method (19) and the source are
// read from the instrument by the trigger-method panel; this panel shows the
// source, changes it and reports the change.

#include "CTvPmSettsBase.h"

class CTvPmComboBox;
class CTvPmLabel;
class QCheckBox;

class CTrigSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    explicit CTrigSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    void syncSettsFromPm() override;

    // Type 1: the whole panel off; the average-only types have no output switch.
    void adaptToChanType(M_INT32 iChanType);
    // Rows by channel mode and trigger method.
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    // The level follows the mode (off for auto level).
    void adaptToTrigMode(M_INT32 iMode);
    // Mode and level only for the internal source.
    void adaptToTrigSource(M_INT32 iSource);
    // After a change of the channel's mode or method: the source that follows
    // from the store (none in free run, external for average only, else
    // internal), chosen as the user would choose it.
    void resetTrigSource(M_INT32 iChan);

    void getTriggerMode();
    void getTriggerLevel();
    void getTriggerDelay();
    void getTriggerEdge();
    void getTriggerPosition();
    void getTriggerHoldoff();
    void getTrigerHysteresis();
    void getTriggerOutputEnabled();

    void setUiTrigSource(M_INT32 iSource);
    void setUiTrigMode(M_INT32 iMode);
    void setUiTrigLevel(M_REAL64 dLevel);
    void setUiTrigDelay(M_REAL64 dDelay);
    void setUiTrigEdge(M_INT32 iSlope);
    void setUiTrigPosition(M_INT32 iPosition);
    void setUiTrigHoldoff(M_REAL64 dHoldoff);
    void setUiTrigHysteresis(M_REAL64 dHysteresis);
    void setUiTrigOutput(M_INT32 iOn);

    M_INT32 applyTrigSource();
    M_INT32 applyTrigMode();
    M_INT32 applyTrigLevel();
    M_INT32 applyTrigDelay();
    M_INT32 applyTrigEdge();
    M_INT32 applyTrigPosition();
    M_INT32 applyTrigHoldoff();
    M_INT32 applyTrigHysteresis();
    M_INT32 applyTrigOutput();

    M_INT32 setTrigSourceFromExt(M_INT32 iChan, M_INT32 iSource);
    M_INT32 setTrigModeFromExt(M_INT32 iChan, M_INT32 iModeIndex);
    M_INT32 setTrigLevelFromExt(M_INT32 iChan, M_REAL64 dLevel);
    M_INT32 setTrigDelayFromExt(M_INT32 iChan, M_REAL64 dDelay);
    M_INT32 setTrigEdgeFromExt(M_INT32 iChan, M_INT32 iSlope);
    M_INT32 setTrigPstFromExt(M_INT32 iChan, M_INT32 iPosition);
    M_INT32 setTrigHoldoffFromExt(M_INT32 iChan, M_REAL64 dHoldoff);
    M_INT32 setTrigHystFromExt(M_INT32 iChan, M_REAL64 dHysteresis);
    M_INT32 setTrigOutEnFromExt(M_INT32 iChan, M_INT32 iOn);

signals:
    // The source buttons of the channel changed (user, page, refresh).
    void signal_triggerSourceChanged(M_INT32 iChan);

public slots:
    void slot_triggerSettsChanged();

private:
    static void enableRow(QWidget* pCaption, QWidget* pField, bool bOn);

    CTvPmLabel* m_pQLblSource;
    CTvPmRadioBtn* m_pRadioSource;
    CTvPmLabel* m_pQLblMode;
    CTvPmComboBox* m_pCmbMode;
    CTvPmLabel* m_pQLblLevel;
    CTvPmDBLSpin* m_pSpinLevel;
    CTvPmLabel* m_pQLblDelay;
    CTvPmDBLSpin* m_pSpinDelay;
    CTvPmLabel* m_pQLblSlope;
    CTvPmRadioBtn* m_pRadioSlope;
    CTvPmLabel* m_pQLblPosition;
    CTvPmRadioBtn* m_pRadioPosition;
    CTvPmLabel* m_pQLblHoldoff;
    CTvPmDBLSpin* m_pSpinHoldoff;
    CTvPmLabel* m_pQLblHysteresis;
    CTvPmDBLSpin* m_pSpinHysteresis;
    QCheckBox* m_pChkOutput;
};
