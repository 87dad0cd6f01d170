/*
 * Ties an instrument to the packages it may take: identification rows turn a reply into a model
 * index, which then selects a component count and a list of accepted component types. The two
 * model arrays run in parallel, so a model added to one needs its entry at the same position in
 * the other. Transfer timing stands apart and is keyed by the caller's instrument type, not by the
 * model index.
 */
#include "DloadTables.h"

#include "TvFwIdentify.h"

namespace {
const uint32_t s_aTypes0[] = {1, 2, 4, 8, 0};
const uint32_t s_aTypes1[] = {8, 0};
const uint32_t s_aTypes2[] = {1, 2, 4, 0};
const uint32_t s_aTypes5[] = {1, 2, 4, 8, 16, 0};
const uint32_t s_aTypes6[] = {1, 2, 4, 8, 32, 1024, 0};
const uint32_t s_aTypes8[] = {1, 4, 0};
const uint32_t s_aTypes1Only[] = {1, 0};
const uint32_t s_aTypes10[] = {1, 8, 32, 256, 0};
const uint32_t s_aTypes11[] = {1, 64, 128, 256, 512, 0};
const uint32_t s_aTypes15[] = {1, 2, 4, 8, 16, 32, 64, 128, 0};

// The number closing a row is its model index and must stay below DLOAD_MODEL_COUNT; rows may
// share one, as the four rows for 12 do.
const STvFwIdentRow s_aIdentRows[] = {
    {"QZVN120|N120", nullptr, 0},
    {"QZVN130|N130", nullptr, 6},
    {"QZVN170|N170", nullptr, 7},
    {"QZVN410|N410KK|N410KM|N410QK|N410SK|N410TK|N410TM|N410VK|N410JK|N410|N420|N430|N440|N450|N460", nullptr,
     8},
    {"QZVN110", nullptr, 1},
    {"QZVN310|N310", nullptr, 2},
    {"QZVN160|N160", nullptr, 5},
    {"QZVN510", nullptr, 3},
    {"R313K|R313M|R313Q|R313S|R313T|R313UK|R313Y|R313QZ", nullptr, 12},
    {"R313W", "QZVR313W", 12},
    {"QZVR310|QZVR311|QZVR312|QZVR313W|QZVR313|QZVR302K|QZVR302Q|QZVR302S|QZVR302T|QZVR302V|QZVR321|R310|"
     "R311|"
     "R312|R313|R302K|R302Q|R302S|R302T|R302V|R321",
     nullptr, 4},
    {"R314", nullptr, 9},
    {"R315|R304", nullptr, 12},
    {"R301", nullptr, 12},
    {"N180", nullptr, 11},
    {"R324", nullptr, 16},
    {"R325", nullptr, 17},
    {"R326", nullptr, 18},
};
} // namespace

// The count need not equal the length of the type list: model 6 has 5 here but accepts six types.
const int s_aModelCompCount[DLOAD_MODEL_COUNT] = {4, 2, 3, 1, 1, 5, 5, 5, 2, 1, 4, 5, 1, 1, 1, 8, 4, 4, 4};

const uint32_t* const s_apModelCompTypes[DLOAD_MODEL_COUNT] = {
    s_aTypes0,     s_aTypes1,  s_aTypes2,     s_aTypes1,  s_aTypes1,  s_aTypes5,     s_aTypes6,
    s_aTypes5,     s_aTypes8,  s_aTypes1Only, s_aTypes10, s_aTypes11, s_aTypes1Only, s_aTypes1Only,
    s_aTypes1Only, s_aTypes15, s_aTypes10,    s_aTypes10, s_aTypes10};

int dloadModelOfReply(const char* pszReply)
{
    return tvFwIdentify(pszReply, s_aIdentRows, int(sizeof s_aIdentRows / sizeof s_aIdentRows[0]),
                        DLOAD_MODEL_UNMATCHED);
}

SDloadTiming dloadTiming(int iDutType)
{
    // By default a 150000-byte package leaves as 60000, 60000 and 30000 bytes, followed by 300
    // waits of 100 ms, or 30 seconds.
    switch (iDutType) {
    case 2:
        return {60000, 100, 1, 0};
    case 3:
        return {60000, 100, 20, 0};
    case 4:
    case 5:
        return {16000, 300, 1, 0};
    case 6:
        return {64, 300, 1, 300};
    default:
        return {60000, 300, 1, 0};
    }
}
