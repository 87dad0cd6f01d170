// USB plug detection: which device-change messages count, the vendor filter
// on the device interface name, and the removal scan that reports exactly the
// connected instruments that stopped answering and have a row in the list.
// Devices come and go through a fake USB monitor; instruments are scripted
// loopback servers entered into the core's table.

#include "CDrvTestBench.h"
#include "CFakeUsbMonitor.h"
#include "CScriptedScpiServer.h"
#include "CTvPmCore.h"
#include "CUdetect.h"
#include "TempWorkDir.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Chans = QList<QPair<int, int>>;

namespace {

// Builds a device interface name around a vendor id. The id goes in exactly as given, so its
// letter case and any bad digit survive, and the prefix is the upper-case "VID_" unless a row
// replaces it.
QString usbName(const QString& vid)
{
    return QStringLiteral("\\\\?\\USB#VID_%1&PID_1004#ZK0001#{A5DCBF10-6530-11D2-901F-00C04FB951ED}")
        .arg(vid);
}

// An interface class other than TVSYS_GUID_USB_DEVICE. It is paired with an accepted vendor's
// name, so only the class in the record can be the reason for turning the message down.
const STvSysGuid g_otherGuid = {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

} // namespace

class TstUdetectPlug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void vendorFromName_data();
    void vendorFromName();
    void messages_data();
    void messages();
    void vendorFilterThroughMonitor_data();
    void vendorFilterThroughMonitor();
    void removalReportsLostListedInstruments();
    void removalOfOtherVendorProbesNothing();
    void removalWithoutInstruments();

private:
    std::unique_ptr<TempWorkDir> m_pWork;
    std::unique_ptr<CTvPmCore> m_pCore;
    std::unique_ptr<CUdetect> m_pDetect;
};

void TstUdetectPlug::initTestCase()
{
    // The queued connection in removalReportsLostListedInstruments has to copy its argument into
    // an event, and Qt looks the type up by this name. Without the registration that connection
    // could not deliver the host handle.
    qRegisterMetaType<M_INT32>("M_INT32");
    // Must come before the first CUdetect is built: init() expects the detector's constructor to
    // have created its monitor through the fake.
    CFakeUsbMonitor::install();
}

void TstUdetectPlug::cleanupTestCase()
{
    CFakeUsbMonitor::uninstall();
}

// Builds a fresh core and detector for each row, so no instrument or list entry carries over from
// one row to the next. The core comes first because the detector is given a plain pointer to it.
void TstUdetectPlug::init()
{
    m_pWork.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore);
    m_pDetect.reset(new CUdetect(m_pCore.get(), nullptr));
    QVERIFY(CFakeUsbMonitor::last() != nullptr);
    // The monitor is a QObject child of the detector and dies with it, so last() is to be used
    // only while m_pDetect is alive.
    QCOMPARE(CFakeUsbMonitor::last()->parent(), m_pDetect.get());
    QVERIFY(CFakeUsbMonitor::last()->isStarted());
    // As the main window does: the thread starts and ends at once.
    m_pDetect->start(QThread::InheritPriority);
    // The thread has to be over before a test goes on. The tests then call the detector directly
    // from their own thread.
    QVERIFY(m_pDetect->wait(5000));
}

// Tears down in the reverse order of init(). The detector holds a plain pointer to the core, so
// the core must outlive it, and the work directory goes last.
void TstUdetectPlug::cleanup()
{
    m_pDetect.reset();
    m_pCore.reset();
    m_pWork.reset();
}

