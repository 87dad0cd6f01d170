/*
 * Checks a package image in two stages: the model index in the header picks the medium or standard
 * form for the format check, and the component types found there are then compared with that
 * model's list. Each check begins by resetting both header copies, so they describe only the
 * latest image. A type the model does not accept leaves the return value at success and shows only
 * in the separate flag.
 */
#include "CImageVerifier.h"

#include "DloadTables.h"

CImageVerifier::CImageVerifier()
{
    resetHeaders();
    m_oCompress.load();
}

CImageVerifier::~CImageVerifier()
{
    m_oCompress.release();
}

void CImageVerifier::resetHeaders()
{
    const uint64_t ullNow = tvFwPackNow();
    tvFwResetHeader(&m_stHeader, TVFW_FORM_STANDARD, ullNow, 0);
    tvFwResetHeader(&m_stHeaderMid, TVFW_FORM_MEDIUM, ullNow, 0);
}

bool CImageVerifier::isTypeAllowed(uint32_t uiType, int iModel)
{
    if (iModel < 0 || iModel >= DLOAD_MODEL_COUNT)
        return false;
    // Clearing the lowest set bit leaves 0 only for a single-bit value: 8 & 7 is 0 and goes on to
    // the list, 6 & 5 is 4 and is refused.
    if (uiType == 0 || uiType > 1024 || (uiType & (uiType - 1)) != 0)
        return false;
    for (const uint32_t* p = s_apModelCompTypes[iModel]; *p != 0; ++p)
        if (*p == uiType)
            return true;
    return false;
}

int CImageVerifier::verifyImage(const uint8_t* pImage, size_t nLength, int* piModel, bool* pbTypesOk)
{
    resetHeaders();
    // The length test comes first because the model index is read out of the header bytes.
    if (pImage == nullptr || nLength <= TVFW_MIN_HEADER)
        return EIC_FILE_SMALL;
    // The model index picks the form; one outside the tables names no form.
    m_iModel = tvFwDevType(pImage);
    if (m_iModel < 0 || m_iModel >= DLOAD_MODEL_COUNT)
        return EIC_FORMAT;
    const bool bMedium = s_aModelCompCount[m_iModel] == 5;
    const int iResult = bMedium ? checkImageHeader(pImage, nLength, TVFW_FORM_MEDIUM, &m_stHeaderMid)
                                : checkImageHeader(pImage, nLength, TVFW_FORM_STANDARD, &m_stHeader);
    if (iResult != EIC_OK)
        return iResult;
    const SImageComp* pComps = bMedium ? m_stHeaderMid.astComp : m_stHeader.astComp;
    const int iCount = bMedium ? m_stHeaderMid.iCompCount : m_stHeader.iCompCount;
    bool bTypesOk = true;
    for (int i = 0; i < iCount && bTypesOk; ++i)
        bTypesOk = isTypeAllowed(pComps[i].uiType, m_iModel);
    if (piModel != nullptr)
        *piModel = m_iModel;
    if (pbTypesOk != nullptr)
        *pbTypesOk = bTypesOk;
    return EIC_OK;
}
