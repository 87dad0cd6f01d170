// Value texts: numbers with SI prefixes in a fixed number of decimals or of
// significant digits, the readout texts built on them, thousands separators.

#include "pmtv_p.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The position carries the scale: M_FormatEngineering turns an index into the exponent 3 * index -
// 18, so the k at index 7 gives 3 and the blank at 6 gives 0.
const char kPrefix[13] = {'a', 'f', 'p', 'n', 'u', 'm', ' ', 'k', 'M', 'G', 'T', 'P', 'X'};
const int kBlankIndex = 6;
const int kTopIndex = 12;
const unsigned int kRecordCapacity = 256;
// Beyond this many digits no text fits a record; lengths are then computed.
const int kMaxFormattedDigits = 300;

bool geTol(double a, double b)
{
    return a >= b || std::fabs(a - b) < 1e-25;
}

// Number of decimal digits of the integer part of r (r >= 0, finite).
unsigned int intDigits(double r)
{
    // Starting at one counts the single zero of 0.5; 1234.5 is floored to 1234 and divided three
    // times, giving 4. An infinite r would never drop below 10.
    unsigned int n = 1;
    for (double t = std::floor(r); t >= 10.0; t /= 10.0) {
        ++n;
    }
    return n;
}

// Appends src to dst (capacity cap including the terminator) while it fits;
// returns the length the text would have.
unsigned int appendText(char* dst, unsigned int used, unsigned int cap, const char* src)
{
    const size_t n = std::strlen(src);
    // When src does not fit, dst stays as it was but the length still reaches cap or more. Later
    // pieces are then refused too, and the length alone tells that the text is incomplete.
    if (used + n < cap) {
        std::memcpy(dst + used, src, n + 1);
    }
    return used + static_cast<unsigned int>(n);
}

// Number text of the fixed-decimal form; returns its length. buf holds 512.
unsigned int fixedNumber(char* buf, double r, bool neg, int d, int plus, int width)
{
    char* p = buf;
    // The minus stands outside the padded width, while an explicit plus counts inside it. With
    // width 8 and two decimals, 1.5 becomes "00001.50", with plus "+0001.50", and -1.5 becomes
    // "-00001.50".
    if (neg) {
        *p++ = '-';
    }
    const bool wantPlus = plus != 0 && !neg;
    // A negative d gives four significant digits, ignoring plus and width. M_CheckValid has
    // already snapped values that would round up to 10 or 100, so 9.9996 reads "10.00" and not
    // "10.000".
    if (d < 0) {
        const int dec = r < 10.0 ? 3 : (r < 100.0 ? 2 : 1);
        return static_cast<unsigned int>(std::snprintf(p, 500, "%.*f", dec, r)) + (neg ? 1 : 0);
    }
    const int ww = (width > 0 && d < width) ? width : 0;
    if (d > kMaxFormattedDigits || ww > kMaxFormattedDigits) {
        // Far longer than any record: only the length is needed.
        const unsigned int core =
            (wantPlus ? 1u : 0u) + intDigits(r) + (d > 0 ? static_cast<unsigned>(d) + 1u : 0u);
        // The empty text marks that only the length is valid, and wipes a minus already written.
        // formatFixed tests this first character before it reads the number back.
        buf[0] = '\0';
        return (neg ? 1u : 0u) + (core > static_cast<unsigned>(ww) ? core : static_cast<unsigned>(ww));
    }
    const int n =
        wantPlus ? std::snprintf(p, 500, "%+0*.*f", ww, d, r) : std::snprintf(p, 500, "%0*.*f", ww, d, r);
    return static_cast<unsigned int>(n) + (neg ? 1 : 0);
}

// Writes the mantissa digits (no point) shifted left by 'shift' places with
// 'dec' decimals into p, the integer part padded with zeros as needed.
unsigned int shiftedDigits(char* p, const char* mant, int nDigits, int shift, int dec)
{
    unsigned int len = 0;
    // The digits 1235 with shift 1 and two decimals give "12.35"; the single digit 5 with shift 2
    // and no decimals gives "500".
    const int intCount = shift + 1;
    for (int i = 0; i < intCount; ++i) {
        p[len++] = i < nDigits ? mant[i] : '0';
    }
    if (dec > 0) {
        p[len++] = '.';
        for (int i = 0; i < dec; ++i) {
            const int src = intCount + i;
            p[len++] = src < nDigits ? mant[src] : '0';
        }
    }
    p[len] = '\0';
    return len;
}

