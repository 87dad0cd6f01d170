// TCPIP SOCKET sessions of libvisa32 against loopback servers: message framing,
// time-outs, peer close, buffer-full continuation, attributes and threads.
#include "CVisaTestSession.h"
#include "TvVisaTestEnv.h"
#include "TvVisaTestServers.h"
#include "visa.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace TvVisaTest;

// Runs SOCKET sessions against small TCP servers on the loopback interface, each scripted by a
// lambda that reads lines from the connection and answers, stays silent, floods or hangs up. A
// test takes the port from its server, builds the resource name with rsrcOf() and checks both the
// bytes and the status of each read. Timing tests compare elapsed time with limits chosen to tell
// a correct wait from a wrong one. In most tests the server is created before the session, so the
// session is closed first when both go out of scope.
Q_DECLARE_METATYPE(std::string)

namespace {

// One expected read: the size asked for, the bytes that must come back and the status that goes
// with them. A list of these describes successive reads on one session.
struct SRead
{
    ViUInt32 uiSize;
    QByteArray baData;
    ViStatus iStatus;
};

// Answers every line with a fixed reply, sent in segments of 'chunk' bytes.
std::unique_ptr<CTvTestTcpServer> replyServer(const QByteArray& reply, size_t chunk)
{
    // Built with an explicit length, so the reply is taken whole whatever bytes it contains. The
    // lambda keeps its own copy, because the server outlives this call.
    const std::string r(reply.constData(), static_cast<size_t>(reply.size()));
    return std::make_unique<CTvTestTcpServer>([r, chunk](int fd) {
        std::string line;
        // Goes on until readLine fails, so one connection can ask several times. A chunk of 0
        // means the whole reply is sent as one segment.
        while (readLine(fd, &line))
            sendSplit(fd, r, chunk ? chunk : r.size(), 2);
    });
}

QByteArray rsrcOf(unsigned short port)
{
    return "TCPIP0::127.0.0.1::" + QByteArray::number(port) + "::SOCKET";
}

} // namespace

// Needed to use the list as a test data column and to fetch it again in framing().
Q_DECLARE_METATYPE(QList<SRead>)

class TstVisaSocket : public QObject
{
    Q_OBJECT

private slots:
    // The configuration is empty, so these tests depend on no entry in it and name their resources
    // in full.
    void init() { m_pConf = std::make_unique<TvVisaTestConf>(QByteArray()); }
    void cleanup() { m_pConf.reset(); }

    void framing_data();
    void framing();
    void timeout_data();
    void timeout();
    void shorterTimeoutAfterLongerOne();
    void timeoutHoldsWhileDataFloods_data();
    void timeoutHoldsWhileDataFloods();
    void peerCloseReportedAtOnce_data();
    void peerCloseReportedAtOnce();
    void attributes();
    void readStbAndClear();
    void formattedIo();
    void openRefused();
    void sessionsInParallelThreads();
    void closeWakesBlockedRead_data();
    void closeWakesBlockedRead();

private:
    std::unique_ptr<TvVisaTestConf> m_pConf;
};

