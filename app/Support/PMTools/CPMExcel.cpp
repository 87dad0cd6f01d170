/*
 * Reads, writes and formats the cells of one workbook at a time, which is held in memory as a
 * COfficeWorkbook. open() has to succeed first: it loads or creates the file and picks the current
 * sheet, which the cell methods then work on. Changes stay in memory until save() or close(), and
 * the destructor closes too. Write methods pass PM_WRITE_GUARD, which refuses them in mode 1; then
 * values end in setRangeValue() and changes to a single cell's style in applyStyle(). m_pWorkSheet
 * points into the workbook that m_pWorkBook owns, so the two must be set, replaced and dropped
 * together.
 */
#include "CPMExcel.h"

#include "COfficeCellStyle.h"
#include "COfficeFile.h"
#include "COfficeWorkbook.h"
#include "VtPmToolsLog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <cmath>

namespace {

// Accepts a single cell name in capitals, with no sheet name or "$": "AB12" fits, while "ab12",
// "A0" and "$A$1" do not. The static object is built once, on first use.
const QRegularExpression& cellPattern()
{
    static const QRegularExpression s_re(QStringLiteral("^([A-Z]{1,3}[1-9]\\d*)$"));
    return s_re;
}

// Needs both corners, so a lone "A1" does not fit; one cell as a range is "A1:A1".
const QRegularExpression& rangePattern()
{
    static const QRegularExpression s_re(QStringLiteral("^([A-Z]{1,3}[1-9]\\d*):([A-Z]{1,3}[1-9]\\d*)$"));
    return s_re;
}

// Format texts as the program names them (the Chinese locale's names of
// General and Red); the file stores the locale-neutral codes.
QString numberFormatText(int i)
{
    // The position in this list is the number of the CellNumberFormat value, so the order must
    // stay in step with that enumeration: 7 gives "0.00%" and 10 gives "@". Any other number
    // yields an empty string, which setCellContent() takes as an unknown format.
    static const QStringList s_lst = {
        QStringLiteral("G/通用格式"),
        QStringLiteral("0.00_);[红色](0.00)"),
        QStringLiteral("￥#,##0.00_);[红色](￥#,##0.00)"),
        QStringLiteral("_ ￥* #,##0.00_ ;_ ￥* -#,##0.00_ ;_ ￥* \"-\"??_ ;_ @_ "),
        QStringLiteral("yyyy/m/d"),
        QStringLiteral("[$-F800]dddd, mmmm dd, yyyy"),
        QStringLiteral("[$-F400]h:mm:ss AM/PM"),
        QStringLiteral("0.00%"),
        QStringLiteral("# ?/?"),
        QStringLiteral("0.00E+00"),
        QStringLiteral("@"),
        QStringLiteral("000000"),
        QStringLiteral("[DBNum1][$-804]G/通用格式"),
        QStringLiteral("[DBNum2][$-804]G/通用格式")};
    return i >= 0 && i < s_lst.size() ? s_lst.at(i) : QString();
}

// Literal characters outside ASCII (the currency sign ￥) are quoted in the
// file, as office programs store them; unquoted they are not a valid code for
// every reader. A quoted run of such characters reads back unquoted.
QString quoteWideLiterals(const QString& str, bool bQuote)
{
    // One pass serves both directions and tracks whether it is inside quotes or square brackets,
    // since wide characters there must not be quoted again. With bQuote, "￥0.00;[Red](￥0.00)"
    // becomes "\"￥\"0.00;[Red](\"￥\"0.00)"; without it the same text is turned back.
    QString strOut;
    bool bInQuote = false, bInBracket = false;
    for (int i = 0; i < str.size(); ++i) {
        const QChar c = str.at(i);
        // A backslash and the character after it are copied as a pair, so an escaped quote or
        // bracket does not switch the state and an escaped wide character gets no quotes.
        if (!bInQuote && !bInBracket && c == QLatin1Char('\\') && i + 1 < str.size()) {
            strOut += c;
            strOut += str.at(++i);
            continue;
        }
        // Looks ahead over the wide characters that follow the quote, to learn whether the quoted
        // run holds nothing else.
        if (!bInBracket && c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < str.size() && str.at(j) != QLatin1Char('"') && str.at(j).unicode() > 0x7f)
                ++j;
            // The quotes go only if the run is not empty and ends right at the closing quote. Text
            // such as "-" or a mix of wide and ASCII characters keeps them. Setting i to the
            // closing quote lets the loop step past it, so it is not taken for an opening one.
            if (!bQuote && !bInQuote && j > i + 1 && j < str.size() && str.at(j) == QLatin1Char('"')) {
                strOut += str.mid(i + 1, j - i - 1);
                i = j;
                continue;
            }
            bInQuote = !bInQuote;
        } else if (!bInQuote && c == QLatin1Char('[')) {
            bInBracket = true;
        } else if (bInBracket && c == QLatin1Char(']')) {
            bInBracket = false;
        } else if (bQuote && !bInQuote && !bInBracket && c.unicode() > 0x7f) {
            // Neighbouring wide characters share one pair of quotes. i stops at the last of them
            // because the loop adds one more.
            int j = i;
            while (j < str.size() && str.at(j).unicode() > 0x7f)
                ++j;
            strOut += QLatin1Char('"') + str.mid(i, j - i) + QLatin1Char('"');
            i = j - 1;
            continue;
        }
        strOut += c;
    }
    return strOut;
}

