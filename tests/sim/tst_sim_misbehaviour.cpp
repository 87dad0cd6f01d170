// Each way an instrument can misbehave, seen from a client on both transports.

#include "CPmSimulator.h"
#include "SimTestClients.h"
#include "TvIeeeBlock.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Two instruments on separate loopback addresses. "m" starts without faults and is the one the
// tests disturb and restore; "slow" starts with a 300 ms reply delay and one queued error, so that
// scenarioAndControl() can check faults that come from the scenario itself.
const char* const g_szScenario = R"({
  "seed": 7, "deterministic": true,
  "instruments": [
    { "name": "m", "address": "127.0.0.5", "model": "R314Q", "serial": "MB0001",
      "channels": [ { "position": 1, "sensor": "R312QN", "serial": "S1" } ] },
    { "name": "slow", "address": "127.0.0.6", "model": "R313K", "serial": "MB0002",
      "channels": [ { "position": 1, "sensor": "R313K" } ],
      "misbehaviour": { "replyDelayMs": 300 },
      "errors": [ { "code": -330, "text": "Self-test failed" } ] }
  ]
})";

} // namespace

// Runs one simulator for the whole class and switches faults on instrument "m" through its C++
// interface while a network client watches the effect. The usual path is setMisbehaviour(),
// connectTo() for the transport of the data row, then a write and a timed read whose result shows
// the fault. All rows share the same instrument state, so init() removes the fault and empties the
// error queue before each of them. Settings are not reset there, and a test that changes one has
// to put it back.
class TstSimMisbehaviour : public QObject
{
    Q_OBJECT
private:
    CPmSimulator m_oSim;

    // Returns null when the connection fails, so callers check the pointer before using it. The
    // two clients report differently: the raw one returns true for success, the VXI-11 one returns
    // an error number with 0 for success.
    std::unique_ptr<ISimClient> connectTo(const QString& transport, const QString& name = QStringLiteral("m"))
    {
        const SPmSimEndpoint ep = m_oSim.endpoint(name);
        if (transport == QLatin1String("SOCKET")) {
            auto c = std::make_unique<CRawClient>();
            return c->open(ep.strAddress, ep.uiSocketPort) ? std::move(c) : nullptr;
        }
        auto c = std::make_unique<CVxi11Client>();
        return c->open(ep.strAddress, ep.uiVxi11Port) == 0 ? std::move(c) : nullptr;
    }
    // Whatever bytes arrive for one reply, even when they do not form a complete one.
    static QByteArray rawReply(ISimClient* c, int timeoutMs)
    {
        QByteArray r = c->read(timeoutMs);
        if (auto* raw = dynamic_cast<CRawClient*>(c))
            if (r.isEmpty())
                r = raw->pending();
        return r;
    }
    static void transports()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("SOCKET") << "SOCKET";
        QTest::newRow("VXI-11") << "VXI-11";
    }