void TstVisaSocket::framing_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("termEn");
    QTest::addColumn<int>("termChar");
    QTest::addColumn<QList<SRead>>("reads");

    // T means the message ended at the termination character, M that the requested count was
    // reached first. The termChar column holds character codes: 10 is line feed, 13 is carriage
    // return.
    const ViStatus T = VI_SUCCESS_TERM_CHAR;
    const ViStatus M = VI_SUCCESS_MAX_CNT;
    // A definite-length block: #, then 2 as the number of length digits, then 10 as the length.
    // The ten bytes that follow contain four line feeds, none of which may end the message; only
    // the one after the block does.
    const QByteArray block = QByteArray("#210") + QByteArray("ab\ncd\nef\n\n") + "\n";
    QTest::newRow("text line") << QByteArray("VALUE 1.5\n") << 0 << true << 10
                               << QList<SRead>{{256, "VALUE 1.5\n", T}};
    QTest::newRow("text in 1-byte segments")
        << QByteArray("VALUE 1.5\n") << 1 << true << 10 << QList<SRead>{{256, "VALUE 1.5\n", T}};
    // The first read must stop after ONE although TWO has already arrived, and keep the remainder
    // for the second read.
    QTest::newRow("two messages in one segment")
        << QByteArray("ONE\nTWO\n") << 0 << true << 10 << QList<SRead>{{256, "ONE\n", T}, {256, "TWO\n", T}};
    QTest::newRow("block with line feeds") << block << 0 << true << 10 << QList<SRead>{{256, block, T}};
    QTest::newRow("block split in 3-byte segments")
        << block << 3 << true << 10 << QList<SRead>{{256, block, T}};
    // The block starts after a space. Its length 5 covers a, b, c and the two line feeds between
    // them; the third line feed ends the message.
    QTest::newRow("block after a header")
        << QByteArray("CURV #15a\nb\nc\n") << 2 << true << 10 << QList<SRead>{{256, "CURV #15a\nb\nc\n", T}};
    // The block consists of three line feeds only. Text goes on after it, so the message ends at
    // the line feed after the 2, not right behind the block.
    QTest::newRow("block after a comma")
        << QByteArray("1,#13\n\n\n,2\n") << 0 << true << 10 << QList<SRead>{{256, "1,#13\n\n\n,2\n", T}};
    // The header gives 3 digits and the length 300, so the message is 5 + 300 + 1 = 306 bytes. In
    // segments of 7 bytes the block is spread over many receives, and the count has to carry on
    // across them.
    QTest::newRow("binary block of 300 bytes")
        << (QByteArray("#3300") + QByteArray(300, '\n') + "\n") << 7 << true << 10
        << QList<SRead>{{1024, QByteArray("#3300") + QByteArray(300, '\n') + "\n", T}};
    // Taken for a block header, #9 would call for nine length digits that never come, and the read
    // would time out.
    QTest::newRow("hash inside a quoted string")
        << QByteArray("\"#9\",1\n") << 0 << true << 10 << QList<SRead>{{256, "\"#9\",1\n", T}};
    // #0 announces a block without a length, so the first line feed is its end.
    QTest::newRow("indefinite block ends at the line feed")
        << QByteArray("#0abc\n") << 0 << true << 10 << QList<SRead>{{256, "#0abc\n", T}};
    // A # directly after a letter does not start a block. Read as one, it would wait for five
    // length digits.
    QTest::newRow("hash in the middle of a word is text")
        << QByteArray("A#5\n") << 0 << true << 10 << QList<SRead>{{256, "A#5\n", T}};
    // The 17 bytes come out as 5 + 5 + 7. Nothing is lost between reads, and only the last one
    // reaches the line feed.
    QTest::newRow("buffer full keeps the rest")
        << QByteArray("0123456789ABCDEF\n") << 0 << true << 10
        << QList<SRead>{{5, "01234", M}, {5, "56789", M}, {100, "ABCDEF\n", T}};
    // The first read ends after "#210ab", with eight bytes of the block to come. The next one
    // starts with a line feed that is still block data, so the position inside the block must be
    // remembered between reads.
    QTest::newRow("buffer full inside a block")
        << block << 0 << true << 10 << QList<SRead>{{6, block.left(6), M}, {256, block.mid(6), T}};
    // The fifth byte both fills the buffer and ends the message; the termination character takes
    // precedence over the full buffer.
    QTest::newRow("termination character at the buffer end")
        << QByteArray("ABCD\n") << 0 << true << 10 << QList<SRead>{{5, "ABCD\n", T}};
    // With termination off, line feeds are plain data and each read waits for its full count: 5 +
    // 7 = 12 bytes.
    QTest::newRow("termination off reads by count") << QByteArray("hello\nworld\n") << 4 << false << 10
                                                    << QList<SRead>{{5, "hello", M}, {7, "\nworld\n", M}};
    // With carriage return chosen, the line feed in the first message is ordinary text.
    QTest::newRow("other termination character")
        << QByteArray("a\nb\rc\r") << 0 << true << 13 << QList<SRead>{{256, "a\nb\r", T}, {256, "c\r", T}};
}

