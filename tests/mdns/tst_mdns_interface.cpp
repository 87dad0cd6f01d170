// Which interface and address the discovery client uses (automatic choice,
// virtual adapters, a configured interface, the ping test among several
// addresses), the virtual-adapter scan over a sysfs-like folder, the group,
// port and interface settings, and the announcement schedule.

#include "CMdnsAnnounceSchedule.h"
#include "CMdnsInterfaceChoice.h"
#include "MdnsStatus.h"
#include "SMdnsSettings.h"
#include "TempWorkDir.h"

#include <QFile>
#include <QtTest>

namespace {
// "name:flags:addresses" with flags from u (up), m (multicast), l (loopback)
// and addresses separated by ",".
SMdnsIfaceInfo iface(const QString& spec)
{
    const QStringList f = spec.split(':').mid(0, 2) + QStringList{spec.section(':', 2)};
    SMdnsIfaceInfo i;
    i.strName = f.at(0);
    i.bUp = f.at(1).contains('u');
    i.bMulticast = f.at(1).contains('m');
    i.bLoopback = f.at(1).contains('l');
    // Skipping empty parts lets a spec end after its second colon and yield an interface without
    // addresses, instead of one invalid QHostAddress.
    for (const QString& a : f.at(2).split(',', Qt::SkipEmptyParts))
        i.addresses.append(QHostAddress(a));
    return i;
}

// Keeps the order of the specs, which matters because several rows of choose_data() expect the
// first suitable interface to win.
QList<SMdnsIfaceInfo> ifaces(const QStringList& specs)
{
    QList<SMdnsIfaceInfo> out;
    for (const QString& s : specs)
        out.append(iface(s));
    return out;
}
} // namespace

// Nothing here depends on the machine's real adapters: the interface lists are built from text,
// the ping is a lambda, the adapter folder is made of symbolic links and the schedule runs on a
// counted clock.
class TstMdnsInterface : public QObject
{
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
    void noInterfaceMessage();
    void addressChange();
    void scanVirtualAdapters();
    void settings_data();
    void settings();
    void announceSchedule();
};

