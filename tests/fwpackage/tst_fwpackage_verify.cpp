// The package check every reader runs before a download: the result code of
// each kind of damage, the header forms, inverted payloads, and that the
// package bytes are never changed by the check.

#include "FwTestPackage.h"
#include "TvFwPackage.h"

#include <QtTest>

#include <cstring>

namespace {

// Runs checkImageHeader over packages that buildFwPackage makes and the table rows then damage,
// and compares the result code with the one each row expects. A row names its header form with an
// EForm value, which formOf turns into the form that check hands on. Where the header sum has to
// fit again after a change, resealFwPackage runs last, so that the code comes from the damage
// meant and not from a stale sum. The remaining tests cover untouched input, the copied header,
// the default header and the packed time.
enum EForm
{
    STANDARD,
    MEDIUM,
    LONG_FORM
};

const STvFwHeaderForm& formOf(int iForm)
{
    // Any value other than MEDIUM and LONG_FORM gives the standard form.
    return iForm == MEDIUM ? TVFW_FORM_MEDIUM : iForm == LONG_FORM ? TVFW_FORM_LONG : TVFW_FORM_STANDARD;
}

QByteArray bytes(int n, char c)
{
    return QByteArray(n, c);
}

// Types 1 and 4 with a few bytes each, standard form.
QByteArray twoComps()
{
    SFwTestPackageSpec spec;
    // The types add up to 5, and 120 header bytes plus 4 and 3 payload bytes make 127. The length
    // 3 is given because the literal starts with a zero byte, which would otherwise end it at
    // once.
    spec.listComps = {{1, QByteArray("abc\n")}, {4, QByteArray("\x00\xff\x10", 3)}};
    return buildFwPackage(spec);
}

// Works on a copy, so one good package can serve many rows. Pass bReseal as false when the header
// sum itself is under test, since resealing would overwrite it.
QByteArray withU32(QByteArray pkg, int iOffset, uint32_t v, bool bReseal = true, int iHeader = 120)
{
    fwSetU32(pkg, iOffset, v);
    if (bReseal)
        resealFwPackage(pkg, iHeader);
    return pkg;
}

// Passes no header to fill, as only the result code is wanted here.
int check(const QByteArray& pkg, int iForm)
{
    return checkImageHeader(reinterpret_cast<const uint8_t*>(pkg.constData()), size_t(pkg.size()),
                            formOf(iForm), nullptr);
}

} // namespace

class TstFwPackageVerify : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by the _data suffix, so both names must change together.
    void resultCodes_data();
    void resultCodes();
    void checkLeavesPackageUnchanged_data();
    void checkLeavesPackageUnchanged();
    void headerCopiedForTheForm();
    void defaultHeader();
    void packedTime();
};

