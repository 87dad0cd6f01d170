// The program's firmware upgrade worker: identification of the instrument and
// the file-name test, the package check against the package table, the device
// match, and whole upgrades into a simulated instrument run as the main window
// runs them (worker on its own thread, progress and result polled), with the
// transfer record "dload.bin" read back independently.

#include "CPmSimFixture.h"
#include "CScriptedScpiServer.h"
#include "CTvPmUpgrade.h"
#include "CVisaTestSession.h"
#include "FwTestPackage.h"
#include "CCaseDeadline.h"
#include "TvHostileFiles.h"
#include "TvTestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Makes a package for one device type with one component per entry of types, each n bytes long.
// With the defaults and one type that is 120 + 50 = 170 bytes. The long header form is asked for
// with iHeader = 304.
QByteArray packageOf(int16_t sDevType, QList<uint32_t> types, int iHeader = 120, int n = 50)
{
    SFwTestPackageSpec spec;
    spec.iHeaderSize = iHeader;
    spec.sDevType = sDevType;
    // Components are filled with the low byte of their type, so 600001 gives bytes of 0xC1.
    // Different types can share a fill, only the type number tells them apart.
    for (uint32_t t : types)
        spec.listComps.append({t, QByteArray(n, char(t))});
    return buildFwPackage(spec);
}

struct SCommand
{
    // The hexadecimal number after "#h", for example 9c40 for 40000.
    quint32 uiNumber;
    QByteArray data;
};

// Splits a transfer record into its commands; empty when it is not a clean
// sequence of "DIAG:DOWN:FM #h<hex>,#<d><len><data>\n".
QList<SCommand> parseRecord(const QByteArray& rec)
{
    // One bad command discards everything read so far, so a damaged record cannot pass for a
    // shorter good one. An empty record gives an empty list too.
    QList<SCommand> out;
    int pos = 0;
    const QByteArray prefix("DIAG:DOWN:FM #h");
    while (pos < rec.size()) {
        // Near the end mid() returns fewer bytes, so a cut-off prefix fails this comparison as
        // well.
        if (rec.mid(pos, prefix.size()) != prefix)
            return {};
        pos += prefix.size();
        const int comma = rec.indexOf(',', pos);
        bool ok = false;
        const quint32 number = rec.mid(pos, comma - pos).toUInt(&ok, 16);
        if (comma < 0 || !ok || rec.at(comma + 1) != '#')
            return {};
        // The block header is one digit giving the length of the length, then the length:
        // "#516000" has 5 digits and 16000 bytes, "#3400" has 3 digits and 400 bytes.
        const int digits = rec.at(comma + 2) - '0';
        const int len = rec.mid(comma + 3, digits).toInt(&ok);
        // Now at the first data byte. The data is binary and may itself contain commas or line
        // feeds, so its end comes from the length and not from a search.
        pos = comma + 3 + digits;
        if (!ok || pos + len >= rec.size() || rec.at(pos + len) != '\n')
            return {};
        out.append({number, rec.mid(pos, len)});
        // Steps over the data and its line feed to the next prefix.
        pos += len + 1;
    }
    return out;
}

} // namespace

// Covers the worker in steps, from the reply table up to complete transfers. One simulator serves
// the whole run and keeps its state between tests, while most tests create a worker and a scripted
// server of their own. QtTest calls the slots in the order they are declared, and the last one
// needs the firmware that the one before it installed.
class TstUpgradeWorker : public QObject
{
    Q_OBJECT

signals:
    // Starts slot_download. The worker lives on another thread, so the call is queued and runs
    // there.
    void signal_startUpgrade();

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs before every test function and before every row of its data.
    void init();
    void identificationTable_data();
    void identificationTable();
    void identifyDevice_data();
    void identifyDevice();
    void failedIdentification();
    void checkImageFile_data();
    void checkImageFile();
    void checkImageFileRefusesNonFiles();
    void deviceMatch_data();
    void deviceMatch();
    void compressLibraryResolvedNotCalled();
    void upgradeWatchedToTheEnd();
    void lostConnectionKeepsPreviousFirmware();

private:
    // Runs an upgrade as the main window does; returns the result and fills
    // the progress values seen.
    int runUpgrade(const QString& path, const QString& instrument, QVector<int>* pSeen, int* pIdentify);

    // Must stay ahead of m_oSim, which is bound to a part of it during construction.
    CPmSimFixture m_oFix;
    CPmSimulator& m_oSim = m_oFix.sim();
};

