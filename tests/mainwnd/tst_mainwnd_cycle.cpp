// The measurement cycle: the tick sequence (even ticks ask the worker for a
// pass, odd ticks display), ticks after a stop, start and stop as the
// simulated instruments log them, single-trigger channels, the pause around
// instrument operations, requests that never pile up behind a slow pass, a
// display step that does not wait out a stuck one, and start, stop and a
// lost instrument, which do not wait for a pass held up either but change
// what they change after it, and a window the worker reads for, which waits.
#include "CMutexHolder.h"
#include "CTvPmAcqData.h"
#include "CTvPmView.h"
#include "CoreDataLock.h"
#include "MainWndTestSupport.h"
#include "TempWorkDir.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
const char* const kSingleQuery = "DIAG:SETT? 6000";
const char* const kFetchEasy = "DIAG:SETT 1003,1";

// Measurement runs, but its timer never fires by itself: the test ticks.
void startWithoutTimerTicks(CMainWndProbe& wnd)
{
    wnd.startMeasuring();
    wnd.m_pTimer->start(3600 * 1000);
}

// The smallest measurement window: counts the redraws of its lamp.
class CLampView : public CTvPmView
{
public:
    CLampView() : CTvPmView(nullptr) {}
    void updateFromSetts() override {}
    void showTitle() override {}
    void readData() override { ++m_iReads; }
    void retranslateTexts() override {}
    void slot_pausePilopLamp() override {}
    void redrawLamp() override { ++m_iLampRedraws; }
    int m_iReads = 0;
    int m_iLampRedraws = 0;
};

QStringList withoutQueries(const QStringList& list)
{
    QStringList out;
    for (const QString& str : list)
        if (!str.contains('?'))
            out << str;
    return out;
}
} // namespace

class TstMainwndCycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void tickSequence();
    void tickAfterStopDoesNothing();
    void startWithoutInstruments();
    void startAndStopCommands();
    void startTwiceArmsTwice();
    void singleTriggerChannel_data();
    void singleTriggerChannel();
    void pauseAroundInstrumentOperations_data();
    void pauseAroundInstrumentOperations();
    void requestsNeverPileUp();
    void displayStepDoesNotWaitOutAStuckPass();
    void displayStepWithoutWindowsRefreshesSettings();
    void afterTheRunningPass_data();
    void afterTheRunningPass();
};

void TstMainwndCycle::tickSequence()
{
    TempWorkDir dir;
    CMainWndProbe wnd;
    QSignalSpy spyRequests(&wnd, &CMainWndVar::signal_acquireData);
    startWithoutTimerTicks(wnd);
    QCOMPARE(wnd.m_iTick, 0);

    // From construction: 0 requests, 1 displays, ... 10 requests, then 1 again.
    const int kExpectedTicks[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3};
    int iRequests = 0;
    int iDisplays = 0;
    for (const int iNext : kExpectedTicks) {
        const bool bEven = wnd.m_iTick % 2 == 0;
        wnd.slot_dataAcqandShow();
        QCOMPARE(wnd.m_iTick, iNext);
        iRequests += bEven ? 1 : 0;
        iDisplays += bEven ? 0 : 1;
        QCOMPARE(spyRequests.count(), iRequests);
        QCOMPARE(wnd.m_iDisplaySteps, iDisplays);
        // The worker takes the request up before the next one may go.
        wnd.syncWorker();
    }
    // No instrument is current: the requests name no channel.
    for (const QList<QVariant>& args : spyRequests)
        QCOMPARE(args.at(0).toInt(), -1);
    QTRY_COMPARE(wnd.m_pAcqData->requestCount(), iRequests);
}

void TstMainwndCycle::tickAfterStopDoesNothing()
{
    TempWorkDir dir;
    CMainWndProbe wnd;
    QSignalSpy spyRequests(&wnd, &CMainWndVar::signal_acquireData);
    startWithoutTimerTicks(wnd);
    wnd.slot_dataAcqandShow();
    wnd.slot_dataAcqandShow();
    wnd.stopMeasuring();
    QVERIFY(!wnd.isMeasuring());

    // A tick that was queued before the stop arrives afterwards.
    wnd.slot_dataAcqandShow();
    wnd.slot_dataAcqandShow();
    QCOMPARE(wnd.m_iTick, 2);
    QCOMPARE(spyRequests.count(), 1);
    QCOMPARE(wnd.m_iDisplaySteps, 1);
    // Start does not reset the counter.
    wnd.startMeasuring();
    QCOMPARE(wnd.m_iTick, 2);
}