// As the rows show, 1 stands for the file size, 3 for check word and table, 4 for lengths that
// miss the file size and 5 for sums. The earlier check wins: a negative length would also miss the
// file size, yet gives 3.
void TstFwPackageVerify::resultCodes_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("expected");

    const QByteArray ok = twoComps();
    const uint32_t base = TVFW_CHECK_WORD_BASE;
    QTest::newRow("types 1 and 4, check word base+5") << ok << int(STANDARD) << 0;
    QTest::newRow("check word base+6") << withU32(ok, FwTestOfs::CHECK_WORD, base + 6) << int(STANDARD) << 3;
    QTest::newRow("check word base+4") << withU32(ok, FwTestOfs::CHECK_WORD, base + 4) << int(STANDARD) << 3;
    QTest::newRow("check word equal to the base")
        << withU32(ok, FwTestOfs::CHECK_WORD, base) << int(STANDARD) << 3;
    // As far below the base as the right word is above it, so comparing the distance without its
    // sign would accept it.
    QTest::newRow("check word below the base")
        << withU32(ok, FwTestOfs::CHECK_WORD, base - 5) << int(STANDARD) << 3;
    QTest::newRow("count 0") << withU32(ok, FwTestOfs::COUNT, 0) << int(STANDARD) << 3;
    // Read as a signed 32-bit count this is -1.
    QTest::newRow("count negative") << withU32(ok, FwTestOfs::COUNT, 0xFFFFFFFFu) << int(STANDARD) << 3;
    // An entry is 12 bytes, with type at 0, length at 4 and sum at 8, so ENTRIES + 12 is the
    // second entry's type.
    QTest::newRow("type 0") << withU32(ok, FwTestOfs::ENTRIES + 12, 0) << int(STANDARD) << 3;
    QTest::newRow("negative length") << withU32(ok, FwTestOfs::ENTRIES + 4, 0xFFFFFFFCu) << int(STANDARD)
                                     << 3;
    // 6 + 0xFFFFFFFF is 5 only in 32-bit arithmetic.
    QTest::newRow("types adding up to the check word only modulo 2^32")
        << withU32(withU32(ok, FwTestOfs::ENTRIES, 6), FwTestOfs::ENTRIES + 12, 0xFFFFFFFFu) << int(STANDARD)
        << 3;

    // A count above the form's capacity: the fifth entry would lie in the
    // text field; it is refused without being read.
    {
        SFwTestPackageSpec spec;
        spec.listComps = {{1, "a"}, {2, "b"}, {4, "c"}, {8, "d"}};
        QByteArray five = buildFwPackage(spec);
        fwSetU32(five, FwTestOfs::COUNT, 5);
        // The four types add up to 15 and the fifth brings 16. With length 0 the file size fits
        // too, so the count is what is left to refuse.
        fwSetU32(five, FwTestOfs::CHECK_WORD, base + 15 + 16);
        fwSetU32(five, FwTestOfs::ENTRIES + 48, 16); // type 16, length 0 in the text field
        fwSetU32(five, FwTestOfs::ENTRIES + 52, 0);
        fwSetU32(five, FwTestOfs::ENTRIES + 56, 0);
        resealFwPackage(five, 120);
        QTest::newRow("count 5 in the standard form") << five << int(STANDARD) << 3;
    }

    // Lengths whose 32-bit sum wraps onto the file length: 0x7FFFFFFF twice
    // and 12 make 2^32 + 10, the package has 10 payload bytes.
    {
        SFwTestPackageSpec spec;
        spec.listComps = {{1, "0123456789"}, {2, ""}, {4, ""}};
        QByteArray wrap = buildFwPackage(spec);
        // The largest positive 32-bit length: one more would read as negative and end in code 3
        // before the lengths are added up.
        fwSetU32(wrap, FwTestOfs::ENTRIES + 4, 0x7FFFFFFFu);
        fwSetU32(wrap, FwTestOfs::ENTRIES + 16, 0x7FFFFFFFu);
        fwSetU32(wrap, FwTestOfs::ENTRIES + 28, 12);
        resealFwPackage(wrap, 120);
        QTest::newRow("lengths wrapping in 32 bits") << wrap << int(STANDARD) << 4;
    }

    QTest::newRow("one byte more than header and lengths") << ok + 'x' << int(STANDARD) << 4;
    QTest::newRow("one byte missing") << ok.left(ok.size() - 1) << int(STANDARD) << 4;
    {
        QByteArray bad = ok;
        bad[bad.size() - 1] = char(bad.at(bad.size() - 1) + 1);
        QTest::newRow("damaged payload") << bad << int(STANDARD) << 5;
        // Trades 'a' (97) for a zero byte: the component sums go from 304 and 271 to 207 and 368,
        // but their total stays 575. Only a comparison component by component finds this.
        QByteArray swapped = ok;
        // bytes of the two components exchanged
        const char c = swapped.at(120);
        swapped[120] = swapped.at(124);
        swapped[124] = c;
        resealFwPackage(swapped, 120);
        QTest::newRow("bytes moved between components") << swapped << int(STANDARD) << 5;
    }
    {
        QByteArray text = ok;
        // Four entries end at 24 + 4 * 12 = 72, so byte 80 lies in the text field.
        text[80] = 'X';
        QTest::newRow("text changed, header sum not") << text << int(STANDARD) << 5;
        resealFwPackage(text, 120);
        QTest::newRow("text changed, header sum resealed") << text << int(STANDARD) << 0;
        QByteArray time = ok;
        // This is the byte of the seconds. The row needs the builder to have stored something
        // other than 59, or nothing would change.
        time[FwTestOfs::CREATE_TIME] = 59;
        QTest::newRow("creation time changed") << time << int(STANDARD) << 5;
        QByteArray sum = withU32(ok, FwTestOfs::HEADER_SUM, fwGetU32(ok, FwTestOfs::HEADER_SUM) + 1, false);
        QTest::newRow("header sum itself changed") << sum << int(STANDARD) << 5;
        // Table and check word still agree, since 1 + 260 equals 5 + 256, so the check gets as far
        // as the header sum.
        QByteArray word = withU32(ok, FwTestOfs::CHECK_WORD, base + 5 + 256, false);
        fwSetU32(word, FwTestOfs::ENTRIES + 12, 4 + 256);
        QTest::newRow("check word and a type changed, header sum not") << word << int(STANDARD) << 5;
    }

    // The file-size tests come before everything else.
    {
        SFwTestPackageSpec spec;
        spec.listComps = {{1, ""}};
        const QByteArray exact = buildFwPackage(spec);
        // The standard form wants more than its 120 header bytes, while the long form below
        // accepts a file of exactly 304.
        QTest::newRow("exactly 120 bytes, valid for an empty component") << exact << int(STANDARD) << 1;
        QTest::newRow("nothing") << QByteArray() << int(STANDARD) << 1;
        SFwTestPackageSpec lspec;
        lspec.iHeaderSize = 304;
        lspec.sDevType = 13;
        lspec.listComps = {{1, ""}};
        const QByteArray longEmpty = buildFwPackage(lspec);
        QTest::newRow("long form, 304 bytes, empty component") << longEmpty << int(LONG_FORM) << 0;
        // 200 bytes would be enough for the standard form, so this shows that the size is held
        // against the form in use.
        QTest::newRow("long form, shorter than its header") << longEmpty.left(200) << int(LONG_FORM) << 1;
        // The package has only 127 bytes, so left(130) returns it whole, which is still less than
        // the 136 of the medium header.
        QTest::newRow("medium form, shorter than its header") << ok.left(130) << int(MEDIUM) << 1;
    }

    // Inverted payloads are summed as the plain bytes they stand for.
    {
        SFwTestPackageSpec spec;
        spec.bInverted = true;
        spec.listComps = {{1, bytes(16, '\0')}};
        const QByteArray inv = buildFwPackage(spec); // stored as 16 bytes 0xFF, sum 0
        // Checks the builder before the rows rely on it. A failure returns from this function, and
        // the rows below are not added.
        QCOMPARE(inv.mid(120), bytes(16, '\xff'));
        QCOMPARE(fwGetU32(inv, FwTestOfs::ENTRIES + 8), 0u);
        QTest::newRow("inverted all-0xFF payload, sums 0") << inv << int(STANDARD) << 0;
        QByteArray plain = inv;
        plain[FwTestOfs::INVERTED] = 0;
        // Without the flag the stored 0xFF bytes count as they are: 16 * 255 = 4080.
        fwSetU32(plain, FwTestOfs::ENTRIES + 8, 16 * 255);
        resealFwPackage(plain, 120);
        QTest::newRow("same bytes without the flag, sums 255 each") << plain << int(STANDARD) << 0;
        QByteArray flagOnly = inv;
        flagOnly[FwTestOfs::INVERTED] = 0;
        // Resealed so that the changed flag byte is covered; what remains wrong is the component
        // sum, 0 against 4080.
        resealFwPackage(flagOnly, 120);
        QTest::newRow("flag cleared, sums left for inverted bytes") << flagOnly << int(STANDARD) << 5;
        QByteArray highFlag = inv;
        // The field then holds 0x0100, which a test of the low byte or for the value 1 would miss.
        highFlag[FwTestOfs::INVERTED] = 0;
        highFlag[FwTestOfs::INVERTED + 1] = 1; // any non-zero value sets the flag
        resealFwPackage(highFlag, 120);
        QTest::newRow("flag in its high byte") << highFlag << int(STANDARD) << 0;
    }

    // Other forms.
    {
        SFwTestPackageSpec spec;
        spec.iHeaderSize = 136;
        spec.sDevType = 6;
        spec.listComps = {{1, "a"}, {2, "bb"}, {4, "ccc"}, {8, "dddd"}, {32, "eeeee"}};
        const QByteArray mid = buildFwPackage(spec);
        QTest::newRow("medium form, five components") << mid << int(MEDIUM) << 0;
        // Its count of 5 is above the standard capacity of 4, so it is refused before any length
        // or sum matters.
        QTest::newRow("medium package read in the standard form") << mid << int(STANDARD) << 3;
        SFwTestPackageSpec lspec;
        lspec.iHeaderSize = 304;
        lspec.sDevType = 13;
        // Types 1 to 2^18 add up to 524287, and the lengths run from 0 to 18, so an empty
        // component comes first.
        for (int i = 0; i < 19; ++i)
            lspec.listComps.append({uint32_t(1) << i, QByteArray(i, char('A' + i))});
        QTest::newRow("long form, nineteen components") << buildFwPackage(lspec) << int(LONG_FORM) << 0;
    }
}

