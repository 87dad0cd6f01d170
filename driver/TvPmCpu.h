#pragma once
// What the processor the library runs on can do, asked once.

namespace TvPmCpu {

// True when AVX2 and FMA are there. Loops compiled for both use it to pick
// their wide form at their first call rather than through an ifunc resolver:
// a resolver runs while the library is relocated, before a sanitizer runtime
// is ready, and instrumented resolver code crashes there.
bool hasAvx2Fma();

} // namespace TvPmCpu
