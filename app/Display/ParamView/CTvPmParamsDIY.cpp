/*
 * Presents the sixteen pulse parameters as a grid of check marks and turns the marked cells into
 * parameter codes. buildGrid sets the marks and the running count from the opening choice; after
 * that slot_setItemChecked changes both together, which keeps them in step. slot_okeyClicked reads
 * the marks back into the selection. Texts are handled apart from the marks, so a language change
 * leaves the choice alone.
 */
#include "CTvPmParamsDIY.h"

#include "CCustomMsgBox.h"
#include "CTvPmTitleBar.h"
#include "TvPmParamCodes.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

namespace {

// Three rows of six give 18 cells for 16 parameters, so the last two cells of the bottom row hold
// no item.
constexpr int kRows = 3;
constexpr int kColumns = 6;
constexpr int kParams = 16;
constexpr int kGridPoints = 20;

// The pulse parameters in the order of the parameter table's pulse page.
const char* const kParamNames[kParams] = {
    QT_TRANSLATE_NOOP("CTvPmParamsDIY", "峰值功率"), QT_TRANSLATE_NOOP("CTvPmParamsDIY", "最小功率"),
    QT_TRANSLATE_NOOP("CTvPmParamsDIY", "平均功率"), QT_TRANSLATE_NOOP("CTvPmParamsDIY", "顶部功率"),
    QT_TRANSLATE_NOOP("CTvPmParamsDIY", "底部功率"), QT_TRANSLATE_NOOP("CTvPmParamsDIY", "峰均比"),
    QT_TRANSLATE_NOOP("CTvPmParamsDIY", "过冲"),     QT_TRANSLATE_NOOP("CTvPmParamsDIY", "脉冲顶降"),
    QT_TRANSLATE_NOOP("CTvPmParamsDIY", "脉冲宽度"), QT_TRANSLATE_NOOP("CTvPmParamsDIY", "脉冲周期"),
    QT_TRANSLATE_NOOP("CTvPmParamsDIY", "脉冲频率"), QT_TRANSLATE_NOOP("CTvPmParamsDIY", "边沿延时"),
    QT_TRANSLATE_NOOP("CTvPmParamsDIY", "上升时间"), QT_TRANSLATE_NOOP("CTvPmParamsDIY", "下降时间"),
    QT_TRANSLATE_NOOP("CTvPmParamsDIY", "占空比"),   QT_TRANSLATE_NOOP("CTvPmParamsDIY", "关闭时间")};

const QColor kCheckedColor(7, 33, 65);
const QColor kUncheckedColor(72, 72, 72);

} // namespace

CTvPmParamsDIY::CTvPmParamsDIY(QWidget* parent) : CTvPmParamsDIY(QList<int>(), parent) {}

CTvPmParamsDIY::CTvPmParamsDIY(const QList<int>& listSelection, QWidget* parent) : CTvPmDialog(parent)
{
    // Comes first because the font and text steps below work on the table and its items.
    buildGrid(listSelection);
    QFont oFont = font();
    oFont.setPointSize(kGridPoints);
    setFont(oFont);
    m_pQTblParams->setFont(oFont);
    setFixedSize(800, 360);
    setWindowModality(Qt::ApplicationModal);
    setTexts();
    connect(m_pQTblParams, &QTableWidget::cellClicked, this, &CTvPmParamsDIY::slot_setItemChecked);
}

void CTvPmParamsDIY::buildGrid(const QList<int>& listSelection)
{
    m_pQTblParams = new QTableWidget(kRows, kColumns, m_pQFrmMain);
    auto* pLayout = new QGridLayout(m_pQFrmMain);
    pLayout->addWidget(m_pQTblParams);
    m_pQTblParams->setShowGrid(true);
    m_pQTblParams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pQTblParams->horizontalHeader()->hide();
    m_pQTblParams->verticalHeader()->hide();
    m_pQTblParams->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pQTblParams->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // One bit per parameter, so a code listed twice is checked and counted once.
    M_UINT32 uiChosen = 0;
    // With two entries of other pages, for example, only four pulse parameters can be checked
    // before the limit of six is reached.
    int iOtherPages = 0;
    for (int iCode : listSelection) {
        const M_UINT32 uiCode = static_cast<M_UINT32>(iCode);
        // The page bits are compared first, since row bits alone do not tell the pages apart. Code
        // 0x10004 contributes bit 2, the average power.
        if ((uiCode & kParamPageMask) == kParamPageBits[EPG_PULSE])
            uiChosen |= uiCode & kParamRowMask;
        else
            ++iOtherPages;
    }
    for (int i = 0; i < kParams; ++i) {
        auto* pItem = new QTableWidgetItem;
        pItem->setCheckState(Qt::Unchecked);
        // The grid's click handler alone checks and unchecks.
        pItem->setFlags(Qt::NoItemFlags);
        if (uiChosen & (1u << i)) {
            pItem->setCheckState(Qt::Checked);
            pItem->setBackground(kCheckedColor);
            ++m_iCount;
        }
        // Index 8 goes to row 1, column 2; the other methods find a parameter with the same
        // division and remainder.
        m_pQTblParams->setItem(i / kColumns, i % kColumns, pItem);
    }
    // Codes of other pages are not shown but still occupy places of the pad.
    m_iCount += iOtherPages;
}

