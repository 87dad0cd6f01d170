#pragma once
// Names and one-line descriptions of VISA completion and error codes.
#include "visa.h"

#include <string>

class CTvVisaStatusText
{
public:
    // False when the code is unknown; the text then names the number.
    static bool describe(ViStatus status, std::string* text);
};
