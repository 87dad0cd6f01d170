#include "CTvPmHistoryFile.h"

#include "CTvSysReadFile.h"
#include "CTvSysSaveFile.h"

#include "CPMExcel.h"
#include "OfficeStatus.h"
#include "TvPmPlotTypes.h"
#include "pmtv.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace {

// Longest instrument name kept in a file name: with the date part and the
// extension the name stays far below the 255 bytes file systems allow.
constexpr int kMaxNameChars = 100;
static_assert(CTvPmHistoryFile::kMaxCsvChars == qint64(OfficeLimits::kMaxRows) * 64,
              "a CSV history holds at most the rows of one sheet");

QString valueText(double dValue)
{
    return QString::number(dValue, 'g', 6);
}

} // namespace

QString CTvPmHistoryFile::fileNamePart(const QString& strName)
{
    static const QString kReserved = QStringLiteral("/\\:*?\"<>|");
    QString strOut;
    strOut.reserve(strName.size());
    for (const QChar c : strName) {
        const bool bBad = c.unicode() < 0x20 || c.unicode() == 0x7F || kReserved.contains(c);
        strOut.append(bBad ? QLatin1Char('_') : c);
    }
    strOut.truncate(kMaxNameChars);
    while (!strOut.isEmpty() && (strOut.endsWith(QLatin1Char('.')) || strOut.endsWith(QLatin1Char(' '))))
        strOut.chop(1);
    // A leading dot would hide the export from the file browser.
    for (int i = 0; i < strOut.size() && strOut.at(i) == QLatin1Char('.'); ++i)
        strOut[i] = QLatin1Char('_');
    return strOut;
}

QString CTvPmHistoryFile::fileBaseName(const QString& strAbsDir, const QString& strHostName,
                                       const QDateTime& oWhen)
{
    return strAbsDir + QLatin1Char('/') + fileNamePart(strHostName) + QLatin1Char('_') +
           oWhen.toString(QStringLiteral("MM-dd hh\uFF1Amm"));
}

QString CTvPmHistoryFile::freeFilePath(const QString& strAbsDir, const QString& strHostName,
                                       const QDateTime& oWhen, const QString& strSuffix)
{
    // A file (or link) under a name takes it, an earlier export or not:
    // nothing that is there gets replaced. A folder in the way is no
    // export; writing there fails and says so.
    const auto isTaken = [](const QString& strPath) {
        const QFileInfo fi(strPath);
        return fi.isSymLink() || (fi.exists() && !fi.isDir());
    };
    const QString strMinute = fileBaseName(strAbsDir, strHostName, oWhen);
    if (!isTaken(strMinute + strSuffix))
        return strMinute + strSuffix;
    const QString strSecond = strMinute + oWhen.toString(QStringLiteral("\uFF1Ass"));
    for (int n = 1; n <= kMaxSameName; ++n) {
        const QString strPath =
            n == 1 ? strSecond + strSuffix : QStringLiteral("%1_%2%3").arg(strSecond).arg(n).arg(strSuffix);
        if (!isTaken(strPath))
            return strPath;
    }
    return QString();
}

QString CTvPmHistoryFile::csvText(const QVariantList& listCaptions, const QVector<double>& vecX,
                                  const QVector<double>& vecY, const ProgressFn& fnProgress)
{
    const int n = qMin(vecX.size(), vecY.size());
    QString strText;
    strText.reserve(32 * (n + 1));
    if (listCaptions.size() == 2)
        strText += listCaptions.at(0).toString() + QLatin1Char(',') + listCaptions.at(1).toString() +
                   QLatin1Char('\n');
    for (int i = 0; i < n; ++i) {
        strText += valueText(vecX.at(i)) + QLatin1Char(',') + valueText(vecY.at(i)) + QLatin1Char('\n');
        if (fnProgress)
            fnProgress(int(qint64(i) * 90 / n));
    }
    return strText;
}

void CTvPmHistoryFile::toSingleDecimals(QVector<double>& vecValues)
{
    for (double& dValue : vecValues) {
        if (std::fabs(dValue) > std::numeric_limits<float>::max())
            continue;
        const float fValue = static_cast<float>(dValue);
        if (static_cast<double>(fValue) == dValue)
            dValue = M_SingleToDecimal(fValue);
    }
}

QVariantList CTvPmHistoryFile::sheetRows(const QVariantList& listCaptions, const QVector<double>& vecX,
                                         const QVector<double>& vecY, const ProgressFn& fnProgress)
{
    const int n = qMin(vecX.size(), vecY.size());
    QVariantList listRows;
    listRows.reserve(n + 1);
    if (listCaptions.size() == 2)
        listRows.append(QVariant(QVariantList{listCaptions.at(0).toString(), listCaptions.at(1).toString()}));
    for (int i = 0; i < n; ++i) {
        listRows.append(QVariant(QVariantList{vecX.at(i), vecY.at(i)}));
        if (fnProgress)
            fnProgress(int(qint64(i) * 90 / n));
    }
    return listRows;
}

bool CTvPmHistoryFile::writeCsv(const QString& strPath, const QVariantList& listCaptions,
                                const QVector<double>& vecX, const QVector<double>& vecY,
                                const ProgressFn& fnProgress, QString& strError)
{
    return CTvSysSaveFile::replace(strPath, csvText(listCaptions, vecX, vecY, fnProgress).toUtf8(), &strError);
}

