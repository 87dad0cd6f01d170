/*
 * Grows, scrolls and imports a power history. m_vecX and m_vecY hold the samples; the plot's graph
 * holds a slice of them, refilled by showStoredSamples when the time axis reports a new range and
 * cut at its front by trimGraphFront. Live values enter through readData, and a settings change
 * that alters the unit, value class or measurement empties the store before the axis is set up
 * again. An import fills the vectors once through readFile and importFile and shows the pause
 * lamp. m_bTimesAscend has to match m_vecX, because the slice is found by binary search.
 */
#include "CTvPmPlotPower.h"

#include "CTvPmCore.h"
#include "CTvPmHistoryFile.h"
#include "CTvPmMsgBox.h"
#include "CTvPmPlotPilotLamp.h"
#include "TvGlobalTypes.h"
#include "VtDisplayLog.h"
#include "pmtv.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QMenu>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {
// Time between two samples of a history: one display step.
constexpr double kSampleStep = 0.1;
// 1000 samples at 0.1 s make the first window 100 s wide.
constexpr int kDefaultPoints = 1000;
} // namespace

CTvPmPlotPower::CTvPmPlotPower(CTvPmCore* pCore, CTvPmViewSetts* pSettings, QWidget* parent)
    : CTvPmPlot(pCore, parent), m_pPointsGroup(nullptr), m_pAct1kPoints(nullptr), m_pAct5kPoints(nullptr),
      m_pAct10kPoints(nullptr), m_pActClear(nullptr), m_pActAutoSet(nullptr), m_bImportOk(false),
      m_iDirHost(0), m_iValueKind(0), m_iValueUnit(0), m_bFileCaption(false), m_bTimesAscend(true)
{
    adoptSettings(pSettings);
    buildCommon();
}

CTvPmPlotPower::CTvPmPlotPower(CTvPmCore* pCore, const QString& strFilePath, QWidget* parent)
    : CTvPmPlotPower(pCore, static_cast<CTvPmViewSetts*>(nullptr), parent)
{
    // Set before importFile, which clears it on failure; the live constructor leaves it false.
    m_bImportOk = true;
    // The whole file is drawn at once and never acquires.
    m_iUpdateMode = 0;
    m_bLampEnabled = false;
    m_bAcquiring = false;
    m_bDataValid = false;
    m_bWarnArmed = false;
    importFile(strFilePath);
    // The object is still under construction here, so its deletion waits for the event loop.
    if (!m_bImportOk)
        deleteLater();
}

void CTvPmPlotPower::buildCommon()
{
    m_iViewType = EPVT_HISTORY;
    m_iUpdateMode = 1;
    m_iPoints = kDefaultPoints;
    m_vecX.clear();
    m_vecY.clear();
    m_strHistoryDir = QStringLiteral("./PowerHistory");
    m_listAxisLabels = {tr("时间（s）"), tr("功率（dBm）")};
    m_dXMin = 0.0;
    m_dXMax = m_iPoints * kSampleStep;
    setXAxisKind(EPAK_CLOCK);
    setYAxisKind(EPAK_LINEAR);
    hideMarkersAndRefLines();

    m_pPointsGroup = new QActionGroup(this);
    m_pPointsGroup->setExclusive(true);
    m_pAct1kPoints = m_pPointsGroup->addAction(tr("1000点"));
    m_pAct5kPoints = m_pPointsGroup->addAction(tr("5000点"));
    m_pAct10kPoints = m_pPointsGroup->addAction(tr("10000点"));
    for (QAction* pAction : m_pPointsGroup->actions())
        pAction->setCheckable(true);
    // Matches kDefaultPoints, so menu and window length agree from the start.
    m_pAct1kPoints->setChecked(true);
    m_pActClear = new QAction(tr("清空曲线"), this);
    m_pActAutoSet = new QAction(tr("自动设置"), this);
    m_pCustomPlot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectItems);

    connect(m_pCustomPlot, &QCustomPlot::mouseWheel, this, &CTvPmPlotPower::slot_mouseWheeled);
    connect(m_pPointsGroup, &QActionGroup::triggered, this, &CTvPmPlotPower::slot_setPoints);
    connect(m_pActClear, &QAction::triggered, this, &CTvPmPlotPower::slot_clearGraph);
    connect(m_pActAutoSet, &QAction::triggered, this, &CTvPmPlotPower::slot_autoSetPlot);
    // Dragging and zooming move the time axis directly; the window follows,
    // so a later relabelling (a resize) does not snap the axis back.
    connect(m_pCustomPlot->xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& oRange) {
                // Runs for range changes made by code as well as by the mouse, so m_dXMin and
                // m_dXMax follow the axis in both cases.
                m_dXMin = oRange.lower;
                m_dXMax = oRange.upper;
                showStoredSamples();
            });
}

