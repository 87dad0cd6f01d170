/*
 * Shows and edits a list of frequency and gain pairs, moving it between an instrument, the screen
 * and files. The points live in two parallel lists, in hertz and linear percent, while the table
 * holds only text made from them; the two counts say how many values of either kind are valid and
 * may differ after a read. Subclasses supply the transfer through acquireData and sendData and
 * hear of edits through tableChanged. The lists must stay sorted by frequency, because the
 * duplicate test and the insertion are one binary search.
 */
#include "CTvPmCorrTbl.h"

#include "CPMExcel.h"
#include "CTvPmCorrEdit.h"
#include "CTvPmCorrFile.h"
#include "CTvPmMsgBox.h"
#include "TvPmCorrUnits.h"
#include "VtCfFdoLog.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>

namespace {
// Rows the table always shows, however few points it holds.
const int kMinRows = 80;
// Where the file dialogs start, relative to the working folder.
const char* const kFileFolder = "./FDO Sample";

const char* const kTableStyle = "QTableWidget{    alternate-background-color: #00376F;}";
const char* const kStateStyle = "QLabel{    color: #FF8A80;}";
} // namespace

// Both limits set here are defaults: 80 points and six decimals. The window starts empty, and
// nothing is read until refreshFromInstrument is called.
CTvPmCorrTbl::CTvPmCorrTbl(CTvPmUsbDrv* core, int host, QWidget* parent)
    : CTvPmWindow(parent), m_pCore(core), m_iFreqCount(0), m_iGainCount(0), m_iHost(host),
      m_iMaxPoints(kMinRows), m_iDecimals(6), m_bReadFailed(false), m_iReadStatus(0), m_bWriting(false)
{
    // Its availability decides between spreadsheet and CSV files for the life
    // of the window.
    m_pExcel = new CPMExcel(this);

    m_pQTable = new QTableWidget(kMinRows, 2, m_pQWgtContent);
    m_pQTable->setObjectName(QStringLiteral("m_pQTable"));
    m_pQTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pQTable->setShowGrid(true);
    // Cells are not edited in place, since typed text would not reach the lists; changes go
    // through the dialog.
    m_pQTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pQTable->setAlternatingRowColors(true);
    m_pQTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pQTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pQTable->setStyleSheet(QLatin1String(kTableStyle));

    auto makeButton = [this](QPushButton*& pButton, const char* pName) {
        pButton = new QPushButton(m_pQWgtContent);
        pButton->setObjectName(QLatin1String(pName));
    };
    makeButton(m_pQPbtnAdd, "m_pQPbtnAdd");
    makeButton(m_pQPbtnDelete, "m_pQPbtnDelete");
    makeButton(m_pQPbtnEdit, "m_pQPbtnEdit");
    makeButton(m_pQPbtnClear, "m_pQPbtnClear");
    makeButton(m_pQPbtnOk, "m_pQPbtnOk");
    makeButton(m_pQPbtnCancel, "m_pQPbtnCancel");
    makeButton(m_pQPbtnImport, "m_pQPbtnImport");
    makeButton(m_pQPbtnExport, "m_pQPbtnExport");

    m_pQLblState = new QLabel(m_pQWgtContent);
    m_pQLblState->setObjectName(QStringLiteral("m_pQLblState"));
    m_pQLblState->setWordWrap(true);
    m_pQLblState->setStyleSheet(QLatin1String(kStateStyle));
    m_pQLblState->hide();

    // Row 0 belongs to the subclass.
    m_pQGridLayout = new QGridLayout(m_pQWgtContent);
    m_pQGridLayout->addWidget(m_pQTable, 1, 0, 11, 11);
    const QList<QPushButton*> buttons = {m_pQPbtnAdd, m_pQPbtnDelete, m_pQPbtnEdit,   m_pQPbtnClear,
                                         m_pQPbtnOk,  m_pQPbtnCancel, m_pQPbtnImport, m_pQPbtnExport};
    // The eight buttons take grid rows 1 to 8 in columns 11 to 13, beside a table that spans
    // columns 0 to 10. The state label below therefore spans 14 columns.
    for (int i = 0; i < buttons.size(); ++i)
        m_pQGridLayout->addWidget(buttons.at(i), i + 1, 11, 1, 3);
    m_pQGridLayout->addWidget(m_pQLblState, 12, 0, 1, 14);

    setMinimumSize(580, 500);
    // The window is destroyed once a close is accepted, so it must be created with new and callers
    // must not keep a plain pointer to it beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    connect(m_pQPbtnAdd, &QPushButton::clicked, this, &CTvPmCorrTbl::slot_addTableItem);
    connect(m_pQPbtnDelete, &QPushButton::clicked, this, &CTvPmCorrTbl::slot_deleteTableItem);
    connect(m_pQPbtnEdit, &QPushButton::clicked, this, &CTvPmCorrTbl::slot_editTableItem);
    connect(m_pQPbtnClear, &QPushButton::clicked, this, &CTvPmCorrTbl::slot_clearTableItems);
    connect(m_pQPbtnOk, &QPushButton::clicked, this, &CTvPmCorrTbl::slot_sendDataToDevice);
    connect(m_pQPbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pQPbtnImport, &QPushButton::clicked, this, &CTvPmCorrTbl::slot_readFromFile);
    connect(m_pQPbtnExport, &QPushButton::clicked, this, &CTvPmCorrTbl::slot_saveToFile);
    connect(m_pQTable, &QTableWidget::cellDoubleClicked, this, &CTvPmCorrTbl::slot_itemDClicked);

    // Although the method is virtual, this class's own version runs here because the subclass is
    // not constructed yet. A subclass has to set its additional texts itself.
    retranslateTexts();
    updateButtons();
}

