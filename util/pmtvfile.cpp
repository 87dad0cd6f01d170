// File helpers on C runtime files (paths relative to the working directory),
// the size-limited log line writer, path splitting, case-insensitive file
// lookup and the calendar rules of date-time fields.

#include "pmtv_p.h"

#include <QDateTime>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>

namespace {

const long kLogLimit = 0xFFFFF; // a log longer than this is emptied
// Each letter doubles the spellings, so 256 allows eight letters with the extension counted:
// "trace1.csv" just fits.
const int kMaxVariants = 256;
const size_t kMaxPart = 255;

// The values index both SDateTime::v and g_dateTimeLimits, and stepClock takes field - 1 as the
// next coarser field. The order must therefore stay from coarse to fine.
enum EDateField
{
    EDF_YEAR = 0,
    EDF_MONTH,
    EDF_DAY,
    EDF_HOUR,
    EDF_MINUTE,
    EDF_SECOND
};

bool isSeparator(char c)
{
    return c == '/' || c == '\\' || c == ':';
}

// The line writer behind M_Write2File and Write2File.
void writeLogLine(const char* path, const char* mode, const char* text, int stamp, int enable, bool withTime)
{
    if (enable != 1 || !path) {
        return;
    }
    // A null mode, or a mode that cannot open the file (such as "r+" on a missing one), falls back
    // to "w+t", which creates the file or empties it.
    FILE* f = mode ? std::fopen(path, mode) : nullptr;
    if (!f) {
        f = std::fopen(path, "w+t");
        if (!f) {
            return;
        }
    }
    const char* t = text ? text : "";
    if (stamp == 0) {
        std::fprintf(f, "%s\n", t);
    } else if (!withTime) {
        std::fprintf(f, "%s  //\n", t);
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime tm = now.time();
        std::fprintf(f, "%s  //%d-%d-%d %d:%02d:%02d:%03d\n", t, d.year(), d.month(), d.day(), tm.hour(),
                     tm.minute(), tm.second(), tm.msec());
    }
    std::fflush(f);
    // After the write the position is the end of the new line. Reopening with "w+t" cuts the file
    // to zero length, so the line just written goes with the older ones.
    if (std::ftell(f) > kLogLimit) {
        std::fclose(f);
        f = std::fopen(path, "w+t");
        if (!f) {
            return;
        }
    }
    std::fclose(f);
}

// Any month outside 1 to 12 counts as 30 days, so callers must have checked the month before
// relying on the result.
int monthLength(unsigned short year, unsigned short month)
{
    if (month == 2) {
        return M_IsLeapYear(year) ? 29 : 28;
    }
    return M_IsBigMonth(month) ? 31 : 30;
}

struct SDateTime
{
    unsigned short v[6];
};

// Declared ahead because stepClock and stepField call each other when a carry moves to a coarser
// field.
int stepField(SDateTime& dt, unsigned int field, int s);

int stepYear(SDateTime& dt, int s)
{
    // Computed as int so that the range check sees the true result before it is narrowed. At 2099
    // a step up returns -1 and leaves the date untouched.
    const int y = dt.v[EDF_YEAR] + s;
    if (y < g_dateTimeLimits[EDF_YEAR].usMin || y > g_dateTimeLimits[EDF_YEAR].usMax) {
        return -1;
    }
    dt.v[EDF_YEAR] = static_cast<unsigned short>(y);
    // 29 February has no counterpart in a common year.
    if (dt.v[EDF_MONTH] == 2 && dt.v[EDF_DAY] > monthLength(dt.v[EDF_YEAR], 2)) {
        dt.v[EDF_DAY] = static_cast<unsigned short>(monthLength(dt.v[EDF_YEAR], 2));
    }
    return 0;
}

int stepMonth(SDateTime& dt, int s)
{
    const int m = dt.v[EDF_MONTH] + s;
    if (m < 1) {
        // The year moves first; if it is already at its limit, the month stays as it was. The day
        // needs no change, because December and January both have 31 days.
        if (stepYear(dt, -1) != 0) {
            return -1;
        }
        dt.v[EDF_MONTH] = 12;
        return 0;
    }
    if (m > 12) {
        if (stepYear(dt, +1) != 0) {
            return -1;
        }
        dt.v[EDF_MONTH] = 1;
        return 0;
    }
    // The old month is kept because the day rule below depends on the pair of months, not just on
    // the new one.
    const unsigned short old = dt.v[EDF_MONTH];
    dt.v[EDF_MONTH] = static_cast<unsigned short>(m);
    // From 31 January the day drops to 29 in a leap year and to 28 otherwise; days up to 28 are
    // kept.
    if (m == 2) {
        if (dt.v[EDF_DAY] > 28) {
            dt.v[EDF_DAY] = M_IsLeapYear(dt.v[EDF_YEAR]) ? 29 : 28;
        }
    } else if (dt.v[EDF_DAY] == 31 && !((old == 7 && m == 8) || (old == 8 && m == 7))) {
        // July and August are the only neighbours within a year that both have 31 days. Between
        // other months day 31 has to shrink: 31 May steps to 30 June, while 31 July steps to 31
        // August.
        dt.v[EDF_DAY] = 30;
    }
    return 0;
}

// Moves by one day; only the sign of s matters. Carries into month and year are done here and not
// through stepMonth, because the new day is the first or last of the month and not the old day
// clipped.
int stepDay(SDateTime& dt, int s)
{
    const unsigned short y = dt.v[EDF_YEAR];
    const unsigned short m = dt.v[EDF_MONTH];
    if (s < 0) {
        if (dt.v[EDF_DAY] > 1) {
            --dt.v[EDF_DAY];
            return 0;
        }
        if (m <= 1) {
            if (y <= g_dateTimeLimits[EDF_YEAR].usMin) {
                return -1;
            }
            dt.v[EDF_YEAR] = static_cast<unsigned short>(y - 1);
            dt.v[EDF_MONTH] = 12;
            dt.v[EDF_DAY] = 31;
            return 0;
        }
        dt.v[EDF_MONTH] = static_cast<unsigned short>(m - 1);
        // The length is that of the month just entered: 1 March 2012 steps back to 29 February.
        dt.v[EDF_DAY] = static_cast<unsigned short>(monthLength(y, dt.v[EDF_MONTH]));
        return 0;
    }
    const int d = dt.v[EDF_DAY] + 1;
    if (d <= monthLength(y, m)) {
        dt.v[EDF_DAY] = static_cast<unsigned short>(d);
        return 0;
    }
    if (m >= 12) {
        // The year limit is tested before any field is written, so 31 December 2099 fails with the
        // date unchanged.
        if (y >= g_dateTimeLimits[EDF_YEAR].usMax) {
            return -1;
        }
        dt.v[EDF_YEAR] = static_cast<unsigned short>(y + 1);
        dt.v[EDF_MONTH] = 1;
        dt.v[EDF_DAY] = 1;
        return 0;
    }
    dt.v[EDF_MONTH] = static_cast<unsigned short>(m + 1);
    dt.v[EDF_DAY] = 1;
    return 0;
}

// Hour, minute, second: wrap into the coarser field, which must succeed first.
int stepClock(SDateTime& dt, unsigned int field, int s)
{
    // With 23:59:59 and a step up of the second, 60 exceeds 59, so the minute is stepped, which in
    // turn steps the hour and then the day. The fields are set to 0 on the way back, and only
    // after the day step succeeded; a failure at the day returns -1 through all levels.
    const int v = dt.v[field] + s;
    const int lo = g_dateTimeLimits[field].usMin;
    const int hi = g_dateTimeLimits[field].usMax;
    if (v < lo) {
        if (stepField(dt, field - 1, -1) != 0) {
            return -1;
        }
        dt.v[field] = static_cast<unsigned short>(hi);
        return 0;
    }
    if (v > hi) {
        if (stepField(dt, field - 1, +1) != 0) {
            return -1;
        }
        dt.v[field] = static_cast<unsigned short>(lo);
        return 0;
    }
    dt.v[field] = static_cast<unsigned short>(v);
    return 0;
}

// Dispatches one step of +1 or -1 to the rule of the field. An unknown field counts as success and
// changes nothing.
int stepField(SDateTime& dt, unsigned int field, int s)
{
    switch (field) {
    case EDF_YEAR:
        return stepYear(dt, s);
    case EDF_MONTH:
        return stepMonth(dt, s);
    case EDF_DAY:
        return stepDay(dt, s);
    case EDF_HOUR:
    case EDF_MINUTE:
    case EDF_SECOND:
        return stepClock(dt, field, s);
    default:
        return 0;
    }
}

} // namespace

