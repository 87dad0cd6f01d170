// Instrument searches through libvisa32 against the simulated power meters
// (VXI-11 on loopback): the table the driver builds, the host and channel ids,
// and the exact commands each instrument logged, in order.

#include "CPmSimFixture.h"
#include "CTvPmUsbDrv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// The running-log checks in defaultScenario repeat both expressions word for word, so a change
// here must also be made there or the counts drop to 0.
const char* const kUsbExpr = "USB[0-1]*::?*INSTR";
const char* const kLanExpr = "TCPIP[0-9]*::?*INSTR";

// Exposes the next free channel id, which the search keeps to itself.
class CProbeDrv : public CTvPmUsbDrv
{
public:
    // A recognised host with at least one channel reserves a block of four ids, however many of
    // them it fills. Three such hosts therefore leave 12 here, even when they hold five channels
    // between them. A host with an empty channel mask and a host of unknown model leave the value
    // where it was.
    int nextChanId() const { return m_iNextChanId; }
};

// Range commands of one channel by groups (G frequency, average count, offset;
// A aperture; T trace and gate; D trigger delay; L level, holdoff, hysteresis;
// C CCDF count; X CCDF length; B burst width and period).
QStringList chanCommands(int iPos, const QString& strGroups)
{
    // The order of the letters is the order of the queries, because the result is compared with
    // the instrument's log as a whole. "GAD" gives 3 + 1 + 1 = 5 queries, and "GATDLCX" gives 3 +
    // 1 + 5 + 1 + 3 + 1 + 1 = 15. An unknown letter adds nothing and shows up later as an expected
    // list that is too short.
    QStringList listQ;
    for (const QChar c : strGroups) {
        switch (c.toLatin1()) {
        case 'G':
            listQ << "SENS%d:FREQ?"
                  << "SENS%d:AVER:COUN?"
                  << "SENS%d:CORR:GAIN2?";
            break;
        case 'A':
            listQ << "SENS%d:SWE:APER?";
            break;
        case 'T':
            listQ << "SENS%d:TRAC:OFFS:TIME?"
                  << "SENS%d:TRAC:X:SCAL:PDIV?"
                  << "SENS%d:AVER2:COUN?"
                  << "SENS%d:SWE1:OFFS:TIME?"
                  << "SENS%d:SWE1:TIME?";
            break;
        case 'D':
            listQ << "TRIG:SEQ%d:DEL?";
            break;
        case 'L':
            listQ << "TRIG:SEQ%d:LEV?"
                  << "TRIG:SEQ%d:HOLD?"
                  << "TRIG:SEQ%d:HYST?";
            break;
        case 'C':
            listQ << "PST%d:CCDF:COUN?";
            break;
        case 'X':
            listQ << "PST%d:CCDF:DATA:MAX?";
            break;
        case 'B':
            listQ << "SENS%d:CORR:PULS:WIDT?"
                  << "SENS%d:CORR:PULS:PER?";
            break;
        default:
            break;
        }
    }
    // Sensor type and serial number are asked before any range, since the type decides which range
    // groups follow.
    QStringList listCmds{QStringLiteral("SERV:SENS%1:TYPE?").arg(iPos),
                         QStringLiteral("SERV:SENS%1:SNUM?").arg(iPos)};
    // The loop variable is a copy, so filling in the position leaves listQ untouched. Each query
    // is asked for MIN, DEF and MAX before the next one starts: "GAD" at position 1 expands to 2 +
    // 5 * 3 = 17 commands, "GATDLCX" to 2 + 15 * 3 = 47.
    for (QString q : listQ) {
        q.replace("%d", QString::number(iPos));
        listCmds << q + " MIN" << q + " DEF" << q + " MAX";
    }
    return listCmds;
}

// The first query decides whether the second is sent: an instrument whose model is not recognised
// logs "*IDN?" alone. The second returns the channel mask, and the channel queries follow from its
// bits.
const QStringList kIdentify{"*IDN?", "STAT:DEV:COND?"};

// Joins ready-made JSON text, so the caller supplies the commas between instruments.
QByteArray scenario(const QByteArray& baInstruments)
{
    return "{\"seed\": 1, \"deterministic\": true, \"instruments\": [" + baInstruments + "]}";
}

