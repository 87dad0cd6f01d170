// Reading a package file whole (tvFwReadPackageFile): a file at the limit is
// read, one byte more is refused and nothing of it kept, a file over the
// readers' real limit is refused by its size, before any of it is read, and
// one that gives more than its size said is cut off at the limit.

#include "ProcMemory.h"
#include "TempWorkDir.h"
#include "TvFwPackageFile.h"

#include <QFile>
#include <QtTest>

class TstFwPackageFile : public QObject
{
    Q_OBJECT

private slots:
    void sizeLimit_data();
    void sizeLimit();
    void sparseFileOverTheRealLimit();
    void moreThanItsSizeSaid();
};

void TstFwPackageFile::sizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    // The limit is 1000 bytes.
    QTest::newRow("empty file") << 0 << int(ETFR_OK);
    QTest::newRow("one byte under the limit") << 999 << int(ETFR_OK);
    QTest::newRow("at the limit") << 1000 << int(ETFR_OK);
    QTest::newRow("one byte over the limit") << 1001 << int(ETFR_TOO_LARGE);
    // Past one read's buffer of 64 KiB.
    QTest::newRow("far over the limit") << 200000 << int(ETFR_TOO_LARGE);
}

void TstFwPackageFile::sizeLimit()
{
    QFETCH(int, size);
    QFETCH(int, result);
    TempWorkDir dir;
    QByteArray content(size, '\0');
    for (int i = 0; i < size; ++i)
        content[i] = char(i * 7);
    QFile f(dir.filePath("p.dpm"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), qint64(size));
    f.close();

    std::vector<uint8_t> data{1, 2, 3}; // replaced whatever the result
    QCOMPARE(int(tvFwReadPackageFile(QFile::encodeName(f.fileName()).constData(), data, 1000)), result);
    if (result == ETFR_OK)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size())), content);
    else
        QVERIFY(data.empty());
}

// Two GiB of nothing: refused by its size, without taking its bytes in.
void TstFwPackageFile::sparseFileOverTheRealLimit()
{
    TempWorkDir dir;
    QFile f(dir.filePath("huge.dpm"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(qint64(TVFW_MAX_PACKAGE_BYTES) + 1));
    f.close();
    const long before = procStatusKiB("VmRSS");
    resetPeakMemory();
    std::vector<uint8_t> data;
    QCOMPARE(int(tvFwReadPackageFile(QFile::encodeName(f.fileName()).constData(), data)), int(ETFR_TOO_LARGE));
    QVERIFY(data.empty());
    const long grown = procStatusKiB("VmHWM") - before;
    QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown) + " KiB"));
}

// A regular file that gives more than its size said (as one that grows while
// it is read; /proc/self/maps says 0 and holds kilobytes): the read stops one
// byte past the limit.
void TstFwPackageFile::moreThanItsSizeSaid()
{
    std::vector<uint8_t> data;
    QCOMPARE(int(tvFwReadPackageFile("/proc/self/maps", data, 1000)), int(ETFR_TOO_LARGE));
    QVERIFY(data.empty());
    QCOMPARE(int(tvFwReadPackageFile("/proc/self/maps", data, 1 << 24)), int(ETFR_OK));
    QVERIFY(data.size() > 1000);
}

QTEST_GUILESS_MAIN(TstFwPackageFile)
#include "tst_fwpackage_file.moc"
