#pragma once
// The history files the graphs export and the power history reads back: a
// caption line or row [x caption, y caption] followed by one line or row per
// point. CSV text is written with QString::number('g', 6) values, no quotes,
// no blanks; a spreadsheet gets the same rectangle from cell A1. Reading back
// takes a first line of exactly two fields as the caption line, every further
// line of exactly two fields as a point (a field that is not a finite number
// reads 0) and skips every other line.

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class CPMExcel;

// What a history file holds.
struct SHistoryFileData
{
    QVector<double> vecX;
    QVector<double> vecY;
    bool bHasCaption = false;
    QString strYCaption;
};

class CTvPmHistoryFile
{
    Q_DECLARE_TR_FUNCTIONS(CTvPmHistoryFile)

public:
    // Progress of a write, 0 to 90 as rows are built.
    using ProgressFn = std::function<void(int)>;

    // Longest CSV text read back: a full sheet's rows at a generous 64
    // characters a line (an exported line takes at most 28). A longer file is
    // no history this program wrote, and reading it whole could exhaust the
    // memory.
    static constexpr qint64 kMaxCsvChars = qint64(1048576) * 64;

    // "<dir>/<name>_MM-dd hh：mm" without extension (the colon is the
    // full-width one, which file systems accept).
    static QString fileBaseName(const QString& strAbsDir, const QString& strHostName, const QDateTime& oWhen);
    // Most names tried for one export in one second before it gives up.
    static constexpr int kMaxSameName = 999;
    // The path an export writes to without replacing an earlier file: the
    // minute name when no file holds it, else the name with the seconds
    // ("..._MM-dd hh：mm：ss"), else that name with "_2", "_3" and so on.
    // Empty when every name up to kMaxSameName is taken.
    static QString freeFilePath(const QString& strAbsDir, const QString& strHostName, const QDateTime& oWhen,
                                const QString& strSuffix);
    // An instrument's name as part of a file name: separators, reserved and
    // control characters and leading dots become '_', trailing dots and blanks
    // go, and the length is bounded: the name cannot leave the folder, hide
    // the file or be refused.
    static QString fileNamePart(const QString& strName);

    // The CSV text of the points (index i present in both vectors), with the
    // caption line when there are exactly two captions.
    static QString csvText(const QVariantList& listCaptions, const QVector<double>& vecX,
                           const QVector<double>& vecY, const ProgressFn& fnProgress = ProgressFn());
    // The instrument's 32-bit values as the decimals they stand for (see
    // M_SingleToDecimal): a workbook then holds -59.94883, not the widened
    // -59.948829650878906. Values that are no float stay as they are.
    static void toSingleDecimals(QVector<double>& vecValues);
    // Rows for CPMExcel::setRangeFillValue: caption row, then numbers.
    static QVariantList sheetRows(const QVariantList& listCaptions, const QVector<double>& vecX,
                                  const QVector<double>& vecY, const ProgressFn& fnProgress = ProgressFn());

    // Writes a CSV file in one step: the file appears complete or not at all,
    // and an earlier file of that name stays until the new one is complete.
    // false with a reason in strError on any failure.
    static bool writeCsv(const QString& strPath, const QVariantList& listCaptions,
                         const QVector<double>& vecX, const QVector<double>& vecY,
                         const ProgressFn& fnProgress, QString& strError);
    // Whether iRows rows fit one sheet of a workbook; when not, strError
    // says so for the file strPath.
    static bool fitsSheet(qint64 iRows, const QString& strPath, QString& strError);
    // Writes the rows into the workbook (opened or created for writing) and
    // saves it. The sheet's earlier content is cleared first, so no row of an
    // older export survives below shorter new data. false when the workbook
    // could not be opened, filled or saved (the spreadsheet object shows its
    // own message for open and save failures; strError names fill failures).
    static bool writeXlsx(CPMExcel& oExcel, const QString& strPath, const QVariantList& listRows,
                          QString& strError);

    // Most points a history holds: the rows of one sheet, as the export writes
    // no more. A longer file is no history this program wrote.
    static constexpr int kMaxPoints = 1048576;
    // Most characters of one CSV line (an exported line takes at most 28).
    static constexpr int kMaxCsvLineChars = 4096;

    // Reading back. The CSV text is taken line by line straight into points.
    static SHistoryFileData parseCsvText(const QString& strText);
    // Reads a CSV history file line by line. false when it cannot be opened
    // or is no regular file (a FIFO, a device); true with no points when it
    // is no history: more than kMaxCsvChars characters, more than kMaxPoints
    // points or a line longer than kMaxCsvLineChars.
    static bool readCsvFile(const QString& strPath, SHistoryFileData& data);
    static SHistoryFileData parseSheetRows(const QVariant& varRows);
    // Value axis kind of a caption: watts (4) when it holds "W" or "%", else linear (3).
    static int yAxisKindOfCaption(const QString& strCaption);
    // Whether a path is read as CSV text (it contains ".csv", case-sensitive).
    static bool isCsvPath(const QString& strPath);

private:
    // The caption's text and the point a caption line or row and a data line
    // or row give.
    static void setCaption(SHistoryFileData& data, const QString& strYCaption);
    static void appendPoint(SHistoryFileData& data, double dX, double dY);
    // One line of CSV text: the caption when it is the first, else a point.
    static void takeCsvLine(SHistoryFileData& data, const QStringRef& oLine, bool bFirst);
};
