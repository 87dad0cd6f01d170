// Scenarios, seeded noise, the command log, the VISA configuration the simulator
// writes, and the pmsim program itself, also serving USBTMC devices.

#include "CPmSimInstrument.h"
#include "CPmSimScenarioReader.h"
#include "CPmSimulator.h"
#include "SimTestClients.h"
#include "TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Reads the VISA configuration the way its format is specified: sections, repeated
// "rsrc" keys in order, ';' and '#' comments, trimmed keys and values.
struct SVisaConf
{
    // Kept in file order with duplicates, so a test can check both the number of entries and which
    // one comes first.
    QStringList listResources;
    // Alias name to resource string; insert() replaces, so a repeated alias keeps its last value.
    QMap<QString, QString> mapAliases;
    // Outer key is the address from a "[host <address>]" header, inner map holds that section's
    // keys as text, ports included.
    QMap<QString, QMap<QString, QString>> mapHosts;
};

// A file that cannot be opened gives an empty structure, not an error, so callers notice it
// through their checks on the number of resources.
SVisaConf readVisaConf(const QString& path)
{
    SVisaConf c;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return c;
    QString section;
    // The loop variable is a copy, so it can be trimmed and reused in place.
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
            continue;
        }
        // The split is at the first '=', so a value may itself contain that character.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1);
        // Cuts a trailing comment at the first ';' before trimming: "rsrc = X ; note" yields "X".
        // A '#' inside a value stays, since it only starts a comment at the beginning of a line.
        value =
            value.left(value.indexOf(QLatin1Char(';')) < 0 ? value.size() : value.indexOf(QLatin1Char(';')))
                .trimmed();
        // Keys in other sections, such as a vendor's own, match none of the branches and are
        // dropped.
        if (section == QLatin1String("resources") && key == QLatin1String("rsrc"))
            c.listResources << value;
        else if (section == QLatin1String("aliases"))
            c.mapAliases.insert(key, value);
        else if (section.startsWith(QLatin1String("host ")))
            c.mapHosts[section.mid(5).trimmed()].insert(key, value);
    }
    return c;
}

} // namespace

// Each test builds its own simulator or pmsim process, so none depends on the order of the others.
// VT_SOURCE_DIR and VT_BINARY_DIR must be set in the environment, as the default scenario file and
// the pmsim executable are found through them.
class TstSimSetup : public QObject
{
    Q_OBJECT
private slots:
    // Later tests address the instruments of this scenario as "peak1" and "avg1" and count on
    // there being three, so a change to the default scenario reaches well beyond this test.
    void defaultScenario()
    {
        // The embedded scenario and the file in the source tree are the same text and valid.
        QFile f(QString::fromLocal8Bit(qgetenv("VT_SOURCE_DIR")) +
                QStringLiteral("/sim/scenarios/default.json"));
        // Opened without the Text flag, so the comparison is byte for byte, line endings included.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(CPmSimScenarioReader::defaultScenarioJson(), f.readAll());
        SPmSimScenario sc;
        QString err;
        QVERIFY2(CPmSimScenarioReader::parse(CPmSimScenarioReader::defaultScenarioJson(), sc, &err),
                 qPrintable(err));
        // Must come before the at() calls below: a failed QCOMPARE leaves the function, so the
        // indexes 0 to 2 are in range once it has passed.
        QCOMPARE(sc.vecInstruments.size(), 3);
        // A multi-channel peak meter with trace sensors, an average sensor, a directional instrument.
        QCOMPARE(CPmSimInstrument::hostTypeOf(sc.vecInstruments.at(0).strModel), 4);
        QVERIFY(sc.vecInstruments.at(0).vecChannels.size() >= 2);
        for (const SPmSimChannelCfg& ch : sc.vecInstruments.at(0).vecChannels)
            QVERIFY(CPmSimInstrument::chanTypeHasTrace(CPmSimInstrument::chanTypeOf(ch.strSensor)));
        QCOMPARE(CPmSimInstrument::chanTypeOf(sc.vecInstruments.at(1).vecChannels.at(0).strSensor), 3);
        QCOMPARE(CPmSimInstrument::hostTypeOf(sc.vecInstruments.at(2).strModel), 7);
    }

