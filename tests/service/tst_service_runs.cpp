// The long instrument runs of the multi-path pages and the diagnostic export:
// the zero and noise tests (commands as the instrument receives them, results,
// bounded and cancellable waits) and the records of the sampling ADC (taken
// as they stand or after a zeroing, offsets, workbook files read back with
// openpyxl).
#include "CDrvTestBench.h"
#include "CModalCloser.h"
#include "CScriptedScpiServer.h"
#include "CTvPmDebug.h"
#include "CTvPmDebug5.h"
#include "CTvPmDebugChAdc.h"
#include "CTvPmDebugDiagOut.h"
#include "CTvPmDebugTest.h"
#include "CTvPmProgress.h"
#include "ServiceTestBench.h"
#include "TvOpenpyxl.h"
#include "VtResources.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <atomic>
#include <limits>

// Presses the buttons of the test page and the diagnostic page and compares the commands received,
// the results shown and the signals sent. The instruments of CServiceBench serve the ordinary
// course, while CScriptedScpiServer gives fixed replies for equal readings, endless zeroing or a
// dropped connection. A run takes place entirely inside click(), so a CModalCloser must exist
// beforehand; its action decides whether the progress window is left open, followed or closed to
// cancel, and it collects the texts of the boxes. Records go from the ADC page or
// appendChannelAdc() into four series, which are turned into offsets or exported.
class TstServiceRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unitWords_data();
    void unitWords();
    void results_data();
    void results();
    void zeroTestOnInstrument();
    void zeroTestWithoutLoops();
    void zeroTestEqualReadings();
    void zeroTestUnitsAndProgress_data();
    void zeroTestUnitsAndProgress();
    void zeroTestTimesOut();
    void zeroTestInstrumentGone();
    void zeroTestCancelled();
    void noiseTest();
    void noiseTestCancelled();
    void recordZeroColumn();
    void recordAfterZeroing();
    void recordNeedsFourChannels();
    void calculate_data();
    void calculate();
    void exportWritesAllRecords();
    void exportKeepsRecordsOnFailure();
    void exportFolder_data();
    void exportFolder();
    void exportNamesNeverRepeat();

private:
    // A scripted instrument of host type 9 in the core's table; its host id.
    int addScripted(CScriptedScpiServer& server);
    // Null when the host type has no such page; the callers use types 9 and 15, which have it.
    CTvPmDebugTest* testPage(CTvPmDebug& panel) const { return panel.findChild<CTvPmDebugTest*>(); }
    CTvPmDebugDiagOut* diagOut(CTvPmDebug& panel) const { return panel.findChild<CTvPmDebugDiagOut*>(); }

    CServiceBench m_oBench;
    // Adds the scripted hosts to the core of m_oBench. It is declared after the bench and so
    // destroyed before it.
    CDrvTestBench m_oScripted;
    // First channel for the next scripted host, moved on by addScripted().
    int m_iNextChan = 200;
};

namespace {
// Closes the progress window of a run as soon as it shows.
bool closeProgress(QWidget* pModal)
{
    auto* pProgress = qobject_cast<CTvPmProgress*>(pModal);
    // Other windows, such as message boxes, are left to the closer's usual handling.
    if (pProgress == nullptr)
        return false;
    // Closing the progress window is how the user cancels a run.
    pProgress->close();
    return true;
}

// An instrument that answers the unit query with baUnit, is done zeroing at
// once and reads baWatts.
CScriptedScpiServer::Handler zeroingInstrument(const QByteArray& baUnit, const QByteArray& baWatts)
{
    // The replies are captured by value because the server calls the handler long after this
    // function has returned.
    return [baUnit, baWatts](const QByteArray& cmd) {
        if (cmd == "UNIT1:POW?")
            return CScriptedScpiServer::SReply::line(baUnit);
        if (cmd == "STAT:OPER:CAL:COND?")
            return CScriptedScpiServer::SReply::line("0");
        if (cmd == "MEAS?")
            return CScriptedScpiServer::SReply::line(baWatts);
        // Settings get no reply, as only queries are answered in SCPI.
        return CScriptedScpiServer::SReply::none();
    };
}

// Leaves the progress window of a run open and keeps every value its bar takes.
CModalCloser::Action followProgress(const std::shared_ptr<QList<int>>& pValues)
{
    // Remembers the windows already connected, shared between copies of the action. Guarded
    // pointers turn null with their window, so a later window at the same address is not taken for
    // an old one.
    auto pFollowed = std::make_shared<QList<QPointer<QWidget>>>();
    return [pValues, pFollowed](QWidget* pModal) {
        auto* pProgress = qobject_cast<CTvPmProgress*>(pModal);
        if (pProgress == nullptr)
            return false;
        // The closer may meet the same open window repeatedly; without this check each meeting
        // would add a connection and values would be recorded several times.
        if (!pFollowed->contains(pModal)) {
            pFollowed->append(pModal);
            if (auto* pBar = pProgress->findChild<QProgressBar*>())
                QObject::connect(pBar, &QProgressBar::valueChanged, [pValues](int iValue) {
                    // Leaves out 0 and 1, which are no loop steps here: the smallest step in the
                    // data is 5, for 20 loops.
                    if (iValue > 1)
                        pValues->append(iValue);
                });
        }
        // True keeps the window open, so the run goes on to its end.
        return true;
    };
}

QList<double> fourValues(double a, double b, double c, double d)
{
    return {a, b, c, d};
}
} // namespace

