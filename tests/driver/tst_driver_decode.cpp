// Block decoding, EEPROM decoders, engineering prefixes, float comparisons and
// the dB to linear conversion of traces.

#include "CIeeeBlock.h"
#include "CTvPmDbLinear.h"
#include "TvIeeeBlock.h"
#include "TvPmSensEeprom.h"
#include "TvPmStatus.h"
#include "TvPmValueFunc.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using TvIeeeBlock::floatBytes;

// Stores the low 16 bits of x little-endian, so 0x1234 becomes 34 12. The caller must have sized v
// beforehand, since operator[] neither grows the vector nor checks the index.
void putU16(std::vector<unsigned char>& v, size_t at, unsigned x)
{
    v[at] = x & 0xFF;
    v[at + 1] = (x >> 8) & 0xFF;
}

void putU32(std::vector<unsigned char>& v, size_t at, unsigned x)
{
    // Byte i takes bits 8*i to 8*i+7, lowest byte first: 0xDEADBEEF is laid down as EF BE AD DE.
    for (int i = 0; i < 4; ++i)
        v[at + i] = (x >> (8 * i)) & 0xFF;
}

// An EEPROM image: directory with two entries, head block, table of n points.
std::vector<unsigned char> makeImage(int nPoints, int iHeadAt = 40, int iCalAt = 100)
{
    // Sized to whichever block ends last: the table takes 14 + 8 * nPoints bytes, the head block
    // 55. With the defaults and 3 points that is max(138, 95) = 138 bytes.
    std::vector<unsigned char> img(static_cast<size_t>(std::max(iCalAt + 14 + 8 * nPoints, iHeadAt + 55)), 0);
    img[0] = 0xA5;
    putU16(img, 1, 0x1234);
    img[3] = 7;
    putU16(img, 4, 4);
    putU16(img, 6, 6);
    putU16(img, 8, 8);
    putU16(img, 10, 10);
    putU32(img, 12, 0xDEADBEEF);
    // Byte 16 is the entry count and the entries start at 17, 7 bytes each: a 16-bit offset, a
    // 16-bit word and three single bytes. The second entry therefore starts at 24 and the
    // directory of two ends at 31.
    img[16] = 2;
    putU16(img, 17, static_cast<unsigned>(iHeadAt));
    putU16(img, 19, 0x0102);
    img[21] = 1;
    img[22] = 2;
    img[23] = 3;
    // Only the offset of the second entry is set; its other five bytes stay zero.
    putU16(img, 24, static_cast<unsigned>(iCalAt));
    // Head block.
    std::memcpy(&img[iHeadAt], "ABCDEFGHIJKLMNOP", 16);
    std::memcpy(&img[iHeadAt + 16], "0123456789", 10);
    putU32(img, iHeadAt + 26, 26);
    putU32(img, iHeadAt + 30, 30);
    std::memcpy(&img[iHeadAt + 34], "serial-text-20-bytes", 20);
    img[iHeadAt + 54] = 54;
    // Calibration-factor table.
    putU16(img, iCalAt, static_cast<unsigned>(nPoints));
    putU32(img, iCalAt + 2, 2);
    putU32(img, iCalAt + 6, 6);
    putU16(img, iCalAt + 10, 10);
    putU16(img, iCalAt + 12, 12);
    // Each 8-byte point holds a dword at +0, a word at +4 and a word at +6. Point 2 is thus 1002,
    // 2, 4, which lets a test tell both the point index and the field from the value alone.
    for (int i = 0; i < nPoints; ++i) {
        putU32(img, iCalAt + 14 + 8 * i, 1000 + i);
        putU16(img, iCalAt + 18 + 8 * i, i);
        putU16(img, iCalAt + 20 + 8 * i, 2 * i);
    }
    return img;
}

QByteArray imageReply(const std::vector<unsigned char>& img)
{
    // The length is passed explicitly because the image is full of zero bytes, which would end a C
    // string early.
    return TvIeeeBlock::definite(QByteArray(reinterpret_cast<const char*>(img.data()), int(img.size())),
                                 true);
}

} // namespace

// Qt Test runs the private slots as test functions and calls a slot named X_data first to build
// the rows that X then fetches one by one. A new test needs its declaration here, and a table
// needs the matching _data name.
class TstDriverDecode : public QObject
{
    Q_OBJECT

private slots:
    void blockDecoding_data();
    void blockDecoding();
    void blockByteOrders();
    void blockCapacityRetry();
    void blockNeverReadsPastLength();

    void fixValAndUnit_data();
    void fixValAndUnit();
    void realValue_data();
    void realValue();
    void floatComparisons_data();
    void floatComparisons();
    void dbToLinear_data();
    void dbToLinear();
    void dbToLinearSweep();

    void eepromHeader();
    void eepromCountRange_data();
    void eepromCountRange();
    void eepromCalFactorPadding();
    void eepromReportFields();
    void eepromCheckedLengths_data();
    void eepromCheckedLengths();
    void eepromReply_data();
    void eepromReply();
    void eepromReplyDecodes();
};

