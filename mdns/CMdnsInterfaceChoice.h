#pragma once
// Which network interface and which IPv4 address the client uses. Run at
// every network check: the first up, multicast-capable, non-loopback interface
// with an IPv4 address wins (virtual adapters are passed over when there are
// more than two interfaces); several addresses on it are told apart by ping.
// A configured interface name replaces the automatic choice.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the choice needs to know of one interface.
struct SMdnsIfaceInfo
{
    QString strName;
    bool bUp = false;
    bool bMulticast = false;
    bool bLoopback = false;
    QList<QHostAddress> addresses;
};

class CMdnsInterfaceChoice
{
public:
    // Reachability test of one address: 1 answered, 0 did not, -1 the test
    // could not be started.
    using TPing = std::function<int(const QString& strAddress)>;
    // The interfaces a check looks at; the system's unless replaced.
    using TInterfaces = std::function<QList<SMdnsIfaceInfo>()>;

    // strConfigured: the interface to use; empty chooses automatically.
    // strSysfsNet: the folder that lists the interfaces ("/sys/class/net").
    explicit CMdnsInterfaceChoice(const QString& strConfigured = QString(),
                                  const QString& strSysfsNet = QStringLiteral("/sys/class/net"));

    // Notes the adapters that are virtual (their device under "/devices/virtual/");
    // 0, or -1 when the list cannot be read.
    int scanVirtualAdapters();
    // The choice over the system's interfaces / over the given list. 0 or a
    // status (MDNS_ERR_NO_INTERFACE, MDNS_ERR_PING).
    qint32 chooseInterface();
    qint32 chooseInterface(const QList<SMdnsIfaceInfo>& interfaces);

    void setPing(TPing ping) { m_ping = std::move(ping); }
    void setInterfaceSource(TInterfaces source) { m_interfaces = std::move(source); }

    const QStringList& virtualAdapters() const { return m_lstVirtualAdapters; }
    const QStringList& candidates() const { return m_lstIpv4Text; }
    const QString& interfaceName() const { return m_oInterface.strName; }
    const QString& ipv4Text() const { return m_strIpv4; }
    quint32 ipv4() const { return m_uiIpv4; }
    const QString& ipv6Hex() const { return m_strIpv6Hex; }

    // The full form of an IPv6 address: eight groups of four hexadecimal
    // digits; the scope suffix is dropped. Empty for anything else.
    static QString expandIpv6(const QString& strAddress);
    // Ping of the system (argument list, judged by the exit status, 1 s wait).
    static int systemPing(const QString& strAddress);
    static QList<SMdnsIfaceInfo> systemInterfaces();

private:
    qint32 pingCandidates();
    void updateIpv6Text();
    bool usable(const SMdnsIfaceInfo& iface, int iCount) const;

    QString m_strConfigured;
    QString m_strSysfsNet;
    TPing m_ping;
    TInterfaces m_interfaces;
    QStringList m_lstVirtualAdapters;
    QStringList m_lstIpv4Text;
    QList<quint32> m_lstIpv4Value;
    SMdnsIfaceInfo m_oInterface;
    QString m_strIpv4;
    quint32 m_uiIpv4 = 1;
    QString m_strIpv6Hex;
    int m_iNetMsgShown = 0;
};
