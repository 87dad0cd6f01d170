#include "CTvVisaTcpStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

CTvVisaTcpStream::~CTvVisaTcpStream()
{
    close();
}

ViStatus CTvVisaTcpStream::connectTo(const std::string& host, unsigned short port, ViUInt32 tmoMs)
{
    close();
    m_bAborted = false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0 || !res)
        return VI_ERROR_RSRC_NFOUND;
    const CTvVisaDeadline deadline(tmoMs);
    ViStatus status = VI_ERROR_RSRC_NFOUND;
    for (addrinfo* ai = res; ai; ai = ai->ai_next) {
        const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
            continue;
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            do {
                rc = poll(&p, 1, deadline.pollMs());
            } while (rc < 0 && errno == EINTR);
            if (rc == 0) {
                ::close(fd);
                status = VI_ERROR_TMO;
                break;
            }
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            rc = (rc > 0 && err == 0) ? 0 : -1;
        }
        if (rc != 0) {
            ::close(fd);
            continue;
        }
        // Receives block with SO_RCVTIMEO (one call when the reply is not yet
        // there); sends and drains stay non-blocking per call.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        m_iRcvTmoMs = 0;
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
        char addr[INET6_ADDRSTRLEN] = {0};
        if (ai->ai_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr, addr, sizeof addr);
        else if (ai->ai_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(ai->ai_addr)->sin6_addr, addr, sizeof addr);
        m_strPeerAddr = addr;
        m_iFd = fd;
        status = VI_SUCCESS;
        break;
    }
    freeaddrinfo(res);
    return status;
}

ViStatus CTvVisaTcpStream::sendAll(const void* data, size_t len, const CTvVisaDeadline& deadline)
{
    if (m_iFd < 0)
        return VI_ERROR_CONN_LOST;
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        const ssize_t n = ::send(m_iFd, p, len, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            p += n;
            len -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pf{m_iFd, POLLOUT, 0};
            const int rc = poll(&pf, 1, deadline.pollMs());
            if (m_bAborted)
                return VI_ERROR_ABORT;
            if (rc == 0)
                return VI_ERROR_TMO;
            if (rc > 0 && (pf.revents & (POLLERR | POLLHUP)))
                return VI_ERROR_CONN_LOST;
            continue;
        }
        return (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN) ? VI_ERROR_CONN_LOST
                                                                            : VI_ERROR_IO;
    }
    return VI_SUCCESS;
}

ViStatus CTvVisaTcpStream::recvSome(void* buf, size_t max, size_t* got, const CTvVisaDeadline& deadline)
{
    *got = 0;
    if (m_iFd < 0)
        return VI_ERROR_CONN_LOST;
    for (;;) {
        // A reply not yet there is waited for in the receive itself.
        const int leftMs = deadline.pollMs();
        const bool bBlock = leftMs != 0 && setRecvTimeout(leftMs);
        const ssize_t n = ::recv(m_iFd, buf, max, bBlock ? 0 : MSG_DONTWAIT);
        if (n > 0) {
            *got = static_cast<size_t>(n);
            return VI_SUCCESS;
        }
        if (n == 0 || m_bAborted)
            return m_bAborted ? VI_ERROR_ABORT : VI_ERROR_CONN_LOST;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return (errno == ECONNRESET || errno == ENOTCONN || errno == EPIPE) ? VI_ERROR_CONN_LOST
                                                                                : VI_ERROR_IO;
        // The receive's time-out ran out short of the deadline (or there was
        // none): poll() waits out the rest to the millisecond.
        const int restMs = deadline.pollMs();
        if (restMs == 0)
            return VI_ERROR_TMO;
        pollfd pf{m_iFd, POLLIN, 0};
        const int rc = poll(&pf, 1, restMs);
        if (m_bAborted)
            return VI_ERROR_ABORT;
        if (rc == 0)
            return VI_ERROR_TMO;
        // Readable, hang-up, error or a signal: the next receive tells which.
    }
}

// The kernel runs receive time-outs on its coarse timer wheel, up to an
// eighth late; the time-out is therefore set an eighth short of the time left,
// and not at all for short waits. It is changed only when the one set is too
// long or much too short, so that reads with the same session time-out set it
// once.
bool CTvVisaTcpStream::setRecvTimeout(int leftMs)
{
    int want = 0; // no time-out
    if (leftMs >= 0) {
        want = leftMs - leftMs / 8 - 8;
        if (want < 20)
            return false;
    }
    const bool bKeep = want == 0 ? m_iRcvTmoMs == 0
                                 : m_iRcvTmoMs != 0 && m_iRcvTmoMs <= want && m_iRcvTmoMs >= want / 2;
    if (bKeep)
        return true;
    timeval tv{want / 1000, (want % 1000) * 1000};
    if (setsockopt(m_iFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
        return false;
    m_iRcvTmoMs = want;
    return true;
}

size_t CTvVisaTcpStream::pending() const
{
    int n = 0;
    if (m_iFd < 0 || ioctl(m_iFd, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<size_t>(n);
}

size_t CTvVisaTcpStream::drain()
{
    size_t total = 0;
    char buf[4096];
    while (m_iFd >= 0) {
        const ssize_t n = ::recv(m_iFd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0)
            break;
        total += static_cast<size_t>(n);
    }
    return total;
}

void CTvVisaTcpStream::shutdownNow()
{
    m_bAborted = true;
    if (m_iFd >= 0)
        ::shutdown(m_iFd, SHUT_RDWR);
}

void CTvVisaTcpStream::close()
{
    if (m_iFd >= 0)
        ::close(m_iFd);
    m_iFd = -1;
}
