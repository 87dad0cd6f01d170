// Identification of instruments opened by resource text through libvisa32,
// against scripted raw-SCPI instruments on loopback: the table the driver
// builds, the exact commands the instrument received, in order, and the
// handling of bad replies (identification, channel mask, sensor type, ranges).

#include "CScriptedSearchInstr.h"
#include "CTvPmUsbDrv.h"
#include "TempWorkDir.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// One channel's expected range commands, by groups: G frequency, average count
// and offset; A aperture; T trace and gate; D trigger delay; L trigger level,
// holdoff and hysteresis; C CCDF count; X CCDF length; B burst width and period.
QStringList rangeCommands(int iPos, const QString& strGroups)
{
    // Templates are gathered in the order of the letters, and that order becomes part of the
    // expected result, because the tests compare whole command lists. "GAD" and "GDA" therefore
    // stand for different sequences.
    QStringList listQueries;
    for (const QChar c : strGroups) {
        switch (c.toLatin1()) {
        case 'G':
            listQueries << "SENS%d:FREQ?"
                        << "SENS%d:AVER:COUN?"
                        << "SENS%d:CORR:GAIN2?";
            break;
        case 'A':
            listQueries << "SENS%d:SWE:APER?";
            break;
        case 'T':
            listQueries << "SENS%d:TRAC:OFFS:TIME?"
                        << "SENS%d:TRAC:X:SCAL:PDIV?"
                        << "SENS%d:AVER2:COUN?"
                        << "SENS%d:SWE1:OFFS:TIME?"
                        << "SENS%d:SWE1:TIME?";
            break;
        case 'D':
            listQueries << "TRIG:SEQ%d:DEL?";
            break;
        case 'L':
            listQueries << "TRIG:SEQ%d:LEV?"
                        << "TRIG:SEQ%d:HOLD?"
                        << "TRIG:SEQ%d:HYST?";
            break;
        case 'C':
            listQueries << "PST%d:CCDF:COUN?";
            break;
        case 'X':
            listQueries << "PST%d:CCDF:DATA:MAX?";
            break;
        case 'B':
            listQueries << "SENS%d:CORR:PULS:WIDT?"
                        << "SENS%d:CORR:PULS:PER?";
            break;
        default:
            // A letter outside the known groups adds nothing, and an empty string gives an empty
            // list. The row for the unknown sensor type relies on the latter to expect no range
            // command.
            break;
        }
    }
    QStringList listCmds;
    for (QString q : listQueries) {
        // %d is a plain placeholder replaced as text, so one template serves every channel
        // position. iPos is the instrument's own position, counted from 1, not the driver's
        // channel id, which counts from 0.
        q.replace("%d", QString::number(iPos));
        // Each query is sent three times in the fixed order MIN, DEF, MAX. For example, "A" at
        // position 1 gives SENS1:SWE:APER? MIN, then DEF, then MAX, while "G" gives nine commands.
        listCmds << q + " MIN" << q + " DEF" << q + " MAX";
    }
    return listCmds;
}

// Everything one channel is asked while its instrument is opened: sensor type and serial number
// first, because the type decides which ranges follow. "GAD" makes 2 + 5 * 3 = 17 commands.
QStringList chanCommands(int iPos, const QString& strGroups)
{
    return QStringList{QStringLiteral("SERV:SENS%1:TYPE?").arg(iPos),
                       QStringLiteral("SERV:SENS%1:SNUM?").arg(iPos)} +
           rangeCommands(iPos, strGroups);
}

// A driver whose resource manager is open (the first search found nothing:
// the VISA configuration lists no resources).
struct SDriverFixture
{
    SDriverFixture()
    {
        QFile conf(dir.filePath("visa.ini"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[resources]\n");
        // The file must be closed before the driver searches, so that the section header is
        // flushed and can be read.
        conf.close();
        // Set before the driver is built and searches, so that the lookup uses this empty
        // configuration. The variable belongs to the process and is overwritten by each new
        // fixture.
        qputenv("VANTREL_VISA_CONF", dir.filePath("visa.ini").toLocal8Bit());
        drv = std::make_unique<CTvPmUsbDrv>();
        // This search has to run even though it finds nothing: without it openLANInstr() returns
        // M_ERROR_NO_INSTRUMENT and makes no connection, as openWithoutResourceManager() shows.
        // The status is kept so that a test can check it.
        iFirstStatus = drv->findAllInstr("USB[0-1]*::?*INSTR");
    }
    // Declared before drv, so it is destroyed after it: the driver can still write its closing log
    // lines while the directory exists.
    TempWorkDir dir;
    // Held by pointer so that a test can destroy the driver early and still use the directory, as
    // runningLogLines() does.
    std::unique_ptr<CTvPmUsbDrv> drv;
    int iFirstStatus = 0;
};

// Returns the driver's status, 0 for a recognised instrument. The Latin-1 copy is a temporary that
// lives until the call returns, so the pointer must not be kept beyond it.
int openScripted(CTvPmUsbDrv& drv, CScriptedSearchInstr& server)
{
    return drv.openLANInstr(server.resource().toLatin1().constData());
}

} // namespace

// Each test builds its own driver and scripted servers, opens the servers by resource text, then
// compares the driver's table and the server's received commands with the expected ones. Qt Test
// calls the private slots in order of declaration and runs a test once for each row of its _data
// function.
class TstDriverLan : public QObject
{
    Q_OBJECT

private slots:
    // The user-rights flag is global and changes which ranges are read, so it is reset before each
    // test and each data row.
    void init() { g_bAuthority = false; }
    // Runs even when a failed check leaves a test early, so a flag set to true does not leak out
    // of it.
    void cleanup() { g_bAuthority = false; }

