#pragma once
// pmtv: measurement utility library.
//
// Flat, re-entrant free functions: unit conversions of a 50 ohm system,
// rounding, range checks, value texts with SI prefixes by resolution, text,
// identification, block, checksum and serial-code helpers, and file and date
// helpers. Text functions write into 8-bit buffers owned by the caller; none
// keeps state between calls.

#include "TvPmTypes.h"
#include "pmtv_global.h"

#include <QString>
#include <cstdio>

// The library's class; it has no state and nothing needs to create one.
class PMTV_EXPORT CPmtv
{
public:
    CPmtv();
};

// ---------------------------------------------------------------------------
// Unit conversions and rounding
// ---------------------------------------------------------------------------

// Power and voltage across 50 ohm: P[mW] = 20 * V^2. Logarithms of a value that
// is not greater than 0 give -999 (M_V2dBuV gives 0).
PMTV_EXPORT double M_mW2dBm(double mW);
PMTV_EXPORT double M_mW2V(double mW);
PMTV_EXPORT double M_mW2dBuV(double mW);
PMTV_EXPORT double M_dBm2mW(double dBm);
PMTV_EXPORT double M_dBm2V(double dBm);
PMTV_EXPORT double M_dBm2dBuV(double dBm);
PMTV_EXPORT double M_V2mW(double V);
PMTV_EXPORT double M_V2dBm(double V);
PMTV_EXPORT double M_V2dBuV(double V);
PMTV_EXPORT double M_dBuV2mW(double dBuV);
PMTV_EXPORT double M_dBuV2dBm(double dBuV);

// Ratio to a SCPI number: linear != 0 gives percent (x * 100), otherwise dB of
// |x| (NaN when |x| < 1e-25).
PMTV_EXPORT double M_Ratio2ScpiOutData(double x, int linear);

// Rounding half away from zero. Values outside the result type saturate at its
// limits (the unsigned forms keep the low bits of the wider signed result);
// NaN gives 0.
PMTV_EXPORT short M_ROUND16(double x);
PMTV_EXPORT int M_ROUND32(double x);
PMTV_EXPORT long long M_ROUND64(double x);
PMTV_EXPORT unsigned short M_UROUND16(double x);
PMTV_EXPORT unsigned int M_UROUND32(double x);

// 1 when value lies in the closed interval between the bounds (either order).
PMTV_EXPORT int M_CheckValidity(double value, double bound1, double bound2);
PMTV_EXPORT int M_CheckValidity(int value, int bound1, int bound2);
PMTV_EXPORT int M_CheckValidity(long long value, long long bound1, long long bound2);
// 1 when value lies between range.min and range.max (either order).
PMTV_EXPORT int M_CheckValidityEx(double value, SRange<double> range);
PMTV_EXPORT int M_CheckValidityEx(int value, SRange<int> range);
PMTV_EXPORT int M_CheckValidityEx(unsigned int value, SRange<unsigned int> range);

// 1 when |a - b| < 1e-25.
PMTV_EXPORT int M_IsReal64Equal(double a, double b);
// 0 when a and b agree to one part in 1e9 of their mean (or within 1e-25),
// else 1 when a > b and -1 otherwise.
PMTV_EXPORT int M_Real64Cmp(double a, double b);

// QString::toDouble of the text (0 when it holds no number); also stored
// through out when out is not null.
PMTV_EXPORT double M_CstringToDouble(const QString& text, double* out);

// The double nearest to the decimal that a 32-bit float stands for: the
// shortest text that reads back to the float, read as a double. An
// instrument's float widened to double carries binary digits it never
// measured (-59.94883f widens to -59.948829650878906); this gives the double
// of "-59.94883", whose shortest text is that text again. Infinities and NaN
// come back unchanged.
PMTV_EXPORT double M_SingleToDecimal(float x);
// The double of x's decimal text with the given decimals (0 to 40) after the
// point: a value computed in steps (0.1 + 0.2 = 0.30000000000000004) comes
// back as the decimal it stands for (0.3 at 1 to 15 decimals). Infinities,
// NaN and decimals outside 0 to 40 give x unchanged.
PMTV_EXPORT double M_RoundToDecimals(double x, int decimals);

// ---------------------------------------------------------------------------
// Value text by resolution
//
// Unit arguments are up to four leading blanks (the separator) followed by
// the unit ("W", " Hz", "%"). Length arguments passed by reference hold the
// buffer's capacity without its terminator on entry and the text's length on
// return.
// ---------------------------------------------------------------------------