// The arguments go into the JSON unescaped and must not contain quotes or backslashes. Empty
// baChannels gives an empty channel array, which the driver sees as mask 0. Starting with a
// QByteArray is what makes the chain of + compile, as two plain character pointers cannot be
// added.
QByteArray instrument(const char* name, const char* address, const char* model, const char* serial,
                      const QByteArray& baChannels)
{
    return QByteArray("{\"name\": \"") + name + "\", \"address\": \"" + address + "\", \"model\": \"" +
           model + "\", \"serial\": \"" + serial + "\", \"firmware\": \"1.0\", \"channels\": [" + baChannels +
           "]}";
}

// Positions count from 1. The driver turns position p into the id first + p - 1, where first is
// the host's first channel id, so position 4 on a host starting at 0 becomes channel 3. Sensor and
// serial are filled in by one arg call, so a percent sign inside the first cannot be taken for a
// place marker.
QByteArray channel(int iPos, const char* sensor, const char* serial)
{
    return QStringLiteral("{\"position\": %1, \"sensor\": \"%2\", \"serial\": \"%3\"}")
        .arg(iPos)
        .arg(sensor, serial)
        .toLatin1();
}

} // namespace

// Each test starts its own simulator fixture, writes the VISA configuration, runs a search with a
// new driver and then checks two things: the table the driver built and the command log on the
// instrument's side. The fixture is declared before the driver in every test, so the driver is
// destroyed first, while the simulated instruments still exist.
class TstDriverSearchSim : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls init before and cleanup after every test function and every data row, also when a
    // check has failed. The global flag therefore cannot carry over from one test to the next.
    void init() { g_bAuthority = false; }
    void cleanup() { g_bAuthority = false; }

    void defaultScenario();
    void searchExampleMasks();
    void unknownModelInSearch();
    void repeatedLanAddress();
    void lanSearchFindingNothingKeepsEarlierResult();
    void openLanAfterSearch();
    void newSearchEmptiesTable();
    void identificationOverVxi11_data();
    void identificationOverVxi11();
};

