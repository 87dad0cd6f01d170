/*
 * Builds the text and binary parts of one download command in the caller's buffer, giving the
 * total length or 0 when it cannot be built.
 */
#include "TvFwBlockCommand.h"

#include <cstdio>
#include <cstring>

// The first slice announces the package size; a middle slice gives 0x20000000 and a last one
// 0x40000000.
uint32_t tvFwBlockNumber(int iPosition, uint32_t uiTotal)
{
    return iPosition == 0 ? uiTotal : uint32_t(iPosition) << 29;
}

size_t buildIeeeBlock(char* pBuf, size_t nCapacity, const uint8_t* pData, size_t nLength)
{
    char szLength[24];
    const int iDigits = std::snprintf(szLength, sizeof szLength, "%zu", nLength);
    char szHeader[32];
    const int iHeader = std::snprintf(szHeader, sizeof szHeader, "#%d%s", iDigits, szLength);
    const size_t nNeed = size_t(iHeader) + nLength + 1;
    // The digit count must itself be one digit, hence the limit of 9. Five data bytes need 8 in
    // all: "#15", the data and the newline.
    if (iDigits > 9 || nNeed > nCapacity)
        return 0;
    std::memcpy(pBuf, szHeader, size_t(iHeader));
    if (nLength > 0)
        std::memcpy(pBuf + iHeader, pData, nLength);
    pBuf[iHeader + nLength] = '\n';
    return nNeed;
}

size_t buildDownloadCommand(char* pBuf, size_t nCapacity, const uint8_t* pData, size_t nLength, int iPosition,
                            uint32_t uiTotal)
{
    if (nLength == 0 || pBuf == nullptr || pData == nullptr)
        return 0;
    char szPrefix[48];
    const int iPrefix = std::snprintf(szPrefix, sizeof szPrefix, "%s #h%x,", "DIAG:DOWN:FM",
                                      tvFwBlockNumber(iPosition, uiTotal));
    if (size_t(iPrefix) >= nCapacity)
        return 0;
    std::memcpy(pBuf, szPrefix, size_t(iPrefix));
    const size_t nBlock = buildIeeeBlock(pBuf + iPrefix, nCapacity - size_t(iPrefix), pData, nLength);
    // A first slice of 64 bytes from a 1000-byte package has the 19-character prefix "DIAG:DOWN:FM
    // #h3e8," and a 69-byte block, 88 bytes together.
    return nBlock == 0 ? 0 : size_t(iPrefix) + nBlock;
}