// Carry test of a scaled number for the given decimals (digits < 0: automatic
// four significant digits). Returns 0 when value was set to 1 because it rounds
// to 1000 or more (take the next prefix), else 1 (value possibly set to 10 or
// 100). With mode != 0 and digits >= 0 nothing changes.
PMTV_EXPORT int M_CheckValid(double& value, int digits, int mode);

// Copies the leading blanks (at most four, and at most size - 1) of unit into
// blanks and returns a pointer to the unit proper; null when there is none.
PMTV_EXPORT char* M_DivideSuffix(char* unit, char* blanks, unsigned int size);

// Fixed-decimal text ("1.500mW", "+0001.50 W"); digits < 0 is automatic.
// Returns 1, -1 for a null out, -2 when the text is longer than length
// (nothing copied). exponent (may be null) receives the prefix's exponent.
PMTV_EXPORT int M_LinearDecimalToString1(char* out, unsigned int& length, double value, const char* unit,
                                         int plus, int width, int digits, int* exponent);
PMTV_EXPORT int M_LinearDecimalToString(char* out, unsigned int& length, double value, const char* unit,
                                        int digits, int* exponent);
// As M_LinearDecimalToString; magnitudes below 1 ps show as "0.000ns".
PMTV_EXPORT int M_TimeToString(char* out, unsigned int& length, double value, const char* unit, int digits,
                               int* exponent);
// Significant-digit form, number ("1.23") and suffix ("mW") separately.
// Returns 1; -1 null number buffer, -2 null unit buffer, -3 number text longer
// than numberLength, -4 suffix longer than unitLength (nothing copied then).
PMTV_EXPORT int M_LinearDecimalToStringByResolutionEx(char* number, unsigned int& numberLength,
                                                      char* unitText, unsigned int& unitLength, double value,
                                                      const char* unit, int digits, int* exponent);
// Scaled, rounded number of the fixed-decimal text and its prefix index
// (0 "a" .. 6 none .. 12 "X"). -1 null mantissa, -2 null index, else the
// result of M_LinearDecimalToString1.
PMTV_EXPORT int M_DivideRealData2DegreeData(double value, int digits, double* mantissa, int* index);

// Readout texts. numberSize and unitSize are the buffers' sizes in bytes
// (256 holds every text). Results: 1 linear text, 0 logarithmic text
// (dBm / dB), -1 null buffer, -2 digits outside 0..10, -3 number buffer or
// -4 unit buffer too small (nothing written).
PMTV_EXPORT int M_ShowPowerByResolution(char* number, unsigned int numberSize, char* unitText,
                                        unsigned int unitSize, double value, int linear, int digits);
PMTV_EXPORT int M_ShowRatioByResolution(char* number, unsigned int numberSize, char* unitText,
                                        unsigned int unitSize, double value, int linear, int digits,
                                        int fromDb);
PMTV_EXPORT int M_ShowPercentByResolution(char* number, unsigned int numberSize, char* unitText,
                                          unsigned int unitSize, double value, int digits);
PMTV_EXPORT int M_ShowUnitlessByResolution(char* number, unsigned int numberSize, char* unitText,
                                           unsigned int unitSize, double value, int digits);

// Integer with thousands separators ("1,234,567") into out of size bytes;
// empty when size is not greater than four times the number of groups.
PMTV_EXPORT char* M_Int2FomatStr(char* out, unsigned int size, long long value);

// ---------------------------------------------------------------------------
// Text, identification and block helpers
// ---------------------------------------------------------------------------

// Removes every line feed at the end of text; returns text.
PMTV_EXPORT char* M_RemoveLf(char* text);
// Cuts text at its first "//" and trims blanks, tabs and line feeds.
PMTV_EXPORT void M_KillSpecialChar(char* text);
// Removes "/* */" comments of one line; inComment carries an open comment
// from line to line. Returns 1 when a comment stays open, else 0.
PMTV_EXPORT int M_KillBlockComment(char* text, int size, int& inComment);
// Drops leading whitespace and collapses each run of whitespace to one blank.
PMTV_EXPORT void M_EraseExtraWhiteChar(char* text);
// Full-width to half-width conversion of GBK text in place; returns text.
PMTV_EXPORT char* M_DBCcase2SBCcase(char* text);
// 1 when every character up to the terminator, or the first length
// characters, is printable ASCII; 0 otherwise and for an empty text.
PMTV_EXPORT int M_IsStringPrintable(const char* text, unsigned int length);

