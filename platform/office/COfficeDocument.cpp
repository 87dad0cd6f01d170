/*
 * Edits a document held as a list of body blocks, where positions come from walking that list
 * rather than from a stored index. paragraphs() lays out body and cell paragraphs in order and
 * gives each a start position; findPara turns a selection position back into a paragraph, whose
 * runs the edit methods then change before they move the selection. The pointers in these
 * references hold only until blocks or cell paragraphs are inserted or removed, so they have to be
 * fetched again after such a step.
 */
#include "COfficeDocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>

namespace {
const QChar kPictureChar(0xFFFC);

QStringList splitLines(const QString& str)
{
    QString s = str;
    // The pair goes first; otherwise "a\r\nb" would split into three lines instead of two. An
    // empty string still gives one empty line, so callers get at least one piece.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.split(QLatin1Char('\n'));
}
} // namespace

int SDocParagraph::length() const
{
    int n = 0;
    for (const auto& r : vecRuns)
        n += r.length();
    return n;
}

QString SDocParagraph::text() const
{
    QString s;
    // A picture adds exactly one character, which keeps indexes into this string equal to the
    // positions that length() counts.
    for (const auto& r : vecRuns)
        s += r.isPicture() ? QString(kPictureChar) : r.strText;
    return s;
}

QString SDocParagraph::plainText() const
{
    QString s;
    for (const auto& r : vecRuns)
        if (!r.isPicture())
            s += r.strText;
    return s;
}

// Rows may differ in length, so the widest one decides; a table without rows gives 0.
int SDocTable::columnCount() const
{
    int n = 0;
    for (const auto& r : vecRows)
        n = std::max(n, int(r.size()));
    return n;
}

COfficeDocument::COfficeDocument()
{
    m_vecBlocks.append(SDocBlock());
}

void COfficeDocument::takeContentOf(const COfficeDocument& oLoaded)
{
    m_vecBlocks = oLoaded.m_vecBlocks;
    m_bLandscape = oLoaded.m_bLandscape;
    m_iViewType = oLoaded.m_iViewType;
    m_bProofing = oLoaded.m_bProofing;
    m_lstUnkept = oLoaded.m_lstUnkept;
    // The loaded blocks may be empty or end in a table, and the cursor needs a body paragraph at
    // the end.
    ensureTrailingParagraph();
    m_iSelStart = m_iSelEnd = 0;
}

SDocRun COfficeDocument::typedRun(const QString& str) const
{
    SDocRun oRun;
    oRun.strText = str;
    oRun.strFont = m_oTyping.strFont;
    oRun.dSize = m_oTyping.dSize;
    oRun.bBold = m_oTyping.bBold;
    return oRun;
}

// Keeps the rule that the body ends in a paragraph. It may grow m_vecBlocks, so paragraph pointers
// taken earlier must not be used afterwards.
void COfficeDocument::ensureTrailingParagraph()
{
    if (m_vecBlocks.isEmpty() || m_vecBlocks.last().bTable)
        m_vecBlocks.append(SDocBlock());
}

// The references point into m_vecBlocks itself, so writing through pPara edits the document.
// Starts are a snapshot: changing the length of one paragraph makes the iStart of those after it
// out of date.
QVector<SDocParaRef> COfficeDocument::paragraphs()
{
    QVector<SDocParaRef> vec;
    int iPos = 0;
    int iTable = 0;
    for (int b = 0; b < m_vecBlocks.size(); ++b) {
        SDocBlock& blk = m_vecBlocks[b];
        if (!blk.bTable) {
            SDocParaRef r;
            r.pPara = &blk.oPara;
            r.iStart = iPos;
            r.iBlock = b;
            vec.append(r);
            // The + 1 is the paragraph mark: paragraphs "ab" and "c" start at 0 and 3, and the
            // document length is 5.
            iPos += blk.oPara.length() + 1;
            continue;
        }
        for (int i = 0; i < blk.oTable.vecRows.size(); ++i) {
            auto& row = blk.oTable.vecRows[i];
            for (int j = 0; j < row.size(); ++j) {
                for (int k = 0; k < row[j].vecParas.size(); ++k) {
                    SDocParaRef r;
                    r.pPara = &row[j].vecParas[k];
                    r.iStart = iPos;
                    r.iBlock = b;
                    r.iTable = iTable;
                    r.iRow = i;
                    r.iCol = j;
                    r.iIndex = k;
                    vec.append(r);
                    iPos += r.pPara->length() + 1;
                }
            }
        }
        // Counted even for a table without cells, so that the numbers agree with table() and
        // tableCount().
        ++iTable;
    }
    return vec;
}