void TstMainwndCycle::startWithoutInstruments()
{
    TempWorkDir dir;
    CMainWndProbe wnd;
    QSignalSpy spyState(&wnd, &CMainWndVar::signal_timerStartOrStop);
    wnd.startMeasuring();
    QVERIFY(wnd.isMeasuring());
    QCOMPARE(wnd.m_pTimer->interval(), 50);
    QCOMPARE(spyState.count(), 1);
    QCOMPARE(spyState.at(0).at(0).toBool(), true);
    wnd.stopMeasuring();
    QVERIFY(!wnd.isMeasuring());
    QCOMPARE(spyState.count(), 2);
    QCOMPARE(spyState.at(1).at(0).toBool(), false);
}

void TstMainwndCycle::startAndStopCommands()
{
    CMainWndSimBench b;
    QVERIFY(b.start());
    CMainWndProbe& wnd = b.wnd();
    CTvPmCore& core = b.core();
    const int iPeak = b.hostOf("peak1");
    const int iAvg = b.hostOf("avg1");
    QVERIFY(iPeak >= 0 && iAvg >= 0);
    // A reading that start must clear.
    core.acquireFetchData(iPeak, 0);
    double dValue = M_NO_VALUE;
    core.getPowerData(iPeak, dValue, 0, 0);
    QVERIFY(dValue < M_NO_VALUE_LIMIT);
    b.sim().clearCommandLog();

    // One disconnected channel and one disconnected instrument get nothing.
    {
        QMutexLocker lock(core.dataMutex());
        core.setChanConnState(b.chanOf("peak1", 3), false);
        core.setPmConnState(b.hostOf("dir1"), false);
    }
    wnd.startMeasuring();
    QVERIFY(wnd.isMeasuring());
    QCOMPARE(withoutQueries(b.sim().commands("peak1")), (QStringList{"INIT1", "INIT2", kFetchEasy}));
    QCOMPARE(withoutQueries(b.sim().commands("avg1")), (QStringList{"INIT1", kFetchEasy}));
    QVERIFY(b.sim().commands("dir1").isEmpty());
    // The store holds no reading any more (the getter leaves the out-value).
    dValue = M_NO_VALUE;
    core.getPowerData(iPeak, dValue, 0, 0);
    QCOMPARE(dValue, M_NO_VALUE);

    b.sim().clearCommandLog();
    wnd.stopMeasuring();
    QVERIFY(!wnd.isMeasuring());
    QCOMPARE(b.sim().commands("peak1"), (QStringList{"ABOR1", "ABOR2"}));
    QCOMPARE(b.sim().commands("avg1"), QStringList{"ABOR1"});
    QVERIFY(b.sim().commands("dir1").isEmpty());
}

void TstMainwndCycle::startTwiceArmsTwice()
{
    CMainWndSimBench b;
    QVERIFY(b.start());
    b.wnd().startMeasuring();
    b.wnd().startMeasuring();
    QCOMPARE(withoutQueries(b.sim().commands("dir1")),
             (QStringList{"INIT1", kFetchEasy, "INIT1", kFetchEasy}));
    QVERIFY(b.wnd().isMeasuring());
    QCOMPARE(b.wnd().m_pTimer->interval(), 50);
}

void TstMainwndCycle::singleTriggerChannel_data()
{
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("initiated");
    // Data of an earlier arm still awaited: left as it is.
    QTest::newRow("armed, waiting") << true << QStringList{kSingleQuery, kFetchEasy} << 0;
    // Nothing awaited: armed again, and the settings container is told.
    QTest::newRow("idle") << false << QStringList{kSingleQuery, "INIT1", kFetchEasy} << 1;
}