void TstDriverSearchSim::defaultScenario()
{
    CPmSimFixture f;
    QVERIFY(f.start());
    QString err;
    QVERIFY2(f.sim().writeVisaConf(f.confPath(), &err, true), qPrintable(err));

    CProbeDrv drv;
    // As the program runs it: USB first (nothing here), then the LAN search.
    QCOMPARE(drv.findAllInstr(kUsbExpr), M_ERROR_NO_INSTRUMENT);
    // This call adds to the table, whereas findAllInstr empties it first. The USB search must
    // therefore run before the LAN search, or it would discard what the LAN search found.
    const int iStatus = drv.findAllTcpipInstr(kLanExpr);
    QVERIFY2(iStatus >= 0, qPrintable(QString::number(iStatus, 16)));

    // Index 0 counts all entries, index 1 the valid ones and index 2 those whose model was not
    // recognised. An instrument that could not be opened appears in none of them.
    QCOMPARE(drv.getDrvDevCnt(0), 3);
    QCOMPARE(drv.getDrvDevCnt(1), 3);
    QCOMPARE(drv.getDrvDevCnt(2), 0);
    QCOMPARE(drv.m_mapPmInfo.keys(), (QList<int>{0, 1, 2}));
    QCOMPARE(drv.nextChanId(), 12);

    struct SHost
    {
        const char* model;
        const char* serial;
        const char* version;
        const char* ip;
        int type;
        int mask;
        int first;
    };
    // Mask bits do not follow the positions in a straight line: positions 1, 2, 3 and 4 are 0x02,
    // 0x04, 0x20 and 0x40. Three sensors give 0x02 + 0x04 + 0x20 = 0x26. First ids go up in steps
    // of four, although the first host leaves id 3 free.
    const SHost hosts[3] = {{"R314Q", "ZKPR014001", "2.3.1", "127.0.0.2", 4, 0x26, 0},
                            {"R313K", "ZKPR013001", "1.4.0", "127.0.0.3", 3, 0x02, 4},
                            {"R304D", "ZKPR030401", "1.2.0", "127.0.0.4", 7, 0x02, 8}};
    for (int h = 0; h < 3; ++h) {
        const STvPmInfo info = drv.m_mapPmInfo.value(h);
        QCOMPARE(info.strManufacturer, QStringLiteral("Tarvek Technology"));
        QCOMPARE(info.strModel, QString::fromLatin1(hosts[h].model));
        QCOMPARE(info.strSerialNo, QString::fromLatin1(hosts[h].serial));
        QCOMPARE(info.strVersion, QString::fromLatin1(hosts[h].version));
        QCOMPARE(info.strName, QStringLiteral("%1-%2").arg(hosts[h].model, hosts[h].serial));
        QCOMPARE(info.iRemoteWay, 2);
        QCOMPARE(info.strIpAddr, QString::fromLatin1(hosts[h].ip));
        QCOMPARE(info.iHostType, hosts[h].type);
        QCOMPARE(info.iChanMask, hosts[h].mask);
        QCOMPARE(info.iFirstChan, hosts[h].first);
        QVERIFY(info.bValid);
        // A search leaves the session open but the host unconnected; the connected state is set
        // separately through setPmConnState. The channels, in contrast, are already marked
        // connected below.
        QVERIFY(!info.bConnected);
        QVERIFY(info.uiHandle != 0);
    }
    struct SChan
    {
        int id;
        const char* type;
        const char* serial;
        int chanType;
    };
    // Ids jump from 2 to 4 and from 4 to 8 because of the blocks of four. The last two hosts have
    // a single channel whose type and serial equal those of the host itself.
    const SChan chans[5] = {{0, "R312QN", "SN31201", 2},
                            {1, "R316A", "SN31602", 6},
                            {2, "R312QN", "SN31203", 2},
                            {4, "R313K", "ZKPR013001", 3},
                            {8, "R304D", "ZKPR030401", 7}};
    for (const SChan& c : chans) {
        const int h = drv.chan2host(c.id);
        QVERIFY(h >= 0);
        // Both value calls return a default record when the key is absent, so a missing channel
        // shows up as an empty type in the next comparison and nothing is inserted into the
        // driver's table.
        const SSensorInfo s = drv.m_mapPmInfo.value(h).mapChans.value(c.id);
        QCOMPARE(s.strType, QString::fromLatin1(c.type));
        QCOMPARE(s.strSerialNo, QString::fromLatin1(c.serial));
        QCOMPARE(s.strName, QStringLiteral("%1-%2").arg(c.type, c.serial));
        QCOMPARE(s.iChanType, c.chanType);
        QVERIFY(s.bConnected);
        // The search has to create a settings record along with the channel entry.
        QVERIFY(drv.hasChanInSetts(h, c.id));
    }
    QCOMPARE(drv.m_mapPmInfo.value(0).mapChans.keys(), (QList<int>{0, 1, 2}));

    // Exactly what each instrument received, in order.
    QCOMPARE(f.sim().commands("peak1"), kIdentify + chanCommands(1, "GATDLCX") + chanCommands(2, "GATDLCX") +
                                            chanCommands(3, "GATDLCX"));
    QCOMPARE(f.sim().commands("avg1"), kIdentify + chanCommands(1, "GAD"));
    QCOMPARE(f.sim().commands("dir1"), kIdentify + chanCommands(1, "GADCB"));

    // The ranges are the simulator's, not the defaults.
    const SSettingsRange r = drv.getWholeSettsRange(0);
    // Fails only when the maximum equals the built-in default and the minimum is 0 at the same
    // time; a difference in either one is enough to pass.
    QVERIFY(r.rChanFrequency.max != SSettingsRange().rChanFrequency.max || r.rChanFrequency.min != 0.0);

    // The running log holds one line per search call and per open.
    drv.clearDevices();
    QFile log(f.workDir().filePath("running.log"));
    // The log is read after clearDevices because that call writes the viClose line. One such line
    // is expected for the three instruments, while viOpen has a line for each of them; the address
    // prefix in the search text matches all three.
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString strLog = QString::fromLocal8Bit(log.readAll());
    QCOMPARE(strLog.count("viFindRsrc(USB[0-1]*::?*INSTR), status=-1073807343"), 1);
    QCOMPARE(strLog.count("viFindRsrc(TCPIP[0-9]*::?*INSTR), status=0"), 1);
    QCOMPARE(strLog.count("viOpen(TCPIP0::127.0.0."), 3);
    QCOMPARE(strLog.count("viClose(), status=0"), 1);
}

