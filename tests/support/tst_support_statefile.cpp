// The state files of the save/recall window: the exact bytes of "./state_list.dat"
// for known slots (built by hand from the record layout), round trips, files
// that must be refused whole, and the older "./DevCfg.dat" read within each
// record's bounds whatever the file's size.
#include "CTvPmStateFile.h"
#include "TempWorkDir.h"
#include "TvStateEncoder.h"
#include "TvTestFiles.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {
const QString kFile = QStringLiteral("state_list.dat");
const QString kOldFile = QStringLiteral("DevCfg.dat");

TStateTables knownSlots()
{
    TStateTables a;
    for (int k = 0; k < STATE_TABLE_COUNT; ++k)
        a[k].strName = QStringLiteral("State%1").arg(k + 1);
    a[0].strName = QStringLiteral("频率扫描");
    a[0].bUsed = true;
    a[0].stState = filledState();
    a[9].bUsed = true;
    a[9].stState.subWnd[2] = {true, "R311-SN9", 2, -1, QString()};
    M_S_PM_STATE st;
    st.iStateNo = 10;
    a[9].stState.mapPmStates.insert("R311-SN9", st);
    return a;
}

QByteArray encodeSlots(const TStateTables& a)
{
    QByteArray out;
    for (const SStateTable& s : a) {
        Enc e;
        e.str(s.strName).bln(s.bUsed);
        out += e.b + encodeState(s.stState);
    }
    return out;
}

// A record of the older file: name, used flag and the four window records, each
// cut to the record length.
QByteArray oldRecord(int iLength, const QByteArray& name, qint32 iUsed, const QList<QByteArray>& windows)
{
    QByteArray rec(qMax(iLength, 232), '\0');
    rec.replace(0, qMin(name.size(), 50), name.left(50));
    qToLittleEndian(iUsed, rec.data() + 52);
    for (int j = 0; j < windows.size(); ++j)
        rec.replace(56 + 44 * j, 44, windows.at(j));
    return rec.left(iLength);
}

QByteArray oldWindow(qint32 iUsed, const QByteArray& dev, qint32 iView, qint32 iMeas)
{
    QByteArray w(44, '\0');
    qToLittleEndian(iUsed, w.data());
    w.replace(4, qMin(dev.size(), 32), dev.left(32));
    qToLittleEndian(iView, w.data() + 36);
    qToLittleEndian(iMeas, w.data() + 40);
    return w;
}
} // namespace

class TstSupportStateFile : public QObject
{
    Q_OBJECT
private slots:
    void knownSlotsBytes();
    void roundTrip();
    void missingFile();
    void refusedFiles_data();
    void refusedFiles();
    void writeIntoMissingFolderFails();
    void oldFileRecords_data();
    void oldFileRecords();
    void oldFileOfHugeSize();
};

void TstSupportStateFile::knownSlotsBytes()
{
    TempWorkDir dir;
    const TStateTables a = knownSlots();
    QCOMPARE(CTvPmStateFile::write(kFile, a), M_SUCCESS);
    const QByteArray expected = encodeSlots(a);
    QCOMPARE(tvReadFile(kFile).toHex(), expected.toHex());
    // Slot 1 of the default kind: name, free, four null-text windows, empty map.
    Enc e;
    e.str("State2").bln(false);
    for (int i = 0; i < 4; ++i)
        e.bln(false).u32(0xFFFFFFFFu).i32(0).i32(-1).u32(0xFFFFFFFFu);
    e.u32(0);
    QVERIFY(expected.contains(e.b));
    QVERIFY(QDir().entryList(QDir::Files | QDir::Hidden) == QStringList{kFile}); // no temporary left
}

void TstSupportStateFile::roundTrip()
{
    TempWorkDir dir;
    const TStateTables a = knownSlots();
    QCOMPARE(CTvPmStateFile::write(kFile, a), M_SUCCESS);
    TStateTables b;
    QCOMPARE(CTvPmStateFile::read(kFile, b), M_SUCCESS);
    QCOMPARE(CTvPmStateFile::encode(b).toHex(), CTvPmStateFile::encode(a).toHex());
    QCOMPARE(b[0].strName, QStringLiteral("频率扫描"));
    QCOMPARE(b[9].stState.mapPmStates.value("R311-SN9").iStateNo, 10);
    QCOMPARE(b[0].stState.subWnd[3].strFilePath, QStringLiteral("PowerHistory/a.csv"));
}

