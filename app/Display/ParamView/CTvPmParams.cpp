/*
 * Builds four two-column pages of captions and values and fills the value column with the current
 * channel's results. The constructor makes captions first, then pages, then buttons, because each
 * step uses the one before. Value items join one flat list while the pages are built, so a cell
 * number is the page's first cell plus the row. refreshForChan copies each valid set into a member
 * vector and passes it to the matching show function, which formats it and writes it through
 * setCell. setPagesEnabled decides which pages are live, and showForChanType which one is in view.
 */
#include "CTvPmParams.h"

#include "CTvPmCore.h"
#include "CTvPmTabBtn.h"
#include "TvPmStyleFile.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHeaderView>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>

#include <cmath>

namespace {

const char* const kNoText = "--";

// A threshold rather than equality with M_NO_VALUE; the limit itself still counts as a value.
bool isNoValue(double dValue)
{
    return dValue > M_NO_VALUE_LIMIT;
}

QString powerText(double dValue, bool bWatt)
{
    return bWatt ? CGlobal::wattTextByResolution(dValue, 4) : CGlobal::dBmText(dValue, 2);
}

QString ratioText(double dValue, bool bWatt)
{
    return bWatt ? CGlobal::percentTextByResolution(dValue, 4) : CGlobal::dBText(dValue, 2);
}

// Peak-to-average ratio: a difference in dB, or peak over average in percent.
QString peakToAverageText(double dPeak, double dAvg, bool bWatt)
{
    // The marker has to be caught before the arithmetic: two missing values would subtract to 0
    // and look like a real ratio of 0 dB.
    if (isNoValue(dPeak) || isNoValue(dAvg))
        return QLatin1String(kNoText);
    // Logarithmic levels subtract, so 10 dBm over 7 dBm gives 3 dB; linear ones divide, so 2 W
    // over 1 W gives 200 percent.
    if (!bWatt)
        return CGlobal::dBText(dPeak - dAvg, 2);
    // A zero average (no power in the pulse) has no ratio.
    const double dRatio = dPeak / dAvg * 100.0;
    // The finite test also catches a quotient that overflows or is not a number.
    if (dAvg == 0.0 || !std::isfinite(dRatio))
        return QLatin1String(kNoText);
    return CGlobal::percentTextByResolution(dRatio, 4);
}

// Channel types with a statistics page.
bool isCCDFChanType(int iType)
{
    // This list decides both whether the statistics button appears and whether a free-running
    // refresh reads the statistics set.
    return iType == EPCT_R312 || iType == EPCT_R314 || iType == EPCT_R316 || iType == EPCT_R326;
}

} // namespace

// The vector lengths must cover the highest index the show functions read, for instance 6 for the
// powers and 7 for the times.
CTvPmParams::CTvPmParams(CTvPmCore* pCore, QWidget* parent)
    : QWidget(parent), m_pCore(pCore), m_vecPulsePower(7), m_vecPulseTime(8), m_vecGate(16), m_vecCCDF(5),
      m_vecMark(10)
{
    buildCaptions();
    m_pQStacked = new QStackedWidget;
    // The order must follow the page codes: p indexes the captions, the tables, the stack and the
    // buttons alike, and it also fixes the numbering of the value cells.
    const QStringList* apCaps[EPG_PAGE_COUNT] = {&m_listPulseCaps, &m_listGateCaps, &m_listMarkCaps,
                                                 &m_listCCDFCaps};
    for (int p = 0; p < EPG_PAGE_COUNT; ++p) {
        m_apTables[p] = buildPage(*apCaps[p]);
        m_pQStacked->addWidget(m_apTables[p]);
    }
    // Sixteen rows of 35 pixels need 560, so on a lower panel the scroll area scrolls instead of
    // the longest pages being squeezed.
    m_pQStacked->setMinimumSize(230, 560);
    m_pQScrollArea = new QScrollArea(this);
    m_pQScrollArea->setFrameShape(QFrame::NoFrame);
    m_pQScrollArea->setWidgetResizable(true);
    m_pQScrollArea->setWidget(m_pQStacked);
    // Comes after the stack exists, because the button group is connected to it.
    buildButtons();

    setObjectName(QStringLiteral("CTvPmParams"));
    setMinimumSize(280, 365);
    appendStyleFile(this, QStringLiteral(":/qss/qss/ParamDisp.qss"));
}

CTvPmParams::~CTvPmParams() = default;

