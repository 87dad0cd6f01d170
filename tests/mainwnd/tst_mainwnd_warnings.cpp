// The extended main window's warnings: the overload tip (which reports add or
// remove which instrument names, exactly; the warning switch; instruments not
// connected; a tip that never blocks the rest of the window; its blink by the
// tick; dropped with an instrument's tools) and the failed-trace reaction of
// the trace windows of a channel.
#include "CMainWndEx.h"
#include "CPMCounter.h"
#include "CPmSimScenarioReader.h"
#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotTrace.h"
#include "CTvPmTip.h"
#include "CoreDataLock.h"
#include "CoreHandTable.h"
#include "MainWndTestSupport.h"
#include "TempWorkDir.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QAction>
#include <QApplication>
#include <QMutexLocker>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {
// Steps of a report sequence besides the overload states 0 and 1 (and any
// other value, which counts as none).
constexpr int kSwitchOff = -100;  // the instrument's warning switch goes off
constexpr int kDisconnect = -200; // the instrument is no longer connected

// Three instruments whose names contain one another: "PM-1" is part of "PM-12".
void addInstruments(CMainWndProbe& w)
{
    CTvPmCore& c = *w.core();
    addHandHost(c, 0, 4, true, 0, "PM-1", {{0, 2, "S-0", true}});
    addHandHost(c, 1, 4, true, 4, "PM-12", {{4, 2, "S-4", true}});
    addHandHost(c, 2, 4, true, 8, "PM-2", {{8, 2, "S-8", true}});
    QMutexLocker lock(c.dataMutex()); // as a panel writes the store
    for (int iHost = 0; iHost < 3; ++iHost)
        c.setSettsValue(ESI_MORE_OVERLOAD_DISP, 1, iHost, -2, 0);
}

QString detail(CMainWndEx& w)
{
    return w.overloadTip() ? w.overloadTip()->detailText() : QStringLiteral("(no tip)");
}
} // namespace

class TstMainwndWarnings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void init() { m_pDir = std::make_unique<TempWorkDir>(); }
    void cleanup() { m_pDir.reset(); }
    void overloadReports_data();
    void overloadReports();
    void overloadTipLook();
    void tipNeverBlocksTheWindow();
    void closedTipComesBack();
    void tipBlinksByTheTick();
    void droppedWithAnInstrumentsTools();
    void workerReportsReachTheTip();
    void failedTraces_data();
    void failedTraces();

private:
    std::unique_ptr<TempWorkDir> m_pDir;
};

void TstMainwndWarnings::overloadReports_data()
{
    using Steps = QList<QPair<int, int>>; // (host, state)
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("detail");
    QTest::newRow("first report") << Steps{{0, 1}} << "PM-1";
    QTest::newRow("second instrument") << Steps{{0, 1}, {2, 1}} << "PM-1\nPM-2";
    QTest::newRow("repeated report") << Steps{{0, 1}, {0, 1}} << "PM-1";
    // A name inside a listed one is an instrument of its own.
    QTest::newRow("name inside a listed one") << Steps{{1, 1}, {0, 1}} << "PM-12\nPM-1";
    // Only that exact name leaves, whatever contains it.
    QTest::newRow("exact removal") << Steps{{0, 1}, {1, 1}, {0, 0}} << "PM-12";
    QTest::newRow("removal keeps the longer name") << Steps{{1, 1}, {0, 1}, {0, 0}} << "PM-12";
    QTest::newRow("first of three leaves") << Steps{{0, 1}, {1, 1}, {2, 1}, {0, 0}} << "PM-12\nPM-2";
    QTest::newRow("middle of three leaves") << Steps{{0, 1}, {1, 1}, {2, 1}, {1, 0}} << "PM-1\nPM-2";
    QTest::newRow("last of three leaves") << Steps{{0, 1}, {1, 1}, {2, 1}, {2, 0}} << "PM-1\nPM-12";
    QTest::newRow("no overload without a tip") << Steps{{0, 0}} << "(no tip)";
    QTest::newRow("the only name leaves") << Steps{{0, 1}, {0, 0}} << "(no tip)";
    QTest::newRow("state 2 counts as none") << Steps{{0, 1}, {2, 1}, {0, 2}} << "PM-2";
    // The switch off: the report changes nothing, also for a listed name.
    QTest::newRow("switch off") << Steps{{0, kSwitchOff}, {0, 1}} << "(no tip)";
    QTest::newRow("switch off keeps the name") << Steps{{0, 1}, {0, kSwitchOff}, {0, 0}} << "PM-1";
    // An instrument that is not connected counts as not overloaded.
    QTest::newRow("not connected") << Steps{{2, 1}, {0, kDisconnect}, {0, 1}} << "PM-2";
    QTest::newRow("not connected leaves") << Steps{{0, 1}, {2, 1}, {0, kDisconnect}, {0, 1}} << "PM-2";
}

