// FIFOs, devices and links where the program and pmsim expect their files.
// Readers: each reader of a file refuses a FIFO nobody writes, a link to
// /dev/zero and a folder at once, with its failure or its defaults, never
// waiting in open() or reading without end. Writers: pmsim's "*SAV", the
// workbook save, the diagnostic export's free name and pmsim's USBTMC entries
// write and remove only inside the folder named, never through a link.
#include "COfficeFile.h"
#include "COfficeSheet.h"
#include "COfficeWorkbook.h"
#include "CMainWndConfig.h"
#include "CPmSimStateFile.h"
#include "CPmSimulator.h"
#include "CTvPmDebugDiagOut.h"
#include "CTvPmStateFile.h"
#include "TempWorkDir.h"
#include "TvTestFiles.h"
#include "TvHostileFiles.h"
#include "VtResources.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// Far longer than any reader takes on a loaded machine; a reader waiting in
// open() on the FIFO waits for ever.
constexpr int kReturnMs = 20000;

enum EReader
{
    ER_STATE_LIST,
    ER_OLD_STATES,
    ER_XLSX,
    ER_CSV,
    ER_CONFIG,
    ER_RESELLER_TITLE,
    ER_PMSIM_STATE_FILE,
    ER_PMSIM_START,
    ER_PMSIM_VISA_CONF
};

// Runs fnRead; false when it did not return in time. A watchdog then
// releases it by opening the FIFO for writing and closing it at once, so that
// the test ends with a failure instead of hanging.
bool returnsInTime(const std::function<void()>& fnRead, const QString& strFifo)
{
    std::mutex oMutex;
    std::condition_variable oDone;
    bool bDone = false;
    bool bReleased = false;
    std::thread oWatchdog([&] {
        std::unique_lock<std::mutex> lock(oMutex);
        if (oDone.wait_for(lock, std::chrono::milliseconds(kReturnMs), [&] { return bDone; }))
            return;
        // A writer's open succeeds only while a reader waits in its own.
        while (!oDone.wait_for(lock, std::chrono::milliseconds(50), [&] { return bDone; })) {
            const int fd = ::open(QFile::encodeName(strFifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                bReleased = true;
            }
        }
    });
    fnRead();
    {
        std::lock_guard<std::mutex> lock(oMutex);
        bDone = true;
    }
    oDone.notify_all();
    oWatchdog.join();
    return !bReleased;
}

void writeFile(const QString& strPath, const QByteArray& data)
{
    QVERIFY(QDir().mkpath(QFileInfo(strPath).path()));
    QVERIFY(tvWriteFile(strPath, data));
}

// The simulator of the default scenario on free ports.
std::unique_ptr<CPmSimulator> makeSim()
{
    auto pSim = std::make_unique<CPmSimulator>();
    pSim->setAnyFreePorts(true);
    pSim->setDeterministic(true);
    return pSim;
}

// "*SAV 1" on avg1; the error queue's first entry after it.
QByteArray saveState(const CPmSimulator& sim)
{
    const SPmSimEndpoint ep = sim.endpoint(QStringLiteral("avg1"));
    QTcpSocket sock;
    sock.connectToHost(ep.strAddress, ep.uiSocketPort);
    if (!sock.waitForConnected(10000))
        return "not connected";
    sock.write("SENS1:FREQ 2.5e9\n*SAV 1\nSYST:ERR?\n");
    QByteArray reply;
    while (!reply.endsWith('\n') && sock.waitForReadyRead(10000))
        reply += sock.readAll();
    return reply;
}
} // namespace

class TstSupportHostilefiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { vtInitResources(); }
    void readersRefuseAtOnce_data();
    void readersRefuseAtOnce();
    void pmsimSavesOnlyInItsFolder_data();
    void pmsimSavesOnlyInItsFolder();
    void workbookSaveRefusesDanglingLink_data();
    void workbookSaveRefusesDanglingLink();
    void diagnosticExportTakesNoLinkForAFreeName();
    void usbtmcRootStaysInside_data();
    void usbtmcRootStaysInside();
};

void TstSupportHostilefiles::readersRefuseAtOnce_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("kind"); // index into makeHostileFiles
    const struct
    {
        const char* pName;
        EReader eReader;
    } aReaders[] = {
        {"state_list.dat", ER_STATE_LIST},
        {"DevCfg.dat", ER_OLD_STATES},
        {"workbook .xlsx", ER_XLSX},
        {"workbook .csv", ER_CSV},
        {"pmcustom.conf", ER_CONFIG},
        {"sale/title.ini", ER_RESELLER_TITLE},
        {"pmsim state file", ER_PMSIM_STATE_FILE},
        {"pmsim start with --state-dir", ER_PMSIM_START},
        {"pmsim's visa.ini", ER_PMSIM_VISA_CONF},
    };
    const char* const apKinds[] = {"FIFO without a writer", "link to /dev/zero", "folder"};
    for (const auto& r : aReaders)
        for (int k = 0; k < 3; ++k)
            QTest::addRow("%s, %s", r.pName, apKinds[k]) << int(r.eReader) << k;
}

