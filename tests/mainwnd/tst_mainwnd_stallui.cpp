// The main window measuring the instruments of a pmsim process that hangs
// (SIGSTOP) until the worker examines the first time-out, with a readout, a
// pulse trace and a CCDF window open: whatever the user does meanwhile, the
// window's event loop never pauses long, and once the instruments answer
// again the window shows what they hold. And Connect, when the search finds
// LAN addresses that take a connection and never answer: the window answers
// meanwhile, and the opens do not add up. And a window the worker fills,
// opened while a pass holds the data mutex: shown at once. And measurement
// windows added and closed, the windows the worker fills closed, during a
// stall: at once, and the worker follows once its pass is over.

#include "CFakeSysServices.h"
#include "CFakeUsbMonitor.h"
#include "CMainWndStallRig.h"
#include "CModalCloser.h"
#include "CMutexHolder.h"
#include "CTvPmAccessCodes.h"
#include "CTvPmAcqData.h"
#include "CTvPmDebug.h"
#include "CTvPmCore.h"
#include "CTvPmDBLSpin.h"
#include "CTvPmParamPulses.h"
#include "CTvPmServiceAccess.h"
#include "CTvPmView.h"
#include "CTvPmMsgBox.h"
#include "CTvPmShowAll.h"
#include "VtResources.h"

#include <QAction>
#include <QApplication>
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

QString fileText(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What the user does to the windows during a stall.
enum EWindowChange
{
    EWC_ADD_READOUT,
    EWC_ADD_TRACE,
    EWC_ADD_CCDF,
    EWC_ADD_THEN_CLOSE,   // a readout added and closed before the pass is over
    EWC_CLOSE_MULTI_PULSE, // the multi-pulse table
    EWC_CLOSE_SHOW_ALL,    // every instrument's readout
    EWC_CLOSE_DEBUG        // the debug pages
};
// The slot the stall rig leaves free.
constexpr int kFreeSlot = 3;
const char* const kDebugCode = "dbg12345";

// Opens the debug pages through the service login, of the first instrument
// of listHosts that has them.
bool openDebugPages(CMainWndProbe& w, const QList<int>& listHosts)
{
    CTvPmAccessCodes::resetTries();
    if (!CTvPmAccessCodes::setCode(EAC_DEFAULT_PASSWORD, QLatin1String(kDebugCode)))
        return false;
    for (const int iHost : listHosts) {
        w.m_iCurHost = iHost;
        bool bSeen = false;
        CModalCloser closer(answerLogin(QLatin1String(kDebugCode), &bSeen));
        w.slot_openAdvanFunc();
        if (w.serviceAccess()->debugPanel() != nullptr)
            return true;
    }
    return false;
}

// Opens the multi-pulse table of the trace's channel (a pulse channel in
// normal mode with a trigger).
bool openMultiPulse(CMainWndProbe& w, int iTraceChan)
{
    CTvPmCore& c = *w.core();
    const int iHost = c.chan2host(iTraceChan);
    w.m_iCurHost = iHost;
    for (const int iChan : {iTraceChan, c.getHostCurChan(iHost)}) {
        QMutexLocker lock(w.m_pDataMutex);
        if (c.getSettsValue_INT(ESI_CHAN_DET_MODE, iHost, iChan, 0) != 1)
            c.setSettsValue(ESI_CHAN_DET_MODE, 1, iHost, iChan, 0);
        if (c.getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0) == 0)
            c.setSettsValue(ESI_TRIG_METHOD, 1, iHost, iChan, 0);
    }
    w.slot_openMultiPulse();
    return w.m_pParamPulses != nullptr;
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
    QTest::newRow("add a readout") << int(EWC_ADD_READOUT);
    QTest::newRow("add a trace") << int(EWC_ADD_TRACE);
    QTest::newRow("add a CCDF") << int(EWC_ADD_CCDF);
    QTest::newRow("add a readout and close it") << int(EWC_ADD_THEN_CLOSE);
    QTest::newRow("close the multi-pulse table") << int(EWC_CLOSE_MULTI_PULSE);
    QTest::newRow("close every instrument's readout") << int(EWC_CLOSE_SHOW_ALL);
    QTest::newRow("close the debug pages") << int(EWC_CLOSE_DEBUG);
}

