// Instrument table, settings store and result store of the driver.

#include "StoreUnderTest.h"
#include "TvPmStatus.h"

#include <QtTest>

#include <cmath>
#include <cstddef>

// Both enums travel through QVariant in the data-driven tests, so addColumn and QFETCH do not
// compile for them without these declarations. They must stand at global scope, ahead of the first
// use.
Q_DECLARE_METATYPE(ESettsItemID)
Q_DECLARE_METATYPE(ESettsStructID)

class TstDriverStores : public QObject
{
    Q_OBJECT

private slots:
    // Instrument table
    void emptyTable();
    void channelPositions();
    void connectedChannelList();
    void connStateOfAbsentHost();
    void hostWithoutChannels();
    void handleLookups();
    void simulationLayout();

    // Settings store
    void channelDefaults_data();
    void channelDefaults();
    void hostDefaults();
    void groupAddresses_data();
    void groupAddresses();
    void verticalTraceFieldsAreDistinct();
    void firstChannelPath();
    void readsLeaveTheMapsAlone();
    void refusedAddresses_data();
    void refusedAddresses();
    void typeMismatch();
    void wholeSettings();
    void initializeEmptiesBoth();

    // Result store
    void freshHostReadouts();
    void readoutExtremes();
    void readoutRefusesBadIndexes();
    void markerThreshold();
    void initSeparately();
    void arrayValidity();
    void gettersCopyFixedCounts_data();
    void gettersCopyFixedCounts();
    void getterWithShortVectorCopiesNothing();
    void getterDetachesSharedVector();
    void grownArrayKeepsFixedCopy();
    void traceValidity_data();
    void traceValidity();
    void traceValidityKeepsNegativeStatus();
    void chanDataCopiesAreDeep();
};

// --- Instrument table --------------------------------------------------------

void TstDriverStores::emptyTable()
{
    // Lookups that fail have fixed answers: -1 for an index, 0 for a handle or type, and empty for
    // text and lists. An absent host also counts as one without channels, so callers need no
    // separate existence test before asking.
    CStoreUnderTest s;
    QCOMPARE(s.chan2host(0), -1);
    QCOMPARE(s.handle2host(1), -1);
    QCOMPARE(s.host2handle(0), M_UINT32(0));
    QVERIFY(s.checkPmHasNoChan(0));
    QVERIFY(s.getChanList().isEmpty());
    QVERIFY(s.getPmIDN(0).isEmpty());
    QCOMPARE(s.getPmHostType(0), 0);
    QCOMPARE(s.getChanType(0), 0);
    QVERIFY(!s.checkChanIsConn(0));
    QVERIFY(s.m_mapPmInfo.isEmpty()); // no reader inserted anything
}

void TstDriverStores::channelPositions()
{
    CStoreUnderTest s;
    // Hosts are entered with a number, a first channel id and the list of occupied positions,
    // counted from 1. Positions 1 and 4 on first id 0 give the channels 0 and 3; ids 1 and 2 stay
    // unused.
    s.addHost(0, 0, {1, 4});
    // The second argument counts from 0, unlike the position list above. An empty position and an
    // index outside 0 to 3 both give -1.
    QCOMPARE(s.getChanInDriver(0, 0), 0);
    QCOMPARE(s.getChanInDriver(0, 1), -1);
    QCOMPARE(s.getChanInDriver(0, 3), 3);
    QCOMPARE(s.getChanInDriver(0, -1), -1);
    QCOMPARE(s.getChanInDriver(0, 4), -1);
    QCOMPARE(s.getChannelInHost(3), 3);
    QCOMPARE(s.chan2host(3), 0);
    QCOMPARE(s.chan2host(1), -1);
    // With a host argument the list ignores the connected state: this host was never connected,
    // yet both channels appear.
    QCOMPARE(s.getChanList(0), QList<int>({0, 3}));
    QCOMPARE(s.getChanIDN(3), QStringLiteral("R314Q-C3"));
    QVERIFY(s.getChanVersion(3).isEmpty());
}

void TstDriverStores::connectedChannelList()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1, 2});
    // The last argument enters the host as connected. Host 0 was added without it and stays out of
    // the overall list until its state is set.
    s.addHost(1, 4, {1, 2}, true);
    QCOMPARE(s.getChanList(), QList<int>({4, 5}));
    s.setPmConnState(0, true);
    QCOMPARE(s.getChanList(), QList<int>({0, 1, 4, 5}));
    s.setChanConnState(4, false);
    QVERIFY(!s.checkChanIsConn(4));
    QVERIFY(s.checkPmIsConn(1)); // a channel change leaves its host alone
}

void TstDriverStores::connStateOfAbsentHost()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    s.addHost(1, 4, {1});
    // Setting a state on an unknown host or channel must be ignored. Indexing the map with the
    // unknown key would create an empty host, which the size check would reveal as a third entry.
    s.setPmConnState(7, true);
    s.setChanConnState(99, true);
    QCOMPARE(s.m_mapPmInfo.size(), 2);
    QVERIFY(!s.checkPmIsConn(7));
}

void TstDriverStores::hostWithoutChannels()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {});
    QVERIFY(s.checkPmHasNoChan(0));
    QVERIFY(s.getChanList(0).isEmpty());
    QCOMPARE(s.getChanInDriver(0, 0), -1);
    // The first channel is looked up among the channels that exist, so the first id 0 given to
    // addHost is not reported for a host that has none.
    QCOMPARE(s.getPmFirstChan(0), -1);
}

