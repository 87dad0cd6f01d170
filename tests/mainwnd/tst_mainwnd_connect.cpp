// Connecting instruments through the main window's commands against pmsim:
// Connect with OK and Cancel, connecting again while measuring, a search
// that finds nothing, a search that waits for the acquisition worker, the
// Disconnect command, instruments lost while measuring (connection closed,
// simulator stopped), and USB instruments pulled out and plugged in, also
// while the connect or disconnect dialog is open; instruments on USB alone
// (pmsim's USBTMC devices) found, measured and one pulled out.
#include "CDriverFixture.h"
#include "CFakeSysServices.h"
#include "CFakeUsbMonitor.h"
#include "CTvPmLanConfig.h"
#include "CTvPmMdiArea.h"
#include "CTvPmMeterLink.h"
#include "CTvPmMsgBox.h"
#include "CTvPmView.h"
#include "CUdetect.h"
#include "MainWndTestSupport.h"
#include "VtResources.h"

#include <QAction>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// An instrument's USB interface as the system names it (an accepted vendor).
const QString kUsbName =
    QStringLiteral("\\\\?\\USB#VID_3399&PID_1004#ZK0001#{A5DCBF10-6530-11D2-901F-00C04FB951ED}");

QString fileText(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int searchLines()
{
    return fileText(QStringLiteral("running.log")).count(QStringLiteral("tvMdns_getServer"));
}

// Readout queries of one simulated instrument since the log was last cleared,
// with their times.
QList<QDateTime> fetchTimes(CPmSimulator& sim, const QString& strName)
{
    QList<QDateTime> list;
    for (const SPmSimLogEntry& e : sim.commandLog(strName))
        if (e.strCommand.startsWith(QLatin1String("FETC")))
            list << e.oTime;
    return list;
}

// Longest time between two readout queries of the instrument within the times given.
qint64 longestFetchGap(CPmSimulator& sim, const QString& strName, const QDateTime& from, const QDateTime& to)
{
    QDateTime last = from;
    qint64 iGap = 0;
    for (const QDateTime& t : fetchTimes(sim, strName)) {
        if (t < from || t > to)
            continue;
        iGap = qMax(iGap, last.msecsTo(t));
        last = t;
    }
    return qMax(iGap, last.msecsTo(to));
}

// Leaves the removal box open (so that its lines can be read) and answers
// every other dialog as pAction does, or closes it.
CModalCloser::Action keepLostBox(CMainWndProbe& w, CModalCloser::Action action = {})
{
    return [&w, action](QWidget* pModal) {
        if (pModal == w.m_pMsgBoxLost)
            return true;
        return action ? action(pModal) : false;
    };
}

// The instrument closes its connection after its next reply and takes no new one.
SPmSimMisbehaviour gone()
{
    SPmSimMisbehaviour mis;
    mis.iCloseAfter = 1;
    mis.bRefuseConnections = true;
    return mis;
}

// The instrument still takes commands but no longer answers (a probe times out).
SPmSimMisbehaviour silent()
{
    SPmSimMisbehaviour mis;
    mis.bNoReply = true;
    return mis;
}
} // namespace

class TstMainwndConnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void init();
    void cleanup();
    void connectWithOk_data();
    void connectWithOk();
    void firstConnectCancelled();
    void connectAgainWhileMeasuring();
    void uncheckedInstrumentIsClosed();
    void searchFindingNothing_data();
    void searchFindingNothing();
    void searchWaitsForTheWorker();
    void lostWhileMeasuring();
    void simulatorStopped();
    void disconnectTheOnlyInstrument();
    void disconnectThroughTheDialog_data();
    void disconnectThroughTheDialog();
    void usbPulledOutAndPluggedIn();
    void usbPlugInWithoutFreeRow();
    void usbPlugInDuringConnectDialog();
    void usbPlugOutDuringConnectDialog();
    void usbPlugInDuringDisconnectDialog();
    void usbPlugInDuringLanDialog();
    void usbInstrumentsMeasuredAndPulledOut();