// --- Blocks ------------------------------------------------------------------

void TstDriverDecode::blockDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length"); // -1: whole
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("ret");
    // On success count is the number of values decoded. On a capacity failure it is the number
    // needed, and on the other failures the capacity passed in comes back unchanged.
    QTest::addColumn<int>("count");

    const QByteArray one = floatBytes(1.0f, true);
    // The header reads as '#', one length digit, then length 4, so one float follows. The newline
    // behind the block is not counted as data.
    QTest::newRow("one value") << QByteArray("#14" + one + "\n") << -1 << 1 << 0 << 1;
    QTest::newRow("length below 4") << QByteArray("#14") << 3 << 1 << int(EIBE_TOO_SHORT) << 1;
    QTest::newRow("not a block") << QByteArray("1.5,2\n") << -1 << 4 << int(EIBE_NOT_BLOCK) << 4;
    QTest::newRow("digit count 0") << QByteArray("#0" + one + "\n") << -1 << 4 << int(EIBE_BAD_HEADER) << 4;
    QTest::newRow("digit count A") << QByteArray("#A" + one + "\n") << -1 << 4 << int(EIBE_BAD_HEADER) << 4;
    QTest::newRow("digit count 9, garbage")
        << QByteArray("#9xyzzy12345678") << -1 << 4 << int(EIBE_BAD_HEADER) << 4;
    // Nine length digits are announced but five characters remain, so the header itself is
    // incomplete. That gives a bad header, not a truncated block.
    QTest::newRow("digit count 9, too short")
        << QByteArray("#912345") << -1 << 4 << int(EIBE_BAD_HEADER) << 4;
    // Here the nine digits are all present and announce 999999999 bytes while four follow. The
    // header is well formed, so the shortage is reported as truncation, and the huge figure must
    // not upset the length arithmetic.
    QTest::newRow("digit count 9, huge length")
        << QByteArray("#9999999999abcd") << -1 << 4 << int(EIBE_TRUNCATED) << 4;
    QTest::newRow("length digit not a digit")
        << QByteArray("#2a4" + one) << -1 << 4 << int(EIBE_BAD_HEADER) << 4;
    QTest::newRow("header longer than data") << QByteArray("#15abc") << -1 << 4 << int(EIBE_TRUNCATED) << 4;
    // Eight bytes are two floats but there is room for one. The call fails and reports 2, the
    // capacity the caller has to provide.
    QTest::newRow("capacity too small")
        << QByteArray("#18" + one + one) << -1 << 1 << int(EIBE_CAPACITY) << 2;
    // Only whole groups of four bytes become values: 6 / 4 gives 1, and the two bytes left over
    // are ignored without an error.
    QTest::newRow("6 data bytes") << QByteArray("#16" + one + "xy") << -1 << 4 << 0 << 1;
    QTest::newRow("7 data bytes") << QByteArray("#17" + one + "xyz") << -1 << 4 << 0 << 1;
    // Fewer than four data bytes is a success with zero values, as is an empty block, even with a
    // capacity of 0.
    QTest::newRow("3 data bytes") << QByteArray("#13xyz") << -1 << 4 << 0 << 0;
    QTest::newRow("empty block") << QByteArray("#10\n") << -1 << 0 << 0 << 0;
    // A negative capacity counts as too small instead of being turned into a large unsigned
    // number; the needed count of 1 is still reported.
    QTest::newRow("negative capacity") << QByteArray("#14" + one) << -1 << -5 << int(EIBE_CAPACITY) << 1;
}

void TstDriverDecode::blockDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(int, capacity);
    QFETCH(int, ret);
    QFETCH(int, count);
    if (length < 0)
        length = bytes.size();
    // Exact-size copy so that any read past the length is caught.
    std::vector<char> data(bytes.constData(), bytes.constData() + length);
    // At least one element exists even for capacity 0 or -5, so values[0] can be inspected below.
    // The fill value -7.0 appears in no row's data and so marks an untouched element.
    std::vector<double> values(static_cast<size_t>(std::max(capacity, 1)), -7.0);
    // The count argument works both ways: capacity on entry, result on return. A separate variable
    // keeps the fetched capacity intact.
    int n = capacity;
    QCOMPARE(CIeeeBlock::Block2FloatData(data.data(), length, values.data(), n, 1), ret);
    QCOMPARE(n, count);
    // The rows that decode at least one value all start with 1.0, so one comparison serves the
    // whole table.
    if (ret == 0 && count > 0)
        QCOMPARE(values[0], 1.0);
    if (ret != 0)
        QCOMPARE(values[0], -7.0); // nothing written on failure
}