void TstDriverStores::handleLookups()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    s.addHost(1, 4, {2});
    // Host 1 starts at id 4, but its only sensor is at position 2, which makes it channel 4 + 2 -
    // 1 = 5. Id 4 lies in the block of the host and still has no handle, because no channel exists
    // there.
    QCOMPARE(s.handle2host(101), 1);
    QCOMPARE(s.host2handle(1), M_UINT32(101));
    QCOMPARE(s.chan2handle(5), M_UINT32(101));
    QCOMPARE(s.chan2handle(4), M_UINT32(0));
    QCOMPARE(s.getChannelInHost(5), 1);
}

void TstDriverStores::simulationLayout()
{
    // Simulation mode: host k has one channel, at position 1, with id k.
    CStoreUnderTest s;
    // Ids follow each other without gaps in this layout, so a channel's host cannot be found by
    // dividing the id by four: channel 2 belongs to host 2, not to host 0. Lookups have to go
    // through the table.
    for (int k = 0; k < 4; ++k)
        s.addHost(k, k, {1}, true);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(s.getChannelInHost(k), 0);
        QCOMPARE(s.getChanInDriver(k, 0), k);
        QCOMPARE(s.chan2host(k), k);
        QCOMPARE(s.getPmFirstChan(k), k);
    }
    QCOMPARE(s.getChanList(), QList<int>({0, 1, 2, 3}));
}

// --- Settings store ----------------------------------------------------------

void TstDriverStores::channelDefaults_data()
{
    // Expected values are doubles for integer items too, so one table serves both readers. The sub
    // column selects the gate and is 0 for items that exist once per channel.
    QTest::addColumn<ESettsItemID>("item");
    QTest::addColumn<int>("sub");
    QTest::addColumn<double>("expected");

    QTest::newRow("frequency") << ESI_CHAN_FREQUENCY << 0 << 1e9;
    QTest::newRow("aperture") << ESI_CHAN_APERTURE << 0 << 0.05;
    QTest::newRow("avg count") << ESI_CHAN_AVG_COUNT << 0 << 4.0;
    QTest::newRow("trace avg count") << ESI_TRAC_AVG_COUNT << 0 << 4.0;
    QTest::newRow("trace avg state") << ESI_TRAC_AVG_STATE << 0 << 1.0;
    QTest::newRow("ccdf capture") << ESI_CCDF_CAPTURE << 0 << 1.0;
    QTest::newRow("burst auto") << ESI_BURST_AUTO << 0 << 1.0;
    QTest::newRow("ccdf count") << ESI_CCDF_COUNT << 0 << 100.0;
    QTest::newRow("ccdf length") << ESI_CCDF_X_LENGTH << 0 << 50.0;
    QTest::newRow("ccdf threshold") << ESI_CCDF_THRESHOLD << 0 << 70.0;
    QTest::newRow("distal") << ESI_PDEF_DISTAL << 0 << 90.0;
    QTest::newRow("mesial") << ESI_PDEF_MESIAL << 0 << 50.0;
    QTest::newRow("proximal") << ESI_PDEF_PROXIMAL << 0 << 10.0;
    QTest::newRow("burst width") << ESI_BURST_WIDTH << 0 << 1e-4;
    QTest::newRow("burst period") << ESI_BURST_PERIOD << 0 << 2e-4;
    QTest::newRow("trace x scale") << ESI_TRAC_X_SCALE << 0 << 1e-4;
    QTest::newRow("trace y centre log") << ESI_TRAC_Y_CENTER_LOG << 0 << -30.0;
    QTest::newRow("trace y scale log") << ESI_TRAC_Y_SCALE_LOG << 0 << 10.0;
    QTest::newRow("trace y centre lin") << ESI_TRAC_Y_CENTER_LIN << 0 << 0.001;
    QTest::newRow("trace y scale lin") << ESI_TRAC_Y_SCALE_LIN << 0 << 1e-5;
    QTest::newRow("holdoff") << ESI_TRIG_HOLDOFF << 0 << 1e-6;
    // There are four gates, numbered from 0. Every gate has its own copy of these fields, so the
    // defaults are checked for each index and not just for the first.
    for (int g = 0; g < 4; ++g) {
        QTest::addRow("gate %d length", g) << ESI_GATE_LENGTH << g << 1e-4;
        QTest::addRow("gate %d ref1", g) << ESI_GATE_AUTO_REF1 << g << 10.0;
        QTest::addRow("gate %d ref2", g) << ESI_GATE_AUTO_REF2 << g << 10.0;
        QTest::addRow("gate %d start", g) << ESI_GATE_START << g << 0.0;
    }
    QTest::newRow("det mode") << ESI_CHAN_DET_MODE << 0 << 0.0;
    QTest::newRow("cset2 table") << ESI_MORE_CSET2_TABLE << 0 << 0.0;
}

void TstDriverStores::channelDefaults()
{
    QFETCH(ESettsItemID, item);
    QFETCH(int, sub);
    QFETCH(double, expected);
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // The reader must match the item's type: the integer reader answers 0 for a real item, which
    // would hide a wrong default. The cast in the other branch loses nothing, as the integer items
    // in the table have whole-number defaults.
    if (CTvPmSettsValue::isRealItem(item))
        QCOMPARE(s.getSettsValue_REAL(item, 0, 0, sub), expected);
    else
        QCOMPARE(s.getSettsValue_INT(item, 0, 0, sub), int(expected));
}