// What both number forms hand to M_FormatEngineering. When a text is too long to build, szNumber
// is empty and uiNumberLen is above 300, so the size test of the record keeps the empty text from
// being copied as a number.
struct SEngParts
{
    char szNumber[512];
    unsigned int uiNumberLen;
    int iIndex;   // prefix index 0..12
    bool bPrefix; // false: the zero case, no prefix character
    bool bNan;
    double dShown; // the scaled number as shown (signed)
};

// Starts the parts of a value: with a prefix, not NaN. A NaN is written as
// "nan" without prefix, and true says the parts are complete.
bool startParts(double value, SEngParts& out)
{
    out.bPrefix = true;
    out.bNan = false;
    if (!std::isnan(value))
        return false;
    out.bNan = true;
    out.iIndex = kBlankIndex;
    out.uiNumberLen = static_cast<unsigned int>(std::snprintf(out.szNumber, sizeof out.szNumber, "nan"));
    out.dShown = value;
    return true;
}

// Scales by the largest step not above the magnitude, after which M_CheckValid catches a number
// that would print as 1000. With d = 2, 999.996 starts at index 6; half of 0.01 added reaches
// 1000.001, so it becomes 1.0 at index 7 and reads "1.00" with k.
void formatFixed(double value, int d, int plus, int width, SEngParts& out)
{
    const bool neg = value < 0.0;
    double e = std::fabs(value);
    if (startParts(value, out))
        return;
    static const double kSteps[] = {1e18, 1e15, 1e12, 1e9, 1e6, 1e3, 1.0, 1e-3, 1e-6, 1e-9, 1e-12, 1e-15};
    int index = 0;
    double r = 0.0;
    bool found = false;
    // The steps run downwards, so the first hit is the largest that fits. Step i belongs to index
    // 12 - i, which puts 1.0 (i = 6) at the blank.
    for (int i = 0; i < 12; ++i) {
        if (e >= kSteps[i]) {
            index = 12 - i;
            // Small steps multiply by the exact inverse power, as the large ones divide.
            r = index >= kBlankIndex ? e / kSteps[i] : e * std::pow(10.0, 3 * (kBlankIndex - index));
            found = true;
            break;
        }
    }
    if (!found) {
        index = 0;
        r = e * 1e18;
        if (r < 1.0) {
            // Below the smallest prefix: shown as a plain zero (no sign, no prefix).
            r = 0.0;
            out.bPrefix = false;
        }
    }
    const bool zero = !out.bPrefix;
    // The call changes r: on a carry it is 1.0 and needs the next index to keep its value. At the
    // top index there is no next one, so r is held at 1000. Infinity ends there too, which keeps
    // the printed number finite.
    if (!zero && M_CheckValid(r, d, 0) == 0) {
        if (index < kTopIndex) {
            ++index;
        } else {
            r = 1000.0;
        }
    }
    out.uiNumberLen = fixedNumber(out.szNumber, r, neg && !zero, d, plus, width);
    // Guard against a round-up the carry test did not see (exact ties).
    if (!zero && index < kTopIndex && out.szNumber[0] != '\0' &&
        std::fabs(std::strtod(out.szNumber, nullptr)) >= 1000.0) {
        r = 1.0;
        ++index;
        out.uiNumberLen = fixedNumber(out.szNumber, r, neg, d, plus, width);
    }
    out.iIndex = index;
    // Reading the text back returns the number as displayed, 1.23 rather than 1.234. Without a
    // text the unrounded r is used, with its sign.
    out.dShown = out.szNumber[0] != '\0' ? std::strtod(out.szNumber, nullptr) : (neg ? -r : r);
}