void CTvPmParams::buildCaptions()
{
    // The row order is tied to showPowerRows (rows 0 to 7) and showTimeRows (rows 8 to 15); moving
    // a caption means moving its setCell call as well.
    m_listPulseCaps = QStringList{tr("峰值功率:"), tr("最小功率:"), tr("平均功率:"), tr("顶部功率:"),
                                  tr("底部功率:"), tr("峰均比:"),   tr("过冲:"),     tr("脉冲顶降:"),
                                  tr("脉冲宽度:"), tr("脉冲周期:"), tr("脉冲频率:"), tr("边沿延时:"),
                                  tr("上升时间:"), tr("下降时间:"), tr("占空比:"),   tr("关闭时间:")};
    m_listGateTypes = QStringList{tr("均值"), tr("峰值"), tr("峰均比"), tr("最小值")};
    // The gate captions are appended below, so without this a language change would double the
    // list to 32.
    m_listGateCaps.clear();
    // Gates run outside and types inside: gate 2 with type 1 lands in row 4 * (2 - 1) + 1 = 5, the
    // layout showGateRows expects.
    for (int g = 1; g <= 4; ++g)
        for (const QString& strType : qAsConst(m_listGateTypes))
            m_listGateCaps << tr("门%1%2:").arg(g).arg(strType);
    m_listMarkCaps =
        QStringList{tr("标记1功率:"), tr("标记2功率:"), tr("平均功率:"), tr("最大功率:"), tr("最小功率:")};
    m_listCCDFCaps = QStringList{tr("计数(MSa):"), tr("平均值:"), tr("最大值:"), tr("最小值:")};
}

QTableWidget* CTvPmParams::buildPage(const QStringList& listCaps)
{
    // Created without a parent; adding it to the stack gives it its owner.
    auto* pTable = new QTableWidget(listCaps.size(), 2);
    pTable->setShowGrid(false);
    pTable->horizontalHeader()->hide();
    pTable->verticalHeader()->hide();
    pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setFrameShape(QFrame::NoFrame);
    for (int r = 0; r < listCaps.size(); ++r) {
        pTable->setItem(r, 0, new QTableWidgetItem(listCaps.at(r)));
        auto* pValue = new QTableWidgetItem(QLatin1String(kNoText));
        pTable->setItem(r, 1, pValue);
        // Appending here creates the flat cell numbering. The stored pointers require that items
        // in column 1 are never replaced, only given new text.
        m_listValueItems << pValue;
        pTable->setRowHeight(r, 35);
    }
    return pTable;
}

void CTvPmParams::buildButtons()
{
    m_pQBtnGroup = new QButtonGroup(this);
    for (int p = 0; p < EPG_PAGE_COUNT; ++p) {
        m_apButtons[p] = new CTvPmTabBtn(QString(), this, false);
        // The button's id is its page index, which lets idClicked drive setCurrentIndex directly.
        m_pQBtnGroup->addButton(m_apButtons[p], p);
        // Buttons stack downwards in strips 90 pixels high, so page 2 starts at y = 185; their
        // right edge at x = 35 is where resizeEvent starts the scroll area.
        m_apButtons[p]->setGeometry(5, 5 + 90 * p, 30, 90);
    }
    setButtonTexts();
    // Checking a button in code emits no idClicked, so this does not touch the stack, which opens
    // on its first page by itself.
    m_apButtons[EPG_PULSE]->setChecked(true);
    connect(m_pQBtnGroup, &QButtonGroup::idClicked, m_pQStacked, &QStackedWidget::setCurrentIndex);
}

void CTvPmParams::setButtonTexts()
{
    m_apButtons[EPG_PULSE]->setText(tr("脉\n冲\n参\n数"));
    m_apButtons[EPG_GATE]->setText(tr("门\n参\n数"));
    m_apButtons[EPG_MARK]->setText(tr("标\n记\n参\n数"));
    m_apButtons[EPG_CCDF]->setText(tr("统\n计\n参\n数"));
}

void CTvPmParams::resizeEvent(QResizeEvent* event)
{
    // Starts right of the page buttons and leaves 5 pixels at the right and 10 at the bottom; a
    // width of 280 gives an area 240 wide.
    m_pQScrollArea->setGeometry(35, 5, width() - 40, height() - 15);
    QWidget::resizeEvent(event);
}

void CTvPmParams::changeEvent(QEvent* event)
{
    // retranslateTexts is virtual, so a derived view renews its own captions through this same
    // path.
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    QWidget::changeEvent(event);
}

void CTvPmParams::retranslateTexts()
{
    setButtonTexts();
    buildCaptions();
    const QStringList* apCaps[EPG_PAGE_COUNT] = {&m_listPulseCaps, &m_listGateCaps, &m_listMarkCaps,
                                                 &m_listCCDFCaps};
    // setItem deletes the caption item it replaces. Column 1 is left alone, which keeps the
    // pointers in m_listValueItems valid and the figures on screen.
    for (int p = 0; p < EPG_PAGE_COUNT; ++p)
        for (int r = 0; r < apCaps[p]->size(); ++r)
            m_apTables[p]->setItem(r, 0, new QTableWidgetItem(apCaps[p]->at(r)));
}