private:
    // Connects the instruments named (all for "*") through the Connect command.
    void connectThrough(const QStringList& listCheck, SMeterLinkSeen* pSeen = nullptr);
    QString name(const QString& strSim) { return m_pBench->core().getPmIDN(m_pBench->hostOf(strSim)); }

    std::unique_ptr<CFakePing> m_pPing;
    std::unique_ptr<CMainWndSimBench> m_pBench;
};

void TstMainwndConnect::init()
{
    // Nothing answers a ping: the LAN instruments come from the VISA search.
    m_pPing = std::make_unique<CFakePing>();
    CFakeUsbMonitor::install();
    m_pBench = std::make_unique<CMainWndSimBench>();
    QVERIFY(m_pBench->startUnconnected(QByteArray(), false));
}

void TstMainwndConnect::cleanup()
{
    m_pBench.reset();
    CFakeUsbMonitor::uninstall();
    m_pPing.reset();
}

void TstMainwndConnect::connectThrough(const QStringList& listCheck, SMeterLinkSeen* pSeen)
{
    CModalCloser closer(answerMeterLink(listCheck, true, pSeen));
    m_pBench->wnd().slot_connectPm();
}

void TstMainwndConnect::connectWithOk_data()
{
    QTest::addColumn<QStringList>("check");
    QTest::addColumn<QStringList>("views");
    // Readouts of measurement 0 in host order, the first one active.
    QTest::newRow("all") << QStringList{"*"}
                         << QStringList{"R314Q-ZKPR014001/0/0", "R313K-ZKPR013001/0/0",
                                        "R304D-ZKPR030401/0/0", "-"};
    // A directional instrument alone: its reverse power beside it.
    QTest::newRow("directional alone")
        << QStringList{"R304D-ZKPR030401"}
        << QStringList{"R304D-ZKPR030401/0/0", "R304D-ZKPR030401/0/1", "-", "-"};
}

void TstMainwndConnect::connectWithOk()
{
    QFETCH(QStringList, check);
    QFETCH(QStringList, views);
    CMainWndProbe& w = m_pBench->wnd();
    QVERIFY(!w.m_pQActStart->isEnabled());
    SMeterLinkSeen seen;
    connectThrough(check, &seen);

    QCOMPARE(seen.iDialogs, 1);
    QCOMPARE(seen.listRows.size(), 3);
    QVERIFY(seen.listPreChecked.isEmpty());
    QCOMPARE(viewTable(w), views);
    QCOMPARE(w.m_pMdiArea->activeSubWindow(), w.subWindowAt(0));
    QVERIFY(w.isMeasuring());
    QVERIFY(w.m_pQActStart->isEnabled());
    QCOMPARE(w.m_pNaviPane->rowCount(), check.contains("*") ? 3 : 1);
    QCOMPARE(searchLines(), 1);
    // The dialog is gone with its command.
    QVERIFY(w.m_pMeterLink == nullptr);
    QTRY_VERIFY(!fetchTimes(m_pBench->sim(), check.contains("*") ? "avg1" : "dir1").isEmpty());
}

void TstMainwndConnect::firstConnectCancelled()
{
    CMainWndProbe& w = m_pBench->wnd();
    CModalCloser closer(answerMeterLink({"*"}, false));
    w.slot_connectPm();
    QCOMPARE(w.m_pNaviPane->rowCount(), 0);
    QCOMPARE(w.core()->connectedInstrumentCount(1), 0);
    for (const int iHost : w.core()->m_mapPmInfo.keys())
        QVERIFY(!w.core()->checkPmIsConn(iHost));
    QVERIFY(!w.isMeasuring());
    QVERIFY(!w.m_pQActStart->isEnabled());
    QCOMPARE(viewTable(w), (QStringList{"-", "-", "-", "-"}));
}

