#pragma once
// Unit lists of the panels' engineering-unit fields, largest unit first; the
// neighbours differ by a factor of 1000.

#include <QStringList>

namespace SettsUnits {

// Base unit "s" at index 0.
inline QStringList time()
{
    return {"s", "ms", "us", "ns", "ps"};
}

// Base unit "W" at index 2.
inline QStringList watt()
{
    return {"MW", "kW", "W", "mW", "uW", "nW", "pW", "fW"};
}
constexpr int WATT_BASE = 2;

// Range that puts a unit field into its engineering-unit mode.
constexpr double ENG_MIN = -1000.0;
constexpr double ENG_MAX = 1000.0;

} // namespace SettsUnits
