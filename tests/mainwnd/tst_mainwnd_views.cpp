// The measurement windows of the main window: what each add operation
// creates and binds, occupied and lowest free slots, unbound and replayed
// windows, the start/stop hook, removals that leave the view table before the
// view goes (while a pass holds the data mutex: after it, without waiting),
// the display step's tick, and the activation of a window.
#include "CModalCloser.h"
#include "CMutexHolder.h"
#include "CTvPmHistoryFile.h"
#include "CTvPmMdiArea.h"
#include "CTvPmParams.h"
#include "CTvPmPlotPower.h"
#include "CTvPmView.h"
#include "MainWndTestSupport.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
enum EAdd
{
    EA_DIGIT,
    EA_LOG,
    EA_TRACE,
    EA_CCDF
};

// Adds one window of a kind to a slot: host-bound kinds take measurement
// iMeas of the instrument, channel-bound kinds its channel at position iPos.
void addWindow(CMainWndSimBench& b, int iKind, int iSlot, const QString& strName, int iMeas, int iPos)
{
    CMainWndProbe& w = b.wnd();
    switch (iKind) {
    case EA_DIGIT:
        w.addDigitSubWnd(iSlot, b.hostOf(strName), iMeas);
        break;
    case EA_LOG:
        w.addLogSubWnd(iSlot, b.hostOf(strName), iMeas);
        break;
    case EA_TRACE:
        w.addTraceSubWnd(iSlot, b.chanOf(strName, iPos));
        break;
    default:
        w.addCCDFSubWnd(iSlot, b.chanOf(strName, iPos));
        break;
    }
}

// Whether the slot was already free when its view was destroyed.
struct SDestroyWatch
{
    bool bDestroyed = false;
    bool bSlotFreeFirst = false;
};
void watchDestruction(CMainWndProbe& w, int iSlot, SDestroyWatch& watch)
{
    QObject::connect(w.m_pViews[iSlot], &QObject::destroyed, [&w, iSlot, &watch](QObject* pView) {
        watch.bDestroyed = true;
        // Out of the window's table and the worker's copy.
        watch.bSlotFreeFirst = w.m_pViews[iSlot] == nullptr && !w.m_mapSubWnd.contains(iSlot) &&
                               static_cast<QObject*>(w.m_apAcqViews[iSlot]) != pView;
    });
}

int measCurrent(CMainWndSimBench& b, int iHost)
{
    return b.core().getSettsValue_INT(ESI_MEAS_CURRENT, iHost, -2, 0);
}
} // namespace

class TstMainwndViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void init();
    void cleanup() { m_pBench.reset(); }
    void addsAndBindings_data();
    void addsAndBindings();
    void occupiedSlotAndInstrumentWithoutRow();
    void lowestFreeSlot();
    void unboundChannelWindows();
    void historyFromFile();
    void historyFileThatDoesNotRead_data();
    void historyFileThatDoesNotRead();
    void startAndStopReachLiveWindows();
    void removalAfterThePass();
    void subWindowClosedOnItsOwn();
    void closeAllWindows();
    void displayStepGivesTheTick();
    void activation_data();
    void activation();

private:
    std::unique_ptr<CMainWndSimBench> m_pBench;
};

void TstMainwndViews::init()
{
    m_pBench = std::make_unique<CMainWndSimBench>();
    QVERIFY(m_pBench->start());
    m_pBench->wnd().resize(1600, 900);
    m_pBench->wnd().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_pBench->wnd()));
}

