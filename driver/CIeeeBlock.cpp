#include "CIeeeBlock.h"

#include <cstdint>
#include <cstring>

int CIeeeBlock::Block2FloatData(const char* pData, int iLength, double* pValues, int& iCount, int iByteOrder)
{
    if (pData == nullptr)
        return EIBE_NULL_DATA;
    if (iLength < 4)
        return EIBE_TOO_SHORT;
    if (pValues == nullptr)
        return EIBE_NULL_VALUES;
    if (pData[0] != '#')
        return EIBE_NOT_BLOCK;
    const int d = pData[1] - '0';
    if (d < 1 || d > 9 || iLength <= d + 1)
        return EIBE_BAD_HEADER;
    // At most nine digits: fits comfortably in 64 bits.
    long long llBytes = 0;
    for (int i = 0; i < d; ++i) {
        const char c = pData[2 + i];
        if (c < '0' || c > '9')
            return EIBE_BAD_HEADER;
        llBytes = llBytes * 10 + (c - '0');
    }
    if (static_cast<long long>(iLength) < llBytes + d + 2)
        return EIBE_TRUNCATED;

    // Trailing bytes that do not make a whole float are ignored.
    const int n = static_cast<int>(llBytes / 4);
    if (iCount < n) {
        iCount = n;
        return EIBE_CAPACITY;
    }
    iCount = n;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData) + d + 2;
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
