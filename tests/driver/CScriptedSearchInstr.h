#pragma once
// A raw-SCPI instrument on loopback that answers the search's queries from a
// script: identification, channel mask, sensor type and serial, and ranges.

#include "CScriptedScpiServer.h"

#include <QMap>
#include <QStringList>

// What one scripted instrument answers.
struct SScpiScript
{
    // Reply to "*IDN?", sent as given (the test decides about the line end).
    QByteArray baIdn = "Tarvek Technology,R314Q,SN0001,1.0.0\n";
    bool bSilentIdn = false;
    // Reply to "STAT:DEV:COND?"; empty: no reply at all.
    QByteArray baMask = "0\n";
    // Sensor type and serial per position 1-4 ("SERV:SENS%d:TYPE?", ":SNUM?").
    QMap<int, QByteArray> mapType;
    QMap<int, QByteArray> mapSerial;
    // Exact command -> reply (as sent); wins over every rule above and below.
    QMap<QByteArray, QByteArray> mapReply;
    // Other queries with " MIN", " DEF" or " MAX" get these; the rest an empty line.
    QByteArray baMin = "-5\n";
    QByteArray baDef = "1\n";
    QByteArray baMax = "5\n";
};

class CScriptedSearchInstr : public CScriptedScpiServer
{
public:
    explicit CScriptedSearchInstr(const SScpiScript& script);

    // The listening port, 0 when the server could not start.
    quint16 startListening() const { return isListening() ? port() : 0; }
    // Commands received so far, as text.
    QStringList commands() const;

private:
    static SReply replyTo(const SScpiScript& script, const QByteArray& baCmd);
};
