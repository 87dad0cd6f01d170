// The discovery client end to end, inside a private network namespace made by
// the test (loopback with multicast on): python3-zeroconf registers "_lxi"
// and "_scpi-raw" services of two instruments, and what it answers reaches
// getServers, getStringPairs and "ServerSrv.txt". Also the client's own
// packets on the wire, clearing, and create/destroy cycles that leave no
// thread behind.

#include "CMdnsClient.h"
#include "CMdnsTestResponder.h"
#include "TempWorkDir.h"
#include "TestNetNamespace.h"
#include "TestThreads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QtTest>

#include <functional>

namespace {
// Polls slowly: every getServers also sends a query, and a responder answers
// the same question at most about once a second.
bool waitFor(const std::function<bool()>& done, int iTimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > iTimeoutMs)
            return false;
        QTest::qWait(500);
    }
    return true;
}

const SMdnsServer* findAddr(const TMdnsServerList& list, const QByteArray& addr)
{
    for (const SMdnsServer& s : list) {
        if (s.strIpAddr == addr)
            return &s;
    }
    return nullptr;
}

// Both instruments with everything their services say.
bool bothComplete(const TMdnsServerList& list)
{
    const SMdnsServer* a = findAddr(list, "127.0.0.2");
    const SMdnsServer* b = findAddr(list, "127.0.0.3");
    return list.size() == 2 && a && b && a->usLxiFound == 1 && a->usScpiRawFound == 1 &&
           a->usScpiRawPort == 5025 && b->usScpiRawFound == 1 && b->usScpiRawPort == 5026 &&
           !a->strModel.isEmpty();
}

QString recordText(const SMdnsServer& s)
{
    return QStringList{QString::number(s.usValid),
                       s.strHostName,
                       s.strIpAddr,
                       s.strReserved,
                       s.strTxtVers,
                       s.strManufacturer,
                       s.strModel,
                       s.strSerialNumber,
                       s.strFirmwareVersion,
                       QString::number(s.usLxiFound),
                       QString::number(s.usLxiPort),
                       QString::number(s.usVxi11Found),
                       QString::number(s.usVxi11Port),
                       QString::number(s.usHislipFound),
                       QString::number(s.usHislipPort),
                       QString::number(s.usScpiRawFound),
                       QString::number(s.usScpiRawPort)}
        .join('|');
}

// A client that is released however the test ends.
struct SClient
{
    CMdnsClient* p = TvCreateMdnsClient();
    ~SClient() { TvDestoryMdnsClient(p); }
    CMdnsClient* operator->() const { return p; }
};
} // namespace

class TstMdnsNetns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void serversReachGetServers();
    void ownPacketsOnTheWire();
    void unknownInterfaceSendsNothing();
    void datagramSizeLimit();
    void floodingPeerCannotCrowdOutInstruments();
    void clearAfterResponderLeft();
    void createDestroyCycles();

private:
    TempWorkDir* m_pDir = nullptr;
    CMdnsTestResponder m_responder;
};

void TstMdnsNetns::initTestCase()
{
    if (!VtNetNs::entered())
        QSKIP(qPrintable(VtNetNs::whyNot()));
    // Only loopback exists here; the client must use it.
    qputenv("VANTREL_MDNS_INTERFACE", "lo");
    m_pDir = new TempWorkDir;
    QVERIFY(m_pDir->isValid());
    const QJsonObject fullTxt{{"txtvers", "1"},
                              {"Manufacturer", "Acme"},
                              {"Model", "PM1"},
                              {"SerialNumber", "S1"},
                              {"FirmwareVersion", "1.0"}};
    // Each instrument answers for itself, as real ones do.
    const QJsonArray responders{
        QJsonArray{
            CMdnsTestResponder::service("_lxi._tcp.local.", "PM A", "pm-a.local.", "127.0.0.2", 80, fullTxt),
            CMdnsTestResponder::service("_scpi-raw._tcp.local.", "PM A", "pm-a.local.", "127.0.0.2", 5025,
                                        {{"txtvers", "1"}, {"ExpandInfo", "slot=2"}})},
        QJsonArray{CMdnsTestResponder::service("_scpi-raw._tcp.local.", "PM B", "pm-b.local.", "127.0.0.3",
                                               5026, {{"txtvers", "1"}, {"Model", "PM2"}})}};
    QVERIFY2(m_responder.start(responders), qPrintable(m_responder.error()));
}

