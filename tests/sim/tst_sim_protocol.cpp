// The simulator's SCPI vocabulary and its two transports, seen by a client over
// real loopback sockets: raw SCPI over TCP and the VXI-11 core channel.

#include "CPmSimFixture.h"
#include "SimTestClients.h"
#include "TvIeeeBlock.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QtEndian>

// Drives the simulated instruments as a client would, over raw TCP and VXI-11, and compares
// replies, error codes and binary blocks with fixed expectations. Most tests take a row from their
// data function, connect with connectTo(), send a command and then read SYST:ERR? to see what the
// exchange left behind. One fixture serves the whole class, so init() presets every instrument
// before each row. State that *RST does not touch, such as saved states and the overload counter,
// has to be handled by the test that uses it.
class TstSimProtocol : public QObject
{
    Q_OBJECT
private:
    CPmSimFixture m_oFix;
    // Must stay declared after m_oFix, since members are initialised in declaration order and this
    // one refers into the fixture.
    CPmSimulator& m_oSim = m_oFix.sim();

    // Returns null when the connection cannot be opened. For VXI-11 the device name of the
    // endpoint is passed along, because the link is opened by name and an unknown one is refused,
    // as vxi11CoreChannel() checks.
    std::unique_ptr<ISimClient> connectTo(const QString& transport, const QString& name)
    {
        const SPmSimEndpoint ep = m_oSim.endpoint(name);
        if (transport == QLatin1String("SOCKET")) {
            auto c = std::make_unique<CRawClient>();
            if (!c->open(ep.strAddress, ep.uiSocketPort))
                return nullptr;
            return c;
        }
        auto c = std::make_unique<CVxi11Client>();
        if (c->open(ep.strAddress, ep.uiVxi11Port, ep.strVxi11Device) != 0)
            return nullptr;
        return c;
    }
    // Calls add twice, once per transport, with the transport name and a row tag built from it:
    // the tag "trace" gives "SOCKET trace" and "VXI-11 trace". The prefix keeps the two rows apart
    // in the test output.
    static void addTransports(const char* tag, const std::function<void(const QString&, const QString&)>& add)
    {
        for (const char* t : {"SOCKET", "VXI-11"})
            add(QString::fromLatin1(t), QStringLiteral("%1 %2").arg(QLatin1String(t), QLatin1String(tag)));
    }
    static double toNum(const QByteArray& b)
    {
        bool ok;
        const double v = b.trimmed().toDouble(&ok);
        return ok ? v : qQNaN();
    }

private slots:
    void initTestCase() { QVERIFY2(m_oFix.start(), qPrintable(m_oFix.errorString())); }
    void init()
    {
        // Every test starts from preset instruments with empty error queues.
        for (const QString& n : m_oSim.instrumentNames()) {
            // *RST restores the settings and *CLS empties the error queue; neither does the work
            // of the other. The commands go straight to the simulator, so no connection is needed.
            m_oSim.execute(n, "*RST;*CLS");
            m_oSim.clearMisbehaviour(n);
        }
    }
    void cleanupTestCase() { m_oFix.stop(); }

