// Identification and resource texts, simulation mode, record creation and the
// range store, without instrument traffic.

#include "CTvPmUsbDrv.h"
#include "TempWorkDir.h"

#include <QtTest>

namespace {

// VISA search expression for instrument resources on USB interfaces 0 and 1. The tests pass it to
// findAllInstr with simulation switched on, where the search yields the four built-in instruments.
const char* const kUsbExpr = "USB[0-1]*::?*INSTR";

} // namespace

// Calls the driver's parsers, range queries and record functions directly and checks return codes
// and public maps such as m_mapPmInfo. Every test builds its own TempWorkDir and then its own
// CTvPmUsbDrv, so records don't pass from one test to the next, and the driver is destroyed before
// the directory object. Tests that need populated hosts call setSimulate(true) before
// findAllInstr, which fills hosts 0 to 3 with one channel each. The parser tests start from an
// empty map and pick a host number themselves.
class TstDriverIdent : public QObject
{
    Q_OBJECT

private slots:
    // g_bAuthority is a global that outlives the driver objects, so it is reset before and after
    // every test and data row to keep one case from influencing the next.
    void init() { g_bAuthority = false; }
    void cleanup() { g_bAuthority = false; }

    // Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per row.
    // Renaming one without the other breaks the pairing.
    void infoFromIdn_data();
    void infoFromIdn();
    void infoFromIdnOverwritesAndCreates();
    void remoteFromDesc_data();
    void remoteFromDesc();
    void checkRemoteWay_data();
    void checkRemoteWay();
    void simulateFindCounts_data();
    void simulateFindCounts();
    void simulationSearchBuildsFourInstruments();
    void simulationRangesKeepDefaults();
    void devCntOutOfRange();
    void reidentifyResetsRecords();
    void createChanForHostWithoutRecords();
    void queryChanSettsRangeOfTypeNone();
    void rangeQueriesRefuseChannelMinusOne();
    void getSettsRangeItems();
    void checkValue_data();
    void checkValue();
    void checkValueWrongForm();
    void closeDeviceKeepsRecord();
    void searchOperationsRefuseBadArguments();
};

// Rows give the IDN text and the five fields expected from it. The text is split at commas, "QZV"
// is removed from the model but not from the manufacturer, the serial number is upper-cased, and
// the name is model, dash, serial. So "QZVN120,QZVN120QZV,ab12,2.0" keeps the manufacturer
// "QZVN120" and gives model "N120", serial "AB12" and name "N120-AB12".
void TstDriverIdent::infoFromIdn_data()
{
    QTest::addColumn<QByteArray>("idn");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");

    QTest::newRow("brand prefix") << QByteArray("QZVN120,QZVN120QZV,ab12,2.0") << "QZVN120"
                                  << "N120"
                                  << "AB12"
                                  << "2.0"
                                  << "N120-AB12";
    QTest::newRow("built-in") << QByteArray("Tarvek Technology,R313S,ZKPR013111,1.0.1") << "Tarvek Technology"
                              << "R313S"
                              << "ZKPR013111"
                              << "1.0.1"
                              << "R313S-ZKPR013111";
    // Fields after the fourth are ignored and don't run on into the version.
    QTest::newRow("extra fields dropped") << QByteArray("M,R314Q,s1,1.0,extra,more") << "M"
                                          << "R314Q"
                                          << "S1"
                                          << "1.0"
                                          << "R314Q-S1";
    // Absent fields become empty strings, but the dash in the name stays, giving "R314Q-".
    QTest::newRow("missing fields") << QByteArray("M,R314Q") << "M"
                                    << "R314Q"
                                    << ""
                                    << ""
                                    << "R314Q-";
    // Without a comma the whole text counts as the manufacturer. Model and serial are empty, which
    // leaves the name as a bare "-".
    QTest::newRow("no comma") << QByteArray("just text") << "just text"
                              << ""
                              << ""
                              << ""
                              << "-";
    QTest::newRow("empty") << QByteArray("") << ""
                           << ""
                           << ""
                           << ""
                           << "-";
    QTest::newRow("empty fields") << QByteArray(",,,") << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "-";
    // Fields are not trimmed, so the blanks around the model also turn up inside the name.
    QTest::newRow("blanks kept") << QByteArray("M, R314Q ,sn,1") << "M"
                                 << " R314Q "
                                 << "SN"
                                 << "1"
                                 << " R314Q -SN";
    // Bytes of 0x80 and above become single Latin-1 characters.
    QTest::newRow("non-ASCII") << QByteArray("M\xe4k,R\xb0"
                                             "314,\xe9sn,1.\xff")
                               << QString::fromLatin1("M\xe4k")
                               << QString::fromLatin1("R\xb0"
                                                      "314")
                               << QString::fromLatin1("\xc9SN") << QString::fromLatin1("1.\xff")
                               << QString::fromLatin1("R\xb0"
                                                      "314-\xc9SN");
    // Every occurrence is removed, not just a prefix: "QZVR31QZVQZV4" loses three and leaves
    // "R314".
    QTest::newRow("QZV anywhere") << QByteArray("a,QZVR31QZVQZV4,x,1") << "a"
                                  << "R314"
                                  << "X"
                                  << "1"
                                  << "R314-X";
    // The removal is case-sensitive, unlike the handling of the serial number, which is
    // upper-cased.
    QTest::newRow("lower-case qzv kept") << QByteArray("a,qzvR314,x,1") << "a"
                                         << "qzvR314"
                                         << "X"
                                         << "1"
                                         << "qzvR314-X";
    // 150 + 6 + 40 + 2 = 198 characters. The long manufacturer and serial number must come through
    // whole, in the name as well.
    const QByteArray baLong = QByteArray(150, 'M') + ",R315," + QByteArray(40, 's') + ",1";
    QTest::newRow("200 characters") << baLong << QString(150, 'M') << "R315" << QString(40, 'S') << "1"
                                    << "R315-" + QString(40, 'S');
}

