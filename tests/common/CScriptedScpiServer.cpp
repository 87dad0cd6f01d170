/*
 * Serves newline-terminated commands on a loopback TCP port from one thread. run() polls the
 * listener and all connections, cuts the received bytes into commands and asks answer() what to do
 * with each: send bytes, close the connection or stay silent. Tests script the replies and read
 * the logs and counters from their own threads, so this shared state is guarded by m_oMutex. The
 * waiting methods poll those logs and take the lock only for each look, which lets the server
 * thread go on.
 */
#include "CScriptedScpiServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

CScriptedScpiServer::CScriptedScpiServer()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname() below reads which it was, for
    // resource().
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_usPort = ntohs(addr.sin_port);
    // Stored before the thread starts, because run() polls it from its first pass.
    m_iListenFd = fd;
    m_oThread = std::thread([this] { run(); });
}

CScriptedScpiServer::~CScriptedScpiServer()
{
    // The loop sees the flag within about 20 ms, its poll timeout. The listener is closed after
    // the join, so the thread never polls a closed descriptor.
    m_bStop = true;
    if (m_oThread.joinable())
        m_oThread.join();
    if (m_iListenFd >= 0)
        ::close(m_iListenFd);
}

QString CScriptedScpiServer::resource() const
{
    return QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(m_usPort);
}

void CScriptedScpiServer::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_oHandler = std::move(handler);
}

void CScriptedScpiServer::setReply(const QByteArray& cmd, const QByteArray& reply)
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_mapReplies.insert(cmd, reply);
}

void CScriptedScpiServer::setCloseOn(const QByteArray& cmd)
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_listCloseOn.append(cmd);
}

void CScriptedScpiServer::clearReplies()
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    // The handler stays in place, and while one is set answer() does not use the reply table.
    m_mapReplies.clear();
    m_listCloseOn.clear();
}

QList<QByteArray> CScriptedScpiServer::commands() const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_listCommands;
}

void CScriptedScpiServer::clearCommands()
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_listCommands.clear();
}

// Polls a condition every 5 ms until it holds or iTimeoutMs have passed.
static bool waitUntil(const std::function<bool()>& done, int iTimeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    // The condition is tested before the time, so a timeout of 0 still gives one look.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

QList<QByteArray> CScriptedScpiServer::waitForCommands(int n, int iTimeoutMs) const
{
    // The result of the wait is dropped: after a timeout the caller gets the commands seen so far,
    // possibly fewer than n.
    waitUntil([&] { return commands().size() >= n; }, iTimeoutMs);
    return commands();
}

int CScriptedScpiServer::connections() const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_iConnections;
}

int CScriptedScpiServer::closes() const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_iCloses;
}

bool CScriptedScpiServer::waitForCloses(int iCount, int iMs) const
{
    return waitUntil([&] { return closes() >= iCount; }, iMs);
}

CScriptedScpiServer::SReply CScriptedScpiServer::answer(const QByteArray& cmd)
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    // Logged before any choice, so commands that close the connection or get no reply are listed
    // too. The close list wins over the handler, and the handler over the table.
    m_listCommands.append(cmd);
    if (m_listCloseOn.contains(cmd))
        return SReply::close();
    // Runs on the server thread with the mutex held, so a handler must not call this object's
    // locking methods, such as setReply() or commands(); it would deadlock.
    if (m_oHandler)
        return m_oHandler(cmd);
    const auto it = m_mapReplies.constFind(cmd);
    if (it != m_mapReplies.constEnd())
        return SReply::bytes(it.value());
    return SReply::none();
}

static bool sendAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    size_t left = static_cast<size_t>(data.size());
    while (left > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that ends
        // the test. send() may take only part of the data, hence the loop.
        const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void CScriptedScpiServer::run()
{
    struct SConn
    {
        int fd;
        QByteArray pending;
    };
    std::vector<SConn> conns;
    while (!m_bStop) {
        std::vector<pollfd> fds;
        // Entry 0 is the listener and entry i belongs to conns[i - 1]. The list is rebuilt at each
        // pass because connections come and go.
        fds.push_back({m_iListenFd, POLLIN, 0});
        for (const SConn& c : conns)
            fds.push_back({c.fd, POLLIN, 0});
        const int n = ::poll(fds.data(), fds.size(), 20);
        if (n <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int cfd = ::accept4(m_iListenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (cfd >= 0) {
                int one = 1;
                ::setsockopt(cfd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
                // Added at the end, so the pairing with fds still holds in this pass; the new
                // connection is first polled in the next one.
                conns.push_back({cfd, QByteArray()});
                std::lock_guard<std::mutex> lock(m_oMutex);
                ++m_iConnections;
            }
        }
        // Removal waits until the loop is done, since erasing inside it would shift conns against
        // fds.
        std::vector<int> closed;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            SConn& c = conns[i - 1];
            char buf[65536];
            const ssize_t got = ::recv(c.fd, buf, sizeof(buf), 0);
            if (got <= 0) {
                closed.push_back(c.fd);
                continue;
            }
            c.pending.append(buf, static_cast<int>(got));
            int nl;
            bool bClosed = false;
            // One read may hold several commands or a part of one: "A?\nB?\nC" yields "A?" and
            // "B?" and leaves "C" for the next read. Commands behind one that closes the
            // connection are neither logged nor answered.
            while (!bClosed && (nl = c.pending.indexOf('\n')) >= 0) {
                // Only the newline is cut off; a carriage return before it stays in the command
                // and counts when replies are looked up.
                const QByteArray cmd = c.pending.left(nl);
                c.pending.remove(0, nl + 1);
                const SReply r = answer(cmd);
                // Sent before the kind is looked at, so a closing reply that carries data delivers
                // it first.
                if (!r.data.isEmpty())
                    sendAll(c.fd, r.data);
                if (r.eKind == SReply::Close) {
                    closed.push_back(c.fd);
                    bClosed = true;
                }
            }
        }
        for (int fd : closed) {
            for (size_t i = 0; i < conns.size(); ++i) {
                if (conns[i].fd == fd) {
                    ::shutdown(fd, SHUT_RDWR);
                    ::close(fd);
                    conns.erase(conns.begin() + static_cast<long>(i));
                    std::lock_guard<std::mutex> lock(m_oMutex);
                    // Counted after the socket is closed, so waitForCloses() returning true means
                    // the close has been made.
                    ++m_iCloses;
                    break;
                }
            }
        }
    }
    // Connections still open when the server stops are closed here without being counted.
    for (const SConn& c : conns)
        ::close(c.fd);
}