void TstServiceRuns::initTestCase()
{
    qRegisterMetaType<M_INT32>("M_INT32");
    vtInitResources();
    QVERIFY(m_oBench.start());
}

void TstServiceRuns::init()
{
    m_oBench.clearLog();
}

void TstServiceRuns::cleanup()
{
    // Also runs after a failed test, so that no window waiting for deletion reaches the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int TstServiceRuns::addScripted(CScriptedScpiServer& server)
{
    // Each host gets its own block of four channel numbers: 200 for the first, 204 for the second,
    // and so on. The counter moves on even if adding the host fails, and a failure shows as a
    // negative id.
    const int iChan = m_iNextChan;
    m_iNextChan += 4;
    return m_oScripted.addHost(*m_oBench.core(), server.resource(), EPHT_R317, {{1, EPCT_R317}}, iChan);
}

// The index tells words from codes: 0 is DBM, 1 is W, 2 and 3 are the codes 0 and 1, 4 is an empty
// reply and -1 anything else. Case does not matter.
void TstServiceRuns::unitWords_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("index");
    QTest::newRow("W") << "W" << 1;
    QTest::newRow("w") << "w" << 1;
    QTest::newRow("DBM") << "DBM" << 0;
    QTest::newRow("dbm") << "dbm" << 0;
    QTest::newRow("1") << "1" << 3;
    QTest::newRow("0") << "0" << 2;
    QTest::newRow("empty") << "" << 4;
    // A trailing line feed is ignored, but otherwise the whole reply has to match: "WATT" is not
    // taken for W.
    QTest::newRow("line feed") << "W\n" << 1;
    QTest::newRow("other word") << "WATT" << -1;
    QTest::newRow("long reply") << QString(100, QLatin1Char('W')) << -1;
}

void TstServiceRuns::unitWords()
{
    QFETCH(QString, reply);
    QFETCH(int, index);
    QCOMPARE(CTvPmDebugTest::unitWordIndex(reply), index);
}

void TstServiceRuns::results_data()
{
    QTest::addColumn<QVector<double>>("readings");
    QTest::addColumn<QString>("text"); // empty: no result
    QTest::newRow("none") << QVector<double>() << "";
    // With no spread the logarithm has no value, so the text carries the fixed -999 dBm.
    QTest::newRow("equal") << QVector<double>{2e-9, 2e-9, 2e-9} << "0.00000e+00 W(-999 dBm)";
    // The spread divides by the number of readings n, not n - 1. Here the mean is 2e-9 and both
    // deviations are 1e-9, so the result is 1e-9 W; n - 1 would give 1.41e-9. In dBm this is 10 *
    // log10(1e-9 / 1e-3) = -60.
    QTest::newRow("two readings") << QVector<double>{1.0e-9, 3.0e-9} << "1.00000e-09 W(-60 dBm)";
    QTest::newRow("spread of four") << QVector<double>{1, 3, 1, 3} << "1.00000e+00 W(30 dBm)";
    // The mean is 0 and the spread 1e-6 W. Single readings may be negative, since only the spread
    // is converted to dBm.
    QTest::newRow("negative readings") << QVector<double>{-1e-6, 1e-6} << "1.00000e-06 W(-30 dBm)";
}

void TstServiceRuns::results()
{
    QFETCH(QVector<double>, readings);
    QFETCH(QString, text);
    // Starts as NaN so that a spread() which reports success without setting the value fails the
    // text comparison.
    double dSigma = std::numeric_limits<double>::quiet_NaN();
    const bool bResult = CTvPmDebugTest::spread(readings, dSigma);
    QCOMPARE(bResult, !text.isEmpty());
    if (bResult)
        QCOMPARE(CTvPmDebugTest::resultText(dSigma), text);
}