void TstVisaSocket::framing()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, chunk);
    QFETCH(bool, termEn);
    QFETCH(int, termChar);
    QFETCH(QList<SRead>, reads);

    auto server = replyServer(reply, static_cast<size_t>(chunk));
    CVisaTestSession s(rsrcOf(server->port()));
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    QCOMPARE(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, termEn ? VI_TRUE : VI_FALSE), VI_SUCCESS);
    QCOMPARE(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR, static_cast<ViAttrState>(termChar)), VI_SUCCESS);
    // A single query is sent; all the reads below share its one reply.
    QCOMPARE(s.write("Q?\n"), VI_SUCCESS);
    for (const SRead& r : reads) {
        QByteArray got;
        const ViStatus st = s.read(r.uiSize, &got);
        QCOMPARE(got, r.baData);
        QCOMPARE(st, r.iStatus);
    }
}

void TstVisaSocket::timeout_data()
{
    QTest::addColumn<int>("tmo");
    QTest::addColumn<bool>("termEn");
    QTest::addColumn<QByteArray>("partial");
    QTest::newRow("100 ms, silent") << 100 << true << QByteArray();
    QTest::newRow("400 ms, silent") << 400 << true << QByteArray();
    // With termination off the read waits for a count, which has to keep to the time-out as well.
    QTest::newRow("1000 ms, silent") << 1000 << false << QByteArray();
    QTest::newRow("300 ms, message without its end") << 300 << true << QByteArray("12.5");
    QTest::newRow("0 ms, immediate") << 0 << true << QByteArray();
}

void TstVisaSocket::timeout()
{
    QFETCH(int, tmo);
    QFETCH(bool, termEn);
    QFETCH(QByteArray, partial);
    // For the silent rows this is empty, so the server receives the query and sends nothing.
    const std::string p(partial.constData(), static_cast<size_t>(partial.size()));
    CTvTestTcpServer server([p](int fd) {
        std::string line;
        while (readLine(fd, &line))
            sendAll(fd, p);
    });
    CVisaTestSession s(rsrcOf(server.port()), static_cast<ViUInt32>(tmo));
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, termEn ? VI_TRUE : VI_FALSE);
    QCOMPARE(s.write("MEAS?\n"), VI_SUCCESS);
    QThread::msleep(20); // let a partial reply arrive before the clock starts
    QElapsedTimer t;
    t.start();
    QByteArray got;
    QCOMPARE(s.read(256, &got), VI_ERROR_TMO);
    const qint64 ms = t.elapsed();
    // Bytes that arrived before the time-out are handed over together with the error.
    QCOMPARE(got, partial);
    // For 300 ms the accepted range is 250 to 350 ms. In the 0 ms row only the upper limit has an
    // effect.
    QVERIFY2(ms >= tmo - 50 && ms <= tmo + 50, qPrintable(QString("time-out after %1 ms").arg(ms)));
}