void TstUpgradeWorker::initTestCase()
{
    // A failure here makes QtTest skip the remaining tests, none of which then runs without a
    // simulator.
    QVERIFY2(m_oFix.start(), qPrintable(m_oFix.errorString()));
}

void TstUpgradeWorker::cleanupTestCase()
{
    m_oFix.stop();
}

void TstUpgradeWorker::init()
{
    // The worker records a transfer only when this file already exists, so one left by an earlier
    // test would switch recording on. That it may be absent is no error.
    QFile::remove(QStringLiteral("dload.bin"));
}

void TstUpgradeWorker::identificationTable_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("devType");
    // An empty reply gives -1, which differs from 20 for a reply that names no known model.
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("N120") << QByteArray("x,N120,y") << 0;
    QTest::newRow("N130Q as N130") << QByteArray("x,N130Q,y") << 6;
    QTest::newRow("N410QK") << QByteArray("x,N410QK,y") << 8;
    QTest::newRow("N460") << QByteArray("x,N460,y") << 8;
    QTest::newRow("QZVN110") << QByteArray("x,QZVN110,y") << 1;
    // The prefix matters: QZVN110 is type 1, but plain N110 counts as unknown.
    QTest::newRow("N110 without prefix") << QByteArray("x,N110,y") << 20;
    QTest::newRow("QZVN150") << QByteArray("x,QZVN150,y") << 14;
    QTest::newRow("R313K") << QByteArray("x,R313K,y") << 100;
    // Here the prefix works the other way round: R313W alone is one of the type 100 variants, with
    // the prefix it is type 4.
    QTest::newRow("R313W without brand prefix") << QByteArray("x,R313W,y") << 100;
    QTest::newRow("QZVR313W") << QByteArray("x,QZVR313W,y") << 4;
    QTest::newRow("R311") << QByteArray("x,R311,y") << 4;
    QTest::newRow("R321") << QByteArray("x,R321,y") << 4;
    QTest::newRow("R314Q") << QByteArray("Tarvek Technology,R314Q,ZKPR014001,2.3.1") << 9;
    QTest::newRow("R315") << QByteArray("x,R315,y") << 12;
    QTest::newRow("R304D") << QByteArray("x,R304D,y") << 10;
    QTest::newRow("R301") << QByteArray("x,R301,y") << 12;
    QTest::newRow("N180") << QByteArray("x,N180,y") << 11;
    QTest::newRow("R324") << QByteArray("x,R324,y") << 16;
    QTest::newRow("R325") << QByteArray("x,R325,y") << 17;
    QTest::newRow("R326") << QByteArray("x,R326,y") << 18;
    QTest::newRow("N140Q") << QByteArray("x,N140Q,y") << 15;
    QTest::newRow("R317") << QByteArray("x,R317,y") << 19;
    QTest::newRow("R316") << QByteArray("x,R316,y") << 101;
    QTest::newRow("nothing") << QByteArray("Acme,X1,1,1") << 20;
}

void TstUpgradeWorker::identificationTable()
{
    QFETCH(QByteArray, reply);
    // For the empty row constData() still points to a terminated string of length zero, not to
    // null.
    QTEST(tvPmDevTypeOfReply(reply.constData()), "devType");
}

void TstUpgradeWorker::identifyDevice_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("fileName");
    // 0 lets the upgrade go on, 8 means that the path does not contain the model code. The device
    // type is set in both cases, since the instrument is asked before the name is judged.
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("devType");
    QTest::newRow("model code in the file name")
        << QByteArray("Tarvek,R314Q,SN,1") << QStringLiteral("/fw/R314_2.4.dpm") << 0 << 9;
    QTest::newRow("model code missing")
        << QByteArray("Tarvek,R314Q,SN,1") << QStringLiteral("/fw/new.dpm") << 8 << 9;
    // The whole path is searched, so a folder name is enough.
    QTest::newRow("model code in a folder name")
        << QByteArray("Tarvek,R314Q,SN,1") << QStringLiteral("/fw/R314/new.dpm") << 0 << 9;
    // The search is case-sensitive.
    QTest::newRow("model code in other case")
        << QByteArray("Tarvek,R314Q,SN,1") << QStringLiteral("/fw/r314.dpm") << 8 << 9;
    QTest::newRow("R313 variant") << QByteArray("Tarvek,R313K,SN,1") << QStringLiteral("R313K.dpm") << 0
                                  << 100;
    QTest::newRow("device type 13 row code")
        << QByteArray("Tarvek,N130Q,SN,1") << QStringLiteral("pm1.dpm") << 8 << 6;
    QTest::newRow("unknown instrument: no model code to test")
        << QByteArray("Acme,X1,SN,1") << QStringLiteral("any.dpm") << 0 << 20;
}

