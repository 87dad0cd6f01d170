#pragma once
// A vendor VISA library loaded with dlopen() to which every call is forwarded.
// Loaded libraries stay loaded for the life of the process: sessions and
// callbacks of theirs may outlive any single resource manager.
#include "visa.h"

#include <string>

class CTvVisaVendor
{
public:
    // The library at path (loaded once per path), or null with *status set.
    static CTvVisaVendor* load(const std::string& path, ViStatus* status);

    template <class F> F fn(const char* name) const { return reinterpret_cast<F>(symbol(name)); }

private:
    explicit CTvVisaVendor(void* handle) : m_pHandle(handle) {}
    void* symbol(const char* name) const;

    void* m_pHandle;
};
