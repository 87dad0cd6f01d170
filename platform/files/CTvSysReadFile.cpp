#include "CTvSysReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CTvSysReadFile::EOpen CTvSysReadFile::open(QFile& file, const QString& strPath, qint64 iMaxBytes,
                                           QIODevice::OpenMode eExtra)
{
    file.close();
    // O_NONBLOCK: a FIFO without a writer opens at once; the kind of file is
    // then told by the open descriptor, so a link swapped meanwhile is caught.
    const int fd = ::open(QFile::encodeName(strPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return ERF_NOT_OPENED;
    struct stat st;
    EOpen eResult = ERF_OK;
    if (::fstat(fd, &st) != 0)
        eResult = ERF_NOT_OPENED;
    else if (!S_ISREG(st.st_mode))
        eResult = ERF_NOT_REGULAR;
    else if (st.st_size > iMaxBytes)
        eResult = ERF_TOO_LARGE;
    // Reads of a regular file wait for the disk as usual.
    if (eResult != ERF_OK || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly | eExtra, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return eResult != ERF_OK ? eResult : ERF_NOT_OPENED;
    }
    return ERF_OK;
}