QString CTvPmParams::valueText(int iCell) const
{
    // A cell number outside the list gives an empty string.
    return iCell >= 0 && iCell < m_listValueItems.size() ? m_listValueItems.at(iCell)->text() : QString();
}

QString CTvPmParams::captionText(int iPage, int iRow) const
{
    if (iPage < 0 || iPage >= EPG_PAGE_COUNT)
        return QString();
    // item() returns null for a row outside the table, so the page index alone needs a check
    // beforehand.
    const QTableWidgetItem* pItem = m_apTables[iPage]->item(iRow, 0);
    return pItem ? pItem->text() : QString();
}

int CTvPmParams::currentPage() const
{
    return m_pQStacked->currentIndex();
}

void CTvPmParams::setCell(int iCell, const QString& strText)
{
    // There is no range check here: callers must pass a cell from 0 to 40.
    m_listValueItems.at(iCell)->setText(strText);
}

void CTvPmParams::repaintPage(int iPage)
{
    m_apTables[iPage]->viewport()->update();
}

void CTvPmParams::clearPage(int iPage)
{
    // Captions stay; the value column alone goes back to the placeholder.
    for (int r = 0; r < kParamPageRows[iPage]; ++r)
        setCell(kParamPageFirstCell[iPage] + r, QLatin1String(kNoText));
    repaintPage(iPage);
}

void CTvPmParams::clearAll()
{
    for (int p = 0; p < EPG_PAGE_COUNT; ++p)
        clearPage(p);
}

void CTvPmParams::setPagesEnabled(bool bNormalMode, bool bTriggered)
{
    // Outside normal mode the old figures no longer apply, so all pages are blanked and both
    // buttons and tables are disabled.
    if (!bNormalMode) {
        clearAll();
        for (int p = 0; p < EPG_PAGE_COUNT; ++p) {
            m_apButtons[p]->setEnabled(false);
            m_apTables[p]->setEnabled(false);
        }
        return;
    }
    for (CTvPmTabBtn* pButton : m_apButtons)
        pButton->setEnabled(true);
    // Triggered channels measure pulses, free-running ones statistics.
    for (int p = 0; p < EPG_PAGE_COUNT; ++p) {
        // The inequality works as an exclusive or: with a trigger the pulse, gate and marker pages
        // are live, without one just the statistics page is. The buttons all stay enabled, so a
        // page that is not live can still be opened.
        const bool bLive = (p == EPG_CCDF) != bTriggered;
        // A live page starts blank and waits for the next refresh; the others keep their last text
        // but are disabled.
        if (bLive)
            clearPage(p);
        m_apTables[p]->setEnabled(bLive);
    }
}

void CTvPmParams::showForChanType(M_INT32 iChanType, int iPage)
{
    const bool bCCDF = isCCDFChanType(iChanType);
    // A type with neither trace nor statistics parameters disables the whole panel and leaves the
    // page selection as it was.
    if (!bCCDF && !CTvPmUsbDrv::isTraceChanType(iChanType)) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    m_apButtons[EPG_CCDF]->setVisible(bCCDF);
    m_apTables[EPG_CCDF]->setVisible(bCCDF);
    // Shown directly rather than by a click: a click on a button that the
    // previous channel's mode disabled would leave the old page up.
    if (iPage >= 0 && iPage < EPG_PAGE_COUNT) {
        m_apButtons[iPage]->setChecked(true);
        m_pQStacked->setCurrentIndex(iPage);
    }
}

void CTvPmParams::refreshForChan(M_INT32 iChan)
{
    // Returning here leaves the figures already shown in place.
    if (iChan == -1 || !m_pCore)
        return;
    CTvPmCore& core = *m_pCore;
    const int iHost = core.chan2host(iChan);
    const int iType = core.getChanType(iChan);
    const int iMode = core.getSettsValue_INT(ESI_CHAN_DET_MODE, iHost, iChan, 0);
    const int iMethod = core.getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0);
    const bool bWatt = core.getSettsValue_INT(ESI_TRAC_UNIT, iHost, iChan, 0) != 0;
    // Modes other than 1 write nothing; blanking the cells is the work of setPagesEnabled.
    if (iMode != 1)
        return;
    // Each set is tested separately, so one that is not valid keeps its earlier text while the
    // others are renewed. Power and time rows share the pulse page and therefore one repaint.
    if (iMethod != 0 && CTvPmUsbDrv::isTraceChanType(iType)) {
        if (core.isPowerParamValid(iChan)) {
            core.getParamPower(iChan, m_vecPulsePower);
            showPowerRows(bWatt);
        }
        if (core.isTimeParamValid(iChan)) {
            core.getParamTime(iChan, m_vecPulseTime);
            showTimeRows();
        }
        repaintPage(EPG_PULSE);
        if (core.isGateParamValid(iChan)) {
            core.getParamGate(iChan, m_vecGate);
            showGateRows(bWatt);
        }
        if (core.isMarkParamValid(iChan)) {
            core.getParamMark(iChan, m_vecMark);
            showMarkRows(bWatt);
        }
    } else if (iMethod == 0 && isCCDFChanType(iType) && core.isCCDFParamValid(iChan)) {
        // Statistics are read just for a free-running channel of a CCDF type, matching the page
        // setPagesEnabled makes live.
        core.getParamCCDF(iChan, m_vecCCDF);
        showCCDFRows(bWatt);
    }
}