void TstDriverDecode::blockByteOrders()
{
    const QByteArray big = "#18" + floatBytes(1.0f, true) + floatBytes(-2.5f, true) + "\n";
    double v[2] = {0, 0};
    int n = 2;
    // The last argument selects the byte order, and 1 means big-endian.
    QCOMPARE(CIeeeBlock::Block2FloatData(big.constData(), big.size(), v, n, 1), 0);
    QCOMPARE(n, 2);
    QCOMPARE(v[0], 1.0);
    QCOMPARE(v[1], -2.5);

    // The same bytes read little-endian: 0x3F800000 reversed is a denormal.
    n = 2;
    // The bytes 3F 80 00 00 read in reverse give 0x0000803F, or 32831 steps of 2^-149, about
    // 4.6006e-41. The 1e-44 tolerance allows some seven such steps, and a build that flushes
    // denormals to zero would fail here.
    QCOMPARE(CIeeeBlock::Block2FloatData(big.constData(), big.size(), v, n, 0), 0);
    QVERIFY(std::fabs(v[0] - 4.6006e-41) < 1e-44);

    const QByteArray little = "#14" + floatBytes(-2.5f, false);
    n = 1;
    QCOMPARE(CIeeeBlock::Block2FloatData(little.constData(), little.size(), v, n, 0), 0);
    QCOMPARE(v[0], -2.5);
    n = 1; // any order other than 1 is little-endian
    QCOMPARE(CIeeeBlock::Block2FloatData(little.constData(), little.size(), v, n, 7), 0);
    QCOMPARE(v[0], -2.5);

    // Null pointers, in test order: data, then length, then values.
    n = 1;
    QCOMPARE(CIeeeBlock::Block2FloatData(nullptr, 8, v, n, 1), int(EIBE_NULL_DATA));
    // Length 3 and null values are both wrong, and the length error wins. In the next call only 5
    // of the 8 announced bytes lie inside the given length, yet the null pointer is reported, so
    // that check comes ahead of the truncation check.
    QCOMPARE(CIeeeBlock::Block2FloatData(big.constData(), 3, nullptr, n, 1), int(EIBE_TOO_SHORT));
    QCOMPARE(CIeeeBlock::Block2FloatData(big.constData(), 8, nullptr, n, 1), int(EIBE_NULL_VALUES));
}

void TstDriverDecode::blockCapacityRetry()
{
    const QByteArray b = "#18" + floatBytes(3.0f, true) + floatBytes(4.0f, true);
    double v[2];
    // n is deliberately not reset between the two calls: the failed one leaves the required count
    // 2 in it, and the second passes that straight back as its capacity. Callers can size their
    // buffer this way.
    int n = 1;
    QCOMPARE(CIeeeBlock::Block2FloatData(b.constData(), b.size(), v, n, 1), int(EIBE_CAPACITY));
    QCOMPARE(n, 2);
    QCOMPARE(CIeeeBlock::Block2FloatData(b.constData(), b.size(), v, n, 1), 0);
    QCOMPARE(v[1], 4.0);
}

void TstDriverDecode::blockNeverReadsPastLength()
{
    // A header whose data lies beyond the received length is refused even when
    // the memory after it happens to hold more bytes.
    const QByteArray b = "#18" + floatBytes(3.0f, true) + floatBytes(4.0f, true);
    double v[2];
    int n = 2;
    // Of the 11 bytes, 8 are declared as received. Three are header, leaving 5 for a block that
    // announces 8.
    QCOMPARE(CIeeeBlock::Block2FloatData(b.constData(), 8, v, n, 1), int(EIBE_TRUNCATED));
    // Nine length digits at the very end of the data.
    std::vector<char> tail = {'#', '9', '0', '0', '0', '0', '0', '0', '0', '0'};
    // The decoder overwrites n, so it is set again before each call to keep the capacity out of
    // the result. The vector holds just eight of the nine digits, hence the bad header.
    n = 2;
    QCOMPARE(CIeeeBlock::Block2FloatData(tail.data(), int(tail.size()), v, n, 1), int(EIBE_BAD_HEADER));
    // The ninth digit completes the length 000000004. The header is now valid but no data follows
    // it, which moves the result from bad header to truncated.
    tail.push_back('4');
    n = 2;
    QCOMPARE(CIeeeBlock::Block2FloatData(tail.data(), int(tail.size()), v, n, 1), int(EIBE_TRUNCATED));
}

// --- Prefixes ----------------------------------------------------------------

