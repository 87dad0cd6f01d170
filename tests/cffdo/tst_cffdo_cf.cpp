// The calibration-factor list: what a reply becomes in the table (pairs, an odd
// count, a failed query), the write to pmsim with the measurement cycle held around
// it and its wait, a close asked for during that wait, the default point after
// clearing, nothing written after a failed or odd read, the window of a host type 1
// instrument closing itself, decimals and duplicates by instrument type, the point
// limit on import, and the language switch.
#include "CDriverFixture.h"
#include "CDrvTestBench.h"
#include "CTvPmCF.h"
#include "CffdoTestSupport.h"
#include "TvPmCorrUnits.h"
#include "VtResources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using Chans = QList<QPair<int, int>>;

// Opens a CTvPmCF window on one of two instruments, a scripted one that answers the factor query
// with fixed bytes or a simulated one that keeps its tables, then works it through its slots and
// buttons and compares the commands the instrument logged. The window reads the factors while it
// is being constructed, so replies must be in place before that. Modal steps are queued on m_pRun
// ahead of the call that opens the box, because that call blocks. After pressOk the window has
// destroyed itself: m_pWnd is null and a pointer the test still holds is dangling.
class TstCffdoCf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replies_data();
    void replies();
    void writeHoldsMeasurement();
    void clearedWritesDefaultPoint();
    void unreadFactorsAreNotOverwritten_data();
    void unreadFactorsAreNotOverwritten();
    void failedWriteIsShown();
    void waitGrowsWithPoints();
    void closeDuringWriteWaits();
    void typeOneClosesItself();
    void decimalsByType_data();
    void decimalsByType();
    void importStopsAtLimit();
    void languageSwitch();

private:
    // A window on the bench's scripted instrument that answers the factor query with reply.
    CTvPmCF* openScripted(const QByteArray& reply, bool bClose = false);
    CTvPmCF* openSim(const QString& instrument);
    QStringList simWrites(const QString& instrument) const;
    void pressOk(CTvPmCF* w);

    // A test uses either m_pBench with its own m_pDrv, or m_pFx, which brings its driver along.
    std::unique_ptr<CDrvTestBench> m_pBench;
    std::unique_ptr<CDriverFixture> m_pFx;
    std::unique_ptr<CTvPmUsbDrv> m_pDrv;
    std::unique_ptr<CModalRunner> m_pRun;
    QPointer<CTvPmCF> m_pWnd;
};

void TstCffdoCf::initTestCase()
{
    vtInitResources();
    // As the main window registers it, for queued and spied signals.
    qRegisterMetaType<M_INT32>("M_INT32");
}

void TstCffdoCf::init()
{
    // A new runner for each test, so that unanswered steps and kept box texts do not reach the
    // next one.
    m_pRun = std::make_unique<CModalRunner>();
}

void TstCffdoCf::cleanup()
{
    // A dialog that no step took fails the test here, even when the test's own checks passed.
    if (m_pRun)
        QVERIFY2(m_pRun->unexpected.isEmpty(), qPrintable(m_pRun->unexpected.join(QLatin1String(" | "))));
    // Null after a test that pressed OK, which delete accepts. A window still open has to go
    // before the driver it was given.
    delete m_pWnd.data();
    m_pRun.reset();
    m_pDrv.reset();
    m_pBench.reset();
    m_pFx.reset();
    // languageSwitch leaves language 1 installed, while other tests compare Chinese texts.
    vtInstallLanguage(0);
}

CTvPmCF* TstCffdoCf::openScripted(const QByteArray& reply, bool bClose)
{
    m_pBench = std::make_unique<CDrvTestBench>();
    m_pDrv = std::make_unique<CTvPmUsbDrv>();
    const int host = m_pBench->addHost(*m_pDrv, 4, Chans{{1, 6}}, 0);
    // The lambda captures by value because it is called after this function's parameters are gone.
    m_pBench->instr().setHandler([reply, bClose](const QByteArray& cmd) {
        using R = CScriptedScpiServer::SReply;
        // With bClose the connection is dropped in place of an answer, so the query fails and
        // reply goes unused.
        if (cmd == "MEM:TABL:CFAC?")
            return bClose ? R::close() : R::line(reply);
        return R::none();
    });
    m_pWnd = new CTvPmCF(m_pDrv.get(), host, nullptr);
    return m_pWnd;
}

// Returns null when the simulator does not start or connect, so callers check the pointer before
// using it.
CTvPmCF* TstCffdoCf::openSim(const QString& instrument)
{
    m_pFx = std::make_unique<CDriverFixture>();
    if (!m_pFx->start(kCffdoScenario) || !m_pFx->connect())
        return nullptr;
    m_pWnd = new CTvPmCF(m_pFx->driver(), m_pFx->hostOf(instrument), nullptr);
    return m_pWnd;
}

