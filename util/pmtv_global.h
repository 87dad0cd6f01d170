#pragma once
// Export macro of the pmtv library. The library's own sources define
// PMTV_LIBRARY; everything that links it sees the import form.

#include <QtCore/qglobal.h>

#if defined(PMTV_LIBRARY)
#define PMTV_EXPORT Q_DECL_EXPORT
#else
#define PMTV_EXPORT Q_DECL_IMPORT
#endif
