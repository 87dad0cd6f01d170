/*
 * Hands workbook jobs to short Python snippets: run() starts the interpreter with the snippet
 * after -c, feeds it JSON on standard input and collects what it prints, while the workbook's path
 * travels as sys.argv[1]. The writers judge success by whether run() returned a null array, so the
 * difference between null and empty must be kept. Each run() starts its own process and blocks
 * until that ends or a time-out passes.
 */
#include "TvOpenpyxl.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace TvOpenpyxl {

QString python()
{
    const QString strEnv = qEnvironmentVariable("VT_SYSTEM_PYTHON3");
    return strEnv.isEmpty() ? QStringLiteral("/usr/bin/python3") : strEnv;
}

QByteArray run(const QString& strCode, const QStringList& listArgs, const QByteArray& baInput)
{
    QProcess oProc;
    oProc.start(python(), QStringList{QStringLiteral("-c"), strCode} + listArgs);
    if (!oProc.waitForStarted(30000)) {
        qWarning().noquote() << "cannot start" << python() << oProc.errorString();
        return QByteArray();
    }
    oProc.write(baInput);
    // json.load(sys.stdin) reads to the end of input; with the channel left open the snippet would
    // wait until the time-out.
    oProc.closeWriteChannel();
    // A time-out, a crash and a non-zero exit all count as failure; an uncaught Python exception
    // exits with 1.
    if (!oProc.waitForFinished(120000) || oProc.exitStatus() != QProcess::NormalExit ||
        oProc.exitCode() != 0) {
        qWarning().noquote() << "python failed:" << oProc.readAllStandardError();
        return QByteArray();
    }
    // A snippet that prints nothing still succeeded.
    const QByteArray baOut = oProc.readAllStandardOutput();
    // The writing snippets print nothing, and a null array here would make writeRows and writeXls
    // report failure.
    return baOut.isNull() ? QByteArray("") : baOut;
}

bool writeRows(const QString& strPath, const QJsonArray& rows)
{
    static const QString kWrite = QStringLiteral("import json, sys, openpyxl\n"
                                                 "wb = openpyxl.Workbook()\n"
                                                 "for r in json.load(sys.stdin): wb.active.append(r)\n"
                                                 "wb.save(sys.argv[1])\n");
    return !run(kWrite, {strPath}, QJsonDocument(rows).toJson(QJsonDocument::Compact)).isNull();
}

QJsonArray readRows(const QString& strPath)
{
    static const QString kRead =
        QStringLiteral("import json, sys, openpyxl\n"
                       "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                       "json.dump([list(r) for r in ws.iter_rows(values_only=True)], sys.stdout)\n");
    // A failed run gives a null array, which parses to a null document with an empty array.
    return QJsonDocument::fromJson(run(kRead, {strPath})).array();
}

bool writeXls(const QString& strPath, const QJsonArray& sheets)
{
    // A null cell is skipped but keeps its column: [1, null, 3] fills columns A and C.
    static const QString kWrite =
        QStringLiteral("import datetime, json, sys, xlwt\n"
                       "wb = xlwt.Workbook(encoding='utf-8')\n"
                       "date = xlwt.easyxf(num_format_str='yyyy-mm-dd')\n"
                       "for s in json.load(sys.stdin):\n"
                       "    ws = wb.add_sheet(s['name'])\n"
                       "    for r, row in enumerate(s['rows']):\n"
                       "        for c, v in enumerate(row):\n"
                       "            if isinstance(v, dict):\n"
                       "                ws.write(r, c, datetime.date.fromisoformat(v['date']), date)\n"
                       "            elif v is not None:\n"
                       "                ws.write(r, c, v)\n"
                       "wb.save(sys.argv[1])\n");
    return !run(kWrite, {strPath}, QJsonDocument(sheets).toJson(QJsonDocument::Compact)).isNull();
}

bool writeRowsByName(const QString& strPath, const QJsonArray& rows)
{
    // The comparison is case-sensitive, so a name ending in ".XLS" goes to openpyxl.
    if (!strPath.endsWith(QLatin1String(".xls")))
        return writeRows(strPath, rows);
    return writeXls(strPath, {QJsonObject{{"name", "Sheet1"}, {"rows", rows}}});
}

} // namespace TvOpenpyxl
