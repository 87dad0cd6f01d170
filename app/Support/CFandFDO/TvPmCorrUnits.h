#pragma once
// Units of the correction tables: offsets are held as a linear percentage
// (100 = 0 dB) and shown in decibels.

#include <cmath>

inline double corrDbToPercent(double dDb)
{
    return 100.0 * std::pow(10.0, dDb / 10.0);
}

inline double corrPercentToDb(double dPercent)
{
    return 10.0 * std::log10(std::fabs(dPercent / 100.0));
}