void TstSupportHostilefiles::readersRefuseAtOnce()
{
    QFETCH(int, reader);
    QFETCH(int, kind);
    TempWorkDir dir;
    const QList<STvHostileFile> files = makeHostileFiles(dir.path(), QStringLiteral("dat"));
    QCOMPARE(files.size(), 3);
    // Each reader gets the hostile file under the name it reads.
    const auto placeAs = [&](const QString& strName) {
        QDir().mkpath(QFileInfo(strName).absolutePath());
        return QFile::rename(files.at(kind).strPath, strName) ? strName : QString();
    };
    QString strPath;
    bool bRefused = false;
    std::function<void()> fnRead;
    switch (EReader(reader)) {
    case ER_STATE_LIST:
    case ER_OLD_STATES:
        strPath = files.at(kind).strPath;
        fnRead = [&] {
            TStateTables aSlots;
            aSlots[0].strName = QStringLiteral("kept");
            const M_INT32 iResult = reader == ER_STATE_LIST ? CTvPmStateFile::read(strPath, aSlots)
                                                             : CTvPmStateFile::readOld(strPath, aSlots);
            bRefused = iResult != M_SUCCESS && aSlots[0].strName == QLatin1String("kept");
        };
        break;
    case ER_XLSX:
    case ER_CSV:
        strPath = placeAs(dir.filePath(reader == ER_XLSX ? QStringLiteral("book.xlsx") : QStringLiteral("book.csv")));
        fnRead = [&] {
            COfficeWorkbook book;
            bRefused = !COfficeFile::load(book, strPath).ok();
        };
        break;
    case ER_CONFIG:
        strPath = placeAs(dir.filePath(CMainWndConfig::defaultFile()));
        fnRead = [&] {
            const SMainWndConfig conf = CMainWndConfig::read();
            bRefused = conf.iTransFlag == 0 && conf.uiMwndState == 0 && conf.oMainWndSize == QSize(-1, -1) &&
                       !conf.bOpenTrace;
        };
        break;
    case ER_RESELLER_TITLE:
        strPath = placeAs(dir.filePath(QStringLiteral("sale/title.ini")));
        fnRead = [&] {
            const SResellerBrand brand = CMainWndConfig::readReseller();
            bRefused = brand.strTitleCN.isEmpty() && brand.strTitleEN.isEmpty() && !brand.oLogo.isNull();
        };
        break;
    case ER_PMSIM_STATE_FILE:
        strPath = files.at(kind).strPath;
        fnRead = [&] {
            CPmSimStateFile::Registers regs;
            QString strError;
            bRefused = !CPmSimStateFile::read(strPath, regs, &strError) && regs.isEmpty() && !strError.isEmpty();
        };
        break;
    case ER_PMSIM_START:
        strPath = placeAs(CPmSimStateFile::pathFor(dir.path(), QStringLiteral("avg1")));
        fnRead = [&] {
            // The instrument starts without saved states, as with any bad file.
            std::unique_ptr<CPmSimulator> pSim = makeSim();
            pSim->setStateDir(dir.path());
            QString strError;
            bRefused = pSim->start(&strError);
        };
        break;
    case ER_PMSIM_VISA_CONF:
        strPath = files.at(kind).strPath;
        fnRead = [&] {
            // The program keeps the configuration's vendor section: it reads
            // the file before it writes its own; either it serves or it says
            // why not.
            QProcess p;
            p.start(QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + QStringLiteral("/bin/pmsim"),
                    {QStringLiteral("--any-port"), QStringLiteral("--deterministic"), QStringLiteral("--visa-conf"),
                     strPath});
            QByteArray out;
            while (p.waitForReadyRead(kReturnMs * 2) && !out.contains("pmsim ready\n"))
                out += p.readAllStandardOutput();
            p.terminate();
            p.waitForFinished(10000);
            const QByteArray err = p.readAllStandardError();
            bRefused = out.contains("pmsim ready\n") || (p.exitCode() != 0 && err.contains(strPath.toUtf8()));
            if (!bRefused)
                qWarning() << out << err;
        };
        break;
    }
    QVERIFY(!strPath.isEmpty());
    const QString strFifo = kind == 0 ? strPath : files.at(0).strPath;
    QVERIFY2(returnsInTime(fnRead, strFifo), "the reader waited in open()");
    QVERIFY2(bRefused, "the reader took the file for one of its own");
}

void TstSupportHostilefiles::pmsimSavesOnlyInItsFolder_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file outside") << false;
    QTest::newRow("dangling link out of the folder") << true;
}

