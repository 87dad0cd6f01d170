#include "CTvPmPlot.h"

#include "CPMCounter.h"
#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "CTvPmPlotLineEnd.h"
#include "CTvPmPlotMark.h"
#include "CTvPmPlotPilotLamp.h"
#include "CTvPmPlotTitle.h"
#include "TvGlobalTypes.h"
#include "VtDisplayLog.h"
#include "pmtv.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QMenu>
#include <QTimer>
#include <QtMath>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

// Decimals that tell ticks iStep apart: at least two, as many more as the
// step needs (a 0.004 dB step gets three).
int tickDecimals(double dStep)
{
    int iDecimals = 2;
    const double dAbs = std::fabs(dStep);
    while (iDecimals < 9 && dAbs > 0 && std::round(dAbs * std::pow(10.0, iDecimals)) < 1.0 - 1e-9)
        ++iDecimals;
    // A step such as 0.015 rounds to two hundredths at two decimals but its
    // ticks alternate between two endings: one more shows them apart.
    const double dScaled = dAbs * std::pow(10.0, iDecimals);
    if (iDecimals < 9 && std::fabs(dScaled - std::round(dScaled)) > 1e-6)
        ++iDecimals;
    return iDecimals;
}

// A plot at least this wide labels every time division and shows seconds on
// the clock axis with more ticks.
constexpr int kWideWidth = 800;
// A press nearer than this many pixels to a reference line picks it.
constexpr double kLinePickPixels = 5.0;
// Index of the last point of a 501-point trace: the scale of the marker rule.
constexpr double kTraceLastIndex = 500.0;
// Lamp centre: this far left of the right edge, this far below the top.
constexpr int kLampRightInset = 35;
// Room between a marker image standing on a trace point at the value axis
// and that axis's tick labels.
constexpr int kMarkLabelGap = 3;

const char* const kMenuStyle = "QMenu{    border-image: none;    border: 5px;    padding: 0px;    font-size: "
                               "16px;}QMenu::item{    min-width: 140px;}";

void styleAxis(QCPAxis* pAxis, int iTickIn, int iSubTickIn, int iPadding, bool bLabels)
{
    const QPen oWhite(Qt::white);
    pAxis->setVisible(true);
    pAxis->setTickLength(iTickIn, 0);
    pAxis->setSubTickLength(iSubTickIn, 0);
    pAxis->setPadding(iPadding);
    pAxis->setBasePen(oWhite);
    pAxis->setTickPen(oWhite);
    pAxis->setSubTickPen(oWhite);
    pAxis->setTickLabels(bLabels);
    if (bLabels) {
        pAxis->setLabelColor(Qt::white);
        pAxis->setTickLabelColor(Qt::white);
    }
}

void styleGrid(QCPAxis* pAxis)
{
    pAxis->grid()->setPen(
        QPen(QBrush(QColor(50, 50, 50, 255)), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    pAxis->grid()->setZeroLinePen(Qt::NoPen);
}

} // namespace

double CTvPmPlot::clampTo(double dValue, double dMin, double dMax)
{
    return std::max(dMin, std::min(dMax, dValue));
}

CTvPmPlot::CTvPmPlot(CTvPmCore* pCore, QWidget* parent)
    : CTvPmView(pCore, parent), m_pCounter(nullptr), m_bDragMark1(false), m_bDragMark2(false),
      m_bDragRef1(false), m_bDragRef2(false), m_LineRef1(nullptr), m_LineRef2(nullptr),
      m_pLineEndRef1(nullptr), m_pLineEndRef2(nullptr), m_pMark1(nullptr), m_pMark2(nullptr), m_dXMin(0.0),
      m_dXMax(1e-6), m_dYMin(-80.0), m_dYMax(20.0), m_dMark1X(0.0), m_dMark2X(0.0), m_dRef1Level(0.0),
      m_dRef2Level(0.0), m_pGridLayout(nullptr), m_pCustomPlot(nullptr), m_vecX(501, 0.0), m_vecY(501, 0.0),
      m_iXAxisKind(EPAK_TIME), m_iYAxisKind(EPAK_LINEAR), m_pTitle(nullptr), m_pLamp(nullptr),
      m_pYLabel(nullptr), m_bWarnArmed(true), m_bDataValid(true), m_iUpdateMode(0), m_iPoints(501),
      m_bAxisDrag(false), m_pActExport(nullptr), m_bSingleY(false), m_pItemLayer(nullptr), m_bInRefresh(false)
{
    m_listAxisLabels = {tr("时间（s）"), tr("功率（dBm）")};
    m_pCounter = new CPMCounter(this);
    createPlot();
    createItems();

    QCPGraph* pGraph = m_pCustomPlot->addGraph(m_pCustomPlot->xAxis, m_pCustomPlot->yAxis);
    pGraph->setPen(QPen(Qt::yellow));
    // Antialiased polylines cost several times more per redraw; the display
    // step redraws every window ten times a second.
    pGraph->setAntialiased(false);
    m_pCustomPlot->replot();

    m_pActExport = new QAction(tr("导出至文件"), this);
    setObjectName(QStringLiteral("CTvPmPlot"));
    applyStyleFile(QStringLiteral(":/qss/qss/Plot.qss"));

    QCustomPlot* p = m_pCustomPlot;
    connect(p->xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), p->xAxis2,
            QOverload<const QCPRange&>::of(&QCPAxis::setRange));
    connect(p->yAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), p->yAxis2,
            QOverload<const QCPRange&>::of(&QCPAxis::setRange));
    connect(p, &QCustomPlot::mousePress, this, &CTvPmPlot::slot_itemPressed);
    connect(p, &QCustomPlot::mouseRelease, this, &CTvPmPlot::slot_itemReleased);
    connect(p, &QCustomPlot::mouseMove, this, &CTvPmPlot::slot_itemMoved);
    connect(p, &QCustomPlot::mousePress, this, &CTvPmPlot::slot_mouseRightPressed);
    connect(m_pCounter, &CPMCounter::Signal_CountExceed, this, &CTvPmPlot::slot_setDataInvalid);
    connect(m_pActExport, &QAction::triggered, this, &CTvPmPlot::slot_saveAsFormFile);
}

