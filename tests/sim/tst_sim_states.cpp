// Saved states of the simulated instruments outlive a restart of pmsim when it
// has a state folder, as an instrument's outlive a power cycle: the program
// restarted, the in-process simulator restarted, and the state file's
// failures (unreadable, not ours, not writable), which never cost the
// instrument its start.

#include "CPmSimStateFile.h"
#include "CPmSimulator.h"
#include "SimTestClients.h"
#include "TempWorkDir.h"
#include "TvTestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

const QString kAvg = QStringLiteral("avg1");

// The simulator of the default scenario on free ports, keeping its states in
// strDir (none when empty).
std::unique_ptr<CPmSimulator> startSim(const QString& strDir)
{
    auto pSim = std::make_unique<CPmSimulator>();
    pSim->setAnyFreePorts(true);
    pSim->setDeterministic(true);
    pSim->setStateDir(strDir);
    QString err;
    if (!pSim->start(&err)) {
        qWarning() << err;
        return nullptr;
    }
    return pSim;
}

bool openAvg(CRawClient& cl, const CPmSimulator& sim)
{
    const SPmSimEndpoint ep = sim.endpoint(kAvg);
    return cl.open(ep.strAddress, ep.uiSocketPort);
}

// Sends the commands one message each; the instrument's error queue after them.
QByteArray sendAll(CRawClient& cl, const QByteArrayList& listCmds)
{
    for (const QByteArray& cmd : listCmds) {
        if (!cl.write(cmd))
            return "not sent: " + cmd;
    }
    return cl.query("SYST:ERR?");
}

const QByteArray kNoError("0,\"No Error\"\n");

} // namespace

class TstSimStates : public QObject
{
    Q_OBJECT
private slots:
    void programKeepsStatesOverRestart();
    void simulatorKeepsStatesOverRestart();
    void badStateFiles_data();
    void badStateFiles();
    void unwritableStateFolder();
    void namesStayInTheFolder();
};

// pmsim, the program, stopped and started again on the same folder: the
// recall brings back the 2.5 GHz saved before, not the 1 GHz of a fresh start.
void TstSimStates::programKeepsStatesOverRestart()
{
    TempWorkDir dir;
    const QString exe = QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + QStringLiteral("/bin/pmsim");
    const QString states = dir.filePath(QStringLiteral("run"));
    for (int iRun = 0; iRun < 2; ++iRun) {
        QProcess p;
        p.start(exe, {QStringLiteral("--any-port"), QStringLiteral("--deterministic"),
                      QStringLiteral("--no-visa-conf"), QStringLiteral("--state-dir"), states});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains("pmsim ready\n"), 20000);
        // "instrument avg1 ... TCPIP0::<address>::<port>::SOCKET"
        QString strSocket;
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("instrument avg1 "))
                strSocket = QString::fromLatin1(line.split(' ').last());
        }
        const QStringList parts = strSocket.split(QStringLiteral("::"));
        QCOMPARE(parts.size(), 4);
        CRawClient cl;
        QVERIFY(cl.open(parts.at(1), quint16(parts.at(2).toUInt())));
        if (iRun == 0) {
            QCOMPARE(sendAll(cl, {"SENS1:FREQ 2.5e9", "*SAV 2", "SENS1:FREQ 1e9"}), kNoError);
        } else {
            QCOMPARE(cl.query("SENS1:FREQ?"), QByteArray("1000000000\n"));
            const QByteArrayList names = cl.query("MEM:STAT:CAT?").trimmed().split(',');
            QCOMPARE(names.indexOf("STATE2"), 2);
            QCOMPARE(names.count(QByteArray()), names.size() - 1);
            QCOMPARE(sendAll(cl, {"*RCL 2"}), kNoError);
            QCOMPARE(cl.query("SENS1:FREQ?"), QByteArray("2500000000\n"));
        }
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
    }
    QVERIFY(QFile::exists(CPmSimStateFile::pathFor(states, kAvg)));
}

