// File and date helpers of the pmtv library, each file test in its own
// temporary working directory, files read back with QFile.

#include "TempWorkDir.h"
#include "pmtv_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cstdlib>
#include <cstring>

namespace {

// Returns a marker text when the file can't be opened, so that a file that was not created differs
// from one that exists and is empty. Tests can then state both outcomes in one expected column.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return QByteArray("<missing>");
    }
    return f.readAll();
}

// Creates or empties the file and reports success only if every byte was taken. The QFile closes
// when it goes out of scope, so the data has left its buffer before the caller passes the path to
// the library. The folder must exist already.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Year, month, day, hour, minute and second, in the order of the field numbers 0 to 5 that
// M_StepDateTime takes. Wrapping the array in a struct makes it copyable, which a data column and
// the working copy in stepDateTime() need.
struct SDate
{
    unsigned short v[6];
};

} // namespace

Q_DECLARE_METATYPE(SDate)

class TstUtilFile : public QObject
{
    Q_OBJECT

private slots:
    void logLine_data();
    void logLine();
    void logLineTimeStamp();
    void logLineModes();
    void logSizeLimit_data();
    void logSizeLimit();
    void binFiles();
    void binFileRefusals_data();
    void binFileRefusals();
    void readBinFile_data();
    void readBinFile();
    void fileHandles();
    void splitPath_data();
    void splitPath();
    void fileNameFromPath_data();
    void fileNameFromPath();
    void caseVariants();
    void caseInsensitiveLookup_data();
    void caseInsensitiveLookup();
    void caseInsensitiveLookupOrder();
    void leapAndMonths_data();
    void leapAndMonths();
    void dateValidity_data();
    void dateValidity();
    void stepDateTime_data();
    void stepDateTime();
    void limits();
};

// Covers both flags. In M_Write2File a stamp other than 0 adds two blanks and two slashes but no
// date. Enable has to be exactly 1: the value 2 writes nothing, just like 0.
void TstUtilFile::logLine_data()
{
    QTest::addColumn<int>("stamp");
    QTest::addColumn<int>("enable");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain line") << 0 << 1 << QByteArray("measure\n");
    QTest::newRow("stamp flag") << 1 << 1 << QByteArray("measure  //\n");
    QTest::newRow("other stamp value") << 5 << 1 << QByteArray("measure  //\n");
    QTest::newRow("disabled") << 1 << 0 << QByteArray("<missing>");
    QTest::newRow("enable 2") << 0 << 2 << QByteArray("<missing>");
}

void TstUtilFile::logLine()
{
    QFETCH(int, stamp);
    QFETCH(int, enable);
    QFETCH(QByteArray, expected);
    // Made anew for each row, so the relative file names below start in an empty folder and an
    // "a+" call can't append to the line of an earlier row.
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    // The return value is 0 for the disabled rows too, so only the file itself shows whether a
    // line was written.
    QCOMPARE(M_Write2File("log.txt", "a+", "measure", stamp, enable), 0);
    QCOMPARE(readAll("log.txt"), expected);
    // Limited to stamp 0, because with a stamp Write2File adds the current time, which a fixed
    // text can't match. logLineTimeStamp() covers that case.
    if (stamp == 0) {
        // Write2File without the stamp flag writes the same plain line.
        QCOMPARE(Write2File("log2.txt", "a+", "measure", 0, enable), 0);
        QCOMPARE(readAll("log2.txt"), expected);
    }
}

void TstUtilFile::logLineTimeStamp()
{
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    const QDateTime before = QDateTime::currentDateTime();
    QCOMPARE(Write2File("stamp.log", "a", "measure", 1, 1), 0);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(Write2File("stamp.log", "a", "measure", 1, 0), 0); // disabled: nothing more
    const QByteArray text = readAll("stamp.log");
    // Month, day and hour carry no leading zero, minutes and seconds have two digits and
    // milliseconds three, as in 2024-3-7 9:05:03:042. The anchors also make the match fail if the
    // disabled second call had added a line.
    const QRegularExpression re(
        "^measure  //(\\d{4})-([1-9]\\d?)-([1-9]\\d?) (1?\\d|2[0-3]):(\\d\\d):(\\d\\d):(\\d\\d\\d)\\n$");
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
    QVERIFY2(m.hasMatch(), text.constData());
    const QDateTime stamped(
        QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
        QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt()));
    // One millisecond of slack on each side allows for a stamp cut or rounded to whole
    // milliseconds.
    QVERIFY(stamped >= before.addMSecs(-1) && stamped <= after.addMSecs(1));
}

