// The acquisition worker on its own thread against the simulated instruments
// (in-process pmsim over loopback VXI-11 through libvisa32), with the main
// window's registry entries registered by hand: which queries each view kind
// and channel mode produces, what lands in the data store, which signals
// arrive, and how time-outs, garbage and closed connections are handled.

#include "CoreHandTable.h"
#include "AcqTestSupport.h"
#include "TvGlobalTypes.h"
#include "TvSysServices.h"
#include "visa.h"

#include <QReadWriteLock>
#include <QtTest>

namespace {

// The two queries that come before a fetch. A readout or history sends the overload query first;
// with the single trigger method the second one asks whether data are ready, and the fetch is held
// back until they are. The expected command lists below rely on this order.
const char* const kOverloadQuery = "DIAG:SETT? 1500";
const char* const kSingleQuery = "DIAG:SETT? 6000";

// Stands in for the system ping: records each address, answers as told and
// notes whether the data mutex was free while it ran.
class CFakePing : public ITvSysPing
{
public:
    // Called on the worker's thread while the test thread may read the list, hence the lock around
    // it. The time-out and the other integer argument are ignored.
    bool ping(const QString& strAddress, int, int) override
    {
        QMutexLocker lock(&m_oLock);
        m_listAddr << strAddress;
        if (m_pDataMutex) {
            // tryLock does not wait, so a data mutex still held by the pass shows up as a failed
            // check instead of a hang.
            const bool bFree = m_pDataMutex->tryLock();
            if (bFree)
                m_pDataMutex->unlock();
            // The flag latches: one ping under a held mutex keeps it false until init sets it
            // again.
            m_bMutexFree = m_bMutexFree && bFree;
        }
        // The callback runs on the calling thread with m_oLock still held, so it must not call
        // addresses(), which would lock the same mutex again.
        if (m_fnDuring)
            m_fnDuring();
        return m_bResult;
    }
    // Returns a copy taken under the lock, so the caller can compare it while the worker goes on.
    QStringList addresses()
    {
        QMutexLocker lock(&m_oLock);
        return m_listAddr;
    }

    QMutex m_oLock;
    QStringList m_listAddr;
    // Points into the current test's bench; null turns the mutex check off.
    QMutex* m_pDataMutex = nullptr;
    bool m_bMutexFree = true;
    bool m_bResult = true;
    std::function<void()> m_fnDuring;
};

// Scenario with an instrument that reports overload and one of host type 1.
QByteArray overloadScenario()
{
    // Only the first instrument has the overload flag, so overloadStates can tell a reported 1
    // from the 0 given for the other. The fixed seed and the deterministic flag belong to the
    // simulator's scenario.
    return R"({"seed": 1, "deterministic": true, "instruments": [
        {"name": "over", "address": "127.0.0.2", "model": "R314Q", "serial": "OV1", "overload": true,
         "channels": [{"position": 1, "sensor": "R312QN", "serial": "S1"}]},
        {"name": "r31x", "address": "127.0.0.3", "model": "R311", "serial": "X1",
         "channels": [{"position": 1, "sensor": "R311", "serial": "S2"}]}]})";
}

} // namespace

class TstAcqWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void acqModeTable_data();
    void acqModeTable();
    void viewFetches_data();
    void viewFetches();
    void singleTriggerWaitsForData();
    void currentChanParams_data();
    void currentChanParams();
    void singleWaitingSkipsParams();
    void allInstrumentPowerOnceWindowExists();
    void fourViewKindsFillStore();
    void overloadStates();
    void invalidTraceSignalsFailure();
    void traceFetchWaitsForWriteLock();
    void fetchesWaitForWriteLock_data();
    void fetchesWaitForWriteLock();
    void garbageRepliesKeepInstrument();
    void closedConnectionRemovesOnce();
    void corruptBlocks_data();
    void corruptBlocks();
    void timeoutHandling_data();
    void timeoutHandling();
    void timeoutRecoveredInstrumentStays();
    void timeoutUnreadableStatusByteRemoves();
    void timeoutDuringTimeoutHandlingDoesNotNest();
    void visaErrorsBetweenPasses_data();
    void visaErrorsBetweenPasses();
    void unsafeAddressIsNotPinged_data();
    void unsafeAddressIsNotPinged();
    void slowPassesCoalesceRequests();
    void viewRemovedWhilePassRuns();

private:
    std::unique_ptr<CAcqSimBench> m_pBench;
    CFakePing m_oPing;
};

void TstAcqWorker::init()
{
    // A global of the program, put back to false before and after every test so that no test
    // passes its value on.
    g_bAuthority = false;
    m_oPing.m_listAddr.clear();
    m_oPing.m_bResult = true;
    m_oPing.m_bMutexFree = true;
    m_oPing.m_fnDuring = nullptr;
    TvSys::setPing(&m_oPing);
    m_pBench.reset(new CAcqSimBench);
    // The bench, and with it the mutex, is new for each test, so the pointer has to be set again
    // after the bench is made.
    m_oPing.m_pDataMutex = &m_pBench->m_oDataMutex;
}

void TstAcqWorker::cleanup()
{
    m_pBench.reset();
    TvSys::setPing(nullptr);
    g_bAuthority = false;
}

// --- Acquisition mode of a channel ---------------------------------------------------------

void TstAcqWorker::acqModeTable_data()
{
    QTest::addColumn<int>("chanType");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("meth");
    QTest::addColumn<int>("acqMode");
    // Mode 1 is normal and 0 average; method 0 is free run, 1 continuous and 2 single. Normal mode
    // picks CCDF, trace or single trace by method, and any other method, or average mode, gives
    // EAM_NONE.
    QTest::newRow("normal, free run") << 2 << 1 << 0 << int(EAM_CCDF);
    QTest::newRow("normal, continuous") << 2 << 1 << 1 << int(EAM_TRACE);
    QTest::newRow("normal, single") << 6 << 1 << 2 << int(EAM_TRACE_SINGLE);
    QTest::newRow("normal, method 3") << 2 << 1 << 3 << int(EAM_NONE);
    QTest::newRow("average, continuous") << 2 << 0 << 1 << int(EAM_NONE);
    QTest::newRow("average sensor type 3 in normal mode") << 3 << 1 << 1 << int(EAM_TRACE);
    // These channel types give no graph data even with the settings that yield a trace for type 2.
    for (const int t : {8, 9, 14, 15})
        QTest::addRow("type %d, normal, continuous", t) << t << 1 << 1 << int(EAM_NONE);
}

