// Resource handling of libvisa32: search expressions over configured and
// USBTMC resources, resource text parsing and aliases, session lifecycle.
#include "CVisaTestSession.h"
#include "TvVisaTestEnv.h"
#include "visa.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

// Checks how resources are found, named, opened and released, without any instrument attached.
// Each test starts from this configuration text, which init() hands to a fresh TvVisaTestConf,
// then opens a resource manager and compares status codes and output values. Tests that need USB
// devices, or need them absent, redirect the sysfs and device roots through environment variables
// before opening the manager, and cleanup() removes these two again. Of the nine rsrc lines one is
// malformed and two repeat the first, so a full search yields six.
const QByteArray kConf = "; bench resources\n"
                         "[resources]\n"
                         "rsrc = TCPIP0::127.0.0.2::inst0::INSTR   ; first\n"
                         "rsrc = TCPIP0::127.0.0.3::5025::SOCKET\n"
                         "# a comment line\n"
                         "rsrc = TCPIP1::127.0.0.4::inst0::INSTR\n"
                         "rsrc = USB0::0x3399::0x5678::SN1::INSTR\n"
                         "rsrc = GPIB0::12::INSTR\n"
                         "rsrc = ASRL1::INSTR\n"
                         "rsrc = TCPIP0::bad host::INSTR\n"         // malformed: never listed
                         "rsrc = tcpip0::127.0.0.2::INST0::INSTR\n" // same resource again: listed once
                         "rsrc = TCPIP::127.0.0.2::INSTR\n"         // and in its short form
                         "\n"
                         "[aliases]\n"
                         "meter1 = TCPIP0::127.0.0.2::inst0::INSTR\n"
                         "[host 127.0.0.2]\n"
                         "vxi11_port = 40123\n";


// Creates the missing parent directories first, so a whole tree can be built from file paths
// alone. A failed mkpath shows up as a failed open. The result is true only if all bytes were
// accepted, and an empty text counts as success, which the fake device nodes rely on. The file is
// closed when f goes out of scope.
bool writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

class TstVisaResource : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, so no row sees a configuration left by another.
    void init() { m_pConf = std::make_unique<TvVisaTestConf>(kConf); }
    void cleanup()
    {
        m_pConf.reset();
        // Without this a later test would still look into the fake tree of an earlier one.
        qunsetenv("VANTREL_VISA_SYSFS_ROOT");
        qunsetenv("VANTREL_VISA_DEV_ROOT");
    }

    void search_data();
    void search();
    void parse_data();
    void parse();
    void malformedNames_data();
    void malformedNames();
    void missingConfigFindsNothing();
    void notServedWithoutVendor_data();
    void notServedWithoutVendor();
    void wrongObjectKind();
    void usbtmcEnumeration();
    void sessionIdsNeverReused();
    void closingRmClosesItsSessions();
    void statusDesc_data();
    void statusDesc();

private:
    // Lives for one data row. Its directory also serves as the root of the fake sysfs and device
    // trees.
    std::unique_ptr<TvVisaTestConf> m_pConf;
};

