// The simulator against clients that misbehave on purpose: floods of input,
// replies never read, idle connections until the descriptors run out, calls on
// another connection's link, and scenario files with values out of range. Every
// instrument must go on answering the well-behaved clients in the meantime.

#include "CPmSimCommandLog.h"
#include "CPmSimFixture.h"
#include "SimTestClients.h"
#include "TempWorkDir.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// "a" takes the floods (what a flooder left in the socket buffers may still run
// after it has gone), "c" the other attacks, "b" is the well-behaved neighbour;
// one thread serves them all.
const char* const g_szScenario = R"({
  "seed": 5, "deterministic": true,
  "instruments": [
    { "name": "a", "address": "127.0.0.9", "model": "R314Q", "serial": "AT0001",
      "channels": [ { "position": 1, "sensor": "R312QN", "serial": "S1" } ] },
    { "name": "b", "address": "127.0.0.10", "model": "R313K", "serial": "AT0002",
      "channels": [ { "position": 1, "sensor": "R313K" } ] },
    { "name": "c", "address": "127.0.0.11", "model": "R314Q", "serial": "AT0003",
      "channels": [ { "position": 1, "sensor": "R312QN", "serial": "S3" } ] }
  ]
})";

// A blocking loopback TCP connection without Qt, for attackers on threads of
// their own; rcvBuf other than 0 makes its receive buffer that small, so that
// the kernel holds little of what the peer sends and the peer keeps the rest.
int connectRaw(const QString& address, quint16 port, bool wait = true, int rcvBuf = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
    if (fd >= 0 && rcvBuf > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvBuf, sizeof rcvBuf);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 &&
        (wait || errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendRaw(int fd, const QByteArray& data, std::atomic<qint64>* pSent = nullptr)
{
    for (int off = 0; off < data.size();) {
        const ssize_t n =
            ::send(fd, data.constData() + off, size_t(qMin(data.size() - off, 65536)), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        off += int(n);
        if (pSent)
            *pSent += n;
    }
    return true;
}

QByteArray rpcRecord(quint32 xid, quint32 proc, const QByteArray& args)
{
    const QByteArray rec = CRpcTcp::callHeader(xid, CVxi11Client::PROG, 1, proc) + args;
    QByteArray out;
    CRpcTcp::put(out, 0x80000000u | quint32(rec.size()));
    return out + rec;
}

QByteArray words(std::initializer_list<quint32> values)
{
    QByteArray b;
    for (quint32 v : values)
        CRpcTcp::put(b, v);
    return b;
}

QByteArray writeArgs(quint32 lid, const QByteArray& data)
{
    QByteArray a = words({lid, 3000, 1000, 8});
    CRpcTcp::putOpaque(a, data);
    return a;
}

// create_link for "inst0" on a raw connection; the link id, 0 when there is no answer.
// Reads RPC reply records from fd until `expected` have come, the peer closes,
// or nothing came for quietMs; onStat gets each reply's accept status. The
// number of records read.
int readReplyRecords(int fd, int expected, int quietMs, const std::function<void(quint32)>& onStat)
{
    QByteArray buf;
    int count = 0;
    QElapsedTimer sinceData;
    sinceData.start();
    while (count < expected && sinceData.elapsed() < quietMs) {
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, 200) != 1)
            continue;
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        sinceData.restart();
        buf.append(chunk, int(n));
        while (buf.size() >= 4) {
            const int len = int(qFromBigEndian<quint32>(buf.constData()) & 0x7FFFFFFF);
            if (buf.size() < 4 + len)
                break;
            onStat(qFromBigEndian<quint32>(buf.constData() + 4 + 20));
            ++count;
            buf.remove(0, 4 + len);
        }
    }
    return count;
}

quint32 linkRaw(int fd)
{
    QByteArray link = words({1, 0, 0});
    CRpcTcp::putOpaque(link, "inst0");
    char reply[64];
    pollfd pf{fd, POLLIN, 0};
    if (!sendRaw(fd, rpcRecord(1, 10, link)) || ::poll(&pf, 1, 5000) != 1 ||
        ::recv(fd, reply, sizeof reply, 0) < 44)
        return 0;
    return qFromBigEndian<quint32>(reply + 4 + 24 +
                                   4); // after the record mark, the reply header and the error
}

// Sends data to a connection from a thread of its own until it is all out or stop() is called.
class CAttacker
{
public:
    CAttacker(int fd, const QByteArray& data) : m_iFd(fd)
    {
        m_oThread = std::thread([this, data] { sendRaw(m_iFd, data, &m_iSent); });
    }
    ~CAttacker() { stop(); }
    qint64 sent() const { return m_iSent; }
    void stop()
    {
        if (m_iFd < 0)
            return;
        ::shutdown(m_iFd, SHUT_RDWR);
        m_oThread.join();
        ::close(m_iFd);
        m_iFd = -1;
    }

private:
    int m_iFd;
    std::atomic<qint64> m_iSent{0};
    std::thread m_oThread;
};

} // namespace

