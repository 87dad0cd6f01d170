#pragma once
// Pulse trace window (view type 1): the latest 501-point power trace of one
// sensor channel against time, in the horizontal and vertical windows of the
// channel's trace settings, with two markers, two reference lines, the two
// edges of the selected gate and a grip at the trigger level. It follows the
// trace, marker and reference changes the settings container reports, and
// hands markers and reference lines the user dragged, and the scales of an
// automatic setup, to the container.

#include "CTvPmPlot.h"
#include "TvPmDrvTypes.h"

#include <QVector>

class QLabel;

class CTvPmPlotTrace : public CTvPmPlot
{
    Q_OBJECT

public:
    // pSettings may be null: nothing then hears of dragged values.
    explicit CTvPmPlotTrace(CTvPmCore* pCore, CTvPmViewSetts* pSettings = nullptr, QWidget* parent = nullptr);
    // The settings container itself (CSettings in the program): the window
    // follows its trace, marker, reference, mode and trigger changes.
    template <class TSettings, TvPmIfSettsContainer<TSettings> = 0>
    CTvPmPlotTrace(CTvPmCore* pCore, TSettings* pSettings, QWidget* parent = nullptr)
        : CTvPmPlotTrace(pCore, static_cast<CTvPmViewSetts*>(pSettings), parent)
    {
        if (!pSettings)
            return;
        connect(pSettings, &TSettings::Signal_TracSettsChanged, this, &CTvPmPlotTrace::slot_setPlotAxis);
        connect(pSettings, &TSettings::Signal_MarkSettsChanged, this, &CTvPmPlotTrace::slot_setMarkPos);
        connect(pSettings, &TSettings::Signal_RefSettsChanged, this, &CTvPmPlotTrace::slot_setRefPos);
        connect(pSettings, &TSettings::Signal_ChanModeChanged, this, &CTvPmPlotTrace::slot_setTraceState);
        connect(pSettings, &TSettings::Signal_TrigMethChanged, this, &CTvPmPlotTrace::slot_setTraceState);
        connect(pSettings, &TSettings::signal_initiateImmediate, this,
                &CTvPmPlotTrace::slot_waitingForTrigger);
    }

    void updateFromSetts() override;
    void readData() override;
    void retranslateTexts() override;

    // Scales the window to the channel's signal after the instrument's own
    // automatic setup (the measurement cycle is stopped meanwhile): reads the
    // horizontal settings back, fetches one trace and fits the vertical axis
    // so that the trace fills 80 % of it; the container then shows the new
    // scales and sends the vertical one.
    void autoSet();

    // Horizontal and vertical windows from the stored trace settings.
    void applyXStart();
    void applyXScale();
    void applyYScale();
    // Gate edges and the trigger-level grip from the store (and, for an
    // automatic gate, from the instrument).
    void updateGateItems();
    void updateTrigLevelHandle();

    QCPItemStraightLine* m_pGateStartLine;
    QCPItemStraightLine* m_pGateEndLine;
    CTvPmPlotLineEnd* m_pGateStartEnd;
    CTvPmPlotLineEnd* m_pGateEndEnd;
    CTvPmPlotLineEnd* m_pTrigLevelEnd;
    // Marker readout row of the instrument-panel layout; null on the desktop.
    QLabel* m_pLblMark1Cap;
    QLabel* m_pLblMark1Val;
    QLabel* m_pLblMark2Cap;
    QLabel* m_pLblMark2Val;
    QLabel* m_pLblMidCap;
    QLabel* m_pLblMidVal;
    QVector<double> m_vecMarkParams;
    // ESI_TRAC_UNIT of the channel: 0 dBm, 1 W.
    int m_iTraceUnit;
    int m_iMarkCalType;
    int m_iMarkCalObj;
    // The panel has told which calculation the readout row shows.
    bool m_bMarkCalChosen;

public slots:
    void slot_setPlotAxis(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void slot_setMarkPos(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void slot_setRefPos(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void slot_setTraceState(M_INT32 iChan);
    void slot_setMarkCalType(M_INT32 iChan, M_INT32 iMCalType, M_INT32 iMCalObj);
    void slot_timerStartOrStop(bool bOn) override;

protected:
    void showExtTrigWarning() override;
    void forwardMark1Time(M_INT32 iChan, M_REAL64 dTime) override;
    void forwardMark2Time(M_INT32 iChan, M_REAL64 dTime) override;
    void forwardRef1Amp(M_INT32 iChan, M_REAL64 dLevel) override;
    void forwardRef2Amp(M_INT32 iChan, M_REAL64 dLevel) override;

private:
    int intItem(ESettsItemID eItem, int iSub = 0) const;
    double realItem(ESettsItemID eItem, int iSub = 0) const;
    void setTitleText();
    QString yCaption() const;
    // Vertical window and axis kind from the stored pair of the trace unit.
    void applyYWindow();
    // Marker times (reference levels) clamped into the window: taken from the
    // store and reported when the clamp changed them, or taken from the plot
    // and always reported.
    void clampMarkers(bool bFromStore);
    // The value clamped; true when the settings container must hear of it.
    bool clampToWindow(double& dValue, ESettsItemID eItem, double dMin, double dMax, bool bFromStore);
    void clampRefLevels(bool bFromStore);
    void refreshXWindow();
    void placeGateEdge(QCPItemStraightLine* pLine, CTvPmPlotLineEnd* pEnd, double dX);
    int queryGateIndex(const char* pszCmd);
    void createPanelRow();
    void retranslatePanelRow();
    void updatePanelRow();
};
