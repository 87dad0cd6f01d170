// USB plug detection from the system's own udev monitor, fed by umockdev:
// synthetic "add" and "remove" events of USB devices go through libudev to the
// monitor's receive path and on to the detector's signals. The removal scan
// probes the instruments the core found over USB (pmsim's devices on
// pseudo-terminals), one of them pulled out.
//
// Runs with libumockdev-preload in LD_PRELOAD (after the sanitizer runtime),
// set by tests/udetect/CMakeLists.txt.

#include "CDriverFixture.h"
#include "CTvPmCore.h"
#include "CUdetect.h"

#include <QSignalSpy>
#include <QtTest>

// GLib's headers use "signals" as a name, Qt's defines it.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <memory>

class TstUdetectUdev : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void arrivalOfAcceptedVendorPlugsIn();
    void removalReportsPulledOutInstrument();

private:
    // A USB device in the test bed, then its event; returns its sysfs path.
    QByteArray addUsbDevice(const char* name, const char* vid, const char* pid);
    void event(const QByteArray& syspath, const char* action);

    UMockdevTestbed* m_pBed = nullptr;
    std::unique_ptr<CDriverFixture> m_pFix;
    CTvPmCore* m_pCore = nullptr;
    std::unique_ptr<CUdetect> m_pDetect;
};

void TstUdetectUdev::initTestCase()
{
    qRegisterMetaType<M_INT32>("M_INT32");
    QVERIFY2(qgetenv("LD_PRELOAD").contains("libumockdev-preload"),
             "run with libumockdev-preload in LD_PRELOAD");
}

void TstUdetectUdev::init()
{
    m_pBed = umockdev_testbed_new();
    QVERIFY(m_pBed != nullptr);
    m_pFix = std::make_unique<CDriverFixture>();
    m_pFix->setUsbtmc(true);
    QVERIFY2(m_pFix->start(), qPrintable(m_pFix->simFixture().errorString()));
    m_pCore = m_pFix->connect<CTvPmCore>();
    QVERIFY2(m_pCore != nullptr, qPrintable(m_pFix->errorString()));
    // The real monitor: no test factory is installed.
    m_pDetect = std::make_unique<CUdetect>(m_pCore, nullptr);
}

void TstUdetectUdev::cleanup()
{
    m_pDetect.reset();
    m_pFix.reset();
    m_pCore = nullptr;
    if (m_pBed)
        g_object_unref(m_pBed);
    m_pBed = nullptr;
}

QByteArray TstUdetectUdev::addUsbDevice(const char* name, const char* vid, const char* pid)
{
    const QByteArray product = QByteArray(vid) + '/' + pid + "/100";
    gchar* path = umockdev_testbed_add_device(m_pBed, "usb", name, nullptr, "idVendor", vid, "idProduct", pid,
                                              nullptr, "DEVTYPE", "usb_device", "PRODUCT", product.constData(),
                                              "ID_SERIAL_SHORT", name, nullptr);
    const QByteArray out(path);
    g_free(path);
    return out;
}

void TstUdetectUdev::event(const QByteArray& syspath, const char* action)
{
    umockdev_testbed_uevent(m_pBed, syspath.constData(), action);
}

void TstUdetectUdev::arrivalOfAcceptedVendorPlugsIn()
{
    QSignalSpy plugIn(m_pDetect.get(), &CUdetect::signal_usbPmPlugIn);
    QSignalSpy plugOut(m_pDetect.get(), &CUdetect::signal_usbPmPlugOut);
    // Another maker's device first: events are read in order, so once the
    // accepted one has plugged in, the other was read and let pass.
    event(addUsbDevice("other", "1234", "5678"), "add");
    event(addUsbDevice("meter", "3399", "1004"), "add");
    QTRY_COMPARE(plugIn.count(), 1);
    event(addUsbDevice("sensor", "4b4", "1004"), "add");
    QTRY_COMPARE(plugIn.count(), 2);
    QCOMPARE(plugOut.count(), 0);
}

void TstUdetectUdev::removalReportsPulledOutInstrument()
{
    const int hPeak = m_pFix->hostOf(QStringLiteral("peak1"));
    const int hAvg = m_pFix->hostOf(QStringLiteral("avg1"));
    QVERIFY(hPeak >= 0 && hAvg >= 0);
    m_pCore->m_hashDevNumToHost = {{0, hPeak}, {1, hAvg}};
    const QByteArray meter = addUsbDevice("meter", "3399", "1004");
    QVERIFY(m_pFix->sim().unplugUsb(QStringLiteral("avg1")));

    QList<int> reported;
    connect(
        m_pDetect.get(), &CUdetect::signal_usbPmPlugOut, this, [&reported](M_INT32 h) { reported << h; },
        Qt::QueuedConnection);
    event(meter, "remove");
    QTRY_COMPARE(reported, QList<int>{hAvg});
    // Both were probed; the one still there answered.
    QVERIFY(m_pFix->sim().commands(QStringLiteral("peak1")).contains(QStringLiteral("*IDN?")));
}

QTEST_GUILESS_MAIN(TstUdetectUdev)
#include "tst_udetect_udev.moc"
