// Records of a newly registered instrument and of its channels.

#include "CTvPmUsbDrv.h"

int CTvPmUsbDrv::createHostSettsAndData(int iHost)
{
    // A re-registered host starts over: its channels' settings and results go too.
    resetHostSetts(iHost);
    resetHostData(iHost);
    return 0;
}

int CTvPmUsbDrv::createChanSettsAndData(int iHost, int iChan)
{
    // Both helpers create the host's record with its defaults first when it is missing.
    resetChanSetts(iHost, iChan);
    resetChanData(iHost, iChan);
    return 0;
}

int CTvPmUsbDrv::queryChanSettsRange(int iChan)
{
    const EPmChanType eType = static_cast<EPmChanType>(getChanType(iChan));
    int iStatus = queryGenRange(iChan, eType);
    iStatus = queryTrigRange(iChan, eType);
    iStatus = queryMeasRange(iChan, eType);
    iStatus = queryExtRange(iChan, eType);
    return iStatus;
}