void TstDriverIdent::infoFromIdn()
{
    QFETCH(QByteArray, idn);
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.getInfoFromIDN(idn.constData(), 3);
    // The map starts empty, so the parser itself must have created the record for host 3.
    QVERIFY(drv.m_mapPmInfo.contains(3));
    const STvPmInfo info = drv.m_mapPmInfo.value(3);
    // QTEST compares with the named column of the current row, so these strings must match the
    // addColumn names.
    QTEST(info.strManufacturer, "manufacturer");
    QTEST(info.strModel, "model");
    QTEST(info.strSerialNo, "serial");
    QTEST(info.strVersion, "version");
    QTEST(info.strName, "name");
    QCOMPARE(drv.getPmIDN(3), info.strName);
}

// Shows which parts of a record the parser owns: the identity texts are rewritten on every call,
// while handle and first channel belong to other code and must survive.
void TstDriverIdent::infoFromIdnOverwritesAndCreates()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    // A null text is ignored before a record is made for the host.
    drv.getInfoFromIDN(nullptr, 0);
    QVERIFY(drv.m_mapPmInfo.isEmpty());
    drv.getInfoFromIDN("A,R314Q,s,1", 0);
    // Set by hand as a marker. If parsing replaced the whole record instead of its text fields,
    // the 42 would be lost.
    drv.m_mapPmInfo[0].uiHandle = 42;
    drv.getInfoFromIDN("B,R312", 0); // a second text replaces every field
    const STvPmInfo info = drv.m_mapPmInfo.value(0);
    QCOMPARE(info.strManufacturer, QStringLiteral("B"));
    QCOMPARE(info.strModel, QStringLiteral("R312"));
    // The first text had left "S" and "1" in serial and version. The second has just two fields,
    // so both must be cleared, not kept.
    QCOMPARE(info.strSerialNo, QString());
    QCOMPARE(info.strVersion, QString());
    QCOMPARE(info.uiHandle, 42u); // other fields untouched
    QCOMPARE(info.iFirstChan, -1);
}

