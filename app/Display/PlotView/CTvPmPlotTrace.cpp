/*
 * Keeps a trace plot in step with the stored settings of its bound channel and draws the latest
 * trace into that frame. updateFromSetts rebuilds the whole view after a binding; the slots handle
 * one changed item each and read its value back from the store. The window bounds m_dXMin to
 * m_dYMax are the shared state: they are set first, because the clamps and the item positions that
 * follow are computed from them. Each refresh then enters through readData, which fetches the
 * trace and moves the gate and trigger items. autoSet runs the other way, from instrument to store
 * to window.
 */
#include "CTvPmPlotTrace.h"

#include "CTvPmCore.h"
#include "CTvPmPlotLineEnd.h"
#include "CTvPmPlotMark.h"
#include "CTvPmPlotPilotLamp.h"
#include "TvGlobalTypes.h"
#include "pmtv.h"

#include <QGridLayout>
#include <QLabel>
#include <QMutexLocker>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

// Queries of the automatic gate's edges, as indices 0-500 of the trace, per gate.
const char* const kGateStartQueries[4] = {"DIAG%d:SETT? 10", "DIAG%d:SETT? 20", "DIAG%d:SETT? 30",
                                          "DIAG%d:SETT? 40"};
// Matched by index with kGateStartQueries. Both tables have four entries, so the gate number has
// to be brought into 0-3 before it is used here.
const char* const kGateEndQueries[4] = {"DIAG%d:SETT? 11", "DIAG%d:SETT? 21", "DIAG%d:SETT? 31",
                                        "DIAG%d:SETT? 41"};
// A gate edge this close to a window bound counts as inside.
constexpr double kEdgeTolerance = 1e-30;
// The trace fills this share of the ten vertical divisions after an automatic setup.
constexpr double kAutoFill = 0.8;
// Smallest scale an automatic setup gives in dBm (dB per division).
constexpr double kMinLogScale = 0.01;
// updatePanelRow reads parameters 0 to 9, so the vector must start with all ten entries.
constexpr int kMarkParamCount = 10;

} // namespace

// The label pointers start as null and stay so unless createPanelRow runs; the other methods test
// them to tell whether there is a readout row.
CTvPmPlotTrace::CTvPmPlotTrace(CTvPmCore* pCore, CTvPmViewSetts* pSettings, QWidget* parent)
    : CTvPmPlot(pCore, parent), m_pGateStartLine(nullptr), m_pGateEndLine(nullptr), m_pGateStartEnd(nullptr),
      m_pGateEndEnd(nullptr), m_pTrigLevelEnd(nullptr), m_pLblMark1Cap(nullptr), m_pLblMark1Val(nullptr),
      m_pLblMark2Cap(nullptr), m_pLblMark2Val(nullptr), m_pLblMidCap(nullptr), m_pLblMidVal(nullptr),
      m_vecMarkParams(kMarkParamCount, 0.0), m_iTraceUnit(0), m_iMarkCalType(0), m_iMarkCalObj(0),
      m_bMarkCalChosen(false)
{
    adoptSettings(pSettings);
    m_iViewType = EPVT_TRACE;
    m_strHistoryDir = QStringLiteral("./TraceHistory");
    m_bSingleY = true;
    m_listAxisLabels = {tr("时间（s）"), tr("功率（dBm）")};

    // QCustomPlot puts a new item on the layer that is current when it is created. The item layer
    // is therefore current while the lines and grips are made, and "main" is restored afterwards
    // for whatever comes later.
    m_pCustomPlot->setCurrentLayer(m_pItemLayer);
    auto makeGate = [this](const QPen& oPen, const char* pszGrip, QCPItemStraightLine*& pLine,
                           CTvPmPlotLineEnd*& pEnd) {
        // The plot takes ownership of the line, so it is not deleted here. A straight line runs
        // endlessly through its two points: equal x values make it vertical, and y 0 and 1 only
        // give the direction.
        pLine = new QCPItemStraightLine(m_pCustomPlot);
        pLine->setPen(oPen);
        pLine->setSelectable(false);
        pLine->point1->setCoords(0, 0);
        pLine->point2->setCoords(0, 1);
        pEnd = new CTvPmPlotLineEnd(m_pCustomPlot, 2);
        pEnd->setPixmap(QPixmap(QLatin1String(pszGrip)));
        pEnd->setPixelPosition(coordToPixelPoint(0, m_dYMax));
    };
    makeGate(QPen(QColor(135, 206, 235, 255)), ":/image/images/plot/gate1.png", m_pGateStartLine,
             m_pGateStartEnd);
    makeGate(QPen(Qt::cyan), ":/image/images/plot/gate2.png", m_pGateEndLine, m_pGateEndEnd);
    m_pTrigLevelEnd = new CTvPmPlotLineEnd(m_pCustomPlot, 1);
    m_pTrigLevelEnd->setPixmap(QPixmap(QStringLiteral(":/image/images/plot/trig_level.png")));
    m_pTrigLevelEnd->setPixelPosition(coordToPixelPoint(m_dXMax, 0));
    m_pCustomPlot->setCurrentLayer(QStringLiteral("main"));

    // Comes after the gate items are made, because createPanelRow hides them through their
    // pointers.
    if (m_pCore && m_pCore->m_eRunMode == ERM_PANEL)
        createPanelRow();
}

