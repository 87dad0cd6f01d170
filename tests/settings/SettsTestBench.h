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
#include <mutex>

class QWidget;

// Changes the panel's child widget of that object name the way a user does,
// so that its change signal fires: a combo's index, a button row's id, a
// field's or spin box's value, a check box's state; a push button is clicked.
// False when there is no such widget.
bool userSets(QWidget& oPanel, const QString& strName, double dValue);

// What a scripted instrument of the panel tests answers; the test changes it
// between commands. A compound query (it starts with ':') gets its own entry
// in mapReplies, else baBatch; any other query the answers queued for it, in
// turn (the last one stays), else its entry, else baDefault; a command
// nothing. With bAnswerAll false only what was set is answered (baBatch once
// it is set, the entries and queues), and every other query times out, as
// on an instrument that does not know it.
class CPanelScript
{
public:
    QByteArray baBatch;
    QMap<QByteArray, QByteArray> mapReplies;
    QByteArray baDefault = "0";
    bool bAnswerAll = true;

    // Answers given to one query in turn.
    void queue(const QByteArray& baQuery, const QList<QByteArray>& listAnswers);
    // No batch text, entries or queues any more.
    void clear();
    // The server answers from this script from now on; the script must
    // outlive the server's use of it.
    void install(CScriptedScpiServer& server);

private:
    CScriptedScpiServer::SReply answer(const QByteArray& cmd);

    // The server answers on its own thread while a test may queue.
    std::mutex m_oQueueMutex;
    QMap<QByteArray, QList<QByteArray>> m_mapQueues;
};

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

    // Store items of a channel from "item=value" pairs separated by blanks
    // ("0=1 2=2.5e9"); diffStore lists the pairs the store does not hold
    // (empty when it holds them all).
    void setStore(int iHost, int iChan, const QString& strSpec);
    QString diffStore(int iHost, int iChan, const QString& strSpec);

    // What one pmsim instrument (every one for an empty name) received since
    // the last clearLog().
    QStringList commands(const QString& strName = QString()) const { return m_oSim.sim().commands(strName); }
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
    void clearLog() { m_oSim.sim().clearCommandLog(); }
    // The oldest error in the instrument's queue, taken from it ("0,..." when
    // none).
    QByteArray nextError(const QString& strName) { return m_oSim.sim().execute(strName, "SYST:ERR?"); }
    bool noError(const QString& strName) { return nextError(strName).startsWith("0,"); }

private:
    static QList<QPair<int, double>> parseSpec(const QString& strSpec);

    CPmSimFixture m_oSim;
    CDrvTestBench m_oBench;
    std::unique_ptr<CTvPmCore> m_pCore;
};