// The way is 1 for USB, 2 for TCPIP, 3 for GPIB and 0 when no known word is found. The text
// between the first "::" and the next one goes to the IP field for way 2 or to the GPIB field for
// way 3, and the other field stays empty.
void TstDriverIdent::remoteFromDesc_data()
{
    QTest::addColumn<QByteArray>("rsrc");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("gpib");

    QTest::newRow("vxi-11") << QByteArray("TCPIP0::192.168.1.20::inst0::INSTR") << 2 << "192.168.1.20"
                            << "";
    QTest::newRow("socket") << QByteArray("TCPIP0::127.0.0.2::5025::SOCKET") << 2 << "127.0.0.2"
                            << "";
    QTest::newRow("gpib") << QByteArray("GPIB0::13::INSTR") << 3 << ""
                          << "13";
    QTest::newRow("usb") << QByteArray("USB0::0x1234::0x5678::SN01::INSTR") << 1 << ""
                         << "";
    // The address holds at most 16 characters: "meter-lab-bench-" is exactly 16, so the rest of
    // the host name is dropped.
    QTest::newRow("long host name cut to 16")
        << QByteArray("TCPIP0::meter-lab-bench-7.example::inst0::INSTR") << 2 << "meter-lab-bench-"
        << "";
    // With no second "::" the address runs to the end of the text.
    QTest::newRow("no third colon") << QByteArray("TCPIP0::10.0.0.1") << 2 << "10.0.0.1"
                                    << "";
    // The way comes from the prefix alone, so it is set even when no address follows.
    QTest::newRow("no address") << QByteArray("TCPIP0") << 2 << ""
                                << "";
    QTest::newRow("serial port") << QByteArray("ASRL1::INSTR") << 0 << ""
                                 << "";
    QTest::newRow("empty") << QByteArray("") << 0 << ""
                           << "";
    // The prefix is cut to 16 characters before the words are looked for.
    QTest::newRow("long prefix") << QByteArray("XXXXXXXXXXXXXXXXTCPIP0::1.2.3.4::inst0::INSTR") << 0 << ""
                                 << "";
}

void TstDriverIdent::remoteFromDesc()
{
    QFETCH(QByteArray, rsrc);
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.getRemoteFromDesc(rsrc.constData(), 1);
    const STvPmInfo info = drv.m_mapPmInfo.value(1);
    // value() returns a default record for a missing key, so the contains check is what proves
    // that a record exists. This matters for rows expecting way 0 and empty addresses.
    QVERIFY(drv.m_mapPmInfo.contains(1));
    // The cast matches the column's type, since QTEST fetches the expected value as the type of
    // the actual one.
    QTEST(int(info.iRemoteWay), "way");
    QTEST(info.strIpAddr, "ip");
    QTEST(info.strGpibAddr, "gpib");

    // A null description must not leave an empty record behind.
    drv.getRemoteFromDesc(nullptr, 5);
    QVERIFY(!drv.m_mapPmInfo.contains(5));
}

void TstDriverIdent::checkRemoteWay_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("way");
    QTest::newRow("USB0") << QByteArray("USB0") << 1;
    QTest::newRow("TCPIP3") << QByteArray("TCPIP3") << 2;
    QTest::newRow("GPIB1") << QByteArray("GPIB1") << 3;
    // The words are searched for anywhere in the prefix, and USB wins when both occur, even though
    // TCPIP comes first in the text.
    QTest::newRow("USB before TCPIP") << QByteArray("TCPIPUSB") << 1;
    QTest::newRow("ASRL") << QByteArray("ASRL4") << 0;
    QTest::newRow("lower case") << QByteArray("tcpip0") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
}

void TstDriverIdent::checkRemoteWay()
{
    QFETCH(QByteArray, prefix);
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    QTEST(drv.checkRemoteWay(prefix.constData()), "way");
    // A null prefix gives the same 0 as an unknown one, so callers can't tell the two apart.
    QCOMPARE(drv.checkRemoteWay(nullptr), 0);
}

// "hosts" is the number of records made, "counted" the number getDrvDevCnt reports. They agree up
// to the limit of four simulated instruments.
void TstDriverIdent::simulateFindCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("hosts");
    QTest::addColumn<int>("counted");
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("4") << 4 << 4 << 4;
    // Six requested instruments are cut to four, in the records and in the count.
    QTest::newRow("6") << 6 << 4 << 4;
    // A negative request makes no records but is stored as the count unchanged, so getDrvDevCnt
    // can return a negative number.
    QTest::newRow("-2") << -2 << 0 << -2;
}

void TstDriverIdent::simulateFindCounts()
{
    QFETCH(int, count);
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.setSimulate(true);
    // The return code is the same for every row, so it doesn't tell whether any instrument was
    // made.
    QCOMPARE(drv.simulateFind(count), M_SUCCESS_SIMULATED);
    QTEST(int(drv.m_mapPmInfo.size()), "hosts");
    QTEST(drv.getDrvDevCnt(0), "counted");
    QTEST(drv.getDrvDevCnt(1), "counted");
    QCOMPARE(drv.getDrvDevCnt(2), 0);
}

