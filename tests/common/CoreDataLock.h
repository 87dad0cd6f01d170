#pragma once
// What a test reads or writes of the stores and the instrument table that
// the acquisition worker also reads and writes, done as the program does it:
// under the core's data mutex (nothing to take when the core has none).
// Debug builds assert it for the writes; the ThreadSanitizer run reports a
// read without it.

#include "CTvPmCore.h"

#include <QMutexLocker>

template <class TFn> auto underDataMutex(CTvPmCore& core, TFn fn)
{
    QMutexLocker lock(core.dataMutex());
    return fn();
}