// A read after one with a longer time-out must not wait the longer one.
void TstVisaSocket::shorterTimeoutAfterLongerOne()
{
    CTvTestTcpServer server([](int fd) {
        std::string line;
        if (readLine(fd, &line))
            sendAll(fd, "1\n");
        // Keeps the connection open without answering. If the handler returned here, the second
        // read could end with a lost connection in place of a time-out.
        while (readLine(fd, &line)) {
        }
    });
    CVisaTestSession s(rsrcOf(server.port()), 3000);
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    s.useLineFeed(true);
    QByteArray got;
    QCOMPARE(s.write("A?\n"), VI_SUCCESS);
    // This read completes under the 3000 ms time-out, so the session has used the long value
    // before it is shortened.
    QCOMPARE(s.read(256, &got), VI_SUCCESS_TERM_CHAR);
    QCOMPARE(viSetAttribute(s.vi(), VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
    QCOMPARE(s.write("B?\n"), VI_SUCCESS);
    QElapsedTimer t;
    t.start();
    QCOMPARE(s.read(256, &got), VI_ERROR_TMO);
    const qint64 ms = t.elapsed();
    // The upper limit is half the old time-out: generous for a 200 ms wait on a busy machine, yet
    // clearly below 3000 ms.
    QVERIFY2(ms >= 150 && ms <= 1500, qPrintable(QString("time-out after %1 ms").arg(ms)));
}

void TstVisaSocket::timeoutHoldsWhileDataFloods_data()
{
    QTest::addColumn<bool>("termEn");
    QTest::newRow("termination character on") << true;
    QTest::newRow("read by count") << false;
}

// A peer that sends without pause and never the message's end, into a read
// of 128 MiB with a 100 ms time-out: the read ends at its time-out with what
// has come, not once the buffer is full (a second and more under the
// sanitizers), however fast the bytes keep coming.
void TstVisaSocket::timeoutHoldsWhileDataFloods()
{
    QFETCH(bool, termEn);
    const int kTmoMs = 100;
    CTvTestTcpServer server([](int fd) {
        std::string line;
        // The flood starts only after the query, so it falls into the timed read.
        if (!readLine(fd, &line))
            return;
        // The chunk holds no line feed, so the row with termination on never finds an end either.
        const std::string chunk(64 * 1024, '7');
        QElapsedTimer t;
        t.start();
        // Until the client goes, at most for 20 s.
        while (t.elapsed() < 20000 && sendAll(fd, chunk)) {
        }
    });
    CVisaTestSession s(rsrcOf(server.port()), static_cast<ViUInt32>(kTmoMs));
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, termEn ? VI_TRUE : VI_FALSE);
    QCOMPARE(s.write("MEAS?\n"), VI_SUCCESS);
    QElapsedTimer t;
    t.start();
    QByteArray got;
    const ViStatus st = s.read(128 << 20, &got);
    const qint64 ms = t.elapsed();
    // The time is checked before the status, so a slow read reports how long it took and how much
    // it received.
    QVERIFY2(ms <= kTmoMs + 300, qPrintable(QString("read ended after %1 ms, %2 bytes").arg(ms).arg(got.size())));
    QCOMPARE(st, VI_ERROR_TMO);
    // What came is handed over with the time-out.
    QVERIFY(!got.isEmpty());
    // The server sends nothing but this character, so any other byte would mean that the buffer
    // holds something that was never received.
    QCOMPARE(got.count('7'), got.size());
}

void TstVisaSocket::peerCloseReportedAtOnce_data()
{
    QTest::addColumn<QByteArray>("lastWords");
    QTest::addColumn<bool>("termEn");
    QTest::newRow("close without a reply") << QByteArray() << true;
    QTest::newRow("close after part of a reply") << QByteArray("PARTIAL") << true;
    // With termination off the read still lacks 253 of its 256 bytes when the peer goes.
    QTest::newRow("close during a count read") << QByteArray("PAR") << false;
}

void TstVisaSocket::peerCloseReportedAtOnce()
{
    QFETCH(QByteArray, lastWords);
    QFETCH(bool, termEn);
    const std::string w(lastWords.constData(), static_cast<size_t>(lastWords.size()));
    CTvTestTcpServer server([w](int fd) {
        std::string line;
        // The handler serves one line and returns. The test counts on the connection closing at
        // that point.
        if (readLine(fd, &line))
            sendAll(fd, w);
    });
    // The time-out is five times the limit checked below, so a read that merely waited it out
    // cannot pass.
    CVisaTestSession s(rsrcOf(server.port()), 5000);
    viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, termEn ? VI_TRUE : VI_FALSE);
    QCOMPARE(s.write("BYE?\n"), VI_SUCCESS);
    QElapsedTimer t;
    t.start();
    QByteArray got;
    QCOMPARE(s.read(256, &got), VI_ERROR_CONN_LOST);
    QVERIFY2(t.elapsed() < 1000, "a closed connection must not wait for the time-out");
    // The last bytes before the close are not thrown away; they come with the error status.
    QCOMPARE(got, lastWords);
    // And stays lost.
    QCOMPARE(s.read(256, &got), VI_ERROR_CONN_LOST);
}