void TstDriverStores::hostDefaults()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    for (int m = 0; m < 4; ++m) {
        // Channel -2 stands for the first channel of the host. Measurement items belong to the
        // host and not to a channel, and the last argument picks one of four measurements.
        QCOMPARE(s.getSettsValue_INT(ESI_MEAS_RESOLUTION, 0, -2, m), 3);
        QCOMPARE(s.getSettsValue_REAL(ESI_MEAS_LIMIT_UPPER, 0, -2, m), 90.0);
        QCOMPARE(s.getSettsValue_REAL(ESI_MEAS_LIMIT_LOWER, 0, -2, m), -90.0);
        QCOMPARE(s.getSettsValue_INT(ESI_MEAS_UNIT, 0, 0, m), 0);
    }
    QCOMPARE(s.getSettsValue_INT(ESI_MORE_OVERLOAD_DISP, 0, 0, 0), 1);
    QCOMPARE(s.getSettsValue_INT(ESI_MEAS_CURRENT, 0, 0, 0), 0);
}

void TstDriverStores::groupAddresses_data()
{
    // Pairs every group with the item that its structure begins with. A field placed in front of
    // one of these items makes the row fail, which is a sign that code using the group address as
    // a block would be out of step too.
    QTest::addColumn<ESettsStructID>("group");
    QTest::addColumn<ESettsItemID>("firstItem");
    QTest::newRow("chan") << ESS_CHAN << ESI_CHAN_DET_MODE;
    QTest::newRow("trac") << ESS_TRAC << ESI_TRAC_UNIT;
    QTest::newRow("trig") << ESS_TRIG << ESI_TRIG_METHOD;
    QTest::newRow("meas") << ESS_MEAS << ESI_MEAS_CURRENT;
    QTest::newRow("gate") << ESS_GATE << ESI_GATE_CURRENT;
    QTest::newRow("ccdf") << ESS_CCDF << ESI_CCDF_CAPTURE;
    QTest::newRow("mark") << ESS_MARK << ESI_MARK_TIME1;
    QTest::newRow("ref") << ESS_REF << ESI_REF_STATE;
    QTest::newRow("pdef") << ESS_PDEF << ESI_PDEF_UNIT;
    QTest::newRow("burst") << ESS_BURST << ESI_BURST_AUTO;
    QTest::newRow("host more") << ESS_HOST_MORE << ESI_MORE_OVERLOAD_DISP;
    QTest::newRow("chan more") << ESS_CHAN_MORE << ESI_MORE_CSET2_STATE;
}

void TstDriverStores::groupAddresses()
{
    QFETCH(ESettsStructID, group);
    QFETCH(ESettsItemID, firstItem);
    CStoreUnderTest s;
    s.addHost(0, 0, {1, 2});
    void* pGroup = s.getSubSetts(group, 0, 1);
    QVERIFY(pGroup != nullptr);
    // The group and its first item must share one address inside the stored record, so neither
    // call may hand out a copy. Channel 1 is used first to show that the address follows the
    // channel; with -2 it must be that of channel 0.
    QCOMPARE(pGroup, s.getSettsValue(firstItem, 0, 1, 0));
    QCOMPARE(s.getSubSetts(group, 0, -2), s.getSettsValue(firstItem, 0, 0, 0));
    QVERIFY(s.getSubSetts(group, 1, 1) == nullptr); // host without record
    QVERIFY(s.getSubSetts(group, 0, 7) == nullptr); // channel not of the host
}

void TstDriverStores::verticalTraceFieldsAreDistinct()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // The numbering of the items and the order of the fields differ in this group. An access that
    // used the item number as a position in the record would put the linear centre into the
    // logarithmic scale, so both values are read back after the write.
    QCOMPARE(s.setSettsValue(ESI_TRAC_Y_CENTER_LIN, 0.5, 0, 0, 0), 0);
    QCOMPARE(s.getSettsValue_REAL(ESI_TRAC_Y_SCALE_LOG, 0, 0, 0), 10.0);
    QCOMPARE(s.getSettsValue_REAL(ESI_TRAC_Y_CENTER_LIN, 0, 0, 0), 0.5);
    // Record order is 12, 14, 13, 15.
    const SSensorSettings* p = s.chanSettsRecord(0, 0, false);
    // Pins the order of the fields in the record. Sorting the members by item number would break
    // this check even though the accessors still worked.
    QVERIFY(offsetof(SSensorSettings, dTracYCenterLin) < offsetof(SSensorSettings, dTracYScaleLog));
    QCOMPARE(p->dTracYCenterLin, 0.5);
}

void TstDriverStores::firstChannelPath()
{
    CStoreUnderTest s;
    // Positions 2 and 3 give the channels 1 and 2, so the first channel is 1 and not the first id
    // 0. The second host has no channel at all and gives -2 nothing to resolve to.
    s.addHost(0, 0, {2, 3});
    s.addHost(1, 4, {});
    QCOMPARE(s.setSettsValue(ESI_MEAS_UNIT, 1, 0, -2, 2), 0);
    QCOMPARE(s.getSettsValue_INT(ESI_MEAS_UNIT, 0, -2, 2), 1);
    QCOMPARE(s.getSettsValue_INT(ESI_MEAS_UNIT, 0, 2, 2), 1); // any channel of the host
    QCOMPARE(s.getSettsValue_INT(ESI_MEAS_UNIT, 1, -2, 2), 0);
    // The typed reader above returns 0 in this case, which looks like a genuine setting. Only the
    // null address tells that nothing was found.
    QVERIFY(s.getSettsValue(ESI_MEAS_UNIT, 1, -2, 2) == nullptr);
}