    void recognisedInstrumentWithTwoChannels();
    void channelIdsAcrossInstruments();
    void rangesPerChannelType_data();
    void rangesPerChannelType();
    void authorityReadAtQueryTime();
    void rangeReplies_data();
    void rangeReplies();
    void intRangeReplies_data();
    void intRangeReplies();
    void badIdentification_data();
    void badIdentification();
    void unknownModelClosesSession();
    void silentInstrumentStaysOpen();
    void badChannelMask_data();
    void badChannelMask();
    void unknownSensorType();
    void openWithoutResourceManager();
    void openFailure();
    void runningLogLines();
};

// The full path for a good instrument: identification, channel mask, type and serial number of
// each channel, then its ranges. The later tests vary one step of this path.
void TstDriverLan::recognisedInstrumentWithTwoChannels()
{
    SDriverFixture f;
    QCOMPARE(f.iFirstStatus, M_ERROR_NO_INSTRUMENT);
    SScpiScript script;
    script.baIdn = "Tarvek Technology,QZVR314Q,zk01,2.1.0\n";
    script.baMask = "66\n"; // 0x42: positions 1 and 4
    script.mapType = {{1, "R314Q"}, {4, "R315TK"}};
    script.mapSerial = {{1, "S1"}, {4, "S4"}};
    // Only the three frequency replies are given here. The other range queries are answered by the
    // script's default replies, which the checks below expect as -5 for MIN, 1 for DEF and 5 for
    // MAX.
    script.mapReply = {
        {"SENS1:FREQ? MIN", "1.0E6\n"}, {"SENS1:FREQ? DEF", "1.0E9\n"}, {"SENS1:FREQ? MAX", "1.8E10\n"}};
    CScriptedSearchInstr server(script);
    // startListening() returns the port number, so zero means that the server could not listen.
    QVERIFY(server.startListening() != 0);

    QCOMPARE(openScripted(*f.drv, server), 0);
    // getDrvDevCnt() takes a selector: 0 counts all records, 1 the recognised instruments and 2
    // the unrecognised ones. Where nothing failed to open, the last two add up to the first.
    QCOMPARE(f.drv->getDrvDevCnt(0), 1);
    QCOMPARE(f.drv->getDrvDevCnt(1), 1);
    QCOMPARE(f.drv->getDrvDevCnt(2), 0);

    const STvPmInfo info = f.drv->m_mapPmInfo.value(0);
    QVERIFY(info.bValid);
    QVERIFY(!info.bConnected);
    QVERIFY(info.uiHandle != 0);
    QCOMPARE(info.strManufacturer, QStringLiteral("Tarvek Technology"));
    // The reply said QZVR314Q: the leading QZV is dropped from the stored model. The serial number
    // zk01 is stored in upper case, and the name joins model and serial number with a hyphen.
    QCOMPARE(info.strModel, QStringLiteral("R314Q"));
    QCOMPARE(info.strSerialNo, QStringLiteral("ZK01"));
    QCOMPARE(info.strVersion, QStringLiteral("2.1.0"));
    QCOMPARE(info.strName, QStringLiteral("R314Q-ZK01"));
    QCOMPARE(info.iHostType, 4);
    QCOMPARE(info.iRemoteWay, 2);
    QCOMPARE(info.strIpAddr, QStringLiteral("127.0.0.1"));
    QCOMPARE(info.iChanMask, 0x42);
    QCOMPARE(info.iFirstChan, 0);
    // Map keys count from 0 while the instrument counts from 1, so positions 1 and 4 become keys 0
    // and 3. The unused positions between them get no entry.
    QCOMPARE(info.mapChans.keys(), (QList<int>{0, 3}));
    const SSensorInfo s1 = info.mapChans.value(0);
    QCOMPARE(s1.strType, QStringLiteral("R314Q"));
    QCOMPARE(s1.strSerialNo, QStringLiteral("S1"));
    QCOMPARE(s1.strName, QStringLiteral("R314Q-S1"));
    QCOMPARE(s1.iChanType, 4);
    QVERIFY(s1.bConnected);
    const SSensorInfo s4 = info.mapChans.value(3);
    QCOMPARE(s4.strName, QStringLiteral("R315TK-S4"));
    QCOMPARE(s4.iChanType, 5);
    QCOMPARE(f.drv->getChannelInHost(3), 3);

    // Exactly these commands, in this order.
    const QStringList expected =
        QStringList{"*IDN?", "STAT:DEV:COND?"} + chanCommands(1, "GATDLCX") + chanCommands(4, "GAD");
    // Comparing the whole list also catches commands that are extra, missing or out of order. The
    // first channel has type 4 and gets all its groups; the second has type 5 and, without user
    // rights, only "GAD".
    QCOMPARE(server.commands(), expected);

    // Records and ranges of both channels.
    QVERIFY(f.drv->hasChanInSetts(0, 0));
    QVERIFY(f.drv->hasChanInSetts(0, 3));
    QVERIFY(f.drv->checkChanDataIsExist(0, 3));
    const SSettingsRange r1 = f.drv->getWholeSettsRange(0);
    QCOMPARE(r1.rChanFrequency.min, 1e6);
    QCOMPARE(r1.rChanFrequency.def, 1e9);
    QCOMPARE(r1.rChanFrequency.max, 1.8e10);
    QCOMPARE(r1.rChanAvgCount.min, -5);
    QCOMPARE(r1.rChanAvgCount.def, 1);
    QCOMPARE(r1.rChanAvgCount.max, 5);
    QCOMPARE(r1.rCcdfXLength.max, 5.0);
    QCOMPARE(r1.rBurstWidth.max, 1000.0); // not asked for type 4
    const SSettingsRange r4 = f.drv->getWholeSettsRange(3);
    QCOMPARE(r4.rTrigDelay.max, 5.0);
    QCOMPARE(r4.rTrigLevel.max, 200.0); // type 5 without user rights: no trace ranges
    QCOMPARE(r4.rTracXStart.min, -1000.0);
}

// Channel ids run on across instruments. One with a non-zero mask takes a block of four ids,
// however many channels it has, and a channel's id is the block's first id plus its position minus
// 1.
void TstDriverLan::channelIdsAcrossInstruments()
{
    SDriverFixture f;
    SScpiScript a;
    a.baMask = "66\n";
    a.mapType = {{1, "R314Q"}, {4, "R314Q"}};
    SScpiScript c; // recognised, no channels
    c.baIdn = "Tarvek Technology,R313,SN3,1\n";
    c.baMask = "0\n";
    SScpiScript d;
    d.baIdn = "Tarvek Technology,R312Q,SN4,1\n";
    d.baMask = "4\n"; // position 2
    d.mapType = {{2, "R312Q"}};
    CScriptedSearchInstr sa(a), sc(c), sd(d);
    QVERIFY(sa.startListening() && sc.startListening() && sd.startListening());

    QCOMPARE(openScripted(*f.drv, sa), 0);
    QCOMPARE(openScripted(*f.drv, sc), 0);
    QCOMPARE(openScripted(*f.drv, sd), 0);
    QCOMPARE(f.drv->getDrvDevCnt(0), 3);
    QCOMPARE(f.drv->getDrvDevCnt(1), 3);
    QCOMPARE(f.drv->m_mapPmInfo.value(0).iFirstChan, 0);
    // The first instrument uses only ids 0 and 3, yet the next block starts at 4: gaps inside a
    // block are not given to another instrument.
    QCOMPARE(f.drv->m_mapPmInfo.value(1).iFirstChan, 4);
    QCOMPARE(f.drv->m_mapPmInfo.value(1).iHostType, 1); // a bare short code
    QVERIFY(f.drv->checkPmHasNoChan(1));
    // The instrument without channels reserved nothing: the next one starts at 4.
    QCOMPARE(f.drv->m_mapPmInfo.value(2).iFirstChan, 4);
    // Position 2 in a block that starts at 4 gives 4 + 2 - 1 = 5. chan2host() leads back from 5 to
    // host 2, and getChannelInHost() to the offset 1 inside that host.
    QCOMPARE(f.drv->m_mapPmInfo.value(2).mapChans.keys(), QList<int>{5});
    QCOMPARE(f.drv->chan2host(5), 2);
    QCOMPARE(f.drv->getChannelInHost(5), 1);
    QCOMPARE(sd.commands().mid(0, 4),
             (QStringList{"*IDN?", "STAT:DEV:COND?", "SERV:SENS2:TYPE?", "SERV:SENS2:SNUM?"}));
    QCOMPARE(sd.commands().value(4), QStringLiteral("SENS2:FREQ? MIN"));
    QCOMPARE(sc.commands(), (QStringList{"*IDN?", "STAT:DEV:COND?"}));
}

void TstDriverLan::rangesPerChannelType_data()
{
    QTest::addColumn<QByteArray>("sensor");
    QTest::addColumn<bool>("authority");
    QTest::addColumn<QString>("groups");

    // One sensor model for each channel type, with the range groups expected without and with user
    // rights. The letters stand in the order in which the driver sends the groups.
    struct SRow
    {
        const char* sensor;
        const char* without;
        const char* with;
    };
    // User rights change only types 5, 7, 10 and 13, which then gain T and L. Type 7 turns from
    // "GADCB" into "GATDLCB": the new groups go to their usual places, not to the end.
    const SRow rows[] = {
        {"ZZZ", "", ""},                 // type 0: nothing
        {"QZVR31A", "G", "G"},           // 1
        {"R312A", "GATDLCX", "GATDLCX"}, // 2
        {"R313A", "GAD", "GAD"},         // 3
        {"R314A", "GATDLCX", "GATDLCX"}, // 4
        {"R315A", "GAD", "GATDL"},       // 5
        {"R316A", "GATDLCX", "GATDLCX"}, // 6
        {"R304A", "GADCB", "GATDLCB"},   // 7
        {"R301A", "GAD", "GAD"},         // 8
        {"R317A", "GAD", "GAD"},         // 9
        {"R325A", "GAD", "GATDL"},       // 10
        {"R326A", "GATDLCX", "GATDLCX"}, // 11
        {"R331A", "GAD", "GAD"},         // 12
        {"R333A", "GAD", "GATDL"},       // 13
        {"R335A", "GAD", "GAD"},         // 14
        {"R303A", "GADB", "GADB"},       // 15
        {"R305A", "GATDLB", "GATDLB"},   // 16
    };
    // Every entry becomes two rows, one for each state of the flag, so 17 sensors give 34 runs.
    for (const SRow& r : rows) {
        QTest::addRow("%s", r.sensor) << QByteArray(r.sensor) << false << QString::fromLatin1(r.without);
        QTest::addRow("%s with rights", r.sensor)
            << QByteArray(r.sensor) << true << QString::fromLatin1(r.with);
    }
}

void TstDriverLan::rangesPerChannelType()
{
    QFETCH(QByteArray, sensor);
    QFETCH(bool, authority);
    QFETCH(QString, groups);
    // Must be set before the instrument is opened, because the range queries are sent during the
    // open and the flag is read at that moment.
    g_bAuthority = authority;
    SDriverFixture f;
    SScpiScript script;
    script.baMask = "2\n";
    script.mapType = {{1, sensor}};
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QCOMPARE(openScripted(*f.drv, server), 0);
    QCOMPARE(server.commands(), QStringList({"*IDN?", "STAT:DEV:COND?"}) + chanCommands(1, groups));
}

void TstDriverLan::authorityReadAtQueryTime()
{
    SDriverFixture f;
    SScpiScript script;
    script.baMask = "2\n";
    script.mapType = {{1, "R315A"}};
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QCOMPARE(openScripted(*f.drv, server), 0);
    // 1000 is the default of this range: a type 5 channel opened without user rights was not asked
    // for its trace ranges, so no reply has replaced it.
    QCOMPARE(f.drv->getWholeSettsRange(0).rTracXStart.max, 1000.0);
    // Setting the flag later reads nothing by itself; a new query reads the trace ranges.
    g_bAuthority = true;
    QCOMPARE(f.drv->getWholeSettsRange(0).rTracXStart.max, 1000.0);
    // The server keeps all commands since it started. The count taken here lets mid() below show
    // only those that the new query sends.
    const int iBefore = server.commands().size();
    QVERIFY(M_StatusOk(f.drv->queryGenRange(0, EPCT_R315)));
    // queryGenRange() covers the frequency, aperture and trace groups only. The trigger groups D
    // and L, which an open with user rights also reads for type 5, are not sent by it.
    QCOMPARE(server.commands().mid(iBefore), rangeCommands(1, "GAT"));
    QCOMPARE(f.drv->getWholeSettsRange(0).rTracXStart.max, 5.0);
}

void TstDriverLan::rangeReplies_data()
{
    QTest::addColumn<QByteArray>("min");
    QTest::addColumn<QByteArray>("def");
    QTest::addColumn<QByteArray>("max");
    QTest::addColumn<double>("expMin");
    QTest::addColumn<double>("expDef");
    QTest::addColumn<double>("expMax");
    // Default of the aperture range: 0 / 1e9 / 0.
    QTest::newRow("numbers") << QByteArray("1E-5\n") << QByteArray("0.05\n") << QByteArray("2\n") << 1e-5
                             << 0.05 << 2.0;
    QTest::newRow("signed with blanks") << QByteArray("  +1.5e-3\n") << QByteArray("-0\n")
                                        << QByteArray("+7.25E+00\n") << 1.5e-3 << 0.0 << 7.25;
    // The defaults named above are in the order minimum, maximum, default, while these columns are
    // minimum, default, maximum. Unusable replies therefore expect 0, 0 and 1e9.
    QTest::newRow("empty replies") << QByteArray("\n") << QByteArray("\n") << QByteArray("\n") << 0.0 << 0.0
                                   << 1e9;
    QTest::newRow("non-numeric") << QByteArray("abc\n") << QByteArray("ON\n") << QByteArray("MAX\n") << 0.0
                                 << 0.0 << 1e9;
    // These texts can pass a number parser but give no finite value, so each field keeps its
    // default.
    QTest::newRow("not a number or infinite")
        << QByteArray("nan\n") << QByteArray("inf\n") << QByteArray("1e999\n") << 0.0 << 0.0 << 1e9;
    // The three replies are stored one by one with no check against each other, so code that uses
    // a range cannot rely on min being at most max.
    QTest::newRow("min above max kept")
        << QByteArray("9\n") << QByteArray("5\n") << QByteArray("1\n") << 9.0 << 5.0 << 1.0;
    // Reading stops at the first character that cannot continue the number. A decimal comma is not
    // accepted, so "4,5" gives 4.
    QTest::newRow("trailing text") << QByteArray("3.5 s\n") << QByteArray("4,5\n") << QByteArray("6;7\n")
                                   << 3.5 << 4.0 << 6.0;
    // A bad reply affects only its own field: the good default value 0.2 is stored although both
    // neighbours are kept.
    QTest::newRow("only some parse") << QByteArray("x\n") << QByteArray("0.2\n") << QByteArray("\n") << 0.0
                                     << 0.2 << 1e9;
    QTest::newRow("long reply") << QByteArray(3000, '1') + "\n"
                                << QByteArray("0.2\n") << QByteArray("4\n") << 0.0 << 0.2 << 4.0;
}

void TstDriverLan::rangeReplies()
{
    QFETCH(QByteArray, min);
    QFETCH(QByteArray, def);
    QFETCH(QByteArray, max);
    SDriverFixture f;
    SScpiScript script;
    script.baMask = "2\n";
    // Type 3 is asked for few groups but has the aperture in the middle, so the trigger delay read
    // after it can show whether the replies are still in step.
    script.mapType = {{1, "R313A"}};
    script.mapReply = {
        {"SENS1:SWE:APER? MIN", min}, {"SENS1:SWE:APER? DEF", def}, {"SENS1:SWE:APER? MAX", max}};
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QCOMPARE(openScripted(*f.drv, server), 0);
    const SSettingsRange r = f.drv->getWholeSettsRange(0);
    // A reply longer than the buffer (3000 digits) overflows a double: the
    // field keeps its value, and its tail is not taken for the next reply.
    QTEST(r.rChanAperture.min, "expMin");
    QTEST(r.rChanAperture.def, "expDef");
    QTEST(r.rChanAperture.max, "expMax");
    QCOMPARE(r.rTrigDelay.min, -5.0); // the queries after it still read their own replies
    QCOMPARE(r.rTrigDelay.max, 5.0);
    QCOMPARE(server.commands(), QStringList({"*IDN?", "STAT:DEV:COND?"}) + chanCommands(1, "GAD"));
}

void TstDriverLan::intRangeReplies_data()
{
    QTest::addColumn<QByteArray>("min");
    QTest::addColumn<QByteArray>("max");
    QTest::addColumn<int>("expMin");
    QTest::addColumn<int>("expMax");
    // Default of the average count range: 0 / 1000000000.
    QTest::newRow("integers") << QByteArray("1\n") << QByteArray("1024\n") << 1 << 1024;
    // Integer fields take the digits before the point: "1024.9" gives 1024 without rounding, and
    // in "+1.00E+00" the exponent is not looked at.
    QTest::newRow("real text read up to the point")
        << QByteArray("+1.00E+00\n") << QByteArray("1024.9\n") << 1 << 1024;
    // 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits. The expected
    // 1000000000 shows that a value out of range is dropped instead and the default stays.
    QTest::newRow("beyond 32 bits") << QByteArray("-99999999999\n") << QByteArray("4294967296\n") << 0
                                    << 1000000000;
    // Both ends of the int range are still accepted, so the limit check must include them.
    QTest::newRow("32-bit limits") << QByteArray("-2147483648\n") << QByteArray("2147483647\n") << INT_MIN
                                   << INT_MAX;
    QTest::newRow("empty and text") << QByteArray("\n") << QByteArray("many\n") << 0 << 1000000000;
}

void TstDriverLan::intRangeReplies()
{
    QFETCH(QByteArray, min);
    QFETCH(QByteArray, max);
    SDriverFixture f;
    SScpiScript script;
    script.baMask = "2\n";
    script.mapType = {{1, "QZVR31A"}};
    script.mapReply = {{"SENS1:AVER:COUN? MIN", min}, {"SENS1:AVER:COUN? MAX", max}};
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QCOMPARE(openScripted(*f.drv, server), 0);
    const SSettingsRange r = f.drv->getWholeSettsRange(0);
    QTEST(r.rChanAvgCount.min, "expMin");
    QTEST(r.rChanAvgCount.max, "expMax");
    // The DEF reply is not scripted, so the default reply 1 is stored even when the MIN and MAX
    // replies around it were refused.
    QCOMPARE(r.rChanAvgCount.def, 1);
    // The offset range read after it is intact (no neighbour overwritten).
    QCOMPARE(r.rChanOffset.min, -5.0);
    QCOMPARE(r.rChanOffset.max, 5.0);
    // Frequency is read before the average count and offset after it, so the two cover the fields
    // on both sides.
    QCOMPARE(r.rChanFrequency.max, 5.0);
}

void TstDriverLan::badIdentification_data()
{
    QTest::addColumn<QByteArray>("idn");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("version");

    QTest::newRow("plain") << QByteArray("Tarvek Technology,R314Q,SN7,1.0.1\n") << true << "R314Q"
                           << "SN7"
                           << "1.0.1";
    // Only the line feed ends a reply. A carriage return before it stays in the last field, here
    // the version.
    QTest::newRow("carriage return kept") << QByteArray("Tarvek,R314Q,SN7,1.0.1\r\n") << true << "R314Q"
                                          << "SN7"
                                          << "1.0.1\r";
    QTest::newRow("extra fields") << QByteArray("Tarvek,R314Q,SN7,1.0.1,opt1,opt2\n") << true << "R314Q"
                                  << "SN7"
                                  << "1.0.1";
    // A known model is enough to accept an instrument; the serial number and version may be
    // missing and are then stored empty.
    QTest::newRow("model only") << QByteArray("Tarvek,R314Q\n") << true << "R314Q"
                                << ""
                                << "";
    QTest::newRow("manufacturer only") << QByteArray("Tarvek\n") << false << ""
                                       << ""
                                       << "";
    QTest::newRow("empty line") << QByteArray("\n") << false << ""
                                << ""
                                << "";
    // Bytes above 0x7F are read as Latin-1. Upper-casing the serial number covers them too, so
    // 0xE9 becomes 0xC9, while the model and version keep their bytes.
    QTest::newRow("non-ASCII") << QByteArray("T\xe4rvek,R314Q\xb0,s\xe9n,1\xff\n") << true
                               << QString::fromLatin1("R314Q\xb0") << QString::fromLatin1("S\xc9N")
                               << QString::fromLatin1("1\xff");
    // 200 characters: the driver keeps the first 127; the rest of the reply
    // must not be taken for the reply to the channel mask query that follows.
    QTest::newRow("200 characters") << "Tarvek,R314Q,SN7," + QByteArray(183, 'v') + "\n"
                                    << true << "R314Q"
                                    << "SN7" << QString(110, 'v');
    // The 127 characters kept are all m, with no comma and so no model, and the instrument is
    // refused. In the row above, the text up to the third comma takes 17 characters, which leaves
    // 127 - 17 = 110 of the v.
    QTest::newRow("200 characters, model beyond") << QByteArray(190, 'm') + ",R314Q,SN7,1\n"
                                                  << false << ""
                                                  << ""
                                                  << "";
}

void TstDriverLan::badIdentification()
{
    QFETCH(QByteArray, idn);
    QFETCH(bool, valid);
    SDriverFixture f;
    SScpiScript script;
    script.baIdn = idn;
    script.baMask = "2\n";
    script.mapType = {{1, "R313A"}};
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QCOMPARE(openScripted(*f.drv, server), valid ? 0 : M_ERROR_NO_INSTRUMENT);
    QCOMPARE(f.drv->checkPmIsValid(0), valid);
    // A refused instrument still keeps its record and counts in the total; only the split between
    // recognised and unrecognised changes.
    QCOMPARE(f.drv->getDrvDevCnt(0), 1);
    QCOMPARE(f.drv->getDrvDevCnt(1), valid ? 1 : 0);
    QCOMPARE(f.drv->getDrvDevCnt(2), valid ? 0 : 1);
    const STvPmInfo info = f.drv->m_mapPmInfo.value(0);
    QTEST(info.strModel, "model");
    QTEST(info.strSerialNo, "serial");
    QTEST(info.strVersion, "version");
    if (valid) {
        // The right mask after a 200-character identification proves that the tail of that reply
        // was discarded before the next one was read.
        QCOMPARE(info.iChanMask, 0x02);
        QCOMPARE(info.mapChans.value(0).iChanType, 3);
        QCOMPARE(server.commands(), QStringList({"*IDN?", "STAT:DEV:COND?"}) + chanCommands(1, "GAD"));
    } else {
        // Without a known model the driver stops after the first query: neither the mask nor any
        // channel is asked for.
        QCOMPARE(server.commands(), QStringList{"*IDN?"});
        // The server learns of the close through its socket, some time after the driver's call has
        // returned, so the test waits up to 5 seconds instead of reading the count at once.
        QVERIFY(server.waitForCloses(1, 5000));
    }
}

// A reply that arrives but names no known model ends with the session closed and the record kept.
// Compare silentInstrumentStaysOpen(), where no complete reply arrives and the session remains
// open.
void TstDriverLan::unknownModelClosesSession()
{
    SDriverFixture f;
    SScpiScript bad;
    bad.baIdn = "Other Maker,X999,SN1,1.0\n";
    SScpiScript good;
    good.baMask = "2\n";
    good.mapType = {{1, "R314Q"}};
    CScriptedSearchInstr sb(bad), sg(good);
    QVERIFY(sb.startListening() && sg.startListening());

    QCOMPARE(openScripted(*f.drv, sb), M_ERROR_NO_INSTRUMENT);
    QVERIFY(sb.waitForCloses(1, 5000)); // its session was closed
    const STvPmInfo info = f.drv->m_mapPmInfo.value(0);
    QVERIFY(!info.bValid);
    QCOMPARE(info.iHostType, 0);
    // The model text is stored although its type is 0, so the record still tells which instrument
    // was refused.
    QCOMPARE(info.strModel, QStringLiteral("X999"));
    QVERIFY(f.drv->checkPmHasNoChan(0));
    QCOMPARE(info.iFirstChan, -1);
    QCOMPARE(info.uiHandle, 0u); // closed: no stale session number for handle2host

    // The next resource takes host id 1 and the first channel ids.
    QCOMPARE(openScripted(*f.drv, sg), 0);
    QCOMPARE(f.drv->getDrvDevCnt(0), 2);
    QCOMPARE(f.drv->getDrvDevCnt(1), 1);
    QCOMPARE(f.drv->getDrvDevCnt(2), 1);
    // The refused instrument used up host id 0 but no channel ids, so host 1 starts at channel 0
    // and chan2host(0) gives 1.
    QCOMPARE(f.drv->m_mapPmInfo.value(1).iFirstChan, 0);
    QCOMPARE(f.drv->chan2host(0), 1);
    // Closing everything leaves the unrecognised record's session alone.
    f.drv->clearDevices();
    QVERIFY(sg.waitForCloses(1, 5000));
    QCOMPARE(sb.closes(), 1);
    QVERIFY(f.drv->m_mapPmInfo.isEmpty());
}

void TstDriverLan::silentInstrumentStaysOpen()
{
    SDriverFixture f;
    SScpiScript silent;
    silent.bSilentIdn = true;
    SScpiScript noLineEnd; // a raw socket reply ends only at its line feed
    noLineEnd.baIdn = "Tarvek,R314Q,SN7,1.0";
    CScriptedSearchInstr ss(silent), sn(noLineEnd);
    QVERIFY(ss.startListening() && sn.startListening());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(openScripted(*f.drv, ss), M_ERROR_NO_INSTRUMENT);
    QCOMPARE(openScripted(*f.drv, sn), M_ERROR_NO_INSTRUMENT);
    // The limit covers both opens together, so each of the two instruments may use up its own
    // time-out within it.
    QVERIFY2(timer.elapsed() < 15000, "a silent instrument must cost one time-out, not hang");
    QCOMPARE(f.drv->getDrvDevCnt(0), 2);
    QCOMPARE(f.drv->getDrvDevCnt(1), 0);
    QCOMPARE(f.drv->getDrvDevCnt(2), 2);
    for (int h = 0; h < 2; ++h) {
        const STvPmInfo info = f.drv->m_mapPmInfo.value(h);
        QVERIFY(!info.bValid);
        // The handle is still set because the session is open. This is what sets the record apart
        // from that of an instrument with an unknown model, whose handle is 0.
        QVERIFY(info.uiHandle != 0);
        QVERIFY(info.strModel.isEmpty());
    }
    QCOMPARE(ss.closes(), 0); // left open
    QCOMPARE(ss.commands(), QStringList{"*IDN?"});
    // They close with the resource manager.
    f.drv->clearDevices();
    QVERIFY(ss.waitForCloses(1, 5000));
    QVERIFY(sn.waitForCloses(1, 5000));
}

void TstDriverLan::badChannelMask_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("nextFirst"); // first channel id of the next instrument
    QTest::addColumn<QStringList>("sensors");