void TstVisaResource::search_data()
{
    QTest::addColumn<QByteArray>("expr");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected");
    // The expected names are in full form, with board number, device name and class, whatever form
    // the search expression uses.
    const QString t0 = "TCPIP0::127.0.0.2::inst0::INSTR", s0 = "TCPIP0::127.0.0.3::5025::SOCKET",
                  t1 = "TCPIP1::127.0.0.4::inst0::INSTR", u0 = "USB0::0x3399::0x5678::SN1::INSTR",
                  g0 = "GPIB0::12::INSTR", a1 = "ASRL1::INSTR";
    const int ok = VI_SUCCESS, nf = VI_ERROR_RSRC_NFOUND, bad = VI_ERROR_INV_EXPR;
    // The lists are compared element by element, so the order of the configuration lines is part
    // of the expectation.
    QTest::newRow("?* lists all, in file order")
        << QByteArray("?*") << ok << QStringList{t0, s0, t1, u0, g0, a1};
    QTest::newRow("?*INSTR") << QByteArray("?*INSTR") << ok << QStringList{t0, t1, u0, g0, a1};
    QTest::newRow("?*::INSTR (PyVISA default)")
        << QByteArray("?*::INSTR") << ok << QStringList{t0, t1, u0, g0, a1};
    QTest::newRow("driver's LAN search") << QByteArray("TCPIP[0-9]*::?*INSTR") << ok << QStringList{t0, t1};
    QTest::newRow("driver's USB search") << QByteArray("USB[0-1]*::?*INSTR") << ok << QStringList{u0};
    // [^1] takes any character but 1 after TCPIP, which drops t1 and keeps both resources of board
    // 0.
    QTest::newRow("negated list") << QByteArray("TCPIP[^1]::?*") << ok << QStringList{t0, s0};
    // The set covers the last digit of the address: 2 gives t0 and 3 gives s0.
    QTest::newRow("list of characters")
        << QByteArray("TCPIP0::127.0.0.[23]::?*") << ok << QStringList{t0, s0};
    QTest::newRow("alternatives") << QByteArray("GPIB?*|ASRL?*") << ok << QStringList{g0, a1};
    // The group offers two prefixes and + asks for at least one digit: GPIB0 and ASRL1 both fit.
    QTest::newRow("group with +") << QByteArray("(GPIB|ASRL)[0-9]+::?*") << ok << QStringList{g0, a1};
    QTest::newRow("case-insensitive") << QByteArray("tcpip0::?*socket") << ok << QStringList{s0};
    // The doubled backslash is one backslash in the expression. It is valid but asks for a name
    // ending in a real star, so the status is "not found" and not "invalid expression".
    QTest::newRow("escaped star is literal") << QByteArray("ASRL1::INSTR\\*") << nf << QStringList();
    QTest::newRow("? is exactly one character") << QByteArray("ASRL?::INSTR") << ok << QStringList{a1};
    // The star belongs to the 1 before it: a single 1 followed by 2 matches the address 12.
    QTest::newRow("star repeats only the element before")
        << QByteArray("GPIB0::1*2::INSTR") << ok << QStringList{g0};
    QTest::newRow("no match") << QByteArray("USB1::?*") << nf << QStringList();
    // From here on the expressions themselves are wrong. A star with nothing before it has nothing
    // to repeat, and this must be told apart from a valid expression without a match.
    QTest::newRow("leading star") << QByteArray("*INSTR") << bad << QStringList();
    QTest::newRow("unclosed list") << QByteArray("TCPIP[0-9::?*") << bad << QStringList();
    QTest::newRow("unbalanced group") << QByteArray("(GPIB?*") << bad << QStringList();
    QTest::newRow("stray parenthesis") << QByteArray("GPIB?*)") << bad << QStringList();
    QTest::newRow("empty expression") << QByteArray("") << bad << QStringList();
    // A range has to run upwards; 9-0 is an error and not an empty set.
    QTest::newRow("reversed range") << QByteArray("TCPIP[9-0]::?*") << bad << QStringList();
}

void TstVisaResource::search()
{
    QFETCH(QByteArray, expr);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViStatus st = VI_SUCCESS;
    const QStringList found = CVisaTestSession::findAll(rm, expr.constData(), &st);
    // The status is checked before the list, so a refused expression is reported as such and not
    // as a missing resource.
    QCOMPARE(st, static_cast<ViStatus>(status));
    QCOMPARE(found, expected);
    viClose(rm);
}