void TstMainwndStallui::windowChangeDuringStall()
{
    QFETCH(int, change);
    CMainWndStallRig rig;
    QVERIFY2(rig.start(false), qPrintable(rig.sim().errorString()));
    CMainWndProbe& w = rig.wnd();
    CTvPmCore& core = rig.core();
    QVERIFY(w.viewAt(1) != nullptr && w.viewAt(kFreeSlot) == nullptr);
    const int iTraceChan = w.viewAt(1)->m_iChan;

    // A window the worker fills, open and seen by it before the stall.
    EGlobalPtrIdx eEntry = EGPI_VIEWS;
    QPointer<QWidget> pWnd;
    if (change == EWC_CLOSE_MULTI_PULSE) {
        QVERIFY(openMultiPulse(w, iTraceChan));
        eEntry = EGPI_MULTI_PULSE_WND;
        pWnd = w.m_pParamPulses;
    } else if (change == EWC_CLOSE_SHOW_ALL) {
        w.slot_openPmsPower();
        eEntry = EGPI_MULTI_PM_WND;
        pWnd = w.m_pShowAll;
    } else if (change == EWC_CLOSE_DEBUG) {
        QVERIFY(openDebugPages(w, rig.hosts()));
        eEntry = EGPI_DEBUG_WND;
        pWnd = w.serviceAccess()->debugPanel();
    }
    if (change == EWC_ADD_TRACE) {
        // The channel's trigger back to continuous (the CCDF pane had it
        // free-running): the new pane changes no setting of the instrument,
        // which the window would ask of the silent instrument itself.
        w.deleteViewAt(2);
        w.m_pSettings->setCurrentChan(iTraceChan);
        w.m_pSettings->openTrace(iTraceChan);
        QVERIFY(w.viewAt(2) == nullptr);
    }
    if (eEntry != EGPI_VIEWS) {
        QVERIFY(!pWnd.isNull());
        QTRY_COMPARE(core.registeredPointer(eEntry), static_cast<void*>(pWnd.data()));
    }

    // The window shows the change at once, while a pass waits on the
    // silent instruments: the pass holds the data mutex when the change
    // comes (as long as one behind a silent instrument), then meets them.
    bool bAtOnce = false;
    QPointer<CTvPmView> pAdded;
    CMutexHolder pass(w.m_pDataMutex, 2500);
    const qint64 iPauseMs = rig.stallWith([&] {
        QVERIFY(!pass.isReleased());
        switch (change) {
        case EWC_ADD_READOUT:
            w.addDigitSubWnd(kFreeSlot, rig.readoutHost(), 0);
            break;
        case EWC_ADD_TRACE:
            w.addTraceSubWnd(kFreeSlot, iTraceChan);
            break;
        case EWC_ADD_CCDF:
            w.addCCDFSubWnd(kFreeSlot, iTraceChan);
            break;
        case EWC_ADD_THEN_CLOSE:
            w.addDigitSubWnd(kFreeSlot, rig.readoutHost(), 0);
            pAdded = w.viewAt(kFreeSlot);
            w.deleteViewAt(kFreeSlot);

            bAtOnce = !pAdded.isNull() && !pAdded->isVisible() && w.subWindowAt(kFreeSlot) == nullptr &&
                      w.findFreeViewSlot() == kFreeSlot;
            return;
        default:
            pWnd->close();
            bAtOnce = !pWnd.isNull() && !pWnd->isVisible();
            return;
        }
        pAdded = w.viewAt(kFreeSlot);
        // Shown, and the slot is taken: a second add does not get it.
        bAtOnce = !pAdded.isNull() && w.subWindowAt(kFreeSlot) != nullptr && w.findFreeViewSlot() != kFreeSlot;
    });
    QVERIFY2(iPauseMs >= 0, "the stall did not end");
    QVERIFY2(iPauseMs < kLongestPauseMs, qPrintable(QStringLiteral("longest pause %1 ms").arg(iPauseMs)));
    QVERIFY(bAtOnce);

    // The worker's view of the windows follows once the pass is over.
    auto* const apAcqViews = static_cast<CTvPmView* const*>(core.registeredPointer(EGPI_VIEWS));
    switch (change) {
    case EWC_ADD_READOUT:
    case EWC_ADD_TRACE:
    case EWC_ADD_CCDF: {
        QVERIFY(!pAdded.isNull());
        QCOMPARE(w.viewAt(kFreeSlot), pAdded.data());
        QTRY_COMPARE(apAcqViews[kFreeSlot], pAdded.data());
        // And reads it: a pass after, the view still in its table.
        const int iPasses = w.m_pAcqData->passCount();
        QTRY_VERIFY(w.m_pAcqData->passCount() > iPasses + 1);
        QCOMPARE(apAcqViews[kFreeSlot], pAdded.data());
        break;
    }
    case EWC_ADD_THEN_CLOSE:
        QTRY_VERIFY(pAdded.isNull());
        QVERIFY(apAcqViews[kFreeSlot] == nullptr);
        QCOMPARE(w.findFreeViewSlot(), kFreeSlot);
        break;
    default:
        QTRY_VERIFY(pWnd.isNull());
        QVERIFY(core.registeredPointer(eEntry) == nullptr);
        break;
    }
    // The windows the rig opened are still read.
    for (int i = 0; i < kFreeSlot; ++i)
        QCOMPARE(apAcqViews[i], w.viewAt(i));
}

QTEST_MAIN(TstMainwndStallui)
#include "tst_mainwnd_stallui.moc"