    // Mask bits 1, 2, 5 and 6 stand for positions 1 to 4. 102 is 64 + 32 + 4 + 2 and selects all
    // of them; 36 is 32 + 4 and selects 2 and 3.
    QTest::newRow("all four") << QByteArray("102\n") << 102 << 4 << QStringList{"1", "2", "3", "4"};
    QTest::newRow("positions 2 and 3") << QByteArray("36\n") << 36 << 4 << QStringList{"2", "3"};
    // Bit 0 belongs to no position, so no sensor is asked. The mask is not zero, however, and the
    // instrument still takes four ids: the next one starts at 4.
    QTest::newRow("bit without position") << QByteArray("1\n") << 1 << 4 << QStringList();
    QTest::newRow("zero") << QByteArray("0\n") << 0 << 0 << QStringList();
    QTest::newRow("not a number") << QByteArray("abc\n") << 0 << 0 << QStringList();
    QTest::newRow("empty") << QByteArray("\n") << 0 << 0 << QStringList();
    // A value that does not fit is stored as 0, as for text that is no number, and so takes no
    // channel ids.
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999\n") << 0 << 0 << QStringList();
    QTest::newRow("number with text") << QByteArray("2,extra\n") << 2 << 4 << QStringList{"1"};
    // An empty array means that nothing is sent at all, unlike the row with a bare line feed. The
    // open still succeeds, with mask 0.
    QTest::newRow("no reply") << QByteArray() << 0 << 0 << QStringList();
}

