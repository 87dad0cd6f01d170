#pragma once
// Paths that look like a reader's file but are none: a FIFO nobody writes
// (opening it blocks), a link to /dev/zero (size 0, never ends) and a folder.
// Every reader of files gets them as a table of attack cases.

#include <QDir>
#include <QList>
#include <QString>

#include <sys/stat.h>

struct STvHostileFile
{
    QString strCase;
    QString strPath;
};

// Makes the three in folder, each named "<kind>.<suffix>"; empty when one
// could not be made.
inline QList<STvHostileFile> makeHostileFiles(const QString& strFolder, const QString& strSuffix)
{
    const QDir dir(strFolder);
    const QString fifo = dir.filePath(QStringLiteral("fifo.") + strSuffix);
    const QString zero = dir.filePath(QStringLiteral("zero.") + strSuffix);
    const QString folder = dir.filePath(QStringLiteral("folder.") + strSuffix);
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0 ||
        !QFile::link(QStringLiteral("/dev/zero"), zero) || !dir.mkdir(folder))
        return {};
    return {{QStringLiteral("FIFO without a writer"), fifo},
            {QStringLiteral("link to /dev/zero"), zero},
            {QStringLiteral("folder"), folder}};
}
