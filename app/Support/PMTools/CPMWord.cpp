/*
 * Edits one word-processor document in memory and writes it back as Office Open XML. open loads or
 * creates it; the editing methods then change the model, and save, saveAs or close writes it, with
 * bit 2 of the open mode deciding whether its own file may be overwritten. The append-style
 * methods work on the last paragraph and add a fresh one behind it for the next call, whereas the
 * cell methods without a table number use the table holding the selection. Positions count through
 * the whole document, so edits that change cell contents go through keepSelection.
 */
#include "CPMWord.h"

#include "COfficeDocument.h"
#include "COfficeFile.h"
#include "VtPmToolsLog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextCodec>
#include <algorithm>
#include <functional>

namespace {

// The suffix decides first, so a .docx is not looked into here. With one of the four old suffixes
// the file counts as legacy unless its first four bytes are a ZIP header; a file that cannot be
// opened therefore counts as legacy too.
bool isLegacyDocument(const QString& fileName)
{
    const QString strSuffix = QFileInfo(fileName).suffix().toLower();
    if (strSuffix != QLatin1String("doc") && strSuffix != QLatin1String("dot") &&
        strSuffix != QLatin1String("wps") && strSuffix != QLatin1String("rtf"))
        return false;
    QFile oFile(fileName);
    // A .doc name holding an Office Open XML package is read like any .docx.
    return !(oFile.open(QIODevice::ReadOnly) && oFile.read(4) == QByteArray("PK\x03\x04", 4));
}

// A selection end held by its paragraph and offset, so that a cell edit
// earlier in the document (which shifts every later position) leaves the
// selection in the text it was in.
struct SPosAnchor
{
    // After an edit only the block, table, row, column and paragraph indices are used; positionOf
    // takes the paragraph pointer and start from a new list.
    SDocParaRef oRef;
    int iOffset = 0;
    bool bValid = false;
};

// The end of a paragraph belongs to it: with a start of 10 and a length of 5, position 15 gives
// offset 5. A position in no paragraph returns an anchor that is not valid, and positionOf then
// uses its fallback.
SPosAnchor anchorOf(COfficeDocument& oDoc, int iPos)
{
    for (const SDocParaRef& r : oDoc.paragraphs())
        if (iPos >= r.iStart && iPos <= r.iStart + r.pPara->length())
            return {r, iPos - r.iStart, true};
    return {};
}

// Finds the paragraph again by its indices and adds the old offset, cut to the new length. In a
// table it takes the last paragraph of the same cell whose index is not above the old one, so a
// selection in the third paragraph of a cell cut down to one moves to the start of that one.
int positionOf(COfficeDocument& oDoc, const SPosAnchor& a, int iFallback)
{
    if (!a.bValid)
        return iFallback;
    const QVector<SDocParaRef> vec = oDoc.paragraphs();
    const SDocParaRef* pBest = nullptr;
    for (const SDocParaRef& r : vec) {
        if (r.iBlock != a.oRef.iBlock)
            continue;
        if (a.oRef.iTable < 0 ||
            (r.iRow == a.oRef.iRow && r.iCol == a.oRef.iCol && r.iIndex <= a.oRef.iIndex)) {
            // No break for a table cell: a later paragraph of the same cell may be nearer to the
            // old index, and a matching cell replaces a row's first cell chosen earlier.
            pBest = &r;
            if (a.oRef.iTable < 0)
                break;
        } else if (!pBest && r.iRow == a.oRef.iRow) {
            pBest = &r; // the cell went (a deleted column): its row's first cell
        }
    }
    if (!pBest)
        return iFallback;
    const bool bSame = pBest->iTable < 0 || (pBest->iCol == a.oRef.iCol && pBest->iIndex == a.oRef.iIndex);
    return pBest->iStart + (bSame ? std::min(a.iOffset, pBest->pPara->length()) : 0);
}

// Runs a table edit and puts the selection back on its paragraphs.
void keepSelection(COfficeDocument& oDoc, const std::function<void()>& fnEdit)
{
    // Anchors have to be taken before the edit, while the positions still fit the text. If a cell
    // above a selection at 40 grows by three characters, the selection is put back at 43.
    const SPosAnchor a0 = anchorOf(oDoc, oDoc.selectionStart());
    const SPosAnchor a1 = anchorOf(oDoc, oDoc.selectionEnd());
    fnEdit();
    const int iStart = positionOf(oDoc, a0, oDoc.selectionStart());
    // The end is kept from falling before the start, which could happen when the two ends are
    // resolved in different ways.
    oDoc.setSelection(iStart, std::max(iStart, positionOf(oDoc, a1, oDoc.selectionEnd())));
}

} // namespace

