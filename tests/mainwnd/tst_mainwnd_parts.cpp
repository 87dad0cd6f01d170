// The parts the main window builds in their places: the settings container
// and the parameter table in their docks, the LAN auto-find and firmware
// upgrade workers on their threads (the upgrade started by the main window's
// signal runs there), USB plug events from the system's monitor through the
// detector, device-change messages of the window going to the detector, and
// a language change reaching the panes.
#include "CFakeUsbMonitor.h"
#include "CSettings.h"
#include "CTvPmDock.h"
#include "CTvPmLanAutoFind.h"
#include "CTvPmParams.h"
#include "CTvPmUpgrade.h"
#include "CUdetect.h"
#include "MainWndTestSupport.h"
#include "TempWorkDir.h"
#include "TvSysDeviceChange.h"
#include "VtResources.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {
// Makes inherited members public for the tests. Nothing is overridden, so the tests see the
// window's own objects and behaviour.
class CPartsProbe : public CMainWndProbe
{
public:
    using CMainWndVar::m_pLanAutoFind;
    using CMainWndVar::m_pLanThread;
    using CMainWndVar::m_pUdetect;
    using CMainWndVar::m_pUpgrade;
    using CMainWndVar::m_pUpgradeThread;
    using CMainWndVar::nativeEvent;
};

// A device path as the monitor reports it, with just the vendor id left open: "04B4" gives a name
// containing "USB#VID_04B4&PID_1004".
QString usbName(const QString& strVid)
{
    return QStringLiteral("\\\\?\\USB#VID_%1&PID_1004#ZK0001#{A5DCBF10-6530-11D2-901F-00C04FB951ED}")
        .arg(strVid);
}
} // namespace

// Each test builds its window as a local variable, because some have to prepare things before the
// window is constructed. The window is therefore gone before cleanup() takes away the monitor and
// the directory.
class TstMainwndParts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void init() { m_pDir = std::make_unique<TempWorkDir>(); }
    void cleanup()
    {
        // Runs after every test, also after those that installed no fake monitor.
        CFakeUsbMonitor::uninstall();
        vtInstallLanguage(0);
        m_pDir.reset();
    }
    void docksHoldThePanes();
    void workersOnTheirThreads();
    void upgradeRunsOnItsThread();
    void usbPlugEventsReachTheDetector_data();
    void usbPlugEventsReachTheDetector();
    void deviceChangeMessagesGoToTheDetector_data();
    void deviceChangeMessagesGoToTheDetector();
    void languageReachesThePanes();

private:
    std::unique_ptr<TempWorkDir> m_pDir;
};

void TstMainwndParts::docksHoldThePanes()
{
    CPartsProbe w;
    // The casts are there because QCOMPARE wants the same type on both sides.
    QCOMPARE(w.m_pDockSetts->scrollArea()->widget(), static_cast<QWidget*>(w.m_pSettings));
    QCOMPARE(w.m_pDockParams->scrollArea()->widget(), static_cast<QWidget*>(w.m_pParams));
    QVERIFY(w.m_pDockParams->isAncestorOf(w.m_pParams));
    QVERIFY(w.m_pDockSetts->isAncestorOf(w.m_pSettings));
}

// Checks where each worker lives and who owns it, then that stopping ends both threads and deletes
// both workers while the window still exists.
void TstMainwndParts::workersOnTheirThreads()
{
    CPartsProbe w;
    QVERIFY(w.m_pLanThread->isRunning());
    QCOMPARE(w.m_pLanThread->objectName(), QString("lan-autofind"));
    QCOMPARE(w.m_pLanAutoFind->thread(), w.m_pLanThread);
    // Qt refuses to move an object with a parent to another thread, so the worker must have none;
    // its deletion has to be arranged separately.
    QVERIFY(w.m_pLanAutoFind->parent() == nullptr);
    QVERIFY(w.m_pUpgradeThread->isRunning());
    QCOMPARE(w.m_pUpgradeThread->objectName(), QString("upgrade"));
    QCOMPARE(w.m_pUpgrade->thread(), w.m_pUpgradeThread);
    for (QThread* pThread : {w.m_pLanThread, w.m_pUpgradeThread}) {
        QCOMPARE(pThread->parent(), static_cast<QObject*>(&w));
        QCOMPARE(pThread->priority(), QThread::InheritPriority);
    }
    // The detector is a thread only by its class; it runs on the GUI thread.
    QCOMPARE(w.m_pUdetect->thread(), QThread::currentThread());
    QCOMPARE(w.m_pUdetect->parent(), static_cast<QObject*>(&w));

    // A QPointer turns null when its object is destroyed, which the window's plain pointers would
    // not show.
    QPointer<QObject> pLan = w.m_pLanAutoFind;
    QPointer<QObject> pUpgrade = w.m_pUpgrade;
    w.stopWorkersAndTools();
    // The threads must have ended when the call returns, whereas the deletion of the workers may
    // take a little longer and is waited for.
    QVERIFY(w.m_pLanThread->isFinished() && w.m_pUpgradeThread->isFinished());
    QTRY_VERIFY(pLan.isNull() && pUpgrade.isNull());
}

