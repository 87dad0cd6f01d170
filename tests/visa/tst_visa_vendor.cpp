// Forwarding of libvisa32 to a vendor VISA named in the configuration, tried
// with a fake vendor library built by the tests.
#include "TvVisaTestEnv.h"
#include "visa.h"

#include <QtTest>

#include <dlfcn.h>

// The TvVisaTestConf local comes before the first VISA call and lasts until the test returns, so
// its [vendor] section is in place for viOpenDefaultRM.
class TstVisaVendor : public QObject
{
    Q_OBJECT

private slots:
    void everyCallIsForwarded();
    void unusableLibrary_data();
    void unusableLibrary();
};

void TstVisaVendor::everyCallIsForwarded()
{
    TvVisaTestConf conf("[vendor]\nlibrary = " VT_FAKE_VENDOR_PATH "\n");
    // The test opens the fake itself to reach its counters. dlopen gives the same loaded copy for
    // a path already loaded, so the counters also see the calls libvisa32 makes.
    void* fake = dlopen(VT_FAKE_VENDOR_PATH, RTLD_NOW);
    QVERIFY(fake);
    auto rmCloses = reinterpret_cast<int (*)()>(dlsym(fake, "fakeVendorRmCloses"));
    auto instrCloses = reinterpret_cast<int (*)()>(dlsym(fake, "fakeVendorInstrCloses"));
    auto lastOpen = reinterpret_cast<const char* (*)()>(dlsym(fake, "fakeVendorLastOpen"));
    auto lastSet = reinterpret_cast<unsigned long long (*)()>(dlsym(fake, "fakeVendorLastSet"));
    QVERIFY(rmCloses && instrCloses && lastOpen && lastSet);
    // Closes are counted for the whole process, so the resource manager is checked by difference.
    // The instrument count is later compared with plain 1, so no earlier code in this process may
    // close an instrument session through the fake.
    const int rmClosesBefore = rmCloses();

    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViFindList list = 0;
    ViUInt32 cnt = 0;
    char desc[VI_FIND_BUFLEN];
    QCOMPARE(viFindRsrc(rm, "?*INSTR", &list, &cnt, desc), VI_SUCCESS);
    QCOMPARE(cnt, ViUInt32(2));
    QCOMPARE(QByteArray(desc), QByteArray("GPIB0::5::INSTR"));
    QCOMPARE(viFindNext(list, desc), VI_SUCCESS);
    QCOMPARE(QByteArray(desc), QByteArray("TCPIP0::127.0.0.9::hislip0::INSTR"));

    ViSession vi = 0;
    QCOMPARE(viOpen(rm, "GPIB0::5::INSTR", VI_NULL, 1000, &vi), VI_SUCCESS);
    QCOMPARE(QByteArray(lastOpen()), QByteArray("GPIB0::5::INSTR"));
    QVERIFY2(vi < 1000 || vi > 3000, "the vendor's own ids are not handed out");
    ViUInt32 n = 0;
    QCOMPARE(viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &n), VI_SUCCESS);
    char buf[64];
    QCOMPARE(viRead(vi, reinterpret_cast<ViPBuf>(buf), sizeof buf, &n), VI_SUCCESS);
    // The reply names session 2000 while vi lies outside 1000 to 3000, so the handle was
    // translated on its way to the fake.
    QCOMPARE(QByteArray(buf, static_cast<int>(n)), QByteArray("VENDOR 2000:*IDN?\n"));
    QCOMPARE(viPrintf(vi, "FREQ %d\n", 50), VI_SUCCESS);
    QCOMPARE(viRead(vi, reinterpret_cast<ViPBuf>(buf), sizeof buf, &n), VI_SUCCESS);
    QCOMPARE(QByteArray(buf, static_cast<int>(n)), QByteArray("VENDOR 2000:FREQ 50\n"));
    ViUInt32 tmo = 0;
    QCOMPARE(viGetAttribute(vi, VI_ATTR_TMO_VALUE, &tmo), VI_SUCCESS);
    // Nothing in this test sets 4321, so the value can only come from the fake.
    QCOMPARE(tmo, ViUInt32(4321));
    QCOMPARE(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 777), VI_SUCCESS);
    QCOMPARE(lastSet(), 777ULL);
    ViUInt16 stb = 0;
    QCOMPARE(viReadSTB(vi, &stb), VI_SUCCESS);
    QCOMPARE(stb, ViUInt16(0x51));
    QCOMPARE(viStatusDesc(vi, VI_ERROR_TMO, desc), VI_SUCCESS);
    QCOMPARE(QByteArray(desc), QByteArray("vendor text"));
    QCOMPARE(viGpibControlREN(vi, VI_GPIB_REN_ASSERT), VI_SUCCESS);
    // Not offered by the vendor library: reported, not crashed.
    QCOMPARE(viClear(vi), VI_ERROR_NSUP_OPER);

    QCOMPARE(viClose(vi), VI_SUCCESS);
    QCOMPARE(instrCloses(), 1);
    QCOMPARE(viClose(rm), VI_SUCCESS);
    QCOMPARE(rmCloses(), rmClosesBefore + 1);
    // The list was not closed on its own; closing its resource manager must have made it invalid.
    QCOMPARE(viFindNext(list, desc), VI_ERROR_INV_OBJECT);
    // The counter functions point into this library, so the handle goes only after their last use.
    dlclose(fake);
}

void TstVisaVendor::unusableLibrary_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("missing file") << QByteArray("/nonexistent/libnovisa.so");
    QTest::newRow("not a VISA library") << QByteArray(VT_NOT_VISA_PATH);
    // A library that forwards to itself would never reach a vendor, so it is refused like the
    // others.
    QTest::newRow("this library itself") << QByteArray(VT_OWN_VISA_PATH);
}

void TstVisaVendor::unusableLibrary()
{
    QFETCH(QByteArray, path);
    TvVisaTestConf conf("[vendor]\nlibrary = " + path + "\n");
    // The start value 123 lets the last check prove that a failed open writes VI_NULL instead of
    // leaving the variable alone.
    ViSession rm = 123;
    QCOMPARE(viOpenDefaultRM(&rm), VI_ERROR_LIBRARY_NFOUND);
    QCOMPARE(rm, ViSession(VI_NULL));
}

QTEST_GUILESS_MAIN(TstVisaVendor)
#include "tst_visa_vendor.moc"
