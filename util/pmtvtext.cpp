// Text cleaning, identification and reply parsing, IEEE 488.2 block
// building, checksums and serial codes.

#include "pmtv_p.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The carriage return is not in the set, so trimming "abc\r\n" leaves "abc\r".
bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Removes trailing, then leading whitespace in place.
void trimWhite(char* text)
{
    size_t len = std::strlen(text);
    // Trimming the end first means text of blanks alone is already empty here, and the move below
    // has fewer characters to shift.
    while (len > 0 && isWhite(text[len - 1])) {
        --len;
    }
    text[len] = '\0';
    size_t start = 0;
    while (start < len && isWhite(text[start])) {
        ++start;
    }
    if (start > 0) {
        std::memmove(text, text + start, len - start + 1);
    }
}

// Cuts the line at its first "//" that is not inside a "/* */" comment.
void cutLineComment(char* text)
{
    for (char* p = text; *p; ++p) {
        if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            if (!end) {
                return; // the rest of the line is a block comment
            }
            p = const_cast<char*>(end) + 1;
        } else if (p[0] == '/' && p[1] == '/') {
            *p = '\0';
            return;
        }
    }
}

// The position is the type number, used in both directions by the serial code functions.
const char kTypeLetters[4] = {'Z', 'W', 'D', 'Q'};
const int kFirstYear = 2011;
// 33 ten-thousands is the most a code is built for; it gives the letter X in the fourth place.
const long long kMaxSequence = 339999;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Reads a USB id text in the name's base; false when it is not a number.
bool readUsbId(const std::string& word, bool hex, unsigned long& value)
{
    const char* digits = word.c_str();
    // The caller has checked that the text begins with 0x, so two characters can be skipped. A
    // bare "0x" leaves nothing and is refused.
    if (hex) {
        digits += 2;
    }
    if (*digits == '\0') {
        return false;
    }
    for (const char* p = digits; *p; ++p) {
        const char c = *p;
        const bool ok = hex ? (isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) : isDigit(c);
        if (!ok) {
            return false;
        }
    }
    // The caller allows at most six characters, so the conversion cannot overflow.
    value = std::strtoul(digits, nullptr, hex ? 16 : 10);
    return true;
}

} // namespace

char* M_RemoveLf(char* text)
{
    if (!text) {
        return nullptr;
    }
    size_t len = std::strlen(text);
    // Removes each newline at the end, not just one; the length test stops a text made of newlines
    // alone from running past its start.
    while (len > 0 && text[len - 1] == '\n') {
        text[--len] = '\0';
    }
    return text;
}

// Cuts at the first "//" wherever it stands, even inside a block comment; M_KillBlockComment is
// the one that respects those.
void M_KillSpecialChar(char* text)
{
    if (!text || text[0] == '\0') {
        return;
    }
    char* cut = std::strstr(text, "//");
    if (cut) {
        *cut = '\0';
    }
    trimWhite(text);
}

// Works line by line, with inComment carrying the state from one call to the next, so lines must
// come in order. It returns 1 only for a line that opens a comment without closing it. A line
// wholly inside a comment returns 0 with its text unchanged, so the caller has to look at
// inComment as well.
int M_KillBlockComment(char* text, int size, int& inComment)
{
    if (!text || size <= 0) {
        return 0;
    }
    // Never look past the buffer: a line without terminator is cut to it.
    if (::memchr(text, '\0', static_cast<size_t>(size)) == nullptr) {
        text[size - 1] = '\0';
    }
    if (inComment) {
        char* end = std::strstr(text, "*/");
        if (!end) {
            return 0;
        }
        // What follows the closing mark moves to the front and is then treated like an ordinary
        // line, since it may hold further comments.
        std::memmove(text, end + 2, std::strlen(end + 2) + 1);
        inComment = 0;
    }
    // A "//" inside a block comment is part of that comment, not a line
    // comment that would leave the block comment open.
    cutLineComment(text);
    trimWhite(text);
    for (;;) {
        char* open = std::strstr(text, "/*");
        if (!open) {
            return 0;
        }
        char* close = std::strstr(open + 2, "*/");
        if (!close) {
            *open = '\0';
            inComment = 1;
            return 1;
        }
        std::memmove(open, close + 2, std::strlen(close + 2) + 1);
    }
}