void TstDriverDecode::fixValAndUnit_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("ret");
    QTest::addColumn<double>("mantissa");
    // k counts the steps of 1000 applied to x, positive for small values and negative for large
    // ones, so x = mantissa * 1000^-k. For 0.0123 that is 12.3 with k = 1.
    QTest::addColumn<int>("k");
    // Zero cannot be scaled into range, so it comes back as it is with a fixed k of 2. A value as
    // small as 1e-26 is treated the same way instead of failing.
    QTest::newRow("zero") << 0.0 << 0 << 0.0 << 2;
    QTest::newRow("tiny") << 1e-26 << 0 << 1e-26 << 2;
    QTest::newRow("milli") << 0.0123 << 0 << 12.3 << 1;
    QTest::newRow("mega, negative") << -2.5e6 << 0 << -2.5 << -2;
    QTest::newRow("atto, six steps") << 1e-18 << 0 << 1.0 << 6;
    // Six steps either way is the limit. 1e-21 would need a seventh and is refused; the expected
    // -1.0 and -1 are the presets of the test, which shows that a failed call leaves both outputs
    // alone.
    QTest::newRow("seven steps") << 1e-21 << int(M_ERROR_NO_SCALE) << -1.0 << -1;
    QTest::newRow("eight steps") << 1e-22 << int(M_ERROR_NO_SCALE) << -1.0 << -1;
    // The range limits sit slightly below 1 and 1000. 999.9995 already moves up to 0.9999995 with
    // k = -1, while 0.9995 stays unscaled and 0.9985 steps down to 998.5.
    QTest::newRow("upper edge") << 999.9995 << 0 << 0.9999995 << -1;
    QTest::newRow("inside lower edge") << 0.9995 << 0 << 0.9995 << 0;
    QTest::newRow("below lower edge") << 0.9985 << 0 << 998.5 << 1;
    QTest::newRow("exa") << 5e18 << 0 << 5.0 << -6;
    QTest::newRow("too large") << 5e21 << int(M_ERROR_NO_SCALE) << -1.0 << -1;
    // Infinity and NaN never come into range by dividing, so these rows also check that the
    // scaling loop ends.
    QTest::newRow("infinity") << HUGE_VAL << int(M_ERROR_NO_SCALE) << -1.0 << -1;
    QTest::newRow("nan") << std::nan("") << int(M_ERROR_NO_SCALE) << -1.0 << -1;
}

void TstDriverDecode::fixValAndUnit()
{
    QFETCH(double, x);
    QFETCH(int, ret);
    QFETCH(double, mantissa);
    QFETCH(int, k);
    // Both outputs start at -1, the values that the error rows expect to find unchanged.
    double m = -1.0;
    int kk = -1;
    QCOMPARE(GetFixValAndUnit(x, m, kk), ret);
    QCOMPARE(kk, k);
    // The tolerance is 1e-9 for mantissas up to 1 in size and relative above that, for example
    // 1.23e-8 for 12.3. It absorbs the rounding of repeated scaling steps.
    QVERIFY2(std::fabs(m - mantissa) <= 1e-9 * std::max(1.0, std::fabs(mantissa)) || m == mantissa,
             qPrintable(QString::number(m, 'g', 17)));
}

void TstDriverDecode::realValue_data()
{
    QTest::addColumn<double>("mantissa");
    QTest::addColumn<int>("k");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("ret");
    // The inverse of the prefix split: value = mantissa * 1000^-k, so 5.0 with k = 1 gives 0.005
    // and 2.0 with k = -1 gives 2000.
    QTest::newRow("milli") << 5.0 << 1 << 0.005 << 0;
    QTest::newRow("none") << 5.0 << 0 << 5.0 << 0;
    QTest::newRow("kilo") << 2.0 << -1 << 2000.0 << 0;
    QTest::newRow("exa") << 1.0 << -6 << 1e18 << 0;
    QTest::newRow("femto") << 3.0 << 5 << 3e-15 << 0;
    // A k outside -6 to 6 is an error, and the mantissa is handed back unscaled.
    QTest::newRow("k 7") << 5.0 << 7 << 5.0 << int(M_ERROR_NO_SCALE);
    QTest::newRow("k -7") << 5.0 << -7 << 5.0 << int(M_ERROR_NO_SCALE);
    // A zero mantissa is accepted only without a prefix. With k = 2, the pair that the split
    // returns for zero, the value is still 0 but the status is an error.
    QTest::newRow("zero mantissa") << 0.0 << 2 << 0.0 << int(M_ERROR_NO_SCALE);
    QTest::newRow("zero mantissa, no prefix") << 0.0 << 0 << 0.0 << 0;
}

void TstDriverDecode::realValue()
{
    QFETCH(double, mantissa);
    QFETCH(int, k);
    QFETCH(double, value);
    QFETCH(int, ret);
    // Two overloads are compared against the same value. The one returning the number has no way
    // to report a bad k, while the other also returns the status and writes its output even then.
    // For a value of 0 the tolerance is 0, so the match must be exact.
    QVERIFY(std::fabs(GetRealValue(mantissa, k) - value) <= 1e-12 * std::fabs(value));
    double out = -1;
    QCOMPARE(GetRealValue(out, mantissa, k), ret);
    QVERIFY(std::fabs(out - value) <= 1e-12 * std::fabs(value));
}

