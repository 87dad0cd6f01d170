#pragma once

#include "OfficeStatus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// One run of text with its character format, or one inline picture.
struct SDocRun
{
    QString strText;  // '\t' tab, '\n' line break
    QString strFont;  // empty: the document default
    double dSize = 0; // points; 0: the document default
    bool bBold = false;
    QByteArray oImage;   // picture bytes when this run is a picture
    QString strImageExt; // "png", "jpeg", "gif" or "bmp"
    qint64 iCx = 0;      // picture extent in EMU
    qint64 iCy = 0;

    bool isPicture() const { return !oImage.isEmpty(); }
    int length() const { return isPicture() ? 1 : strText.size(); }
    bool sameFormat(const SDocRun& o) const
    {
        return !isPicture() && !o.isPicture() && strFont == o.strFont && dSize == o.dSize && bBold == o.bBold;
    }
};

struct SDocParagraph
{
    QVector<SDocRun> vecRuns;
    QString strStyle; // "" (Normal), "Heading1" or "Heading2"
    QString strAlign; // "" (left), "center", "right", "both"

    int length() const;
    // Text as positions count it: a picture is U+FFFC.
    QString text() const;
    // Text without pictures.
    QString plainText() const;
};

struct SDocCell
{
    QVector<SDocParagraph> vecParas = QVector<SDocParagraph>(1);
};

struct SDocTable
{
    QVector<QVector<SDocCell>> vecRows;
    QString strStyle;            // "" or "TableGrid"
    QVector<double> vecColWidth; // points per column; 0: even share
    int iAutoFit = -1;           // -1 unset, 0 fixed, 1 content, 2 window

    int columnCount() const;
};

struct SDocBlock
{
    bool bTable = false;
    SDocParagraph oPara;
    SDocTable oTable;
};

// The format typed text gets.
struct SDocFormat
{
    QString strFont;
    double dSize = 0;
    bool bBold = false;
};

// Where a paragraph lies: in the body (iTable -1) or in a table cell.
struct SDocParaRef
{
    SDocParagraph* pPara = nullptr;
    int iStart = 0;  // document position of its first character
    int iBlock = 0;  // index into the body blocks
    int iTable = -1; // 0-based table number, -1 for a body paragraph
    int iRow = 0, iCol = 0, iIndex = 0;
};

// An in-process word-processor document: body paragraphs and tables, a
// selection in character positions (every paragraph ends in one mark, a
// picture takes one position) and the page and view settings. COfficeFile
// loads and saves it.
class COfficeDocument
{
public:
    COfficeDocument(); // one empty paragraph

    // Takes the content and page settings of a freshly loaded document; the
    // typing format stays, the selection goes to the start.
    void takeContentOf(const COfficeDocument& oLoaded);

    QVector<SDocBlock>& blocks() { return m_vecBlocks; }
    const QVector<SDocBlock>& blocks() const { return m_vecBlocks; }
    QVector<SDocParaRef> paragraphs();
    int length();
    QString text(int iStart, int iEnd);

    // Selection.
    int selectionStart() const { return m_iSelStart; }
    int selectionEnd() const { return m_iSelEnd; }
    void setSelection(int iStart, int iEnd);
    void moveToEnd();
    SDocFormat& typingFormat() { return m_oTyping; }
    // Applies a change of character format to the selected text and to the typing format.
    void applyFormat(const std::function<void(SDocRun&)>& fn);
    void setSelectionAlignment(const QString& strAlign);
    void typeText(const QString& str);
    void typeParagraph();
    // The paragraph holding the end of the selection ("Paragraphs.Last").
    SDocParaRef lastParagraph();
    // A new paragraph after the last paragraph; the selection moves into it.
    void insertParagraphAfter();
    // Appends text (new lines start new paragraphs) to the end of a paragraph.
    // Returns the position at the end of the text appended.
    int appendText(const SDocParaRef& oRef, const QString& str);
    bool appendPicture(const SDocParaRef& oRef, const SDocRun& oPicture);
    // Inserts the blocks of another document after the paragraph.
    // The selection moves to the end of the last paragraph inserted.
    void insertBlocksAfter(const SDocParaRef& oRef, const QVector<SDocBlock>& vecBlocks);
    // Removes a table; the selection moves to what follows it.
    void removeTable(int i);

    // Tables, 0-based numbers in document order.
    int tableCount() const;
    SDocTable* table(int i);
    int selectionTable(); // the table holding the selection start, -1 when none
    // Adds a table at the paragraph: in its place when it is empty (the
    // paragraph then follows the table), else after it. The selection moves
    // to the paragraph after the table. Returns its number, -1 when refused.
    int addTable(const SDocParaRef& oRef, int iRows, int iCols);
    void selectCell(int iTable, int iRow, int iCol);
    static void setCellText(SDocCell& oCell, const QString& str);

    // Builds a picture run from an image file; the width is kept within the text width.
    static bool pictureFromFile(const QString& strPath, SDocRun& oRun, QString& strWhy, double dMaxWidthPt);
    double textWidthPt() const;

    bool m_bLandscape = false;
    int m_iViewType = 3; // 1 normal ... 8 conflict; 3 print layout
    bool m_bProofing = true;
    // Content of the loaded file that this model does not keep (headers,
    // lists, fields, floating objects, ...): a save would drop it.
    QStringList m_lstUnkept;

private:
    void normalizeRuns(SDocParagraph& o);
    void insertInParagraph(SDocParagraph& o, int iOffset, const SDocRun& oRun);
    void deleteInParagraph(SDocParagraph& o, int iFrom, int iTo);
    void insertParagraphAfterRef(const SDocParaRef& r, const SDocParagraph& oNew);
    void ensureTrailingParagraph();
    // A run of text in the typing format.
    SDocRun typedRun(const QString& str) const;

    QVector<SDocBlock> m_vecBlocks;
    int m_iSelStart = 0;
    int m_iSelEnd = 0;
    SDocFormat m_oTyping;
};
