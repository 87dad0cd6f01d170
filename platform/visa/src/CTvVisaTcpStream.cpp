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
        const ssize_t n = ::send(m_iFd, p, len, MSG_NOSIGNAL);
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
        const ssize_t n = ::recv(m_iFd, buf, max, 0);
        if (n > 0) {
            *got = static_cast<size_t>(n);
            return VI_SUCCESS;
        }
        if (n == 0)
            return m_bAborted ? VI_ERROR_ABORT : VI_ERROR_CONN_LOST;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return (errno == ECONNRESET || errno == ENOTCONN || errno == EPIPE) ? VI_ERROR_CONN_LOST
                                                                                : VI_ERROR_IO;
        pollfd pf{m_iFd, POLLIN, 0};
        int rc;
        do {
            rc = poll(&pf, 1, deadline.pollMs());
        } while (rc < 0 && errno == EINTR && !deadline.expired());
        if (m_bAborted)
            return VI_ERROR_ABORT;
        if (rc == 0)
            return VI_ERROR_TMO;
        if (rc < 0)
            return VI_ERROR_IO;
        // Readable, hang-up or error: the next recv() tells which.
    }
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