// Each row is one complete situation for choose(). An empty "iface" means the name is not
// compared; an empty "ipv4" still demands an empty address text but skips the numeric comparison.
void TstMdnsInterface::choose_data()
{
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<QStringList>("virtualAdapters");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("answering"); // addresses that answer the ping; "!x" cannot be pinged
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("iface");
    QTest::addColumn<QString>("ipv4");
    // Compared as a whole list, so both the order of the pings and the absence of further ones are
    // checked.
    QTest::addColumn<QStringList>("pinged");

    const QString lo = "lo:uml:127.0.0.1,::1";
    // The IPv6 address beside the IPv4 one does not make this a choice among several: no ping is
    // expected, and since nothing is listed as answering, a needless ping would show up in
    // "pinged".
    QTest::newRow("one address, no ping") << QStringList{lo, "eth0:um:192.168.1.5,fe80::1"} << QStringList{}
                                          << "" << QStringList{} << MDNS_OK << "eth0"
                                          << "192.168.1.5" << QStringList{};
    // Every passed-over interface has an IPv4 address and misses one condition: eth0 lacks "u",
    // eth1 lacks "m", and lo is loopback. That leaves eth2.
    QTest::newRow("down, no multicast and loopback skipped")
        << QStringList{lo, "eth0:m:10.0.0.1", "eth1:u:10.0.1.1", "eth2:um:10.0.2.1"} << QStringList{} << ""
        << QStringList{} << MDNS_OK << "eth2"
        << "10.0.2.1" << QStringList{};
    // eth0 is up and multicast but has IPv6 alone, which does not count as an address here; eth2
    // would qualify too but comes later.
    QTest::newRow("first interface with an address wins")
        << QStringList{"eth0:um:fe80::2", "eth1:um:10.0.1.1", "eth2:um:10.0.2.1"} << QStringList{} << ""
        << QStringList{} << MDNS_OK << "eth1"
        << "10.0.1.1" << QStringList{};
    QTest::newRow("second of two answers") << QStringList{"eth0:um:10.0.0.1,10.0.0.2"} << QStringList{} << ""
                                           << QStringList{"10.0.0.2"} << MDNS_OK << "eth0"
                                           << "10.0.0.2" << QStringList{"10.0.0.1", "10.0.0.2"};
    QTest::newRow("first of two answers, second not tried")
        << QStringList{"eth0:um:10.0.0.1,10.0.0.2"} << QStringList{} << ""
        << QStringList{"10.0.0.1", "10.0.0.2"} << MDNS_OK << "eth0"
        << "10.0.0.1" << QStringList{"10.0.0.1"};
    // The interface name is still expected although the status is an error: eth0 was picked, and
    // it was the search among its addresses that failed.
    QTest::newRow("none of two answers") << QStringList{"eth0:um:10.0.0.1,10.0.0.2"} << QStringList{} << ""
                                         << QStringList{} << MDNS_ERR_NO_INTERFACE << "eth0"
                                         << "" << QStringList{"10.0.0.1", "10.0.0.2"};
    // A ping that cannot start does not end the search, but it marks the result: the second
    // address is in use and the status is MDNS_ERR_PING all the same, so this status does not mean
    // that no address was found.
    QTest::newRow("ping not started, next taken")
        << QStringList{"eth0:um:10.0.0.1,10.0.0.2"} << QStringList{} << ""
        << QStringList{"!10.0.0.1", "10.0.0.2"} << MDNS_ERR_PING << "eth0"
        << "10.0.0.2" << QStringList{"10.0.0.1", "10.0.0.2"};
    // Nothing answers in this row, so if the repeated address were counted twice, the ping test
    // would run and the result would be MDNS_ERR_NO_INTERFACE.
    QTest::newRow("duplicate address counted once")
        << QStringList{"eth0:um:10.0.0.1,10.0.0.1"} << QStringList{} << "" << QStringList{} << MDNS_OK
        << "eth0"
        << "10.0.0.1" << QStringList{};
    // This row and the next fix the limit for virtual adapters: with three interfaces in the list,
    // lo included, docker0 gives way to eth0; with two it is accepted, as there is no other
    // candidate.
    QTest::newRow("virtual adapter passed over among three")
        << QStringList{lo, "docker0:um:172.17.0.1", "eth0:um:192.168.1.5"} << QStringList{"docker0", "lo"}
        << "" << QStringList{} << MDNS_OK << "eth0"
        << "192.168.1.5" << QStringList{};
    QTest::newRow("virtual adapter used among two")
        << QStringList{lo, "docker0:um:172.17.0.1"} << QStringList{"docker0", "lo"} << "" << QStringList{}
        << MDNS_OK << "docker0"
        << "172.17.0.1" << QStringList{};
    QTest::newRow("only loopback") << QStringList{lo} << QStringList{} << "" << QStringList{}
                                   << MDNS_ERR_NO_INTERFACE << ""
                                   << "" << QStringList{};
    // A configured interface is used as it is, loopback and virtual included.
    QTest::newRow("configured loopback") << QStringList{lo, "eth0:um:192.168.1.5"} << QStringList{"lo"}
                                         << "lo" << QStringList{} << MDNS_OK << "lo"
                                         << "127.0.0.1" << QStringList{};
    QTest::newRow("configured virtual among three")
        << QStringList{lo, "veth1:um:10.9.0.1", "eth0:um:192.168.1.5"} << QStringList{"veth1", "lo"}
        << "veth1" << QStringList{} << MDNS_OK << "veth1"
        << "10.9.0.1" << QStringList{};
    // A configured name is binding: eth0 would do for the automatic choice, yet it is not taken as
    // a substitute. The next row expects the same when the configured interface exists but is
    // down.
    QTest::newRow("configured interface missing") << QStringList{lo, "eth0:um:192.168.1.5"} << QStringList{}
                                                  << "eth9" << QStringList{} << MDNS_ERR_NO_INTERFACE << ""
                                                  << "" << QStringList{};
    QTest::newRow("configured interface down")
        << QStringList{"lo:ml:127.0.0.1", "eth0:um:192.168.1.5"} << QStringList{} << "lo" << QStringList{}
        << MDNS_ERR_NO_INTERFACE << ""
        << "" << QStringList{};
}