QStringList TstCffdoCf::simWrites(const QString& instrument) const
{
    QStringList out;
    // A command with a question mark anywhere counts as a query and is left out; a compound line
    // that also writes would be dropped with it.
    for (const QString& cmd : m_pFx->sim().commands(instrument))
        if (!cmd.contains(QLatin1Char('?')))
            out << cmd;
    return out;
}

void TstCffdoCf::pressOk(CTvPmCF* w)
{
    w->findChild<QPushButton*>(QStringLiteral("m_pQPbtnOk"))->click();
    // Runs the event loop until the window is destroyed, which includes the wait after a write. A
    // timeout returns from this helper alone; the calling test goes on.
    QTRY_VERIFY(m_pWnd.isNull());
}

// ---------------------------------------------------------------------------

void TstCffdoCf::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("failed");
    // Cells alternate GHz and dB. A factor of 98.5 % gives 10*log10(0.985) = -0.0656, shown as
    // -0.066; 97 % gives -0.132.
    QTest::newRow("two pairs") << QByteArray("1e9,98.5,2e9,97.0")
                               << QStringList({"1.0", "-0.066", "2.0", "-0.132"}) << false;
    QTest::newRow("kept in the instrument's order")
        << QByteArray("2e9,97.0,1e9,98.5") << QStringList({"2.0", "-0.132", "1.0", "-0.066"}) << false;
    // One value without a partner rejects the whole reply, including the complete first pair.
    QTest::newRow("three values") << QByteArray("1e9,98.5,2e9") << QStringList() << true;
    QTest::newRow("one value") << QByteArray("1e9") << QStringList() << true;
    // An empty reply is an empty table that was read correctly, not a failure.
    QTest::newRow("no values") << QByteArray("") << QStringList() << false;
}

void TstCffdoCf::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, cells);
    QFETCH(bool, failed);
    CTvPmCF* w = openScripted(reply);
    QStringList shown;
    for (int i = 0; i < cells.size() / 2; ++i)
        shown << w->table()->item(i, 0)->text() << w->table()->item(i, 1)->text();
    QCOMPARE(shown, cells);
    QCOMPARE(w->frequencies().size(), cells.size() / 2);
    // The row after the last point must hold no item; for a rejected reply that is row 0.
    QVERIFY(!w->table()->item(cells.size() / 2, 0));
    QCOMPARE(w->readFailed(), failed);
    // isHidden reads the label's own flag, whereas isVisible would also depend on the window being
    // shown.
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("m_pQLblState"))->isHidden(), !failed);
}

void TstCffdoCf::writeHoldsMeasurement()
{
    CTvPmCF* w = openSim(QStringLiteral("peak1"));
    QVERIFY(w);
    QCOMPARE(w->frequencies().size(), 40);
    QCOMPARE(w->table()->item(1, 0)->text(), QStringLiteral("1.01"));
    QCOMPARE(w->table()->item(1, 1)->text(), CTvPmCorrTbl::gainText(99.95));
    QSignalSpy spy(w, &CTvPmCF::signal_setMainStartOrStop);
    // The measurement cycle is held when the factors go out.
    int heldAtWrite = -1;
    // The slot runs inside the emit, before the window goes on, so a count of 0 proves that the
    // hold comes ahead of the write.
    connect(w, &CTvPmCF::signal_setMainStartOrStop, this, [&](M_INT32 iFlag) {
        if (iFlag == 1)
            heldAtWrite = simWrites(QStringLiteral("peak1")).size();
    });
    w->table()->setCurrentCell(0, 0);
    // Deletes the current row, the first point, which leaves 39 of the 40.
    w->slot_deleteTableItem();
    m_pFx->sim().clearCommandLog();
    pressOk(w);
    QCOMPARE(spy.size(), 2);
    // Flag 1 holds the measurement cycle and flag 0 lets it run again.
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
    QCOMPARE(heldAtWrite, 0);
    const QStringList writes = simWrites(QStringLiteral("peak1"));
    QCOMPARE(writes.size(), 1);
    QVERIFY2(writes.first().startsWith(QLatin1String("MEM:TABL:CFAC 1010000000,99.95,2010000000,99.9,")),
             qPrintable(writes.first().left(80)));
    const QByteArray now = m_pFx->sim().execute(QStringLiteral("peak1"), "MEM:TABL:CFAC?");
    // 39 points of two values each make 78 values, separated by 77 commas.
    QCOMPARE(now.count(',') + 1, 78);
}