int COfficeDocument::length()
{
    const auto vec = paragraphs();
    return vec.isEmpty() ? 0 : vec.last().iStart + vec.last().pPara->length() + 1;
}

QString COfficeDocument::text(int iStart, int iEnd)
{
    QString s;
    // One '\r' stands for each paragraph mark, so the string can be cut directly by document
    // positions. Bounds outside it are clamped, and an end before the start gives an empty string.
    for (const auto& r : paragraphs())
        s += r.pPara->text() + QLatin1Char('\r');
    iStart = qBound(0, iStart, s.size());
    iEnd = qBound(iStart, iEnd, s.size());
    return s.mid(iStart, iEnd - iStart);
}

void COfficeDocument::setSelection(int iStart, int iEnd)
{
    const int n = length();
    m_iSelStart = qBound(0, iStart, n);
    m_iSelEnd = qBound(m_iSelStart, iEnd, n);
}

void COfficeDocument::moveToEnd()
{
    // Before the final paragraph mark, as a word processor places the cursor.
    m_iSelStart = m_iSelEnd = std::max(0, length() - 1);
}

// A paragraph owns the positions from its first character up to and including its mark, so ranges
// never overlap. A position past the final mark, which setSelection allows, falls to the last
// paragraph; pPara is null only when there are no paragraphs.
static SDocParaRef findPara(const QVector<SDocParaRef>& vec, int iPos)
{
    for (const auto& r : vec)
        if (iPos >= r.iStart && iPos <= r.iStart + r.pPara->length())
            return r;
    return vec.isEmpty() ? SDocParaRef() : vec.last();
}

// Drops empty text runs and joins neighbours of the same format, so repeated splitting does not
// leave fragments. Pictures stay separate because sameFormat refuses them. A paragraph whose text
// is all gone ends up with no runs.
void COfficeDocument::normalizeRuns(SDocParagraph& o)
{
    QVector<SDocRun> vec;
    for (const auto& r : o.vecRuns) {
        if (!r.isPicture() && r.strText.isEmpty())
            continue;
        if (!vec.isEmpty() && vec.last().sameFormat(r))
            vec.last().strText += r.strText;
        else
            vec.append(r);
    }
    o.vecRuns = vec;
}

void COfficeDocument::insertInParagraph(SDocParagraph& o, int iOffset, const SDocRun& oRun)
{
    int iPos = 0;
    for (int i = 0; i < o.vecRuns.size(); ++i) {
        SDocRun& r = o.vecRuns[i];
        const int n = r.length();
        // On a boundary between two runs the later run takes the offset, and the new run goes in
        // before it. Only the last run accepts an offset at its own end.
        if (iOffset <= iPos + n && (iOffset < iPos + n || i == o.vecRuns.size() - 1)) {
            if (iOffset == iPos) {
                o.vecRuns.insert(i, oRun);
            } else if (iOffset == iPos + n) {
                o.vecRuns.insert(i + 1, oRun);
            } else {
                // Strictly inside a run, which only text can be since a picture has length 1. The
                // tail is copied and r shortened before the inserts, because r refers into vecRuns
                // and they may move its storage.
                SDocRun oTail = r;
                oTail.strText = r.strText.mid(iOffset - iPos);
                r.strText.truncate(iOffset - iPos);
                o.vecRuns.insert(i + 1, oRun);
                o.vecRuns.insert(i + 2, oTail);
            }
            normalizeRuns(o);
            return;
        }
        iPos += n;
    }
    // Reached when there are no runs or the offset lies past the end, as with a cursor behind the
    // final mark.
    o.vecRuns.append(oRun);
    normalizeRuns(o);
}

void COfficeDocument::deleteInParagraph(SDocParagraph& o, int iFrom, int iTo)
{
    QVector<SDocRun> vec;
    int iPos = 0;
    for (const auto& r : o.vecRuns) {
        const int n = r.length();
        // The part of this run to delete, in paragraph offsets. For a run at 3 to 8 and a deletion
        // of 5 to 7, left(2) and mid(4) remain. A picture that overlaps is dropped whole.
        const int a = std::max(iFrom, iPos), b = std::min(iTo, iPos + n);
        if (a >= b) {
            vec.append(r);
        } else if (!r.isPicture()) {
            SDocRun x = r;
            x.strText = r.strText.left(a - iPos) + r.strText.mid(b - iPos);
            vec.append(x);
        }
        iPos += n;
    }
    o.vecRuns = vec;
    normalizeRuns(o);
}