// Rows follow EDateField. Stepping reads the year and clock rows; the ends of months and days come
// from the calendar rules, so changing those two rows would not alter it.
const SDateTimeLimit g_dateTimeLimits[6] = {{2009, 2099}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};

// A failed open also returns 0, so callers must test *handle and not just the result. With a null
// mode *handle keeps its old value, whereas a null path sets it to null.
int M_Mfopen(FILE** handle, const char* path, const char* mode)
{
    if (!handle || !mode) {
        return 22;
    }
    if (!path) {
        *handle = nullptr;
        return 22;
    }
    *handle = std::fopen(path, mode);
    return 0;
}

void M_CloseFile(FILE** handle)
{
    if (handle && *handle) {
        std::fclose(*handle);
        *handle = nullptr;
    }
}

int M_GetFileLen(FILE* file, int* length)
{
    int len = -1;
    if (file && ::fseeko(file, 0, SEEK_END) == 0) {
        // The position is held in off_t, so a file beyond INT_MAX bytes is reported as -1 and not
        // as a wrapped length. Callers that go on to read must seek back first.
        const off_t pos = ::ftello(file);
        if (pos >= 0 && pos <= INT_MAX) {
            len = static_cast<int>(pos);
        }
    }
    if (length) {
        *length = len;
    }
    return len;
}