CTvPmPlot::~CTvPmPlot() = default;

void CTvPmPlot::createPlot()
{
    m_pCustomPlot = new QCustomPlot();
    m_pCustomPlot->setBackground(QBrush(QColor(0, 0, 0, 255)));
    m_pCustomPlot->setInteractions(QCP::iSelectItems);
    m_pCustomPlot->setPlottingHint(QCP::phFastPolylines, true);
    // The legend is never shown, but an item in it is still measured (its
    // text shaped) at every replot.
    m_pCustomPlot->setAutoAddPlottableToLegend(false);

    styleAxis(m_pCustomPlot->xAxis, 3, 1, 5, true);
    m_pCustomPlot->xAxis->setTickLabelPadding(10);
    styleAxis(m_pCustomPlot->yAxis, 3, 1, 20, true);
    styleAxis(m_pCustomPlot->xAxis2, 0, 0, 5, false);
    styleAxis(m_pCustomPlot->yAxis2, 0, 0, 40, false);
    styleGrid(m_pCustomPlot->xAxis);
    styleGrid(m_pCustomPlot->yAxis);

    m_pGridLayout = new QGridLayout(this);
    m_pGridLayout->addWidget(m_pCustomPlot, 1, 0, 12, 6);

    // Markers, lines, grips, lamp and caption get a layer of their own above
    // the graph. It is buffered only while one of them is dragged (see
    // replotItems()).
    m_pCustomPlot->addLayer(QStringLiteral("items"), m_pCustomPlot->layer(QStringLiteral("main")),
                            QCustomPlot::limAbove);
    m_pItemLayer = m_pCustomPlot->layer(QStringLiteral("items"));
    // The overlay holds only the plot's selection rectangle, which these
    // windows never use: a buffer of its own would be cleared and composited
    // over the whole plot at every replot with nothing on it.
    m_pCustomPlot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);

    createTitleLampAndCaption();
    setXAxisKind(m_iXAxisKind);
    setYAxisKind(m_iYAxisKind);
}

