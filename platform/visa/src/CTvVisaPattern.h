#pragma once
// VISA search expression: '?' one character, '*' / '+' repeat the preceding
// element, '[list]', '[^list]' with ranges, '|' alternatives, '(...)' groups,
// '\' escapes. Matching covers the whole resource text, case-insensitively.
//
// The expression is compiled into a state machine that is run over the text
// with a set of active states, so matching takes time proportional to the
// text length times the expression length and no stack beyond a fixed depth:
// expressions and resource texts come from callers and configuration files.
#include "visa.h"

#include <memory>
#include <string>
#include <vector>

class CTvVisaPattern
{
public:
    // Longest expression accepted; a resource name is far shorter.
    static const size_t s_uMaxExprLen = 1024;

    // VI_SUCCESS, or VI_ERROR_INV_EXPR for a malformed or over-long expression.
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

    // One state of the machine: a character test (Literal, Any, Set) leading
    // to iNext, a fork to iNext and iAlt, or the final state.
    struct SState
    {
        enum EKind
        {
            Char,
            Fork,
            Final
        } eKind = Final;
        SNode oTest; // the character test of a Char state (no group)
        int iNext = -1;
        int iAlt = -1;
    };

    bool parseAlts(const std::string& e, size_t* pos, TAlts* out, int depth);
    // Builds the states of alts/seq/node that lead on to state next; returns the entry state.
    int build(const TAlts& alts, int next);
    int buildSeq(const TSeq& seq, int next);
    int buildNode(const SNode& n, int next);
    int addState(SState::EKind kind, const SNode& test, int next, int alt);
    static bool accepts(const SNode& n, char c);
    // Adds state s and every state reachable from it without reading a character.
    struct SRun
    {
        std::vector<int> vecCur, vecNext, vecTodo;
        std::vector<unsigned> vecMark; // generation in which a state last entered a set
        unsigned uGen = 0;
    };
    void addClosure(int s, std::vector<int>* set, SRun* run) const;

    std::vector<SState> m_vecStates;
    int m_iStart = -1;
    bool m_bValid = false;
};
