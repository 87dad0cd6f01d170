#pragma once
// C printf-style formatting that takes its arguments one by one from a
// va_list, so that the same list can go on to feed a later scanf (viQueryf).
#include "visa.h"

#include <cstdarg>
#include <string>

class CTvVisaFormat
{
public:
    // VI_SUCCESS, VI_ERROR_INV_FMT (malformed) or VI_ERROR_NSUP_FMT (a VISA
    // extension such as %b block conversions).
    static ViStatus format(const char* fmt, va_list* ap, std::string* out);
};