void TstMainwndWarnings::overloadReports()
{
    using Steps = QList<QPair<int, int>>;
    QFETCH(Steps, steps);
    QFETCH(QString, detail);
    CMainWndProbe w;
    addInstruments(w);
    for (const auto& step : steps) {
        if (step.second == kSwitchOff)
            underDataMutex(*w.core(), [&] { return w.core()->setSettsValue(ESI_MORE_OVERLOAD_DISP, 0, step.first, -2, 0); });
        else if (step.second == kDisconnect)
            underDataMutex(*w.core(), [&] { w.core()->setPmConnState(step.first, false); });
        else
            w.slot_dealPowerOverload(step.first, step.second);
    }
    QCOMPARE(::detail(w), detail);
    if (w.overloadTip() != nullptr) {
        QCOMPARE(w.overloadedNames(), detail.split('\n'));
        QVERIFY(w.overloadTip()->isVisible());
    }
}

void TstMainwndWarnings::overloadTipLook()
{
    CMainWndProbe w;
    addInstruments(w);
    w.slot_dealPowerOverload(0, 1);
    CTvPmTip* pTip = w.overloadTip();
    QVERIFY(pTip != nullptr);
    QCOMPARE(pTip->parentWidget(), static_cast<QWidget*>(&w));
    QVERIFY(pTip->text().contains(QString::fromUtf8("输入过载！")));
    QVERIFY(pTip->text().contains("color:#FF0000"));
    QVERIFY(pTip->text().contains("font-size:40px"));
    QVERIFY(pTip->text().contains("font-weight:bold"));

    vtInstallLanguage(1);
    w.slot_dealPowerOverload(2, 1);
    // A tip built in English warns in English.
    w.slot_dealPowerOverload(0, 0);
    w.slot_dealPowerOverload(2, 0);
    QVERIFY(w.overloadTip() == nullptr);
    w.slot_dealPowerOverload(0, 1);
    QVERIFY(w.overloadTip()->text().contains(QString::fromUtf8("OVERLOAD!")));
    vtInstallLanguage(0);
}

