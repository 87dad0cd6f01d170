#pragma once
// Internal helpers of the pmtv library: not exported, shared between its
// source files (and compiled into the library's own tests).

#include "pmtv.h"

#include <QString>

// Conversions used only inside the library.
double M_dBuV2V(double dBuV);
double M_Power2ScpiOutData(double x, int linear);
double M_ScpiInData2Power(double x, int mode);
double M_ScpiInData2Ratio(double x, int mode);

// The engineering formatter's record: whole text, number text, suffix text.
struct SEngText
{
    char szWhole[256];
    char szNumber[256];
    char szSuffix[256];
    // Lengths of the three texts, also when they did not fit.
    unsigned int uiWholeLen;
    unsigned int uiNumberLen;
    unsigned int uiSuffixLen;
    // 1 when the texts were filled (the whole text fits the capacity).
    int iFilled;
};

// Formats value in the fixed-decimal (form 0) or significant-digit form.
// Returns the scaled number as shown.
double M_FormatEngineering(double value, SEngText* record, unsigned int capacity, int digits, int form,
                           const char* separator, const char* unit, int plus, int width, int* exponent);
int M_LinearDecimalToStringByResolution(void* out, unsigned int* length, double value, const char* unit,
                                        int digits, int* exponent);

char* M_StrToUpper(char** text);
char* M_StrToLower(char** text);
int M_SafeStrCopy(char* dst, unsigned int size, const char* src);
int M_SafeStrCat(char* dst, unsigned int size, const char* src);
int M_SerialString2NumericText(const char* code, char* out, int outLength);
double M_THzText2Hz(QString text, double* hertz);

int M_SaveBinFile(const char* path, const char* data, int length);
int M_FileExists(const char* path);
int M_BuildCaseVariants(const char* name, char** variants, int* capacity);
void M_DoubleCaseVariants(char** variants, int character, int position, int* count);

// Limits of the date-time fields: year, month, day, hour, minute, second.
struct SDateTimeLimit
{
    unsigned short usMin;
    unsigned short usMax;
};
extern const SDateTimeLimit g_dateTimeLimits[6];

int M_StepDateTime(unsigned short* year, unsigned short* month, unsigned short* day, unsigned short* hour,
                   unsigned short* minute, unsigned short* second, unsigned int field, int up);
