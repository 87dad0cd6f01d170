/* FwLoader: downloads a firmware package (".dpm") to an instrument over an open
 * VISA session. Plain C interface; call in this order: image, instrument,
 * start, then poll progress and error until the progress is 100 or the error
 * is not 0.
 *
 * Results are 0 or a negated library code:
 *   -1 package not longer than 120 bytes (or no image)   -6 package for another model
 *   -3 check word, component table or component type      -7 file cannot be opened
 *   -4 file length differs from the header                -8 null or empty path
 *   -5 component or header sum differs                    -9 null data or length not above 0
 *   -10 VISA library not loaded                           -11 a download is running
 * or a VISA status when the identification exchange or a block write failed.
 */
#ifndef FWLOADER_H
#define FWLOADER_H

#include <stdint.h>

#if defined(FWLOADER_LIBRARY)
#define FWLOADER_API __attribute__((visibility("default")))
#else
#define FWLOADER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the whole file into a new image. */
FWLOADER_API int DloadSetImageFile(const char* pszPath);
/* Copies length bytes into a new image. */
FWLOADER_API int DloadSetImageData(const void* pData, int iLength);
/* Stores the open VISA session and the instrument type code (block size and
 * timing), then identifies the instrument with "*IDN?". Returns the VISA status
 * of the exchange (negative on failure). */
FWLOADER_API int DloadSetDutInfo(uint32_t uiSession, int iDutType);
/* Starts the download on a worker thread. */
FWLOADER_API int DloadUpgradeStart(void);
/* Writes the progress, 0 to 100, when piProgress is not null; returns 0. */
FWLOADER_API int DloadGetUpgradeProgress(int* piProgress);
/* The error of the last operation or download, negated: 0, -1 to -10, or a
 * VISA status. */
FWLOADER_API int DloadGetError(void);

#ifdef __cplusplus
}
#endif

#endif