void TstDriverSearchSim::searchExampleMasks()
{
    // A (mask 0x42), B (open fails), C (mask 0), in this order.
    CPmSimFixture f;
    // Positions 1 and 4 give 0x02 + 0x40 = 0x42. The empty channel list of the last instrument
    // gives mask 0.
    QVERIFY(f.start(scenario(instrument("A", "127.0.0.2", "R314Q", "SA",
                                        channel(1, "R314Q", "a1") + "," + channel(4, "R313K", "a4")) +
                             "," + instrument("C", "127.0.0.3", "R313K", "SC", ""))));
    // B: an address without a server, on a core port that nobody listens on.
    QVERIFY(f.writeConf({f.instr("A"), "TCPIP0::127.0.0.9::inst0::INSTR", f.instr("C")},
                        "\n[host 127.0.0.9]\nvxi11_port = 1\n"));
    CProbeDrv drv;
    QVERIFY(drv.findAllInstr(kLanExpr) >= 0);

    QCOMPARE(drv.getDrvDevCnt(0), 2);
    QCOMPARE(drv.getDrvDevCnt(1), 2);
    QCOMPARE(drv.getDrvDevCnt(2), 0);
    // Only the first host reserves ids. The one without channels records 4 as its first id but
    // does not advance the counter, so the next host with channels would start at 4 as well.
    QCOMPARE(drv.nextChanId(), 4);
    // The failed open uses up no host number: the instrument listed third becomes host 1.
    QCOMPARE(drv.m_mapPmInfo.keys(), (QList<int>{0, 1}));
    const STvPmInfo a = drv.m_mapPmInfo.value(0);
    QCOMPARE(a.strModel, QStringLiteral("R314Q"));
    QCOMPARE(a.iChanMask, 0x42);
    QCOMPARE(a.iFirstChan, 0);
    QCOMPARE(a.mapChans.keys(), (QList<int>{0, 3}));
    QCOMPARE(drv.getChannelInHost(3), 3);
    const STvPmInfo c = drv.m_mapPmInfo.value(1);
    QCOMPARE(c.strModel, QStringLiteral("R313K"));
    QCOMPARE(c.iChanMask, 0);
    QCOMPARE(c.iFirstChan, 4);
    QVERIFY(c.mapChans.isEmpty());
    QVERIFY(c.bValid);
    // The range groups follow the sensor type, not the host model: the R313K at position 4 gets
    // the short "GAD" list although it sits in an R314Q.
    QCOMPARE(f.sim().commands("A"), kIdentify + chanCommands(1, "GATDLCX") + chanCommands(4, "GAD"));
    QCOMPARE(f.sim().commands("C"), kIdentify);
}

// An unrecognised model does not end the search. It keeps a table entry and a host number, but
// without handle, channels or channel ids, and the search still reports success.
void TstDriverSearchSim::unknownModelInSearch()
{
    CPmSimFixture f;
    QVERIFY(f.start(scenario(instrument("X", "127.0.0.2", "X999", "SX", channel(1, "R314Q", "x1")) + "," +
                             instrument("A", "127.0.0.3", "R312Q", "SA", channel(2, "R312Q", "a2")))));
    QVERIFY(f.writeConf({f.instr("X"), f.instr("A")}));
    CProbeDrv drv;
    QVERIFY(drv.findAllInstr(kLanExpr) >= 0);
    QCOMPARE(drv.getDrvDevCnt(0), 2);
    QCOMPARE(drv.getDrvDevCnt(1), 1);
    QCOMPARE(drv.getDrvDevCnt(2), 1);
    const STvPmInfo x = drv.m_mapPmInfo.value(0);
    QVERIFY(!x.bValid);
    QCOMPARE(x.strModel, QStringLiteral("X999"));
    QCOMPARE(x.uiHandle, 0u);
    QVERIFY(x.mapChans.isEmpty());
    const STvPmInfo a = drv.m_mapPmInfo.value(1);
    QVERIFY(a.bValid);
    QCOMPARE(a.iHostType, 2);
    QCOMPARE(a.iFirstChan, 0); // the unrecognised one reserved nothing
    // Position 2 on a host starting at id 0 gives 0 + 2 - 1 = 1.
    QCOMPARE(a.mapChans.keys(), QList<int>{1});
    QCOMPARE(f.sim().commands("X"), QStringList{"*IDN?"});
    QCOMPARE(f.sim().commands("A"), kIdentify + chanCommands(2, "GATDLCX"));
}

