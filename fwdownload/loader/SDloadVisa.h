#pragma once
// The VISA library as FwLoader sees it: "libvisa32.so" loaded by name at run
// time and its entry points resolved; FwLoader links no VISA library. Only
// viPrintf, viRead and viWrite are called; the others are resolved because a
// caller of this generation of the library may rely on the library holding
// them. The library stays loaded until the process ends.

#include <visa.h>

struct SDloadVisa
{
    void* hLib = nullptr;
    bool bLoaded = false;
    decltype(&viOpenDefaultRM) pfnOpenDefaultRM = nullptr;
    decltype(&viFindRsrc) pfnFindRsrc = nullptr;
    decltype(&viFindNext) pfnFindNext = nullptr;
    decltype(&viOpen) pfnOpen = nullptr;
    decltype(&viWrite) pfnWrite = nullptr;
    decltype(&viRead) pfnRead = nullptr;
    decltype(&viQueryf) pfnQueryf = nullptr;
    decltype(&viSetAttribute) pfnSetAttribute = nullptr;
    decltype(&viClose) pfnClose = nullptr;
    decltype(&viPrintf) pfnPrintf = nullptr;
    decltype(&viScanf) pfnScanf = nullptr;
    decltype(&viReadSTB) pfnReadSTB = nullptr;
    decltype(&viStatusDesc) pfnStatusDesc = nullptr;
    decltype(&viParseRsrc) pfnParseRsrc = nullptr;

    // Loads the library and resolves the fourteen entry points; when the
    // library is missing, or one of the three called entry points is, every
    // pointer stays null and bLoaded false.
    void load();
};