void TstDriverDecode::floatComparisons_data()
{
    QTest::addColumn<QString>("fn");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    // c is used by the range rows alone, where a is the value, b the upper and c the lower bound.
    // The other rows fill it with 0.
    QTest::addColumn<double>("c");
    QTest::addColumn<bool>("result");
    QTest::newRow("equal") << "eq" << 1.0 << 1.0 << 0.0 << true;
    // Equality tolerates 1e-25 while the two ordering functions tolerate 1e-30, so the rows on
    // either side of each limit use different magnitudes.
    QTest::newRow("equal within 1e-25") << "eq" << 0.0 << 5e-26 << 0.0 << true;
    QTest::newRow("not equal") << "eq" << 0.0 << 2e-25 << 0.0 << false;
    QTest::newRow("large: greater") << "ge" << 2.0 << 1.0 << 0.0 << true;
    QTest::newRow("large: equal within 1e-30") << "ge" << 0.0 << 5e-31 << 0.0 << true;
    QTest::newRow("large: less") << "ge" << 0.0 << 2e-30 << 0.0 << false;
    QTest::newRow("little: less") << "le" << 1.0 << 2.0 << 0.0 << true;
    QTest::newRow("little: greater") << "le" << 2e-30 << 0.0 << 0.0 << false;
    QTest::newRow("range: lower bound") << "in" << 1.0 << 2.0 << 1.0 << true;
    QTest::newRow("range: upper bound") << "in" << 2.0 << 2.0 << 1.0 << true;
    QTest::newRow("range: above") << "in" << 2.5 << 2.0 << 1.0 << false;
    QTest::newRow("range: below") << "in" << 0.5 << 2.0 << 1.0 << false;
}

void TstDriverDecode::floatComparisons()
{
    QFETCH(QString, fn);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(bool, result);
    bool r = false;
    if (fn == "eq")
        r = JudgeFloatIsEqualOrNot(a, b);
    else if (fn == "ge")
        r = JudgeFloatIsEqualOrLarge(a, b);
    else if (fn == "le")
        r = JudgeFloatIsEqualOrLittle(a, b);
    else
        r = JudgeFloatIsEqualOrInRange(a, b, c);
    QCOMPARE(r, result);
}

// --- dB to linear ------------------------------------------------------------

namespace {

// The trace conversion must give what std::pow(10, x/10) gives: within a
// relative 1e-12 for normal results, the very same infinity, zero, subnormal
// or NaN otherwise.
bool matchesPow(double dDb, double dLin, QString* pWhy)
{
    // The result is positive, zero, infinite or NaN, never negative, so dRef can scale the
    // tolerance without an absolute value.
    const double dRef = std::pow(10.0, dDb / 10.0);
    // NaN compares unequal to itself and needs its own test. Infinity, zero and subnormals are not
    // normal and are compared exactly: a relative tolerance is meaningless for the first two, and
    // subnormals have too few digits for it.
    const bool bOk = std::isnan(dRef) ? std::isnan(dLin)
                     : std::isnormal(dRef) ? std::fabs(dLin - dRef) <= 1e-12 * dRef
                                           : dLin == dRef;
    if (!bOk)
        *pWhy = QString("%1 dB: %2, pow gives %3").arg(dDb, 0, 'g', 17).arg(dLin, 0, 'g', 17).arg(dRef, 0, 'g', 17);
    return bOk;
}

} // namespace

void TstDriverDecode::dbToLinear_data()
{
    QTest::addColumn<double>("db");
    // The outer values straddle the limits of double: 3070 dB gives 1e307, 3083 dB overflows to
    // infinity, -3200 dB gives the subnormal 1e-320 and -3240 dB underflows to zero.
    for (double d : {-200.0, -120.5, -60.0, -30.103, -0.001, 0.0, 1e-300, 3.0103, 20.0, 60.0, 200.0, 2999.9,
                     3000.0, -3000.0, 3000.1, -3000.1, 3070.0, 3083.0, -3200.0, -3240.0})
        QTest::newRow(qPrintable(QString::number(d, 'g', 17))) << d;
    // As a dB value this overflows to infinity, and its negative gives zero. The conversion has no
    // special case to honour beyond matching pow.
    QTest::newRow("no-value marker") << 9.91e37;
    QTest::newRow("negative no-value marker") << -9.91e37;
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
}

void TstDriverDecode::dbToLinear()
{
    QFETCH(double, db);
    // Every position of a run of odd length, so that both the vector body and
    // the scalar rest of the conversion meet the value among ordinary ones.
    const int n = 11;
    for (int at = 0; at < n; ++at) {
        std::vector<double> vDb(n, -42.5), vLin(n, 0.0);
        vDb[at] = db;
        CTvPmDbLinear::toLinear(vDb.data(), vLin.data(), n);
        // The neighbours holding -42.5 are checked as well, so a special value that disturbs the
        // other elements of its group is caught.
        for (int i = 0; i < n; ++i) {
            QString why;
            QVERIFY2(matchesPow(vDb[i], vLin[i], &why), qPrintable(why));
        }
    }
}

void TstDriverDecode::dbToLinearSweep()
{
    std::vector<double> vDb;
    // About 90000 points run from zero through the subnormal and normal ranges to infinity.
    // Rounding that builds up in d does no harm, because the reference is computed from the stored
    // value and not from an ideal grid.
    for (double d = -3300.0; d <= 3300.0; d += 0.0731)
        vDb.push_back(d);
    std::vector<double> vLin(vDb.size());
    CTvPmDbLinear::toLinear(vDb.data(), vLin.data(), int(vDb.size()));
    for (size_t i = 0; i < vDb.size(); ++i) {
        QString why;
        QVERIFY2(matchesPow(vDb[i], vLin[i], &why), qPrintable(why));
    }
}