// The acquisition worker reads the settings while the window's thread may
// read them too: a read neither inserts a record nor detaches a shared map.
void TstDriverStores::readsLeaveTheMapsAlone()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1, 2});
    // The instrument table still lists channel 0, so -2 resolves to a channel that has no settings
    // record. That is the case in which a careless read would insert one.
    s.m_mapSetts[0].mapSensorSetts.remove(0); // the first channel without a record
    s.m_mapSetts[0].mapSensorSetts[1].iTrigMethod = 2;
    // The copy shares its data with the store until one side is accessed for writing. It has to be
    // taken after the preparation above, because those writes would end the sharing.
    const QMap<int, SPowermeterSettings> copy = s.m_mapSetts;
    // For a known channel without a record the read gives the built-in default, not the 0 used for
    // refused addresses.
    QCOMPARE(s.getSettsValue_INT(ESI_TRIG_METHOD, 0, -2, 0), SSensorSettings().iTrigMethod);
    QCOMPARE(s.getSettsValue_INT(ESI_TRIG_METHOD, 0, 1, 0), 2);
    QCOMPARE(s.getSettsValue_REAL(ESI_CHAN_FREQUENCY, 0, 1, 0), SSensorSettings().dChanFrequency);
    s.checkSettsValueIsValid(ESI_TRIG_METHOD, 1, 0, -2, 0); // a check reads too
    QVERIFY(!s.hasChanInSetts(0, 0));
    QVERIFY(s.m_mapSetts.isSharedWith(copy));
    // A write gets the record it needs.
    QCOMPARE(s.setSettsValue(ESI_TRIG_METHOD, 1, 0, -2, 0), 0);
    QVERIFY(s.hasChanInSetts(0, 0));
    // The write separates the store from the copy before it inserts the record, so a reader
    // holding the older copy does not see the new channel.
    QCOMPARE(copy.value(0).mapSensorSetts.contains(0), false);
}

void TstDriverStores::refusedAddresses_data()
{
    QTest::addColumn<ESettsItemID>("item");
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("chan");
    QTest::addColumn<int>("sub");
    QTest::newRow("channel of another host") << ESI_CHAN_FREQUENCY << 0 << 4 << 0;
    // A measurement item lives in the host record, but the channel in the address is checked all
    // the same. Channel 4 belongs to host 1 and therefore cannot be used to reach host 0.
    QTest::newRow("measurement via another host's channel") << ESI_MEAS_UNIT << 0 << 4 << 0;
    QTest::newRow("host without record") << ESI_CHAN_FREQUENCY << 5 << 0 << 0;
    QTest::newRow("item above 72") << ESettsItemID(73) << 0 << 0 << 0;
    QTest::newRow("negative item") << ESettsItemID(-1) << 0 << 0 << 0;
    // Valid indexes are 0 to 3 for measurements and gates alike. The rows take the nearest value
    // on each side, because an unchecked index there would silently address a neighbouring field.
    QTest::newRow("measurement 4") << ESI_MEAS_GAIN << 0 << 0 << 4;
    QTest::newRow("measurement -1") << ESI_MEAS_GAIN << 0 << 0 << -1;
    QTest::newRow("gate 4") << ESI_GATE_START << 0 << 0 << 4;
    QTest::newRow("gate -1") << ESI_GATE_LENGTH << 0 << 0 << -1;
}

void TstDriverStores::refusedAddresses()
{
    QFETCH(ESettsItemID, item);
    QFETCH(int, host);
    QFETCH(int, chan);
    QFETCH(int, sub);
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    s.addHost(1, 4, {1});
    // A copy by value, so it keeps the state from before the refused writes for the comparison
    // below.
    const SPowermeterSettings before = s.getWholeSetts(0);
    QVERIFY(s.getSettsValue(item, host, chan, sub) == nullptr);
    QCOMPARE(s.getSettsValue_INT(item, host, chan, sub), 0);
    QCOMPARE(s.getSettsValue_REAL(item, host, chan, sub), 0.0);
    // A host without a settings record has its own error code. The other rows have a host record
    // but no usable field address, and give the null pointer error.
    const int expected = host == 5 ? M_ERROR_NO_ENTRY : M_ERROR_NULL_POINTER;
    // The literals 7 and 7.5 choose the integer and the real overload. Both must refuse the
    // address in the same way.
    QCOMPARE(s.setSettsValue(item, 7, host, chan, sub), expected);
    QCOMPARE(s.setSettsValue(item, 7.5, host, chan, sub), expected);
    const SPowermeterSettings after = s.getWholeSetts(0);
    // A write may create a missing record for a channel of the host, as shown in
    // readsLeaveTheMapsAlone. A refused address must not do so, hence the comparison of the
    // channel keys.
    QCOMPARE(after.mapSensorSetts.keys(), before.mapSensorSetts.keys());
    QCOMPARE(after.measSetts.measItems[0].dMeasGain, 0.0);
}