// Without a core every item reads as 0, which the callers take as dBm, reference lines off and a
// manual gate. iSub picks the gate for the items kept per gate.
int CTvPmPlotTrace::intItem(ESettsItemID eItem, int iSub) const
{
    return m_pCore ? m_pCore->getSettsValue_INT(eItem, m_iHost, m_iChan, iSub) : 0;
}

double CTvPmPlotTrace::realItem(ESettsItemID eItem, int iSub) const
{
    return m_pCore ? m_pCore->getSettsValue_REAL(eItem, m_iHost, m_iChan, iSub) : 0.0;
}

// The device number counts from 0 and is shown as a letter, so 2 gives C.
void CTvPmPlotTrace::setTitleText()
{
    m_strTitle = tr("设备%1 : ").arg(QChar(QLatin1Char('A').unicode() + m_iDevNum)) + m_strChanIDN;
}

QString CTvPmPlotTrace::yCaption() const
{
    return m_iTraceUnit == 0 ? tr("功率（dBm）") : tr("功率（W）");
}

// --- Binding and settings ------------------------------------------------------

void CTvPmPlotTrace::updateFromSetts()
{
    setTitleText();
    // Read before the caption and the vertical window, since both are chosen by the unit.
    m_iTraceUnit = intItem(ESI_TRAC_UNIT);
    m_dXMin = realItem(ESI_TRAC_X_START);
    // The window is ten divisions wide: a start of 0.001 s and 0.0002 s per division end it at
    // 0.003 s.
    m_dXMax = m_dXMin + 10.0 * realItem(ESI_TRAC_X_SCALE);
    fillXValues(m_iPoints);
    m_listAxisLabels[1] = yCaption();
    setXAxisKind(EPAK_TIME);
    applyYWindow();
    // Only now are both windows final, so markers and levels can be clamped. Taking them from the
    // store means that values already inside are not reported back to the container.
    clampMarkers(true);
    clampRefLevels(true);
    setRefLinesVisible(intItem(ESI_REF_STATE) == 1);
    updateRefLines();
    showTitle();
}

// The store keeps a centre and scale for dBm and another pair for W, so switching the unit brings
// back that unit's own window. The centre lies five divisions from either edge: -20 dBm at 10 dB
// per division gives -70 to 30.
void CTvPmPlotTrace::applyYWindow()
{
    const bool bLog = m_iTraceUnit == 0;
    const double dCentre = realItem(bLog ? ESI_TRAC_Y_CENTER_LOG : ESI_TRAC_Y_CENTER_LIN);
    const double dScale = realItem(bLog ? ESI_TRAC_Y_SCALE_LOG : ESI_TRAC_Y_SCALE_LIN);
    m_dYMin = dCentre - 5.0 * dScale;
    m_dYMax = dCentre + 5.0 * dScale;
    setYAxisKind(bLog ? EPAK_LINEAR : EPAK_WATT);
}

// dValue is both input and result. From the store, a 7 in a window of 0 to 5 becomes 5 and returns
// true, while a 3 stays and returns false; the exact comparison works because an unclamped value
// is passed through untouched.
bool CTvPmPlotTrace::clampToWindow(double& dValue, ESettsItemID eItem, double dMin, double dMax,
                                   bool bFromStore)
{
    const double dStored = realItem(eItem);
    dValue = clampTo(bFromStore ? dStored : dValue, dMin, dMax);
    // Read from the store, only a value the window moved is reported back;
    // after a window change every value is, so the panels show the window's.
    return !bFromStore || dValue != dStored;
}