// Needs neither simulator nor thread: the worker object is made on a core filled by hand and
// acqMode is called directly. Only channel 1 is registered, so channel 3 in the last check is one
// the store lacks.
void TstAcqWorker::acqModeTable()
{
    QFETCH(int, chanType);
    QFETCH(int, mode);
    QFETCH(int, meth);
    QFETCH(int, acqMode);
    TempWorkDir oDir;
    CTvPmCore core(nullptr);
    addHandHost(core, 0, 4, true, 0, "R314Q-T", {{1, chanType, "S-1", true}});
    core.setSettsValue(ESI_CHAN_DET_MODE, mode, 0, 1, 0);
    core.setSettsValue(ESI_TRIG_METHOD, meth, 0, 1, 0);
    CTvPmAcqData worker(&core);
    QCOMPARE(worker.acqMode(0, 1), acqMode);
    // A channel the store does not hold reads as average mode.
    QCOMPARE(worker.acqMode(0, 3), int(EAM_NONE));
}

// --- Which fetches each view kind makes -------------------------------------------------

void TstAcqWorker::viewFetches_data()
{
    // View types are 0 readout, 1 trace, 2 CCDF and 3 history; 7 stands for a kind the worker does
    // not know. The measurement index counts from 0 while the command counts from 1, so index 2
    // expects FETC3?.
    QTest::addColumn<int>("viewType");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("meth");
    QTest::addColumn<int>("meas");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("traceAvail"); // -2: no signal
    QTest::addColumn<int>("pauses");
    QTest::addColumn<bool>("waiting"); // a single acquisition armed, its trigger not come

    const QStringList none;
    QTest::newRow("trace, normal, continuous")
        << 1 << 1 << 1 << 0 << QStringList{"TRAC1?"} << 1 << 0 << false;
    QTest::newRow("trace, average mode") << 1 << 0 << 1 << 0 << none << -2 << 0 << false;
    QTest::newRow("trace, free run") << 1 << 1 << 0 << 0 << none << -2 << 0 << false;
    QTest::newRow("trace, unknown method") << 1 << 1 << 5 << 0 << none << -2 << 0 << false;
    QTest::newRow("ccdf, normal, free run")
        << 2 << 1 << 0 << 0 << QStringList{"PST1:CCDF:DATA?"} << -2 << 0 << false;
    QTest::newRow("ccdf, continuous") << 2 << 1 << 1 << 0 << none << -2 << 0 << false;
    QTest::newRow("ccdf, average mode") << 2 << 0 << 0 << 0 << none << -2 << 0 << false;
    QTest::newRow("readout, continuous")
        << 0 << 0 << 1 << 0 << QStringList{kOverloadQuery, "FETC1?"} << -2 << 0 << false;
    QTest::newRow("readout, single ready")
        << 0 << 1 << 2 << 0 << QStringList{kOverloadQuery, kSingleQuery, "FETC1?"} << -2 << 1 << false;
    QTest::newRow("history, measurement 3")
        << 3 << 0 << 0 << 2 << QStringList{kOverloadQuery, "FETC3?"} << -2 << 0 << false;
    QTest::newRow("unknown view type") << 7 << 1 << 1 << 0 << none << -2 << 0 << false;
    // A single fetch pauses the lamp once, as its data will not be renewed, and sends no trace
    // signal, hence the -2 where the continuous row expects 1.
    QTest::newRow("trace, single ready")
        << 1 << 1 << 2 << 0 << QStringList{kSingleQuery, "TRAC1?"} << -2 << 1 << false;
    QTest::newRow("trace, single waiting")
        << 1 << 1 << 2 << 0 << QStringList{kSingleQuery} << -2 << 0 << true;
    QTest::newRow("ccdf, single") << 2 << 1 << 2 << 0 << none << -2 << 0 << false;
    QTest::newRow("readout, single waiting")
        << 0 << 1 << 2 << 0 << QStringList{kOverloadQuery, kSingleQuery} << -2 << 0 << true;
    // A readout follows the trigger method whatever the channel mode.
    QTest::newRow("history, average mode, single ready")
        << 3 << 0 << 2 << 1 << QStringList{kOverloadQuery, kSingleQuery, "FETC2?"} << -2 << 1 << false;
}