void TstDriverStores::typeMismatch()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // A real cut to fit an int item is refused; nothing changes.
    QCOMPARE(s.setSettsValue(ESI_CHAN_AVG_COUNT, 7.9, 0, 0, 0), M_ERROR_NULL_POINTER);
    QCOMPARE(s.getSettsValue_INT(ESI_CHAN_AVG_COUNT, 0, 0, 0), 4);
    // An int written to a real item is stored exactly, never as 32 raw bits.
    QCOMPARE(s.setSettsValue(ESI_CHAN_FREQUENCY, 2000000, 0, 0, 0), 0);
    QCOMPARE(s.getSettsValue_REAL(ESI_CHAN_FREQUENCY, 0, 0, 0), 2e6);
    // The int reader refuses a real item; the real reader reads an int exactly.
    QCOMPARE(s.getSettsValue_INT(ESI_CHAN_FREQUENCY, 0, 0, 0), 0);
    QCOMPARE(s.getSettsValue_REAL(ESI_CHAN_AVG_COUNT, 0, 0, 0), 4.0);
}

void TstDriverStores::wholeSettings()
{
    CStoreUnderTest s;
    // Reading an unknown host gives a record filled with defaults and no channels, so a caller
    // cannot tell from this result alone that the host is absent.
    const SPowermeterSettings def = s.getWholeSetts(3);
    QVERIFY(def.mapSensorSetts.isEmpty());
    QCOMPARE(def.iMoreOverloadDisp, 1);
    QCOMPARE(def.measSetts.measItems[3].dMeasLimitLower, -90.0);

    SPowermeterSettings setts;
    setts.measSetts.measItems[2].iMeasUnit = 1;
    // Channel 9 and host 3 are not in the instrument table. The store accepts the record
    // regardless and only refuses a negative host number.
    setts.mapSensorSetts.insert(9, SSensorSettings());
    setts.mapSensorSetts[9].dChanFrequency = 5e9;
    setts.iMoreOverloadDisp = 0;
    QCOMPARE(s.setWholeSetts(-1, setts), M_ERROR_INVALID_HOST);
    QCOMPARE(s.setWholeSetts(3, setts), 0);
    QVERIFY(s.hasChanInSetts(3, 9));
    QCOMPARE(s.getSettsValue_REAL(ESI_CHAN_FREQUENCY, 3, 9, 0), 5e9);
    QCOMPARE(s.getSettsValue_INT(ESI_MEAS_UNIT, 3, 9, 2), 1);
    QCOMPARE(s.getSettsValue_INT(ESI_MORE_OVERLOAD_DISP, 3, 9, 0), 0);

    // Channels absent from the given record disappear from the store.
    s.addHost(0, 0, {1, 2});
    // The record replaces the old one as a whole, with no merging: host 0 had the channels 0 and 1
    // and afterwards has just channel 9.
    QCOMPARE(s.setWholeSetts(0, setts), 0);
    QVERIFY(!s.hasChanInSetts(0, 0));
    QVERIFY(s.hasChanInSetts(0, 9));
    // The copy handed out does not alias the store.
    SPowermeterSettings copy = s.getWholeSetts(0);
    copy.mapSensorSetts[9].dChanFrequency = 1.0;
    QCOMPARE(s.getSettsValue_REAL(ESI_CHAN_FREQUENCY, 0, 9, 0), 5e9);
}

void TstDriverStores::initializeEmptiesBoth()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // The second argument asks for the record to be created when it is absent. After initialize
    // the same lookup is made with false, so that the check itself does not bring the record back.
    QVERIFY(s.chanRangeRecord(0, true) != nullptr);
    s.initialize();
    QVERIFY(!s.hasChanInSetts(0, 0));
    QVERIFY(s.chanRangeRecord(0, false) == nullptr);
    // After clearing, a write does not recreate the host record; it fails until the host is
    // entered again.
    QCOMPARE(s.setSettsValue(ESI_CHAN_FREQUENCY, 1.0, 0, 0, 0), M_ERROR_NO_ENTRY);
}

// --- Result store ------------------------------------------------------------

void TstDriverStores::freshHostReadouts()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // Outputs are preset to recognisable values because the two getters treat an empty cell
    // differently. getPowerData leaves the variable as it is, whereas getPwrLimitData writes
    // M_NO_VALUE into it. With an unknown host the limit getter leaves it alone as well.
    double v = 1.25;
    s.getPowerData(0, v, 0, 0);
    QCOMPARE(v, 1.25);
    s.getPwrLimitData(0, v, 0, 0, 1);
    QCOMPARE(v, M_NO_VALUE);
    double w = 2.5;
    s.getPwrLimitData(9, w, 0, 0, 0); // host without record
    QCOMPARE(w, 2.5);
}