CPMWord::CPMWord(QObject* parent) : CPMOfficeFile(parent, 0) {}

// Closing belongs here and not in the base class, whose close() is pure virtual and could not be
// reached from its own destructor. For a document opened for writing this also saves it.
CPMWord::~CPMWord()
{
    if (m_bAvailable && m_bOpened)
        close();
}

// "a.doc" becomes "a.docx"; any other suffix, or none, is left unchanged.
QString CPMWord::docxName(const QString& fileName)
{
    // Documents are written as Office Open XML; a legacy ".doc" name gets the matching suffix.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("doc"), Qt::CaseInsensitive) == 0)
        return fileName + QLatin1Char('x');
    return fileName;
}

bool CPMWord::makeFileDir(const QString& fileName)
{
    return m_bAvailable && ensureFolderOf(fileName);
}

// An existing file is loaded under the name given; a missing one is created when mode has bit 2
// and is an error otherwise. Work is done on a local document that becomes m_pDocument at the very
// end, so after a failed open there is no half-loaded document and m_bOpened stays false.
bool CPMWord::open(const QString& fileName, int mode)
{
    if (!beginOpen(fileName, mode))
        return false;
    m_pDocument.reset();

    auto pDoc = std::make_unique<COfficeDocument>();
    if (QFile::exists(fileName)) {
        if (isLegacyDocument(fileName)) {
            showError(
                tr("不支持的文件格式，请另存为 .docx 后再打开：%1").arg(QDir::toNativeSeparators(fileName)));
            return false;
        }
        const SOfficeResult oRes = COfficeFile::load(*pDoc, fileName);
        if (!oRes.ok()) {
            showLoadFailure(oRes, fileName, QString(), tr("文件已损坏或不是有效的文档：%1"));
            return false;
        }
        // Rewriting would drop what the model does not hold: such a file is only read.
        if ((mode & 2) && !pDoc->m_lstUnkept.isEmpty()) {
            showUnkeptContent(
                fileName, pDoc->m_lstUnkept,
                tr("文件包含本程序无法保留的内容（如页眉、列表、批注），为避免丢失，不能以写入方式打开：%1"));
            return false;
        }
    } else if (mode & 2) {
        // The name is changed before the folder and file are made, so later saves go to the .docx
        // that was really created.
        m_strFileName = docxName(fileName);
        if (!makeFolderOf(m_strFileName))
            return false;
        // The new document is written at once, so it exists from here on.
        if (!checkSaved(COfficeFile::save(*pDoc, m_strFileName), m_strFileName))
            return false;
    } else {
        showMissingFile();
        // From here on beginOpen refuses further opens on this object, and the destructor skips
        // close().
        m_bAvailable = false;
        return false;
    }
    m_pDocument = std::move(pDoc);
    m_bOpened = true;
    return true;
}

bool CPMWord::createDefaultDocument()
{
    if (!m_bAvailable)
        return false;
    const QString strTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日hh时mm分"));
    const QString strName = QDir::currentPath() + QLatin1Char('/') + tr("测试记录%1.doc").arg(strTime);
    // Mode 3 contains the write bit, so a missing file is created. The name is exact to the
    // minute: a second call within the same minute finds the first file and opens it instead of
    // making a new one.
    return open(docxName(strName), 3);
}

bool CPMWord::save()
{
    if (!documentOpen())
        return false;
    // A document opened without the write flag is never written back.
    if (!(m_iOpenMode & 2)) {
        qCDebug(lcVtPmTools).noquote() << "read-only document, not saved:" << m_strFileName;
        return false;
    }
    return checkSaved(COfficeFile::save(*m_pDocument, m_strFileName), m_strFileName);
}