void TstUpgradeWorker::identifyDevice()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, fileName);
    CScriptedScpiServer server;
    server.setReply("*IDN?", reply + '\n');
    const auto session = CVisaTestSession::openLikeDriver(server.resource().toLatin1());
    QVERIFY(session);
    CTvPmUpgrade worker;
    QTEST(worker.identifyDevice(fileName, session->vi()), "result");
    QTEST(worker.devType(), "devType");
    // A refused name is told only by the return value. result() stays 0, also in the rows that
    // return 8.
    QCOMPARE(worker.result(), 0);
    QCOMPARE(worker.progress(), 0);
    // Exactly "*IDN?" and its line feed went out.
    QCOMPARE(server.waitForCommands(1), QList<QByteArray>{"*IDN?"});
}

void TstUpgradeWorker::failedIdentification()
{
    CScriptedScpiServer server;
    // The server drops the connection on the query, so the worker gets an error status instead of
    // a reply.
    server.setCloseOn("*IDN?");
    auto session = CVisaTestSession::openLikeDriver(server.resource().toLatin1());
    QVERIFY(session);
    CTvPmUpgrade worker;
    const int iStatus = worker.identifyDevice(QStringLiteral("R314.dpm"), session->vi());
    QVERIFY(iStatus < 0);
    // VISA errors are negative, result() holds the same number with its sign turned. A positive
    // result is what the polling loop in runUpgrade takes as failure.
    QCOMPARE(worker.result(), -iStatus);
    // No reply was read, so the type is still the unset value.
    QCOMPARE(worker.devType(), -1);
    session.reset();

    // The next attempt starts from a cleared result.
    CScriptedScpiServer good;
    good.setReply("*IDN?", "Tarvek,R314Q,SN,1\n");
    session = CVisaTestSession::openLikeDriver(good.resource().toLatin1());
    QVERIFY(session);
    // The same worker object is used on purpose: the error of the first attempt must not remain.
    QCOMPARE(worker.identifyDevice(QStringLiteral("R314.dpm"), session->vi()), 0);
    QCOMPARE(worker.result(), 0);
}

void TstUpgradeWorker::checkImageFile_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("result");
    // The type the check hands back. The test presets it to -1, so -1 in a row means that the
    // check ended before it reported a type, except for the row whose package really has type -1.
    QTest::addColumn<int>("imageType");

    // 170 bytes: a header of 120 and one component of 50. The next rows damage copies of it.
    const QByteArray ok = packageOf(9, {1});
    QTest::newRow("R314 package") << ok << 0 << 9;
    // A header with no data behind it is too short, like an empty file.
    QTest::newRow("120 bytes") << ok.left(120) << 1 << -1;
    QTest::newRow("empty file") << QByteArray("") << 1 << -1;
    QTest::newRow("one byte too many") << ok + '\0' << 4 << -1;
    QByteArray sum = ok;
    // Byte 130 lies behind the 120-byte header, inside the component. Flipping one bit leaves the
    // length right, so only the checksum can notice it.
    sum[130] = char(sum.at(130) ^ 0x40);
    QTest::newRow("damaged") << sum << 5 << -1;
    // Result 3 still reports the type, since the package was readable and only its component does
    // not suit that device type.
    QTest::newRow("type not in the row") << packageOf(9, {2}) << 3 << 9;
    QTest::newRow("type without a row") << packageOf(20, {1}) << 3 << 20;
    QTest::newRow("type -1") << packageOf(-1, {1}) << 3 << -1;
    QTest::newRow("R313 variants") << packageOf(100, {1}) << 0 << 100;
    QTest::newRow("R316") << packageOf(101, {1}) << 0 << 101;
    QTest::newRow("N140Q takes type 600001") << packageOf(15, {1, 600001}) << 0 << 15;
    // The accepted component types depend on the device type: the same pair {1, 1024} is refused
    // for 16 and taken for 17.
    QTest::newRow("R324 does not take 1024") << packageOf(16, {1, 1024}) << 3 << 16;
    QTest::newRow("R325 takes 1024") << packageOf(17, {1, 1024}) << 0 << 17;
    // Type 13 packages carry the long header, type 15 the standard one even
    // though its row accepts nineteen types.
    QList<uint32_t> nineteen;
    for (uint32_t t : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u, 256u, 512u, 8192u, 16384u, 32768u, 65536u,
                       131072u, 262144u, 524288u, 600000u, 600001u})
        nineteen << t;
    QTest::newRow("type 13 in the long form") << packageOf(13, {1}, 304) << 0 << 13;
    // 120 + 50 = 170 bytes in all, less than the 304 that a type 13 header needs, so it is refused
    // for its length before the type is reported.
    QTest::newRow("type 13 shorter than the long header") << packageOf(13, {1}, 120) << 1 << -1;
    QTest::newRow("type 15 with nineteen entries") << packageOf(15, nineteen, 304) << 3 << -1;
    // mid(15) leaves the last four types: 262144, 524288, 600000 and 600001.
    QTest::newRow("type 15, four entries") << packageOf(15, nineteen.mid(15), 120) << 0 << 15;
}