void TstMdnsNetns::cleanupTestCase()
{
    m_responder.stop();
    delete m_pDir;
}

void TstMdnsNetns::serversReachGetServers()
{
    SClient client;
    TMdnsServerList list;
    QVERIFY2(waitFor([&] { return bothComplete(list = client->getServers()); }, 30000),
             qPrintable(QString("found %1 record(s)").arg(list.size())));

    QCOMPARE(recordText(*findAddr(list, "127.0.0.2")),
             QString("1|pm-a.local|127.0.0.2||1|Acme|PM1|S1|1.0|1|80|0|111|0|4880|1|5025"));
    QCOMPARE(recordText(*findAddr(list, "127.0.0.3")),
             QString("1|pm-b.local|127.0.0.3||1||PM2|||0|80|0|111|0|4880|1|5026"));

    // The pair holds what the instrument's latest response said: wait for
    // one that carried the raw-SCPI TXT record.
    QMap<QByteArray, QByteArray> pairMap;
    QVERIFY(waitFor(
        [&] {
            pairMap.clear();
            for (const SMdnsExpandInfo& p : client->getStringPairs())
                pairMap.insert(p.strIpAddr, p.strExpandInfo);
            return pairMap.size() == 2 && pairMap.value("127.0.0.2") == "slot=2";
        },
        30000));
    QVERIFY(pairMap.contains("127.0.0.3"));
    QCOMPARE(pairMap.value("127.0.0.3"), QByteArray());

    // The file mirrors a list with both instruments: 17 lines each.
    QVERIFY(waitFor(
        [] {
            QFile f("ServerSrv.txt");
            return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') == 34;
        },
        15000));
    QFile f("ServerSrv.txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QVERIFY(QList<QByteArray>({lines.at(2), lines.at(19)}).contains("127.0.0.2"));
    QVERIFY(QList<QByteArray>({lines.at(2), lines.at(19)}).contains("127.0.0.3"));
}

// When a fresh client sends its service query and its host announcement
// during the first iMs, as any other host on the link hears them.
struct SOwnPackets
{
    QList<qint64> queries;
    QList<qint64> announcements;
};

static SOwnPackets sniffOwnPackets(int iMs)
{
    SOwnPackets seen;
    QUdpSocket sniffer;
    if (!sniffer.bind(QHostAddress::AnyIPv4, 5353, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) ||
        !sniffer.joinMulticastGroup(QHostAddress("224.0.0.251"),
                                    QNetworkInterface::interfaceFromName("lo"))) {
        qWarning() << "sniffer:" << sniffer.errorString();
        return seen;
    }
    const QByteArray query = QByteArray::fromHex("000000000004000000000000"
                                                 "045f6c7869045f746370056c6f63616c00000c0001"
                                                 "075f7678692d3131045f746370056c6f63616c00000c0001"
                                                 "075f6869736c6970045f746370056c6f63616c00000c0001"
                                                 "095f736370692d726177045f746370056c6f63616c00000c0001");
    const QByteArray label = QHostInfo::localHostName().toUtf8().left(63);
    // Loopback has no IPv6 address but ::1, so only the A record goes out.
    const QByteArray announcement = QByteArray::fromHex("000084000000000100000000") + char(label.size()) +
                                    label +
                                    QByteArray::fromHex("056c6f63616c00 0001 0001 0000003c 0004 7f000001");
    SClient client;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < iMs) {
        QTest::qWait(20);
        while (sniffer.hasPendingDatagrams()) {
            QByteArray d(int(sniffer.pendingDatagramSize()), '\0');
            sniffer.readDatagram(d.data(), d.size());
            if (d == query)
                seen.queries << clock.elapsed();
            else if (d == announcement)
                seen.announcements << clock.elapsed();
        }
    }
    return seen;
}

void TstMdnsNetns::ownPacketsOnTheWire()
{
    const SOwnPackets seen = sniffOwnPackets(6000);
    // First check at 0.1 s binds, the first query follows 0.1 s later; three
    // announcements 2.5 s after the check, 250 ms apart; then silence.
    QVERIFY2(!seen.queries.isEmpty(), "no service query seen");
    QVERIFY2(seen.queries.first() < 2000, qPrintable(QString::number(seen.queries.first())));
    QCOMPARE(seen.announcements.size(), 3);
    QVERIFY(seen.announcements.first() > 2000 && seen.announcements.first() < 4500);
    QVERIFY(seen.announcements.at(1) - seen.announcements.at(0) >= 150);
    QVERIFY(seen.announcements.at(2) - seen.announcements.at(1) >= 150);
}

