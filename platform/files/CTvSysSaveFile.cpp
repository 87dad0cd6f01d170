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
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString strError = file.errorString();
        file.cancelWriting();
        return fail(pError, strError);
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
    const bool bWritten = file.write(data) == data.size() && file.flush() && file.error() == QFileDevice::NoError;
    const QString strError = file.errorString();
    file.close();
    if (!bWritten || file.error() != QFileDevice::NoError) {
        QFile::remove(strPath);
        return fail(pError, strError);
    }
    return true;
}

bool CTvSysSaveFile::isTaken(const QString& strPath)
{
    const QFileInfo info(strPath);
    return info.exists() || info.isSymLink();
}