// Names and the vendor number expected from each, with 0 standing for "no vendor found". The
// digits are read as hexadecimal, so "04B4" gives 0x04B4, which is 1204.
void TstUdetectPlug::vendorFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("vid");
    QTest::newRow("upper-case digits") << usbName(QStringLiteral("04B4")) << 0x04B4;
    QTest::newRow("lower-case digits") << usbName(QStringLiteral("3399").toLower()) << 0x3399;
    // The search for the prefix is case-sensitive: "vid_04B4" yields 0 although its digits are
    // valid.
    QTest::newRow("lower-case prefix")
        << usbName(QStringLiteral("04B4")).replace(QLatin1String("VID_"), QLatin1String("vid_")) << 0;
    // A prefix at position 0 counts as not found, while the same text after other characters is
    // accepted.
    QTest::newRow("at the start") << QStringLiteral("VID_04B4&PID_1004") << 0;
    // This row and the next mark the length limit at the end of the string: "04B" is one digit
    // short and gives 0, while "04B4" ending exactly with the string is read in full.
    QTest::newRow("three digits at the end") << QStringLiteral("\\\\?\\USB#VID_04B") << 0;
    QTest::newRow("four digits at the end") << QStringLiteral("\\\\?\\USB#VID_04B4") << 0x04B4;
    QTest::newRow("not hexadecimal") << usbName(QStringLiteral("04G4")) << 0;
    QTest::newRow("no vendor part") << QStringLiteral("\\\\?\\HID#{x}") << 0;
    // The search stops at the first prefix. The result is 0x1234 even though an accepted vendor
    // follows it.
    QTest::newRow("first VID_ counts") << QStringLiteral("x#VID_1234#VID_04B4") << 0x1234;
}

void TstUdetectPlug::vendorFromName()
{
    QFETCH(QString, name);
    // QTEST reads the column as the type of the actual value, so the result is converted to int to
    // match the "vid" column.
    QTEST(int(CUdetect::getVidFromName(name)), "vid");
}

// Each row varies one part of an otherwise valid arrival where it can, so a failure points to one
// check. "handled" and "plugIns" are separate: a message can be consumed without announcing a
// device.
void TstUdetectPlug::messages_data()
{
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<quint32>("message");
    QTest::addColumn<quint32>("event");
    QTest::addColumn<quint32>("devType");
    QTest::addColumn<bool>("usbGuid");
    // A null name selects the constructor that takes the event alone. In those rows the devType
    // and usbGuid columns have no effect.
    QTest::addColumn<QString>("name"); // null: no record
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("plugIns");

    using namespace TvSysDev;
    const QByteArray t(MESSAGE_TYPE);
    const QString ours = usbName(QStringLiteral("04B4"));
    const QString other = usbName(QStringLiteral("1234"));
    QTest::newRow("arrival of an accepted vendor") << t << WM_DEVICECHANGE << DBT_DEVICEARRIVAL
                                                   << DBT_DEVTYP_DEVICEINTERFACE << true << ours << true << 1;
    QTest::newRow("arrival of the second vendor")
        << t << WM_DEVICECHANGE << DBT_DEVICEARRIVAL << DBT_DEVTYP_DEVICEINTERFACE << true
        << usbName(QStringLiteral("3399")) << true << 1;
    QTest::newRow("arrival of another vendor") << t << WM_DEVICECHANGE << DBT_DEVICEARRIVAL
                                               << DBT_DEVTYP_DEVICEINTERFACE << true << other << true << 0;
    QTest::newRow("arrival without a record")
        << t << WM_DEVICECHANGE << DBT_DEVICEARRIVAL << 0u << true << QString() << true << 0;
    // The name and the interface class would both pass here. Only the device type of the record
    // keeps the arrival from being announced, and the message still counts as handled.
    QTest::newRow("arrival of a volume")
        << t << WM_DEVICECHANGE << DBT_DEVICEARRIVAL << 2u << true << ours << true << 0;
    QTest::newRow("arrival of another interface class")
        << t << WM_DEVICECHANGE << DBT_DEVICEARRIVAL << DBT_DEVTYP_DEVICEINTERFACE << false << ours << true
        << 0;
    // Handled, but silent in this test: the core from init() has no instruments, so the scan finds
    // nothing to report.
    QTest::newRow("removal") << t << WM_DEVICECHANGE << DBT_DEVICEREMOVECOMPLETE << DBT_DEVTYP_DEVICEINTERFACE
                             << true << ours << true << 0;
    QTest::newRow("device nodes changed")
        << t << WM_DEVICECHANGE << DBT_DEVNODES_CHANGED << 0u << true << QString() << true << 0;
    QTest::newRow("query remove") << t << WM_DEVICECHANGE << 0x8001u << DBT_DEVTYP_DEVICEINTERFACE << true
                                  << ours << false << 0;
    QTest::newRow("another message") << t << 0x0010u << DBT_DEVICEARRIVAL << DBT_DEVTYP_DEVICEINTERFACE
                                     << true << ours << false << 0;
    QTest::newRow("native event of another kind")
        << QByteArray("xcb_generic_event_t") << WM_DEVICECHANGE << DBT_DEVICEARRIVAL
        << DBT_DEVTYP_DEVICEINTERFACE << true << ours << false << 0;
}