// Identification reply check: 0 three commas, -1 three commas up to a byte of
// 0x80 or above, -2 otherwise, -3 null.
PMTV_EXPORT int M_CheckIdn(const char* text);
// Second field (the model) of an identification reply into out, which must
// hold strlen(text) + 1 bytes.
PMTV_EXPORT void M_ExtractIdn(char* out, const char* text);
// Error queue entry "-113;text\"\n" into code and message; always 0.
PMTV_EXPORT int ParseScpiError(const char* text, int* code, char* message, unsigned int size);
// USB resource name into vendor id, product id and serial: 0, -1 null,
// -2 too few fields, -3 id text too long, -4 id not a number of the name's
// base, 5 id above 0xFFFF, -6 serial does not fit size bytes.
PMTV_EXPORT int M_ExtractUsbId(const char* resource, unsigned short* vendor, unsigned short* product,
                               char* serial, unsigned int size);
// Dotted IPv4 address (isMask 0) or mask check: 1 valid, else negative.
PMTV_EXPORT int M_CheckIpValid(const char* text, int isMask);

// IEEE 488.2 definite-length block "#<n><len><data>" into out, which must hold
// header and data; a line feed and terminator follow when they fit in size - 2.
// Returns the bytes written (without the terminator), -1 for a null buffer.
PMTV_EXPORT int M_String2BlockData(void* out, unsigned int size, const void* data, unsigned int length);
PMTV_EXPORT int M_String2BlockDataEx(void* out, unsigned int size, const void* data, unsigned int length);
// Sum of the bytes.
PMTV_EXPORT unsigned int M_CalChecksum(const unsigned char* data, unsigned int length);
// Sum of the bytes modulo 256 into *out; returns out.
PMTV_EXPORT unsigned char* M_ComputeChksum(unsigned char* out, const unsigned char* data, int length);

// Numeric serial (yyyymm + sequence) to the eight-character serial code;
// outLength is the size of out in bytes. 0 or a negative code.
PMTV_EXPORT int M_NumericSerialNumber2CodeString(char* out, int outLength, long long serial, int type);
PMTV_EXPORT int M_NumericSerialNumber2CodeStringEx(char* out, int outLength, const char* digits, int type);
// Serial code to numeric serial: 0 or a negative code.
PMTV_EXPORT int M_SerialString2NumericNumber(const char* code, long long* serial);

// ---------------------------------------------------------------------------
// File and date helpers (paths relative to the working directory)
// ---------------------------------------------------------------------------

// fopen into *handle (null when the open failed); 22 for a null argument,
// else 0.
PMTV_EXPORT int M_Mfopen(FILE** handle, const char* path, const char* mode);
// Closes a non-null *handle and sets it to null.
PMTV_EXPORT void M_CloseFile(FILE** handle);
// Length of the file (position left at the end); -1 when unknown or above
// the 32-bit range.
PMTV_EXPORT int M_GetFileLen(FILE* file, int* length);
// Writes the whole file ("w+b") when enable is 1; 0 or -1.
PMTV_EXPORT int M_WriteBinFile(const char* path, const void* data, unsigned int length, int enable);
// Reads up to length bytes; length receives the number read. 0 or -1.
PMTV_EXPORT int M_ReadBinFile(const char* path, void* buffer, unsigned int& length);
// Appends a log line (text, optionally "  //"); the file is emptied once it
// grows past 1 MiB. Write2File adds the local time stamp after "//".
PMTV_EXPORT int M_Write2File(const char* path, const char* mode, const char* text, int stamp, int enable);
PMTV_EXPORT int Write2File(const char* path, const char* mode, const char* text, int stamp, int enable);
PMTV_EXPORT int M_PPA_Write2File(char* path, char* mode, const char* text, unsigned long length);
// File name without extension and extension with its dot ("trace", ".csv").
PMTV_EXPORT void M_splitpath(const char* path, char* name, char* extension);
// File name with extension (the path without its directory) into out of size
// bytes; out is left unchanged when it does not fit.
PMTV_EXPORT char* M_GetFileNameFromFullPath(const char* path, char* out, unsigned int size);
// 1 when the file exists with its name in any mix of upper and lower case.
// found (may be null, else strlen(path) + 2 bytes) receives the last path
// tried, the existing one on success.
PMTV_EXPORT int M_LinuxCheckFileExist(const char* path, char* found);

PMTV_EXPORT int M_IsLeapYear(unsigned short year);
PMTV_EXPORT int M_IsBigMonth(unsigned short month);
PMTV_EXPORT int M_CheckDateValidity(unsigned short year, unsigned short month, unsigned short day);
