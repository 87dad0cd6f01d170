// libvisa32's USBTMC path against pmsim's instruments served as USBTMC devices
// (a pseudo-terminal standing in for /dev/usbtmcN, a sysfs entry for each):
// the search lists them, they open, and reads end where the kernel driver ends
// them (end of message, the count, the termination character); block replies
// arrive whole; the status byte and clear reach the instrument and a silent
// instrument's read times out (through tests/common/TvUsbtmcShim.cpp); a
// device pulled out fails.

#include "CPmSimFixture.h"
#include "CVisaTestSession.h"

#include <QtTest>

#include <memory>

class TstVisaUsbtmc : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchListsEveryInstrument();
    void readEnds_data();
    void readEnds();
    void blockReplyWhole();
    void statusByte();
    void clearDropsPendingReply();
    void silentInstrumentTimesOut();
    void pulledOutDevice();

private:
    std::unique_ptr<CPmSimFixture> m_pFix;
};

void TstVisaUsbtmc::init()
{
    m_pFix = std::make_unique<CPmSimFixture>();
    m_pFix->setUsbtmc(true);
    QVERIFY2(m_pFix->start(), qPrintable(m_pFix->errorString()));
}

void TstVisaUsbtmc::cleanup()
{
    m_pFix.reset();
}

void TstVisaUsbtmc::searchListsEveryInstrument()
{
    QStringList expected;
    for (const QString& name : m_pFix->sim().instrumentNames())
        expected << m_pFix->sim().endpoint(name).strUsbResource;
    QCOMPARE(expected.first(), QStringLiteral("USB0::0x3399::0x1004::ZKPR014001::INSTR"));

    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViStatus st = VI_ERROR_SYSTEM_ERROR;
    QCOMPARE(CVisaTestSession::findAll(rm, "USB[0-1]*::?*INSTR", &st), expected);
    QCOMPARE(st, VI_SUCCESS);
    viClose(rm);

    for (const QString& name : m_pFix->sim().instrumentNames()) {
        CVisaTestSession s(m_pFix->sim().endpoint(name).strUsbResource.toLatin1());
        QCOMPARE(s.openStatus(), VI_SUCCESS);
        ViUInt16 vid = 0;
        QCOMPARE(viGetAttribute(s.vi(), VI_ATTR_MANF_ID, &vid), VI_SUCCESS);
        QCOMPARE(vid, ViUInt16(0x3399));
        QCOMPARE(s.query("*IDN?", &st), m_pFix->sim().execute(name, "*IDN?") + '\n');
        QCOMPARE(st, VI_SUCCESS);
    }
}

void TstVisaUsbtmc::readEnds_data()
{
    QTest::addColumn<bool>("termChar");
    QTest::addColumn<int>("firstRead");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("lastStatus");
    // A read that takes the rest of the message ends with it; one that fills
    // its count leaves the rest for the next read.
    QTest::newRow("end of message") << false << 4096 << int(VI_SUCCESS) << int(VI_SUCCESS);
    QTest::newRow("count reached") << false << 7 << int(VI_SUCCESS_MAX_CNT) << int(VI_SUCCESS);
    QTest::newRow("termination character")
        << true << 4096 << int(VI_SUCCESS_TERM_CHAR) << int(VI_SUCCESS_TERM_CHAR);
    QTest::newRow("count, then termination character")
        << true << 7 << int(VI_SUCCESS_MAX_CNT) << int(VI_SUCCESS_TERM_CHAR);
}

void TstVisaUsbtmc::readEnds()
{
    QFETCH(bool, termChar);
    QFETCH(int, firstRead);
    const QByteArray expected = m_pFix->sim().execute("avg1", "*IDN?") + '\n';
    CVisaTestSession s(m_pFix->sim().endpoint("avg1").strUsbResource.toLatin1());
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    s.useLineFeed(termChar);
    QCOMPARE(s.write("*IDN?\n"), VI_SUCCESS);
    QByteArray first, rest;
    QTEST(int(s.read(ViUInt32(firstRead), &first)), "firstStatus");
    if (first.size() < expected.size())
        QTEST(int(s.read(4096, &rest)), "lastStatus");
    QCOMPARE(first + rest, expected);
    // The next exchange starts clean.
    ViStatus st = VI_ERROR_SYSTEM_ERROR;
    QCOMPARE(s.query("*IDN?", &st), expected);
}

void TstVisaUsbtmc::blockReplyWhole()
{
    // A trace of 501 points in one definite-length block, read by its counts as
    // the driver does, equals the same trace over VXI-11.
    CVisaTestSession usb(m_pFix->sim().endpoint("peak1").strUsbResource.toLatin1());
    CVisaTestSession lan(m_pFix->instr("peak1").toLatin1());
    QCOMPARE(usb.openStatus(), VI_SUCCESS);
    QCOMPARE(lan.openStatus(), VI_SUCCESS);
    QCOMPARE(usb.write("TRAC1?\n"), VI_SUCCESS);
    const QByteArray viaUsb = usb.readBlock();
    QCOMPARE(lan.write("TRAC1?\n"), VI_SUCCESS);
    const QByteArray viaLan = lan.readBlock();
    QVERIFY(viaUsb.startsWith("#42004"));
    QCOMPARE(viaUsb.size(), 6 + 2004 + 1);
    QCOMPARE(viaUsb, viaLan);
    // Read in one piece it ends with the message.
    QByteArray whole;
    QCOMPARE(usb.write("TRAC1?\n"), VI_SUCCESS);
    QCOMPARE(usb.read(65536, &whole), VI_SUCCESS);
    QCOMPARE(whole, viaLan);
}

