#pragma once
// The files of a correction table: CSV text (frequency in GHz, offset in dB, three
// decimals, no heading) and spreadsheets through the office export class (the
// same two columns as numbers, full precision, from the first row).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class CPMExcel;

class CTvPmCorrFile
{
public:
    enum EWriteResult
    {
        EWR_DONE = 0,
        EWR_NOT_OPENED, // the file could not be opened for writing (nothing written)
        EWR_FAILED      // writing or saving failed; an existing file keeps its content
    };

    // A ".csv" name (any case) is a CSV file, every other one a spreadsheet.
    static bool isCsvPath(const QString& path);

    // Most characters of one CSV line taken at once; a longer line comes in
    // pieces (none of which is a point of any table).
    static constexpr int kMaxCsvLineChars = 4096;

    // Hands the lines of a CSV file to onLine one by one, at "\n", empty ones
    // included (a byte order mark at the start is not part of the first line),
    // until onLine returns false, the file ends or OfficeLimits::kMaxRows lines
    // were handed. false, with nothing handed, when the file cannot be opened,
    // is no regular file (a FIFO, a device) or is larger than
    // OfficeLimits::kMaxCsvBytes.
    static bool readCsvLines(const QString& path, const std::function<bool(const QString&)>& onLine);
    // The rows of the current sheet's used range, each a list of cell values;
    // false when the workbook does not open. The workbook is closed again.
    static bool readSheetRows(CPMExcel* pExcel, const QString& path, QVariantList& rows);

    // One line per point, as far as both lists reach.
    static EWriteResult writeCsv(const QString& path, const QList<double>& freqHz,
                                 const QList<double>& gainPercent);
    // The points into the current sheet (cleared first); the workbook is saved
    // and closed.
    static EWriteResult writeSheet(CPMExcel* pExcel, const QString& path, const QList<double>& freqHz,
                                   const QList<double>& gainPercent);

    // "f,g" of the CSV file for one point (GHz and dB, three decimals).
    static QString csvLine(double freqHz, double gainPercent);
    // The offset in decibels a spreadsheet cell holds: the shortest decimal
    // that stands for the same single-precision percentage, the precision
    // the instrument keeps. 141.2537545 % is 1.5 dB, not the
    // 1.5000000011598686 its ten digits give; an offset without a finite
    // decibel value stays as it is.
    static double sheetDb(double gainPercent);
};