void CTvPmPlot::createTitleLampAndCaption()
{
    m_pTitle = new CTvPmPlotTitle(m_pCustomPlot, m_strTitle);
    m_pTitle->setTextColor(Qt::white);
    m_oTitleFont = m_pTitle->font();
    m_pCustomPlot->plotLayout()->insertRow(0);
    m_pCustomPlot->plotLayout()->addElement(0, 0, m_pTitle);
    m_pCustomPlot->plotLayout()->setRowSpacing(0);

    m_pCustomPlot->setCurrentLayer(m_pItemLayer);
    m_pLamp = new CTvPmPlotPilotLamp(m_pCustomPlot);
    m_pLamp->m_iBlinkThreshold = 5;
    m_pLamp->setClipToAxisRect(false);
    m_pLamp->setScaled(false, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    placeLamp();

    m_pYLabel = new QCPItemText(m_pCustomPlot);
    m_pYLabel->setText(tr("功率(dBm)"));
    m_pYLabel->setColor(Qt::white);
    m_pYLabel->setClipToAxisRect(false);
    m_pYLabel->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pYLabel->position->setType(QCPItemPosition::ptAbsolute);
    m_pCustomPlot->setCurrentLayer(QStringLiteral("main"));
}

void CTvPmPlot::createItems()
{
    m_pCustomPlot->setCurrentLayer(m_pItemLayer);
    // The plot's own click selection is not used for these items: a click
    // without a drag must not leave a marker selected, which would keep it
    // from following the trace. Presses select them here instead.
    auto makeMark = [this](const char* pszImage) {
        auto* pMark = new CTvPmPlotMark(m_pCustomPlot);
        pMark->setPixmap(QPixmap(QLatin1String(pszImage)));
        pMark->setSelectable(false);
        // A marker at either end of the trace stands half outside the graph;
        // clipped there its number could not be read.
        pMark->setClipToAxisRect(false);
        return pMark;
    };
    m_pMark1 = makeMark(":/image/images/plot/mark1.png");
    m_pMark2 = makeMark(":/image/images/plot/mark2.png");
    const int iMarkHalf = qCeil(m_pMark1->pixmap().width() / m_pMark1->pixmap().devicePixelRatio() / 2);
    m_pCustomPlot->yAxis->setTickLabelPadding(iMarkHalf + kMarkLabelGap);

    auto makeLine = [this](Qt::GlobalColor eColour, const char* pszGrip, QCPItemStraightLine*& pLine,
                           CTvPmPlotLineEnd*& pEnd, double dLevel) {
        pLine = new QCPItemStraightLine(m_pCustomPlot);
        pLine->setPen(QPen(eColour));
        pLine->setSelectable(false);
        pEnd = new CTvPmPlotLineEnd(m_pCustomPlot, 1);
        pEnd->setPixmap(QPixmap(QLatin1String(pszGrip)));
        placeLine(pLine, pEnd, dLevel);
    };
    makeLine(Qt::magenta, ":/image/images/plot/ref1.png", m_LineRef1, m_pLineEndRef1, m_dRef1Level);
    makeLine(Qt::green, ":/image/images/plot/ref2.png", m_LineRef2, m_pLineEndRef2, m_dRef2Level);
    m_pCustomPlot->setCurrentLayer(QStringLiteral("main"));
}

// --- Axes -------------------------------------------------------------------

QStringList CTvPmPlot::axisTickLabels(int iKind) const
{
    const bool bWide = width() - 1 > kWideWidth - 2;
    QStringList list;
    const double dXStep = (m_dXMax - m_dXMin) / 10.0;
    const double dYStep = (m_dYMax - m_dYMin) / 10.0;
    switch (iKind) {
    case EPAK_TIME:
        for (int i = 0; i < 10; ++i)
            list << ((i % 2 == 1 && !bWide) ? QString() : CGlobal::timeText(m_dXMin + i * dXStep, 4, false));
        list << CGlobal::timeText(m_dXMax, 4, false);
        break;
    case EPAK_DB:
        // Every other division labelled, every one on a wide plot.
        for (int i = 0; i < 10; ++i)
            list << ((i % 2 == 1 && !bWide) ? QString()
                                            : QString::number(m_dXMin + i * dXStep, 'g', 6) + QStringLiteral("dB"));
        list << QString::number(m_dXMax, 'g', 6) + QStringLiteral("dB");
        break;
    case EPAK_CLOCK:
        list << QStringLiteral("realtime");
        if (bWide)
            list << QStringLiteral("%m:%s") << QStringLiteral("7");
        else
            list << QStringLiteral("%m:%s.%z") << QStringLiteral("3");
        break;
    case EPAK_LINEAR: {
        const int iDecimals = tickDecimals(dYStep);
        for (int i = 0; i < 10; ++i)
            list << QString::number(m_dYMin + i * dYStep, 'f', iDecimals);
        list << QString::number(m_dYMax, 'f', iDecimals) << m_listAxisLabels.value(1).toString();
        break;
    }
    case EPAK_WATT:
        for (int i = 0; i < 10; ++i)
            list << CGlobal::wattText(m_dYMin + i * dYStep, 4, true);
        list << CGlobal::wattText(m_dYMax, 4, true) << m_listAxisLabels.value(1).toString();
        break;
    case EPAK_PROB_LOG:
        list << QStringLiteral("1e-4%") << QStringLiteral("1e-3%") << QStringLiteral("0.01%")
             << QStringLiteral("0.1%") << QStringLiteral("1%") << QStringLiteral("10%")
             << QStringLiteral("100%");
        break;
    default:
        break;
    }
    return list;
}

void CTvPmPlot::setXAxisKind(int iKind)
{
    m_iXAxisKind = iKind;
    const QStringList list = axisTickLabels(iKind);
    QCPAxis* pAxis = m_pCustomPlot->xAxis;
    if (list.size() == 3) {
        QSharedPointer<QCPAxisTickerTime> pTicker(new QCPAxisTickerTime);
        pTicker->setTimeFormat(list.at(1));
        pTicker->setTickCount(list.at(2).toInt());
        pAxis->setTicker(pTicker);
        pAxis->setRange(m_dXMin, m_dXMax);
    } else if (list.size() == 11) {
        pAxis->setRange(m_dXMin, m_dXMax);
        const double dStep = (m_dXMax - m_dXMin) / 10.0;
        QVector<double> vecTicks;
        for (int k = 0; k <= 5; ++k)
            vecTicks << m_dXMin + k * dStep;
        // The upper ticks count back from the end, so the last one is exact.
        for (int k = 4; k >= 1; --k)
            vecTicks << m_dXMax - k * dStep;
        vecTicks << m_dXMax;
        QSharedPointer<QCPAxisTickerText> pTicker(new QCPAxisTickerText);
        pTicker->setSubTickCount(4);
        pTicker->setTicks(vecTicks, list.toVector());
        pAxis->setTicker(pTicker);
    }
    replotPlot();
}

void CTvPmPlot::setYAxisKind(int iKind)
{
    m_iYAxisKind = iKind;
    const QStringList list = axisTickLabels(iKind);
    QCPAxis* pAxis = m_pCustomPlot->yAxis;
    if (!list.isEmpty()) {
        pAxis->setRange(m_dYMin, m_dYMax);
        QSharedPointer<QCPAxisTickerText> pTicker(new QCPAxisTickerText);
        if (list.size() == 12) {
            pAxis->setScaleType(QCPAxis::stLinear);
            m_pCustomPlot->yAxis2->setScaleType(QCPAxis::stLinear);
            pTicker->setSubTickCount(4);
            const double dStep = (m_dYMax - m_dYMin) / 10.0;
            QVector<double> vecTicks;
            for (int k = 0; k <= 9; ++k)
                vecTicks << m_dYMin + k * dStep;
            vecTicks << m_dYMax;
            pTicker->setTicks(vecTicks, list.mid(0, 11).toVector());
            pAxis->setTicker(pTicker);
            m_pYLabel->setText(list.at(11));
            m_pYLabel->setClipToAxisRect(false);
        } else if (list.size() == 7) {
            pAxis->setScaleType(QCPAxis::stLogarithmic);
            m_pCustomPlot->yAxis2->setScaleType(QCPAxis::stLogarithmic);
            pTicker->setSubTickCount(0);
            pTicker->setTicks(QVector<double>{0.0001, 0.001, 0.01, 0.1, 1, 10, 100}, list.toVector());
            pAxis->setTicker(pTicker);
            // The caption sits at the viewport's corner, outside the axis
            // rectangle: clipping hides it on the probability axis.
            m_pYLabel->setClipToAxisRect(true);
        }
    }
    placeTitle();
    replotPlot();
}

void CTvPmPlot::fillXValues(int iCount)
{
    const int n = std::min(iCount, static_cast<int>(m_vecX.size()));
    if (n <= 0)
        return;
    if (n == 1) {
        m_vecX[0] = m_dXMin;
        return;
    }
    const double dStep = (m_dXMax - m_dXMin) / (n - 1);
    // The sums carry the steps' rounding (3.0000000000000001e-06 for 3 us):
    // the grid holds its decimals at 15 digits of the window's larger limit.
    const double dScale = std::max(std::fabs(m_dXMin), std::fabs(m_dXMax));
    const int iDecimals = dScale > 0.0 ? 14 - static_cast<int>(std::floor(std::log10(dScale))) : 0;
    for (int i = 0; i < n; ++i)
        m_vecX[i] = M_RoundToDecimals(m_dXMin + i * dStep, iDecimals);
}

void CTvPmPlot::autoScaleY()
{
    QCPAxis* pAxis = m_pCustomPlot->yAxis;
    QCPGraph* pGraph = m_pCustomPlot->graph(0);
    if (pAxis->scaleType() == QCPAxis::stLogarithmic) {
        // Only the probability axis is logarithmic; its curve is 501 points.
        pGraph->rescaleValueAxis(false, false);
    } else {
        m_oValueSpan.take(m_vecY);
        if (!m_oValueSpan.isEmpty()) {
            QCPRange oSpan = m_oValueSpan.range();
            // Values all alike: the axis keeps its height around them.
            if (!QCPRange::validRange(oSpan))
                oSpan = QCPRange(oSpan.center() - pAxis->range().size() / 2.0,
                                 oSpan.center() + pAxis->range().size() / 2.0);
            pAxis->setRange(oSpan);
        }
    }
    const QCPRange oRange = pAxis->range();
    m_dYMin = oRange.lower;
    m_dYMax = oRange.upper;
    setYAxisKind(m_iYAxisKind);
}

void CTvPmPlot::setHistoryXRange()
{
    m_dXMin = m_vecX.isEmpty() ? 0.0 : m_vecX.first();
    // The window starts at the first sample whatever its time, so a file whose
    // times do not begin at 0 still shows its first samples.
    m_dXMax = m_dXMin + m_iPoints * 0.1;
    m_pCustomPlot->xAxis->setRange(m_dXMin, m_dXMax);
    placeLine(nullptr, m_pLineEndRef1, m_dRef1Level);
    placeLine(nullptr, m_pLineEndRef2, m_dRef2Level);
}

void CTvPmPlot::scrollXToLatest()
{
    // A point count of 0 (a fit of an empty history, a zoom below one sample)
    // anchors nothing: the window stays.
    if (m_iPoints < 1 || m_vecX.size() < m_iPoints)
        return;
    m_dXMin = m_vecX.at(m_vecX.size() - m_iPoints);
    m_dXMax = m_vecX.last();
    m_pCustomPlot->xAxis->setRange(m_dXMin, m_dXMax);
    placeLine(nullptr, m_pLineEndRef1, m_dRef1Level);
    placeLine(nullptr, m_pLineEndRef2, m_dRef2Level);
}

// --- Markers and reference lines ----------------------------------------------

int CTvPmPlot::traceIndexAt(double dX) const
{
    const double dWidth = m_dXMax - m_dXMin;
    // A window without width has a single place: the first point.
    double dIndex = 0.0;
    if (dWidth != 0.0)
        dIndex = std::trunc((dX - m_dXMin) * kTraceLastIndex / dWidth);
    if (!(dIndex >= 0.0) || dIndex >= m_vecY.size())
        return -1;
    return static_cast<int>(dIndex);
}

QPointF CTvPmPlot::tracePixelAt(double dX) const
{
    const int i = traceIndexAt(dX);
    return coordToPixelPoint(dX, i >= 0 ? m_vecY.at(i) : 0.0);
}

QPointF CTvPmPlot::coordToPixelPoint(double dX, double dY) const
{
    return QPointF(m_pCustomPlot->xAxis->coordToPixel(dX), m_pCustomPlot->yAxis->coordToPixel(dY));
}

void CTvPmPlot::placeMark(CTvPmPlotMark* pMark, double dX)
{
    pMark->setPixelPosition(tracePixelAt(dX));
}

void CTvPmPlot::placeLine(QCPItemStraightLine* pLine, CTvPmPlotLineEnd* pEnd, double dLevel)
{
    if (pLine) {
        pLine->point1->setCoords(0, dLevel);
        pLine->point2->setCoords(1, dLevel);
    }
    pEnd->setPixelPosition(coordToPixelPoint(m_dXMax, dLevel));
}

void CTvPmPlot::setMarkPosFromSetts(M_INT32 iChan, double dX, CTvPmPlotMark* pMark, double& dMarkX)
{
    if (!isBoundChan(iChan))
        return;
    dMarkX = clampTo(dX, m_dXMin, m_dXMax);
    placeMark(pMark, dMarkX);
    // The settings win over a drag in progress; the dragged marker lets go,
    // so the next refresh moves it again.
    m_bDragMark1 = m_bDragMark2 = false;
    m_pMark1->setSelected(false);
    m_pMark2->setSelected(false);
    replotItems();
}

void CTvPmPlot::setMark1Pos(M_INT32 iChan, M_REAL64 dX)
{
    setMarkPosFromSetts(iChan, dX, m_pMark1, m_dMark1X);
}

void CTvPmPlot::setMark2Pos(M_INT32 iChan, M_REAL64 dX)
{
    setMarkPosFromSetts(iChan, dX, m_pMark2, m_dMark2X);
}

void CTvPmPlot::setRefLevelFromSetts(M_INT32 iChan, double dLevel, double& dRefLevel)
{
    if (!isBoundChan(iChan))
        return;
    dRefLevel = clampTo(dLevel, m_dYMin, m_dYMax);
    m_bDragRef1 = m_bDragRef2 = false;
    m_LineRef1->setSelected(false);
    m_LineRef2->setSelected(false);
    updateRefLines();
}

void CTvPmPlot::setRef1Level(M_INT32 iChan, M_REAL64 dLevel)
{
    setRefLevelFromSetts(iChan, dLevel, m_dRef1Level);
}

void CTvPmPlot::setRef2Level(M_INT32 iChan, M_REAL64 dLevel)
{
    setRefLevelFromSetts(iChan, dLevel, m_dRef2Level);
}

void CTvPmPlot::updateRefLines()
{
    placeLine(m_LineRef1, m_pLineEndRef1, m_dRef1Level);
    placeLine(m_LineRef2, m_pLineEndRef2, m_dRef2Level);
    replotItems();
}

void CTvPmPlot::placeRefLineEnds()
{
    placeLine(nullptr, m_pLineEndRef1, m_dRef1Level);
    placeLine(nullptr, m_pLineEndRef2, m_dRef2Level);
    replotItems();
}

void CTvPmPlot::setRefLinesVisible(bool bVisible)
{
    m_LineRef1->setVisible(bVisible);
    m_LineRef2->setVisible(bVisible);
    m_pLineEndRef1->setVisible(bVisible);
    m_pLineEndRef2->setVisible(bVisible);
}

void CTvPmPlot::hideMarkersAndRefLines()
{
    m_pMark1->setVisible(false);
    m_pMark2->setVisible(false);
    setRefLinesVisible(false);
}

// --- Mouse --------------------------------------------------------------------

bool CTvPmPlot::inViewport(const QPoint& pt) const
{
    return m_pCustomPlot->viewport().contains(pt);
}

void CTvPmPlot::slot_itemPressed(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pt(qRound(event->localPos().x()), qRound(event->localPos().y()));
    if (!inViewport(pt))
        return;
    m_bDragMark1 = m_bDragMark2 = m_bDragRef1 = m_bDragRef2 = m_bAxisDrag = false;
    // Only what the user can see can be picked.
    const bool bHit1 = m_pMark1->visible() && m_pMark1->m_oHitRect.contains(pt);
    const bool bHit2 = m_pMark2->visible() && m_pMark2->m_oHitRect.contains(pt);
    if (bHit1 || bHit2) {
        m_bDragMark1 = bHit1;
        m_bDragMark2 = !bHit1;
        m_pMark1->setSelected(m_bDragMark1);
        m_pMark2->setSelected(m_bDragMark2);
        qCDebug(lcVtDisplay) << (bHit1 && bHit2 ? "Mark1_Mark2_mousePressEvent"
                                    : (bHit1 ? "Mark1_mousePressEvent" : "Mark2_mousePressEvent"));
        replotItems();
        return;
    }
    m_pMark1->setSelected(false);
    m_pMark2->setSelected(false);
    qCDebug(lcVtDisplay) << "ALL_NOT_mousePressEvent";

    QCPAxis* pY = m_pCustomPlot->yAxis;
    const bool bNear1 =
        m_LineRef1->visible() && std::abs(pt.y() - pY->coordToPixel(m_dRef1Level)) < kLinePickPixels;
    const bool bNear2 =
        m_LineRef2->visible() && std::abs(pt.y() - pY->coordToPixel(m_dRef2Level)) < kLinePickPixels;
    m_bDragRef1 = bNear1;
    m_bDragRef2 = bNear2 && !bNear1;
    m_LineRef1->setSelected(m_bDragRef1);
    m_LineRef2->setSelected(m_bDragRef2);
    if (bNear1 && bNear2)
        qCDebug(lcVtDisplay) << "m_LineRef1_m_LineRef2_mousePressEvent";
    else if (bNear1)
        qCDebug(lcVtDisplay) << "m_LineRef1_mousePressEvent";
    else if (bNear2)
        qCDebug(lcVtDisplay) << "m_LineRef2_mousePressEvent";
    else {
        m_bAxisDrag = true;
        qCDebug(lcVtDisplay) << "ALL_Y_NOT_mousePressEvent";
    }
    replotItems();
}

void CTvPmPlot::slot_itemMoved(QMouseEvent* event)
{
    const int iPx = qRound(event->localPos().x());
    const double dXc = m_pCustomPlot->xAxis->pixelToCoord(iPx);
    if (m_bDragMark1 || m_bDragMark2) {
        CTvPmPlotMark* pMark = m_bDragMark1 ? m_pMark1 : m_pMark2;
        pMark->setPixelPosition(QPointF(iPx, tracePixelAt(dXc).y()));
        replotItems();
        if (m_bDragMark1)
            forwardMark1Time(m_iChan, dXc);
        else
            forwardMark2Time(m_iChan, dXc);
        return;
    }
    const double dYc = m_pCustomPlot->yAxis->pixelToCoord(qRound(event->localPos().y()));
    if (m_bDragRef1 || m_bDragRef2) {
        if (m_bDragRef1)
            placeLine(m_LineRef1, m_pLineEndRef1, dYc);
        else
            placeLine(m_LineRef2, m_pLineEndRef2, dYc);
        replotItems();
        if (m_bDragRef1)
            forwardRef1Amp(m_iChan, dYc);
        else
            forwardRef2Amp(m_iChan, dYc);
        return;
    }
    if (m_bAxisDrag && m_pCustomPlot->interactions().testFlag(QCP::iRangeDrag)) {
        const QCPRange oRange = m_pCustomPlot->yAxis->range();
        m_dYMin = oRange.lower;
        m_dYMax = oRange.upper;
        if (!m_bAcquiring)
            setYAxisKind(m_iYAxisKind);
    }
}

void CTvPmPlot::slot_itemReleased(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    qCDebug(lcVtDisplay) << "slot_itemReleased";
    const QPoint pt(qRound(event->localPos().x()), qRound(event->localPos().y()));
    const bool bOutside = !inViewport(pt);
    auto releaseCoord = [bOutside](QCPAxis* pAxis, int iPixel) {
        const double dValue = pAxis->pixelToCoord(iPixel);
        return bOutside ? clampTo(dValue, pAxis->range().lower, pAxis->range().upper) : dValue;
    };
    if (m_bDragMark1) {
        m_dMark1X = releaseCoord(m_pCustomPlot->xAxis, pt.x());
        forwardMark1Time(m_iChan, m_dMark1X);
        m_pMark1->setSelected(false);
        m_bDragMark1 = false;
    } else if (m_bDragMark2) {
        m_dMark2X = releaseCoord(m_pCustomPlot->xAxis, pt.x());
        forwardMark2Time(m_iChan, m_dMark2X);
        m_pMark2->setSelected(false);
        m_bDragMark2 = false;
    } else if (m_bDragRef1) {
        m_dRef1Level = releaseCoord(m_pCustomPlot->yAxis, pt.y());
        forwardRef1Amp(m_iChan, m_dRef1Level);
        m_LineRef1->setSelected(false);
        m_bDragRef1 = false;
    } else if (m_bDragRef2) {
        m_dRef2Level = releaseCoord(m_pCustomPlot->yAxis, pt.y());
        forwardRef2Amp(m_iChan, m_dRef2Level);
        m_LineRef2->setSelected(false);
        m_bDragRef2 = false;
    } else {
        m_bAxisDrag = false;
        return;
    }
    replotItems();
}

void CTvPmPlot::slot_mouseRightPressed(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return;
    if (!inViewport(QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()))))
        return;
    QMenu oMenu(m_pCustomPlot);
    oMenu.setStyleSheet(QLatin1String(kMenuStyle));
    addMenuActions(&oMenu);
    oMenu.addAction(m_pActExport);
    oMenu.exec(QCursor::pos());
    qCDebug(lcVtDisplay) << "slot_mouseRightPressed";
}

