#pragma once
// FwLoader's own tables: the models it knows (component count and accepted
// component types), the identification of "*IDN?" replies, and the block size
// and timing by the caller's instrument type.

#include <cstdint>

constexpr int DLOAD_MODEL_COUNT = 19;
// Model index when no identification row matches.
constexpr int DLOAD_MODEL_UNMATCHED = 14;

// Components a model's package carries; 5 selects the medium header form.
extern const int s_aModelCompCount[DLOAD_MODEL_COUNT];
// Accepted component types per model, each list ended by 0.
extern const uint32_t* const s_apModelCompTypes[DLOAD_MODEL_COUNT];

// Model index of an identification reply.
int dloadModelOfReply(const char* pszReply);

// Block size and timing of a transfer.
struct SDloadTiming
{
    int iBlockSize;    // bytes per slice
    int iSettleTicks;  // 100 ms waits after the last slice
    int iWritePauseMs; // pause after every write
    int iFirstPauseMs; // extra pause after the first slice
};
SDloadTiming dloadTiming(int iDutType);
