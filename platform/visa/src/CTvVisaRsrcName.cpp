/*
 * Turns a VISA resource string into fields and back into one canonical text. parse() splits at
 * "::", takes interface word and board number from the first token, and lets the branch for that
 * interface check the other tokens before storing them. canonical() prints the fields with
 * defaults filled in, so "tcpip::host" comes out as "TCPIP0::host::inst0::INSTR". parse() resets
 * the object first but may set some fields before it fails, so they are meaningful after
 * VI_SUCCESS only.
 */
#include "CTvVisaRsrcName.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

// Even an empty text gives one token, so parse() can take the first and last without a check.
// Empty tokens are kept: "a::::b" gives "a", "" and "b".
std::vector<std::string> splitTokens(const std::string& s)
{
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        const size_t next = s.find("::", pos);
        out.push_back(s.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        if (next == std::string::npos)
            break;
        pos = next + 2;
    }
    return out;
}

bool iequals(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Decimal or 0x-prefixed hexadecimal, nothing else.
bool toNumber(const std::string& s, unsigned long maxValue, unsigned long* out)
{
    // Twelve characters are at most 999999999999 in decimal, well inside a 64-bit unsigned long,
    // so the range check sees the true value.
    if (s.empty() || s.size() > 12)
        return false;
    int base = 10;
    std::string digits = s;
    // A bare "0x" is too short for this branch, stays decimal and fails on the 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        digits = s.substr(2);
    }
    // strtoul alone would accept leading blanks or a sign and stop quietly at the first bad
    // character. *out stays untouched on failure.
    for (char c : digits) {
        if (base == 10 ? !isdigit(static_cast<unsigned char>(c)) : !isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    const unsigned long v = strtoul(digits.c_str(), nullptr, base);
    if (v > maxValue)
        return false;
    *out = v;
    return true;
}

// Splitting at "::" can leave a single ':' inside a token; it is refused here along with blanks
// and control characters. Bytes from 0x80 up pass, thanks to the unsigned comparison.
bool validText(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7F || c == ':')
            return false;
    }
    return true;
}

} // namespace

