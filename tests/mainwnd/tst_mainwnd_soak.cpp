// The main window measuring against the simulated instruments for a while
// (VT_SOAK_SECONDS, 20 s unless set; the ThreadSanitizer run gives it
// minutes) under a script of what a user and the instruments do: start and
// stop, panel changes, panes and tool windows opened and closed, the SCPI
// recorder switched, instruments that stall until the worker gives them up,
// and come back. In the ThreadSanitizer run any report fails it; in every
// run the window must still measure at the end.

#include "CFakeSysServices.h"
#include "CTvPmCore.h"
#include "CTvPmRadioBtn.h"
#include "CTvPmSettsBase.h"
#include "CTvPmShowAll.h"
#include "MainWndTestSupport.h"
#include "VtResources.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int kDefaultSeconds = 20;
constexpr int kStepMs = 30;
// How long a stalled instrument stays silent: longer than the worker needs
// to give it up.
constexpr int kStallMs = 2500;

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
    const int iAvg = bench.hostOf("avg1");
    const int iDir = bench.hostOf("dir1");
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
    for (int iStep = 0; !deadline.hasExpired(); ++iStep) {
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
