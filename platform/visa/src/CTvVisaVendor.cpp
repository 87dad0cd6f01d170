#include "CTvVisaVendor.h"

#include <dlfcn.h>
#include <map>
#include <mutex>

void* CTvVisaVendor::symbol(const char* name) const
{
    return dlsym(m_pHandle, name);
}

CTvVisaVendor* CTvVisaVendor::load(const std::string& path, ViStatus* status)
{
    static std::mutex s_oMutex;
    static std::map<std::string, CTvVisaVendor*>* s_pLoaded = new std::map<std::string, CTvVisaVendor*>;
    std::lock_guard<std::mutex> lock(s_oMutex);
    const auto it = s_pLoaded->find(path);
    if (it != s_pLoaded->end()) {
        *status = VI_SUCCESS;
        return it->second;
    }
    // The vendor's internal calls of its own vi* entry points must not land in
    // ours, which the process loaded first. The sanitizer runtimes refuse
    // RTLD_DEEPBIND, so sanitized builds go without it.
#if defined(__SANITIZE_ADDRESS__)
    const int flags = RTLD_NOW | RTLD_LOCAL;
#else
    const int flags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif
    void* handle = dlopen(path.c_str(), flags);
    if (!handle) {
        *status = VI_ERROR_LIBRARY_NFOUND;
        return nullptr;
    }
    void* open = dlsym(handle, "viOpenDefaultRM");
    // A configuration naming this library itself would forward to itself forever.
    if (!open || open == reinterpret_cast<void*>(&viOpenDefaultRM)) {
        dlclose(handle);
        *status = VI_ERROR_LIBRARY_NFOUND;
        return nullptr;
    }
    CTvVisaVendor* vendor = new CTvVisaVendor(handle);
    (*s_pLoaded)[path] = vendor;
    *status = VI_SUCCESS;
    return vendor;
}
