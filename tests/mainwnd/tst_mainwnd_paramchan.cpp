// The parameter table follows the channel in view: with a trace or statistics
// window of either channel of the two-channel instrument active, alone or in
// turn with another, the table's pages are fetched, shown and enabled for that
// window's channel, with the values pmsim holds for it; no measurement is
// rebound on the way.
#include "CGlobal.h"
#include "CTvPmMdiArea.h"
#include "CTvPmParamPulses.h"
#include "CTvPmParams.h"
#include "CTracSet.h"
#include "CoreDataLock.h"
#include "MainWndTestSupport.h"
#include "TvPmParamCodes.h"
#include "VtResources.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {
// pmsim's reply to a list query, as numbers.
QVector<double> simNumbers(CPmSimulator& sim, const QString& strQuery)
{
    QVector<double> vec;
    for (const QByteArray& ba : sim.execute(QStringLiteral("peak1"), strQuery.toLatin1()).split(','))
        vec << ba.trimmed().toDouble();
    return vec;
}
} // namespace

class TstMainwndParamchan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void init();
    void cleanup() { m_pBench.reset(); }
    void tableFollowsWindowInView_data();
    void tableFollowsWindowInView();
    void multiPulseOpensForChannelInView();
    void languageSwitchKeepsStatistics();
    void settingsAndAutoSetFollowChannelInView();

private:
    // The table against what pmsim holds for channel position iPos: the pulse
    // page for a trace window, the statistics page for a CCDF window.
    void verifyTableFor(bool bTrace, int iPos);

    std::unique_ptr<CMainWndSimBench> m_pBench;
};

void TstMainwndParamchan::init()
{
    m_pBench = std::make_unique<CMainWndSimBench>();
    QVERIFY(m_pBench->start());
    m_pBench->wnd().resize(1600, 900);
    m_pBench->wnd().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_pBench->wnd()));
}

void TstMainwndParamchan::verifyTableFor(bool bTrace, int iPos)
{
    CMainWndProbe& w = m_pBench->wnd();
    CPmSimulator& sim = m_pBench->sim();
    const CTvPmParams& p = *w.m_pParams;
    const int iPage = bTrace ? EPG_PULSE : EPG_CCDF;
    QCOMPARE(p.currentPage(), iPage);
    QVERIFY(p.isEnabled());
    QVERIFY(p.pageTable(iPage)->isEnabled());
    QStringList listSeen, listHeld;
    if (bTrace) {
        // Top and base power; width, period, repetition rate and duty cycle.
        const QVector<double> pow = simNumbers(sim, QStringLiteral("FETC%1:ARR:AME:POW?").arg(iPos));
        const QVector<double> time = simNumbers(sim, QStringLiteral("FETC%1:ARR:AME:TIME?").arg(iPos));
        QCOMPARE(pow.size(), 7);
        QCOMPARE(time.size(), 8);
        listHeld << CGlobal::dBmText(pow[3], 2) << CGlobal::dBmText(pow[4], 2)
                 << CGlobal::timeTextByResolution(time[2], 4) << CGlobal::timeTextByResolution(time[1], 4)
                 << CGlobal::freqTextByResolution(time[0], 4) << CGlobal::percentTextByResolution(time[4], 4);
        for (const int iCell : {3, 4, 8, 9, 10, 14})
            listSeen << p.valueText(iCell);
    } else {
        // Average, peak and minimum; the sample count grows while it runs.
        const QVector<double> stat = simNumbers(sim, QStringLiteral("FETC%1:ARR:AME:STAT?").arg(iPos));
        QCOMPARE(stat.size(), 5);
        for (int i = 2; i < 5; ++i)
            listHeld << CGlobal::dBmText(stat[i], 2);
        const int iFirst = kParamPageFirstCell[EPG_CCDF];
        for (int i = 1; i < 4; ++i)
            listSeen << p.valueText(iFirst + i);
        QVERIFY2(p.valueText(iFirst) != QLatin1String("--"), "no sample count");
    }
    QCOMPARE(listSeen, listHeld);
}

void TstMainwndParamchan::tableFollowsWindowInView_data()
{
    // Windows by slot, "trace:<position>" or "ccdf:<position>", and the slots
    // activated one after the other.
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QList<int>>("activations");
    QTest::newRow("trace, channel 1") << QStringList{"trace:1"} << QList<int>{0};
    QTest::newRow("trace, channel 2") << QStringList{"trace:2"} << QList<int>{0};
    QTest::newRow("ccdf, channel 1") << QStringList{"ccdf:1"} << QList<int>{0};
    QTest::newRow("ccdf, channel 2") << QStringList{"ccdf:2"} << QList<int>{0};
    QTest::newRow("traces of both channels in turn") << QStringList{"trace:1", "trace:2"} << QList<int>{1, 0, 1};
    QTest::newRow("trace 1 and ccdf 2 in turn") << QStringList{"trace:1", "ccdf:2"} << QList<int>{1, 0, 1};
    QTest::newRow("ccdf 1 and trace 2 in turn") << QStringList{"ccdf:1", "trace:2"} << QList<int>{1, 0, 1};
}