void TstSupportStateFile::missingFile()
{
    TempWorkDir dir;
    TStateTables a = knownSlots();
    QCOMPARE(CTvPmStateFile::read(kFile, a), M_ERROR_FILE_OPEN);
    QCOMPARE(a[0].strName, knownSlots()[0].strName);
}

void TstSupportStateFile::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = encodeSlots(knownSlots());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << good.left(1);
    QTest::newRow("cut in the last slot") << good.left(good.size() - encodeSlots(TStateTables()).size() / 10);
    QTest::newRow("cut in the first device map") << good.left(good.size() / 3);
    QTest::newRow("last byte missing") << good.left(good.size() - 1);
    QTest::newRow("trailing byte") << good + QByteArray(1, '\0');
    QTest::newRow("trailing slot") << good + good.left(good.size() / 10);
    // The first window's measurement count of the first settings record says 7 (0-3 only).
    QByteArray badMeas = good;
    const int iAt = good.indexOf(QByteArray("\0Z\0-\0l\0a\0s\0t", 12)) + 12 + 4 + 1;
    badMeas.replace(iAt, 4, QByteArray::fromHex("00000007"));
    QTest::newRow("corrupt settings") << badMeas;
}

void TstSupportStateFile::refusedFiles()
{
    QFETCH(QByteArray, content);
    TempWorkDir dir;
    QVERIFY(tvWriteFile(kFile, content));
    TStateTables a = knownSlots();
    QCOMPARE(CTvPmStateFile::read(kFile, a), CTvPmStateFile::ERROR_DAMAGED);
    // Nothing of a refused file is taken, and the file is left as it is.
    QCOMPARE(CTvPmStateFile::encode(a), CTvPmStateFile::encode(knownSlots()));
    QCOMPARE(tvReadFile(kFile), content);
}

void TstSupportStateFile::writeIntoMissingFolderFails()
{
    TempWorkDir dir;
    QCOMPARE(CTvPmStateFile::write("no/such/folder/state_list.dat", knownSlots()), M_ERROR_FILE_OPEN);
    // A folder where the file should be can be neither read nor replaced.
    QVERIFY(QDir().mkdir(kFile));
    TStateTables a;
    QCOMPARE(CTvPmStateFile::read(kFile, a), CTvPmStateFile::ERROR_DAMAGED);
    QCOMPARE(CTvPmStateFile::write(kFile, knownSlots()), M_ERROR_FILE_OPEN);
    QVERIFY(QFileInfo(kFile).isDir());
}

void TstSupportStateFile::oldFileRecords_data()
{
    QTest::addColumn<int>("recordLength");
    QTest::addColumn<int>("remainder");
    QTest::addColumn<bool>("usedRead");
    QTest::addColumn<int>("windowsRead");
    // Records of 1,400 bytes hold a device table of 32 entries of 36 bytes after byte 232.
    QTest::newRow("10 x 1400") << 1400 << 0 << true << 4;
    QTest::newRow("10 x 1400 + 7") << 1400 << 7 << true << 4;
    QTest::newRow("fixed part only") << 232 << 0 << true << 4;
    QTest::newRow("two windows") << 150 << 3 << true << 2;
    QTest::newRow("no window") << 60 << 0 << true << 0;
    QTest::newRow("no used flag") << 54 << 0 << false << 0;
    // The name field is cut by the record: the bytes that are there.
    QTest::newRow("name cut") << 9 << 0 << false << 0;
    QTest::newRow("nothing per record") << 0 << 9 << false << 0;
}