// Pins down the complete records of the simulated instruments. Other tests depend on them, for
// example on host 0 being an R313 and host 1 an R314.
void TstDriverIdent::simulationSearchBuildsFourInstruments()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.setSimulate(true);
    QCOMPARE(drv.findAllInstr(kUsbExpr), M_SUCCESS_SIMULATED);

    struct SExpect
    {
        const char* model;
        const char* serial;
        int hostType;
        int chanType;
    };
    // The array index is the host number, so the order of the rows matters.
    const SExpect exp[4] = {{"R313S", "ZKPR013111", 3, 3},
                            {"R314Q", "ZKPR013112", 4, 4},
                            {"R315TK", "ZKPR013122", 5, 5},
                            {"R314S", "ZKPR013222", 4, 4}};
    QCOMPARE(drv.m_mapPmInfo.size(), 4);
    QCOMPARE(drv.getDrvDevCnt(0), 4);
    QCOMPARE(drv.getDrvDevCnt(1), 4);
    for (int k = 0; k < 4; ++k) {
        const STvPmInfo info = drv.m_mapPmInfo.value(k);
        QCOMPARE(info.strManufacturer, QStringLiteral("Tarvek Technology"));
        QCOMPARE(info.strModel, QString::fromLatin1(exp[k].model));
        QCOMPARE(info.strSerialNo, QString::fromLatin1(exp[k].serial));
        QCOMPARE(info.strVersion, QStringLiteral("1.0.1"));
        QCOMPARE(info.strName, QStringLiteral("%1-%2").arg(exp[k].model, exp[k].serial));
        // Handles are host number plus one, so simulated host 0 gets 1 and none of them gets 0.
        QCOMPARE(info.uiHandle, M_UINT32(k + 1));
        QCOMPARE(info.iHostType, exp[k].hostType);
        QVERIFY(info.bValid);
        QVERIFY(!info.bConnected);
        QCOMPARE(info.iChanMask, 0x02);
        // Channel numbers run on across hosts. With one channel per host, host k owns driver
        // channel k, while its number inside the host is 0; the two conversions below must agree
        // with that.
        QCOMPARE(info.iFirstChan, k);
        QCOMPARE(info.mapChans.keys(), QList<int>{k});
        const SSensorInfo s = info.mapChans.value(k);
        QVERIFY(s.bConnected);
        QCOMPARE(s.strType, QString::fromLatin1(exp[k].model));
        QCOMPARE(s.strSerialNo, QString::fromLatin1(exp[k].serial));
        QCOMPARE(s.strName, info.strName);
        QCOMPARE(s.iChanType, exp[k].chanType);
        QCOMPARE(drv.getChannelInHost(k), 0);
        QCOMPARE(drv.getChanInDriver(k, 0), k);
        // Records exist: settings default, results without data.
        QVERIFY(drv.hasChanInSetts(k, k));
        QVERIFY(drv.checkChanDataIsExist(k, k));
        QCOMPARE(drv.getSettsValue_REAL(ESI_CHAN_FREQUENCY, k, k, 0), 1e9);
    }
    // Each simulated host's exchanges answer without traffic.
    char reply[64] = {0};
    QCOMPARE(drv.hostWriteRead(0, "*IDN?", sizeof(reply), reply, nullptr), M_SUCCESS_SIMULATED);
    // The simulated exchange reports success but delivers no text, so callers must cope with an
    // empty reply.
    QCOMPARE(reply[0], '\0');
    // The LAN search needs a resource manager, which simulation never opens.
    QCOMPARE(drv.findAllTcpipInstr("TCPIP[0-9]*::?*INSTR"), M_ERROR_NO_INSTRUMENT);
    // The failed LAN search must leave the hosts found earlier in place.
    QCOMPARE(drv.m_mapPmInfo.size(), 4);
}