// --- EEPROM ------------------------------------------------------------------

void TstDriverDecode::eepromHeader()
{
    std::vector<unsigned char> img = makeImage(3);
    M_S_SENS_EEPROM_HEADER h;
    // The non-zero fill makes bytes that the decoder leaves alone recognisable: an untouched
    // 16-bit word reads 0x5A5A.
    std::memset(&h, 0x5A, sizeof h);
    QCOMPARE(AnalyseSenHeader(h, img.data()), 0);
    QCOMPARE(h.ucHdrByte0, uint8_t(0xA5));
    QCOMPARE(h.usHdrWord1, uint16_t(0x1234));
    // The upper bytes lie above 0x7F, so building the dword from sign-extended bytes would give a
    // different number.
    QCOMPARE(h.uiHdrDword12, uint32_t(0xDEADBEEF));
    QCOMPARE(h.ucBlockCount, uint8_t(2));
    QCOMPARE(h.blocks[0].sBlockOffset, int16_t(40));
    QCOMPARE(h.blocks[0].usBlockWord2, uint16_t(0x0102));
    QCOMPARE(h.blocks[0].ucBlockByte6, uint8_t(3));
    QCOMPARE(h.blocks[1].sBlockOffset, int16_t(100));
    QCOMPARE(h.blocks[2].usBlockWord2, uint16_t(0x5A5A)); // slots behind the count keep their bytes

    SHeadBlockStruct t;
    QCOMPARE(AnalyseSenTitle(t, img.data() + 40), 0);
    // The text fields are fixed-width and not zero-terminated, so they are compared with an
    // explicit length.
    QCOMPARE(QByteArray(t.szHeadText0, 16), QByteArray("ABCDEFGHIJKLMNOP"));
    QCOMPARE(QByteArray(t.szHeadText16, 10), QByteArray("0123456789"));
    QCOMPARE(t.uiHeadDword30, uint32_t(30));
    QCOMPARE(QByteArray(t.szHeadText34, 20), QByteArray("serial-text-20-bytes"));
    QCOMPARE(t.ucHeadByte54, uint8_t(54));
}

void TstDriverDecode::eepromCountRange_data()
{
    QTest::addColumn<int>("which"); // 0 header, 1 table
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ret");
    QTest::newRow("header 0 entries") << 0 << 0 << -1;
    // A directory may hold 1 to 13 entries and a table 1 to 500 points; the rows sit on each limit
    // and one step outside it.
    QTest::newRow("header 1 entry") << 0 << 1 << 0;
    QTest::newRow("header 13 entries") << 0 << 13 << 0;
    QTest::newRow("header 14 entries") << 0 << 14 << -1;
    QTest::newRow("table 0 points") << 1 << 0 << -1;
    QTest::newRow("table 1 point") << 1 << 1 << 0;
    QTest::newRow("table 500 points") << 1 << 500 << 0;
    QTest::newRow("table 501 points") << 1 << 501 << -1;
}

void TstDriverDecode::eepromCountRange()
{
    QFETCH(int, which);
    QFETCH(int, count);
    QFETCH(int, ret);
    // Large enough for 501 points and for a directory of 14 entries (17 + 14 * 7 = 115 bytes), so
    // a refusal comes from the count and not from the length.
    std::vector<unsigned char> buf(14 + 8 * 501 + 100, 0);
    if (which == 0) {
        buf[16] = static_cast<unsigned char>(count);
        M_S_SENS_EEPROM_HEADER h{};
        QCOMPARE(AnalyseSenHeader(h, buf.data()), ret);
        // The overload that takes a length has to agree with the plain one whenever the data is
        // long enough.
        QCOMPARE(AnalyseSenHeader(h, buf.data(), int(buf.size())), ret);
    } else {
        putU16(buf, 0, static_cast<unsigned>(count));
        tagCalFactor c{};
        QCOMPARE(AnalyseSenCalF(c, buf.data()), ret);
        // The count is stored before it is range-checked: even for the refused 501 the structure
        // carries it, so callers must go by the return value.
        QCOMPARE(c.usPointCount, uint16_t(count));
        QCOMPARE(AnalyseSenCalF(c, buf.data(), int(buf.size())), ret);
    }
}

