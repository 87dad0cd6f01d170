#pragma once

#include <QString>

// A rectangle of cells, 0-based and inclusive.
struct SOfficeRange
{
    int iRow0 = 0;
    int iCol0 = 0;
    int iRow1 = 0;
    int iCol1 = 0;

    qint64 cellCount() const { return qint64(iRow1 - iRow0 + 1) * qint64(iCol1 - iCol0 + 1); }
    bool contains(int r, int c) const { return r >= iRow0 && r <= iRow1 && c >= iCol0 && c <= iCol1; }
    bool intersects(const SOfficeRange& o) const
    {
        return !(o.iRow1 < iRow0 || o.iRow0 > iRow1 || o.iCol1 < iCol0 || o.iCol0 > iCol1);
    }
    bool operator==(const SOfficeRange& o) const
    {
        return iRow0 == o.iRow0 && iCol0 == o.iCol0 && iRow1 == o.iRow1 && iCol1 == o.iCol1;
    }
};

// A1 notation: column letters and cell/range names within the sheet limits.
namespace OfficeCellRef {
// Letters of a 0-based column ("A" for 0, "AA" for 26); empty for a negative column.
QString columnName(int iCol);
// "B3" -> row 2, column 1. Accepts "$" anchors; false outside the sheet limits.
bool parseCell(const QString& str, int& iRow, int& iCol);
// "A1:C2" or a single cell; corners are put in order.
bool parseRange(const QString& str, SOfficeRange& oRange);
QString cellName(int iRow, int iCol);
QString rangeName(const SOfficeRange& oRange);
} // namespace OfficeCellRef
