#pragma once
// What the processor the library runs on can do, asked once.

namespace TvPmCpu {

// True when AVX2 and FMA are there. Loops compiled for both use it to pick
// their wide form at their first call rather than through an ifunc resolver:
// a resolver runs while the library is relocated, before a sanitizer runtime
// is ready, and instrumented resolver code crashes there.
bool hasAvx2Fma();

// A loop body (an always-inline function, so that each form below compiles
// it for its own instruction set) in two forms, for AVX2 with FMA and for the
// base set, and run(), which calls the form the processor can run.
template <auto fnBody> struct TWideLoop;
template <class TResult, class... TArgs, TResult (*fnBody)(TArgs...)> struct TWideLoop<fnBody>
{
    __attribute__((target("avx2,fma"))) static TResult avx2(TArgs... args) { return fnBody(args...); }
    static TResult base(TArgs... args) { return fnBody(args...); }
    static TResult run(TArgs... args)
    {
        static const auto s_pfn = hasAvx2Fma() ? avx2 : base;
        return s_pfn(args...);
    }
};

} // namespace TvPmCpu