QString toFileFormat(QString str)
{
    if (str == QLatin1String("G/通用格式"))
        return QStringLiteral("General");
    // The Chinese names must be replaced before the quoting step. Otherwise the wide characters in
    // "G/通用格式" would be put in quotes and the name would no longer be found.
    str.replace(QStringLiteral("G/通用格式"), QStringLiteral("General"));
    str.replace(QStringLiteral("[红色]"), QStringLiteral("[Red]"));
    return quoteWideLiterals(str, true);
}

// Undoes toFileFormat() with its steps in reverse order, so a format set through setCellContent()
// reads back in the wording of numberFormatText().
QString fromFileFormat(QString str)
{
    str = quoteWideLiterals(str, false);
    str.replace(QStringLiteral("General"), QStringLiteral("G/通用格式"));
    str.replace(QStringLiteral("[Red]"), QStringLiteral("[红色]"));
    return str;
}

// Decides whether a value is spread over several cells or written whole. Strings and byte arrays
// are single cell values, so they are ruled out before the general conversion test. An invalid
// variant counts as a single value too.
bool isList(const QVariant& v)
{
    const int t = v.userType();
    if (t == QMetaType::QString || t == QMetaType::QByteArray || !v.isValid())
        return false;
    return t == QMetaType::QVariantList || t == QMetaType::QStringList || v.canConvert<QVariantList>();
}

// Builds a name from zero-based indexes with one column letter: row 4, column 2 gives "C5". Column
// 26 gives "[5", which the name patterns reject, so callers limited to A to Z get false from the
// method they pass it to.
QString oneLetterCell(int row, int column)
{
    return QString(QChar(ushort('A' + column))) + QString::number(row + 1);
}

} // namespace

// The read-only message names the operation by its signature.
#define PM_WRITE_GUARD(sig)                                                                                  \
    if (writeRefused(sig, __FILE__, __LINE__))                                                               \
        return false;

CPMExcel::CPMExcel(QObject* parent) : CPMOfficeFile(parent, 3), m_pWorkSheet(nullptr), m_iSheetCount(0) {}

// Closing also saves, so a workbook still open for writing is written when the object is
// destroyed. To drop the changes, discard() has to be called before that.
CPMExcel::~CPMExcel()
{
    if (m_bAvailable && m_bOpened)
        close();
}

// The stored count is the upper bound that the index-taking sheet methods check against, so it has
// to be refreshed after each insertion or removal.
void CPMExcel::refreshSheetCount()
{
    m_iSheetCount = m_pWorkBook ? m_pWorkBook->sheetCount() : 0;
}

