#pragma once
// Channel page of the touch layout: channel mode (or the power range of a
// type 1 sensor), frequency, aperture, measurement averaging with its count
// and reset, step detection and the channel offset, and the zeroing buttons.
// Changes go to the channel and zeroing panels' external setters.

#include "CPadPage.h"

class CChanSet;
class CDigitalInput;
class CZeroSet;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class CPadChanSet : public CPadPage
{
    Q_OBJECT

public:
    CPadChanSet(CTvPmCore* pCore, CChanSet* pChanSet, CZeroSet* pZeroSet, QWidget* parent = nullptr);

    // The channel and its stored channel group; ranges from the store.
    void loadChanSetts(M_INT32 iChan, M_INT32 iChanType);
    // The same with a record the caller read (ranges still from the store).
    void loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SSensorSettings& sChan);
    // Type 1: the power range in place of the mode, plain zeroing only.
    void adaptToChanType(M_INT32 iChanType);
    // The aperture only on trace channels, and not while normal mode triggers.
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    // The stored count while the averaging is automatic.
    void refreshAvgCountIfAuto();
    void retranslateUi() override;

    const SSensorSettings& copy() const { return m_sCopy; }

public slots:
    // A trace or CCDF window opened on the channel: it is in normal mode now.
    void GetTracOrCCDFOpenSlot(M_INT32 iType);

    void SetChMode();
    void SetChACRang();
    void SetChFreq();
    void SetChApert();
    void SetChMeasAvg();
    void SetChMeasAvgCnt();
    void ReMeasAvgCoun();
    void SetChStepDetect();
    void SetChOffsetEn();
    void SetChOffset();
    void DoInnZero();
    void DoOutZero();
    void DoZero();

private:
    void initUi();
    void initConnections();
    void setRanges();
    void showCopy();
    void showMode();
    void showACRange();
    void showFrequency();
    void showAperture();
    void showAvgOption();
    void showAvgCount();
    void showStepDetect();
    void showOffsetEnabled();
    void showOffset();

    // The panels belong to the settings container; a panel that goes makes
    // the page's changes refused.
    QPointer<CChanSet> m_pChanSet;
    QPointer<CZeroSet> m_pZeroSet;
    SSensorSettings m_sCopy;

    QGroupBox* m_pQGrpChan;
    QLabel* m_pQLblMode;
    QComboBox* m_pQCmbMode;
    QLabel* m_pQLblRange;
    QComboBox* m_pQCmbRange;
    QLabel* m_pQLblFreq;
    CDigitalInput* m_pDigFreq;
    QLabel* m_pQLblApert;
    CDigitalInput* m_pDigApert;
    QLabel* m_pQLblAvg;
    QComboBox* m_pQCmbAvg;
    CDigitalInput* m_pDigAvgCnt;
    QCheckBox* m_pQChkStepDetect;
    QPushButton* m_pQBtnAvgReset;
    QCheckBox* m_pQChkOffset;
    CDigitalInput* m_pDigOffset;
    QGroupBox* m_pQGrpZero;
    QLabel* m_pQLblZeroLeft;
    QPushButton* m_pQBtnInnZero;
    QLabel* m_pQLblZeroMid;
    QPushButton* m_pQBtnZero;
    QPushButton* m_pQBtnOutZero;
    QLabel* m_pQLblZeroRight;
};
