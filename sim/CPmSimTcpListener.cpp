#include "CPmSimTcpListener.h"

#include <QSocketNotifier>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const int g_iBacklog = 50; // as QTcpServer's

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Errors accept() reports for one queued connection only.
bool isConnectionError(int error)
{
    switch (error) {
    case ECONNABORTED:
    case EPROTO:
    case EPERM: // a firewall rule refused this client
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}
} // namespace

CPmSimTcpListener::CPmSimTcpListener(QObject* parent) : QObject(parent) {}

CPmSimTcpListener::~CPmSimTcpListener()
{
    close();
}

bool CPmSimTcpListener::listen(const QHostAddress& address, quint16 port)
{
    close();
    sockaddr_storage ss{};
    socklen_t len = 0;
    int family = AF_INET;
    bool ipv4 = false;
    const quint32 v4 = address.toIPv4Address(&ipv4);
    if (ipv4 || address == QHostAddress(QHostAddress::AnyIPv4)) {
        auto* sa = reinterpret_cast<sockaddr_in*>(&ss);
        sa->sin_family = AF_INET;
        sa->sin_port = htons(port);
        sa->sin_addr.s_addr = htonl(v4);
        len = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol ||
               address == QHostAddress(QHostAddress::Any)) {
        family = AF_INET6;
        auto* sa = reinterpret_cast<sockaddr_in6*>(&ss);
        sa->sin6_family = AF_INET6;
        sa->sin6_port = htons(port);
        const Q_IPV6ADDR a6 = address.toIPv6Address();
        std::memcpy(&sa->sin6_addr, a6.c, sizeof a6.c);
        sa->sin6_scope_id = address.scopeId().toUInt();
        len = sizeof(sockaddr_in6);
    } else {
        m_strError = QStringLiteral("not an IP address");
        return false;
    }
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_strError = systemError("socket");
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (family == AF_INET6 && address == QHostAddress(QHostAddress::Any)) {
        const int off = 0; // both families on one socket
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(fd, g_iBacklog) != 0) {
        m_strError = systemError("bind");
        ::close(fd);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t boundLen = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLen);
    m_uiPort = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                       : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    m_iFd = fd;
    m_strError.clear();
    takeReserve();
    m_pNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CPmSimTcpListener::slot_readable);
    return true;
}

void CPmSimTcpListener::close()
{
    delete m_pNotifier;
    m_pNotifier = nullptr;
    if (m_iFd >= 0)
        ::close(m_iFd);
    m_iFd = -1;
    m_uiPort = 0;
    releaseReserve();
    qDeleteAll(m_listPending);
    m_listPending.clear();
}

void CPmSimTcpListener::pauseAccepting()
{
    if (m_pNotifier)
        m_pNotifier->setEnabled(false);
}

void CPmSimTcpListener::resumeAccepting()
{
    takeReserve();
    if (m_pNotifier)
        m_pNotifier->setEnabled(true);
}

void CPmSimTcpListener::takeReserve()
{
    if (m_aiReserve[0] < 0 && ::pipe2(m_aiReserve, O_CLOEXEC) != 0)
        m_aiReserve[0] = m_aiReserve[1] = -1;
}

void CPmSimTcpListener::releaseReserve()
{
    for (int& fd : m_aiReserve) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

QTcpSocket* CPmSimTcpListener::nextPendingConnection()
{
    return m_listPending.isEmpty() ? nullptr : m_listPending.takeFirst();
}

void CPmSimTcpListener::slot_readable()
{
    bool accepted = false;
    while (m_iFd >= 0) {
        const int fd = ::accept4(m_iFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            auto* s = new QTcpSocket;
            if (s->setSocketDescriptor(fd)) {
                m_listPending.append(s);
            } else {
                delete s; // a refused descriptor stays ours
                ::close(fd);
            }
            accepted = true;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        // A client that gave up while queued, or a network error pending on its
        // connection (accept(2) passes those on): that connection is gone, the
        // next one may be fine.
        if (isConnectionError(errno))
            continue;
        // Out of descriptors or memory, or an error that would only repeat if
        // tried again at once: pause, and let the guard make room and retry.
        m_strError = systemError("accept");
        releaseReserve();
        pauseAccepting();
        // The clients taken before go out first, so that whoever watches sees
        // them before the failure and not as a sign that accepting works again.
        if (accepted) {
            accepted = false;
            emit newConnection();
        }
        emit acceptError();
        break;
    }
    if (accepted)
        emit newConnection();
}