// Drops leading whitespace and turns each later run into one blank, a run at the end included: "
// a \t b \n" becomes "a b ". Writing in place works because dst never overtakes src.
void M_EraseExtraWhiteChar(char* text)
{
    if (!text || text[0] == '\0') {
        return;
    }
    const char* src = text;
    while (isWhite(*src)) {
        ++src;
    }
    char* dst = text;
    bool inRun = false;
    for (; *src; ++src) {
        if (isWhite(*src)) {
            inRun = true;
            continue;
        }
        if (inRun) {
            *dst++ = ' ';
            inRun = false;
        }
        *dst++ = *src;
    }
    if (inRun) {
        *dst++ = ' ';
    }
    *dst = '\0';
}

// Converts in place, which works because a two-byte character becomes one byte or stays as it is,
// so dst never passes src.
char* M_DBCcase2SBCcase(char* text)
{
    if (!text) {
        return nullptr;
    }
    // GBK codes of the punctuation that has a plain ASCII form.
    struct SMap
    {
        unsigned char lead;
        unsigned char trail;
        char ascii;
    };
    static const SMap kMap[] = {
        {0xA1, 0xA1, ' '},  // ideographic space
        {0xA1, 0xB0, '"'},  // left double quotation mark
        {0xA1, 0xB1, '"'},  // right double quotation mark
        {0xA1, 0xAE, '\''}, // left single quotation mark
        {0xA1, 0xAF, '\''}, // right single quotation mark
        {0xA1, 0xA4, '.'},  // middle dot
        {0xA1, 0xA3, '.'},  // ideographic full stop
        {0xA1, 0xB2, '('},  // left tortoise shell bracket
        {0xA1, 0xB3, ')'},  // right tortoise shell bracket
        {0xA1, 0xB4, '<'},  // left angle bracket
        {0xA1, 0xB5, '>'},  // right angle bracket
    };
    // Unsigned bytes are needed for the comparisons below; a plain char may be signed and make
    // high bytes negative.
    unsigned char* src = reinterpret_cast<unsigned char*>(text);
    unsigned char* dst = src;
    while (*src) {
        const unsigned char lead = *src;
        if (lead < 0x80) {
            *dst++ = *src++;
            continue;
        }
        const unsigned char trail = src[1];
        if (trail == 0) {
            // A lead byte cut off at the end: keep it, read no further.
            *dst++ = *src++;
            continue;
        }
        src += 2;
        // The full-width forms mirror ASCII at a fixed distance: A3 C1 gives C1 - 80 = 41 in hex,
        // the letter A.
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFD) {
            *dst++ = static_cast<unsigned char>(trail - 0x80);
            continue;
        }
        bool mapped = false;
        for (const SMap& m : kMap) {
            if (m.lead == lead && m.trail == trail) {
                *dst++ = static_cast<unsigned char>(m.ascii);
                mapped = true;
                break;
            }
        }
        if (!mapped) {
            *dst++ = lead;
            *dst++ = trail;
        }
    }
    *dst = '\0';
    return text;
}

// Changes a to z by range alone, so the result does not depend on the locale. The text is changed
// in place and the caller's pointer stays put.
char* M_StrToUpper(char** text)
{
    if (!text || !*text) {
        return nullptr;
    }
    for (char* p = *text; *p; ++p) {
        if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
    }
    return *text;
}

char* M_StrToLower(char** text)
{
    if (!text || !*text) {
        return nullptr;
    }
    for (char* p = *text; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
    return *text;
}

// Returns 22 for a null pointer and 34 when src and its terminator do not fit. It never cuts the
// text short: on failure dst is unchanged.
int M_SafeStrCopy(char* dst, unsigned int size, const char* src)
{
    if (!dst || !src) {
        return 22;
    }
    const size_t n = std::strlen(src);
    if (n >= size) {
        return 34;
    }
    std::memcpy(dst, src, n + 1);
    return 0;
}

int M_SafeStrCat(char* dst, unsigned int size, const char* src)
{
    if (!dst || !src) {
        return 22;
    }
    // The text already in dst counts too, or the append could overrun.
    const size_t used = ::strnlen(dst, size);
    const size_t n = std::strlen(src);
    if (used >= size || used + n >= size) {
        return 34;
    }
    std::memcpy(dst + used, src, n + 1);
    return 0;
}

// Returns 1 only for at least one character with each in 32 to 126, so a tab or newline gives 0.
// The check ends at the terminator or after length characters, whichever comes first.
int M_IsStringPrintable(const char* text, unsigned int length)
{
    if (!text || length == 0 || text[0] == '\0') {
        return 0;
    }
    for (unsigned int i = 0; i < length && text[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126) {
            return 0;
        }
    }
    return 1;
}

// Exactly three commas, as in "a,b,c,d", make a valid text and give 0. The first byte from 0x80 up
// ends the scan: -1 if three commas were counted by then, otherwise -2.
int M_CheckIdn(const char* text)
{
    if (!text) {
        return -3;
    }
    int commas = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == ',') {
            ++commas;
        }
        if (*p >= 0x80) {
            // The count takes in the character after the first high byte.
            if (p[1] == ',') {
                ++commas;
            }
            return commas == 3 ? -1 : -2;
        }
    }
    return commas == 3 ? 0 : -2;
}