void COfficeDocument::applyFormat(const std::function<void(SDocRun&)>& fn)
{
    // The change is tried on a stand-alone run first, so the typing format follows even when
    // nothing is selected. Only font, size and bold are carried back.
    SDocRun oTyping;
    oTyping.strFont = m_oTyping.strFont;
    oTyping.dSize = m_oTyping.dSize;
    oTyping.bBold = m_oTyping.bBold;
    fn(oTyping);
    m_oTyping = {oTyping.strFont, oTyping.dSize, oTyping.bBold};
    if (m_iSelEnd <= m_iSelStart)
        return;
    for (const auto& r : paragraphs()) {
        SDocParagraph& p = *r.pPara;
        // The selection in offsets of this paragraph. A paragraph outside it, or one where only
        // the mark is selected, gives a >= b.
        const int a = std::max(m_iSelStart - r.iStart, 0), b = std::min(m_iSelEnd - r.iStart, p.length());
        if (a >= b)
            continue;
        // Split the runs at the selection edges, then change the inner ones.
        QVector<SDocRun> vec;
        int iPos = 0;
        for (const auto& run : p.vecRuns) {
            const int n = run.length();
            const int x = std::max(a, iPos), y = std::min(b, iPos + n);
            if (x >= y || run.isPicture()) {
                vec.append(run);
            } else {
                // For "hello" at offset 0 and a selection of 1 to 3, the pieces are "h", "el" and
                // "lo". Empty pieces at the edges are removed by normalizeRuns.
                SDocRun r1 = run, r2 = run, r3 = run;
                r1.strText = run.strText.left(x - iPos);
                r2.strText = run.strText.mid(x - iPos, y - x);
                r3.strText = run.strText.mid(y - iPos);
                fn(r2);
                vec << r1 << r2 << r3;
            }
            iPos += n;
        }
        p.vecRuns = vec;
        normalizeRuns(p);
    }
}

void COfficeDocument::setSelectionAlignment(const QString& strAlign)
{
    for (const auto& r : paragraphs())
        if (r.iStart + r.pPara->length() >= m_iSelStart && r.iStart <= m_iSelEnd)
            r.pPara->strAlign = strAlign;
}

void COfficeDocument::typeText(const QString& str)
{
    const QStringList lst = splitLines(str);
    // Typing replaces a selection that lies within one paragraph.
    if (m_iSelEnd > m_iSelStart) {
        const auto vec = paragraphs();
        const SDocParaRef r = findPara(vec, m_iSelStart);
        if (r.pPara && m_iSelEnd <= r.iStart + r.pPara->length())
            deleteInParagraph(*r.pPara, m_iSelStart - r.iStart, m_iSelEnd - r.iStart);
    }
    // A selection across several paragraphs is not deleted; it collapses to its start, and the
    // text goes in there.
    m_iSelEnd = m_iSelStart;
    for (int i = 0; i < lst.size(); ++i) {
        if (i > 0)
            typeParagraph();
        if (lst[i].isEmpty())
            continue;
        // Fetched anew for each line, since typeParagraph has inserted a paragraph and moved the
        // cursor into it.
        const auto vec = paragraphs();
        const SDocParaRef r = findPara(vec, m_iSelStart);
        if (!r.pPara)
            return;
        const SDocRun oRun = typedRun(lst[i]);
        insertInParagraph(*r.pPara, m_iSelStart - r.iStart, oRun);
        m_iSelStart = m_iSelEnd = m_iSelStart + lst[i].size();
    }
}

// Uses the indexes in r rather than its pointer. The insert may move the stored paragraphs, so a
// caller must finish with r.pPara first.
void COfficeDocument::insertParagraphAfterRef(const SDocParaRef& r, const SDocParagraph& oNew)
{
    if (r.iTable < 0) {
        SDocBlock b;
        b.oPara = oNew;
        m_vecBlocks.insert(r.iBlock + 1, b);
    } else {
        SDocCell& c = m_vecBlocks[r.iBlock].oTable.vecRows[r.iRow][r.iCol];
        c.vecParas.insert(r.iIndex + 1, oNew);
    }
}