void CTvPmParams::showPowerRows(bool bWatt)
{
    // The set is not in row order: row 1, the minimum, comes from entry 5 and row 2, the average,
    // from entry 1. Row 5 is calculated from peak and average instead of being read.
    const QVector<double>& p = m_vecPulsePower;
    setCell(0, powerText(p[0], bWatt));
    setCell(1, powerText(p[5], bWatt));
    setCell(2, powerText(p[1], bWatt));
    setCell(3, powerText(p[3], bWatt));
    setCell(4, powerText(p[4], bWatt));
    setCell(5, peakToAverageText(p[0], p[1], bWatt));
    setCell(6, ratioText(p[2], bWatt));
    setCell(7, ratioText(p[6], bWatt));
}

void CTvPmParams::showTimeRows()
{
    // A reference, so the correction below changes the member itself; the next refresh fetches the
    // set anew. With a period of 10 and a width of 12 both become the marker. A missing period
    // cannot trigger this, since its marker lies above any width that counts as a value.
    QVector<double>& t = m_vecPulseTime;
    // A width beyond the period means the instrument did not find a pulse
    // train: neither figure is shown.
    if (!isNoValue(t[2]) && t[2] > t[1]) {
        t[1] = M_NO_VALUE;
        t[2] = M_NO_VALUE;
    }
    setCell(8, CGlobal::timeTextByResolution(t[2], 4));
    setCell(9, CGlobal::timeTextByResolution(t[1], 4));
    setCell(10, CGlobal::freqTextByResolution(t[0], 4));
    setCell(11, CGlobal::timeTextByResolution(t[7], 4));
    setCell(12, CGlobal::timeTextByResolution(t[5], 4));
    setCell(13, CGlobal::timeTextByResolution(t[6], 4));
    setCell(14, CGlobal::percentTextByResolution(t[4], 4));
    setCell(15, CGlobal::timeTextByResolution(t[3], 4));
}

void CTvPmParams::showGateRows(bool bWatt)
{
    const int iFirst = kParamPageFirstCell[EPG_GATE];
    for (int i = 0; i < kParamPageRows[EPG_GATE]; ++i) {
        // Type 2 of each gate is its peak-to-average ratio.
        const double v = m_vecGate[i];
        // Index 6, for example, is gate 2, type 2: 6 % 4 is 2, so it is formatted as a ratio and
        // not as a level.
        setCell(iFirst + i, i % 4 == 2 ? ratioText(v, bWatt) : powerText(v, bWatt));
    }
    repaintPage(EPG_GATE);
}

void CTvPmParams::showMarkRows(bool bWatt)
{
    const int iFirst = kParamPageFirstCell[EPG_MARK];
    // The rows take the leading entries of the set in order; the remaining ones of its ten are not
    // shown.
    for (int i = 0; i < kParamPageRows[EPG_MARK]; ++i)
        setCell(iFirst + i, powerText(m_vecMark[i], bWatt));
    repaintPage(EPG_MARK);
}

void CTvPmParams::showCCDFRows(bool bWatt)
{
    const int iFirst = kParamPageFirstCell[EPG_CCDF];
    const double dCount = m_vecCCDF[1];
    // The count is formatted here without a CGlobal helper, so it needs its own test for a missing
    // value. 12500000 samples read as 12.50.
    setCell(iFirst, isNoValue(dCount) ? QLatin1String(kNoText) : QString::number(dCount / 1e6, 'f', 2));
    // Row 1 reads entry 2 and the last row, 3, reads entry 4; entry 0 is not displayed.
    for (int i = 1; i < kParamPageRows[EPG_CCDF]; ++i)
        setCell(iFirst + i, powerText(m_vecCCDF[i + 1], bWatt));
    repaintPage(EPG_CCDF);
}