void CTvPmPlot::addMenuActions(QMenu*) {}

// --- Refresh, availability, lamp ----------------------------------------------

void CTvPmPlot::replotPlot()
{
    if (!m_bInRefresh)
        m_pCustomPlot->replot();
}

void CTvPmPlot::replotItems()
{
    if (m_bInRefresh)
        return;
    // A buffer of its own lets each move of a dragged item redraw the items
    // alone; at other times it would only make every data refresh draw and
    // composite three buffers instead of one.
    const bool bDragging = m_bDragMark1 || m_bDragMark2 || m_bDragRef1 || m_bDragRef2;
    const QCPLayer::LayerMode eMode = bDragging ? QCPLayer::lmBuffered : QCPLayer::lmLogical;
    if (m_pItemLayer->mode() != eMode) {
        m_pItemLayer->setMode(eMode);
        m_pCustomPlot->replot(); // sets the buffers up anew
    } else {
        m_pItemLayer->replot(); // a logical layer replots the whole plot
    }
}

void CTvPmPlot::showRunLamp()
{
    const bool bOn = lampLit(m_pLamp->m_iBlinkThreshold);
    m_pLamp->showImage(bOn ? kLampRunImage : kLampCircleImage);
    m_pLamp->m_bBlinkOn = bOn;
}