void TstAcqWorker::viewFetches()
{
    QFETCH(int, viewType);
    QFETCH(int, mode);
    QFETCH(int, meth);
    QFETCH(int, meas);
    QFETCH(QStringList, commands);
    QFETCH(int, traceAvail);
    QFETCH(int, pauses);
    QFETCH(bool, waiting);

    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    const int iHost = b.hostOf("peak1");
    QCOMPARE(iHost, 0);
    // Arms the instrument for one acquisition on a held trigger, so its readiness answer stays
    // negative. Without these steps the simulator has data ready and the "single ready" rows
    // apply.
    if (waiting) {
        b.sim().execute("peak1", "TRIG:SEQ1:SOUR HOLD");
        b.sim().execute("peak1", "INIT1:CONT 0");
        b.sim().execute("peak1", "INIT1");
    }
    b.setChanModes(0, mode, meth);
    // Readouts and histories bind the instrument, the graphs the channel.
    CAcqTestView* pView =
        b.addView(0, viewType == 7 ? 0 : viewType, viewType == 1 || viewType == 2 ? 0 : iHost, meas);
    // The unknown kind was added as a readout and gets its real number only here, before the
    // worker starts. For the other rows this writes the same kind again.
    pView->m_iViewType = viewType;
    b.startWorker();

    // With no current channel the log holds just what the view itself caused, so the whole list
    // can be compared, order included.
    b.pass(-1);
    QCOMPARE(b.sim().commands("peak1"), commands);
    QCOMPARE(b.sim().commands("avg1"), QStringList());
    if (traceAvail == -2)
        QVERIFY(b.m_oRec.m_listTraces.isEmpty());
    else
        QCOMPARE(b.m_oRec.m_listTraces, (QList<QPair<int, int>>{{0, traceAvail}}));
    QCOMPARE(pView->m_iPauses, pauses);
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());

    // What the fetch left in the store.
    if (commands.contains("TRAC1?"))
        QVERIFY(b.m_pCore->isTraceDataValid(0));
    if (commands.contains("PST1:CCDF:DATA?"))
        QVERIFY(b.m_pCore->isCCDFDataValid(0));
    double dValue = M_NO_VALUE;
    b.m_pCore->getPowerData(iHost, dValue, meas, 0);
    // The store holds a number exactly when the matching fetch was sent. For a trace row no FETC
    // command is expected, so the value must still be above the limit that marks it as missing.
    QCOMPARE(dValue < M_NO_VALUE_LIMIT, commands.contains(QStringLiteral("FETC%1?").arg(meas + 1)));
    // Readouts and histories report the overload state once per pass, even when the fetch itself
    // is held back by a waiting trigger. Graph views send no overload signal.
    if (viewType == 0 || viewType == 3)
        QCOMPARE(b.m_oRec.m_listOverloads, (QList<QPair<int, int>>{{iHost, 0}}));
    else
        QVERIFY(b.m_oRec.m_listOverloads.isEmpty());
}

// Follows one single acquisition from armed to read: while the trigger is outstanding each pass
// asks for readiness and nothing else, and the lamp stays on.
void TstAcqWorker::singleTriggerWaitsForData()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    // The instrument armed for one acquisition that waits for its trigger.
    b.sim().execute("peak1", "TRIG:SEQ1:SOUR HOLD");
    b.sim().execute("peak1", "INIT1:CONT 0");
    b.sim().execute("peak1", "INIT1");
    b.setChanModes(0, 1, 2);
    CAcqTestView* pView = b.addView(0, EPVT_TRACE, 0);
    b.startWorker();

    for (int i = 0; i < 3; ++i)
        b.pass(-1);
    QCOMPARE(b.sim().commands("peak1"), (QStringList{kSingleQuery, kSingleQuery, kSingleQuery}));
    QVERIFY(!b.m_pCore->isTraceDataValid(0));
    QCOMPARE(pView->m_iPauses, 0);
    QVERIFY(pView->m_bAcquiring);

    // The trigger arrives: the next pass that sees the data ready reads them
    // once and pauses the lamp.
    b.sim().clearCommandLog();
    // Changing the source from HOLD to INT lets the pending trigger come, but not at a known
    // moment, so the loop below polls.
    b.sim().execute("peak1", "TRIG:SEQ1:SOUR INT");
    QStringList listCmds;
    // Up to 50 rounds, each a 20 ms wait and one pass. The log is not cleared in between, so
    // several readiness queries may come before the trace read; the loop ends with the first pass
    // that made it.
    for (int i = 0; i < 50 && !listCmds.contains("TRAC1?"); ++i) {
        QTest::qWait(20);
        b.pass(-1);
        listCmds = b.sim().commands("peak1");
    }
    QCOMPARE(listCmds.count("TRAC1?"), 1);
    QCOMPARE(listCmds.last(), QStringLiteral("TRAC1?"));
    QVERIFY(b.m_pCore->isTraceDataValid(0));
    QCOMPARE(pView->m_iPauses, 1);
    QVERIFY(!pView->m_bAcquiring);
    // Single-trigger fetches report no trace availability.
    QVERIFY(b.m_oRec.m_listTraces.isEmpty());
}

// --- Parameters of the current channel ---------------------------------------------------

void TstAcqWorker::currentChanParams_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("meth");
    QTest::addColumn<bool>("pulseWnd");
    QTest::addColumn<bool>("debugWnd");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("graphView"); // -1: none; else a graph of that kind on the channel

    // The three queries a channel in trace mode gets as current channel. After them the test
    // expects its power, time and gate parameters to be valid.
    const QStringList trace{"FETC1:ARR:AME:POW?", "FETC1:ARR:AME:TIME?", "DIAG:SETT? 2000"};
    QTest::newRow("ccdf mode") << 1 << 0 << false << false << QStringList{"FETC1:ARR:AME:STAT?"} << -1;
    QTest::newRow("trace mode") << 1 << 1 << false << false << trace << -1;
    // An open multi-pulse window adds one query after the usual three. In average mode, as the
    // next row shows, the window changes nothing.
    QTest::newRow("trace mode, multi-pulse window")
        << 1 << 1 << true << false << trace + QStringList{"DIAG:SETT? 3001"} << -1;
    QTest::newRow("average mode") << 0 << 1 << true << false << QStringList() << -1;
    // The readiness query comes first; the same parameter queries follow only because data are
    // ready.
    QTest::newRow("single, ready") << 1 << 2 << false << false << QStringList{kSingleQuery} + trace << -1;
    // Debug data: the temperature first, then the instrument's diagnostic groups.
    QTest::newRow("debug window") << 0 << 1 << false << true << QStringList{"DIAG:SENS:TEMP?"} << -1;
    // The CCDF view of a channel in continuous trigger fetches nothing, while
    // the channel, as current channel, gets its pulse parameters.
    QTest::newRow("trace mode, ccdf view") << 1 << 1 << false << false << trace << int(EPVT_CCDF);
    QTest::newRow("ccdf mode, trace view")
        << 1 << 0 << false << false << QStringList{"FETC1:ARR:AME:STAT?"} << int(EPVT_TRACE);
}