void TstFwPackageVerify::resultCodes()
{
    QFETCH(QByteArray, package);
    QFETCH(int, form);
    QFETCH(int, expected);
    QCOMPARE(check(package, form), expected);
}

void TstFwPackageVerify::checkLeavesPackageUnchanged_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::newRow("plain") << false;
    QTest::newRow("inverted") << true;
}

void TstFwPackageVerify::checkLeavesPackageUnchanged()
{
    QFETCH(bool, inverted);
    SFwTestPackageSpec spec;
    spec.bInverted = inverted;
    spec.listComps = {{2, QByteArray("payload\n")}};
    const QByteArray pkg = buildFwPackage(spec);
    QByteArray copy = pkg;
    // Gives copy a buffer of its own. While shared with pkg, a write through the pointer would
    // change both and the comparison below would still pass.
    copy.detach();
    QCOMPARE(checkImageHeader(reinterpret_cast<const uint8_t*>(copy.constData()), size_t(copy.size()),
                              TVFW_FORM_STANDARD, nullptr),
             0);
    QCOMPARE(copy, pkg);
}

void TstFwPackageVerify::headerCopiedForTheForm()
{
    SFwTestPackageSpec spec;
    spec.iHeaderSize = 304;
    spec.sDevType = 13;
    spec.listComps = {{1, "x"}, {65536, "yz"}};
    const QByteArray pkg = buildFwPackage(spec);
    SImageHeaderLong header;
    // The fill pattern shows up in any compared field that the check leaves unwritten.
    std::memset(&header, 0xAA, sizeof header);
    QCOMPARE(checkImageHeader(reinterpret_cast<const uint8_t*>(pkg.constData()), size_t(pkg.size()),
                              TVFW_FORM_LONG, &header),
             0);
    QCOMPARE(header.sDevType, int16_t(13));
    QCOMPARE(header.iCompCount, 2);
    QCOMPARE(header.astComp[1].uiType, 65536u);
    QCOMPARE(header.astComp[1].iLength, 2);
    // Reads up to the first zero byte, so this also needs the text to be terminated. The spec sets
    // no text; this is the builder's default.
    QCOMPARE(QByteArray(header.szText), QByteArray("test package"));
    QCOMPARE(tvFwDevType(reinterpret_cast<const uint8_t*>(pkg.constData())), 13);
    QByteArray negative = pkg;
    // Bytes 16 and 17 hold the type in little-endian order, so FE FF is 0xFFFE, or -2 as a signed
    // 16-bit value. No reseal is needed, as tvFwDevType gives the type without judging the sums.
    negative[16] = char(0xFE);
    negative[17] = char(0xFF);
    QCOMPARE(tvFwDevType(reinterpret_cast<const uint8_t*>(negative.constData())), -2);
}