void TstMainwndCycle::singleTriggerChannel()
{
    QFETCH(bool, armed);
    QFETCH(QStringList, commands);
    QFETCH(int, initiated);

    CMainWndSimBench b;
    QVERIFY(b.start());
    const int iHost = b.hostOf("dir1");
    const int iChan = b.chanOf("dir1", 1);
    b.sim().execute("dir1", "TRIG:SEQ1:SOUR HOLD");
    b.sim().execute("dir1", "INIT1:CONT 0");
    if (armed)
        b.sim().execute("dir1", "INIT1");
    underDataMutex(b.core(), [&] { return b.core().setSettsValue(ESI_TRIG_METHOD, 2, iHost, iChan, 0); });
    QSignalSpy spyInit(b.wnd().m_pSettings, &CSettings::signal_initiateImmediate);

    b.wnd().startMeasuring();
    QCOMPARE(b.sim().commands("dir1"), commands);
    QCOMPARE(spyInit.count(), initiated);
    if (initiated)
        QCOMPARE(spyInit.at(0).at(0).toInt(), iChan);
}

void TstMainwndCycle::pauseAroundInstrumentOperations_data()
{
    QTest::addColumn<bool>("runningBefore");
    QTest::newRow("measuring before") << true;
    // The end of the operation starts measuring whatever the state before.
    QTest::newRow("stopped before") << false;
}

void TstMainwndCycle::pauseAroundInstrumentOperations()
{
    QFETCH(bool, runningBefore);
    CMainWndSimBench b;
    QVERIFY(b.start());
    if (runningBefore)
        b.wnd().startMeasuring();
    b.sim().clearCommandLog();

    // A zeroing as the settings container announces it.
    emit b.wnd().m_pSettings->Signal_ZeroStartOrEnd(1);
    QVERIFY(!b.wnd().isMeasuring());
    QCOMPARE(b.sim().commands("avg1"), QStringList{"ABOR1"});
    emit b.wnd().m_pSettings->Signal_ZeroStartOrEnd(0);
    QVERIFY(b.wnd().isMeasuring());
    QCOMPARE(withoutQueries(b.sim().commands("avg1")), (QStringList{"ABOR1", "INIT1", kFetchEasy}));
}

void TstMainwndCycle::requestsNeverPileUp()
{
    TempWorkDir dir;
    CMainWndProbe wnd;
    startWithoutTimerTicks(wnd);
    wnd.syncWorker();
    const int iBefore = wnd.m_pAcqData->requestCount();
    {
        // A pass that takes a while: forty ticks come meanwhile.
        CMutexHolder holder(wnd.m_pDataMutex, 1500);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 40; ++i)
            wnd.slot_dataAcqandShow();
        // The display ticks did not wait for the pass to end.
        QVERIFY2(t.elapsed() < 1400, qPrintable(QString::number(t.elapsed())));
    }
    wnd.syncWorker();
    wnd.syncWorker();
    // The first request was taken up before its pass blocked, and one more
    // waited behind that pass; the other eighteen were never sent.
    const int iTaken = wnd.m_pAcqData->requestCount() - iBefore;
    QVERIFY2(iTaken >= 1 && iTaken <= 2, qPrintable(QString::number(iTaken)));
    // Once the worker is idle again the next request goes.
    wnd.requestData();
    wnd.syncWorker();
    QCOMPARE(wnd.m_pAcqData->requestCount() - iBefore, iTaken + 1);
}

