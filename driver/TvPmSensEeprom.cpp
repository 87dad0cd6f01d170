/*
 * Decodes a sensor's EEPROM image, received as an IEEE 488.2 block, into native records. The reply
 * decoder strips the block header, reads the directory at the start of the image and follows its
 * first two entries to the head block and the calibration-factor table. Each AnalyseSen step has a
 * form with and one without a length; both end in the same field readers, so a change of layout
 * belongs there. No state is kept between calls.
 */
#include "TvPmSensEeprom.h"

#include "CIeeeBlock.h"

#include <cstring>

// Every image is untrusted: the checked decoders test each table against the
// bytes available before they read it, and read little-endian fields byte by
// byte so no alignment or host byte order is assumed.

namespace {

uint16_t u16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, since a plain byte promotes to int and a top byte of 0x80
// or more shifted by 24 would reach the sign bit.
uint32_t u32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void readHeaderFixed(M_S_SENS_EEPROM_HEADER& h, const unsigned char* p)
{
    h.ucHdrByte0 = p[0];
    h.usHdrWord1 = u16(p + 1);
    h.ucHdrByte3 = p[3];
    h.usHdrWord4 = u16(p + 4);
    h.usHdrWord6 = u16(p + 6);
    h.usHdrWord8 = u16(p + 8);
    h.usHdrWord10 = u16(p + 10);
    h.uiHdrDword12 = u32(p + 12);
    h.ucBlockCount = p[16];
}

// Needs ucBlockCount already checked against 13, the size of blocks. Entries past the count keep
// what the record held before.
void readEntries(M_S_SENS_EEPROM_HEADER& h, const unsigned char* p)
{
    for (int i = 0; i < h.ucBlockCount; ++i) {
        const unsigned char* e = p + M_SENS_HEADER_FIXED_SIZE + M_SENS_BLOCK_ENTRY_SIZE * i;
        // The offset is signed, so 0xFFFF becomes -1; the reply decoder refuses negative offsets
        // before using them.
        h.blocks[i].sBlockOffset = static_cast<int16_t>(u16(e));
        h.blocks[i].usBlockWord2 = u16(e + 2);
        h.blocks[i].ucBlockByte4 = e[4];
        h.blocks[i].ucBlockByte5 = e[5];
        h.blocks[i].ucBlockByte6 = e[6];
    }
}

void readTitle(SHeadBlockStruct& t, const unsigned char* p)
{
    std::memcpy(t.szHeadText0, p, sizeof t.szHeadText0);
    std::memcpy(t.szHeadText16, p + 16, sizeof t.szHeadText16);
    t.uiHeadDword26 = u32(p + 26);
    t.uiHeadDword30 = u32(p + 30);
    std::memcpy(t.szHeadText34, p + 34, sizeof t.szHeadText34);
    t.ucHeadByte54 = p[54];
}

// The caller must have stored a checked count in usPointCount, because the loop runs on that field
// and not on bytes 0-1.
void readCalF(tagCalFactor& c, const unsigned char* p)
{
    c.uiCalDword2 = u32(p + 2);
    c.uiCalDword6 = u32(p + 6);
    c.usCalWord10 = u16(p + 10);
    c.usCalWord12 = u16(p + 12);
    const int n = c.usPointCount;
    for (int i = 0; i < n; ++i) {
        const unsigned char* e = p + M_SENS_CALF_FIXED_SIZE + M_SENS_CALF_POINT_SIZE * i;
        c.points[i].uiPointDword0 = u32(e);
        c.points[i].usPointWord4 = u16(e + 4);
        c.points[i].usPointWord6 = u16(e + 6);
    }
    // Clears the rest, so that a shorter table decoded into a reused record leaves no points of
    // the longer one behind.
    for (int i = n; i < 500; ++i)
        c.points[i] = SCalFactorPoint{0, 0, 0};
}

} // namespace

int AnalyseSenHeader(M_S_SENS_EEPROM_HEADER& header, unsigned char* pImage)
{
    if (pImage == nullptr)
        return ESEE_NULL;
    readHeaderFixed(header, pImage);
    if (header.ucBlockCount < 1 || header.ucBlockCount > 13)
        return ESEE_COUNT_RANGE;
    readEntries(header, pImage);
    return 0;
}

int AnalyseSenTitle(SHeadBlockStruct& head, unsigned char* pBlock)
{
    if (pBlock == nullptr)
        return ESEE_NULL;
    readTitle(head, pBlock);
    return 0;
}