// Lets %e round to n digits, then only moves the decimal point until the exponent is a multiple of
// three. For 0.01235 with 4 digits the text is "1.235e-02"; k is 1, base -3 and index 5, and shift
// 1 with two decimals gives "12.35" with m.
void formatSignificant(double value, int digits, SEngParts& out)
{
    const int n = digits < 1 ? 1 : digits;
    const bool neg = value < 0.0;
    const double e = std::fabs(value);
    if (startParts(value, out))
        return;
    if (n > kMaxFormattedDigits) {
        // No record holds such a text; report its length only.
        out.szNumber[0] = '\0';
        out.uiNumberLen = static_cast<unsigned int>(n) + 1u + (neg ? 1u : 0u);
        out.iIndex = kBlankIndex;
        out.dShown = value;
        return;
    }
    char mant[kMaxFormattedDigits + 8];
    int nDigits = 0;
    int exp10 = 0;
    bool showNeg = neg;
    if (std::isinf(e)) {
        // No finite text: hold the top prefix at its largest number.
        mant[0] = '1';
        nDigits = 1;
        // Exponent 21 lies one step of a thousand above the top prefix, so the scaling below
        // yields 1000, the same limit that formatFixed holds to.
        exp10 = 21;
    } else {
        char sci[kMaxFormattedDigits + 32];
        // The carry is settled here: 999.96 with 4 digits comes out as "1.000e+03", so the prefix
        // follows from the rounded value and needs no separate carry test.
        std::snprintf(sci, sizeof sci, "%.*e", n - 1, e);
        for (const char* s = sci; *s && *s != 'e'; ++s) {
            if (*s >= '0' && *s <= '9') {
                mant[nDigits++] = *s;
            }
        }
        const char* ep = std::strchr(sci, 'e');
        exp10 = ep ? std::atoi(ep + 1) : 0;
        if (exp10 < -18) {
            // Below one atto-unit: shown as zero, like the fixed-decimal form.
            nDigits = 0;
            for (int i = 0; i < n; ++i) {
                mant[nDigits++] = '0';
            }
            exp10 = 0;
            showNeg = false;
        } else if (e == 0.0) {
            showNeg = false;
        }
    }
    mant[nDigits] = '\0';
    // k is the distance from the exponent down to a multiple of three, 0 to 2. In C++ the
    // remainder of a negative number is not positive, so the negative case works on -exp10: -2
    // gives 3 - 2 = 1.
    int k = 0;
    if (exp10 > 0) {
        k = exp10 % 3;
    } else if (exp10 < 0 && (-exp10) % 3 != 0) {
        k = 3 - ((-exp10) % 3);
    }
    const int base = exp10 - k;
    int index = base / 3 + kBlankIndex;
    int shift = k;
    // 1e22 arrives with index 13 and shift 1; three more places make shift 4, so it reads "10000"
    // at index 12.
    if (index > kTopIndex) {
        // Above the top prefix the number is scaled into it, never misstated.
        shift += 3 * (index - kTopIndex);
        index = kTopIndex;
    }
    // Of the n digits, shift + 1 stand before the point. If n is smaller than that, shiftedDigits
    // fills up with zeros: 123 with n = 1 reads "100".
    int dec = n - shift - 1;
    if (dec < 0) {
        dec = 0;
    }
    char* p = out.szNumber;
    if (showNeg) {
        *p++ = '-';
    }
    if (shift + 1 + dec + 2 > static_cast<int>(sizeof out.szNumber)) {
        out.szNumber[0] = '\0';
        out.uiNumberLen =
            static_cast<unsigned int>(shift + 1 + (dec > 0 ? dec + 1 : 0)) + (showNeg ? 1u : 0u);
    } else {
        out.uiNumberLen = shiftedDigits(p, mant, nDigits, shift, dec) + (showNeg ? 1u : 0u);
    }
    out.iIndex = index;
    out.dShown = out.szNumber[0] != '\0' ? std::strtod(out.szNumber, nullptr) : value;
}

// Splits a unit argument into separator and unit for the formatter.
const char* splitUnit(const char* unit, char* blanks, unsigned int size)
{
    // M_DivideSuffix only reads unit, so the cast does no harm. The result points into unit, which
    // must outlive it.
    return M_DivideSuffix(const_cast<char*>(unit), blanks, size);
}

