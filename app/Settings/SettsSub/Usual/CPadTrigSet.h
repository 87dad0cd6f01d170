#pragma once
// Trigger page of the touch layout: the trigger method, and source, mode,
// level, delay, slope, position, holdoff, hysteresis and trigger output of
// one channel. Changes go to the trigger panel's external setters, the
// method to the trigger-method panel's when the page has one.

#include "CPadPage.h"

class CDigitalInput;
class CTgMeSet;
class CTrigSet;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class CPadTrigSet : public CPadPage
{
    Q_OBJECT

public:
    CPadTrigSet(CTvPmCore* pCore, CTrigSet* pTrigSet, QWidget* parent = nullptr);

    // The panel that changes the trigger method; without one a method click
    // is taken back.
    void setTrigMethPanel(CTgMeSet* pTgMeSet);

    void loadChanSetts(M_INT32 iChan, M_INT32 iChanType);
    void loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SSensorSettings& sChan);
    // Both groups only for the channel types with trace functions.
    void adaptToChanType(M_INT32 iChanType);
    // Enabling by channel mode and trigger method (and the source, the mode).
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    // The method that follows a new channel mode, shown; nothing is sent.
    void followChanMode(M_INT32 iChMode);
    // Method and source again from the store (after the method changed).
    void followStoredMethod();
    void onTraceOpened();
    void onCCDFOpened();
    // Copy back to its first values, every setting widget off.
    void resetSetts();
    void retranslateUi() override;

    const SSensorSettings& copy() const { return m_sTrigCopy; }

signals:
    // The page changed the channel's trigger method.
    void signal_trigMethodChanged(M_INT32 iChan);

public slots:
    void SetTrigMethod();
    void SetTrigSource();
    void SetTrigMode();
    void SetTrigLevel();
    void SetTrigDelay();
    void SetTrigEdge();
    void SetTrigPst();
    void SetTrigHoldoff();
    void SetTrigHyst();
    void SetTrigOutEn();
    // The delay, position, mode, level, slope, holdoff and hysteresis again
    // from the store (after an automatic set-up).
    void GetAutoSetTrigChangeSlot();

private:
    void initUi();
    void initConnections();
    void setRanges();
    // Enabling of the mode row after the method rule, and of the level.
    void adaptToSource(M_INT32 iSource);
    void adaptLevel();
    void showMethod();
    void showSource();
    void showMode();
    void showLevel();
    void showDelay();
    void showSlope();
    void showPosition();
    void showHoldoff();
    void showHysteresis();
    void showOutput();
    void showAll();
    static void enableRow(QWidget* pLabel, QWidget* pField, bool bOn);

    QPointer<CTrigSet> m_pTrigSet;
    QPointer<CTgMeSet> m_pTgMeSet; // may be null
    SSensorSettings m_sTrigCopy;
    // Channel mode and method of the last enabling.
    M_INT32 m_iRuleMode;
    M_INT32 m_iRuleMeth;

    QGroupBox* m_pQGrpMethod;
    QButtonGroup* m_pQBtnGrpMethod;
    QRadioButton* m_pQRdoFreeRun;
    QRadioButton* m_pQRdoContinue;
    QRadioButton* m_pQRdoSingle;
    QGroupBox* m_pQGrpTrig;
    QLabel* m_pQLblSource;
    QButtonGroup* m_pQBtnGrpSource;
    QRadioButton* m_pQRdoInternal;
    QRadioButton* m_pQRdoExternal;
    QRadioButton* m_pQRdoNoSource;
    QLabel* m_pQLblMode;
    QComboBox* m_pQCmbMode;
    QLabel* m_pQLblLevel;
    CDigitalInput* m_pDigLevel;
    QLabel* m_pQLblDelay;
    CDigitalInput* m_pDigDelay;
    QLabel* m_pQLblSlope;
    QButtonGroup* m_pQBtnGrpSlope;
    QRadioButton* m_pQRdoRising;
    QRadioButton* m_pQRdoFalling;
    QLabel* m_pQLblPosition;
    QComboBox* m_pQCmbPosition;
    QLabel* m_pQLblHoldoff;
    CDigitalInput* m_pDigHoldoff;
    QLabel* m_pQLblHyst;
    CDigitalInput* m_pDigHyst;
    QCheckBox* m_pQChkOutput;
};
