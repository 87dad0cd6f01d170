/*
 * Holds the sparse contents of one worksheet and keeps them minimal. Cells sit in a map keyed with
 * the row in the upper 32 bits and the column in the lower, so iteration runs row by row and left
 * to right; clearing a range and finding the used range rely on that order. Value, formula and
 * style changes pass through editCell, which checks bounds and the cell limit and drops cells left
 * empty. Merges, column spans and row heights are kept apart from the cells.
 */
#include "COfficeSheet.h"

#include "OfficeStatus.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

bool COfficeSheet::inSheet(int iRow, int iCol)
{
    return iRow >= 0 && iCol >= 0 && iRow < OfficeLimits::kMaxRows && iCol < OfficeLimits::kMaxCols;
}

QVariant COfficeSheet::normalizeValue(const QVariant& v)
{
    // Day 0 of the serial count: 1 March 1900 becomes 61, and a time adds its share of 24 hours,
    // so noon on that day is 61.5.
    static const QDate oEpoch(1899, 12, 30);
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (v.userType()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toDouble();
    case QMetaType::QDate:
        return double(oEpoch.daysTo(v.toDate()));
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        return double(oEpoch.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        break;
    }
    QString str = v.userType() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    if (str.isEmpty())
        return QVariant();
    if (str.size() > OfficeLimits::kMaxStringLen)
        str.truncate(OfficeLimits::kMaxStringLen);
    return str;
}

// Null for a cell that is not held, including one outside the sheet. The pointer leads into the
// map, so do not keep it across edits.
const SOfficeCell* COfficeSheet::cell(int iRow, int iCol) const
{
    auto it = m_mapCells.constFind(key(iRow, iCol));
    return it == m_mapCells.constEnd() ? nullptr : &it.value();
}

QVariant COfficeSheet::value(int iRow, int iCol) const
{
    const SOfficeCell* p = cell(iRow, iCol);
    return p ? p->oValue : QVariant();
}

int COfficeSheet::style(int iRow, int iCol) const
{
    const SOfficeCell* p = cell(iRow, iCol);
    return p ? p->iStyle : 0;
}

void COfficeSheet::dropIfEmpty(QMap<quint64, SOfficeCell>::iterator it)
{
    if (!it.value().oValue.isValid() && it.value().strFormula.isEmpty() && it.value().iStyle == 0)
        m_mapCells.erase(it);
}

bool COfficeSheet::editCell(int iRow, int iCol, bool bEmpty, const std::function<void(SOfficeCell&)>& fnSet)
{
    if (!inSheet(iRow, iCol))
        return false;
    auto it = m_mapCells.find(key(iRow, iCol));
    if (it == m_mapCells.end()) {
        // Clearing a cell that is not held succeeds even when the sheet is full.
        if (bEmpty)
            return true;
        // The limit bars new cells only; held ones can still be edited.
        if (m_mapCells.size() >= OfficeLimits::kMaxCells)
            return false;
        it = m_mapCells.insert(key(iRow, iCol), SOfficeCell());
    }
    fnSet(it.value());
    dropIfEmpty(it);
    return true;
}

// A new value discards the formula, so code that wants both must call setFormula after setValue;
// setFormula leaves the value alone.
bool COfficeSheet::setValue(int iRow, int iCol, const QVariant& v)
{
    const QVariant oVal = normalizeValue(v);
    return editCell(iRow, iCol, !oVal.isValid(), [&oVal](SOfficeCell& c) {
        c.oValue = oVal;
        c.strFormula.clear();
    });
}

bool COfficeSheet::setFormula(int iRow, int iCol, const QString& strFormula)
{
    return editCell(iRow, iCol, strFormula.isEmpty(),
                    [&strFormula](SOfficeCell& c) { c.strFormula = strFormula; });
}

bool COfficeSheet::setStyle(int iRow, int iCol, int iStyle)
{
    return editCell(iRow, iCol, iStyle == 0, [iStyle](SOfficeCell& c) { c.iStyle = iStyle; });
}

// Erasing a cell without a format invalidates the iterator passed in, so loops must go on from the
// returned one.
QMap<quint64, SOfficeCell>::iterator COfficeSheet::clearContent(QMap<quint64, SOfficeCell>::iterator it)
{
    it.value().oValue = QVariant();
    it.value().strFormula.clear();
    if (it.value().iStyle == 0)
        return m_mapCells.erase(it);
    return ++it;
}

void COfficeSheet::clearContents(const SOfficeRange& oRange)
{
    for (int r = oRange.iRow0; r <= oRange.iRow1; ++r) {
        auto it = m_mapCells.lowerBound(key(r, oRange.iCol0));
        while (it != m_mapCells.end() && keyRow(it.key()) == r && keyCol(it.key()) <= oRange.iCol1)
            it = clearContent(it);
        // Skip straight to the next row that holds cells.
        if (it == m_mapCells.end())
            break;
        // With r at 2 and the next cell in row 10, r becomes 9 and the loop's increment makes it
        // 10. A cell further right in row r leaves r alone.
        if (keyRow(it.key()) > r + 1)
            r = keyRow(it.key()) - 1;
    }
}

void COfficeSheet::clearAllContents()
{
    for (auto it = m_mapCells.begin(); it != m_mapCells.end();)
        it = clearContent(it);
}

bool COfficeSheet::usedRange(SOfficeRange& oRange) const
{
    if (m_mapCells.isEmpty() && m_vecMerges.isEmpty())
        return false;
    // Starts inside out, so the first cell or merge sets the bounds.
    SOfficeRange o{OfficeLimits::kMaxRows, OfficeLimits::kMaxCols, -1, -1};
    if (!m_mapCells.isEmpty()) {
        // The key order gives the row bounds from the first and last key; columns need the full
        // scan.
        o.iRow0 = keyRow(m_mapCells.firstKey());
        o.iRow1 = keyRow(m_mapCells.lastKey());
        for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
            o.iCol0 = std::min(o.iCol0, keyCol(it.key()));
            o.iCol1 = std::max(o.iCol1, keyCol(it.key()));
        }
    }
    // Merged areas count as used, as office programs count them.
    for (const auto& m : m_vecMerges) {
        o.iRow0 = std::min(o.iRow0, m.iRow0);
        o.iCol0 = std::min(o.iCol0, m.iCol0);
        o.iRow1 = std::max(o.iRow1, m.iRow1);
        o.iCol1 = std::max(o.iCol1, m.iCol1);
    }
    oRange = o;
    return true;
}