void TstVisaSocket::attributes()
{
    // The five bytes of this reply are what the count of waiting bytes is checked against further
    // down.
    auto server = replyServer("DATA\n", 0);
    CVisaTestSession s(rsrcOf(server->port()));
    const QByteArray rsrc = rsrcOf(server->port());
    char text[VI_FIND_BUFLEN];
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_RSRC_NAME, text), VI_SUCCESS);
    QCOMPARE(QByteArray(text), rsrc);
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_RSRC_CLASS, text), VI_SUCCESS);
    QCOMPARE(QByteArray(text), QByteArray("SOCKET"));
    ViUInt16 u16 = 0;
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_INTF_TYPE, &u16), VI_SUCCESS);
    QCOMPARE(u16, ViUInt16(VI_INTF_TCPIP));
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_INTF_NUM, &u16), VI_SUCCESS);
    QCOMPARE(u16, ViUInt16(0));
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_TCPIP_ADDR, text), VI_SUCCESS);
    QCOMPARE(QByteArray(text), QByteArray("127.0.0.1"));
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_TCPIP_PORT, &u16), VI_SUCCESS);
    QCOMPARE(u16, server->port());

    ViUInt32 tmo = 0;
    QCOMPARE(viSetAttribute(s.vi(), VI_ATTR_TMO_VALUE, 1234), VI_SUCCESS);
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_TMO_VALUE, &tmo), VI_SUCCESS);
    QCOMPARE(tmo, ViUInt32(1234));
    ViUInt8 term = 0;
    QCOMPARE(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR, '\r'), VI_SUCCESS);
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_TERMCHAR, &term), VI_SUCCESS);
    QCOMPARE(term, ViUInt8('\r'));
    ViBoolean en = VI_FALSE;
    QCOMPARE(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, &en), VI_SUCCESS);
    QCOMPARE(en, ViBoolean(VI_TRUE));
    // Only VI_TRUE and VI_FALSE are valid states here; 7 is refused and not treated as true.
    QCOMPARE(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, 7), VI_ERROR_NSUP_ATTR_STATE);
    // Two different refusals: this attribute is known but read-only, while the number in the next
    // check is not an attribute of the session at all.
    QCOMPARE(viSetAttribute(s.vi(), VI_ATTR_RSRC_NAME, 0), VI_ERROR_ATTR_READONLY);
    QCOMPARE(viSetAttribute(s.vi(), 0x3FFF7777, 0), VI_ERROR_NSUP_ATTR);

    // Bytes waiting are counted without being taken.
    QCOMPARE(s.write("Q?\n"), VI_SUCCESS);
    ViUInt32 avail = 0;
    // The reply takes time to arrive, so the count is polled, for about 500 ms at most. Each poll
    // also shows that asking does not consume data, since the count still reaches 5.
    for (int i = 0; i < 100 && avail < 5; ++i) {
        QThread::msleep(5);
        QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_ASRL_AVAIL_NUM, &avail), VI_SUCCESS);
    }
    QCOMPARE(avail, ViUInt32(5));
    // The character was set to carriage return above; this puts line feed back to match the reply.
    viSetAttribute(s.vi(), VI_ATTR_TERMCHAR, '\n');
    QByteArray got;
    // Two of the five bytes are taken, which ends the read by count and leaves three to be
    // reported.
    QCOMPARE(s.read(2, &got), VI_SUCCESS_MAX_CNT);
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_ASRL_AVAIL_NUM, &avail), VI_SUCCESS);
    QCOMPARE(avail, ViUInt32(3));
}