CTvPmCorrTbl::~CTvPmCorrTbl() = default;

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

QString CTvPmCorrTbl::freqText(double freqHz, int decimals)
{
    static const QRegularExpression s_reTrailingZeros(QStringLiteral("0*$"));
    // With six decimals 1.5e9 Hz becomes "1.500000" and then "1.5", while 2e9 Hz becomes "2." and
    // gets one zero back as "2.0". At least one decimal is required, or the stripping would turn
    // "10" into "1".
    QString text = QString::number(freqHz / 1e9, 'f', decimals);
    text.remove(s_reTrailingZeros);
    if (text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('0');
    return text;
}

QString CTvPmCorrTbl::gainText(double gainPercent)
{
    // The text is for display only; the list keeps the full percentage. 100 % gives "0.000".
    return QString::number(corrPercentToDb(gainPercent), 'f', 3);
}

QString CTvPmCorrTbl::statusText(M_INT32 iStatus)
{
    // The cast to unsigned shows a negative status as its 32-bit pattern, so -1 reads 0xFFFFFFFF.
    // The prefix is added after toUpper() so that its x stays small.
    return QLatin1String("0x") + QString::number(static_cast<quint32>(iStatus), 16).toUpper();
}

int CTvPmCorrTbl::decimalsForHostType(int iHostType)
{
    // Nine decimals of a GHz resolve 1 Hz, six resolve 1 kHz. The choice also sets how close two
    // points may lie, see findInsertPos.
    return iHostType == 8 || iHostType == 9 || iHostType == 12 || iHostType == 13 ? 9 : 6;
}

QTableWidgetItem* CTvPmCorrTbl::makeFreqItem(double freqHz) const
{
    // The item has no owner until setItem gives it to the table.
    return new QTableWidgetItem(freqText(freqHz, m_iDecimals));
}

QTableWidgetItem* CTvPmCorrTbl::makeGainItem(double gainPercent) const
{
    return new QTableWidgetItem(gainText(gainPercent));
}

void CTvPmCorrTbl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmWindow::changeEvent(event);
}

void CTvPmCorrTbl::closeEvent(QCloseEvent* event)
{
    // Events can arrive while sendData is running, and an accepted close would delete the window
    // underneath it. The request is dropped here; slot_sendDataToDevice closes the window
    // afterwards.
    if (m_bWriting) {
        qCDebug(lcVtCfFdo) << "正在写入仪器，写入结束后关闭";
        event->ignore();
        return;
    }
    CTvPmWindow::closeEvent(event);
}