void COfficeDocument::typeParagraph()
{
    const auto vec = paragraphs();
    const SDocParaRef r = findPara(vec, m_iSelStart);
    if (!r.pPara)
        return;
    const int iOff = m_iSelStart - r.iStart;
    SDocParagraph oTail;
    oTail.strAlign = r.pPara->strAlign;
    // Return at the end of a heading starts a Normal paragraph, while splitting a heading in the
    // middle leaves both halves headings.
    oTail.strStyle = iOff >= r.pPara->length() ? QString() : r.pPara->strStyle;
    int iPos = 0;
    QVector<SDocRun> vecHead;
    for (const auto& run : r.pPara->vecRuns) {
        const int n = run.length();
        if (iPos + n <= iOff) {
            vecHead.append(run);
        } else if (iPos >= iOff) {
            oTail.vecRuns.append(run);
        } else {
            SDocRun a = run, b = run;
            // With the cursor at offset 3 in "abcde", "abc" stays and "de" moves to the new
            // paragraph.
            a.strText = run.strText.left(iOff - iPos);
            b.strText = run.strText.mid(iOff - iPos);
            vecHead.append(a);
            oTail.vecRuns.append(b);
        }
        iPos += n;
    }
    // The head has to be stored before the insert, which can leave pPara dangling.
    r.pPara->vecRuns = vecHead;
    insertParagraphAfterRef(r, oTail);
    m_iSelStart = m_iSelEnd = m_iSelStart + 1;
}

SDocParaRef COfficeDocument::lastParagraph()
{
    return findPara(paragraphs(), m_iSelEnd);
}

void COfficeDocument::insertParagraphAfter()
{
    const SDocParaRef r = lastParagraph();
    if (!r.pPara)
        return;
    SDocParagraph oNew;
    oNew.strAlign = r.pPara->strAlign;
    // Computed before the insert for the same reason: afterwards r.pPara may no longer be valid.
    const int iNewStart = r.iStart + r.pPara->length() + 1;
    insertParagraphAfterRef(r, oNew);
    m_iSelStart = m_iSelEnd = iNewStart;
}

// Leaves the selection alone and uses the typing format for the added text. Unlike typeParagraph,
// it gives each new paragraph the style of the one before. oRef must be current, as its pointer is
// written through.
int COfficeDocument::appendText(const SDocParaRef& oRef, const QString& str)
{
    if (!oRef.pPara)
        return m_iSelEnd;
    const QStringList lst = splitLines(str);
    SDocParaRef r = oRef;
    for (int i = 0; i < lst.size(); ++i) {
        if (i > 0) {
            SDocParagraph oNew;
            oNew.strAlign = r.pPara->strAlign;
            oNew.strStyle = r.pPara->strStyle;
            insertParagraphAfterRef(r, oNew);
            // Find the new paragraph again: the references moved.
            const auto vec = paragraphs();
            for (int k = 0; k < vec.size(); ++k)
                if (vec[k].iStart == r.iStart && k + 1 < vec.size()) {
                    r = vec[k + 1];
                    break;
                }
        }
        const SDocRun oRun = typedRun(lst[i]);
        r.pPara->vecRuns.append(oRun);
        normalizeRuns(*r.pPara);
    }
    return r.iStart + r.pPara->length();
}

bool COfficeDocument::appendPicture(const SDocParaRef& oRef, const SDocRun& oPicture)
{
    if (!oRef.pPara || !oPicture.isPicture())
        return false;
    oRef.pPara->vecRuns.append(oPicture);
    return true;
}