void TstServiceRuns::zeroTestOnInstrument()
{
    CTvPmDebug panel(m_oBench.core(), m_oBench.host(CServiceBench::kMulti9), nullptr);
    QSignalSpy spyZero(&panel, &CTvPmDebug::signal_zeroStartOrEnd);
    CTvPmDebugTest* pPage = testPage(panel);
    QCOMPARE(pPage->loopCount()->value(), 20);
    QCOMPARE(pPage->zeroResult()->text(), QStringLiteral("-- W( -- dBm)"));
    pPage->loopCount()->setValue(3);
    // Comes after the panel is built, so the log holds the run's commands alone.
    m_oBench.clearLog();
    // Must exist before the click: the run opens its modal windows inside click(), which returns
    // only when the run is over.
    CModalCloser closer;
    pPage->zeroButton()->click();

    QStringList listLog = m_oBench.log(CServiceBench::kMulti9);
    // How often the state is polled depends on timing, so the polls are taken out before the exact
    // comparison.
    listLog.removeAll(QStringLiteral("STAT:OPER:CAL:COND?"));
    const QStringList listLoop{"CAL:ZERO:AUTO ONCE", "MEAS?"};
    // The order matters: the unit is asked first so that it can be restored, watts are set before
    // any reading, each reading follows its own zeroing, and continuous measurement starts again
    // last.
    const QStringList listExpected = QStringList{"UNIT1:POW?", "UNIT:POW W", "CAL:ZERO:TYPE EXT"} + listLoop +
                                     listLoop + listLoop + QStringList{"UNIT:POW DBM", "INIT:CONT:ALL ON"};
    QCOMPARE(listLog, listExpected);
    // Asks the instrument itself, which shows that the unit was really restored and not only that
    // the command was sent.
    QCOMPARE(m_oBench.query(CServiceBench::kMulti9, "UNIT1:POW?"), QByteArray("DBM"));
    QCOMPARE(spyZero.size(), 2);
    QCOMPARE(spyZero.at(0).at(0).toInt(), 1);
    QCOMPARE(spyZero.at(1).at(0).toInt(), 0);
    // The simulator's readings are not fixed here, so only the form is checked, for example
    // "1.23456e-09 W(-59.08 dBm)".
    const QRegularExpression reResult(
        QStringLiteral("^\\d\\.\\d{5}e[-+]\\d\\d W\\(-?\\d+(\\.\\d+)? dBm\\)$"));
    QVERIFY2(reResult.match(pPage->zeroResult()->text()).hasMatch(), qPrintable(pPage->zeroResult()->text()));
    const QStringList listBoxes = closer.texts().filter(QStringLiteral("校零测试结果"));
    QCOMPARE(listBoxes.size(), 1);
    // The box must show the same number as the page. The section before the first space is the
    // watt value, such as "1.23456e-09".
    QVERIFY(listBoxes.at(0).contains(QStringLiteral("零点测试结果：") +
                                     pPage->zeroResult()->text().section(' ', 0, 0) + QStringLiteral(" W")));
    QVERIFY(!pPage->isRunning());
}

// No loop: only the zero type is sent and the result is "--", never a NaN.
void TstServiceRuns::zeroTestWithoutLoops()
{
    CTvPmDebug panel(m_oBench.core(), m_oBench.host(CServiceBench::kLan15), nullptr);
    CTvPmDebugTest* pPage = testPage(panel);
    pPage->loopCount()->setValue(0);
    // With watts already set the run has no reason to change the unit, so no unit command may
    // appear in the log below.
    m_oBench.query(CServiceBench::kLan15, "UNIT1:POW W");
    m_oBench.clearLog();
    CModalCloser closer;
    pPage->zeroButton()->click();
    // Compared without removing polls, because no zeroing is started and so none may be sent.
    QCOMPARE(m_oBench.log(CServiceBench::kLan15),
             (QStringList{"UNIT1:POW?", "CAL:ZERO:TYPE EXT", "INIT:CONT:ALL ON"}));
    QCOMPARE(pPage->zeroResult()->text(), QStringLiteral("-- W( -- dBm)"));
    QVERIFY(closer.texts().filter(QStringLiteral("零点测试结果：-- W")).size() == 1);
    QVERIFY(closer.texts().filter(QStringLiteral("nan"), Qt::CaseInsensitive).isEmpty());
    // The bench is shared, so the unit goes back to dBm for the tests that follow.
    m_oBench.query(CServiceBench::kLan15, "UNIT1:POW DBM");
}