void TstVisaResource::parse_data()
{
    // text is what the caller passes, expanded the full form it must become. alias stays empty
    // unless the configuration names one for the resource.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("intfType");
    QTest::addColumn<int>("intfNum");
    QTest::addColumn<QByteArray>("rsrcClass");
    QTest::addColumn<QByteArray>("expanded");
    QTest::addColumn<QByteArray>("alias");
    QTest::newRow("VXI-11 full") << QByteArray("TCPIP0::192.168.1.20::inst0::INSTR") << VI_INTF_TCPIP << 0
                                 << QByteArray("INSTR") << QByteArray("TCPIP0::192.168.1.20::inst0::INSTR")
                                 << QByteArray();
    // Three parts are filled in: board 0, device inst0 and class INSTR. The prefix is put in upper
    // case.
    QTest::newRow("VXI-11 short") << QByteArray("tcpip::10.0.0.5") << VI_INTF_TCPIP << 0
                                  << QByteArray("INSTR") << QByteArray("TCPIP0::10.0.0.5::inst0::INSTR")
                                  << QByteArray();
    // The device name need not be inst0; it is kept as given, comma included.
    QTest::newRow("VXI-11 device name")
        << QByteArray("TCPIP3::scope.lab::gpib0,5::INSTR") << VI_INTF_TCPIP << 3 << QByteArray("INSTR")
        << QByteArray("TCPIP3::scope.lab::gpib0,5::INSTR") << QByteArray();
    QTest::newRow("socket") << QByteArray("TCPIP0::127.0.0.3::5025::SOCKET") << VI_INTF_TCPIP << 0
                            << QByteArray("SOCKET") << QByteArray("TCPIP0::127.0.0.3::5025::SOCKET")
                            << QByteArray();
    // Decimal ids come back as four-digit hexadecimal: 13209 is 0x3399 and 22136 is 0x5678. Board
    // number and class are filled in as well.
    QTest::newRow("USB decimal ids") << QByteArray("USB::13209::22136::SN1") << VI_INTF_USB << 0
                                     << QByteArray("INSTR") << QByteArray("USB0::0x3399::0x5678::SN1::INSTR")
                                     << QByteArray();
    // The hexadecimal digits are put in upper case, 0x33b1 to 0x33B1, and the interface number 2
    // stays between serial number and class.
    QTest::newRow("USB interface number")
        << QByteArray("USB1::0x33b1::0x0588::DM3::2::INSTR") << VI_INTF_USB << 1 << QByteArray("INSTR")
        << QByteArray("USB1::0x33B1::0x0588::DM3::2::INSTR") << QByteArray();
    QTest::newRow("GPIB secondary") << QByteArray("GPIB0::12::3::INSTR") << VI_INTF_GPIB << 0
                                    << QByteArray("INSTR") << QByteArray("GPIB0::12::3::INSTR")
                                    << QByteArray();
    QTest::newRow("serial") << QByteArray("ASRL4::INSTR") << VI_INTF_ASRL << 4 << QByteArray("INSTR")
                            << QByteArray("ASRL4::INSTR") << QByteArray();
    QTest::newRow("alias") << QByteArray("meter1") << VI_INTF_TCPIP << 0 << QByteArray("INSTR")
                           << QByteArray("TCPIP0::127.0.0.2::inst0::INSTR") << QByteArray("meter1");
    // The text lacks inst0 while the alias entry has it, so the alias can only be found by
    // comparing the expanded forms.
    QTest::newRow("aliased resource names its alias")
        << QByteArray("TCPIP0::127.0.0.2::INSTR") << VI_INTF_TCPIP << 0 << QByteArray("INSTR")
        << QByteArray("TCPIP0::127.0.0.2::inst0::INSTR") << QByteArray("meter1");
}

