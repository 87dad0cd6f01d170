#pragma once
// Pulse trace window (view type 1): the latest 501-point power trace of one
// sensor channel against time, in the horizontal and vertical windows of the
// channel's trace settings, with two markers, two reference lines, the two
// edges of the selected gate and a grip at the trigger level. It follows the
// trace, marker and reference changes the settings container reports (through
// its slots), and reports markers and reference lines the user dragged, and
// the scales of an automatic setup, through its signals; the main window
// connects both sides (see TvPmPlotSettingsLink.h).

#include "CTvPmPlot.h"
#include "TvPmDrvTypes.h"

#include <QVector>

class QLabel;

class CTvPmPlotTrace : public CTvPmPlot
{
    Q_OBJECT

public:
    explicit CTvPmPlotTrace(CTvPmCore* pCore, QWidget* parent = nullptr);

    void updateFromSetts() override;
    void readData() override;
    void retranslateTexts() override;

    // Scales the window to the channel's signal after the instrument's own
    // automatic setup (the measurement cycle is stopped meanwhile): reads the
    // horizontal settings back, fetches one trace and fits the vertical axis
    // so that the trace fills 80 % of it. Ends with signal_viewScaleApplied.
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

signals:
    // A marker or reference line was dragged (or pulled into a new window):
    // for CSettings::setMark1TimeFromPlot, setMark2TimeFromPlot,
    // setRef1AmpFromPlot and setRef2AmpFromPlot, which store without sending.
    void signal_mark1TimeFromPlot(M_INT32 iChan, M_REAL64 dTime);
    void signal_mark2TimeFromPlot(M_INT32 iChan, M_REAL64 dTime);
    void signal_ref1AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel);
    void signal_ref2AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel);
    // An automatic setup stored new scales, marker times and reference
    // levels: for CSettings::applyViewScale, which shows and sends them.
    void signal_viewScaleApplied(M_INT32 iChan);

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
    void clampToWindow(double& dValue, ESettsItemID eItem, double dMin, double dMax, bool bFromStore,
                       void (CTvPmPlotTrace::*pfnReport)(M_INT32, M_REAL64));
    void clampRefLevels(bool bFromStore);
    void refreshXWindow();
    void placeGateEdge(QCPItemStraightLine* pLine, CTvPmPlotLineEnd* pEnd, double dX);
    int queryGateIndex(const char* pszCmd);
    void createPanelRow();
    void retranslatePanelRow();
    void updatePanelRow();
};