int M_WriteBinFile(const char* path, const void* data, unsigned int length, int enable)
{
    // Empty data is refused before the open, because "w+b" would already have emptied an existing
    // file.
    if (enable != 1 || !data || length == 0 || !path) {
        return -1;
    }
    FILE* f = std::fopen(path, "w+b");
    if (!f) {
        return -1;
    }
    // A short write (full disk) is a failure, not a success.
    const size_t written = std::fwrite(data, 1, length, f);
    // Buffered data may reach the disk only at the close, so its result counts as well as the
    // written length.
    const int closed = std::fclose(f);
    return (written == length && closed == 0) ? 0 : -1;
}

// Unlike M_WriteBinFile this returns 0 whatever happens, and null or empty data still creates the
// file or empties it.
int M_SaveBinFile(const char* path, const char* data, int length)
{
    if (!path) {
        return 0;
    }
    FILE* f = std::fopen(path, "w+b");
    if (f) {
        if (data && length > 0) {
            std::fwrite(data, 1, static_cast<size_t>(length), f);
        }
        std::fclose(f);
    }
    return 0;
}

int M_ReadBinFile(const char* path, void* buffer, unsigned int& length)
{
    if (!buffer || !path || length == 0) {
        return -1;
    }
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        return -1;
    }
    // A file shorter than the buffer is still a success; callers must look at length, which is 0
    // for an empty file. When the function returns -1, length is unchanged.
    length = static_cast<unsigned int>(std::fread(buffer, 1, length, f));
    std::fclose(f);
    return 0;
}

int M_Write2File(const char* path, const char* mode, const char* text, int stamp, int enable)
{
    writeLogLine(path, mode, text, stamp, enable, false);
    return 0;
}