void TstDriverDecode::eepromCalFactorPadding()
{
    std::vector<unsigned char> img = makeImage(3);
    tagCalFactor c;
    // In contrast to the directory slots, points behind the count are cleared. The 0x77 fill would
    // show through if the decoder left them as they were.
    std::memset(&c, 0x77, sizeof c);
    QCOMPARE(AnalyseSenCalF(c, img.data() + 100), 0);
    QCOMPARE(c.usPointCount, uint16_t(3));
    QCOMPARE(c.uiCalDword6, uint32_t(6));
    QCOMPARE(c.usCalWord12, uint16_t(12));
    QCOMPARE(c.points[2].uiPointDword0, uint32_t(1002));
    QCOMPARE(c.points[2].usPointWord6, uint16_t(4));
    for (int i = 3; i < 500; ++i) {
        QCOMPARE(c.points[i].uiPointDword0, uint32_t(0));
        QCOMPARE(c.points[i].usPointWord4, uint16_t(0));
    }
    std::vector<unsigned char> full = makeImage(500);
    // The length left from offset 100 is 4114 - 100 = 4014, which is 14 + 8 * 500 exactly, so the
    // largest table must pass without a spare byte.
    QCOMPARE(AnalyseSenCalF(c, full.data() + 100, int(full.size()) - 100), 0);
    QCOMPARE(c.points[499].uiPointDword0, uint32_t(1499));
}

// The instrument report reads attenuation and power limits as signed
// hundredths and the calibrated frequency span in kHz, under its own names.
void TstDriverDecode::eepromReportFields()
{
    std::vector<unsigned char> img = makeImage(3);
    // Two's complement by hand: 0xFC18 is 64536, and 64536 - 65536 = -1000.
    putU16(img, 1, 0xFC18);  // -1000: -10.00 dB
    putU16(img, 4, 0xF830);  // -2000
    putU16(img, 6, 0x09C4);  // 2500
    putU16(img, 8, 0xEC78);  // -5000
    putU16(img, 10, 0x07D0); // 2000
    putU32(img, 100 + 2, 9000);
    putU32(img, 100 + 6, 18000000);
    M_S_SENS_EEPROM_HEADER h{};
    QCOMPARE(AnalyseSenHeader(h, img.data()), 0);
    QCOMPARE(int(h.iAtten), -1000);
    QCOMPARE(int(h.iPeakPwrMin), -2000);
    QCOMPARE(int(h.iPeakPwrMax), 2500);
    QCOMPARE(int(h.iAvgPwrMin), -5000);
    QCOMPARE(int(h.iAvgPwrMax), 2000);
    // The same two bytes stay readable as the unsigned word 0xFC18 and as the signed iAtten. The
    // frequency fields share their place with the calibration dwords in the same way, so both
    // names must keep agreeing.
    QCOMPARE(h.usHdrWord1, uint16_t(0xFC18));
    QCOMPARE(h.ucHdrByte3, img[3]);
    tagCalFactor c{};
    QCOMPARE(AnalyseSenCalF(c, img.data() + 100), 0);
    QCOMPARE(c.uiFreqMin, uint32_t(9000));
    QCOMPARE(c.uiFreqMax, uint32_t(18000000));
    QCOMPARE(c.uiCalDword2, uint32_t(9000));
}

void TstDriverDecode::eepromCheckedLengths_data()
{
    QTest::addColumn<int>("which"); // 0 header, 1 title, 2 table
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("ret");
    // The fixed part is 17 bytes including the count, and two entries bring it to 17 + 2 * 7 = 31.
    // Length 16 hides the count itself and 30 cuts the last entry by one byte.
    QTest::newRow("header, fixed part cut") << 0 << 16 << int(ESEE_OUTSIDE);
    QTest::newRow("header, entries cut") << 0 << 30 << int(ESEE_OUTSIDE);
    QTest::newRow("header, exact") << 0 << 31 << 0;
    QTest::newRow("title, cut") << 1 << 54 << int(ESEE_OUTSIDE);
    QTest::newRow("title, exact") << 1 << 55 << 0;
    QTest::newRow("table, count cut") << 2 << 1 << int(ESEE_OUTSIDE);
    // Three points need 14 + 8 * 3 = 38 bytes. Cutting one must be noticed after the count is
    // read, whereas length 1 fails before there is a count at all.
    QTest::newRow("table, points cut") << 2 << 14 + 8 * 3 - 1 << int(ESEE_OUTSIDE);
    QTest::newRow("table, exact") << 2 << 14 + 8 * 3 << 0;
}

void TstDriverDecode::eepromCheckedLengths()
{
    QFETCH(int, which);
    QFETCH(int, length);
    QFETCH(int, ret);
    const std::vector<unsigned char> img = makeImage(3);
    // These are the default offsets of makeImage. The longest slice, 100 + 38, ends exactly at the
    // end of the 138-byte image.
    const int at = which == 0 ? 0 : which == 1 ? 40 : 100;
    // Exact-size heap copy: a read past the length is caught by the sanitizer.
    std::vector<unsigned char> part(img.begin() + at, img.begin() + at + length);
    M_S_SENS_EEPROM_HEADER h{};
    SHeadBlockStruct t{};
    tagCalFactor c{};
    int r = 0;
    if (which == 0)
        r = AnalyseSenHeader(h, part.data(), length);
    else if (which == 1)
        r = AnalyseSenTitle(t, part.data(), length);
    else
        r = AnalyseSenCalF(c, part.data(), length);
    QCOMPARE(r, ret);
}

