// The main window measuring with a readout, a pulse trace, a CCDF and a
// history window open, while the instrument the settings panels show stops
// answering (its connection stays open): the window goes on answering the
// user all the while, until the instrument is given up and after.

#include "CFakeSysServices.h"
#include "CTvPmCore.h"
#include "MainWndTestSupport.h"
#include "VtResources.h"

#include <QAction>
#include <QtTest>

class TstMainwndStall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void windowAnswersWhileInstrumentsHang();
};

void TstMainwndStall::windowAnswersWhileInstrumentsHang()
{
    CMainWndSimBench bench;
    QVERIFY(bench.start(QByteArray(), false));
    CMainWndProbe& w = bench.wnd();
    CTvPmCore& core = bench.core();
    // Every instrument answers a ping: the examination after a time-out goes on
    // to the instrument itself.
    CFakePing ping(instrumentAddresses(core));
    const int iPeak = bench.hostOf("peak1");
    const int iChan = bench.chanOf("peak1", 1);
    w.closeAllSubWnds();
    w.addDigitSubWnd(0, iPeak, 0);
    w.addTraceSubWnd(1, iChan);
    w.addCCDFSubWnd(2, iChan);
    w.addLogSubWnd(3, iPeak, 0);
    const int iAvg = bench.hostOf("avg1");
    w.m_pSettings->selectPmHost(iAvg);
    w.m_pQActStart->trigger();
    QVERIFY(w.isMeasuring());
    const int iSteps = w.m_iDisplaySteps;
    QTRY_VERIFY(w.m_iDisplaySteps > iSteps + 10);

    CEventLoopGauge gauge;
    SPmSimMisbehaviour silent;
    silent.bNoReply = true;
    QVERIFY(bench.sim().setMisbehaviour("avg1", silent));
    // The window learns it from the worker's signal (the worker changes the
    // connection state, under the data mutex, which a pass holds for its
    // time-outs): its list is watched, the state read after.
    QTRY_VERIFY_WITH_TIMEOUT(w.m_pNaviPane->pmRowOf(iAvg) < 0, 30000);
    QVERIFY(!core.checkPmIsConn(iAvg));
    // The others are measured on.
    const int iStepsAfter = w.m_iDisplaySteps;
    QTRY_VERIFY(w.m_iDisplaySteps > iStepsAfter + 10);
    QVERIFY(core.checkPmIsConn(iPeak));
    // A click waited at most for one short refresh of the settings panels,
    // never for the instrument's time-outs.
    QVERIFY2(gauge.longestMs() < 2500, qPrintable(QString::number(gauge.longestMs())));
}

QTEST_MAIN(TstMainwndStall)
#include "tst_mainwnd_stall.moc"