int Write2File(const char* path, const char* mode, const char* text, int stamp, int enable)
{
    writeLogLine(path, mode, text, stamp, enable, true);
    return 0;
}

int M_PPA_Write2File(char*, char*, const char*, unsigned long)
{
    return 0;
}

void M_splitpath(const char* path, char* name, char* extension)
{
    if (!path) {
        return;
    }
    char scratch[260];
    const size_t len = std::strlen(path);
    // A path of 260 characters or more does not fit with its terminator; name and extension then
    // come back empty.
    const bool fits = len < sizeof scratch;
    if (fits) {
        std::memcpy(scratch, path, len + 1);
    } else {
        scratch[0] = '\0';
    }
    // Cleared before the early returns below, so a path without a dot or one that is too long
    // leaves no stale extension.
    if (extension) {
        extension[0] = '\0';
    }
    if (!name) {
        return;
    }
    name[0] = '\0';
    if (!fits) {
        return;
    }
    // The name starts after the last separator; a '.' in a directory name
    // (or in "./") does not end it.
    const char* start = scratch;
    for (const char* p = scratch; *p; ++p) {
        if (isSeparator(*p)) {
            start = p + 1;
        }
    }
    // The first dot of the file name splits it: "a.tar.gz" gives "a" and ".tar.gz", and ".profile"
    // gives an empty name.
    const char* dot = std::strchr(start, '.');
    if (!dot) {
        std::strcpy(name, start);
        return;
    }
    const size_t nameLen = static_cast<size_t>(dot - start);
    std::memcpy(name, start, nameLen);
    name[nameLen] = '\0';
    if (extension) {
        size_t extLen = std::strlen(dot);
        if (extLen > kMaxPart) {
            extLen = kMaxPart;
        }
        std::memcpy(extension, dot, extLen);
        extension[extLen] = '\0';
    }
}

char* M_GetFileNameFromFullPath(const char* path, char* out, unsigned int size)
{
    if (!path || !out || std::strlen(path) > size) {
        return out;
    }
    // Scans for the character after the last separator: "logs/a.csv" gives "a.csv", and a path
    // that ends in a separator gives an empty name.
    const char* start = path;
    for (const char* p = path; *p; ++p) {
        if (isSeparator(*p)) {
            start = p + 1;
        }
    }
    // size is the buffer's size: the name and its terminator must fit.
    const size_t n = std::strlen(start);
    if (n >= size) {
        return out;
    }
    std::memcpy(out, start, n + 1);
    return out;
}

// Tests by opening for reading, so a file the process may not read counts as missing.
int M_FileExists(const char* path)
{
    if (!path) {
        return 0;
    }
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        return 0;
    }
    std::fclose(f);
    return 1;
}

// Appends a copy of each of the *count entries with one character replaced, so the array needs
// room for twice that number. Where memory runs out the new entry is null, and users of the array
// must skip it. The caller frees the copies.
void M_DoubleCaseVariants(char** variants, int character, int position, int* count)
{
    if (!variants || !count) {
        return;
    }
    const int n = *count;
    for (int i = 0; i < n; ++i) {
        char* copy = variants[i] ? ::strdup(variants[i]) : nullptr;
        if (copy) {
            copy[position] = static_cast<char>(character);
        }
        variants[i + n] = copy;
    }
    *count = 2 * n;
}