// Reloads the graph when the visible part of the history is not covered by it. Imported times that
// do not ascend are left alone: importFile has put the whole set in the graph.
void CTvPmPlotPower::showStoredSamples()
{
    const int n = std::min(m_vecX.size(), m_vecY.size());
    if (n == 0 || !m_bTimesAscend)
        return;
    const QCPRange oShown = m_pCustomPlot->xAxis->range();
    // The part of the window that has stored samples.
    const double dFrom = std::max(oShown.lower, m_vecX.first());
    const double dTo = std::min(oShown.upper, m_vecX.at(n - 1));
    // The window lies wholly before or after the samples, so there is nothing to load.
    if (dFrom > dTo)
        return;
    // The graph's first and last keys already enclose the visible samples; small drags therefore
    // cost no copy.
    QCPGraphDataContainer& oData = *m_pCustomPlot->graph(0)->data();
    if (!oData.isEmpty() && oData.constBegin()->key <= dFrom && (oData.constEnd() - 1)->key >= dTo)
        return;
    // One window's width on each side: a window from 200 s to 300 s loads the samples from 100 s
    // to 400 s.
    const double dMargin = oShown.size();
    const auto itX = m_vecX.cbegin();
    const int iFirst = int(std::lower_bound(itX, itX + n, oShown.lower - dMargin) - itX);
    const int iEnd = int(std::upper_bound(itX, itX + n, oShown.upper + dMargin) - itX);
    QVector<QCPGraphData> vecPoints;
    vecPoints.reserve(iEnd - iFirst);
    for (int i = iFirst; i < iEnd; ++i)
        vecPoints.append(QCPGraphData(m_vecX.at(i), m_vecY.at(i)));
    // The second argument says the points are sorted by key, which holds because m_vecX ascends
    // here.
    oData.set(vecPoints, true);
}

void CTvPmPlotPower::trimGraphFront()
{
    // Dropping points at the front only moves the container's start; it
    // gives the memory back in steps of its own.
    if (!m_bTimesAscend)
        return;
    const QCPRange oShown = m_pCustomPlot->xAxis->range();
    // Keeps the same margin as showStoredSamples: with 200 s to 300 s shown, points before 100 s
    // go. The vectors keep them, so dragging back can reload them.
    m_pCustomPlot->graph(0)->data()->removeBefore(oShown.lower - oShown.size());
}

// --- Value axis -------------------------------------------------------------

QString CTvPmPlotPower::valueCaption(int iValueKind, int iUnit)
{
    switch (iValueKind) {
    case 0:
        return iUnit == 1 ? tr("功率（W）") : tr("功率（dBm）");
    case 1:
        return iUnit == 1 ? tr("功率（%）") : tr("功率（dB）");
    case 3:
        return tr("功率（%）");
    default:
        return tr("功率");
    }
}

// Unit 1 gives the watt axis for value classes 0 and 1 alone; class 3 stays linear whatever its
// unit.
int CTvPmPlotPower::valueAxisKind(int iValueKind, int iUnit)
{
    return (iValueKind == 0 || iValueKind == 1) && iUnit == 1 ? EPAK_WATT : EPAK_LINEAR;
}