void TstDriverStores::readoutExtremes()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // The first reading sets both extremes, since they start out empty; a huge start marker must
    // not win as the maximum. After -20.5 and -18.0 the latest value and the maximum are -18.0 and
    // the minimum is -20.5. The last argument of the limit getter selects the minimum with 0 and
    // the maximum with 1.
    QCOMPARE(s.storePowerValue(0, 1, 0, -20.5), 0);
    QCOMPARE(s.storePowerValue(0, 1, 0, -18.0), 0);
    double v = 0, lo = 0, hi = 0;
    s.getPowerData(0, v, 1, 0);
    s.getPwrLimitData(0, lo, 1, 0, 0);
    s.getPwrLimitData(0, hi, 1, 0, 1);
    QCOMPARE(v, -18.0);
    QCOMPARE(hi, -18.0);
    QCOMPARE(lo, -20.5);
    // The second index has separate extremes within the same measurement, so index 1 remains empty
    // after two readings at index 0.
    s.getPwrLimitData(0, lo, 1, 1, 0);
    s.getPwrLimitData(0, hi, 1, 1, 1);
    QCOMPARE(lo, M_NO_VALUE);
    QCOMPARE(hi, M_NO_VALUE);
    // Another measurement is untouched.
    s.getPwrLimitData(0, hi, 0, 0, 1);
    QCOMPARE(hi, M_NO_VALUE);
    QCOMPARE(s.storePowerValue(4, 0, 0, 1.0), M_ERROR_NO_ENTRY);
}

void TstDriverStores::readoutRefusesBadIndexes()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // Measurements run from 0 to 3 and the second index from 0 to 1. Out-of-range writes return an
    // error, while the getters below have no status and just leave the output unchanged.
    QCOMPARE(s.storePowerValue(0, 4, 0, 1.0), M_ERROR_INDEX_RANGE);
    QCOMPARE(s.storePowerValue(0, 0, 2, 1.0), M_ERROR_INDEX_RANGE);
    QCOMPARE(s.storePowerValue(0, -1, 0, 1.0), M_ERROR_INDEX_RANGE);
    s.storePowerValue(0, 3, 1, 0.5);
    // The last two rows have a bad limit selector but a good cell for getPowerData. That call
    // leaves 7.0 in place for another reason: cell 0, 0 is still empty, because the one stored
    // reading is in cell 3, 1.
    const int bad[][3] = {{4, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 2}, {0, 0, -1}};
    for (const auto& b : bad) {
        double v = 7.0;
        s.getPowerData(0, v, b[0], b[1]);
        QCOMPARE(v, 7.0);
        s.getPwrLimitData(0, v, b[0], b[1], b[2]);
        QCOMPARE(v, 7.0);
    }
}

void TstDriverStores::markerThreshold()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    double v = -1.0;
    // Half of the marker 9.91e37 is 4.955e37, and a value from there upwards counts as no reading.
    // The slightly smaller 4.9e37 is still delivered, so the limit itself belongs to the empty
    // side.
    s.storePowerValue(0, 0, 0, 4.955e37);
    s.getPowerData(0, v, 0, 0);
    QCOMPARE(v, -1.0);
    s.storePowerValue(0, 0, 0, 4.9e37);
    s.getPowerData(0, v, 0, 0);
    QCOMPARE(v, 4.9e37);
}

void TstDriverStores::initSeparately()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    s.storePowerValue(0, 2, 1, 0.25);
    // Latest values and extremes are cleared independently. After this call the maximum is still
    // 0.25 although no latest value remains; after initMaxMinValue the latest 0.5 remains and the
    // extremes are empty.
    s.initPowerValue(0);
    double v = 9.0, hi = 0;
    s.getPowerData(0, v, 2, 1);
    QCOMPARE(v, 9.0);
    s.getPwrLimitData(0, hi, 2, 1, 1);
    QCOMPARE(hi, 0.25);
    s.storePowerValue(0, 2, 1, 0.5);
    s.initMaxMinValue(0);
    s.getPowerData(0, v, 2, 1);
    QCOMPARE(v, 0.5);
    s.getPwrLimitData(0, hi, 2, 1, 1);
    QCOMPARE(hi, M_NO_VALUE);
    s.initPowerValue(-1); // nothing to do, nothing breaks
    s.initMaxMinValue(12);
}

void TstDriverStores::arrayValidity()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    QVERIFY(!s.isTraceDataValid(0));
    QVERIFY(!s.isTraceDataValid(55));
    QVERIFY(!s.isTraceDataValid(-1));
    // Validity here means that the array has been allocated, whatever it contains. Allocating one
    // kind does not make another kind valid.
    s.chanDataRecord(0, 0)->ensureArray(CTvPmChanData::EA_TRACE);
    QVERIFY(s.isTraceDataValid(0));
    QVERIFY(!s.isCCDFDataValid(0));
    s.chanDataRecord(0, 0)->ensureArray(CTvPmChanData::EA_PARAM_CCDF);
    QVERIFY(s.isCCDFParamValid(0));
    // A new registration of the channel drops its arrays.
    s.resetChanData(0, 0);
    QVERIFY(!s.isTraceDataValid(0));
    // The reset keeps the channel record and drops just its arrays, so existence of a channel does
    // not imply that there is data to read.
    QVERIFY(s.checkChanDataIsExist(0, 0));
    QVERIFY(!s.checkChanDataIsExist(0, 1));
}

void TstDriverStores::gettersCopyFixedCounts_data()
{
    // The kind is passed as int, for which no metatype declaration is needed. The counts must
    // equal CTvPmChanData::minSize, which the test checks first.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::newRow("trace") << int(CTvPmChanData::EA_TRACE) << 501;
    QTest::newRow("ccdf") << int(CTvPmChanData::EA_CCDF) << 501;
    QTest::newRow("power") << int(CTvPmChanData::EA_PARAM_POWER) << 7;
    QTest::newRow("time") << int(CTvPmChanData::EA_PARAM_TIME) << 8;
    QTest::newRow("gate") << int(CTvPmChanData::EA_PARAM_GATE) << 16;
    QTest::newRow("mark") << int(CTvPmChanData::EA_PARAM_MARK) << 10;
    QTest::newRow("ccdf params") << int(CTvPmChanData::EA_PARAM_CCDF) << 5;
}

