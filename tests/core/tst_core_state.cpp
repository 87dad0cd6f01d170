// Saved-state records: exact stream bytes (checked against an encoder written
// from the record layout, not from the operators), round trips, and short or
// damaged streams that must be refused without touching the target.
#include "TvPmStateRecords.h"
#include "TvStateEncoder.h"

#include <QBuffer>
#include <QtTest>

#include <algorithm>
#include <cstring>

// Checks the stream operators of the saved-state records in both directions. Written bytes are
// compared with those of the separate encoder Enc, since a mistake made alike in writing and
// reading would pass a round trip. Reading is then tried on whole, cut and altered streams; the
// tests look at the stream status and compare targets mostly by streaming them again. Damage is
// treated in two ways: a bad measurement index in a window slot is replaced and reading goes on,
// while bad lengths, counts and settings indices fail the read.
class TstCoreState : public QObject
{
    Q_OBJECT
private slots:
    void defaultStateBytes();
    void filledStateBytes();
    void greatestKeyFirst();
    void roundTrip();
    void channelRoundTripDropsItems71And72();
    void overloadSwitchKeepsTargetValue();
    void truncatedMapIsEmptied();
    void truncatedStateLeavesTargetUnchanged_data();
    void truncatedStateLeavesTargetUnchanged();
    void corruptFieldsRefused_data();
    void corruptFieldsRefused();
    void damagedWindowFieldsKeepLaterRecords_data();
    void damagedWindowFieldsKeepLaterRecords();
    void corruptIndicesInSettingsRefused_data();
    void corruptIndicesInSettingsRefused();
    void repeatedKeysAreKept();
    void earlierStreamErrorKept();
    void variantRoundTripThroughMetaType();
};

// A default slot takes 17 bytes: flag 1, null string 4, view type 4, measurement index 4, null
// string 4. Four slots and the map's count make 4 * 17 + 4 = 72. QDataStream marks a null string
// with length 0xFFFFFFFF, which differs from the 0 of an empty one.
void TstCoreState::defaultStateBytes()
{
    const M_S_STATE_NOW st;
    Enc e;
    for (int i = 0; i < 4; ++i)
        e.bln(false).u32(0xFFFFFFFFu).i32(0).i32(-1).u32(0xFFFFFFFFu);
    e.u32(0);
    QCOMPARE(streamedState(st).toHex(), e.b.toHex());
    QCOMPARE(streamedState(st).size(), 72);
}

void TstCoreState::filledStateBytes()
{
    const M_S_STATE_NOW st = filledState();
    const QByteArray expected = encodeState(st);
    // Four slots, two instruments of 4 + 4*84 + 4 + 2*(4 + channel) bytes plus key and header.
    QCOMPARE(streamedState(st).toHex(), expected.toHex());
}

// QMap's stream operator writes its entries from the greatest key down, so Z-last comes before
// A-first. Files depend on this order, and an encoder going upwards would not match.
void TstCoreState::greatestKeyFirst()
{
    const QByteArray ba = streamedState(filledState());
    // Strings are streamed as big-endian UTF-16, so each letter has a zero byte in front. The
    // explicit length 4 is needed because the literal would otherwise end at its first zero.
    QVERIFY(ba.indexOf(QByteArray("\0Z\0-", 4)) < ba.indexOf(QByteArray("\0A\0-", 4)));
}

namespace {
// Compares the streamed bytes, which cover the 68 stored values, and then the two fields that are
// not streamed, which a byte comparison alone would miss.
bool sameChannel(const SSensorSettings& a, const SSensorSettings& b)
{
    QByteArray x, y;
    QDataStream sx(&x, QIODevice::WriteOnly), sy(&y, QIODevice::WriteOnly);
    sx << a;
    sy << b;
    return x == y && a.iMoreCset2State == b.iMoreCset2State && a.iMoreCset2Table == b.iMoreCset2Table;
}
} // namespace

// Streaming the result again and comparing bytes covers all stored fields at once; a few are also
// read directly. The keys come back in ascending order although they were written descending.
void TstCoreState::roundTrip()
{
    const M_S_STATE_NOW st = filledState();
    QByteArray ba = streamedState(st);
    M_S_STATE_NOW back;
    QDataStream in(&ba, QIODevice::ReadOnly);
    in >> back;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(streamedState(back), ba);
    QCOMPARE(back.subWnd[3].strFilePath, QString("PowerHistory/a.csv"));
    QCOMPARE(back.mapPmStates.keys(), QStringList({"A-first", "Z-last"}));
    QCOMPARE(back.mapPmStates["A-first"].bSettsSaved, false);
    QCOMPARE(back.mapPmStates["Z-last"].iStateNo, 9);
}

