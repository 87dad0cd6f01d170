// The window's thread changing what an acquisition pass reads while the main
// window measures against the simulated instruments, with its real worker,
// whose passes read the connection flags, the registry's window pointers and
// the settings fields directly: a panel change, an instrument lost, windows
// the worker reads opened and closed, the SCPI recorder armed while an
// instrument times out. Each change is made many times, most of them while
// a pass runs. In the ThreadSanitizer run an access outside the data mutex
// is reported; in Debug builds a write without it stops the test at once.

#include "CFakeSysServices.h"
#include "CTvPmCore.h"
#include "CTvPmRadioBtn.h"
#include "CTvPmSettsBase.h"
#include "CTvPmShowAll.h"
#include "CoreDataLock.h"
#include "MainWndTestSupport.h"
#include "VtResources.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

enum ERow
{
    ER_PANEL,
    ER_LOST,
    ER_WINDOWS,
    ER_RECORDER
};

// How many times a row makes its change, and the time between two changes:
// shorter than a pass, whose instrument answers slowly, so that most changes
// come while a pass runs.
constexpr int kRounds = 20;
constexpr int kGapMs = 25;
constexpr int kReplyDelayMs = 5;
// The rows that make each change once a pass has begun: peak1, whose
// windows the pass reads first, answers this slowly, so that the pass reads
// what the change touched (the other instruments' connection flags and
// windows, the all-instrument readout's pointer) well after it.
constexpr int kSlowReplyMs = 25;

// Counts the passes that have begun, from a thread of its own: a pass sends
// peak1 the overload query of its readout in slot 0 first. Only a pass reads
// the registry, the connection flags and the settings fields as it goes; a
// change made before it began, or after it read what the change touched, is
// ordered by the data mutex that the pass takes and lets go, so a race shows
// only in a change made while the pass is on its way. The thread reads
// pmsim's command log, whose lock pmsim's thread takes before it answers the
// worker: the test's thread reading it after a change would be ordered
// before the worker's next reads (through that lock and the sockets) and
// hide the race. The count is a relaxed atomic, which orders nothing.
class CPassWatch
{
public:
    explicit CPassWatch(CPmSimulator& sim) : m_oThread([this, &sim] { run(sim); }) {}
    ~CPassWatch()
    {
        m_bStop.store(true, std::memory_order_relaxed);
        m_oThread.join();
    }
    CPassWatch(const CPassWatch&) = delete;
    CPassWatch& operator=(const CPassWatch&) = delete;