void CTvPmPlotPower::applyValueAxis()
{
    // Reads m_iDirHost, which is why updateFromSetts refreshes that flag before calling this
    // method.
    m_iValueKind = measValueKind(m_iHost, m_iMeasIndex, m_iDirHost);
    m_iValueUnit = m_pCore ? m_pCore->getSettsValue_INT(ESI_MEAS_UNIT, m_iHost, -2, m_iMeasIndex) : 0;
    m_listAxisLabels[1] = valueCaption(m_iValueKind, m_iValueUnit);
    setYAxisKind(valueAxisKind(m_iValueKind, m_iValueUnit));
}

void CTvPmPlotPower::setTitleText()
{
    m_strTitle = tr("设备%1 : %2 测量 %3")
                     .arg(QChar(QLatin1Char('A').unicode() + m_iDevNum))
                     .arg(m_strHostIDN)
                     .arg(m_iMeasIndex + 1);
}

void CTvPmPlotPower::updateFromSetts()
{
    setTitleText();
    m_iDirHost = dirHostFlag(m_iHostType);
    applyValueAxis();
    showTitle();
}

// Reacts to the bound instrument alone; -1 is rejected first, so it cannot match an m_iHost of -1.
void CTvPmPlotPower::slot_setPlotAxis(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID)
{
    if (iHost == -1 || iHost != m_iHost)
        return;
    switch (eSettsID) {
    case ESI_MEAS_UNIT:
    case ESI_MEAS_REL_STATE:
    case ESI_MEAS_MATH:
    case ESI_MEAS_FEED1_TYPE:
        // Samples of another unit or value class do not belong on one axis.
        slot_clearGraph();
        applyValueAxis();
        break;
    case ESI_MEAS_CURRENT:
        // The old measurement's samples go before the index changes, so two measurements do not
        // share a curve.
        slot_clearGraph();
        m_iMeasIndex = m_pCore ? m_pCore->getSettsValue_INT(ESI_MEAS_CURRENT, iHost, -2, 0) : 0;
        updateFromSetts();
        break;
    default:
        break;
    }
}

// --- Refresh ------------------------------------------------------------------

void CTvPmPlotPower::readData()
{
    // Takes one sample, lets the base class do its refresh, then trims the graph. The time is the
    // last stored one plus 0.1 s, so a step without a valid result adds no point and leaves no
    // gap: after 12.3 the next stored sample is at 12.4, however many steps lie between.
    if (m_bDataValid) {
        // Whole tenths: the times do not gather rounding noise
        // (0.30000000000000004) over a long history.
        const double dTime = m_vecX.isEmpty() ? 0.0 : M_RoundToDecimals(m_vecX.last() + kSampleStep, 1);
        // Starts as the no-value mark, so without a core or with an index outside 0 to 3 the check
        // below drops the sample.
        double dValue = M_NO_VALUE;
        if (m_pCore && m_iMeasIndex >= 0 && m_iMeasIndex <= 3) {
            const int iUnit = m_pCore->getSettsValue_INT(ESI_MEAS_UNIT, m_iHost, -2, m_iMeasIndex);
            m_pCore->getPowerData(m_iHost, dValue, m_iMeasIndex, iUnit);
        }
        if (std::abs(dValue) < M_NO_VALUE_LIMIT) {
            // Both vectors grow together; their equal length pairs each time with its value.
            m_vecX.append(dTime);
            m_vecY.append(dValue);
        }
    }
    CTvPmPlot::readData();
    // Comes after the base step, so that the cut uses the axis range that step left behind.
    trimGraphFront();
}

// --- Window length, clearing, fitting, zoom -----------------------------------------

