#pragma once
// An instrument as the transports see it: logs each message, runs it, and bends
// the reply according to the misbehaviour currently set. Thread-safe.

#include "CPmSimCommandLog.h"
#include "CPmSimInstrument.h"

#include <QMutex>
#include <memory>
#include <random>

struct SPmSimOutcome
{
    bool bReply = false;
    QByteArray oReply; // with its line feed
    int iDelayMs = 0;
    bool bClose = false; // close the connection once the reply is out
    bool bTwice = false; // the reply goes out a second time, as a message of its own
};

class CPmSimDevice
{
public:
    CPmSimDevice(const SPmSimInstrumentCfg& cfg, quint64 seed, bool deterministic, CPmSimCommandLog* pLog);

    CPmSimInstrument& instrument() { return *m_pInstrument; }
    QString name() const { return m_pInstrument->name(); }

    // counter: messages seen on this connection so far (updated here).
    SPmSimOutcome handle(const QByteArray& message, const QString& transport, int& counter);

    SPmSimMisbehaviour misbehaviour() const;
    void setMisbehaviour(const SPmSimMisbehaviour& m);

private:
    std::unique_ptr<CPmSimInstrument> m_pInstrument;
    CPmSimCommandLog* m_pLog;
    mutable QMutex m_oMutex;
    SPmSimMisbehaviour m_oMis;
    std::mt19937 m_oRng;
};