bool CPMExcel::open(const QString& fileName, int mode)
{
    if (!beginOpen(fileName, mode))
        return false;
    // The sheet pointer points into the old workbook and is cleared before that goes. The new
    // workbook stays in a local until the end of the method, so a failure after this point leaves
    // no half-loaded workbook behind.
    m_pWorkSheet = nullptr;
    m_pWorkBook.reset();
    m_iSheetCount = 0;

    const QString strUnsupported = tr("不支持的文件格式，请另存为 .xlsx 或 .csv 后再打开：%1");
    const COfficeWorkbook::EFileKind eKind = COfficeWorkbook::fileKind(fileName);
    if (eKind == COfficeWorkbook::FK_LEGACY) {
        showError(strUnsupported.arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    // Legacy .xls workbooks are read; workbooks are written as .xlsx only.
    if (eKind == COfficeWorkbook::FK_XLS && mode != 1) {
        showError(tr("旧版 .xls 工作簿只能读取，不能写入，请改用 .xlsx：%1").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    auto pBook = std::make_unique<COfficeWorkbook>();
    // An existing file is loaded whatever the mode. The create bit (mode & 2) counts only when the
    // file is missing; without it a missing file is an error.
    if (QFile::exists(fileName)) {
        const SOfficeResult oRes = COfficeFile::load(*pBook, fileName);
        if (!oRes.ok()) {
            showLoadFailure(oRes, fileName, strUnsupported, tr("文件已损坏或不是有效的工作簿：%1"));
            return false;
        }
        // Rewriting would drop what the model does not hold: such a file is only read.
        if (mode != 1 && !pBook->unkeptContent().isEmpty()) {
            showUnkeptContent(
                fileName, pBook->unkeptContent(),
                tr("文件包含本程序无法保留的内容（如图表、图片、批注），为避免丢失，不能以写入方式打开：%1"));
            return false;
        }
    } else if (mode & 2) {
        if (!makeFolderOf(fileName))
            return false;
        // A new .csv names its sheet after the file without its last suffix, cut to the 31
        // characters a sheet name may have: "run.v2.csv" gives "run.v2". If the result is not a
        // valid sheet name, the default name stays.
        if (COfficeWorkbook::fileKind(fileName) == COfficeWorkbook::FK_CSV) {
            const QString strSheet = QFileInfo(fileName).completeBaseName().left(31);
            if (COfficeWorkbook::isValidSheetName(strSheet))
                pBook->renameSheet(0, strSheet);
        }
        // The new file is written at once, so it exists from here on.
        if (!checkSaved(COfficeFile::save(*pBook, fileName), fileName))
            return false;
    } else {
        showMissingFile();
        return false;
    }
    // Only here, with all checks passed, does the object take over the workbook. Its active sheet
    // becomes the current one, and m_bOpened is set last.
    m_pWorkBook = std::move(pBook);
    m_pWorkSheet = m_pWorkBook->sheet(m_pWorkBook->activeSheet());
    refreshSheetCount();
    m_bOpened = true;
    return true;
}

bool CPMExcel::save()
{
    if (!m_bAvailable || !m_bOpened)
        return false;
    // A workbook opened for reading is never written back.
    if (m_iOpenMode == 1) {
        qCDebug(lcVtPmTools).noquote() << "read-only workbook, not saved:" << m_strFileName;
        return false;
    }
    // open() starts on the active sheet, so the sheet currently selected is recorded as that one
    // before writing.
    m_pWorkBook->setActiveSheet(m_pWorkBook->indexOf(m_pWorkSheet));
    return checkSaved(COfficeFile::save(*m_pWorkBook, m_strFileName), m_strFileName);
}

bool CPMExcel::close()
{
    // With nothing open there is nothing to lose, so this counts as success and close() may be
    // called twice.
    if (!m_bAvailable || !m_bOpened)
        return true;
    // save() returns false for a read-only workbook, which is no failure here, hence the second
    // test. The workbook is released even if writing failed, so after a false return the changes
    // are no longer in memory.
    const bool bSaved = save() || m_iOpenMode == 1;
    discard();
    return bSaved;
}

// Drops the workbook without writing it. m_iSheetCount keeps its old value, which does no harm
// because the sheet methods test m_pWorkBook before they use the count.
void CPMExcel::discard()
{
    m_pWorkSheet = nullptr;
    m_pWorkBook.reset();
    m_bOpened = false;
}

void CPMExcel::selectSheet(const QString& sheetName)
{
    if (!m_bAvailable || !m_pWorkBook)
        return;
    // An unknown name leaves the current sheet as it was and reports nothing; currentSheetName()
    // tells whether the switch took place.
    if (COfficeSheet* p = m_pWorkBook->sheet(sheetName))
        m_pWorkSheet = p;
}

void CPMExcel::selectSheet(int sheetIndex)
{
    if (!m_bAvailable || !m_pWorkBook || sheetIndex < 0 || sheetIndex >= m_iSheetCount)
        return;
    if (COfficeSheet* p = m_pWorkBook->sheet(sheetIndex))
        m_pWorkSheet = p;
}

void CPMExcel::deleteSheet(const QString& sheetName)
{
    if (!m_bAvailable || !m_pWorkBook)
        return;
    COfficeSheet* p = m_pWorkBook->sheet(sheetName);
    // Handing over to the index form keeps the rules for the last sheet and for the current sheet
    // in one place.
    if (p)
        deleteSheet(m_pWorkBook->indexOf(p));
    refreshSheetCount();
}

void CPMExcel::deleteSheet(int sheetIndex)
{
    if (!m_bAvailable || !m_pWorkBook || sheetIndex < 0 || sheetIndex >= m_iSheetCount)
        return;
    // This has to be found out before the removal, since afterwards m_pWorkSheet may point to a
    // sheet that is gone.
    const bool bCurrent = m_pWorkBook->sheet(sheetIndex) == m_pWorkSheet;
    if (!m_pWorkBook->removeSheet(sheetIndex)) {
        qCDebug(lcVtPmTools).noquote() << "the last sheet of a workbook cannot be deleted";
        return;
    }
    // The fallback below needs the new count. If the current sheet is the last of three, index 2,
    // the count is now 2 and qMin(2, 1) selects index 1; if it was index 0, the sheet that moved
    // up to 0 is taken.
    refreshSheetCount();
    // The current sheet never dangles: the one now at its place takes over.
    if (bCurrent)
        m_pWorkSheet = m_pWorkBook->sheet(qMin(sheetIndex, m_iSheetCount - 1));
}

void CPMExcel::addSheet(const QString& sheetName)
{
    if (!m_bAvailable || !m_pWorkBook)
        return;
    // The new sheet goes in front, so the index of every other sheet grows by one. It is not made
    // the current sheet; call selectSheet() to write to it.
    if (!m_pWorkBook->insertSheet(0, sheetName))
        qCDebug(lcVtPmTools).noquote() << "sheet name not valid or already used:" << sheetName;
    refreshSheetCount();
}

int CPMExcel::sheetCount()
{
    if (!m_bAvailable || !m_pWorkBook)
        return 0;
    // Callers can add or remove sheets through the pointer from workBook(), so the count is taken
    // afresh here. The index checks use the count of the last refresh, so call this method after
    // such a change.
    refreshSheetCount();
    return m_iSheetCount;
}

QString CPMExcel::currentSheetName()
{
    return m_bAvailable && m_pWorkSheet ? m_pWorkSheet->name() : QString();
}

QString CPMExcel::sheetName(int sheetIndex)
{
    if (!m_bAvailable || !m_pWorkBook || sheetIndex < 0 || sheetIndex >= m_iSheetCount)
        return QString();
    const COfficeSheet* p = m_pWorkBook->sheet(sheetIndex);
    return p ? p->name() : QString();
}

// Gives the same pointer as workBook() and workSheets(). The object keeps ownership, and the
// pointer is good only until the next open(), close() or discard().
COfficeWorkbook* CPMExcel::workBooks()
{
    return m_bAvailable ? m_pWorkBook.get() : nullptr;
}

COfficeWorkbook* CPMExcel::workBook()
{
    return m_bAvailable ? m_pWorkBook.get() : nullptr;
}

COfficeWorkbook* CPMExcel::workSheets()
{
    return m_bAvailable ? m_pWorkBook.get() : nullptr;
}

COfficeSheet* CPMExcel::workSheet()
{
    return m_bAvailable ? m_pWorkSheet : nullptr;
}

// ---- cells and ranges ----

bool CPMExcel::writeRefused(const char* pFunction, const char* pFile, int iLine) const
{
    // Returns true when the write must not go on. An unavailable object refuses silently, while
    // read-only mode logs under the caller's signature, file and line. Whether a workbook is open
    // at all is not tested here but in readyForCells().
    if (!m_bAvailable)
        return true;
    if (m_iOpenMode == 1) {
        QMessageLogger(pFile, iLine, pFunction).debug().noquote() << "文件为只读模式打开，无法进行修改！";
        return true;
    }
    return false;
}

bool CPMExcel::readyForCells() const
{
    return m_bAvailable && m_bOpened && m_pWorkBook && m_pWorkSheet;
}

// The pattern is tested first, so only plain capital names reach the parser. iRow and iCol are
// zero-based and may be used only after a true return.
bool CPMExcel::cellIndex(const QString& cell, int& iRow, int& iCol) const
{
    return cellPattern().match(cell).hasMatch() && OfficeCellRef::parseCell(cell, iRow, iCol);
}

// All value writes end here. It takes zero-based corners in either order, and the type and shape
// of data decide how the cells are filled. Returns false if the range is refused or if at least
// one cell could not be set.
bool CPMExcel::setRangeValue(int iRow0, int iCol0, int iRow1, int iCol1, const QVariant& data)
{
    if (!readyForCells())
        return false;
    if (iRow0 > iRow1)
        std::swap(iRow0, iRow1);
    if (iCol0 > iCol1)
        std::swap(iCol0, iCol1);
    if (!COfficeSheet::inSheet(iRow0, iCol0) || !COfficeSheet::inSheet(iRow1, iCol1))
        return false;
    const SOfficeRange oRange{iRow0, iCol0, iRow1, iCol1};
    // The limit is checked before the first write, so a range that is too large changes nothing.
    if (oRange.cellCount() > OfficeLimits::kMaxRangeCells) {
        qCDebug(lcVtPmTools).noquote() << "range too large:" << OfficeCellRef::rangeName(oRange);
        return false;
    }
    // In the loops below setValue() stands before "&& bOk", so it still runs after a failure. One
    // bad cell does not stop the others, and cells already written stay written.
    bool bOk = true;
    // A single value is repeated in every cell of the range.
    if (!isList(data)) {
        for (int r = iRow0; r <= iRow1; ++r)
            for (int c = iCol0; c <= iCol1; ++c)
                bOk = m_pWorkSheet->setValue(r, c, data) && bOk;
        return bOk;
    }
    // A table is placed from the top-left corner and cut at the range; cells of
    // the range beyond the table are left as they are.
    const QVariantList lstRows = data.toList();
    // The first entry alone decides whether the data is a table or a flat list. With
    // {{1,2,3},{4,5,6}} on A1:B3, row 1 gets 1 and 2, row 2 gets 4 and 5, and row 3 is not
    // touched.
    const bool b2D = !lstRows.isEmpty() && isList(lstRows.first());
    if (b2D) {
        for (int i = 0; i < lstRows.size() && iRow0 + i <= iRow1; ++i) {
            // In a table, an entry that is not itself a list is treated as a row of one cell.
            const QVariantList lstRow = isList(lstRows[i]) ? lstRows[i].toList() : QVariantList{lstRows[i]};
            for (int j = 0; j < lstRow.size() && iCol0 + j <= iCol1; ++j)
                bOk = m_pWorkSheet->setValue(iRow0 + i, iCol0 + j, lstRow[j]) && bOk;
        }
    } else if (iCol0 == iCol1 && iRow1 > iRow0) {
        // A flat list on one column runs down it.
        for (int i = 0; i < lstRows.size() && iRow0 + i <= iRow1; ++i)
            bOk = m_pWorkSheet->setValue(iRow0 + i, iCol0, lstRows[i]) && bOk;
    } else {
        // A flat list on any other range runs along the row and is repeated on each row: {1,2,3}
        // on A1:C2 fills both rows alike. On a single cell only the first entry is used, and an
        // empty list writes nothing yet returns true.
        for (int r = iRow0; r <= iRow1; ++r)
            for (int j = 0; j < lstRows.size() && iCol0 + j <= iCol1; ++j)
                bOk = m_pWorkSheet->setValue(r, iCol0 + j, lstRows[j]) && bOk;
    }
    return bOk;
}

bool CPMExcel::applyStyle(const QString& cell, const std::function<void(COfficeCellStyle&)>& fn)
{
    int r, c;
    if (!cellIndex(cell, r, c) || !readyForCells())
        return false;
    // Works on a copy of the cell's style and assigns the interned result. Cells may share a
    // style, so changing it in place would reformat the others as well.
    COfficeCellStyle o = m_pWorkBook->style(m_pWorkSheet->style(r, c));
    fn(o);
    return m_pWorkSheet->setStyle(r, c, m_pWorkBook->internStyle(o));
}

bool CPMExcel::mergeCells(const QString& range)
{
    PM_WRITE_GUARD("bool CPMExcel::mergeCells(const QString&)");
    SOfficeRange o;
    if (!rangePattern().match(range).hasMatch() || !OfficeCellRef::parseRange(range, o) || !readyForCells())
        return false;
    if (o.cellCount() > OfficeLimits::kMaxRangeCells)
        return false;
    // Each cell of the range gets vertical centring and wrapping, not just the top-left one; the
    // rest of its style is kept. If a cell fails, the merge is not made, but the styles set so far
    // remain.
    for (int r = o.iRow0; r <= o.iRow1; ++r)
        for (int c = o.iCol0; c <= o.iCol1; ++c) {
            COfficeCellStyle s = m_pWorkBook->style(m_pWorkSheet->style(r, c));
            s.strVAlign = QStringLiteral("center");
            s.bWrap = true;
            if (!m_pWorkSheet->setStyle(r, c, m_pWorkBook->internStyle(s)))
                return false;
        }
    m_pWorkSheet->addMerge(o);
    return true;
}

bool CPMExcel::mergeCells(int topLeftRow, int topLeftColumn, int bottomRightRow, int bottomRightColumn)
{
    PM_WRITE_GUARD("bool CPMExcel::mergeCells(int, int, int, int)");
    if (topLeftRow < 0 || topLeftColumn < 0 || bottomRightRow < 0 || bottomRightColumn < 0)
        return false;
    // The indexes pass through one-letter names, so a corner beyond column Z makes the name form
    // return false.
    const QString strRange = oneLetterCell(topLeftRow, topLeftColumn) + QLatin1Char(':') +
                             oneLetterCell(bottomRightRow, bottomRightColumn);
    return mergeCells(strRange);
}

bool CPMExcel::setCellString(const QString& cell, const QString& value)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellString(const QString&, const QString&)");
    int r, c;
    if (!cellIndex(cell, r, c))
        return false;
    // "@" is the number format for text. It is applied before the value, and if that fails the
    // cell keeps its old contents.
    if (!applyStyle(cell, [](COfficeCellStyle& s) { s.strNumFmt = QStringLiteral("@"); }))
        return false;
    return setRangeValue(r, c, r, c, value);
}

bool CPMExcel::setCellString(int row, int column, const QString& value)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellString(int, int, const QString&)");
    if (row < 0 || column < 0 || !COfficeSheet::inSheet(row, column))
        return false;
    // cellName() is not bound to one letter, so this index form also reaches columns past Z,
    // unlike the font and colour ones.
    return setCellString(OfficeCellRef::cellName(row, column), value);
}

bool CPMExcel::setCellContent(const QString& cell, const QVariant& value, CPMExcel::CellNumberFormat format)
{
    PM_WRITE_GUARD(
        "bool CPMExcel::setCellContent(const QString&, const QVariant&, CPMExcel::CellNumberFormat)");
    int r, c;
    if (!cellIndex(cell, r, c))
        return false;
    // The format is checked before anything is changed, so an unknown number leaves both style and
    // value alone. The format affects only the display: 0.256 with "0.00%" stays 0.256 in the cell
    // and shows as 25.60%.
    const QString strFmt = numberFormatText(int(format));
    if (strFmt.isEmpty()) {
        qCDebug(lcVtPmTools).noquote() << "unknown number format" << int(format);
        return false;
    }
    if (!applyStyle(cell, [&](COfficeCellStyle& s) { s.strNumFmt = toFileFormat(strFmt); }))
        return false;
    return setRangeValue(r, c, r, c, value);
}

bool CPMExcel::setCellContent(int row, int column, const QVariant& value, CPMExcel::CellNumberFormat format)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellContent(int, int, const QVariant&, CPMExcel::CellNumberFormat)");
    if (row < 0 || column < 0 || !COfficeSheet::inSheet(row, column))
        return false;
    return setCellContent(OfficeCellRef::cellName(row, column), value, format);
}

bool CPMExcel::setRowData(int row, int colStart, int colEnd, QVariant data)
{
    PM_WRITE_GUARD("bool CPMExcel::setRowData(int, int, int, QVariant)");
    const QString a = columnName(colStart), b = columnName(colEnd);
    if (a.isEmpty() || b.isEmpty() || row < 0)
        return false;
    SOfficeRange o;
    // Indexes count from 0 and names from 1: row 0 with columns 0 to 2 gives "A1:C1". A flat list
    // then runs across the row and is cut at colEnd.
    if (!OfficeCellRef::parseRange(
            a + QString::number(row + 1) + QLatin1Char(':') + b + QString::number(row + 1), o))
        return false;
    return setRangeValue(o.iRow0, o.iCol0, o.iRow1, o.iCol1, data);
}

bool CPMExcel::setColumnData(int rowStart, int rowEnd, int column, QVariant data)
{
    PM_WRITE_GUARD("bool CPMExcel::setColumnData(int, int, int, QVariant)");
    const QString a = columnName(column);
    if (a.isEmpty() || rowStart < 0 || rowEnd < 0)
        return false;
    SOfficeRange o;
    // Column 0 with rows 1 to 3 gives "A2:A4", and setRangeValue() runs a flat list down it. If
    // rowStart equals rowEnd, only the first entry is written.
    if (!OfficeCellRef::parseRange(
            a + QString::number(rowStart + 1) + QLatin1Char(':') + a + QString::number(rowEnd + 1), o))
        return false;
    return setRangeValue(o.iRow0, o.iCol0, o.iRow1, o.iCol1, data);
}

bool CPMExcel::setRangeContent(const QString& range, const QVariant& value)
{
    PM_WRITE_GUARD("bool CPMExcel::setRangeContent(const QString&, const QVariant&)");
    SOfficeRange o;
    if (!rangePattern().match(range).hasMatch() || !OfficeCellRef::parseRange(range, o))
        return false;
    return setRangeValue(o.iRow0, o.iCol0, o.iRow1, o.iCol1, value);
}

bool CPMExcel::clearCell(const QString& cell)
{
    PM_WRITE_GUARD("bool CPMExcel::clearCell(const QString&)");
    int r, c;
    if (!cellIndex(cell, r, c) || !readyForCells())
        return false;
    m_pWorkSheet->clearContents({r, c, r, c});
    return true;
}

bool CPMExcel::clearCell(int row, int column)
{
    PM_WRITE_GUARD("bool CPMExcel::clearCell(int, int)");
    if (row < 0 || column < 0 || !COfficeSheet::inSheet(row, column) || !readyForCells())
        return false;
    m_pWorkSheet->clearContents({row, column, row, column});
    return true;
}

bool CPMExcel::clearUsedRange()
{
    PM_WRITE_GUARD("bool CPMExcel::clearUsedRange()");
    if (!readyForCells())
        return false;
    m_pWorkSheet->clearAllContents();
    return true;
}

bool CPMExcel::setCellFontBold(const QString& cell, bool isBold)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellFontBold(const QString&, bool)");
    return applyStyle(cell, [&](COfficeCellStyle& s) { s.bBold = isBold; });
}