// Passes name channel 0 as current, so the parameter fetches run even with no view in the table. A
// graph view, where a row has one, is of a kind that does not fit the channel's mode and so adds
// no command.
void TstAcqWorker::currentChanParams()
{
    QFETCH(int, mode);
    QFETCH(int, meth);
    QFETCH(bool, pulseWnd);
    QFETCH(bool, debugWnd);
    QFETCH(QStringList, commands);
    QFETCH(int, graphView);

    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    if (graphView >= 0)
        b.addView(2, graphView, 0);
    // Never shown: the worker needs only a window pointer that is not null to count the window as
    // present.
    QWidget oWnd;
    if (pulseWnd)
        b.m_pMultiPulseWnd = &oWnd;
    if (debugWnd)
        b.m_pDebugWnd = &oWnd;
    b.setChanModes(0, mode, meth);
    b.startWorker();
    b.pass(0);
    if (debugWnd) {
        // The number of diagnostic queries is left open. Checked are that there is more than one,
        // that the temperature comes first and that no other kind of command is mixed in.
        const QStringList listCmds = b.sim().commands("peak1");
        QVERIFY(listCmds.size() > 1);
        QCOMPARE(listCmds.first(), commands.first());
        for (const QString& c : listCmds)
            QVERIFY2(c.contains("DIAG:"), qPrintable(c));
        QCOMPARE(b.sim().commands("avg1"), QStringList());
    } else {
        QCOMPARE(b.sim().commands("peak1"), commands);
    }
    if (commands.contains("FETC1:ARR:AME:POW?")) {
        QVERIFY(b.m_pCore->isPowerParamValid(0));
        QVERIFY(b.m_pCore->isTimeParamValid(0));
        QVERIFY(b.m_pCore->isGateParamValid(0));
    }
    if (commands.contains("FETC1:ARR:AME:STAT?"))
        QVERIFY(b.m_pCore->isCCDFParamValid(0));
    // The window is a local of this function while the bench lives until cleanup, so the bench
    // must not keep its address.
    b.m_pMultiPulseWnd = nullptr;
    b.m_pDebugWnd = nullptr;
}

void TstAcqWorker::singleWaitingSkipsParams()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    b.sim().execute("peak1", "TRIG:SEQ1:SOUR HOLD");
    b.sim().execute("peak1", "INIT1:CONT 0");
    b.sim().execute("peak1", "INIT1");
    b.setChanModes(0, 1, 2);
    QWidget oWnd;
    // All three windows are set, so each would add commands of its own if the missing trigger did
    // not stop the pass after its readiness query.
    b.m_pDebugWnd = &oWnd;
    b.m_pMultiPulseWnd = &oWnd;
    b.m_pMultiPmWnd = &oWnd;
    b.startWorker();
    b.pass(0);
    // Not ready: no parameters, no debug data, no all-instrument power.
    QCOMPARE(b.sim().commands(), QStringList{kSingleQuery});
    b.m_pDebugWnd = nullptr;
    b.m_pMultiPulseWnd = nullptr;
    b.m_pMultiPmWnd = nullptr;
}

void TstAcqWorker::allInstrumentPowerOnceWindowExists()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    b.setChanModes(0, 0, 1);
    QList<QMap<M_INT32, M_REAL64>> listMaps;
    // The map travels from the worker's thread in a queued signal, for which Qt needs the type
    // registered under the name used in the signal.
    qRegisterMetaType<QMap<M_INT32, M_REAL64>>("QMap<M_INT32,M_REAL64>");
    // With this object as context the lambda runs on the test's thread, so the list needs no lock.
    connect(b.m_pCore, &CTvPmCore::signal_sendAllPmsPower, this,
            [&listMaps](QMap<M_INT32, M_REAL64> map) { listMaps << map; });
    b.startWorker();
    b.pass(0);
    QCOMPARE(b.sim().commands("avg1"), QStringList());
    QVERIFY(listMaps.isEmpty());

    QWidget oWnd;
    // Set between two passes, while the worker has nothing to do. The same request that fetched
    // nothing before now reads one value from each of the three instruments.
    b.m_pMultiPmWnd = &oWnd;
    b.pass(0);
    QCOMPARE(b.sim().commands("peak1"), QStringList{"FETC1?"});
    QCOMPARE(b.sim().commands("avg1"), QStringList{"FETC1?"});
    // This instrument is read with a command of its own, where the other two answer the plain
    // fetch.
    QCOMPARE(b.sim().commands("dir1"), QStringList{"FETC1:DIR?"});
    QCOMPARE(listMaps.size(), 1);
    // The map is keyed by host number, and one signal carries all hosts together.
    QCOMPARE(listMaps.first().keys(), (QList<int>{0, 1, 2}));
    // No current channel: no parameters, and no all-instrument power either.
    b.sim().clearCommandLog();
    b.pass(-1);
    QCOMPARE(b.sim().commands(), QStringList());
    b.m_pMultiPmWnd = nullptr;
}

void TstAcqWorker::fourViewKindsFillStore()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    // Trace and CCDF need different trigger methods, so the two graphs use two channels. Channel 0
    // is also the current one in the pass, which is what makes its power parameters valid below.
    b.setChanModes(0, 1, 1); // trace on channel 0
    b.setChanModes(1, 1, 0); // CCDF on channel 1
    b.addView(0, EPVT_POWER, 0, 0);
    b.addView(1, EPVT_HISTORY, 0, 1);
    b.addView(2, EPVT_TRACE, 0);
    b.addView(3, EPVT_CCDF, 1);
    b.startWorker();
    b.pass(0);

    double dReadout = M_NO_VALUE;
    double dHistory = M_NO_VALUE;
    b.m_pCore->getPowerData(0, dReadout, 0, 0);
    b.m_pCore->getPowerData(0, dHistory, 1, 0);
    QVERIFY(dReadout < M_NO_VALUE_LIMIT);
    QVERIFY(dHistory < M_NO_VALUE_LIMIT);
    QVector<double> vTrace(501, M_NO_VALUE);
    b.m_pCore->getTraceData(0, vTrace);
    QVERIFY(b.m_pCore->isTraceDataValid(0));
    QVERIFY(vTrace.at(250) < M_NO_VALUE_LIMIT);
    QVector<double> vCcdf(501, M_NO_VALUE);
    b.m_pCore->getCCDFData(1, vCcdf);
    QVERIFY(b.m_pCore->isCCDFDataValid(1));
    QVERIFY(vCcdf.at(0) < M_NO_VALUE_LIMIT);
    QVERIFY(b.m_pCore->isPowerParamValid(0));
    // Readout and history are on the same instrument, yet each asks for the overload state and
    // reports it, which makes two equal entries.
    QCOMPARE(b.m_oRec.m_listOverloads, (QList<QPair<int, int>>{{0, 0}, {0, 0}}));
    QCOMPARE(b.m_oRec.m_listTraces, (QList<QPair<int, int>>{{0, ETA_VALID}}));
    QCOMPARE(b.m_pWorker ? 1 : 0, 1);
}

