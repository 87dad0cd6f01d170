// The six exports of FwLoader, each a thin call into the one context.
#include "FwLoader.h"

#include "SDloadContext.h"

extern "C" {

int DloadSetImageFile(const char* pszPath)
{
    return SDloadContext::instance().setImageFile(pszPath);
}

int DloadSetImageData(const void* pData, int iLength)
{
    return SDloadContext::instance().setImageData(pData, iLength);
}

int DloadSetDutInfo(uint32_t uiSession, int iDutType)
{
    return SDloadContext::instance().setDutInfo(uiSession, iDutType);
}

int DloadUpgradeStart(void)
{
    return SDloadContext::instance().upgradeStart();
}

int DloadGetUpgradeProgress(int* piProgress)
{
    // Reads an atomic without taking the call mutex, so polling does not wait behind another
    // export.
    const int iProgress = SDloadContext::instance().progress();
    if (piProgress != nullptr)
        *piProgress = iProgress;
    return 0;
}

int DloadGetError(void)
{
    // The register holds positive library codes and negated VISA statuses, so one negation yields
    // -6 for a wrong model and restores a VISA error to its own negative value.
    return -SDloadContext::instance().error();
}
}