// The significant-digit form of value with the given unit argument.
void formatBySignificant(double value, const char* unit, int digits, SEngText& rec, int* exponent)
{
    char blanks[8];
    const char* u = splitUnit(unit, blanks, sizeof blanks);
    M_FormatEngineering(value, &rec, kRecordCapacity, digits, 1, blanks, u, 0, 0, exponent);
}

// Logarithmic readout number: explicit sign, digits - 1 decimals.
unsigned int logNumber(char* buf, unsigned int cap, double value, int digits)
{
    // digits includes the one before the point, so 3 means two decimals, and 0 or 1 means none.
    // With 3, -0.004 prints as "-0.00" and leaves as "+0.00".
    const int dec = digits > 1 ? digits - 1 : 0;
    const int n = std::snprintf(buf, cap, "%+.*f", dec, value);
    // A value that rounds to zero (a negative zero too) is zero: no "-0.00".
    if (n > 0 && static_cast<unsigned int>(n) < cap && buf[0] == '-' &&
        std::strspn(buf + 1, "0.") == static_cast<std::size_t>(n - 1)) {
        buf[0] = '+';
    }
    return n < 0 ? 0u : static_cast<unsigned int>(n);
}

// Copies number and unit texts into the readout buffers after the size checks.
int copyReadout(char* number, unsigned int numberSize, char* unitText, unsigned int unitSize, const char* num,
                unsigned int numLen, const char* unit, unsigned int unitLen, int result)
{
    // Both lengths are tested before either buffer is written, so a failure leaves the two outputs
    // untouched. The sizes here include the terminator.
    if (numLen >= kRecordCapacity || numLen + 1 > numberSize) {
        return -3;
    }
    if (unitLen >= kRecordCapacity || unitLen + 1 > unitSize) {
        return -4;
    }
    std::memcpy(number, num, numLen + 1);
    std::memcpy(unitText, unit, unitLen + 1);
    return result;
}

int readoutBySignificant(char* number, unsigned int numberSize, char* unitText, unsigned int unitSize,
                         double value, const char* unit, int digits)
{
    SEngText rec;
    formatBySignificant(value, unit, digits, rec, nullptr);
    if (!rec.iFilled) {
        // The number is named first as the cause. 1e300 needs 283 digits even at the top prefix,
        // more than a record holds, hence -3.
        return rec.uiNumberLen >= kRecordCapacity ? -3 : -4;
    }
    return copyReadout(number, numberSize, unitText, unitSize, rec.szNumber, rec.uiNumberLen, rec.szSuffix,
                       rec.uiSuffixLen, 1);
}

bool readoutArgsBad(const char* number, const char* unitText, int digits, int& result)
{
    if (!number || !unitText) {
        result = -1;
        return true;
    }
    // Zero is accepted: formatSignificant raises it to one digit and logNumber prints no decimals.
    if (digits < 0 || digits > 10) {
        result = -2;
        return true;
    }
    return false;
}

} // namespace

// Tests whether a scaled, non-negative number would round up to 1000. On 0 it has become 1.0 and
// the caller must take the next prefix; on 1 it stays, perhaps snapped to 10 or 100. A nonzero
// mode skips the test, but only when digits is not negative.
int M_CheckValid(double& value, int digits, int mode)
{
    if (digits < 0) {
        // The limits lie half a unit of the last printed decimal below 1000, 100 and 10, matching
        // the 1, 2 and 3 decimals that fixedNumber uses in those ranges.
        if (geTol(value, 999.95)) {
            value = 1.0;
            return 0;
        }
        if (geTol(value, 99.995) && value < 100.0) {
            value = 100.0;
        } else if (geTol(value, 9.9995) && value < 10.0) {
            value = 10.0;
        }
        return 1;
    }
    if (mode != 0) {
        return 1;
    }
    const double h = 0.5 * std::pow(10.0, -digits);
    if (geTol(value + h, 1000.0)) {
        value = 1.0;
        return 0;
    }
    if (value < 100.0 && geTol(value + h, 100.0)) {
        value = 100.0;
    } else if (value < 10.0 && geTol(value + h, 10.0)) {
        value = 10.0;
    }
    return 1;
}