void TstDriverDecode::eepromReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("ret");
    const QByteArray good = imageReply(makeImage(3));
    QTest::newRow("good") << good << 0;
    QTest::newRow("not a block") << QByteArray("A123") << int(ESEE_NOT_BLOCK);
    // This decoder has its own error codes: a bad digit count, a bad length digit and a reply that
    // is too short are told apart, where the float block decoder reports a bad header.
    QTest::newRow("digit count 0") << QByteArray("#0abc") << int(ESEE_BAD_DIGIT_COUNT);
    QTest::newRow("digit count letter") << QByteArray("#Aabc") << int(ESEE_BAD_DIGIT_COUNT);
    QTest::newRow("only hash") << QByteArray("#") << int(ESEE_TOO_SHORT);
    QTest::newRow("no digits behind count") << QByteArray("#3") << int(ESEE_TOO_SHORT);
    QTest::newRow("bad length digit") << QByteArray("#31a0" + QByteArray(100, '\0')) << int(ESEE_BAD_DIGITS);
    QTest::newRow("digit count 9 with garbage") << QByteArray("#9abcdefghi") << int(ESEE_BAD_DIGITS);
    QTest::newRow("header longer than data")
        << QByteArray("#3500" + QByteArray(100, '\0')) << int(ESEE_TRUNCATED);
    // Seventeen zero bytes just reach the entry count, which reads 0 and is refused as out of
    // range. With the 16 bytes of the next row the count itself lies outside.
    QTest::newRow("no entries") << TvIeeeBlock::definite(QByteArray(17, '\0')) << -1;
    QTest::newRow("image shorter than directory")
        << TvIeeeBlock::definite(QByteArray(16, '\x01')) << int(ESEE_OUTSIDE);

    std::vector<unsigned char> one = makeImage(3);
    // The table is located through the second entry, so a directory that declares one entry leaves
    // nothing to find it by.
    one[16] = 1; // directory without the table entry
    QTest::newRow("directory without table entry") << imageReply(one) << int(ESEE_OUTSIDE);

    std::vector<unsigned char> far = makeImage(3);
    putU16(far, 24, 30000); // table far beyond the image
    QTest::newRow("table offset beyond image") << imageReply(far) << int(ESEE_OUTSIDE);

    std::vector<unsigned char> neg = makeImage(3);
    // Offsets are signed 16-bit: 0xFFF0 is -16 and would point in front of the image.
    putU16(neg, 17, 0xFFF0); // negative head offset
    QTest::newRow("negative head offset") << imageReply(neg) << int(ESEE_OUTSIDE);

    std::vector<unsigned char> lying = makeImage(3);
    // 400 is an allowed count, so the range check lets it pass. The table would need 14 + 3200
    // bytes where 38 remain, and the length check has to refuse it.
    putU16(lying, 100, 400); // more points than the image holds
    QTest::newRow("point count beyond image") << imageReply(lying) << int(ESEE_OUTSIDE);

    std::vector<unsigned char> headCut = makeImage(0, 40, 60); // head block overlaps the end
    // The head block at 40 needs 55 bytes, up to 95, and the image now ends at 80. The count of 1
    // set next keeps the table's point count within the accepted range.
    headCut.resize(80);
    putU16(headCut, 60, 1);
    QTest::newRow("head block beyond image") << imageReply(headCut) << int(ESEE_OUTSIDE);

    std::vector<unsigned char> zeroPts = makeImage(0);
    QTest::newRow("table of 0 points") << imageReply(zeroPts) << -1;
}

void TstDriverDecode::eepromReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, ret);
    // A QByteArray keeps a zero byte behind its data that would hide a read one past the end; the
    // vector copy has none.
    std::vector<char> data(reply.constData(), reply.constData() + reply.size());
    M_S_SENS_EEPROM_HEADER h{};
    SHeadBlockStruct t{};
    tagCalFactor c{};
    QCOMPARE(AnalyseSenEepromReply(data.data(), int(data.size()), h, t, c), ret);
}

void TstDriverDecode::eepromReplyDecodes()
{
    const QByteArray reply = imageReply(makeImage(3));
    M_S_SENS_EEPROM_HEADER h{};
    SHeadBlockStruct t{};
    tagCalFactor c{};
    QCOMPARE(AnalyseSenEepromReply(reply.constData(), reply.size(), h, t, c), 0);
    QCOMPARE(h.blocks[1].sBlockOffset, int16_t(100));
    QCOMPARE(t.ucHeadByte54, uint8_t(54));
    QCOMPARE(c.usPointCount, uint16_t(3));
    QCOMPARE(c.points[1].uiPointDword0, uint32_t(1001));
    // The null pointer comes with a plausible length of 10, so it is the pointer check that must
    // answer.
    QCOMPARE(AnalyseSenEepromReply(nullptr, 10, h, t, c), int(ESEE_NULL));
}

// Runs the tests under a QCoreApplication, with no display needed. The moc file has to be included
// here because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstDriverDecode)
#include "tst_driver_decode.moc"