// A read-only document may be written to another file but not over its own; comparing QFileInfo
// objects also recognises one file behind two spellings of its path.
void CPMWord::saveAs(const QString& fileName)
{
    if (!documentOpen())
        return;
    const QString strTarget = docxName(fileName);
    if (!(m_iOpenMode & 2) && QFileInfo(strTarget) == QFileInfo(m_strFileName)) {
        qCDebug(lcVtPmTools).noquote() << "read-only document, not saved over itself:" << m_strFileName;
        return;
    }
    // The document takes on the new name, so a later save() or close() of a writable document goes
    // there. The open mode does not change, and save() still refuses a document opened for
    // reading.
    m_strFileName = strTarget;
    checkSaved(COfficeFile::save(*m_pDocument, m_strFileName), m_strFileName);
}

bool CPMWord::close()
{
    if (!documentOpen())
        return true;
    // The order of the test matters: save() returns false for a read-only document, which would
    // make an ordinary close look like a failure.
    const bool bSaved = !(m_iOpenMode & 2) || save();
    // The document is released even when saving failed; the return value then reports the loss.
    m_pDocument.reset();
    m_bOpened = false;
    return bSaved;
}

// ---- page, view, font, paragraph ----

void CPMWord::setPageOrientation(int orientation)
{
    // Orientation 1 is landscape; every other value gives portrait.
    if (documentOpen())
        m_pDocument->m_bLandscape = orientation == 1;
}

void CPMWord::setViewType(int viewType)
{
    // Values outside 1 to 8 fall back to 1 instead of being ignored.
    if (documentOpen())
        m_pDocument->m_iViewType = viewType >= 1 && viewType <= 8 ? viewType : 1;
}

void CPMWord::setFontSize(int size)
{
    // Sizes from 1 to 1638 are accepted and others leave the text unchanged; setCellFontSize keeps
    // the same limits.
    if (documentOpen() && size > 0 && size < 1639)
        m_pDocument->applyFormat([&](SDocRun& r) { r.dSize = size; });
}

void CPMWord::setFontBold(bool bold)
{
    if (documentOpen())
        m_pDocument->applyFormat([&](SDocRun& r) { r.bBold = bold; });
}

void CPMWord::setFontName(const QString& name)
{
    if (documentOpen())
        m_pDocument->applyFormat([&](SDocRun& r) { r.strFont = name; });
}

void CPMWord::setParagraphAlignment(int alignment)
{
    if (!documentOpen())
        return;
    // "both" is the Office Open XML word for justified text. A number other than 0, 1 or 2 leaves
    // the alignment as it is.
    switch (alignment) {
    case 0:
        m_pDocument->setSelectionAlignment(QStringLiteral("center"));
        break;
    case 1:
        m_pDocument->setSelectionAlignment(QStringLiteral("both"));
        break;
    case 2:
        m_pDocument->setSelectionAlignment(QStringLiteral("right"));
        break;
    default:
        break;
    }
}

void CPMWord::setSpellingChecks(bool check)
{
    if (documentOpen())
        m_pDocument->m_bProofing = check;
}

// ---- text, pictures, files ----

void CPMWord::setSelectionRange(int start, int end)
{
    if (documentOpen())
        m_pDocument->setSelection(start, end);
}

void CPMWord::typeParagraph()
{
    if (documentOpen())
        m_pDocument->typeParagraph();
}

void CPMWord::typeText(const QString& text)
{
    if (documentOpen())
        m_pDocument->typeText(text);
}

// Fills the paragraph already waiting at the end of the document, wherever the selection is, and
// then adds a new one. fnFormat runs before the text goes in, while r still describes the document
// as it stands; the selection is collapsed to the end of the new text before the next paragraph is
// added.
void CPMWord::appendParagraph(const QString& text, const std::function<void(SDocParagraph&)>& fnFormat)
{
    if (!documentOpen())
        return;
    const SDocParaRef r = m_pDocument->lastParagraph();
    if (!r.pPara)
        return;
    fnFormat(*r.pPara);
    const int iEnd = m_pDocument->appendText(r, text);
    m_pDocument->setSelection(iEnd, iEnd);
    m_pDocument->insertParagraphAfter();
}

void CPMWord::insertHeading(const QString& text)
{
    // Style -3 is the word processor's built-in "Heading 2".
    appendParagraph(text, [](SDocParagraph& o) { o.strStyle = QStringLiteral("Heading2"); });
}

void CPMWord::insertText(const QString& text)
{
    appendParagraph(text, [](SDocParagraph& o) { o.strAlign = QStringLiteral("both"); });
}