void TstServiceRuns::zeroTestEqualReadings()
{
    CScriptedScpiServer server;
    server.setHandler(zeroingInstrument("W", "+2.50000E-09"));
    const int iHost = addScripted(server);
    QVERIFY(iHost >= 0);
    // The page is built without a panel around it; it needs just the core and the host id.
    CTvPmDebugTest page(m_oBench.core(), iHost, nullptr);
    page.loopCount()->setValue(4);
    CModalCloser closer;
    page.zeroButton()->click();
    // Four readings of 2.5e-9 W have a spread of exactly 0, which is shown with the fixed -999
    // dBm.
    QCOMPARE(page.zeroResult()->text(), QStringLiteral("0.00000e+00 W(-999 dBm)"));
    const QList<QByteArray> listCmds = server.commands();
    QCOMPARE(listCmds.count("MEAS?"), 4);
    // The unit was watts: neither unit command is sent.
    QVERIFY(!listCmds.contains("UNIT:POW W") && !listCmds.contains("UNIT:POW DBM"));
    QCOMPARE(listCmds.last(), QByteArray("INIT:CONT:ALL ON"));
}

void TstServiceRuns::zeroTestUnitsAndProgress_data()
{
    QTest::addColumn<QByteArray>("unit"); // reply to "UNIT1:POW?"
    QTest::addColumn<int>("loops");
    QTest::addColumn<bool>("switched"); // "UNIT:POW W" before, "UNIT:POW DBM" after
    QTest::addColumn<QList<int>>("progress");
    QList<int> listTwenty;
    for (int i = 1; i <= 20; ++i)
        listTwenty << 5 * i;
    // The step is 100 / 3 cut to 33 and then multiplied, so the bar ends at 99; multiplying first
    // would give 100 in the last loop.
    QTest::newRow("watts, 3 loops") << QByteArray("W") << 3 << false << QList<int>{33, 66, 99};
    QTest::newRow("dbm in lower case, 20 loops") << QByteArray("dbm") << 20 << true << listTwenty;
    // Only the word W counts as watts. Both unit codes lead to the switch to watts and to DBM
    // afterwards, whatever the code was.
    QTest::newRow("unit code 1, 4 loops") << QByteArray("1") << 4 << true << QList<int>{25, 50, 75, 100};
    QTest::newRow("unit code 0, 1 loop") << QByteArray("0") << 1 << true << QList<int>{100};
}

void TstServiceRuns::zeroTestUnitsAndProgress()
{
    QFETCH(QByteArray, unit);
    QFETCH(int, loops);
    QFETCH(bool, switched);
    QFETCH(QList<int>, progress);
    CScriptedScpiServer server;
    server.setHandler(zeroingInstrument(unit, "1.0E-9"));
    const int iHost = addScripted(server);
    QVERIFY(iHost >= 0);
    CTvPmDebugTest page(m_oBench.core(), iHost, nullptr);
    page.loopCount()->setValue(loops);
    auto pValues = std::make_shared<QList<int>>();
    CModalCloser closer(followProgress(pValues));
    page.zeroButton()->click();
    // One bar value for each loop, in order; a loop reported twice or left out would change the
    // list.
    QCOMPARE(*pValues, progress);
    QList<QByteArray> listCmds = server.commands();
    listCmds.removeAll("STAT:OPER:CAL:COND?");
    QList<QByteArray> listExpected{"UNIT1:POW?"};
    // The expected list is built from the row: the unit commands enclose the zeroing commands or
    // are missing together.
    if (switched)
        listExpected << "UNIT:POW W";
    listExpected << "CAL:ZERO:TYPE EXT";
    for (int i = 0; i < loops; ++i)
        listExpected << "CAL:ZERO:AUTO ONCE"
                     << "MEAS?";
    if (switched)
        listExpected << "UNIT:POW DBM";
    listExpected << "INIT:CONT:ALL ON";
    QCOMPARE(listCmds, listExpected);
}