bool CPMExcel::setCellFontSize(const QString& cell, int size)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellFontSize(const QString&, int)");
    if (size < 1 || size > 409)
        return false;
    return applyStyle(cell, [&](COfficeCellStyle& s) { s.dFontSize = size; });
}

bool CPMExcel::setCellTextCenter(const QString& cell)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellTextCenter(const QString&)");
    return applyStyle(cell, [](COfficeCellStyle& s) { s.strHAlign = QStringLiteral("center"); });
}

bool CPMExcel::setCellTextWrap(const QString& cell, bool isWrap)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellTextWrap(const QString&, bool)");
    return applyStyle(cell, [&](COfficeCellStyle& s) { s.bWrap = isWrap; });
}

bool CPMExcel::setCellBackground(const QString& cell, QColor color)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellBackground(const QString&, QColor)");
    // Valid colours given in another model, such as HSV, are converted to RGB before being stored;
    // an invalid colour is stored as a default QColor.
    return applyStyle(
        cell, [&](COfficeCellStyle& s) { s.oFillColor = color.isValid() ? color.toRgb() : QColor(); });
}

bool CPMExcel::setCellFontColor(const QString& cell, QColor color)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellFontColor(const QString&, QColor)");
    return applyStyle(
        cell, [&](COfficeCellStyle& s) { s.oFontColor = color.isValid() ? color.toRgb() : QColor(); });
}