void TstSupportHostilefiles::pmsimSavesOnlyInItsFolder()
{
    QFETCH(bool, dangling);
    TempWorkDir dir;
    const QString strStates = dir.filePath(QStringLiteral("states"));
    const QString strOutside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(strStates) && QDir().mkpath(strOutside));
    const QString strTarget = strOutside + QStringLiteral("/user.json");
    if (!dangling)
        writeFile(strTarget, "a user's file\n");
    QVERIFY(QFile::link(strTarget, CPmSimStateFile::pathFor(strStates, QStringLiteral("avg1"))));
    const QMap<QString, QByteArray> before = tvSnapshot(strOutside);

    std::unique_ptr<CPmSimulator> pSim = makeSim();
    pSim->setStateDir(strStates);
    QString strError;
    QVERIFY2(pSim->start(&strError), qPrintable(strError));
    QCOMPARE(saveState(*pSim), QByteArray("-250,\"Mass storage error\"\n"));
    QCOMPARE(tvSnapshot(strOutside), before);
}

void TstSupportHostilefiles::workbookSaveRefusesDanglingLink_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow(".xlsx") << QStringLiteral("book.xlsx");
    QTest::newRow(".csv") << QStringLiteral("book.csv");
}

void TstSupportHostilefiles::workbookSaveRefusesDanglingLink()
{
    QFETCH(QString, name);
    TempWorkDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("outside"))));
    const QString strTarget = dir.filePath(QStringLiteral("outside/") + name);
    QVERIFY(QFile::link(strTarget, dir.filePath(name)));
    COfficeWorkbook book;
    book.sheet(0)->setValue(0, 0, QStringLiteral("value"));
    const SOfficeResult res = COfficeFile::save(book, dir.filePath(name));
    QVERIFY(!res.ok());
    QVERIFY(!QFileInfo::exists(strTarget));
    QVERIFY(QFileInfo(dir.filePath(name)).isSymLink());
}

void TstSupportHostilefiles::diagnosticExportTakesNoLinkForAFreeName()
{
    TempWorkDir dir;
    const QTime oTime(10, 20, 30, 400);
    const QString strFirst = CTvPmDebugDiagOut::freeExportFile(dir.path(), oTime);
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere.xlsx")), strFirst));
    const QString strFree = CTvPmDebugDiagOut::freeExportFile(dir.path(), oTime);
    QVERIFY(strFree != strFirst);
    QVERIFY(!QFileInfo(strFree).isSymLink() && !QFileInfo::exists(strFree));
}

void TstSupportHostilefiles::usbtmcRootStaysInside_data()
{
    QTest::addColumn<QString>("link");   // a link under the root to the folder "outside", if any
    QTest::addColumn<QString>("file");   // a user's file under the root, if any
    QTest::newRow("device folder a link out") << QStringLiteral("sys/devices/pmsim/usb1/1-1") << QString();
    QTest::newRow("class folder a link out") << QStringLiteral("sys/class/usbmisc/usbtmc0") << QString();
    QTest::newRow("a folder above a link out") << QStringLiteral("sys/devices/pmsim") << QString();
    QTest::newRow("a user's file at the device path") << QString() << QStringLiteral("dev/usbtmc0");
}

void TstSupportHostilefiles::usbtmcRootStaysInside()
{
    QFETCH(QString, link);
    QFETCH(QString, file);
    TempWorkDir dir;
    const QString strRoot = dir.filePath(QStringLiteral("root"));
    const QString strOutside = dir.filePath(QStringLiteral("outside"));
    writeFile(strOutside + QStringLiteral("/keep.txt"), "not pmsim's\n");
    writeFile(strOutside + QStringLiteral("/usb1/1-1/serial"), "not pmsim's either\n");
    QVERIFY(QDir().mkpath(strRoot));
    if (!link.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(strRoot + QLatin1Char('/') + link).path()));
        QVERIFY(QFile::link(strOutside, strRoot + QLatin1Char('/') + link));
    }
    if (!file.isEmpty())
        writeFile(strRoot + QLatin1Char('/') + file, "a user's file\n");
    const QMap<QString, QByteArray> before = tvSnapshot(strOutside);
    const QByteArray userFile = file.isEmpty() ? QByteArray() : tvSnapshot(strRoot).value(file);
    {
        std::unique_ptr<CPmSimulator> pSim = makeSim();
        pSim->setUsbtmcRoot(strRoot);
        QString strError;
        // Refused with a word, or served without touching what is in the way.
        if (!pSim->start(&strError))
            QVERIFY(strError.contains(strRoot));
    }
    QCOMPARE(tvSnapshot(strOutside), before);
    if (!file.isEmpty())
        QCOMPARE(tvSnapshot(strRoot).value(file), userFile);
}

QTEST_MAIN(TstSupportHostilefiles)
#include "tst_support_hostilefiles.moc"
