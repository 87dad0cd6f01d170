// Value-text formatting speed: the display step formats every readout, trace
// marker and parameter of up to four windows each 100 ms.

#include "pmtv.h"

#include <benchmark/benchmark.h>

// Times three text formatters in four independent loops, the power formatter with two settings.
// Each loop writes into stack buffers and nudges its value after every call, so successive calls
// get different inputs.
static void BM_ShowPowerLinear(benchmark::State& state)
{
    char number[256];
    char unit[256];
    double v = 1.234e-3;
    for (auto _ : state) {
        M_ShowPowerByResolution(number, sizeof number, unit, sizeof unit, v, 1, 3);
        benchmark::DoNotOptimize(number);
        v *= 1.0000001;
    }
}
BENCHMARK(BM_ShowPowerLinear);

static void BM_ShowPowerDbm(benchmark::State& state)
{
    char number[256];
    char unit[256];
    double v = -10.5;
    for (auto _ : state) {
        M_ShowPowerByResolution(number, sizeof number, unit, sizeof unit, v, 0, 3);
        benchmark::DoNotOptimize(number);
        // Additive, so the drift is linear: a million passes move the value from -10.5 to about
        // -9.5.
        v += 1e-6;
    }
}
BENCHMARK(BM_ShowPowerDbm);

static void BM_LinearDecimal(benchmark::State& state)
{
    char text[256];
    double v = 2.4e9;
    for (auto _ : state) {
        // Set anew on every pass, so a callee that changes it cannot affect the next call.
        unsigned int len = 255;
        M_LinearDecimalToString(text, len, v, " Hz", 3, nullptr);
        benchmark::DoNotOptimize(text);
        v += 1.0;
    }
}
BENCHMARK(BM_LinearDecimal);

static void BM_TimeText(benchmark::State& state)
{
    char text[256];
    double v = 2.5e-8;
    for (auto _ : state) {
        unsigned int len = 255;
        M_TimeToString(text, len, v, "s", 3, nullptr);
        benchmark::DoNotOptimize(text);
        // Growth compounds: about 2.3 million passes multiply the value by ten, from 2.5e-8 to
        // 2.5e-7.
        v *= 1.000001;
    }
}
BENCHMARK(BM_TimeText);

BENCHMARK_MAIN();
