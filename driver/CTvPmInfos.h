#pragma once
// Table of the instruments (hosts) found by the search and of their sensor
// channels. Second base of the driver, so every accessor is a driver member.

#include "CTvPmStoreGuard.h"
#include "MeterLink_global.h"
#include "TvPmDrvTypes.h"
#include "TvPmSharedFlag.h"
#include "TvPmTypes.h"

#include <QList>
#include <QMap>
#include <QString>

// One sensor channel of an instrument.
struct SSensorInfo
{
    QString strType;     // sensor model text ("SERV:SENS%d:TYPE?")
    QString strSerialNo; // sensor serial number ("SERV:SENS%d:SNUM?")
    QString strVersion;  // never written; stays empty
    QString strReserved2;
    QString strReserved3;
    QString strName;         // caption: type and serial (CTvPmInfos::caption)
    M_INT32 iChanType = 0;   // EPmChanType, 0 when no sensor model matches
    bool bConnected = false; // the channel is present
};

// One instrument.
struct STvPmInfo
{
    M_UINT32 uiHandle = 0; // VISA session
    QString strManufacturer;
    QString strModel;    // second identification field, every "QZV" removed
    QString strSerialNo; // third field, upper case
    QString strVersion;  // firmware version
    M_INT32 iRemoteWay = ERW_USB;
    QString strIpAddr;
    QString strGpibAddr;
    QString strReserved1;
    QString strReserved2;
    QString strName;         // caption: model and serial (CTvPmInfos::caption)
    M_INT32 iHostType = 0;   // EPmHostType
    bool bValid = false;     // the search recognised the instrument
    // The user connected it; the worker clears it when it gives the instrument up.
    TvPmSharedFlag bConnected = false;
    M_INT32 iChanMask = 0;   // "STAT:DEV:COND?" bits 0x02, 0x04, 0x20, 0x40
    M_INT32 iFirstChan = -1; // first of the four channel ids it reserves
    QMap<int, SSensorInfo> mapChans;
};

class METERLINK_EXPORT CTvPmInfos
{
public:
    CTvPmInfos();
    ~CTvPmInfos();

    // The caption of an instrument or sensor as every window shows it: model
    // (or sensor type) and serial number joined by "-".
    static QString caption(const QString& strModel, const QString& strSerialNo);

    // Lowest host id whose session equals uiSession, -1 when none.
    int handle2host(M_UINT32 uiSession);
    // Session of a host, 0 when absent.
    M_UINT32 host2handle(int iHost) const;
    // Channel ids of one host, ascending, connected or not.
    QList<int> getChanList(int iHost) const;
    // Channel ids of every connected host with channels, host after host.
    QList<int> getChanList();
    // iFirstChan + iPos when the host has a channel record with that id, else -1.
    int getChanInDriver(int iHost, int iPos);
    bool checkPmIsValid(int iHost);
    bool checkPmIsConn(int iHost);
    bool checkPmHasNoChan(int iHost);
    // Lowest host id whose channel map holds the channel, -1 when none.
    int chan2host(int iChan);
    M_UINT32 chan2handle(int iChan);
    // Position 0-3 of the channel in its host, -1 when absent.
    int getChannelInHost(int iChan);
    int getChanType(int iChan);
    QString getChanModel(int iChan);
    QString getChanSerialNo(int iChan);
    QString getChanVersion(int iChan);
    QString getChanIDN(int iChan);
    bool checkChanIsConn(int iChan);
    void setPmConnState(int iHost, bool bConnected);
    void setChanConnState(int iChan, bool bConnected);

    int getPmHostType(int iHost) const
    {
        const STvPmInfo* pInfo = hostRecord(iHost);
        return pInfo ? pInfo->iHostType : 0;
    }
    QString getPmIDN(int iHost) const
    {
        const STvPmInfo* pInfo = hostRecord(iHost);
        return pInfo ? pInfo->strName : QString();
    }

    // Host id -> instrument record, ascending host id.
    QMap<int, STvPmInfo> m_mapPmInfo;
    // The mutex under which a host's connection changes while the worker
    // may read it (the program's data mutex; none in a driver of its own).
    CTvPmStoreGuard m_oConnGuard;

private:
    // A copy of the channel's sensor record; an empty one when no host holds it.
    SSensorInfo sensorOf(int iChan);
    // The records in the table, null when absent (the lowest host holding the channel).
    const STvPmInfo* hostRecord(int iHost) const;
    const SSensorInfo* sensorRecord(int iChan) const;
};
