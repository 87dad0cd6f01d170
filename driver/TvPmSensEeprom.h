#pragma once
// Records of a sensor's EEPROM image (directory, head block, calibration-factor
// table) and their decoders. Source images are packed and little-endian; the
// records hold the fields in source order with natural alignment.

#include "MeterLink_global.h"

#include <cstdint>

// One directory entry (7 source bytes).
struct SSensBlockEntry
{
    int16_t sBlockOffset; // start of the block, from the start of the image
    uint16_t usBlockWord2;
    uint8_t ucBlockByte4;
    uint8_t ucBlockByte5;
    uint8_t ucBlockByte6;
};

// The directory at the start of the image (17 + 7 × count source bytes).
// Entry 0 locates the head block, entry 1 the calibration-factor table.
// The instrument report reads the sensor's attenuation and power limits under
// their own names (signed hundredths of a dB or dBm); each name shares its
// storage with the positional field, so the layout does not change.
struct M_S_SENS_EEPROM_HEADER
{
    uint8_t ucHdrByte0;
    union {
        uint16_t usHdrWord1;
        int16_t iAtten; // attenuation, 0.01 dB
    };
    uint8_t ucHdrByte3;
    union {
        uint16_t usHdrWord4;
        int16_t iPeakPwrMin; // 0.01 dBm
    };
    union {
        uint16_t usHdrWord6;
        int16_t iPeakPwrMax; // 0.01 dBm
    };
    union {
        uint16_t usHdrWord8;
        int16_t iAvgPwrMin; // 0.01 dBm
    };
    union {
        uint16_t usHdrWord10;
        int16_t iAvgPwrMax; // 0.01 dBm
    };
    uint32_t uiHdrDword12;
    uint8_t ucBlockCount; // 1 to 13
    SSensBlockEntry blocks[13];
};

// The head block (55 source bytes). Texts that fill their field are not closed.
struct SHeadBlockStruct
{
    char szHeadText0[16];
    char szHeadText16[10];
    uint32_t uiHeadDword26;
    uint32_t uiHeadDword30;
    char szHeadText34[20];
    uint8_t ucHeadByte54;
};

struct SCalFactorPoint
{
    uint32_t uiPointDword0;
    uint16_t usPointWord4;
    uint16_t usPointWord6;
};

// The calibration-factor table (14 + 8 × count source bytes).
struct tagCalFactor
{
    uint16_t usPointCount; // 1 to 500
    union {
        uint32_t uiCalDword2;
        uint32_t uiFreqMin; // lowest calibrated frequency, kHz
    };
    union {
        uint32_t uiCalDword6;
        uint32_t uiFreqMax; // highest calibrated frequency, kHz
    };
    uint16_t usCalWord10;
    uint16_t usCalWord12;
    SCalFactorPoint points[500];
};

// Source sizes.
constexpr int M_SENS_HEADER_FIXED_SIZE = 17;
constexpr int M_SENS_BLOCK_ENTRY_SIZE = 7;
constexpr int M_SENS_HEAD_BLOCK_SIZE = 55;
constexpr int M_SENS_CALF_FIXED_SIZE = 14;
constexpr int M_SENS_CALF_POINT_SIZE = 8;

// Results of the decoders and of the reply decoder.
enum ESensEepromError
{
    ESEE_COUNT_RANGE = -1,     // entry count outside 1-13 or point count outside 1-500
    ESEE_NULL = -2,            // a null image or reply
    ESEE_NOT_BLOCK = -3,       // reply does not start with "#"
    ESEE_BAD_DIGIT_COUNT = -4, // second byte not a digit 1-9
    ESEE_TOO_SHORT = -5,       // reply not longer than its header's first two parts
    ESEE_BAD_DIGITS = -6,      // a length character is not a decimal digit
    ESEE_TRUNCATED = -7,       // reply holds fewer data bytes than its header announces
    ESEE_OUTSIDE = -8          // a table or block reaches beyond the image
};

// Decoders without a length: the caller guarantees the bytes the tables name
// (header 17 + 7 × 13, head block 55, table 14 + 8 × 500 at most).
METERLINK_EXPORT int AnalyseSenHeader(M_S_SENS_EEPROM_HEADER& header, unsigned char* pImage);
METERLINK_EXPORT int AnalyseSenTitle(SHeadBlockStruct& head, unsigned char* pBlock);
METERLINK_EXPORT int AnalyseSenCalF(tagCalFactor& calf, unsigned char* pTable);

// Checked decoders: iLength is the number of bytes available at the pointer;
// a table reaching beyond them gives ESEE_OUTSIDE and nothing is read past it.
METERLINK_EXPORT int AnalyseSenHeader(M_S_SENS_EEPROM_HEADER& header, const unsigned char* pImage,
                                      int iLength);
METERLINK_EXPORT int AnalyseSenTitle(SHeadBlockStruct& head, const unsigned char* pBlock, int iLength);
METERLINK_EXPORT int AnalyseSenCalF(tagCalFactor& calf, const unsigned char* pTable, int iLength);

// Decodes a whole EEPROM reply (an IEEE 488.2 block of iLength received bytes
// whose data is the image): the block tests (-3 to -7), then the directory,
// the head block at entry 0 and the table at entry 1. 0 or the first error.
METERLINK_EXPORT int AnalyseSenEepromReply(const char* pReply, int iLength, M_S_SENS_EEPROM_HEADER& header,
                                           SHeadBlockStruct& head, tagCalFactor& calf);
