/*
 * Picks the network interface and the IPv4 address to use, and derives the IPv6 text from the same
 * interface. chooseInterface filters the interfaces through usable(), collects the IPv4 addresses
 * of the first one that has any, and lets pingCandidates settle on one of them. The virtual
 * adapter names come from scanVirtualAdapters, which has to run beforehand for the filter to know
 * them. The ping and the interface source are replaceable functions, so the choice can run without
 * touching the system.
 */
#include "CMdnsInterfaceChoice.h"

#include "LanScoutLog.h"
#include "MdnsStatus.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>

CMdnsInterfaceChoice::CMdnsInterfaceChoice(const QString& strConfigured, const QString& strSysfsNet)
    : m_strConfigured(strConfigured), m_strSysfsNet(strSysfsNet), m_ping(&CMdnsInterfaceChoice::systemPing),
      m_interfaces(&CMdnsInterfaceChoice::systemInterfaces)
{
}

int CMdnsInterfaceChoice::scanVirtualAdapters()
{
    // Names are only added, so repeated scans gather adapters without duplicates, and one that has
    // since gone stays listed.
    QDir dir(m_strSysfsNet);
    if (!dir.exists()) {
        qCDebug(lcLanScout) << "network adapter list not readable:" << m_strSysfsNet;
        return -1;
    }
    // Each entry links to the adapter's device; software adapters (bridges,
    // tunnels, veth, docker...) live under /devices/virtual/.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        // The link target is tested as a path, for example /sys/devices/virtual/net/docker0 for
        // docker0. An entry that is no link is judged by its own resolved path.
        const QString target = fi.isSymLink() ? fi.symLinkTarget() : fi.canonicalFilePath();
        if (target.contains(QLatin1String("/devices/virtual/")) &&
            !m_lstVirtualAdapters.contains(fi.fileName()))
            m_lstVirtualAdapters.append(fi.fileName());
    }
    return 0;
}

QList<SMdnsIfaceInfo> CMdnsInterfaceChoice::systemInterfaces()
{
    QList<SMdnsIfaceInfo> out;
    for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
        SMdnsIfaceInfo info;
        info.strName = ni.humanReadableName();
        info.bUp = ni.flags().testFlag(QNetworkInterface::IsUp);
        info.bMulticast = ni.flags().testFlag(QNetworkInterface::CanMulticast);
        info.bLoopback = ni.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& e : ni.addressEntries())
            info.addresses.append(e.ip());
        out.append(info);
    }
    return out;
}

qint32 CMdnsInterfaceChoice::chooseInterface()
{
    return chooseInterface(m_interfaces());
}

bool CMdnsInterfaceChoice::usable(const SMdnsIfaceInfo& iface, int iCount) const
{
    if (!iface.bUp || !iface.bMulticast)
        return false;
    // A configured interface is taken as it is, loopback included.
    if (!m_strConfigured.isEmpty())
        return iface.strName == m_strConfigured;
    if (iface.bLoopback)
        return false;
    // The count covers the whole list, loopback and down interfaces included. With lo, eth0 and
    // docker0 it is 3 and docker0 is passed over; with just lo and docker0 it is 2 and docker0 may
    // be used.
    return iCount <= 2 || !m_lstVirtualAdapters.contains(iface.strName);
}

qint32 CMdnsInterfaceChoice::chooseInterface(const QList<SMdnsIfaceInfo>& interfaces)
{
    m_lstIpv4Text.clear();
    m_lstIpv4Value.clear();
    const bool bConfigured = !m_strConfigured.isEmpty();
    for (const SMdnsIfaceInfo& iface : interfaces) {
        // Addresses of different interfaces are not mixed: the first interface to yield one ends
        // the search.
        if (!m_lstIpv4Text.isEmpty())
            break;
        if (!usable(iface, interfaces.size()))
            continue;
        for (const QHostAddress& a : iface.addresses) {
            if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isNull())
                continue;
            if (!bConfigured && (a.isLoopback() || a.toString() == QLatin1String("127.0.0.1")))
                continue;
            // Stored only once a fitting IPv4 address turns up, so an interface without one does
            // not replace the remembered interface.
            m_oInterface = iface;
            const QString text = a.toString();
            // Text and value lists grow together, because pingCandidates uses one index for both.
            if (!m_lstIpv4Text.contains(text)) {
                m_lstIpv4Text.append(text);
                m_lstIpv4Value.append(a.toIPv4Address());
            }
        }
    }

    qint32 ret = MDNS_OK;
    if (m_lstIpv4Text.isEmpty()) {
        m_strIpv6Hex.clear();
        if (m_iNetMsgShown == 0) {
            m_iNetMsgShown = 1;
            qCDebug(lcLanScout) << "Please check the network interface.";
        }
        ret = MDNS_ERR_NO_INTERFACE;
    } else {
        updateIpv6Text();
        ret = pingCandidates();
    }
    if (!m_strIpv4.isEmpty())
        m_iNetMsgShown = 0;
    else
        ret = MDNS_ERR_NO_INTERFACE;
    return ret;
}