void TstMainwndViews::addsAndBindings_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("meas");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("viewType");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("setUp");
    // Rows of the list follow the host ids: peak1 A, avg1 B, dir1 C.
    QTest::newRow("readout") << int(EA_DIGIT) << "avg1" << 0 << 1 << int(EPVT_POWER) << 1 << 0
                             << QStringList();
    QTest::newRow("readout, measurement 3")
        << int(EA_DIGIT) << "peak1" << 2 << 1 << int(EPVT_POWER) << 0 << 0 << QStringList();
    QTest::newRow("history") << int(EA_LOG) << "dir1" << 1 << 1 << int(EPVT_HISTORY) << 2 << 0
                             << QStringList();
    // The channel is made ready for its kind of window.
    QTest::newRow("trace") << int(EA_TRACE) << "peak1" << 0 << 2 << int(EPVT_TRACE) << 0 << 0
                           << QStringList{"TRAC2:STAT 1"};
    QTest::newRow("ccdf") << int(EA_CCDF) << "peak1" << 0 << 1 << int(EPVT_CCDF) << 0 << 3 << QStringList();
}

void TstMainwndViews::addsAndBindings()
{
    QFETCH(int, kind);
    QFETCH(QString, instrument);
    QFETCH(int, meas);
    QFETCH(int, pos);
    QFETCH(int, viewType);
    QFETCH(int, row);
    QFETCH(int, page);
    QFETCH(QStringList, setUp);

    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    const int iHost = b.hostOf(instrument);
    const int iChan = b.chanOf(instrument, pos);
    QCOMPARE(w.m_pNaviPane->pmRowOf(iHost), row);
    addWindow(b, kind, 2, instrument, meas, pos);

    CTvPmView* pView = w.viewAt(2);
    QVERIFY(pView != nullptr);
    QCOMPARE(pView->m_iViewType, viewType);
    QCOMPARE(pView->m_iHost, iHost);
    QCOMPARE(pView->m_iDevNum, row);
    QCOMPARE(pView->m_strHostIDN, b.core().getPmIDN(iHost));
    if (kind == EA_TRACE || kind == EA_CCDF) {
        QCOMPARE(pView->m_iChan, iChan);
    } else {
        QCOMPARE(pView->m_iMeasIndex, meas);
        QCOMPARE(measCurrent(b, iHost), meas);
    }
    // Shown in the document area, the only window there, in its slot.
    QCOMPARE(w.subWindowAt(2)->widget(), static_cast<QWidget*>(pView));
    QCOMPARE(w.m_pMdiArea->subWindowList().size(), 1);
    QCOMPARE(w.m_mapSubWnd.keys(), QList<int>{2});
    // Its instrument is current, its row selected.
    QCOMPARE(w.currentHost(), iHost);
    QCOMPARE(w.m_pNaviPane->currentRow(), row);
    QCOMPARE(w.m_pSettings->currentHost(), iHost);
    QCOMPARE(w.m_pParams->currentPage(), page);
    for (const QString& strCmd : setUp)
        QVERIFY2(b.sim().commands(instrument).contains(strCmd),
                 qPrintable(b.sim().commands(instrument).join(", ")));
}

void TstMainwndViews::occupiedSlotAndInstrumentWithoutRow()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    w.addDigitSubWnd(0, b.hostOf("peak1"), 0);
    CTvPmView* pFirst = w.viewAt(0);
    w.addLogSubWnd(0, b.hostOf("avg1"), 0);
    w.addTraceSubWnd(0, b.chanOf("avg1", 1));
    QCOMPARE(w.viewAt(0), pFirst);
    QCOMPARE(w.m_pMdiArea->subWindowList().size(), 1);
    QCOMPARE(w.currentHost(), b.hostOf("peak1"));

    // An instrument that the list does not show gets no window.
    {
        QMutexLocker lock(b.core().dataMutex());
        b.core().setPmConnState(b.hostOf("dir1"), false);
    }
    w.m_pNaviPane->rebuildPmList();
    w.addDigitSubWnd(1, b.hostOf("dir1"), 0);
    w.addTraceSubWnd(2, b.chanOf("dir1", 1));
    QVERIFY(w.viewAt(1) == nullptr && w.viewAt(2) == nullptr);
    QCOMPARE(w.m_pMdiArea->subWindowList().size(), 1);
}

