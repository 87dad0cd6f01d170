// The simulated instruments' memory tables and calibration factors: names, points
// and their limits by instrument type, rename, the three forms of clear, the factor
// list, and that all of it outlives *RST.
#include "CPmSimFixture.h"
#include "CffdoTestSupport.h"

#include <QtTest>

#include <memory>

// One simulator serves the whole run and keeps its memory between cases, so init() has to put
// every instrument back before each row. Commands go straight to execute(), and a failure shows
// only in the error queue that SYST:ERR? reads.
class TstCffdoPmsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void commands_data();
    void commands();
    void pointLimits_data();
    void pointLimits();
    void memoryOutlivesReset();

private:
    QByteArray run(const QString& name, const QByteArray& msg) { return m_pSim->sim().execute(name, msg); }
    std::unique_ptr<CPmSimFixture> m_pSim;
};

void TstCffdoPmsim::initTestCase()
{
    // Started once. If this check fails, Qt Test skips the test functions instead of running them
    // against nothing.
    m_pSim = std::make_unique<CPmSimFixture>();
    QVERIFY2(m_pSim->start(kCffdoScenario), qPrintable(m_pSim->errorString()));
}

void TstCffdoPmsim::init()
{
    // A fresh memory for every row: names back to TABLE<n>, tables empty, factory factors.
    for (const QString& name : m_pSim->sim().instrumentNames()) {
        // MEM:CLE empties the points and restores the factory factors but leaves the names, which
        // is why the loop below defines all ten again.
        run(name, "MEM:CLE");
        for (int t = 1; t <= 10; ++t)
            run(name, "MEM:TABL" + QByteArray::number(t) + ":DEF \"TABLE" + QByteArray::number(t) + '"');
        // Empties the error queue, so that the first error a case reads comes from its own
        // commands.
        run(name, "*CLS");
    }
}

void TstCffdoPmsim::commands_data()
{
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("error");

    // The colon after the semicolon goes back to the root of the command tree. Without it the
    // second header would be looked up below MEM:TABL3, as the "lists" row does on purpose with
    // GAIN?.
    const QByteArray two = "MEM:TABL3:FREQ 1e9,2e9;:MEM:TABL3:GAIN 100,90";
    QTest::newRow("default name") << QByteArrayList{} << QByteArray("MEM:TABL7:DEF?")
                                  << QByteArray("\"TABLE7\"") << 0;
    QTest::newRow("name set") << QByteArrayList{"MEM:TABL2:DEF \"Cable_A\""} << QByteArray("MEM:TABL2:DEF?")
                              << QByteArray("\"Cable_A\"") << 0;
    // The letters A to T are 20 bytes, one more than fits. The name is refused as a whole, not cut
    // to 19, and the old one stays.
    QTest::newRow("name of 20 bytes refused")
        << QByteArrayList{"MEM:TABL2:DEF \"ABCDEFGHIJKLMNOPQRST\""} << QByteArray("MEM:TABL2:DEF?")
        << QByteArray("\"TABLE2\"") << -257;
    QTest::newRow("points") << QByteArrayList{two} << QByteArray("MEM:TABL3:FREQ:POIN?;:MEM:TABL3:GAIN:POIN?")
                            << QByteArray("2;2") << 0;
    QTest::newRow("lists") << QByteArrayList{two} << QByteArray("MEM:TABL3:FREQ?;GAIN?")
                           << QByteArray("1000000000,2000000000;100,90") << 0;
    // An empty list answers a single 0, which looks like one value; FREQ:POIN? is what tells an
    // empty table from a filled one.
    QTest::newRow("empty list") << QByteArrayList{} << QByteArray("MEM:TABL4:FREQ?") << QByteArray("0") << 0;
    // Tables are numbered 1 to 10, so 11 gives SCPI's header suffix error.
    QTest::newRow("table 11") << QByteArrayList{} << QByteArray("MEM:TABL11:FREQ:POIN?") << QByteArray()
                              << -114;
    QTest::newRow("move") << QByteArrayList{"MEM:TABL:MOVE \"TABLE3\",\"Horn_18G\""}
                          << QByteArray("MEM:TABL3:DEF?") << QByteArray("\"Horn_18G\"") << 0;
    QTest::newRow("move keeps the points") << QByteArrayList{two, "MEM:TABL:MOVE 'TABLE3','X'"}
                                           << QByteArray("MEM:TABL3:FREQ:POIN?") << QByteArray("2") << 0;
    // Names stay unique: taking the name of table 6 is refused and both tables keep theirs.
    QTest::newRow("move onto another table's name")
        << QByteArrayList{"MEM:TABL:MOVE \"TABLE3\",\"TABLE6\""}
        << QByteArray("MEM:TABL3:DEF?;:MEM:TABL6:DEF?") << QByteArray("\"TABLE3\";\"TABLE6\"") << -257;
    QTest::newRow("move of an unknown table")
        << QByteArrayList{"MEM:TABL:MOVE \"NOPE\",\"X\""} << QByteArray("MEM:TABL3:DEF?")
        << QByteArray("\"TABLE3\"") << -256;
    // A bare word is not string data in SCPI, hence the data type error -104 rather than the -256
    // of an unknown name.
    QTest::newRow("move without quotes") << QByteArrayList{"MEM:TABL:MOVE TABLE3,X"}
                                         << QByteArray("MEM:TABL3:DEF?") << QByteArray("\"TABLE3\"") << -104;
    // The channel keeps its choice through the rename, so the query answers with the new name and
    // not with a name that no table has.
    QTest::newRow("a channel's choice follows a move")
        << QByteArrayList{"SENS2:CORR:CSET2 \"TABLE3\"", "MEM:TABL:MOVE \"TABLE3\",\"Y\""}
        << QByteArray("SENS2:CORR:CSET2?") << QByteArray("\"Y\"") << 0;
    // Without a number, the clear goes to the table a channel has chosen, here table 3 through
    // SENS2; table 5 keeps its one point.
    QTest::newRow("clear the chosen table")
        << QByteArrayList{two, "MEM:TABL5:FREQ 1e9;:MEM:TABL5:GAIN 100", "SENS2:CORR:CSET2 \"TABLE3\"",
                          "MEM:CLE:TABL"}
        << QByteArray("MEM:TABL3:FREQ:POIN?;:MEM:TABL5:FREQ:POIN?") << QByteArray("0;1") << 0;
    // The chosen name belongs to no table, so nothing is cleared and the two points stay.
    QTest::newRow("clear without a chosen table")
        << QByteArrayList{two, "SENS1:CORR:CSET2 \"GONE\"", "MEM:CLE:TABL"}
        << QByteArray("MEM:TABL3:FREQ:POIN?") << QByteArray("2") << -256;
    QTest::newRow("clear one table by number")
        << QByteArrayList{two, "MEM:TABL5:FREQ 1e9", "MEM:CLE:TABL3"}
        << QByteArray("MEM:TABL3:FREQ:POIN?;:MEM:TABL5:FREQ:POIN?") << QByteArray("0;1") << 0;
    QTest::newRow("clear all") << QByteArrayList{two, "MEM:TABL5:FREQ 1e9", "MEM:CLE"}
                               << QByteArray("MEM:TABL3:FREQ:POIN?;:MEM:TABL5:FREQ:POIN?")
                               << QByteArray("0;0") << 0;
    QTest::newRow("factory factors") << QByteArrayList{} << QByteArray("MEM:TABL:CFAC?")
                                     << QByteArray("10000000,100,1010000000,99.95,2010000000,99.9") << 0;
    QTest::newRow("factors set") << QByteArrayList{"MEM:TABL:CFAC 1e9,98.5,2e9,97"}
                                 << QByteArray("MEM:TABL:CFACtor?")
                                 << QByteArray("1000000000,98.5,2000000000,97") << 0;
    // The first command leaves a known list. The second has three values, the last frequency
    // without a factor, and is dropped whole: neither its first pair nor an empty list takes the
    // place of 5 GHz, 95.
    QTest::newRow("odd number of factor values")
        << QByteArrayList{"MEM:TABL:CFAC 5e9,95", "MEM:TABL:CFAC 1e9,98.5,2e9"}
        << QByteArray("MEM:TABL:CFAC?") << QByteArray("5000000000,95") << -109;
}