void TstMainwndCycle::displayStepDoesNotWaitOutAStuckPass()
{
    TempWorkDir dir;
    CMainWndProbe wnd;
    startWithoutTimerTicks(wnd);
    wnd.slot_dataAcqandShow(); // request
    wnd.syncWorker();
    CLampView view;
    {
        QMutexLocker lock(wnd.m_pDataMutex);
        wnd.m_pViews[2] = &view;
    }
    {
        CMutexHolder holder(wnd.m_pDataMutex, 3000);
        QElapsedTimer t;
        t.start();
        wnd.slot_dataAcqandShow(); // display
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        // Skipped: the next display step comes two ticks later.
        QCOMPARE(wnd.m_iDisplaySteps, 0);
        QCOMPARE(wnd.m_iTick, 2);
        // The view was not refreshed, and its lamp shows it: dark.
        QCOMPARE(view.m_iReads, 0);
        QCOMPARE(view.m_iLampRedraws, 1);
        QVERIFY(!view.lampLit(5));
    }
    // Once the pass lets go, the next display step refreshes it.
    wnd.slot_dataAcqandShow(); // request
    wnd.slot_dataAcqandShow(); // display
    QCOMPARE(view.m_iReads, 1);
    QCOMPARE(view.m_iTickCount, 3);
    QMutexLocker lock(wnd.m_pDataMutex);
    wnd.m_pViews[2] = nullptr;
}

void TstMainwndCycle::displayStepWithoutWindowsRefreshesSettings()
{
    CMainWndSimBench b;
    QVERIFY(b.start());
    CMainWndProbe& wnd = b.wnd();
    QCOMPARE(wnd.m_pSettings->currentHost(), b.hostOf("peak1"));
    wnd.m_iCurHost = b.hostOf("peak1");
    wnd.m_iTick = 1;
    startWithoutTimerTicks(wnd);
    b.sim().clearCommandLog();
    wnd.slot_dataAcqandShow();
    // The settings container had the worker ask the current instrument for
    // its settings (one compound query per panel); the other instruments
    // were left alone.
    wnd.syncWorker();
    const QStringList listPeak = b.sim().commands("peak1");
    QVERIFY(!listPeak.isEmpty());
    for (const QString& str : listPeak)
        QVERIFY2(str.contains('?'), qPrintable(str));
    QVERIFY(b.sim().commands("avg1").isEmpty());
}


namespace {
enum EPassOp
{
    EPO_START,
    EPO_STOP,
    EPO_LOST,      // an instrument reported gone
    EPO_SHOW_ALL,  // the all-instruments readout, which the worker fetches for
};
} // namespace

void TstMainwndCycle::afterTheRunningPass_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("start") << int(EPO_START);
    QTest::newRow("stop") << int(EPO_STOP);
    QTest::newRow("instrument lost") << int(EPO_LOST);
    QTest::newRow("all-instruments window") << int(EPO_SHOW_ALL);
}

void TstMainwndCycle::afterTheRunningPass()
{
    QFETCH(int, op);
    CMainWndSimBench b;
    QVERIFY(b.start());
    CMainWndProbe& wnd = b.wnd();
    const int iPeak = b.hostOf("peak1");
    QVERIFY(iPeak >= 0);
    if (op != EPO_START)
        startWithoutTimerTicks(wnd);
    {
        // A pass runs, held up: it stores the reading it fetched before,
        // then lets the data mutex go.
        CMutexHolder pass(wnd.m_pDataMutex, 500, [&b, iPeak] { b.core().storePowerValue(iPeak, 0, 0, -8.0); });
        switch (op) {
        case EPO_START:
            wnd.startMeasuring();
            break;
        case EPO_STOP:
            wnd.stopMeasuring();
            break;
        case EPO_LOST:
            wnd.slot_dealPowermeterRemoved(iPeak);
            break;
        default:
            wnd.slot_openPmsPower();
            break;
        }
        // None waited for it, not even the window whose pointer the pass reads.
        QVERIFY(!pass.isReleased());
        QCOMPARE(wnd.isMeasuring(), op != EPO_STOP);
    }
    // What they change, the worker or the window's retry does after the pass.
    wnd.syncWorker();
    QTRY_COMPARE(b.core().checkPmIsConn(iPeak), op != EPO_LOST);
    QTRY_COMPARE(b.core().registeredPointer(EGPI_MULTI_PM_WND) != nullptr, op == EPO_SHOW_ALL);
    // Start reset the results after that reading, not before it.
    double dValue = M_NO_VALUE;
    b.core().getPowerData(iPeak, dValue, 0, 0);
    QCOMPARE(dValue < M_NO_VALUE_LIMIT, op != EPO_START);
}

QTEST_MAIN(TstMainwndCycle)
#include "tst_mainwnd_cycle.moc"