void TstMainwndViews::lowestFreeSlot()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    QCOMPARE(w.findFreeViewSlot(), 0);
    for (int i = 0; i < 4; ++i)
        w.addDigitSubWnd(i, b.hostOf("avg1"), i);
    QCOMPARE(w.findFreeViewSlot(), -1);
    w.deleteViewAt(2);
    w.deleteViewAt(1);
    QCOMPARE(w.findFreeViewSlot(), 1);
    w.addLogSubWnd(w.findFreeViewSlot(), b.hostOf("peak1"), 0);
    QCOMPARE(w.viewAt(1)->m_iViewType, int(EPVT_HISTORY));
    QCOMPARE(w.findFreeViewSlot(), 2);
    QTRY_COMPARE(w.m_pMdiArea->subWindowList().size(), 3);
}

void TstMainwndViews::unboundChannelWindows()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    w.addDigitSubWnd(0, b.hostOf("peak1"), 0);
    w.addTraceSubWnd(1, -1);
    w.addCCDFSubWnd(2, -1);
    for (int i : {1, 2}) {
        QVERIFY(w.viewAt(i) != nullptr);
        QCOMPARE(w.viewAt(i)->m_iChan, -1);
        QCOMPARE(w.viewAt(i)->m_iDevNum, -1);
    }
    // The instrument and row of before stay current; the CCDF window still
    // turns the parameter table to its statistics page.
    QCOMPARE(w.currentHost(), b.hostOf("peak1"));
    QCOMPARE(w.m_pNaviPane->currentRow(), 0);
    QCOMPARE(w.m_pParams->currentPage(), 3);
}

void TstMainwndViews::historyFromFile()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    const QString strPath = b.simFixture().workDir().filePath("history.csv");
    QString strError;
    QVERIFY(CTvPmHistoryFile::writeCsv(strPath, {"Time(s)", "Power(dBm)"}, {0.0, 0.1, 0.2},
                                       {-3.0, -2.5, -2.0}, CTvPmHistoryFile::ProgressFn(), strError));
    w.addDigitSubWnd(0, b.hostOf("peak1"), 0);
    w.addLogSubWnd(1, strPath);

    auto* pView = qobject_cast<CTvPmPlotPower*>(w.viewAt(1));
    QVERIFY(pView != nullptr);
    QCOMPARE(pView->importedFile(), strPath);
    QCOMPARE(pView->m_vecY, (QVector<double>{-3.0, -2.5, -2.0}));
    // Bound to nothing: no instrument or channel is current afterwards.
    QCOMPARE(w.currentHost(), -1);
    QCOMPARE(w.m_pSettings->currentChan(), -1);
    QVERIFY(w.subWindowAt(1) != nullptr);
}

void TstMainwndViews::historyFileThatDoesNotRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("boxes");
    // A file that does not open is passed over in silence by the history.
    QTest::newRow("missing") << QByteArray() << 0;
    QTest::newRow("no points") << QByteArray("just,a,line\n") << 1;
}