// Follows the open mode through its outcomes: a usable mode, one that needs the fallback, and a
// path where neither can work. The checked results are 0 even for a lost line, so a caller learns
// nothing of the loss.
void TstUtilFile::logLineModes()
{
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    // Appending keeps earlier lines.
    M_Write2File("a.log", "a", "one", 0, 1);
    M_Write2File("a.log", "a", "two", 1, 1);
    QCOMPARE(readAll("a.log"), QByteArray("one\ntwo  //\n"));
    // A mode that cannot open the file falls back to creating it.
    M_Write2File("new.log", "r", "first", 0, 1);
    QCOMPARE(readAll("new.log"), QByteArray("first\n"));
    // Neither mode works (no such folder): silently skipped.
    QCOMPARE(M_Write2File("no/such/dir.log", "a", "x", 0, 1), 0);
    QVERIFY(!QFile::exists("no/such/dir.log"));
    // Null arguments do not crash.
    QCOMPARE(M_Write2File(nullptr, "a", "x", 0, 1), 0);
    QCOMPARE(M_Write2File("n.log", nullptr, "x", 0, 1), 0);
    QCOMPARE(readAll("n.log"), QByteArray("x\n"));
    QCOMPARE(M_PPA_Write2File(nullptr, nullptr, "x", 1), 0);
}

// The limit is 1048576 bytes, counted with the new line included: 1048573 + 2 = 1048575 stays,
// 1048574 + 2 = 1048576 is emptied.
void TstUtilFile::logSizeLimit_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("emptied");
    // The line "x\n" adds two bytes.
    QTest::newRow("ends at 1048575: kept") << 1048573 << false;
    QTest::newRow("ends at 1048576: emptied") << 1048574 << true;
    QTest::newRow("already large: emptied") << 2000000 << true;
}

void TstUtilFile::logSizeLimit()
{
    QFETCH(int, existing);
    QFETCH(bool, emptied);
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    QVERIFY(writeFile("big.log", QByteArray(existing, 'a')));
    QCOMPARE(M_Write2File("big.log", "a", "x", 0, 1), 0);
    // Emptying takes the new line with it, so the size is 0 and not 2.
    QCOMPARE(QFileInfo("big.log").size(), emptied ? 0 : existing + 2);
    if (!emptied) {
        QCOMPARE(readAll("big.log").right(2), QByteArray("x\n"));
    }
}

void TstUtilFile::binFiles()
{
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    QByteArray data;
    // 300 bytes run through all 256 values and start over, since the cast wraps after 255. Zero
    // bytes and line ends among them would expose code that treats the data as text.
    for (int i = 0; i < 300; ++i) {
        data.append(static_cast<char>(i));
    }
    QCOMPARE(M_WriteBinFile("data.bin", data.constData(), static_cast<unsigned int>(data.size()), 1), 0);
    QCOMPARE(readAll("data.bin"), data);
    // "w+b" empties an existing file.
    QCOMPARE(M_WriteBinFile("data.bin", "abc", 3, 1), 0);
    QCOMPARE(readAll("data.bin"), QByteArray("abc"));

    // M_SaveBinFile gives 0 even when the folder is missing or the path is null, unlike
    // M_WriteBinFile, which returns -1 in those cases.
    QCOMPARE(M_SaveBinFile("save.bin", data.constData(), 10), 0);
    QCOMPARE(readAll("save.bin"), data.left(10));
    QCOMPARE(M_SaveBinFile("no/dir/save.bin", data.constData(), 10), 0);
    QCOMPARE(M_SaveBinFile(nullptr, data.constData(), 10), 0);
}

// Each row breaks one condition of an otherwise good call, so an unexpected result points to that
// condition.
void TstUtilFile::binFileRefusals_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<uint>("length");
    QTest::addColumn<int>("enable");

    QTest::newRow("enable 2") << QByteArray("f.bin") << true << 4u << 2;
    QTest::newRow("enable 0") << QByteArray("f.bin") << true << 4u << 0;
    QTest::newRow("null data") << QByteArray("f.bin") << false << 4u << 1;
    QTest::newRow("length 0") << QByteArray("f.bin") << true << 0u << 1;
    QTest::newRow("no such folder") << QByteArray("none/f.bin") << true << 4u << 1;
    QTest::newRow("a folder") << QByteArray("sub") << true << 4u << 1;
}

void TstUtilFile::binFileRefusals()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, withData);
    QFETCH(uint, length);
    QFETCH(int, enable);
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    QVERIFY(QDir().mkdir("sub"));
    QCOMPARE(M_WriteBinFile(path.constData(), withData ? "data" : nullptr, length, enable), -1);
    // The arguments have to be checked before the file is opened. Opening first would leave an
    // empty f.bin behind for null data or length 0.
    QVERIFY(!QFile::exists("f.bin"));
    QCOMPARE(M_WriteBinFile(nullptr, "data", 4, 1), -1);
}

