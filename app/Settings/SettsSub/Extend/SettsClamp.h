#pragma once
// The program-only lines of the trace (markers, reference lines) take any
// entry: one outside the visible window is moved to its nearer edge.

#include "TvPmStatus.h"
#include "TvPmTypes.h"

namespace SettsClamp {

// Moves dValue into [dMin, dMax]; M_ERROR_OUT_OF_RANGE when it had to move.
inline M_INT32 intoWindow(M_REAL64& dValue, M_REAL64 dMin, M_REAL64 dMax)
{
    if (dValue > dMax) {
        dValue = dMax;
        return M_ERROR_OUT_OF_RANGE;
    }
    if (dValue < dMin) {
        dValue = dMin;
        return M_ERROR_OUT_OF_RANGE;
    }
    return 0;
}

} // namespace SettsClamp