void TstCoreState::channelRoundTripDropsItems71And72()
{
    const SSensorSettings s = filledChannel(3);
    QByteArray ba;
    QDataStream out(&ba, QIODevice::WriteOnly);
    out << s;
    // 68 values: 27 integers and 41 reals.
    QCOMPARE(ba.size(), 27 * 4 + 41 * 8);
    SSensorSettings back;
    // Set to a non-zero value so that the test can tell a reset from a field left alone: reading
    // must bring it back to 0.
    back.iMoreCset2State = 5;
    QDataStream in(&ba, QIODevice::ReadOnly);
    in >> back;
    QCOMPARE(in.status(), QDataStream::Ok);
    SSensorSettings expected = s;
    expected.iMoreCset2State = 0;
    expected.iMoreCset2Table = 0;
    QVERIFY(sameChannel(back, expected));
}

// The record written holds 0 for iMoreOverloadDisp, yet a fresh target keeps its default 1 and the
// other its 5, so reading never changes this field. The other fields checked do come from the
// stream.
void TstCoreState::overloadSwitchKeepsTargetValue()
{
    const M_S_PMSETTS p = filledSetts(1); // iMoreOverloadDisp 0
    QByteArray ba;
    QDataStream out(&ba, QIODevice::WriteOnly);
    out << p;
    M_S_PMSETTS fresh;
    M_S_PMSETTS other;
    other.iMoreOverloadDisp = 5;
    QDataStream in1(&ba, QIODevice::ReadOnly);
    in1 >> fresh;
    QDataStream in2(&ba, QIODevice::ReadOnly);
    in2 >> other;
    QCOMPARE(fresh.iMoreOverloadDisp, 1);
    QCOMPARE(other.iMoreOverloadDisp, 5);
    QCOMPARE(fresh.measSetts.iMeasCurrent, 2);
    QCOMPARE(fresh.mapSensorSetts.size(), 2);
}

// A map reads straight into its target, so on failure both the old entry and the completely read
// Z-last are gone. The whole state behaves differently and leaves its target as it was.
void TstCoreState::truncatedMapIsEmptied()
{
    const M_S_STATE_NOW st = filledState();
    QByteArray ba;
    {
        QDataStream out(&ba, QIODevice::WriteOnly);
        out << st.mapPmStates;
    }
    // Cut inside the second entry written ("A-first").
    const int iSecond = ba.indexOf(QByteArray("\0A\0-", 4));
    QVERIFY(iSecond > 0);
    // The match begins at the key's first character. A-first takes 14 bytes, the state number 4
    // and the flag 1, so 40 bytes end 21 bytes into the settings.
    ba.truncate(iSecond + 40);
    QMap<QString, M_S_PM_STATE> map;
    map.insert("kept?", M_S_PM_STATE());
    QDataStream in(&ba, QIODevice::ReadOnly);
    in >> map;
    QVERIFY(in.status() != QDataStream::Ok);
    QVERIFY(map.isEmpty());
}

void TstCoreState::truncatedStateLeavesTargetUnchanged_data()
{
    QTest::addColumn<int>("cut");
    const int iTotal = streamedState(filledState()).size();
    QTest::newRow("empty") << 0;
    // The flag and the string length take 5 bytes, so this cut falls inside the device name of
    // slot 0.
    QTest::newRow("inside a slot") << 10;
    QTest::newRow("before the map") << 68;
    QTest::newRow("inside first entry") << 200;
    // Only the very last byte is absent, so the target may not be assigned until everything has
    // been read.
    QTest::newRow("last byte missing") << iTotal - 1;
}

// The target is given a used slot and a map entry first, because with a default target a partial
// overwrite or an emptied map could go unnoticed.
void TstCoreState::truncatedStateLeavesTargetUnchanged()
{
    QFETCH(int, cut);
    QByteArray ba = streamedState(filledState()).left(cut);
    M_S_STATE_NOW target;
    target.subWnd[2] = {true, "keep", 2, -1, "x"};
    target.mapPmStates.insert("keep", M_S_PM_STATE());
    const QByteArray before = streamedState(target);
    QDataStream in(&ba, QIODevice::ReadOnly);
    in >> target;
    QVERIFY(in.status() != QDataStream::Ok);
    QCOMPARE(streamedState(target), before);
}