void CPMWord::insertPicture(const QString& pictureFile)
{
    if (!documentOpen())
        return;
    const SDocParaRef r = m_pDocument->lastParagraph();
    if (!r.pPara)
        return;
    r.pPara->strAlign = QStringLiteral("center");
    SDocRun oPicture;
    QString strWhy;
    if (!COfficeDocument::pictureFromFile(pictureFile, oPicture, strWhy, m_pDocument->textWidthPt())) {
        qCWarning(lcVtPmTools).noquote() << strWhy;
        return;
    }
    m_pDocument->appendPicture(r, oPicture);
    // The length is read again after the append, so the selection ends up behind the picture and
    // not in front of it.
    const int iEnd = r.iStart + r.pPara->length();
    m_pDocument->setSelection(iEnd, iEnd);
    m_pDocument->insertParagraphAfter();
}

// Appends the content of another file after the last paragraph. Text files are split into lines
// here and other files are loaded as documents. The blocks are collected completely before the
// document is touched, so a file that cannot be read inserts nothing, and the reason goes to the
// log without a box.
void CPMWord::insertFile(const QString& file)
{
    if (!documentOpen())
        return;
    const SDocParaRef r = m_pDocument->lastParagraph();
    if (!r.pPara)
        return;
    QVector<SDocBlock> vecBlocks;
    const QString strSuffix = QFileInfo(file).suffix().toLower();
    if (strSuffix == QLatin1String("txt") || strSuffix == QLatin1String("csv") ||
        strSuffix == QLatin1String("log")) {
        QFile oFile(file);
        // The limit is 16 << 20, or 16777216 bytes; a file of exactly that size is still read. The
        // check comes first because readAll takes the whole file into memory.
        if (!oFile.open(QIODevice::ReadOnly) || oFile.size() > (16 << 20)) {
            qCWarning(lcVtPmTools).noquote() << "cannot insert" << file;
            return;
        }
        QString strText = QString::fromUtf8(oFile.readAll());
        strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Every line becomes a block, empty ones included, so "a\n" gives one paragraph with "a"
        // and one without runs.
        for (const QString& s : strText.split(QLatin1Char('\n'))) {
            SDocBlock b;
            if (!s.isEmpty()) {
                SDocRun run;
                run.strText = s;
                b.oPara.vecRuns.append(run);
            }
            vecBlocks.append(b);
        }
    } else {
        COfficeDocument oOther;
        const SOfficeResult oRes =
            isLegacyDocument(file)
                ? SOfficeResult::fail(OFFICE_ERR_UNSUPPORTED, QStringLiteral("%1: legacy document").arg(file))
                : COfficeFile::load(oOther, file);
        if (!oRes.ok()) {
            qCWarning(lcVtPmTools).noquote() << "cannot insert" << file << ":" << oRes.strDetail;
            return;
        }
        // vecBlocks holds the blocks by value, since oOther is gone before they are inserted.
        vecBlocks = oOther.blocks();
    }
    m_pDocument->insertBlocksAfter(r, vecBlocks);
    m_pDocument->insertParagraphAfter();
}

void CPMWord::moveToEnd()
{
    if (documentOpen())
        m_pDocument->moveToEnd();
}

QString CPMWord::selectedText()
{
    if (!documentOpen())
        return QString();
    return m_pDocument->text(m_pDocument->selectionStart(), m_pDocument->selectionEnd());
}

QStringList CPMWord::selectionParagraphs()
{
    if (!m_bAvailable)
        return QStringList();
    // Paragraphs in the selected text are separated by a carriage return. Empty parts are kept, so
    // "ab\r" gives "ab" and an empty string, and an empty selection gives a list with one empty
    // string.
    return selectedText().split(QLatin1Char('\r'), Qt::KeepEmptyParts);
}

void CPMWord::documentRange(int* start, int* end)
{
    // Without an open document neither output is written, so callers should set their variables
    // beforehand. Either pointer may be null.
    if (!documentOpen())
        return;
    if (start)
        *start = 0;
    if (end)
        *end = m_pDocument->length();
}

// ---- tables ----

SDocTable* CPMWord::selectionTable()
{
    if (!documentOpen())
        return nullptr;
    // A negative index means that the selection is in no table.
    const int i = m_pDocument->selectionTable();
    return i >= 0 ? m_pDocument->table(i) : nullptr;
}