// On entry *capacity is the size of the array, on return the number of entries, which the caller
// must free. On failure both the result and *capacity are 0 and nothing is left allocated.
int M_BuildCaseVariants(const char* name, char** variants, int* capacity)
{
    if (!name || !variants || !capacity) {
        return 0;
    }
    const size_t len = std::strlen(name);
    int letters = 0;
    for (size_t i = 0; i < len; ++i) {
        const char c = name[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            ++letters;
        }
    }
    // The letter count is tested before the shift, since 1 << 31 would overflow an int.
    if (len > kMaxPart || letters > 30 || (1 << letters) > *capacity || *capacity <= 0) {
        *capacity = 0;
        return 0;
    }
    char* lower = ::strdup(name);
    if (!lower) {
        *capacity = 0;
        return 0;
    }
    M_StrToLower(&lower);
    variants[0] = lower;
    int count = 1;
    // Starting from the lower-case name, each letter doubles the list: "a1b" becomes "a1b", "A1b",
    // then also "a1B" and "A1B". Characters other than ASCII letters add nothing. lower stays
    // valid to read, because only the copies are altered.
    for (size_t i = 0; i < len; ++i) {
        const char c = lower[i];
        if (c >= 'a' && c <= 'z') {
            M_DoubleCaseVariants(variants, c - 'a' + 'A', static_cast<int>(i), &count);
        }
    }
    *capacity = count;
    return count;
}

// Only the file name is tried in different spellings; the directory must match as given. The
// all-lower-case name comes first, and the search ends at the first hit.
int M_LinuxCheckFileExist(const char* path, char* found)
{
    if (!path) {
        return 0;
    }
    const char* slash = std::strrchr(path, '/');
    // Without a directory part the file is looked for in the working directory
    // (not under "/"). A lone leading '/' keeps the file in the root.
    std::string dir;
    std::string file = path;
    bool hasDir = false;
    if (slash) {
        dir.assign(path, static_cast<size_t>(slash - path));
        file = slash + 1;
        hasDir = true;
    }
    auto tryPath = [found](const std::string& candidate) {
        if (found) {
            std::memcpy(found, candidate.c_str(), candidate.size() + 1);
        }
        return M_FileExists(candidate.c_str()) != 0;
    };
    char* variants[kMaxVariants];
    int count = kMaxVariants;
    if (dir.size() > kMaxPart || file.size() > kMaxPart ||
        M_BuildCaseVariants(file.c_str(), variants, &count) == 0) {
        // Too many spellings (or too long): the path as given.
        return tryPath(path) ? 1 : 0;
    }
    int result = 0;
    for (int i = 0; i < count && !result; ++i) {
        if (!variants[i]) {
            continue;
        }
        const std::string candidate = hasDir ? dir + "/" + variants[i] : std::string(variants[i]);
        result = tryPath(candidate) ? 1 : 0;
    }
    // All entries are freed even when the search stopped early; free accepts the null ones.
    for (int i = 0; i < count; ++i) {
        std::free(variants[i]);
    }
    return result;
}

int M_IsLeapYear(unsigned short year)
{
    // 2000 is a leap year through the rule of 400, while 2100 is not.
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int M_IsBigMonth(unsigned short month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 1;
    default:
        return 0;
    }
}

int M_CheckDateValidity(unsigned short year, unsigned short month, unsigned short day)
{
    // The month must be checked before monthLength, which would give an unknown month 30 days. The
    // year is not limited to the range used for stepping.
    if (month < 1 || month > 12 || day < 1) {
        return 0;
    }
    return day <= monthLength(year, month) ? 1 : 0;
}

int M_StepDateTime(unsigned short* year, unsigned short* month, unsigned short* day, unsigned short* hour,
                   unsigned short* minute, unsigned short* second, unsigned int field, int up)
{
    // An unknown field returns 0 with nothing changed, even before the pointers are checked.
    if (field > EDF_SECOND) {
        return 0;
    }
    if (!year || !month || !day || !hour || !minute || !second) {
        return -1;
    }
    // Work on a copy so that a failed step changes no field.
    SDateTime dt{{*year, *month, *day, *hour, *minute, *second}};
    // Any non-zero up steps forward. Stepping the second of 2012-02-28 23:59:59 up gives
    // 2012-02-29 00:00:00.
    if (stepField(dt, field, up != 0 ? +1 : -1) != 0) {
        return -1;
    }
    *year = dt.v[0];
    *month = dt.v[1];
    *day = dt.v[2];
    *hour = dt.v[3];
    *minute = dt.v[4];
    *second = dt.v[5];
    return 0;
}