// Maps an array kind to its getter so that one table can drive all seven. The default branch takes
// the CCDF parameters, so an eighth kind without a case of its own would silently be tested with
// the wrong getter.
static void callGetter(CStoreUnderTest& s, int kind, int chan, QVector<double>& out)
{
    switch (kind) {
    case CTvPmChanData::EA_TRACE:
        s.getTraceData(chan, out);
        break;
    case CTvPmChanData::EA_CCDF:
        s.getCCDFData(chan, out);
        break;
    case CTvPmChanData::EA_PARAM_POWER:
        s.getParamPower(chan, out);
        break;
    case CTvPmChanData::EA_PARAM_TIME:
        s.getParamTime(chan, out);
        break;
    case CTvPmChanData::EA_PARAM_GATE:
        s.getParamGate(chan, out);
        break;
    case CTvPmChanData::EA_PARAM_MARK:
        s.getParamMark(chan, out);
        break;
    default:
        s.getParamCCDF(chan, out);
        break;
    }
}

void TstDriverStores::gettersCopyFixedCounts()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    QCOMPARE(CTvPmChanData::minSize(kind), count);
    double* p = s.chanDataRecord(0, 0)->ensureArray(kind);
    QCOMPARE(s.chanDataRecord(0, 0)->arraySize(kind), count);
    // Every element gets a different value, so a shifted or partly repeated copy is noticed.
    for (int i = 0; i < count; ++i)
        p[i] = i + 0.5;
    // Three additional elements at the end act as a guard: they must still be -1.0 afterwards,
    // which shows that a longer vector is neither overrun nor resized or cleared.
    QVector<double> out(count + 3, -1.0);
    callGetter(s, kind, 0, out);
    for (int i = 0; i < count; ++i)
        QCOMPARE(out[i], i + 0.5);
    for (int i = count; i < out.size(); ++i)
        QCOMPARE(out[i], -1.0);
    // An absent channel copies nothing.
    QVector<double> none(count, -2.0);
    callGetter(s, kind, 3, none);
    QCOMPARE(none, QVector<double>(count, -2.0));
}

void TstDriverStores::getterWithShortVectorCopiesNothing()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    double* p = s.chanDataRecord(0, 0)->ensureArray(CTvPmChanData::EA_TRACE);
    std::fill(p, p + 501, 3.0);
    // One element short of the 501 needed. The getter does not copy as much as fits and does not
    // enlarge the vector, so callers have to size it beforehand and get no sign of it when they
    // did not.
    QVector<double> shortVec(500, 0.0);
    s.getTraceData(0, shortVec);
    QCOMPARE(shortVec, QVector<double>(500, 0.0));
    QVector<double> empty;
    s.getTraceData(0, empty);
    QVERIFY(empty.isEmpty());
}

void TstDriverStores::getterDetachesSharedVector()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    double* p = s.chanDataRecord(0, 0)->ensureArray(CTvPmChanData::EA_PARAM_POWER);
    std::fill(p, p + 7, 1.0);
    QVector<double> out(7, 0.0);
    // Both vectors use one buffer at this point. A getter writing through a pointer obtained
    // without detaching would change the second vector as well.
    const QVector<double> shared = out;
    s.getParamPower(0, out);
    QCOMPARE(out, QVector<double>(7, 1.0));
    QCOMPARE(shared, QVector<double>(7, 0.0));
}

void TstDriverStores::grownArrayKeepsFixedCopy()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    CTvPmChanData* c = s.chanDataRecord(0, 0);
    // Growing beyond the minimum of 501 gives exactly the requested size, and the added elements
    // are 0.
    double* p = c->growArray(CTvPmChanData::EA_TRACE, 601);
    QCOMPARE(c->arraySize(CTvPmChanData::EA_TRACE), 601);
    QCOMPARE(p[600], 0.0);
    // Never shrinks below what it holds, and never below its minimum.
    QCOMPARE(c->growArray(CTvPmChanData::EA_TRACE, 10), p);
    // A request below the minimum is raised to it, so 2 becomes 16. The named member and the
    // lookup by kind must refer to the same array.
    double* pGate = c->growArray(CTvPmChanData::EA_PARAM_GATE, 2);
    QCOMPARE(pGate, c->pParamGate);
    QCOMPARE(c->arraySize(CTvPmChanData::EA_PARAM_GATE), 16);
    QVector<double> out(501, -1.0);
    // The getter still copies 501 elements from an array of 601. Callers with vectors of the fixed
    // size keep working, and the elements beyond are not delivered.
    s.getTraceData(0, out);
    QCOMPARE(out, QVector<double>(501, 0.0));
    // Kinds outside the range give a null pointer instead of an access beyond the table.
    QVERIFY(c->array(CTvPmChanData::EA_COUNT) == nullptr);
    QVERIFY(c->ensureArray(-1) == nullptr);
}

