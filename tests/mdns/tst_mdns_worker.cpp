// The discovery worker's timing against the wire, inside a private network
// (and host-name) namespace made by the test: each getServers asks the
// network again, a clear reaches the worker only later while the copy is
// taken at once, an address change restarts the announcement burst and the
// query, a lost interface silences the announcements but not the query
// timer, and a renamed host drops the next packet and announces the new name
// in the one after it. The worker runs on the test's thread where the test
// steers its network checks.

#include "CMyThread.h"
#include "CUdpClient.h"
#include "TempWorkDir.h"
#include "TestNetNamespace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSemaphore>
#include <QUdpSocket>
#include <QtTest>

#include <sched.h>
#include <unistd.h>

#include <functional>

namespace {
bool g_bOwnHostName = false; // a host-name namespace of the test's own

const QHostAddress kGroup(QStringLiteral("224.0.0.251"));

// The four-service query exactly as it goes on the wire.
const QByteArray kQuery = QByteArray::fromHex("000000000004000000000000"
                                              "045f6c7869045f746370056c6f63616c00000c0001"
                                              "075f7678692d3131045f746370056c6f63616c00000c0001"
                                              "075f6869736c6970045f746370056c6f63616c00000c0001"
                                              "095f736370692d726177045f746370056c6f63616c00000c0001");

// An announcement of the host with an A record only (the tests' interfaces
// have no IPv6 address).
QByteArray announcementOf(const QByteArray& host, const QByteArray& addr4)
{
    return QByteArray::fromHex("000084000000000100000000") + char(host.size()) + host +
           QByteArray::fromHex("056c6f63616c00 0001 0001 0000003c 0004") + addr4;
}

// Loopback as the client sees it, with the IPv4 addresses given.
QList<SMdnsIfaceInfo> loopbackWith(const QStringList& addresses)
{
    SMdnsIfaceInfo lo;
    lo.strName = QStringLiteral("lo");
    lo.bUp = lo.bMulticast = lo.bLoopback = true;
    for (const QString& a : addresses)
        lo.addresses.append(QHostAddress(a));
    return {lo};
}

// Every mDNS datagram on loopback, with the time it was seen.
class CSniffer
{
public:
    struct SSeen
    {
        qint64 iAt;
        QByteArray data;
    };