// Rows and columns count from 1 for the caller and from 0 in the model. The column is checked
// against its own row, because rows may differ in length. Null covers a missing document, a
// selection outside a table and an index out of range, so the cell methods need no further test.
SDocCell* CPMWord::selectionCell(int row, int column)
{
    SDocTable* t = selectionTable();
    if (!t || row < 1 || row > t->vecRows.size() || column < 1 || column > t->vecRows[row - 1].size())
        return nullptr;
    return &t->vecRows[row - 1][column - 1];
}

void CPMWord::insertTable(const QVector<QStringList>& rows)
{
    if (!documentOpen() || rows.isEmpty())
        return;
    const SDocParaRef r = m_pDocument->lastParagraph();
    if (!r.pPara)
        return;
    r.pPara->strAlign = QStringLiteral("center");
    // The first row sets the number of columns: with three headings, a fourth entry in a later row
    // is dropped, and a shorter row leaves its last cells empty.
    const int iTable = m_pDocument->addTable(r, rows.size(), rows.first().size());
    SDocTable* t = iTable >= 0 ? m_pDocument->table(iTable) : nullptr;
    if (!t) {
        qCWarning(lcVtPmTools).noquote()
            << "table of" << rows.size() << "x" << rows.first().size() << "refused";
        return;
    }
    t->strStyle = QStringLiteral("TableGrid");
    t->iAutoFit = 2;
    // The selection stays on the paragraph after the table while the cells fill.
    keepSelection(*m_pDocument, [&]() {
        for (int i = 0; i < rows.size() && i < t->vecRows.size(); ++i) {
            auto& row = t->vecRows[i];
            for (int j = 0; j < rows[i].size() && j < row.size(); ++j) {
                COfficeDocument::setCellText(row[j], rows[i][j]);
                // The first row is the heading. Bold is set after setCellText because it belongs
                // to the runs that hold the text.
                if (i == 0)
                    for (auto& p : row[j].vecParas)
                        for (auto& run : p.vecRuns)
                            run.bBold = true;
            }
        }
    });
    m_pDocument->insertParagraphAfter();
}

void CPMWord::addTable(int rows, int columns)
{
    if (!documentOpen())
        return;
    const int iTable = m_pDocument->addTable(m_pDocument->lastParagraph(), rows, columns);
    if (iTable < 0) {
        qCWarning(lcVtPmTools).noquote() << "table of" << rows << "x" << columns << "refused";
        return;
    }
    m_pDocument->table(iTable)->strStyle = QStringLiteral("TableGrid");
    // Selecting the first cell makes this the table that the following cell calls without a table
    // number work on; insertTable leaves the selection behind its table instead.
    m_pDocument->selectCell(iTable, 0, 0);
}

int CPMWord::tableCount()
{
    return documentOpen() ? m_pDocument->tableCount() : 0;
}

void CPMWord::setColumnWidth(int table, int column, int width)
{
    if (!documentOpen())
        return;
    SDocTable* t = m_pDocument->table(table - 1);
    if (!t || column < 1 || column > t->columnCount() || width <= 0 || width > 1584)
        return;
    // The width list may be shorter than the table. Resizing fills the new entries with 0, which
    // insertCellPicture reads as no width set.
    t->vecColWidth.resize(t->columnCount());
    t->vecColWidth[column - 1] = width;
}

// Works on the table holding the selection. The text may change length and shift everything behind
// it, hence keepSelection; if the cell is not found nothing happens.
void CPMWord::setCellText(int row, int column, const QString& text)
{
    if (SDocCell* c = selectionCell(row, column))
        keepSelection(*m_pDocument, [&]() { COfficeDocument::setCellText(*c, text); });
}

void CPMWord::setCellText(int table, int row, int column, const QString& text)
{
    if (!documentOpen())
        return;
    // The table number counts from 1 like row and column, so 1 is the first table of the document,
    // and the selection need not be in it.
    SDocTable* t = m_pDocument->table(table - 1);
    if (!t || row < 1 || row > t->vecRows.size() || column < 1 || column > t->vecRows[row - 1].size())
        return;
    keepSelection(*m_pDocument,
                  [&]() { COfficeDocument::setCellText(t->vecRows[row - 1][column - 1], text); });
}