bool CPMExcel::setCellBorderColor(const QString& cell, QColor color)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellBorderColor(const QString&, QColor)");
    // A border colour draws thin lines round the cell, as setting the
    // colour of a cell's borders does in office programs.
    return applyStyle(cell, [&](COfficeCellStyle& s) {
        s.strBorder = QStringLiteral("thin");
        s.oBorderColor = color.isValid() ? color.toRgb() : QColor();
    });
}

// This and the index forms below build a one-letter name and call the name form, so they work for
// columns A to Z only and return false for column 26. The guard stands in both forms, so a
// read-only refusal is logged once, under the signature the caller used.
bool CPMExcel::setCellFontBold(int row, int column, bool isBold)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellFontBold(int, int, bool)");
    if (row < 0 || column < 0)
        return false;
    return setCellFontBold(oneLetterCell(row, column), isBold);
}

bool CPMExcel::setCellFontSize(int row, int column, int size)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellFontSize(int, int, int)");
    if (row < 0 || column < 0)
        return false;
    return setCellFontSize(oneLetterCell(row, column), size);
}

bool CPMExcel::setCellTextCenter(int row, int column)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellTextCenter(int, int)");
    if (row < 0 || column < 0)
        return false;
    return setCellTextCenter(oneLetterCell(row, column));
}

