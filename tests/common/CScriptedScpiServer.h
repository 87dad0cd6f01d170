#pragma once
// A small scripted SCPI instrument on a loopback TCP port: every line it
// receives is logged and handed to a handler that says what to answer (bytes,
// nothing, or a closed connection). Runs on its own thread, so the driver under
// test can block in its read while the server answers.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class CScriptedScpiServer
{
public:
    struct SReply
    {
        enum EKind
        {
            None, // no answer (the client times out)
            Data, // send the bytes as they are
            Close // send the bytes (if any), then close the connection
        };
        EKind eKind = None;
        QByteArray data;

        static SReply none() { return SReply{}; }
        static SReply bytes(const QByteArray& d) { return SReply{Data, d}; }
        static SReply line(const QByteArray& d) { return SReply{Data, d + '\n'}; }
        static SReply close(const QByteArray& d = QByteArray()) { return SReply{Close, d}; }
    };
    using Handler = std::function<SReply(const QByteArray& cmd)>;

    CScriptedScpiServer();
    ~CScriptedScpiServer();
    CScriptedScpiServer(const CScriptedScpiServer&) = delete;
    CScriptedScpiServer& operator=(const CScriptedScpiServer&) = delete;

    bool isListening() const { return m_iListenFd >= 0; }
    quint16 port() const { return m_usPort; }
    // VISA resource text of the raw socket.
    QString resource() const;

    // The handler decides every answer. The default answers the queries set
    // with setReply and nothing else.
    void setHandler(Handler handler);
    // Answer for an exact command text (a line feed is not appended).
    void setReply(const QByteArray& cmd, const QByteArray& reply);
    // Closes the connection instead of answering this command.
    void setCloseOn(const QByteArray& cmd);
    void clearReplies();

    QList<QByteArray> commands() const;
    void clearCommands();
    // Waits (bounded) until at least n commands have arrived; returns them.
    QList<QByteArray> waitForCommands(int n, int iTimeoutMs = 5000) const;

    // Connections accepted, and connections ended (by either side).
    int connections() const;
    int closes() const;
    // Waits up to iMs until at least iCount connections have ended.
    bool waitForCloses(int iCount, int iMs) const;

private:
    void run();
    SReply answer(const QByteArray& cmd);

    int m_iListenFd = -1;
    quint16 m_usPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_oThread;
    mutable std::mutex m_oMutex;
    Handler m_oHandler;
    QMap<QByteArray, QByteArray> m_mapReplies;
    QList<QByteArray> m_listCloseOn;
    QList<QByteArray> m_listCommands;
    int m_iConnections = 0;
    int m_iCloses = 0;
};