void TstServiceRuns::zeroTestTimesOut()
{
    CScriptedScpiServer server;
    server.setHandler([](const QByteArray& cmd) {
        if (cmd == "UNIT1:POW?")
            return CScriptedScpiServer::SReply::line("DBM");
        if (cmd == "STAT:OPER:CAL:COND?")
            return CScriptedScpiServer::SReply::line("2"); // zeroing, for ever
        return CScriptedScpiServer::SReply::none();
    });
    const int iHost = addScripted(server);
    CTvPmDebugTest page(m_oBench.core(), iHost, nullptr);
    // Shortens the wait so that the test need not sit through the normal limit.
    page.setZeroWaitLimitMs(400);
    QSignalSpy spyZero(&page, &CTvPmDebugTest::signal_zeroStartOrEnd);
    CModalCloser closer;
    QElapsedTimer oTimer;
    oTimer.start();
    page.zeroButton()->click();
    // The bound is far above the 400 ms limit to allow for slow machines; it only has to prove
    // that the wait ends.
    QVERIFY(oTimer.elapsed() < 10000);
    const QList<QByteArray> listCmds = server.commands();
    // A timeout ends the whole run. The remaining loops are not tried, and no reading is taken
    // from an instrument that is still zeroing.
    QCOMPARE(listCmds.count("CAL:ZERO:AUTO ONCE"), 1);
    QVERIFY(!listCmds.contains("MEAS?"));
    // Unit and continuous measurement are restored on the failure path too, or the instrument
    // would be left in watts and stopped.
    QCOMPARE(listCmds.mid(listCmds.size() - 2), (QList<QByteArray>{"UNIT:POW DBM", "INIT:CONT:ALL ON"}));
    QCOMPARE(closer.texts().filter(QStringLiteral("仪器未在规定时间内完成校零")).size(), 1);
    QCOMPARE(page.zeroResult()->text(), QStringLiteral("-- W( -- dBm)"));
    // Start and end signals stay paired after a timeout, so whoever paused the measurement on the
    // first one gets the second.
    QCOMPARE(spyZero.size(), 2);
    QVERIFY(!page.isRunning());
}

void TstServiceRuns::zeroTestInstrumentGone()
{
    CScriptedScpiServer server;
    server.setHandler([](const QByteArray& cmd) {
        if (cmd == "UNIT1:POW?")
            return CScriptedScpiServer::SReply::line("W");
        if (cmd == "STAT:OPER:CAL:COND?")
            return CScriptedScpiServer::SReply::close();
        return CScriptedScpiServer::SReply::none();
    });
    const int iHost = addScripted(server);
    CTvPmDebugTest page(m_oBench.core(), iHost, nullptr);
    CModalCloser closer;
    QElapsedTimer oTimer;
    oTimer.start();
    page.zeroButton()->click();
    // The wait limit is not shortened in this test, so it is the failing queries that must end the
    // run.
    QVERIFY2(oTimer.elapsed() < 30000, "the failed queries end the wait");
    QCOMPARE(closer.texts().filter(QStringLiteral("仪器无响应")).size(), 1);
    QCOMPARE(page.zeroResult()->text(), QStringLiteral("-- W( -- dBm)"));
}

void TstServiceRuns::zeroTestCancelled()
{
    CTvPmDebug panel(m_oBench.core(), m_oBench.host(CServiceBench::kMulti9), nullptr);
    QSignalSpy spyZero(&panel, &CTvPmDebug::signal_zeroStartOrEnd);
    CTvPmDebugTest* pPage = testPage(panel);
    m_oBench.clearLog();
    CModalCloser closer(closeProgress);
    pPage->zeroButton()->click();
    const QStringList listLog = m_oBench.log(CServiceBench::kMulti9);
    // The moment of the cancel varies, so the test asks only for fewer zeroings than the 20 loops
    // set by default.
    QVERIFY(listLog.count(QStringLiteral("CAL:ZERO:AUTO ONCE")) < 20);
    QCOMPARE(listLog.mid(listLog.size() - 2), (QStringList{"UNIT:POW DBM", "INIT:CONT:ALL ON"}));
    QCOMPARE(pPage->zeroResult()->text(), QStringLiteral("-- W( -- dBm)"));
    // A cancelled run shows no result box and leaves the page at its placeholder text.
    QVERIFY(closer.texts().filter(QStringLiteral("校零测试结果")).isEmpty());
    // The start and the end signal are both sent, although the run was broken off.
    QCOMPARE(spyZero.size(), 2);
}

void TstServiceRuns::noiseTest()
{
    // Atomic because the server may call the handler from another thread. It is declared before
    // the server, which holds a reference to it and so has to be destroyed first.
    std::atomic<int> iReading{0};
    CScriptedScpiServer server;
    server.setHandler([&iReading](const QByteArray& cmd) {
        if (cmd == "UNIT1:POW?")
            return CScriptedScpiServer::SReply::line("dbm");
        if (cmd == "MEAS?")
            return CScriptedScpiServer::SReply::line(iReading++ == 0 ? "1.0E-9" : "3.0E-9");
        return CScriptedScpiServer::SReply::none();
    });
    const int iHost = addScripted(server);
    CTvPmDebugTest page(m_oBench.core(), iHost, nullptr);
    // Replaces the minute between the two readings by 1.2 s.
    page.setNoiseIntervalMs(1200);
    CModalCloser closer;
    QElapsedTimer oTimer;
    oTimer.start();
    page.noiseButton()->click();
    // The lower bound shows that the interval was really waited out between the readings.
    QVERIFY(oTimer.elapsed() >= 1200);
    // The exact list also shows that the noise test sends no zeroing command.
    QCOMPARE(server.commands(), (QList<QByteArray>{"UNIT1:POW?", "UNIT:POW W", "MEAS?", "MEAS?",
                                                   "UNIT:POW DBM", "INIT:CONT:ALL ON"}));
    // The mean of 1e-9 and 3e-9 is 2e-9, so the spread is 1e-9 W or -60 dBm.
    QCOMPARE(page.noiseResult()->text(), QStringLiteral("1.00000e-09 W(-60 dBm)"));
    QCOMPARE(closer.texts().filter(QStringLiteral("噪声测试结果：1.00000e-09 W")).size(), 1);
}