qint32 CMdnsInterfaceChoice::pingCandidates()
{
    int taken = -1;
    qint32 ret = MDNS_OK;
    // A single candidate is taken without a ping, so it is kept even if it would not answer, and
    // the check does not wait.
    if (m_lstIpv4Text.size() == 1) {
        taken = 0;
    } else {
        for (int i = 0; i < m_lstIpv4Text.size(); ++i) {
            const int answer = m_ping(m_lstIpv4Text.at(i));
            if (answer < 0) {
                qCDebug(lcLanScout) << "ping command error!";
                // The status survives a later success: if the first ping cannot start and the
                // second address answers, that address is taken and MDNS_ERR_PING is still
                // returned.
                ret = MDNS_ERR_PING;
            } else if (answer > 0) {
                taken = i;
                break;
            }
        }
    }
    const QString text = taken < 0 ? QString() : m_lstIpv4Text.at(taken);
    if (text != m_strIpv4) {
        m_strIpv4 = text;
        m_uiIpv4 = taken < 0 ? 0 : m_lstIpv4Value.at(taken);
    }
    return taken < 0 ? MDNS_ERR_NO_INTERFACE : ret;
}

void CMdnsInterfaceChoice::updateIpv6Text()
{
    for (const QHostAddress& a : m_oInterface.addresses) {
        // Link-local addresses are accepted here; the first non-loopback IPv6 address in the list
        // is used.
        if (a.protocol() != QAbstractSocket::IPv6Protocol || a.isNull() || a.isLoopback())
            continue;
        const QString full = expandIpv6(a.toString());
        if (full != m_strIpv6Hex)
            m_strIpv6Hex = full;
        return;
    }
}

QString CMdnsInterfaceChoice::expandIpv6(const QString& strAddress)
{
    const QString text = strAddress.section(QLatin1Char('%'), 0, 0);
    QHostAddress addr;
    if (!addr.setAddress(text) || addr.protocol() != QAbstractSocket::IPv6Protocol)
        return {};
    const Q_IPV6ADDR bytes = addr.toIPv6Address();
    QStringList groups;
    // Two bytes form one group, padded to four digits: "fe80::1%eth0" becomes
    // "fe80:0000:0000:0000:0000:0000:0000:0001". CMdnsPacket::ipv6Bytes rejects groups of any
    // other width.
    for (int i = 0; i < 16; i += 2)
        groups.append(QStringLiteral("%1").arg((bytes[i] << 8) | bytes[i + 1], 4, 16, QLatin1Char('0')));
    return groups.join(QLatin1Char(':'));
}

int CMdnsInterfaceChoice::systemPing(const QString& strAddress)
{
    QHostAddress addr;
    // Anything but an IPv4 literal counts as not answering, and no process is started for it.
    if (!addr.setAddress(strAddress) || addr.protocol() != QAbstractSocket::IPv4Protocol)
        return 0;
    // An argument list, never a shell; the exit status says whether a reply came.
    QProcess proc;
    proc.start(QStringLiteral("ping"),
               {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                QStringLiteral("1"), addr.toString()},
               QIODevice::ReadOnly);
    if (!proc.waitForStarted(30000))
        return -1;
    // This blocks the calling thread, so each silent candidate costs about a second. After the
    // kill, the second wait lets the process end before proc is destroyed.
    if (!proc.waitForFinished(1000)) {
        proc.kill();
        proc.waitForFinished(1000);
        return 0;
    }
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0 ? 1 : 0;
}
