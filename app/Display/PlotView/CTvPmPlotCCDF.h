#pragma once
// CCDF window (view type 2): the probability in percent on a logarithmic axis
// from 0.0001 % to 100 % against the peak-to-average ratio in dB, from 0 dB to
// the channel's CCDF horizontal length. Follows the length and the channel's
// mode and trigger method as the settings container reports them.

#include "CTvPmPlot.h"
#include "TvPmDrvTypes.h"

class CTvPmPlotCCDF : public CTvPmPlot
{
    Q_OBJECT

public:
    explicit CTvPmPlotCCDF(CTvPmCore* pCore, CTvPmViewSetts* pSettings = nullptr, QWidget* parent = nullptr);
    // The settings container itself (CSettings in the program).
    template <class TSettings, TvPmIfSettsContainer<TSettings> = 0>
    CTvPmPlotCCDF(CTvPmCore* pCore, TSettings* pSettings, QWidget* parent = nullptr)
        : CTvPmPlotCCDF(pCore, static_cast<CTvPmViewSetts*>(pSettings), parent)
    {
        if (!pSettings)
            return;
        connect(pSettings, &TSettings::Signal_CCDFHMaxChanged, this, &CTvPmPlotCCDF::slot_setCCDFHMax);
        connect(pSettings, &TSettings::Signal_ChanModeChanged, this, &CTvPmPlotCCDF::slot_setCCDFState);
        connect(pSettings, &TSettings::Signal_TrigMethChanged, this, &CTvPmPlotCCDF::slot_setCCDFState);
    }

    void updateFromSetts() override;
    void readData() override;
    void retranslateTexts() override;

public slots:
    void slot_setCCDFHMax(M_INT32 iChan);
    void slot_setMarkPos(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void slot_setRefPos(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void slot_setCCDFState(M_INT32 iChan);

private:
    void setTitleText();
    void applyLength();
};