void TstVisaSocket::readStbAndClear()
{
    CTvTestTcpServer server([](int fd) {
        std::string line;
        while (readLine(fd, &line)) {
            // Only the status query gets a number, so a leftover reply cannot be mistaken for the
            // status byte.
            if (line == "*STB?")
                sendAll(fd, "72\n");
            else
                sendAll(fd, "STALE REPLY\n");
        }
    });
    CVisaTestSession s(rsrcOf(server.port()));
    QCOMPARE(s.write("JUNK?\n"), VI_SUCCESS);
    // Gives the reply time to arrive, so that viClear has something to drop.
    QThread::msleep(50);
    QCOMPARE(viClear(s.vi()), VI_SUCCESS); // the stale reply is dropped
    ViUInt16 stb = 0xFFFF;
    // A socket has no status byte of its own; the library sends *STB? and reads the number from
    // the answer. The test enables no termination character, so the call has to find the end of
    // that answer itself.
    QCOMPARE(viReadSTB(s.vi(), &stb), VI_SUCCESS);
    QCOMPARE(stb, ViUInt16(72));
}

void TstVisaSocket::formattedIo()
{
    // The echo makes each scan read back exactly what the print before it produced.
    CTvTestTcpServer server([](int fd) {
        std::string line;
        while (readLine(fd, &line))
            sendAll(fd, line + "\n");
    });
    CVisaTestSession s(rsrcOf(server.port()));
    // Sends "SET CH1 -7 1.25 1.5e+03", which the scan below turns back into the original values.
    QCOMPARE(viPrintf(s.vi(), "SET %s %d %.2f %5.1e\n", "CH1", -7, 1.25, 1500.0), VI_SUCCESS);
    char name[16] = {0}, unit[16] = {0};
    int i = 0;
    double d = 0, e = 0;
    // The width 15 leaves room for the terminating zero in the 16-byte buffers.
    QCOMPARE(viScanf(s.vi(), "SET %15s %d %lf %lf", name, &i, &d, &e), VI_SUCCESS);
    QCOMPARE(QByteArray(name), QByteArray("CH1"));
    QCOMPARE(i, -7);
    QCOMPARE(d, 1.25);
    QCOMPARE(e, 1500.0);
    // viQueryf: the write takes its arguments first, the read the rest of the list.
    int a = 0, b = 0;
    // %*d takes two arguments, the width 4 and the value 3, so the line sent is "Q    3,40 dBm".
    // If the star were not counted, all later arguments would be shifted by one and the scan would
    // store through the wrong ones.
    QCOMPARE(viQueryf(s.vi(), "Q %*d,%d %s\n", "Q %d,%d %15s", 4, 3, 40, "dBm", &a, &b, unit), VI_SUCCESS);
    QCOMPARE(a, 3);
    QCOMPARE(b, 40);
    QCOMPARE(QByteArray(unit), QByteArray("dBm"));
    char buf[64];
    QCOMPARE(viSPrintf(s.vi(), reinterpret_cast<ViPBuf>(buf), "%lu-%x", 12ul, 255u), VI_SUCCESS);
    QCOMPARE(QByteArray(buf), QByteArray("12-ff"));
    // VISA block conversions are not offered; %n never writes through a format.
    QCOMPARE(viPrintf(s.vi(), "%b", 3), VI_ERROR_NSUP_FMT);
    int n = 0;
    // The format is refused as a whole, so the status is an error even though the X before %n
    // could be printed.
    QCOMPARE(viPrintf(s.vi(), "X%n", &n), VI_ERROR_INV_FMT);
}

void TstVisaSocket::openRefused()
{
    // A port on which nobody listens: bind one and close it again.
    unsigned short port;
    {
        // The server exists only inside this block. Its port number is kept while its destructor
        // gives up the listening socket.
        CTvTestTcpServer gone([](int) {});
        port = gone.port();
    }
    ViSession rm = 0, vi = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    QElapsedTimer t;
    t.start();
    // The 5 is the open time-out in milliseconds. A refused connection is reported as a resource
    // that was not found.
    QCOMPARE(viOpen(rm, rsrcOf(port).constData(), VI_NULL, 5, &vi), VI_ERROR_RSRC_NFOUND);
    QVERIFY(t.elapsed() < 1000);
    QCOMPARE(vi, ViSession(VI_NULL));
    viClose(rm);
}