// Copies the second comma-separated field without its leading blanks but with trailing ones: "A,
// B1 ,C" gives "B1 ". Without a comma out becomes empty. The size of out is not passed, so it must
// hold the field and a terminator.
void M_ExtractIdn(char* out, const char* text)
{
    if (!out || !text) {
        return;
    }
    const char* p = std::strchr(text, ',');
    if (!p) {
        out[0] = '\0';
        return;
    }
    ++p;
    while (*p == ' ') {
        ++p;
    }
    size_t n = 0;
    while (p[n] && p[n] != ',') {
        ++n;
    }
    // A move rather than a copy lets out and text be the same buffer.
    std::memmove(out, p, n);
    out[n] = '\0';
}

// Takes the code from the start and the message from behind the first semicolon, less its last two
// characters: for -100,"x;abc" followed by a newline the code is -100 and the message "abc". Each
// path returns 0, so success shows only in the outputs, which stay untouched unless the text
// starts with a minus.
int ParseScpiError(const char* text, int* code, char* message, unsigned int size)
{
    if (!text || !code || !message) {
        return 0;
    }
    if (std::strlen(text) < 3 || text[0] != '-') {
        return 0;
    }
    const long v = std::strtol(text, nullptr, 10);
    *code = v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
    const char* semi = std::strchr(text, ';');
    const char* part = semi ? semi + 1 : "";
    const size_t len = std::strlen(part);
    const size_t take = len >= 2 ? len - 2 : 0;
    if (take < size) {
        std::memcpy(message, part, take);
        message[take] = '\0';
    }
    return 0;
}

// Expects texts such as USB0::0x1234::0x5678::SN1::INSTR, where words 1 and 2 are the ids and word
// 3 is the serial. One 0x after a "::" makes both ids hexadecimal, and each must then carry the
// prefix.
int M_ExtractUsbId(const char* resource, unsigned short* vendor, unsigned short* product, char* serial,
                   unsigned int size)
{
    if (!resource || !vendor || !product || !serial) {
        return -1;
    }
    const bool hex = std::strstr(resource, "::0x") || std::strstr(resource, "::0X");
    // Split on ':' and whitespace; the caller's text stays as it is.
    std::vector<std::string> words;
    std::string cur;
    for (const char* p = resource;; ++p) {
        const char c = *p;
        if (c == '\0' || c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // Empty pieces are dropped, so "::" separates just like a single colon.
            if (!cur.empty()) {
                words.push_back(cur);
                cur.clear();
            }
            if (c == '\0') {
                break;
            }
        } else {
            cur.push_back(c);
        }
    }
    if (words.size() < 4) {
        return -2;
    }
    unsigned long ids[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::string& w = words[static_cast<size_t>(i) + 1];
        if (w.size() > 6) {
            return -3;
        }
        if (hex && !(w.size() >= 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X'))) {
            return -4;
        }
        if (!readUsbId(w, hex, ids[i])) {
            return -4;
        }
        // With 0x, six characters leave four hex digits, at most FFFF, so this test matters for
        // decimal ids such as 70000.
        if (ids[i] > 0xFFFF) {
            return 5;
        }
    }
    *vendor = static_cast<unsigned short>(ids[0]);
    *product = static_cast<unsigned short>(ids[1]);
    const std::string& sn = words[3];
    // The two ids are already stored at this point, even if the serial does not fit.
    if (sn.size() >= size) {
        return -6;
    }
    std::memcpy(serial, sn.c_str(), sn.size() + 1);
    return 0;
}

int M_CheckIpValid(const char* text, int isMask)
{
    if (!text) {
        return -1;
    }
    unsigned int octets[4] = {0, 0, 0, 0};
    int dots = 0;
    int digits = 0;
    unsigned int value = 0;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '.') {
            if (digits == 0) {
                return -2; // an empty octet
            }
            if (dots == 3) {
                return -4;
            }
            octets[dots++] = value;
            value = 0;
            digits = 0;
            continue;
        }
        // Only decimal digits make an octet.
        if (!isDigit(c)) {
            return -2;
        }
        if (digits == 3) {
            return -3;
        }
        value = value * 10u + static_cast<unsigned int>(c - '0');
        ++digits;
        if (value >= 256) {
            return -2;
        }
    }
    // The loop stores an octet only at a dot, so the last one is still in value and three dots
    // mean four octets.
    if (text[0] != '\0' && dots != 3) {
        return -1;
    }
    if (text[0] != '\0' && digits == 0) {
        return -2; // a trailing dot
    }
    octets[3] = value;
    if (!isMask) {
        // An address must begin with 1 to 223, and 127 is excluded.
        if (octets[0] < 1 || octets[0] > 223 || octets[0] == 127) {
            return -5;
        }
        return 1;
    }
    const unsigned int word = (octets[0] << 24) | (octets[1] << 16) | (octets[2] << 8) | octets[3];
    if (word == 0) {
        return -5;
    }
    bool zeroSeen = false;
    for (int bit = 31; bit >= 0; --bit) {
        const bool one = ((word >> bit) & 1u) != 0;
        if (!one) {
            zeroSeen = true;
        } else if (zeroSeen) {
            return -88;
        }
    }
    return 1;
}