void CTvPmCorrTbl::retranslateTexts()
{
    m_pQTable->setHorizontalHeaderLabels({tr("频率(GHz)"), tr("偏置(dB)")});
    m_pQPbtnAdd->setText(tr("增加"));
    m_pQPbtnDelete->setText(tr("删除"));
    m_pQPbtnEdit->setText(tr("编辑"));
    m_pQPbtnClear->setText(tr("清空"));
    m_pQPbtnOk->setText(tr("确定"));
    m_pQPbtnCancel->setText(tr("取消"));
    m_pQPbtnImport->setText(tr("文件导入"));
    m_pQPbtnExport->setText(tr("文件导出"));
    showReadState();
}

void CTvPmCorrTbl::showReadState()
{
    // Called after a read and also on a language change, so the message is rebuilt from the stored
    // status.
    m_pQLblState->setVisible(m_bReadFailed);
    if (m_bReadFailed)
        m_pQLblState->setText(tr("读取失败（状态 %1）：表格未载入，表格为空时确定不会写入仪器。")
                                  .arg(statusText(m_iReadStatus)));
}

// ---------------------------------------------------------------------------
// The points
// ---------------------------------------------------------------------------

double CTvPmCorrTbl::freqAt(int row) const
{
    // The fallback is 1 Hz, the lowest frequency the edit dialog takes. It serves rows that hold
    // only a gain.
    return row >= 0 && row < m_listFreq.size() ? m_listFreq.at(row) : 1.0;
}

double CTvPmCorrTbl::gainAt(int row) const
{
    // The fallback of 100 % is 0 dB, no correction.
    return row >= 0 && row < m_listGain.size() ? m_listGain.at(row) : 100.0;
}

bool CTvPmCorrTbl::rowHasCell(int row) const
{
    // A blank row has no items at all, and currentRow() is -1 without a current cell, so both
    // answer false. One filled cell is enough, which lets an incomplete row be edited or deleted.
    return row >= 0 && (m_pQTable->item(row, 0) || m_pQTable->item(row, 1));
}

// Binary search that returns the index at which freqHz keeps the list sorted, or -1 if a point
// already lies within the tolerance. For 1, 2 and 3 GHz and a new 2.5 GHz, the middle 2 is too
// low, so lo becomes 2; then 3 is too high, so hi becomes 1 and the result is 2. An empty list
// gives 0. The list must be sorted and the frequency must not be not-a-number, which would pass
// both comparisons and count as a duplicate.
int CTvPmCorrTbl::findInsertPos(double freqHz) const
{
    // Just under one unit of the last shown decimal: two frequencies closer
    // than that would show as one.
    const double dTol = 0.99999 * std::pow(10.0, 9 - m_iDecimals);
    // With six decimals the tolerance is 999.99 Hz, so points exactly 1 kHz apart are both
    // accepted; with nine it is 0.99999 Hz.
    int lo = 0;
    int hi = m_listFreq.size() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const double d = m_listFreq.at(mid) - freqHz;
        if (d > dTol)
            hi = mid - 1;
        else if (d < -dTol)
            lo = mid + 1;
        else
            return -1;
    }
    return lo;
}

void CTvPmCorrTbl::bubbleSortReal(QList<double>& freq, QList<double>& gain)
{
    // Only the part where both lists have a value is sorted, since a swap must move a frequency
    // and its gain together. With fewer than two pairs nothing happens.
    const int n = qMin(freq.size(), gain.size());
    for (int i = n - 1; i >= 1; --i) {
        for (int k = 0; k < i; ++k) {
            // Each pass carries the largest remaining frequency to position i: 3, 1, 2 becomes 1,
            // 3, 2 and then 1, 2, 3. The strict comparison leaves equal frequencies in their
            // order.
            if (freq.at(k) > freq.at(k + 1)) {
                freq.swapItemsAt(k, k + 1);
                gain.swapItemsAt(k, k + 1);
            }
        }
    }
    qCDebug(lcVtCfFdo) << "排序完成";
}

