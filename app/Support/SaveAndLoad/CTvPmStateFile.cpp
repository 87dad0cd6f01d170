#include "CTvPmStateFile.h"

#include "CTvSysReadFile.h"
#include "CTvSysSaveFile.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <limits>

namespace {
// Fixed part of a record of the older file: name, used flag, four window records.
constexpr int OLD_NAME_BYTES = 50;
constexpr int OLD_USED_AT = 52;
constexpr int OLD_WINDOWS_AT = 56;
constexpr int OLD_WINDOW_BYTES = 44;
constexpr int OLD_WINDOW_NAME_BYTES = 32;
constexpr int OLD_FIXED_BYTES = OLD_WINDOWS_AT + 4 * OLD_WINDOW_BYTES; // 232
// Ten slots take a few kilobytes; a file larger than this is none of ours.
constexpr qint64 MAX_FILE_BYTES = 16 * 1024 * 1024;

// Text of a zero-padded UTF-8 field of at most iMax bytes at iAt, cut to the record.
QString oldText(const QByteArray& rec, int iAt, int iMax)
{
    if (iAt >= rec.size())
        return QString();
    const QByteArray field = rec.mid(iAt, qMin(iMax, rec.size() - iAt));
    const int iZero = field.indexOf('\0');
    return QString::fromUtf8(iZero < 0 ? field : field.left(iZero));
}

qint32 oldInt(const QByteArray& rec, int iAt)
{
    return qFromLittleEndian<qint32>(rec.constData() + iAt);
}

void writeSlots(QDataStream& out, const TStateTables& aSlots)
{
    for (const SStateTable& s : aSlots)
        out << s.strName << s.bUsed << s.stState;
}
} // namespace

M_INT32 CTvPmStateFile::read(const QString& strPath, TStateTables& aSlots)
{
    // A FIFO, a device or a folder by that name is a file that cannot be read.
    QFile file;
    if (CTvSysReadFile::open(file, strPath, MAX_FILE_BYTES) != CTvSysReadFile::ERF_OK)
        return QFileInfo::exists(strPath) ? ERROR_DAMAGED : M_ERROR_FILE_OPEN;
    QDataStream in(&file);
    TStateTables aRead;
    for (SStateTable& s : aRead)
        in >> s.strName >> s.bUsed >> s.stState;
    // Bytes after the tenth slot are data this program does not know; taking
    // the slots and writing them back would drop them.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return ERROR_DAMAGED;
    aSlots = aRead;
    return M_SUCCESS;
}

M_INT32 CTvPmStateFile::write(const QString& strPath, const TStateTables& aSlots)
{
    return CTvSysSaveFile::replace(strPath, encode(aSlots)) ? M_SUCCESS : M_ERROR_FILE_OPEN;
}

QString CTvPmStateFile::setAside(const QString& strPath)
{
    const QString strBase =
        strPath + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int i = 1; i < 100; ++i) {
        const QString strNew = i == 1 ? strBase : strBase + QStringLiteral("-%1").arg(i);
        // rename() never replaces a file: a name taken meanwhile just fails.
        if (QFileInfo::exists(strNew))
            continue;
        if (QFile::rename(strPath, strNew))
            return strNew;
        if (!QFileInfo::exists(strNew))
            return QString();
    }
    return QString();
}

QByteArray CTvPmStateFile::encode(const TStateTables& aSlots)
{
    QByteArray ba;
    QDataStream out(&ba, QIODevice::WriteOnly);
    writeSlots(out, aSlots);
    return ba;
}

M_INT32 CTvPmStateFile::readOld(const QString& strPath, TStateTables& aSlots)
{
    // Only the records' fixed parts are read, whatever the size; anything but
    // a regular file is no older file.
    QFile file;
    if (CTvSysReadFile::open(file, strPath, std::numeric_limits<qint64>::max()) != CTvSysReadFile::ERF_OK)
        return M_ERROR_FILE_OPEN;
    const qint64 iRecord = file.size() / STATE_TABLE_COUNT;
    const int iWanted = static_cast<int>(qMin<qint64>(iRecord, OLD_FIXED_BYTES));
    TStateTables aRead;
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        SStateTable& s = aRead[k];
        if (iWanted <= 0 || !file.seek(k * iRecord))
            continue;
        const QByteArray rec = file.read(iWanted);
        s.strName = oldText(rec, 0, OLD_NAME_BYTES);
        if (rec.size() >= OLD_USED_AT + 4)
            s.bUsed = oldInt(rec, OLD_USED_AT) != 0;
        for (int j = 0; j < 4; ++j) {
            const int iAt = OLD_WINDOWS_AT + j * OLD_WINDOW_BYTES;
            if (rec.size() < iAt + OLD_WINDOW_BYTES)
                break;
            M_S_SUB_WND_ATTR& w = s.stState.subWnd[j];
            w.bUsed = oldInt(rec, iAt) != 0;
            w.strDevName = oldText(rec, iAt + 4, OLD_WINDOW_NAME_BYTES);
            w.iViewType = oldInt(rec, iAt + 36);
            const qint32 iMeas = oldInt(rec, iAt + 40);
            // A measurement index indexes arrays at recall: anything else means none.
            w.iMeasIndex = iMeas >= -1 && iMeas <= 3 ? iMeas : -1;
        }
    }
    aSlots = aRead;
    return M_SUCCESS;
}