void TstServiceRuns::noiseTestCancelled()
{
    CTvPmDebug panel(m_oBench.core(), m_oBench.host(CServiceBench::kMulti9), nullptr);
    CTvPmDebugTest* pPage = testPage(panel);
    m_oBench.clearLog();
    CModalCloser closer(closeProgress);
    QElapsedTimer oTimer;
    oTimer.start();
    pPage->noiseButton()->click();
    QVERIFY2(oTimer.elapsed() < 30000, "the minute's wait ends with the progress window");
    const QStringList listLog = m_oBench.log(CServiceBench::kMulti9);
    // The second reading is due only after the wait, so a cancel during it leaves a single MEAS?
    // and no result to show.
    QCOMPARE(listLog.count(QStringLiteral("MEAS?")), 1);
    QCOMPARE(listLog.last(), QStringLiteral("INIT:CONT:ALL ON"));
    QCOMPARE(pPage->noiseResult()->text(), QStringLiteral("-- W( -- dBm)"));
}

void TstServiceRuns::recordZeroColumn()
{
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    CTvPmDebug panel(m_oBench.core(), iHost, nullptr);
    CTvPmDebugDiagOut* pPage = diagOut(panel);
    // Recording takes the values that the ADC page already shows, so a read has to fill that page
    // first.
    QVERIFY(m_oBench.core()->acquireDebugData(iHost) >= 0);
    pPage->recordButton()->click();
    // The zero values of registers 116 to 119 of the simulator.
    QCOMPARE(pPage->recordCount(), 1);
    const QList<double> listExpected = fourValues(23.875, 25.15625, 26.4375, 27.5);
    // Each series must hold exactly one value, that of its own channel.
    for (int c = 0; c < 4; ++c)
        QCOMPARE(pPage->series(c), QList<double>{listExpected.at(c)});
    QCOMPARE(pPage->countBox()->value(), 1);
}

void TstServiceRuns::recordAfterZeroing()
{
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    CTvPmDebug panel(m_oBench.core(), iHost, nullptr);
    QSignalSpy spyZero(&panel, &CTvPmDebug::signal_zeroStartOrEnd);
    CTvPmDebugDiagOut* pPage = diagOut(panel);
    QVERIFY(m_oBench.core()->acquireDebugData(iHost) >= 0);
    m_oBench.clearLog();
    CModalCloser closer;
    pPage->recordAfterZeroButton()->click();
    QStringList listLog = m_oBench.log(CServiceBench::kMulti9);
    // At least one poll proves that the end of the zeroing was waited for; removing them makes the
    // rest comparable.
    QVERIFY(listLog.removeAll(QStringLiteral("STAT:OPER:CAL:COND?")) >= 1);
    // The zero registers are read again in one combined line, after the zeroing has ended.
    QCOMPARE(listLog, (QStringList{"CAL:ZERO:TYPE EXT", "CAL:ZERO:AUTO ONCE",
                                   ":DIAG:SETT? 116;:DIAG:SETT? 117;:DIAG:SETT? 118;:DIAG:SETT? 119;"}));
    QCOMPARE(spyZero.size(), 2);
    // After a zeroing the record is the average column (registers 100 to 103).
    const QList<double> listExpected = fourValues(3.8125, 5.09375, 6.375, 7.65625);
    // Checked before the values, since value(0) of an empty series would quietly give 0.
    QCOMPARE(pPage->recordCount(), 1);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(pPage->series(c).value(0), listExpected.at(c));
    QVERIFY(closer.texts().filter(QStringLiteral("警告")).isEmpty());
}

