#pragma once
// Codes of the parameters the parameter pad shows and the chooser picks: 0 is
// empty; otherwise a page in bits 16-19 plus one bit 0-15 naming the row of
// that page in the parameter table.

#include "TvPmTypes.h"

// Pages of the parameter table, in the order of its page buttons.
enum EParamPage : int
{
    EPG_PULSE = 0,
    EPG_GATE = 1,
    EPG_MARK = 2,
    EPG_CCDF = 3,
    EPG_PAGE_COUNT = 4
};

constexpr M_UINT32 kParamPageMask = 0xF0000u;
constexpr M_UINT32 kParamRowMask = 0xFFFFu;
// Page bits of each page.
constexpr M_UINT32 kParamPageBits[EPG_PAGE_COUNT] = {0x10000u, 0x20000u, 0x40000u, 0x80000u};
// Rows of each page, and where each page's value cells start in the table's
// sequence of 41 value cells.
constexpr int kParamPageRows[EPG_PAGE_COUNT] = {16, 16, 5, 4};
constexpr int kParamPageFirstCell[EPG_PAGE_COUNT] = {0, 16, 32, 37};
constexpr int kParamCellCount = 41;

// Code of pulse parameter iIndex (0-15).
constexpr M_UINT32 pulseParamCode(int iIndex)
{
    return kParamPageBits[EPG_PULSE] + (1u << iIndex);
}

// Page of a code, -1 for an empty code or page bits that name no page.
inline int paramCodePage(M_UINT32 uiCode)
{
    const M_UINT32 uiPage = uiCode & kParamPageMask;
    for (int p = 0; p < EPG_PAGE_COUNT; ++p)
        if (uiPage == kParamPageBits[p])
            return p;
    return -1;
}

// Row index of a code: the number of its highest row bit; -1 without one.
inline int paramCodeIndex(M_UINT32 uiCode)
{
    M_UINT32 uiRow = uiCode & kParamRowMask;
    if (uiRow == 0)
        return -1;
    int i = 0;
    while (uiRow >>= 1)
        ++i;
    return i;
}

// Value cell (0-40) of a code; -1 for an empty code, an unknown page, no row
// bit or a row beyond its page.
inline int paramCodeCell(M_UINT32 uiCode)
{
    const int iPage = paramCodePage(uiCode);
    const int iIndex = paramCodeIndex(uiCode);
    if (iPage < 0 || iIndex < 0 || iIndex >= kParamPageRows[iPage])
        return -1;
    return kParamPageFirstCell[iPage] + iIndex;
}
