// The download of a package as the instrument receives it: which slices with
// which position codes for the block sizes the readers use, and the bytes of
// each "DIAG:DOWN:FM" command.

#include "CTvFwBlockSlicer.h"
#include "TvFwBlockCommand.h"

#include <QtTest>

#include <vector>

namespace {

// A schedule written as runs: "16000F 16000M 20x400M 100L".
QString schedule(size_t nTotal, size_t nBlock, size_t nTail)
{
    // Runs the slicer to its end and folds equal neighbouring slices into one run, so a whole
    // download compares as a short string. A broken sequence returns a message instead, which then
    // shows up as the actual value in the failed comparison.
    CTvFwBlockSlicer slicer(nTotal, nBlock, nTail);
    STvFwBlock block;
    QStringList runs;
    size_t nExpectOffset = 0;
    QString last;
    int iRepeat = 0;
    // Writes out the run held in last and iRepeat. The count is zero before the first slice, so
    // the first call adds nothing.
    auto flush = [&] {
        if (iRepeat > 0)
            runs << (iRepeat > 1 ? QStringLiteral("%1x%2").arg(iRepeat).arg(last) : last);
    };
    while (slicer.next(block)) {
        // Each slice has to start where the one before it ended; this catches overlaps as well as
        // gaps.
        if (block.nOffset != nExpectOffset)
            return QStringLiteral("gap at %1").arg(block.nOffset);
        nExpectOffset += block.nLength;
        // The position indexes the letters: 0 is F, 1 is M, 2 is L. As the letter is part of the
        // item, 16000F and 16000M stay separate runs.
        const QString item = QString::number(block.nLength) + QLatin1Char("FML"[block.iPosition]);
        if (item == last) {
            ++iRepeat;
        } else {
            // The old run must be written before last and iRepeat are overwritten, since flush
            // reads both by reference.
            flush();
            last = item;
            iRepeat = 1;
        }
    }
    // The final run is still open when the loop ends.
    flush();
    if (nExpectOffset != nTotal || slicer.sent() != nTotal)
        return QStringLiteral("covers %1 of %2").arg(nExpectOffset).arg(nTotal);
    return runs.join(QLatin1Char(' '));
}

} // namespace

// Tests the two halves of a download apart: the slicer that chooses offset, length and position,
// and the builder that turns one slice into command bytes.
class TstFwPackageBlocks : public QObject
{
    Q_OBJECT

private slots:
    void schedules_data();
    void schedules();
    void commandBytes_data();
    void commandBytes();
    void emptySliceSendsNothing();
    void commandMustFitTheBuffer();
};

void TstFwPackageBlocks::schedules_data()
{
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<qulonglong>("block");
    QTest::addColumn<qulonglong>("tail");
    QTest::addColumn<QString>("expected");

    // The program: 16,000-byte blocks, 400 bytes near the end.
    QTest::newRow("30,000 bytes") << 30000ull << 16000ull << 400ull << "16000F 14000L";
    // After 16000F and 16000M, 8,000 bytes remain, less than a block, so the size drops to 400.
    // They divide evenly into 20 slices, and a full-sized slice stays M even at the very end; L
    // marks only a shorter remainder.
    QTest::newRow("40,000 bytes") << 40000ull << 16000ull << 400ull << "16000F 16000M 20x400M";
    QTest::newRow("16,000 bytes") << 16000ull << 16000ull << 400ull << "16000F";
    QTest::newRow("121 bytes") << 121ull << 16000ull << 400ull << "121F";
    QTest::newRow("48,500 bytes") << 48500ull << 16000ull << 400ull << "16000F 2x16000M 400M 100L";
    QTest::newRow("32,001 bytes") << 32001ull << 16000ull << 400ull << "16000F 16000M 1L";
    // After the first block 15,999 bytes remain, one short of a middle block, so they go out whole
    // as L and the 400-byte size is not used.
    QTest::newRow("the tail size only after a middle block")
        << 31999ull << 16000ull << 400ull << "16000F 15999L";
    // FwLoader: fixed block sizes by instrument type.
    QTest::newRow("1,000 bytes in 64-byte blocks") << 1000ull << 64ull << 0ull << "64F 14x64M 40L";
    QTest::newRow("120,000 bytes in 60,000-byte blocks") << 120000ull << 60000ull << 0ull << "60000F 60000M";
    QTest::newRow("130,000 bytes in 60,000-byte blocks")
        << 130000ull << 60000ull << 0ull << "60000F 60000M 10000L";
    // An empty package still yields one slice of length 0, for which the command builder returns
    // 0.
    QTest::newRow("nothing") << 0ull << 60000ull << 0ull << "0F";
}

