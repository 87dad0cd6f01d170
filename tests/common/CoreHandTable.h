#pragma once
// A core object whose instrument table is filled by hand (no instrument I/O),
// for the views, the graphs and the choice dialogs.

#include "CTvPmCore.h"

#include <initializer_list>

struct SHandChan
{
    int iId;
    int iType;
    const char* pszName;
    bool bConnected;
};

inline void addHandHost(CTvPmCore& core, int iHost, int iHostType, bool bConnected, int iFirstChan,
                        const char* pszName, std::initializer_list<SHandChan> chans)
{
    STvPmInfo info;
    info.iHostType = iHostType;
    info.bValid = true;
    info.bConnected = bConnected;
    info.iFirstChan = iFirstChan;
    info.strName = QString::fromUtf8(pszName);
    info.uiHandle = 0x1000u + static_cast<M_UINT32>(iHost);
    for (const SHandChan& c : chans) {
        SSensorInfo s;
        s.iChanType = c.iType;
        s.strName = QString::fromUtf8(c.pszName);
        s.bConnected = c.bConnected;
        info.mapChans.insert(c.iId, s);
    }
    core.m_mapPmInfo.insert(iHost, info);
    core.createHostSettsAndData(iHost);
    for (const SHandChan& c : chans)
        core.createChanSettsAndData(iHost, c.iId);
}
