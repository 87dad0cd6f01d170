#pragma once
// dB to linear power ratio for whole traces.

#include "MeterLink_global.h"

class METERLINK_EXPORT CTvPmDbLinear
{
public:
    // pLin[i] = 10^(pDb[i] / 10) for i in [0, n). Equal to std::pow(10.0, x / 10.0)
    // within a relative 2e-13; values beyond ±3000 dB, infinities and NaN give
    // exactly what std::pow gives. pDb and pLin must not overlap.
    static void toLinear(const double* pDb, double* pLin, int n);
};