void CTvPmCorrTbl::fillTable()
{
    // The longer column decides, so a row with only one value shows one filled and one blank cell.
    // Cells beyond the counts are not touched; callers clear the table and size it first.
    const int iRows = qMax(m_iFreqCount, m_iGainCount);
    for (int i = 0; i < iRows; ++i) {
        // By the counts, but never past the end of a list.
        if (i < m_iFreqCount && i < m_listFreq.size())
            m_pQTable->setItem(i, 0, makeFreqItem(m_listFreq.at(i)));
        if (i < m_iGainCount && i < m_listGain.size())
            m_pQTable->setItem(i, 1, makeGainItem(m_listGain.at(i)));
    }
}

void CTvPmCorrTbl::updateButtons()
{
    // Unequal counts mean incomplete rows, which must be neither sent nor exported. Edit and
    // Delete stay enabled, as they are the way to complete or remove such a row.
    const bool bEqual = m_iFreqCount == m_iGainCount;
    m_pQPbtnAdd->setEnabled(bEqual && m_iFreqCount < m_iMaxPoints);
    m_pQPbtnOk->setEnabled(bEqual);
    m_pQPbtnExport->setEnabled(bEqual);
}

void CTvPmCorrTbl::refreshFromInstrument()
{
    // Only the lists are emptied here, so acquireData has to set the counts as well as append the
    // values.
    m_listFreq.clear();
    m_listGain.clear();
    m_iReadStatus = acquireData();
    // Only a negative status is a failure; zero and positive values are taken as a successful
    // read.
    m_bReadFailed = m_iReadStatus < 0;
    if (!m_bReadFailed) {
        m_pQTable->clearContents();
        // Sized before fillTable, because an item can only be placed in a row that exists.
        m_pQTable->setRowCount(qMax(qMax(m_iFreqCount, m_iGainCount), kMinRows));
        fillTable();
    } else {
        // Whatever a failed read left behind is not the instrument's table: the
        // window starts empty, and the subclass writes nothing from an empty
        // table after a failed read.
        qCDebug(lcVtCfFdo) << "读取仪器数据失败" << Qt::hex << static_cast<quint32>(m_iReadStatus);
        m_listFreq.clear();
        m_listGain.clear();
        m_iFreqCount = 0;
        m_iGainCount = 0;
        m_pQTable->clearContents();
        m_pQTable->setRowCount(kMinRows);
    }
    showReadState();
    updateButtons();
}

// ---------------------------------------------------------------------------
// Add, edit, delete, clear
// ---------------------------------------------------------------------------

void CTvPmCorrTbl::slot_addTableItem()
{
    // Repeats the condition of the Add button, since a double click gets here without it.
    if (m_iFreqCount != m_iGainCount || m_iFreqCount >= m_iMaxPoints)
        return;
    CTvPmCorrEdit dlg(m_iDecimals, this);
    if (dlg.exec() != QDialog::Accepted) {
        updateButtons();
        return;
    }
    const double f = dlg.freqHz();
    const double g = dlg.gainPercent();
    const int i = findInsertPos(f);
    if (i == -1) {
        qCDebug(lcVtCfFdo) << "已经有这一频率项了，就不再添加了";
        CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("警告"), tr("该频率项已存在，无需添加！"),
                                 QDialogButtonBox::Ok);
    } else {
        m_listFreq.insert(i, f);
        m_listGain.insert(i, g);
        ++m_iFreqCount;
        ++m_iGainCount;
        // Dropping the last blank row first keeps the table at 80 rows while the points fit. The
        // 80th point still replaces a blank row; the 81st finds none, so the table grows to 81.
        if (m_iFreqCount <= kMinRows)
            m_pQTable->removeRow(kMinRows - 1);
        // The table row goes in at the same index as the list entries, so row numbers and list
        // indexes keep matching without a refill.
        m_pQTable->insertRow(i);
        m_pQTable->setItem(i, 0, makeFreqItem(f));
        m_pQTable->setItem(i, 1, makeGainItem(g));
        m_pQTable->selectRow(i);
        tableChanged();
    }
    updateButtons();
}

