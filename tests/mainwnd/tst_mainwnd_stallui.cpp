// The main window measuring the instruments of a pmsim process that hangs
// (SIGSTOP) until the worker examines the first time-out, with a readout, a
// pulse trace and a CCDF window open: whatever the user does meanwhile, the
// window's event loop never pauses long, and once the instruments answer
// again the window shows what they hold. And Connect, when the search finds
// LAN addresses that take a connection and never answer: the window answers
// meanwhile, and the opens do not add up. And Disconnect while a pass holds
// the data mutex: done at once, the instrument lists following once the pass
// is over. And a window the worker fills, opened while a pass holds the data
// mutex: shown at once. And measurement windows added and closed, the windows
// the worker fills closed, during a stall: at once, and the worker follows
// once its pass is over.

#include "CFakeSysServices.h"
#include "CFakeUsbMonitor.h"
#include "CMainWndStallChange.h"
#include "CMainWndStallRig.h"
#include "CMutexHolder.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmDBLSpin.h"
#include "CTvPmMsgBox.h"
#include "CTvPmSaveRecall.h"
#include "CTvPmShowAll.h"
#include "CTvPmView.h"
#include "VtResources.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMutexLocker>
#include <QTcpServer>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// Far above any pause of a window that does not wait for an instrument, even
// on a loaded machine; far below a pass's time-outs (2 s for each silent
// instrument, 5 s for a trace).
constexpr qint64 kLongestPauseMs = 1500;