    // Each row pairs a scenario with a fragment of the expected message, not its full text, so
    // wording around the fragment can change freely.
    void badScenarios_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("not json") << QByteArray("{") << "not a JSON object";
        QTest::newRow("no instruments") << QByteArray(R"({"instruments":[]})") << "no instruments";
        QTest::newRow("no model") << QByteArray(R"({"instruments":[{"name":"a"}]})") << "has no model";
        QTest::newRow("not loopback")
            << QByteArray(R"({"instruments":[{"model":"R314","address":"10.0.0.1"}]})") << "not a loopback";
        // Both entries have a model, which leaves the repeated name as the thing to reject.
        QTest::newRow("name twice")
            << QByteArray(R"({"instruments":[{"name":"a","model":"R314"},{"name":"a","model":"R314"}]})")
            << "used twice";
        QTest::newRow("position 5")
            << QByteArray(R"({"instruments":[{"model":"R314","channels":[{"position":5}]}]})")
            << "position 5";
        // The width of 1e-3 is ten times the period of 1e-4.
        QTest::newRow("width above period")
            << QByteArray(
                   R"({"instruments":[{"model":"R314","channels":[{"pulse":{"width":1e-3,"period":1e-4}}]}]})")
            << "pulse width";
        QTest::newRow("bad misbehaviour")
            << QByteArray(R"({"instruments":[{"model":"R314","misbehaviour":{"x":1}}]})")
            << "unknown misbehaviour key";
        // This row and the next two expect the same fragment: a reversed pair, a single number
        // instead of a pair and an attenuation out of range are reported alike.
        QTest::newRow("EEPROM range reversed")
            << QByteArray(R"({"instruments":[{"model":"R314","eeprom":{"peakRangeDbm":[20,-35]}}]})")
            << "eeprom ranges";
        QTest::newRow("EEPROM range not a pair")
            << QByteArray(R"({"instruments":[{"model":"R314","eeprom":{"freqRangeHz":[1e9]}}]})")
            << "eeprom ranges";
        QTest::newRow("attenuation beyond the EEPROM's word")
            << QByteArray(R"({"instruments":[{"model":"R314","eeprom":{"attenuationDb":400}}]})")
            << "eeprom ranges";
    }
    // Runs once per row of badScenarios_data().
    void badScenarios()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        SPmSimScenario sc;
        QString err;
        QVERIFY(!CPmSimScenarioReader::parse(json, sc, &err));
        QVERIFY2(err.contains(error), qPrintable(err));
        CPmSimulator sim;
        // The simulator's own loader has to refuse the same text, so a bad scenario cannot get in
        // by that route either.
        QVERIFY(!sim.loadScenarioJson(json, &err));
    }

    // Same seed, same noise; another seed, other noise; deterministic: none at all.
    void seededNoise()
    {
        // Every call makes a new simulator, so each run begins its noise from the seed and not
        // from where an earlier run left off.
        auto readings = [](quint64 seed, bool det) {
            CPmSimulator sim;
            // Starts from the scenario a new simulator already holds and changes only the seed and
            // the deterministic flag, so runs differ in nothing else.
            SPmSimScenario sc = sim.scenario();
            sc.uiSeed = seed;
            sc.bDeterministic = det;
            sim.setScenario(sc);
            sim.setAnyFreePorts(true);
            sim.start();
            QByteArrayList out;
            // Commands go straight to the simulator by instrument name, with no network client in
            // between.
            for (int i = 0; i < 5; ++i)
                out << sim.execute(QStringLiteral("peak1"), "FETC1?");
            return out;
        };
        const QByteArrayList a = readings(11, false), b = readings(11, false), c = readings(12, false);
        QCOMPARE(a, b);
        QVERIFY(a != c);
        // Two readings within one run must differ too; otherwise a constant output would also
        // satisfy the equal-seed check.
        QVERIFY(a.at(0) != a.at(1));
        // With the same seed 11 but deterministic, the first and the fifth reading must match.
        const QByteArrayList d = readings(11, true);
        QCOMPARE(d.at(0), d.at(4));
    }

    // Sends five messages over two transports and checks them in three views: the whole log in
    // memory, the commands of one instrument, and the file.
    void commandLog()
    {
        TempWorkDir dir;
        CPmSimulator sim;
        sim.setAnyFreePorts(true);
        QString err;
        QVERIFY(sim.setLogFile(dir.filePath(QStringLiteral("cmd.log")), &err));
        QVERIFY(sim.start(&err));
        CRawClient a;
        QVERIFY(a.open(sim.endpoint(QStringLiteral("peak1")).strAddress,
                       sim.endpoint(QStringLiteral("peak1")).uiSocketPort));
        CVxi11Client b;
        // open() of the VXI-11 client returns an error code, 0 for success, unlike the raw
        // client's bool.
        QCOMPARE(b.open(sim.endpoint(QStringLiteral("avg1")).strAddress,
                        sim.endpoint(QStringLiteral("avg1")).uiVxi11Port),
                 0);
        const QDateTime before = QDateTime::currentDateTime();
        // Waiting for each reply fixes the order across the two connections: peak1's message is
        // logged before avg1's is sent.
        QVERIFY(a.query("*IDN?").size() > 0);
        QVERIFY(b.query("SENS1:FREQ?").size() > 0);
        // Two commands in one message; the log must keep them as a single entry.
        QVERIFY(a.write("SENS1:FREQ 2e9;:INIT1"));
        // The length is given explicitly: one control byte, seven letters and 0xff make 9 bytes.
        QVERIFY(a.write(QByteArray("\x01garbage\xff", 9)));
        // The two writes above return nothing to wait for. This query follows them on the same
        // connection, so its reply shows they have been taken in before the log is read.
        QVERIFY(a.query("SYST:ERR?").size() > 0);
        const QVector<SPmSimLogEntry> log = sim.commandLog();
        // Three queries and two writes.
        QCOMPARE(log.size(), 5);
        QCOMPARE(log.at(0).strCommand, QStringLiteral("*IDN?"));
        QCOMPARE(log.at(0).strInstrument, QStringLiteral("peak1"));
        QCOMPARE(log.at(0).strTransport, QStringLiteral("SOCKET"));
        QCOMPARE(log.at(1).strInstrument, QStringLiteral("avg1"));
        QCOMPARE(log.at(1).strTransport, QStringLiteral("VXI-11"));
        QCOMPARE(log.at(2).strCommand, QStringLiteral("SENS1:FREQ 2e9;:INIT1"));
        for (int i = 0; i < log.size(); ++i) {
            // Allows one millisecond of slack against the time taken before the first message.
            QVERIFY(log.at(i).oTime >= before.addMSecs(-1));
            if (i)
                QVERIFY(log.at(i).oTime >= log.at(i - 1).oTime);
        }
        // Four of the five entries, as avg1's query is left out. The bytes are read as Latin-1, so
        // 0xff becomes one character and is not lost as invalid UTF-8.
        QCOMPARE(sim.commands(QStringLiteral("peak1")),
                 (QStringList{QStringLiteral("*IDN?"), QStringLiteral("SENS1:FREQ 2e9;:INIT1"),
                              QString::fromLatin1("\x01garbage\xff", 9), QStringLiteral("SYST:ERR?")}));
        // The file has one line per message, control bytes escaped.
        QFile f(dir.filePath(QStringLiteral("cmd.log")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Five lines that each end in a newline split into six parts, the last one empty.
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines.at(0).endsWith(" peak1 SOCKET *IDN?"));
        QVERIFY(lines.at(1).endsWith(" avg1 VXI-11 SENS1:FREQ?"));
        // The doubled backslashes stand for single ones in the file: the control byte appears
        // there as the four characters \x01.
        QVERIFY(lines.at(3).endsWith(" peak1 SOCKET \\x01garbage\\xff"));
        sim.clearCommandLog();
        QVERIFY(sim.commandLog().isEmpty());
    }

    // Several instruments on one address: one SOCKET port each, VXI-11 device names pick them.
    void sharedAddress()
    {
        const QByteArray two = R"({"instruments":[
            {"name":"a","address":"127.0.0.7","model":"R314Q","serial":"A1","vxi11Device":"inst0"},
            {"name":"b","address":"127.0.0.7","model":"R313K","serial":"B1","vxi11Device":"inst1"}]})";
        CPmSimulator sim;
        QString err;
        QVERIFY(sim.loadScenarioJson(two, &err));
        QVERIFY2(sim.start(&err), qPrintable(err));
        const SPmSimEndpoint a = sim.endpoint(QStringLiteral("a")), b = sim.endpoint(QStringLiteral("b"));
        // One VXI-11 port serves the whole address, so only the device name given at open tells
        // the instruments apart; SOCKET has no such name and needs a port each.
        QCOMPARE(a.uiVxi11Port, b.uiVxi11Port);
        QVERIFY(a.uiSocketPort != b.uiSocketPort);
        CVxi11Client ca, cb;
        QCOMPARE(ca.open(a.strAddress, a.uiVxi11Port, QStringLiteral("inst0")), 0);
        // The scenario says "inst1", so device names must match regardless of case.
        QCOMPARE(cb.open(b.strAddress, b.uiVxi11Port, QStringLiteral("INST1")), 0);
        QVERIFY(ca.query("*IDN?").contains("R314Q"));
        QVERIFY(cb.query("*IDN?").contains("R313K"));
        sim.stop();
        QByteArray clash = two;
        // Gives b the device name a already has, on the same address.
        clash.replace("inst1", "inst0");
        // Loading still succeeds: the clash is only found when start() sets up the servers, and a
        // failed start must leave the simulator stopped.
        QVERIFY(sim.loadScenarioJson(clash, &err));
        QVERIFY(!sim.start(&err));
        QVERIFY2(err.contains(QLatin1String("already used")), qPrintable(err));
        QVERIFY(!sim.isRunning());
    }

    void visaConf()
    {
        TempWorkDir dir;
        CPmSimulator sim;
        sim.setAnyFreePorts(true);
        QVERIFY(sim.start());
        // The test does not create "sub", so writeVisaConf() has to make the directory itself.
        const QString path = dir.filePath(QStringLiteral("sub/visa.ini"));
        QString err;
        QVERIFY2(sim.writeVisaConf(path, &err), qPrintable(err));
        SVisaConf c = readVisaConf(path);
        // Three instruments with an INSTR and a SOCKET resource each.
        QCOMPARE(c.listResources.size(), 6);
        for (const QString& name : sim.instrumentNames()) {
            const SPmSimEndpoint ep = sim.endpoint(name);
            QVERIFY(c.listResources.contains(ep.instrResource()));
            QVERIFY(c.listResources.contains(ep.socketResource()));
            QCOMPARE(c.mapAliases.value(name), ep.instrResource());
            QCOMPARE(c.mapAliases.value(name + QStringLiteral("-socket")), ep.socketResource());
            QCOMPARE(c.mapHosts.value(ep.strAddress).value(QStringLiteral("portmapper_port")).toInt(),
                     int(ep.uiPortmapperPort));
            // Without the third argument the VXI-11 port is left out of the file, and a client has
            // to ask the portmapper for it.
            QVERIFY(!c.mapHosts.value(ep.strAddress).contains(QStringLiteral("vxi11_port")));
            // The ports written are the ones that answer.
            QCOMPARE(portmapperGetPort(ep.strAddress, ep.uiPortmapperPort, CVxi11Client::PROG, 1),
                     int(ep.uiVxi11Port));
        }
        QCOMPARE(c.listResources.first(), QStringLiteral("TCPIP0::127.0.0.2::inst0::INSTR"));
        // Writes over the same file, now with the VXI-11 port of each host included.
        QVERIFY(sim.writeVisaConf(path, &err, true));
        c = readVisaConf(path);
        QCOMPARE(c.mapHosts.value(QStringLiteral("127.0.0.3")).value(QStringLiteral("vxi11_port")).toInt(),
                 int(sim.endpoint(QStringLiteral("avg1")).uiVxi11Port));
        // Directories cannot be created under /proc, whatever rights the test runs with, so this
        // must fail and give a message.
        QVERIFY(!sim.writeVisaConf(QStringLiteral("/proc/definitely/not/here.ini"), &err));
        QVERIFY(!err.isEmpty());
    }

    void pmsimProgram()
    {
        TempWorkDir dir;
        const QString exe = QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + QStringLiteral("/bin/pmsim");
        QVERIFY2(QFile::exists(exe), qPrintable(exe));
        // A configuration with a vendor section keeps that section.
        const QString conf = dir.filePath(QStringLiteral("visa.ini"));
        QFile old(conf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[resources]\nrsrc = TCPIP0::127.9.9.9::inst0::INSTR\n[vendor]\nlibrary = "
                  "/nonexistent/libvendor.so\n");
        // Closing flushes the text to disk before pmsim is started and reads it.
        old.close();
        QProcess p;
        // Kept apart because the ready line is awaited on standard output and the complaint about
        // a bad control line on standard error.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(exe,
                {QStringLiteral("--any-port"), QStringLiteral("--deterministic"),
                 QStringLiteral("--visa-conf"), conf, QStringLiteral("--log"),
                 dir.filePath(QStringLiteral("cmd.log")), QStringLiteral("--control"),
                 QStringLiteral(R"({"instrument":"avg1","pushError":{"code":-311,"text":"Memory error"}})")});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        // The macro evaluates its expression repeatedly and each read drains the pipe, so the
        // pieces are added up; the ready line may arrive split. The configuration is read only
        // after it.
        QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains("pmsim ready\n"), 20000);
        const SVisaConf c = readVisaConf(conf);
        QCOMPARE(c.listResources.size(), 6);
        // The resources are replaced, not added to: the entry from the old file must be gone while
        // the vendor section survives.
        QVERIFY(!c.listResources.contains(QStringLiteral("TCPIP0::127.9.9.9::inst0::INSTR")));
        QFile f(conf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("[vendor]\nlibrary = /nonexistent/libvendor.so"));
        // Talk to avg1 through the SOCKET resource the configuration names.
        const QString sock = c.mapAliases.value(QStringLiteral("avg1-socket"));
        // A SOCKET resource has the form TCPIP0::address::port::SOCKET, so part 1 is the address
        // and part 2 the port.
        const QStringList parts = sock.split(QStringLiteral("::"));
        CRawClient cl;
        QVERIFY(cl.open(parts.at(1), quint16(parts.at(2).toUInt())));
        // The error queued by the --control argument is already there for the first client.
        QCOMPARE(cl.query("SYST:ERR?"), QByteArray("-311,\"Memory error\"\n"));
        // Control lines on standard input act at run time; bad ones are reported, not fatal.
        p.write("{\"instrument\":\"avg1\",\"noReply\":true}\nnot json\n");
        // The control line takes effect some time after it is written, so the query is repeated
        // until one goes unanswered for 200 ms and comes back empty.
        QTRY_COMPARE_WITH_TIMEOUT(cl.query("*IDN?", 200), QByteArray(), 5000);
        QByteArray errText;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (errText += p.readAllStandardError()).contains("control line is not a JSON object"),
            errText.constData(), 5000);
        p.write("{\"instrument\":\"avg1\",\"clear\":true}\n");
        // Also repeated, since queries sent before the clear is handled get no answer.
        QTRY_VERIFY_WITH_TIMEOUT(cl.query("*IDN?", 300).startsWith("Tarvek"), 5000);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        // An uncaught SIGTERM would show as CrashExit, so this proves that pmsim handles the
        // signal and leaves by itself.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QFile log(dir.filePath(QStringLiteral("cmd.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(" avg1 SOCKET SYST:ERR?\n"));
        // A broken scenario file stops it with a message.
        QFile bad(dir.filePath(QStringLiteral("bad.json")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("{\"instruments\": 3}");
        bad.close();
        QProcess p2;
        // The number 3 in place of the list is treated like an empty list; the exit code 2 tells
        // this failure from a normal stop.
        p2.start(exe, {QStringLiteral("--scenario"), bad.fileName(), QStringLiteral("--no-visa-conf")});
        QVERIFY(p2.waitForFinished(10000));
        QCOMPARE(p2.exitCode(), 2);
        QVERIFY(p2.readAllStandardError().contains("no instruments"));
    }

    void pmsimProgramUsbtmc()
    {
        // Served as USBTMC devices: the entries appear under the root, the
        // device node answers as the kernel driver's node does, a control line
        // pulls one out, and stopping takes every entry away.
        TempWorkDir dir;
        const QString exe = QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + QStringLiteral("/bin/pmsim");
        const QString root = dir.filePath(QStringLiteral("usb"));
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(exe, {QStringLiteral("--any-port"), QStringLiteral("--no-visa-conf"), QStringLiteral("--usbtmc-root"),
                      root});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains("pmsim ready\n"), 20000);
        // The resource string carries vendor id, product id and serial number, and is printed no
        // later than the ready line.
        QVERIFY2(out.contains(" USB0::0x3399::0x1004::ZKPR013001::INSTR\n"), out.constData());
        // One entry per instrument in scenario order, which makes usbtmc1 the node of avg1.
        QCOMPARE(QDir(root + QStringLiteral("/sys/class/usbmisc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"usbtmc0", "usbtmc1", "usbtmc2"}));
        // Follows the route a client takes in the kernel's tree, from the class entry through
        // "device" and up to the directory with the ids.
        QFile vid(root + QStringLiteral("/sys/class/usbmisc/usbtmc1/device/../idVendor"));
        QVERIFY(vid.open(QIODevice::ReadOnly));
        // The id is plain hexadecimal without "0x", ended by a newline, as in sysfs.
        QCOMPARE(vid.readAll(), QByteArray("3399\n"));

        const QByteArray node = (root + QStringLiteral("/dev/usbtmc1")).toLocal8Bit();
        // O_NOCTTY keeps the node from becoming the controlling terminal should it be a terminal
        // device.
        const int fd = ::open(node.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "*IDN?\n", 6), ssize_t(6));
        pollfd pfd{fd, POLLIN, 0};
        // Limits the wait to ten seconds, so a missing reply fails the test here and does not
        // block it in read().
        QCOMPARE(::poll(&pfd, 1, 10000), 1);
        char reply[256];
        const ssize_t n = ::read(fd, reply, sizeof reply);
        ::close(fd);
        // A failed read returns -1; clamping it to 0 gives an empty array, so the comparison fails
        // cleanly and no negative length is passed.
        QCOMPARE(QByteArray(reply, int(qMax<ssize_t>(n, 0))), QByteArray("Tarvek Technology,R313K,ZKPR013001,1.4.0\n"));

        p.write("{\"instrument\":\"avg1\",\"usbUnplug\":true}\n");
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QString::fromLocal8Bit(node)), 5000);
        // Only avg1's node may go; its neighbour has to stay.
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/dev/usbtmc0")));
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        // QDir::System is needed because special files and broken links are otherwise left out of
        // the listing, and leftovers would go unnoticed.
        QCOMPARE(QDir(root + QStringLiteral("/dev")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
        QCOMPARE(QDir(root + QStringLiteral("/sys/class/usbmisc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

// Provides a main() with a QCoreApplication, enough for QProcess and the timed waits, so no
// display is needed.
QTEST_GUILESS_MAIN(TstSimSetup)
#include "tst_sim_setup.moc"