void TstAcqWorker::overloadStates()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start(overloadScenario()));
    const int iOver = b.hostOf("over");
    const int iR31x = b.hostOf("r31x");
    QVERIFY(iOver >= 0 && iR31x >= 0);
    QCOMPARE(b.m_pCore->getPmHostType(iR31x), 1);
    b.addView(0, EPVT_POWER, iOver, 0);
    b.addView(1, EPVT_POWER, iR31x, 0);
    b.addView(2, EPVT_HISTORY, iOver, 0); // its own query and signal
    b.startWorker();
    b.pass(-1);
    // The signals come in the order of the view slots: readout of the overloaded instrument,
    // readout of the other, then the history. The instrument without the overload query is still
    // reported, with state 0.
    QCOMPARE(b.m_oRec.m_listOverloads, (QList<QPair<int, int>>{{iOver, 1}, {iR31x, 0}, {iOver, 1}}));
    QCOMPARE(b.sim().commands("over"), (QStringList{kOverloadQuery, "FETC1?", kOverloadQuery, "FETC1?"}));
    // Host type 1 has no overload query, and its value is still fetched.
    QCOMPARE(b.sim().commands("r31x"), QStringList{"FETC1?"});
}

void TstAcqWorker::invalidTraceSignalsFailure()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    // External trigger that never comes: the instrument sends its floor.
    b.sim().execute("peak1", "TRIG:SEQ1:SOUR EXT");
    b.setChanModes(0, 1, 1);
    // The trigger source was switched at the simulator itself, behind the core's back, so the
    // core's own copy of the setting is changed separately.
    b.m_pCore->setSettsValue(ESI_TRIG_SOURCE, 1, 0, 0, 0);
    b.addView(0, EPVT_TRACE, 0);
    b.startWorker();
    b.pass(-1);
    // A trace that arrives but is not valid is reported as failed and is no reason to drop the
    // instrument.
    QCOMPARE(b.m_oRec.m_listTraces, (QList<QPair<int, int>>{{0, ETA_FAILED}}));
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());
}

void TstAcqWorker::traceFetchWaitsForWriteLock()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    b.setChanModes(0, 1, 1);
    b.addView(0, EPVT_POWER, 1, 0);
    b.addView(1, EPVT_TRACE, 0);
    b.startWorker();
    // The trigger-method panel holds the write lock: the readout is fetched
    // without the lock, the trace waits until the lock is released.
    b.m_pCore->m_rwLock.lockForWrite();
    // Emitted directly and not through pass, since the worker cannot finish while this thread
    // holds the lock it waits for.
    emit b.signal_acquireData(-1);
    // The pass has come past the readout, which comes before the trace.
    const bool bReadout = QTest::qWaitFor([&b] { return b.sim().commands("avg1").contains("FETC1?"); }, 5000);
    // Must be sampled before the unlock; afterwards the trace query may go out at any time.
    const bool bTrace = b.sim().commands("peak1").contains("TRAC1?");
    b.m_pCore->m_rwLock.unlock();
    // The checks wait until the lock is released, because a failing QVERIFY returns at once and
    // would leave the worker blocked on it.
    QVERIFY(bReadout);
    QVERIFY(!bTrace);
    b.syncWorker();
    b.syncWorker();
    QCOMPARE(b.sim().commands("peak1"), QStringList{"TRAC1?"});
}

void TstAcqWorker::fetchesWaitForWriteLock_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("meth");
    QTest::addColumn<int>("viewType"); // -1: no graph, only the current channel
    QTest::addColumn<int>("curChan");
    // The commands that must be missing while the lock is held and make up the instrument's whole
    // log once it is released.
    QTest::addColumn<QStringList>("held");

    QTest::newRow("trace view") << 1 << 1 << int(EPVT_TRACE) << -1 << QStringList{"TRAC1?"};
    QTest::newRow("ccdf view") << 1 << 0 << int(EPVT_CCDF) << -1 << QStringList{"PST1:CCDF:DATA?"};
    // The two parameter rows have no graph view and name channel 0 as current; the two view rows
    // do the reverse. Each row thus tests one guarded fetch by itself.
    QTest::newRow("pulse parameters")
        << 1 << 1 << -1 << 0 << QStringList{"FETC1:ARR:AME:POW?", "FETC1:ARR:AME:TIME?", "DIAG:SETT? 2000"};
    QTest::newRow("ccdf parameters") << 1 << 0 << -1 << 0 << QStringList{"FETC1:ARR:AME:STAT?"};
}