// Splits " W" into the blank, copied to blanks, and a pointer to the "W" inside unit. Null comes
// back for a null unit, for blanks alone and for four leading blanks. A small size shortens the
// copied blanks but not the distance the pointer skips.
char* M_DivideSuffix(char* unit, char* blanks, unsigned int size)
{
    if (!blanks) {
        return nullptr;
    }
    if (!unit) {
        if (size != 0) {
            blanks[0] = '\0';
        }
        return nullptr;
    }
    unsigned int n = 0;
    while (n < 4 && unit[n] == ' ') {
        ++n;
    }
    if (size != 0) {
        const unsigned int c = n < size - 1 ? n : size - 1;
        std::memcpy(blanks, unit, c);
        blanks[c] = '\0';
    }
    if (n == 4 || unit[n] == '\0') {
        return nullptr;
    }
    return unit + n;
}

// Returns the number as displayed, not the input. 1234 with form 0, two decimals, separator " "
// and unit "W" returns 1.23 and fills the record with "1.23", " kW" and "1.23 kW". Only form 0
// uses plus and width.
double M_FormatEngineering(double value, SEngText* record, unsigned int capacity, int digits, int form,
                           const char* separator, const char* unit, int plus, int width, int* exponent)
{
    SEngParts parts;
    if (form == 0) {
        formatFixed(value, digits, plus, width, parts);
    } else {
        formatSignificant(value, digits, parts);
    }
    if (exponent) {
        *exponent = (parts.bPrefix && !parts.bNan) ? 3 * parts.iIndex - 18 : 0;
    }
    if (!record) {
        return parts.dShown;
    }
    const unsigned int cap = capacity < kRecordCapacity ? capacity : kRecordCapacity;
    char suffix[kRecordCapacity];
    suffix[0] = '\0';
    // A null unit still leaves the prefix character in the suffix; M_DivideRealData2DegreeData and
    // M_ShowUnitlessByResolution depend on that.
    unsigned int suffixLen = appendText(suffix, 0, kRecordCapacity, separator ? separator : "");
    if (parts.bPrefix) {
        const char pre[2] = {kPrefix[parts.iIndex], '\0'};
        suffixLen = appendText(suffix, suffixLen, kRecordCapacity, pre);
    }
    if (unit) {
        suffixLen = appendText(suffix, suffixLen, kRecordCapacity, unit);
    }
    // The lengths are stored before the fit is decided, so callers can report the size needed even
    // when iFilled stays 0 and no text is written.
    record->uiNumberLen = parts.uiNumberLen;
    record->uiSuffixLen = suffixLen;
    record->uiWholeLen = parts.uiNumberLen + suffixLen;
    record->iFilled = 0;
    if (record->uiWholeLen < cap) {
        std::memcpy(record->szNumber, parts.szNumber, parts.uiNumberLen + 1);
        std::memcpy(record->szSuffix, suffix, suffixLen + 1);
        std::memcpy(record->szWhole, parts.szNumber, parts.uiNumberLen);
        std::memcpy(record->szWhole + parts.uiNumberLen, suffix, suffixLen + 1);
        record->iFilled = 1;
    }
    return parts.dShown;
}

// length comes in as the characters out can take, without the terminator, and goes out as the
// length the text needs, on -1 and -2 as well. A buffer of 101 bytes therefore passes 100, and a
// null out asks for the length.
int M_LinearDecimalToString1(char* out, unsigned int& length, double value, const char* unit, int plus,
                             int width, int digits, int* exponent)
{
    char blanks[8];
    const char* u = splitUnit(unit, blanks, sizeof blanks);
    SEngText rec;
    M_FormatEngineering(value, &rec, kRecordCapacity, digits, 0, blanks, u, plus, width, exponent);
    const unsigned int cap = length;
    length = rec.uiWholeLen;
    if (!out) {
        return -1;
    }
    if (!rec.iFilled || rec.uiWholeLen > cap) {
        return -2;
    }
    std::memcpy(out, rec.szWhole, rec.uiWholeLen + 1);
    return 1;
}

int M_LinearDecimalToString(char* out, unsigned int& length, double value, const char* unit, int digits,
                            int* exponent)
{
    return M_LinearDecimalToString1(out, length, value, unit, 0, 0, digits, exponent);
}