void TstMdnsNetns::unknownInterfaceSendsNothing()
{
    // What every other test runs with: the client stays off the network.
    qputenv("VANTREL_MDNS_INTERFACE", "none");
    const SOwnPackets seen = sniffOwnPackets(3500);
    qputenv("VANTREL_MDNS_INTERFACE", "lo");
    QVERIFY(seen.queries.isEmpty());
    QVERIFY(seen.announcements.isEmpty());
}

// An answer for one "_lxi" instrument, padded with trailing bytes to iSize
// (0: none).
static QByteArray paddedAnswer(const QByteArray& host, const QByteArray& addr4, int iSize)
{
    auto name = [](const QByteArray& dotted) {
        QByteArray out;
        for (const QByteArray& label : dotted.split('.'))
            out += char(label.size()) + label;
        return out + '\0';
    };
    const QByteArray head = QByteArray::fromHex("0001 0001 00000078");
    QByteArray d = QByteArray::fromHex("000084000000000200000000");
    const QByteArray inst = name("X._lxi._tcp.local");
    d += name("_lxi._tcp.local") + QByteArray::fromHex("000c 0001 00000078") + char(0) + char(inst.size()) +
         inst;
    d += name(host) + head + QByteArray::fromHex("0004") + addr4;
    return d + QByteArray(qMax(0, iSize - d.size()), '\0');
}

void TstMdnsNetns::datagramSizeLimit()
{
    // 9000 bytes are read; 9001 are dropped whole.
    SClient client;
    QVERIFY(waitFor([&] { return client->getServers().size() >= 2; }, 30000));
    QUdpSocket sender;
    sender.setMulticastInterface(QNetworkInterface::interfaceFromName("lo"));
    const QHostAddress group("224.0.0.251");
    // The list is emptied every 10 s: send again if that struck in between.
    TMdnsServerList list;
    bool seen = false;
    for (int attempt = 0; attempt < 4 && !seen; ++attempt) {
        QCOMPARE(sender.writeDatagram(paddedAnswer("big-9001.local", QByteArray::fromHex("7f000009"), 9001),
                                      group, 5353),
                 qint64(9001));
        QCOMPARE(sender.writeDatagram(paddedAnswer("big-9000.local", QByteArray::fromHex("7f000008"), 9000),
                                      group, 5353),
                 qint64(9000));
        for (int i = 0; i < 15 && !seen; ++i) {
            QTest::qWait(100);
            seen = findAddr(list = client->getServers(), "127.0.0.8") != nullptr;
        }
    }
    QVERIFY(seen);
    QCOMPARE(findAddr(list, "127.0.0.8")->strHostName, QByteArray("big-9000.local"));
    QVERIFY(!findAddr(list, "127.0.0.9"));
}