void CTvPmPlotTrace::clampMarkers(bool bFromStore)
{
    if (clampToWindow(m_dMark1X, ESI_MARK_TIME1, m_dXMin, m_dXMax, bFromStore))
        forwardMark1Time(m_iChan, m_dMark1X);
    if (clampToWindow(m_dMark2X, ESI_MARK_TIME2, m_dXMin, m_dXMax, bFromStore))
        forwardMark2Time(m_iChan, m_dMark2X);
    // A selected marker keeps its pixel position, so a refresh does not pull it away from the
    // user; its time is clamped and reported all the same.
    if (!m_pMark1->selected())
        m_pMark1->setPixelPosition(tracePixelAt(m_dMark1X));
    if (!m_pMark2->selected())
        m_pMark2->setPixelPosition(tracePixelAt(m_dMark2X));
}

void CTvPmPlotTrace::clampRefLevels(bool bFromStore)
{
    if (clampToWindow(m_dRef1Level, ESI_REF_LINE1, m_dYMin, m_dYMax, bFromStore))
        forwardRef1Amp(m_iChan, m_dRef1Level);
    if (clampToWindow(m_dRef2Level, ESI_REF_LINE2, m_dYMin, m_dYMax, bFromStore))
        forwardRef2Amp(m_iChan, m_dRef2Level);
}

// Moves the window without changing its width: 2 to 12 with a new start of 5 becomes 5 to 15. The
// width has to be taken before m_dXMin is overwritten.
void CTvPmPlotTrace::applyXStart()
{
    const double dWidth = m_dXMax - m_dXMin;
    m_dXMin = realItem(ESI_TRAC_X_START);
    m_dXMax = m_dXMin + dWidth;
    refreshXWindow();
}

// The left edge stays where it is and the right edge moves. autoSet relies on this: it sets
// m_dXMin itself and then calls here.
void CTvPmPlotTrace::applyXScale()
{
    m_dXMax = m_dXMin + 10.0 * realItem(ESI_TRAC_X_SCALE);
    refreshXWindow();
}

// Expects m_dXMin and m_dXMax to be set already. The trace's x values are spread over the new
// window, the markers are clamped and reported, and the ends of the reference lines follow the
// moved edges.
void CTvPmPlotTrace::refreshXWindow()
{
    fillXValues(m_iPoints);
    setXAxisKind(EPAK_TIME);
    clampMarkers(false);
    placeRefLineEnds();
}

// The levels are clamped from the plot's own values, so the container hears of both even if
// neither moved.
void CTvPmPlotTrace::applyYScale()
{
    applyYWindow();
    clampRefLevels(false);
    updateRefLines();
}

void CTvPmPlotTrace::slot_setPlotAxis(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID)
{
    if (!isBoundChan(iChan))
        return;
    switch (eSettsID) {
    case ESI_TRAC_UNIT:
        // Stored first, because yCaption and applyYWindow both go by m_iTraceUnit and would
        // otherwise work with the old unit.
        m_iTraceUnit = intItem(ESI_TRAC_UNIT);
        m_listAxisLabels[1] = yCaption();
        applyYScale();
        break;
    case ESI_TRAC_X_START:
        applyXStart();
        break;
    case ESI_TRAC_X_SCALE:
        applyXScale();
        break;
    // One path serves all four items: applyYWindow reads the pair of the current unit, so a change
    // to the other unit's pair leaves the visible window as it was.
    case ESI_TRAC_Y_CENTER_LOG:
    case ESI_TRAC_Y_SCALE_LOG:
    case ESI_TRAC_Y_CENTER_LIN:
    case ESI_TRAC_Y_SCALE_LIN:
        applyYScale();
        break;
    default:
        break;
    }
}

void CTvPmPlotTrace::slot_setMarkPos(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID)
{
    if (!isBoundChan(iChan))
        return;
    if (eSettsID == ESI_MARK_TIME1)
        setMark1Pos(iChan, realItem(ESI_MARK_TIME1));
    else if (eSettsID == ESI_MARK_TIME2)
        setMark2Pos(iChan, realItem(ESI_MARK_TIME2));
}