void TstMainwndViews::historyFileThatDoesNotRead()
{
    QFETCH(QByteArray, content);
    QFETCH(int, boxes);
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    const QString strPath = b.simFixture().workDir().filePath("history.csv");
    if (!content.isEmpty()) {
        QFile f(strPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The view tells the user in a box; close it as it opens.
    CModalCloser closer(QDialogButtonBox::NoButton, 5);
    w.addDigitSubWnd(0, b.hostOf("peak1"), 0);
    w.addLogSubWnd(1, strPath);
    QCOMPARE(closer.messages().size(), boxes);
    QVERIFY(w.viewAt(1) == nullptr);
    QCOMPARE(w.m_mapSubWnd.keys(), QList<int>{0});
    QCOMPARE(w.m_pMdiArea->subWindowList().size(), 1);
    // Nothing else changed.
    QCOMPARE(w.currentHost(), b.hostOf("peak1"));
}

void TstMainwndViews::startAndStopReachLiveWindows()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    const QString strPath = b.simFixture().workDir().filePath("history.csv");
    QString strError;
    QVERIFY(CTvPmHistoryFile::writeCsv(strPath, {"Time(s)", "Power(dBm)"}, {0.0, 0.1}, {-3.0, -2.5},
                                       CTvPmHistoryFile::ProgressFn(), strError));
    // Added while stopped: shown as paused at once.
    w.addDigitSubWnd(0, b.hostOf("peak1"), 0);
    w.addLogSubWnd(1, strPath);
    QVERIFY(!w.viewAt(0)->m_bAcquiring);
    const bool bReplayLamp = w.viewAt(1)->m_bAcquiring;

    w.startMeasuring();
    QVERIFY(w.viewAt(0)->m_bAcquiring);
    // Added while running: running at once.
    w.addTraceSubWnd(2, b.chanOf("peak1", 1));
    QVERIFY(w.viewAt(2)->m_bAcquiring);
    w.stopMeasuring();
    QVERIFY(!w.viewAt(0)->m_bAcquiring);
    QVERIFY(!w.viewAt(2)->m_bAcquiring);
    // The replayed history does not follow start and stop.
    QCOMPARE(w.viewAt(1)->m_bAcquiring, bReplayLamp);
    w.startMeasuring();
    QCOMPARE(w.viewAt(1)->m_bAcquiring, bReplayLamp);
    w.stopMeasuring();
}

void TstMainwndViews::removalAfterThePass()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    w.addDigitSubWnd(0, b.hostOf("peak1"), 0);
    w.addDigitSubWnd(1, b.hostOf("avg1"), 0);
    SDestroyWatch watch;
    watchDestruction(w, 0, watch);
    CTvPmView* pGoing = w.viewAt(0);
    {
        // A pass held up reads the worker's copy of the table: the removal
        // does not wait for it; the view leaves the area and the window's
        // table at once and goes once the pass is over.
        CMutexHolder holder(w.m_pDataMutex, 400);
        w.deleteViewAt(0);
        QVERIFY(!holder.isReleased());
        QVERIFY(!watch.bDestroyed);
        QVERIFY(w.viewAt(0) == nullptr);
        QCOMPARE(w.m_apAcqViews[0], pGoing);
    }
    QTRY_VERIFY(watch.bDestroyed);
    QVERIFY(watch.bSlotFreeFirst);
    QVERIFY(w.viewAt(1) != nullptr);
    QTRY_COMPARE(w.m_pMdiArea->subWindowList().size(), 1);
    // Nor does an addition: the slot is taken at once, the worker reads the
    // view from the pass after.
    {
        CMutexHolder holder(w.m_pDataMutex, 400);
        w.addDigitSubWnd(0, b.hostOf("dir1"), 0);
        QVERIFY(!holder.isReleased());
        QVERIFY(w.viewAt(0) != nullptr);
        QVERIFY(w.m_apAcqViews[0] == nullptr);
        QCOMPARE(w.findFreeViewSlot(), 2);
    }
    QTRY_COMPARE(w.m_apAcqViews[0], w.viewAt(0));
    QCOMPARE(w.m_apAcqViews[1], w.viewAt(1));
}

void TstMainwndViews::subWindowClosedOnItsOwn()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    w.addTraceSubWnd(3, b.chanOf("peak1", 1));
    SDestroyWatch watch;
    watchDestruction(w, 3, watch);
    QPointer<QMdiSubWindow> pSub = w.subWindowAt(3);
    pSub->close();
    QVERIFY(watch.bDestroyed);
    QVERIFY(watch.bSlotFreeFirst);
    QTRY_VERIFY(pSub.isNull());
    QCOMPARE(w.findFreeViewSlot(), 0);
}