// Simulated range queries report success without reading numbers, so a host's ranges must equal
// those of a default-constructed record.
void TstDriverIdent::simulationRangesKeepDefaults()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.setSimulate(true);
    drv.findAllInstr(kUsbExpr);
    const SSettingsRange def;
    for (int k = 0; k < 4; ++k) {
        const SSettingsRange r = drv.getWholeSettsRange(k);
        // getWholeSettsRange returns defaults for a missing record too, so the comparisons below
        // would pass without one. This pointer check rules that out.
        QVERIFY(drv.getSettsRange(k, ESI_CHAN_FREQUENCY) != nullptr); // the record was made
        QCOMPARE(r.rChanFrequency.min, def.rChanFrequency.min);
        QCOMPARE(r.rChanFrequency.max, def.rChanFrequency.max);
        QCOMPARE(r.rChanAvgCount.max, def.rChanAvgCount.max);
        QCOMPARE(r.rCcdfCount.min, def.rCcdfCount.min);
        QCOMPARE(r.rBurstWidth.max, def.rBurstWidth.max);
    }
    // In this group M_SUCCESS_SIMULATED means that the sensor type had something to query, and 0
    // that it had nothing. The result therefore shows which ranges a type supports.
    QCOMPARE(drv.queryGenRange(1, EPCT_R314), M_SUCCESS_SIMULATED);
    QCOMPARE(drv.queryTrigRange(0, EPCT_R313), M_SUCCESS_SIMULATED); // delay only
    QCOMPARE(drv.queryTrigRange(0, EPCT_R31X), 0);                   // nothing read
    QCOMPARE(drv.queryExtRange(0, EPCT_R313), 0);
    QCOMPARE(drv.queryExtRange(1, EPCT_R314), M_SUCCESS_SIMULATED);
    QCOMPARE(drv.queryMeasRange(0, EPCT_R313), 0);
    QCOMPARE(drv.queryChanSettsRange(1), M_SUCCESS_SIMULATED);
}

// The search runs first so that the valid counters hold 4. A 0 for index 3 or -1 then comes from
// the index check and not from empty counters.
void TstDriverIdent::devCntOutOfRange()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.setSimulate(true);
    drv.findAllInstr(kUsbExpr);
    QCOMPARE(drv.getDrvDevCnt(3), 0);
    QCOMPARE(drv.getDrvDevCnt(-1), 0);
}

// Changes host and channel settings away from their defaults, recreates the host's records and
// checks that nothing old remains.
void TstDriverIdent::reidentifyResetsRecords()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.setSimulate(true);
    drv.findAllInstr(kUsbExpr);
    // The last argument selects the measurement item, read back below as measItems[2]. Unit 1 must
    // return to 0, and upper limit 10.0 to 90.0.
    QCOMPARE(drv.setSettsValue(ESI_MEAS_UNIT, 1, 0, 0, 2), 0);
    QCOMPARE(drv.setSettsValue(ESI_MEAS_LIMIT_UPPER, 10.0, 0, 0, 2), 0);
    QCOMPARE(drv.setSettsValue(ESI_CHAN_FREQUENCY, 2e9, 0, 0, 0), 0);
    QVERIFY(drv.storePowerValue(0, 1, 0, -12.5) >= 0);

    QCOMPARE(drv.createHostSettsAndData(0), 0);
    QVERIFY(!drv.hasChanInSetts(0, 0));       // channel settings gone
    QVERIFY(!drv.checkChanDataIsExist(0, 0)); // channel results gone
    const SPowermeterSettings s = drv.getWholeSetts(0);
    QCOMPARE(s.measSetts.measItems[2].iMeasUnit, 0);
    QCOMPARE(s.measSetts.measItems[2].dMeasLimitUpper, 90.0);
    QCOMPARE(s.iMoreOverloadDisp, 1);
    // Starts at an ordinary number so that the check shows the call wrote to it. 9.91e37 is the
    // value SCPI uses for "not a number", here meaning no data.
    double d = 1.0;
    drv.getPwrLimitData(0, d, 1, 0, 1);
    QCOMPARE(d, 9.91e37);

    // Recreating the host drops its channels, so the channel records must be made again before
    // channel settings can be used. The 2e9 set above is then back at 1e9.
    QCOMPARE(drv.createChanSettsAndData(0, 0), 0);
    QCOMPARE(drv.getSettsValue_REAL(ESI_CHAN_FREQUENCY, 0, 0, 0), 1e9);
    QVERIFY(drv.checkChanDataIsExist(0, 0));
}