class TstSimAttack : public QObject
{
    Q_OBJECT

private:
    CPmSimFixture m_oFix;
    CPmSimulator& m_oSim = m_oFix.sim();

    SPmSimEndpoint ep(const char* name) const { return m_oSim.endpoint(QLatin1String(name)); }
    // The neighbour's identification, asked on a new connection.
    bool neighbourAnswers(int timeoutMs)
    {
        CRawClient c;
        return c.open(ep("b").strAddress, ep("b").uiSocketPort, timeoutMs) &&
               c.query("*IDN?", timeoutMs).startsWith("Tarvek");
    }
    // Errors in the instrument's queue, read until it is empty.
    QList<QByteArray> drainErrors(const char* name)
    {
        CRawClient c;
        QList<QByteArray> out;
        if (!c.open(ep(name).strAddress, ep(name).uiSocketPort))
            return out;
        for (int i = 0; i < 40; ++i) {
            const QByteArray e = c.query("SYST:ERR?");
            if (e.isEmpty() || e.startsWith("0,"))
                break;
            out << e.trimmed();
        }
        return out;
    }

private slots:
    void initTestCase() { QVERIFY2(m_oFix.start(g_szScenario), qPrintable(m_oFix.errorString())); }
    void init()
    {
        drainErrors("c");
        m_oSim.clearCommandLog();
    }
    void cleanupTestCase() { m_oFix.stop(); }

    void floodDoesNotStallOthers_data();
    void floodDoesNotStallOthers();
    void unreadRepliesAreBounded_data();
    void unreadRepliesAreBounded();
    void unreadRepliesAreBoundedTogether_data();
    void unreadRepliesAreBoundedTogether();
    void commandLogIsBounded_data();
    void commandLogIsBounded();
    void linkBelongsToItsConnection_data();
    void linkBelongsToItsConnection();
    void waitingCallsAreBounded();
    void unfinishedInputIsBoundedTogether_data();
    void unfinishedInputIsBoundedTogether();
    void heldBackCallsRunOnceRepliesLeave();
    void badScenarioValuesRefused_data();
    void badScenarioValuesRefused();
    void acceptingResumesAfterExhaustion_data();
    void acceptingResumesAfterExhaustion();
};

void TstSimAttack::floodDoesNotStallOthers_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QByteArray>("flood");
    QTest::newRow("4 MB of pipelined commands") << "SOCKET" << QByteArray("*CLS\n").repeated(800000);
    QTest::newRow("10 MB of empty RPC fragments") << "VXI-11" << QByteArray(10 << 20, '\0');
    QTest::newRow("10 MB of empty RPC fragments to the portmapper")
        << "portmapper" << QByteArray(10 << 20, '\0');
    QTest::newRow("one 8 MB device_write") << "device_write" << QByteArray("*CLS\n").repeated(1600000);
    // Messages just under the longest kept, each two million table values:
    // refused at the first value past the table's limit, not converted whole.
    const QByteArray values = QByteArray("1,").repeated(2000000) + "1\n";
    QTest::newRow("table frequencies, 8 x 4 MB")
        << "SOCKET" << (QByteArray("MEM:TABL1:FREQ ") + values).repeated(8);
    QTest::newRow("calibration factors, 8 x 4 MB")
        << "SOCKET" << (QByteArray("MEM:TABL:CFAC ") + values).repeated(8);
}

