/*
 * Checks a package image held in memory and fills fresh header records. The check walks the
 * component table first and reads the payload only after the file length agrees with the table,
 * which keeps the summing loops inside the buffer. Fields are read byte by byte at fixed offsets,
 * while the reset writes them through the packed record.
 */
#include "TvFwPackage.h"

#include <cstring>
#include <ctime>

const char* const TVFW_RIGHTS_NOTICE = "Copyright(C) Tarvek Technology Co.,Ltd";

namespace {

uint32_t loadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t loadU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Offsets of the shared header fields.
constexpr size_t OFS_CHECK_WORD = 0;
constexpr size_t OFS_HEADER_SUM = 4;
constexpr size_t OFS_DEV_TYPE = 16;
constexpr size_t OFS_INVERTED = 18;
constexpr size_t OFS_COUNT = 20;
constexpr size_t OFS_ENTRIES = 24;
constexpr size_t ENTRY_SIZE = sizeof(SImageComp);

} // namespace

int32_t tvFwDevType(const uint8_t* pData)
{
    // The cast to int16_t keeps the sign: stored bytes FF FF give -1, not 65535.
    return int16_t(loadU16(pData + OFS_DEV_TYPE));
}

int checkImageHeader(const uint8_t* pData, size_t nLength, const STvFwHeaderForm& form, void* pHeader)
{
    // Both limits are needed: 200 bytes pass the 120-byte minimum but are too short for the
    // 304-byte long form.
    if (pData == nullptr || nLength <= TVFW_MIN_HEADER || nLength < form.nSize)
        return EIC_FILE_SMALL;
    if (pHeader != nullptr)
        std::memcpy(pHeader, pData, form.nSize);

    // The types in use must add up to the check word minus the base.
    int64_t iRest = int32_t(loadU32(pData + OFS_CHECK_WORD) - TVFW_CHECK_WORD_BASE);
    // A check word below the base wraps to a negative value here and is refused, as is one equal
    // to the base.
    if (iRest <= 0)
        return EIC_FORMAT;
    const int32_t iCount = int32_t(loadU32(pData + OFS_COUNT));
    if (iCount < 1 || iCount > form.iCapacity)
        return EIC_FORMAT;
    uint64_t ullLengths = 0;
    for (int i = 0; i < iCount; ++i) {
        const uint8_t* pEntry = pData + OFS_ENTRIES + size_t(i) * ENTRY_SIZE;
        const uint32_t uiType = loadU32(pEntry);
        const int32_t iLength = int32_t(loadU32(pEntry + 4));
        if (uiType == 0 || iLength < 0)
            return EIC_FORMAT;
        // With types 2 and 3 the check word is base + 5, and the rest runs 5, 3, 0. The 64-bit
        // rest lets a large type drive it below zero instead of wrapping.
        iRest -= uiType;
        if (iRest < 0)
            return EIC_FORMAT;
        ullLengths += uint64_t(iLength);
    }
    if (iRest != 0)
        return EIC_FORMAT;
    if (uint64_t(nLength) != uint64_t(form.nSize) + ullLengths)
        return EIC_LENGTH;

    // Component sums over the plain bytes: an inverted payload is summed
    // inverted, so the stored bytes stay as they are.
    const uint8_t ucFlip = loadU16(pData + OFS_INVERTED) != 0 ? 0xFF : 0x00;
    uint32_t uiTotal = 0;
    size_t nPos = form.nSize;
    for (int i = 0; i < iCount; ++i) {
        const uint8_t* pEntry = pData + OFS_ENTRIES + size_t(i) * ENTRY_SIZE;
        const size_t nCompLength = size_t(int32_t(loadU32(pEntry + 4)));
        uint32_t uiSum = 0;
        for (size_t k = 0; k < nCompLength; ++k)
            uiSum += uint8_t(pData[nPos + k] ^ ucFlip);
        if (uiSum != loadU32(pEntry + 8))
            return EIC_CHECKSUM;
        // The component sums flow into the header sum, which therefore depends on the plain
        // payload too.
        uiTotal += uiSum;
        nPos += nCompLength;
    }
    // The header sum covers every header byte but its own four.
    for (size_t k = 0; k < form.nSize; ++k)
        if (k < OFS_HEADER_SUM || k >= OFS_HEADER_SUM + 4)
            uiTotal += pData[k];
    if (uiTotal != loadU32(pData + OFS_HEADER_SUM))
        return EIC_CHECKSUM;
    return EIC_OK;
}

uint64_t tvFwPackTime(int iYear, int iMonth, int iDay, int iWeekDay, int iHour, int iMinute, int iSecond)
{
    // Narrowing each part before the shift stops it spilling into its neighbour. Tuesday
    // 2024-03-05 10:20:30 packs to 0x07E80305020A141E.
    return uint64_t(uint16_t(iYear)) << 48 | uint64_t(uint8_t(iMonth)) << 40 | uint64_t(uint8_t(iDay)) << 32 |
           uint64_t(uint8_t(iWeekDay)) << 24 | uint64_t(uint8_t(iHour)) << 16 |
           uint64_t(uint8_t(iMinute)) << 8 | uint64_t(uint8_t(iSecond));
}

uint64_t tvFwPackNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return tvFwPackTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

void tvFwResetHeader(void* pHeader, const STvFwHeaderForm& form, uint64_t ullCreateTime, int16_t sDevType)
{
    uint8_t* p = static_cast<uint8_t*>(pHeader);
    std::memset(p, 0, form.nSize);
    // The shared fields sit at the same offsets in every form.
    SImageHeader common;
    std::memset(&common, 0, sizeof common);
    common.uiCheckWord = TVFW_CHECK_WORD_BASE;
    common.ullCreateTime = ullCreateTime;
    common.sDevType = sDevType;
    common.sInverted = 1;
    // Only the 24 shared bytes are copied, since what follows differs by form. With no types added
    // yet, checkImageHeader answers EIC_FORMAT for such a header.
    std::memcpy(p, &common, OFS_ENTRIES);
    std::memcpy(p + form.nTextOffset, TVFW_RIGHTS_NOTICE, std::strlen(TVFW_RIGHTS_NOTICE));
}