void TstMainwndConnect::connectAgainWhileMeasuring()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    // A trace window of the peak meter's second sensor in the last slot.
    const int iChan2 = m_pBench->chanOf("peak1", 2);
    w.addTraceSubWnd(3, iChan2);
    const QString strSensor = w.core()->getChanIDN(iChan2);
    const QStringList listRows = naviRows(*w.m_pNaviPane);
    QVERIFY(w.isMeasuring());

    // Inside the dialog: every window is bound to its instrument's new host.
    SMeterLinkSeen seen;
    QStringList listBoundWrong;
    CModalCloser closer([&](QWidget* pModal) {
        if (qobject_cast<CTvPmMeterLink*>(pModal) == nullptr)
            return false;
        for (const CTvPmView* pView : w.m_pViews) {
            if (pView == nullptr)
                continue;
            if (w.core()->getPmIDN(pView->m_iHost) != pView->m_strHostIDN ||
                !w.core()->checkPmIsConn(pView->m_iHost))
                listBoundWrong << pView->m_strHostIDN;
        }
        return answerMeterLink({"*"}, false, &seen)(pModal);
    });
    w.slot_connectPm();
    QVERIFY2(listBoundWrong.isEmpty(), qPrintable(listBoundWrong.join(',')));
    QCOMPARE(seen.listPreChecked.size(), 3);

    // Cancel: the same rows, the same windows, still measuring.
    QCOMPARE(naviRows(*w.m_pNaviPane), listRows);
    QCOMPARE(w.viewAt(3)->m_strHostIDN, name("peak1"));
    QCOMPARE(w.viewAt(3)->m_iViewType, int(EPVT_TRACE));
    QCOMPARE(w.viewAt(3)->m_iChan, m_pBench->chanOf("peak1", 2));
    QCOMPARE(w.core()->getChanIDN(w.viewAt(3)->m_iChan), strSensor);
    QVERIFY(w.isMeasuring());
    m_pBench->sim().clearCommandLog();
    QTRY_VERIFY(!fetchTimes(m_pBench->sim(), "dir1").isEmpty());
}

void TstMainwndConnect::uncheckedInstrumentIsClosed()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    const QString strAvg = name("avg1");
    connectThrough({name("peak1"), name("dir1")});
    QVERIFY(!w.core()->checkPmIsConn(m_pBench->hostOf("avg1")));
    QCOMPARE(w.m_pNaviPane->rowCount(), 2);
    QVERIFY(!w.m_pNaviPane->hasPm(strAvg));
    QVERIFY(!viewTable(w).join(',').contains(strAvg));
}

void TstMainwndConnect::searchFindingNothing_data()
{
    QTest::addColumn<bool>("connectedBefore");
    QTest::newRow("nothing configured") << false;
    QTest::newRow("every instrument gone") << true;
}

void TstMainwndConnect::searchFindingNothing()
{
    QFETCH(bool, connectedBefore);
    CMainWndProbe& w = m_pBench->wnd();
    if (connectedBefore) {
        connectThrough({"*"});
        m_pBench->simFixture().stop();
    } else {
        QVERIFY(m_pBench->simFixture().writeConf({}));
    }
    const int iLines = searchLines();
    CModalCloser closer(QDialogButtonBox::Ok);
    w.slot_connectPm();
    QCOMPARE(closer.boxes(), QStringList{QString::fromUtf8("设备连接|当前没有可用的设备...")});
    QCOMPARE(searchLines(), iLines + 1);
    QVERIFY(w.m_pMsgBoxNoPm == nullptr);
    // Nothing stays that would address an instrument the search closed.
    QCOMPARE(viewTable(w), (QStringList{"-", "-", "-", "-"}));
    QCOMPARE(w.core()->connectedInstrumentCount(1), 0);
    QVERIFY(!w.isMeasuring());
    QVERIFY(!w.m_pQActStart->isEnabled());
    for (const QString& strRow : naviRows(*w.m_pNaviPane))
        QVERIFY2(strRow.endsWith(QString::fromUtf8("(断开)")), qPrintable(strRow));
}

