#pragma once
// Puts instruments into a driver's table without a search: opens the VISA
// resource itself and enters a recognised, connected host with the given
// types and channels, then lets the driver create the host's and channels'
// records as registration does. Keeps the tests independent of the search.
// The bench brings a fresh working folder and a scripted instrument on a
// loopback port for the hosts to talk to.

#include "CScriptedScpiServer.h"
#include "CTvPmUsbDrv.h"
#include "CVisaTestSession.h"
#include "TempWorkDir.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class CDrvTestBench
{
public:
    CDrvTestBench() = default;
    ~CDrvTestBench();
    CDrvTestBench(const CDrvTestBench&) = delete;
    CDrvTestBench& operator=(const CDrvTestBench&) = delete;

    // Enters resource rsrc as the next host id of drv, with host type
    // iHostType and, for each (position 1-4, channel type) pair, a present
    // channel with id iFirstChan + position - 1. Returns the host id, or -1
    // when the resource does not open.
    int addHost(CTvPmUsbDrv& drv, const QString& rsrc, int iHostType, const QList<QPair<int, int>>& chans,
                int iFirstChan);
    // The same on a session to the bench's scripted instrument.
    int addHost(CTvPmUsbDrv& drv, int iHostType, const QList<QPair<int, int>>& chans, int iFirstChan)
    {
        return addHost(drv, m_oInstr.resource(), iHostType, chans, iFirstChan);
    }
    // The same without a session (nothing answers; for target checks).
    static int addOfflineHost(CTvPmUsbDrv& drv, int iHostType, const QList<QPair<int, int>>& chans,
                              int iFirstChan, M_UINT32 uiSession = 0);

    // Working folder and scripted instrument are up.
    bool isReady() const { return m_oDir.isValid() && m_oInstr.isListening(); }
    TempWorkDir& workDir() { return m_oDir; }
    CScriptedScpiServer& instr() { return m_oInstr; }

private:
    TempWorkDir m_oDir;
    CScriptedScpiServer m_oInstr;
    // Sessions handed to drivers; closed when the bench goes.
    std::vector<std::unique_ptr<CVisaTestSession>> m_vecSessions;
};