void TstDriverLan::badChannelMask()
{
    QFETCH(QByteArray, mask);
    QFETCH(QStringList, sensors);
    SDriverFixture f;
    SScpiScript script;
    script.baMask = mask;
    // All four positions have a sensor in the script, so only the mask decides which are asked.
    // Type 1 reads group G alone, which keeps the expected lists short.
    script.mapType = {{1, "QZVR31A"}, {2, "QZVR31A"}, {3, "QZVR31A"}, {4, "QZVR31A"}};
    SScpiScript next;
    next.baMask = "2\n";
    next.mapType = {{1, "QZVR31A"}};
    CScriptedSearchInstr server(script), sNext(next);
    QVERIFY(server.startListening() && sNext.startListening());

    QCOMPARE(openScripted(*f.drv, server), 0); // recognised in every case
    const STvPmInfo info = f.drv->m_mapPmInfo.value(0);
    QVERIFY(info.bValid);
    QTEST(info.iChanMask, "stored");
    QStringList expected{"*IDN?", "STAT:DEV:COND?"};
    QList<int> listIds;
    for (const QString& p : sensors) {
        expected += chanCommands(p.toInt(), "G");
        // The same number serves twice: as position in the commands, from 1, and less 1 as channel
        // id, since this instrument is the first and its block starts at 0.
        listIds << p.toInt() - 1;
    }
    QCOMPARE(server.commands(), expected);
    QCOMPARE(info.mapChans.keys(), listIds);

    QCOMPARE(openScripted(*f.drv, sNext), 0);
    QTEST(f.drv->m_mapPmInfo.value(1).iFirstChan, "nextFirst");
}