void TstMainwndConnect::searchWaitsForTheWorker()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    // A slow instrument keeps each pass busy for a while.
    SPmSimMisbehaviour slow;
    slow.iReplyDelayMs = 300;
    QVERIFY(m_pBench->sim().setMisbehaviour("avg1", slow));
    // A pass has met the delay: a readout of avg1 asked after it was set.
    m_pBench->sim().clearCommandLog();
    QTRY_VERIFY_WITH_TIMEOUT(!fetchTimes(m_pBench->sim(), "avg1").isEmpty(), 5000);
    m_pBench->sim().clearCommandLog();
    QTRY_VERIFY(!fetchTimes(m_pBench->sim(), "peak1").isEmpty());

    // What the simulated instruments heard up to the dialog, in order.
    QStringList listHeard;
    CModalCloser closer([&](QWidget* pModal) {
        if (qobject_cast<CTvPmMeterLink*>(pModal) != nullptr && listHeard.isEmpty())
            for (const SPmSimLogEntry& e : m_pBench->sim().commandLog())
                listHeard << e.strCommand;
        return answerMeterLink({"*"}, false)(pModal);
    });
    w.slot_connectPm();
    const int iFirstIdn = listHeard.indexOf("*IDN?");
    QVERIFY(iFirstIdn > 0);
    // No readout query of a pass reaches an instrument once the search has begun.
    for (int i = iFirstIdn; i < listHeard.size(); ++i)
        QVERIFY2(!listHeard.at(i).startsWith("FETC"), qPrintable(listHeard.mid(iFirstIdn).join(" ")));
    m_pBench->sim().clearMisbehaviour("avg1");
}

void TstMainwndConnect::lostWhileMeasuring()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    QVERIFY(w.isMeasuring());
    CModalCloser closer(keepLostBox(w));
    const QString strPeak = name("peak1");
    const QString strAvg = name("avg1");

    QVERIFY(m_pBench->sim().setMisbehaviour("peak1", gone()));
    const QDateTime lost = QDateTime::currentDateTime();
    QTRY_VERIFY(w.m_pMsgBoxLost != nullptr);
    QCOMPARE(w.m_pMsgBoxLost->text(), QString::fromUtf8("设备(%1)已断开").arg(strPeak));
    QCOMPARE(viewTable(w), (QStringList{"-", strAvg + "/0/0", name("dir1") + "/0/0", "-"}));
    QVERIFY(w.m_pNaviPane->rowText(0).endsWith(QString::fromUtf8("(断开)")));
    QVERIFY(w.isMeasuring());
    // The others go on being measured without a pause longer than a VISA
    // time-out: watched until each has been read 1.5 s after the loss.
    auto readSinceLoss = [&](const char* pszName) {
        const QList<QDateTime> list = fetchTimes(m_pBench->sim(), pszName);
        return !list.isEmpty() && lost.msecsTo(list.last()) >= 1500;
    };
    QTRY_VERIFY_WITH_TIMEOUT(readSinceLoss("avg1") && readSinceLoss("dir1"), 10000);
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(longestFetchGap(m_pBench->sim(), "avg1", lost.addMSecs(-500), now) < 2000);
    QVERIFY(longestFetchGap(m_pBench->sim(), "dir1", lost.addMSecs(-500), now) < 2000);

    // The USB detector's report of the same loss adds nothing.
    CFakeUsbMonitor::last()->plugOut(kUsbName);
    QCoreApplication::processEvents();
    QCOMPARE(w.m_pMsgBoxLost->text().count(strPeak), 1);

    // A second loss: a second line in the same box.
    QPointer<CTvPmMsgBox> pBox = w.m_pMsgBoxLost;
    QVERIFY(m_pBench->sim().setMisbehaviour("avg1", gone()));
    QTRY_VERIFY(w.m_pMsgBoxLost->text().contains(strAvg));
    QCOMPARE(w.m_pMsgBoxLost, pBox.data());
    QCOMPARE(w.m_pMsgBoxLost->text().split('\n').size(), 2);
    QVERIFY(w.isMeasuring());
    // The last one stops the cycle.
    QVERIFY(m_pBench->sim().setMisbehaviour("dir1", gone()));
    QTRY_VERIFY(!w.isMeasuring());
    QCOMPARE(w.m_pMsgBoxLost->text().split('\n').size(), 3);
    QCOMPARE(viewTable(w), (QStringList{"-", "-", "-", "-"}));
}

void TstMainwndConnect::simulatorStopped()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    CModalCloser closer(keepLostBox(w));
    m_pBench->simFixture().stop();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isMeasuring(), 15000);
    QTRY_COMPARE(w.m_pMsgBoxLost->text().split('\n').size(), 3);
    for (const char* pszSim : {"peak1", "avg1", "dir1"})
        QCOMPARE(w.m_pMsgBoxLost->text().count(name(pszSim)), 1);
    QCOMPARE(viewTable(w), (QStringList{"-", "-", "-", "-"}));
}

