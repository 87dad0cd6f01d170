#pragma once
// FwLoader's package checker: the format check with the header form chosen by
// the package's model index, then the component types the model accepts.

#include "CTvFwCompressLib.h"
#include "TvFwPackage.h"

#include <cstddef>
#include <cstdint>

class CImageVerifier
{
public:
    // Resets the header copies and loads the compression library.
    CImageVerifier();
    CImageVerifier(const CImageVerifier&) = delete;
    CImageVerifier& operator=(const CImageVerifier&) = delete;
    // Releases the compression library.
    ~CImageVerifier();

    // Header copies back to their defaults, stamped with the current time.
    void resetHeaders();

    // Checks the image: 0, or 1, 3, 4, 5 from the format check (3 also for a
    // model index outside the tables). On success *piModel receives the
    // package's model index and *pbTypesOk whether every component type is
    // one the model accepts; both are left untouched otherwise.
    int verifyImage(const uint8_t* pImage, size_t nLength, int* piModel, bool* pbTypesOk);

    // The type is in the model's list and is one of the single-bit types 1 to 1024.
    static bool isTypeAllowed(uint32_t uiType, int iModel);

    int model() const { return m_iModel; }
    const CTvFwCompressLib& compressLib() const { return m_oCompress; }

private:
    SImageHeader m_stHeader;
    SImageHeaderMid m_stHeaderMid;
    int m_iModel = 0; // model index of the last header tested
    CTvFwCompressLib m_oCompress;
};