bool CTvPmHistoryFile::fitsSheet(qint64 iRows, const QString& strPath, QString& strError)
{
    if (iRows <= OfficeLimits::kMaxRows)
        return true;
    strError = tr("数据点过多，超出工作表的行数上限：%1").arg(QDir::toNativeSeparators(strPath));
    return false;
}

bool CTvPmHistoryFile::writeXlsx(CPMExcel& oExcel, const QString& strPath, const QVariantList& listRows,
                                 QString& strError)
{
    // Checked before the workbook is touched: a fill that cannot fit would
    // otherwise leave the cleared sheet to be saved.
    if (!fitsSheet(listRows.size(), strPath, strError))
        return false;
    if (!oExcel.open(strPath, 3))
        return false;
    bool bFilled = oExcel.clearUsedRange();
    if (bFilled && !listRows.isEmpty())
        bFilled = oExcel.setRangeFillValue(listRows);
    if (!bFilled)
        strError = tr("无法写入数据：%1").arg(QDir::toNativeSeparators(strPath));
    // One write, at the close; the workbook layer replaces the file only when
    // the whole new file could be written.
    const bool bSaved = oExcel.close();
    return bFilled && bSaved;
}

SHistoryFileData CTvPmHistoryFile::parseCsvText(const QString& strText)
{
    SHistoryFileData data;
    // Lines split at "\n" with empty parts kept; a line of exactly two fields
    // holds exactly one comma.
    for (int iStart = 0, iLine = 0; iStart <= strText.size(); ++iLine) {
        int iEnd = strText.indexOf(QLatin1Char('\n'), iStart);
        if (iEnd < 0)
            iEnd = strText.size();
        takeCsvLine(data, strText.midRef(iStart, iEnd - iStart), iLine == 0);
        iStart = iEnd + 1;
    }
    return data;
}

void CTvPmHistoryFile::takeCsvLine(SHistoryFileData& data, const QStringRef& oLine, bool bFirst)
{
    const int iComma = oLine.indexOf(QLatin1Char(','));
    if (iComma < 0 || oLine.indexOf(QLatin1Char(','), iComma + 1) >= 0)
        return;
    const QStringRef oSecond = oLine.mid(iComma + 1);
    if (bFirst)
        setCaption(data, oSecond.toString());
    else
        appendPoint(data, oLine.left(iComma).toDouble(), oSecond.toDouble());
}

bool CTvPmHistoryFile::readCsvFile(const QString& strPath, SHistoryFileData& data)
{
    data = SHistoryFileData();
    // A UTF-8 character takes at least one byte: a larger file holds too many.
    QFile file;
    const CTvSysReadFile::EOpen eOpen = CTvSysReadFile::open(file, strPath, kMaxCsvChars, QIODevice::Text);
    if (eOpen == CTvSysReadFile::ERF_TOO_LARGE)
        return true; // nothing read: reported as unreadable
    if (eOpen != CTvSysReadFile::ERF_OK)
        return false;
    // Line by line, bounded in points and characters (the file may still
    // grow while it is read).
    QTextStream stream(&file);
    qint64 iChars = 0;
    for (bool bFirst = true; !stream.atEnd(); bFirst = false) {
        const QString strLine = stream.readLine(kMaxCsvLineChars);
        iChars += strLine.size() + 1;
        if (strLine.size() >= kMaxCsvLineChars || iChars > kMaxCsvChars || data.vecX.size() >= kMaxPoints) {
            data = SHistoryFileData();
            return true; // no history: reported as unreadable
        }
        takeCsvLine(data, QStringRef(&strLine), bFirst);
    }
    return true;
}

SHistoryFileData CTvPmHistoryFile::parseSheetRows(const QVariant& varRows)
{
    // A first row of two cells is the caption row when its second cell is
    // text; every further row of exactly two cells is a point.
    const QVariantList listRows = varRows.toList();
    SHistoryFileData data;
    int iFirst = 0;
    const QVariantList listHead = listRows.value(0).toList();
    if (listHead.size() == 2 && listHead.at(1).type() == QVariant::String) {
        setCaption(data, listHead.at(1).toString());
        iFirst = 1;
    }
    for (int i = iFirst; i < listRows.size(); ++i) {
        const QVariantList listCells = listRows.at(i).toList();
        if (listCells.size() == 2)
            appendPoint(data, listCells.at(0).toDouble(), listCells.at(1).toDouble());
    }
    return data;
}

void CTvPmHistoryFile::setCaption(SHistoryFileData& data, const QString& strYCaption)
{
    data.bHasCaption = true;
    data.strYCaption = strYCaption;
}

void CTvPmHistoryFile::appendPoint(SHistoryFileData& data, double dX, double dY)
{
    // "nan", "inf" or an overflowing "1e400" convert to no usable number:
    // they read 0 like any other text that is not a number, so the axes can
    // still be fitted and the times stay comparable.
    data.vecX.append(std::isfinite(dX) ? dX : 0.0);
    data.vecY.append(std::isfinite(dY) ? dY : 0.0);
}

int CTvPmHistoryFile::yAxisKindOfCaption(const QString& strCaption)
{
    return strCaption.contains(QLatin1Char('W')) || strCaption.contains(QLatin1Char('%')) ? EPAK_WATT
                                                                                          : EPAK_LINEAR;
}

bool CTvPmHistoryFile::isCsvPath(const QString& strPath)
{
    return strPath.contains(QLatin1String(".csv"));
}