// The host is put into the map by hand, without createHostSettsAndData, so creating the channel
// must also work with no host settings present.
void TstDriverIdent::createChanForHostWithoutRecords()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    STvPmInfo info;
    // First channel 8 and channel 9 put the new channel at offset 1, so the test doesn't rest on
    // it being the host's first.
    info.iFirstChan = 8;
    info.mapChans.insert(9, SSensorInfo());
    drv.m_mapPmInfo.insert(2, info);
    QCOMPARE(drv.createChanSettsAndData(2, 9), 0);
    const SPowermeterSettings s = drv.getWholeSetts(2);
    QCOMPARE(s.measSetts.measItems[0].iMeasResolution, 3);
    QVERIFY(drv.hasChanInSetts(2, 9));
    QVERIFY(drv.checkChanDataIsExist(2, 9));
    QVERIFY(!drv.isTraceDataValid(9));
    double d = 1.0;
    drv.getPwrLimitData(2, d, 0, 0, 0);
    QCOMPARE(d, 9.91e37);
}

void TstDriverIdent::queryChanSettsRangeOfTypeNone()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    STvPmInfo info;
    info.bValid = true;
    info.iFirstChan = 0;
    info.mapChans.insert(0, SSensorInfo()); // type 0: no sensor model matched
    drv.m_mapPmInfo.insert(0, info);
    // Channel 0 exists and belongs to a valid host, so the refusal comes from the type.
    QCOMPARE(drv.queryGenRange(0, EPCT_NONE), M_ERROR_INVALID_CHAN);
    // Extended ranges send nothing for type 0, so the result is theirs: 0.
    QCOMPARE(drv.queryChanSettsRange(0), 0);
    QVERIFY(drv.getSettsRange(0, ESI_CHAN_FREQUENCY) == nullptr); // nothing was read
    // 17 stands for a value outside the known types and must be refused like type none.
    QCOMPARE(drv.queryGenRange(0, static_cast<EPmChanType>(17)), M_ERROR_INVALID_CHAN);
}

// The sensor type passed is a good one, so the channel number alone causes the refusal.
void TstDriverIdent::rangeQueriesRefuseChannelMinusOne()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    QCOMPARE(drv.queryGenRange(-1, EPCT_R314), M_ERROR_INVALID_CHAN);
    QCOMPARE(drv.queryTrigRange(-1, EPCT_R314), M_ERROR_INVALID_CHAN);
    QCOMPARE(drv.queryMeasRange(-1, EPCT_R314), M_ERROR_INVALID_CHAN);
    QCOMPARE(drv.queryExtRange(-1, EPCT_R314), M_ERROR_INVALID_CHAN);
    SRange<int> ri;
    SRange<double> rd;
    QCOMPARE(drv.querySettsRange(0, nullptr, ri), M_ERROR_NULL_POINTER);
    QByteArray baLong(300, 'A');
    // A command of 300 characters is refused as too long, and the check after it shows that no
    // number was stored in the range.
    QCOMPARE(drv.querySettsRange(0, baLong.data(), rd), M_ERROR_OUT_OF_RANGE);
    QCOMPARE(rd.max, 0.0);
}

void TstDriverIdent::getSettsRangeItems()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    // Asking for a range doesn't create a record. Here the simulated search does that.
    QVERIFY(drv.getSettsRange(0, ESI_CHAN_FREQUENCY) == nullptr); // no record yet
    drv.setSimulate(true);
    drv.findAllInstr(kUsbExpr);
    // Numeric ESettsItemID values of the items that have a range. An item that gains or loses its
    // range must be changed here too.
    const QList<int> withRange = {2,  3,  5,  8,  10, 11, 12, 13, 14, 15, 17,
                                  23, 24, 27, 28, 34, 48, 49, 55, 56, 68, 69};
    // Checks both directions: listed items must give an address and all others from 0 to 80 must
    // give null.
    for (int item = 0; item <= 80; ++item) {
        void* p = drv.getSettsRange(0, static_cast<ESettsItemID>(item));
        QCOMPARE(p != nullptr, withRange.contains(item));
    }
    // Items share no range: each address is its own field.
    auto* pStart = static_cast<SRange<double>*>(drv.getSettsRange(0, ESI_GATE_START));
    // The pointer leads into the driver's own record, so writing through it changes the stored
    // range. It is untyped, and the caller must cast to the element type of the item: double here,
    // int for the average counts.
    pStart->max = 5.0;
    QCOMPARE(drv.getWholeSettsRange(0).rGateStart.max, 5.0);
    QCOMPARE(drv.getWholeSettsRange(0).rGateLength.max, 1000.0);
    QCOMPARE(drv.getWholeSettsRange(99).rChanFrequency.max, 1e10); // absent: default record
}