int AnalyseSenCalF(tagCalFactor& calf, unsigned char* pTable)
{
    if (pTable == nullptr)
        return ESEE_NULL;
    calf.usPointCount = u16(pTable);
    if (calf.usPointCount < 1 || calf.usPointCount > 500)
        return ESEE_COUNT_RANGE;
    readCalF(calf, pTable);
    return 0;
}

int AnalyseSenHeader(M_S_SENS_EEPROM_HEADER& header, const unsigned char* pImage, int iLength)
{
    if (pImage == nullptr)
        return ESEE_NULL;
    if (iLength < M_SENS_HEADER_FIXED_SIZE)
        return ESEE_OUTSIDE;
    readHeaderFixed(header, pImage);
    if (header.ucBlockCount < 1 || header.ucBlockCount > 13)
        return ESEE_COUNT_RANGE;
    // The length is tested twice because the count is itself in the fixed part: 17 bytes to learn
    // it, then the whole directory, 31 bytes for two entries.
    if (iLength < M_SENS_HEADER_FIXED_SIZE + M_SENS_BLOCK_ENTRY_SIZE * header.ucBlockCount)
        return ESEE_OUTSIDE;
    readEntries(header, pImage);
    return 0;
}

int AnalyseSenTitle(SHeadBlockStruct& head, const unsigned char* pBlock, int iLength)
{
    if (pBlock == nullptr)
        return ESEE_NULL;
    if (iLength < M_SENS_HEAD_BLOCK_SIZE)
        return ESEE_OUTSIDE;
    readTitle(head, pBlock);
    return 0;
}

int AnalyseSenCalF(tagCalFactor& calf, const unsigned char* pTable, int iLength)
{
    if (pTable == nullptr)
        return ESEE_NULL;
    if (iLength < 2)
        return ESEE_OUTSIDE;
    const uint16_t usCount = u16(pTable);
    if (usCount < 1 || usCount > 500) {
        // The refused count is still handed back, whereas a table that is too short leaves calf
        // untouched.
        calf.usPointCount = usCount;
        return ESEE_COUNT_RANGE;
    }
    if (iLength < M_SENS_CALF_FIXED_SIZE + M_SENS_CALF_POINT_SIZE * usCount)
        return ESEE_OUTSIDE;
    calf.usPointCount = usCount;
    readCalF(calf, pTable);
    return 0;
}

int AnalyseSenEepromReply(const char* pReply, int iLength, M_S_SENS_EEPROM_HEADER& header,
                          SHeadBlockStruct& head, tagCalFactor& calf)
{
    if (pReply == nullptr || iLength <= 0)
        return ESEE_NULL;
    int iHeaderLen = 0;
    long long llBytes = 0;
    switch (CIeeeBlock::readHeader(pReply, iLength, iHeaderLen, llBytes)) {
    case EIBH_OK:
        break;
    case EIBH_NOT_BLOCK:
        return ESEE_NOT_BLOCK;
    case EIBH_BAD_COUNT:
        return ESEE_BAD_DIGIT_COUNT;
    case EIBH_BAD_DIGITS:
        return ESEE_BAD_DIGITS;
    case EIBH_TRUNCATED:
        return ESEE_TRUNCATED;
    default:
        return ESEE_TOO_SHORT;
    }

    // The image is exactly the announced data; tables must lie inside it.
    const unsigned char* pImage = reinterpret_cast<const unsigned char*>(pReply) + iHeaderLen;
    // The narrowing relies on readHeader having refused a block that announces more data than
    // iLength, itself an int.
    const int iImage = static_cast<int>(llBytes);
    int iRet = AnalyseSenHeader(header, pImage, iImage);
    if (iRet != 0)
        return iRet;
    // Both entries are needed below; with a count of 1, blocks[1] was not filled from this image.
    if (header.ucBlockCount < 2)
        return ESEE_OUTSIDE;
    const int iHeadAt = header.blocks[0].sBlockOffset;
    const int iCalAt = header.blocks[1].sBlockOffset;
    // An offset equal to iImage passes and leaves zero bytes, which the decoders below refuse as
    // ESEE_OUTSIDE.
    if (iHeadAt < 0 || iHeadAt > iImage || iCalAt < 0 || iCalAt > iImage)
        return ESEE_OUTSIDE;
    iRet = AnalyseSenTitle(head, pImage + iHeadAt, iImage - iHeadAt);
    if (iRet != 0)
        return iRet;
    // The header and head records stay filled when this last step fails, so use them only after a
    // result of 0.
    return AnalyseSenCalF(calf, pImage + iCalAt, iImage - iCalAt);
}
