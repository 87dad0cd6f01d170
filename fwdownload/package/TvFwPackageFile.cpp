#include "TvFwPackageFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ETvFwFileRead tvFwReadPackageFile(const char* pszPath, std::vector<uint8_t>& data, uint64_t nMaxBytes)
{
    data.clear();
    if (pszPath == nullptr)
        return ETFR_NOT_OPENED;
    // O_NONBLOCK: opening a FIFO without a writer returns at once; the file
    // kind is then told by the open descriptor itself, not by its name.
    const int fd = ::open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return ETFR_NOT_OPENED;
    struct stat st;
    ETvFwFileRead eResult = ETFR_OK;
    if (::fstat(fd, &st) != 0)
        eResult = ETFR_READ_FAILED;
    else if (!S_ISREG(st.st_mode))
        eResult = ETFR_NOT_REGULAR;
    else if (uint64_t(st.st_size) > nMaxBytes)
        eResult = ETFR_TOO_LARGE;
    else
        data.reserve(size_t(st.st_size));
    uint8_t buf[65536];
    while (eResult == ETFR_OK) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            eResult = ETFR_READ_FAILED;
        } else if (n == 0) {
            break;
        } else if (data.size() + size_t(n) > nMaxBytes) {
            eResult = ETFR_TOO_LARGE; // grew while being read
        } else {
            data.insert(data.end(), buf, buf + n);
        }
    }
    ::close(fd);
    if (eResult != ETFR_OK)
        data.clear();
    return eResult;
}