// Runs one row: builds the adapter folder, scans it, installs the fake ping and then lets the
// choice work on the interface list. The scan comes first so that the choice knows which names are
// virtual.
void TstMdnsInterface::choose()
{
    QFETCH(QStringList, interfaces);
    QFETCH(QStringList, virtualAdapters);
    QFETCH(QString, configured);
    QFETCH(QStringList, answering);

    // A sysfs-like folder where the listed adapters are virtual.
    TempWorkDir dir;
    // These relative paths and dir.filePath() have to mean the same folder, so the test relies on
    // TempWorkDir being the current directory while it lives.
    QVERIFY(QDir().mkpath("net") && QDir().mkpath("devices/virtual/net") && QDir().mkpath("devices/pci/net"));
    for (const SMdnsIfaceInfo& i : ifaces(interfaces)) {
        // As in sysfs, an adapter is virtual by where its link leads: docker0 points into
        // devices/virtual/net, eth0 into devices/pci/net, while both links sit side by side in
        // "net".
        const QString target =
            (virtualAdapters.contains(i.strName) ? "devices/virtual/net/" : "devices/pci/net/") + i.strName;
        QVERIFY(QDir().mkpath(target));
        // The link target is given through dir.filePath() because a relative one would be resolved
        // from inside "net", not from the work folder.
        QVERIFY(QFile::link(dir.filePath(target), "net/" + i.strName));
    }
    CMdnsInterfaceChoice choice(configured, dir.filePath("net"));
    QCOMPARE(choice.scanVirtualAdapters(), 0);
    QStringList pinged;
    // Stands in for the real ping and follows its result convention: 1 for an answer, 0 for none,
    // -1 when the ping could not be started. The address is noted before the result is decided, so
    // failed attempts are recorded too.
    choice.setPing([&](const QString& a) {
        pinged << a;
        if (answering.contains("!" + a))
            return -1;
        return answering.contains(a) ? 1 : 0;
    });
    // Announced just for the row that causes it, because QtTest fails a test function when an
    // expected message does not arrive.
    if (QTest::currentDataTag() == QString("ping not started, next taken"))
        QTest::ignoreMessage(QtDebugMsg, "ping command error!");
    // This call has to come before the checks below: it fills the address, the name and the
    // "pinged" list they look at.
    QTEST(choice.chooseInterface(ifaces(interfaces)), "status");
    QTEST(choice.ipv4Text(), "ipv4");
    QTEST(pinged, "pinged");
    QFETCH(QString, ipv4);
    if (!ipv4.isEmpty())
        QCOMPARE(choice.ipv4(), QHostAddress(ipv4).toIPv4Address());
    QFETCH(QString, iface);
    if (!iface.isEmpty())
        QCOMPARE(choice.interfaceName(), iface);
}

void TstMdnsInterface::noInterfaceMessage()
{
    // Written once while no address has been found; again at every failing
    // check after one was in use; the old address stays.
    CMdnsInterfaceChoice choice;
    const auto none = ifaces({"lo:uml:127.0.0.1"});
    const auto one = ifaces({"eth0:um:10.0.0.7,fe80::7%eth0"});
    // One expected message covers two failing calls, since the second is to stay silent. After an
    // address has been in use, each failing call below gets an expectation of its own.
    QTest::ignoreMessage(QtDebugMsg, "Please check the network interface.");
    QCOMPARE(choice.chooseInterface(none), MDNS_ERR_NO_INTERFACE);
    QCOMPARE(choice.chooseInterface(none), MDNS_ERR_NO_INTERFACE); // no second line
    QCOMPARE(choice.chooseInterface(one), MDNS_OK);
    // The zone suffix "%eth0" is dropped and the address is written out as eight groups of four
    // hex digits.
    QCOMPARE(choice.ipv6Hex(), QString("fe80:0000:0000:0000:0000:0000:0000:0007"));
    QTest::ignoreMessage(QtDebugMsg, "Please check the network interface.");
    QCOMPARE(choice.chooseInterface(none), MDNS_ERR_NO_INTERFACE);
    QTest::ignoreMessage(QtDebugMsg, "Please check the network interface.");
    QCOMPARE(choice.chooseInterface(none), MDNS_ERR_NO_INTERFACE);
    QCOMPARE(choice.ipv4Text(), QString("10.0.0.7"));
    // Unlike the IPv4 text, the IPv6 text is cleared when no interface is usable.
    QCOMPARE(choice.ipv6Hex(), QString());
}

