/*
 * Converts between CSV text and a sparse sheet. Reading decodes the whole file first, then walks
 * it character by character, storing a cell at each comma or line end; empty fields advance the
 * position but store nothing. Writing goes through the stored cells in order and fills the gaps
 * with commas and blank lines. Numbers pass through fieldValue on the way in and formatNumber on
 * the way out, so a finite double survives the round trip.
 */
#include "CCsvCodec.h"

#include "COfficeZip.h"
#include "CTvSysReadFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextCodec>
#include <cmath>

namespace CCsvCodec {

namespace {

// Only a text starting with a digit, sign or point is tried as a number: "1e3" becomes 1000, while
// "inf" stays text. The finite test keeps "-INF" as text too.
QVariant fieldValue(const QString& str)
{
    if (str.isEmpty())
        return QVariant();
    bool bOk = false;
    const QChar c0 = str.at(0);
    if (c0.isDigit() || c0 == QLatin1Char('-') || c0 == QLatin1Char('+') || c0 == QLatin1Char('.')) {
        const double d = QLocale::c().toDouble(str, &bOk);
        if (bOk && std::isfinite(d))
            return d;
    }
    return str;
}

// Inner quotes are doubled, so 5" pipe is written as "5"" pipe". Spaces at either end also call
// for quotes.
QString quoteField(const QString& str)
{
    if (str.contains(QLatin1Char(',')) || str.contains(QLatin1Char('"')) || str.contains(QLatin1Char('\n')) ||
        str.contains(QLatin1Char('\r')) ||
        (!str.isEmpty() && (str.front().isSpace() || str.back().isSpace()))) {
        QString s = str;
        s.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    return str;
}

} // namespace

QString formatNumber(double d)
{
    if (!std::isfinite(d))
        return std::isnan(d) ? QStringLiteral("NaN")
                             : (d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    // The shortest digits that read back to the same double: 0.1 gives "0.1", not a long tail of
    // digits.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

SOfficeResult read(const QString& strPath, COfficeSheet& oSheet)
{
    QFile oFile;
    if (!QFileInfo::exists(strPath))
        return SOfficeResult::fail(OFFICE_ERR_NOT_FOUND, QStringLiteral("%1 does not exist").arg(strPath));
    // Only a regular file: a FIFO would wait in open(), and a device such as
    // /dev/zero has size 0 and never ends.
    switch (CTvSysReadFile::open(oFile, strPath, OfficeLimits::kMaxCsvBytes)) {
    case CTvSysReadFile::ERF_OK:
        break;
    case CTvSysReadFile::ERF_TOO_LARGE:
        return SOfficeResult::fail(
            OFFICE_ERR_TOO_LARGE,
            QStringLiteral("%1 is larger than %2 bytes").arg(strPath).arg(OfficeLimits::kMaxCsvBytes));
    case CTvSysReadFile::ERF_NOT_REGULAR:
        return SOfficeResult::fail(OFFICE_ERR_READ, QStringLiteral("cannot read %1: not a regular file").arg(strPath));
    default:
        return SOfficeResult::fail(OFFICE_ERR_READ, QStringLiteral("cannot read %1").arg(strPath));
    }
    // The read is capped as well, because the file may grow after its size was checked.
    QByteArray oData = oFile.read(OfficeLimits::kMaxCsvBytes + 1);
    // Removed before decoding, so the mark cannot become part of cell A1, not even when the
    // GB18030 fallback decodes these bytes.
    if (oData.startsWith("\xEF\xBB\xBF"))
        oData.remove(0, 3);
    QTextCodec::ConverterState oState;
    QString strText = QTextCodec::codecForName("UTF-8")->toUnicode(oData.constData(), oData.size(), &oState);
    // One invalid UTF-8 sequence is enough to decode the whole file again as GB18030, or as
    // Latin-1 when Qt lacks that codec.
    if (oState.invalidChars > 0) {
        QTextCodec* pGb = QTextCodec::codecForName("GB18030");
        strText = pGb ? pGb->toUnicode(oData) : QString::fromLatin1(oData);
    }
    oData.clear();

    int iRow = 0, iCol = 0;
    QString strField;
    bool bQuoted = false, bInQuotes = false, bAny = false;
    const int n = strText.size();
    // Stores the finished field and resets the field state; moving iRow and iCol is left to the
    // caller. The limits are checked before the value, so even an empty field beyond them fails
    // the read. Quotes do not keep a number as text: "12" in quotes is stored as 12.
    auto flushField = [&]() -> bool {
        if (iRow >= OfficeLimits::kMaxRows || iCol >= OfficeLimits::kMaxCols)
            return false;
        const QVariant v =
            bQuoted ? (strField.isEmpty() ? QVariant() : fieldValue(strField)) : fieldValue(strField);
        if (v.isValid() && !oSheet.setValue(iRow, iCol, v))
            return false;
        strField.clear();
        bQuoted = false;
        return true;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = strText.at(i);
        bAny = true;
        if (bInQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote character, and the extra ++i
                // skips its second half. A single one ends the quoted part; what follows up to the
                // comma is still added to the field.
                if (i + 1 < n && strText.at(i + 1) == QLatin1Char('"')) {
                    strField.append(c);
                    ++i;
                } else {
                    bInQuotes = false;
                }
            } else {
                strField.append(c);
            }
            continue;
        }
        // A quote opens a quoted field only at its very start; in 5"x it is an ordinary character.
        if (c == QLatin1Char('"') && strField.isEmpty() && !bQuoted) {
            bInQuotes = bQuoted = true;
        } else if (c == QLatin1Char(',')) {
            if (!flushField())
                return SOfficeResult::fail(
                    OFFICE_ERR_TOO_LARGE,
                    QStringLiteral("%1 holds more cells than a sheet can").arg(strPath));
            ++iCol;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end, a lone CR or LF as one each.
            if (c == QLatin1Char('\r') && i + 1 < n && strText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!flushField())
                return SOfficeResult::fail(
                    OFFICE_ERR_TOO_LARGE,
                    QStringLiteral("%1 holds more cells than a sheet can").arg(strPath));
            ++iRow;
            iCol = 0;
            bAny = false;
        } else {
            strField.append(c);
        }
    }
    // Flushes a last line that has no line end, or an unclosed quoted field. After a final line
    // end bAny is false: a file of exactly kMaxRows lines would otherwise fail here on a row that
    // does not exist.
    if (bAny && !flushField())
        return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                   QStringLiteral("%1 holds more cells than a sheet can").arg(strPath));
    return {};
}

SOfficeResult write(const QString& strPath, const COfficeSheet& oSheet)
{
    QByteArray oOut;
    SOfficeRange oUsed;
    if (oSheet.usedRange(oUsed)) {
        // Widened to 64 bits before multiplying. The limit matters because a single cell far down
        // would make the loop write a line for every row above it.
        const qint64 iCells = qint64(oUsed.iRow1 + 1) * qint64(oUsed.iCol1 + 1);
        if (iCells > OfficeLimits::kMaxRangeCells)
            return SOfficeResult::fail(
                OFFICE_ERR_TOO_LARGE,
                QStringLiteral("sheet spans %1 cells, too many for a CSV file").arg(iCells));
        int iLastRow = -1;
        int iLastCol = -1;
        QString strLine;
        auto endLine = [&]() {
            oOut.append(strLine.toUtf8());
            oOut.append("\r\n");
            strLine.clear();
        };
        // Relies on cells() running row by row and left to right, as iLastRow and iLastCol only
        // move forward. With values in B1, D1 and A3 the lines are ",b,,d", an empty one and "a";
        // rows are not padded to equal length.
        for (auto it = oSheet.cells().constBegin(); it != oSheet.cells().constEnd(); ++it) {
            const QVariant& v = it.value().oValue;
            if (!v.isValid())
                continue;
            const int r = COfficeSheet::keyRow(it.key());
            const int c = COfficeSheet::keyCol(it.key());
            while (iLastRow < r) {
                if (iLastRow >= 0)
                    endLine();
                ++iLastRow;
                iLastCol = -1;
            }
            // The first value in a row needs one comma per column before it, later ones the
            // distance from the previous value: D after B gives 3 - 1 = 2.
            for (int k = (iLastCol < 0 ? c : c - iLastCol); k > 0; --k)
                strLine.append(QLatin1Char(','));
            iLastCol = c;
            if (v.userType() == QMetaType::Double)
                strLine.append(formatNumber(v.toDouble()));
            else if (v.userType() == QMetaType::Bool)
                strLine.append(v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            else
                strLine.append(quoteField(v.toString()));
        }
        // The loop ends a line only when a later row begins, so the last one is still pending
        // here.
        if (iLastRow >= 0)
            endLine();
    }
    return officeWriteFileAtomic(strPath, oOut);
}

} // namespace CCsvCodec