void CTvPmPlot::redrawLamp()
{
    // A paused or invalid graph shows its pause image already.
    if (!m_bAcquiring || !m_bDataValid)
        return;
    showRunLamp();
    replotItems();
}

void CTvPmPlot::readData()
{
    if (m_bDataValid) {
        m_bInRefresh = true;
        QCPGraph* pGraph = m_pCustomPlot->graph(0);
        if (m_iUpdateMode == 0) {
            const int n = std::min(m_vecX.size(), m_vecY.size());
            // Sorted keys spare the graph a sort of its data at every refresh.
            pGraph->setData(m_vecX, m_vecY, std::is_sorted(m_vecX.cbegin(), m_vecX.cbegin() + n));
            m_oValueSpan.reset();
        } else if (m_iUpdateMode == 1 && !m_vecX.isEmpty() && !m_vecY.isEmpty()) {
            // Only a sample the graph lacks is added: a step without a new
            // result must not repeat the last one in the graph (which may
            // hold only the samples around the window, not all of them).
            const QCPGraphDataContainer& oData = *pGraph->data();
            if (oData.isEmpty() || (oData.constEnd() - 1)->key < m_vecX.last())
                pGraph->addData(m_vecX.last(), m_vecY.last());
            autoScaleY();
            scrollXToLatest();
        }
        if (!m_pMark1->selected())
            placeMark(m_pMark1, m_dMark1X);
        if (!m_pMark2->selected())
            placeMark(m_pMark2, m_dMark2X);
        if (m_bAcquiring)
            showRunLamp();
        m_bInRefresh = false;
        m_pCustomPlot->replot();
    } else if (m_bWarnArmed) {
        m_bWarnArmed = false;
        // The display step holds the data mutex while it refreshes: a modal
        // box opened here would run further display steps inside this one.
        // The warning waits until the step is over.
        QTimer::singleShot(0, this, [this]() { showExtTrigWarning(); });
        m_pLamp->showImage(kLampPauseImage);
        m_pCustomPlot->replot();
    }
}

