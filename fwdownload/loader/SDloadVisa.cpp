/*
 * Fills the table of VISA entry points at run time and reduces the outcome to one flag, which
 * callers test before using the print, read or write pointer.
 */
#include "SDloadVisa.h"

#include <dlfcn.h>

namespace {
// TFn is deduced from the member passed in, so the untyped dlsym result takes the signature
// declared in visa.h; a missing symbol gives null.
template <typename TFn> void resolve(void* hLib, const char* pszName, TFn& pfn)
{
    pfn = reinterpret_cast<TFn>(dlsym(hLib, pszName));
}
} // namespace

void SDloadVisa::load()
{
    hLib = dlopen("libvisa32.so", RTLD_NOW | RTLD_LOCAL);
    if (hLib == nullptr)
        return;
    resolve(hLib, "viOpenDefaultRM", pfnOpenDefaultRM);
    resolve(hLib, "viFindRsrc", pfnFindRsrc);
    resolve(hLib, "viFindNext", pfnFindNext);
    resolve(hLib, "viOpen", pfnOpen);
    resolve(hLib, "viWrite", pfnWrite);
    resolve(hLib, "viRead", pfnRead);
    resolve(hLib, "viQueryf", pfnQueryf);
    resolve(hLib, "viSetAttribute", pfnSetAttribute);
    resolve(hLib, "viClose", pfnClose);
    resolve(hLib, "viPrintf", pfnPrintf);
    resolve(hLib, "viScanf", pfnScanf);
    resolve(hLib, "viReadSTB", pfnReadSTB);
    resolve(hLib, "viStatusDesc", pfnStatusDesc);
    resolve(hLib, "viParseRsrc", pfnParseRsrc);
    // A library without the calls FwLoader makes counts as not loaded.
    if (pfnPrintf == nullptr || pfnRead == nullptr || pfnWrite == nullptr) {
        // The reset after closing also clears the handle and the pointers already resolved, which
        // would otherwise lead into an unloaded library.
        dlclose(hLib);
        *this = SDloadVisa();
        return;
    }
    bLoaded = true;
}
