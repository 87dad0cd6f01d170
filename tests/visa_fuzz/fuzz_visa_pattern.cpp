// libFuzzer target for the resource search expression matcher.
// First byte odd: the input is an expression and texts as they come (any
// bytes, any length): compiling and matching must stay within memory, stack
// and time. First byte even: expression and text are spelled from a small
// alphabet of the operators that build the state machine, and the result must
// agree with std::regex on the same expression.

#include "CTvVisaPattern.h"

#include <cstddef>
#include <cstdint>
#include <regex>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        runRaw(data + 1, size - 1);
    else
        runAgainstRegex(data + 1, size - 1);
    return 0;
}
