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
        slow.iReplyDelayMs = kReplyDelayMs;
        QVERIFY(bench.sim().setMisbehaviour("peak1", slow));
        auto* pMode = w.m_pSettings->findChild<QComboBox*>(QStringLiteral("m_pCmbMode"));
        QVERIFY(pMode != nullptr);
        w.m_pQActStart->trigger();
        QVERIFY(w.isMeasuring());
        QVERIFY(nextDisplayStep(w));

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
            // As the USB detector or the worker reports it; back again as
            // after a search that finds it (its row kept), with its readout.
            for (int i = 0; i < kRounds; ++i) {
                const int iHost = i % 2 == 0 ? iAvg : iDir;
                w.slot_dealPowermeterRemoved(iHost);
                QVERIFY(!underDataMutex(core, [&] { return core.checkPmIsConn(iHost); }));
                QTest::qWait(kGapMs + i * 13 % 50);
                w.m_pNaviPane->reconnectPms(false);
                QVERIFY(underDataMutex(core, [&] { return core.checkPmIsConn(iHost); }));
                w.addDigitSubWnd(iHost == iAvg ? 2 : 3, iHost, 0);
                QTest::qWait(kGapMs);
            }
            break;
        case ER_WINDOWS:
            // A measurement window in the view table, and the all-instrument
            // readout the pass fetches for, opened and closed by the user.
            for (int i = 0; i < kRounds; ++i) {
                QMdiSubWindow* pSub = w.subWindowAt(3);
                QVERIFY(pSub != nullptr);
                pSub->close();
                QTRY_VERIFY(w.viewAt(3) == nullptr);
                w.slot_openPmsPower();
                QVERIFY(w.m_pShowAll != nullptr);
                QTest::qWait(kGapMs);
                w.addDigitSubWnd(3, iDir, 0);
                QVERIFY(w.viewAt(3) != nullptr);
                w.m_pShowAll->close();
                QTRY_VERIFY(w.m_pShowAll == nullptr);
                QTest::qWait(kGapMs);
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
