// libFuzzer target for the text libvisa32 takes from callers and files: the
// resource search expression matcher and the configuration reader. The first
// input byte picks the entry (modulo 3):
// 0: expression and text are spelled from a small alphabet of the operators
//    that build the matcher's state machine, and the result must agree with
//    std::regex on the same expression;
// 1: an expression and texts as they come (any bytes, any length): compiling
//    and matching must stay within memory, stack and time;
// 2: the rest is a configuration file: any text is read in bounded time and
//    memory, and what it yields is usable as it is.

#include "CTvVisaConfig.h"
#include "CTvVisaPattern.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>

// The oracle must not backtrack itself: libstdc++ offers a breadth-first matcher.
#if !defined(__GLIBCXX__)
#error "the std::regex oracle needs libstdc++ (regex_constants::__polynomial)"
#endif

namespace {

// '?' is any character, the rest stand for themselves.
const char kExprAlphabet[] = "ab?*+|()-A";
const char kTextAlphabet[] = "abAB-";

std::string spell(const uint8_t* data, size_t size, const char* alphabet, size_t letters)
{
    std::string out;
    for (size_t i = 0; i < size; ++i)
        out += alphabet[data[i] % letters];
    return out;
}

// The same expression for std::regex (ECMAScript): '?' as "any character, line breaks too".
std::string toEcmaScript(const std::string& expr)
{
    std::string out;
    for (char c : expr) {
        if (c == '?')
            out += "[\\s\\S]";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

void runRaw(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nl = input.find('\n');
    CTvVisaPattern pattern;
    if (pattern.compile(input.substr(0, nl)) != VI_SUCCESS || nl == std::string::npos)
        return;
    size_t from = nl + 1;
    while (from <= input.size()) {
        const size_t end = input.find('\n', from);
        pattern.matches(input.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
}

void runAgainstRegex(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const size_t exprLen = data[0] % 17;
    if (size < 1 + exprLen)
        return;
    const std::string expr = spell(data + 1, exprLen, kExprAlphabet, sizeof kExprAlphabet - 1);
    const std::string text = spell(data + 1 + exprLen, std::min<size_t>(size - 1 - exprLen, 12),
                                   kTextAlphabet, sizeof kTextAlphabet - 1);
    CTvVisaPattern pattern;
    if (pattern.compile(expr) != VI_SUCCESS)
        return;
    std::regex re;
    try {
        re.assign(toEcmaScript(expr),
                  std::regex::ECMAScript | std::regex::icase | std::regex_constants::__polynomial);
    } catch (const std::regex_error&) {
        __builtin_trap(); // an expression we accept is a valid regular expression
    }
    if (pattern.matches(text) != std::regex_match(text, re))
        __builtin_trap();
}

void runConfig(const uint8_t* data, size_t size)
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 3) {
    case 0:
        runAgainstRegex(data + 1, size - 1);
        break;
    case 1:
        runRaw(data + 1, size - 1);
        break;
    default:
        runConfig(data + 1, size - 1);
        break;
    }
    return 0;
}