// Duplicates are recognised by IP address, not by resource text, and only within one search call.
// A duplicate takes neither a host number nor a block of ids, so the next instrument becomes host
// 1 with first id 4.
void TstDriverSearchSim::repeatedLanAddress()
{
    CPmSimFixture f;
    QVERIFY(f.start(scenario(instrument("A", "127.0.0.2", "R313K", "SA", channel(1, "R313K", "a1")) + "," +
                             instrument("C", "127.0.0.3", "R313K", "SC", channel(1, "R313K", "c1")))));
    // The same instrument under two resource texts (two boards), then another one.
    QString strAgain = f.instr("A");
    strAgain.replace("TCPIP0::", "TCPIP1::");
    QVERIFY(f.writeConf({f.instr("A"), strAgain, f.instr("C")}));
    CProbeDrv drv;
    QCOMPARE(drv.findAllInstr(kUsbExpr), M_ERROR_NO_INSTRUMENT);
    QVERIFY(drv.findAllTcpipInstr(kLanExpr) >= 0);
    QCOMPARE(drv.getDrvDevCnt(0), 2);
    QCOMPARE(drv.getDrvDevCnt(1), 2);
    QCOMPARE(drv.getDrvDevCnt(2), 0);
    QCOMPARE(drv.m_mapPmInfo.keys(), (QList<int>{0, 1}));
    QCOMPARE(drv.m_mapPmInfo.value(0).strIpAddr, QStringLiteral("127.0.0.2"));
    QCOMPARE(drv.m_mapPmInfo.value(1).strIpAddr, QStringLiteral("127.0.0.3"));
    QCOMPARE(drv.m_mapPmInfo.value(1).strSerialNo, QStringLiteral("SC"));
    QCOMPARE(drv.m_mapPmInfo.value(1).iFirstChan, 4);
    // The repeated resource was opened but never asked anything.
    QCOMPARE(f.sim().commands("A"), kIdentify + chanCommands(1, "GAD"));
    QCOMPARE(f.sim().commands("C"), kIdentify + chanCommands(1, "GAD"));

    // A later search call compares only its own addresses: the same
    // instrument found again is entered again.
    QVERIFY(f.writeConf({f.instr("A")}));
    // The earlier two entries stay in place and the new one is appended as host 2, with the next
    // free block starting at 8.
    QVERIFY(drv.findAllTcpipInstr(kLanExpr) >= 0);
    QCOMPARE(drv.getDrvDevCnt(0), 3);
    QCOMPARE(drv.m_mapPmInfo.value(2).strIpAddr, QStringLiteral("127.0.0.2"));
    QCOMPARE(drv.m_mapPmInfo.value(2).iFirstChan, 8);
}

// When nothing matches, findAllTcpipInstr returns 0 and leaves the table alone, while findAllInstr
// returns M_ERROR_NO_INSTRUMENT. A caller that wants to know whether instruments exist has to look
// at the counts, not at this status.
void TstDriverSearchSim::lanSearchFindingNothingKeepsEarlierResult()
{
    CPmSimFixture f;
    QVERIFY(f.start(scenario(instrument("A", "127.0.0.2", "R313K", "SA", channel(1, "R313K", "a1")) + "," +
                             instrument("C", "127.0.0.3", "R313K", "SC", ""))));
    QVERIFY(f.writeConf({f.instr("A"), f.instr("C")}));
    CProbeDrv drv;
    QVERIFY(drv.findAllInstr(kLanExpr) >= 0);
    QCOMPARE(drv.getDrvDevCnt(1), 2);
    // Nothing matches: not "no instrument", the two found before still count.
    QCOMPARE(drv.findAllTcpipInstr("GPIB?*INSTR"), 0);
    QCOMPARE(drv.getDrvDevCnt(0), 2);
    QCOMPARE(drv.getDrvDevCnt(1), 2);
}