// A peer at 127.0.0.66 that answers every query at once with 300 forged
// instruments, while real responders wait 20-120 ms as mDNS asks: the real
// instruments still reach the list (before, the forgeries filled it first and
// they were found in none of 30 polls), and the peer has a few entries at most.
void TstMdnsNetns::floodingPeerCannotCrowdOutInstruments()
{
    const int kForged = 300;
    QList<QByteArray> forged;
    for (int i = 0; i < kForged; ++i) {
        const QByteArray addr4 = QByteArray::fromHex("7f01") + char(i >> 8) + char(i & 0xFF);
        forged << paddedAnswer("forged-" + QByteArray::number(i) + ".local", addr4, 0);
    }
    QUdpSocket listener;
    QVERIFY2(listener.bind(QHostAddress::AnyIPv4, 5353, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint),
             qPrintable(listener.errorString()));
    QVERIFY(listener.joinMulticastGroup(QHostAddress("224.0.0.251"), QNetworkInterface::interfaceFromName("lo")));
    QUdpSocket forger;
    QVERIFY2(forger.bind(QHostAddress("127.0.0.66"), 0), qPrintable(forger.errorString()));
    forger.setMulticastInterface(QNetworkInterface::interfaceFromName("lo"));
    int iQueriesAnswered = 0;
    connect(&listener, &QUdpSocket::readyRead, this, [&] {
        while (listener.hasPendingDatagrams()) {
            QByteArray d(int(listener.pendingDatagramSize()), '\0');
            listener.readDatagram(d.data(), d.size());
            // Flags 0: a query (the client's among them).
            if (d.size() < 12 || d.at(2) != 0 || d.at(3) != 0)
                continue;
            for (const QByteArray& answer : qAsConst(forged))
                forger.writeDatagram(answer, QHostAddress("224.0.0.251"), 5353);
            ++iQueriesAnswered;
        }
    });

    SClient client;
    TMdnsServerList list;
    int iPolls = 0;
    const bool bFound = waitFor(
        [&] {
            ++iPolls;
            list = client->getServers();
            return findAddr(list, "127.0.0.2") && findAddr(list, "127.0.0.3");
        },
        30000);
    int iForgedKept = 0;
    for (const SMdnsServer& server : qAsConst(list))
        iForgedKept += server.strHostName.startsWith("forged-") ? 1 : 0;
    QVERIFY2(iQueriesAnswered > 0, "the forger heard no query");
    QVERIFY2(bFound, qPrintable(QString("real instruments not found in %1 polls; %2 of %3 entries forged")
                                    .arg(iPolls)
                                    .arg(iForgedKept)
                                    .arg(list.size())));
    QVERIFY2(iForgedKept <= 16, qPrintable(QString::number(iForgedKept)));
}

void TstMdnsNetns::clearAfterResponderLeft()
{
    SClient client;
    QVERIFY(waitFor([&] { return client->getServers().size() == 2; }, 30000));
    m_responder.stop();
    // The responder's goodbye packets went out before it ended; an answer of
    // our own sent now is read after them: once it is listed, they have
    // passed. (The list is emptied every 10 s: send again if that struck.)
    QUdpSocket sender;
    sender.setMulticastInterface(QNetworkInterface::interfaceFromName("lo"));
    const QByteArray marker = paddedAnswer("marker.local", QByteArray::fromHex("7f000063"), 200);
    bool bPassed = false;
    for (int attempt = 0; attempt < 4 && !bPassed; ++attempt) {
        QCOMPARE(sender.writeDatagram(marker, QHostAddress("224.0.0.251"), 5353), qint64(marker.size()));
        bPassed = waitFor([&] { return findAddr(client->getServers(), "127.0.0.99") != nullptr; }, 3000);
    }
    QVERIFY(bPassed);
    QCOMPARE(client->clearServers(), 0);
    QVERIFY(waitFor([&] { return client->getServers().isEmpty(); }, 5000));
    // The list empties at once; the file is emptied by the client's thread,
    // which receives the clear queued behind what it is doing.
    QFile f("ServerSrv.txt");
    QVERIFY(waitFor([&] { return f.exists() && f.size() == 0; }, 5000));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.size(), 0);
}

void TstMdnsNetns::createDestroyCycles()
{
    {
        SClient warmUp; // lets Qt make its own one-time threads first
        QTest::qWait(300);
    }
    // wait() returns as the thread finishes; the system thread is gone a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(vtThreadCount("CMyThread"), 0, 2000);
    const int before = vtThreadCount();
    for (int i = 0; i < 20; ++i) {
        CMdnsClient* c = TvCreatClient();
        // Released at once (no worker made yet), or after it bound its socket.
        if (i % 4 == 3)
            QTest::qWait(300);
        QVERIFY(c->getServers().size() >= 0);
        // Releasing null, through either export, leaves the live client alone.
        TvDestroyClient(nullptr);
        TvDestoryMdnsClient(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(vtThreadCount("CMyThread"), 1, 2000);
        QVERIFY(c->getServers().size() >= 0);
        if (i % 2 == 0)
            TvDestroyClient(c);
        else
            TvDestoryMdnsClient(c);
        QTRY_COMPARE_WITH_TIMEOUT(vtThreadCount("CMyThread"), 0, 2000);
    }
    // Qt's own helper threads may come and go; none may be left over.
    QVERIFY2(vtThreadCount() <= before, qPrintable(QString("%1 > %2").arg(vtThreadCount()).arg(before)));
}

VT_NETNS_TEST_MAIN(TstMdnsNetns, QCoreApplication)
#include "tst_mdns_netns.moc"