void COfficeDocument::insertBlocksAfter(const SDocParaRef& oRef, const QVector<SDocBlock>& vecBlocks)
{
    if (!oRef.pPara || vecBlocks.isEmpty())
        return;
    int iParasBefore = 0;
    const auto vecOld = paragraphs();
    // Counts the paragraphs up to and including oRef, while its start still matches the layout.
    for (const auto& r : vecOld)
        if (r.iStart <= oRef.iStart)
            ++iParasBefore;
    const int nOld = vecOld.size();
    if (oRef.iTable >= 0) {
        // Inside a cell only the text fits: it goes in paragraph by paragraph.
        SDocCell& c = m_vecBlocks[oRef.iBlock].oTable.vecRows[oRef.iRow][oRef.iCol];
        int iAt = oRef.iIndex + 1;
        for (const auto& b : vecBlocks)
            if (!b.bTable)
                c.vecParas.insert(iAt++, b.oPara);
    } else {
        int iAt = oRef.iBlock + 1;
        for (const auto& b : vecBlocks)
            m_vecBlocks.insert(iAt++, b);
        ensureTrailingParagraph();
    }
    const auto vecNew = paragraphs();
    // Index of the last paragraph added. With oRef second of 5 and 3 added, it is 2 - 1 + (8 - 5)
    // = 4, and the new ones are 2 to 4. A trailing paragraph added behind a final table counts
    // too.
    const int iLast = iParasBefore - 1 + (vecNew.size() - nOld);
    if (iLast >= 0 && iLast < vecNew.size())
        m_iSelStart = m_iSelEnd = vecNew[iLast].iStart + vecNew[iLast].pPara->length();
}

void COfficeDocument::removeTable(int i)
{
    int n = 0;
    for (int b = 0; b < m_vecBlocks.size(); ++b) {
        // n advances only on tables, because the left test skips body paragraphs first. An index
        // that matches no table leaves the document unchanged.
        if (!m_vecBlocks[b].bTable || n++ != i)
            continue;
        m_vecBlocks.remove(b);
        ensureTrailingParagraph();
        // After the removal, index b holds the block that followed the table, so its first
        // paragraph takes the cursor.
        for (const auto& r : paragraphs())
            if (r.iBlock >= b) {
                m_iSelStart = m_iSelEnd = r.iStart;
                return;
            }
        moveToEnd();
        return;
    }
}

int COfficeDocument::tableCount() const
{
    int n = 0;
    for (const auto& b : m_vecBlocks)
        n += b.bTable ? 1 : 0;
    return n;
}

SDocTable* COfficeDocument::table(int i)
{
    // The countdown runs only on tables. The pointer goes into m_vecBlocks, so it must not be kept
    // across an insertion or removal of blocks.
    for (auto& b : m_vecBlocks)
        if (b.bTable && i-- == 0)
            return &b.oTable;
    return nullptr;
}

int COfficeDocument::selectionTable()
{
    return findPara(paragraphs(), m_iSelStart).iTable;
}

int COfficeDocument::addTable(const SDocParaRef& oRef, int iRows, int iCols)
{
    // The product is taken in 64 bits so that large arguments cannot overflow and slip under the
    // limit.
    if (!oRef.pPara || iRows < 1 || iCols < 1 || iCols > OfficeLimits::kMaxTableCols ||
        qint64(iRows) * iCols > OfficeLimits::kMaxParagraphs)
        return -1;
    SDocBlock oBlock;
    oBlock.bTable = true;
    oBlock.oTable.vecRows = QVector<QVector<SDocCell>>(iRows, QVector<SDocCell>(iCols));
    int iAt;
    if (oRef.iTable >= 0)
        iAt = oRef.iBlock + 1; // no tables inside tables: it goes after the one holding the cursor
    else
        iAt = oRef.pPara->length() == 0 ? oRef.iBlock : oRef.iBlock + 1;
    m_vecBlocks.insert(iAt, oBlock);
    // Adds a paragraph when the table would end the body or touch another table. The cursor below
    // relies on block iAt + 1 being a paragraph.
    if (iAt + 1 >= m_vecBlocks.size() || m_vecBlocks[iAt + 1].bTable)
        m_vecBlocks.insert(iAt + 1, SDocBlock());
    // For a document of one empty paragraph, iAt is 0, so no table comes before it and the result
    // is 0.
    int iNumber = 0;
    for (int b = 0; b < iAt; ++b)
        iNumber += m_vecBlocks[b].bTable ? 1 : 0;
    for (const auto& r : paragraphs())
        if (r.iBlock == iAt + 1) {
            m_iSelStart = m_iSelEnd = r.iStart;
            break;
        }
    return iNumber;
}

void COfficeDocument::selectCell(int iTable, int iRow, int iCol)
{
    for (const auto& r : paragraphs())
        if (r.iTable == iTable && r.iRow == iRow && r.iCol == iCol) {
            m_iSelStart = m_iSelEnd = r.iStart;
            return;
        }
}