void TstSimAttack::floodDoesNotStallOthers()
{
    QFETCH(QString, service);
    QFETCH(QByteArray, flood);
    const SPmSimEndpoint a = ep("a");
    const quint16 port = service == QLatin1String("SOCKET")       ? a.uiSocketPort
                         : service == QLatin1String("portmapper") ? a.uiPortmapperPort
                                                                  : a.uiVxi11Port;
    const int fd = connectRaw(a.strAddress, port);
    QVERIFY(fd >= 0);
    QByteArray data = flood;
    if (service == QLatin1String("device_write")) {
        const quint32 lid = linkRaw(fd);
        QVERIFY(lid != 0);
        data = rpcRecord(2, 11, writeArgs(lid, flood));
    }
    CAttacker attacker(fd, data);
    QTRY_VERIFY_WITH_TIMEOUT(attacker.sent() >= qMin<qint64>(data.size(), 1 << 20), 10000);
    // Before, the neighbour waited from 13 s to minutes; a moment is what it may wait.
    QVERIFY2(neighbourAnswers(5000), "the neighbour was not answered while one client flooded its neighbour");
    attacker.stop();
    QVERIFY(neighbourAnswers(5000));
}

void TstSimAttack::unreadRepliesAreBounded_data()
{
    QTest::addColumn<QString>("transport");
    QTest::newRow("SOCKET") << "SOCKET";
    QTest::newRow("VXI-11") << "VXI-11";
}

void TstSimAttack::unreadRepliesAreBounded()
{
    QFETCH(QString, transport);
    const int queries = 30000; // about 60 MB of trace replies
    const QByteArray batch = QByteArray("TRAC1?\n").repeated(100);
    qint64 received = 0;
    if (transport == QLatin1String("SOCKET")) {
        const int fd = connectRaw(ep("c").strAddress, ep("c").uiSocketPort);
        QVERIFY(fd >= 0);
        for (int i = 0; i < queries / 100; ++i)
            QVERIFY(sendRaw(fd, batch));
        QVERIFY(sendRaw(fd, "*IDN?\n"));
        // Everything is run before the last query; then what was kept for this client arrives.
        QTRY_VERIFY_WITH_TIMEOUT(m_oSim.commands(QStringLiteral("c")).size() > queries, 120000);
        char buf[65536];
        for (;;) {
            pollfd pf{fd, POLLIN, 0};
            if (::poll(&pf, 1, 1000) != 1)
                break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            received += n;
        }
        ::close(fd);
    } else {
        CVxi11Client c;
        QCOMPARE(c.open(ep("c").strAddress, ep("c").uiVxi11Port), 0);
        for (int i = 0; i < queries / 100; ++i)
            QCOMPARE(c.writeRaw(batch, true), 0);
        for (;;) {
            int err = 0;
            quint32 reason = 0;
            const QByteArray chunk = c.readOnce(1 << 20, 200, &err, &reason);
            if (err != 0)
                break;
            received += chunk.size();
        }
    }
    // A client that does not read is kept a bounded amount of replies (plus what the
    // kernel's socket buffers hold), not all of them.
    QVERIFY2(received < (24 << 20), qPrintable(QStringLiteral("%1 bytes kept for the client").arg(received)));
    QVERIFY(received > 0);
    // And the instrument says why the rest is missing.
    const QList<QByteArray> errors = drainErrors("c");
    QVERIFY2(errors.contains("-430,\"Query DEADLOCKED\""), errors.join(" | ").constData());
    QVERIFY(neighbourAnswers(5000));
}

void TstSimAttack::unreadRepliesAreBoundedTogether_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("keptAtMostMiB"); // 0: not checked (the kernel's socket buffers hold a share)
    QTest::newRow("SOCKET") << "SOCKET" << 0;
    QTest::newRow("VXI-11") << "VXI-11" << 40;
}

