#pragma once
// Lies in a folder of the low library but no target lists it.
#include "high.h"

inline int lowHidden()
{
    return highValue();
}
