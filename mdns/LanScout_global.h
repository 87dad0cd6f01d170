#pragma once
// Export macro of the LanScout library. The library's own sources define
// LANSCOUT_LIBRARY; everything that links it sees the import form.

#include <QtCore/qglobal.h>

#if defined(LANSCOUT_LIBRARY)
#define LANSCOUT_EXPORT Q_DECL_EXPORT
#else
#define LANSCOUT_EXPORT Q_DECL_IMPORT
#endif
