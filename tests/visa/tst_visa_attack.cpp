// libvisa32 against hostile input: search expressions and configuration files
// made to exhaust stack or time, replies that announce absurd blocks, and
// VXI-11 peers that never let a receive wait. Every call must come back, in
// time, with a clear status, and the session must stay usable.
#include "CVisaTestSession.h"
#include "ProcMemory.h"
#include "TvVisaTestEnv.h"
#include "TvVisaTestServers.h"
#include "visa.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace TvVisaTest;

namespace {

// Runs fn on a thread of its own. False when it is still running after ms;
// unblock() is then called and the thread gets a minute more to finish.
bool returnsWithin(int ms, const std::function<void()>& fn, const std::function<void()>& unblock = {})
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    std::thread t([fn, done] {
        fn();
        done->set_value();
    });
    if (f.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready) {
        t.join();
        return true;
    }
    if (unblock)
        unblock();
    if (f.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
        t.join();
    else
        t.detach();
    return false;
}

struct SSearch
{
    ViStatus iRmStatus = VI_SUCCESS;
    ViStatus iStatus = VI_SUCCESS;
    ViUInt32 uiCount = 0;
};

// viOpenDefaultRM, then viFindRsrc(expr).
SSearch search(const QByteArray& expr)
{
    SSearch r;
    ViSession rm = 0;
    r.iRmStatus = viOpenDefaultRM(&rm);
    if (r.iRmStatus < VI_SUCCESS)
        return r;
    ViFindList list = 0;
    char desc[VI_FIND_BUFLEN];
    r.iStatus = viFindRsrc(rm, expr.constData(), &list, &r.uiCount, desc);
    viClose(rm);
    return r;
}

// --- A hostile VXI-11 device --------------------------------------------------------------

uint32_t be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void put32(std::string* s, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    s->append(b, 4);
}

// One accepted reply record with its record mark.
std::string replyRecord(uint32_t xid, const std::vector<uint32_t>& results)
{
    std::string msg;
    for (uint32_t w : {xid, 1u, 0u, 0u, 0u, 0u})
        put32(&msg, w);
    for (uint32_t w : results)
        put32(&msg, w);
    std::string out;
    put32(&out, 0x80000000u | static_cast<uint32_t>(msg.size()));
    return out + msg;
}

enum EHostile
{
    ZeroFragments, // endless record-marking fragments of length 0
    WrongXid,      // endless well-formed replies to some other call
    EmptyReads,    // device_read answers at once with nothing, no end, no reason
    HugeRecord     // announces a record of 60 MB, then sends nothing
};

enum EProc : uint32_t
{
    Write = 11,
    Read = 12,
    Destroy = 23
};

// Links like a device, then answers procedure proc the hostile way until the
// client goes or stop() is called.
class CHostileVxi11
{
public:
    CHostileVxi11(EHostile how, uint32_t proc)
        : m_eHow(how), m_uiProc(proc), m_oServer([this](int fd) { serve(fd); })
    {
    }
    ~CHostileVxi11() { stop(); }
    unsigned short port() const { return m_oServer.port(); }
    void stop() { m_bStop = true; }

private:
    void serve(int fd)
    {
        for (;;) {
            unsigned char hdr[4];
            if (!readExact(fd, hdr, 4, 10000))
                return;
            std::string rec(be32(hdr) & 0x7FFFFFFF, '\0');
            if (!rec.empty() && !readExact(fd, &rec[0], rec.size(), 10000))
                return;
            if (rec.size() < 24)
                return;
            const auto* u = reinterpret_cast<const unsigned char*>(rec.data());
            const uint32_t xid = be32(u), proc = be32(u + 20);
            if (proc == m_uiProc) {
                misbehave(fd, xid);
                return;
            }
            std::vector<uint32_t> res{0, 0, 0, 0}; // error 0 and zeros; create_link: link 0, max 0
            if (proc == 10)
                res = {0, 1, 0, 4096};
            if (!sendAll(fd, replyRecord(xid, res)))
                return;
        }
    }

