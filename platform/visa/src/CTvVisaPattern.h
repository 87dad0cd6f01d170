#pragma once
// VISA search expression: '?' one character, '*' / '+' repeat the preceding
// element, '[list]', '[^list]' with ranges, '|' alternatives, '(...)' groups,
// '\' escapes. Matching covers the whole resource text, case-insensitively.
#include "visa.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTvVisaPattern
{
public:
    // VI_SUCCESS, or VI_ERROR_INV_EXPR for a malformed expression.
    ViStatus compile(const std::string& expr);
    bool matches(const std::string& text) const;

private:
    struct SNode;
    using TSeq = std::vector<SNode>;
    using TAlts = std::vector<TSeq>;
    struct SNode
    {
        enum EType
        {
            Literal,
            Any,
            Set,
            Group
        } eType = Literal;
        char cLit = 0;
        bool bNegated = false;
        std::vector<std::pair<unsigned char, unsigned char>> vecRanges;
        std::shared_ptr<TAlts> pGroup;
        char cRepeat = 0; // 0, '*' or '+'
    };
    using TCont = std::function<bool(size_t)>;

    bool parseAlts(const std::string& e, size_t* pos, TAlts* out, int depth);
    bool matchAlts(const TAlts& alts, const std::string& s, size_t pos, const TCont& k) const;
    bool matchSeq(const TSeq& seq, size_t i, const std::string& s, size_t pos, const TCont& k) const;
    bool matchOnce(const SNode& n, const std::string& s, size_t pos, const TCont& k) const;
    bool matchStar(const SNode& n, const std::string& s, size_t pos, const TCont& k) const;

    TAlts m_oRoot;
    bool m_bValid = false;
};