void TstUpgradeWorker::checkImageFile()
{
    QFETCH(QByteArray, package);
    QVERIFY(tvWriteFile(QStringLiteral("pkg.dpm"), package));
    CTvPmUpgrade worker;
    int iType = -1;
    QTEST(worker.checkImageFile(QStringLiteral("pkg.dpm"), &iType), "result");
    QTEST(iType, "imageType");
    // An empty name and a missing file give the same code as a file that cannot be used.
    QCOMPARE(worker.checkImageFile(QString(), &iType), 7);
    QCOMPARE(worker.checkImageFile(QStringLiteral("missing.dpm"), &iType), 7);
}

void TstUpgradeWorker::checkImageFileRefusesNonFiles()
{
    // What is no regular file is no package: refused at once, without
    // waiting in open() or reading without end.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<STvHostileFile> hostile = makeHostileFiles(dir.path(), QStringLiteral("dpm"));
    // With an empty list the loop would check nothing and the test would pass.
    QVERIFY(!hostile.isEmpty());
    CTvPmUpgrade worker;
    int iType = -1;
    for (const STvHostileFile& file : hostile) {
        // A new deadline for each file, gone at the end of the pass, so a check that hangs is
        // reported under the name of its case.
        const CCaseDeadline deadline(file.strCase);
        QVERIFY2(worker.checkImageFile(file.strPath, &iType) == 7, qPrintable(file.strCase));
    }
}

void TstUpgradeWorker::deviceMatch_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("packageType");
    QTest::addColumn<int>("result");
    QTest::newRow("R314 package on R314") << QByteArray("x,R314Q,y") << 9 << 0;
    // R313K is identified as type 100 and takes packages of type 12 as well as its own. The R314
    // rows show that type 9 does not.
    QTest::newRow("R315 package on R313 variant") << QByteArray("x,R313K,y") << 12 << 0;
    QTest::newRow("R313 package on R313 variant") << QByteArray("x,R313K,y") << 100 << 0;
    QTest::newRow("R315 package on R314") << QByteArray("x,R314Q,y") << 12 << 6;
    QTest::newRow("R313 package on R314") << QByteArray("x,R314Q,y") << 100 << 6;
    QTest::newRow("R316 package on R313 variant") << QByteArray("x,R313K,y") << 101 << 6;
    QTest::newRow("R316 package on N120") << QByteArray("x,N120,y") << 101 << 6;
    // Without a model the device type stays -1, which fits no package.
    QTest::newRow("R314 package, empty reply") << QByteArray() << 9 << 6;
}