void TstFwPackageBlocks::schedules()
{
    QFETCH(qulonglong, total);
    QFETCH(qulonglong, block);
    QFETCH(qulonglong, tail);
    QFETCH(QString, expected);
    QCOMPARE(schedule(total, block, tail), expected);
}

void TstFwPackageBlocks::commandBytes_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<uint>("total");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("prefix");

    // The first slice carries the package total in lower-case hex, 40,000 being 9c40; later slices
    // carry a fixed position code instead. In #516000 the 5 is the number of digits in the length
    // 16000.
    QTest::newRow("first slice of a 40,000-byte package")
        << 0 << 40000u << 16000 << QByteArray("DIAG:DOWN:FM #h9c40,#516000");
    QTest::newRow("middle slice") << 1 << 40000u << 400 << QByteArray("DIAG:DOWN:FM #h20000000,#3400");
    QTest::newRow("last slice") << 2 << 40000u << 7 << QByteArray("DIAG:DOWN:FM #h40000000,#17");
    QTest::newRow("whole small package") << 0 << 300u << 300 << QByteArray("DIAG:DOWN:FM #h12c,#3300");
    QTest::newRow("60,000-byte slice")
        << 0 << 0xABCDEFu << 60000 << QByteArray("DIAG:DOWN:FM #habcdef,#560000");
}

void TstFwPackageBlocks::commandBytes()
{
    QFETCH(int, position);
    QFETCH(uint, total);
    QFETCH(int, length);
    QFETCH(QByteArray, prefix);
    // Slice data that holds line feeds, '#' and ends in a line feed.
    QByteArray data(length, '\0');
    // The five-byte pattern includes a zero byte, so the data must be copied by length and not as
    // a C string.
    for (int i = 0; i < length; ++i)
        data[i] = "\n#;\x00\xff"[i % 5];
    // Even when the data ends in a line feed, the command needs its own one after it.
    data[length - 1] = '\n';
    std::vector<char> buf(TVFW_COMMAND_BUFFER);
    const size_t n =
        buildDownloadCommand(buf.data(), buf.size(), reinterpret_cast<const uint8_t*>(data.constData()),
                             size_t(length), position, total);
    QCOMPARE(QByteArray(buf.data(), int(n)), prefix + data + '\n');
}

void TstFwPackageBlocks::emptySliceSendsNothing()
{
    char buf[64];
    const uint8_t data[1] = {0};
    QCOMPARE(buildDownloadCommand(buf, sizeof buf, data, 0, EDB_FIRST, 0), size_t(0));
}

void TstFwPackageBlocks::commandMustFitTheBuffer()
{
    // "DIAG:DOWN:FM #h14," (18) + "#220" (4) + 20 data + line feed = 43 bytes.
    const QByteArray data(20, 'd');
    std::vector<char> buf(43);
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    // An exact fit is accepted, so no room for a terminating zero is required. One byte less gives
    // 0 rather than a cut command.
    QCOMPARE(buildDownloadCommand(buf.data(), 43, p, 20, EDB_FIRST, 20), size_t(43));
    QCOMPARE(buildDownloadCommand(buf.data(), 42, p, 20, EDB_FIRST, 20), size_t(0));
}

QTEST_APPLESS_MAIN(TstFwPackageBlocks)
#include "tst_fwpackage_blocks.moc"