void TstCffdoPmsim::commands()
{
    QFETCH(QByteArrayList, setup);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);
    QFETCH(int, error);
    for (const QByteArray& cmd : setup)
        run(QStringLiteral("peak1"), cmd);
    const QByteArray got = run(QStringLiteral("peak1"), query);
    // The factor list is long: its start is compared.
    QCOMPARE(got.left(reply.size()), reply);
    // The queue hands out its oldest entry first, so this is the first error of the setup or the
    // query, and 0 if there was none.
    const QByteArray err = run(QStringLiteral("peak1"), "SYST:ERR?");
    // The reply is the number, a comma and a text; the part before the comma is the number.
    QCOMPARE(err.left(err.indexOf(',')).toInt(), error);
}

void TstCffdoPmsim::pointLimits_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("error");
    QTest::newRow("type 1, 80") << "basic1" << 80 << 0;
    QTest::newRow("type 1, 81") << "basic1" << 81 << -223;
    QTest::newRow("type 4, 4000") << "peak1" << 4000 << 0;
    QTest::newRow("type 4, 4001") << "peak1" << 4001 << -223;
}

void TstCffdoPmsim::pointLimits()
{
    QFETCH(QString, instrument);
    QFETCH(int, points);
    QFETCH(int, error);
    QByteArrayList values;
    for (int i = 0; i < points; ++i)
        values << QByteArray::number(1e9 + i * 1e6, 'g', 12);
    run(instrument, "MEM:TABL1:FREQ " + values.join(','));
    const QByteArray err = run(instrument, "SYST:ERR?");
    QCOMPARE(err.left(err.indexOf(',')).toInt(), error);
    // A list over the limit is not cut to fit: the table, emptied by init(), still has 0 points.
    QCOMPARE(run(instrument, "MEM:TABL1:FREQ:POIN?").toInt(), error == 0 ? points : 0);
}

void TstCffdoPmsim::memoryOutlivesReset()
{
    const QString peak = QStringLiteral("peak1");
    run(peak, "MEM:TABL2:DEF \"Keep\";:MEM:TABL2:FREQ 1e9,2e9;:MEM:TABL:CFAC 1e9,90");
    run(peak, "*RST");
    // FREQ:POIN? has no leading colon and so stays below MEM:TABL2. The factors are compared in
    // full here, which also shows that setting two values replaced the whole factory list.
    QCOMPARE(run(peak, "MEM:TABL2:DEF?;FREQ:POIN?;:MEM:TABL:CFAC?"), QByteArray("\"Keep\";2;1000000000,90"));
}

QTEST_GUILESS_MAIN(TstCffdoPmsim)
#include "tst_cffdo_pmsim.moc"
