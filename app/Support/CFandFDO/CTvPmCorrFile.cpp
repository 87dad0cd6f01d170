#include "CTvPmCorrFile.h"

#include "CPMExcel.h"
#include "OfficeStatus.h"
#include "CTvSysReadFile.h"
#include "CTvSysSaveFile.h"
#include "TvPmCorrUnits.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace {
// A cell holds a finite number; an offset without one (a factor of 0 % is -inf
// dB) goes in as its text, so the workbook stays valid.
QVariant sheetValue(double dValue)
{
    return std::isfinite(dValue) ? QVariant(dValue) : QVariant(QString::number(dValue));
}
} // namespace

double CTvPmCorrFile::sheetDb(double gainPercent)
{
    const double dDb = corrPercentToDb(gainPercent);
    if (!std::isfinite(dDb) || std::fabs(gainPercent) > std::numeric_limits<float>::max())
        return dDb;
    const float fHeld = static_cast<float>(gainPercent);
    for (int iDigits = 1; iDigits < 17; ++iDigits) {
        const double dShort = QString::number(dDb, 'g', iDigits).toDouble();
        if (static_cast<float>(corrDbToPercent(dShort)) == fHeld)
            return dShort;
    }
    return dDb;
}

bool CTvPmCorrFile::isCsvPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

bool CTvPmCorrFile::readCsvLines(const QString& path, const std::function<bool(const QString&)>& onLine)
{
    // A file larger than any table the office layer reads is not one.
    QFile file;
    if (CTvSysReadFile::open(file, path, OfficeLimits::kMaxCsvBytes, QIODevice::Text) != CTvSysReadFile::ERF_OK)
        return false;
    // A spreadsheet program saves CSV files with a byte order mark; the stream
    // drops it so that the first line still converts.
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);
    // Line by line, so that what is held stays one line, however the file is
    // made up; an empty file is one empty line.
    int iLines = 0;
    do {
        if (!onLine(stream.readLine(kMaxCsvLineChars)))
            break;
    } while (++iLines < OfficeLimits::kMaxRows && !stream.atEnd());
    return true;
}

bool CTvPmCorrFile::readSheetRows(CPMExcel* pExcel, const QString& path, QVariantList& rows)
{
    const bool bOpened = pExcel->open(path, 1);
    if (bOpened)
        rows = pExcel->readUsedRange().toList();
    pExcel->close();
    return bOpened;
}

QString CTvPmCorrFile::csvLine(double freqHz, double gainPercent)
{
    return QString::number(freqHz / 1e9, 'f', 3) + QLatin1Char(',') +
           QString::number(corrPercentToDb(gainPercent), 'f', 3);
}

CTvPmCorrFile::EWriteResult CTvPmCorrFile::writeCsv(const QString& path, const QList<double>& freqHz,
                                                    const QList<double>& gainPercent)
{
    // Written beside the target and renamed over it at the end, so a failed
    // export never leaves a cut file in place of a good one.
    QByteArray text;
    const int iCount = qMin(freqHz.size(), gainPercent.size());
    for (int i = 0; i < iCount; ++i)
        text += csvLine(freqHz.at(i), gainPercent.at(i)).toLatin1() + '\n';
    if (!CTvSysSaveFile::replace(path, text))
        return EWR_FAILED;
    return EWR_DONE;
}

CTvPmCorrFile::EWriteResult CTvPmCorrFile::writeSheet(CPMExcel* pExcel, const QString& path,
                                                      const QList<double>& freqHz,
                                                      const QList<double>& gainPercent)
{
    if (!pExcel->open(path, 3)) {
        pExcel->close();
        return EWR_NOT_OPENED;
    }
    bool bOk = pExcel->clearUsedRange();
    const int iCount = qMin(freqHz.size(), gainPercent.size());
    for (int i = 0; i < iCount && bOk; ++i) {
        bOk = pExcel->setCellContent(i, 0, freqHz.at(i) / 1e9, CPMExcel::NF_GENERAL) &&
              pExcel->setCellContent(i, 1, sheetValue(sheetDb(gainPercent.at(i))),
                                     CPMExcel::NF_GENERAL);
    }
    // One save, by close(), and only of a complete sheet: a cell that failed
    // leaves the file as it was.
    if (!bOk) {
        pExcel->discard();
        return EWR_FAILED;
    }
    return pExcel->close() ? EWR_DONE : EWR_FAILED;
}