void TstAcqWorker::fetchesWaitForWriteLock()
{
    QFETCH(int, mode);
    QFETCH(int, meth);
    QFETCH(int, viewType);
    QFETCH(int, curChan);
    QFETCH(QStringList, held);

    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    b.setChanModes(0, mode, meth);
    // Slot 0 stays empty: the worker walks the whole table, not its first entry.
    b.addView(1, EPVT_POWER, b.hostOf("avg1"), 0);
    if (viewType >= 0)
        b.addView(3, viewType, 0);
    b.startWorker();
    b.m_pCore->m_rwLock.lockForWrite();
    emit b.signal_acquireData(curChan);
    // The pass has come past the readout, which comes before the guarded fetches.
    const bool bReadout = QTest::qWaitFor([&b] { return b.sim().commands("avg1").contains("FETC1?"); }, 5000);
    // An empty list here means something only together with bReadout: the pass had already served
    // slot 1 and so had reached the guarded part.
    const QStringList listBefore = b.sim().commands("peak1");
    b.m_pCore->m_rwLock.unlock();
    b.syncWorker();
    b.syncWorker();
    // The readout does not wait for the lock; the guarded fetches do.
    QVERIFY(bReadout);
    QCOMPARE(listBefore, QStringList());
    QCOMPARE(b.sim().commands("peak1"), held);
}

// --- Misbehaving instruments ------------------------------------------------------------

void TstAcqWorker::garbageRepliesKeepInstrument()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    SPmSimMisbehaviour mis;
    mis.bGarbageReply = true;
    QVERIFY(b.sim().setMisbehaviour("avg1", mis));
    const int iAvg = b.hostOf("avg1");
    b.addView(0, EPVT_POWER, iAvg, 0);
    b.addView(1, EPVT_POWER, 0, 0);
    b.startWorker();
    b.pass(-1);
    b.pass(-1);
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());
    QVERIFY(b.m_pCore->checkPmIsConn(iAvg));
    double dAvg = M_NO_VALUE;
    double dPeak = M_NO_VALUE;
    b.m_pCore->getPowerData(iAvg, dAvg, 0, 0);
    b.m_pCore->getPowerData(0, dPeak, 0, 0);
    QVERIFY(dAvg > M_NO_VALUE_LIMIT);
    QVERIFY(dPeak < M_NO_VALUE_LIMIT);
    // A garbled overload answer counts as a failed query: no fetch.
    QCOMPARE(b.sim().commands("avg1"), (QStringList{kOverloadQuery, kOverloadQuery}));
    QCOMPARE(b.sim().commands("peak1").count("FETC1?"), 2);
}

void TstAcqWorker::closedConnectionRemovesOnce()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    const int iAvg = b.hostOf("avg1");
    b.addView(0, EPVT_POWER, iAvg, 0);
    b.addView(1, EPVT_HISTORY, iAvg, 1);
    b.addView(2, EPVT_POWER, 0, 0);
    b.startWorker();
    b.pass(-1);
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());

    SPmSimMisbehaviour mis;
    // Set after a normal pass, so the loss hits an instrument that was already being read, not one
    // that never worked.
    mis.iCloseAfter = 1;
    QVERIFY(b.sim().setMisbehaviour("avg1", mis));
    b.sim().clearCommandLog();
    for (int i = 0; i < 3; ++i)
        b.pass(-1);
    // Two views show this instrument and three passes run, yet its removal is reported a single
    // time.
    QCOMPARE(b.m_oRec.m_listRemoved, QList<int>{iAvg});
    QVERIFY(!b.m_pCore->checkPmIsConn(iAvg));
    QVERIFY(b.m_pCore->checkPmIsConn(0));
    // The other instrument was read in every pass.
    QCOMPARE(b.sim().commands("peak1").count("FETC1?"), 3);
    // Nothing more went to the removed one after the pass that lost it.
    const int iSeen = b.sim().commands("avg1").size();
    b.pass(-1);
    QCOMPARE(b.sim().commands("avg1").size(), iSeen);
    QCOMPARE(b.m_oRec.m_listRemoved, QList<int>{iAvg});
}

void TstAcqWorker::corruptBlocks_data()
{
    QTest::addColumn<int>("viewType");
    QTest::addColumn<int>("fault");
    QTest::newRow("trace, truncated header") << int(EPVT_TRACE) << int(EPSBF_TRUNCATED);
    QTest::newRow("trace, oversized length") << int(EPVT_TRACE) << int(EPSBF_OVERSIZED);
    QTest::newRow("ccdf, truncated header") << int(EPVT_CCDF) << int(EPSBF_TRUNCATED);
    QTest::newRow("ccdf, oversized length") << int(EPVT_CCDF) << int(EPSBF_OVERSIZED);
}

void TstAcqWorker::corruptBlocks()
{
    QFETCH(int, viewType);
    QFETCH(int, fault);
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    // Method 1 puts the channel in trace mode and 0 in CCDF mode, so that the view really fetches
    // a block.
    b.setChanModes(0, 1, viewType == EPVT_TRACE ? 1 : 0);
    b.addView(0, viewType, 0);
    // Stands behind the graph in the table; its fetch shows that the pass went on after the bad
    // block.
    b.addView(1, EPVT_POWER, b.hostOf("avg1"), 0);
    SPmSimMisbehaviour mis;
    mis.iBlockFault = fault;
    QVERIFY(b.sim().setMisbehaviour("peak1", mis));
    b.startWorker();
    b.pass(-1);
    // A block that does not decode is no valid trace, stores nothing and
    // costs the instrument nothing.
    QVERIFY(b.m_oRec.m_listTraces.isEmpty());
    QVERIFY(!b.m_pCore->isTraceDataValid(0));
    QVERIFY(!b.m_pCore->isCCDFDataValid(0));
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());
    QVERIFY(b.sim().commands("avg1").contains("FETC1?"));

    // Once the blocks are sound again the next pass fills the store.
    b.sim().clearMisbehaviour("peak1");
    b.pass(-1);
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());
    if (viewType == EPVT_TRACE) {
        // Exactly one entry: the pass with the bad block reported neither success nor failure.
        QCOMPARE(b.m_oRec.m_listTraces, (QList<QPair<int, int>>{{0, ETA_VALID}}));
        QVERIFY(b.m_pCore->isTraceDataValid(0));
    } else {
        QVERIFY(b.m_pCore->isCCDFDataValid(0));
    }
}

void TstAcqWorker::timeoutHandling_data()
{
    QTest::addColumn<bool>("pingAnswers");
    QTest::newRow("ping fails") << false;
    QTest::newRow("ping answers, probe fails") << true;
}

