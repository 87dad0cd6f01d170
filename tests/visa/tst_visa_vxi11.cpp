// VXI-11 (TCPIP INSTR) sessions of libvisa32 against a loopback VXI-11
// instrument with its own portmapper on a non-privileged port.
#include "CVisaTestSession.h"
#include "TvVisaTestEnv.h"
#include "TvVisaTestServers.h"
#include "visa.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace TvVisaTest;

namespace {

// Answers "*IDN?" and "LEN?<data>"; anything else with a query is echoed back.
std::string respond(const std::string& msg)
{
    // The line feed is part of the match: "*IDN?" without it falls through to the echo.
    if (msg == "*IDN?\n")
        return "Loopback,VX1,7,1.0\n";
    // The count covers the whole message, command and line feed included, so it shows whether the
    // server got every byte.
    if (msg.compare(0, 4, "LEN?") == 0)
        return std::to_string(msg.size()) + "\n";
    if (msg.find('?') != std::string::npos)
        return msg;
    return std::string();
}

// Directs the lookup to the server's own portmapper port instead of the standard 111. The text
// ends with a line feed because callers append further sections to it.
QByteArray portmapperConf(const CTvTestVxi11Server& srv)
{
    return "[host 127.0.0.1]\nportmapper_port = " + QByteArray::number(srv.portmapperPort()) + "\n";
}

} // namespace

// Where a test holds a server, a configuration and a CVisaTestSession, it declares them in that
// order: the configuration needs the server's port, and destruction in reverse ends the session
// while the server is still there.
class TstVisaVxi11 : public QObject
{
    Q_OBJECT

private slots:
    void queryThroughPortmapper_data();
    void queryThroughPortmapper();
    void configuredCorePortSkipsPortmapper();
    void portmapperOverUdp();
    void largeWriteIsChunked();
    void reads_data();
    void reads();
    void statusByteAndClear();
    void timeout_data();
    void timeout();
    void peerClose();
    void closeDestroysLink();
    void noPortmapper();
};

void TstVisaVxi11::queryThroughPortmapper_data()
{
    QTest::addColumn<QByteArray>("rsrc");
    QTest::addColumn<QByteArray>("device");
    QTest::newRow("default device") << QByteArray("TCPIP0::127.0.0.1::INSTR") << QByteArray("inst0");
    QTest::newRow("named device") << QByteArray("TCPIP0::127.0.0.1::gpib0,5::INSTR") << QByteArray("gpib0,5");
    // The alias leads to inst1, not to the inst0 of the default row, so falling back to the
    // default device would fail here.
    QTest::newRow("alias") << QByteArray("bench") << QByteArray("inst1");
}

void TstVisaVxi11::queryThroughPortmapper()
{
    QFETCH(QByteArray, rsrc);
    QFETCH(QByteArray, device);
    CTvTestVxi11Server srv(respond);
    TvVisaTestConf conf(portmapperConf(srv) + "[aliases]\nbench = TCPIP0::127.0.0.1::inst1::INSTR\n");
    CVisaTestSession s(rsrc);
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    // This is the name the server received when the link was created; the attribute read at the
    // end must report the same name on the client side.
    QCOMPARE(QByteArray::fromStdString(srv.lastDevice()), device);
    QCOMPARE(s.write("*IDN?\n"), VI_SUCCESS);
    QByteArray got;
    QCOMPARE(s.read(256, &got), VI_SUCCESS);
    QCOMPARE(got, QByteArray("Loopback,VX1,7,1.0\n"));
    char cls[VI_FIND_BUFLEN];
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_RSRC_CLASS, cls), VI_SUCCESS);
    QCOMPARE(QByteArray(cls), QByteArray("INSTR"));
    QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_TCPIP_DEVICE_NAME, cls), VI_SUCCESS);
    QCOMPARE(QByteArray(cls), device);
}

void TstVisaVxi11::configuredCorePortSkipsPortmapper()
{
    CTvTestVxi11Server srv(respond);
    // A portmapper port where nothing listens proves it is not asked.
    TvVisaTestConf conf(
        "[host 127.0.0.1]\nportmapper_port = 1\nvxi11_port = " + QByteArray::number(srv.corePort()) + "\n");
    CVisaTestSession s("TCPIP0::127.0.0.1::inst0::INSTR");
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    QCOMPARE(s.write("*IDN?\n"), VI_SUCCESS);
    QByteArray got;
    QCOMPARE(s.read(256, &got), VI_SUCCESS);
    QCOMPARE(got, QByteArray("Loopback,VX1,7,1.0\n"));
}

