#pragma once
// Reader of the VISA configuration file (INI): configured resources, aliases,
// per-host port settings and an optional vendor VISA library to forward to.
#include "visa.h"

#include <map>
#include <string>
#include <vector>

struct STvVisaHostSetts
{
    int iVxi11Port = 0;        // VXI-11 core channel port; 0: ask the portmapper
    int iPortmapperPort = 111; // portmapper port
};

class CTvVisaConfig
{
public:
    // Bounds of what is read: a configuration lists resources, it is never this large.
    static const size_t s_uMaxFileBytes = 32u << 20;
    static const size_t s_uMaxLineLen = 4096;

    // Path from VANTREL_VISA_CONF, else ~/.config/vantrel/visa.ini.
    static std::string defaultPath();
    // Reads the file at defaultPath(); a missing file gives an empty configuration.
    // A file that is not a regular file, is too large, cannot be read or holds
    // an over-long line gives an empty one and *status VI_WARN_CONFIG_NLOADED.
    static CTvVisaConfig loadDefault(ViStatus* status = nullptr);

    // False (and nothing kept) when a line is longer than s_uMaxLineLen.
    bool parse(const std::string& text);

    const std::vector<std::string>& resources() const { return m_listRsrc; }
    // Resource text of an alias (case-insensitive), or empty when it is no alias.
    std::string resolveAlias(const std::string& name) const;
    // Alias names pointing at a resource text (first one), or empty.
    std::string aliasOf(const std::string& rsrc) const;
    STvVisaHostSetts hostSetts(const std::string& host) const;
    const std::string& vendorLibrary() const { return m_strVendorLib; }

private:
    std::vector<std::string> m_listRsrc;
    std::vector<std::pair<std::string, std::string>> m_listAlias;
    std::map<std::string, STvVisaHostSetts> m_mapHost; // key: lower-case host text
    std::string m_strVendorLib;
};