void TstVisaResource::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(int, intfType);
    QFETCH(int, intfNum);
    QFETCH(QByteArray, rsrcClass);
    QFETCH(QByteArray, expanded);
    QFETCH(QByteArray, alias);
    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    // num starts at a value no row expects, so a board number of 0 must really have been written.
    // The same goes for type, as no row expects 0.
    ViUInt16 type = 0, num = 0xFFFF;
    char cls[VI_FIND_BUFLEN], exp[VI_FIND_BUFLEN], al[VI_FIND_BUFLEN];
    QCOMPARE(viParseRsrcEx(rm, text.constData(), &type, &num, cls, exp, al), VI_SUCCESS);
    QCOMPARE(int(type), intfType);
    QCOMPARE(int(num), intfNum);
    QCOMPARE(QByteArray(cls), rsrcClass);
    QCOMPARE(QByteArray(exp), expanded);
    QCOMPARE(QByteArray(al), alias);
    // Cleared so that the second check cannot pass on the value left by viParseRsrcEx.
    type = 0;
    QCOMPARE(viParseRsrc(rm, text.constData(), &type, &num), VI_SUCCESS);
    QCOMPARE(int(type), intfType);
    viClose(rm);
}

void TstVisaResource::malformedNames_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each entry breaks one rule of the grammar, for example a port outside 1 to 65535 (0 and
    // 70000), a GPIB address above 30, a USB name without its serial number, a class that does not
    // fit the interface, or a trailing separator. The text doubles as row name, except for the
    // empty one.
    for (const char* t :
         {"", "TCPIP", "TCPIP0::", "TCPIP0::::INSTR", "TCPIP0::ho st::INSTR", "FOO0::1::INSTR",
          "TCPIPx::host::INSTR", "TCPIP0::host::notaport::SOCKET", "TCPIP0::host::70000::SOCKET",
          "TCPIP0::host::0::SOCKET", "TCPIP0::host::a::b::INSTR", "USB0::0xZZ::1::SN::INSTR",
          "USB0::0x3399::0x5678::INSTR", "GPIB0::31::INSTR", "GPIB0::1::2::3::INSTR", "ASRL1::SOCKET",
          "TCPIP0::host::inst0::INSTR::", "::INSTR"})
        QTest::newRow(*t ? t : "(empty)") << QByteArray(t);
}

void TstVisaResource::malformedNames()
{
    QFETCH(QByteArray, text);
    // vi starts with a value other than VI_NULL, so the check below proves that a failed viOpen
    // resets it.
    ViSession rm = 0, vi = 123;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViUInt16 type = 0, num = 0;
    QCOMPARE(viParseRsrc(rm, text.constData(), &type, &num), VI_ERROR_INV_RSRC_NAME);
    // Opening must give the same status as parsing: a bad name is reported as such and not as a
    // resource that was not found.
    QCOMPARE(viOpen(rm, text.constData(), VI_NULL, 100, &vi), VI_ERROR_INV_RSRC_NAME);
    QCOMPARE(vi, ViSession(VI_NULL));
    viClose(rm);
}

void TstVisaResource::missingConfigFindsNothing()
{
    // Replaces the configuration path with a file that is never created. An absent file must not
    // make viOpenDefaultRM fail.
    qputenv("VANTREL_VISA_CONF", QByteArray(m_pConf->dirPath().toLocal8Bit() + "/absent.ini"));
    // This directory does not exist either, which keeps USBTMC devices of the machine running the
    // test out of the result.
    qputenv("VANTREL_VISA_SYSFS_ROOT", m_pConf->dirPath().toLocal8Bit() + "/nosys");
    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViStatus st = VI_SUCCESS;
    QCOMPARE(CVisaTestSession::findAll(rm, "?*", &st), QStringList());
    // An empty result is an error status in VISA, not a success with a count of zero.
    QCOMPARE(st, VI_ERROR_RSRC_NFOUND);
    viClose(rm);
}

