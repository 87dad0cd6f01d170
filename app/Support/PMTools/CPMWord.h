#pragma once

#include "CPMOfficeFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class COfficeDocument;
struct SDocParagraph;
struct SDocTable;

// Word-processor documents for the program (test records with headings,
// text, pictures and tables): open or create one .docx, edit it at its
// selection, save, close. The document is held and written in process by the
// office layer; no word processor is needed.
class CPMWord : public CPMOfficeFile
{
    Q_OBJECT

public:
    explicit CPMWord(QObject* parent = nullptr);
    ~CPMWord() override;

    // Lifecycle.
    bool open(const QString& fileName, int mode);
    bool createDefaultDocument();
    // true when the document was written (a failure is also shown to the user).
    bool save();
    void saveAs(const QString& fileName);
    bool close() override;
    bool makeFileDir(const QString& fileName);

    // Page, view, font, paragraph and checks.
    void setPageOrientation(int orientation);
    void setViewType(int viewType);
    void setFontSize(int size);
    void setFontBold(bool bold);
    void setFontName(const QString& name);
    void setParagraphAlignment(int alignment);
    void setSpellingChecks(bool check);

    // Text, pictures and files.
    void setSelectionRange(int start, int end);
    void typeParagraph();
    void typeText(const QString& text);
    void insertHeading(const QString& text);
    void insertText(const QString& text);
    void insertPicture(const QString& pictureFile);
    void insertFile(const QString& file);
    void moveToEnd();
    QString selectedText();
    QStringList selectionParagraphs();
    void documentRange(int* start, int* end);

    // Tables; rows and columns count from 1.
    void insertTable(const QVector<QStringList>& rows);
    void addTable(int rows, int columns);
    int tableCount();
    void setColumnWidth(int table, int column, int width);
    void setCellText(int row, int column, const QString& text);
    void setCellText(int table, int row, int column, const QString& text);
    void setCellBold(int row, int column, bool bold);
    void setCellFontSize(int row, int column, int size);
    void insertCellPicture(int row, int column, const QString& pictureFile);
    QVariant cellText(int row, int column);
    void setTableAutoFit(int behavior);
    void deleteColumn(int column);
    QVector<QVector<QStringList>> readTables();

private:
    bool documentOpen() const { return m_bAvailable && m_bOpened && m_pDocument; }
    SDocTable* selectionTable();
    struct SDocCell* selectionCell(int row, int column);
    static QString docxName(const QString& fileName);
    // Text at the end of the last paragraph, formatted by fnFormat; a new
    // paragraph follows it.
    void appendParagraph(const QString& text, const std::function<void(SDocParagraph&)>& fnFormat);

    std::unique_ptr<COfficeDocument> m_pDocument;
};
