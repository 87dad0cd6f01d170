#include "CIeeeBlock.h"

#include "TvPmCpu.h"

#include <cstdint>
#include <cstring>

namespace {

// n 32-bit floats from p (big-endian when bBig, else little-endian) as
// doubles. One loop per byte order, each without a branch, so that both
// vectorise; compiled for AVX2 and for the base set (TvPmCpu::TWideLoop).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the loads below read little-endian words");
inline __attribute__((always_inline)) void decodeFloatsBody(const char* __restrict p, double* __restrict pValues,
                                                            int n, bool bBig)
{
    if (bBig) {
        for (int i = 0; i < n; ++i) {
            uint32_t u;
            std::memcpy(&u, p + 4 * i, sizeof u);
            u = __builtin_bswap32(u);
            float f;
            std::memcpy(&f, &u, sizeof f);
            pValues[i] = static_cast<double>(f);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            float f;
            std::memcpy(&f, p + 4 * i, sizeof f);
            pValues[i] = static_cast<double>(f);
        }
    }
}

} // namespace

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
    const char* p = pData + iHeaderLen;
    TvPmCpu::TWideLoop<decodeFloatsBody>::run(p, pValues, n, iByteOrder == 1);
    return 0;
}
