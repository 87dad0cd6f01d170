#pragma once
// Workbooks read and written by openpyxl (and legacy .xls workbooks written by
// xlwt) under the system interpreter, as a reader and writer independent of
// the program's own (the interpreter is $VT_SYSTEM_PYTHON3, which every test's
// environment names).

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace TvOpenpyxl {

// The system interpreter, where Debian's openpyxl lives.
QString python();
// Runs a Python snippet with arguments and standard input; its standard output,
// or a null array when it failed (its error output is logged).
QByteArray run(const QString& strCode, const QStringList& listArgs, const QByteArray& baInput = QByteArray());
// Writes rows (arrays of numbers, texts or nulls) as the only sheet of a new workbook.
bool writeRows(const QString& strPath, const QJsonArray& rows);
// The first sheet's cells as rows of values (numbers, texts, nulls); empty when
// the workbook cannot be read.
QJsonArray readRows(const QString& strPath);
// Writes a legacy .xls workbook with xlwt (Debian's python3-xlwt): sheets is an
// array of {"name": text, "rows": [[cell, ...], ...]}, a cell a number, a text,
// null, or {"date": "YYYY-MM-DD"} for a date cell.
bool writeXls(const QString& strPath, const QJsonArray& sheets);
// writeRows, or for a name ending in ".xls" writeXls with one sheet "Sheet1".
bool writeRowsByName(const QString& strPath, const QJsonArray& rows);

} // namespace TvOpenpyxl