void TstMainwndWarnings::tipNeverBlocksTheWindow()
{
    CMainWndProbe w;
    w.resize(1600, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    addInstruments(w);
    w.m_pTimer->start(3600 * 1000);
    w.slot_dealPowerOverload(0, 1);
    QVERIFY(w.overloadTip()->isVisible());
    QCOMPARE(w.overloadTip()->windowModality(), Qt::NonModal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The Stop button still works while the tip is up.
    QVERIFY(w.m_pQActStop->isEnabled());
    QTest::mouseClick(w.m_pQToolBar->widgetForAction(w.m_pQActStop), Qt::LeftButton);
    QVERIFY(!w.isMeasuring());
}

void TstMainwndWarnings::closedTipComesBack()
{
    CMainWndProbe w;
    addInstruments(w);
    w.slot_dealPowerOverload(0, 1);
    CTvPmTip* pTip = w.overloadTip();
    pTip->close();
    QVERIFY(!pTip->isVisible());
    QCOMPARE(w.overloadTip(), pTip);
    // The next pass still reports the overload.
    w.slot_dealPowerOverload(0, 1);
    QVERIFY(pTip->isVisible());
    QCOMPARE(pTip->detailText(), QString("PM-1"));
}

void TstMainwndWarnings::tipBlinksByTheTick()
{
    CMainWndProbe w;
    addInstruments(w);
    w.slot_dealPowerOverload(0, 1);
    // Record the tip's colour after each tick, when the blink has run.
    QList<QPair<int, bool>> listLooks;
    connect(w.m_pTimer, &QTimer::timeout, &w, [&w, &listLooks] {
        listLooks << qMakePair(w.m_iTick, w.overloadTip()->text().contains("color:#3A3A3A"));
    });
    w.m_iTick = 1;
    w.m_pTimer->start(5);
    QTRY_VERIFY_WITH_TIMEOUT(listLooks.size() >= 12, 10000);
    w.m_pTimer->stop();
    for (const auto& look : listLooks)
        QVERIFY2(look.second == (look.first % 5 == 0), qPrintable(QString("tick %1").arg(look.first)));
    // Stopped, the tip keeps its last look.
    const QString strLast = w.overloadTip()->text();
    QTest::qWait(30);
    QCOMPARE(w.overloadTip()->text(), strLast);
}

void TstMainwndWarnings::droppedWithAnInstrumentsTools()
{
    CMainWndProbe w;
    addInstruments(w);
    w.slot_dealPowerOverload(0, 1);
    w.slot_dealPowerOverload(2, 1);
    QPointer<CTvPmTip> pTip = w.overloadTip();
    w.closeHostTools(2);
    // Gone whole, also with the name of an instrument still overloaded.
    QVERIFY(pTip.isNull());
    QVERIFY(w.overloadTip() == nullptr);
    QVERIFY(w.overloadedNames().isEmpty());
    w.slot_dealPowerOverload(0, 1);
    QCOMPARE(detail(w), QString("PM-1"));
}

void TstMainwndWarnings::workerReportsReachTheTip()
{
    // An instrument that reports an overload, measured through a readout.
    CMainWndSimBench b;
    QByteArray baScenario = CPmSimScenarioReader::defaultScenarioJson();
    QVERIFY(baScenario.contains("\"name\": \"dir1\","));
    baScenario.replace("\"name\": \"dir1\",", "\"name\": \"dir1\", \"overload\": true,");
    QVERIFY(b.start(baScenario));
    CMainWndProbe& w = b.wnd();
    w.addDigitSubWnd(0, b.hostOf("dir1"), 0);
    w.addDigitSubWnd(1, b.hostOf("peak1"), 0);
    w.acquireOnce();
    QTRY_VERIFY(w.overloadTip() != nullptr);
    QCOMPARE(w.overloadedNames(), QStringList{b.core().getPmIDN(b.hostOf("dir1"))});
}

void TstMainwndWarnings::failedTraces_data()
{
    QTest::addColumn<int>("avail");
    // Valid and invalid per trace window of the channel; counted misses.
    QTest::addColumn<QList<bool>>("valid");
    QTest::addColumn<QList<int>>("misses");
    using B = QList<bool>;
    using I = QList<int>;
    // Slots: 0 trace of channel 0, 1 trace of channel 4, 2 CCDF of channel 0,
    // 3 trace of channel 0.
    QTest::newRow("valid") << int(ETA_VALID) << B{1, 0, 0, 1} << I{0, 0, 0, 0};
    // One failed read is one miss, counted by the first window; the second
    // is marked invalid at once.
    QTest::newRow("failed") << int(ETA_FAILED) << B{0, 0, 0, 0} << I{1, 0, 0, 0};
    QTest::newRow("invalid") << int(ETA_INVALID) << B{0, 0, 0, 0} << I{0, 0, 0, 0};
}

void TstMainwndWarnings::failedTraces()
{
    QFETCH(int, avail);
    QFETCH(QList<bool>, valid);
    QFETCH(QList<int>, misses);
    CMainWndProbe w;
    CTvPmPlot* apPlots[4] = {new CTvPmPlotTrace(w.core()), new CTvPmPlotTrace(w.core()),
                             new CTvPmPlotCCDF(w.core()), new CTvPmPlotTrace(w.core())};
    const int aiChans[4] = {0, 4, 0, 0};
    for (int i = 0; i < 4; ++i) {
        apPlots[i]->m_iChan = aiChans[i];
        apPlots[i]->m_bDataValid = false;
        QMutexLocker lock(w.m_pDataMutex);
        w.m_pViews[i] = apPlots[i];
    }
    w.slot_dealTraceFailed(0, avail);
    QList<bool> listValid;
    QList<int> listMisses;
    for (CTvPmPlot* p : apPlots) {
        listValid << p->m_bDataValid;
        listMisses << p->m_pCounter->m_iCount;
    }
    QCOMPARE(listValid, valid);
    QCOMPARE(listMisses, misses);
    if (avail == ETA_FAILED)
        QVERIFY(!apPlots[3]->m_bWarnArmed);
    QMutexLocker lock(w.m_pDataMutex);
    for (CTvPmView*& pView : w.m_pViews) {
        delete pView;
        pView = nullptr;
    }
}

QTEST_MAIN(TstMainwndWarnings)
#include "tst_mainwnd_warnings.moc"