void TstVisaResource::notServedWithoutVendor_data()
{
    QTest::addColumn<QByteArray>("rsrc");
    QTest::addColumn<int>("status");
    // This name, the serial one and the USB INSTR one below are in the configuration. A search
    // lists them, but being listed does not make them available to open.
    QTest::newRow("GPIB") << QByteArray("GPIB0::12::INSTR") << int(VI_ERROR_RSRC_NFOUND);
    QTest::newRow("serial") << QByteArray("ASRL1::INSTR") << int(VI_ERROR_RSRC_NFOUND);
    QTest::newRow("USB RAW") << QByteArray("USB0::0x3399::0x5678::SN1::RAW") << int(VI_ERROR_RSRC_NFOUND);
    // The device name hislip0 selects another protocol than inst0 does. The name is well formed,
    // hence "not supported" in place of "invalid name" or "not found".
    QTest::newRow("HiSLIP") << QByteArray("TCPIP0::127.0.0.1::hislip0::INSTR") << int(VI_ERROR_NSUP_OPER);
    QTest::newRow("absent USB device")
        << QByteArray("USB0::0x3399::0x5678::SN1::INSTR") << int(VI_ERROR_RSRC_NFOUND);
}

void TstVisaResource::notServedWithoutVendor()
{
    QFETCH(QByteArray, rsrc);
    QFETCH(int, status);
    // Without this, a device attached to the test machine could take part in the USB rows.
    qputenv("VANTREL_VISA_SYSFS_ROOT", m_pConf->dirPath().toLocal8Bit() + "/nosys");
    // Any value but VI_NULL will do here; viOpen has to overwrite it on failure.
    ViSession rm = 0, vi = 7;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    QCOMPARE(viOpen(rm, rsrc.constData(), VI_NULL, 100, &vi), static_cast<ViStatus>(status));
    QCOMPARE(vi, ViSession(VI_NULL));
    viClose(rm);
}

void TstVisaResource::wrongObjectKind()
{
    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    char buf[8];
    ViUInt32 n = 0;
    ViUInt16 stb = 0;
    // rm is a live handle, but not one to read from, so the answer is "operation not supported".
    // An unknown handle gives VI_ERROR_INV_OBJECT instead, as the viOpen below shows.
    QCOMPARE(viRead(rm, reinterpret_cast<ViPBuf>(buf), sizeof buf, &n), VI_ERROR_NSUP_OPER);
    QCOMPARE(viReadSTB(rm, &stb), VI_ERROR_NSUP_OPER);
    QCOMPARE(viFindNext(rm, buf), VI_ERROR_NSUP_OPER);
    ViSession vi = 0;
    // The offset leads far away from the id just handed out, to a number that belongs to no
    // object.
    QCOMPARE(viOpen(rm + 1000000, "ASRL1::INSTR", VI_NULL, 0, &vi), VI_ERROR_INV_OBJECT);
    viClose(rm);
}

