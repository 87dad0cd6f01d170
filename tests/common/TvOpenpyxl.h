#pragma once
// Workbooks read and written by openpyxl under the system interpreter, as a
// reader and writer independent of the program's own (the interpreter is
// $VT_SYSTEM_PYTHON3, which every test's environment names).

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

} // namespace TvOpenpyxl