void TstVisaVxi11::portmapperOverUdp()
{
    CTvTestVxi11Server srv(respond);
    CTvTestUdpPortmapper pmap(srv.corePort()); // its port number has no TCP listener
    TvVisaTestConf conf("[host 127.0.0.1]\nportmapper_port = " + QByteArray::number(pmap.port()) + "\n");
    CVisaTestSession s("TCPIP0::127.0.0.1::inst0::INSTR");
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    // No TCP listener has this port, so the open can only have learned the core port over UDP. A
    // datagram may be sent more than once, hence at least one request.
    QVERIFY(pmap.requests() >= 1);
    QCOMPARE(s.write("*IDN?\n"), VI_SUCCESS);
    QByteArray got;
    QCOMPARE(s.read(256, &got), VI_SUCCESS);
    QCOMPARE(got, QByteArray("Loopback,VX1,7,1.0\n"));
}

void TstVisaVxi11::largeWriteIsChunked()
{
    // With 1024 bytes at most per write, the 3000-byte command goes out as 1024 + 1024 + 952.
    CTvTestVxi11Server srv(respond, 1024);
    TvVisaTestConf conf(portmapperConf(srv));
    CVisaTestSession s("TCPIP0::127.0.0.1::inst0::INSTR");
    const QByteArray cmd = "LEN?" + QByteArray(2995, 'x') + "\n"; // 3000 bytes
    QCOMPARE(s.write(cmd), VI_SUCCESS);
    QByteArray got;
    QCOMPARE(s.read(256, &got), VI_SUCCESS);
    QCOMPARE(got, QByteArray("3000\n"));
    // Three chunks; only the last one carries END.
    QCOMPARE(srv.writeFlags(), (std::vector<uint32_t>{0, 0, 0x08}));
}

// sizes, data and statuses run in parallel, one entry for each read, so they must have equal
// lengths within a row.
void TstVisaVxi11::reads_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("termEn");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<QByteArray>>("data");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<int>("segment");
    QTest::addColumn<bool>("twoFragments");
    const int M = VI_SUCCESS_MAX_CNT, T = VI_SUCCESS_TERM_CHAR, S = VI_SUCCESS;
    QTest::newRow("whole reply") << QByteArray("ABCDEFGHIJ?\n") << false << QList<int>{256}
                                 << QList<QByteArray>{"ABCDEFGHIJ?\n"} << QList<int>{S} << 0 << false;
    // The message has 12 bytes: two reads fill their 5 bytes and report the count, and the third
    // takes the last 2 and ends with the message.
    QTest::newRow("buffer full continues")
        << QByteArray("ABCDEFGHIJ?\n") << false << QList<int>{5, 5, 5}
        << QList<QByteArray>{"ABCDE", "FGHIJ", "?\n"} << QList<int>{M, M, S} << 0 << false;
    // The second read ends on a line feed that is also the end of the message, and the end of the
    // message wins: S, not T.
    QTest::newRow("termination character")
        << QByteArray("ab\ncd?\n") << true << QList<int>{256, 256} << QList<QByteArray>{"ab\n", "cd?\n"}
        << QList<int>{T, S} << 0 << false;
    QTest::newRow("termination off keeps line feeds")
        << QByteArray("ab\ncd?\n") << false << QList<int>{256} << QList<QByteArray>{"ab\ncd?\n"}
        << QList<int>{S} << 0 << false;
    // A 5-byte read is larger than a segment, so the client must go on asking until its count is
    // full or the message ends. A segment's end alone must not end the read.
    QTest::newRow("replies in 3-byte segments")
        << QByteArray("ABCDEFGHIJ?\n") << false << QList<int>{5, 256}
        << QList<QByteArray>{"ABCDE", "FGHIJ?\n"} << QList<int>{M, S} << 3 << false;
    // RPC over TCP lets one record come in several fragments; the client must join them before it
    // decodes the reply.
    QTest::newRow("replies in two fragments")
        << QByteArray("ABCDEFGHIJ?\n") << false << QList<int>{256} << QList<QByteArray>{"ABCDEFGHIJ?\n"}
        << QList<int>{S} << 0 << true;
}

void TstVisaVxi11::reads()
{
    QFETCH(QByteArray, query);
    QFETCH(bool, termEn);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<QByteArray>, data);
    QFETCH(QList<int>, statuses);
    QFETCH(int, segment);
    QFETCH(bool, twoFragments);
    CTvTestVxi11Server srv(respond);
    srv.setReplyShape(static_cast<size_t>(segment), twoFragments);
    TvVisaTestConf conf(portmapperConf(srv));
    CVisaTestSession s("TCPIP0::127.0.0.1::inst0::INSTR");
    viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, termEn ? VI_TRUE : VI_FALSE);
    QCOMPARE(s.write(query), VI_SUCCESS);
    for (int i = 0; i < sizes.size(); ++i) {
        QByteArray got;
        QCOMPARE(s.read(static_cast<ViUInt32>(sizes[i]), &got), static_cast<ViStatus>(statuses[i]));
        QCOMPARE(got, data[i]);
    }
}