void TstVisaResource::usbtmcEnumeration()
{
    // Fake sysfs: two bound devices with nodes, one without a node (not listed).
    const QString root = m_pConf->dirPath();
    // Each device directory holds the ids, and a subdirectory per interface holds
    // bInterfaceNumber. The class entries link to the interface directory, so ids and serial
    // number are found one level above the link target.
    const QString dev1 = root + "/sys/devices/pci0/usb1/1-1", dev2 = root + "/sys/devices/pci0/usb1/1-2",
                  dev3 = root + "/sys/devices/pci0/usb1/1-3";
    QVERIFY(writeFile(dev1 + "/idVendor", "33b1\n") && writeFile(dev1 + "/idProduct", "0588\n") &&
            writeFile(dev1 + "/serial", "DM3R1234\n") &&
            writeFile(dev1 + "/1-1:1.0/bInterfaceNumber", "00\n"));
    // This device has no serial file and uses interface 1. It is expected as "::0::1::INSTR": 0 in
    // place of the serial number, then the interface number, which is left out for interface 0.
    QVERIFY(writeFile(dev2 + "/idVendor", "3357\n") && writeFile(dev2 + "/idProduct", "1796\n") &&
            writeFile(dev2 + "/1-2:1.1/bInterfaceNumber", "01\n"));
    // Complete in sysfs, but no usbtmc2 file is created under dev, which must keep it off the
    // list.
    QVERIFY(writeFile(dev3 + "/idVendor", "0001\n") && writeFile(dev3 + "/idProduct", "0002\n") &&
            writeFile(dev3 + "/serial", "X\n") && writeFile(dev3 + "/1-3:1.0/bInterfaceNumber", "00\n"));
    // The directories have to exist before the device links can be made inside them. lp0 is in the
    // same class but is not a usbtmc entry and must be passed over.
    QVERIFY(QDir().mkpath(root + "/sys/class/usbmisc/usbtmc0") &&
            QDir().mkpath(root + "/sys/class/usbmisc/usbtmc1") &&
            QDir().mkpath(root + "/sys/class/usbmisc/usbtmc2") &&
            QDir().mkpath(root + "/sys/class/usbmisc/lp0"));
    QVERIFY(symlink((dev1 + "/1-1:1.0").toLocal8Bit().constData(),
                    (root + "/sys/class/usbmisc/usbtmc0/device").toLocal8Bit().constData()) == 0);
    QVERIFY(symlink((dev2 + "/1-2:1.1").toLocal8Bit().constData(),
                    (root + "/sys/class/usbmisc/usbtmc1/device").toLocal8Bit().constData()) == 0);
    QVERIFY(symlink((dev3 + "/1-3:1.0").toLocal8Bit().constData(),
                    (root + "/sys/class/usbmisc/usbtmc2/device").toLocal8Bit().constData()) == 0);
    // Plain empty files take the place of the character devices, so what the library writes can be
    // read back below.
    QVERIFY(writeFile(root + "/dev/usbtmc0", "") && writeFile(root + "/dev/usbtmc1", ""));
    // Both roots are set before the resource manager is opened and the search runs.
    qputenv("VANTREL_VISA_SYSFS_ROOT", (root + "/sys").toLocal8Bit());
    qputenv("VANTREL_VISA_DEV_ROOT", (root + "/dev").toLocal8Bit());

    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViStatus st = VI_SUCCESS;
    // The configured USB resource follows the devices present.
    QCOMPARE(CVisaTestSession::findAll(rm, "USB[0-1]*::?*INSTR", &st),
             QStringList({"USB0::0x33B1::0x0588::DM3R1234::INSTR", "USB0::0x3357::0x1796::0::1::INSTR",
                          "USB0::0x3399::0x5678::SN1::INSTR"}));
    QCOMPARE(st, VI_SUCCESS);

    // Opening goes to the device node of the matching device.
    ViSession vi = 0;
    // Ids and serial number are given in lower case here, while sysfs has DM3R1234: matching
    // ignores case.
    QCOMPARE(viOpen(rm, "USB0::0x33b1::0x0588::dm3r1234::INSTR", VI_NULL, 1000, &vi), VI_SUCCESS);
    ViUInt32 n = 0;
    QCOMPARE(viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &n), VI_SUCCESS);
    QCOMPARE(n, ViUInt32(6));
    // Reading the file by its path shows that the message went to usbtmc0, byte for byte and with
    // nothing added.
    QFile node(root + "/dev/usbtmc0");
    QVERIFY(node.open(QIODevice::ReadOnly));
    QCOMPARE(node.readAll(), QByteArray("*IDN?\n"));
    ViUInt16 vid = 0;
    QCOMPARE(viGetAttribute(vi, VI_ATTR_MANF_ID, &vid), VI_SUCCESS);
    QCOMPARE(vid, ViUInt16(0x33B1));
    // The ids and serial number exist in sysfs, but the device node does not.
    QCOMPARE(viOpen(rm, "USB0::0x0001::0x0002::X::INSTR", VI_NULL, 1000, &vi), VI_ERROR_RSRC_NFOUND);
    // Matching ids are not enough; a different serial number means a different device.
    QCOMPARE(viOpen(rm, "USB0::0x33B1::0x0588::OTHER::INSTR", VI_NULL, 1000, &vi), VI_ERROR_RSRC_NFOUND);
    // The session opened above is not closed by itself; it ends together with its resource
    // manager.
    viClose(rm);
}