// The length works both ways: the room in the buffer going in, the bytes read coming out. A
// shorter file is a success with a smaller length (100 asked, 40 read), an empty one a success
// with 0, while the failing rows leave the length as it was.
void TstUtilFile::readBinFile_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<uint>("length");
    QTest::addColumn<bool>("withBuffer");
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("lengthAfter");

    QTest::newRow("100 of 40") << QByteArray("forty.bin") << 100u << true << 0 << 40u;
    QTest::newRow("exactly 40") << QByteArray("forty.bin") << 40u << true << 0 << 40u;
    QTest::newRow("10 of 40") << QByteArray("forty.bin") << 10u << true << 0 << 10u;
    QTest::newRow("empty file") << QByteArray("empty.bin") << 10u << true << 0 << 0u;
    QTest::newRow("missing") << QByteArray("missing.bin") << 10u << true << -1 << 10u;
    QTest::newRow("length 0") << QByteArray("forty.bin") << 0u << true << -1 << 0u;
    QTest::newRow("null buffer") << QByteArray("forty.bin") << 10u << false << -1 << 10u;
}

void TstUtilFile::readBinFile()
{
    QFETCH(QByteArray, path);
    QFETCH(uint, length);
    QFETCH(bool, withBuffer);
    QFETCH(int, result);
    QFETCH(uint, lengthAfter);
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    const QByteArray forty(40, '\x5A');
    QVERIFY(writeFile("forty.bin", forty));
    QVERIFY(writeFile("empty.bin", QByteArray()));
    // One byte more than asked for, all set to #, so there is a guard byte even when the file
    // fills the requested length. It also keeps the buffer non-empty for length 0.
    std::vector<char> buf(length + 1, '#');
    unsigned int len = length;
    QCOMPARE(M_ReadBinFile(path.constData(), withBuffer ? buf.data() : nullptr, len), result);
    QCOMPARE(len, lengthAfter);
    if (result == 0) {
        QCOMPARE(QByteArray(buf.data(), static_cast<int>(len)), forty.left(static_cast<int>(len)));
        QCOMPARE(buf[len], '#'); // nothing past the bytes read
    }
    len = 10;
    QCOMPARE(M_ReadBinFile(nullptr, buf.data(), len), -1);
}

void TstUtilFile::fileHandles()
{
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    QVERIFY(writeFile("len.bin", QByteArray(1234, 'x')));
    // A non-null dummy, not to be dereferenced, that shows whether M_Mfopen sets the handle
    // itself.
    FILE* f = reinterpret_cast<FILE*>(0x1);
    QCOMPARE(M_Mfopen(&f, "len.bin", "rb"), 0);
    QVERIFY(f != nullptr);
    int len = 0;
    // The length comes back twice, as result and through the pointer. The position is left at the
    // file's end, so a caller who wants to read must seek back first.
    QCOMPARE(M_GetFileLen(f, &len), 1234);
    QCOMPARE(len, 1234);
    QCOMPARE(std::ftell(f), 1234L); // the position stays at the end
    // Takes the address of the handle so that it can null it; a second close then finds nothing to
    // do.
    M_CloseFile(&f);
    QVERIFY(f == nullptr);
    M_CloseFile(&f); // a null handle is left alone
    M_CloseFile(nullptr);

    f = reinterpret_cast<FILE*>(0x1);
    // A file that can't be opened still gives 0. The null handle is the sign of failure, so
    // callers have to test that and not the result.
    QCOMPARE(M_Mfopen(&f, "missing.bin", "rb"), 0);
    QVERIFY(f == nullptr);
    QCOMPARE(M_Mfopen(nullptr, "len.bin", "rb"), 22);
    QCOMPARE(M_Mfopen(&f, "len.bin", nullptr), 22);
    f = reinterpret_cast<FILE*>(0x1);
    // A null path gives 22 like the other null arguments, and the handle is cleared as well, so a
    // stale pointer does not survive the call.
    QCOMPARE(M_Mfopen(&f, nullptr, "rb"), 22);
    QVERIFY(f == nullptr);

    // A new file through the handle functions, measured while open.
    QCOMPARE(M_Mfopen(&f, "w.bin", "w+b"), 0);
    QVERIFY(f != nullptr);
    std::fwrite("12345", 1, 5, f);
    // The five bytes may still sit in the stdio buffer, but the measured length counts them. The
    // output pointer is optional.
    QCOMPARE(M_GetFileLen(f, nullptr), 5);
    M_CloseFile(&f);
    QCOMPARE(readAll("w.bin"), QByteArray("12345"));
    len = 7;
    QCOMPARE(M_GetFileLen(nullptr, &len), -1);
    QCOMPARE(len, -1);
}