// Changes of another channel are dropped. The levels go through the same setters as any other move
// of a reference line, while the on/off state has to redraw the items itself.
void CTvPmPlotTrace::slot_setRefPos(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID)
{
    if (!isBoundChan(iChan))
        return;
    switch (eSettsID) {
    case ESI_REF_STATE:
        setRefLinesVisible(intItem(ESI_REF_STATE) == 1);
        replotItems();
        break;
    case ESI_REF_LINE1:
        setRef1Level(iChan, realItem(ESI_REF_LINE1));
        break;
    case ESI_REF_LINE2:
        setRef2Level(iChan, realItem(ESI_REF_LINE2));
        break;
    default:
        break;
    }
}

// Serves both the mode and the trigger signal. Both settings are read again each time, so it does
// not matter which of them arrives first.
void CTvPmPlotTrace::slot_setTraceState(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return;
    // Traces are acquired in normal mode with a continuous or single trigger.
    enableLamp(intItem(ESI_TRIG_METHOD) != 0 && intItem(ESI_CHAN_DET_MODE) == 1);
}

void CTvPmPlotTrace::slot_timerStartOrStop(bool bOn)
{
    CTvPmPlot::slot_timerStartOrStop(bOn);
    // A new start gives a trigger source that was missing a fresh chance.
    if (bOn)
        setTraceAvail(ETA_VALID);
}

// --- Refresh ---------------------------------------------------------------------

void CTvPmPlotTrace::readData()
{
    // Without a valid trace the refresh ends before the base class's part, so neither the items
    // nor the readout row are touched.
    if (!m_pCore || !m_pCore->isTraceDataValid(m_iChan))
        return;
    if (m_bDataValid) {
        m_pCore->getTraceData(m_iChan, m_vecY);
        updateGateItems();
        updateTrigLevelHandle();
    }
    // The row exists only in the panel layout. It is filled even when m_bDataValid is false, since
    // its numbers come from the core and not from m_vecY.
    if (m_pLblMidVal)
        updatePanelRow();
    // Runs last, so the base class finds the fresh trace and the moved items.
    CTvPmPlot::readData();
}

void CTvPmPlotTrace::updateGateItems()
{
    int iGate = intItem(ESI_GATE_CURRENT);
    // An unknown gate number falls back to the first gate, which keeps the lookups in the query
    // tables inside their four entries.
    if (iGate < 0 || iGate > 3)
        iGate = 0;
    double dStart = 0.0;
    double dEnd = 0.0;
    if (intItem(ESI_GATE_AUTO, iGate) == 1) {
        const double dWidth = m_dXMax - m_dXMin;
        // The reply is a point index, and 501 points span 500 steps: index 250 in a window of 0 to
        // 10 ms lies at 5 ms. Without a core the state above reads 0, so this branch and its
        // queries are not reached.
        dStart = m_dXMin + queryGateIndex(kGateStartQueries[iGate]) * dWidth / 500.0;
        dEnd = m_dXMin + queryGateIndex(kGateEndQueries[iGate]) * dWidth / 500.0;
    } else {
        // A manual gate is stored as absolute start and length, so 0.002 s with 0.001 s ends at
        // 0.003 s, wherever the window lies.
        dStart = realItem(ESI_GATE_START, iGate);
        dEnd = dStart + realItem(ESI_GATE_LENGTH, iGate);
    }
    placeGateEdge(m_pGateStartLine, m_pGateStartEnd, dStart);
    placeGateEdge(m_pGateEndLine, m_pGateEndEnd, dEnd);
}

// Needs a core. A failed query gives index 0, which puts the edge on the left border of the
// window.
int CTvPmPlotTrace::queryGateIndex(const char* pszCmd)
{
    int iIndex = 0;
    if (m_pCore->queryChanCmd(m_iChan, pszCmd, iIndex) < 0)
        return 0;
    return iIndex;
}

// Line and grip must move together, as the grip is a separate item set in pixels at the top of the
// window. It is hidden once the edge leaves the window, or it would stand beside the plot.
void CTvPmPlotTrace::placeGateEdge(QCPItemStraightLine* pLine, CTvPmPlotLineEnd* pEnd, double dX)
{
    pLine->point1->setCoords(dX, 0);
    pLine->point2->setCoords(dX, 1);
    pEnd->setPixelPosition(coordToPixelPoint(dX, m_dYMax));
    pEnd->setVisible(dX >= m_dXMin - kEdgeTolerance && dX <= m_dXMax + kEdgeTolerance);
}