void TstVisaUsbtmc::statusByte()
{
    CVisaTestSession s(m_pFix->sim().endpoint("peak1").strUsbResource.toLatin1());
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    ViUInt16 stb = 0xFFFF;
    QCOMPARE(viReadSTB(s.vi(), &stb), VI_SUCCESS);
    QCOMPARE(int(stb), 0);
    // An error in the queue sets bit 2; a reply waiting to be read sets bit 4.
    QVERIFY(m_pFix->sim().pushError("peak1", -222, QStringLiteral("Data out of range")));
    QCOMPARE(viReadSTB(s.vi(), &stb), VI_SUCCESS);
    QCOMPARE(int(stb), 0x04);
    QCOMPARE(s.write("*IDN?\n"), VI_SUCCESS);
    QTRY_VERIFY(viReadSTB(s.vi(), &stb) == VI_SUCCESS && stb == 0x14);
    QByteArray reply;
    QCOMPARE(s.read(4096, &reply), VI_SUCCESS);
    QCOMPARE(viReadSTB(s.vi(), &stb), VI_SUCCESS);
    QCOMPARE(int(stb), 0x04);
}

void TstVisaUsbtmc::clearDropsPendingReply()
{
    CVisaTestSession s(m_pFix->sim().endpoint("avg1").strUsbResource.toLatin1());
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    // A reply nobody read is dropped by the clear: the next query gets its own.
    QCOMPARE(s.write("SYST:ERR?\n"), VI_SUCCESS);
    ViUInt16 stb = 0;
    QTRY_VERIFY(viReadSTB(s.vi(), &stb) == VI_SUCCESS && (stb & 0x10));
    QCOMPARE(viClear(s.vi()), VI_SUCCESS);
    QCOMPARE(viReadSTB(s.vi(), &stb), VI_SUCCESS);
    QCOMPARE(stb & 0x10, 0);
    ViStatus st = VI_ERROR_SYSTEM_ERROR;
    QCOMPARE(s.query("*IDN?", &st), m_pFix->sim().execute("avg1", "*IDN?") + '\n');
    QCOMPARE(st, VI_SUCCESS);
}

void TstVisaUsbtmc::silentInstrumentTimesOut()
{
    CVisaTestSession s(m_pFix->sim().endpoint("avg1").strUsbResource.toLatin1(), 300);
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    SPmSimMisbehaviour mis;
    mis.bNoReply = true;
    QVERIFY(m_pFix->sim().setMisbehaviour("avg1", mis));
    ViStatus st = VI_SUCCESS;
    QVERIFY(s.query("*IDN?", &st).isEmpty());
    QCOMPARE(st, VI_ERROR_TMO);
    // The instrument answers again: the session goes on.
    QVERIFY(m_pFix->sim().clearMisbehaviour("avg1"));
    QCOMPARE(s.query("*IDN?", &st), m_pFix->sim().execute("avg1", "*IDN?") + '\n');
    QCOMPARE(st, VI_SUCCESS);
}

void TstVisaUsbtmc::pulledOutDevice()
{
    const QByteArray rsrc = m_pFix->sim().endpoint("dir1").strUsbResource.toLatin1();
    CVisaTestSession s(rsrc);
    QCOMPARE(s.openStatus(), VI_SUCCESS);
    ViStatus st = VI_ERROR_SYSTEM_ERROR;
    QVERIFY(!s.query("*IDN?", &st).isEmpty());
    QVERIFY(m_pFix->sim().unplugUsb("dir1"));
    // The open session fails, the search no longer lists the device, and it does not open.
    QVERIFY(s.write("*IDN?\n") < VI_SUCCESS);
    ViUInt16 stb = 0;
    QVERIFY(viReadSTB(s.vi(), &stb) < VI_SUCCESS);
    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    QCOMPARE(CVisaTestSession::findAll(rm, "USB[0-1]*::?*INSTR", &st).size(), 2);
    ViSession vi = 0;
    QCOMPARE(viOpen(rm, rsrc.constData(), VI_NULL, 1000, &vi), VI_ERROR_RSRC_NFOUND);
    viClose(rm);
    // The others go on.
    CVisaTestSession other(m_pFix->sim().endpoint("avg1").strUsbResource.toLatin1());
    QVERIFY(!other.query("*IDN?", &st).isEmpty());
}

QTEST_GUILESS_MAIN(TstVisaUsbtmc)
#include "tst_visa_usbtmc.moc"
