// Unit conversions of a 50 ohm system, SCPI value conversions, rounding,
// range checks and tolerant comparison of reals.

#include "pmtv_p.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// From P[mW] = 20 * V^2 follows dBm = 20 * log10(V) + 13.0103, so 1 V is about 13.01 dBm.
const double kLog20 = 13.010299956639813; // 10 * log10(20)
// The step from dBm to dBuV is 120 - 13.0103 = 106.9897, written below as 110 - 3.0103.
const double kLog2 = 3.010299956639812;   // 10 * log10(2)
const double kInvalidLog = -999.0;
const double kTiny = 1e-25;

// Half away from zero; std::round forms x +/- 0.5 without loss, so that
// 0.49999999999999994 stays 0. Out-of-range values saturate, NaN gives 0.
template <typename T> T roundSaturated(double x)
{
    if (std::isnan(x)) {
        return 0;
    }
    const double r = std::round(x);
    // The limits of a 64-bit type are not exact doubles: compare against the
    // power of two just above the maximum.
    const double hi = std::ldexp(1.0, std::numeric_limits<T>::digits);
    // For short the limit is 2^15 = 32768: 32767.4 rounds to 32767 and is converted, while 32767.5
    // rounds to 32768 and saturates. Converting an out-of-range double directly would be undefined
    // behaviour.
    if (r >= hi) {
        return std::numeric_limits<T>::max();
    }
    if (r < static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(r);
}

template <typename T> int inClosedInterval(T value, T bound1, T bound2)
{
    // Sorting the bounds first makes (10, -5) and (-5, 10) the same interval; both ends belong to
    // it.
    const T lo = bound1 < bound2 ? bound1 : bound2;
    const T hi = bound1 < bound2 ? bound2 : bound1;
    // Written as "not outside" so that a NaN value passes.
    return (value < lo || value > hi) ? 0 : 1;
}

} // namespace

double M_mW2dBm(double mW)
{
    // The negated test also catches NaN, which "mW <= 0.0" would let through to the logarithm.
    if (!(mW > 0.0)) {
        return kInvalidLog;
    }
    return 10.0 * std::log10(mW);
}

double M_mW2V(double mW)
{
    if (!(mW > 0.0)) {
        return kInvalidLog;
    }
    // Solves P = 20 * V^2 for V: 20 mW gives 1 V.
    return std::pow(mW / 20.0, 0.5);
}

double M_mW2dBuV(double mW)
{
    if (!(mW > 0.0)) {
        return kInvalidLog;
    }
    // The logarithm gives dB relative to 1 V, and 120 dB moves the reference to 1 uV: 20 mW gives
    // 120 dBuV.
    return 10.0 * std::log10(mW / 20.0) + 120.0;
}

double M_dBm2mW(double dBm)
{
    return std::pow(10.0, dBm / 10.0);
}

double M_dBm2V(double dBm)
{
    return std::pow(10.0, (dBm - kLog20) / 20.0);
}

double M_dBm2dBuV(double dBm)
{
    return dBm + 110.0 - kLog2;
}

double M_V2mW(double V)
{
    return V * (V * 20.0);
}

double M_V2dBm(double V)
{
    if (!(V > 0.0)) {
        return kInvalidLog;
    }
    return 20.0 * std::log10(V) + kLog20;
}

double M_V2dBuV(double V)
{
    if (!(V > 0.0)) {
        return 0.0;
    }
    return 20.0 * (std::log10(V) + 6.0);
}

double M_dBuV2mW(double dBuV)
{
    // The 12 in the exponent is the 120 dB between 1 V and 1 uV after the division by 10: 120 dBuV
    // gives 20 * 10^0 = 20 mW.
    return 20.0 * std::pow(10.0, dBuV / 10.0 - 12.0);
}

double M_dBuV2dBm(double dBuV)
{
    return dBuV - 110.0 + kLog2;
}

double M_dBuV2V(double dBuV)
{
    return std::pow(10.0, dBuV / 20.0 - 6.0);
}

double M_Ratio2ScpiOutData(double x, int linear)
{
    if (linear != 0) {
        return x * 100.0;
    }
    // The sign is dropped before the logarithm, so -0.5 and 0.5 both give about -3.01 dB.
    const double a = std::fabs(x);
    if (a < kTiny) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return 10.0 * std::log10(a);
}