void TstCffdoCf::clearedWritesDefaultPoint()
{
    CTvPmCF* w = openSim(QStringLiteral("peak1"));
    QVERIFY(w);
    m_pRun->then(m_pRun->box(QDialogButtonBox::Yes));
    w->slot_clearTableItems();
    m_pFx->sim().clearCommandLog();
    pressOk(w);
    // An emptied list goes out as a single point, 1 GHz at 100 %, which is an offset of 0 dB.
    QCOMPARE(simWrites(QStringLiteral("peak1")), QStringList{QStringLiteral("MEM:TABL:CFAC 1000000000,100")});
    QCOMPARE(m_pFx->sim().execute(QStringLiteral("peak1"), "MEM:TABL:CFAC?"), QByteArray("1000000000,100"));
}

void TstCffdoCf::unreadFactorsAreNotOverwritten_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("close");
    QTest::newRow("odd count") << QByteArray("1e9,98.5,2e9") << false;
    QTest::newRow("query failed") << QByteArray() << true;
}

void TstCffdoCf::unreadFactorsAreNotOverwritten()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, close);
    CTvPmCF* w = openScripted(reply, close);
    QVERIFY(w->readFailed());
    QVERIFY(w->frequencies().isEmpty());
    const QString state = w->findChild<QLabel*>(QStringLiteral("m_pQLblState"))->text();
    QVERIFY2(state.contains(QStringLiteral("读取失败")), qPrintable(state));
    QSignalSpy spy(w, &CTvPmCF::signal_setMainStartOrStop);
    // Drops the read query from the log, so that what remains comes from OK.
    m_pBench->instr().clearCommands();
    pressOk(w);
    QVERIFY(m_pBench->instr().commands().isEmpty());
    // With nothing to write the measurement cycle is not interrupted either.
    QCOMPARE(spy.size(), 0);
}

void TstCffdoCf::failedWriteIsShown()
{
    CTvPmCF* w = openScripted("1e9,98.5");
    QSignalSpy spy(w, &CTvPmCF::signal_setMainStartOrStop);
    // The instrument leaves the table before OK: the write cannot reach it.
    m_pDrv->m_mapPmInfo.clear();
    // The failure box opens while OK is being handled, so its answer must be waiting before the
    // click.
    m_pRun->then(m_pRun->box());
    pressOk(w);
    QCOMPARE(m_pRun->boxTexts, QStringList{QStringLiteral("校准因子写入失败（状态 0xE0000006）！")});
    // The measurement cycle runs again all the same.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
}

void TstCffdoCf::waitGrowsWithPoints()
{
    QByteArrayList values;
    // 100 points from 1.00 to 1.99 GHz in steps of 10 MHz. Twelve significant digits keep the
    // frequencies exact; the default of six would round 1010000000 no further than needed here but
    // not finer steps.
    for (int i = 0; i < 100; ++i)
        values << QByteArray::number(1e9 + i * 1e7, 'g', 12) << "100";
    CTvPmCF* w = openScripted(values.join(','));
    QCOMPARE(w->frequencies().size(), 100);
    QElapsedTimer clock;
    // Stays -1 if the release signal never comes, which fails the check on the time below.
    qint64 held = -1;
    QStringList progress;
    connect(w, &CTvPmCF::signal_setMainStartOrStop, this, [&](M_INT32 iFlag) {
        if (iFlag == 1) {
            clock.start();
            // The wait shows once it runs: title and label as the user sees them.
            QTimer::singleShot(50, this, [&] {
                // The timer can fire because the window keeps the event loop running during its
                // wait; 50 ms lies well inside the 400 ms.
                for (QProgressDialog* p : w->findChildren<QProgressDialog*>())
                    if (p->isVisible())
                        progress << p->windowTitle() << p->labelText();
            });
        } else {
            // The time from hold to release, thus the write and the wait after it together.
            held = clock.elapsed();
        }
    });
    pressOk(w);
    // About 4 ms per point: 100 points hold the measurement for 400 ms at the least.
    QVERIFY2(held >= 380, qPrintable(QString::number(held)));
    QCOMPARE(progress, QStringList({"校准因子", "数据写入中..."}));
}

void TstCffdoCf::closeDuringWriteWaits()
{
    QByteArrayList values;
    for (int i = 0; i < 100; ++i)
        values << QByteArray::number(1e9 + i * 1e7, 'g', 12) << "100";
    CTvPmCF* w = openScripted(values.join(','));
    QSignalSpy spy(w, &CTvPmCF::signal_setMainStartOrStop);
    // -1 means the close was never tried, 0 that the window refused it, 1 that it accepted.
    int closeAnswer = -1;
    connect(w, &CTvPmCF::signal_setMainStartOrStop, this, [&](M_INT32 iFlag) {
        // The main window closes the window when its instrument goes, which
        // may come during the wait after the write (about 400 ms here).
        if (iFlag == 1)
            QTimer::singleShot(50, w, [&closeAnswer, w] { closeAnswer = w->close() ? 1 : 0; });
    });
    pressOk(w);
    // The window refuses the close while it waits, yet pressOk has seen it go afterwards, so the
    // refusal merely delays the end.
    QCOMPARE(closeAnswer, 0);
    // Still one hold and one release: the refused close neither skips the release nor adds a
    // second one.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
}

