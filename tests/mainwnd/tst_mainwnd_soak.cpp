// The main window measuring against the simulated instruments for a while
// (VT_SOAK_SECONDS, 20 s unless set; the ThreadSanitizer run gives it
// minutes) under a script of what a user and the instruments do: start and
// stop, panel changes, panes and tool windows opened and closed, the SCPI
// recorder switched, instruments that stall until the worker gives them up,
// and come back, and pmsim going down as a whole and coming back on the same
// addresses, the instruments connected again by the program's plug-in search
// or by the user's Connect. After each comeback every instrument is measured
// and shown again. In the ThreadSanitizer run any report fails it; in every
// run the window must still measure at the end.

#include "CFakeSysServices.h"
#include "CModalCloser.h"
#include "CTvPmCore.h"
#include "CTvPmPowerView.h"
#include "CTvPmRadioBtn.h"
#include "CTvPmSettsBase.h"
#include "CTvPmShowAll.h"
#include "MainWndTestSupport.h"
#include "VtResources.h"
#include "CTvPmReadoutLabel.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int kDefaultSeconds = 20;
constexpr int kStepMs = 30;
// How long a stalled instrument stays silent: longer than the worker needs
// to give it up.
constexpr int kStallMs = 2500;
// pmsim goes down this long after the start, then again after each period,
// while the rest of the run leaves time to come back.
constexpr int kFirstDownMs = 6000;
constexpr int kDownPeriodMs = 45000;
constexpr int kComebackRoomMs = 12000;
// How long it stays down: at least the shortest time, and until the worker
// has given every instrument up or the longest time is over.
constexpr int kDownMinMs = 1500;
constexpr int kDownMaxMs = 8000;
// Generous: a loaded machine under ThreadSanitizer.
constexpr int kComebackMs = 60000;
const QStringList kInstruments{QStringLiteral("peak1"), QStringLiteral("avg1"), QStringLiteral("dir1")};

// pmsim killed: every connection drops and nothing answers at its addresses.
// Its SCPI ports are kept for its comeback.
SPmSimScenario killSim(CPmSimulator& sim)
{
    SPmSimScenario sc = sim.scenario();
    for (SPmSimInstrumentCfg& cfg : sc.vecInstruments)
        cfg.iSocketPort = sim.endpoint(cfg.strName).uiSocketPort;
    sim.stop();
    return sc;
}

// pmsim started again on the same addresses and SCPI ports; its VISA
// configuration written again, as pmsim writes it when it starts (the VXI-11
// core port is the one it gets then).
bool restartSim(CPmSimFixture& fixture, const SPmSimScenario& sc)
{
    CPmSimulator& sim = fixture.sim();
    sim.setScenario(sc);
    sim.setAnyFreePorts(false);
    sim.clearCommandLog();
    QString strError;
    if (!sim.start(&strError) || !sim.writeVisaConf(fixture.confPath(), &strError, true)) {
        qWarning("pmsim did not come back: %s", qPrintable(strError));
        return false;
    }
    return true;
}

// Whether the worker has given every simulated instrument up.
bool everyInstrumentLost(CMainWndSimBench& bench)
{
    for (const QString& strName : kInstruments) {
        const int iHost = bench.hostOf(strName);
        if (iHost >= 0 && bench.wnd().m_pNaviPane->pmRowOf(iHost) >= 0)
            return false;
    }
    return true;
}

// What is missing for every instrument to be measured and shown again since
// pmsim came back: each fetched from since (its command log starts at the
// comeback) and every readout showing a number. Empty when nothing is.
QString missingReadings(CMainWndSimBench& bench)
{
    QStringList listMissing;
    for (const QString& strName : kInstruments) {
        const int iHost = bench.hostOf(strName);
        if (iHost < 0 || !bench.core().checkPmIsConn(iHost))
            listMissing << strName + QStringLiteral(" not connected");
        else if (bench.sim().commands(strName).filter(QStringLiteral("FETC")).isEmpty())
            listMissing << strName + QStringLiteral(" not fetched from");
    }
    for (int i = 0; i < 4; ++i) {
        auto* pView = dynamic_cast<CTvPmPowerView*>(bench.wnd().viewAt(i));
        if (pView == nullptr)
            continue;
        auto* pLabel = pView->findChild<CTvPmReadoutLabel*>(QStringLiteral("m_pQLblValue"));
        bool bNumber = false;
        if (pLabel != nullptr)
            pLabel->text().toDouble(&bNumber);
        if (!bNumber)
            listMissing << QStringLiteral("readout %1 shows \"%2\"").arg(i).arg(pLabel ? pLabel->text() : QString());
    }
    return listMissing.join(QStringLiteral(", "));
}

} // namespace

class TstMainwndSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { vtInitResources(); }
    void measureUnderAScript();
};