    void misbehave(int fd, uint32_t xid)
    {
        std::string burst;
        switch (m_eHow) {
        case ZeroFragments:
            burst.assign(16384, '\0');
            break;
        case WrongXid:
            for (int i = 0; i < 256; ++i)
                burst += replyRecord(xid + 1000 + static_cast<uint32_t>(i), {0, 0, 0});
            break;
        case EmptyReads:
            break;
        case HugeRecord:
            put32(&burst, 0x80000000u | (60u << 20));
            sendAll(fd, burst);
            while (!m_bStop)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        if (m_eHow == EmptyReads) {
            // Answers this read and every one after it at once, with nothing.
            uint32_t id = xid;
            for (;;) {
                if (m_bStop || !sendAll(fd, replyRecord(id, {0, 0, 0})))
                    return;
                unsigned char hdr[4];
                if (!readExact(fd, hdr, 4, 10000))
                    return;
                std::string rec(be32(hdr) & 0x7FFFFFFF, '\0');
                if (rec.size() < 4 || !readExact(fd, &rec[0], rec.size(), 10000))
                    return;
                id = be32(reinterpret_cast<const unsigned char*>(rec.data()));
            }
        }
        while (!m_bStop && sendAll(fd, burst)) {
        }
    }

    EHostile m_eHow;
    uint32_t m_uiProc;
    std::atomic<bool> m_bStop{false};
    CTvTestTcpServer m_oServer;
};

} // namespace

class TstVisaAttack : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_pEnv = std::make_unique<TempWorkDir>();
        // No USB devices from the machine: only what a test configures is listed.
        qputenv("VANTREL_VISA_SYSFS_ROOT", m_pEnv->filePath(QStringLiteral("nosys")).toLocal8Bit());
    }
    void cleanup()
    {
        m_pConf.reset();
        qunsetenv("VANTREL_VISA_CONF");
        qunsetenv("VANTREL_VISA_SYSFS_ROOT");
        m_pEnv.reset();
    }

    void searchStaysBounded_data();
    void searchStaysBounded();
    void configurationRefusedClearly_data();
    void configurationRefusedClearly();
    void refusedBlockLeavesSessionUsable_data();
    void refusedBlockLeavesSessionUsable();
    void vxi11PeerCannotHoldCall_data();
    void vxi11PeerCannotHoldCall();
    void announcedRecordAllocatesNothing();

private:
    std::unique_ptr<TempWorkDir> m_pEnv;
    std::unique_ptr<TvVisaTestConf> m_pConf;
};

void TstVisaAttack::searchStaysBounded_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<QByteArray>("expr");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");

    const QByteArray few = "[resources]\n"
                           "rsrc = TCPIP0::127.0.0.2::inst0::INSTR\n"
                           "rsrc = TCPIP0::127.0.0.3::5025::SOCKET\n"
                           "rsrc = TCPIP0::127.0.0.4::inst1::INSTR\n";
    QTest::newRow("expression of 100,000 characters")
        << few << QByteArray("?*").repeated(50000) << int(VI_ERROR_INV_EXPR) << 0;
    QTest::newRow("expression one past the longest accepted")
        << few << (QByteArray("?").repeated(1024) + "*") << int(VI_ERROR_INV_EXPR) << 0;
    QTest::newRow("repeats that can only fail")
        << few << (QByteArray("?*").repeated(10) + "Z") << int(VI_ERROR_RSRC_NFOUND) << 0;
    QTest::newRow("repeats with a match at the end")
        << few << (QByteArray("?*").repeated(10) + "INSTR") << int(VI_SUCCESS) << 2;
    QTest::newRow("nested repeats") << few << QByteArray("((?*)*)*Z") << int(VI_ERROR_RSRC_NFOUND) << 0;
    QTest::newRow("repeated alternatives") << few << QByteArray("(?|??|?*)*::SOCKET") << int(VI_SUCCESS) << 1;
    QTest::newRow("group that may match nothing, repeated")
        << few << QByteArray("(|a)*TCPIP0?*") << int(VI_SUCCESS) << 3;

    QByteArray many = "[resources]\n";
    for (int i = 0; i < 200000; ++i)
        many += "rsrc = TCPIP0::10." + QByteArray::number(i / 65536) + "." +
                QByteArray::number(i / 256 % 256) + "." + QByteArray::number(i % 256) + "::5025::SOCKET\n";
    QTest::newRow("200,000 configured resources")
        << many << QByteArray("TCPIP?*SOCKET") << int(VI_SUCCESS) << 200000;
}