void TstMainwndConnect::disconnectTheOnlyInstrument()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"R313K-ZKPR013001"});
    {
        CModalCloser closer(QDialogButtonBox::No);
        w.slot_disconnectPm();
        QCOMPARE(closer.boxes(), QStringList{QString::fromUtf8("警告|是否断开设备连接？")});
    }
    QVERIFY(w.core()->checkPmIsConn(m_pBench->hostOf("avg1")));
    QVERIFY(w.isMeasuring());
    CModalCloser closer(QDialogButtonBox::Yes);
    w.slot_disconnectPm();
    QVERIFY(!w.core()->checkPmIsConn(m_pBench->hostOf("avg1")));
    QVERIFY(!w.isMeasuring());
    QVERIFY(!w.m_pQActStart->isEnabled());
    QCOMPARE(viewTable(w), (QStringList{"-", "-", "-", "-"}));
}

void TstMainwndConnect::disconnectThroughTheDialog_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("measuring");
    QTest::newRow("OK while measuring") << true << true;
    QTest::newRow("OK while stopped") << true << false;
    QTest::newRow("Cancel while measuring") << false << true;
}

void TstMainwndConnect::disconnectThroughTheDialog()
{
    QFETCH(bool, ok);
    QFETCH(bool, measuring);
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    if (!measuring)
        w.stopMeasuring();
    SMeterLinkSeen seen;
    CModalCloser closer(keepLostBox(w, answerMeterLink({name("peak1")}, ok, &seen)));
    w.slot_disconnectPm();
    QCOMPARE(seen.listRows.size(), 3);
    QVERIFY(seen.listPreChecked.isEmpty());
    QCOMPARE(w.core()->checkPmIsConn(m_pBench->hostOf("peak1")), !ok);
    QCOMPARE(w.isMeasuring(), measuring);
    QVERIFY(w.m_pQActStart->isEnabled());
    if (ok)
        QCOMPARE(w.m_pMsgBoxLost->text(), QString::fromUtf8("设备(%1)已断开").arg(name("peak1")));
    QCOMPARE(viewTable(w).join(',').contains(name("peak1")), !ok);
}

void TstMainwndConnect::usbPulledOutAndPluggedIn()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    // Only the detector notices: measurement is stopped.
    w.stopMeasuring();
    w.addDigitSubWnd(3, m_pBench->hostOf("avg1"), 2);
    const QStringList listRows = naviRows(*w.m_pNaviPane);
    CModalCloser closer(keepLostBox(w));
    QVERIFY(m_pBench->sim().setMisbehaviour("peak1", silent()));
    CFakeUsbMonitor::last()->plugOut(kUsbName);
    QTRY_VERIFY_WITH_TIMEOUT(w.m_pMsgBoxLost != nullptr, 10000);
    QCOMPARE(w.m_pMsgBoxLost->text(), QString::fromUtf8("设备(%1)已断开").arg(name("peak1")));
    QVERIFY(w.m_pNaviPane->rowText(0).endsWith(QString::fromUtf8("(断开)")));
    QCOMPARE(viewTable(w).at(0), QString("-"));

    // Back again: to its old row, with a new readout; the other windows keep
    // their instruments.
    m_pBench->sim().clearMisbehaviour("peak1");
    CFakeUsbMonitor::last()->plugIn(kUsbName);
    QTRY_VERIFY(w.isMeasuring());
    QCOMPARE(naviRows(*w.m_pNaviPane), listRows);
    QCOMPARE(viewTable(w), (QStringList{name("peak1") + "/0/0", name("avg1") + "/0/0", name("dir1") + "/0/0",
                                        name("avg1") + "/0/2"}));
    for (const CTvPmView* pView : w.m_pViews)
        QCOMPARE(w.core()->getPmIDN(pView->m_iHost), pView->m_strHostIDN);
    QVERIFY(w.m_pMsgBoxLost == nullptr);
}