    // Waits until a pass has begun since the call.
    bool passBegun() const
    {
        const int iBefore = m_iPasses.load(std::memory_order_relaxed);
        return QTest::qWaitFor([&] { return m_iPasses.load(std::memory_order_relaxed) > iBefore; }, 20000);
    }

private:
    void run(CPmSimulator& sim)
    {
        const QString strOverload = QStringLiteral("DIAG:SETT? 1500");
        while (!m_bStop.load(std::memory_order_relaxed)) {
            // The log is emptied as it is read (it keeps a bounded tail only).
            const int iQueries = sim.commands(QStringLiteral("peak1")).count(strOverload);
            sim.clearCommandLog();
            m_iPasses.fetch_add(iQueries, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iPasses{0};
    std::thread m_oThread;
};

} // namespace

class TstMainwndRaces : public QObject
{
    Q_OBJECT

private:
    // Lets the window's timer ask for the next pass and show its result.
    static bool nextDisplayStep(CMainWndProbe& w)
    {
        const int iSteps = w.m_iDisplaySteps;
        return QTest::qWaitFor([&] { return w.m_iDisplaySteps > iSteps; }, 20000);
    }

private slots:
    void initTestCase() { vtInitResources(); }

    void changeWhileMeasuring_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("panel change") << int(ER_PANEL);
        QTest::newRow("instrument lost") << int(ER_LOST);
        QTest::newRow("windows opened and closed") << int(ER_WINDOWS);
        QTest::newRow("recorder armed while an instrument times out") << int(ER_RECORDER);
    }

    void changeWhileMeasuring()
    {
        QFETCH(int, row);
        CMainWndSimBench bench;
        QVERIFY(bench.start(QByteArray(), false));
        CMainWndProbe& w = bench.wnd();
        CTvPmCore& core = bench.core();
        CFakePing ping(instrumentAddresses(core));
        const int iPeak = bench.hostOf("peak1");
        const int iAvg = bench.hostOf("avg1");
        const int iDir = bench.hostOf("dir1");
        bench.showFourPanes();
        SPmSimMisbehaviour slow;
        slow.iReplyDelayMs = row == ER_LOST || row == ER_WINDOWS ? kSlowReplyMs : kReplyDelayMs;
        QVERIFY(bench.sim().setMisbehaviour("peak1", slow));
        auto* pMode = w.m_pSettings->findChild<QComboBox*>(QStringLiteral("m_pCmbMode"));
        QVERIFY(pMode != nullptr);
        w.m_pQActStart->trigger();
        QVERIFY(w.isMeasuring());
        QVERIFY(nextDisplayStep(w));

        // Only the rows that time their changes by the passes watch them
        // (the recorder's row reads the command log itself).
        std::unique_ptr<CPassWatch> watch;
        if (row == ER_LOST || row == ER_WINDOWS)
            watch = std::make_unique<CPassWatch>(bench.sim());

        switch (row) {
        case ER_PANEL: {
            // The detector mode that the trace window's pass reads, and the
            // unit of the measurement that the readout's pass fetches.
            CTvPmSettsBase* pMeas = w.m_pSettings->panel(CSettings::ESP_MEAS);
            QVERIFY(pMeas != nullptr);
            auto* pUnit = pMeas->findChild<CTvPmRadioBtn*>(QStringLiteral("m_pRbtMeasUnit"));
            QVERIFY(pUnit != nullptr);
            for (int i = 0; i < kRounds; ++i) {
                pMode->setCurrentIndex((pMode->currentIndex() + 1) % pMode->count());
                QTest::qWait(kGapMs);
                pUnit->button(i % 2 == 0 ? 1 : 0)->click();
                QTest::qWait(kGapMs);
            }
            QCOMPARE(core.getSettsValue_INT(ESI_MEAS_UNIT, iPeak, CTvPmSettsValue::HOST_FIRST_CHAN, 0), 0);
            break;
        }
        case ER_LOST:
            // As the USB detector or the worker reports it, while a pass is
            // on its way to the instrument's readout; back again as after a
            // search that finds it (its row kept), with its readout, while
            // another pass is.
            for (int i = 0; i < kRounds; ++i) {
                const int iHost = i % 2 == 0 ? iAvg : iDir;
                QVERIFY(watch->passBegun());
                w.slot_dealPowermeterRemoved(iHost);
                // Behind the pass the state changes once it is over.
                QTRY_VERIFY(!underDataMutex(core, [&] { return core.checkPmIsConn(iHost); }));
                QVERIFY(watch->passBegun());
                w.m_pNaviPane->reconnectPms(false);
                QVERIFY(underDataMutex(core, [&] { return core.checkPmIsConn(iHost); }));
                QVERIFY(watch->passBegun());
                w.addDigitSubWnd(iHost == iAvg ? 2 : 3, iHost, 0);
            }
            break;
        case ER_WINDOWS:
            // A measurement window in the view table, and the all-instrument
            // readout whose pointer the pass reads last, opened and closed by
            // the user, each while a pass is on its way.
            for (int i = 0; i < kRounds; ++i) {
                QMdiSubWindow* pSub = w.subWindowAt(3);
                QVERIFY(pSub != nullptr);
                QVERIFY(watch->passBegun());
                pSub->close();
                QTRY_VERIFY(w.viewAt(3) == nullptr);
                QVERIFY(watch->passBegun());
                w.slot_openPmsPower();
                // Behind the pass its pointer is set once the pass is over.
                QTRY_VERIFY(w.m_pShowAll != nullptr);
                QVERIFY(watch->passBegun());
                w.addDigitSubWnd(3, iDir, 0);
                QVERIFY(w.viewAt(3) != nullptr);
                QVERIFY(watch->passBegun());
                w.m_pShowAll->close();
                QTRY_VERIFY(w.m_pShowAll == nullptr);
            }
            break;
        case ER_RECORDER: {
            // The worker aborts and probes the silent instrument on its own
            // thread while the user's changes are recorded on this one.
            core.setScpiRecordState(ESRS_RECORD);
            SPmSimMisbehaviour silent;
            silent.bNoReply = true;
            QVERIFY(bench.sim().setMisbehaviour("avg1", silent));
            // A change the window cannot make while a pass is held up by the
            // silent instrument is refused, sent to no instrument and so not
            // recorded.
            QSignalSpy refused(&core, &CTvPmCore::signal_changeRefused);
            int iChanges = 0;
            // Given up when the window has its signal (its list is watched:
            // the state itself is the worker's to write meanwhile).
            for (int i = 0; i < kRounds || w.m_pNaviPane->pmRowOf(iAvg) >= 0; ++i) {
                QVERIFY2(i < 40 * kRounds, "the silent instrument was never given up");
                pMode->setCurrentIndex((pMode->currentIndex() + 1) % pMode->count());
                ++iChanges;
                QVERIFY(nextDisplayStep(w));
            }
            // Each change recorded once (a change to the normal detector also
            // records the trigger source it sets); nothing of the worker's.
            const QStringList listRecorded = core.getScpiList();
            QVERIFY(refused.count() < iChanges);
            QCOMPARE(listRecorded.filter(QStringLiteral("SENS:DET:FUNC")).size(), iChanges - refused.count());
            QVERIFY2(listRecorded.filter(QStringLiteral("ABOR")).isEmpty(), qPrintable(listRecorded.join('|')));
            // The worker did abort the silent instrument meanwhile.
            QVERIFY(bench.sim().commands("avg1").contains(QStringLiteral("ABOR1")));
            core.setScpiRecordState(ESRS_OFF);
            break;
        }
        default:
            QFAIL("no such row");
        }
        // The window measures on.
        QVERIFY(w.isMeasuring());
        QVERIFY(nextDisplayStep(w));
        w.m_pQActStop->trigger();
        QVERIFY(!w.isMeasuring());
    }
};

QTEST_MAIN(TstMainwndRaces)
#include "tst_mainwnd_races.moc"