void TstUdetectPlug::messages()
{
    QFETCH(QByteArray, eventType);
    QFETCH(quint32, message);
    QFETCH(quint32, event);
    QFETCH(quint32, devType);
    QFETCH(bool, usbGuid);
    QFETCH(QString, name);
    // Owns the message for the whole test. The pointer from message() is passed to usbDetect, so
    // msg must live until that call returns.
    std::unique_ptr<CTvSysDeviceMessage> msg(
        name.isNull()
            ? new CTvSysDeviceMessage(event)
            : new CTvSysDeviceMessage(event, devType, usbGuid ? TVSYS_GUID_USB_DEVICE : g_otherGuid, name));
    // Puts the row's message number in place after construction, which lets a row carry a full
    // arrival record under a different message.
    msg->message()->message = message;
    QSignalSpy plugIn(m_pDetect.get(), &CUdetect::signal_usbPmPlugIn);
    QSignalSpy plugOut(m_pDetect.get(), &CUdetect::signal_usbPmPlugOut);
    // Neither 0 nor 1, so the comparison below shows that usbDetect writes the result in both
    // cases: 1 when handled, 0 when not.
    long lResult = -7;
    QElapsedTimer t;
    t.start();
    QTEST(m_pDetect->usbDetect(eventType, msg->message(), &lResult), "handled");
    QFETCH(bool, handled);
    QCOMPARE(lResult, handled ? 1L : 0L);
    QTEST(int(plugIn.count()), "plugIns");
    // The count is read right after usbDetect returns, without running an event loop. The signal
    // and the wait before it therefore both fall inside the call, and a plug-in blocks its caller
    // for that time.
    if (plugIn.count() == 1) {
        // The device is given time to enumerate before anyone is told.
        QVERIFY(t.elapsed() >= 190);
        // The signal's first argument is a pointer, and receivers may count on it not being null.
        QCOMPARE(plugIn.first().first().value<void*>() != nullptr, true);
    }
    QCOMPARE(plugOut.count(), 0);
}

void TstUdetectPlug::vendorFilterThroughMonitor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("plugIns");
    QTest::newRow("VID_04B4") << usbName(QStringLiteral("04B4")) << 1;
    QTest::newRow("VID_3399") << usbName(QStringLiteral("3399")) << 1;
    QTest::newRow("vid_04b4")
        << usbName(QStringLiteral("04B4")).replace(QLatin1String("VID_"), QLatin1String("vid_")) << 0;
    QTest::newRow("VID_1234") << usbName(QStringLiteral("1234")) << 0;
    // Zero is also what getVidFromName returns when it finds no vendor, so a device that really
    // carries 0000 must be filtered out like an unreadable name.
    QTest::newRow("VID_0000") << usbName(QStringLiteral("0000")) << 0;
}

void TstUdetectPlug::vendorFilterThroughMonitor()
{
    QFETCH(QString, name);
    QSignalSpy plugIn(m_pDetect.get(), &CUdetect::signal_usbPmPlugIn);
    CFakeUsbMonitor::last()->plugIn(name);
    // A general "nodes changed" notice follows the arrival, as one more message. It must not add a
    // second plug-in, so an accepted vendor still gives exactly 1.
    CFakeUsbMonitor::last()->nodesChanged();
    QTEST(int(plugIn.count()), "plugIns");
}