void CTvPmPlotPower::setPointCount(int iPoints)
{
    if (iPoints == m_iPoints)
        return;
    m_iPoints = iPoints;
    const int iSamples = m_vecX.size();
    // All samples fit, for instance 5000 points asked for with 1200 stored.
    if (iPoints >= iSamples) {
        setHistoryXRange();
        if (!m_bAcquiring)
            autoScaleY();
    } else if (!m_bAcquiring) {
        // Stopped: the new width around the middle of what is shown, kept
        // within the samples.
        QCPAxis* pX = m_pCustomPlot->xAxis;
        // 1000 points around a centre of 250 s give 200 s to 300 s. If the samples end at 280 s,
        // the window is moved back to the latest ones. More samples than points exist in this
        // branch, so first() and last() are valid.
        pX->setRange(pX->range().center(), iPoints * kSampleStep, Qt::AlignCenter);
        if (pX->range().lower < m_vecX.first())
            setHistoryXRange();
        else if (pX->range().upper > m_vecX.last())
            scrollXToLatest();
        autoScaleY();
    }
    // Running with fewer points than samples: the next step scrolls.
    replotPlot();
}

void CTvPmPlotPower::slot_setPoints(QAction* pAction)
{
    if (pAction == m_pAct1kPoints)
        setPointCount(1000);
    else if (pAction == m_pAct5kPoints)
        setPointCount(5000);
    else if (pAction == m_pAct10kPoints)
        setPointCount(10000);
}

// Empties store and graph together and restarts time at 0, since readData derives the next time
// from the last sample. The vectors are cleared before the range is set: the range handler then
// finds no samples and refills nothing.
void CTvPmPlotPower::slot_clearGraph()
{
    m_vecX.clear();
    m_vecY.clear();
    m_pCustomPlot->graph(0)->data()->clear();
    m_oValueSpan.reset();
    m_dXMin = 0.0;
    m_dXMax = m_iPoints * kSampleStep;
    m_pCustomPlot->xAxis->setRange(m_dXMin, m_dXMax);
}

void CTvPmPlotPower::uncheckPointsAction()
{
    // setChecked does not emit triggered, so slot_setPoints does not run and the window length
    // stays as set.
    if (QAction* pChecked = m_pPointsGroup->checkedAction())
        pChecked->setChecked(false);
}

void CTvPmPlotPower::slot_autoSetPlot()
{
    // The length becomes the current sample count, say 3200, which need not match a menu entry;
    // hence the check mark is removed.
    m_iPoints = m_vecX.size();
    scrollXToLatest();
    autoScaleY();
    uncheckPointsAction();
    replotPlot();
}

void CTvPmPlotPower::slot_mouseWheeled(QWheelEvent* event)
{
    if (!m_pCustomPlot->viewport().contains(event->position().toPoint()))
        return;
    const QCPRange oY = m_pCustomPlot->yAxis->range();
    m_dYMin = oY.lower;
    m_dYMax = oY.upper;
    if (!m_bAcquiring)
        setYAxisKind(m_iYAxisKind);
    uncheckPointsAction();
    // The width shown, in samples; the small allowance keeps 100 s at 1000.
    const double dPoints = std::floor(m_pCustomPlot->xAxis->range().size() / kSampleStep + 1e-9);
    // Capped at the largest int, because converting a greater double would be undefined.
    m_iPoints = static_cast<int>(std::min(dPoints, 2147483647.0));
    qCDebug(lcVtDisplay) << "slot_mouseWheeled";
}

// --- Import --------------------------------------------------------------------------

bool CTvPmPlotPower::readFile(const QString& strFilePath, SHistoryFileData& data)
{
    // False means the file could not be opened or read, and importFile then stays silent. True
    // with empty data leads to its message about an unparsable file.
    if (CTvPmHistoryFile::isCsvPath(strFilePath))
        return CTvPmHistoryFile::readCsvFile(strFilePath, data);
    if (!m_pCore || !m_pCore->m_oExcel.m_bAvailable)
        return true; // nothing read: reported as unreadable
    CPMExcel& oExcel = m_pCore->m_oExcel;
    if (!oExcel.open(strFilePath, 1)) {
        oExcel.close();
        return false;
    }
    // The rows are fetched and parsed before the workbook is closed.
    data = CTvPmHistoryFile::parseSheetRows(oExcel.readUsedRange());
    oExcel.close();
    return true;
}