// A silent instrument is pinged once the pass is over. If the ping fails it is removed without
// further commands; if the ping answers, the worker sends ABOR1 and probes it, and since it stays
// silent it is removed all the same.
void TstAcqWorker::timeoutHandling()
{
    QFETCH(bool, pingAnswers);
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    const int iAvg = b.hostOf("avg1");
    b.addView(0, EPVT_POWER, iAvg, 0);
    // A second view on the silent instrument: after the first time-out it must be skipped in the
    // same pass, or each view would cost another full time-out.
    b.addView(1, EPVT_HISTORY, iAvg, 1);
    b.addView(2, EPVT_POWER, 0, 0);
    b.startWorker();
    SPmSimMisbehaviour mis;
    mis.bNoReply = true;
    QVERIFY(b.sim().setMisbehaviour("avg1", mis));
    m_oPing.m_bResult = pingAnswers;

    b.pass(-1);
    QCOMPARE(b.m_oRec.m_listRemoved, QList<int>{iAvg});
    QCOMPARE(m_oPing.addresses(), QStringList{"127.0.0.3"});
    // The ping ran after the pass had released the data mutex.
    QVERIFY(m_oPing.m_bMutexFree);
    // The instrument that timed out was asked once in the pass; the other
    // one was still read.
    const QStringList listAvg = b.sim().commands("avg1");
    QCOMPARE(listAvg.first(), QString::fromLatin1(kOverloadQuery));
    QCOMPARE(listAvg.count(kOverloadQuery), 1);
    QVERIFY(!listAvg.contains("FETC1?"));
    QVERIFY(!listAvg.contains("FETC2?"));
    QCOMPARE(listAvg.contains("ABOR1"), pingAnswers);
    QCOMPARE(b.sim().commands("peak1"), (QStringList{kOverloadQuery, "FETC1?"}));

    b.pass(-1);
    QCOMPARE(b.m_oRec.m_listRemoved, QList<int>{iAvg});
    // Once removed, the instrument is no longer asked, so the second pass cannot time out on it
    // and no new ping is made.
    QCOMPARE(m_oPing.addresses().size(), 1);
}

void TstAcqWorker::timeoutRecoveredInstrumentStays()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    const int iAvg = b.hostOf("avg1");
    b.addView(0, EPVT_POWER, iAvg, 0);
    b.startWorker();
    SPmSimMisbehaviour mis;
    mis.bNoReply = true;
    QVERIFY(b.sim().setMisbehaviour("avg1", mis));
    // The instrument answers again by the time it is pinged.
    CPmSimulator* pSim = &b.sim();
    // Runs on the worker's thread inside the ping, that is after the time-out and before the abort
    // and the probe, so those two already get answers.
    m_oPing.m_fnDuring = [pSim] { pSim->clearMisbehaviour("avg1"); };
    b.pass(-1);
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());
    QVERIFY(b.m_pCore->checkPmIsConn(iAvg));
    QVERIFY(b.sim().commands("avg1").contains("ABOR1"));
    // And it is read again.
    b.sim().clearCommandLog();
    // The time-out leaves no mark on the instrument: the next pass sends the usual overload query
    // and fetch.
    b.pass(-1);
    QCOMPARE(b.sim().commands("avg1"), (QStringList{kOverloadQuery, "FETC1?"}));
}

void TstAcqWorker::timeoutUnreadableStatusByteRemoves()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    const int iAvg = b.hostOf("avg1");
    // The address answers the ping, but the session no longer serves the
    // status byte: the instrument is gone without abort or probe.
    const M_UINT32 uiDead = 0x7FFFFF01u;
    // The core's table gets the dead handle too, so the error reported for it below is still
    // traced back to this instrument. This is done before the worker starts and can read the
    // table.
    b.m_pCore->m_mapPmInfo[iAvg].uiHandle = uiDead;
    b.startWorker();
    emit b.m_pCore->signal_sendVisaError(VI_ERROR_TMO, uiDead);
    b.syncWorker();
    b.deliverSignals();
    QCOMPARE(m_oPing.addresses(), QStringList{"127.0.0.3"});
    QCOMPARE(b.m_oRec.m_listRemoved, QList<int>{iAvg});
    QVERIFY(!b.m_pCore->checkPmIsConn(iAvg));
    QCOMPARE(b.sim().commands("avg1"), QStringList());
    QVERIFY(b.m_pCore->checkPmIsConn(0));
}

void TstAcqWorker::timeoutDuringTimeoutHandlingDoesNotNest()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    const int iAvg = b.hostOf("avg1");
    b.startWorker();
    // While the handling runs (on the worker's thread), the instrument's
    // commands keep timing out and are reported again, at once.
    CTvPmCore* pCore = b.m_pCore;
    const M_UINT32 uiSession = pCore->host2handle(iAvg);
    int iNested = 0;
    // Emitted from inside the ping, on the worker's own thread, the two reports reach the worker
    // while it is still busy with the first time-out. iNested counts the pings and is read only
    // after syncWorker.
    m_oPing.m_fnDuring = [&] {
        if (++iNested > 3)
            return;
        emit pCore->signal_sendVisaError(VI_ERROR_TMO, uiSession);
        emit pCore->signal_sendVisaError(VI_ERROR_CONN_LOST, uiSession);
    };
    m_oPing.m_bResult = false;
    emit pCore->signal_sendVisaError(VI_ERROR_TMO, uiSession);
    b.syncWorker();
    b.deliverSignals();
    // A count of 1 shows that neither report led to a second ping. The removal is likewise
    // reported once, although the lost connection alone would be a reason for it.
    QCOMPARE(iNested, 1);
    QCOMPARE(m_oPing.addresses(), QStringList{"127.0.0.3"});
    QCOMPARE(b.m_oRec.m_listRemoved, QList<int>{iAvg});
}

