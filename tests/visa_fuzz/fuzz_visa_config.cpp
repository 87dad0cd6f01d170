// libFuzzer target for the VISA configuration reader: any text is read in
// bounded time and memory, and what it yields is usable as it is.

#include "CTvVisaConfig.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CTvVisaConfig conf;
    const bool read = conf.parse(text);

    // Refused exactly when a line is over-long; a refused text leaves nothing behind.
    size_t longest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        longest = std::max(longest, line.size());
    if (read != (longest <= CTvVisaConfig::s_uMaxLineLen))
        __builtin_trap();
    if (!read && (!conf.resources().empty() || !conf.vendorLibrary().empty()))
        __builtin_trap();

    // Resource texts are single, trimmed, non-empty lines (any other byte is the
    // resource parser's to judge).
    for (const std::string& r : conf.resources()) {
        if (r.empty() || r.size() > CTvVisaConfig::s_uMaxLineLen || r.find('\n') != std::string::npos ||
            r.front() == ' ' || r.back() == ' ')
            __builtin_trap();
        conf.aliasOf(r);
        conf.resolveAlias(r);
    }
    // Host settings always hold usable port numbers.
    for (const char* host : {"127.0.0.1", "localhost", ""}) {
        const STvVisaHostSetts h = conf.hostSetts(host);
        if (h.iVxi11Port < 0 || h.iVxi11Port > 65535 || h.iPortmapperPort < 1 || h.iPortmapperPort > 65535)
            __builtin_trap();
    }
    return 0;
}