    void vocabulary_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("instrument");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected"); // regular expression over the whole reply
        // The third column is a regular expression, so literal dots are escaped. The pulse values
        // fit together: in the AME:TIME row a period of 5e-05 s gives 20000 pulses per second, and
        // a width of 1e-05 s in that period gives a duty cycle of 20 percent. A row may set
        // something first and query it in the same message, since a setting adds nothing to the
        // reply. A trailing ';' adds no empty field either.
        const struct
        {
            const char *inst, *cmd, *re;
        } rows[] = {
            {"peak1", "*IDN?", "Tarvek Technology,R314Q,ZKPR014001,2\\.3\\.1"},
            {"peak1", "STAT:DEV:COND?", "38"},
            {"peak1", "SERV:SENS1:TYPE?", "R312QN"},
            {"peak1", "SERV:SENS3:SNUM?", "SN31203"},
            {"peak1", "SENS1:FREQ? MIN", "10000000"},
            {"peak1", "SENS1:FREQ? DEF", "1000000000"},
            {"peak1", "SENS2:AVER:COUN? MAX", "1048576"},
            {"peak1", "SENS1:SWE:APER?", "0\\.05"},
            {"peak1", "SENS1:DET:FUNC?", "AVER"},
            {"peak1", "SENS1:AVER:COUN:AUTO?", "1"},
            {"peak1", "TRAC1:UNIT?", "DBM"},
            {"peak1", "SENS1:BWID:VID?", "OFF"},
            {"peak1", "TRIG:SEQ1:SLOP?", "POS"},
            {"peak1", "TRIG:SEQ2:SOUR?", "IMM"},
            {"peak1", "TRIG2:MODE?", "2"},
            {"peak1", "INIT1:CONT?", "1"},
            {"peak1", "SENS1:SWE2:TIME?", "0\\.0001"},
            {"peak1", "SENS1:TRAC:X:SCAL:PDIV? MAX", "0\\.1"},
            {"peak1", "TRIG:SEQ1:LEV? MIN", "-40"},
            {"peak1", "PST1:CCDF:COUN? MIN", "1000000"},
            {"peak1", "PST1:CCDF:DATA:MAX? MAX", "50"},
            {"peak1", "SENS1:CORR:PULS:WIDT? DEF", "0\\.0001"},
            {"peak1", "CALC1:LIM:UPP? MAX", "200"},
            {"peak1", "CALC4:LIM:LOW?", "-90"},
            {"peak1", "UNIT1:POW?", "DBM"},
            {"peak1", "DISP:WIND2:NUM1:RES?", "3"},
            {"peak1", "CALC2:FEED1?", "POW:AVER"},
            {"peak1", "CALC2:MATH?", "\\(SENS2\\)"},
            {"peak1", "SENS1:CORR:CSET2:STAT?", "0"},
            {"peak1", "MEM:TABL3:DEF?", "\"TABLE3\""},
            {"peak1", ":SENS1:FREQ?;:SENS1:SWE:APER?;:SENS1:DET:FUNC?;", "1000000000;0\\.05;AVER"},
            {"peak1", ":DIAG:SETT? 100;:DIAG:SETT? 101;", "[-0-9.e+]+;[-0-9.e+]+"},
            {"peak1", "SENS1:FREQ?;SWE:APER?", "1000000000;0\\.05"}, // relative header path
            {"peak1", "SYST:ERR?", "0,\"No Error\""},
            {"peak1", "SYSTem:ERRor:NEXT?", "0,\"No Error\""},
            {"peak1", "*STB?", "0"},
            {"peak1", "*OPC?", "1"},
            {"peak1", "sense1:frequency?", "1000000000"},
            {"peak1", "FETC1?", "-12\\.\\d+"},
            {"peak1", "FETC2:REL?", "-9\\.\\d+"},
            {"peak1", "FETC1:ARR:AME:TIME?", "20000,5e-05,1e-05,4e-05,20,4e-08,6\\.4e-08,5e-06"},
            {"peak1", "FETC1:ARR:AME:POW?", "(-?[0-9.e+-]+,){6}-?[0-9.e+-]+"},
            {"peak1", "FETC1:ARR:AME:STAT?", "0,\\d+,-12\\.\\d+,-4\\.\\d+,-60"},
            {"peak1", "DIAG:SETT? 1500", "0"},
            {"peak1", "DIAG:SETT? 6000", "0"},
            {"peak1", "DIAG:SENS:TEMP?", "30125,27\\.5"},
            {"peak1", "DIAG:SETT? 1600", "3"},
            {"peak1", "DIAG:SETT? 1700", "1"},
            {"peak1", "TRAC1:MEAS:PULS1:AVER?", "9\\.91e\\+37"}, // statistics off
            {"peak1", "TRAC1:MEAS:POW:STAT 1;:TRAC1:MEAS:PULS1:AVER?;:TRAC1:MEAS:PULS20:PEAK?;",
             "-5\\.1;-4\\.7"},
            {"peak1", "TRAC2:MEAS:POW:STAT 1;:TRAC2:UNIT W;:TRAC2:MEAS:PULS3:PEAK?", "0\\.00053\\d+"},
            {"peak1", "TRAC3:MEAS:POW:STAT 1;:TRAC3:MEAS:PULS2:AVER?", "-999"}, // no pulse
            {"avg1", "DIAG:SETT? 1600", "0"},
            {"avg1", "DIAG:SETT? 1700", "0"},
            {"avg1", "*IDN?", "Tarvek Technology,R313K,ZKPR013001,1\\.4\\.0"},
            {"avg1", "STAT:DEV:COND?", "2"},
            {"avg1", "FETC1?", "-23\\.5"},
            {"avg1", "FETC1:DIFF?", "-999"}, // difference of a channel with itself: no power left
            {"dir1", "FETC1:DIR?", "10"},
            {"dir1", "FETC1:DIR:REL?", "10"},
            {"dir1", "SERV:SENS1:TYPE?", "R304D"},
            // Service pages: registers keep what was written, versions and
            // defaults read back, the service mode, serial number and MAC.
            {"peak1", "DIAG:SETT 1001, -5;:DIAG:SETT? 1001", "-5"},
            {"peak1", "DIAG:SETT? 1300", "CT-2\\.4\\.1"},
            {"peak1", "DIAG:SETT? 1404", "HISLIP-1\\.1"},
            {"peak1", "DIAG:SETT? 200", "0"},
            {"peak1", "DIAG:DEB 1;:DIAG:DEB?", "1"},
            {"dir1", "SERV:SNUM \"ZK0042\";:SERV:SNUM?", "ZK0042"},
            {"dir1", "SYST:COMM:LAN:CONF \"00:1a:2B:3C:4D:5E\",3;:SYST:COMM:LAN:MAC?", "00:1A:2B:3C:4D:5E"},
        };
        for (const auto& r : rows)
            addTransports(r.cmd, [&](const QString& t, const QString& tag) {
                // The instrument is part of the tag because commands such as *IDN? occur for more
                // than one of them, and equal tags could not be told apart.
                QTest::newRow(qPrintable(tag + QLatin1Char(' ') + QLatin1String(r.inst)))
                    << t << QString::fromLatin1(r.inst) << QString::fromLatin1(r.cmd)
                    << QString::fromLatin1(r.re);
            });
    }
    void vocabulary()
    {
        QFETCH(QString, transport);
        QFETCH(QString, instrument);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        auto c = connectTo(transport, instrument);
        QVERIFY(c);
        const QByteArray reply = c->query(command.toLatin1());
        QVERIFY2(reply.endsWith('\n'), reply.constData());
        // The group keeps an alternative in the expected text from escaping the anchors, so the
        // pattern covers the whole reply up to its line feed.
        const QRegularExpression re(QStringLiteral("^(?:%1)\n$").arg(expected));
        QVERIFY2(re.match(QString::fromLatin1(reply)).hasMatch(), reply.constData());
        // A correct reply is not enough; the command must not have queued an error on the way.
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("0,\"No Error\"\n"));
    }

    // Set, read back, refuse out-of-range values and keep the old one.
    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("error");
        // In a row with an error, the reply is the value that was in force before. The preset
        // frequency is 1000000000, so "SENS2:FREQ 1e12" is refused with -222 and the query still
        // gives that number. Where the suffix is the mistake, as in SENS4, the query looks at a
        // neighbouring channel to see that it was not changed instead. The last row sends a query
        // with a surplus parameter, which must yield an error and no reply.
        const struct
        {
            const char *set, *query, *reply;
            int error;
        } rows[] = {
            {"SENS2:FREQ 2.5GHz", "SENS2:FREQ?", "2500000000", 0},
            {"SENS2:FREQ 1e12", "SENS2:FREQ?", "1000000000", -222},
            {"SENS2:FREQ MAX", "SENS2:FREQ?", "4e+10", 0},
            {"SENS2:DET:FUNC NORM", "SENS2:DET:FUNC?", "NORM", 0},
            {"SENS2:DET:FUNC PEAK", "SENS2:DET:FUNC?", "AVER", -224},
            {"SENS2:AVER:STAT OFF", "SENS2:AVER:STAT?", "0", 0},
            {"SENS2:AVER:COUN 16", "SENS2:AVER:COUN?", "16", 0},
            {"SENS2:AVER:COUN", "SENS2:AVER:COUN?", "4", -109},
            {"SENS2:AVER:COUN abc", "SENS2:AVER:COUN?", "4", -104},
            {"TRAC2:UNIT W", "TRAC2:UNIT?", "W", 0},
            {"SENS2:BWID:VID MEDIUM", "SENS2:BWID:VID?", "MED", 0},
            {"TRIG:SEQ2:SOUR EXT", "TRIG:SEQ2:SOUR?", "EXT", 0},
            {"TRIG2:SOUR INT", "TRIG:SEQ2:SOUR?", "INT", 0},
            {"TRIG:SEQ2:DEL 5us", "TRIG:SEQ2:DEL?", "5e-06", 0},
            {"SENS2:SWE3:OFFS:TIME 2e-5", "SENS2:SWE3:OFFS:TIME?", "2e-05", 0},
            {"SENS2:SWE5:TIME 1e-5", "SENS2:SWE1:TIME?", "0.0001", -114},
            {"SENS4:FREQ 2e9", "SENS2:FREQ?", "1000000000", -241},
            {"CALC3:FEED1 'POW:PEAK ON SWEEP2'", "CALC3:FEED1?", "POW:PEAK ON SWEEP2", 0},
            {"CALC1:FEED1 'POW:RCO ON REVERSE'", "CALC1:FEED1?", "POW:AVER", -224},
            {"CALC1:FEED2 'POW:MIN ON SWEEP5'", "CALC1:FEED2?", "POW:AVER", -224},
            {"CALC1:FEED3 'POW:MIN'", "CALC1:FEED1?", "POW:AVER", -114},
            {"CALC2:MATH \"(SENS1)\"", "CALC2:MATH?", "(SENS1)", 0},
            {"UNIT4:POW W", "UNIT4:POW?", "W", 0},
            {"DISP:WIND1:NUM2:RES 4", "DISP:WIND1:NUM2:RES?", "4", 0},
            {"DISP:WIND1:NUM2:RES 5", "DISP:WIND1:NUM2:RES?", "3", -222},
            {"SENS2:CORR:CSET2 \"TABLE2\"", "SENS2:CORR:CSET2?", "\"TABLE2\"", 0},
            {"MEM:TABL2:FREQ 1e9,2e9,3e9", "MEM:TABL2:FREQ:POIN?", "3", 0},
            {"INIT:CONT:ALL OFF", "INIT3:CONT?", "0", 0},
            {"*RST", "SENS1:FREQ?", "1000000000", 0},
            {"SENS2:FREQ? 5", "SENS2:FREQ?", "1000000000", -108},
        };
        for (const auto& r : rows)
            addTransports(r.set, [&](const QString& t, const QString& tag) {
                QTest::newRow(qPrintable(tag))
                    << t << QString::fromLatin1(r.set) << QString::fromLatin1(r.query)
                    << QString::fromLatin1(r.reply) << r.error;
            });
    }
    void settingsRoundTrip()
    {
        QFETCH(QString, transport);
        QFETCH(QString, set);
        QFETCH(QString, query);
        QFETCH(QString, reply);
        QFETCH(int, error);
        auto c = connectTo(transport, QStringLiteral("peak1"));
        QVERIFY(c);
        QVERIFY(c->write(set.toLatin1()));
        // A refused command must stay silent. Any reply to it would be read here in place of the
        // answer to the query, and the comparison would fail.
        QCOMPARE(c->query(query.toLatin1()), reply.toLatin1() + '\n');
        const QByteArray err = c->query("SYST:ERR?");
        // Only the number before the comma is compared: "-222," followed by its text gives -222,
        // and the "No Error" entry gives 0.
        QCOMPARE(err.left(err.indexOf(',')).toInt(), error);
    }

    // A directional instrument has one set of inputs, named by the plain and
    // the directional form alike; it takes only the functions a direction has.
    void directionalInputs_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("error");
        // Set through one form and read through the other, which shows that both names lead to the
        // same stored input.
        QTest::newRow("directional form, plain reply") << "CALC2:DIR:FEED1 'POW:SWR ON REVERSE'"
                                                       << "CALC2:FEED1?"
                                                       << "POW:SWR ON REVERSE" << 0;
        QTest::newRow("plain form, directional reply") << "CALC3:FEED2 'POW:CCDF ON ABSORBE'"
                                                       << "CALC3:DIR:FEED2?"
                                                       << "POW:CCDF ON ABSORBE" << 0;
        // A refused function leaves the preset "POW:AVER ON FORWARD" in place, so the reply names
        // that and the code is -224.
        QTest::newRow("reverse has no CCDF") << "CALC1:DIR:FEED1 'POW:CCDF ON REVERSE'"
                                             << "CALC1:DIR:FEED1?"
                                             << "POW:AVER ON FORWARD" << -224;
        QTest::newRow("no gates here") << "CALC1:FEED1 'POW:PEAK ON SWEEP1'"
                                       << "CALC1:FEED1?"
                                       << "POW:AVER ON FORWARD" << -224;
    }
    void directionalInputs()
    {
        QFETCH(QString, set);
        QFETCH(QString, query);
        QFETCH(QString, reply);
        QFETCH(int, error);
        auto c = connectTo(QStringLiteral("SOCKET"), QStringLiteral("dir1"));
        QVERIFY(c);
        QVERIFY(c->write(set.toLatin1()));
        QCOMPARE(c->query(query.toLatin1()), reply.toLatin1() + '\n');
        const QByteArray err = c->query("SYST:ERR?");
        QCOMPARE(err.left(err.indexOf(',')).toInt(), error);
    }

    // Readouts move with the settings the way a meter's would.
    void readingsFollowSettings_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("query");
        // The expected values build on the signals of the simulated channels: channel 3 of peak1
        // carries a continuous wave at -20 dBm, channel 1 a pulse with a 20 percent duty cycle.
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("cw level") << ""
                                  << "FETC3?" << -20.0 << 1e-9;
        QTest::newRow("channel offset") << "SENS3:CORR:GAIN2 3;:SENS3:CORR:GAIN2:STAT ON"
                                        << "FETC3?" << -17.0 << 1e-9;
        // The offset is stored but not switched on, so it must not affect the reading.
        QTest::newRow("offset off") << "SENS3:CORR:GAIN2 3"
                                    << "FETC3?" << -20.0 << 1e-9;
        // Going from the preset 1 GHz to 11 GHz lowers the reading by 0.2 dB.
        QTest::newRow("frequency") << "SENS3:FREQ 11e9"
                                   << "FETC3?" << -20.2 << 1e-9;
        // -20 dBm is 0.01 mW, that is 1e-5 W.
        QTest::newRow("watts") << "UNIT3:POW W"
                               << "FETC3?" << 1e-5 << 1e-12;
        QTest::newRow("measurement gain") << "CALC3:GAIN 1.5;:CALC3:GAIN:STAT 1"
                                          << "FETC3?" << -18.5 << 1e-9;
        // The order matters: the reference is taken at -20 dBm, and only then does the 2 dB offset
        // raise the reading to -18 dBm. The difference to the reference is 2.
        QTest::newRow("relative dBm") << "CALC3:REL:AUTO ONCE;:SENS3:CORR:GAIN2 2;:SENS3:CORR:GAIN2:STAT 1"
                                      << "FETC3:REL?" << 2.0 << 1e-9;
        // In watts the relative value is a quotient instead of a difference: 3.0103 dB more power
        // is a factor of 2.
        QTest::newRow("relative W")
            << "UNIT3:POW W;:CALC3:REL:AUTO ONCE;:SENS3:CORR:GAIN2 3.0103;:SENS3:CORR:GAIN2:STAT 1"
            << "FETC3:REL?" << 2.0 << 1e-4;
        // In dBm a ratio is a subtraction: the peak of channel 1 at -4.7 minus the -20 of channel
        // 3 is 15.3.
        QTest::newRow("ratio") << "CALC1:MATH \"(SENS1/SENS3)\";:CALC1:FEED1 'POW:PEAK';:CALC1:FEED2 "
                                  "'POW:AVER';:SENS1:DET:FUNC NORM"
                               << "FETC1:RAT?" << 15.3 << 1e-9;
        QTest::newRow("peak of pulse") << "CALC1:FEED1 'POW:PEAK';:SENS1:DET:FUNC NORM"
                                       << "FETC1?" << -4.7 << 1e-9;
        // The average over the pulse itself is -5.1 dBm. With power present for 20 percent of the
        // time, 10 * log10(0.2) = -6.99 dB is added, which gives about -12.09.
        QTest::newRow("pulse average") << ""
                                       << "FETC1?" << -12.0896 << 1e-3;
        QTest::newRow("directional reverse") << "CALC1:DIR:FEED1 'POW:AVER ON REVERSE'"
                                             << "FETC1:DIR?" << -8.0 << 1e-9;
        // Forward is 10 dBm and reverse is -8 dBm, so the reverse wave is 18 dB down. The
        // reflection coefficient is 10^(-18/20) = 0.1259, and (1 + 0.1259) / (1 - 0.1259) = 1.288.
        QTest::newRow("directional swr") << "CALC1:DIR:FEED1 'POW:SWR ON REVERSE'"
                                         << "FETC1:DIR?" << 1.288 << 0.001;
    }
    void readingsFollowSettings()
    {
        QFETCH(QString, setup);
        QFETCH(QString, query);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        // The row name selects the instrument: a row meant for dir1 has to begin with
        // "directional", any other goes to peak1.
        const QString inst =
            QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("directional"))
                ? QStringLiteral("dir1")
                : QStringLiteral("peak1");
        auto c = connectTo(QStringLiteral("SOCKET"), inst);
        QVERIFY(c);
        if (!setup.isEmpty())
            QVERIFY(c->write(setup.toLatin1()));
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        const double v = toNum(c->query(query.toLatin1()));
        // For this row and the ratio row the value from the table is replaced by the calculation
        // behind it. The results agree with the table, -4.7 and 15.3, but a new number in the
        // table alone has no effect on the check.
        if (tag == QLatin1String("peak of pulse"))
            expected = -5.0 + 0.3;
        if (tag == QLatin1String("ratio"))
            expected = -4.7 - -20.0;
        QVERIFY2(qAbs(v - expected) <= tolerance,
                 qPrintable(QStringLiteral("%1 vs %2").arg(v).arg(expected)));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("0,\"No Error\"\n"));
    }

    void traceFollowsSettings_data()
    {
        QTest::addColumn<QString>("transport");
        addTransports("trace",
                      [](const QString& t, const QString& tag) { QTest::newRow(qPrintable(tag)) << t; });
    }
    void traceFollowsSettings()
    {
        QFETCH(QString, transport);
        auto c = connectTo(transport, QStringLiteral("peak1"));
        QVERIFY(c);
        const QByteArray reply = c->query("TRAC1?");
        QVERIFY(reply.startsWith("#42004"));
        // 501 samples of 4 bytes are 2004 bytes. "#4" says that four length digits follow, so the
        // header takes 6 characters, and a line feed closes the reply.
        QCOMPARE(reply.size(), 6 + 2004 + 1);
        QVector<double> v = TvIeeeBlock::decodeFloats(reply, true);
        QCOMPARE(v.size(), 501);
        const double top = *std::max_element(v.begin(), v.end());
        const double bottom = *std::min_element(v.begin(), v.end());
        QVERIFY2(qAbs(top - -4.7) < 0.1, qPrintable(QString::number(top)));
        QVERIFY2(qAbs(bottom - -60.0) < 0.1, qPrintable(QString::number(bottom)));
        // Returns the index of the first sample above the level, or -1 when none is.
        auto firstEdge = [](const QVector<double>& t, double level) {
            for (int i = 0; i < t.size(); ++i)
                if (t.at(i) > level)
                    return i;
            return -1;
        };
        const int edge = firstEdge(v, -30);
        // Zero would mean that the trace already starts inside a pulse, and -1 that there is no
        // pulse at all; neither gives an edge whose shift can be measured.
        QVERIFY(edge > 0);
        // 10 divisions of 10 us over 500 intervals: 0.2 us per sample; a 2 us later start
        // moves the edge 10 samples earlier.
        QVERIFY(c->write("SENS1:TRAC:OFFS:TIME 2e-6"));
        const int edge2 = firstEdge(TvIeeeBlock::decodeFloats(c->query("TRAC1?"), true), -30);
        // One sample of slack is allowed, because the edge can fall on either side of a sampling
        // point.
        QVERIFY2(qAbs(edge - 10 - edge2) <= 1, qPrintable(QStringLiteral("%1 -> %2").arg(edge).arg(edge2)));
        QVERIFY(c->write("TRAC1:UNIT W"));
        const QVector<double> w = TvIeeeBlock::decodeFloats(c->query("TRAC1?"), true);
        QCOMPARE(w.size(), 501);
        const double topW = *std::max_element(w.begin(), w.end());
        // -4.7 dBm is 10^(-0.47) = 0.3388 mW, or 3.388e-4 W.
        QVERIFY2(qAbs(topW - 3.388e-4) < 1e-5, qPrintable(QString::number(topW)));
        // An external trigger source without a trigger gives the flat empty trace.
        QVERIFY(c->write("TRAC1:UNIT DBM;:TRIG:SEQ1:SOUR EXT"));
        const QVector<double> e = TvIeeeBlock::decodeFloats(c->query("TRAC1?"), true);
        QCOMPARE(e.size(), 501);
        // An exact comparison works here: -70 can be represented in single precision without
        // rounding.
        QVERIFY(std::all_of(e.begin(), e.end(), [](double x) { return x == -70.0; }));
        // Normal trigger mode with the level above the pulse: nothing triggers either.
        QVERIFY(c->write("TRIG:SEQ1:SOUR INT;:TRIG1:MODE 1;:TRIG:SEQ1:LEV 10"));
        const QVector<double> n = TvIeeeBlock::decodeFloats(c->query("TRAC1?"), true);
        QVERIFY(!n.isEmpty() && std::all_of(n.begin(), n.end(), [](double x) { return x == -70.0; }));
        // -20 lies between the base at -60 and the top at -4.7, so the pulse crosses the trigger
        // level again and the next trace shows it.
        QVERIFY(c->write("TRIG:SEQ1:LEV -20"));
        // Both traces were read before the level was lowered: n is the flat one, v the first one
        // with the pulse.
        QVERIFY(*std::max_element(n.begin(), n.end()) < *std::max_element(v.begin(), v.end()));
        const QVector<double> t = TvIeeeBlock::decodeFloats(c->query("TRAC1?"), true);
        QVERIFY(*std::max_element(t.begin(), t.end()) > -10);
        // Average-only sensors have no trace: an error, and no reply.
        auto a = connectTo(transport, QStringLiteral("avg1"));
        QVERIFY(a->write("TRAC1?"));
        // The read has to time out before the error is fetched; this is how a wrongly sent trace
        // reply would be noticed.
        QCOMPARE(a->read(300), QByteArray());
        QCOMPARE(a->query("SYST:ERR?"), QByteArray("-221,\"Settings conflict\"\n"));
    }

    void blocksAndCurves()
    {
        auto c = connectTo(QStringLiteral("VXI-11"), QStringLiteral("peak1"));
        QVERIFY(c);
        const QVector<double> ccdf = TvIeeeBlock::decodeFloats(c->query("PST1:CCDF:DATA?"), true);
        QCOMPARE(ccdf.size(), 501);
        // The first point is the share of time at or above the lowest level, which is the 10 us
        // pulse in its 50 us period.
        QVERIFY(qAbs(ccdf.first() - 20.0) < 0.5); // duty cycle 20 %
        QVERIFY(ccdf.last() < 1.0);
        // A share of time above a level cannot grow as the level rises. The small allowance covers
        // rounding only.
        for (int i = 1; i < ccdf.size(); ++i)
            QVERIFY(ccdf.at(i) <= ccdf.at(i - 1) + 1e-9);
        // Gates: 4 x (average, peak, peak-to-average, minimum), little-endian.
        QVERIFY(c->write("SENS1:SWE1:OFFS:TIME 5e-6;:SENS1:SWE1:TIME 10e-6"));
        // The second argument selects the byte order: true for the trace and CCDF blocks, false
        // for these. The wrong one still decodes to the right count of floats, but with
        // meaningless values.
        const QVector<double> gates = TvIeeeBlock::decodeFloats(c->query("DIAG:SETT? 2000"), false);
        QCOMPARE(gates.size(), 16);
        QVERIFY2(qAbs(gates.at(1) - -4.7) < 0.1, qPrintable(QString::number(gates.at(1))));
        QVERIFY(gates.at(0) <= gates.at(1));
        // In dB the peak-to-average value is the difference of the two before it, within
        // single-precision rounding.
        QVERIFY(qAbs(gates.at(2) - (gates.at(1) - gates.at(0))) < 1e-3);
        const QVector<double> pulses = TvIeeeBlock::decodeFloats(c->query("DIAG:SETT? 3001"), false);
        QVERIFY(!pulses.isEmpty());
        // Each pulse contributes seven values, so any remainder would mean a record cut short.
        QCOMPARE(pulses.size() % 7, 0);
        // EEPROM image: block of exactly the asked length; directory with two entries.
        const QByteArray ee = c->query("DIAG:SETT? 2027, 500");
        QVERIFY(ee.startsWith("#3500"));
        QCOMPARE(ee.size(), 5 + 500 + 1);
        // The header "#3500" takes 5 characters, so this is byte 16 of the image, which holds the
        // number of directory entries.
        QCOMPARE(int(ee.at(5 + 16)), 2);
        QVERIFY(ee.size() <= 512); // the driver reads at most 512 bytes
    }

    // The multi-pulse block, the pulse statistics' limits, the overload counter
    // and the EEPROM contents a scenario gives.
    void supportWindowQueries()
    {
        auto c = connectTo(QStringLiteral("SOCKET"), QStringLiteral("peak1"));
        QVERIFY(c);
        // 20 pulses of rise, fall, width, period, off time, duty cycle, droop.
        QVector<double> v = TvIeeeBlock::decodeFloats(c->query("TRAC1:UNIT?;:DIAG:SETT? 3001").mid(4), false);
        // 20 pulses with 7 values each. Records are fixed in number, so a channel without pulses
        // sends the same count.
        QCOMPARE(v.size(), 140);
        const QVector<double> pulse{4e-8, 6.4e-8, 1e-5, 5e-5, 4e-5, 20.0, 0.2};
        // Checks the first and last record with a relative tolerance, since the values range from
        // 4e-8 to 20 and no single absolute limit would suit them all.
        for (int k : {0, 19})
            for (int i = 0; i < 7; ++i)
                QVERIFY2(
                    qAbs(v.at(7 * k + i) - pulse.at(i)) <= 1e-6 * qAbs(pulse.at(i)),
                    qPrintable(QStringLiteral("pulse %1 value %2: %3").arg(k).arg(i).arg(v.at(7 * k + i))));
        // Droop in percent of the top power on a linear trace.
        v = TvIeeeBlock::decodeFloats(c->query("TRAC1:UNIT W;:TRAC1:UNIT?;:DIAG:SETT? 3001").mid(2), false);
        // The droop of 0.2 dB leaves 10^(-0.02) = 0.9550 of the power, so 4.5007 percent is lost.
        QVERIFY2(qAbs(v.at(6) - 4.5007) < 1e-3, qPrintable(QString::number(v.at(6))));
        // A continuous wave has no pulse to show.
        v = TvIeeeBlock::decodeFloats(c->query("TRAC3:UNIT?;:DIAG:SETT? 3001").mid(4), false);
        QCOMPARE(v.size(), 140);
        for (double d : v)
            QVERIFY(d > 9e37);
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("0,\"No Error\"\n"));
        // Pulses 1 to 20 only; trace-capable sensors only.
        QVERIFY(c->write("TRAC1:MEAS:PULS21:AVER?"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("-114,\"Header suffix out of range\"\n"));
        auto a = connectTo(QStringLiteral("SOCKET"), QStringLiteral("avg1"));
        QVERIFY(a->write("TRAC1:MEAS:PULS1:AVER?"));
        QCOMPARE(a->query("SYST:ERR?"), QByteArray("-221,\"Settings conflict\"\n"));
        // The overload counter survives *RST and is cleared by writing 0.
        QVERIFY(c->write("*RST;:DIAG:SETT 1600, 0"));
        QCOMPARE(c->query("DIAG:SETT? 1600"), QByteArray("0\n"));
        // Restores the 3 that the vocabulary rows expect. The preset in init() would not bring it
        // back, because *RST leaves the counter alone.
        QVERIFY(c->write("DIAG:SETT 1600, 3"));
        // EEPROM of dir1: attenuation 30 dB, peak from -20, average from -30 dBm,
        // calibrated 25 MHz to 1 GHz (hundredths, kHz, little-endian).
        auto d = connectTo(QStringLiteral("SOCKET"), QStringLiteral("dir1"));
        // Without the 5 header characters, the offsets used below count from the start of the
        // image.
        const QByteArray img = d->query("DIAG:SETT? 2027, 500").mid(5);
        auto i16 = [&img](int off) { return qFromLittleEndian<qint16>(img.constData() + off); };
        auto u32 = [&img](int off) { return qFromLittleEndian<quint32>(img.constData() + off); };
        QCOMPARE(i16(1), qint16(3000));
        QCOMPARE(i16(4), qint16(-2000));
        QCOMPARE(i16(6), qint16(4400));
        QCOMPARE(i16(8), qint16(-3000));
        QCOMPARE(i16(10), qint16(4400));
        // The value stored at offset 24 is itself an offset, to the calibration section. The
        // frequencies follow there in kHz: 25000 is 25 MHz and 1000000 is 1 GHz.
        const int iCal = qFromLittleEndian<qint16>(img.constData() + 24);
        QCOMPARE(u32(iCal + 2), 25000u);
        QCOMPARE(u32(iCal + 6), 1000000u);
    }

    void singleTriggerFlag()
    {
        auto c = connectTo(QStringLiteral("SOCKET"), QStringLiteral("peak1"));
        QVERIFY(c);
        // With continuous triggering off, INIT1 starts a single measurement and the flag reads 1
        // until it has finished. All three commands go in one message, so no network round trip
        // lets the flag drop before it is read.
        QCOMPARE(c->query("INIT1:CONT OFF;:INIT1;:DIAG:SETT? 6000"), QByteArray("1\n"));
        // The macro evaluates its expression again on each attempt, so every poll sends a fresh
        // query.
        QTRY_COMPARE_WITH_TIMEOUT(c->query("DIAG:SETT? 6000"), QByteArray("0\n"), 2000);
        // Continuous triggering is still off from the first message. INIT1 raises the flag and
        // ABOR1 has to lower it at once, without waiting for the measurement to end.
        QCOMPARE(c->query("INIT1;:ABOR1;:DIAG:SETT? 6000"), QByteArray("0\n"));
        // In continuous mode INIT1 does not start a single measurement, so the flag stays 0.
        QCOMPARE(c->query("INIT1:CONT ON;:INIT1;:DIAG:SETT? 6000"), QByteArray("0\n"));
    }

    void errorQueue_data()
    {
        QTest::addColumn<QString>("transport");
        addTransports("errors",
                      [](const QString& t, const QString& tag) { QTest::newRow(qPrintable(tag)) << t; });
    }
    void errorQueue()
    {
        QFETCH(QString, transport);
        auto c = connectTo(transport, QStringLiteral("peak1"));
        QVERIFY(c);
        QVERIFY(c->write("BOGUS:HEADER 1"));
        QCOMPARE(c->query("*STB?").toInt() & 0x04, 0x04); // error available
        // Counting the entries does not remove them, whereas SYST:ERR? takes out the one it
        // returns.
        QCOMPARE(c->query("SYST:ERR:COUN?"), QByteArray("1\n"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("-113,\"Undefined header\"\n"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("0,\"No Error\"\n"));
        for (int i = 0; i < 40; ++i)
            QVERIFY(c->write("NOPE"));
        // The queue holds 30 entries. Of 40 errors the first 29 are kept, and the last place is
        // given to the overflow entry, so 29 reads return -113 and the thirtieth returns -350.
        QCOMPARE(c->query("SYST:ERR:COUN?"), QByteArray("30\n"));
        for (int i = 0; i < 29; ++i)
            QCOMPARE(c->query("SYST:ERR?"), QByteArray("-113,\"Undefined header\"\n"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("-350,\"Queue overflow\"\n"));
        // An undefined header does not stop the rest of the message: *CLS still runs and removes
        // the error that NOPE has just caused.
        QVERIFY(c->write("NOPE;*CLS"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("0,\"No Error\"\n"));
    }

    // Saved states: each step's message and its reply ("" for none) and the error
    // it leaves in the queue ("0" for none), in order.
    void savedStates_data()
    {
        // The list is flat and read in groups of three: message, reply, error code. Steps in a row
        // depend on each other. The catalog has 11 fields for slots 0 to 10, so ",,,STATE3,,,,,,,"
        // has three commas before slot 3 and seven after it. Slot 2 or 4 would move the name by
        // one comma.
        QTest::addColumn<QStringList>("steps");
        // clang-format off
        QTest::newRow("save, recall, catalog, free") << QStringList{
            "SENS1:FREQ 2GHz;*SAV 3",                  "",                  "0",
            "*RST;SENS1:FREQ?",                        "1000000000",        "0",
            "MEM:STAT:CAT?",                           ",,,STATE3,,,,,,,",  "0",
            "*RCL 3;SENS1:FREQ?",                      "2000000000",        "0",
            "SENS1:FREQ 3GHz;*SAV 10;:MEM:CLE STATE3", "",                  "0",
            "MEM:STAT:CAT?",                           ",,,,,,,,,,STATE10", "0",
            "*RCL 3",                                  "",                  "-221",
            "MEM:CLE \"state10\";:MEM:STAT:CAT?",      ",,,,,,,,,,",        "0"};
        // Slots 11 and -1 lie just outside the range 0 to 10, and clearing a free slot is an error
        // as well. The catalog at the end shows that none of these attempts stored anything.
        QTest::newRow("refused") << QStringList{
            "*SAV 11",                                 "",                  "-222",
            "*RCL -1",                                 "",                  "-222",
            "MEM:CLE STATE4",                          "",                  "-224",
            "MEM:STAT:CAT?",                           ",,,,,,,,,,",        "0"};
        // clang-format on
    }
    void savedStates()
    {
        QFETCH(QStringList, steps);
        const QString name = QStringLiteral("peak1");
        // Saved states survive the *RST in init(), so slots of an earlier run are freed here.
        // Clearing a slot that is already free queues an error, which is why *CLS comes last.
        m_oSim.execute(name, "MEM:CLE STATE3;:MEM:CLE STATE10;*CLS");
        // Steps by one group of three; the condition keeps the access to i + 2 inside the list.
        for (int i = 0; i + 2 < steps.size(); i += 3) {
            const QString reply = QString::fromLatin1(m_oSim.execute(name, steps.at(i).toLatin1()));
            const QString error = QString::fromLatin1(m_oSim.execute(name, "SYST:ERR?").split(',').value(0));
            // The message is put on both sides of the comparison so that a failure shows which
            // step went wrong.
            QCOMPARE(steps.at(i) + " -> " + reply + " | " + error,
                     steps.at(i) + " -> " + steps.at(i + 1) + " | " + steps.at(i + 2));
        }
    }

    // Blocks sent to the instrument may carry line feeds, ';' and quotes in their data.
    void blockInput_data()
    {
        QTest::addColumn<QString>("transport");
        addTransports("blocks in",
                      [](const QString& t, const QString& tag) { QTest::newRow(qPrintable(tag)) << t; });
    }
    void blockInput()
    {
        QFETCH(QString, transport);
        auto c = connectTo(transport, QStringLiteral("peak1"));
        QVERIFY(c);
        // The length is given explicitly because the data ends in a zero byte, where a plain
        // string constructor would stop.
        const QByteArray data("a\nb;c\"d'\n\x00", 10);
        // "#210" reads as two length digits, "10", followed by 10 bytes. The line feeds among them
        // must not end the message on the raw socket.
        QVERIFY(c->write("DIAG:DOWN:FM #h40000000,#210" + data));
        // "#15" announces 5 bytes, which are "a", a line feed, "b", ";" and "c". The *OPC? after
        // them is answered only if parsing resumes exactly behind the fifth byte, with the ';'
        // inside the data not taken for a separator.
        QVERIFY(c->write(":DIAG:DOWN:FM #h1e,#15" + data.left(5) + ";*OPC?"));
        QCOMPARE(c->read(3000), QByteArray("1\n"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("0,\"No Error\"\n"));
        // The 9 asks for nine length digits and three follow. The message has to end as an error;
        // if the instrument kept waiting for more, the next query would be swallowed.
        QVERIFY(c->write("DIAG:DOWN:FM #h10,#9999")); // length digits cut short
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("-161,\"Invalid block data\"\n"));
        QVERIFY(c->write("DIAG:DOWN:FM 12"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("-104,\"Data type error\"\n"));
        QVERIFY(c->query("*IDN?").startsWith("Tarvek"));
    }

    // Garbage from a client ends up in the error queue; the instrument keeps answering.
    void garbageNeverCrashes_data()
    {
        QTest::addColumn<QString>("transport");
        addTransports("garbage",
                      [](const QString& t, const QString& tag) { QTest::newRow(qPrintable(tag)) << t; });
    }
    void garbageNeverCrashes()
    {
        QFETCH(QString, transport);
        auto c = connectTo(transport, QStringLiteral("peak1"));
        QVERIFY(c);
        // A fixed seed gives the same messages on every run, so a failure can be repeated.
        QRandomGenerator rng(42);
        const QByteArrayList seeds{"SENS1:FREQ", "TRAC", "FETC",        ":",       ";",   "?",     "#", "\"",
                                   "'",          "*",    "DIAG:SETT? ", "SENS99:", "MIN", "1e999", ",", "\t"};
        for (int i = 0; i < 300; ++i) {
            QByteArray m;
            // The upper bound is exclusive: a message has 1 to 5 parts, and about one part in
            // three is 1 to 11 random bytes instead of a fragment from the list.
            const int parts = rng.bounded(1, 6);
            for (int k = 0; k < parts; ++k) {
                if (rng.bounded(3) == 0) {
                    QByteArray raw(rng.bounded(1, 12), '\0');
                    for (char& ch : raw)
                        ch = char(rng.bounded(256));
                    // A line feed would end the message early on the raw socket and make the two
                    // transports see different input.
                    raw.replace('\n', ' ');
                    m += raw;
                } else {
                    m += seeds.at(rng.bounded(seeds.size()));
                }
            }
            QVERIFY(c->write(m));
            if (m.contains('?'))
                c->read(20); // drain whatever a query produced
        }
        // Empties the queue and then drains late replies, so that the next error and the next
        // answer belong to the messages below and not to the random ones.
        QVERIFY(c->write("*CLS"));
        c->read(100);
        QVERIFY(c->write("\x01\x02\xff\xfe"));
        QCOMPARE(c->query("SYST:ERR?"), QByteArray("-102,\"Syntax error\"\n"));
        QVERIFY(c->query("*IDN?").startsWith("Tarvek Technology,R314Q"));
    }

    void vxi11CoreChannel()
    {
        const SPmSimEndpoint ep = m_oSim.endpoint(QStringLiteral("peak1"));
        // The portmapper maps the core program to the core port; unknown programs to 0.
        QCOMPARE(portmapperGetPort(ep.strAddress, ep.uiPortmapperPort, CVxi11Client::PROG, 1),
                 int(ep.uiVxi11Port));
        QCOMPARE(portmapperGetPort(ep.strAddress, ep.uiPortmapperPort, 100003, 3), 0);
        // Unknown device names are refused.
        CVxi11Client bad;
        // A positive result is a device error number, so the server answered the request and
        // turned it down.
        QVERIFY(bad.open(ep.strAddress, ep.uiVxi11Port, QStringLiteral("inst7")) > 0);

        CVxi11Client c;
        QCOMPARE(c.open(ep.strAddress, ep.uiVxi11Port), 0);
        QVERIFY(c.maxRecv() >= 1024);
        // Reads smaller than the reply come back in pieces: REQCNT, then END.
        QVERIFY(c.write("*IDN?"));
        quint32 stb = 0;
        QCOMPARE(c.readStb(&stb), 0);
        QCOMPARE(stb & 0x10, 0x10u); // message available
        int err;
        quint32 reason;
        // A request for 10 bytes returns "Tarvek Tec". Reason 1 means the count was reached; END
        // is missing, which tells the client that more is waiting.
        const QByteArray first = c.readOnce(10, 1000, &err, &reason);
        QCOMPARE(err, 0);
        QCOMPARE(reason, 1u);
        QCOMPARE(first, QByteArray("Tarvek Tec"));
        const QByteArray rest = c.readOnce(4096, 1000, &err, &reason);
        QCOMPARE(reason & 4, 4u);
        QCOMPARE(first + rest, QByteArray("Tarvek Technology,R314Q,ZKPR014001,2.3.1\n"));
        // Term character stops the read early.
        QVERIFY(c.write("*IDN?"));
        // The text up to and including the comma is returned, and reason bit 2 marks the
        // termination character as the cause. The remainder stays queued for the device_clear that
        // follows.
        const QByteArray upToComma = c.readOnce(4096, 1000, &err, &reason, ',');
        QCOMPARE(upToComma, QByteArray("Tarvek Technology,"));
        QCOMPARE(reason & 2, 2u);
        // device_clear drops the rest; a read then times out with error 15.
        QCOMPARE(c.clear(), 0);
        c.readOnce(4096, 200, &err, &reason);
        QCOMPARE(err, 15);
        // A message split over several writes runs once END arrives.
        QCOMPARE(c.writeRaw("*ID", false), 0);
        QCOMPARE(c.writeRaw("N?", true), 0);
        QVERIFY(c.read(1000).startsWith("Tarvek"));
        QCOMPARE(c.destroy(), 0);
        QCOMPARE(c.destroy(), 4); // invalid link
        // RPC level: other program numbers and garbage arguments are answered, not dropped.
        quint32 stat = 0;
        // The arguments begin with program, version and procedure. The link is already destroyed,
        // but the RPC connection underneath still serves calls.
        QVERIFY(c.rpc().call(100005, 1, 0, QByteArray(), 2000, &stat).isNull());
        QCOMPARE(stat, 1u); // PROG_UNAVAIL
        // Procedure 11 is device_write, whose arguments need far more than the two bytes given.
        QVERIFY(c.rpc().call(CVxi11Client::PROG, 1, 11, QByteArray("\0\0", 2), 2000, &stat).isNull());
        QCOMPARE(stat, 4u); // GARBAGE_ARGS
        QVERIFY(c.rpc().call(CVxi11Client::PROG, 1, 99, QByteArray(), 2000, &stat).isNull());
        QCOMPARE(stat, 3u); // PROC_UNAVAIL
        // Portmapper over UDP as well.
        QUdpSocket u;
        // Transaction 77 calls program 100000, the portmapper, in version 2 with procedure 3,
        // GETPORT. The four words added are program, version, protocol 6 for TCP and an unused
        // port.
        QByteArray call = CRpcTcp::callHeader(77, 100000, 2, 3);
        for (quint32 v : {CVxi11Client::PROG, 1u, 6u, 0u})
            CRpcTcp::put(call, v);
        u.writeDatagram(call, QHostAddress(ep.strAddress), ep.uiPortmapperPort);
        QTRY_VERIFY_WITH_TIMEOUT(u.hasPendingDatagrams(), 3000);
        QByteArray rep(int(u.pendingDatagramSize()), '\0');
        u.readDatagram(rep.data(), rep.size());
        // Six words come before the result in an accepted reply: transaction, message type, reply
        // status, two for the verifier and the accept status. Word 6 is therefore the port.
        QCOMPARE(int(u32At(rep, 6)), int(ep.uiVxi11Port));
    }
};

QTEST_GUILESS_MAIN(TstSimProtocol)
#include "tst_sim_protocol.moc"
