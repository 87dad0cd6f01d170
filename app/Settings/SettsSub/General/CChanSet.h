#pragma once
// The channel panel "通道设置", first panel of the general page: the bound
// channel's mode (average only or normal), the power range of type 1 channels,
// frequency, aperture, measurement averaging (automatic, manual with a count,
// off; and its reset), step detection and the channel offset: store items 0
// to 8. It tells the container when the channel mode changed and the
// measurement panel when the offset changed.

#include "CTvPmSettsBase.h"

class CTvPmComboBox;
class CTvPmLabel;
class CTvPmPushBtn;
class CTvPmSpinBox;
class QCheckBox;

class CChanSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    explicit CChanSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    void syncSettsFromPm() override;

    // Type 1 shows the power range in place of the mode and has no average
    // reset; the average-only types cannot change the mode.
    void adaptToChanType(M_INT32 iChanType);
    // The aperture is fixed for type 1 and while normal mode is triggered.
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    // Normal mode for a channel that is to show traces or CCDF curves.
    void switchToNormalMode(M_INT32 iChan);

    // Getters: instrument into store.
    void getChannelMode();
    void getACRange();
    void getFrequency();
    void getAperture();
    void getMeasureAverageOption();
    void getMeasureAverageCount();
    void getStepDetect();
    void getChannelOffsetEnabled();
    void getChannelOffset();

    // Widget setters: show without sending.
    void setUiChannelMode(M_INT32 iMode);
    void setUiACRange(M_INT32 iRange);
    void setUiFrequency(M_REAL64 dFreq);
    void setUiAperture(M_REAL64 dAperture);
    void setUiMeasureAverageOption(M_INT32 iOption);
    void setUiMeasureAverageCount(M_INT32 iCount);
    void setUiStepDetect(M_INT32 iOn);
    void setUiChannelOffsetEnabled(M_INT32 iOn);
    void setUiChannelOffset(M_REAL64 dOffset);

    // Appliers: the widget's value to the instrument and the store.
    M_INT32 applyChannelMode();
    M_INT32 applyACRange();
    M_INT32 applyFrequency();
    M_INT32 applyAperture();
    M_INT32 applyMeasureAverageOption();
    M_INT32 applyMeasureAverageCount();
    M_INT32 applyStepDetect();
    M_INT32 applyChannelOffsetEnabled();
    M_INT32 applyChannelOffset();
    // The average reset; nothing is stored.
    M_INT32 setMeasureAverageCountDefault();

    // External setters (the touch pages): M_ERROR_NOT_CURRENT for another channel.
    M_INT32 setChModeFromExt(M_INT32 iChan, M_INT32 iMode);
    M_INT32 setChACRangFromExt(M_INT32 iChan, M_INT32 iRange);
    M_INT32 setChFreqFromExt(M_INT32 iChan, M_REAL64 dFreq);
    M_INT32 setChApertFromExt(M_INT32 iChan, M_REAL64 dAperture);
    M_INT32 setChMeasAvgFromExt(M_INT32 iChan, M_INT32 iOption);
    M_INT32 setChMeasAvgCntFromExt(M_INT32 iChan, M_INT32 iCount);
    M_INT32 reMeasAvgCounFromExt(M_INT32 iChan);
    M_INT32 setChStepDetectFromExt(M_INT32 iChan, M_INT32 iOn);
    M_INT32 setChOffsetEnFromExt(M_INT32 iChan, M_INT32 iOn);
    M_INT32 setChOffsetFromExt(M_INT32 iChan, M_REAL64 dOffset);

signals:
    // The channel mode was changed (by the user, a page or for a view).
    void signal_channelModeChanged(M_INT32 iChan);
    // The offset was switched off or given a new value, here or on the instrument.
    void signal_channelOffsetChanged(M_INT32 iChan);

public slots:
    void slot_channelSettsChanged();

private:
    void resetMaxMin();

    CTvPmLabel* m_pQLblMode;
    CTvPmComboBox* m_pCmbMode;
    CTvPmLabel* m_pQLblRange;
    CTvPmComboBox* m_pCmbRange;
    CTvPmLabel* m_pQLblFreq;
    CTvPmDBLSpin* m_pSpinFreq;
    CTvPmLabel* m_pQLblAper;
    CTvPmDBLSpin* m_pSpinAper;
    CTvPmLabel* m_pQLblAvg;
    CTvPmComboBox* m_pCmbAvg;
    CTvPmSpinBox* m_pSpinAvgCnt;
    CTvPmPushBtn* m_pBtnAvgReset;
    QCheckBox* m_pChkStepDetect;
    QCheckBox* m_pChkOffset;
    CTvPmDBLSpin* m_pSpinOffset;
};
