/*
 * Moves the calling process into a network namespace of its own and sets up loopback there.
 * enter() tries the direct way when the effective user is root, falls back to a user namespace,
 * and then configures the interface and route through ioctl calls. The outcome is kept in two
 * file-wide variables, which entered() and whyNot() report, so a test can ask later why it has to
 * skip.
 */
#include "TestNetNamespace.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
bool g_bEntered = false;
QString g_strWhy = QStringLiteral("VtNetNs::enter() was not called");

QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    // The kernel takes an id map in one write only, so a short write counts as failure.
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Maps the caller's ids to root inside a new user namespace, which owns the
// new network namespace, so that loopback can be configured without root.
bool unshareAsUser(QString* pWhy)
{
    // The ids are read before unshare(), since in the new user namespace they show as the overflow
    // id until the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        *pWhy = errnoText("unshare(CLONE_NEWUSER | CLONE_NEWNET)");
        return false;
    }
    // Without privileges the kernel accepts gid_map only after setgroups is denied, so this write
    // comes first.
    writeFile("/proc/self/setgroups", "deny");
    // Each map is "inside outside count": for uid 1000 the text is "0 1000 1", which makes that
    // one user root inside.
    if (!writeFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")) {
        *pWhy = errnoText("writing the user namespace's id maps");
        return false;
    }
    return true;
}

bool loopbackUpWithMulticast(QString* pWhy)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        *pWhy = errnoText("socket");
        return false;
    }
    struct ifreq ifr;
    std::memset(&ifr, 0, sizeof ifr);
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    // The present flags are fetched first so that the two new ones are added without clearing
    // others.
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    if (ok) {
        ifr.ifr_flags = short(ifr.ifr_flags | IFF_UP | IFF_MULTICAST);
        ok = ::ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    }
    if (!ok) {
        *pWhy = errnoText("bringing loopback up with multicast");
        ::close(fd);
        return false;
    }
    // Multicast leaves through loopback: 224.0.0.0/4 dev lo.
    struct rtentry rt;
    std::memset(&rt, 0, sizeof rt);
    auto* dst = reinterpret_cast<sockaddr_in*>(&rt.rt_dst);
    dst->sin_family = AF_INET;
    dst->sin_addr.s_addr = htonl(0xE0000000u);
    auto* mask = reinterpret_cast<sockaddr_in*>(&rt.rt_genmask);
    mask->sin_family = AF_INET;
    mask->sin_addr.s_addr = htonl(0xF0000000u);
    reinterpret_cast<sockaddr_in*>(&rt.rt_gateway)->sin_family = AF_INET;
    char dev[] = "lo";
    rt.rt_dev = dev;
    rt.rt_flags = RTF_UP;
    // A route that already exists serves as well, so EEXIST is no failure.
    if (::ioctl(fd, SIOCADDRT, &rt) != 0 && errno != EEXIST) {
        *pWhy = errnoText("adding the multicast route");
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}
} // namespace

namespace VtNetNs {
bool enter()
{
    if (g_bEntered)
        return true;
    QString why;
    bool made = ::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0;
    if (!made) {
        // errno is turned into text here because the calls in unshareAsUser() may overwrite it.
        const QString rootWhy = ::geteuid() == 0 ? errnoText("unshare(CLONE_NEWNET)") : QString();
        made = unshareAsUser(&why);
        if (!made && !rootWhy.isEmpty())
            why = rootWhy + QStringLiteral("; ") + why;
    }
    // A new network namespace starts with loopback down, so having the namespace alone is not
    // enough to report success.
    if (made && !loopbackUpWithMulticast(&why))
        made = false;
    g_bEntered = made;
    g_strWhy =
        made ? QString() : QStringLiteral("no private network namespace can be made here (%1)").arg(why);
    return made;
}

bool entered()
{
    return g_bEntered;
}

QString whyNot()
{
    return g_strWhy;
}
} // namespace VtNetNs
