#pragma once
// Export macro of the MeterLink library. The library itself is built with
// METERLINK_LIBRARY defined; everything else imports.

#include <QtCore/qglobal.h>

#if defined(METERLINK_LIBRARY)
#define METERLINK_EXPORT Q_DECL_EXPORT
#else
#define METERLINK_EXPORT Q_DECL_IMPORT
#endif