void TstVisaResource::sessionIdsNeverReused()
{
    // Each manager is closed before the next one opens, so an implementation that recycles freed
    // ids would fail here in the second round.
    QSet<ViSession> seen;
    for (int i = 0; i < 20; ++i) {
        ViSession rm = 0;
        QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
        QVERIFY(rm != VI_NULL);
        QVERIFY2(!seen.contains(rm), "session id handed out twice");
        seen.insert(rm);
        QCOMPARE(viClose(rm), VI_SUCCESS);
        // A stale id stays dead.
        QCOMPARE(viClose(rm), VI_ERROR_INV_OBJECT);
    }
    // Closing VI_NULL is a warning, unlike closing a stale id, which is an error.
    QCOMPARE(viClose(VI_NULL), VI_WARN_NULL_OBJECT);
}

void TstVisaResource::closingRmClosesItsSessions()
{
    // The find lists stand for the objects that belong to a manager. Each manager gets one, so
    // that closing the first can be seen to leave the second alone.
    ViSession rm1 = 0, rm2 = 0;
    QCOMPARE(viOpenDefaultRM(&rm1), VI_SUCCESS);
    QCOMPARE(viOpenDefaultRM(&rm2), VI_SUCCESS);
    ViFindList list1 = 0, list2 = 0;
    ViUInt32 cnt = 0;
    char desc[VI_FIND_BUFLEN];
    // The search matches several configured resources, so each list still has entries for the
    // viFindNext calls below. Otherwise the end of the list could hide the result that matters.
    QCOMPARE(viFindRsrc(rm1, "?*", &list1, &cnt, desc), VI_SUCCESS);
    QCOMPARE(viFindRsrc(rm2, "?*", &list2, &cnt, desc), VI_SUCCESS);
    QCOMPARE(viClose(rm1), VI_SUCCESS);
    QCOMPARE(viFindNext(list1, desc), VI_ERROR_INV_OBJECT);
    QCOMPARE(viFindRsrc(rm1, "?*", &list1, &cnt, desc), VI_ERROR_INV_OBJECT);
    // The other resource manager is untouched.
    QCOMPARE(viFindNext(list2, desc), VI_SUCCESS);
    ViUInt32 tmo = 0;
    QCOMPARE(viGetAttribute(rm2, VI_ATTR_TMO_VALUE, &tmo), VI_SUCCESS);
    QCOMPARE(viClose(rm2), VI_SUCCESS);
    // list2 went with rm2, so its id is already unknown and closing it again is an error.
    QCOMPARE(viClose(list2), VI_ERROR_INV_OBJECT);
}

void TstVisaResource::statusDesc_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("result");
    // Only the start of the text is compared, which leaves the rest of the wording free to change.
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("time-out") << int(VI_ERROR_TMO) << int(VI_SUCCESS) << QByteArray("VI_ERROR_TMO: Timeout");
    QTest::newRow("connection lost") << int(VI_ERROR_CONN_LOST) << int(VI_SUCCESS)
                                     << QByteArray("VI_ERROR_CONN_LOST: The connection");
    QTest::newRow("buffer full") << int(VI_SUCCESS_MAX_CNT) << int(VI_SUCCESS)
                                 << QByteArray("VI_SUCCESS_MAX_CNT");
    // An unknown code gives a warning, and the buffer must still hold a readable text.
    QTest::newRow("unknown") << int(0x12345) << int(VI_WARN_UNKNOWN_STATUS)
                             << QByteArray("Unknown status code");
}

void TstVisaResource::statusDesc()
{
    QFETCH(int, status);
    QFETCH(int, result);
    QFETCH(QByteArray, prefix);
    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    char desc[256];
    QCOMPARE(viStatusDesc(rm, status, desc), static_cast<ViStatus>(result));
    QVERIFY2(QByteArray(desc).startsWith(prefix), desc);
    viClose(rm);
}

QTEST_GUILESS_MAIN(TstVisaResource)
#include "tst_visa_resource.moc"
