#pragma once
// A raw-SCPI instrument on a loopback TCP port, answering from a script on its
// own thread, so that a driver blocked in VISA calls can talk to it. It keeps
// every command it received, in order, and counts connections and closes.

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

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

class ScriptedScpiServer : public QThread
{
    Q_OBJECT

public:
    explicit ScriptedScpiServer(const SScpiScript& script);
    ~ScriptedScpiServer() override;

    // Starts the thread and waits until the port listens; 0 on failure.
    quint16 startListening();
    QString resource() const;

    QStringList commands() const;
    int connections() const;
    int closes() const;
    // Waits up to iMs for the peer to close iCount connections.
    bool waitForCloses(int iCount, int iMs) const;

protected:
    void run() override;

private:
    QByteArray replyTo(const QByteArray& baCmd, bool& bReply) const;

    SScpiScript m_oScript;
    mutable QMutex m_oMutex;
    QStringList m_listCmds;
    int m_iConnections = 0;
    int m_iCloses = 0;
    quint16 m_usPort = 0;
    QSemaphore m_oReady;
};
