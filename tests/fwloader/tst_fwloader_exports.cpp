// FwLoader as a caller sees it: exactly six exports and no other deliverable
// linked, the error register after each kind of wrong input, the instrument
// identification through the caller's session, and a running download that
// refuses every further call until it ends.

#include "CScriptedScpiServer.h"
#include "CVisaTestSession.h"
#include "FwLoaderTestUtil.h"
#include "FwTestPackage.h"
#include "TempWorkDir.h"
#include "CCaseDeadline.h"
#include "TvHostileFiles.h"
#include "TvFwBlockCommand.h"
#include "TvFwPackage.h"

#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

QByteArray model9Package(uint32_t uiType = 1)
{
    return buildFwPackage(9, uiType, 1000);
}

int setImage(const QByteArray& pkg)
{
    return DloadSetImageData(pkg.constData(), pkg.size());
}

// Forgets any identification: a session that does not exist fails the exchange.
void forgetInstrument()
{
    QVERIFY(DloadSetDutInfo(0x7FFFFFF0u, 2) < 0);
}

// Starts and waits for the download's error; the image must be refused
// before anything is sent.
int startAndWait()
{
    const int iStart = DloadUpgradeStart();
    if (iStart != 0)
        return iStart;
    return waitForDownload(5000);
}

QList<QByteArray> dynamicLines(const QStringList& args)
{
    QProcess p;
    p.start(args.first(), args.mid(1));
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().split('\n');
}

} // namespace

class TstFwLoaderExports : public QObject
{
    Q_OBJECT

private:
    // The session of the download still running when the last test ends.
    std::unique_ptr<CVisaTestSession> m_pRunning;

private slots:
    void cleanupTestCase();
    void exactlySixExports();
    void linksNoOtherDeliverable();
    void compressLibraryLoaded();
    void noImage();
    void imageWithoutInstrument();
    void pathErrors_data();
    void pathErrors();
    void dataErrors_data();
    void dataErrors();
    void packageErrors_data();
    void packageErrors();
    void identification_data();
    void identification();
    void failedIdentification();
    void runningDownloadRefusesCalls();
};

void TstFwLoaderExports::cleanupTestCase()
{
    m_pRunning.reset();
}

void TstFwLoaderExports::exactlySixExports()
{
    const QList<QByteArray> lines =
        dynamicLines({QStringLiteral("nm"), QStringLiteral("-D"), QStringLiteral("--defined-only"),
                      QStringLiteral(FWLOADER_LIBRARY_FILE)});
    QVERIFY(!lines.isEmpty());
    QSet<QByteArray> found;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 3)
            found.insert(fields.at(1) + ' ' + fields.at(2));
    }
    for (const char* s : {"_init", "_fini", "_edata", "_end", "__bss_start"})
        for (const char* kind : {"T ", "B ", "D ", "A "})
            found.remove(QByteArray(kind) + s);
    const QSet<QByteArray> expected{"T DloadSetImageFile", "T DloadSetImageData",       "T DloadSetDutInfo",
                                    "T DloadUpgradeStart", "T DloadGetUpgradeProgress", "T DloadGetError"};
    QCOMPARE(found, expected);
}

void TstFwLoaderExports::linksNoOtherDeliverable()
{
    const QList<QByteArray> lines = dynamicLines(
        {QStringLiteral("readelf"), QStringLiteral("-d"), QStringLiteral(FWLOADER_LIBRARY_FILE)});
    QVERIFY(!lines.isEmpty());
    QStringList needed;
    for (const QByteArray& line : lines)
        if (line.contains("(NEEDED)"))
            needed << QString::fromLatin1(line.mid(line.indexOf('[') + 1).chopped(1));
    QVERIFY(!needed.isEmpty());
    for (const QString& lib : needed)
        for (const char* banned : {"visa", "MeterLink", "pmtv", "LanScout", "Qt5", "udev"})
            QVERIFY2(!lib.contains(QLatin1String(banned)), qPrintable(lib));
}

void TstFwLoaderExports::compressLibraryLoaded()
{
    // The library on this test's path is a stand-in whose entry points abort:
    // the context loads it by name, and every download here runs with it.
    QCOMPARE(DloadGetError(), 0);
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(maps.readAll().contains("/fakecompress/libcompress.so"));
}

void TstFwLoaderExports::noImage()
{
    QCOMPARE(DloadSetImageData(nullptr, 10), -9);
    QCOMPARE(DloadGetError(), -9);
    QCOMPARE(startAndWait(), -1);
    int iProgress = -1;
    QCOMPARE(DloadGetUpgradeProgress(&iProgress), 0);
    QCOMPARE(iProgress, 0);
    QCOMPARE(DloadGetUpgradeProgress(nullptr), 0);
}

