#pragma once

#include "OfficeStatus.h"

class COfficeWorkbook;

// Writes a COfficeWorkbook as an Office Open XML workbook: shared strings,
// one style table, one part per sheet. The target is replaced atomically.
class CXlsxWriter
{
public:
    explicit CXlsxWriter(const COfficeWorkbook& oBook) : m_oBook(oBook) {}
    SOfficeResult write(const QString& strPath) const;

private:
    const COfficeWorkbook& m_oBook;
};