void TstDriverStores::traceValidity_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("oddIndex"); // -1: none
    QTest::addColumn<double>("oddValue");
    QTest::addColumn<bool>("valid");

    // With external triggering a dBm trace is rejected when its samples all lie less than 1 dB
    // from -70: -69.5 is off by 0.5 and rejected, -69 and -71 are off by 1 and accepted. With the
    // internal source the same flat trace passes.
    QTest::newRow("flat -70 dBm, external") << 1 << 0 << -70.0 << -1 << 0.0 << false;
    QTest::newRow("flat -70 dBm, internal") << 0 << 0 << -70.0 << -1 << 0.0 << true;
    // A single sample decides. The average of this trace moves by 10 / 501, about 0.02 dB, and
    // would still look flat, so the rule has to be applied to the samples one by one.
    QTest::newRow("-70 dBm with one -60") << 1 << 0 << -70.0 << 250 << -60.0 << true;
    QTest::newRow("flat -69.5 dBm") << 1 << 0 << -69.5 << -1 << 0.0 << false;
    QTest::newRow("flat -69 dBm") << 1 << 0 << -69.0 << -1 << 0.0 << true;
    QTest::newRow("flat -71 dBm") << 1 << 0 << -71.0 << -1 << 0.0 << true;
    QTest::newRow("flat -30 dBm") << 1 << 0 << -30.0 << -1 << 0.0 << true;
    QTest::newRow("all markers, dBm") << 1 << 0 << 9.91e37 << -1 << 0.0 << false;
    QTest::newRow("zeros in W") << 1 << 1 << 0.0 << -1 << 0.0 << false;
    // The differing sample is the last of the 501, so a scan that stops one element early would
    // reject the trace.
    QTest::newRow("zeros in W, one sample") << 1 << 1 << 0.0 << 500 << 1e-9 << true;
    QTest::newRow("unknown unit") << 1 << 2 << 0.0 << -1 << 0.0 << true;
}

void TstDriverStores::traceValidity()
{
    QFETCH(int, source);
    QFETCH(int, unit);
    QFETCH(double, level);
    QFETCH(int, oddIndex);
    QFETCH(double, oddValue);
    QFETCH(bool, valid);
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // The check takes trigger source and unit from the channel's settings, not from the trace, so
    // both have to be stored before it is called.
    s.setSettsValue(ESI_TRIG_SOURCE, source, 0, 0, 0);
    s.setSettsValue(ESI_TRAC_UNIT, unit, 0, 0, 0);
    double* p = s.chanDataRecord(0, 0)->ensureArray(CTvPmChanData::EA_TRACE);
    std::fill(p, p + 501, level);
    if (oddIndex >= 0)
        p[oddIndex] = oddValue;
    int status = 0;
    QCOMPARE(s.checkTraceIsValid(0, status), valid);
    // A rejected trace turns a status of 0 into the trace error; an accepted one leaves it alone.
    QCOMPARE(status, valid ? 0 : int(M_ERROR_TRACE_INVALID));
}

void TstDriverStores::traceValidityKeepsNegativeStatus()
{
    CStoreUnderTest s;
    s.addHost(0, 0, {1});
    // One sample at -10 and the rest at 0 make a trace that passes on its own, so the refusal
    // below comes from the status alone.
    s.chanDataRecord(0, 0)->ensureArray(CTvPmChanData::EA_TRACE)[3] = -10.0;
    s.setSettsValue(ESI_TRIG_SOURCE, 1, 0, 0, 0);
    // A negative status means that an earlier step has already failed. It is passed on unchanged,
    // so the original cause is not replaced by the trace error.
    int status = -1073807339;
    QVERIFY(!s.checkTraceIsValid(0, status));
    QCOMPARE(status, -1073807339);
    int other = 0;
    // For an absent channel the result is false while the status stays 0. Callers must test the
    // return value, as the status alone would look like success.
    QVERIFY(!s.checkTraceIsValid(-1, other));
    QVERIFY(!s.checkTraceIsValid(42, other));
    QCOMPARE(other, 0);
}

void TstDriverStores::chanDataCopiesAreDeep()
{
    CTvPmChanData a;
    a.ensureArray(CTvPmChanData::EA_PARAM_TIME)[0] = 5.0;
    CTvPmChanData b(a);
    QVERIFY(b.pParamTime != a.pParamTime);
    QCOMPARE(b.pParamTime[0], 5.0);
    b.pParamTime[0] = 6.0;
    QCOMPARE(a.pParamTime[0], 5.0);
    CTvPmChanData c;
    c.ensureArray(CTvPmChanData::EA_TRACE);
    // Assignment also has to remove what the target held: the source has no trace, so the trace of
    // the target is released and its pointer becomes null instead of keeping old data.
    c = a;
    QVERIFY(c.pTrace == nullptr);
    QCOMPARE(c.pParamTime[0], 5.0);
    // Detaching a shared host map copies channel records safely.
    QMap<int, CTvPmChanData> m1;
    m1[0].ensureArray(CTvPmChanData::EA_CCDF)[1] = 2.0;
    QMap<int, CTvPmChanData> m2 = m1;
    // Non-const access detaches the second map, which copies the channel record. If the record
    // copied bare pointers, both maps would write to one array and later free it twice.
    m2[0].pCcdf[1] = 3.0;
    QCOMPARE(m1[0].pCcdf[1], 2.0);
}

QTEST_GUILESS_MAIN(TstDriverStores)
#include "tst_driver_stores.moc"