void CTvPmParamsDIY::setTexts()
{
    for (int i = 0; i < kParams; ++i)
        m_pQTblParams->item(i / kColumns, i % kColumns)->setText(tr(kParamNames[i]));
    setWindowTitle(tr("参数选择窗口"));
    m_pTitleBar->setTitle(windowTitle());
}

void CTvPmParamsDIY::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The new texts must be in place before the font is fitted, because the fit measures them.
        setTexts();
        fitGridFont();
    }
    CTvPmDialog::changeEvent(event);
}

void CTvPmParamsDIY::showEvent(QShowEvent* event)
{
    // The base runs first. Fitting does nothing while the dialog is hidden, so this is where the
    // opening size is first settled.
    CTvPmDialog::showEvent(event);
    fitGridFont();
}

void CTvPmParamsDIY::fitGridFont()
{
    const int iCell = m_pQTblParams->viewport()->width() / kColumns;
    if (!isVisible() || iCell <= 0)
        return;
    // Room for the check mark plus 16 pixels: a cell 130 wide with a 13-pixel indicator leaves 101
    // for the word.
    const int iMark =
        m_pQTblParams->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_pQTblParams) + 16;
    QFont oFont = m_pQTblParams->font();
    // Starts from the full size each time, so the text can grow again after a change to a language
    // with shorter words. If even 8 points are too wide, 8 is kept.
    for (int iPoints = kGridPoints; iPoints >= 8; --iPoints) {
        oFont.setPointSize(iPoints);
        const QFontMetrics fm(oFont);
        bool bFits = true;
        // Captions are measured word by word, as a caption of several words can wrap at its
        // spaces; the widest word decides.
        for (int i = 0; i < kParams && bFits; ++i)
            for (const QString& strWord : m_pQTblParams->item(i / kColumns, i % kColumns)->text().split(' '))
                bFits = bFits && fm.horizontalAdvance(strWord) + iMark <= iCell;
        if (bFits)
            break;
    }
    m_pQTblParams->setFont(oFont);
}

QList<int> CTvPmParamsDIY::selectPosToList(const M_UINT32* pPositions, int iCount)
{
    QList<int> list;
    // Zero stands for an empty pad position. It is dropped here because buildGrid would count it
    // towards the limit as an entry of another page.
    for (int i = 0; pPositions && i < iCount; ++i)
        if (pPositions[i] != 0)
            list << static_cast<int>(pPositions[i]);
    return list;
}

bool CTvPmParamsDIY::isParamChecked(int iIndex) const
{
    // An index outside the sixteen parameters reads as not checked.
    const QTableWidgetItem* pItem =
        iIndex >= 0 && iIndex < kParams ? m_pQTblParams->item(iIndex / kColumns, iIndex % kColumns) : nullptr;
    return pItem && pItem->checkState() == Qt::Checked;
}

void CTvPmParamsDIY::slot_setItemChecked(M_INT32 iRow, M_INT32 iColumn)
{
    QTableWidgetItem* pItem = m_pQTblParams->item(iRow, iColumn);
    // Clicks on the two cells without an item end here.
    if (!pItem)
        return;
    // Unchecking comes before the limit test, so it works with a full choice too.
    if (pItem->checkState() == Qt::Checked) {
        pItem->setCheckState(Qt::Unchecked);
        pItem->setBackground(kUncheckedColor);
        --m_iCount;
        return;
    }
    // Not an equality test, since a long opening choice can bring the count above the limit. The
    // refused cell keeps its state.
    if (m_iCount >= kLimit) {
        CCustomMsgBox::showCritical(this, font(), tr("错误"), tr("仅可选择%1个参数！").arg(kLimit),
                                    tr("确定"), QString());
        return;
    }
    pItem->setCheckState(Qt::Checked);
    pItem->setBackground(kCheckedColor);
    ++m_iCount;
}

void CTvPmParamsDIY::slot_okeyClicked()
{
    // The checked parameters replace the choice; pressing OK twice cannot
    // repeat them.
    m_listSelection.clear();
    // The result is in index order, not in the order of the clicks, and that order becomes the
    // order of the pad's positions.
    for (int i = 0; i < kParams; ++i)
        if (isParamChecked(i))
            m_listSelection << static_cast<int>(pulseParamCode(i));
    accept();
}