void TstMdnsInterface::addressChange()
{
    // A new lease on the same interface: the new address and its IPv6 text.
    CMdnsInterfaceChoice choice;
    QCOMPARE(choice.chooseInterface(ifaces({"eth0:um:10.0.0.7,2001:db8::7"})), MDNS_OK);
    // The numeric form has the first number in the highest byte: 0x0A is 10 and the last byte is
    // 7.
    QCOMPARE(choice.ipv4(), 0x0A000007u);
    QCOMPARE(choice.chooseInterface(ifaces({"eth0:um:10.0.0.8,2001:db8::8"})), MDNS_OK);
    QCOMPARE(choice.ipv4Text(), QString("10.0.0.8"));
    QCOMPARE(choice.ipv6Hex(), QString("2001:0db8:0000:0000:0000:0000:0000:0008"));
    // Two addresses and neither answers: no address is in use any more.
    choice.setPing([](const QString&) { return 0; });
    // Differs from noInterfaceMessage(), where the old address survives: there no interface was
    // usable, here eth0 is usable but its addresses fail the ping test, and both text and number
    // are reset.
    QCOMPARE(choice.chooseInterface(ifaces({"eth0:um:10.0.0.8,10.0.0.9"})), MDNS_ERR_NO_INTERFACE);
    QCOMPARE(choice.ipv4Text(), QString());
    QCOMPARE(choice.ipv4(), 0u);
}