void TstFwPackageVerify::defaultHeader()
{
    SImageHeaderMid header;
    std::memset(&header, 0x55, sizeof header);
    // Every field compared below must come from this call, because the header was filled with 0x55
    // before.
    tvFwResetHeader(&header, TVFW_FORM_MEDIUM, 0x1122334455667788ull, -1);
    QCOMPARE(header.uiCheckWord, TVFW_CHECK_WORD_BASE);
    QCOMPARE(header.uiHeaderSum, 0u);
    QCOMPARE(header.ullCreateTime, 0x1122334455667788ull);
    QCOMPARE(header.sDevType, int16_t(-1));
    QCOMPARE(header.sInverted, uint16_t(1));
    QCOMPARE(header.iCompCount, 0);
    for (const SImageComp& c : header.astComp)
        QVERIFY(c.uiType == 0 && c.iLength == 0 && c.uiSum == 0);
    // The 14 zero bytes in the next comparison are 52 - 38, so a notice of another length needs
    // both numbers changed.
    QCOMPARE(std::strlen(TVFW_RIGHTS_NOTICE), size_t(38));
    QCOMPARE(QByteArray(header.szText, 52), QByteArray(TVFW_RIGHTS_NOTICE) + QByteArray(14, '\0'));
}

void TstFwPackageVerify::packedTime()
{
    // Bytes 8 to 15 as stored: second, minute, hour, day of week, day, month, year.
    const uint64_t t = tvFwPackTime(2024, 5, 17, 5, 13, 45, 30);
    // Copying the value out shows its bytes in memory order, so the expected bytes hold on a
    // little-endian machine. The year 2024 is 0x07E8 and ends as E8 07.
    uint8_t b[8];
    std::memcpy(b, &t, 8);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(b), 8),
             QByteArray("\x1e\x2d\x0d\x05\x11\x05\xe8\x07", 8));
}

// No application object is made, since the code under test works on plain memory and needs no
// event loop.
QTEST_APPLESS_MAIN(TstFwPackageVerify)
#include "tst_fwpackage_verify.moc"