// Runs on the test's thread; a package that fits goes to the scripted
// instrument, which takes the blocks without answering.
void TstUpgradeWorker::deviceMatch()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, packageType);
    CScriptedScpiServer server;
    if (reply.isEmpty()) // a reply that is only its end: nothing of it before the terminator
        server.setHandler(
            [](const QByteArray&) { return CScriptedScpiServer::SReply::bytes(QByteArray(1, '\0')); });
    else
        server.setReply("*IDN?", reply + '\n');
    const auto session = CVisaTestSession::openLikeDriver(server.resource().toLatin1());
    QVERIFY(session);
    // The reply is the single byte 0, so the read must end on that byte instead of on a line feed.
    if (reply.isEmpty())
        session->setAttribute(VI_ATTR_TERMCHAR, 0);
    QVERIFY(tvWriteFile(QStringLiteral("pkg.dpm"), packageOf(int16_t(packageType), {1})));
    CTvPmUpgrade worker;
    // Not compared with 0: "pkg.dpm" contains no model code, so for R314Q this returns 8. Only a
    // negative status, a failed exchange, would spoil the test.
    QVERIFY(worker.identifyDevice(QStringLiteral("pkg.dpm"), session->vi()) >= 0);
    // Takes no path, the worker uses the file name given to identifyDevice. Called directly, it
    // runs to its end before it returns.
    QTEST(worker.downloadImage(), "result");
    QFETCH(int, result);
    // A refused package leaves the progress at 0, because the match is decided before the first
    // block is sent.
    QCOMPARE(worker.progress(), result == 0 ? 100 : 0);
    if (result != 0)
        QCOMPARE(server.commands().size(), 1); // identification only
    // No record of the transfer unless the operator made the file beforehand.
    QVERIFY(!QFile::exists(QStringLiteral("dload.bin")));
}

void TstUpgradeWorker::compressLibraryResolvedNotCalled()
{
    // The test runs with a stand-in library whose entry points abort.
    CTvFwCompressLib lib;
    QVERIFY(lib.load());
    QVERIFY(lib.compressFile() && lib.compressDataBlock() && lib.decompressDataBlock());
    // Two different addresses show that the names were looked up separately. The pointers are
    // compared and never called.
    QVERIFY(lib.compressFile() != lib.decompressDataBlock());
    CTvPmUpgrade worker;
    QVERIFY(worker.loadCompressLib());
}

// Identifies on the calling thread, then starts the download on the worker's thread and polls it.
// Returns the last result seen: 0 for success, a positive code for failure, or -1 if
// identification failed and nothing was started. pSeen gets each progress value once per change.
int TstUpgradeWorker::runUpgrade(const QString& path, const QString& instrument, QVector<int>* pSeen,
                                 int* pIdentify)
{
    QThread thread;
    // Has no parent, since an object with a parent cannot be moved to another thread.
    auto* worker = new CTvPmUpgrade(nullptr);
    worker->moveToThread(&thread);
    // The worker is deleted on its own thread as that thread ends, which also removes its
    // connection to the start signal. A later run therefore reaches only its own worker.
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &TstUpgradeWorker::signal_startUpgrade, worker, &CTvPmUpgrade::slot_download);
    thread.start(QThread::InheritPriority);

    // Has to outlive the transfer, as the worker uses its handle. It is closed on return, after
    // thread.wait().
    const auto session = CVisaTestSession::openLikeDriver(m_oFix.instr(instrument).toLatin1());
    // Without a session the identification fails, and so does the upgrade.
    *pIdentify = worker->identifyDevice(path, session ? session->vi() : 0);
    int iResult = -1;
    if (*pIdentify == 0) {
        emit signal_startUpgrade();
        QElapsedTimer t;
        t.start();
        int iProgress = 0;
        // Ends on a positive result, at 100 percent or after 30 seconds, so a stuck transfer
        // cannot hang the test.
        do {
            QTest::qWait(5);
            iResult = worker->result();
            iProgress = worker->progress();
            // Repeated values are dropped. A value that lasts less than one polling step may be
            // missed.
            if (pSeen->isEmpty() || pSeen->last() != iProgress)
                pSeen->append(iProgress);
        } while (iResult <= 0 && iProgress < 100 && t.elapsed() < 30000);
    }
    // quit() takes effect only when a running download has returned to the event loop, and wait()
    // blocks until then. The thread object must not be destroyed while still running.
    thread.quit();
    thread.wait();
    return iResult;
}