void TstMainwndParts::upgradeRunsOnItsThread()
{
    CPartsProbe w;
    // Nothing prepared: the download fails at once, on the worker's thread.
    emit w.signal_startUpgrade();
    // The result is set on another thread, so it is polled while events are processed; a value
    // above 0 is the expected failure.
    QTRY_VERIFY(w.m_pUpgrade->result() > 0);
}

void TstMainwndParts::usbPlugEventsReachTheDetector_data()
{
    QTest::addColumn<QString>("vid");
    QTest::addColumn<int>("plugIns");
    QTest::newRow("instrument vendor") << "04B4" << 1;
    QTest::newRow("second instrument vendor") << "3399" << 1;
    QTest::newRow("other vendor") << "1234" << 0;
}

void TstMainwndParts::usbPlugEventsReachTheDetector()
{
    QFETCH(QString, vid);
    QFETCH(int, plugIns);
    // Must come before the window is built, as the detector gets its monitor during construction;
    // last() then returns that one.
    CFakeUsbMonitor::install();
    CPartsProbe w;
    CFakeUsbMonitor* pMonitor = CFakeUsbMonitor::last();
    QVERIFY(pMonitor != nullptr);
    QVERIFY(pMonitor->isStarted());
    // As a child of the detector, the monitor is destroyed together with it.
    QCOMPARE(pMonitor->parent(), static_cast<QObject*>(w.m_pUdetect));
    QSignalSpy spy(w.m_pUdetect, &CUdetect::signal_usbPmPlugIn);
    pMonitor->plugIn(usbName(vid));
    // Counted without waiting, so the detector has to emit within plugIn(). For the other vendor
    // the event must end in the detector without a signal.
    QCOMPARE(spy.count(), plugIns);
}

void TstMainwndParts::deviceChangeMessagesGoToTheDetector_data()
{
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<bool>("handled");
    QTest::newRow("device change") << QByteArray(TvSysDev::MESSAGE_TYPE) << true;
    QTest::newRow("an X event") << QByteArray("xcb_generic_event_t") << false;
}

// Both cases pass the same message and differ just in the event type, so the type alone must make
// the window leave the message unhandled.
void TstMainwndParts::deviceChangeMessagesGoToTheDetector()
{
    QFETCH(QByteArray, eventType);
    QFETCH(bool, handled);
    CPartsProbe w;
    CTvSysDeviceMessage msg(TvSysDev::DBT_DEVNODES_CHANGED);
    // Starts at a value that neither case expects, so the check below shows that the result was
    // written in both: 1 when handled, 0 when not.
    long lResult = -1;
    QCOMPARE(w.nativeEvent(eventType, msg.message(), &lResult), handled);
    QCOMPARE(lResult, handled ? 1L : 0L);
}

void TstMainwndParts::languageReachesThePanes()
{
    CPartsProbe w;
    // Searches all labels below the settings container for the exact text, so the test need not
    // know which pane holds it.
    auto findLabel = [&w](const QString& strText) {
        for (QLabel* pLabel : w.m_pSettings->findChildren<QLabel*>())
            if (pLabel->text() == strText)
                return true;
        return false;
    };
    QVERIFY(findLabel(QString::fromUtf8("设备选择:")));
    // Taken before the switch, since the caption is checked only for having changed, not for a
    // certain wording.
    const QString strCaption = w.m_pParams->captionText(0, 0);
    QVERIFY(vtInstallLanguage(1));
    // Installing the language is followed by this call, which passes the change on to the settings
    // and the parameter table; cleanup() restores the language.
    w.retranslateTexts();
    QVERIFY(findLabel(QString("Device Select:")));
    QVERIFY(w.m_pParams->captionText(0, 0) != strCaption);
}

QTEST_MAIN(TstMainwndParts)
#include "tst_mainwnd_parts.moc"