void TstDriverLan::unknownSensorType()
{
    SDriverFixture f;
    SScpiScript script;
    script.baMask = "6\n"; // positions 1 and 2
    // Models are matched with regard to case, so the lower-case family code gives type 0. The text
    // itself is stored unchanged and also used in the sensor's name.
    script.mapType = {{1, "qzvr31"}, {2, "R314Q"}};
    script.mapSerial = {{1, "S\xb0"}, {2, "S2"}};
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QCOMPARE(openScripted(*f.drv, server), 0);
    const SSensorInfo s = f.drv->m_mapPmInfo.value(0).mapChans.value(0);
    QCOMPARE(s.iChanType, 0);
    QVERIFY(s.bConnected);
    QCOMPARE(s.strType, QStringLiteral("qzvr31"));
    QCOMPARE(s.strName, QString::fromLatin1("qzvr31-S\xb0"));
    QCOMPARE(f.drv->getChanType(0), 0);
    // No range query for the unknown sensor; the next channel goes on as usual.
    QCOMPARE(server.commands(),
             QStringList({"*IDN?", "STAT:DEV:COND?", "SERV:SENS1:TYPE?", "SERV:SENS1:SNUM?"}) +
                 chanCommands(2, "GATDLCX"));
    QVERIFY(f.drv->hasChanInSetts(0, 0));
    // An unknown sensor still gets its settings record, but no range belongs to type 0. Callers
    // must expect a null pointer here even when hasChanInSetts() is true.
    QVERIFY(f.drv->getSettsRange(0, ESI_CHAN_FREQUENCY) == nullptr);
    QCOMPARE(f.drv->getChanType(1), 4);
}

