/*
 * Reads an INI-style file into resource strings, aliases, ports per host and a vendor library
 * setting, and answers lookups on them. loadDefault() picks the path, reads the file within a size
 * limit and hands the text to parse(), which goes line by line and remembers the current section.
 * A file that does not exist gives an empty configuration with success; one that cannot be read or
 * is rejected gives an empty configuration with a warning status.
 */
#include "CTvVisaConfig.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string trimmed(const std::string& s)
{
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    // substr() throws when its start lies past the end, so text of white space alone has to end
    // here.
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// A ';' or '#' preceded by white space starts a trailing comment.
std::string withoutTrailingComment(const std::string& s)
{
    // "a;b" keeps its ';' while "a ;b" is cut to "a " and trimmed by the caller. The loop starts
    // at 1 because it looks at the character before.
    for (size_t i = 1; i < s.size(); ++i) {
        if ((s[i] == ';' || s[i] == '#') && (s[i - 1] == ' ' || s[i - 1] == '\t'))
            return s.substr(0, i);
    }
    return s;
}

int toPort(const std::string& s, int fallback)
{
    char* end = nullptr;
    const long v = strtol(s.c_str(), &end, 10);
    // The whole text must be a number from 1 to 65535: "4880" is taken, while "4880x", "0" and
    // "70000" give the fallback. A number too large for long is clamped by strtol and fails the
    // range test as well.
    if (s.empty() || *end != '\0' || v <= 0 || v > 65535)
        return fallback;
    return static_cast<int>(v);
}

// The whole file at path into *text. A FIFO or device must not block or feed
// us without end: only a regular file of bounded size is read.
ViStatus readConfigFile(const std::string& path, std::string* text)
{
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, so that
    // the type check on the descriptor can turn it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? VI_SUCCESS : VI_WARN_CONFIG_NLOADED;
    struct stat st;
    ViStatus status = VI_SUCCESS;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > CTvVisaConfig::s_uMaxFileBytes)
        status = VI_WARN_CONFIG_NLOADED;
    char buf[65536];
    while (status == VI_SUCCESS) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // The size is checked again while reading, because a file can grow after fstat() or hold
        // more than it reported.
        if (n < 0 || text->size() + static_cast<size_t>(n) > CTvVisaConfig::s_uMaxFileBytes)
            status = VI_WARN_CONFIG_NLOADED;
        else if (n == 0)
            break;
        else
            text->append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (status != VI_SUCCESS)
        text->clear();
    return status;
}

} // namespace

std::string CTvVisaConfig::defaultPath()
{
    const char* env = getenv("VANTREL_VISA_CONF");
    // A variable that is set but empty counts as not set.
    if (env && *env)
        return env;
    const char* home = getenv("HOME");
    return std::string(home ? home : ".") + "/.config/vantrel/visa.ini";
}

CTvVisaConfig CTvVisaConfig::loadDefault(ViStatus* status)
{
    CTvVisaConfig conf;
    std::string text;
    ViStatus st = readConfigFile(defaultPath(), &text);
    if (st == VI_SUCCESS && !conf.parse(text))
        st = VI_WARN_CONFIG_NLOADED;
    if (status)
        *status = st;
    return conf;
}

bool CTvVisaConfig::parse(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::string section;
    bool first = true;
    while (std::getline(in, line)) {
        // One overlong line rejects the whole text. What was gathered so far is dropped, so the
        // caller sees defaults and not half a configuration.
        if (line.size() > s_uMaxLineLen) {
            *this = CTvVisaConfig();
            return false;
        }
        // A UTF-8 byte order mark would otherwise stick to the first line and hide a section
        // header there.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        line = trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        line = trimmed(withoutTrailingComment(line));
        // The line cannot be empty here: it began with a character that is neither blank nor a
        // comment sign, and that character survives the cut.
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // "[ host a ]" gives "host a"; without a closing bracket the rest of the line is the
            // name.
            section = trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        // Only the first '=' separates, so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        const std::string sec = lower(section);
        if (sec == "resources") {
            if (lower(key) == "rsrc" && !value.empty())
                m_listRsrc.push_back(value);
        } else if (sec == "aliases") {
            if (!key.empty() && !value.empty())
                m_listAlias.emplace_back(key, value);
        } else if (sec.compare(0, 5, "host ") == 0) {
            // "[Host LAB1]" is stored under "lab1", the form hostSetts() looks up. Sections
            // repeated for one host add to the same entry, and a later value for a key replaces
            // the earlier one.
            const std::string host = lower(trimmed(section.substr(5)));
            STvVisaHostSetts& h = m_mapHost[host];
            if (lower(key) == "vxi11_port")
                h.iVxi11Port = toPort(value, 0);
            else if (lower(key) == "portmapper_port")
                h.iPortmapperPort = toPort(value, 111);
        } else if (sec == "vendor") {
            if (lower(key) == "library")
                m_strVendorLib = value;
        }
    }
    return true;
}

std::string CTvVisaConfig::resolveAlias(const std::string& name) const
{
    // Aliases are kept in file order, so the first of several equal names wins. An empty result
    // clearly means no match, since parse() does not store empty values.
    for (const auto& a : m_listAlias) {
        if (strcasecmp(a.first.c_str(), name.c_str()) == 0)
            return a.second;
    }
    return std::string();
}

std::string CTvVisaConfig::aliasOf(const std::string& rsrc) const
{
    for (const auto& a : m_listAlias) {
        // If several aliases name the same resource, the first in the file is returned.
        if (strcasecmp(a.second.c_str(), rsrc.c_str()) == 0)
            return a.first;
    }
    return std::string();
}

STvVisaHostSetts CTvVisaConfig::hostSetts(const std::string& host) const
{
    // An unknown host gets default settings and leaves no entry in the map.
    const auto it = m_mapHost.find(lower(host));
    return it == m_mapHost.end() ? STvVisaHostSetts() : it->second;
}