bool CPMExcel::setCellTextWrap(int row, int column, bool isWrap)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellTextWrap(int, int, bool)");
    if (row < 0 || column < 0)
        return false;
    return setCellTextWrap(oneLetterCell(row, column), isWrap);
}

bool CPMExcel::setCellBackground(int row, int column, QColor color)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellBackground(int, int, QColor)");
    if (row < 0 || column < 0)
        return false;
    return setCellBackground(oneLetterCell(row, column), color);
}

bool CPMExcel::setCellFontColor(int row, int column, QColor color)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellFontColor(int, int, QColor)");
    if (row < 0 || column < 0)
        return false;
    return setCellFontColor(oneLetterCell(row, column), color);
}

bool CPMExcel::setCellBorderColor(int row, int column, QColor color)
{
    PM_WRITE_GUARD("bool CPMExcel::setCellBorderColor(int, int, QColor)");
    if (row < 0 || column < 0)
        return false;
    return setCellBorderColor(oneLetterCell(row, column), color);
}

bool CPMExcel::setColumnWidth(int column, int width)
{
    PM_WRITE_GUARD("bool CPMExcel::setColumnWidth(int, int)");
    // Only the one-letter columns A to Z have a name here.
    if (column < 0 || column > 25 || width < 0 || width > 255 || !readyForCells())
        return false;
    // The width counts characters of the default font (7 pixels a digit at
    // Calibri 11); the file's width adds the 5-pixel cell padding.
    const double dFileWidth = width == 0 ? 0.0 : std::floor((width * 7.0 + 5.0) / 7.0 * 256.0) / 256.0;
    // The width is rounded down to a 256th of a character: 10 gives 75 / 7 = 10.714, stored as
    // 2742 / 256 = 10.7109375. Zero stays zero, without the padding.
    m_pWorkSheet->setColumnWidth(column, dFileWidth);
    return true;
}