void TstCffdoCf::typeOneClosesItself()
{
    m_pFx = std::make_unique<CDriverFixture>();
    QVERIFY(m_pFx->start(kCffdoScenario));
    QVERIFY(m_pFx->connect());
    const int host = m_pFx->hostOf(QStringLiteral("basic1"));
    QCOMPARE(m_pFx->driver()->getPmHostType(host), 1);
    m_pWnd = new CTvPmCF(m_pFx->driver(), host, nullptr);
    // The creator shows it anyway; it goes with the next turn of the event loop.
    m_pWnd->show();
    QTRY_VERIFY(m_pWnd.isNull());
    // The window gives up before it queries anything, so the instrument's log stays empty.
    QVERIFY(m_pFx->sim().commands(QStringLiteral("basic1")).isEmpty());
}

void TstCffdoCf::decimalsByType_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("imported");
    // Two points 500 Hz apart: distinct at 9 decimals, a duplicate at 6.
    QTest::newRow("type 8") << "fine1" << 9 << 2;
    QTest::newRow("type 4") << "peak1" << 6 << 1;
}

void TstCffdoCf::decimalsByType()
{
    QFETCH(QString, instrument);
    QFETCH(int, decimals);
    QFETCH(int, imported);
    CTvPmCF* w = openSim(instrument);
    QVERIFY(w);
    QCOMPARE(w->decimals(), decimals);
    QCOMPARE(w->maxPoints(), 4000);
    // The path is relative to the working folder that the fixture sets up.
    QVERIFY(QDir().mkpath(QStringLiteral("FDO Sample")));
    const QString path = QDir(QStringLiteral("FDO Sample")).absoluteFilePath(QStringLiteral("two.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // GHz and dB per line. Nine decimals of a GHz resolve 1 Hz and keep both points; six resolve 1
    // kHz, where 2.0000005 and 2.0 fall together.
    f.write("2.0000005,0.1\n2.0,0.2\n");
    f.close();
    m_pRun->then(CModalRunner::file(path));
    // The box step is queued just for the duplicate. Queued without need it would leave done()
    // false; missing, the box would count as unexpected.
    if (imported == 1)
        m_pRun->then(m_pRun->box());
    w->slot_readFromFile();
    QVERIFY(m_pRun->done());
    QCOMPARE(w->frequencies().size(), imported);
    QCOMPARE(m_pRun->boxTexts.size(), imported == 1 ? 1 : 0);
}

void TstCffdoCf::importStopsAtLimit()
{
    CTvPmCF* w = openScripted("1e9,100"); // the bench brings a working folder
    QVERIFY(QDir().mkpath(QStringLiteral("FDO Sample")));
    const QString path = QDir(QStringLiteral("FDO Sample")).absoluteFilePath(QStringLiteral("many.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 5000 lines from 1.000 to 5.999 GHz in steps of 1 MHz.
    for (int i = 0; i < 5000; ++i)
        f.write(QByteArray::number(1.0 + i * 0.001, 'f', 3) + ",0.5\n");
    f.close();
    m_pRun->then(CModalRunner::file(path));
    w->slot_readFromFile();
    QVERIFY(m_pRun->done());
    QCOMPARE(w->frequencies().size(), 4000);
    QCOMPARE(w->table()->rowCount(), 4000);
    // The 4000th line has i = 3999, thus 1.0 + 3.999 = 4.999 GHz: the first lines are kept and the
    // rest dropped.
    QCOMPARE(w->frequencies().last(), 4.999e9);
    // A full table takes no further point but can still be written.
    QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("m_pQPbtnAdd"))->isEnabled());
    QVERIFY(w->findChild<QPushButton*>(QStringLiteral("m_pQPbtnOk"))->isEnabled());
}

void TstCffdoCf::languageSwitch()
{
    CTvPmCF* w = openScripted("1e9,100");
    QVERIFY(vtInstallLanguage(1));
    // Delivers the language change events to the window before its texts are compared.
    QCoreApplication::processEvents();
    QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("m_pQPbtnExport"))->text(), QStringLiteral("Export"));
    bool titled = false;
    for (QLabel* p : w->findChildren<QLabel*>())
        titled = titled || p->text() == QLatin1String("Cal Factor List");
    QVERIFY(titled);
}

QTEST_MAIN(TstCffdoCf)
#include "tst_cffdo_cf.moc"
