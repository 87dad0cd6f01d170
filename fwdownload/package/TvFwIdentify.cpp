/*
 * Finds the first table row that matches a reply, cutting each row's text list at '|' as it goes
 * and testing the pieces in order as substrings.
 */
#include "TvFwIdentify.h"

#include <cstring>
#include <string>

namespace {
bool holdsAny(const char* pszReply, const char* pszTexts)
{
    const char* p = pszTexts;
    while (*p != '\0') {
        const char* pEnd = std::strchr(p, '|');
        const std::string text(p, pEnd ? size_t(pEnd - p) : std::strlen(p));
        // An empty piece is skipped because strstr finds an empty string in any reply, so "A||B"
        // would match everything.
        if (!text.empty() && std::strstr(pszReply, text.c_str()) != nullptr)
            return true;
        if (pEnd == nullptr)
            break;
        p = pEnd + 1;
    }
    return false;
}
} // namespace

int tvFwIdentify(const char* pszReply, const STvFwIdentRow* pRows, int nRows, int iNoMatch)
{
    if (pszReply == nullptr)
        return iNoMatch;
    for (int i = 0; i < nRows; ++i) {
        const STvFwIdentRow& row = pRows[i];
        if (row.pszUnless != nullptr && std::strstr(pszReply, row.pszUnless) != nullptr)
            continue;
        if (holdsAny(pszReply, row.pszTexts))
            return row.iCode;
    }
    return iNoMatch;
}