// Magnitudes below 1e-12, and 1e-12 itself, become zero. With three decimals and unit " s" the
// text "1.000 ns" turns into "0.000 ns", and the exponent reported is -9.
int M_TimeToString(char* out, unsigned int& length, double value, const char* unit, int digits, int* exponent)
{
    if (std::fabs(value) < 1e-12 || std::fabs(value - 1e-12) < 1e-25) {
        // Below a picosecond: a zero in nanoseconds, laid out as 1 ns is.
        char tmp[kRecordCapacity];
        unsigned int len = kRecordCapacity - 1;
        const int r = M_LinearDecimalToString(tmp, len, 1e-9, unit, digits, exponent);
        const unsigned int cap = length;
        length = len;
        if (!out) {
            return -1;
        }
        if (r != 1 || len > cap) {
            return -2;
        }
        // No plus or padding was requested, so the first character is the leading digit.
        tmp[0] = '0';
        std::memcpy(out, tmp, len + 1);
        return 1;
    }
    return M_LinearDecimalToString(out, length, value, unit, digits, exponent);
}

int M_LinearDecimalToStringByResolution(void* out, unsigned int* length, double value, const char* unit,
                                        int digits, int* exponent)
{
    SEngText rec;
    formatBySignificant(value, unit, digits, rec, exponent);
    if (!out || !length) {
        if (length) {
            *length = rec.uiWholeLen;
        }
        return -1;
    }
    const unsigned int cap = *length;
    *length = rec.uiWholeLen;
    if (!rec.iFilled || rec.uiWholeLen > cap) {
        return -2;
    }
    std::memcpy(out, rec.szWhole, rec.uiWholeLen + 1);
    return 1;
}

// Unlike in the single-text forms, the two lengths change only on success. They also leave out the
// terminator, so each buffer needs one byte more.
int M_LinearDecimalToStringByResolutionEx(char* number, unsigned int& numberLength, char* unitText,
                                          unsigned int& unitLength, double value, const char* unit,
                                          int digits, int* exponent)
{
    if (!number) {
        return -1;
    }
    if (!unitText) {
        return -2;
    }
    SEngText rec;
    formatBySignificant(value, unit, digits, rec, exponent);
    if (!rec.iFilled) {
        return rec.uiNumberLen >= kRecordCapacity ? -3 : -4;
    }
    if (rec.uiNumberLen > numberLength) {
        return -3;
    }
    if (rec.uiSuffixLen > unitLength) {
        return -4;
    }
    std::memcpy(number, rec.szNumber, rec.uiNumberLen + 1);
    std::memcpy(unitText, rec.szSuffix, rec.uiSuffixLen + 1);
    numberLength = rec.uiNumberLen;
    unitLength = rec.uiSuffixLen;
    return 1;
}

// Formats without a unit so that the prefix comes last, then reads both parts back: 1500 with two
// decimals gives "1.50k", hence mantissa 1.5 and index 7. On failure neither output is written.
int M_DivideRealData2DegreeData(double value, int digits, double* mantissa, int* index)
{
    if (!mantissa) {
        return -1;
    }
    if (!index) {
        return -2;
    }
    char text[101];
    unsigned int len = 100;
    const int r = M_LinearDecimalToString1(text, len, value, nullptr, 0, 0, digits, nullptr);
    if (r != 1) {
        return r;
    }
    *mantissa = std::strtod(text, nullptr);
    *index = kBlankIndex;
    // A blank prefix, or the zero without one, matches no entry here, so the index keeps the blank
    // set before the search.
    const char last = len > 0 ? text[len - 1] : '\0';
    for (int i = 0; i < 13; ++i) {
        if (i != kBlankIndex && kPrefix[i] == last) {
            *index = i;
            break;
        }
    }
    return r;
}