void TstUtilFile::splitPath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("extension");

    QTest::newRow("drive and folder")
        << QByteArray("C:/data/trace.csv") << QByteArray("trace") << QByteArray(".csv");
    QTest::newRow("bare name") << QByteArray("trace") << QByteArray("trace") << QByteArray("");
    QTest::newRow("two dots") << QByteArray("a.tar.gz") << QByteArray("a") << QByteArray(".tar.gz");
    QTest::newRow("backslashes") << QByteArray("C:\\a\\b.txt") << QByteArray("b") << QByteArray(".txt");
    QTest::newRow("drive only") << QByteArray("C:x.y") << QByteArray("x") << QByteArray(".y");
    QTest::newRow("dot in folder") << QByteArray("/home/u/data.d/trace.csv") << QByteArray("trace")
                                   << QByteArray(".csv");
    QTest::newRow("relative dot folder")
        << QByteArray("./trace.csv") << QByteArray("trace") << QByteArray(".csv");
    QTest::newRow("folder ends in slash") << QByteArray("dir/") << QByteArray("") << QByteArray("");
    QTest::newRow("259 characters") << QByteArray(255, 'n') + ".ext" << QByteArray(255, 'n')
                                    << QByteArray(".ext");
    QTest::newRow("260 characters") << QByteArray(256, 'n') + ".ext" << QByteArray("") << QByteArray("");
}

void TstUtilFile::splitPath()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, extension);
    char n[300];
    char e[300];
    // The filling makes an untouched buffer visible, so an expected empty string has to come from
    // a terminator that the call wrote.
    std::memset(n, '#', sizeof n);
    std::memset(e, '#', sizeof e);
    M_splitpath(path.constData(), n, e);
    QCOMPARE(QByteArray(n), name);
    QCOMPARE(QByteArray(e), extension);
    // Without an extension buffer the name is the same.
    std::memset(n, '#', sizeof n);
    M_splitpath(path.constData(), n, nullptr);
    QCOMPARE(QByteArray(n), name);
    // Without a name buffer only the extension is emptied.
    std::memset(e, '#', sizeof e);
    M_splitpath(path.constData(), nullptr, e);
    QCOMPARE(e[0], '\0');
    // A null path changes nothing.
    std::memset(n, '#', sizeof n);
    M_splitpath(nullptr, n, e);
    QCOMPARE(n[0], '#');
}

// Two limits apply. The whole path may not be longer than size, even if the name alone would fit,
// and the name needs room for its terminator.
void TstUtilFile::fileNameFromPath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<uint>("size");
    QTest::addColumn<QByteArray>("expected"); // "#": left unchanged

    QTest::newRow("posix") << QByteArray("/home/u/cal.csv") << 64u << QByteArray("cal.csv");
    QTest::newRow("windows") << QByteArray("C:\\cal\\x.CSV") << 64u << QByteArray("x.CSV");
    QTest::newRow("dot in folder") << QByteArray("/a.b/c") << 64u << QByteArray("c");
    QTest::newRow("bare name fits") << QByteArray("cal.csv") << 8u << QByteArray("cal.csv");
    QTest::newRow("bare name one byte short") << QByteArray("cal.csv") << 7u << QByteArray("#");
    // The path has 15 characters, more than 10, so it is refused although the name and its
    // terminator need just 8 bytes.
    QTest::newRow("path longer than size") << QByteArray("/home/u/cal.csv") << 10u << QByteArray("#");
    QTest::newRow("path as long as size") << QByteArray("/x/cal.csv") << 10u << QByteArray("cal.csv");
}

void TstUtilFile::fileNameFromPath()
{
    QFETCH(QByteArray, path);
    QFETCH(uint, size);
    QFETCH(QByteArray, expected);
    std::vector<char> out(size, '#');
    // An extra terminator after the size passed to the call. It ends the text when the buffer is
    // left unchanged, which QCOMPARE relies on because it compares char pointers as strings.
    out.push_back('\0');
    QCOMPARE(M_GetFileNameFromFullPath(path.constData(), out.data(), size), out.data());
    if (expected == "#") {
        QCOMPARE(out[0], '#');
    } else {
        QCOMPARE(QByteArray(out.data()), expected);
    }
    QVERIFY(M_GetFileNameFromFullPath(path.constData(), nullptr, size) == nullptr);
    QCOMPARE(M_GetFileNameFromFullPath(nullptr, out.data(), size), out.data());
}