void CTvPmPlotPower::importFile(const QString& strFilePath)
{
    if (strFilePath.isEmpty())
        return;
    m_vecX.clear();
    m_vecY.clear();
    // Takes the name up to its first dot: "data/run.1.csv" becomes "run".
    m_strTitle = strFilePath.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    showTitle();

    SHistoryFileData data;
    if (!readFile(strFilePath, data)) {
        // The file could not be opened: no message of the history's own.
        m_bImportOk = false;
        return;
    }
    if (data.bHasCaption) {
        m_bFileCaption = true;
        m_listAxisLabels[1] = data.strYCaption;
        // Set before autoScaleY runs below, so the scaling finds the file's axis kind.
        m_iYAxisKind = CTvPmHistoryFile::yAxisKindOfCaption(data.strYCaption);
    }
    if (data.vecX.isEmpty() || data.vecX.size() != data.vecY.size()) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("导入的数据文件无法解析！"),
                                 QDialogButtonBox::Ok);
        m_bImportOk = false;
        return;
    }
    m_vecX = data.vecX;
    m_vecY = data.vecY;
    m_bTimesAscend = std::is_sorted(m_vecX.cbegin(), m_vecX.cend());
    // Ascending times let showStoredSamples fill the graph by window. Otherwise the graph gets a
    // full copy, which setData sorts by time while the vectors keep the file's order.
    if (m_bTimesAscend)
        m_pCustomPlot->graph(0)->data()->clear();
    else
        m_pCustomPlot->graph(0)->setData(m_vecX, m_vecY);
    m_oValueSpan.reset();
    autoScaleY();
    setHistoryXRange();
    // Called directly as well, because an axis already at this range emits no rangeChanged and the
    // graph would stay empty.
    showStoredSamples();
    m_pLamp->showImage(kLampPauseImage);
    m_pCustomPlot->replot();
    // Clearing would empty a window that gets no new samples.
    m_pActClear->setEnabled(false);
    m_pActExport->setEnabled(false);
    m_strImportedFile = strFilePath;
}

// Empty for a live history and after a failed import, as the path is stored at the end of
// importFile.
QString CTvPmPlotPower::importedFile()
{
    return m_strImportedFile;
}

// --- Menu and language ------------------------------------------------------------------

void CTvPmPlotPower::addMenuActions(QMenu* pMenu)
{
    pMenu->addAction(m_pAct1kPoints);
    pMenu->addAction(m_pAct5kPoints);
    pMenu->addAction(m_pAct10kPoints);
    pMenu->addAction(m_pActClear);
    pMenu->addSeparator();
    pMenu->addAction(m_pActAutoSet);
    pMenu->addSeparator();
}

void CTvPmPlotPower::retranslateActions()
{
    CTvPmPlot::retranslateActions();
    m_pAct1kPoints->setText(tr("1000点"));
    m_pAct5kPoints->setText(tr("5000点"));
    m_pAct10kPoints->setText(tr("10000点"));
    m_pActClear->setText(tr("清空曲线"));
    m_pActAutoSet->setText(tr("自动设置"));
}

void CTvPmPlotPower::retranslateTexts()
{
    // An imported history keeps its file name as title and its file's caption.
    if (!m_bImportOk)
        setTitleText();
    m_listAxisLabels[0] = tr("时间（s）");
    // Rebuilt from the stored class and unit, without asking the settings again.
    if (!m_bFileCaption)
        m_listAxisLabels[1] = valueCaption(m_iValueKind, m_iValueUnit);
    CTvPmPlot::retranslateTexts();
}
