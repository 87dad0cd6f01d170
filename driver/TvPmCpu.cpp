/*
 * Detects AVX2 and FMA together, keeping the first answer for later calls.
 */
#include "TvPmCpu.h"

bool TvPmCpu::hasAvx2Fma()
{
    static const bool s_bHas = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return s_bHas;
}