void TstServiceRuns::recordNeedsFourChannels()
{
    CTvPmDebug panel(m_oBench.core(), m_oBench.host(CServiceBench::kMulti9), nullptr);
    CTvPmDebugDiagOut* pPage = diagOut(panel);
    auto* pChAdc = panel.findChild<CTvPmDebugChAdc*>();
    // Emitting the core's signal feeds single zero values to the pages without an instrument read,
    // which makes it possible to leave one channel out.
    emit m_oBench.core()->signal_sendDiagDatas(pPage->host(), 116, QStringLiteral("1.0"));
    emit m_oBench.core()->signal_sendDiagDatas(pPage->host(), 117, QStringLiteral("2.0"));
    emit m_oBench.core()->signal_sendDiagDatas(pPage->host(), 118, QStringLiteral("3.0"));
    // The fourth channel's cell reads as 0, but nobody measured that 0.
    QCOMPARE(pChAdc->channelValues(3), (QList<double>{1.0, 2.0, 3.0, 0.0}));
    CModalCloser closer;
    pPage->recordButton()->click();
    // The record is refused as a whole: no series takes the three values that are there, and one
    // box tells the user.
    QCOMPARE(pPage->recordCount(), 0);
    QCOMPARE(closer.texts().size(), 1);
    // Once the fourth value has arrived the same button works, so the refusal left nothing
    // blocked.
    emit m_oBench.core()->signal_sendDiagDatas(pPage->host(), 119, QStringLiteral("4.0"));
    pPage->recordButton()->click();
    QCOMPARE(pPage->recordCount(), 1);
    QCOMPARE(pPage->series(3), QList<double>{4.0});
}

// The first record is the reference and drops out; each other one becomes 50000 + 10 * (value -
// reference), rounded. With 1000 as reference, 1002 gives 50020 and 999.5 gives 49995.
void TstServiceRuns::calculate_data()
{
    QTest::addColumn<QList<double>>("records");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QList<double>>("result");
    QTest::newRow("three records") << QList<double>{1000, 1002, 999.5} << 1 << QList<double>{50020, 49995};
    QTest::newRow("one record") << QList<double>{1000} << 1 << QList<double>();
    // The exact values are 50000.5 and 49999.5, and both halves go up.
    QTest::newRow("half rounds up") << QList<double>{0, 0.05, -0.05} << 1 << QList<double>{50001, 50000};
    // The second press works on the offsets of the first: 50020 is now the reference, and 49995
    // gives 50000 - 250 = 49750.
    QTest::newRow("pressed twice") << QList<double>{1000, 1002, 999.5} << 2 << QList<double>{49750};
    QTest::newRow("nothing recorded") << QList<double>() << 1 << QList<double>();
}

void TstServiceRuns::calculate()
{
    QFETCH(QList<double>, records);
    QFETCH(int, presses);
    QFETCH(QList<double>, result);
    CTvPmDebugDiagOut page(m_oBench.core(), m_oBench.host(CServiceBench::kMulti9), nullptr);
    // The first two channels get equal values and so share the expected result. The other two are
    // scaled, which gives them other offsets, so of the third only the length is compared.
    for (double d : records)
        page.appendChannelAdc(d, d, -d, 2 * d);
    for (int i = 0; i < presses; ++i)
        page.calculateButton()->click();
    QCOMPARE(page.series(0), result);
    QCOMPARE(page.series(1), result);
    QCOMPARE(page.series(2).size(), result.size());
    // The count still shows the records taken.
    QCOMPARE(page.countBox()->value(), records.size());
}

void TstServiceRuns::exportWritesAllRecords()
{
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    CTvPmDebugDiagOut page(m_oBench.core(), iHost, nullptr);
    // 120 records go beyond the 99 that the count box can show, so an export that relied on the
    // box would lose some.
    for (int i = 0; i < 120; ++i)
        page.appendChannelAdc(i, i + 0.5, -i, 1e-3 * i);
    QCOMPARE(page.recordCount(), 120);
    QCOMPARE(page.countBox()->value(), 99);
    CModalCloser closer;
    page.exportButton()->click();
    QVERIFY(closer.texts().isEmpty());
    const QString strFile = page.lastExportFile();
    QCOMPARE(QFileInfo(strFile).absolutePath(),
             QDir::current().absoluteFilePath(QStringLiteral("DiagData_R317A-M9001")));
    QVERIFY(QFileInfo(strFile).fileName().startsWith(QLatin1String("data_")));
    // A successful export empties the series and sets the box back to 0.
    QCOMPARE(page.recordCount(), 0);
    QCOMPARE(page.countBox()->value(), 0);

    // Reads the workbook with a library independent of the writer, so an error in the file format
    // cannot cancel itself out.
    const QJsonArray rows = TvOpenpyxl::readRows(strFile);
    QCOMPARE(rows.size(), 120);
    for (int i = 0; i < 120; ++i) {
        const QJsonArray row = rows.at(i).toArray();
        QCOMPARE(row.size(), 4);
        QCOMPARE(row.at(0).toDouble(), double(i));
        QCOMPARE(row.at(1).toDouble(), i + 0.5);
        QCOMPARE(row.at(2).toDouble(), -double(i));
        QCOMPARE(row.at(3).toDouble(), 1e-3 * i);
    }
    // Nothing left to export: the box, and no new file.
    page.exportButton()->click();
    QCOMPARE(closer.texts().filter(QStringLiteral("当前无记录数据！")).size(), 1);
    // Counts all files in the folder, so the check relies on this instrument's folder being empty
    // when the test begins.
    QCOMPARE(QDir(QFileInfo(strFile).absolutePath()).entryList(QDir::Files).size(), 1);
}