// The instruments the settings offer, sorted.
QStringList offeredInstruments(CMainWndProbe& w)
{
    QStringList list;
    if (const auto* pDevSel = w.m_pSettings->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
        for (int i = 0; i < pDevSel->count(); ++i)
            list << pDevSel->itemText(i);
    list.sort();
    return list;
}

QString fileText(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TstMainwndStallui : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void actionDuringStall_data();
    void actionDuringStall();
    void connectWithSilentAddresses();
    void disconnectWhilePassHeldUp_data();
    void disconnectWhilePassHeldUp();
    void windowOpensWhilePassHeldUp();
    void windowChangeDuringStall_data();
    void windowChangeDuringStall();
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
    QTest::newRow("Reset") << int(CMainWndStallRig::EA_RESET) << false;
    QTest::newRow("state saved") << int(CMainWndStallRig::EA_SAVE_STATE) << false;
    QTest::newRow("state recalled") << int(CMainWndStallRig::EA_RECALL_STATE) << false;
    QTest::newRow("Disconnect") << int(CMainWndStallRig::EA_DISCONNECT) << false;
    QTest::newRow("Stop, then Start") << int(CMainWndStallRig::EA_START) << false;
    QTest::newRow("another channel") << int(CMainWndStallRig::EA_OTHER_CHAN) << false;
    QTest::newRow("parameter table pages") << int(CMainWndStallRig::EA_PARAM_PAGE) << false;
    QTest::newRow("history pane, limit checking on") << int(CMainWndStallRig::EA_HISTORY) << true;
    QTest::newRow("state cleared") << int(CMainWndStallRig::EA_CLEAR_STATE) << false;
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
    if (eAction == CMainWndStallRig::EA_START) {
        QVERIFY(rig.startedAtOnce());
        QVERIFY(w.isMeasuring());
    }
    // Only the instrument reported gone or disconnected is given up.
    QList<int> listGone;
    for (const int iHost : rig.hosts())
        if (!core.checkPmIsConn(iHost))
            listGone << iHost;
    if (eAction == CMainWndStallRig::EA_LOST || eAction == CMainWndStallRig::EA_DISCONNECT)
        QCOMPARE(listGone, QList<int>{rig.readoutHost()});
    else
        QCOMPARE(listGone, QList<int>());
    // The settings offer the instruments still connected, and only them.
    QStringList listConnected;
    for (const int iHost : rig.hosts())
        if (core.checkPmIsConn(iHost))
            listConnected << core.getPmIDN(iHost);
    listConnected.sort();
    QTRY_COMPARE(offeredInstruments(w), listConnected);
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

    const bool bRefused = !w.m_pMsgBoxRefused.isNull() && w.m_pMsgBoxRefused->isVisible();
    if (eAction == CMainWndStallRig::EA_RECALL_STATE && !bRefused) {
        // Not refused: recalled, into the instrument the state belongs to.
        QCOMPARE(dHeld, rig.savedFrequency());
    }
    if (eAction == CMainWndStallRig::EA_SAVE_STATE) {
        // A slot the list keeps as saved names states the instruments hold;
        // one that could not be saved is refused and the window says so.
        CTvPmSaveRecall list(&core, &w);
        if (list.stateTable(0).bUsed) {
            const M_S_STATE_NOW& state = list.stateTable(0).stState;
            QCOMPARE(state.mapPmStates.size(), rig.hosts().size());
            for (const int iHost : rig.hosts()) {
                const auto it = state.mapPmStates.constFind(core.getPmIDN(iHost));
                QVERIFY(it != state.mapPmStates.cend());
                QVERIFY2(rig.instrumentHoldsState(iHost, it->iStateNo), qPrintable(core.getPmIDN(iHost)));
            }
        } else {
            QVERIFY(bRefused);
        }
    }
    if (eAction == CMainWndStallRig::EA_CLEAR_STATE) {
        // Cleared, the instruments no longer hold its states; or refused
        // (and the window says so), the slot and the states are kept.
        CTvPmSaveRecall list(&core, &w);
        const M_S_STATE_NOW& state = rig.savedState();
        QCOMPARE(state.mapPmStates.size(), rig.hosts().size());
        QCOMPARE(list.stateTable(0).bUsed, bRefused);
        for (const int iHost : rig.hosts()) {
            const auto it = state.mapPmStates.constFind(core.getPmIDN(iHost));
            QVERIFY(it != state.mapPmStates.cend());
            QCOMPARE(rig.instrumentHoldsState(iHost, it->iStateNo), bRefused);
        }
    }
}

void TstMainwndStallui::connectWithSilentAddresses()
{
    const struct SFakeUsb
    {
        SFakeUsb() { CFakeUsbMonitor::install(); }
        ~SFakeUsb() { CFakeUsbMonitor::uninstall(); }
    } usb;
    CMainWndSimBench bench;
    QVERIFY(bench.startUnconnected(QByteArray(), false));
    CMainWndProbe& w = bench.wnd();
    CTvPmCore& core = bench.core();
    // Three addresses whose portmapper takes the connection and never
    // answers: each open lasts libvisa32's 10 s for connecting.
    std::vector<std::unique_ptr<QTcpServer>> vecSilent;
    QStringList listSilent;
    QString strHosts;
    for (int k = 0; k < 3; ++k) {
        const QString strAddr = QStringLiteral("127.0.0.%1").arg(231 + k);
        vecSilent.push_back(std::make_unique<QTcpServer>());
        QVERIFY2(vecSilent.back()->listen(QHostAddress(strAddr)), qPrintable(vecSilent.back()->errorString()));
        strHosts += QStringLiteral("\n[host %1]\nportmapper_port = %2\n").arg(strAddr).arg(vecSilent.back()->serverPort());
        listSilent << strAddr;
    }
    QFile conf(bench.simFixture().confPath());
    QVERIFY(conf.open(QIODevice::Append));
    conf.write(strHosts.toUtf8());
    conf.close();
    // LAN instruments known from before that still answer a ping: the search
    // opens them again, as it opens the addresses mDNS found.
    {
        QMutexLocker lock(w.m_pDataMutex);
        int iHost = 100;
        for (const QString& strAddr : qAsConst(listSilent)) {
            STvPmInfo info;
            info.bValid = true;
            info.strIpAddr = strAddr;
            core.m_mapPmInfo.insert(iHost++, info);
        }
    }
    CFakePing ping(listSilent);

    SMeterLinkSeen seen;
    CModalCloser closer(answerMeterLink({"*"}, true, &seen));
    CEventLoopGauge gauge;
    QElapsedTimer oClock;
    oClock.start();
    w.slot_connectPm();
    const qint64 iConnectMs = oClock.elapsed();
    QVERIFY2(gauge.longestMs() < kLongestPauseMs, qPrintable(QStringLiteral("longest pause %1 ms").arg(gauge.longestMs())));
    // Side by side: about one open's 10 s, not one after another.
    QVERIFY2(iConnectMs < 25000, qPrintable(QStringLiteral("Connect took %1 ms").arg(iConnectMs)));

    // pmsim's instruments connected as ever, the silent addresses tried and left out.
    QCOMPARE(seen.iDialogs, 1);
    QCOMPARE(seen.listRows.size(), 3);
    QCOMPARE(core.connectedInstrumentCount(1), 3);
    QVERIFY(w.isMeasuring());
    const QString strLog = fileText(QStringLiteral("running.log"));
    for (const QString& strAddr : qAsConst(listSilent))
        QVERIFY2(strLog.contains(QStringLiteral("viOpen(TCPIP0::%1::inst0::INSTR)").arg(strAddr)),
                 qPrintable(strAddr));
}

void TstMainwndStallui::disconnectWhilePassHeldUp_data()
{
    QTest::addColumn<bool>("last");
    QTest::newRow("one of three, chosen in the dialog") << false;
    QTest::newRow("the last one, after the question") << true;
}

void TstMainwndStallui::disconnectWhilePassHeldUp()
{
    QFETCH(bool, last);
    CMainWndSimBench bench;
    QVERIFY(bench.start());
    CMainWndProbe& w = bench.wnd();
    CTvPmCore& core = bench.core();
    QStringList listNames;
    for (const int iHost : core.m_mapPmInfo.keys())
        if (core.checkPmIsConn(iHost))
            listNames << core.getPmIDN(iHost);
    QVERIFY(listNames.size() > 1);
    w.m_pQActStart->trigger();
    QVERIFY(w.isMeasuring());
    const QString strName = last ? listNames.takeLast() : listNames.takeFirst();
    if (last) {
        // The others go first, with no pass held up.
        CModalCloser closer(answerMeterLink(listNames, true));
        w.slot_disconnectPm();
        QTRY_COMPARE(core.connectedInstrumentCount(1), 1);
        listNames.clear();
    }
    const int iHost = CNaviPane::validHostNamed(&core, strName);
    {
        // A pass held up by a silent instrument, as long as a trace's time-out.
        CMutexHolder pass(w.m_pDataMutex, 5000);
        std::unique_ptr<CModalCloser> pCloser =
            last ? std::make_unique<CModalCloser>(QDialogButtonBox::Yes)
                 : std::make_unique<CModalCloser>(answerMeterLink({strName}, true));
        QElapsedTimer oClock;
        oClock.start();
        w.slot_disconnectPm();
        QVERIFY2(oClock.elapsed() < kLongestPauseMs,
                 qPrintable(QStringLiteral("Disconnect took %1 ms").arg(oClock.elapsed())));
        QVERIFY(!pass.isReleased());
    }
    // Once the pass is over the instrument is given up, and the lists say so.
    QTRY_VERIFY(!core.checkPmIsConn(iHost));
    listNames.sort();
    QTRY_COMPARE(offeredInstruments(w), listNames);
    const QStringList listRows = naviRows(*w.m_pNaviPane);
    QVERIFY(!listRows.filter(strName).isEmpty());
    QVERIFY2(listRows.filter(strName).filter(QStringLiteral("(连接)")).isEmpty(), qPrintable(listRows.join(' ')));
    QCOMPARE(w.isMeasuring(), !last);
}

void TstMainwndStallui::windowOpensWhilePassHeldUp()
{
    CMainWndSimBench bench;
    QVERIFY(bench.start());
    CMainWndProbe& w = bench.wnd();
    CTvPmCore& core = bench.core();
    const auto shownWindows = [] {
        QList<CTvPmShowAll*> list;
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (auto* pWnd = qobject_cast<CTvPmShowAll*>(pTop))
                if (pWnd->isVisible())
                    list << pWnd;
        return list;
    };
    QPointer<CTvPmShowAll> pShown;
    {
        // A pass held up by silent instruments, as long as a trace's time-out.
        CMutexHolder pass(w.m_pDataMutex, 5000);
        QElapsedTimer oClock;
        oClock.start();
        w.slot_openPmsPower();
        QVERIFY2(oClock.elapsed() < kLongestPauseMs, qPrintable(QStringLiteral("opening took %1 ms").arg(oClock.elapsed())));
        QCOMPARE(shownWindows().size(), 1);
        pShown = shownWindows().first();
        // The worker sees it once the pass is over; a second click shows the same window.
        QVERIFY(core.registeredPointer(EGPI_MULTI_PM_WND) == nullptr);
        w.slot_openPmsPower();
        QCOMPARE(shownWindows().size(), 1);
        QVERIFY(!pass.isReleased());
    }
    QTRY_COMPARE(core.registeredPointer(EGPI_MULTI_PM_WND), static_cast<void*>(pShown.data()));
    QCOMPARE(w.m_pShowAll, pShown.data());
    delete pShown.data();
    QVERIFY(core.registeredPointer(EGPI_MULTI_PM_WND) == nullptr);
    QVERIFY(w.m_pShowAll == nullptr);
}

void TstMainwndStallui::windowChangeDuringStall_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("add a readout") << int(CMainWndStallChange::EC_ADD_READOUT);
    QTest::newRow("add a trace") << int(CMainWndStallChange::EC_ADD_TRACE);
    QTest::newRow("add a CCDF") << int(CMainWndStallChange::EC_ADD_CCDF);
    QTest::newRow("add a readout and close it") << int(CMainWndStallChange::EC_ADD_THEN_CLOSE);
    QTest::newRow("close the multi-pulse table") << int(CMainWndStallChange::EC_CLOSE_MULTI_PULSE);
    QTest::newRow("close every instrument's readout") << int(CMainWndStallChange::EC_CLOSE_SHOW_ALL);
    QTest::newRow("close the debug pages") << int(CMainWndStallChange::EC_CLOSE_DEBUG);
}