void TstFwLoaderExports::imageWithoutInstrument()
{
    forgetInstrument();
    QCOMPARE(setImage(model9Package()), 0);
    QCOMPARE(DloadGetError(), 0);
    QCOMPARE(startAndWait(), -6);
}

void TstFwLoaderExports::pathErrors_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("nullPath");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("download"); // -6: the earlier image is still held, -1: none is
    QTest::newRow("null path keeps the image") << QByteArray() << true << -8 << -6;
    QTest::newRow("empty path keeps the image") << QByteArray("") << false << -8 << -6;
    QTest::newRow("missing file drops the image") << QByteArray("no-such.dpm") << false << -7 << -1;
    QTest::newRow("a folder drops the image") << QByteArray(".") << false << -7 << -1;
    QTest::newRow("readable file") << QByteArray("pkg.dpm") << false << 0 << -6;
    // Refused at once, neither blocking in open() nor growing without end.
    QTest::newRow("FIFO without a writer") << QByteArray("fifo.dpm") << false << -7 << -1;
    QTest::newRow("link to /dev/zero") << QByteArray("zero.dpm") << false << -7 << -1;
}

void TstFwLoaderExports::pathErrors()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, nullPath);
    TempWorkDir work;
    QFile f(work.filePath(QStringLiteral("pkg.dpm")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(model9Package());
    f.close();
    QVERIFY(!makeHostileFiles(work.path(), QStringLiteral("dpm")).isEmpty());
    forgetInstrument();
    QCOMPARE(setImage(model9Package()), 0);
    {
        const CCaseDeadline deadline(QString::fromUtf8(QTest::currentDataTag()));
        QTEST(DloadSetImageFile(nullPath ? nullptr : path.constData()), "result");
    }
    QTEST(DloadGetError(), "result");
    QTEST(startAndWait(), "download");
}

void TstFwLoaderExports::dataErrors_data()
{
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<int>("length");
    QTest::newRow("null data") << true << 100;
    QTest::newRow("zero length") << false << 0;
    QTest::newRow("negative length") << false << -5;
}

void TstFwLoaderExports::dataErrors()
{
    QFETCH(bool, nullData);
    QFETCH(int, length);
    forgetInstrument();
    const QByteArray pkg = model9Package();
    QCOMPARE(setImage(pkg), 0);
    QCOMPARE(DloadSetImageData(nullData ? nullptr : pkg.constData(), length), -9);
    QCOMPARE(DloadGetError(), -9);
    QCOMPARE(startAndWait(), -1);
}

void TstFwLoaderExports::packageErrors_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("error");
    const QByteArray ok = model9Package();
    QTest::newRow("120 bytes") << ok.left(120) << -1;
    QByteArray word = ok;
    fwSetU32(word, FwTestOfs::CHECK_WORD, TVFW_CHECK_WORD_BASE);
    resealFwPackage(word, 120);
    QTest::newRow("check word") << word << -3;
    QTest::newRow("length") << ok + "x" << -4;
    QByteArray sum = ok;
    sum[500] = char(sum.at(500) + 1);
    QTest::newRow("sum") << sum << -5;
    QTest::newRow("model index 19") << buildFwPackage(19, 1, 100) << -3;
    QTest::newRow("model index -3") << buildFwPackage(-3, 1, 100) << -3;
}

void TstFwLoaderExports::packageErrors()
{
    QFETCH(QByteArray, package);
    forgetInstrument();
    QCOMPARE(setImage(package), 0);
    QTEST(startAndWait(), "error");
    int iProgress = -1;
    DloadGetUpgradeProgress(&iProgress);
    QCOMPARE(iProgress, 0);
}

void TstFwLoaderExports::identification_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("download");

    // A package of the identified model whose component type that model does
    // not take ends with -3; one of another model with -6. Nothing is sent
    // either way.
    const int term = VI_SUCCESS_TERM_CHAR;
    QTest::newRow("R314: model 9") << QByteArray("Tarvek,R314Q,SN,1") << buildFwPackage(9, 2, 50) << term
                                   << -3;
    QTest::newRow("R314: not model 12")
        << QByteArray("Tarvek,R314Q,SN,1") << buildFwPackage(12, 2, 50) << term << -6;
    QTest::newRow("R312: model 4") << QByteArray("Tarvek,R312,SN,1") << buildFwPackage(4, 1, 50) << term
                                   << -3;
    QTest::newRow("model 1 package on a model 4 instrument")
        << QByteArray("Tarvek,R312,SN,1") << buildFwPackage(1, 1, 50) << term << -3;
    QTest::newRow("model 4 package on a model 1 instrument")
        << QByteArray("Tarvek,QZVN110,SN,1") << buildFwPackage(4, 1, 50) << term << -6;
    QTest::newRow("nothing matched: model 14")
        << QByteArray("Acme,X1,SN,1") << buildFwPackage(14, 2, 50) << term << -3;
    // A reply of 1,024 bytes or more is read as its first 1,023 bytes: the
    // model text behind them does not count, and the read reports a full buffer.
    const QByteArray pad(1020, 'x');
    QTest::newRow("long reply, model text within 1,023 bytes")
        << pad.left(1019) + "R314" + pad << buildFwPackage(9, 2, 50) << int(VI_SUCCESS_MAX_CNT) << -3;
    QTest::newRow("long reply, model text behind 1,023 bytes")
        << pad.left(1020) + "R314" + pad << buildFwPackage(14, 2, 50) << int(VI_SUCCESS_MAX_CNT) << -3;
}