void CTvPmCorrTbl::slot_editTableItem()
{
    const int r = m_pQTable->currentRow();
    if (!rowHasCell(r))
        return;
    // A missing value is replaced by its fallback, so the dialog opens with a complete pair. Both
    // values are kept to restore the point if the new frequency is refused.
    const double fOld = freqAt(r);
    const double gOld = gainAt(r);
    CTvPmCorrEdit dlg(m_iDecimals, fOld, gOld, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const double f = dlg.freqHz();
    const double g = dlg.gainPercent();
    // The old point leaves the duplicate test, so a point may keep its frequency.
    const bool bHadFreq = r < m_listFreq.size();
    // Noted before the removal, because a refused edit must put back only what the row really had.
    const bool bHadGain = r < m_listGain.size();
    if (bHadFreq)
        m_listFreq.removeAt(r);
    if (bHadGain)
        m_listGain.removeAt(r);
    if (findInsertPos(f) == -1) {
        qCDebug(lcVtCfFdo) << "已经有这一频率项了，就不能更改了，若想更改需选中该项更改";
        // Returning the values to index r restores the lists exactly, so the table needs no
        // redraw.
        if (bHadFreq)
            m_listFreq.insert(r, fOld);
        if (bHadGain)
            m_listGain.insert(r, gOld);
        CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("警告"), tr("该频率项已存在，若想更改需选中该项更改！"),
                                 QDialogButtonBox::Ok);
        return;
    }
    qCDebug(lcVtCfFdo) << "这个项还没有，需要添加新的项，或补全的项重新纳入排序";
    // A row that held only one of the two values comes back complete.
    m_listFreq.insert(0, f);
    // Inserting at the front keeps the other pairs aligned, and the sort then moves the new point
    // to its place. The number of rows in use does not change, so the table is not resized.
    m_listGain.insert(0, g);
    m_iFreqCount = m_listFreq.size();
    m_iGainCount = m_listGain.size();
    bubbleSortReal(m_listFreq, m_listGain);
    m_pQTable->clearContents();
    fillTable();
    updateButtons();
    tableChanged();
}

void CTvPmCorrTbl::slot_deleteTableItem()
{
    const int r = m_pQTable->currentRow();
    if (!rowHasCell(r))
        return;
    if (r < m_iFreqCount) {
        // The two columns are handled separately because the row may lie beyond the end of one
        // list.
        if (r < m_listFreq.size())
            m_listFreq.removeAt(r);
        m_iFreqCount = m_listFreq.size();
    }
    if (r < m_iGainCount) {
        if (r < m_listGain.size())
            m_listGain.removeAt(r);
        m_iGainCount = m_listGain.size();
    }
    m_pQTable->removeRow(r);
    // Refills the table to 80 rows: going from 80 points to 79 leaves 79 rows, and a blank one is
    // added at the end. With 80 or more points left the table simply shrinks.
    if (qMax(m_iFreqCount, m_iGainCount) < kMinRows)
        m_pQTable->insertRow(kMinRows - 1);
    tableChanged();
    updateButtons();
}

void CTvPmCorrTbl::slot_clearTableItems()
{
    // Nothing to clear, so the question is not asked.
    if (m_iFreqCount == 0 && m_iGainCount == 0)
        return;
    if (CTvPmMsgBox::showMessage(this, EMBK_QUESTION, tr("警告"), tr("是否清空频响偏置表？"),
                                 QDialogButtonBox::Yes | QDialogButtonBox::No) != QDialogButtonBox::Yes)
        return;
    m_pQTable->clearContents();
    m_listFreq.clear();
    m_listGain.clear();
    m_iFreqCount = 0;
    m_iGainCount = 0;
    // Brings a table that had grown past 80 rows back to its minimum height.
    m_pQTable->setRowCount(kMinRows);
    updateButtons();
    tableChanged();
}