bool CPMExcel::setRowHeight(int row, int height)
{
    PM_WRITE_GUARD("bool CPMExcel::setRowHeight(int, int)");
    // The row counts from 0 like every other index form here.
    if (row < 0 || row >= OfficeLimits::kMaxRows || height < 0 || height > 409 || !readyForCells())
        return false;
    m_pWorkSheet->setRowHeight(row, height);
    return true;
}

bool CPMExcel::setAutoFitRow(int row)
{
    PM_WRITE_GUARD("bool CPMExcel::setAutoFitRow(int)");
    if (row < 0 || row >= OfficeLimits::kMaxRows || !readyForCells())
        return false;
    m_pWorkSheet->setRowHeight(row, -1); // without a fixed height the row fits its contents
    return true;
}

bool CPMExcel::setRangeFillValue(const QVariant& table)
{
    PM_WRITE_GUARD("bool CPMExcel::setRangeFillValue(const QVariant&)");
    if (!table.isValid())
        return false;
    // The range starts at A1 and is sized from the table itself, so this overwrites the top-left
    // part of the current sheet. An empty name means the table has no usable size.
    const QString strName = fillRangeName(table);
    SOfficeRange o;
    if (strName.isEmpty() || !OfficeCellRef::parseRange(strName, o))
        return false;
    return setRangeValue(o.iRow0, o.iCol0, o.iRow1, o.iCol1, table);
}

// ---- reads ----

QVariant CPMExcel::readCell(const QString& cell)
{
    int r, c;
    if (!m_bAvailable || !cellIndex(cell, r, c) || !readyForCells())
        return QVariant();
    return m_pWorkSheet->value(r, c);
}

QVariant CPMExcel::readCell(int row, int column)
{
    if (!m_bAvailable || row < 0 || column < 0 || !COfficeSheet::inSheet(row, column) || !readyForCells())
        return QVariant();
    return m_pWorkSheet->value(row, column);
}