// Uses no fixture, because the fixture's search would open the resource manager that must be
// missing here.
void TstDriverLan::openWithoutResourceManager()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    SScpiScript script;
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QCOMPARE(drv.openLANInstr(server.resource().toLatin1().constData()), M_ERROR_NO_INSTRUMENT);
    // The record at host id 0 exists but is not counted, since its session was never opened.
    QCOMPARE(drv.getDrvDevCnt(0), 0);
    QVERIFY(drv.m_mapPmInfo.contains(0)); // the record is made before the open
    QVERIFY(!drv.checkPmIsValid(0));
    QCOMPARE(server.connections(), 0);
    QCOMPARE(drv.findAllTcpipInstr("TCPIP[0-9]*::?*INSTR"), M_ERROR_NO_INSTRUMENT);
    // A null text has its own error code, although the resource manager is missing too: the
    // pointer is checked first.
    QCOMPARE(drv.openLANInstr(nullptr), M_ERROR_NULL_POINTER);
}

void TstDriverLan::openFailure()
{
    SDriverFixture f;
    // A port nobody listens on: take one from a server that is gone again.
    quint16 usPort = 0;
    {
        SScpiScript script;
        CScriptedSearchInstr gone(script);
        // The port is taken while the server listens; the server is destroyed at the end of this
        // block, so the open below finds no listener.
        usPort = gone.startListening();
    }
    const QByteArray baRsrc = QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(usPort).toLatin1();
    QCOMPARE(f.drv->openLANInstr(baRsrc.constData()), M_ERROR_NO_INSTRUMENT);
    // A failed open counts neither as a device nor as unrecognised, and its host id stays free. An
    // instrument that was opened and then refused keeps its id instead.
    QCOMPARE(f.drv->getDrvDevCnt(0), 0);
    QCOMPARE(f.drv->getDrvDevCnt(2), 0);
    QVERIFY(!f.drv->checkPmIsValid(0));
    // The next open reuses host id 0.
    SScpiScript script;
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QCOMPARE(openScripted(*f.drv, server), 0);
    QCOMPARE(f.drv->getDrvDevCnt(0), 1);
    QVERIFY(f.drv->checkPmIsValid(0));
}