void CTvPmPlot::setTraceAvail(M_INT32 iState)
{
    switch (iState) {
    case ETA_FAILED:
        m_pCounter->trigger();
        break;
    case ETA_VALID:
        m_bDataValid = true;
        m_bWarnArmed = true;
        break;
    case ETA_INVALID:
        m_bDataValid = false;
        m_bWarnArmed = false;
        break;
    default:
        break;
    }
}

void CTvPmPlot::slot_setDataInvalid()
{
    qCDebug(lcVtDisplay) << "The trace data is invalid!";
    m_bDataValid = false;
}

void CTvPmPlot::slot_pausePilopLamp()
{
    m_pLamp->showImage(kLampPauseImage);
    replotItems();
}

void CTvPmPlot::slot_waitingForTrigger(M_INT32 iChan)
{
    if (isBoundChan(iChan))
        m_bAcquiring = m_bLampEnabled;
}

void CTvPmPlot::slot_finishedAfterSingleTrigger(M_INT32 iChan)
{
    if (isBoundChan(iChan))
        m_bAcquiring = false;
}

void CTvPmPlot::enableLamp(bool bAcquired)
{
    if (bAcquired) {
        m_bLampEnabled = true;
        return;
    }
    m_bLampEnabled = false;
    m_bAcquiring = false;
    m_pLamp->showImage(kLampPauseImage);
    replotItems();
}