void TstDriverSearchSim::openLanAfterSearch()
{
    CPmSimFixture f;
    QVERIFY(f.start(scenario(instrument("A", "127.0.0.2", "R313K", "SA", channel(1, "R313K", "a1")) + "," +
                             instrument("D", "127.0.0.4", "R304D", "SD", channel(1, "R304D", "d1")))));
    QVERIFY(f.writeConf({f.instr("A")})); // D is known only by its address
    CProbeDrv drv;
    QCOMPARE(drv.findAllInstr(kUsbExpr), M_ERROR_NO_INSTRUMENT);
    QVERIFY(drv.findAllTcpipInstr(kLanExpr) >= 0);
    // The program opens a discovered address as "TCPIP0::" + address + "::inst0::INSTR";
    // the core port comes from the host section of the configuration.
    QVERIFY(f.writeConf(
        {f.instr("A")},
        QStringLiteral("\n[host 127.0.0.4]\nvxi11_port = %1\n").arg(f.sim().endpoint("D").uiVxi11Port)));
    // The opened instrument is identified just like a searched one and appended behind the
    // existing host: host 1, first id 4, and its sensor at position 1 gets id 4.
    QCOMPARE(drv.openLANInstr("TCPIP0::127.0.0.4::inst0::INSTR"), 0);
    QCOMPARE(drv.getDrvDevCnt(0), 2);
    QCOMPARE(drv.getDrvDevCnt(1), 2);
    const STvPmInfo d = drv.m_mapPmInfo.value(1);
    QCOMPARE(d.strModel, QStringLiteral("R304D"));
    QCOMPARE(d.strIpAddr, QStringLiteral("127.0.0.4"));
    QCOMPARE(d.iFirstChan, 4);
    QCOMPARE(d.mapChans.value(4).iChanType, 7);
    QCOMPARE(f.sim().commands("D"), kIdentify + chanCommands(1, "GADCB"));
}

void TstDriverSearchSim::newSearchEmptiesTable()
{
    CPmSimFixture f;
    QVERIFY(f.start(scenario(instrument("A", "127.0.0.2", "R316A", "SA", channel(1, "R316A", "a1")))));
    QVERIFY(f.writeConf({f.instr("A")}));
    CProbeDrv drv;
    QVERIFY(drv.findAllInstr(kLanExpr) >= 0);
    // getChanList without an argument skips hosts that are not connected, so the state is set
    // first to make the list show channel 0.
    drv.setPmConnState(0, true);
    QCOMPARE(drv.getChanList(), QList<int>{0});
    QVERIFY(drv.findAllInstr(kLanExpr) >= 0);
    QCOMPARE(drv.m_mapPmInfo.size(), 1);
    // The second search builds the entry anew, so the connected state set above is gone, and
    // numbering starts again at host 0 and channel 0 instead of going on at 4.
    QVERIFY(!drv.checkPmIsConn(0));
    QCOMPARE(drv.m_mapPmInfo.value(0).iFirstChan, 0);
    QCOMPARE(drv.getDrvDevCnt(0), 1);
    // Identified twice, each time from scratch.
    QCOMPARE(f.sim().commands("A"),
             kIdentify + chanCommands(1, "GATDLCX") + kIdentify + chanCommands(1, "GATDLCX"));
}

