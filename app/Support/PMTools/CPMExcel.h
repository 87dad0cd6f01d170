#pragma once

#include "CPMOfficeFile.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class COfficeWorkbook;
class COfficeSheet;
struct COfficeCellStyle;

// Spreadsheet files for the program: open or create one workbook (.xlsx or
// .csv; a legacy .xls opens for reading only), work on its current sheet,
// save, close. The workbook is held and
// written in process by the office layer; no spreadsheet program is needed.
class CPMExcel : public CPMOfficeFile
{
    Q_OBJECT

public:
    enum CellNumberFormat
    {
        NF_GENERAL = 0,
        NF_NUMBER,
        NF_CURRENCY,
        NF_ACCOUNTING,
        NF_DATE,
        NF_LONG_DATE,
        NF_TIME,
        NF_PERCENT,
        NF_FRACTION,
        NF_SCIENTIFIC,
        NF_TEXT,
        NF_POSTCODE,
        NF_CN_LOWER,
        NF_CN_UPPER
    };

    explicit CPMExcel(QObject* parent = nullptr);
    ~CPMExcel() override;

    // Workbooks and sheets.
    bool open(const QString& fileName, int mode);
    // true when the workbook was written (a failure is also shown to the user).
    bool save();
    // Saves a writable workbook and closes it; false only when that save failed.
    bool close() override;
    // Closes the workbook without writing it: the file keeps what it held
    // before (a new file stays as open created it).
    void discard();
    void selectSheet(const QString& sheetName);
    void selectSheet(int sheetIndex);
    void deleteSheet(const QString& sheetName);
    void deleteSheet(int sheetIndex);
    void addSheet(const QString& sheetName);
    int sheetCount();
    QString currentSheetName();
    QString sheetName(int sheetIndex);
    // The layer's objects, for users that need more than this API.
    COfficeWorkbook* workBooks();
    COfficeWorkbook* workBook();
    COfficeWorkbook* workSheets();
    COfficeSheet* workSheet();

    // Cell and range writes.
    bool mergeCells(const QString& range);
    bool mergeCells(int topLeftRow, int topLeftColumn, int bottomRightRow, int bottomRightColumn);
    bool setCellString(const QString& cell, const QString& value);
    bool setCellString(int row, int column, const QString& value);
    bool setCellContent(const QString& cell, const QVariant& value, CPMExcel::CellNumberFormat format);
    bool setCellContent(int row, int column, const QVariant& value, CPMExcel::CellNumberFormat format);
    bool setRowData(int row, int colStart, int colEnd, QVariant data);
    bool setColumnData(int rowStart, int rowEnd, int column, QVariant data);
    bool setRangeContent(const QString& range, const QVariant& value);
    bool clearCell(const QString& cell);
    bool clearCell(int row, int column);
    bool clearUsedRange();
    bool setCellFontBold(const QString& cell, bool isBold);
    bool setCellFontSize(const QString& cell, int size);
    bool setCellTextCenter(const QString& cell);
    bool setCellTextWrap(const QString& cell, bool isWrap);
    bool setCellBackground(const QString& cell, QColor color);
    bool setCellFontColor(const QString& cell, QColor color);
    bool setCellBorderColor(const QString& cell, QColor color);
    bool setCellFontBold(int row, int column, bool isBold);
    bool setCellFontSize(int row, int column, int size);
    bool setCellTextCenter(int row, int column);
    bool setCellTextWrap(int row, int column, bool isWrap);
    bool setCellBackground(int row, int column, QColor color);
    bool setCellFontColor(int row, int column, QColor color);
    bool setCellBorderColor(int row, int column, QColor color);
    bool setColumnWidth(int column, int width);
    bool setRowHeight(int row, int height);
    bool setAutoFitRow(int row);
    bool setRangeFillValue(const QVariant& table);

    // Reads.
    QVariant readCell(const QString& cell);
    QVariant readCell(int row, int column);
    QVariant readUsedRange();
    QString cellNumberFormat(int row, int column);
    void getUsedRange(int* topLeftRow, int* topLeftColumn, int* bottomRightRow, int* bottomRightColumn);
    int lastUsedRow();
    int lastUsedColumn();

    // Table helpers.
    static QString columnName(int column);
    static QString fillRangeName(const QVariant& table);
    static QVariant transposeTable(const QVariant& table);

private:
    bool writeRefused(const char* pFunction, const char* pFile, int iLine) const;
    bool cellIndex(const QString& cell, int& iRow, int& iCol) const;
    void refreshSheetCount();
    bool readyForCells() const;
    bool applyStyle(const QString& cell, const std::function<void(COfficeCellStyle&)>& fn);
    bool setRangeValue(int iRow0, int iCol0, int iRow1, int iCol1, const QVariant& data);

    std::unique_ptr<COfficeWorkbook> m_pWorkBook;
    COfficeSheet* m_pWorkSheet;
    int m_iSheetCount;
};
