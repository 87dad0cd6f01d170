#include "CTvVisaPattern.h"

#include <cctype>

namespace {
unsigned char fold(char c)
{
    return static_cast<unsigned char>(tolower(static_cast<unsigned char>(c)));
}
} // namespace

ViStatus CTvVisaPattern::compile(const std::string& expr)
{
    m_oRoot.clear();
    m_bValid = false;
    size_t pos = 0;
    if (expr.empty() || !parseAlts(expr, &pos, &m_oRoot, 0) || pos != expr.size())
        return VI_ERROR_INV_EXPR;
    m_bValid = true;
    return VI_SUCCESS;
}

bool CTvVisaPattern::parseAlts(const std::string& e, size_t* pos, TAlts* out, int depth)
{
    out->emplace_back();
    while (*pos < e.size()) {
        const char c = e[*pos];
        TSeq& seq = out->back();
        if (c == '|') {
            ++*pos;
            out->emplace_back();
            continue;
        }
        if (c == ')') {
            if (depth == 0)
                return false;
            return true; // the caller consumes it
        }
        if (c == '*' || c == '+') {
            if (seq.empty() || seq.back().cRepeat != 0)
                return false;
            seq.back().cRepeat = c;
            ++*pos;
            continue;
        }
        SNode n;
        switch (c) {
        case '?':
            n.eType = SNode::Any;
            ++*pos;
            break;
        case '(':
            ++*pos;
            n.eType = SNode::Group;
            n.pGroup = std::make_shared<TAlts>();
            if (depth > 32 || !parseAlts(e, pos, n.pGroup.get(), depth + 1) || *pos >= e.size() ||
                e[*pos] != ')')
                return false;
            ++*pos;
            break;
        case '[': {
            size_t p = *pos + 1;
            n.eType = SNode::Set;
            if (p < e.size() && e[p] == '^') {
                n.bNegated = true;
                ++p;
            }
            bool first = true;
            while (p < e.size() && (e[p] != ']' || first)) {
                first = false;
                unsigned char lo = fold(e[p]);
                if (e[p] == '\\' && p + 1 < e.size())
                    lo = fold(e[++p]);
                unsigned char hi = lo;
                if (p + 2 < e.size() && e[p + 1] == '-' && e[p + 2] != ']') {
                    hi = fold(e[p + 2]);
                    p += 2;
                    if (hi < lo)
                        return false;
                }
                n.vecRanges.emplace_back(lo, hi);
                ++p;
            }
            if (p >= e.size())
                return false;
            *pos = p + 1;
            break;
        }
        case '\\':
            if (*pos + 1 >= e.size())
                return false;
            n.cLit = e[*pos + 1];
            *pos += 2;
            break;
        case '{':
            return false; // attribute clauses are not supported; refuse rather than ignore
        default:
            n.cLit = c;
            ++*pos;
            break;
        }
        seq.push_back(n);
    }
    return depth == 0;
}

bool CTvVisaPattern::matchAlts(const TAlts& alts, const std::string& s, size_t pos, const TCont& k) const
{
    for (const TSeq& seq : alts) {
        if (matchSeq(seq, 0, s, pos, k))
            return true;
    }
    return false;
}

bool CTvVisaPattern::matchOnce(const SNode& n, const std::string& s, size_t pos, const TCont& k) const
{
    switch (n.eType) {
    case SNode::Group:
        return matchAlts(*n.pGroup, s, pos, k);
    case SNode::Any:
        return pos < s.size() && k(pos + 1);
    case SNode::Literal:
        return pos < s.size() && fold(s[pos]) == fold(n.cLit) && k(pos + 1);
    case SNode::Set: {
        if (pos >= s.size())
            return false;
        const unsigned char c = fold(s[pos]);
        bool in = false;
        for (const auto& r : n.vecRanges)
            in = in || (c >= r.first && c <= r.second);
        return in != n.bNegated && k(pos + 1);
    }
    }
    return false;
}

// Greedy: as many repetitions as possible first; each must consume text.
bool CTvVisaPattern::matchStar(const SNode& n, const std::string& s, size_t pos, const TCont& k) const
{
    const TCont more = [&](size_t next) { return next > pos && matchStar(n, s, next, k); };
    return matchOnce(n, s, pos, more) || k(pos);
}

bool CTvVisaPattern::matchSeq(const TSeq& seq, size_t i, const std::string& s, size_t pos,
                              const TCont& k) const
{
    if (i == seq.size())
        return k(pos);
    const SNode& n = seq[i];
    const TCont rest = [&](size_t next) { return matchSeq(seq, i + 1, s, next, k); };
    if (n.cRepeat == '*')
        return matchStar(n, s, pos, rest);
    if (n.cRepeat == '+')
        return matchOnce(n, s, pos, [&](size_t next) { return matchStar(n, s, next, rest); });
    return matchOnce(n, s, pos, rest);
}

bool CTvVisaPattern::matches(const std::string& text) const
{
    if (!m_bValid)
        return false;
    return matchAlts(m_oRoot, text, 0, [&](size_t end) { return end == text.size(); });
}
