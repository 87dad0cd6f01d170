/*
 * Loads the compression library on request and keeps its handle and entry points together until
 * they are released.
 */
#include "CTvFwCompressLib.h"

#include <dlfcn.h>

namespace {
CTvFwCompressLib::PfnEntry resolve(void* hLib, const char* pszName)
{
    return reinterpret_cast<CTvFwCompressLib::PfnEntry>(dlsym(hLib, pszName));
}
} // namespace

bool CTvFwCompressLib::load()
{
    // An existing handle is reused, because a second dlopen would add a reference that the single
    // dlclose in release() does not drop.
    if (m_hLib == nullptr)
        m_hLib = dlopen("libcompress.so", RTLD_NOW | RTLD_LOCAL);
    if (m_hLib == nullptr)
        return false;
    m_pfnCompressFile = resolve(m_hLib, "CompressFile");
    m_pfnCompressDataBlock = resolve(m_hLib, "CompressDataBlock");
    m_pfnDecompressDataBlock = resolve(m_hLib, "DecompressDataBlock");
    return true;
}

void CTvFwCompressLib::release()
{
    if (m_hLib != nullptr)
        dlclose(m_hLib);
    m_hLib = nullptr;
    m_pfnCompressFile = m_pfnCompressDataBlock = m_pfnDecompressDataBlock = nullptr;
}
