#pragma once

#include "COfficeCellRef.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

struct SOfficeCell
{
    QVariant oValue;    // double, bool or QString; invalid when empty
    QString strFormula; // kept from files so a re-save does not flatten it
    int iStyle = 0;     // index into the workbook's style table
};

struct SOfficeColSpan
{
    int iFirst = 0; // 0-based, inclusive
    int iLast = 0;
    double dWidth = 0; // in characters, as the file stores it
};

// One worksheet: sparse cells (only cells with a value or a format are held),
// merged ranges, column widths and row heights.
class COfficeSheet
{
public:
    explicit COfficeSheet(const QString& strName) : m_strName(strName) {}

    QString name() const { return m_strName; }
    void setName(const QString& str) { m_strName = str; }

    static quint64 key(int iRow, int iCol) { return (quint64(quint32(iRow)) << 32) | quint32(iCol); }
    static int keyRow(quint64 k) { return int(k >> 32); }
    static int keyCol(quint64 k) { return int(k & 0xffffffffu); }
    static bool inSheet(int iRow, int iCol);
    // The stored form of a value: numbers become double, dates serial days,
    // texts stay texts; empty texts and null values clear the cell.
    static QVariant normalizeValue(const QVariant& v);

    const SOfficeCell* cell(int iRow, int iCol) const;
    QVariant value(int iRow, int iCol) const;
    int style(int iRow, int iCol) const;
    // False when the cell lies outside the sheet or the sheet is full.
    bool setValue(int iRow, int iCol, const QVariant& v);
    bool setFormula(int iRow, int iCol, const QString& strFormula);
    bool setStyle(int iRow, int iCol, int iStyle);
    void clearContents(const SOfficeRange& oRange);
    void clearAllContents();
    // Bounding box of the held cells and merged areas; false for an empty sheet.
    bool usedRange(SOfficeRange& oRange) const;
    const QMap<quint64, SOfficeCell>& cells() const { return m_mapCells; }
    qint64 cellCount() const { return m_mapCells.size(); }

    const QVector<SOfficeRange>& merges() const { return m_vecMerges; }
    // Replaces the merges it overlaps.
    void addMerge(const SOfficeRange& oRange);

    double columnWidth(int iCol) const; // < 0: default width
    void setColumnWidth(int iCol, double dWidth);
    void addColumnSpan(const SOfficeColSpan& o);
    const QVector<SOfficeColSpan>& columnSpans() const { return m_vecCols; }

    double rowHeight(int iRow) const;            // < 0: default height
    void setRowHeight(int iRow, double dHeight); // < 0 restores the default
    const QMap<int, double>& rowHeights() const { return m_mapRowHeights; }

private:
    void dropIfEmpty(QMap<quint64, SOfficeCell>::iterator it);
    // Clears value and formula of a cell (a cell without format goes); the next cell.
    QMap<quint64, SOfficeCell>::iterator clearContent(QMap<quint64, SOfficeCell>::iterator it);
    // Applies fnSet to the cell, made when needed (within the cell limit): a
    // change that leaves the cell empty (bEmpty) needs no new one, and a cell
    // left empty goes.
    bool editCell(int iRow, int iCol, bool bEmpty, const std::function<void(SOfficeCell&)>& fnSet);

    QString m_strName;
    QMap<quint64, SOfficeCell> m_mapCells;
    QVector<SOfficeRange> m_vecMerges;
    QVector<SOfficeColSpan> m_vecCols;
    QMap<int, double> m_mapRowHeights;
};
