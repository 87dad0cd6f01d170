#pragma once
// Firmware packages (".dpm"): the header records, the check every reader runs
// before it sends a package, and the header defaults. Shared by the program's
// upgrade worker, the stand-alone FwLoader, the ".dpm" checker and pmsim, so
// that there is exactly one reading of the format. No Qt, no allocation.
//
// Layout: header, then the component images back to back in table order.
// Every multi-byte field is little-endian.

#include <cstddef>
#include <cstdint>

// The integrity constant every package's check word is measured against: the
// check word is this base plus the sum of the component types in use. Fixed
// here, once, for every reader; packages are built against it.
constexpr uint32_t TVFW_CHECK_WORD_BASE = 0x3D504D00u;

// Bytes that count as "not longer than the standard header": such a file is
// refused before a header form is chosen.
constexpr size_t TVFW_MIN_HEADER = 120;

// The records below are copied from and to the package as stored.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "package records are little-endian");

#pragma pack(push, 1)
// One component entry.
struct SImageComp
{
    uint32_t uiType; // component type, never 0
    int32_t iLength; // bytes of the component image, never negative
    uint32_t uiSum;  // byte sum of the plain (not inverted) image, 32-bit wrapping
};

// The fields every form shares (first 24 bytes).
#define TVFW_HEADER_COMMON                                                                                   \
    uint32_t uiCheckWord;   /* base + sum of the types in use */                                             \
    uint32_t uiHeaderSum;   /* header bytes except 4-7, plus every component sum */                          \
    uint64_t ullCreateTime; /* packed time, see tvFwPackTime */                                              \
    int16_t sDevType;       /* device type (program) or model index (FwLoader) */                            \
    uint16_t sInverted;     /* non-zero: payload stored bitwise inverted */                                  \
    int32_t iCompCount;     /* entries in use, 1 .. capacity */

// Standard form: every package but the two below.
struct SImageHeader
{
    TVFW_HEADER_COMMON
    SImageComp astComp[4];
    char szText[48];
};

// Medium form: FwLoader's models with five components.
struct SImageHeaderMid
{
    TVFW_HEADER_COMMON
    SImageComp astComp[5];
    char szText[52];
};

// Long form: the program's device type 13.
struct SImageHeaderLong
{
    TVFW_HEADER_COMMON
    SImageComp astComp[19];
    char szText[52];
};
#undef TVFW_HEADER_COMMON
#pragma pack(pop)

static_assert(sizeof(SImageComp) == 12, "component entry is 12 bytes");
static_assert(sizeof(SImageHeader) == 120, "standard header is 120 bytes");
static_assert(sizeof(SImageHeaderMid) == 136, "medium header is 136 bytes");
static_assert(sizeof(SImageHeaderLong) == 304, "long header is 304 bytes");

// Size, entry capacity and text offset of one header form.
struct STvFwHeaderForm
{
    size_t nSize;
    int iCapacity;
    size_t nTextOffset;
};
constexpr STvFwHeaderForm TVFW_FORM_STANDARD{sizeof(SImageHeader), 4, offsetof(SImageHeader, szText)};
constexpr STvFwHeaderForm TVFW_FORM_MEDIUM{sizeof(SImageHeaderMid), 5, offsetof(SImageHeaderMid, szText)};
constexpr STvFwHeaderForm TVFW_FORM_LONG{sizeof(SImageHeaderLong), 19, offsetof(SImageHeaderLong, szText)};

// Results of the check, shared by every reader and by the program's failure
// texts. Readers add their own codes from 6 upward.
enum EImageCheck
{
    EIC_OK = 0,
    EIC_FILE_SMALL = 1, // not longer than the standard header, or shorter than its form
    EIC_FORMAT = 3,     // check word, count or component table wrong
    EIC_LENGTH = 4,     // file length differs from header plus component lengths
    EIC_CHECKSUM = 5,   // a component sum or the header sum differs
};

// Checks the package of nLength bytes at pData under the given header form.
// The package is only read: an inverted payload is summed as inverted, never
// turned around in place, so the caller's bytes are exactly what it later
// sends. When pHeader is not null and the package is at least as long as the
// form, the form's first bytes are copied into it (a record of nSize bytes)
// before the tests, as the readers take device field and entries from it.
// A count above the form's capacity is refused (EIC_FORMAT) without looking
// past the header; lengths are added in 64 bits so they cannot wrap onto the
// file length.
int checkImageHeader(const uint8_t* pData, size_t nLength, const STvFwHeaderForm& form, void* pHeader);

// The device field of a package (offset 16) widened to 32 bits; the caller
// makes sure the package holds at least 18 bytes.
int32_t tvFwDevType(const uint8_t* pData);

// Packs a local time as the header's creation time: year in bits 48-63, month
// 40-47, day of month 32-39, day of week (0 = Sunday) 24-31, hour 16-23,
// minute 8-15, second 0-7.
uint64_t tvFwPackTime(int iYear, int iMonth, int iDay, int iWeekDay, int iHour, int iMinute, int iSecond);
// The current local time packed the same way.
uint64_t tvFwPackNow();

// Resets a header record of the given form to the defaults the readers start
// from: check word equal to the base, header sum 0, the creation time and
// device field given, inversion flag 1, no components and the rights notice
// as text, zero-filled behind.
void tvFwResetHeader(void* pHeader, const STvFwHeaderForm& form, uint64_t ullCreateTime, int16_t sDevType);

// The rights notice of a fresh header (38 characters).
extern const char* const TVFW_RIGHTS_NOTICE;