void TstMainwndConnect::usbPlugInWithoutFreeRow()
{
    connectThrough({"*"});
    const int iLines = searchLines();
    m_pBench->sim().clearCommandLog();
    QSignalSpy plugged(m_pBench->wnd().m_pUdetect, &CUdetect::signal_usbPmPlugIn);
    CFakeUsbMonitor::last()->plugIn(kUsbName);
    QTRY_COMPARE(plugged.count(), 1);
    QCoreApplication::processEvents(); // the window's queued handler
    QCOMPARE(searchLines(), iLines);
    QVERIFY(!m_pBench->sim().commands().contains("*IDN?"));
}

void TstMainwndConnect::usbPlugInDuringConnectDialog()
{
    CMainWndProbe& w = m_pBench->wnd();
    CPmSimFixture& fix = m_pBench->simFixture();
    QVERIFY(fix.writeConf({fix.instr("peak1"), fix.instr("avg1")}));
    QList<QStringList> listSeen;
    QList<CTvPmMeterLink*> listDialogs;
    CModalCloser closer([&](QWidget* pModal) {
        auto* pDlg = qobject_cast<CTvPmMeterLink*>(pModal);
        if (pDlg == nullptr)
            return false;
        // Disabled while the search it asked for runs (its pings let events
        // through): left alone until it is back.
        if (!pDlg->isEnabled())
            return true;
        const QStringList listRows = meterLinkRows(pDlg);
        if (listSeen.isEmpty() || listSeen.last() != listRows) {
            listSeen << listRows;
            listDialogs << pDlg;
        }
        if (listSeen.size() == 1 && listRows.size() == 2) {
            // A third instrument arrives while the user chooses.
            fix.writeConf({fix.instr("peak1"), fix.instr("avg1"), fix.instr("dir1")});
            CFakeUsbMonitor::last()->plugIn(kUsbName);
            return true;
        }
        if (listRows.size() == 3)
            return answerMeterLink({"*"}, true)(pModal);
        return true;
    });
    w.slot_connectPm();
    QCOMPARE(listSeen.size(), 2);
    QCOMPARE(listSeen.at(1).mid(0, 2), listSeen.at(0));
    // One dialog throughout.
    QCOMPARE(listDialogs.at(0), listDialogs.at(1));
    QCOMPARE(w.m_pNaviPane->rowCount(), 3);
    QVERIFY(w.isMeasuring());
}

void TstMainwndConnect::usbPlugOutDuringConnectDialog()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    QPointer<CTvPmMeterLink> pDialog;
    CModalCloser closer(keepLostBox(w, [&](QWidget* pModal) {
        auto* pDlg = qobject_cast<CTvPmMeterLink*>(pModal);
        if (pDlg == nullptr || pDialog)
            return pDlg != nullptr;
        // Pulled out while the user chooses: the dialog ends as after Cancel.
        pDialog = pDlg;
        m_pBench->sim().setMisbehaviour("peak1", silent());
        CFakeUsbMonitor::last()->plugOut(kUsbName);
        return true;
    }));
    w.slot_connectPm();
    QVERIFY(pDialog.isNull());
    QVERIFY(w.m_pMeterLink == nullptr);
    QCOMPARE(w.m_pMsgBoxLost->text(), QString::fromUtf8("设备(%1)已断开").arg(name("peak1")));
    QVERIFY(w.core()->checkPmIsConn(m_pBench->hostOf("avg1")));
    QVERIFY(w.core()->checkPmIsConn(m_pBench->hostOf("dir1")));
    // It measured before: it measures again.
    QVERIFY(w.isMeasuring());
}

void TstMainwndConnect::usbPlugInDuringDisconnectDialog()
{
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    int iDialogs = 0;
    CModalCloser closer(keepLostBox(w, [&](QWidget* pModal) {
        auto* pDlg = qobject_cast<CTvPmMeterLink*>(pModal);
        if (pDlg == nullptr)
            return false;
        if (iDialogs++ == 0) {
            m_pBench->sim().clearMisbehaviour("peak1");
            CFakeUsbMonitor::last()->plugIn(kUsbName);
        }
        return true;
    }));
    QVERIFY(m_pBench->sim().setMisbehaviour("peak1", gone()));
    QTRY_VERIFY(w.m_pMsgBoxLost != nullptr);
    w.slot_disconnectPm();
    // The disconnect ended as after Cancel; the instrument came back after it.
    QTRY_VERIFY(w.core()->checkPmIsConn(CNaviPane::validHostNamed(w.core(), name("peak1"))));
    QCOMPARE(w.core()->connectedInstrumentCount(1), 3);
    QVERIFY(w.isMeasuring());
}

