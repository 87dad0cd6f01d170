#pragma once
// Status codes shared by the driver library and the program. 0 is success,
// negative values are failures (VISA statuses pass through unchanged), and the
// two positive codes below also count as success.

#include "TvPmTypes.h"

#define M_TVPM_STATUS(x) (static_cast<M_INT32>(static_cast<M_UINT32>(x)))

#define M_SUCCESS 0
// Simulation mode: nothing was sent.
#define M_SUCCESS_SIMULATED M_TVPM_STATUS(0x1FFF0000u)
// The instrument type lacks the function; nothing was sent.
#define M_WARN_NOT_SUPPORTED M_TVPM_STATUS(0x2FFF0001u)

#define M_ERROR_NULL_POINTER M_TVPM_STATUS(0xE0000002u)
#define M_ERROR_REPORT_INCOMPLETE M_TVPM_STATUS(0xE0000003u)
#define M_ERROR_NO_INSTRUMENT M_TVPM_STATUS(0xE0000004u)
#define M_ERROR_INVALID_CHAN M_TVPM_STATUS(0xE0000005u)
#define M_ERROR_INVALID_HOST M_TVPM_STATUS(0xE0000006u)
#define M_ERROR_TRACE_INVALID M_TVPM_STATUS(0xE0000014u)
#define M_ERROR_NO_ENTRY M_TVPM_STATUS(0xE000001Au)
#define M_ERROR_NOT_CURRENT M_TVPM_STATUS(0xE0000022u)
#define M_ERROR_OUT_OF_RANGE M_TVPM_STATUS(0xE0000023u)
#define M_ERROR_AVG_NOT_MANUAL M_TVPM_STATUS(0xE0000024u)
#define M_ERROR_WND_CLOSED M_TVPM_STATUS(0xE0000031u)
#define M_ERROR_FILE_OPEN M_TVPM_STATUS(0xE0000101u)
#define M_ERROR_POS_FILE M_TVPM_STATUS(0xE0000102u)
#define M_ERROR_INDEX_RANGE M_TVPM_STATUS(0xE000010Eu)
#define M_ERROR_CHAN_TYPE M_TVPM_STATUS(0xE000010Fu)
#define M_ERROR_NO_SCALE M_TVPM_STATUS(0xE0000110u)
// The instrument answered, but not in the form the query expects (not a
// number, too few fields, a malformed or short block).
#define M_ERROR_INVALID_REPLY M_TVPM_STATUS(0xE0000120u)
// An exchange that may not wait found the driver busy or the instrument's
// session out of step after a failure; nothing was sent.
#define M_ERROR_BUSY M_TVPM_STATUS(0xE0000121u)

// Any non-negative status counts as success.
inline bool M_StatusOk(M_INT32 iStatus)
{
    return iStatus >= 0;
}
