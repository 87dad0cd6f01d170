/*
 * Converts between 0-based row and column indexes and A1 names. parseRange reads each corner
 * through parseCell, while rangeName builds on cellName and columnName. The parsers write their
 * output arguments only on success, so a caller's values survive a refused name.
 */
#include "COfficeCellRef.h"

#include "OfficeStatus.h"

#include <algorithm>

namespace OfficeCellRef {

QString columnName(int iCol)
{
    // Letters have no zero digit, so a remainder of 0 counts as 26: iCol 51 gives n = 52, hence Z,
    // then n = (52 - 26) / 26 = 1, hence A, which makes "AZ". The 64-bit type keeps the + 1 from
    // overflowing.
    qint64 n = qint64(iCol) + 1;
    if (n <= 0)
        return QString();
    QString str;
    while (n > 0) {
        qint64 r = n % 26;
        if (r == 0)
            r = 26;
        str.prepend(QChar('A' + int(r) - 1));
        n = (n - r) / 26;
    }
    return str;
}

bool parseCell(const QString& str, int& iRow, int& iCol)
{
    int i = 0;
    const int n = str.size();
    if (i < n && str.at(i) == QLatin1Char('$'))
        ++i;
    qint64 iC = 0;
    int iLetters = 0;
    while (i < n && str.at(i) >= QLatin1Char('A') && str.at(i) <= QLatin1Char('Z')) {
        iC = iC * 26 + (str.at(i).unicode() - 'A' + 1);
        ++i;
        // The cap on letters here, and on digits below, keeps the sums small however long the
        // input is.
        if (++iLetters > 3)
            return false;
    }
    if (iLetters == 0)
        return false;
    if (i < n && str.at(i) == QLatin1Char('$'))
        ++i;
    if (i >= n || str.at(i) == QLatin1Char('0'))
        return false;
    qint64 iR = 0;
    int iDigits = 0;
    while (i < n && str.at(i).isDigit() && str.at(i).unicode() < 128) {
        iR = iR * 10 + (str.at(i).unicode() - '0');
        ++i;
        if (++iDigits > 7)
            return false;
    }
    // The whole string must be used up, which also refuses a second colon in a range.
    if (iDigits == 0 || i != n)
        return false;
    if (iR < 1 || iR > OfficeLimits::kMaxRows || iC < 1 || iC > OfficeLimits::kMaxCols)
        return false;
    iRow = int(iR - 1);
    iCol = int(iC - 1);
    return true;
}

bool parseRange(const QString& str, SOfficeRange& oRange)
{
    const int iColon = str.indexOf(QLatin1Char(':'));
    SOfficeRange o;
    if (iColon < 0) {
        if (!parseCell(str, o.iRow0, o.iCol0))
            return false;
        o.iRow1 = o.iRow0;
        o.iCol1 = o.iCol0;
    } else {
        if (!parseCell(str.left(iColon), o.iRow0, o.iCol0) ||
            !parseCell(str.mid(iColon + 1), o.iRow1, o.iCol1))
            return false;
        // Rows and columns swap separately, so "C1:A2" becomes A1:C2.
        if (o.iRow0 > o.iRow1)
            std::swap(o.iRow0, o.iRow1);
        if (o.iCol0 > o.iCol1)
            std::swap(o.iCol0, o.iCol1);
    }
    oRange = o;
    return true;
}

QString cellName(int iRow, int iCol)
{
    return columnName(iCol) + QString::number(qint64(iRow) + 1);
}

QString rangeName(const SOfficeRange& oRange)
{
    if (oRange.iRow0 == oRange.iRow1 && oRange.iCol0 == oRange.iCol1)
        return cellName(oRange.iRow0, oRange.iCol0);
    return cellName(oRange.iRow0, oRange.iCol0) + QLatin1Char(':') + cellName(oRange.iRow1, oRange.iCol1);
}

} // namespace OfficeCellRef