void TstMainwndConnect::usbPlugInDuringLanDialog()
{
    // The LAN dialog writes to instruments by their numbers: the search a
    // plug-in runs, which numbers them anew, waits until the dialog has ended.
    CMainWndProbe& w = m_pBench->wnd();
    connectThrough({"*"});
    bool bSearchedUnderDialog = true;
    CModalCloser closer(keepLostBox(w, [&](QWidget* pModal) {
        auto* pDlg = qobject_cast<CTvPmLanConfig*>(pModal);
        if (pDlg == nullptr)
            return false;
        m_pBench->sim().clearMisbehaviour("peak1");
        QSignalSpy plugged(w.m_pUdetect, &CUdetect::signal_usbPmPlugIn);
        CFakeUsbMonitor::last()->plugIn(kUsbName);
        QTest::qWaitFor([&plugged] { return plugged.count() == 1; }, 5000);
        QCoreApplication::processEvents(); // the window's queued handler
        bSearchedUnderDialog = w.core()->checkPmIsConn(CNaviPane::validHostNamed(w.core(), name("peak1")));
        pDlg->reject();
        return true;
    }));
    QVERIFY(m_pBench->sim().setMisbehaviour("peak1", gone()));
    QTRY_VERIFY(w.m_pMsgBoxLost != nullptr);
    w.slot_configLan();
    QVERIFY(!bSearchedUnderDialog);
    // Handled once the dialog had ended.
    QTRY_VERIFY(w.core()->checkPmIsConn(CNaviPane::validHostNamed(w.core(), name("peak1"))));
    QCOMPARE(w.core()->connectedInstrumentCount(1), 3);
    QVERIFY(w.isMeasuring());
}

void TstMainwndConnect::usbInstrumentsMeasuredAndPulledOut()
{
    // The instruments served as USBTMC devices, and nothing for the LAN search.
    m_pBench = std::make_unique<CMainWndSimBench>();
    m_pBench->simFixture().setUsbtmc(true);
    QVERIFY(m_pBench->startUnconnected(QByteArray(), false));
    QVERIFY(m_pBench->simFixture().writeConf({}));
    CMainWndProbe& w = m_pBench->wnd();
    SMeterLinkSeen seen;
    connectThrough({"*"}, &seen);
    QCOMPARE(seen.listRows.size(), 3);
    QVERIFY(w.isMeasuring());
    for (const QString& strSim : m_pBench->sim().instrumentNames())
        QCOMPARE(w.core()->m_mapPmInfo.value(m_pBench->hostOf(strSim)).iRemoteWay, int(ERW_USB));
    QCOMPARE(viewTable(w), (QStringList{name("peak1") + "/0/0", name("avg1") + "/0/0", name("dir1") + "/0/0", "-"}));
    QTRY_VERIFY(!fetchTimes(m_pBench->sim(), "avg1").isEmpty());
    QCOMPARE(m_pBench->sim().commandLog("avg1").constLast().strTransport, QStringLiteral("USBTMC"));

    // Pulled out: the detector's removal scan finds it gone.
    w.stopMeasuring();
    CModalCloser closer(keepLostBox(w));
    QVERIFY(m_pBench->sim().unplugUsb("peak1"));
    CFakeUsbMonitor::last()->plugOut(kUsbName);
    QTRY_VERIFY_WITH_TIMEOUT(w.m_pMsgBoxLost != nullptr, 10000);
    QCOMPARE(w.m_pMsgBoxLost->text(), QString::fromUtf8("设备(%1)已断开").arg(name("peak1")));
    QVERIFY(w.m_pNaviPane->rowText(0).endsWith(QString::fromUtf8("(断开)")));
    QCOMPARE(viewTable(w), (QStringList{"-", name("avg1") + "/0/0", name("dir1") + "/0/0", "-"}));
}

QTEST_MAIN(TstMainwndConnect)
#include "tst_mainwnd_connect.moc"
