#pragma once
// Numeric readout window: one of the four measurements of an instrument as a
// large number with its unit, the measurement's number, the caption of its
// inputs, the frequency of its first input, four state marks (relative,
// channel offset, correction set, limit failed), maximum and minimum, and a
// run/pause lamp. The main window binds it with assignHost and calls readData
// in every display step.

#include "CTvPmView.h"
#include "TvPmDrvTypes.h"

#include <QRect>

class CTvPmPilotLamp;
class CTvPmReadoutLabel;
class QResizeEvent;

class CTvPmPowerView : public CTvPmView
{
    Q_OBJECT

public:
    // pSettings may be null: captions then read "--", the marks stay blank and
    // every result is taken as a power.
    explicit CTvPmPowerView(CTvPmCore* pCore, CTvPmViewSetts* pSettings = nullptr, QWidget* parent = nullptr);
    // The settings container itself (CSettings in the program): besides its
    // answers, its change of the current measurement and its start of a
    // single measurement reach the readout.
    template <class TSettings, TvPmIfSettsContainer<TSettings> = 0>
    CTvPmPowerView(CTvPmCore* pCore, TSettings* pSettings, QWidget* parent = nullptr)
        : CTvPmPowerView(pCore, static_cast<CTvPmViewSetts*>(pSettings), parent)
    {
        if (!pSettings)
            return;
        connect(pSettings, &TSettings::signal_measSettsChanged, this, &CTvPmPowerView::slot_setActiveMeasNum);
        connect(pSettings, &TSettings::signal_initiateImmediate, this,
                &CTvPmPowerView::slot_waitingForTrigger);
    }
    ~CTvPmPowerView() override;

    void updateFromSetts() override;
    void showTitle() override;
    void readData() override;
    void retranslateTexts() override;

    // Band rectangles of a W x H readout: top (title, captions, marks, lamp),
    // value (number and unit) and extremes (minimum and maximum).
    struct SBands
    {
        QRect oTop;
        QRect oValue;
        QRect oExtremes;
    };
    static SBands bandRects(int iWidth, int iHeight);

    // Value and unit texts of a result as the readout shows them ("--" and " "
    // when the utility library gives no text). iKind: 0 power, 1 ratio,
    // 2 unitless, 3 percent; iUnit 0 dBm, 1 W.
    static void valueTexts(double dValue, int iKind, int iUnit, int iResolution, QString& strValue,
                           QString& strUnit);

    // 1 while the bound instrument measures direction (host types 7, 13, 14).
    int m_iDirHost;

public slots:
    void slot_setActiveMeasNum(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID);
    void slot_waitingForTrigger(M_INT32 iChan);
    void slot_finishedAfterSingleTrigger(M_INT32 iChan);
    void slot_pausePilopLamp() override;

protected:
    void redrawLamp() override { showLamp(); }
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLabels();
    void setFirstTexts();
    void buildBands();
    void placeBands();
    void fitExtremes();
    QString titleText() const;
    QString funcCaption(int iHost, int iMeas);
    QString dirCaption(int iDir, int iType) const;
    void showValue(int iHost, int iMeas);
    void showExtreme(int iHost, int iMeas, int iKind, int iUnit, int iRes, int iWhich);
    void showLamp();
    void setLampImage(const QString& strImage);

    CTvPmReadoutLabel* m_pQLblTitle = nullptr;
    CTvPmReadoutLabel* m_pQLblMeas = nullptr;
    CTvPmReadoutLabel* m_pQLblFunc = nullptr;
    CTvPmReadoutLabel* m_pQLblFreq = nullptr;
    CTvPmReadoutLabel* m_pQLblRel = nullptr;
    CTvPmReadoutLabel* m_pQLblChanOfs = nullptr;
    CTvPmReadoutLabel* m_pQLblFdo = nullptr;
    CTvPmReadoutLabel* m_pQLblLimit = nullptr;
    CTvPmReadoutLabel* m_pQLblLamp = nullptr;
    CTvPmReadoutLabel* m_pQLblValue = nullptr;
    CTvPmReadoutLabel* m_pQLblUnit = nullptr;
    CTvPmReadoutLabel* m_pQLblMinCap = nullptr;
    CTvPmReadoutLabel* m_pQLblMin = nullptr;
    CTvPmReadoutLabel* m_pQLblMaxCap = nullptr;
    CTvPmReadoutLabel* m_pQLblMax = nullptr;
    CTvPmPilotLamp* m_pPilotLamp = nullptr;

    QWidget* m_pQWgtTop = nullptr;
    QWidget* m_pQWgtValue = nullptr;
    QWidget* m_pQWgtExtremes = nullptr;

    // The lamp's current image value, to skip re-polishing an unchanged lamp.
    QString m_strLampImage;
};