// Offset 1 is the length of slot 0's name, right after the flag. The length put there is even, so
// it fails for lack of data and not as an odd byte count for UTF-16. Offset -1 is a marker: the
// test works out where the map's count lies.
void TstCoreState::corruptFieldsRefused_data()
{
    QTest::addColumn<int>("offset"); // byte to overwrite
    QTest::addColumn<QByteArray>("bytes");
    // Slot 0: bool(1) + string(4 + 18) = 23, then the view type.
    QTest::newRow("string length beyond the data") << 1 << QByteArray::fromHex("7ffffff0");
    QTest::newRow("entry count beyond the data") << -1 << QByteArray::fromHex("00001000");
}

void TstCoreState::corruptFieldsRefused()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    const M_S_STATE_NOW st = filledState();
    QByteArray ba = streamedState(st);
    if (offset < 0) {
        // The map's count follows the four slots.
        int iPos = 0;
        // Strings make the slots differ in length, so each is encoded again and the sizes are
        // added up to reach the count.
        for (const M_S_SUB_WND_ATTR& w : st.subWnd) {
            Enc e;
            e.bln(w.bUsed).str(w.strDevName).i32(w.iViewType).i32(w.iMeasIndex).str(w.strFilePath);
            iPos += e.b.size();
        }
        offset = iPos;
    }
    ba.replace(offset, bytes.size(), bytes);
    M_S_STATE_NOW target;
    QDataStream in(&ba, QIODevice::ReadOnly);
    in >> target;
    QVERIFY(in.status() != QDataStream::Ok);
    QCOMPARE(streamedState(target), streamedState(M_S_STATE_NOW()));
}

// A view type of 9 is kept as read, while the measurement indices 4 and -7 become -1, the value a
// default slot has. The index lies 4 bytes after the view type, at 23 + 4 = 27.
void TstCoreState::damagedWindowFieldsKeepLaterRecords_data()
{
    QTest::addColumn<int>("offset"); // byte to overwrite in slot 0
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("viewType");
    QTest::addColumn<int>("measIndex");
    // Slot 0: bool(1) + string(4 + 18) = 23, then the view type and the index.
    QTest::newRow("view type 9 kept")
        << 23 << QByteArray::fromHex("00000009") << 9 << filledState().subWnd[0].iMeasIndex;
    QTest::newRow("measurement index 4")
        << 27 << QByteArray::fromHex("00000004") << filledState().subWnd[0].iViewType << -1;
    QTest::newRow("measurement index -7")
        << 27 << QByteArray::fromHex("fffffff9") << filledState().subWnd[0].iViewType << -1;
}

// The damaged values have the right size, so the first record is still read to its end and the
// second starts at the correct byte. Reporting an error instead would cost every record behind it,
// as a stream keeps its error status.
void TstCoreState::damagedWindowFieldsKeepLaterRecords()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, viewType);
    QFETCH(int, measIndex);
    const M_S_STATE_NOW st = filledState();
    QByteArray ba = streamedState(st);
    ba.replace(offset, bytes.size(), bytes);
    // Two states back to back, as in the state file: the second must survive.
    ba += streamedState(st);
    QDataStream in(&ba, QIODevice::ReadOnly);
    M_S_STATE_NOW first;
    M_S_STATE_NOW second;
    in >> first >> second;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(first.subWnd[0].iViewType, viewType);
    QCOMPARE(first.subWnd[0].iMeasIndex, measIndex);
    QCOMPARE(first.mapPmStates.size(), st.mapPmStates.size());
    QCOMPARE(streamedState(second), streamedState(st));
}

void TstCoreState::corruptIndicesInSettingsRefused_data()
{
    // Offsets in one settings record: iMeasCurrent first; four measurement
    // records of 12 integers and 4 reals; the channel map's count and first
    // key; then 17 integers and 13 reals before the channel's iGateCurrent.
    const int iMeasBytes = 4 * (12 * 4 + 4 * 8);
    // The measurement records take 4 * (48 + 32) = 320 bytes, so the gate index lies at 4 + 320 +
    // 4 + 4 + 68 + 104 = 504. A field added before it moves this offset.
    const int iGateAt = 4 + iMeasBytes + 4 + 4 + 17 * 4 + 13 * 8;
    QTest::addColumn<int>("offset");
    QTest::addColumn<qint32>("stored");   // what the filled record holds there
    QTest::addColumn<qint32>("replaced"); // an index the record cannot hold
    QTest::newRow("current measurement 4") << 0 << 2 << 4;
    QTest::newRow("current measurement -1") << 0 << 2 << -1;
    QTest::newRow("current gate 4") << iGateAt << 2 << 4;
    QTest::newRow("current gate -7") << iGateAt << 2 << -7;
}