void CTvPmPlotTrace::updateTrigLevelHandle()
{
    double dLevel = realItem(ESI_TRIG_LEVEL);
    // The level is stored in dBm whatever the unit, so on a W axis it is converted through mW: 10
    // dBm is 10 mW, or 0.01 W.
    if (m_iTraceUnit == 1)
        dLevel = M_dBm2mW(dLevel) / 1000.0;
    // A level exactly on a border counts as outside. The grip is moved only while shown and keeps
    // its last position otherwise.
    const bool bShown = m_dYMin < dLevel && dLevel < m_dYMax;
    m_pTrigLevelEnd->setVisible(bShown);
    if (bShown)
        m_pTrigLevelEnd->setPixelPosition(coordToPixelPoint(m_dXMax, dLevel));
}

// --- Automatic setup ---------------------------------------------------------------

void CTvPmPlotTrace::autoSet()
{
    // A channel of -1 means that the window is not bound.
    if (!m_pCore || m_iChan == -1)
        return;
    // The trace settings change as a panel changes them: not under a running
    // acquisition pass, which reads them.
    QMutexLocker lock(m_pCore->dataMutex());
    // A query that fails leaves the stored value in place.
    double dStart = realItem(ESI_TRAC_X_START);
    double dScale = realItem(ESI_TRAC_X_SCALE);
    double dReply = 0.0;
    if (m_pCore->queryChanCmd(m_iChan, "SENS%d:TRAC:OFFS:TIME?", dReply) >= 0)
        dStart = dReply;
    dReply = 0.0;
    if (m_pCore->queryChanCmd(m_iChan, "SENS%d:TRAC:X:SCAL:PDIV?", dReply) >= 0)
        dScale = dReply;
    // Both values are stored before applyXScale runs, because it reads the scale back from the
    // store. The start is set by hand just below, as applyXScale leaves the left edge alone.
    m_pCore->setSettsValue(ESI_TRAC_X_START, dStart, m_iHost, m_iChan, 0);
    m_pCore->setSettsValue(ESI_TRAC_X_SCALE, dScale, m_iHost, m_iChan, 0);

    m_dXMin = dStart;
    applyXScale();
    // applyXScale has just clamped the markers into the new window; the store takes over the
    // clamped times.
    m_pCore->setSettsValue(ESI_MARK_TIME1, m_dMark1X, m_iHost, m_iChan, 0);
    m_pCore->setSettsValue(ESI_MARK_TIME2, m_dMark2X, m_iHost, m_iChan, 0);

    // Acquired only after the new time window is stored, so that the vertical fit below judges the
    // trace belonging to that window.
    m_pCore->acquireTraceData(m_iHost, m_iChan);
    m_pCore->getTraceData(m_iChan, m_vecY);

    const auto oMinMax = std::minmax_element(m_vecY.cbegin(), m_vecY.cend());
    const double dTop = *oMinMax.second;
    const double dBottom = *oMinMax.first;
    const double dCentre = (dTop + dBottom) / 2.0;
    // Example: a trace from -40 to 0 dBm spans 40 dB; 40 / 0.8 / 10 gives 5 dB per division.
    // Around the centre of -20 the window becomes -45 to 5, and the trace fills eight of its ten
    // divisions.
    double dPerDiv = ((dTop - dBottom) / kAutoFill) / 10.0;
    const bool bLog = m_iTraceUnit == 0;
    if (bLog && dPerDiv < kMinLogScale)
        dPerDiv = kMinLogScale;
    // A flat trace gives no scale at all; the instrument refuses a scale below
    // its range, so the smallest one it takes is used.
    const SSettingsRange oRanges = m_pCore->getWholeSettsRange(m_iChan);
    const SRange<M_REAL64>& oScaleRange = bLog ? oRanges.rTracYScaleLog : oRanges.rTracYScaleLin;
    // The smaller of the two bounds is taken, so the result is right whichever end of the range is
    // given first.
    dPerDiv = std::max(dPerDiv, std::min(oScaleRange.min, oScaleRange.max));
    const ESettsItemID eScale = bLog ? ESI_TRAC_Y_SCALE_LOG : ESI_TRAC_Y_SCALE_LIN;
    m_pCore->setSettsValue(bLog ? ESI_TRAC_Y_CENTER_LOG : ESI_TRAC_Y_CENTER_LIN, dCentre, m_iHost, m_iChan,
                           0);
    m_pCore->setSettsValue(eScale, dPerDiv, m_iHost, m_iChan, 0);

    // The same window applyYWindow would compute from the pair just stored.
    m_dYMin = dCentre - 5.0 * dPerDiv;
    m_dYMax = dCentre + 5.0 * dPerDiv;
    setYAxisKind(bLog ? EPAK_LINEAR : EPAK_WATT);
    m_dRef1Level = clampTo(m_dRef1Level, m_dYMin, m_dYMax);
    m_dRef2Level = clampTo(m_dRef2Level, m_dYMin, m_dYMax);
    m_pCore->setSettsValue(ESI_REF_LINE1, m_dRef1Level, m_iHost, m_iChan, 0);
    m_pCore->setSettsValue(ESI_REF_LINE2, m_dRef2Level, m_iHost, m_iChan, 0);
    updateRefLines();
    // Called last, when the store already holds the complete set of new scales, levels and marker
    // times.
    if (m_pSettings)
        m_pSettings->applyViewScale(m_iChan);
}