void TstSupportStateFile::oldFileRecords()
{
    QFETCH(int, recordLength);
    QFETCH(int, remainder);
    QFETCH(bool, usedRead);
    QFETCH(int, windowsRead);
    TempWorkDir dir;
    const QList<QByteArray> windows{oldWindow(1, "R314Q-ZK1", 1, -1), oldWindow(0, "", 0, -1),
                                    oldWindow(7, QByteArray(40, 'D'), 3, 2), oldWindow(1, "R313S-ZK2", 0, 9)};
    QList<QByteArray> names;
    for (int k = 0; k < STATE_TABLE_COUNT; ++k)
        names << QStringLiteral("功率状态一").toUtf8() + QByteArray::number(k);
    QByteArray content;
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        const QByteArray name = k == 4 ? QByteArray() : names.at(k);
        QByteArray rec = oldRecord(recordLength, name, k % 2, windows);
        if (recordLength > 232)
            rec.replace(232, 36, QByteArray(32, 'N') + QByteArray::fromHex("05000000")); // device table
        content += rec;
    }
    content += QByteArray(remainder, '\x7F');
    QVERIFY(tvWriteFile(kOldFile, content));

    TStateTables a = knownSlots();
    QCOMPARE(CTvPmStateFile::readOld(kOldFile, a), M_SUCCESS);
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        const SStateTable& s = a[k];
        QCOMPARE(s.strName, k == 4 ? QString() : QString::fromUtf8(names.at(k).left(recordLength)));
        QCOMPARE(s.bUsed, usedRead && k % 2 == 1);
        QVERIFY(s.stState.mapPmStates.isEmpty());
        for (int j = 0; j < 4; ++j)
            QVERIFY(s.stState.subWnd[j].strFilePath.isEmpty());
        const M_S_SUB_WND_ATTR none;
        const M_S_SUB_WND_ATTR& w0 = s.stState.subWnd[0];
        const M_S_SUB_WND_ATTR& w2 = s.stState.subWnd[2];
        const M_S_SUB_WND_ATTR& w3 = s.stState.subWnd[3];
        if (windowsRead >= 1)
            QVERIFY(w0.bUsed && w0.strDevName == "R314Q-ZK1" && w0.iViewType == 1 && w0.iMeasIndex == -1);
        else
            QVERIFY(!w0.bUsed && w0.strDevName.isEmpty() && w0.iMeasIndex == none.iMeasIndex);
        if (windowsRead >= 3) // a full-width name has no zero byte: its 32 bytes are the name
            QVERIFY(w2.bUsed && w2.strDevName == QString(32, 'D') && w2.iViewType == 3 && w2.iMeasIndex == 2);
        else
            QVERIFY(!w2.bUsed && w2.strDevName.isEmpty());
        if (windowsRead == 4) // a measurement index outside -1..3 means none
            QVERIFY(w3.bUsed && w3.iViewType == 0 && w3.iMeasIndex == -1);
    }
}

void TstSupportStateFile::oldFileOfHugeSize()
{
    TempWorkDir dir;
    // A sparse file of more than 4 GiB: records of ~430 MB, of which only the
    // fixed part of each is read.
    const qint64 iSize = 10 * (qint64(430) * 1000 * 1000) + 3;
    QFile f(kOldFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    if (!f.resize(iSize))
        QSKIP("the file system does not hold sparse files of this size");
    const qint64 iRecord = iSize / 10;
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        QVERIFY(f.seek(k * iRecord));
        f.write(oldRecord(232, "Big" + QByteArray::number(k), 1, {oldWindow(1, "R311-B", 2, 1)}));
    }
    f.close();
    TStateTables a;
    QCOMPARE(CTvPmStateFile::readOld(kOldFile, a), M_SUCCESS);
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        QCOMPARE(a[k].strName, QStringLiteral("Big%1").arg(k));
        QVERIFY(a[k].bUsed);
        QCOMPARE(a[k].stState.subWnd[0].strDevName, QStringLiteral("R311-B"));
        QCOMPARE(a[k].stState.subWnd[0].iMeasIndex, 1);
    }
}

QTEST_GUILESS_MAIN(TstSupportStateFile)
#include "tst_support_statefile.moc"
