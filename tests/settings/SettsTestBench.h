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
#include <QMap>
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

    // Answers of a scripted instrument in the panel tests: a compound query
    // (it starts with ':') gets *pBatch, another query its entry in *pReplies
    // ("0" without one), a command nothing. Read when each command arrives.
    static CScriptedScpiServer::Handler panelScript(const QByteArray* pBatch,
                                                    const QMap<QByteArray, QByteArray>* pReplies);

    // Values that went through a unit entry carry the scaling's last bits
    // (20 us reads back as 1.9999999999999998e-05): lists of numbers, and
    // commands whose last word is a number, compared to 1e-9 relative.
    static bool sameNumbers(const QList<double>& listA, const QList<double>& listB);
    static bool sameCommands(const QStringList& listA, const QStringList& listB);

    // The texts of a list that contain strPart, in order.
    static QStringList containing(const QStringList& list, const QString& strPart);
    // The host's measurement settings back to a new record, both inputs of
    // every measurement on channel position iPos (-1: the host's first channel).
    void resetMeasSetts(int iHost, int iPos = -1);

    // What one pmsim instrument received since the last clearLog().
    QStringList commands(const QString& strName) const { return m_oSim.sim().commands(strName); }
    void clearLog() { m_oSim.sim().clearCommandLog(); }

private:
    CPmSimFixture m_oSim;
    CDrvTestBench m_oBench;
    std::unique_ptr<CTvPmCore> m_pCore;
};