void TstMainwndParamchan::tableFollowsWindowInView()
{
    QFETCH(QStringList, windows);
    QFETCH(QList<int>, activations);
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    for (int i = 0; i < windows.size(); ++i) {
        const QStringList parts = windows.at(i).split(':');
        const int iChan = b.chanOf(QStringLiteral("peak1"), parts.at(1).toInt());
        if (parts.at(0) == QLatin1String("trace"))
            w.addTraceSubWnd(i, iChan);
        else
            w.addCCDFSubWnd(i, iChan);
        QVERIFY(w.viewAt(i) != nullptr);
    }
    b.sim().clearCommandLog();
    for (const int iSlot : qAsConst(activations)) {
        w.m_pMdiArea->setActiveSubWindow(w.subWindowAt(iSlot));
        QCOMPARE(w.m_pMdiArea->activeSubWindow(), w.subWindowAt(iSlot));
        const QStringList parts = windows.at(iSlot).split(':');
        const bool bTrace = parts.at(0) == QLatin1String("trace");
        // The settings show the window's channel; so does the table, once a
        // pass has fetched it.
        QCOMPARE(w.m_pSettings->currentChan(), b.chanOf(QStringLiteral("peak1"), parts.at(1).toInt()));
        w.acquireOnce();
        w.showDataLocked();
        verifyTableFor(bTrace, parts.at(1).toInt());
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "after activating slot" << iSlot << "of" << windows.join(' ');
            return;
        }
    }
    // The measurements stay on channel 1 (the settings' return to channel 1
    // sends its binding again): nothing binds the channel in view.
    const QStringList listSent = b.sim().commands(QStringLiteral("peak1"));
    for (const QString& str : listSent)
        QVERIFY2(!str.startsWith(QLatin1String("CALC")) || str.endsWith(QLatin1String("\"(SENS1)\"")),
                 qPrintable(str));
}

void TstMainwndParamchan::multiPulseOpensForChannelInView()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    const int iChan2 = b.chanOf(QStringLiteral("peak1"), 2);
    // Channel 1 measures averages only: it has no pulses to show.
    underDataMutex(b.core(), [&] {
        b.core().setSettsValue(ESI_CHAN_DET_MODE, 0, b.hostOf(QStringLiteral("peak1")), b.chanOf("peak1", 1), 0);
    });
    w.addTraceSubWnd(0, iChan2);
    w.slot_openMultiPulse();
    QVERIFY(w.m_pParamPulses != nullptr);
    QCOMPARE(w.m_pParamPulses->curChan(), iChan2);
}

void TstMainwndParamchan::languageSwitchKeepsStatistics()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    w.addCCDFSubWnd(0, b.chanOf(QStringLiteral("peak1"), 2));
    // To English and back: the statistics of the window in view stay up.
    for (int i = 0; i < 2; ++i) {
        w.slot_setLanguage();
        w.acquireOnce();
        w.showDataLocked();
        verifyTableFor(false, 2);
        if (QTest::currentTestFailed())
            return;
    }
}

void TstMainwndParamchan::settingsAndAutoSetFollowChannelInView()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    const int iHost = b.hostOf(QStringLiteral("peak1"));
    // Channel 1 measures averages only; its trace settings do not apply.
    underDataMutex(b.core(),
                   [&] { b.core().setSettsValue(ESI_CHAN_DET_MODE, 0, iHost, b.chanOf(QStringLiteral("peak1"), 1), 0); });
    w.addTraceSubWnd(0, b.chanOf(QStringLiteral("peak1"), 2));
    // The settings show channel 2's trace settings, open to change.
    CTracSet* pTrace = w.m_pSettings->findChild<CTracSet*>();
    QVERIFY(pTrace != nullptr);
    QWidget* pUnit = pTrace->findChild<QWidget*>(QStringLiteral("m_pRadioUnit"));
    QVERIFY(pUnit != nullptr);
    QVERIFY(pUnit->isEnabled());
    QVERIFY(w.m_pQActAutoSet->isEnabled());
    b.sim().clearCommandLog();
    CModalCloser closer([](QWidget*) { return true; });
    w.slot_autoSet();
    const QStringList listSent = b.sim().commands(QStringLiteral("peak1"));
    QVERIFY2(listSent.contains(QStringLiteral("SENS2:TRAC:AUT")), qPrintable(listSent.join(' ')));
    QVERIFY2(!listSent.contains(QStringLiteral("SENS1:TRAC:AUT")), qPrintable(listSent.join(' ')));
}

QTEST_MAIN(TstMainwndParamchan)
#include "tst_mainwnd_paramchan.moc"