int CTvPmPlot::headerRowHeight() const
{
    // Title, value-axis caption and lamp share the row above the graph.
    int iRow = std::max(QFontMetrics(m_pTitle->font()).height(),
                        qCeil(m_pLamp->pixmap().height() / m_pLamp->pixmap().devicePixelRatio()));
    if (captionShown())
        iRow = std::max(iRow, QFontMetrics(m_pYLabel->font()).height() + m_pYLabel->padding().top() +
                                  m_pYLabel->padding().bottom());
    return iRow;
}

bool CTvPmPlot::captionShown() const
{
    // The caption is hidden where it is clipped to the axis rectangle.
    return m_pYLabel != nullptr && !m_pYLabel->clipToAxisRect() && !m_pYLabel->text().isEmpty();
}

void CTvPmPlot::placeLamp()
{
    m_pLamp->centreOn(m_pCustomPlot->width() - kLampRightInset, headerRowHeight() / 2);
}

void CTvPmPlot::placeHeaderRow()
{
    const int iRow = headerRowHeight();
    m_pTitle->setMinimumSize(0, iRow);
    m_pTitle->setMaximumSize(QWIDGETSIZE_MAX, iRow);
    if (m_pYLabel != nullptr)
        m_pYLabel->position->setCoords(0, iRow / 2);
    placeLamp();
    // The grips of vertical lines stand on the graph's top edge: the graph
    // keeps their height clear below the header row.
    int iGrip = 0;
    for (int i = 0; i < m_pCustomPlot->itemCount(); ++i)
        if (auto* pEnd = qobject_cast<CTvPmPlotLineEnd*>(m_pCustomPlot->item(i)); pEnd && pEnd->m_iLineType != 1)
            iGrip = std::max(iGrip, qCeil(pEnd->pixmap().height() / pEnd->pixmap().devicePixelRatio()) + 1);
    m_pCustomPlot->axisRect()->setMinimumMargins(QMargins(0, iGrip + 1, 0, 0));
}