void TstDriverLan::runningLogLines()
{
    SScpiScript script;
    // Declared outside the inner block, so the instrument is still there when the driver closes
    // its session and logs it.
    CScriptedSearchInstr server(script);
    QVERIFY(server.startListening() != 0);
    QString strLog;
    {
        SDriverFixture f;
        QCOMPARE(openScripted(*f.drv, server), 0);
        // Destroying the driver writes the closing lines, which must be in the file before it is
        // read. The fixture itself stays, because its directory holds the log.
        f.drv.reset();
        QFile log(f.dir.filePath("running.log"));
        // Text mode turns line ends into a single line feed, so that the split below leaves no
        // carriage return in a line.
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        strLog = QString::fromLocal8Bit(log.readAll());
    }
    QStringList listLines = strLog.split('\n', Qt::SkipEmptyParts);
    // Search, open and close are logged, but the commands sent to the instrument are not;
    // otherwise there would be far more than six lines.
    QCOMPARE(listLines.size(), 6);
    for (QString& line : listLines) {
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d : ").match(line).hasMatch(),
                 qPrintable(line));
        // Cuts off the time stamp, which differs in each run: 19 characters of date and time plus
        // 3 for the separator make 22. The loop variable is a reference, so the list itself is
        // changed.
        line = line.mid(22);
    }
    // The order follows the life of a session: start, resource manager, the fixture's search with
    // its negative status for no match, open, close of the session, close of the driver.
    QCOMPARE(listLines, (QStringList{"start(), status=0", "viOpenDefaultRM(), status=0",
                                     "viFindRsrc(USB[0-1]*::?*INSTR), status=-1073807343",
                                     "viOpen(" + server.resource() + "), status=0", "viClose(), status=0",
                                     "close(), status=0"}));
}

// Creates a QCoreApplication instead of a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TstDriverLan)
#include "tst_driver_lan.moc"