// Sixteen clients that send queries and never read, each owed about 6 MiB of
// trace replies, under what one client may be kept: together they are owed
// more than the simulator keeps for all clients, so replies are dropped (and
// the instrument says so), where before every client was kept all of its
// share (400 such clients took the simulator past 1 GB). A client that reads
// is still answered.
void TstSimAttack::unreadRepliesAreBoundedTogether()
{
    QFETCH(QString, transport);
    QFETCH(int, keptAtMostMiB);
    const int kClients = 16;
    const int kQueries = 3200;
    const QByteArray batch = QByteArray("TRAC1?\n").repeated(100);
    QList<int> fds;
    std::vector<std::unique_ptr<CVxi11Client>> links;
    auto closeAll = qScopeGuard([&fds] {
        for (int fd : fds)
            ::close(fd);
    });
    for (int i = 0; i < kClients; ++i) {
        if (transport == QLatin1String("SOCKET")) {
            const int fd = connectRaw(ep("c").strAddress, ep("c").uiSocketPort, true, 64 << 10);
            QVERIFY(fd >= 0);
            fds << fd;
            for (int q = 0; q < kQueries / 100; ++q)
                QVERIFY(sendRaw(fd, batch));
        } else {
            links.push_back(std::make_unique<CVxi11Client>());
            QCOMPARE(links.back()->open(ep("c").strAddress, ep("c").uiVxi11Port), 0);
            for (int q = 0; q < kQueries / 100; ++q)
                QCOMPARE(links.back()->writeRaw(batch, true), 0);
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_oSim.commands(QStringLiteral("c")).size() >= kClients * kQueries, 180000);
    // A client that reads is answered while the others' replies wait.
    {
        CRawClient reader;
        QVERIFY(reader.open(ep("c").strAddress, ep("c").uiSocketPort));
        QVERIFY(reader.query("*IDN?").startsWith("Tarvek"));
    }
    const QList<QByteArray> errors = drainErrors("c");
    QVERIFY2(errors.contains("-430,\"Query DEADLOCKED\""), errors.join(" | ").constData());
    if (keptAtMostMiB > 0) {
        qint64 received = 0;
        for (const auto& c : links) {
            for (;;) {
                int err = 0;
                quint32 reason = 0;
                const QByteArray chunk = c->readOnce(1 << 20, 200, &err, &reason);
                if (err != 0)
                    break;
                received += chunk.size();
            }
        }
        QVERIFY2(received <= qint64(keptAtMostMiB) << 20,
                 qPrintable(QStringLiteral("%1 bytes kept for the clients").arg(received)));
    }
    QVERIFY(neighbourAnswers(5000));
}

void TstSimAttack::commandLogIsBounded_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("length");
    QTest::newRow("150,000 short commands") << 150000 << 4;
    QTest::newRow("seven commands of 3 MB") << 7 << (3 << 20);
}

void TstSimAttack::commandLogIsBounded()
{
    QFETCH(int, count);
    QFETCH(int, length);
    const QByteArray cmd = "*CLS" + QByteArray(length - 4, ' ') + "\n";
    const int fd = connectRaw(ep("c").strAddress, ep("c").uiSocketPort);
    QVERIFY(fd >= 0);
    for (int i = 0; i < count; ++i)
        QVERIFY(sendRaw(fd, cmd));
    QVERIFY(sendRaw(fd, "*IDN?\n"));
    pollfd pf{fd, POLLIN, 0};
    QVERIFY(::poll(&pf, 1, 120000) == 1); // every command before it was run and logged
    ::close(fd);
    const QVector<SPmSimLogEntry> log = m_oSim.commandLog(QStringLiteral("c"));
    qint64 chars = 0;
    for (const SPmSimLogEntry& e : log)
        chars += e.strCommand.size();
    QVERIFY2(log.size() <= CPmSimCommandLog::s_iMaxEntries, qPrintable(QString::number(log.size())));
    QVERIFY2(chars <= CPmSimCommandLog::s_iMaxChars, qPrintable(QString::number(chars)));
    // The most recent commands are the ones kept.
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.last().strCommand, QStringLiteral("*IDN?"));
}

void TstSimAttack::linkBelongsToItsConnection_data()
{
    QTest::addColumn<int>("proc");
    QTest::newRow("destroy_link") << 23;
    QTest::newRow("device_write") << 11;
    QTest::newRow("device_read") << 12;
    QTest::newRow("device_clear") << 15;
    QTest::newRow("device_readstb") << 13;
}