// Four hosts cover the cases of the scan: one answers, one is lost and listed, one is lost but has
// no row, and one is marked as not connected. Only the second may be reported.
void TstUdetectPlug::removalReportsLostListedInstruments()
{
    CDrvTestBench bench;
    CScriptedScpiServer alive, lostListed, lostUnlisted, disconnected;
    alive.setReply("*IDN?", "Tarvek,R314Q,SN1,1\n");
    // These servers close the connection when the identification query arrives, which is how an
    // instrument that has been pulled out looks to the scan.
    lostListed.setCloseOn("*IDN?");
    lostUnlisted.setCloseOn("*IDN?");
    disconnected.setCloseOn("*IDN?");
    const int hAlive = bench.addHost(*m_pCore, alive.resource(), EPHT_R314, Chans{{1, 2}}, 0);
    const int hLost = bench.addHost(*m_pCore, lostListed.resource(), EPHT_R314, Chans{{1, 2}}, 4);
    const int hUnlisted = bench.addHost(*m_pCore, lostUnlisted.resource(), EPHT_R314, Chans{{1, 2}}, 8);
    const int hOff = bench.addHost(*m_pCore, disconnected.resource(), EPHT_R314, Chans{{1, 2}}, 12);
    QVERIFY(hAlive >= 0 && hLost >= 0 && hUnlisted >= 0 && hOff >= 0);
    // Takes the host out of the scan by its state alone. It stays in the core's table and in the
    // list, and its server would fail the query if asked.
    m_pCore->setPmConnState(hOff, false);
    // Row 2 holds -1, a row without a host, and hUnlisted appears nowhere. The scan must skip the
    // first, and must probe the second without reporting it.
    m_pCore->m_hashDevNumToHost = {{0, hAlive}, {1, hLost}, {2, -1}, {3, hOff}};

    // Queued, as the main window connects it: the report arrives after the scan.
    QList<int> reported;
    connect(
        m_pDetect.get(), &CUdetect::signal_usbPmPlugOut, this, [&reported](M_INT32 h) { reported << h; },
        Qt::QueuedConnection);
    CFakeUsbMonitor::last()->plugOut(usbName(QStringLiteral("3399")));
    // The scan has already run at this point, but its signal is still waiting in the event queue.
    // QTRY_COMPARE then runs the event loop that delivers it.
    QVERIFY(reported.isEmpty());
    QTRY_COMPARE(reported, QList<int>{hLost});

    // Every connected host was probed, the disconnected one not.
    QCOMPARE(alive.commands(), QList<QByteArray>{"*IDN?"});
    QCOMPARE(lostListed.commands(), QList<QByteArray>{"*IDN?"});
    QCOMPARE(lostUnlisted.commands(), QList<QByteArray>{"*IDN?"});
    QVERIFY(disconnected.commands().isEmpty());
}

// The vendor filter comes before the scan: removing a device of vendor 1234 must send no query at
// all, even though a listed instrument would fail it.
void TstUdetectPlug::removalOfOtherVendorProbesNothing()
{
    CDrvTestBench bench;
    CScriptedScpiServer lost;
    lost.setCloseOn("*IDN?");
    const int h = bench.addHost(*m_pCore, lost.resource(), EPHT_R314, Chans{{1, 2}}, 0);
    m_pCore->m_hashDevNumToHost = {{0, h}};
    QSignalSpy plugOut(m_pDetect.get(), &CUdetect::signal_usbPmPlugOut);
    CFakeUsbMonitor::last()->plugOut(usbName(QStringLiteral("1234")));
    QCOMPARE(plugOut.count(), 0);
    QVERIFY(lost.commands().isEmpty());
    // The same instrument, reported once its vendor's device goes.
    CFakeUsbMonitor::last()->plugOut(usbName(QStringLiteral("04B4")));
    // The spy is connected directly, so the report is there as soon as plugOut returns. The
    // instrument was entered without a vendor, so an accepted vendor's removal is enough to have
    // it probed.
    QCOMPARE(plugOut.count(), 1);
    QCOMPARE(plugOut.first().first().toInt(), h);
}

// With an empty host table and an empty list, an accepted removal runs through without a report.
void TstUdetectPlug::removalWithoutInstruments()
{
    QSignalSpy plugOut(m_pDetect.get(), &CUdetect::signal_usbPmPlugOut);
    CFakeUsbMonitor::last()->plugOut(usbName(QStringLiteral("04B4")));
    QCOMPARE(plugOut.count(), 0);
}

QTEST_MAIN(TstUdetectPlug)
#include "tst_udetect_plug.moc"