// Each letter doubles the number of spellings and other characters do not, so aB1 gives 2 * 2 = 4.
// The capacity goes in and the count comes out through the same variable. The strings belong to
// the caller, who releases them with free.
void TstUtilFile::caseVariants()
{
    char* v[16];
    int cap = 16;
    QCOMPARE(M_BuildCaseVariants("aB1", v, &cap), 4);
    QCOMPARE(cap, 4);
    QStringList got;
    for (int i = 0; i < cap; ++i) {
        got << QString::fromLatin1(v[i]);
        std::free(v[i]);
    }
    // The first letter changes fastest. Counting letters from 0, entry i has letter k in upper
    // case if bit k of i is set, so entry 0 is all lower and the last one all upper.
    QCOMPARE(got, QStringList({"ab1", "Ab1", "aB1", "AB1"}));

    cap = 3; // four spellings do not fit
    QCOMPARE(M_BuildCaseVariants("ab", v, &cap), 0);
    QCOMPARE(cap, 0);
    cap = 16;
    QCOMPARE(M_BuildCaseVariants("123.456", v, &cap), 1);
    QCOMPARE(QByteArray(v[0]), QByteArray("123.456"));
    std::free(v[0]);

    char* w[256];
    cap = 256;
    // Eight letters give 2^8 = 256 spellings and just fill the array; the nine letters below would
    // need 512.
    QCOMPARE(M_BuildCaseVariants("abcdefgh", w, &cap), 256);
    QCOMPARE(QByteArray(w[255]), QByteArray("ABCDEFGH"));
    for (int i = 0; i < cap; ++i) {
        std::free(w[i]);
    }
    cap = 256;
    QCOMPARE(M_BuildCaseVariants("abcdefghi", w, &cap), 0);

    // Doubling: entry i + count is entry i with the character placed.
    char* d[4] = {::strdup("xy"), ::strdup("Xy"), nullptr, nullptr};
    int count = 2;
    // Entries 0 and 1 keep their lower-case y at position 1. Their copies get the Y and go to the
    // slots 2 and 3, which therefore have to exist before the call.
    M_DoubleCaseVariants(d, 'Y', 1, &count);
    QCOMPARE(count, 4);
    QCOMPARE(QByteArray(d[2]), QByteArray("xY"));
    QCOMPARE(QByteArray(d[3]), QByteArray("XY"));
    for (char* p : d) {
        std::free(p);
    }
}

// The found column covers failures too: for short names the last spelling tried, all upper case,
// stays in the buffer. Just the file name varies, while the folder is taken as given. The rows
// need a file system that distinguishes case.
void TstUtilFile::caseInsensitiveLookup_data()
{
    QTest::addColumn<QByteArray>("existing"); // file created first ("" for none)
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("found");

    QTest::newRow("other case in folder")
        << QByteArray("data/cAl.csv") << QByteArray("data/Cal.CSV") << 1 << QByteArray("data/cAl.csv");
    QTest::newRow("exact upper") << QByteArray("data/CAL.CSV") << QByteArray("data/cal.csv") << 1
                                 << QByteArray("data/CAL.CSV");
    QTest::newRow("missing tries all")
        << QByteArray("") << QByteArray("data/Cal.CSV") << 0 << QByteArray("data/CAL.CSV");
    // Without a folder the working directory is searched, not "/".
    QTest::newRow("working directory")
        << QByteArray("cal.csv") << QByteArray("CAL.csv") << 1 << QByteArray("cal.csv");
    QTest::newRow("working directory missing") << QByteArray("") << QByteArray("ab") << 0 << QByteArray("AB");
    // More than eight letters: only the path as given.
    QTest::newRow("long name as given")
        << QByteArray("data/LongerName.txt") << QByteArray("data/LongerName.txt") << 1
        << QByteArray("data/LongerName.txt");
    // Thirteen letters would mean 8192 spellings, so just the given one is tried and it comes back
    // unchanged.
    QTest::newRow("long name other case")
        << QByteArray("data/LongerName.txt") << QByteArray("data/longername.txt") << 0
        << QByteArray("data/longername.txt");
    QTest::newRow("folder case matters")
        << QByteArray("data/cal.csv") << QByteArray("DATA/cal.csv") << 0 << QByteArray("DATA/CAL.CSV");
    QTest::newRow("no letters") << QByteArray("data/123.456") << QByteArray("data/123.456") << 1
                                << QByteArray("data/123.456");
}