// --- Language, warning, forwarding -----------------------------------------------------

void CTvPmPlotTrace::retranslateTexts()
{
    // Title and captions are renewed before the base class's part runs, so that it finds the texts
    // in the new language.
    setTitleText();
    m_listAxisLabels = {tr("时间（s）"), yCaption()};
    if (m_pLblMidCap)
        retranslatePanelRow();
    CTvPmPlot::retranslateTexts();
}

void CTvPmPlotTrace::showExtTrigWarning()
{
    showWarning(this, tr("设备(%1)未接入外部触发源！\n请先接入外部触发源后再进行测量！").arg(m_strChanIDN));
}

// Also reached from clampMarkers, not only from a drag. Without a container the value stays in the
// plot alone; the other three forwards work the same way.
void CTvPmPlotTrace::forwardMark1Time(M_INT32 iChan, M_REAL64 dTime)
{
    if (m_pSettings)
        m_pSettings->setMark1TimeFromPlot(iChan, dTime);
}

void CTvPmPlotTrace::forwardMark2Time(M_INT32 iChan, M_REAL64 dTime)
{
    if (m_pSettings)
        m_pSettings->setMark2TimeFromPlot(iChan, dTime);
}

void CTvPmPlotTrace::forwardRef1Amp(M_INT32 iChan, M_REAL64 dLevel)
{
    if (m_pSettings)
        m_pSettings->setRef1AmpFromPlot(iChan, dLevel);
}

void CTvPmPlotTrace::forwardRef2Amp(M_INT32 iChan, M_REAL64 dLevel)
{
    if (m_pSettings)
        m_pSettings->setRef2AmpFromPlot(iChan, dLevel);
}

// --- Marker readout row of the instrument-panel layout ----------------------------------

void CTvPmPlotTrace::createPanelRow()
{
    m_pTitle->setVisible(false);
    m_pGateStartLine->setVisible(false);
    m_pGateEndLine->setVisible(false);
    m_pGateStartEnd->setVisible(false);
    m_pGateEndEnd->setVisible(false);
    // Ordered as the row reads from left to right, first marker, middle value, second marker,
    // since the loop index is also the grid column.
    QLabel** apLabels[6] = {&m_pLblMark1Cap, &m_pLblMark1Val, &m_pLblMidCap,
                            &m_pLblMidVal,   &m_pLblMark2Cap, &m_pLblMark2Val};
    for (int i = 0; i < 6; ++i) {
        *apLabels[i] = new QLabel(this);
        (*apLabels[i])->setStyleSheet(QStringLiteral("color: white;"));
        m_pGridLayout->addWidget(*apLabels[i], 0, i);
    }
    for (QLabel* pValue : {m_pLblMark1Val, m_pLblMidVal, m_pLblMark2Val})
        pValue->setText(QStringLiteral("--"));
    retranslatePanelRow();
}