// Unlike the index in a window slot, these two are not replaced: a value of 4 or a negative one
// fails the read, and the target's settings must stream the same as before.
void TstCoreState::corruptIndicesInSettingsRefused()
{
    QFETCH(int, offset);
    QFETCH(qint32, stored);
    QFETCH(qint32, replaced);
    QByteArray ba;
    {
        QDataStream out(&ba, QIODevice::WriteOnly);
        out << filledSetts(1);
    }
    // If the layout changes, the test stops here instead of overwriting some other field and
    // passing or failing for the wrong reason.
    QCOMPARE(ba.mid(offset, 4), Enc().i32(stored).b); // the layout this row assumes
    ba.replace(offset, 4, Enc().i32(replaced).b);
    M_S_PMSETTS target;
    // This value and channel key 9 make the target differ from a default record, so a reset shows
    // up as well as a partial read.
    target.measSetts.measItems[0].iMeasResolution = 6;
    target.mapSensorSetts.insert(9, SSensorSettings());
    QByteArray before;
    {
        QDataStream out(&before, QIODevice::WriteOnly);
        out << target;
    }
    QDataStream in(&ba, QIODevice::ReadOnly);
    in >> target;
    QVERIFY(in.status() != QDataStream::Ok);
    QByteArray after;
    {
        QDataStream out(&after, QIODevice::WriteOnly);
        out << target;
    }
    QCOMPARE(after.toHex(), before.toHex());
}

// QMap can hold several values under one key, and its stream operator adds entries without
// replacing equal ones. Code that reads such a map must walk all entries of the key, as a plain
// lookup returns just one.
void TstCoreState::repeatedKeysAreKept()
{
    // Two entries under one name (possible in a file) stay two entries.
    Enc e;
    e.u32(2);
    M_S_PM_STATE first;
    first.iStateNo = 3;
    M_S_PM_STATE second;
    second.iStateNo = 7;
    second.bSettsSaved = false;
    for (const M_S_PM_STATE* p : {&first, &second}) {
        e.str("R314Q-ZK1").i32(p->iStateNo).bln(p->bSettsSaved);
        encodeSetts(e, p->setts);
    }
    QMap<QString, M_S_PM_STATE> map;
    QDataStream in(&e.b, QIODevice::ReadOnly);
    in >> map;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(map.size(), 2);
    QList<qint32> numbers;
    const QString key("R314Q-ZK1");
    for (auto it = map.constFind(key); it != map.constEnd() && it.key() == key; ++it)
        numbers << it->iStateNo;
    // Sorted so that the test does not depend on the order of entries with equal keys.
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, QList<qint32>({3, 7}));
}

// QDataStream keeps the first error until it is reset. Reading a container clears the status for
// its own use, so it has to put the earlier error back afterwards. Only the status is checked, not
// the map.
void TstCoreState::earlierStreamErrorKept()
{
    QByteArray ba = streamedState(filledState());
    QDataStream in(&ba, QIODevice::ReadOnly);
    in.setStatus(QDataStream::ReadCorruptData);
    QMap<QString, M_S_PM_STATE> map;
    in.skipRawData(72);
    in >> map;
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
}

// A QVariant streams a user type by name, so the names and stream operators must be registered
// before anything is written or read. The settings record goes under the name M_S_SETT_CONFIG,
// which differs from its C++ type; changing it would make stored variants unreadable.
void TstCoreState::variantRoundTripThroughMetaType()
{
    registerStateMetaTypes();
    QCOMPARE(QMetaType::type("M_S_SETT_CONFIG"), qMetaTypeId<M_S_PMSETTS>());
    QCOMPARE(QMetaType::type("M_S_STATE_NOW"), qMetaTypeId<M_S_STATE_NOW>());
    const M_S_STATE_NOW st = filledState();
    QByteArray ba;
    {
        QDataStream out(&ba, QIODevice::WriteOnly);
        out << QVariant::fromValue(st) << QVariant::fromValue(st.mapPmStates["Z-last"].setts);
    }
    QVariant v1, v2;
    QDataStream in(&ba, QIODevice::ReadOnly);
    in >> v1 >> v2;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(streamedState(v1.value<M_S_STATE_NOW>()), streamedState(st));
    QCOMPARE(v2.value<M_S_PMSETTS>().measSetts.measItems[1].iMeasResolution, 2051);
}

QTEST_MAIN(TstCoreState)
#include "tst_core_state.moc"