void TstVisaAttack::searchStaysBounded()
{
    QFETCH(QByteArray, conf);
    QFETCH(QByteArray, expr);
    QFETCH(int, status);
    QFETCH(int, count);
    m_pConf = std::make_unique<TvVisaTestConf>(conf);
    auto result = std::make_shared<SSearch>();
    // Before, these took from seconds to hours, or overflowed the stack.
    QVERIFY(returnsWithin(30000, [expr, result] { *result = search(expr); }));
    QCOMPARE(result->iRmStatus, VI_SUCCESS);
    QCOMPARE(result->iStatus, ViStatus(status));
    QCOMPARE(result->uiCount, ViUInt32(count));
}

void TstVisaAttack::configurationRefusedClearly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("resource line of 300,000 characters") << "longline";
    QTest::newRow("file of 40 MB") << "large";
}

void TstVisaAttack::configurationRefusedClearly()
{
    QFETCH(QString, kind);
    const QByteArray path = m_pEnv->filePath(QStringLiteral("visa.ini")).toLocal8Bit();
    const QByteArray good = "[resources]\nrsrc = TCPIP0::127.0.0.3::5025::SOCKET\n";
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(QString::fromLocal8Bit(path)));
    } else {
        QFile f(QString::fromLocal8Bit(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(good);
        if (kind == QLatin1String("longline"))
            f.write("rsrc = TCPIP0::" + QByteArray(300000, 'a') + "::INSTR\n");
        else
            QVERIFY(f.resize(40 << 20)); // zeros after the good lines
    }
    qputenv("VANTREL_VISA_CONF", path);

    auto result = std::make_shared<SSearch>();
    const bool returned = returnsWithin(
        10000, [result] { *result = search("?*"); },
        [path] {
            // A reader blocked on the pipe is let go by a writer that opens and closes it.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
    QVERIFY2(returned, "the configuration held viOpenDefaultRM");
    // The defaults are in use, and the caller is told the file was not loaded.
    QCOMPARE(result->iRmStatus, VI_WARN_CONFIG_NLOADED);
    QCOMPARE(result->iStatus, VI_ERROR_RSRC_NFOUND);
}

void TstVisaAttack::refusedBlockLeavesSessionUsable_data()
{
    QTest::addColumn<QByteArray>("badReply");
    QTest::addColumn<bool>("timedOut"); // read whole with the termination character, until the time-out
    QTest::newRow("nine-digit length, header refused") << QByteArray("#9999999999\n") << false;
    QTest::newRow("nine-digit length, read timed out") << QByteArray("#9999999999\n") << true;
    QTest::newRow("complete block abandoned after its header") << QByteArray("#15abcde\n") << false;
    QTest::newRow("block of line feeds abandoned") << QByteArray("#210ab\ncd\nef\n\n\n") << false;
    QTest::newRow("length beyond the data that follows") << QByteArray("#15ab\n") << false;
}

void TstVisaAttack::refusedBlockLeavesSessionUsable()
{
    QFETCH(QByteArray, badReply);
    QFETCH(bool, timedOut);
    const std::string bad(badReply.constData(), static_cast<size_t>(badReply.size()));
    CTvTestTcpServer server([bad](int fd) {
        std::string line;
        while (readLine(fd, &line))
            sendAll(fd, line == "Q1?" ? bad : std::string("1.5\n"));
    });
    m_pConf = std::make_unique<TvVisaTestConf>(QByteArray());
    CVisaTestSession s("TCPIP0::127.0.0.1::" + QByteArray::number(server.port()) + "::SOCKET", 300);
    QCOMPARE(s.openStatus(), VI_SUCCESS);

    QCOMPARE(s.write("Q1?\n"), VI_SUCCESS);
    QByteArray got;
    if (timedOut) {
        s.setAttribute(VI_ATTR_TERMCHAR_EN, VI_TRUE);
        QCOMPARE(s.read(256, &got), VI_ERROR_TMO);
        QCOMPARE(got, badReply);
    } else {
        // As the driver reads a block: '#', the digit count, the digits; then it refuses the length.
        s.setAttribute(VI_ATTR_TERMCHAR_EN, VI_FALSE);
        QVERIFY(s.read(1, &got) >= VI_SUCCESS && got == "#");
        QVERIFY(s.read(1, &got) >= VI_SUCCESS && got.size() == 1);
        const ViUInt32 digits = static_cast<ViUInt32>(got.at(0) - '0');
        QVERIFY(s.read(digits, &got) >= VI_SUCCESS);
        QCOMPARE(got, badReply.mid(2, static_cast<int>(digits)));
        s.setAttribute(VI_ATTR_TERMCHAR_EN, VI_TRUE);
    }
    // The next query gets its own reply.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(s.write("Q2?\n"), VI_SUCCESS);
        QCOMPARE(s.read(256, &got), VI_SUCCESS_TERM_CHAR);
        QCOMPARE(got, QByteArray("1.5\n"));
    }
}

void TstVisaAttack::vxi11PeerCannotHoldCall_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("proc");
    const struct
    {
        const char* name;
        EHostile how;
    } hows[] = {{"empty fragments", ZeroFragments}, {"wrong transaction ids", WrongXid}};
    const struct
    {
        const char* name;
        EProc proc;
    } procs[] = {{"viWrite", Write}, {"viRead", Read}, {"viClose", Destroy}};
    for (const auto& h : hows) {
        for (const auto& p : procs)
            QTest::addRow("%s, %s", h.name, p.name) << int(h.how) << int(p.proc);
    }
    QTest::newRow("empty answers, viRead") << int(EmptyReads) << int(Read);
}

void TstVisaAttack::vxi11PeerCannotHoldCall()
{
    QFETCH(int, how);
    QFETCH(int, proc);
    const ViUInt32 tmo = 500;
    CHostileVxi11 peer(static_cast<EHostile>(how), static_cast<uint32_t>(proc));
    m_pConf = std::make_unique<TvVisaTestConf>(
        "[host 127.0.0.1]\nvxi11_port = " + QByteArray::number(peer.port()) + "\n");
    // Shared with the call's thread, which may outlive the test when the peer holds it.
    auto s = std::make_shared<CVisaTestSession>("TCPIP0::127.0.0.1::inst0::INSTR", tmo);
    QCOMPARE(s->openStatus(), VI_SUCCESS);
    auto status = std::make_shared<ViStatus>(VI_SUCCESS);
    const auto call = [proc, s, status] {
        QByteArray got;
        if (proc == Write)
            *status = s->write("MEAS?\n");
        else if (proc == Read)
            *status = s->read(64, &got);
        else
            *status = s->close();
    };
    // The time-out plus a margin for a loaded machine and the sanitizers.
    QVERIFY2(returnsWithin(int(tmo) + 4000, call, [&peer] { peer.stop(); }),
             "the peer held the call past its time-out");
    if (proc == Destroy)
        QCOMPARE(*status, VI_SUCCESS);
    else
        QVERIFY2(*status == VI_ERROR_TMO || *status == VI_ERROR_IO, qPrintable(QString::number(*status, 16)));
    peer.stop();
}

void TstVisaAttack::announcedRecordAllocatesNothing()
{
    CHostileVxi11 peer(HugeRecord, Read);
    m_pConf = std::make_unique<TvVisaTestConf>(
        "[host 127.0.0.1]\nvxi11_port = " + QByteArray::number(peer.port()) + "\n");
    CVisaTestSession s("TCPIP0::127.0.0.1::inst0::INSTR", 1500);
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    const long before = procStatusKiB("VmRSS");
    auto status = std::make_shared<ViStatus>(VI_SUCCESS);
    std::thread reader([&s, status] {
        QByteArray got;
        *status = s.read(64, &got);
    });
    QThread::msleep(700); // the read now waits for the announced bytes
    const long during = procStatusKiB("VmRSS");
    reader.join();
    peer.stop();
    QCOMPARE(*status, VI_ERROR_TMO);
    QVERIFY2(during - before < 24 * 1024,
             qPrintable(QStringLiteral("%1 KiB more while waiting").arg(during - before)));
}

QTEST_GUILESS_MAIN(TstVisaAttack)
#include "tst_visa_attack.moc"
