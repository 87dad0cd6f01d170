/*
 * Splits a value into a mantissa and a power-of-1000 step k, joins the two again, and compares
 * floating-point values with tiny absolute tolerances.
 */
#include "TvPmValueFunc.h"

#include "TvPmStatus.h"

#include <cmath>

int GetFixValAndUnit(double x, double& dMantissa, int& k)
{
    if (std::fabs(x) < 1e-25) {
        dMantissa = x;
        k = 2;
        return 0;
    }
    double v = std::fabs(x);
    int iScale = 0;
    // At most six steps; the seventh gives up, whatever it reached.
    for (int iStep = 0;; ++iStep) {
        if (v >= 0.999 && v <= 999.999)
            break;
        if (iStep == 6)
            return M_ERROR_NO_SCALE;
        // For example, 0.005 takes one step to mantissa 5 with k = 1, and 2500 gives 2.5 with k =
        // -1.
        if (v > 999.999) {
            v /= 1000.0;
            --iScale;
        } else {
            v *= 1000.0;
            ++iScale;
        }
    }
    dMantissa = x < 0 ? -v : v;
    k = iScale;
    return 0;
}

double GetRealValue(double dMantissa, int k)
{
    if (k < -6 || k > 5)
        return dMantissa;
    // Starts at the factor for k = -6 and divides once per step above it; k = 1 takes seven
    // divisions, down to 1e-3.
    double dFactor = 1e18;
    for (int i = 0; i < k + 6; ++i)
        dFactor /= 1000.0;
    return dMantissa * dFactor;
}

int GetRealValue(double& dOut, double dMantissa, int k)
{
    dOut = GetRealValue(dMantissa, k);
    if (k != 0 && std::fabs(dOut - dMantissa) < 1e-25)
        return M_ERROR_NO_SCALE;
    return 0;
}

bool JudgeFloatIsEqualOrNot(double a, double b)
{
    // The tolerance is absolute: doubles near 1.0 lie about 1e-16 apart, so there this amounts to
    // exact equality.
    return std::fabs(a - b) < 1e-25;
}

bool JudgeFloatIsEqualOrLarge(double a, double b)
{
    return std::fabs(a - b) < 1e-30 || a > b;
}

bool JudgeFloatIsEqualOrLittle(double a, double b)
{
    return std::fabs(a - b) < 1e-30 || a < b;
}

bool JudgeFloatIsEqualOrInRange(double a, double dUpper, double dLower)
{
    return (std::fabs(a - dUpper) < 1e-30 || a < dUpper) && (std::fabs(a - dLower) < 1e-30 || a > dLower);
}