void CTvPmCorrTbl::slot_itemDClicked(M_INT32 iRow, M_INT32 iColumn)
{
    // The edit slot works on the current row, so the clicked cell has to become current first.
    m_pQTable->setCurrentCell(iRow, iColumn);
    // A blank row adds a point, which lands by frequency and not in the clicked row. When the
    // table is full a blank row goes to the edit slot, which returns at once.
    if (m_iFreqCount < m_iMaxPoints && !rowHasCell(iRow))
        slot_addTableItem();
    else
        slot_editTableItem();
}

void CTvPmCorrTbl::slot_sendDataToDevice()
{
    // A close asked for meanwhile (the instrument was unplugged) waits for
    // the close below.
    m_bWriting = true;
    sendData();
    // Must be reset before close(), or closeEvent would refuse that close too.
    m_bWriting = false;
    close();
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

QString CTvPmCorrTbl::chooseFile(bool spreadsheet, bool open)
{
    const QString strCsv = tr("csv file(*.csv)");
    // With spreadsheets available CSV files stay on offer as a second kind.
    QString strFilter = strCsv;
    QString strTitle = open ? tr("选择文件") : tr("导出Excel文件");
    if (spreadsheet) {
        strFilter =
            (open ? tr("Excel file(*.xls *.xlsx)") : tr("Excel file(*.xlsx)")) + QLatin1String(";;") + strCsv;
        if (open)
            strTitle = tr("选择Excel文件");
    }
    const QString strFolder = QLatin1String(kFileFolder);
    if (open)
        return QFileDialog::getOpenFileName(this, strTitle, strFolder, strFilter);
    // Exports land in the sample folder unless the user goes elsewhere.
    QDir().mkpath(strFolder);
    QString strSelected;
    QString path = QFileDialog::getSaveFileName(this, strTitle, strFolder, strFilter, &strSelected);
    // A name typed without a suffix gets the one of the chosen filter. The suffix matters beyond
    // the name, since slot_saveToFile picks the format from it.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += strSelected == strCsv || !spreadsheet ? QLatin1String(".csv") : QLatin1String(".xlsx");
    return path;
}

QStringList CTvPmCorrTbl::fieldsOf(const QString& line)
{
    // Empty fields are kept so that positions hold: ",3" gives an empty frequency and "3", not a
    // frequency of 3.
    return line.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

QStringList CTvPmCorrTbl::fieldsOf(const QVariant& row)
{
    QStringList fields;
    for (const QVariant& cell : row.toList())
        fields << cell.toString();
    // A row that is not a list yields no fields, and loadRow passes over it.
    return fields;
}

void CTvPmCorrTbl::insertPoint(const QString& freqText, const QString& gainText, int& inserted, int& parsed)
{
    if (freqText.isNull() || gainText.isNull())
        return;
    bool bFreqOk = false;
    bool bGainOk = false;
    const double dGHz = freqText.toDouble(&bFreqOk);
    const double dDb = gainText.toDouble(&bGainOk);
    const double f = dGHz * 1e9;
    const double dPercent = corrDbToPercent(dDb);
    // A heading or a blank line converts to nothing and disappears silently;
    // so do "nan", "inf" and values out of range, which would never be a
    // point (a NaN frequency would also defeat the sorted insertion of every
    // later point).
    if (!bFreqOk || !bGainOk || !std::isfinite(f) || !std::isfinite(dDb) || !std::isfinite(dPercent))
        return;
    // Counted before the duplicate test, so that endLoad can tell duplicates from unreadable rows.
    // With six decimals, 1.0, 1.0000005 and 2.0 GHz give three parsed but two inserted, as the
    // first two are 500 Hz apart; the earlier point stays.
    ++parsed;
    const int i = findInsertPos(f);
    if (i == -1)
        return;
    m_listFreq.insert(i, f);
    m_listGain.insert(i, dPercent);
    ++inserted;
}

// First step of a load, followed by loadRow for the rows and then endLoad. The old cells must go
// here because fillTable would leave those below a shorter new table. The counts keep their old
// values until endLoad.
void CTvPmCorrTbl::beginLoad()
{
    m_pQTable->clearContents();
    m_listFreq.clear();
    m_listGain.clear();
}

bool CTvPmCorrTbl::loadRow(const QStringList& fields, SLoadCount& count)
{
    // The return value tells the reader whether to go on. Rows after the last free place are not
    // parsed, so duplicates among them are not reported.
    if (count.inserted >= m_iMaxPoints)
        return false;
    if (fields.size() >= 2)
        insertPoint(fields.at(0), fields.at(1), count.inserted, count.parsed);
    return count.inserted < m_iMaxPoints;
}

void CTvPmCorrTbl::endLoad(const SLoadCount& count)
{
    if (count.inserted < count.parsed)
        CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("警告"), tr("导入的文件中数据存在重复的频率点！"),
                                 QDialogButtonBox::Ok);
    // Points are inserted in pairs, so the counts are equal after a load and OK and Export become
    // available even if a read had left them uneven.
    m_iFreqCount = m_listFreq.size();
    m_iGainCount = m_listGain.size();
    qCDebug(lcVtCfFdo) << "文件导入的点数" << m_iFreqCount << m_iGainCount;
    m_pQTable->setRowCount(qMax(count.inserted, kMinRows));
    fillTable();
    updateButtons();
    // The table may have gone from empty to filled or back.
    tableChanged();
}

template <class T> void CTvPmCorrTbl::loadFileDataToTable(const T& rows)
{
    // A workbook without rows leaves the present table as it is.
    if (rows.isEmpty())
        return;
    beginLoad();
    SLoadCount count;
    for (const auto& row : rows) {
        // The type of the row selects the fieldsOf overload, for a text line or for a list of
        // cells.
        if (!loadRow(fieldsOf(row), count))
            break;
    }
    endLoad(count);
}

void CTvPmCorrTbl::slot_readFromFile()
{
    const bool bSpreadsheet = m_pExcel->m_bAvailable;
    const QString path = chooseFile(bSpreadsheet, true);
    if (path.isEmpty())
        return;
    if (!bSpreadsheet || CTvPmCorrFile::isCsvPath(path)) {
        // Streamed: a file of many lines holds no more than the table does.
        bool bBegun = false;
        SLoadCount count;
        CTvPmCorrFile::readCsvLines(path, [this, &bBegun, &count](const QString& line) {
            // The old table is cleared only when the first line arrives, so a file that cannot be
            // opened leaves it untouched. An empty file still delivers one empty line and
            // therefore empties the table.
            if (!bBegun)
                beginLoad();
            bBegun = true;
            // A line without a comma holds no point; it is passed over without splitting.
            return line.contains(QLatin1Char(',')) ? loadRow(fieldsOf(line), count) : count.inserted < m_iMaxPoints;
        });
        if (bBegun)
            endLoad(count);
        return;
    }
    QVariantList rows;
    if (CTvPmCorrFile::readSheetRows(m_pExcel, path, rows))
        loadFileDataToTable(rows);
}

void CTvPmCorrTbl::slot_saveToFile()
{
    const bool bSpreadsheet = m_pExcel->m_bAvailable;
    const QString path = chooseFile(bSpreadsheet, false);
    if (path.isEmpty())
        return;
    // The full values from the lists are written, not the cell texts; the format is CSV if
    // spreadsheets are unavailable, whatever the suffix.
    const CTvPmCorrFile::EWriteResult eResult =
        !bSpreadsheet || CTvPmCorrFile::isCsvPath(path)
            ? CTvPmCorrFile::writeCsv(path, m_listFreq, m_listGain)
            : CTvPmCorrFile::writeSheet(m_pExcel, path, m_listFreq, m_listGain);
    // A file that could not be opened is an export that did not happen: said
    // like any other failure, so that nobody counts on a file that is not there.
    if (eResult == CTvPmCorrFile::EWR_DONE)
        CTvPmMsgBox::showMessage(this, EMBK_INFO, tr("提示"), tr("表格数据导出完成！"), QDialogButtonBox::Ok);
    else
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("表格数据导出失败！"),
                                 QDialogButtonBox::Ok);
}
