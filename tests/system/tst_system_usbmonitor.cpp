// The Linux USB monitor's reading of udev notifications (action, vendor and
// product), the device interface names and device-change messages it builds
// for the detector, and the monitor the program gets by default.

#include "CTvSysUdevMonitor.h"
#include "TvSysDeviceChange.h"

#include <QtTest>

#include <cstddef>
#include <memory>

// Checks the monitor from its pure parts up to a live start. Table-driven slots feed raw udev
// fields to the static parsing functions of CTvSysUdevMonitor; two more build an interface name
// and a message record and compare them exactly, down to the byte layout. The last slots start
// real monitors, with a temporary path in place of udevd's control file to choose the event
// source. They share one log list, filled by a message handler that is installed only around the
// monitor's lifetime.
class TstSystemUsbMonitor : public QObject
{
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
    void vendorAndProduct_data();
    void vendorAndProduct();
    void interfaceName();
    void messageRecord();
    void defaultMonitorIsUdev();
    void sourceFollowsUdevd_data();
    void sourceFollowsUdevd();
};

void TstSystemUsbMonitor::actions_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<quint32>("event");
    QTest::newRow("add") << QByteArray("add") << TvSysDev::DBT_DEVICEARRIVAL;
    QTest::newRow("remove") << QByteArray("remove") << TvSysDev::DBT_DEVICEREMOVECOMPLETE;
    QTest::newRow("bind") << QByteArray("bind") << TvSysDev::DBT_DEVNODES_CHANGED;
    QTest::newRow("change") << QByteArray("change") << TvSysDev::DBT_DEVNODES_CHANGED;
    // An empty action gives the same general event as bind and change; only add and remove have
    // events of their own.
    QTest::newRow("none") << QByteArray() << TvSysDev::DBT_DEVNODES_CHANGED;
}

void TstSystemUsbMonitor::actions()
{
    QFETCH(QByteArray, action);
    QTEST(CTvSysUdevMonitor::eventOfAction(action), "event");
}

void TstSystemUsbMonitor::vendorAndProduct_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QByteArray>("vendorId");
    QTest::addColumn<QByteArray>("modelId");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    // The fields are hexadecimal, so "4b4" reads as 0x04B4. The third field, 100, has no place in
    // the result.
    QTest::newRow("kernel PRODUCT without leading zeros")
        << QByteArray("4b4/1004/100") << QByteArray() << QByteArray() << true << 0x04B4 << 0x1004;
    QTest::newRow("PRODUCT wins over the ids")
        << QByteArray("3399/1/0") << QByteArray("04b4") << QByteArray("0002") << true << 0x3399 << 0x0001;
    QTest::newRow("ids when PRODUCT is missing")
        << QByteArray() << QByteArray("04b4") << QByteArray("0002") << true << 0x04B4 << 0x0002;
    QTest::newRow("ids when PRODUCT does not read")
        << QByteArray("zz/1/0") << QByteArray("3399") << QByteArray("abcd") << true << 0x3399 << 0xABCD;
    QTest::newRow("nothing readable")
        << QByteArray("1/2") << QByteArray("x") << QByteArray() << false << 0 << 0;
    // 0x12345 exceeds 0xFFFF and must be refused, not cut down to 0x2345. With both ids empty
    // there is nothing to fall back on.
    QTest::newRow("vendor beyond 16 bits")
        << QByteArray("12345/1/0") << QByteArray() << QByteArray() << false << 0 << 0;
}

void TstSystemUsbMonitor::vendorAndProduct()
{
    QFETCH(QByteArray, product);
    QFETCH(QByteArray, vendorId);
    QFETCH(QByteArray, modelId);
    QFETCH(bool, ok);
    quint16 vid = 0;
    quint16 pid = 0;
    QCOMPARE(CTvSysUdevMonitor::vendorAndProduct(product, vendorId, modelId, &vid, &pid), ok);
    // A refused row has no meaningful numbers, so its zeros in the table are not compared.
    if (ok) {
        QTEST(int(vid), "vid");
        QTEST(int(pid), "pid");
    }
}