void TstUtilFile::caseInsensitiveLookup()
{
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, asked);
    QFETCH(int, result);
    QFETCH(QByteArray, found);
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    QVERIFY(QDir().mkdir("data"));
    if (!existing.isEmpty()) {
        QVERIFY(writeFile(QString::fromLatin1(existing), "x"));
    }
    // The spellings are as long as the path asked for, so its size plus the terminator is enough,
    // with one byte to spare.
    std::vector<char> out(static_cast<size_t>(asked.size()) + 2, '#');
    QCOMPARE(M_LinuxCheckFileExist(asked.constData(), out.data()), result);
    QCOMPARE(QByteArray(out.data()), found);
    QCOMPARE(M_LinuxCheckFileExist(asked.constData(), nullptr), result);
}

// The order seen in caseVariants() decides which file wins. With six letters there are 64
// spellings, of which Cal.csv is entry 1 and CAL.CSV entry 63, so Cal.csv is found.
void TstUtilFile::caseInsensitiveLookupOrder()
{
    TempWorkDir wd;
    QVERIFY(wd.isValid());
    QVERIFY(QDir().mkdir("data"));
    // With several spellings present the all-lower one comes first, then
    // the one with only the first letter upper.
    QVERIFY(writeFile("data/CAL.CSV", "x"));
    QVERIFY(writeFile("data/Cal.csv", "x"));
    char out[32];
    QCOMPARE(M_LinuxCheckFileExist("data/cAL.csv", out), 1);
    QCOMPARE(QByteArray(out), QByteArray("data/Cal.csv"));
    QVERIFY(writeFile("data/cal.csv", "x"));
    // CAL.CSV exists exactly as asked, yet cal.csv is returned: the spelling asked for has no
    // priority.
    QCOMPARE(M_LinuxCheckFileExist("data/CAL.CSV", out), 1);
    QCOMPARE(QByteArray(out), QByteArray("data/cal.csv"));
    QCOMPARE(M_LinuxCheckFileExist(nullptr, out), 0);
    // A file in the root folder keeps its leading '/'.
    QCOMPARE(M_LinuxCheckFileExist("/vtq-none", out), 0);
    QCOMPARE(QByteArray(out), QByteArray("/VTQ-NONE"));
    QCOMPARE(M_FileExists("data/cal.csv"), 1);
    QCOMPARE(M_FileExists("data/none"), 0);
    QCOMPARE(M_FileExists(nullptr), 0);
}

// Century years are leap years just when 400 divides them: 2000 and 2400 are, 1900 and 2100 are
// not.
void TstUtilFile::leapAndMonths_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("leap");
    QTest::newRow("2000") << 2000 << 1;
    QTest::newRow("1900") << 1900 << 0;
    QTest::newRow("2024") << 2024 << 1;
    QTest::newRow("2023") << 2023 << 0;
    QTest::newRow("2100") << 2100 << 0;
    QTest::newRow("2400") << 2400 << 1;
}

void TstUtilFile::leapAndMonths()
{
    QFETCH(int, year);
    QFETCH(int, leap);
    QCOMPARE(M_IsLeapYear(static_cast<unsigned short>(year)), leap);
    const int big[13] = {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1};
    // Runs one past each end of the calendar. The table is indexed by month number and stops at
    // 12, so the expected 0 for month 13 is given apart.
    for (int m = 0; m <= 13; ++m) {
        QCOMPARE(M_IsBigMonth(static_cast<unsigned short>(m)), m <= 12 ? big[m] : 0);
    }
}

// Day limits follow month and leap year, and 0 is refused for month and day. The year has no such
// limit as in M_StepDateTime, which stays within 2009 to 2099.
void TstUtilFile::dateValidity_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("valid");
    QTest::newRow("2024-02-29") << 2024 << 2 << 29 << 1;
    QTest::newRow("2023-02-29") << 2023 << 2 << 29 << 0;
    QTest::newRow("2023-04-31") << 2023 << 4 << 31 << 0;
    QTest::newRow("2023-13-05") << 2023 << 13 << 5 << 0;
    QTest::newRow("2023-01-00") << 2023 << 1 << 0 << 0;
    QTest::newRow("2023-00-10") << 2023 << 0 << 10 << 0;
    QTest::newRow("2023-12-31") << 2023 << 12 << 31 << 1;
    QTest::newRow("2023-06-30") << 2023 << 6 << 30 << 1;
    QTest::newRow("1900-02-29") << 1900 << 2 << 29 << 0;
    QTest::newRow("year not limited") << 1800 << 1 << 1 << 1;
}

void TstUtilFile::dateValidity()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(int, valid);
    QCOMPARE(M_CheckDateValidity(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
                                 static_cast<unsigned short>(d)),
             valid);
}