void COfficeDocument::setCellText(SDocCell& oCell, const QString& str)
{
    // The first run's format and the first paragraph's alignment are saved before the clear and
    // given to every new line.
    SDocRun oFormat;
    if (!oCell.vecParas.isEmpty() && !oCell.vecParas.first().vecRuns.isEmpty())
        oFormat = oCell.vecParas.first().vecRuns.first();
    // Without this, a cell that began with a picture would turn its new text runs into pictures,
    // since isPicture() looks only at the bytes.
    oFormat.oImage.clear();
    oFormat.strImageExt.clear();
    const QString strAlign = oCell.vecParas.isEmpty() ? QString() : oCell.vecParas.first().strAlign;
    oCell.vecParas.clear();
    for (const QString& s : splitLines(str)) {
        SDocParagraph p;
        p.strAlign = strAlign;
        // A blank line becomes a paragraph without runs, so even an empty string leaves the cell
        // one paragraph.
        if (!s.isEmpty()) {
            SDocRun r = oFormat;
            r.strText = s;
            p.vecRuns.append(r);
        }
        oCell.vecParas.append(p);
    }
}

double COfficeDocument::textWidthPt() const
{
    // A4 less 90 pt margins each side.
    return (m_bLandscape ? 841.9 : 595.3) - 180.0;
}

// Reports failure through strWhy and leaves oRun untouched until the picture is ready. A
// dMaxWidthPt of 0 or less means no width limit.
bool COfficeDocument::pictureFromFile(const QString& strPath, SDocRun& oRun, QString& strWhy,
                                      double dMaxWidthPt)
{
    QFile oFile(strPath);
    if (!oFile.open(QIODevice::ReadOnly)) {
        strWhy = QStringLiteral("cannot read %1: %2").arg(strPath, oFile.errorString());
        return false;
    }
    // Checked before readAll so that an oversized file is not loaded into memory.
    if (oFile.size() > OfficeLimits::kMaxMediaBytes) {
        strWhy = QStringLiteral("%1 is larger than %2 bytes").arg(strPath).arg(OfficeLimits::kMaxMediaBytes);
        return false;
    }
    QByteArray oData = oFile.readAll();
    QBuffer oBuf(&oData);
    QImageReader oReader(&oBuf);
    QByteArray oFormat = oReader.format().toLower();
    // The dimensions are checked before any pixels are decoded, which bounds the memory that a
    // conversion can take.
    const QSize oSize = oReader.size();
    if (!oSize.isValid() || oSize.width() > 30000 || oSize.height() > 30000) {
        strWhy = QStringLiteral("%1 is not a picture this program can read").arg(strPath);
        return false;
    }
    double dDpiX = 96, dDpiY = 96;
    QImage oImg;
    // Files in these formats keep their original bytes and are not encoded again.
    if (oFormat != "png" && oFormat != "jpeg" && oFormat != "jpg" && oFormat != "gif" && oFormat != "bmp") {
        // Other formats are stored as PNG, which every word processor shows.
        oImg = oReader.read();
        if (oImg.isNull()) {
            strWhy = QStringLiteral("%1: %2").arg(strPath, oReader.errorString());
            return false;
        }
        QByteArray oPng;
        QBuffer oOut(&oPng);
        oOut.open(QIODevice::WriteOnly);
        oImg.save(&oOut, "PNG");
        oData = oPng;
        oFormat = "png";
    }
    if (oFormat == "jpg")
        oFormat = "jpeg";
    // Pixels become points at 96 per inch, so 800 x 400 pixels give 600 x 300 pt.
    double dWidthPt = oSize.width() * 72.0 / dDpiX;
    double dHeightPt = oSize.height() * 72.0 / dDpiY;
    if (dMaxWidthPt > 0 && dWidthPt > dMaxWidthPt) {
        // The height is scaled first because the ratio needs the old width: limited to 415.3 pt,
        // 600 x 300 becomes 415.3 x 207.65.
        dHeightPt *= dMaxWidthPt / dWidthPt;
        dWidthPt = dMaxWidthPt;
    }
    oRun = SDocRun();
    oRun.oImage = oData;
    oRun.strImageExt = QString::fromLatin1(oFormat);
    // One point is 12700 EMU, so 600 pt is stored as 7620000.
    oRun.iCx = qint64(dWidthPt * 12700.0);
    oRun.iCy = qint64(dHeightPt * 12700.0);
    return true;
}
