#pragma once
// Reading a package file whole, for every reader of packages (the program's
// upgrade worker, FwLoader and dpmcheck). A package is a regular file: a FIFO
// would block the reader in open(), and a device such as /dev/zero (or a
// ".dpm" link to one) reports no size and never ends.

#include <climits>
#include <cstdint>
#include <vector>

// The largest package the readers take: lengths and positions are kept in int.
constexpr uint64_t TVFW_MAX_PACKAGE_BYTES = uint64_t(INT_MAX) - 1;

enum ETvFwFileRead
{
    ETFR_OK = 0,
    ETFR_NOT_OPENED,   // no such file, or it may not be read
    ETFR_NOT_REGULAR,  // a FIFO, a device, a folder or a socket
    ETFR_TOO_LARGE,    // more than the limit, at the start or while being read
    ETFR_READ_FAILED
};

// Reads the regular file at pszPath into data (replaced), refusing without
// blocking what is not a regular file and stopping one byte past nMaxBytes.
ETvFwFileRead tvFwReadPackageFile(const char* pszPath, std::vector<uint8_t>& data,
                                  uint64_t nMaxBytes = TVFW_MAX_PACKAGE_BYTES);