// Returns a list of rows, each a list of values. An invalid variant means no open sheet or a range
// that is too large, while an empty list means an empty sheet. Entry [0][0] is the first used
// cell, not A1: for B3:D5 it holds B3.
QVariant CPMExcel::readUsedRange()
{
    if (!readyForCells())
        return QVariant();
    SOfficeRange o;
    if (!m_pWorkSheet->usedRange(o))
        return QVariantList();
    if (o.cellCount() > OfficeLimits::kMaxRangeCells) {
        qCWarning(lcVtPmTools).noquote()
            << "used range" << OfficeCellRef::rangeName(o) << "too large to read";
        return QVariant();
    }
    QVariantList lstRows;
    lstRows.reserve(o.iRow1 - o.iRow0 + 1);
    for (int r = o.iRow0; r <= o.iRow1; ++r) {
        QVariantList lstRow;
        lstRow.reserve(o.iCol1 - o.iCol0 + 1);
        for (int c = o.iCol0; c <= o.iCol1; ++c)
            lstRow.append(m_pWorkSheet->value(r, c));
        // The row has to be wrapped in a QVariant. Appending a QVariantList directly would add its
        // values one by one and flatten the table.
        lstRows.append(QVariant(lstRow));
    }
    return lstRows;
}

QString CPMExcel::cellNumberFormat(int row, int column)
{
    if (!m_bAvailable || row < 0 || column < 0 || !COfficeSheet::inSheet(row, column) || !readyForCells())
        return QString();
    return fromFileFormat(m_pWorkBook->style(m_pWorkSheet->style(row, column)).strNumFmt);
}

void CPMExcel::getUsedRange(int* topLeftRow, int* topLeftColumn, int* bottomRightRow, int* bottomRightColumn)
{
    if (!readyForCells())
        return;
    SOfficeRange o; // an empty sheet reports A1, as office programs do
    m_pWorkSheet->usedRange(o);
    // Results count from 1, unlike the indexes the cell methods take: B3:D5 gives 3, 2, 5 and 4.
    // Null pointers are skipped, and with no open sheet the outputs are left untouched, so callers
    // should preset them.
    if (topLeftRow)
        *topLeftRow = o.iRow0 + 1;
    if (topLeftColumn)
        *topLeftColumn = o.iCol0 + 1;
    if (bottomRightRow)
        *bottomRightRow = o.iRow1 + 1;
    if (bottomRightColumn)
        *bottomRightColumn = o.iCol1 + 1;
}

// Counts from 1, so for a sheet with contents the result is also the zero-based index of the first
// free row below them. 0 means that no sheet is open.
int CPMExcel::lastUsedRow()
{
    if (!readyForCells())
        return 0;
    SOfficeRange o;
    m_pWorkSheet->usedRange(o);
    return o.iRow1 + 1;
}

int CPMExcel::lastUsedColumn()
{
    if (!readyForCells())
        return 0;
    SOfficeRange o;
    m_pWorkSheet->usedRange(o);
    return o.iCol1 + 1;
}

// ---- table helpers ----

QString CPMExcel::columnName(int column)
{
    return OfficeCellRef::columnName(column);
}

QString CPMExcel::fillRangeName(const QVariant& table)
{
    const QVariantList lstRows = table.toList();
    const QVariantList lstFirst = lstRows.isEmpty() ? QVariantList() : lstRows.first().toList();
    int iRows, iCols;
    // Without a filled list as its first entry, the table counts as one row: four plain values
    // give "A1:D1". Two rows of three give "A1:C2". The first row sets the width, so
    // setRangeValue() cuts longer rows after it.
    if (lstFirst.isEmpty()) {
        iCols = lstRows.size();
        iRows = 1;
    } else {
        iCols = lstFirst.size();
        iRows = lstRows.size();
    }
    const QString strName = QStringLiteral("A1:") + columnName(iCols - 1) + QString::number(iRows);
    // A name without column letters or beyond three of them does not fit the pattern and becomes
    // an empty string, which setRangeFillValue() treats as failure.
    return rangePattern().match(strName).hasMatch() ? strName : QString();
}

QVariant CPMExcel::transposeTable(const QVariant& table)
{
    const QVariantList lstRows = table.toList();
    const int iCols = lstRows.isEmpty() ? 0 : lstRows.first().toList().size();
    QVariantList lstOut;
    // A flat list is taken as one row and becomes a column: {1,2} turns into {{1},{2}}. An empty
    // table stays empty.
    if (iCols == 0) {
        for (const QVariant& v : lstRows)
            lstOut.append(QVariant(QVariantList{v}));
        return lstOut;
    }
    for (int c = 0; c < iCols; ++c) {
        QVariantList lstNew;
        for (const QVariant& row : lstRows) {
            const QVariantList lstRow = row.toList();
            // The first row sets how many columns are read. Shorter rows are filled with invalid
            // variants and longer ones are cut: {{1,2,3},{4,5}} gives {{1,4},{2,5},{3,invalid}}.
            lstNew.append(c < lstRow.size() ? lstRow[c] : QVariant());
        }
        lstOut.append(QVariant(lstNew));
    }
    return lstOut;
}