void TstSimAttack::linkBelongsToItsConnection()
{
    QFETCH(int, proc);
    CVxi11Client owner, other;
    QCOMPARE(owner.open(ep("c").strAddress, ep("c").uiVxi11Port), 0);
    QCOMPARE(other.open(ep("c").strAddress, ep("c").uiVxi11Port), 0);
    QVERIFY(owner.write("*IDN?"));
    const quint32 lid = owner.link();
    QByteArray args;
    if (proc == 11)
        args = writeArgs(lid, "*RST\n");
    else if (proc == 12)
        args = words({lid, 4096, 500, 1000, 0, 0});
    else if (proc == 23)
        args = words({lid});
    else
        args = words({lid, 0, 1000, 3000});
    const QByteArray r = other.rpc().call(CVxi11Client::PROG, 1, quint32(proc), args);
    QVERIFY(r.size() >= 4);
    QCOMPARE(u32At(r, 0), 4u); // invalid link: it is not this connection's
    // The owner's link, its pending reply included, is untouched.
    QVERIFY(owner.read(3000).startsWith("Tarvek"));
    QVERIFY(owner.query("*IDN?").startsWith("Tarvek"));
    QCOMPARE(owner.destroy(), 0);
}

void TstSimAttack::unfinishedInputIsBoundedTogether_data()
{
    // Each part stays under the longest message, together they do not.
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("parts");
    QTest::newRow("VXI-11, eight links of one connection, 3 MiB each") << "VXI-11" << 8;
    QTest::newRow("SOCKET, twelve clients, 3 MiB each") << "SOCKET" << 12;
}

void TstSimAttack::unfinishedInputIsBoundedTogether()
{
    QFETCH(QString, transport);
    QFETCH(int, parts);
    const QByteArray unfinished(3 << 20, 'x'); // no line feed, no END
    QList<int> fds;
    auto closeAll = qScopeGuard([&fds] {
        for (int fd : fds)
            ::close(fd);
    });
    if (transport == QLatin1String("VXI-11")) {
        const int fd = connectRaw(ep("c").strAddress, ep("c").uiVxi11Port);
        QVERIFY(fd >= 0);
        fds << fd;
        for (int i = 0; i < parts; ++i) {
            const quint32 lid = linkRaw(fd);
            QVERIFY(lid != 0);
            QByteArray args = words({lid, 3000, 1000, 0});
            CRpcTcp::putOpaque(args, unfinished);
            QVERIFY(sendRaw(fd, rpcRecord(100 + quint32(i), 11, args)));
            QCOMPARE(readReplyRecords(fd, 1, 5000, [](quint32) {}), 1);
        }
    } else {
        for (int i = 0; i < parts; ++i) {
            const int fd = connectRaw(ep("c").strAddress, ep("c").uiSocketPort);
            QVERIFY(fd >= 0);
            fds << fd;
            QVERIFY(sendRaw(fd, unfinished));
        }
    }
    // What no single part overran, all of them together did.
    QList<QByteArray> errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += drainErrors("c")).contains("-363,\"Input buffer overrun\""), 10000);
    QVERIFY(neighbourAnswers(5000));
}

void TstSimAttack::waitingCallsAreBounded()
{
    const int fd = connectRaw(ep("c").strAddress, ep("c").uiVxi11Port);
    QVERIFY(fd >= 0);
    const quint32 lid = linkRaw(fd);
    QVERIFY(lid != 0);
    // A read with nothing to read waits 4 s; the calls behind it wait with it.
    const int calls = 3000;
    QByteArray flood = rpcRecord(2, 12, words({lid, 4096, 4000, 1000, 0, 0}));
    for (int i = 0; i < calls; ++i)
        flood += rpcRecord(quint32(100 + i), 13, words({lid, 0, 1000, 3000}));
    QVERIFY(sendRaw(fd, flood));

    // Reply records: accepted SUCCESS ones and SYSTEM_ERR ones (refused for want of room).
    int success = 0, refused = 0;
    QElapsedTimer t;
    t.start();
    bool refusedEarly = false;
    readReplyRecords(fd, calls + 1, 20000, [&](quint32 stat) {
        stat == 0 ? ++success : ++refused;
        if (stat == 5 && t.elapsed() < 3500)
            refusedEarly = true;
    });
    ::close(fd);
    // The calls that found no room were told so at once, not queued without end.
    QVERIFY2(refusedEarly, qPrintable(QStringLiteral("%1 answered, %2 refused").arg(success).arg(refused)));
    QCOMPARE(success + refused, calls + 1); // every call answered once
}

