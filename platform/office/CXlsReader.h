#pragma once

#include "OfficeStatus.h"

class COfficeWorkbook;

// Reads a legacy binary workbook (.xls, BIFF5/BIFF8 in a compound file)
// through FreeXL into a COfficeWorkbook: every worksheet with its name and
// cell values (numbers, texts; dates and times as serial days, as the .xlsx
// reader gives them). Formats, formulas and merges are not read, so such a
// workbook is for reading only; this layer never writes .xls. The file is
// untrusted: the grid it declares is bounded before FreeXL sees it (CXlsGrid),
// FreeXL refuses damaged structures, and the cells are bounded as for any
// other workbook.
class CXlsReader
{
public:
    explicit CXlsReader(COfficeWorkbook& oBook) : m_oBook(oBook) {}
    SOfficeResult read(const QString& strPath);

private:
    COfficeWorkbook& m_oBook;
};
