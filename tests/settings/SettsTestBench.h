#pragma once
// A core object with instruments entered by hand, for the panel tests: the
// simulated instruments of pmsim (with whatever host and channel types a test
// wants them to be), scripted loopback instruments and hosts without a
// session. Channels of pmsim instruments get their ranges from the instrument,
// as a search would give them.

#include "CDrvTestBench.h"
#include "CPmSimFixture.h"
#include "CScriptedScpiServer.h"
#include "CTvPmCore.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

class CSettsTestBench
{
public:
    CSettsTestBench() = default;
    ~CSettsTestBench();
    CSettsTestBench(const CSettsTestBench&) = delete;
    CSettsTestBench& operator=(const CSettsTestBench&) = delete;

    // Starts pmsim (default scenario when empty) and builds the core object in
    // the fixture's working folder.
    bool start(const QByteArray& baScenario = QByteArray());
    QString errorString() const { return m_oSim.errorString(); }

    CTvPmCore& core() { return *m_pCore; }
    CPmSimulator& sim() { return m_oSim.sim(); }

    // pmsim instrument strName as a new connected host; (position, channel
    // type) pairs become channel ids iFirstChan + position - 1. Host id or -1.
    int addSimHost(const QString& strName, int iHostType, const QList<QPair<int, int>>& listChans,
                   int iFirstChan);
    // The same on a scripted instrument (no ranges are read).
    int addScriptedHost(const CScriptedScpiServer& server, int iHostType,
                        const QList<QPair<int, int>>& listChans, int iFirstChan);
    // A host whose session does not exist: every command fails. Its channels
    // get the store's initial ranges.
    int addDeadHost(int iHostType, const QList<QPair<int, int>>& listChans, int iFirstChan);

    // What one pmsim instrument (every one for an empty name) received since
    // the last clearLog().
    QStringList commands(const QString& strName = QString()) const { return m_oSim.sim().commands(strName); }
    void clearLog() { m_oSim.sim().clearCommandLog(); }
    // The oldest error in the instrument's queue, taken from it ("0,..." when
    // none).
    QByteArray nextError(const QString& strName) { return m_oSim.sim().execute(strName, "SYST:ERR?"); }
    bool noError(const QString& strName) { return nextError(strName).startsWith("0,"); }

private:
    CPmSimFixture m_oSim;
    CDrvTestBench m_oBench;
    std::unique_ptr<CTvPmCore> m_pCore;
};