void CTvPmPlotTrace::retranslatePanelRow()
{
    // Before the panel chose what to show, the row shows both markers and
    // their average.
    if (!m_bMarkCalChosen) {
        m_pLblMark1Cap->setText(tr("标记1:"));
        m_pLblMidCap->setText(tr("平均值:"));
        m_pLblMark2Cap->setText(tr("标记2:"));
        return;
    }
    // Type 0 is the average, any other type is captioned as the ratio.
    m_pLblMidCap->setText(m_iMarkCalType == 0 ? tr("平均:") : tr("比值:"));
    // The order of the captions must match kPairs in updatePanelRow: objects 1 and 3 are objects 0
    // and 2 with the sides swapped. An unknown object leaves the captions as they are.
    switch (m_iMarkCalObj) {
    case 0:
        m_pLblMark1Cap->setText(tr("标记1:"));
        m_pLblMark2Cap->setText(tr("标记2:"));
        break;
    case 1:
        m_pLblMark1Cap->setText(tr("标记2:"));
        m_pLblMark2Cap->setText(tr("标记1:"));
        break;
    case 2:
        m_pLblMark1Cap->setText(tr("最大值:"));
        m_pLblMark2Cap->setText(tr("最小值:"));
        break;
    case 3:
        m_pLblMark1Cap->setText(tr("最小值:"));
        m_pLblMark2Cap->setText(tr("最大值:"));
        break;
    case 4:
        m_pLblMark1Cap->setText(tr("峰值:"));
        m_pLblMark2Cap->setText(tr("平均值:"));
        break;
    default:
        break;
    }
}

// Ignored where there is no readout row. Only the captions change at once; the values follow at
// the next updatePanelRow.
void CTvPmPlotTrace::slot_setMarkCalType(M_INT32 iChan, M_INT32 iMCalType, M_INT32 iMCalObj)
{
    if (!m_pLblMidCap || !isBoundChan(iChan))
        return;
    m_iMarkCalType = iMCalType;
    m_iMarkCalObj = iMCalObj;
    m_bMarkCalChosen = true;
    retranslatePanelRow();
}

void CTvPmPlotTrace::updatePanelRow()
{
    m_pCore->getParamMark(m_iChan, m_vecMarkParams);
    const QVector<double>& p = m_vecMarkParams;
    // Which parameters stand first and second, by the calculation's object.
    static const int kPairs[5][2] = {{0, 1}, {1, 0}, {3, 4}, {4, 3}, {3, 2}};
    const bool bWatt = m_iTraceUnit == 1;
    auto powerText = [bWatt](double dValue) {
        return bWatt ? CGlobal::wattTextByResolution(dValue, 4) : CGlobal::dBmText(dValue, 2);
    };
    // Read together with the captions, parameters 0 and 1 are the two markers, 2 the average, 3
    // the maximum and 4 the minimum. Object 4 thus shows 3 and 2, peak and average.
    if (m_iMarkCalObj >= 0 && m_iMarkCalObj <= 4) {
        m_pLblMark1Val->setText(powerText(p.at(kPairs[m_iMarkCalObj][0])));
        m_pLblMark2Val->setText(powerText(p.at(kPairs[m_iMarkCalObj][1])));
    } else {
        m_pLblMark1Val->setText(QStringLiteral("--"));
        m_pLblMark2Val->setText(QStringLiteral("--"));
    }
    // Combinations without a middle value keep this marker and end as "--", for example the
    // average of object 4.
    double dMid = M_NO_VALUE;
    if (m_iMarkCalType == 0 && m_iMarkCalObj >= 0 && m_iMarkCalObj <= 3)
        dMid = p.at(m_iMarkCalObj <= 1 ? 5 : 6);
    else if (m_iMarkCalType == 1 && m_iMarkCalObj >= 0 && m_iMarkCalObj <= 4) {
        // A ratio in dB is turned round by changing its sign: if parameter 7 is 3 dB, object 0
        // shows 3 and object 1, with the markers swapped, shows -3.
        static const double kSign[5] = {1, -1, 1, -1, 1};
        static const int kIndex[5] = {7, 7, 8, 8, 9};
        dMid = kSign[m_iMarkCalObj] * p.at(kIndex[m_iMarkCalObj]);
    }
    QString strMid = QStringLiteral("--");
    if (std::abs(dMid) > M_NO_VALUE_LIMIT) // also a negated no-value marker
        strMid = QStringLiteral("--");
    else if (m_iMarkCalType == 0)
        strMid = bWatt ? CGlobal::wattTextByResolution(dMid, 4) : CGlobal::dBmText(dMid, 2);
    else if (m_iMarkCalType == 1)
        strMid = bWatt ? CGlobal::percentTextByResolution(dMid, 4) : CGlobal::dBText(dMid, 2);
    m_pLblMidVal->setText(strMid);
}