// Formatting sits on the runs, so a cell without runs is not changed; fill in the text first. No
// position moves, so the selection needs no repair.
void CPMWord::setCellBold(int row, int column, bool bold)
{
    if (SDocCell* c = selectionCell(row, column))
        for (auto& p : c->vecParas)
            for (auto& r : p.vecRuns)
                r.bBold = bold;
}

void CPMWord::setCellFontSize(int row, int column, int size)
{
    if (size <= 0 || size >= 1639)
        return;
    if (SDocCell* c = selectionCell(row, column))
        for (auto& p : c->vecParas)
            for (auto& r : p.vecRuns)
                r.dSize = size;
}

void CPMWord::insertCellPicture(int row, int column, const QString& pictureFile)
{
    SDocTable* t = selectionTable();
    SDocCell* c = selectionCell(row, column);
    if (!t || !c)
        return;
    // Without a width of its own a column is taken as an equal share of the text width. Rows may
    // be empty, so the divisor is kept at 1 or more.
    double dMax = m_pDocument->textWidthPt() / std::max(1, t->columnCount());
    if (column - 1 < t->vecColWidth.size() && t->vecColWidth[column - 1] > 0)
        dMax = t->vecColWidth[column - 1];
    SDocRun oPicture;
    QString strWhy;
    // 11 is taken off the column width and the result is kept at 10 or more: a column of 200 gives
    // 189, one of 15 gives 10.
    if (!COfficeDocument::pictureFromFile(pictureFile, oPicture, strWhy, std::max(10.0, dMax - 11)))
        qCWarning(lcVtPmTools).noquote() << strWhy;
    else
        keepSelection(*m_pDocument, [&]() { c->vecParas.first().vecRuns.append(oPicture); });
}

QVariant CPMWord::cellText(int row, int column)
{
    SDocCell* c = selectionCell(row, column);
    // A missing cell gives an invalid QVariant and an empty cell an empty string, so a caller can
    // tell them apart.
    if (!c)
        return QVariant();
    QStringList lst;
    for (const auto& p : c->vecParas)
        lst.append(p.plainText());
    return lst.join(QLatin1Char('\r'));
}

void CPMWord::setTableAutoFit(int behavior)
{
    if (behavior < 0 || behavior > 2)
        return;
    if (SDocTable* t = selectionTable())
        t->iAutoFit = behavior;
}

void CPMWord::deleteColumn(int column)
{
    if (!documentOpen())
        return;
    const int iTable = m_pDocument->selectionTable();
    SDocTable* t = iTable >= 0 ? m_pDocument->table(iTable) : nullptr;
    if (!t || column < 1 || column > t->columnCount())
        return;
    // Rows too short to have this column are skipped. A selection in a cell that no longer exists
    // moves to the first cell of its row, as positionOf arranges.
    keepSelection(*m_pDocument, [&]() {
        for (auto& row : t->vecRows)
            if (column <= row.size())
                row.remove(column - 1);
        // The width goes with its column; otherwise the columns to the right would take over their
        // neighbour's width.
        if (column <= t->vecColWidth.size())
            t->vecColWidth.remove(column - 1);
    });
    // A table without columns is no table.
    if (t->columnCount() == 0)
        m_pDocument->removeTable(iTable);
}

// Returns tables, then rows, then cell texts. A cell missing from a short row is left out and not
// filled with an empty string, so row lists can differ in length and callers must check the size
// before they index a column.
QVector<QVector<QStringList>> CPMWord::readTables()
{
    QVector<QVector<QStringList>> vecOut;
    if (!documentOpen())
        return vecOut;
    const int n = m_pDocument->tableCount();
    for (int i = 0; i < n; ++i) {
        const SDocTable* t = m_pDocument->table(i);
        QVector<QStringList> vecRows;
        const int nCols = t->columnCount();
        for (const auto& row : t->vecRows) {
            QStringList lst;
            for (int c = 0; c < nCols; ++c) {
                if (c >= row.size())
                    continue;
                // The cell's first paragraph.
                const QString s = row[c].vecParas.isEmpty() ? QString() : row[c].vecParas.first().plainText();
                // Text behind a carriage return is cut off. Splitting an empty string with empty
                // parts kept still gives one part, so first() has something to return.
                lst.append(s.split(QLatin1Char('\r'), Qt::KeepEmptyParts).first());
            }
            vecRows.append(lst);
        }
        vecOut.append(vecRows);
    }
    return vecOut;
}
