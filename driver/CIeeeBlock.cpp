#include "CIeeeBlock.h"

#include <cstdint>
#include <cstring>

EIeeeBlockHeader CIeeeBlock::readHeader(const char* pData, int iLength, int& iHeaderLen, long long& llBytes)
{
    if (pData[0] != '#')
        return EIBH_NOT_BLOCK;
    if (iLength < 2)
        return EIBH_NO_COUNT;
    const int d = pData[1] - '0';
    if (d < 1 || d > 9)
        return EIBH_BAD_COUNT;
    if (iLength <= d + 1)
        return EIBH_NO_DIGITS;
    // At most nine digits: fits comfortably in 64 bits.
    llBytes = 0;
    for (int i = 0; i < d; ++i) {
        const char c = pData[2 + i];
        if (c < '0' || c > '9')
            return EIBH_BAD_DIGITS;
        llBytes = llBytes * 10 + (c - '0');
    }
    iHeaderLen = d + 2;
    if (static_cast<long long>(iLength) < llBytes + iHeaderLen)
        return EIBH_TRUNCATED;
    return EIBH_OK;
}

int CIeeeBlock::Block2FloatData(const char* pData, int iLength, double* pValues, int& iCount, int iByteOrder)
{
    if (pData == nullptr)
        return EIBE_NULL_DATA;
    if (iLength < 4)
        return EIBE_TOO_SHORT;
    if (pValues == nullptr)
        return EIBE_NULL_VALUES;
    int iHeaderLen = 0;
    long long llBytes = 0;
    switch (readHeader(pData, iLength, iHeaderLen, llBytes)) {
    case EIBH_OK:
        break;
    case EIBH_NOT_BLOCK:
        return EIBE_NOT_BLOCK;
    case EIBH_TRUNCATED:
        return EIBE_TRUNCATED;
    default:
        return EIBE_BAD_HEADER;
    }

    // Trailing bytes that do not make a whole float are ignored.
    const int n = static_cast<int>(llBytes / 4);
    if (iCount < n) {
        iCount = n;
        return EIBE_CAPACITY;
    }
    iCount = n;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData) + iHeaderLen;
    for (int i = 0; i < n; ++i, p += 4) {
        uint32_t u;
        if (iByteOrder == 1)
            u = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
        else
            u = (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
        float f;
        std::memcpy(&f, &u, sizeof f);
        pValues[i] = static_cast<double>(f);
    }
    return 0;
}
