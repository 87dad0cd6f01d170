#include "CTvSysSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
bool fail(QString* pError, const QString& strText)
{
    if (pError)
        *pError = strText;
    return false;
}

// Writes all of data to file; false with the reason otherwise. A write cut
// short (a full disk or a file-size limit met partway) leaves no error on the
// file: the reason then says how much was taken.
bool writeAll(QFileDevice& file, const QByteArray& data, QString* pError)
{
    const qint64 iWritten = file.write(data);
    if (iWritten == data.size() && file.flush() && file.error() == QFileDevice::NoError)
        return true;
    return fail(pError, file.error() != QFileDevice::NoError || iWritten < 0
                            ? file.errorString()
                            : QStringLiteral("the file system took only %1 of %2 bytes").arg(iWritten).arg(data.size()));
}
} // namespace

bool CTvSysSaveFile::replace(const QString& strPath, const QByteArray& data, QString* pError, ELinks eLinks)
{
    // QSaveFile follows a link to its end, where none may exist yet: that
    // would write outside the folder named.
    const QFileInfo info(strPath);
    if (info.isSymLink() && (eLinks == ESL_NO_LINK || !info.exists()))
        return fail(pError, QStringLiteral("a link, not written through"));
    // QSaveFile writes a FIFO or a device in place, and would wait for ever
    // in open() on a FIFO nobody reads.
    if (info.exists() && !info.isFile())
        return fail(pError, QStringLiteral("not a regular file"));
    QSaveFile file(strPath);
    // Unbuffered: every write reaches the file at once and a failure sticks
    // to the file, so commit() cannot rename a cut file over the earlier one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(pError, file.errorString());
    if (!writeAll(file, data, pError)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail(pError, file.errorString());
    return true;
}

bool CTvSysSaveFile::create(const QString& strPath, const QByteArray& data, QString* pError)
{
    QFile file(strPath);
    // NewOnly (O_EXCL) refuses any name taken, a dangling link included.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return fail(pError, file.errorString());
    const bool bWritten = writeAll(file, data, pError);
    file.close();
    if (!bWritten || file.error() != QFileDevice::NoError) {
        if (bWritten)
            fail(pError, file.errorString());
        QFile::remove(strPath);
        return false;
    }
    return true;
}

bool CTvSysSaveFile::isTaken(const QString& strPath)
{
    const QFileInfo info(strPath);
    return info.exists() || info.isSymLink();
}