// Field 0 to 5 picks year, month, day, hour, minute or second, and up is 1 or 0. A step carries
// into higher fields, and a day too large for the new month is cut to its length. A step out of
// the years 2009 to 2099 gives -1 and must leave all six values as they were.
void TstUtilFile::stepDateTime_data()
{
    QTest::addColumn<SDate>("before");
    QTest::addColumn<uint>("field");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("result");
    QTest::addColumn<SDate>("after");

    // The casts are required, as braces don't allow an int variable to narrow to unsigned short.
    auto dt = [](int y, int mo, int d, int h, int mi, int s) {
        return SDate{{static_cast<unsigned short>(y), static_cast<unsigned short>(mo),
                      static_cast<unsigned short>(d), static_cast<unsigned short>(h),
                      static_cast<unsigned short>(mi), static_cast<unsigned short>(s)}};
    };
    QTest::newRow("Jan 31 month up, common year")
        << dt(2023, 1, 31, 0, 0, 0) << 1u << 1 << 0 << dt(2023, 2, 28, 0, 0, 0);
    QTest::newRow("Jan 31 month up, leap year")
        << dt(2024, 1, 31, 0, 0, 0) << 1u << 1 << 0 << dt(2024, 2, 29, 0, 0, 0);
    QTest::newRow("Mar 31 month up") << dt(2023, 3, 31, 0, 0, 0) << 1u << 1 << 0 << dt(2023, 4, 30, 0, 0, 0);
    QTest::newRow("Jul 31 month up keeps 31")
        << dt(2023, 7, 31, 0, 0, 0) << 1u << 1 << 0 << dt(2023, 8, 31, 0, 0, 0);
    QTest::newRow("Aug 31 month down keeps 31")
        << dt(2023, 8, 31, 0, 0, 0) << 1u << 0 << 0 << dt(2023, 7, 31, 0, 0, 0);
    QTest::newRow("Mar 30 month down")
        << dt(2023, 3, 30, 0, 0, 0) << 1u << 0 << 0 << dt(2023, 2, 28, 0, 0, 0);
    QTest::newRow("Dec month up wraps")
        << dt(2023, 12, 31, 0, 0, 0) << 1u << 1 << 0 << dt(2024, 1, 31, 0, 0, 0);
    QTest::newRow("Jan month down wraps")
        << dt(2023, 1, 31, 0, 0, 0) << 1u << 0 << 0 << dt(2022, 12, 31, 0, 0, 0);
    QTest::newRow("Jan 2009 month down fails")
        << dt(2009, 1, 5, 1, 2, 3) << 1u << 0 << -1 << dt(2009, 1, 5, 1, 2, 3);
    QTest::newRow("year up") << dt(2023, 5, 5, 0, 0, 0) << 0u << 1 << 0 << dt(2024, 5, 5, 0, 0, 0);
    QTest::newRow("year 2099 up fails")
        << dt(2099, 5, 5, 0, 0, 0) << 0u << 1 << -1 << dt(2099, 5, 5, 0, 0, 0);
    QTest::newRow("year 2009 down fails")
        << dt(2009, 5, 5, 0, 0, 0) << 0u << 0 << -1 << dt(2009, 5, 5, 0, 0, 0);
    // 29 February stepped into a common year becomes the 28th.
    QTest::newRow("Feb 29 year up") << dt(2024, 2, 29, 0, 0, 0) << 0u << 1 << 0 << dt(2025, 2, 28, 0, 0, 0);
    QTest::newRow("day up end of Feb common")
        << dt(2023, 2, 28, 0, 0, 0) << 2u << 1 << 0 << dt(2023, 3, 1, 0, 0, 0);
    QTest::newRow("day up Feb 28 leap")
        << dt(2024, 2, 28, 0, 0, 0) << 2u << 1 << 0 << dt(2024, 2, 29, 0, 0, 0);
    QTest::newRow("day up Feb 29 leap")
        << dt(2024, 2, 29, 0, 0, 0) << 2u << 1 << 0 << dt(2024, 3, 1, 0, 0, 0);
    QTest::newRow("day up 30-day month")
        << dt(2023, 4, 30, 0, 0, 0) << 2u << 1 << 0 << dt(2023, 5, 1, 0, 0, 0);
    QTest::newRow("day up 31-day month")
        << dt(2023, 5, 30, 0, 0, 0) << 2u << 1 << 0 << dt(2023, 5, 31, 0, 0, 0);
    QTest::newRow("day up Dec 31") << dt(2023, 12, 31, 0, 0, 0) << 2u << 1 << 0 << dt(2024, 1, 1, 0, 0, 0);
    // The carry runs from day to month to year before the limit is met, so a failed step must not
    // leave day or month already set to 1.
    QTest::newRow("day up 2099-12-31 fails")
        << dt(2099, 12, 31, 0, 0, 0) << 2u << 1 << -1 << dt(2099, 12, 31, 0, 0, 0);
    QTest::newRow("day down Mar 1 common")
        << dt(2023, 3, 1, 0, 0, 0) << 2u << 0 << 0 << dt(2023, 2, 28, 0, 0, 0);
    QTest::newRow("day down Mar 1 leap")
        << dt(2024, 3, 1, 0, 0, 0) << 2u << 0 << 0 << dt(2024, 2, 29, 0, 0, 0);
    QTest::newRow("day down May 1") << dt(2023, 5, 1, 0, 0, 0) << 2u << 0 << 0 << dt(2023, 4, 30, 0, 0, 0);
    QTest::newRow("day down Aug 1") << dt(2023, 8, 1, 0, 0, 0) << 2u << 0 << 0 << dt(2023, 7, 31, 0, 0, 0);
    QTest::newRow("day down Jan 1") << dt(2023, 1, 1, 0, 0, 0) << 2u << 0 << 0 << dt(2022, 12, 31, 0, 0, 0);
    QTest::newRow("day down 2009-01-01 fails")
        << dt(2009, 1, 1, 0, 0, 0) << 2u << 0 << -1 << dt(2009, 1, 1, 0, 0, 0);
    QTest::newRow("second up through year end")
        << dt(2023, 12, 31, 23, 59, 59) << 5u << 1 << 0 << dt(2024, 1, 1, 0, 0, 0);
    QTest::newRow("second down at the start fails")
        << dt(2009, 1, 1, 0, 0, 0) << 5u << 0 << -1 << dt(2009, 1, 1, 0, 0, 0);
    QTest::newRow("second up at the end fails")
        << dt(2099, 12, 31, 23, 59, 59) << 5u << 1 << -1 << dt(2099, 12, 31, 23, 59, 59);
    QTest::newRow("second down to previous minute")
        << dt(2023, 6, 1, 10, 20, 0) << 5u << 0 << 0 << dt(2023, 6, 1, 10, 19, 59);
    QTest::newRow("minute up to next hour")
        << dt(2023, 6, 1, 10, 59, 30) << 4u << 1 << 0 << dt(2023, 6, 1, 11, 0, 30);
    // The day before 1 March 2024 is the 29th, as 2024 is a leap year. Minutes and seconds stay.
    QTest::newRow("hour down to previous day")
        << dt(2024, 3, 1, 0, 5, 5) << 3u << 0 << 0 << dt(2024, 2, 29, 23, 5, 5);
    QTest::newRow("hour up") << dt(2023, 6, 1, 22, 0, 0) << 3u << 1 << 0 << dt(2023, 6, 1, 23, 0, 0);
    // An unknown field gives 0 like a good step, so the result alone does not prove that anything
    // changed.
    QTest::newRow("field 7 does nothing")
        << dt(2023, 6, 1, 22, 0, 0) << 7u << 1 << 0 << dt(2023, 6, 1, 22, 0, 0);
    QTest::newRow("field 6 does nothing")
        << dt(2023, 6, 1, 22, 0, 0) << 6u << 0 << 0 << dt(2023, 6, 1, 22, 0, 0);
}

