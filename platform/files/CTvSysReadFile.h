#pragma once
// Opening a file the program reads (a table, a history, a state): only a
// regular file, and without blocking on the way. A FIFO would block the
// window in open(), and a device such as /dev/zero (or a link to one) has
// size 0 and never ends, so a size check alone does not bound the read.

#include <QFile>
#include <QString>

class CTvSysReadFile
{
public:
    enum EOpen
    {
        ERF_OK = 0,
        ERF_NOT_OPENED,  // no such file, or it may not be read
        ERF_NOT_REGULAR, // a FIFO, a device, a folder or a socket
        ERF_TOO_LARGE    // larger than the caller's limit
    };

    // Opens strPath into file (read-only, plus eExtra such as QIODevice::Text)
    // when it is a regular file of at most iMaxBytes. The caller still reads
    // at most what its format can hold: the file may grow while it is read.
    static EOpen open(QFile& file, const QString& strPath, qint64 iMaxBytes,
                      QIODevice::OpenMode eExtra = QIODevice::NotOpen);
};
