#include "CTvPmUsbDrv.h"

#include <cstring>

bool g_bAuthority = false;

namespace {

// A text that is exactly one of these codes belongs to the family as a whole.
const char* const kShortCodes[] = {"R310", "R311", "R312", "R313"};

// Host model table; the index is the EPmHostType value (0 = no match).
const char* const kHostModels[] = {nullptr, "QZVR31", "R312", "R313", "R314", "R315",
                                   "R316",  "R304",   "R301", "R317", "R331", "R333",
                                   "R335",  "R303",   "R305", "R325", "R326", "N140Q"};

// Channel model table; the index is the EPmChanType value (0 = no match).
const char* const kChanModels[] = {nullptr, "QZVR31", "R312", "R313", "R314", "R315", "R316", "R304", "R301",
                                   "R317",  "R325",   "R326", "R331", "R333", "R335", "R303", "R305"};

constexpr int kHostModelCount = sizeof(kHostModels) / sizeof(kHostModels[0]);
constexpr int kChanModelCount = sizeof(kChanModels) / sizeof(kChanModels[0]);

static_assert(kHostModelCount == EPHT_N140Q + 1, "host model table out of step with EPmHostType");
static_assert(kChanModelCount == EPCT_R305 + 1, "channel model table out of step with EPmChanType");

// Reply buffer size of the range store's query hook.
constexpr int kQueryReplySize = 512;

} // namespace

CTvPmUsbDrv::CTvPmUsbDrv(QObject* parent) : CTvPmDriver(parent), CTvPmData() {}

CTvPmUsbDrv::~CTvPmUsbDrv() = default;

int CTvPmUsbDrv::checkType(const char* pText, EPmProperty eProperty)
{
    if (pText == nullptr)
        return 0;
    for (const char* pCode : kShortCodes) {
        if (std::strcmp(pText, pCode) == 0)
            return 1;
    }
    const bool bHost = (eProperty == EPP_HOST);
    const char* const* pTable = bHost ? kHostModels : kChanModels;
    const int iCount = bHost ? kHostModelCount : kChanModelCount;
    // The lowest index whose entry occurs anywhere in the text wins.
    for (int i = 1; i < iCount; ++i) {
        if (std::strstr(pText, pTable[i]) != nullptr)
            return i;
    }
    return 0;
}

bool CTvPmUsbDrv::isTraceChanType(int iChanType)
{
    switch (iChanType) {
    case EPCT_R312:
    case EPCT_R314:
    case EPCT_R316:
    case EPCT_R326:
    case EPCT_R305:
        return true;
    case EPCT_R315:
    case EPCT_R304:
    case EPCT_R325:
    case EPCT_R333:
        return g_bAuthority;
    default:
        return false;
    }
}

int CTvPmUsbDrv::checkHostType(const char* pModel)
{
    return checkType(pModel, EPP_HOST);
}

int CTvPmUsbDrv::checkChanType(const char* pType)
{
    return checkType(pType, EPP_CHAN);
}

int CTvPmUsbDrv::getPmFirstChan(int iHost)
{
    const QList<int> listChans = getChanList(iHost);
    return listChans.isEmpty() ? -1 : listChans.first();
}

int CTvPmUsbDrv::chanDoQuery(int iChan, char* pQuery, char* pReply)
{
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    if (pReply == nullptr || pQuery == nullptr)
        return M_ERROR_NULL_POINTER;
    const int iStatus = chanWriteRead(iChan, pQuery, kQueryReplySize, pReply, nullptr);
    return iStatus;
}

int CTvPmUsbDrv::chan2pmindex(int iChan)
{
    return chan2host(iChan);
}