void TstMainwndStallui::windowChangeDuringStall()
{
    QFETCH(int, change);
    CMainWndStallRig rig;
    QVERIFY2(rig.start(false), qPrintable(rig.sim().errorString()));
    CMainWndProbe& w = rig.wnd();
    CTvPmCore& core = rig.core();
    CMainWndStallChange oChange(rig, static_cast<CMainWndStallChange::EChange>(change));
    QVERIFY(oChange.prepare());
    const int iSlot = CMainWndStallChange::FREE_SLOT;

    // The window shows the change at once, while a pass waits on the
    // silent instruments: the pass holds the data mutex when the change
    // comes (as long as one behind a silent instrument), then meets them.
    bool bAtOnce = false;
    CMutexHolder pass(w.m_pDataMutex, 2500);
    const qint64 iPauseMs = rig.stallWith([&] {
        QVERIFY(!pass.isReleased());
        bAtOnce = oChange.perform();
    });
    QVERIFY2(iPauseMs >= 0, "the stall did not end");
    QVERIFY2(iPauseMs < kLongestPauseMs, qPrintable(QStringLiteral("longest pause %1 ms").arg(iPauseMs)));
    QVERIFY(bAtOnce);

    // The worker's view of the windows follows once the pass is over.
    auto* const apAcqViews = static_cast<CTvPmView* const*>(core.registeredPointer(EGPI_VIEWS));
    if (oChange.addsPane()) {
        QVERIFY(oChange.added() != nullptr);
        QCOMPARE(w.viewAt(iSlot), oChange.added());
        QTRY_COMPARE(apAcqViews[iSlot], oChange.added());
        // And reads it: passes after, the view still in its table.
        const int iPasses = w.m_pAcqData->passCount();
        QTRY_VERIFY(w.m_pAcqData->passCount() > iPasses + 1);
        QCOMPARE(apAcqViews[iSlot], oChange.added());
    } else if (oChange.change() == CMainWndStallChange::EC_ADD_THEN_CLOSE) {
        QTRY_VERIFY(oChange.added() == nullptr);
        QVERIFY(apAcqViews[iSlot] == nullptr);
        QCOMPARE(w.findFreeViewSlot(), iSlot);
    } else {
        QTRY_VERIFY(oChange.closed() == nullptr);
        QVERIFY(core.registeredPointer(oChange.entry()) == nullptr);
    }
    // The windows the rig opened are still read.
    for (int i = 0; i < iSlot; ++i)
        QCOMPARE(apAcqViews[i], w.viewAt(i));
}

QTEST_MAIN(TstMainwndStallui)
#include "tst_mainwnd_stallui.moc"
