#pragma once
// A concrete store for tests: the instrument table joined with the settings
// and result stores, the abstract operations answered from the table the way
// the driver does it.

#include "CTvPmData.h"
#include "CTvPmInfos.h"

class CStoreUnderTest : public CTvPmInfos, public CTvPmData
{
public:
    int getPmFirstChan(int iHost) override
    {
        const QList<int> list = getChanList(iHost);
        return list.isEmpty() ? -1 : list.first();
    }
    int chanDoQuery(int, char*, char*) override { return 0; }
    int chan2pmindex(int iChan) override { return chan2host(iChan); }

    // Registers a host with channels at the given positions (1-4), creating
    // default settings and result records as the search does.
    void addHost(int iHost, int iFirstChan, const QList<int>& positions, bool bConnected = false)
    {
        STvPmInfo info;
        info.uiHandle = static_cast<M_UINT32>(100 + iHost);
        info.bValid = true;
        info.bConnected = bConnected;
        info.iFirstChan = iFirstChan;
        info.strModel = QStringLiteral("R314");
        info.strSerialNo = QStringLiteral("SN%1").arg(iHost);
        info.strName = info.strModel + QLatin1Char('-') + info.strSerialNo;
        resetHostSetts(iHost);
        resetHostData(iHost);
        for (int iPos : positions) {
            const int iChan = iFirstChan + iPos - 1;
            SSensorInfo chan;
            chan.strType = QStringLiteral("R314Q");
            chan.strSerialNo = QStringLiteral("C%1").arg(iChan);
            chan.strName = chan.strType + QLatin1Char('-') + chan.strSerialNo;
            chan.iChanType = 4;
            chan.bConnected = true;
            info.mapChans.insert(iChan, chan);
            resetChanSetts(iHost, iChan);
            resetChanData(iHost, iChan);
        }
        m_mapPmInfo.insert(iHost, info);
    }
};