void TstFwLoaderExports::identification()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, package);
    CScriptedScpiServer server;
    server.setReply("*IDN?", reply + '\n');
    const auto session = CVisaTestSession::openLikeDriver(server.resource().toLatin1());
    QVERIFY(session);
    const ViSession vi = session->vi();
    QTEST(DloadSetDutInfo(vi, 2), "status");
    QTEST(DloadGetError(), "status");
    QCOMPARE(server.waitForCommands(1), QList<QByteArray>{"*IDN?"});
    QCOMPARE(setImage(package), 0);
    QTEST(startAndWait(), "download");
    QCOMPARE(server.commands().size(), 1);
}

void TstFwLoaderExports::failedIdentification()
{
    CScriptedScpiServer server;
    server.setCloseOn("*IDN?");
    const auto session = CVisaTestSession::openLikeDriver(server.resource().toLatin1());
    QVERIFY(session);
    const ViSession vi = session->vi();
    const int iStatus = DloadSetDutInfo(vi, 2);
    QVERIFY(iStatus < 0);
    QCOMPARE(DloadGetError(), iStatus);
    // The instrument is unknown now: a package that fitted model 9 is refused.
    QCOMPARE(setImage(model9Package()), 0);
    QCOMPARE(startAndWait(), -6);
}

// Last: the download started here is still in its settle time when the test
// ends, and the library stops it when the process exits.
void TstFwLoaderExports::runningDownloadRefusesCalls()
{
    CScriptedScpiServer server;
    server.setReply("*IDN?", "Tarvek,R314Q,SN,1\n");
    m_pRunning = CVisaTestSession::openLikeDriver(server.resource().toLatin1());
    QVERIFY(m_pRunning);
    const ViSession vi = m_pRunning->vi();
    QCOMPARE(DloadSetDutInfo(vi, 2), int(VI_SUCCESS_TERM_CHAR));
    const QByteArray pkg = model9Package();
    QCOMPARE(setImage(pkg), 0);
    QCOMPARE(DloadUpgradeStart(), 0);
    int iProgress = 0;
    QTRY_VERIFY_WITH_TIMEOUT((DloadGetUpgradeProgress(&iProgress), iProgress >= 10), 5000);
    QCOMPARE(DloadGetError(), 0);

    QCOMPARE(DloadUpgradeStart(), -11);
    QCOMPARE(DloadSetImageData(pkg.constData(), pkg.size()), -11);
    QCOMPARE(DloadSetImageFile("pkg.dpm"), -11);
    QCOMPARE(DloadSetDutInfo(vi, 2), -11);
    // The running download's state is untouched by the refusals.
    QCOMPARE(DloadGetError(), 0);
    DloadGetUpgradeProgress(&iProgress);
    QVERIFY(iProgress >= 10 && iProgress < 100);
    // One command of the whole package went out, and nothing else (the
    // server splits it at the line feeds of the data).
    QByteArray command(int(TVFW_COMMAND_BUFFER), '\0');
    command.resize(int(buildDownloadCommand(command.data(), TVFW_COMMAND_BUFFER,
                                            reinterpret_cast<const uint8_t*>(pkg.constData()),
                                            size_t(pkg.size()), 0, uint32_t(pkg.size()))));
    QVERIFY(command.startsWith("DIAG:DOWN:FM #h460,#41120"));
    auto received = [&server] {
        const QList<QByteArray> lines = server.commands().mid(1);
        QByteArray all;
        for (const QByteArray& l : lines)
            all += l + '\n';
        return all;
    };
    QTRY_COMPARE_WITH_TIMEOUT(received(), command, 5000);
}

QTEST_GUILESS_MAIN(TstFwLoaderExports)
#include "tst_fwloader_exports.moc"
