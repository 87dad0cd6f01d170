#pragma once
// Basic types shared by every library and the program: the fixed-width
// typedefs used in signal and slot signatures, and the range record.

#include <cstdint>

typedef int32_t M_INT32;
typedef uint32_t M_UINT32;
typedef double M_REAL64;
typedef uint32_t M_DWORD;

// A legal range {min, max, default} as an instrument reports it.
template <typename T> struct SRange
{
    T min{};
    T max{};
    T def{};
};
