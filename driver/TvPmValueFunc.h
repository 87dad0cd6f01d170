#pragma once
// Exported value helpers: engineering prefixes and tolerant float comparisons.

#include "MeterLink_global.h"

// Splits x into mantissa × 1000^(-k) with the mantissa in [0.999, 999.999]
// (k = 0 none, 1 milli, 2 micro ... -1 kilo, -2 mega ...). |x| < 1e-25 gives
// mantissa x and k = 2. 0, or M_ERROR_NO_SCALE (outputs untouched) when more
// than six steps would be needed.
METERLINK_EXPORT int GetFixValAndUnit(double x, double& dMantissa, int& k);
// mantissa × 1000^(-k); the mantissa unchanged for k outside -6 to 5.
METERLINK_EXPORT double GetRealValue(double dMantissa, int k);
// Same value into dOut; M_ERROR_NO_SCALE when k != 0 and the value did not change.
METERLINK_EXPORT int GetRealValue(double& dOut, double dMantissa, int k);

// |a - b| < 1e-25.
METERLINK_EXPORT bool JudgeFloatIsEqualOrNot(double a, double b);
// |a - b| < 1e-30 or a > b.
METERLINK_EXPORT bool JudgeFloatIsEqualOrLarge(double a, double b);
// |a - b| < 1e-30 or a < b.
METERLINK_EXPORT bool JudgeFloatIsEqualOrLittle(double a, double b);
// a within [lower, upper], each bound with a 1e-30 tolerance.
METERLINK_EXPORT bool JudgeFloatIsEqualOrInRange(double a, double dUpper, double dLower);
