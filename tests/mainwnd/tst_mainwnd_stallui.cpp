// The main window measuring the instruments of a pmsim process that hangs
// (SIGSTOP) until the worker examines the first time-out, with a readout, a
// pulse trace and a CCDF window open: whatever the user does meanwhile, the
// window's event loop never pauses long, and once the instruments answer
// again the window shows what they hold.

#include "CMainWndStallRig.h"
#include "CTvPmCore.h"
#include "CTvPmDBLSpin.h"
#include "CTvPmMsgBox.h"
#include "VtResources.h"

#include <QAction>
#include <QtTest>

namespace {
// Far above any pause of a window that does not wait for an instrument, even
// on a loaded machine; far below a pass's time-outs (2 s for each silent
// instrument, 5 s for a trace).
constexpr qint64 kLongestPauseMs = 1500;
} // namespace

class TstMainwndStallui : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void actionDuringStall_data();
    void actionDuringStall();
};

void TstMainwndStallui::actionDuringStall_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("limitFailing");
    QTest::newRow("Stop") << int(CMainWndStallRig::EA_STOP) << false;
    QTest::newRow("averaging reset") << int(CMainWndStallRig::EA_AVG_RESET) << false;
    QTest::newRow("limit checking on, failing") << int(CMainWndStallRig::EA_NONE) << true;
    QTest::newRow("frequency") << int(CMainWndStallRig::EA_FREQUENCY) << false;
    QTest::newRow("instrument lost") << int(CMainWndStallRig::EA_LOST) << false;
    QTest::newRow("another instrument") << int(CMainWndStallRig::EA_OTHER_INSTR) << false;
    QTest::newRow("menus, limit checking on") << int(CMainWndStallRig::EA_MENUS) << true;
    QTest::newRow("language") << int(CMainWndStallRig::EA_LANGUAGE) << false;
}

void TstMainwndStallui::actionDuringStall()
{
    QFETCH(int, action);
    QFETCH(bool, limitFailing);
    const auto eAction = static_cast<CMainWndStallRig::EAction>(action);
    CMainWndStallRig rig;
    QVERIFY2(rig.start(limitFailing), qPrintable(rig.sim().errorString()));
    CMainWndProbe& w = rig.wnd();
    CTvPmCore& core = rig.core();
    if (limitFailing)
        QTRY_VERIFY(rig.readoutTexts().contains(QStringLiteral("超限")));

    const qint64 iPauseMs = rig.stallWith(eAction);
    QVERIFY2(iPauseMs >= 0, "the stall did not end");
    QVERIFY2(iPauseMs < kLongestPauseMs, qPrintable(QStringLiteral("longest pause %1 ms").arg(iPauseMs)));

    if (eAction == CMainWndStallRig::EA_STOP) {
        QVERIFY(rig.stoppedAtOnce());
        QVERIFY(!w.isMeasuring());
    }
    if (eAction == CMainWndStallRig::EA_AVG_RESET || eAction == CMainWndStallRig::EA_FREQUENCY) {
        // The change waited for nothing: refused, and the window says so.
        QVERIFY(!w.m_pMsgBoxRefused.isNull());
        QVERIFY(w.m_pMsgBoxRefused->isVisible());
    }
    // Only the instrument reported gone is given up.
    QList<int> listGone;
    for (const int iHost : rig.hosts())
        if (!core.checkPmIsConn(iHost))
            listGone << iHost;
    QCOMPARE(listGone.size(), eAction == CMainWndStallRig::EA_LOST ? 1 : 0);
    if (limitFailing)
        QTRY_VERIFY(rig.readoutTexts().contains(QStringLiteral("超限")));

    // The panel shows what the instrument holds.
    if (w.isMeasuring())
        w.m_pQActStop->trigger();
    w.syncWorker();
    w.syncWorker();
    const int iHost = w.m_pSettings->currentHost();
    QVERIFY(core.checkPmIsConn(iHost));
    const int iChan = core.getHostCurChan(iHost);
    double dHeld = 0;
    QTRY_VERIFY(rig.instrumentFrequency(iChan, &dHeld));
    QCOMPARE(core.getSettsValue_REAL(ESI_CHAN_FREQUENCY, iHost, iChan, 0), dHeld);
    auto* pFreq = w.m_pSettings->findChild<CTvPmDBLSpin*>(QStringLiteral("m_pSpinFreq"));
    QVERIFY(pFreq != nullptr);
    QCOMPARE(pFreq->value(), dHeld);
}

QTEST_MAIN(TstMainwndStallui)
#include "tst_mainwnd_stallui.moc"