void TstSystemUsbMonitor::interfaceName()
{
    QCOMPARE(tvSysUsbInterfaceName(0x4B4, 0x1004, QStringLiteral("zk01a")),
             QStringLiteral("\\\\?\\USB#VID_04B4&PID_1004#zk01a#{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
    // Each id is padded to four upper-case digits, 0xabc giving 0ABC, and an empty serial part
    // leaves its two # signs side by side.
    QCOMPARE(tvSysUsbInterfaceName(0x3399, 0xabc, QString()),
             QStringLiteral("\\\\?\\USB#VID_3399&PID_0ABC##{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
}

void TstSystemUsbMonitor::messageRecord()
{
    const QString name = QStringLiteral("\\\\?\\USB#VID_04B4&PID_1004#1#x");
    CTvSysDeviceMessage msg(TvSysDev::DBT_DEVICEARRIVAL, TvSysDev::DBT_DEVTYP_DEVICEINTERFACE,
                            TVSYS_GUID_USB_DEVICE, name);
    const STvSysMsg* m = msg.message();
    QCOMPARE(m->message, TvSysDev::WM_DEVICECHANGE);
    QCOMPARE(quint32(m->wParam), TvSysDev::DBT_DEVICEARRIVAL);
    // lParam carries the record's address as an integer; msg stays in scope while the record is
    // read.
    const auto* rec = reinterpret_cast<const STvSysDevBroadcastInterface*>(m->lParam);
    QVERIFY(rec != nullptr);
    // Header (12 bytes), GUID (16), the name and its terminator in UTF-16.
    QCOMPARE(offsetof(STvSysDevBroadcastInterface, dbcc_name), size_t(28));
    // The size is in bytes: this name has 29 characters, so 28 + 2 * 30 = 88.
    QCOMPARE(rec->dbcc_size, quint32(28 + 2 * (name.size() + 1)));
    QCOMPARE(rec->dbcc_devicetype, TvSysDev::DBT_DEVTYP_DEVICEINTERFACE);
    // The GUID's first three fields lie in memory low byte first, A5DCBF10 as 10 bf dc a5, and the
    // last eight bytes in written order. The length 16 is explicit because a zero byte inside
    // would otherwise end the literal.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&rec->dbcc_classguid), 16),
             QByteArray("\x10\xbf\xdc\xa5\x30\x65\xd2\x11\x90\x1f\x00\xc0\x4f\xb9\x51\xed", 16));
    QCOMPARE(QString::fromUtf16(rec->dbcc_name), name);

    CTvSysDeviceMessage bare(TvSysDev::DBT_DEVNODES_CHANGED);
    QCOMPARE(bare.message()->lParam, qintptr(0));
}

void TstSystemUsbMonitor::defaultMonitorIsUdev()
{
    QObject owner;
    // The monitor becomes a child of owner, which deletes it at the end of the slot.
    ITvUsbMonitor* mon = TvSys::createUsbMonitor(&owner);
    QVERIFY(qobject_cast<CTvSysUdevMonitor*>(mon) != nullptr);
    QCOMPARE(mon->parent(), &owner);
    // Where udev cannot be reached (a container without its socket) start
    // says so; twice is harmless.
    const bool bStarted = mon->start();
    QCOMPARE(mon->start(), bStarted);
}

namespace {
QStringList g_listSystemLog;
void keepSystemLog(QtMsgType, const QMessageLogContext& ctx, const QString& text)
{
    // Compares the category's text, not its pointer. Messages of other categories are dropped
    // while this handler is installed.
    if (ctx.category && QByteArray(ctx.category) == "vantrel.system")
        g_listSystemLog << text;
}
} // namespace

void TstSystemUsbMonitor::sourceFollowsUdevd_data()
{
    QTest::addColumn<bool>("udevd");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("logLines");
    QTest::newRow("udevd runs") << true << QByteArray("udev") << 0;
    // Without udevd its source stays silent: the kernel's events are taken, and the log says so once.
    QTest::newRow("no udevd") << false << QByteArray("kernel") << 1;
}

void TstSystemUsbMonitor::sourceFollowsUdevd()
{
    QFETCH(bool, udevd);
    QTemporaryDir dir;
    const QString control = dir.filePath(QStringLiteral("control"));
    // An empty file at the control path is enough to count as a running udevd.
    if (udevd) {
        QFile f(control);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QTEST(CTvSysUdevMonitor::netlinkSource(control), "source");
    // The list outlives a row, so lines from an earlier one would spoil the count.
    g_listSystemLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepSystemLog);
    bool started = false;
    {
        CTvSysUdevMonitor mon(nullptr, control);
        // The second start must succeed too, and the line count below shows that it does not log
        // again.
        started = mon.start() && mon.start();
        QTEST(mon.source(), "source");
    }
    qInstallMessageHandler(previous);
    QVERIFY(started);
    QTEST(g_listSystemLog.size(), "logLines");
    // value(0) gives an empty string for an empty list, so the check fails without reading out of
    // range.
    if (!udevd)
        QVERIFY2(g_listSystemLog.value(0).contains(QLatin1String("udevd is not running")),
                 qPrintable(g_listSystemLog.value(0)));
}

QTEST_GUILESS_MAIN(TstSystemUsbMonitor)
#include "tst_system_usbmonitor.moc"