void TstAcqWorker::visaErrorsBetweenPasses_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<bool>("knownSession");
    QTest::addColumn<bool>("removed");
    QTest::newRow("connection lost") << qint64(VI_ERROR_CONN_LOST) << true << true;
    QTest::newRow("i/o error") << qint64(VI_ERROR_IO) << true << true;
    QTest::newRow("controller not in charge") << qint64(VI_ERROR_NCIC) << true << true;
    QTest::newRow("invalid protocol") << qint64(VI_ERROR_INV_PROT) << true << true;
    // A status that does not speak of a broken connection leaves the instrument in place, as does
    // an error on a handle that belongs to no instrument.
    QTest::newRow("other status") << qint64(VI_ERROR_RSRC_NFOUND) << true << false;
    QTest::newRow("session of no instrument") << qint64(VI_ERROR_CONN_LOST) << false << false;
}

void TstAcqWorker::visaErrorsBetweenPasses()
{
    QFETCH(qint64, status);
    QFETCH(bool, knownSession);
    QFETCH(bool, removed);
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    b.startWorker();
    const int iAvg = b.hostOf("avg1");
    // The handle must be read before the error is raised, while the instrument is still
    // registered.
    const M_UINT32 uiSession = knownSession ? b.m_pCore->host2handle(iAvg) : 0xDEADu;
    // Raised on this thread, as a panel's command would: queued to the worker.
    for (int i = 0; i < 2; ++i)
        emit b.m_pCore->signal_sendVisaError(static_cast<M_INT32>(status), uiSession);
    b.syncWorker();
    b.deliverSignals();
    QCOMPARE(b.m_oRec.m_listRemoved, removed ? QList<int>{iAvg} : QList<int>());
    QCOMPARE(b.m_pCore->checkPmIsConn(iAvg), !removed);
    QCOMPARE(b.m_pCore->checkPmIsConn(0), true);
}

void TstAcqWorker::unsafeAddressIsNotPinged_data()
{
    // None of these is a plain numeric address: one is empty, two carry extra text around a number
    // and one is a name.
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    QTest::newRow("option") << QStringLiteral("-f 127.0.0.3");
    QTest::newRow("command") << QStringLiteral("127.0.0.3 & shutdown");
    QTest::newRow("host name") << QStringLiteral("localhost");
}

void TstAcqWorker::unsafeAddressIsNotPinged()
{
    QFETCH(QString, address);
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    const int iAvg = b.hostOf("avg1");
    b.m_pCore->m_mapPmInfo[iAvg].strIpAddr = address;
    b.startWorker();
    emit b.m_pCore->signal_sendVisaError(VI_ERROR_TMO, b.m_pCore->host2handle(iAvg));
    b.syncWorker();
    b.deliverSignals();
    QCOMPARE(b.m_oRec.m_listRemoved, QList<int>{iAvg});
    QVERIFY(m_oPing.addresses().isEmpty());
    QCOMPARE(b.sim().commands("avg1"), QStringList());
}

// --- Requests and the view table ----------------------------------------------------------

void TstAcqWorker::slowPassesCoalesceRequests()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    SPmSimMisbehaviour mis;
    // Each reply takes 100 ms, so the first pass is still under way when the requests emitted
    // below arrive.
    mis.iReplyDelayMs = 100;
    QVERIFY(b.sim().setMisbehaviour("peak1", mis));
    b.addView(0, EPVT_POWER, 0, 0);
    // Trace mode, so that a pass with channel 0 as current sends the pulse parameter query looked
    // for at the end.
    b.setChanModes(0, 1, 1);
    b.startWorker();
    // Twenty timer ticks arrive while the first pass is still running; the
    // last one names channel 0.
    for (int i = 0; i < 19; ++i)
        emit b.signal_acquireData(-1);
    emit b.signal_acquireData(0);
    for (int i = 0; i < 3; ++i)
        b.syncWorker();
    // All 19 + 1 requests are counted, but at most two passes run: the one under way and one that
    // stands for everything that came meanwhile.
    QCOMPARE(b.m_pWorker->requestCount(), 20);
    QVERIFY2(b.m_pWorker->passCount() <= 2, qPrintable(QString::number(b.m_pWorker->passCount())));
    // The merged pass used the channel of the latest request.
    QVERIFY(b.sim().commands("peak1").contains("FETC1:ARR:AME:POW?"));
}

void TstAcqWorker::viewRemovedWhilePassRuns()
{
    CAcqSimBench& b = *m_pBench;
    QVERIFY(b.start());
    SPmSimMisbehaviour mis;
    // Slows every reply so that the pass is still running when the views are closed.
    mis.iReplyDelayMs = 60;
    QVERIFY(b.sim().setMisbehaviour("peak1", mis));
    b.setChanModes(0, 1, 1);
    b.setChanModes(1, 1, 0);
    b.addView(0, EPVT_POWER, 0, 0);
    b.addView(1, EPVT_HISTORY, 0, 1);
    b.addView(2, EPVT_TRACE, 0);
    b.addView(3, EPVT_CCDF, 1);
    b.startWorker();
    emit b.signal_acquireData(-1);
    // The first logged command proves that the pass has begun; removing views earlier could leave
    // it nothing to read.
    QTRY_VERIFY(!b.sim().commands("peak1").isEmpty());
    // Closing every window while the pass runs: each removal waits for the
    // pass (data mutex), so the pass never reads a deleted view.
    for (int i = 3; i >= 0; --i)
        b.removeView(i);
    b.syncWorker();
    b.syncWorker();
    const QStringList listFirst = b.sim().commands("peak1");
    // The pass served all four views as if none had been closed: two overload queries for readout
    // and history, one trace and one CCDF block, the latter from channel 1 and therefore PST2.
    QCOMPARE(listFirst.count(kOverloadQuery), 2);
    QVERIFY(listFirst.contains("TRAC1?"));
    QVERIFY(listFirst.contains("PST2:CCDF:DATA?"));
    b.sim().clearCommandLog();
    b.pass(-1);
    // With the table empty and no current channel a pass sends nothing to any instrument.
    QCOMPARE(b.sim().commands(), QStringList());
}

QTEST_MAIN(TstAcqWorker)
#include "tst_acq_worker.moc"