// Writes "#", the number of digits in the length, the length and then the data: the five bytes of
// "hello" become "#15hello".
int M_String2BlockData(void* out, unsigned int size, const void* data, unsigned int length)
{
    if (!out || (!data && length != 0)) {
        return -1;
    }
    unsigned char* o = static_cast<unsigned char*>(out);
    std::memset(o, 0, size < 20 ? size : 20);
    char lenText[16];
    const int lenDigits = std::snprintf(lenText, sizeof lenText, "%u", length);
    // The header is formed aside: its terminator must not land past the data
    // of a buffer that holds exactly header and data.
    char headText[16];
    const int header = std::snprintf(headText, sizeof headText, "#%d%s", lenDigits, lenText);
    std::memcpy(o, headText, static_cast<size_t>(header));
    if (length != 0) {
        std::memcpy(o + header, data, length);
    }
    const long long total = static_cast<long long>(header) + length;
    // Newline and terminator are added only when size exceeds the block by at least three bytes.
    // "#15hello" has 8, so from size 11 on the result is 9 with the newline counted, below that 8.
    // Signed 64-bit arithmetic keeps size - 2 from wrapping.
    if (total < static_cast<long long>(size) - 2) {
        o[total] = '\n';
        o[total + 1] = '\0';
        return static_cast<int>(total + 1);
    }
    return static_cast<int>(total);
}

int M_String2BlockDataEx(void* out, unsigned int size, const void* data, unsigned int length)
{
    return M_String2BlockData(out, size, data, length);
}

unsigned int M_CalChecksum(const unsigned char* data, unsigned int length)
{
    if (!data) {
        return 0;
    }
    unsigned int sum = 0;
    for (unsigned int i = 0; i < length; ++i) {
        sum += data[i];
    }
    return sum;
}

// Keeps only the low eight bits of the sum: 200 + 100 gives 44. Null data or a length of zero or
// less gives 0.
unsigned char* M_ComputeChksum(unsigned char* out, const unsigned char* data, int length)
{
    if (!out) {
        return nullptr;
    }
    unsigned char sum = 0;
    if (data) {
        for (int i = 0; i < length; ++i) {
            sum = static_cast<unsigned char>(sum + data[i]);
        }
    }
    *out = sum;
    return out;
}

// Reads the number as four digits of year, two of month and the rest as sequence. 20130500123 with
// type 0 becomes "ZCE00123": C for 2013, E for May. Sequence 123456 would give "ZCEC3456", with C
// for twelve ten-thousands.
int M_NumericSerialNumber2CodeString(char* out, int outLength, long long serial, int type)
{
    if (!out) {
        return -1;
    }
    if (type < 0 || type > 3) {
        return -3;
    }
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%lld", serial);
    // A negative number is no serial: its text is not all digits.
    if (n <= 5 || serial < 0) {
        return -4;
    }
    const int year =
        (digits[0] - '0') * 1000 + (digits[1] - '0') * 100 + (digits[2] - '0') * 10 + (digits[3] - '0');
    const int month = (digits[4] - '0') * 10 + (digits[5] - '0');
    const long long sequence = n > 6 ? std::strtoll(digits + 6, nullptr, 10) : 0;
    if (sequence > kMaxSequence) {
        return -7;
    }
    if (month < 1 || month > 12) {
        return -6;
    }
    if (year <= 2010) {
        return -5;
    }
    char code[32];
    // The letters run from A to Y and then repeat, so 2036 gives A just as 2011 does.
    const char yearLetter = static_cast<char>('A' + (year - kFirstYear) % 25);
    const char monthLetter = static_cast<char>('A' + month - 1);
    if (sequence <= 99999) {
        std::snprintf(code, sizeof code, "%c%c%c%05lld", kTypeLetters[type], yearLetter, monthLetter,
                      sequence);
    } else {
        // 10 to 33 ten-thousands as a letter ("A" = 10), then four digits.
        const char tenThousands = static_cast<char>('A' + sequence / 10000 - 10);
        std::snprintf(code, sizeof code, "%c%c%c%c%04lld", kTypeLetters[type], yearLetter, monthLetter,
                      tenThousands, sequence % 10000);
    }
    // outLength is the size of out: the code needs its terminator too.
    if (static_cast<int>(std::strlen(code)) >= outLength) {
        return -2;
    }
    std::memcpy(out, code, std::strlen(code) + 1);
    return 0;
}