void TstMdnsInterface::scanVirtualAdapters()
{
    TempWorkDir dir;
    QVERIFY(QDir().mkpath("net") && QDir().mkpath("devices/virtual/net/br0") &&
            QDir().mkpath("devices/pci0000:00/net/enp3s0"));
    QVERIFY(QFile::link(dir.filePath("devices/virtual/net/br0"), "net/br0"));
    QVERIFY(QFile::link(dir.filePath("devices/pci0000:00/net/enp3s0"), "net/enp3s0"));
    CMdnsInterfaceChoice choice(QString(), dir.filePath("net"));
    QCOMPARE(choice.scanVirtualAdapters(), 0);
    QCOMPARE(choice.virtualAdapters(), QStringList{"br0"});

    // An unreadable folder is reported by -1 and a message, and leaves an empty list of virtual
    // adapters.
    CMdnsInterfaceChoice missing(QString(), dir.filePath("nothing"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("network adapter list not readable.*"));
    QCOMPARE(missing.scanVirtualAdapters(), -1);
    QVERIFY(missing.virtualAdapters().isEmpty());
}

void TstMdnsInterface::settings_data()
{
    QTest::addColumn<QString>("ini");     // body of the [LanScout] group; empty: no file
    QTest::addColumn<QStringList>("env"); // "NAME=value"
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("iface");
    QTest::newRow("defaults") << "" << QStringList{} << "224.0.0.251" << 5353 << "";
    QTest::newRow("file") << "Group=239.1.2.3\nPort=15353\nInterface=lo" << QStringList{} << "239.1.2.3"
                          << 15353 << "lo";
    QTest::newRow("environment wins")
        << "Group=239.1.2.3\nPort=15353\nInterface=lo"
        << QStringList{"VANTREL_MDNS_GROUP=224.0.0.252", "VANTREL_MDNS_PORT=25353",
                       "VANTREL_MDNS_INTERFACE=veth0"}
        << "224.0.0.252" << 25353 << "veth0";
    QTest::newRow("auto is automatic") << "Interface=auto" << QStringList{} << "224.0.0.251" << 5353 << "";
    // Three refusals at once: the group is not a multicast address, 70000 exceeds the 16-bit port
    // range, and port 0 from the environment is no usable port either.
    QTest::newRow("unicast group, bad ports kept at default")
        << "Group=192.168.1.1\nPort=70000" << QStringList{"VANTREL_MDNS_PORT=0"} << "224.0.0.251" << 5353
        << "";
    // ff02::fb is a multicast address, so it is refused for its family alone.
    QTest::newRow("IPv6 group refused")
        << "" << QStringList{"VANTREL_MDNS_GROUP=ff02::fb"} << "224.0.0.251" << 5353 << "";
}

void TstMdnsInterface::settings()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, env);
    TempWorkDir dir;
    if (!ini.isEmpty()) {
        // The file object lives in this block, so it is closed and its content flushed before
        // load() reads the file.
        QFile f("pmcustom.conf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Vantrel]\nm_iTransFlag=1\n\n[LanScout]\n" + ini.toUtf8() + "\n");
    }
    // Only the case's own environment counts (the test runner sets the interface).
    const char* const names[] = {"VANTREL_MDNS_GROUP", "VANTREL_MDNS_PORT", "VANTREL_MDNS_INTERFACE"};
    QList<QByteArray> saved;
    for (const char* n : names) {
        // A null array records that the variable was not set, which lets the restore loop unset it
        // again instead of leaving an empty value.
        saved << (qEnvironmentVariableIsSet(n) ? qgetenv(n) : QByteArray());
        qunsetenv(n);
    }
    for (const QString& e : env)
        qputenv(qPrintable(e.section('=', 0, 0)), e.section('=', 1).toUtf8());
    const SMdnsSettings s = SMdnsSettings::load();
    // The environment is restored before the comparisons, because a failing QTEST returns at once
    // and would leave this row's values to the tests that follow.
    for (int i = 0; i < 3; ++i) {
        if (saved.at(i).isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved.at(i));
    }
    QTEST(s.oGroup.toString(), "group");
    QTEST(int(s.usPort), "port");
    QTEST(s.strInterface, "iface");
}

void TstMdnsInterface::announceSchedule()
{
    // After a (re)start at 0: sends at 2.5 s, 2.75 s, 3.0 s, a silent tick at
    // 3.25 s, then per cycle sends 900 s, 901 s and 903 s after the pause
    // tick and the next pause tick 3 s after the third.
    CMdnsAnnounceSchedule s;
    s.restart();
    qint64 now = CMdnsAnnounceSchedule::kFirstMs;
    QList<qint64> sends;
    QList<qint64> pauses;
    // The limit is 1816000 ms, just past the second full cycle's pause tick at 1815250, so both
    // cycles are covered and the loop ends before the next send at 2715250.
    while (now < 2 * 906000 + 4000) {
        // A step tells whether to send at the current time and how long to wait for the next one.
        // From the silent tick at 3250 the wait of 900000 leads to 903250; waits of 1000, 2000 and
        // 3000 then lead to the pause at 909250.
        const CMdnsAnnounceSchedule::SStep step = s.step();
        (step.bSend ? sends : pauses) << now;
        now += step.iNextMs;
    }
    QCOMPARE(sends, (QList<qint64>{2500, 2750, 3000, 903250, 904250, 906250, 1809250, 1810250, 1812250}));
    QCOMPARE(pauses, (QList<qint64>{3250, 909250, 1815250}));

    // A restart in the periodic phase goes back to the quick burst.
    s.restart();
    QCOMPARE(s.phase(), 0);
    // 250 ms is the spacing of the burst; without the restart, the step after the last pause tick
    // would have returned 1000.
    QCOMPARE(s.step().iNextMs, 250);
}

QTEST_GUILESS_MAIN(TstMdnsInterface)
#include "tst_mdns_interface.moc"