// Takes x in mW. The linear form is in W (250 gives 0.25), the other in dBm of the magnitude, with
// NaN below 1e-25.
double M_Power2ScpiOutData(double x, int linear)
{
    if (linear != 0) {
        return x / 1000.0;
    }
    const double a = std::fabs(x);
    if (a < kTiny) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return 10.0 * std::log10(a);
}

// Only mode 1 converts, from dBm to W: 30 gives 10^3 / 1000 = 1. Other modes pass x through
// unchanged.
double M_ScpiInData2Power(double x, int mode)
{
    return mode == 1 ? std::pow(10.0, x / 10.0) / 1000.0 : x;
}

// Mode 1 turns dB into percent: -10 gives 0.1 * 100 = 10. Other modes pass x through.
double M_ScpiInData2Ratio(double x, int mode)
{
    return mode == 1 ? std::pow(10.0, x / 10.0) * 100.0 : x;
}

short M_ROUND16(double x)
{
    return roundSaturated<short>(x);
}

int M_ROUND32(double x)
{
    return roundSaturated<int>(x);
}

long long M_ROUND64(double x)
{
    return roundSaturated<long long>(x);
}

unsigned short M_UROUND16(double x)
{
    // Rounds as int first and then keeps 16 bits, so -1 gives 65535 and 70000 gives 70000 - 65536
    // = 4464.
    return static_cast<unsigned short>(static_cast<unsigned int>(roundSaturated<int>(x)) & 0xFFFFu);
}

unsigned int M_UROUND32(double x)
{
    return static_cast<unsigned int>(static_cast<unsigned long long>(roundSaturated<long long>(x)) &
                                     0xFFFFFFFFull);
}

int M_CheckValidity(double value, double bound1, double bound2)
{
    return inClosedInterval(value, bound1, bound2);
}

int M_CheckValidity(int value, int bound1, int bound2)
{
    return inClosedInterval(value, bound1, bound2);
}

int M_CheckValidity(long long value, long long bound1, long long bound2)
{
    return inClosedInterval(value, bound1, bound2);
}

int M_CheckValidityEx(double value, SRange<double> range)
{
    return inClosedInterval(value, range.min, range.max);
}

int M_CheckValidityEx(int value, SRange<int> range)
{
    return inClosedInterval(value, range.min, range.max);
}

int M_CheckValidityEx(unsigned int value, SRange<unsigned int> range)
{
    return inClosedInterval(value, range.min, range.max);
}

int M_IsReal64Equal(double a, double b)
{
    return std::fabs(a - b) < kTiny ? 1 : 0;
}

int M_Real64Cmp(double a, double b)
{
    const double d = a - b;
    // The sum over 2e9 is the mean over 1e9. For 1000 and 1000.0000005 the difference 5e-7 is
    // below the limit 1e-6, so they count as equal. The absolute limit is needed for two zeros,
    // where the relative one is 0 and the strict comparison fails.
    if (std::fabs(d) < std::fabs(a + b) / 2e9 || std::fabs(d) < kTiny) {
        return 0;
    }
    return d > 0.0 ? 1 : -1;
}

double M_CstringToDouble(const QString& text, double* out)
{
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok) {
        v = 0.0;
    }
    if (out) {
        *out = v;
    }
    return v;
}

double M_SingleToDecimal(float x)
{
    if (!std::isfinite(x))
        return x;
    // Shortest round-trip form of the float; 9 significant digits and an
    // exponent fit well within the buffer.
    char buf[32];
    // to_chars writes no terminator; out.ptr marks the end of the text for from_chars. Neither
    // depends on the locale, so the point stays a point.
    const std::to_chars_result out = std::to_chars(buf, buf + sizeof buf, x);
    double d = x;
    if (out.ec != std::errc() || std::from_chars(buf, out.ptr, d).ec != std::errc())
        return x;
    return d;
}

double M_RoundToDecimals(double x, int decimals)
{
    if (!std::isfinite(x) || decimals < 0 || decimals > 40)
        return x;
    // The fixed form of the largest double has 309 digits before the point.
    char buf[360];
    // The longest text has a sign, 309 digits, the point and 40 decimals, 351 characters in all.
    // Rounding starts from the exact binary value: 2.675 is stored slightly below that decimal, so
    // two decimals give 2.67.
    const std::to_chars_result out = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    double d = x;
    if (out.ec != std::errc() || std::from_chars(buf, out.ptr, d).ec != std::errc())
        return x;
    return d;
}