// A value is valid when it lies within the range, limits included, and differs from the value
// already stored. Items are given as ESettsItemID numbers: 2 is the channel frequency, 48 the gate
// start. "sub" picks the gate.
void TstDriverIdent::checkValue_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("sub");
    QTest::addColumn<bool>("valid");

    // Fresh channel: frequency stored 1e9.
    QTest::newRow("stored value refused") << 2 << 0.0 << 1e10 << 1e9 << 0 << false;
    QTest::newRow("inside") << 2 << 0.0 << 1e10 << 2e9 << 0 << true;
    QTest::newRow("minimum") << 2 << 1e6 << 1e10 << 1e6 << 0 << true;
    QTest::newRow("maximum") << 2 << 1e6 << 1e10 << 1e10 << 0 << true;
    QTest::newRow("below") << 2 << 1e6 << 1e10 << 9.99e5 << 0 << false;
    QTest::newRow("above") << 2 << 1e6 << 1e10 << 1.0001e10 << 0 << false;
    // Swapped limits are treated as an interval all the same: 5e9 lies between 1e6 and 1e10 and
    // passes, while 2e10 in the next row does not.
    QTest::newRow("min above max still accepts between") << 2 << 1e10 << 1e6 << 5e9 << 0 << true;
    QTest::newRow("min above max refuses outside") << 2 << 1e10 << 1e6 << 2e10 << 0 << false;
    // Every ordered comparison with NaN is false, so a check that merely looks for "below" or
    // "above" would let it through.
    QTest::newRow("nan") << 2 << 0.0 << 1e10 << qQNaN() << 0 << false;
    // Gate start: one shared range, the stored value of gate sub.
    QTest::newRow("gate 2 start") << 48 << -1.0 << 1.0 << 0.5 << 2 << true;
    // 0.25 is inside the range and is refused because checkValue stores it for gate 3 beforehand.
    // Gate 2 in the row above has its own stored value.
    QTest::newRow("gate 3 start stored") << 48 << -1.0 << 1.0 << 0.25 << 3 << false;
    QTest::newRow("item without range") << 0 << -1e9 << 1e9 << 1.0 << 0 << false;
    // Item 5 is the channel average count, whose range is of type int, so the double overload
    // refuses it whatever the value.
    QTest::newRow("int item in real form") << 5 << 0.0 << 100.0 << 7.0 << 0 << false;
}

void TstDriverIdent::checkValue()
{
    QFETCH(int, item);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, value);
    QFETCH(int, sub);
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.setSimulate(true);
    drv.findAllInstr(kUsbExpr);
    // Must precede the check: the "gate 3 start stored" row relies on this value.
    QCOMPARE(drv.setSettsValue(ESI_GATE_START, 0.25, 1, 1, 3), 0);
    const ESettsItemID eItem = static_cast<ESettsItemID>(item);
    // The average counts have int ranges, and writing their limits through SRange<double> would
    // corrupt the record, so they are left out. Items without a range give null and skip the block
    // as well.
    void* pRange =
        (item == ESI_CHAN_AVG_COUNT || item == ESI_TRAC_AVG_COUNT) ? nullptr : drv.getSettsRange(1, eItem);
    if (auto* p = static_cast<SRange<double>*>(pRange)) {
        p->min = min;
        p->max = max;
    }
    QTEST(drv.checkSettsValueIsValid(eItem, value, 1, 1, sub), "valid");
}