void CTvPmPlot::placeTitle()
{
    const int iGap = 6;
    const bool bCaption = captionShown();
    const int iLeft = bCaption ? QFontMetrics(m_pYLabel->font()).horizontalAdvance(m_pYLabel->text()) +
                                     m_pYLabel->padding().left() + m_pYLabel->padding().right() + iGap
                               : 0;
    const int iRight = 2 * kLampRightInset;
    // Centred in the whole width while that clears caption and lamp, else in
    // the room between them.
    const int iSide = std::max(iLeft, iRight);
    const int iRoom = std::max(m_pCustomPlot->width() - 2 * iSide, 0);
    QFont oFont = m_oTitleFont;
    const bool bSqueezed = QFontMetrics(oFont).horizontalAdvance(m_pTitle->text()) > iRoom;
    m_pTitle->setMargins(bSqueezed ? QMargins(iLeft, 0, iRight, 0) : QMargins(iSide, 0, iSide, 0));
    const int iFree = std::max(m_pCustomPlot->width() - (bSqueezed ? iLeft + iRight : 2 * iSide), 0);
    while (oFont.pointSizeF() > 6 && QFontMetrics(oFont).horizontalAdvance(m_pTitle->text()) > iFree)
        oFont.setPointSizeF(oFont.pointSizeF() - 0.5);
    m_pTitle->setFont(oFont);
    placeHeaderRow();
}

// --- Title, language, size ------------------------------------------------------

void CTvPmPlot::showTitle()
{
    m_pTitle->setText(m_strTitle);
    placeTitle();
    replotPlot();
}

void CTvPmPlot::retranslateActions()
{
    m_pActExport->setText(tr("导出至文件"));
}

void CTvPmPlot::retranslateTexts()
{
    m_pTitle->setText(m_strTitle);
    retranslateActions();
    setXAxisKind(m_iXAxisKind);
    setYAxisKind(m_iYAxisKind);
}

void CTvPmPlot::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmView::changeEvent(event);
}

void CTvPmPlot::resizeEvent(QResizeEvent* event)
{
    placeLamp();
    placeTitle();
    setXAxisKind(m_iXAxisKind);
    CTvPmView::resizeEvent(event);
    // Drawn anew once the resize has settled: a pane that no data refreshes
    // (a history read from a file) kept the picture of its old size on the
    // screen after the main window was maximised, until it was clicked.
    m_pCustomPlot->replot(QCustomPlot::rpQueuedReplot);
}

void CTvPmPlot::showWarning(QWidget* parent, const QString& strText)
{
    CTvPmMsgBox::showMessage(parent, EMBK_WARN, tr("警告"), strText, QDialogButtonBox::NoButton);
}