void TstMainwndViews::closeAllWindows()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    w.addDigitSubWnd(0, b.hostOf("peak1"), 0);
    w.addLogSubWnd(1, b.hostOf("avg1"), 0);
    w.addTraceSubWnd(2, b.chanOf("peak1", 1));
    w.addCCDFSubWnd(3, b.chanOf("peak1", 2));
    SDestroyWatch aWatch[4];
    for (int i = 0; i < 4; ++i)
        watchDestruction(w, i, aWatch[i]);
    w.closeAllSubWnds();
    for (const SDestroyWatch& watch : aWatch)
        QVERIFY(watch.bDestroyed && watch.bSlotFreeFirst);
    QTRY_VERIFY(w.m_pMdiArea->subWindowList().isEmpty());
    QCOMPARE(w.findFreeViewSlot(), 0);
    w.addDigitSubWnd(0, b.hostOf("avg1"), 0);
    QVERIFY(w.viewAt(0) != nullptr);
}

void TstMainwndViews::displayStepGivesTheTick()
{
    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    w.addDigitSubWnd(0, b.hostOf("avg1"), 0);
    w.addTraceSubWnd(1, b.chanOf("peak1", 1));
    w.m_iTick = 7;
    w.showDataLocked();
    QCOMPARE(w.viewAt(0)->m_iTickCount, 7);
    QCOMPARE(w.viewAt(1)->m_iTickCount, 7);
}

void TstMainwndViews::activation_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("becomesCurrent");
    QTest::newRow("readout") << int(EA_DIGIT) << true << 0 << true;
    QTest::newRow("history") << int(EA_LOG) << true << 0 << true;
    QTest::newRow("trace") << int(EA_TRACE) << true << 0 << true;
    QTest::newRow("ccdf") << int(EA_CCDF) << true << 3 << true;
    // A window of an instrument that is gone only selects its row, except a
    // history, which keeps showing what it collected. (The parameter table
    // follows the current instrument's channel, here one without pages.)
    QTest::newRow("readout, instrument gone") << int(EA_DIGIT) << false << -1 << false;
    QTest::newRow("ccdf, instrument gone") << int(EA_CCDF) << false << -1 << false;
    QTest::newRow("history, instrument gone") << int(EA_LOG) << false << 0 << true;
}

void TstMainwndViews::activation()
{
    QFETCH(int, kind);
    QFETCH(bool, connected);
    QFETCH(int, page);
    QFETCH(bool, becomesCurrent);

    CMainWndSimBench& b = *m_pBench;
    CMainWndProbe& w = b.wnd();
    const int iPeak = b.hostOf("peak1");
    addWindow(b, kind, 0, "peak1", 1, 2);
    w.addDigitSubWnd(1, b.hostOf("dir1"), 0);
    QMdiSubWindow* pFirst = w.subWindowAt(0);
    QMdiSubWindow* pSecond = w.subWindowAt(1);
    w.m_pMdiArea->setActiveSubWindow(pSecond);
    QCOMPARE(w.currentHost(), b.hostOf("dir1"));
    const int iChanBefore = w.m_pSettings->currentChan();
    if (!connected) {
        QMutexLocker lock(b.core().dataMutex());
        b.core().setPmConnState(iPeak, false);
    }

    w.m_pMdiArea->setActiveSubWindow(pFirst);
    QCOMPARE(w.m_pMdiArea->activeSubWindow(), pFirst);
    QCOMPARE(w.m_pNaviPane->currentRow(), 0);
    QCOMPARE(w.currentHost(), becomesCurrent ? iPeak : b.hostOf("dir1"));
    if (page != -1)
        QCOMPARE(w.m_pParams->currentPage(), page);
    QCOMPARE(w.viewAt(0)->m_bActive, connected);
    QVERIFY(!w.viewAt(1)->m_bActive);
    if (connected) {
        QCOMPARE(w.m_pSettings->currentHost(), iPeak);
        if (kind == EA_DIGIT || kind == EA_LOG)
            QCOMPARE(measCurrent(b, iPeak), 1);
    } else if (kind != EA_LOG) {
        QCOMPARE(w.m_pSettings->currentChan(), iChanBefore);
    }
}

QTEST_MAIN(TstMainwndViews)
#include "tst_mainwnd_views.moc"