void TstVisaVxi11::statusByteAndClear()
{
    CTvTestVxi11Server srv(respond);
    srv.setStatusByte(0x42);
    TvVisaTestConf conf(portmapperConf(srv));
    // The last read is meant to time out, so the short 200 ms keeps the test quick.
    CVisaTestSession s("TCPIP0::127.0.0.1::inst0::INSTR", 200);
    ViUInt16 stb = 0xFFFF;
    QCOMPARE(viReadSTB(s.vi(), &stb), VI_SUCCESS);
    QCOMPARE(stb, ViUInt16(0x42));
    // The server would echo this text, so a clear that dropped nothing would show up as "STALE?\n"
    // in the read below.
    QCOMPARE(s.write("STALE?\n"), VI_SUCCESS);
    QCOMPARE(viClear(s.vi()), VI_SUCCESS);
    QCOMPARE(srv.clears(), 1);
    QByteArray got;
    QCOMPARE(s.read(256, &got), VI_ERROR_TMO); // the cleared reply is gone
}

void TstVisaVxi11::timeout_data()
{
    QTest::addColumn<int>("tmo");
    QTest::addColumn<int>("deviceDelay");
    QTest::newRow("device reports 150 ms") << 150 << 0;
    QTest::newRow("device reports 600 ms") << 600 << 0;
    // The device holds its answer for 5000 ms, so here the client must give up by its own clock
    // after 300 ms.
    QTest::newRow("device never answers in time") << 300 << 5000;
}

void TstVisaVxi11::timeout()
{
    QFETCH(int, tmo);
    QFETCH(int, deviceDelay);
    CTvTestVxi11Server srv(respond);
    srv.setReplyDelay(deviceDelay);
    TvVisaTestConf conf(portmapperConf(srv));
    CVisaTestSession s("TCPIP0::127.0.0.1::inst0::INSTR", static_cast<ViUInt32>(tmo));
    QElapsedTimer t;
    t.start();
    QByteArray got;
    // Nothing was written before, so there is no reply to read and only the time-out can end the
    // call.
    QCOMPARE(s.read(256, &got), VI_ERROR_TMO);
    const qint64 ms = t.elapsed();
    // The lower bound catches a read that gives up early, the upper one a wait added on top of the
    // time-out: 300 ms passes from 250 to 350.
    QVERIFY2(ms >= tmo - 50 && ms <= tmo + 50, qPrintable(QString("time-out after %1 ms").arg(ms)));
    srv.setReplyDelay(0);
}

void TstVisaVxi11::peerClose()
{
    CTvTestVxi11Server srv(respond);
    srv.setCloseOnRead(true);
    TvVisaTestConf conf(portmapperConf(srv));
    CVisaTestSession s("TCPIP0::127.0.0.1::inst0::INSTR", 5000);
    QCOMPARE(s.write("*IDN?\n"), VI_SUCCESS);
    QElapsedTimer t;
    t.start();
    QByteArray got;
    QCOMPARE(s.read(256, &got), VI_ERROR_CONN_LOST);
    // Well below the session's 5000 ms time-out, so the loss must be noticed from the closed
    // connection and not by waiting.
    QVERIFY(t.elapsed() < 1000);
}

void TstVisaVxi11::closeDestroysLink()
{
    CTvTestVxi11Server srv(respond);
    TvVisaTestConf conf(portmapperConf(srv));
    // Plain handles are used because the test decides when each one closes and reads the server's
    // counters in between.
    ViSession rm = 0, vi = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    QCOMPARE(viOpen(rm, "TCPIP0::127.0.0.1::inst0::INSTR", VI_NULL, 1000, &vi), VI_SUCCESS);
    QCOMPARE(viClose(vi), VI_SUCCESS);
    QCOMPARE(srv.destroyedLinks(), 1);
    // vi now holds a second session that is deliberately not closed by itself.
    QCOMPARE(viOpen(rm, "TCPIP0::127.0.0.1::inst0::INSTR", VI_NULL, 1000, &vi), VI_SUCCESS);
    QCOMPARE(viClose(rm), VI_SUCCESS); // closes the session with it
    QCOMPARE(srv.destroyedLinks(), 2);
    // Two links made and two destroyed: no link is left open, and neither open made an extra one.
    QCOMPARE(srv.links(), 2);
}

void TstVisaVxi11::noPortmapper()
{
    unsigned short port;
    {
        // The server only lends its port number. When the scope ends it is gone, and the number
        // stands for a port where nothing listens.
        CTvTestTcpServer gone([](int) {});
        port = gone.port();
    }
    TvVisaTestConf conf("[host 127.0.0.1]\nportmapper_port = " + QByteArray::number(port) + "\n");
    ViSession rm = 0, vi = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    QElapsedTimer t;
    t.start();
    // The open time-out is just 5 ms, yet the status must be the one for a resource not found, not
    // a time-out.
    QCOMPARE(viOpen(rm, "TCPIP0::127.0.0.1::inst0::INSTR", VI_NULL, 5, &vi), VI_ERROR_RSRC_NFOUND);
    QVERIFY(t.elapsed() < 1000);
    viClose(rm);
}

QTEST_GUILESS_MAIN(TstVisaVxi11)
#include "tst_visa_vxi11.moc"
