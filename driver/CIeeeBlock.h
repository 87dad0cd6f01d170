#pragma once
// Decoder of IEEE 488.2 definite-length blocks of 32-bit floats:
// "#", digit count d (1-9), d length digits giving the byte count N, N bytes
// of data (N / 4 floats), then anything (as a rule a line feed).

#include "MeterLink_global.h"

// Results of Block2FloatData.
enum EIeeeBlockError
{
    EIBE_NULL_DATA = -1,   // data is null
    EIBE_TOO_SHORT = -2,   // fewer than 4 bytes received
    EIBE_NULL_VALUES = -3, // values is null
    EIBE_CAPACITY = -4,    // more values than the capacity; count holds the need
    EIBE_NOT_BLOCK = -5,   // first byte is not "#"
    EIBE_BAD_HEADER = -6,  // bad digit count or length digits
    EIBE_TRUNCATED = -7    // fewer data bytes received than the header announces
};

// What the header of a definite-length block says, or what is wrong with it.
enum EIeeeBlockHeader
{
    EIBH_OK = 0,
    EIBH_NOT_BLOCK,  // first byte is not "#"
    EIBH_NO_COUNT,   // nothing after the "#"
    EIBH_BAD_COUNT,  // digit count outside 1-9
    EIBH_NO_DIGITS,  // fewer length digits received than the count says
    EIBH_BAD_DIGITS, // a length digit is not a digit
    EIBH_TRUNCATED   // fewer data bytes received than the header announces
};

class METERLINK_EXPORT CIeeeBlock
{
public:
    // Reads the header of iLength received bytes (pData not null, iLength > 0):
    // on EIBH_OK, the data start at pData + iHeaderLen and hold llBytes bytes.
    // Never reads beyond pData[iLength - 1].
    static EIeeeBlockHeader readHeader(const char* pData, int iLength, int& iHeaderLen, long long& llBytes);

    // Decodes a block of iLength received bytes into pValues. On entry iCount
    // is the capacity of pValues, on success the number of values written.
    // iByteOrder 1: big-endian floats; any other value: little-endian.
    // Never reads beyond pData[iLength - 1] nor writes beyond the capacity.
    static int Block2FloatData(const char* pData, int iLength, double* pValues, int& iCount, int iByteOrder);
};
