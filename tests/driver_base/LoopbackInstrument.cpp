/*
 * Serves one TCP client at a time on a thread that the constructor starts: run() accepts a
 * connection, and serve() keeps it until the peer closes, a command marked for dropping arrives or
 * the destructor asks for a stop. The script and the command log are shared with the test's thread
 * under m_oLock. Both loops poll without a timeout, so a pipe wakes them for shutdown.
 */
#include "LoopbackInstrument.h"

#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackInstrument::LoopbackInstrument()
{
    m_iListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_iListen < 0)
        return;
    int one = 1;
    ::setsockopt(m_iListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname() below reads back which one it chose.
    addr.sin_port = 0;
    if (::bind(m_iListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_iListen, 4) != 0)
        return;
    socklen_t len = sizeof addr;
    ::getsockname(m_iListen, reinterpret_cast<sockaddr*>(&addr), &len);
    if (::pipe(m_iWake) != 0)
        return;
    // Set after the last early return, so port() stays 0 if the socket, bind, listen or pipe step
    // failed.
    m_iPort = ntohs(addr.sin_port);
    m_oThread = std::thread([this] { run(); });
}

LoopbackInstrument::~LoopbackInstrument()
{
    // The byte is never read, so the pipe stays readable for whichever loop polls it next. The
    // descriptors may be closed only after the join, since the thread polls them until then.
    m_bStop = true;
    if (m_iWake[1] >= 0) {
        const char c = 'x';
        (void)!::write(m_iWake[1], &c, 1);
    }
    if (m_oThread.joinable())
        m_oThread.join();
    for (int fd : {m_iListen, m_iWake[0], m_iWake[1]})
        if (fd >= 0)
            ::close(fd);
}

void LoopbackInstrument::setReply(const QByteArray& cmd, const QByteArray& reply)
{
    std::lock_guard<std::mutex> g(m_oLock);
    m_mapReplies.insert(cmd, reply);
}

void LoopbackInstrument::setDropOn(const QByteArray& cmd)
{
    std::lock_guard<std::mutex> g(m_oLock);
    m_listDrop.append(cmd);
}

QList<QByteArray> LoopbackInstrument::received()
{
    std::lock_guard<std::mutex> g(m_oLock);
    return m_listReceived;
}

QList<QByteArray> LoopbackInstrument::waitForCommands(int n, int iTimeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const QList<QByteArray> list = received();
        // On a timeout the list is shorter than n, so callers must check its size.
        if (list.size() >= n || t.elapsed() > iTimeoutMs)
            return list;
        QThread::msleep(2);
    }
}

void LoopbackInstrument::run()
{
    while (!m_bStop) {
        pollfd fds[2] = {{m_iListen, POLLIN, 0}, {m_iWake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0)
            continue;
        if (fds[1].revents)
            return;
        const int fd = ::accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            serve(fd);
    }
}

void LoopbackInstrument::serve(int fd)
{
    // Keeps an unfinished command between reads: "*ID" followed by "N?\nA" yields "*IDN?" and
    // leaves "A".
    QByteArray pending;
    char buf[65536];
    while (!m_bStop) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_iWake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0)
            continue;
        if (fds[1].revents)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        pending.append(buf, int(n));
        int iEnd;
        bool bDrop = false;
        while ((iEnd = pending.indexOf('\n')) >= 0) {
            const QByteArray cmd = pending.left(iEnd);
            pending.remove(0, iEnd + 1);
            QByteArray reply;
            bool bHasReply = false;
            {
                // The command is logged before its reply goes out, so a client holding the reply
                // can rely on received() listing it. The reply is copied so that send() runs
                // without the lock.
                std::lock_guard<std::mutex> g(m_oLock);
                m_listReceived.append(cmd);
                bDrop = m_listDrop.contains(cmd);
                auto it = m_mapReplies.constFind(cmd);
                if (it != m_mapReplies.constEnd()) {
                    reply = it.value();
                    bHasReply = true;
                }
            }
            if (bDrop)
                break;
            if (bHasReply && !reply.isEmpty())
                (void)!::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        }
        if (bDrop)
            break;
    }
    ::close(fd);
}
