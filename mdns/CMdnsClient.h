#pragma once
// The interface of the LAN discovery library. TvCreateMdnsClient starts a
// discovery worker on a thread of its own and hands out its interface; the
// owner releases it with TvDestoryMdnsClient, which stops the thread and waits
// for it. The interface operations may be called from any thread; the lists
// come back as copies the caller owns.

#include "LanScout_global.h"
#include "MdnsStatus.h"
#include "SMdnsServer.h"

class LANSCOUT_EXPORT CMdnsClient
{
public:
    // The instruments found so far; also asks the network again (the answers
    // show up in later calls).
    virtual TMdnsServerList getServers() = 0;
    // Empties the lists and asks again; always 0.
    virtual qint32 clearServers() = 0;
    // 0x00010400: major in bits 16-23, minor in 8-15, patch in 0-7.
    virtual quint32 getVersionNumber() = 0;
    // "1.4.0" with its zero byte; -1 when uiSize cannot hold it.
    virtual qint32 getVersionText(char* pBuffer, quint32 uiSize) = 0;
    // Stores the identification code 114; uiSize is the size of *pusCode in bytes.
    virtual qint32 getIdCode(quint16* pusCode, quint32 uiSize) = 0;
    // One (address, "ExpandInfo=" value) pair per address seen.
    virtual TMdnsExpandInfoList getStringPairs() = 0;

protected:
    // Released only through TvDestroyClient / TvDestoryMdnsClient.
    ~CMdnsClient() = default;
};

extern "C" {
LANSCOUT_EXPORT CMdnsClient* TvCreatClient();
LANSCOUT_EXPORT CMdnsClient* TvCreateMdnsClient();
// Null does nothing; otherwise stops the client's thread, waits for it and frees it.
LANSCOUT_EXPORT void TvDestroyClient(CMdnsClient* pClient);
LANSCOUT_EXPORT void TvDestoryMdnsClient(CMdnsClient* pClient);
}