void TstDriverIdent::checkValueWrongForm()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    // Without a range record there are no limits to check against, and the value is refused.
    QVERIFY(!drv.checkSettsValueIsValid(ESI_CHAN_AVG_COUNT, 8, 0, 0, 0)); // no range record
    drv.setSimulate(true);
    drv.findAllInstr(kUsbExpr);
    // Limits are set explicitly so that 1024 and 1025 test the upper edge whatever the defaults
    // are.
    auto* pAvg = static_cast<SRange<int>*>(drv.getSettsRange(0, ESI_CHAN_AVG_COUNT));
    pAvg->min = 1;
    pAvg->max = 1024;
    QVERIFY(drv.checkSettsValueIsValid(ESI_CHAN_AVG_COUNT, 8, 0, 0, 0));
    QVERIFY(!drv.checkSettsValueIsValid(ESI_CHAN_AVG_COUNT, 4, 0, 0, 0)); // the stored default
    QVERIFY(drv.checkSettsValueIsValid(ESI_CHAN_AVG_COUNT, 1024, 0, 0, 0));
    QVERIFY(!drv.checkSettsValueIsValid(ESI_CHAN_AVG_COUNT, 1025, 0, 0, 0));
    QVERIFY(drv.checkSettsValueIsValid(ESI_TRAC_AVG_COUNT, 8, 0, 0, 0));
    // The int form on a real-ranged item is refused.
    QVERIFY(!drv.checkSettsValueIsValid(ESI_CHAN_FREQUENCY, 5, 0, 0, 0));
    // A channel of another host: the stored value cannot be resolved and counts as 0.
    QVERIFY(!drv.checkSettsValueIsValid(ESI_CHAN_AVG_COUNT, 0, 1, 0, 0));
    // The same 4 was refused above as the stored value. Here the comparison is with 0, so it
    // passes.
    QVERIFY(drv.checkSettsValueIsValid(ESI_CHAN_AVG_COUNT, 4, 1, 0, 0));
}

// Closing ends the connection but keeps the record, its validity and its handle. Removing the
// records is left to clearDevices.
void TstDriverIdent::closeDeviceKeepsRecord()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    drv.setSimulate(true);
    drv.findAllInstr(kUsbExpr);
    // Simulated hosts start out valid but not connected, so the state is set by hand to give
    // closeDevice something to change.
    drv.setPmConnState(2, true);
    drv.closeDevice(2);
    QVERIFY(!drv.checkPmIsConn(2));
    QVERIFY(drv.checkPmIsValid(2));
    QCOMPARE(drv.host2handle(2), 3u);
    drv.closeDevice(2); // a second close is harmless
    drv.closeDevice(9); // absent host: nothing
    drv.clearDevices();
    QVERIFY(drv.m_mapPmInfo.isEmpty());
    QCOMPARE(drv.getDrvDevCnt(0), 0);
    QCOMPARE(drv.getDrvDevCnt(1), 0);
}

void TstDriverIdent::searchOperationsRefuseBadArguments()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    // An arbitrary marker: if it is still 0x40 after a call, the mask was not written.
    int iMask = 0x40;
    QCOMPARE(drv.checkChanConnection(0, &iMask), M_ERROR_INVALID_HOST);
    QCOMPARE(iMask, 0x40);
    drv.getChanInfo(0, 0); // absent host: nothing is created
    QVERIFY(drv.m_mapPmInfo.isEmpty());
    QVERIFY(!drv.checkDevice(-1));
    QVERIFY(drv.m_mapPmInfo.isEmpty());
    // The texts are well formed, so the negative host number is what keeps both parsers from
    // adding a record.
    drv.getInfoFromIDN("A,R314Q,s,1", -1);
    drv.getRemoteFromDesc("TCPIP0::1.2.3.4::inst0::INSTR", -1);
    QVERIFY(drv.m_mapPmInfo.isEmpty());

    // The host must exist for this step. For an absent host the call reports M_ERROR_INVALID_HOST,
    // as seen above, and the null mask would go untested.
    drv.m_mapPmInfo.insert(0, STvPmInfo());
    QCOMPARE(drv.checkChanConnection(0, nullptr), M_ERROR_NULL_POINTER);
    drv.setSimulate(true);
    QCOMPARE(drv.checkChanConnection(0, &iMask), M_SUCCESS_SIMULATED);
    QCOMPARE(iMask, 0x40); // nothing read, nothing stored
    // A fresh record in simulation mode is not recognised by a check.
    QVERIFY(!drv.checkDevice(0));
    QVERIFY(!drv.checkDevice(5));
    // Unlike host -1, an absent host with a usable number gets a record from checkDevice even
    // though the check fails.
    QVERIFY(drv.m_mapPmInfo.contains(5));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TstDriverIdent)
#include "tst_driver_ident.moc"
