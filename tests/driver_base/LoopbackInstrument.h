#pragma once
// A scripted instrument on a loopback TCP port for the transport tests: it
// accepts connections, reads line-terminated commands, records them and
// answers each from its script. Runs on its own thread, since the driver's
// exchanges block while they wait for a reply.

#include <QByteArray>
#include <QList>
#include <QMap>

#include <atomic>
#include <mutex>
#include <thread>

class LoopbackInstrument
{
public:
    LoopbackInstrument();
    ~LoopbackInstrument();

    // Port on 127.0.0.1, 0 when the server could not start.
    int port() const { return m_iPort; }
    // Reply for a command (without its line feed). A command without an
    // entry gets no reply. The reply is sent exactly as given.
    void setReply(const QByteArray& cmd, const QByteArray& reply);
    // Closes the connection instead of answering this command.
    void setDropOn(const QByteArray& cmd);
    // Commands received so far, without line feeds.
    QList<QByteArray> received();
    // Waits until at least n commands have arrived (bounded), returns them.
    QList<QByteArray> waitForCommands(int n, int iTimeoutMs = 5000);

private:
    void run();
    void serve(int fd);

    int m_iListen = -1;
    int m_iPort = 0;
    int m_iWake[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    std::mutex m_oLock;
    QMap<QByteArray, QByteArray> m_mapReplies;
    QList<QByteArray> m_listDrop;
    QList<QByteArray> m_listReceived;
    std::thread m_oThread;
};