void TstSimAttack::heldBackCallsRunOnceRepliesLeave()
{
    const int fd = connectRaw(ep("c").strAddress, ep("c").uiVxi11Port);
    QVERIFY(fd >= 0);
    const quint32 lid = linkRaw(fd);
    QVERIFY(lid != 0);
    // Trace queries and their reads, all sent before any reply is read: far
    // more reply bytes than the simulator keeps for a client that does not read.
    const int pairs = 8000;
    QByteArray calls;
    for (int i = 0; i < pairs; ++i) {
        calls += rpcRecord(quint32(1000 + 2 * i), 11, writeArgs(lid, "TRAC1?\n"));
        calls += rpcRecord(quint32(1001 + 2 * i), 12, words({lid, 1 << 20, 3000, 1000, 0, 0}));
    }
    std::atomic<bool> sent{false};
    std::thread sender([&] { sent = sendRaw(fd, calls); });
    QTest::qWait(1000); // the simulator holds back what it cannot send
    // Every call is answered (some refused for want of room), the last ones too.
    const int answered = readReplyRecords(fd, 2 * pairs, 10000, [](quint32) {});
    sender.join();
    ::close(fd);
    QVERIFY(sent);
    QCOMPARE(answered, 2 * pairs);
    drainErrors("c");
}

void TstSimAttack::badScenarioValuesRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("json");
    auto inst = [](const QString& extra) {
        return QStringLiteral(R"({"instruments": [ { "name": "x", "address": "127.0.0.13", "model": "R313K",)"
                              R"( "channels": [ { "position": 1 } ] %1 } ]})")
            .arg(extra);
    };
    QTest::newRow("SOCKET port 70000") << "socketPort" << inst(R"(, "socketPort": 70000)");
    QTest::newRow("SOCKET port -1") << "socketPort" << inst(R"(, "socketPort": -1)");
    QTest::newRow("SOCKET port 5025.5") << "socketPort" << inst(R"(, "socketPort": 5025.5)");
    QTest::newRow("SOCKET port as text") << "socketPort" << inst(R"(, "socketPort": "5025")");
    QTest::newRow("portmapper port 65536")
        << "portmapperPort"
        << QString(inst(QString()))
               .replace(QLatin1String("{\"instruments\""),
                        QLatin1String("{\"portmapperPort\": 65536, \"instruments\""));
    QTest::newRow("VXI-11 port 1e6") << "vxi11Port"
                                     << QString(inst(QString()))
                                            .replace(QLatin1String("{\"instruments\""),
                                                     QLatin1String("{\"vxi11Port\": 1e6, \"instruments\""));
    QTest::newRow("line break in a name")
        << "name"
        << QString(inst(QString()))
               .replace(QLatin1String("\"x\""), QLatin1String("\"x\\nrsrc = GPIB0::1::INSTR\""));
    QTest::newRow("equals sign in a name")
        << "name" << QString(inst(QString())).replace(QLatin1String("\"x\""), QLatin1String("\"x = y\""));
    QTest::newRow("section in a name")
        << "name" << QString(inst(QString())).replace(QLatin1String("\"x\""), QLatin1String("\"[vendor]\""));
    QTest::newRow("empty name")
        << "name" << QString(inst(QString())).replace(QLatin1String("\"x\""), QLatin1String("\"\""));
    QTest::newRow("separator in the device name") << "vxi11Device" << inst(R"(, "vxi11Device": "inst0::1")");
    QTest::newRow("line break in the model")
        << "model"
        << QString(inst(QString())).replace(QLatin1String("\"R313K\""), QLatin1String("\"R313K\\r\\n\""));
    QTest::newRow("quote in an error text")
        << "text" << inst(R"(, "errors": [ { "code": -300, "text": "a\"b" } ])");
    QTest::newRow("EEPROM as a number") << "eeprom ranges" << inst(R"(, "eeprom": 5)");
    QTest::newRow("EEPROM as a list") << "eeprom ranges" << inst(R"(, "eeprom": [])");
}

void TstSimAttack::badScenarioValuesRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, json);
    CPmSimulator sim;
    QString err;
    QVERIFY2(!sim.loadScenarioJson(json.toUtf8(), &err), qPrintable(json));
    QVERIFY2(err.contains(key), qPrintable(err));
}

void TstSimAttack::acceptingResumesAfterExhaustion_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("idleLeave");
    QTest::newRow("SOCKET, the idle clients leave") << "SOCKET" << true;
    QTest::newRow("SOCKET, the idle clients stay") << "SOCKET" << false;
    QTest::newRow("VXI-11, the idle clients leave") << "VXI-11" << true;
    QTest::newRow("VXI-11, the idle clients stay") << "VXI-11" << false;
}