void TstUpgradeWorker::upgradeWatchedToTheEnd()
{
    // A folder name outside Latin-1: the checked bytes are sent, the file is
    // not opened a second time by a narrowed name.
    QVERIFY(QDir().mkpath(QStringLiteral("固件")));
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("固件/R314_升级.dpm"));
    // 39,880 data bytes and the 120 of the header make exactly 40,000.
    const QByteArray pkg = buildFwPackage(9, 1, 40000 - 120);
    QVERIFY(tvWriteFile(path, pkg));
    // The empty file, made after init() removed any old one, switches the recording on.
    QVERIFY(tvWriteFile(QStringLiteral("dload.bin"), QByteArray()));
    m_oSim.clearCommandLog();

    QVector<int> seen;
    int iIdentify = -1;
    QCOMPARE(runUpgrade(path, QStringLiteral("peak1"), &seen, &iIdentify), 0);
    QCOMPARE(iIdentify, 0);
    // Progress may stand still but never go back.
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.last(), 100);
    // Each of these must last long enough to be caught by polling every 5 ms.
    for (int p : {10, 50, 90})
        QVERIFY2(seen.contains(p), qPrintable(QString::number(p)));

    // The record holds every command as sent: a first and a middle block of
    // 16,000 bytes, then twenty of 400 bytes, no last block.
    QFile rec(QStringLiteral("dload.bin"));
    QVERIFY(rec.open(QIODevice::ReadOnly));
    const QList<SCommand> cmds = parseRecord(rec.readAll());
    // 2 x 16,000 + 20 x 400 = 40,000 bytes in 22 commands.
    QCOMPARE(cmds.size(), 22);
    // The first command carries the size of the whole package, the later ones the fixed number
    // checked in the loop.
    QCOMPARE(cmds.at(0).uiNumber, 40000u);
    QCOMPARE(cmds.at(0).data.size(), 16000);
    QCOMPARE(cmds.at(1).data.size(), 16000);
    QByteArray joined;
    for (int i = 0; i < cmds.size(); ++i) {
        if (i > 0)
            QCOMPARE(cmds.at(i).uiNumber, 0x20000000u);
        if (i > 1)
            QCOMPARE(cmds.at(i).data.size(), 400);
        joined += cmds.at(i).data;
    }
    // Joined in the order sent, the blocks must give the file again, with nothing lost, doubled or
    // swapped.
    QCOMPARE(joined, pkg);

    // And the instrument received and installed the same bytes.
    QCOMPARE(m_oSim.commands(QStringLiteral("peak1")).size(), 23);
    QCOMPARE(m_oSim.execute(QStringLiteral("peak1"), "DIAG:DOWN:FM:STAT?"),
             QByteArray("2,40000,40000,40000"));
    // The reply is a block too: "#5" announces five digits, 40000 is the length, then follows the
    // package.
    QCOMPARE(m_oSim.execute(QStringLiteral("peak1"), "DIAG:DOWN:FM:IMAG?"), "#540000" + pkg);
}

// Runs after upgradeWatchedToTheEnd: peak1 holds that package.
void TstUpgradeWorker::lostConnectionKeepsPreviousFirmware()
{
    const QByteArray before = m_oSim.execute(QStringLiteral("peak1"), "DIAG:DOWN:FM:IMAG?");
    // 7 bytes of block header and 40,000 of firmware. This fails if the test before did not
    // install its package.
    QCOMPARE(before.size(), 40007);
    // 50,120 bytes with the header, for the same device type, so only the lost link can stop it.
    const QByteArray pkg = buildFwPackage(9, 1, 50000);
    QVERIFY(tvWriteFile(QStringLiteral("R314.dpm"), pkg));
    // The instrument drops the link after the identification and the first block.
    SPmSimMisbehaviour mis;
    // Two commands are let through: the identification and the first block.
    mis.iCloseAfter = 2;
    QVERIFY(m_oSim.setMisbehaviour(QStringLiteral("peak1"), mis));
    QVector<int> seen;
    int iIdentify = -1;
    const int iResult = runUpgrade(QStringLiteral("R314.dpm"), QStringLiteral("peak1"), &seen, &iIdentify);
    // Done before the checks, because a failing one returns at once and would leave the fault
    // switched on.
    m_oSim.clearMisbehaviour(QStringLiteral("peak1"));
    QCOMPARE(iIdentify, 0);
    // Positive, since result() holds the VISA status with its sign turned.
    QCOMPARE(iResult, -int(VI_ERROR_CONN_LOST));
    // 10 x 16,000 / 50,120 before the second block, and no further.
    QCOMPARE(seen.last(), 3);
    // Only 16,000 of 50,120 bytes have arrived, and the installed size is still the old 40,000.
    QCOMPARE(m_oSim.execute(QStringLiteral("peak1"), "DIAG:DOWN:FM:STAT?"),
             QByteArray("1,40000,16000,50120"));
    // The firmware is compared byte for byte, as its size alone would not show a partly
    // overwritten image.
    QCOMPARE(m_oSim.execute(QStringLiteral("peak1"), "DIAG:DOWN:FM:IMAG?"), before);
}

// No widgets are used. An application object without a GUI is enough for the waiting and the
// queued start signal.
QTEST_GUILESS_MAIN(TstUpgradeWorker)
#include "tst_upgrade_worker.moc"