int M_NumericSerialNumber2CodeStringEx(char* out, int outLength, const char* digits, int type)
{
    if (!digits) {
        return -8;
    }
    long long serial = 0;
    bool overflow = false;
    for (const char* p = digits; *p; ++p) {
        if (!isDigit(*p)) {
            return -9;
        }
        const int d = *p - '0';
        // Tests before multiplying, as signed overflow is undefined. The loop goes on after an
        // overflow so that a later character that is no digit still gives -9.
        if (serial > (LLONG_MAX - d) / 10) {
            overflow = true;
        } else {
            serial = serial * 10 + d;
        }
    }
    if (overflow) {
        // Far more digits than year, month and the largest sequence number.
        return out ? (type < 0 || type > 3 ? -3 : -7) : -1;
    }
    return M_NumericSerialNumber2CodeString(out, outLength, serial, type);
}

// Reverses the code: "ZCE00123" gives 201305123. The type letter is checked but not part of the
// number, and serial is written only on success.
int M_SerialString2NumericNumber(const char* code, long long* serial)
{
    if (!code) {
        return -1;
    }
    if (std::strlen(code) != 8) {
        return -2;
    }
    if (!serial) {
        return -3;
    }
    int type = -1;
    for (int i = 0; i < 4; ++i) {
        if (code[0] == kTypeLetters[i]) {
            type = i;
        }
    }
    if (type < 0) {
        return -4;
    }
    if (!isUpper(code[1])) {
        return -5;
    }
    if (code[2] < 'A' || code[2] > 'L') {
        return -6;
    }
    if (!isDigit(code[3]) && !isUpper(code[3])) {
        return -7;
    }
    for (int i = 4; i < 8; ++i) {
        if (!isDigit(code[i])) {
            return -7;
        }
    }
    const long long year = kFirstYear + (code[1] - 'A');
    const long long month = 1 + (code[2] - 'A');
    const long long a = isDigit(code[3]) ? code[3] - '0' : 10 + (code[3] - 'A');
    const long long sequence = a * 10000 + std::strtoll(code + 4, nullptr, 10);
    // The sequence takes at least three digits and more only as needed, so 5 follows the month as
    // 005, while 123456 needs the full six.
    long long scale = 1000000;
    if (sequence < 1000) {
        scale = 1000;
    } else if (sequence < 10000) {
        scale = 10000;
    } else if (sequence < 100000) {
        scale = 100000;
    }
    *serial = (year * 100 + month) * scale + sequence;
    return 0;
}

// A null code returns 0 and leaves out untouched, so 0 alone does not prove that a text was
// written.
int M_SerialString2NumericText(const char* code, char* out, int outLength)
{
    if (!out) {
        return -8;
    }
    if (!code) {
        return 0;
    }
    long long serial = 0;
    const int r = M_SerialString2NumericNumber(code, &serial);
    if (r != 0) {
        return r;
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lld", serial);
    // outLength is the size of out, terminator included.
    if (n >= outLength) {
        return -9;
    }
    std::memcpy(out, text, static_cast<size_t>(n) + 1);
    return 0;
}

// "193.1" gives 1.931e14. Empty or unreadable text gives 0, which cannot be told from a real zero;
// hertz may be null.
double M_THzText2Hz(QString text, double* hertz)
{
    double v = 0.0;
    if (!text.isEmpty()) {
        bool ok = false;
        v = text.toDouble(&ok);
        v = ok ? v * 1e12 : 0.0;
    }
    if (hertz) {
        *hertz = v;
    }
    return v;
}