// Does not convert: value is taken as watts when linear is set and as dBm otherwise. The return
// value tells which, 1 for watts and 0 for dBm.
int M_ShowPowerByResolution(char* number, unsigned int numberSize, char* unitText, unsigned int unitSize,
                            double value, int linear, int digits)
{
    int result = 0;
    if (readoutArgsBad(number, unitText, digits, result)) {
        return result;
    }
    if (linear != 0) {
        return readoutBySignificant(number, numberSize, unitText, unitSize, value, "W", digits);
    }
    char num[512];
    const unsigned int n = logNumber(num, sizeof num, value, digits);
    return copyReadout(number, numberSize, unitText, unitSize, num, n, "dBm", 3, 0);
}

int M_ShowRatioByResolution(char* number, unsigned int numberSize, char* unitText, unsigned int unitSize,
                            double value, int linear, int digits, int fromDb)
{
    int result = 0;
    if (readoutArgsBad(number, unitText, digits, result)) {
        return result;
    }
    if (linear != 0) {
        // -3 dB becomes 10^-0.3 * 100, about 50.1 percent. Without fromDb the value already counts
        // as a percentage.
        const double v = fromDb != 0 ? std::pow(10.0, value / 10.0) * 100.0 : value;
        return readoutBySignificant(number, numberSize, unitText, unitSize, v, "%", digits);
    }
    char num[512];
    const unsigned int n = logNumber(num, sizeof num, value, digits);
    return copyReadout(number, numberSize, unitText, unitSize, num, n, "dB", 2, 0);
}

int M_ShowPercentByResolution(char* number, unsigned int numberSize, char* unitText, unsigned int unitSize,
                              double value, int digits)
{
    int result = 0;
    if (readoutArgsBad(number, unitText, digits, result)) {
        return result;
    }
    return readoutBySignificant(number, numberSize, unitText, unitSize, value, "%", digits);
}

int M_ShowUnitlessByResolution(char* number, unsigned int numberSize, char* unitText, unsigned int unitSize,
                               double value, int digits)
{
    int result = 0;
    if (readoutArgsBad(number, unitText, digits, result)) {
        return result;
    }
    SEngText rec;
    formatBySignificant(value, nullptr, digits, rec, nullptr);
    if (!rec.iFilled) {
        // The suffix is a single prefix character here, so only the number can be too long.
        return -3;
    }
    // The unit text carries the prefix when it is not the blank ("k" for
    // 1500), so that the scaled number is never shown without its scale.
    char unit[4] = {'\0', '\0', '\0', '\0'};
    if (rec.uiSuffixLen == 1 && rec.szSuffix[0] != ' ') {
        unit[0] = rec.szSuffix[0];
    }
    return copyReadout(number, numberSize, unitText, unitSize, rec.szNumber, rec.uiNumberLen, unit,
                       static_cast<unsigned int>(std::strlen(unit)), 1);
}

// size must exceed four bytes per group of three digits, or out becomes empty. 1234567 has three
// groups and so needs a size of at least 13.
char* M_Int2FomatStr(char* out, unsigned int size, long long value)
{
    if (!out) {
        return nullptr;
    }
    if (value == 0) {
        if (size > 1) {
            out[0] = '0';
            out[1] = '\0';
        } else if (size == 1) {
            out[0] = '\0';
        }
        return out;
    }
    const bool neg = value < 0;
    // Negating in unsigned arithmetic also gives the magnitude of the smallest long long, which
    // has no positive counterpart in the signed type.
    unsigned long long mag =
        neg ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    unsigned int groups[10];
    unsigned int count = 0;
    while (mag != 0 && count < 10) {
        groups[count++] = static_cast<unsigned int>(mag % 1000ull);
        mag /= 1000ull;
    }
    if (size <= 4 * count) {
        if (size != 0) {
            out[0] = '\0';
        }
        return out;
    }
    // The text takes at most 4 * count - 1 characters, the minus sign included
    // one more: size > 4 * count always holds it with its terminator.
    char* p = out;
    if (neg) {
        *p++ = '-';
    }
    p += std::snprintf(p, 4, "%u", groups[count - 1]);
    // Groups were stored lowest first, so this runs from high to low. The padding keeps inner
    // zeros: 1002003 reads "1,002,003". Testing i before the decrement lets the unsigned counter
    // stop at 0.
    for (unsigned int i = count - 1; i-- > 0;) {
        p += std::snprintf(p, 5, ",%03u", groups[i]);
    }
    return out;
}