private slots:
    void initTestCase()
    {
        QString err;
        QVERIFY2(m_oSim.loadScenarioJson(g_szScenario, &err), qPrintable(err));
        QVERIFY2(m_oSim.start(&err), qPrintable(err));
    }
    // QtTest calls this before every data row, not just once per test function. *CLS empties the
    // error queue but leaves settings such as the frequency alone.
    void init()
    {
        m_oSim.clearMisbehaviour(QStringLiteral("m"));
        m_oSim.execute(QStringLiteral("m"), "*CLS");
    }
    void cleanupTestCase() { m_oSim.stop(); }

    void replyDelay_data() { transports(); }
    void replyDelay()
    {
        QFETCH(QString, transport);
        SPmSimMisbehaviour mis;
        mis.iReplyDelayMs = 500;
        m_oSim.setMisbehaviour(QStringLiteral("m"), mis);
        auto c = connectTo(transport);
        QVERIFY(c);
        QElapsedTimer t;
        t.start();
        QVERIFY(c->write("*IDN?"));
        // 150 ms is well below the 500 ms delay. The read that gives up here must not cost the
        // reply, which is collected by the next read.
        QCOMPARE(c->read(150), QByteArray()); // not yet
        QByteArray r;
        // read() hands back only bytes, so the VXI-11 branch uses readOnce() to see the error
        // number and the reason bits too. Bit 4 is END, the mark that the message is complete. The
        // error starts at -2 so that an untouched variable cannot pass for success.
        if (auto* v = dynamic_cast<CVxi11Client*>(c.get())) {
            int e = -2;
            quint32 reason = 0;
            r = v->readOnce(4096, 3000, &e, &reason);
            QCOMPARE(e, 0);
            QCOMPARE(reason & 4, 4u);
        } else {
            r = c->read(3000);
        }
        QVERIFY(r.startsWith("Tarvek Technology,R314Q"));
        // The limit is 50 ms under the configured delay to allow for timer granularity.
        QVERIFY2(t.elapsed() >= 450, qPrintable(QString::number(t.elapsed())));
        // A command sent behind a late reply waits its turn.
        QVERIFY(c->write("SYST:ERR?"));
        QCOMPARE(c->read(3000), QByteArray("0,\"No Error\"\n"));
    }

    void noReply_data() { transports(); }
    void noReply()
    {
        QFETCH(QString, transport);
        SPmSimMisbehaviour mis;
        mis.bNoReply = true;
        m_oSim.setMisbehaviour(QStringLiteral("m"), mis);
        // The log is compared as a whole further down, so entries from earlier tests have to go
        // first.
        m_oSim.clearCommandLog();
        auto c = connectTo(transport);
        QVERIFY(c);
        QVERIFY(c->write("SENS1:FREQ 2e9;:SENS1:FREQ?"));
        QCOMPARE(c->read(400), QByteArray()); // the client times out
        // The log keeps the message as it was sent: two commands joined by ';' in one write give
        // one entry, not two.
        QCOMPARE(m_oSim.commands(QStringLiteral("m")),
                 QStringList{QStringLiteral("SENS1:FREQ 2e9;:SENS1:FREQ?")});
        m_oSim.clearMisbehaviour(QStringLiteral("m"));
        QCOMPARE(c->query("SENS1:FREQ?"), QByteArray("2000000000\n")); // the command still took effect
        // Puts the frequency back from 2 GHz, because init() sends only *CLS and later tests would
        // inherit the setting.
        m_oSim.execute(QStringLiteral("m"), "*RST");
    }

    void garbageReply_data() { transports(); }
    void garbageReply()
    {
        QFETCH(QString, transport);
        SPmSimMisbehaviour mis;
        mis.bGarbageReply = true;
        m_oSim.setMisbehaviour(QStringLiteral("m"), mis);
        auto c = connectTo(transport);
        QVERIFY(c);
        const QByteArray r = c->query("*IDN?");
        QVERIFY(r.size() > 2);
        QVERIFY(!r.contains("Tarvek"));
        // At least one byte must lie outside ASCII, and the text must not parse as a number
        // either, so a client cannot mistake the garbage for a reading.
        QVERIFY(std::any_of(r.begin(), r.end(), [](char ch) { return quint8(ch) >= 0x80; }));
        bool ok = true;
        r.trimmed().toDouble(&ok);
        QVERIFY(!ok);
    }

    void blockFaults_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<int>("fault");
        // Crosses both transports with both faults, giving four rows.
        for (const char* t : {"SOCKET", "VXI-11"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 truncated").arg(QLatin1String(t))))
                << QString::fromLatin1(t) << int(EPSBF_TRUNCATED);
            QTest::newRow(qPrintable(QStringLiteral("%1 oversized").arg(QLatin1String(t))))
                << QString::fromLatin1(t) << int(EPSBF_OVERSIZED);
        }
    }
    void blockFaults()
    {
        QFETCH(QString, transport);
        QFETCH(int, fault);
        SPmSimMisbehaviour mis;
        mis.iBlockFault = fault;
        m_oSim.setMisbehaviour(QStringLiteral("m"), mis);
        auto c = connectTo(transport);
        QVERIFY(c);
        QVERIFY(c->write("TRAC1?"));
        const QByteArray r = rawReply(c.get(), 800);
        QVERIFY(TvIeeeBlock::decodeFloats(r, true).isEmpty()); // a block reader cannot take it
        if (fault == EPSBF_TRUNCATED) {
            // "#9" announces nine length digits but only "20" follows, so the header itself is
            // incomplete and no data length can be derived from it.
            QCOMPARE(r, QByteArray("#920\n"));
        } else {
            QVERIFY2(r.startsWith("#43028"), r.left(8).constData());
            // The header promises 3028 bytes and 2004 arrive: 3028 - 2004 = 1024 missing. The size
            // counts 6 header characters, the data and the line feed.
            QCOMPARE(r.size(), 6 + 2004 + 1); // 1024 bytes short of what the header says
        }
        // Text replies are untouched.
        m_oSim.clearMisbehaviour(QStringLiteral("m"));
        // A new connection keeps leftovers of the broken block away from the text reply. The fault
        // is set again afterwards, so that the text query is answered while it is in force.
        auto c2 = connectTo(transport);
        m_oSim.setMisbehaviour(QStringLiteral("m"), mis);
        QVERIFY(c2->query("*IDN?").startsWith("Tarvek"));
    }

    void pushedError_data() { transports(); }
    void pushedError()
    {
        QFETCH(QString, transport);
        auto c = connectTo(transport);
        QVERIFY(c);
        QVERIFY(m_oSim.pushError(QStringLiteral("m"), -310, QStringLiteral("System error")));
        // Bit 2 of the status byte says that the error queue is not empty. Asking for the status
        // does not remove the entry, so it can still be read below.
        QCOMPARE(c->query("*STB?").toInt() & 0x04, 0x04);
        // VXI-11 can also fetch the status byte with a call of its own, outside the message
        // stream. Both ways have to agree.
        if (auto* v = dynamic_cast<CVxi11Client*>(c.get())) {
            quint32 stb = 0;
            QCOMPARE(v->readStb(&stb), 0);
            QCOMPARE(stb & 0x04, 0x04u);
        }
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("-310,\"System error\"\n"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("0,\"No Error\"\n"));
    }

    void closeAfter_data() { transports(); }
    void closeAfter()
    {
        QFETCH(QString, transport);
        SPmSimMisbehaviour mis;
        mis.iCloseAfter = 3;
        m_oSim.setMisbehaviour(QStringLiteral("m"), mis);
        auto c = connectTo(transport);
        QVERIFY(c);
        QVERIFY(c->query("*IDN?").startsWith("Tarvek"));
        // A command without a reply counts as a message too: query, setting and query make up the
        // three. 1e9 is the preset frequency, so nothing needs to be restored.
        QVERIFY(c->write("SENS1:FREQ 1e9"));
        QVERIFY(c->query("*IDN?").startsWith("Tarvek")); // the third message is still answered
        // The client may notice the close only after a while. Until then a query that gets no
        // answer is accepted as the same outcome, and the check is repeated for up to 3 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!c->isOpen() || c->query("*IDN?", 300).isEmpty(), 3000);
        QVERIFY(c->query("*IDN?", 300).isEmpty());
        // A new connection counts from zero again.
        auto c2 = connectTo(transport);
        QVERIFY(c2);
        QVERIFY(c2->query("*IDN?").startsWith("Tarvek"));
    }

    // The next reply goes out twice, as two messages: the second copy is
    // there to be read without another query; later replies come once.
    void doubleReplies_data() { transports(); }
    void doubleReplies()
    {
        QFETCH(QString, transport);
        SPmSimMisbehaviour mis;
        mis.iDoubleReplies = 1;
        m_oSim.setMisbehaviour(QStringLiteral("m"), mis);
        auto c = connectTo(transport);
        QVERIFY(c);
        const QByteArray idn = c->query("*IDN?");
        QVERIFY(idn.startsWith("Tarvek"));
        QCOMPARE(c->read(1000), idn);
        // The field is a countdown that the simulator lowers as it duplicates a reply: 1 before
        // the first query, 0 after it.
        QCOMPARE(m_oSim.misbehaviour(QStringLiteral("m")).iDoubleReplies, 0);
        QCOMPARE(c->query("SENS1:FREQ?").isEmpty(), false);
        QCOMPARE(c->read(200), QByteArray());
    }

    void refuseConnections_data() { transports(); }
    void refuseConnections()
    {
        QFETCH(QString, transport);
        SPmSimMisbehaviour mis;
        mis.bRefuseConnections = true;
        m_oSim.setMisbehaviour(QStringLiteral("m"), mis);
        const SPmSimEndpoint ep = m_oSim.endpoint(QStringLiteral("m"));
        if (transport == QLatin1String("SOCKET")) {
            CRawClient raw;
            // The refusal shows at different levels. On the raw port the TCP connection itself is
            // refused, while on VXI-11 opening the link comes back with a device error number.
            QVERIFY(!raw.open(ep.strAddress, ep.uiSocketPort, 1000));
            QCOMPARE(raw.error(), QAbstractSocket::ConnectionRefusedError);
        } else {
            CVxi11Client v;
            QCOMPARE(v.open(ep.strAddress, ep.uiVxi11Port), 3); // device not accessible
        }
        m_oSim.clearMisbehaviour(QStringLiteral("m"));
        auto c = connectTo(transport);
        QVERIFY(c);
        QVERIFY(c->query("*IDN?").startsWith("Tarvek"));
    }

    // Misbehaviour from the scenario is in force from the start; control JSON changes it later.
    void scenarioAndControl()
    {
        auto c = connectTo(QStringLiteral("SOCKET"), QStringLiteral("slow"));
        QVERIFY(c);
        QVERIFY(c->write("SYST:ERR?"));
        // 100 ms is shorter than the 300 ms delay from the scenario, so nothing may have arrived
        // yet.
        QCOMPARE(c->read(100), QByteArray());
        QCOMPARE(c->read(2000), QByteArray("-330,\"Self-test failed\"\n"));
        QString err;
        QVERIFY2(
            m_oSim.applyControlJson(
                R"({"instrument":"slow","clear":true,"pushError":{"code":-200,"text":"Execution error"}})",
                &err),
            qPrintable(err));
        QCOMPARE(m_oSim.misbehaviour(QStringLiteral("slow")).iReplyDelayMs, 0);
        // The 200 ms limit is below the former 300 ms delay, so an answer in time also proves that
        // the delay is gone.
        QCOMPARE(c->query("SYST:ERR?", 200), QByteArray("-200,\"Execution error\"\n"));
        QVERIFY(m_oSim.applyControlJson(R"({"instrument":"slow","noReply":true})", &err));
        QCOMPARE(c->query("*IDN?", 300), QByteArray());
        // Control messages are refused for an unknown instrument, an unknown fault value and an
        // unknown key; for the first, the error text has to name the instrument.
        QVERIFY(!m_oSim.applyControlJson(R"({"instrument":"nobody","noReply":true})", &err));
        QVERIFY(err.contains(QLatin1String("nobody")));
        QVERIFY(!m_oSim.applyControlJson(R"({"instrument":"slow","blockFault":"sideways"})", &err));
        QVERIFY(!m_oSim.applyControlJson(R"({"instrument":"slow","fly":true})", &err));
        // Without an "instrument" key the message is accepted too, and it reaches "slow": its
        // silence from the earlier control message ends.
        QVERIFY(m_oSim.applyControlJson(R"({"clear":true})", &err));
        QVERIFY(c->query("*IDN?").startsWith("Tarvek Technology,R313K"));
    }
};

QTEST_GUILESS_MAIN(TstSimMisbehaviour)
#include "tst_sim_misbehaviour.moc"