ViStatus CTvVisaRsrcName::parse(const std::string& text)
{
    *this = CTvVisaRsrcName();
    std::vector<std::string> tok = splitTokens(text);
    const std::string& head = tok[0];
    size_t letters = 0;
    // "GPIB12" splits into "GPIB" and "12"; without digits the board number is 0.
    while (letters < head.size() && isalpha(static_cast<unsigned char>(head[letters])))
        ++letters;
    const std::string intf = head.substr(0, letters);
    const std::string board = head.substr(letters);
    unsigned long num = 0;
    // The digit test is needed because toNumber() would also take a hexadecimal board such as
    // "0x1".
    if (!board.empty() &&
        (board.find_first_not_of("0123456789") != std::string::npos || !toNumber(board, 65535, &num)))
        return VI_ERROR_INV_RSRC_NAME;
    m_usIntfNum = static_cast<ViUInt16>(num);
    for (const std::string& t : tok) {
        // Catches a doubled or trailing separator for all interfaces at once, as in "GPIB0::".
        if (t.empty())
            return VI_ERROR_INV_RSRC_NAME;
    }
    const std::string& last = tok.back();

    if (iequals(intf, "TCPIP")) {
        m_usIntfType = VI_INTF_TCPIP;
        // The socket form has exactly four tokens, as in "TCPIP0::host::5025::SOCKET".
        if (tok.size() == 4 && iequals(last, "SOCKET")) {
            unsigned long port = 0;
            if (!validText(tok[1]) || !toNumber(tok[2], 65535, &port) || port == 0)
                return VI_ERROR_INV_RSRC_NAME;
            m_strClass = "SOCKET";
            m_strHost = tok[1];
            m_usPort = static_cast<ViUInt16>(port);
            return VI_SUCCESS;
        }
        size_t n = tok.size();
        // The class word is optional, so n counts the tokens without it: "TCPIP::host::inst0"
        // gives 3 with or without "::INSTR".
        if (iequals(last, "INSTR"))
            --n;
        if (n < 2 || n > 3 || !validText(tok[1]))
            return VI_ERROR_INV_RSRC_NAME;
        // A text like "TCPIP::host::SOCKET", which lacks its port, must not pass as a device
        // called SOCKET.
        if (n == 3 && (!validText(tok[2]) || iequals(tok[2], "SOCKET")))
            return VI_ERROR_INV_RSRC_NAME;
        m_strClass = "INSTR";
        m_strHost = tok[1];
        m_strDevice = n == 3 ? tok[2] : std::string("inst0");
        return VI_SUCCESS;
    }
    if (iequals(intf, "USB")) {
        m_usIntfType = VI_INTF_USB;
        size_t n = tok.size();
        m_strClass = "INSTR";
        if (iequals(last, "INSTR")) {
            --n;
        } else if (iequals(last, "RAW")) {
            m_strClass = "RAW";
            --n;
        }
        unsigned long vid = 0, pid = 0, intfc = 0;
        // n covers the interface word, two ids, the serial text and an optional interface number:
        // "USB0::0x1234::0x5678::SN1::0::INSTR" gives 5.
        if (n < 4 || n > 5 || !toNumber(tok[1], 0xFFFF, &vid) || !toNumber(tok[2], 0xFFFF, &pid) ||
            !validText(tok[3]))
            return VI_ERROR_INV_RSRC_NAME;
        if (n == 5 && (!toNumber(tok[4], 255, &intfc)))
            return VI_ERROR_INV_RSRC_NAME;
        m_usVid = static_cast<ViUInt16>(vid);
        m_usPid = static_cast<ViUInt16>(pid);
        m_strSerial = tok[3];
        // -1 records that no interface number was given, since 0 is a valid one; canonical() then
        // leaves it out.
        m_sUsbIntfc = n == 5 ? static_cast<ViInt16>(intfc) : -1;
        return VI_SUCCESS;
    }
    if (iequals(intf, "GPIB")) {
        m_usIntfType = VI_INTF_GPIB;
        // This form names the board itself and so carries no address.
        if (tok.size() == 2 && iequals(last, "INTFC")) {
            m_strClass = "INTFC";
            return VI_SUCCESS;
        }
        size_t n = tok.size();
        if (iequals(last, "INSTR"))
            --n;
        unsigned long prim = 0, sec = 0;
        if (n < 2 || n > 3 || !toNumber(tok[1], 30, &prim))
            return VI_ERROR_INV_RSRC_NAME;
        if (n == 3 && !toNumber(tok[2], 31, &sec))
            return VI_ERROR_INV_RSRC_NAME;
        m_strClass = "INSTR";
        m_usPrimary = static_cast<ViUInt16>(prim);
        // As 0 is a valid secondary address, -1 stands for none.
        m_iSecondary = n == 3 ? static_cast<ViInt32>(sec) : -1;
        return VI_SUCCESS;
    }
    if (iequals(intf, "ASRL")) {
        m_usIntfType = VI_INTF_ASRL;
        // The board number alone selects the port, so "ASRL3" and "ASRL3::INSTR" are the two
        // forms.
        if (tok.size() > 2 || (tok.size() == 2 && !iequals(last, "INSTR")))
            return VI_ERROR_INV_RSRC_NAME;
        m_strClass = "INSTR";
        return VI_SUCCESS;
    }
    return VI_ERROR_INV_RSRC_NAME;
}

std::string CTvVisaRsrcName::canonical() const
{
    char buf[64];
    const std::string board = std::to_string(m_usIntfNum);
    switch (m_usIntfType) {
    case VI_INTF_TCPIP:
        if (m_strClass == "SOCKET")
            return "TCPIP" + board + "::" + m_strHost + "::" + std::to_string(m_usPort) + "::SOCKET";
        return "TCPIP" + board + "::" + m_strHost + "::" + m_strDevice + "::INSTR";
    case VI_INTF_USB: {
        // The ids come out as four hexadecimal digits however they were written: 4660 becomes
        // 0x1234. This part takes 18 characters; the serial, of free length, is joined as a
        // std::string.
        snprintf(buf, sizeof buf, "::0x%04X::0x%04X::", m_usVid, m_usPid);
        std::string s = "USB" + board + buf + m_strSerial;
        if (m_sUsbIntfc >= 0)
            s += "::" + std::to_string(m_sUsbIntfc);
        return s + "::" + m_strClass;
    }
    case VI_INTF_GPIB:
        if (m_strClass == "INTFC")
            return "GPIB" + board + "::INTFC";
        return "GPIB" + board + "::" + std::to_string(m_usPrimary) +
               (m_iSecondary >= 0 ? "::" + std::to_string(m_iSecondary) : std::string()) + "::INSTR";
    case VI_INTF_ASRL:
        return "ASRL" + board + "::INSTR";
    // An interface type that parse() does not set gives an empty text.
    default:
        return std::string();
    }
}