// A single-cell range only removes: passing A1 alone over a merged A1:C3 dissolves that merge and
// stores nothing. Cell contents are not touched.
void COfficeSheet::addMerge(const SOfficeRange& oRange)
{
    m_vecMerges.erase(std::remove_if(m_vecMerges.begin(), m_vecMerges.end(),
                                     [&](const SOfficeRange& o) { return o.intersects(oRange); }),
                      m_vecMerges.end());
    if (oRange.cellCount() > 1)
        m_vecMerges.append(oRange);
}

double COfficeSheet::columnWidth(int iCol) const
{
    for (const auto& o : m_vecCols)
        if (iCol >= o.iFirst && iCol <= o.iLast)
            return o.dWidth;
    return -1;
}

// Cuts the column out of the span that covers it, then adds it with its own width. With columns 2
// to 5 at width 10, setting column 3 to 20 leaves 2 at 10, 3 at 20 and 4 to 5 at 10. A negative
// width leaves a gap, which columnWidth reports as -1.
void COfficeSheet::setColumnWidth(int iCol, double dWidth)
{
    QVector<SOfficeColSpan> vecNew;
    for (const auto& o : m_vecCols) {
        if (iCol < o.iFirst || iCol > o.iLast) {
            vecNew.append(o);
            continue;
        }
        if (o.iFirst < iCol)
            vecNew.append({o.iFirst, iCol - 1, o.dWidth});
        if (o.iLast > iCol)
            vecNew.append({iCol + 1, o.iLast, o.dWidth});
    }
    if (dWidth >= 0)
        vecNew.append({iCol, iCol, dWidth});
    std::sort(vecNew.begin(), vecNew.end(),
              [](const SOfficeColSpan& a, const SOfficeColSpan& b) { return a.iFirst < b.iFirst; });
    m_vecCols = vecNew;
}

void COfficeSheet::addColumnSpan(const SOfficeColSpan& o)
{
    for (const auto& e : m_vecCols)
        if (!(o.iLast < e.iFirst || o.iFirst > e.iLast))
            return; // overlapping spans: the first one wins
    m_vecCols.append(o);
    std::sort(m_vecCols.begin(), m_vecCols.end(),
              [](const SOfficeColSpan& a, const SOfficeColSpan& b) { return a.iFirst < b.iFirst; });
}

double COfficeSheet::rowHeight(int iRow) const
{
    return m_mapRowHeights.value(iRow, -1);
}

void COfficeSheet::setRowHeight(int iRow, double dHeight)
{
    if (dHeight < 0)
        m_mapRowHeights.remove(iRow);
    else
        m_mapRowHeights.insert(iRow, dHeight);
}
