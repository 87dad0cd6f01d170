// FwLoader end to end: a simulated instrument identified through the caller's
// VISA session receives the package over VXI-11, block by block, and installs
// it; the caller watches the progress to the end. A connection lost during the
// transfer ends the download with the VISA status and leaves the instrument's
// previous firmware in place.

#include "CPmSimFixture.h"
#include "CVisaTestSession.h"
#include "FwLoaderTestUtil.h"
#include "FwTestPackage.h"
#include "TvIeeeBlock.h"

#include <QtTest>

#include <memory>

namespace {

const char* const g_pszScenario = R"({
  "seed": 7, "deterministic": true, "portmapperPort": 0,
  "instruments": [
    { "name": "m9", "address": "127.0.0.2", "model": "R314Q", "serial": "FW0001", "socketPort": 0,
      "channels": [ { "position": 1, "sensor": "R312QN", "serial": "S1" } ] },
    { "name": "m4", "address": "127.0.0.3", "model": "R312Q", "serial": "FW0002", "socketPort": 0,
      "channels": [ { "position": 1, "sensor": "R312QN", "serial": "S2" } ] }
  ]
})";

} // namespace

class TstFwLoaderDownload : public QObject
{
    Q_OBJECT

private:
    CPmSimFixture m_oFix;
    CPmSimulator& m_oSim = m_oFix.sim();

    std::unique_ptr<CVisaTestSession> open(const QString& name)
    {
        return CVisaTestSession::openLikeDriver(m_oFix.instr(name).toLatin1());
    }
    QByteArray state(const QString& name) { return m_oSim.execute(name, "DIAG:DOWN:FM:STAT?"); }

private slots:
    void initTestCase() { QVERIFY2(m_oFix.start(g_pszScenario), qPrintable(m_oFix.errorString())); }
    void cleanupTestCase() { m_oFix.stop(); }

    // Instrument type 2: blocks of 60,000 bytes, ten seconds of settle time.
    void downloadWatchedToTheEnd()
    {
        const QByteArray pkg = buildFwPackage(9, 1, 130000 - 120);
        const auto session = open(QStringLiteral("m9"));
        QVERIFY(session);
        QCOMPARE(DloadSetDutInfo(session->vi(), 2), int(VI_SUCCESS));
        QCOMPARE(DloadSetImageData(pkg.constData(), pkg.size()), 0);
        m_oSim.clearCommandLog();
        QCOMPARE(DloadUpgradeStart(), 0);
        QVector<int> seen;
        QCOMPARE(waitForDownload(30000, &seen), 0);
        // 9 after the middle block (10 x 120,000 / 130,000), 10 after the last,
        // then up by 0.9 a tick to 100.
        QVERIFY2(std::is_sorted(seen.begin(), seen.end()), qPrintable(QString::number(seen.size())));
        QCOMPARE(seen.last(), 100);
        QVERIFY(seen.contains(10));
        QVERIFY(seen.size() >= 10);
        for (int p : seen)
            QVERIFY2(p == 0 || p == 9 || (p >= 10 && p <= 100), qPrintable(QString::number(p)));

        // What the instrument received: three slices, put together, installed.
        const QStringList log = m_oSim.commands(QStringLiteral("m9"));
        QCOMPARE(log.size(), 3);
        QVERIFY(log.at(0).startsWith(QLatin1String("DIAG:DOWN:FM #h1fbd0,#560000")));
        QVERIFY(log.at(1).startsWith(QLatin1String("DIAG:DOWN:FM #h20000000,#560000")));
        QVERIFY(log.at(2).startsWith(QLatin1String("DIAG:DOWN:FM #h40000000,#510000")));
        QCOMPARE(state(QStringLiteral("m9")), QByteArray("2,130000,130000,130000"));
        QCOMPARE(m_oSim.execute(QStringLiteral("m9"), "DIAG:DOWN:FM:IMAG?"), TvIeeeBlock::definite(pkg));
    }

    void modelOnePackageOnModelFourInstrument()
    {
        const QByteArray pkg = buildFwPackage(1, 8, 5000);
        const auto session = open(QStringLiteral("m4"));
        QVERIFY(session);
        QCOMPARE(DloadSetDutInfo(session->vi(), 2), int(VI_SUCCESS));
        QCOMPARE(DloadSetImageData(pkg.constData(), pkg.size()), 0);
        QCOMPARE(DloadUpgradeStart(), 0);
        QCOMPARE(waitForDownload(30000), 0);
        QCOMPARE(m_oSim.execute(QStringLiteral("m4"), "DIAG:DOWN:FM:IMAG?"), TvIeeeBlock::definite(pkg));
    }

    // Runs after downloadWatchedToTheEnd: m9 holds that package.
    void lostConnectionKeepsPreviousFirmware()
    {
        const QByteArray before = m_oSim.execute(QStringLiteral("m9"), "DIAG:DOWN:FM:IMAG?");
        QVERIFY(before.size() > 130000);
        const QByteArray pkg = buildFwPackage(9, 1, 200000);
        const auto session = open(QStringLiteral("m9"));
        QVERIFY(session);
        QCOMPARE(DloadSetDutInfo(session->vi(), 2), int(VI_SUCCESS));
        // The instrument drops the link after the identification and the first slice.
        SPmSimMisbehaviour mis;
        mis.iCloseAfter = 2;
        QVERIFY(m_oSim.setMisbehaviour(QStringLiteral("m9"), mis));
        QCOMPARE(DloadSetImageData(pkg.constData(), pkg.size()), 0);
        QCOMPARE(DloadUpgradeStart(), 0);
        const int iError = waitForDownload(30000);
        m_oSim.clearMisbehaviour(QStringLiteral("m9"));
        QCOMPARE(iError, int(VI_ERROR_CONN_LOST));
        int iProgress = -1;
        DloadGetUpgradeProgress(&iProgress);
        QCOMPARE(iProgress, 10);
        QCOMPARE(state(QStringLiteral("m9")), QByteArray("1,130000,60000,200120"));
        QCOMPARE(m_oSim.execute(QStringLiteral("m9"), "DIAG:DOWN:FM:IMAG?"), before);
    }
};

QTEST_GUILESS_MAIN(TstFwLoaderDownload)
#include "tst_fwloader_download.moc"