void TstUtilFile::stepDateTime()
{
    QFETCH(SDate, before);
    QFETCH(uint, field);
    QFETCH(int, up);
    QFETCH(int, result);
    QFETCH(SDate, after);
    SDate d = before;
    QCOMPARE(M_StepDateTime(&d.v[0], &d.v[1], &d.v[2], &d.v[3], &d.v[4], &d.v[5], field, up), result);
    // All six fields are compared, so a carry that should not have happened is caught too.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(d.v[i], after.v[i]);
    }
    // Every stepped date that started valid stays valid.
    if (M_CheckDateValidity(before.v[0], before.v[1], before.v[2])) {
        QCOMPARE(M_CheckDateValidity(d.v[0], d.v[1], d.v[2]), 1);
    }
}

// The entries of g_dateTimeLimits follow the same field order. 31 is the upper limit for a day in
// general; the length of the actual month counts in addition, as the February rows above show.
void TstUtilFile::limits()
{
    const unsigned short expected[6][2] = {{2009, 2099}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(g_dateTimeLimits[i].usMin, expected[i][0]);
        QCOMPARE(g_dateTimeLimits[i].usMax, expected[i][1]);
    }
    unsigned short y = 2023;
    // The null month is refused although field 0 steps the year, so a pointer is checked even when
    // its field is not the one asked for.
    QCOMPARE(M_StepDateTime(&y, nullptr, &y, &y, &y, &y, 0, 1), -1);
}

// The slots run one after another in a single process, which the temporary working folders need,
// because the current directory belongs to the process as a whole.
QTEST_APPLESS_MAIN(TstUtilFile)
#include "tst_util_file.moc"
