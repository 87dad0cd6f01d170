#include "CTvPmDbLinear.h"

#include "TvPmCpu.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Beyond this the result leaves the normal doubles (or the input is no
// number at all); such samples are rare and go to std::pow.
constexpr double kFastLimitDb = 3000.0;

// 10^(x/10) = e^t with t = x·(ln 10 / 10) = n·ln 2 + r, |r| <= ln2/2; e^r from
// its Taylor series to degree 13 (truncation below 1e-17), 2^n built from the
// bits of the rounding. Branch-free so that the loop vectorises; the
// roundings of t add at most about 1.5e-13 relative for |t| <= 691.
// Inputs outside ±kFastLimitDb give meaningless values here, mended by the
// caller; true when there are any. Compiled for AVX2 with FMA (whose fused
// steps only round less) and for the base instruction set (TvPmCpu::TWideLoop).
inline __attribute__((always_inline)) bool toLinearBody(const double* __restrict pDb, double* __restrict pLin,
                                                        int n)
{
    constexpr double kLn10By10 = 0.2302585092994045684;
    constexpr double kInvLn2 = 1.4426950408889634074;
    constexpr double kLn2Hi = 6.93147180369123816490e-01; // trailing zero bits: n·kLn2Hi is exact
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kShift = 6755399441055744.0; // 1.5·2^52: adding it rounds to an integer
    int iOutside = 0;
    for (int i = 0; i < n; ++i) {
        iOutside |= !(std::fabs(pDb[i]) <= kFastLimitDb);
        const double t = pDb[i] * kLn10By10;
        const double z = t * kInvLn2 + kShift;
        const double k = z - kShift;
        const double r = (t - k * kLn2Hi) - k * kLn2Lo;
        double p = 1.0 / 6227020800.0;
        p = p * r + 1.0 / 479001600.0;
        p = p * r + 1.0 / 39916800.0;
        p = p * r + 1.0 / 3628800.0;
        p = p * r + 1.0 / 362880.0;
        p = p * r + 1.0 / 40320.0;
        p = p * r + 1.0 / 5040.0;
        p = p * r + 1.0 / 720.0;
        p = p * r + 1.0 / 120.0;
        p = p * r + 1.0 / 24.0;
        p = p * r + 1.0 / 6.0;
        p = p * r + 0.5;
        p = p * r + 1.0;
        p = p * r + 1.0;
        // The low bits of z hold k; k + 1023 shifted into the exponent field is 2^k.
        uint64_t uz;
        std::memcpy(&uz, &z, sizeof uz);
        const uint64_t uScale = (uz + 1023u) << 52;
        double dScale;
        std::memcpy(&dScale, &uScale, sizeof dScale);
        pLin[i] = p * dScale;
    }
    return iOutside != 0;
}

} // namespace

void CTvPmDbLinear::toLinear(const double* pDb, double* pLin, int n)
{
    if (!TvPmCpu::TWideLoop<toLinearBody>::run(pDb, pLin, n))
        return;
    for (int i = 0; i < n; ++i) {
        if (!(std::fabs(pDb[i]) <= kFastLimitDb))
            pLin[i] = std::pow(10.0, pDb[i] / 10.0);
    }
}
