/*
 * Lists the USBTMC devices the kernel knows by reading the usbmisc class directory in sysfs.
 * devices() first collects and sorts the matching entry names, then follows each entry's link to
 * its USB interface directory and reads the identity files in the directory above it. An entry
 * that lacks ids or a device node is skipped, so trouble with one device never hides the others
 * and the result may be empty. The tree is read afresh on each call, and rsrcName() builds the
 * resource text from a finished record.
 */
#include "CTvVisaUsbtmcEnum.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace {

// An empty variable counts as unset, so it cannot turn a root into "".
std::string envOr(const char* name, const char* fallback)
{
    const char* v = getenv(name);
    return (v && *v) ? std::string(v) : std::string(fallback);
}

std::string readLine(const std::string& path)
{
    std::ifstream in(path);
    std::string s;
    std::getline(in, s);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The whole line must be hexadecimal: "1a2b" gives 0x1A2B, "12 x" fails. An empty or missing file
// leaves *v untouched.
bool readHex(const std::string& path, unsigned long* v)
{
    const std::string s = readLine(path);
    if (s.empty())
        return false;
    char* end = nullptr;
    *v = strtoul(s.c_str(), &end, 16);
    return *end == '\0';
}

// Serial numbers go into a "::"-separated resource text: keep it one clean token.
std::string cleanSerial(const std::string& s)
{
    // "AB:1 2" becomes "AB12"; "0" stands in when nothing is left, so the serial field of the
    // resource text is never empty.
    std::string out;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u > ' ' && u < 0x7F && c != ':')
            out += c;
    }
    return out.empty() ? std::string("0") : out;
}

} // namespace

std::string STvVisaUsbtmcDevice::rsrcName() const
{
    char buf[48];
    snprintf(buf, sizeof buf, "USB0::0x%04X::0x%04X::", usVid, usPid);
    std::string s = buf + strSerial;
    // Interface 0 is left out of the name.
    if (sIntfc != 0)
        s += "::" + std::to_string(sIntfc);
    return s + "::INSTR";
}

std::vector<STvVisaUsbtmcDevice> CTvVisaUsbtmcEnum::devices()
{
    const std::string sysRoot = envOr("VANTREL_VISA_SYSFS_ROOT", "/sys");
    const std::string devRoot = envOr("VANTREL_VISA_DEV_ROOT", "/dev");
    const std::string classDir = sysRoot + "/class/usbmisc";
    std::vector<std::pair<long, std::string>> names;
    if (DIR* d = opendir(classDir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.compare(0, 6, "usbtmc") == 0 && n.size() > 6)
                names.emplace_back(strtol(n.c_str() + 6, nullptr, 10), n);
        }
        closedir(d);
    }
    // The number is the first sort key, so usbtmc2 comes before usbtmc10.
    std::sort(names.begin(), names.end());
    std::vector<STvVisaUsbtmcDevice> out;
    for (const auto& entry : names) {
        char real[PATH_MAX];
        const std::string link = classDir + "/" + entry.second + "/device";
        if (!realpath(link.c_str(), real))
            continue;
        // The resolved link ends in the interface directory, such as .../1-2/1-2:1.0; the ids and
        // strings belong to the device, one level up in .../1-2.
        const std::string intfDir = real;
        const size_t slash = intfDir.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string usbDir = intfDir.substr(0, slash);
        STvVisaUsbtmcDevice dev;
        unsigned long vid = 0, pid = 0, intfc = 0;
        if (!readHex(usbDir + "/idVendor", &vid) || !readHex(usbDir + "/idProduct", &pid))
            continue;
        // The result may be ignored: without the file, intfc stays 0.
        readHex(intfDir + "/bInterfaceNumber", &intfc);
        dev.usVid = static_cast<ViUInt16>(vid);
        dev.usPid = static_cast<ViUInt16>(pid);
        dev.sIntfc = static_cast<ViInt16>(intfc);
        dev.strSerial = cleanSerial(readLine(usbDir + "/serial"));
        dev.strManufacturer = readLine(usbDir + "/manufacturer");
        dev.strProduct = readLine(usbDir + "/product");
        dev.strNode = devRoot + "/" + entry.second;
        struct stat st;
        if (stat(dev.strNode.c_str(), &st) != 0)
            continue;
        out.push_back(dev);
    }
    return out;
}
