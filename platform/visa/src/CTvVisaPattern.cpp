/*
 * Compiles a search expression into numbered states and runs texts through them. compile() parses
 * the expression into a tree of alternatives, sequences and nodes, and build() with its helpers
 * turns that tree into states, beginning at the final one. matches() tracks the set of states
 * active after each character and accepts when the final state is in the set at the end of the
 * text. Its working sets live in a local SRun, so a match leaves the compiled pattern unchanged.
 * Until compile() has succeeded, matches() returns false.
 */
#include "CTvVisaPattern.h"

#include <cctype>

namespace {
// tolower is undefined for negative values other than EOF, which a plain char above 0x7F may be,
// hence the inner cast.
unsigned char fold(char c)
{
    return static_cast<unsigned char>(tolower(static_cast<unsigned char>(c)));
}
} // namespace

ViStatus CTvVisaPattern::compile(const std::string& expr)
{
    // The old machine is dropped first, so a failed compile leaves a pattern that matches nothing,
    // even after an earlier success.
    m_vecStates.clear();
    m_iStart = -1;
    m_bValid = false;
    size_t pos = 0;
    TAlts root;
    if (expr.empty() || expr.size() > s_uMaxExprLen || !parseAlts(expr, &pos, &root, 0) || pos != expr.size())
        return VI_ERROR_INV_EXPR;
    // The final state is made before build() runs, so it has index 0 and the last element has
    // something to lead on to.
    m_iStart = build(root, addState(SState::Final, SNode(), -1, -1));
    m_bValid = true;
    return VI_SUCCESS;
}

// Reads up to the end of the text or the ')' of the enclosing group. Reaching the end is a success
// at depth 0 alone, so an unclosed '(' fails. Empty alternatives are allowed: "a|" gives the
// sequences "a" and "".
bool CTvVisaPattern::parseAlts(const std::string& e, size_t* pos, TAlts* out, int depth)
{
    out->emplace_back();
    while (*pos < e.size()) {
        const char c = e[*pos];
        // Fetched anew in each round, because emplace_back for a '|' can move the sequences and
        // leave an older reference dangling.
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
            // A repeat needs an element before it, and an element takes one repeat: "*a" and "a+*"
            // are refused.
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
            // The outermost group is opened at depth 0, so 33 nested groups parse and a 34th is
            // refused.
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
            // A ']' directly after "[" or "[^" is a member: "[]a]" holds ']' and 'a', while "[]"
            // has no closing bracket and fails.
            bool first = true;
            while (p < e.size() && (e[p] != ']' || first)) {
                first = false;
                unsigned char lo = fold(e[p]);
                if (e[p] == '\\' && p + 1 < e.size())
                    lo = fold(e[++p]);
                unsigned char hi = lo;
                // "[a-f]" stores the pair (a, f). A '-' just before ']' is a plain member, so
                // "[a-]" holds 'a' and '-'. A reversed range such as "[z-a]" is an error.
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

// States name each other by index, since pointers would not survive the growth of m_vecStates; -1
// means no successor.
int CTvVisaPattern::addState(SState::EKind kind, const SNode& test, int next, int alt)
{
    SState st;
    st.eKind = kind;
    st.oTest = test;
    st.oTest.pGroup.reset();
    st.iNext = next;
    st.iAlt = alt;
    m_vecStates.push_back(st);
    return static_cast<int>(m_vecStates.size() - 1);
}

// Built back to front: every part is made knowing the state it leads on to.
// Recursion only follows group nesting, which the parser bounds.
int CTvVisaPattern::build(const TAlts& alts, int next)
{
    // For "a|b|c" the entry of c comes first, then a fork to b or c, then a fork to a or that
    // fork. The alternatives all lead on to the same next.
    int entry = buildSeq(alts.back(), next);
    for (size_t i = alts.size() - 1; i-- > 0;)
        entry = addState(SState::Fork, SNode(), buildSeq(alts[i], next), entry);
    return entry;
}

int CTvVisaPattern::buildSeq(const TSeq& seq, int next)
{
    // An empty sequence returns next itself and adds no state.
    int entry = next;
    for (size_t i = seq.size(); i-- > 0;)
        entry = buildNode(seq[i], entry);
    return entry;
}

int CTvVisaPattern::buildNode(const SNode& n, int next)
{
    auto once = [&](int to) {
        return n.eType == SNode::Group ? build(*n.pGroup, to) : addState(SState::Char, n, to, -1);
    };
    if (n.cRepeat == 0)
        return once(next);
    // A loop: the fork either runs the element once more (back to the fork) or leaves.
    const int loop = addState(SState::Fork, SNode(), -1, next);
    // The fork was made with -1 as its first branch because the body needs the fork's index before
    // it exists; the next line fills that branch in.
    const int body = once(loop);
    m_vecStates[static_cast<size_t>(loop)].iNext = body;
    // '*' enters at the fork and may skip the element; '+' enters at the body, so the element is
    // read once before the fork.
    return n.cRepeat == '*' ? loop : body;
}

bool CTvVisaPattern::accepts(const SNode& n, char ch)
{
    switch (n.eType) {
    case SNode::Any:
        return true;
    case SNode::Literal:
        return fold(ch) == fold(n.cLit);
    case SNode::Set: {
        const unsigned char c = fold(ch);
        bool in = false;
        for (const auto& r : n.vecRanges)
            in = in || (c >= r.first && c <= r.second);
        return in != n.bNegated;
    }
    case SNode::Group:
        break;
    }
    return false;
}

// Follows forks with an explicit stack and puts just Char and Final states in the set. The marks
// also end the walk on loops made of forks alone, as "(a*)*" builds.
void CTvVisaPattern::addClosure(int s, std::vector<int>* set, SRun* run) const
{
    std::vector<int>& todo = run->vecTodo;
    todo.assign(1, s);
    while (!todo.empty()) {
        const int cur = todo.back();
        todo.pop_back();
        if (cur < 0 || run->vecMark[static_cast<size_t>(cur)] == run->uGen)
            continue;
        run->vecMark[static_cast<size_t>(cur)] = run->uGen;
        const SState& st = m_vecStates[static_cast<size_t>(cur)];
        if (st.eKind == SState::Fork) {
            todo.push_back(st.iAlt);
            todo.push_back(st.iNext);
        } else {
            set->push_back(cur);
        }
    }
}

bool CTvVisaPattern::matches(const std::string& text) const
{
    if (!m_bValid)
        return false;
    // Each state enters a set at most once per position: the generation marks say whether it has.
    SRun run;
    // Marks start at 0 and generations at 1, so no state counts as entered yet.
    run.vecMark.assign(m_vecStates.size(), 0);
    run.uGen = 1;
    addClosure(m_iStart, &run.vecCur, &run);
    for (const char ch : text) {
        if (run.vecCur.empty())
            return false;
        run.vecNext.clear();
        // A new generation outdates all marks at once, without clearing the vector.
        ++run.uGen;
        for (const int s : run.vecCur) {
            const SState& st = m_vecStates[static_cast<size_t>(s)];
            if (st.eKind == SState::Char && accepts(st.oTest, ch))
                addClosure(st.iNext, &run.vecNext, &run);
        }
        run.vecCur.swap(run.vecNext);
    }
    // Final counts here alone, after the last character: "GPIB" does not match "GPIB0", because a
    // Final state reads nothing and drops out at the '0'.
    for (const int s : run.vecCur) {
        if (m_vecStates[static_cast<size_t>(s)].eKind == SState::Final)
            return true;
    }
    return false;
}