    bool start()
    {
        m_clock.start();
        return m_socket.bind(QHostAddress::AnyIPv4, 5353,
                             QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) &&
               m_socket.joinMulticastGroup(kGroup,
                                           QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    }
    // Collects for iMs, or until what came in meanwhile satisfies done.
    QList<SSeen> collect(int iMs, const std::function<bool(const QList<SSeen>&)>& done = nullptr)
    {
        QList<SSeen> out;
        QElapsedTimer t;
        t.start();
        do {
            QTest::qWait(10);
            while (m_socket.hasPendingDatagrams()) {
                QByteArray d(int(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(d.data(), d.size());
                out.append({m_clock.elapsed(), d});
            }
        } while (t.elapsed() < iMs && !(done && done(out)));
        return out;
    }
    qint64 now() const { return m_clock.elapsed(); }

private:
    QUdpSocket m_socket;
    QElapsedTimer m_clock;
};

QList<qint64> timesOf(const QList<CSniffer::SSeen>& seen, const QByteArray& data)
{
    QList<qint64> out;
    for (const CSniffer::SSeen& s : seen) {
        if (s.data == data)
            out.append(s.iAt);
    }
    return out;
}

// How often the packet was seen.
std::function<bool(const QList<CSniffer::SSeen>&)> seenTimes(const QByteArray& data, int iTimes)
{
    return
        [data, iTimes](const QList<CSniffer::SSeen>& seen) { return timesOf(seen, data).size() >= iTimes; };
}

// A discovery client released however the test ends, so that nothing of it
// is left on the wire for the next case.
struct SClient
{
    CMdnsClient* p = TvCreatClient();
    CMyThread* thread() const { return dynamic_cast<CMyThread*>(p); }
    ~SClient() { TvDestroyClient(p); }
};

bool setHostName(const QByteArray& name)
{
    // Only ever inside the test's own host-name namespace.
    return g_bOwnHostName && ::sethostname(name.constData(), size_t(name.size())) == 0;
}
} // namespace

class TstMdnsWorker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void getServersAsksEachTime();
    void clearReachesTheWorkerLater();
    void addressChangeRestartsTheSchedules();
    void lostInterfaceSilencesAnnouncements();
    void renamedHostDropsOnePacket();
    void floodOfForgedAnswers();
    void oneReadTurnMergesOneBatch();

private:
    // The i-th of a run of forged answers, each about a new host and address.
    static QByteArray forgedAnswer(int i);

    // A worker on this thread, on loopback, that sees the interfaces given.
    static std::unique_ptr<CUdpClient> workerSeeing(CMdnsInterfaceChoice::TInterfaces interfaces);

    TempWorkDir* m_pDir = nullptr;
    CSniffer* m_pSniffer = nullptr;
};

void TstMdnsWorker::initTestCase()
{
    if (!VtNetNs::entered())
        QSKIP(qPrintable(VtNetNs::whyNot()));
    qputenv("VANTREL_MDNS_INTERFACE", "lo");
    m_pDir = new TempWorkDir;
    QVERIFY(m_pDir->isValid());
    m_pSniffer = new CSniffer;
    QVERIFY(m_pSniffer->start());
}

void TstMdnsWorker::cleanupTestCase()
{
    delete m_pSniffer;
    delete m_pDir;
}

void TstMdnsWorker::init()
{
    // Nothing of the previous case is left on the wire.
    m_pSniffer->collect(50);
}

std::unique_ptr<CUdpClient> TstMdnsWorker::workerSeeing(CMdnsInterfaceChoice::TInterfaces interfaces)
{
    SMdnsSettings settings;
    settings.strInterface = QStringLiteral("lo");
    std::unique_ptr<CUdpClient> worker(new CUdpClient(settings));
    // Set before the first check, 100 ms after construction.
    worker->interfaceChoice().setInterfaceSource(std::move(interfaces));
    return worker;
}

void TstMdnsWorker::getServersAsksEachTime()
{
    SClient client;
    CMyThread* thread = client.thread();
    QVERIFY(thread);
    // The first check binds at 0.1 s and the first query follows at 0.2 s.
    QTRY_VERIFY_WITH_TIMEOUT(thread->hasWorker(), 5000);
    QVERIFY(!timesOf(m_pSniffer->collect(5000, seenTimes(kQuery, 1)), kQuery).isEmpty());

    client.p->getServers();
    client.p->getServers();
    QCOMPARE(timesOf(m_pSniffer->collect(1000), kQuery).size(), 2);
}

void TstMdnsWorker::clearReachesTheWorkerLater()
{
    SClient holder;
    CMdnsClient* client = holder.p;
    CMyThread* thread = holder.thread();
    QVERIFY(thread);
    QTRY_VERIFY_WITH_TIMEOUT(thread->hasWorker(), 5000);
    // The periodic clear with the first query has passed: what arrives now stays for 10 s.
    QVERIFY(!timesOf(m_pSniffer->collect(5000, seenTimes(kQuery, 1)), kQuery).isEmpty());
    QFile f(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath("tests/mdns/data/zeroconf_answer_both.bin"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QUdpSocket sender;
    sender.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    const QByteArray answer = f.readAll();
    QCOMPARE(sender.writeDatagram(answer, kGroup, 5353), qint64(answer.size()));
    QTRY_VERIFY_WITH_TIMEOUT(client->getServers().size() == 1, 3000);

    // Hold the worker's event loop, so that the clear cannot reach it yet.
    QSemaphore entered;
    QSemaphore release;
    auto* blocker = new QObject;
    blocker->moveToThread(thread);
    QMetaObject::invokeMethod(
        blocker,
        [&entered, &release, blocker] {
            entered.release();
            release.acquire();
            blocker->deleteLater();
        },
        Qt::QueuedConnection);
    QVERIFY(entered.tryAcquire(1, 5000));
    QCOMPARE(client->clearServers(), 0);
    const TMdnsServerList stillThere = client->getServers();
    release.release();
    QCOMPARE(stillThere.size(), 1);
    QCOMPARE(stillThere.first().strIpAddr, QByteArray("127.0.0.2"));

    // Once the worker has handled it, the list and the file are empty.
    QTRY_VERIFY_WITH_TIMEOUT(client->getServers().isEmpty(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists("ServerSrv.txt") && QFileInfo("ServerSrv.txt").size() == 0,
                             3000);
}

void TstMdnsWorker::addressChangeRestartsTheSchedules()
{
    const QByteArray host = QHostInfo::localHostName().toUtf8().left(63);
    const QByteArray firstAnnouncement = announcementOf(host, QByteArray::fromHex("7f000001"));
    const QByteArray newAnnouncement = announcementOf(host, QByteArray::fromHex("7f000007"));
    QStringList addresses{QStringLiteral("127.0.0.1")};
    std::unique_ptr<CUdpClient> worker = workerSeeing([&addresses] { return loopbackWith(addresses); });
    // The start-up burst of the first address, 2.5 s after the first check.
    QList<CSniffer::SSeen> seen = m_pSniffer->collect(10000, seenTimes(firstAnnouncement, 3));
    QVERIFY(worker->isBound());
    QCOMPARE(timesOf(seen, firstAnnouncement).size(), 3);

    // A new lease: the next check starts the burst and the query again.
    addresses = QStringList{QStringLiteral("127.0.0.7")};
    const qint64 start = m_pSniffer->now();
    worker->OnCheckTO();
    seen = m_pSniffer->collect(10000, seenTimes(newAnnouncement, 3));
    QVERIFY(worker->isBound());
    // The query at once, the burst 2.5 s later at 250 ms spacing.
    const QList<qint64> queries = timesOf(seen, kQuery);
    QVERIFY2(!queries.isEmpty() && queries.first() - start < 1500,
             qPrintable(QString::number(queries.value(0, -1) - start)));
    const QList<qint64> sends = timesOf(seen, newAnnouncement);
    QCOMPARE(sends.size(), 3);
    QVERIFY2(sends.first() - start >= 2300, qPrintable(QString::number(sends.first() - start)));
    QVERIFY(sends.at(1) - sends.at(0) >= 200 && sends.at(2) - sends.at(1) >= 200);
    QVERIFY(sends.at(2) - sends.at(0) < 2000);
    QVERIFY(timesOf(seen, firstAnnouncement).isEmpty());
}

void TstMdnsWorker::lostInterfaceSilencesAnnouncements()
{
    const QByteArray host = QHostInfo::localHostName().toUtf8().left(63);
    const QByteArray announcement = announcementOf(host, QByteArray::fromHex("7f000001"));
    bool bCable = true;
    std::unique_ptr<CUdpClient> worker = workerSeeing(
        [&bCable] { return bCable ? loopbackWith({QStringLiteral("127.0.0.1")}) : QList<SMdnsIfaceInfo>(); });
    QTRY_VERIFY_WITH_TIMEOUT(worker->isBound(), 5000);

    // The cable is pulled before the first announcement is due.
    bCable = false;
    worker->OnCheckTO();
    const QList<CSniffer::SSeen> seen = m_pSniffer->collect(3500);
    QVERIFY(timesOf(seen, announcement).isEmpty());
    QCOMPARE(timesOf(seen, kQuery).size(), 1); // the query timer's first run
    // The query timer keeps asking while the network is down.
    worker->OnQueryTO();
    QCOMPARE(timesOf(m_pSniffer->collect(300), kQuery).size(), 1);
}

void TstMdnsWorker::renamedHostDropsOnePacket()
{
    if (!g_bOwnHostName)
        QSKIP("no host-name namespace of the test's own can be made here");
    QVERIFY(setHostName("vt-alpha"));
    std::unique_ptr<CUdpClient> worker =
        workerSeeing([] { return loopbackWith({QStringLiteral("127.0.0.1")}); });
    QTRY_VERIFY_WITH_TIMEOUT(worker->isBound(), 5000);
    // The query timer's first query goes by; the burst is 2.5 s away.
    QVERIFY(!timesOf(m_pSniffer->collect(5000, seenTimes(kQuery, 1)), kQuery).isEmpty());
    const QByteArray addr = QByteArray::fromHex("7f000001");

    QCOMPARE(worker->sendAnnouncement(), 0);
    QVERIFY(setHostName("vt-beta"));
    // The next packet still carries the old name and is not sent ...
    QCOMPARE(worker->sendAnnouncement(), 0);
    // ... the one after it announces the new name.
    QCOMPARE(worker->sendAnnouncement(), 0);
    // A query is dropped the same way when it is the next packet.
    QVERIFY(setHostName("vt-gamma"));
    QCOMPARE(worker->sendServiceQuery(), 0);
    QCOMPARE(worker->sendServiceQuery(), 0);
    const QList<CSniffer::SSeen> seen = m_pSniffer->collect(300);
    QList<QByteArray> sent;
    for (const CSniffer::SSeen& s : seen)
        sent.append(s.data);
    QCOMPARE(sent,
             (QList<QByteArray>{announcementOf("vt-alpha", addr), announcementOf("vt-beta", addr), kQuery}));
}

// Answers about ever new instruments, as anyone on the network can send
// them: the worker keeps turning its event loop (a request's query goes out
// while they pour in), and the list stops at its limit.
void TstMdnsWorker::floodOfForgedAnswers()
{
    SClient holder;
    CMyThread* thread = holder.thread();
    QVERIFY(thread);
    QTRY_VERIFY_WITH_TIMEOUT(thread->hasWorker(), 5000);
    QVERIFY(!timesOf(m_pSniffer->collect(5000, seenTimes(kQuery, 1)), kQuery).isEmpty());

    // From sixteen addresses: one sender alone adds only a few instruments.
    QUdpSocket senders[16];
    for (int k = 0; k < 16; ++k) {
        QVERIFY(senders[k].bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(k + 1)), 0));
        senders[k].setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    }
    // 400 answers a second for 5 s, each about a new host and address.
    constexpr int kForged = 2000;
    int iSent = 0;
    for (int i = 0; i < kForged; ++i) {
        const QByteArray answer = forgedAnswer(i);
        if (senders[i % 16].writeDatagram(answer, kGroup, 5353) == answer.size())
            ++iSent;
        if (i % 20 == 19)
            m_pSniffer->collect(40);
    }
    QVERIFY(iSent > kForged / 2);
    // A request now: its query goes out soon, not after the backlog of merges.
    holder.p->getServers();
    QVERIFY(!timesOf(m_pSniffer->collect(3000, seenTimes(kQuery, 1)), kQuery).isEmpty());
    const int found = holder.p->getServers().size();
    QVERIFY2(found > CUdpClient::kBatchDatagrams && found <= CMdnsServerList::kMaxServers,
             qPrintable(QString::number(found)));
}

QByteArray TstMdnsWorker::forgedAnswer(int i)
{
    const QByteArray head = QByteArray::fromHex("000084000000000200000000"
                                                "045f6c7869045f746370056c6f63616c00 000c 0001 00000078 0007"
                                                "04504d2041c00c");
    const QByteArray host = "f" + QByteArray::number(i);
    return head + char(host.size()) + host +
           QByteArray::fromHex("056c6f63616c00 0001 0001 00000078 0004 0a01") + char(i >> 8) + char(i & 0xFF);
}

// A backlog on the socket: one read turn merges one batch and writes the list
// file once, the rest waits for the next turns.
void TstMdnsWorker::oneReadTurnMergesOneBatch()
{
    std::unique_ptr<CUdpClient> worker =
        workerSeeing([] { return loopbackWith({QStringLiteral("127.0.0.1")}); });
    QTRY_VERIFY_WITH_TIMEOUT(worker->isBound(), 5000);
    // The first query (which clears the list) has gone by.
    QVERIFY(!timesOf(m_pSniffer->collect(5000, seenTimes(kQuery, 1)), kQuery).isEmpty());
    QFile::remove(QStringLiteral("ServerSrv.txt"));

    // Sent without turning the event loop: all of them wait on the socket.
    // From sixteen addresses, as one sender alone may add only a few.
    constexpr int kBacklog = 3 * CUdpClient::kBatchDatagrams + 8;
    constexpr int kSenders = 16;
    static_assert(kSenders * CMdnsServerList::kMaxPerSource >= kBacklog, "every answer can be listed");
    QUdpSocket senders[kSenders];
    for (int k = 0; k < kSenders; ++k) {
        QVERIFY(senders[k].bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(k + 1)), 0));
        senders[k].setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    }
    for (int i = 0; i < kBacklog; ++i) {
        const QByteArray answer = forgedAnswer(i);
        QCOMPARE(senders[i % kSenders].writeDatagram(answer, kGroup, 5353), qint64(answer.size()));
    }
    auto listed = [&worker]() { return worker->serverList().serversHeld().size(); };
    auto fileRecords = []() {
        QFile f(QStringLiteral("ServerSrv.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') / 17 : -1;
    };
    QByteArray buffer(CUdpClient::kBufferSize, '\0');
    int iLen = 0;
    QCOMPARE(worker->readDatagrams(buffer.data(), buffer.size(), &iLen), 0);
    QCOMPARE(listed(), CUdpClient::kBatchDatagrams);
    QCOMPARE(fileRecords(), CUdpClient::kBatchDatagrams);
    QCOMPARE(worker->readDatagrams(buffer.data(), buffer.size(), &iLen), 0);
    QCOMPARE(listed(), 2 * CUdpClient::kBatchDatagrams);
    QCOMPARE(fileRecords(), 2 * CUdpClient::kBatchDatagrams);
    // The rest comes with the next turns of the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(listed(), kBacklog, 5000);
    QCOMPARE(fileRecords(), kBacklog);
}

int main(int argc, char* argv[])
{
    // Before any thread starts: a network of the test's own and, where that
    // can be had, a host name of its own too, so that renaming touches nothing
    // outside the test.
    if (VtNetNs::enter())
        g_bOwnHostName = ::unshare(CLONE_NEWUTS) == 0;
    QCoreApplication app(argc, argv);
    TstMdnsWorker tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_mdns_worker.moc"