void TstSimAttack::acceptingResumesAfterExhaustion()
{
    QFETCH(QString, service);
    QFETCH(bool, idleLeave);
    // The program, with few file descriptors, so that idle connections exhaust them.
    TempWorkDir dir;
    QFile sc(dir.filePath(QStringLiteral("one.json")));
    QVERIFY(sc.open(QIODevice::WriteOnly));
    sc.write(R"({"instruments": [ { "name": "a", "address": "127.0.0.12", "model": "R313K",
                "channels": [ { "position": 1 } ] } ]})");
    sc.close();
    const QString exe = QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + QStringLiteral("/bin/pmsim");
    QProcess p;
    QByteArray log; // its diagnostics, passed on to ours at the end with any sanitizer report
    const auto stop = qScopeGuard([&] {
        if (p.state() != QProcess::NotRunning) {
            ::kill(pid_t(p.processId()), SIGTERM);
            if (!p.waitForFinished(10000))
                p.kill();
        }
        log += p.readAllStandardError();
        std::fputs(log.constData(), stderr);
    });
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("ulimit -n 96 && exec \"$0\" \"$@\""), exe,
             QStringLiteral("--scenario"), sc.fileName(), QStringLiteral("--no-visa-conf"),
             QStringLiteral("--any-port"), QStringLiteral("--idle-timeout"), QStringLiteral("500")});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains("pmsim ready\n"), 20000);
    const QRegularExpressionMatch sockPort =
        QRegularExpression(QStringLiteral("::(\\d+)::SOCKET")).match(out);
    const QRegularExpressionMatch corePort =
        QRegularExpression(QStringLiteral("core port (\\d+)")).match(out);
    QVERIFY2(sockPort.hasMatch() && corePort.hasMatch(), out.constData());
    const bool socket = service == QLatin1String("SOCKET");
    const quint16 port = quint16((socket ? sockPort : corePort).captured(1).toUInt());
    // Each way of talking to it once first: the sanitizers of this build check a type
    // through a pipe the first time they meet it, which fails with no descriptor left.
    auto answers = [&](int timeoutMs) {
        if (socket) {
            CRawClient c;
            return c.open(QStringLiteral("127.0.0.12"), port, timeoutMs) &&
                   c.query("*IDN?", timeoutMs).startsWith("Tarvek");
        }
        CVxi11Client c;
        return c.open(QStringLiteral("127.0.0.12"), port) == 0 &&
               c.query("*IDN?", timeoutMs).startsWith("Tarvek");
    };
    QVERIFY(answers(5000));

    // Connections until the simulator says its descriptors are used up.
    auto exhausted = [&] {
        log += p.readAllStandardError();
        return log.contains("cannot accept a connection");
    };
    QVector<int> idle;
    while (!exhausted() && idle.size() < 400) {
        const int fd = connectRaw(QStringLiteral("127.0.0.12"), port, false);
        QVERIFY(fd >= 0);
        idle << fd;
        QTest::qWait(5);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(exhausted(), "the simulator's descriptors were not used up", 5000);
    // A few more wait in the listen queue, so that the simulator's accept has surely
    // failed before the new client comes.
    for (int i = 0; i < 3; ++i) {
        const int fd = connectRaw(QStringLiteral("127.0.0.12"), port, false);
        QVERIFY(fd >= 0);
        idle << fd;
    }
    QTest::qWait(50);
    if (idleLeave) {
        for (int fd : qAsConst(idle))
            ::close(fd);
        idle.clear();
    }
    // A new client gets its answer: at once when the idle ones left, after their
    // idle time-out when they stay.
    QElapsedTimer t;
    t.start();
    bool answered = false;
    while (!answered && t.elapsed() < 20000)
        answered = answers(5000);
    // Room was made by closing idle connections, not by luck.
    int closedBySim = 0;
    for (int fd : qAsConst(idle)) {
        char c;
        if (::recv(fd, &c, 1, MSG_DONTWAIT) == 0)
            ++closedBySim;
        ::close(fd);
    }
    QVERIFY2(answered, "the simulator no longer accepted connections");
    if (!idleLeave)
        QVERIFY(closedBySim > 0);
}

QTEST_GUILESS_MAIN(TstSimAttack)
#include "tst_sim_attack.moc"