void TstMainwndSoak::measureUnderAScript()
{
    const int iSeconds = qEnvironmentVariableIsSet("VT_SOAK_SECONDS") ? qEnvironmentVariableIntValue("VT_SOAK_SECONDS")
                                                                       : kDefaultSeconds;
    CMainWndSimBench bench;
    QVERIFY(bench.start(QByteArray(), false));
    CMainWndProbe& w = bench.wnd();
    CTvPmCore& core = bench.core();
    CFakePing ping(instrumentAddresses(core));
    int iAvg = bench.hostOf("avg1");
    int iDir = bench.hostOf("dir1");
    bench.showFourPanes();
    auto* pMode = w.m_pSettings->findChild<QComboBox*>(QStringLiteral("m_pCmbMode"));
    CTvPmSettsBase* pMeas = w.m_pSettings->panel(CSettings::ESP_MEAS);
    QVERIFY(pMode != nullptr && pMeas != nullptr);
    auto* pUnit = pMeas->findChild<CTvPmRadioBtn*>(QStringLiteral("m_pRbtMeasUnit"));
    QVERIFY(pUnit != nullptr);
    w.m_pQActStart->trigger();
    QVERIFY(w.isMeasuring());

    QDeadlineTimer stallEnds;
    bool bStalled = false;
    const QDeadlineTimer deadline(iSeconds * 1000);
    QDeadlineTimer nextDown(kFirstDownMs);
    // While pmsim is down: since when, and what it comes back with.
    QElapsedTimer down;
    SPmSimScenario downScenario;
    int iComebacks = 0;
    for (int iStep = 0; !deadline.hasExpired(); ++iStep) {
        if (!down.isValid() && nextDown.hasExpired() && deadline.remainingTime() > kComebackRoomMs) {
            bStalled = false;
            downScenario = killSim(bench.sim());
            down.start();
        } else if (down.isValid() && down.elapsed() > kDownMinMs &&
                   (everyInstrumentLost(bench) || down.elapsed() > kDownMaxMs)) {
            QVERIFY(restartSim(bench.simFixture(), downScenario));
            down.invalidate();
            // By the search the program makes when a device comes, or by the
            // user's Connect with every instrument ticked (the lost
            // instruments' message closed).
            if (iComebacks++ % 2 == 0) {
                w.slot_USBPlugIn(nullptr);
            } else {
                CModalCloser closer(answerMeterLink({QStringLiteral("*")}, true));
                w.m_pQActConnect->trigger();
            }
            if (!w.isMeasuring())
                w.m_pQActStart->trigger();
            // The user opens the panes again.
            bench.showFourPanes();
            iAvg = bench.hostOf("avg1");
            iDir = bench.hostOf("dir1");
            QString strMissing;
            QVERIFY2(QTest::qWaitFor([&] { return (strMissing = missingReadings(bench)).isEmpty(); }, kComebackMs),
                     qPrintable(strMissing));
            nextDown.setRemainingTime(kDownPeriodMs);
        }
        switch (iStep % 9) {
        case 0:
            pMode->setCurrentIndex((pMode->currentIndex() + 1) % pMode->count());
            break;
        case 1:
            pUnit->button(iStep % 2)->click();
            break;
        case 2:
            if (QMdiSubWindow* pSub = w.subWindowAt(3))
                pSub->close();
            else if (core.checkPmIsConn(iDir))
                w.addDigitSubWnd(3, iDir, 0);
            break;
        case 3:
            if (w.m_pShowAll == nullptr)
                w.slot_openPmsPower();
            else
                w.m_pShowAll->close();
            break;
        case 4:
            core.setScpiRecordState(iStep % 2 == 0 ? ESRS_RECORD : ESRS_OFF);
            break;
        case 5:
            if (iStep % 45 == 5) {
                w.m_pQActStop->trigger();
                QTest::qWait(kStepMs);
                w.m_pQActStart->trigger();
            }
            break;
        case 6:
            if (down.isValid())
                break;
            // avg1 stalls now and then; once it answers again and the
            // worker gave it up, it comes back as after a search that finds it.
            if (!bStalled && iStep % 63 == 6) {
                SPmSimMisbehaviour silent;
                silent.bNoReply = true;
                QVERIFY(bench.sim().setMisbehaviour("avg1", silent));
                stallEnds.setRemainingTime(kStallMs);
                bStalled = true;
            } else if (bStalled && stallEnds.hasExpired()) {
                QVERIFY(bench.sim().clearMisbehaviour("avg1"));
                bStalled = false;
            } else if (!bStalled && w.m_pNaviPane->pmRowOf(iAvg) < 0) {
                w.m_pNaviPane->reconnectPms(false);
                if (w.subWindowAt(2) == nullptr)
                    w.addDigitSubWnd(2, iAvg, 0);
            }
            break;
        default:
            break;
        }
        QTest::qWait(kStepMs);
    }
    QVERIFY(!down.isValid());
    QVERIFY2(iComebacks > 0, "pmsim never went down");
    QVERIFY(bench.sim().clearMisbehaviour("avg1"));
    core.setScpiRecordState(ESRS_OFF);
    if (!w.isMeasuring())
        w.m_pQActStart->trigger();
    const int iSteps = w.m_iDisplaySteps;
    QTRY_VERIFY_WITH_TIMEOUT(w.m_iDisplaySteps > iSteps + 3, 20000);
    w.m_pQActStop->trigger();
    QVERIFY(!w.isMeasuring());
}

QTEST_MAIN(TstMainwndSoak)
#include "tst_mainwnd_soak.moc"