// In process: a state cleared is gone after the restart too, and the file is
// replaced in one step (no temporary file stays behind).
void TstSimStates::simulatorKeepsStatesOverRestart()
{
    TempWorkDir dir;
    {
        auto pSim = startSim(dir.path());
        QVERIFY(pSim);
        CRawClient cl;
        QVERIFY(openAvg(cl, *pSim));
        QCOMPARE(sendAll(cl, {"SENS1:FREQ 2.5e9", "*SAV 1", "SENS1:FREQ 3e9", "*SAV 3", "MEM:CLE \"STATE3\""}),
                 kNoError);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("pmsim-states-")),
             QStringList{QStringLiteral("pmsim-states-avg1.json")});
    // Restarted on the folder, then without one: nothing is kept then.
    for (const QString& strDir : {dir.path(), QString()}) {
        auto pSim = startSim(strDir);
        QVERIFY(pSim);
        CRawClient cl;
        QVERIFY(openAvg(cl, *pSim));
        QCOMPARE(sendAll(cl, {"*RCL 3"}), QByteArray("-221,\"Settings conflict\"\n"));
        QCOMPARE(sendAll(cl, {"*RCL 1"}),
                 strDir.isEmpty() ? QByteArray("-221,\"Settings conflict\"\n") : kNoError);
        QCOMPARE(cl.query("SENS1:FREQ?"), strDir.isEmpty() ? QByteArray("1000000000\n")
                                                           : QByteArray("2500000000\n"));
    }
}

void TstSimStates::badStateFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"format\": \"pmsim-states\", \"ver");
    QTest::newRow("another format") << QByteArray(R"({"format": "other", "version": 1, "registers": {}})");
    QTest::newRow("later version") << QByteArray(R"({"format": "pmsim-states", "version": 2, "registers": {}})");
    QTest::newRow("register out of range")
        << QByteArray(R"({"format": "pmsim-states", "version": 1, "registers": {"11": {}}})");
    QTest::newRow("value of no kind")
        << QByteArray(R"({"format": "pmsim-states", "version": 1, "registers": {"1": {"FREQ/1": [1]}}})");
    QTest::newRow("too large") << QByteArray(CPmSimStateFile::kMaxBytes + 1, ' ');
}

// A file that is not a state file of ours: the instrument starts without
// saved states, and the next "*SAV" writes a good file in its place.
void TstSimStates::badStateFiles()
{
    QFETCH(QByteArray, content);
    TempWorkDir dir;
    const QString path = CPmSimStateFile::pathFor(dir.path(), kAvg);
    QVERIFY(tvWriteFile(path, content));
    CPmSimStateFile::Registers regs;
    QString err;
    QVERIFY(!CPmSimStateFile::read(path, regs, &err));
    QVERIFY(!err.isEmpty());
    QVERIFY(regs.isEmpty());

    auto pSim = startSim(dir.path());
    QVERIFY(pSim);
    CRawClient cl;
    QVERIFY(openAvg(cl, *pSim));
    QVERIFY(!cl.query("MEM:STAT:CAT?").contains("STATE"));
    QCOMPARE(tvReadFile(path), content);
    QCOMPARE(sendAll(cl, {"SENS1:FREQ 2.5e9", "*SAV 4"}), kNoError);
    QVERIFY(CPmSimStateFile::read(path, regs, &err));
    QCOMPARE(regs.keys(), QList<int>{4});
    QVERIFY(regs.value(4).values().contains(QVariant(2.5e9)));
}

// The folder gone: "*SAV" reports the instrument's mass storage error, the
// state still serves a recall until the end of the run.
void TstSimStates::unwritableStateFolder()
{
    TempWorkDir dir;
    const QString states = dir.filePath(QStringLiteral("states"));
    QVERIFY(QDir().mkpath(states));
    auto pSim = startSim(states);
    QVERIFY(pSim);
    QVERIFY(QDir(states).removeRecursively());
    CRawClient cl;
    QVERIFY(openAvg(cl, *pSim));
    QCOMPARE(sendAll(cl, {"SENS1:FREQ 2.5e9", "*SAV 1"}), QByteArray("-250,\"Mass storage error\"\n"));
    QCOMPARE(sendAll(cl, {"SENS1:FREQ 1e9", "*RCL 1"}), kNoError);
    QCOMPARE(cl.query("SENS1:FREQ?"), QByteArray("2500000000\n"));
}

void TstSimStates::namesStayInTheFolder()
{
    QCOMPARE(CPmSimStateFile::pathFor(QStringLiteral("/run"), QStringLiteral("../peak 1/a")),
             QStringLiteral("/run/pmsim-states-..%2Fpeak%201%2Fa.json"));
}

QTEST_GUILESS_MAIN(TstSimStates)
#include "tst_sim_states.moc"