void TstVisaSocket::sessionsInParallelThreads()
{
    // Each connection echoes its lines; every thread checks it only gets its own answers.
    CTvTestTcpServer server([](int fd) {
        std::string line;
        while (readLine(fd, &line))
            sendAll(fd, line + "\n");
    });
    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    // The threads share one resource manager, but each opens a session of its own.
    const int kThreads = 6;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it; the other variables are captured by
        // reference and stay valid until the threads are joined below.
        threads.emplace_back([&, t] {
            ViSession vi = 0;
            if (viOpen(rm, rsrcOf(server.port()).constData(), VI_NULL, 2000, &vi) != VI_SUCCESS) {
                // The threads only count failures. The QCOMPARE macros return from the enclosing
                // function and belong in the test's own thread, so the check comes after the join.
                ++failures;
                return;
            }
            viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
            for (int i = 0; i < 200; ++i) {
                // Thread number and counter make each line unique, for example "T5:199", so an
                // answer meant for another session, or one that is late, does not compare equal.
                const QByteArray q = "T" + QByteArray::number(t) + ":" + QByteArray::number(i) + "\n";
                ViUInt32 n = 0;
                char buf[64];
                if (viWrite(vi, reinterpret_cast<ViConstBuf>(q.constData()), static_cast<ViUInt32>(q.size()),
                            &n) != VI_SUCCESS ||
                    viRead(vi, reinterpret_cast<ViPBuf>(buf), sizeof buf, &n) != VI_SUCCESS_TERM_CHAR ||
                    QByteArray(buf, static_cast<int>(n)) != q)
                    ++failures;
            }
            viClose(vi);
        });
    }
    // After the join the count is final and no thread uses rm any longer, so it can be closed.
    for (std::thread& th : threads)
        th.join();
    QCOMPARE(failures.load(), 0);
    viClose(rm);
}

void TstVisaSocket::closeWakesBlockedRead_data()
{
    QTest::addColumn<bool>("closeRm");
    QTest::newRow("close the session") << false;
    QTest::newRow("close its resource manager") << true;
}

void TstVisaSocket::closeWakesBlockedRead()
{
    QFETCH(bool, closeRm);
    CTvTestTcpServer server([](int fd) {
        std::string line;
        // The server reads but never answers, so no data can end the blocked read.
        while (readLine(fd, &line, 10000)) {
        }
    });
    // With an infinite time-out, only the close can wake the reader.
    CVisaTestSession s(rsrcOf(server.port()), VI_TMO_INFINITE);
    // Written by the reader thread and looked at only after join(), so it needs no lock.
    ViStatus readStatus = VI_SUCCESS;
    std::thread reader([&] {
        char buf[16];
        ViUInt32 n = 0;
        readStatus = viRead(s.vi(), reinterpret_cast<ViPBuf>(buf), sizeof buf, &n);
    });
    // Gives the reader time to get into viRead, so that the close meets a read already waiting.
    QThread::msleep(100);
    QElapsedTimer t;
    t.start();
    // Called from this thread while the other one is inside viRead. Closing the manager has to
    // reach the session and its waiting read too.
    QCOMPARE(viClose(closeRm ? s.rm() : s.vi()), VI_SUCCESS);
    reader.join();
    QVERIFY(t.elapsed() < 1000);
    // Any error status will do; what matters is that the read does not report success.
    QVERIFY(readStatus < 0);
    char buf[4];
    ViUInt32 n = 0;
    // In both rows the session id is dead afterwards, whether it was closed directly or through
    // its manager.
    QCOMPARE(viRead(s.vi(), reinterpret_cast<ViPBuf>(buf), sizeof buf, &n), VI_ERROR_INV_OBJECT);
}

QTEST_GUILESS_MAIN(TstVisaSocket)
#include "tst_visa_socket.moc"
