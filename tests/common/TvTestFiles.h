#pragma once
// Whole-file reads and writes for tests that check the bytes a program wrote.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

// The file's bytes; empty when it cannot be read.
inline QByteArray tvReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's content; false when it cannot be written completely.
inline bool tvWriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Everything in folder and below by its path relative to folder: a file's
// bytes, a link's target (not followed), "<folder>" for a folder; for tests
// that a writer changed nothing, or nothing but what it should.
inline QMap<QString, QByteArray> tvSnapshot(const QString& strFolder)
{
    QMap<QString, QByteArray> map;
    QDirIterator it(strFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        const QFileInfo info = it.fileInfo();
        map.insert(QDir(strFolder).relativeFilePath(strPath),
                   info.isSymLink() ? info.symLinkTarget().toUtf8()
                                    : (info.isFile() ? tvReadFile(strPath) : QByteArray("<folder>")));
    }
    return map;
}