// Each row gives the parts of the "*IDN?" reply and what must be left after parsing. In the long
// reply 17 + 1 + 5 + 1 + 2 + 1 = 27 characters come before the version, commas included, so 127 -
// 27 = 100 characters of the version survive the cut.
void TstDriverSearchSim::identificationOverVxi11_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("expModel");
    QTest::addColumn<QString>("expSerial");
    QTest::addColumn<QString>("expVersion");

    QTest::newRow("plain") << "Tarvek Technology"
                           << "R314Q"
                           << "1.0" << true << "R314Q"
                           << "SA"
                           << "1.0";
    // 217 characters: 127 are kept, and the rest of the reply is read away so
    // that the channel mask query gets its own reply.
    QTest::newRow("long version") << "Tarvek Technology"
                                  << "R314Q" << QString(190, 'v') << true << "R314Q"
                                  << "SA" << QString(127 - 27, 'v');
    // The reply is split at commas by position alone. The additional comma moves "opt1" into the
    // serial field, where it is changed to upper case, moves "SA" into the version field, and the
    // real version is dropped.
    QTest::newRow("extra fields") << "Tarvek Technology"
                                  << "R314Q,opt1"
                                  << "1.0" << true << "R314Q"
                                  << "OPT1"
                                  << "SA";
    // The model is still recognised with a character appended, so the recognition does not demand
    // an exact match, and the character itself survives the transfer.
    QTest::newRow("non-ASCII") << QString::fromUtf8("T\u00e4rvek") << QString::fromUtf8("R314Q\u00e9")
                               << "1.0" << true << QString::fromUtf8("R314Q\u00e9") << "SA"
                               << "1.0";
    QTest::newRow("model empty without brand") << "Tarvek Technology"
                                               << "QZV"
                                               << "1.0" << false << ""
                                               << "SA"
                                               << "1.0";
    // The first 127 characters are all manufacturer. No comma is left in what is kept, so model,
    // serial and version stay empty and the entry is invalid.
    QTest::newRow("model beyond 127 characters") << QString(200, 'M') << "R314Q"
                                                 << "1.0" << false << ""
                                                 << ""
                                                 << "";
}

void TstDriverSearchSim::identificationOverVxi11()
{
    QFETCH(QString, manufacturer);
    QFETCH(QString, model);
    QFETCH(QString, firmware);
    QFETCH(bool, valid);
    // Built as a JSON object because these rows need a manufacturer field and text beyond ASCII,
    // which the plain text helper does not provide for.
    QJsonObject a{
        {"name", "A"},
        {"address", "127.0.0.2"},
        {"manufacturer", manufacturer},
        {"model", model},
        {"serial", "SA"},
        {"firmware", firmware},
        {"channels", QJsonArray{QJsonObject{{"position", 1}, {"sensor", "R313K"}, {"serial", "a1"}}}}};
    const QByteArray baA = QJsonDocument(a).toJson(QJsonDocument::Compact);
    CPmSimFixture f;
    QVERIFY(f.start(
        scenario(baA + "," + instrument("B", "127.0.0.3", "R312Q", "SB", channel(1, "R312Q", "b1")))));
    QVERIFY(f.writeConf({f.instr("A"), f.instr("B")}));
    CProbeDrv drv;
    QVERIFY(drv.findAllInstr(kLanExpr) >= 0);

    const STvPmInfo info = drv.m_mapPmInfo.value(0);
    QCOMPARE(info.bValid, valid);
    QTEST(info.strModel, "expModel");
    QTEST(info.strSerialNo, "expSerial");
    QTEST(info.strVersion, "expVersion");
    QCOMPARE(drv.getDrvDevCnt(0), 2);
    QCOMPARE(drv.getDrvDevCnt(1), valid ? 2 : 1);
    if (valid) {
        // Shows that the mask query received its own answer: leftovers of a long identification
        // reply would be read as the mask instead.
        QCOMPARE(info.iChanMask, 0x02);
        QCOMPARE(info.mapChans.value(0).iChanType, 3);
        QCOMPARE(f.sim().commands("A"), kIdentify + chanCommands(1, "GAD"));
    } else {
        QCOMPARE(f.sim().commands("A"), QStringList{"*IDN?"});
    }
    // The next instrument of the same search is not disturbed.
    const STvPmInfo b = drv.m_mapPmInfo.value(1);
    QVERIFY(b.bValid);
    QCOMPARE(b.strSerialNo, QStringLiteral("SB"));
    // An invalid entry still occupies host 0, so the second instrument is host 1 in both cases.
    // Its first id differs, because the invalid one reserved no block: 4 after a valid host, 0
    // otherwise.
    QCOMPARE(b.iFirstChan, valid ? 4 : 0);
    QCOMPARE(f.sim().commands("B"), kIdentify + chanCommands(1, "GATDLCX"));
}

// The tests need an event loop but no display. The moc include after it is required because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstDriverSearchSim)
#include "tst_driver_search_sim.moc"