void TstServiceRuns::exportKeepsRecordsOnFailure()
{
    const int iHost = m_oBench.host(CServiceBench::kLan15);
    CTvPmDebugDiagOut page(m_oBench.core(), iHost, nullptr);
    // A file where the folder should be: the folder cannot be made.
    const QString strFolder = CTvPmDebugDiagOut::exportFolder(m_oBench.core()->getPmIDN(iHost));
    QFile oBlock(strFolder);
    QVERIFY(oBlock.open(QIODevice::WriteOnly));
    oBlock.close();
    page.appendChannelAdc(1, 2, 3, 4);
    CModalCloser closer;
    page.exportButton()->click();
    QCOMPARE(closer.texts().size(), 1);
    // Records are dropped only after the file has been written; a failed export must not cost the
    // user the data.
    QCOMPARE(page.recordCount(), 1);
    QVERIFY(page.lastExportFile().isEmpty());
    QVERIFY(QFile::remove(strFolder));
    // With the obstacle gone a second press exports the kept record, without anything being
    // recorded again.
    page.exportButton()->click();
    QCOMPARE(page.recordCount(), 0);
    QVERIFY(QFileInfo::exists(page.lastExportFile()));
}

// Letters, digits, dots and hyphens of the device name stay, and the other characters in these
// rows each become an underscore. The fixed prefix turns even ".." into an ordinary folder name.
void TstServiceRuns::exportFolder_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("folder");
    QTest::newRow("display name") << "R325-9876"
                                  << "DiagData_R325-9876";
    QTest::newRow("up the tree") << "../../x"
                                 << "DiagData_.._.._x";
    QTest::newRow("separators") << "a/b\\c:d"
                                << "DiagData_a_b_c_d";
    QTest::newRow("dots only") << ".."
                               << "DiagData_..";
    // Three characters and a space give four underscores, which follow the one of the prefix.
    QTest::newRow("beyond ASCII") << QStringLiteral("功率计 1") << "DiagData_____1";
    QTest::newRow("empty") << ""
                           << "DiagData_";
}

void TstServiceRuns::exportFolder()
{
    QFETCH(QString, device);
    QFETCH(QString, folder);
    const QString strPath = CTvPmDebugDiagOut::exportFolder(device);
    QCOMPARE(strPath, QDir::current().absoluteFilePath(folder));
    // The parent must be the working directory itself, which shows that no separator in the device
    // name made a further level.
    QCOMPARE(QFileInfo(strPath).absolutePath(), QDir::current().absolutePath());
}

void TstServiceRuns::exportNamesNeverRepeat()
{
    const QString strFolder = QDir::current().absoluteFilePath(QStringLiteral("names"));
    QVERIFY(QDir().mkpath(strFolder));
    // The time 10:05:00.007 gives "1057": 10, 5 and 7 without padding, and no digit for the
    // seconds. Different times can thus yield the same digits, so the name alone does not keep
    // files apart.
    const QTime oTime(10, 5, 0, 7);
    QString strFile = CTvPmDebugDiagOut::freeExportFile(strFolder, oTime);
    QCOMPARE(QFileInfo(strFile).fileName(), QStringLiteral("data_1057.xlsx"));
    // Each round creates the file just proposed, since freeExportFile() only picks a name. The
    // next call has to pass over all the existing ones, and the numbering begins at 2.
    for (const char* pszNext : {"data_1057_2.xlsx", "data_1057_3.xlsx"}) {
        QFile oFile(strFile);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.close();
        strFile = CTvPmDebugDiagOut::freeExportFile(strFolder, oTime);
        QCOMPARE(QFileInfo(strFile).fileName(), QLatin1String(pszNext));
    }
}

QTEST_MAIN(TstServiceRuns)
#include "tst_service_runs.moc"
