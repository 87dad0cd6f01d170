// Unit conversions, SCPI value conversions, rounding, range checks and real
// comparison of the pmtv library.

#include "pmtv_p.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Checks the numeric helpers of the library against tables of inputs and known results. QtTest
// runs a slot ending in _data first and then the slot of the same name once per row, where QFETCH
// reads the columns back by name and type. Conversion and SCPI rows also carry the function under
// test as a pointer, so a single body serves many functions of one signature. Floating results go
// through closeTo or are compared as shortest decimal text.
typedef double (*FnConv)(double);
typedef double (*FnScpi)(double, int);
// A QtTest column can hold just types known to the meta-type system, so both pointer types are
// declared ahead of addColumn<FnConv> and addColumn<FnScpi>.
Q_DECLARE_METATYPE(FnConv)
Q_DECLARE_METATYPE(FnScpi)

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Equal within a few units in the last place (or both NaN, or both exact).
bool closeTo(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // Catches equal infinities, whose difference would be NaN and fail the last test.
    if (a == b) {
        return true;
    }
    // A relative limit shrinks to nothing around zero, so an expected 0 gets an absolute one. Only
    // b is looked at, so the expected value has to be the second argument: closeTo(1e-16, 0.0)
    // holds, closeTo(0.0, 1e-16) does not.
    if (b == 0.0) {
        return std::fabs(a) < 1e-12; // a difference of large terms
    }
    return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

class TstUtilConvert : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void roundTrips_data();
    void roundTrips();
    void scpiConversions_data();
    void scpiConversions();
    void rounding_data();
    void rounding();
    void checkValidity_data();
    void checkValidity();
    void checkValidityEx();
    void real64Cmp_data();
    void real64Cmp();
    void cstringToDouble_data();
    void cstringToDouble();
    void singleToDecimal_data();
    void singleToDecimal();
    void roundToDecimals_data();
    void roundToDecimals();
};

// The voltage figures assume a load of 50 ohm: 1 V gives 1 * 1 / 50 = 0.02 W = 20 mW, and 1 mW
// gives sqrt(0.001 * 50) = 0.2236 V. Inputs that have no logarithm yield the marker -999 in
// several functions, but V2dBuV gives 0 for them.
void TstUtilConvert::conversions_data()
{
    QTest::addColumn<FnConv>("fn");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");

    QTest::newRow("mW2dBm 1") << &M_mW2dBm << 1.0 << 0.0;
    QTest::newRow("mW2dBm 1000") << &M_mW2dBm << 1000.0 << 30.0;
    QTest::newRow("mW2dBm 0") << &M_mW2dBm << 0.0 << -999.0;
    QTest::newRow("mW2dBm -5") << &M_mW2dBm << -5.0 << -999.0;
    QTest::newRow("mW2dBm -0") << &M_mW2dBm << -0.0 << -999.0;
    // NaN has to end at -999 like zero and negatives. A plain x <= 0 test would let it through,
    // since that comparison is false for NaN.
    QTest::newRow("mW2dBm NaN") << &M_mW2dBm << kNaN << -999.0;
    QTest::newRow("dBm2mW -30") << &M_dBm2mW << -30.0 << 0.001;
    QTest::newRow("dBm2mW 0") << &M_dBm2mW << 0.0 << 1.0;
    QTest::newRow("dBm2V 0") << &M_dBm2V << 0.0 << 0.22360679774997896;
    QTest::newRow("mW2V 1") << &M_mW2V << 1.0 << 0.22360679774997896;
    QTest::newRow("mW2V 0") << &M_mW2V << 0.0 << -999.0;
    QTest::newRow("mW2V -1") << &M_mW2V << -1.0 << -999.0;
    QTest::newRow("V2dBm 0") << &M_V2dBm << 0.0 << -999.0;
    QTest::newRow("V2dBm -1") << &M_V2dBm << -1.0 << -999.0;
    QTest::newRow("V2dBm 1") << &M_V2dBm << 1.0 << 13.010299956639813;
    QTest::newRow("V2dBm 0.2236") << &M_V2dBm << 0.22360679774997896 << 0.0;
    QTest::newRow("dBm2dBuV 0") << &M_dBm2dBuV << 0.0 << 106.98970004336019;
    QTest::newRow("mW2dBuV 1") << &M_mW2dBuV << 1.0 << 106.98970004336019;
    QTest::newRow("mW2dBuV 0") << &M_mW2dBuV << 0.0 << -999.0;
    QTest::newRow("dBuV2dBm 106.99") << &M_dBuV2dBm << 106.98970004336019 << 0.0;
    QTest::newRow("dBuV2mW 106.99") << &M_dBuV2mW << 106.98970004336019 << 1.0;
    QTest::newRow("V2mW 1") << &M_V2mW << 1.0 << 20.0;
    // Squaring drops the sign, so -1 V gives the same 20 mW as 1 V, while V2dBm turns -1 into
    // -999.
    QTest::newRow("V2mW -1") << &M_V2mW << -1.0 << 20.0;
    QTest::newRow("V2dBuV 1") << &M_V2dBuV << 1.0 << 120.0;
    QTest::newRow("V2dBuV 1e-6") << &M_V2dBuV << 1e-6 << 0.0;
    QTest::newRow("V2dBuV 0 gives 0") << &M_V2dBuV << 0.0 << 0.0;
    QTest::newRow("V2dBuV -2 gives 0") << &M_V2dBuV << -2.0 << 0.0;
    QTest::newRow("dBuV2V 120") << &M_dBuV2V << 120.0 << 1.0;
    QTest::newRow("dBuV2V 0") << &M_dBuV2V << 0.0 << 1e-6;
    // The no-value marker goes through the exponential forms unchanged in kind.
    QTest::newRow("mW2dBm marker") << &M_mW2dBm << 9.91e37 << 10.0 * std::log10(9.91e37);
}

void TstUtilConvert::conversions()
{
    QFETCH(FnConv, fn);
    QFETCH(double, input);
    QFETCH(double, expected);
    const double got = fn(input);
    QVERIFY2(closeTo(got, expected), qPrintable(QString::number(got, 'g', 17)));
}

void TstUtilConvert::roundTrips_data()
{
    QTest::addColumn<double>("dBm");
    QTest::newRow("-60") << -60.0;
    QTest::newRow("-13.5") << -13.5;
    QTest::newRow("0") << 0.0;
    QTest::newRow("20") << 20.0;
}

void TstUtilConvert::roundTrips()
{
    QFETCH(double, dBm);
    // Levels in dB get an absolute limit because 0 dBm is among them. Linear values use closeTo:
    // -60 dBm is 1e-6 mW, where an absolute 1e-12 would be loose.
    QVERIFY(std::fabs(M_V2dBm(M_dBm2V(dBm)) - dBm) < 1e-12);
    QVERIFY(std::fabs(M_mW2dBm(M_dBm2mW(dBm)) - dBm) < 1e-12);
    QVERIFY(std::fabs(M_dBuV2dBm(M_dBm2dBuV(dBm)) - dBm) < 1e-12);
    QVERIFY(closeTo(M_V2mW(M_dBm2V(dBm)), M_dBm2mW(dBm)));
    QVERIFY(closeTo(M_mW2V(M_dBm2mW(dBm)), M_dBm2V(dBm)));
    QVERIFY(closeTo(M_dBuV2mW(M_dBm2dBuV(dBm)), M_dBm2mW(dBm)));
    QVERIFY(closeTo(M_dBuV2V(M_V2dBuV(M_dBm2V(dBm))), M_dBm2V(dBm)));
}

// The selector does not mean the same in both directions. For output, 0 asks for dB or dBm and 1
// for percent or W. For input, 1 says that the value is in dB or dBm, and the other selectors in
// the rows pass it through unchanged.
void TstUtilConvert::scpiConversions_data()
{
    QTest::addColumn<FnScpi>("fn");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("selector");
    QTest::addColumn<double>("expected");

    QTest::newRow("ratio percent") << &M_Ratio2ScpiOutData << 0.5 << 1 << 50.0;
    QTest::newRow("ratio dB 0 is NaN") << &M_Ratio2ScpiOutData << 0.0 << 0 << kNaN;
    QTest::newRow("ratio dB tiny is NaN") << &M_Ratio2ScpiOutData << 1e-26 << 0 << kNaN;
    QTest::newRow("ratio dB magnitude") << &M_Ratio2ScpiOutData << -10.0 << 0 << 10.0;
    QTest::newRow("ratio dB 100") << &M_Ratio2ScpiOutData << 100.0 << 0 << 20.0;
    QTest::newRow("power W") << &M_Power2ScpiOutData << 1.0 << 1 << 0.001;
    QTest::newRow("power dBm") << &M_Power2ScpiOutData << 1000.0 << 0 << 30.0;
    QTest::newRow("power dBm 0 is NaN") << &M_Power2ScpiOutData << 0.0 << 0 << kNaN;
    QTest::newRow("in power dBm") << &M_ScpiInData2Power << 30.0 << 1 << 1.0;
    QTest::newRow("in power other") << &M_ScpiInData2Power << 30.0 << 2 << 30.0;
    QTest::newRow("in power zero") << &M_ScpiInData2Power << 30.0 << 0 << 30.0;
    // 10 dB is a factor of 10, and the result is in percent: 10 * 100 = 1000.
    QTest::newRow("in ratio dB") << &M_ScpiInData2Ratio << 10.0 << 1 << 1000.0;
    QTest::newRow("in ratio other") << &M_ScpiInData2Ratio << 10.0 << -1 << 10.0;
}

void TstUtilConvert::scpiConversions()
{
    QFETCH(FnScpi, fn);
    QFETCH(double, x);
    QFETCH(int, selector);
    QFETCH(double, expected);
    const double got = fn(x, selector);
    QVERIFY2(closeTo(got, expected), qPrintable(QString::number(got, 'g', 17)));
}

// Halves round away from zero: 2.5 to 3 and -2.5 to -3. In these rows u16 equals the low 16 bits
// of r32 and u32 the low 32 bits of r64, so an unsigned result wraps until the wider signed value
// saturates.
void TstUtilConvert::rounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("r16");
    QTest::addColumn<int>("r32");
    QTest::addColumn<qlonglong>("r64");
    QTest::addColumn<uint>("u16");
    QTest::addColumn<uint>("u32");

    QTest::newRow("2.5") << 2.5 << 3 << 3 << 3LL << 3u << 3u;
    QTest::newRow("-2.5") << -2.5 << -3 << -3 << -3LL << 65533u << 0xFFFFFFFDu;
    QTest::newRow("-0.4") << -0.4 << 0 << 0 << 0LL << 0u << 0u;
    QTest::newRow("0") << 0.0 << 0 << 0 << 0LL << 0u << 0u;
    QTest::newRow("-0") << -0.0 << 0 << 0 << 0LL << 0u << 0u;
    // Adding 0.5 to this value rounds to exactly 1.0 in double arithmetic, so floor(x + 0.5) would
    // give 1. The expected 0 rules that method out.
    QTest::newRow("just below half") << 0.49999999999999994 << 0 << 0 << 0LL << 0u << 0u;
    QTest::newRow("-just below half") << -0.49999999999999994 << 0 << 0 << 0LL << 0u << 0u;
    QTest::newRow("1.4999") << 1.4999 << 1 << 1 << 1LL << 1u << 1u;
    QTest::newRow("65537.2 low bits") << 65537.2 << 32767 << 65537 << 65537LL << 1u << 65537u;
    QTest::newRow("-1") << -1.0 << -1 << -1 << -1LL << 65535u << 0xFFFFFFFFu;
    // This is 2^32 + 1. The 32-bit value saturates at 0x7FFFFFFF, whose low half is the 65535 of
    // u16, while the 64-bit value still holds the number and its low 32 bits are 1.
    QTest::newRow("4294967297") << 4294967297.0 << 32767 << 2147483647 << 4294967297LL << 65535u << 1u;
    // Outside the result type the roundings saturate; NaN gives 0.
    QTest::newRow("1e30") << 1e30 << 32767 << 2147483647 << 9223372036854775807LL << 65535u << 0xFFFFFFFFu;
    // The minima are written as a subtraction because 2147483648 does not fit an int literal; its
    // negation would have a wider type and not match the column.
    QTest::newRow("-1e30") << -1e30 << -32768 << (-2147483647 - 1) << (-9223372036854775807LL - 1) << 0u
                           << 0u;
    QTest::newRow("NaN") << kNaN << 0 << 0 << 0LL << 0u << 0u;
    QTest::newRow("+inf") << kInf << 32767 << 2147483647 << 9223372036854775807LL << 65535u << 0xFFFFFFFFu;
}

void TstUtilConvert::rounding()
{
    QFETCH(double, x);
    QFETCH(int, r16);
    QFETCH(int, r32);
    QFETCH(qlonglong, r64);
    QFETCH(uint, u16);
    QFETCH(uint, u32);
    QCOMPARE(static_cast<int>(M_ROUND16(x)), r16);
    QCOMPARE(M_ROUND32(x), r32);
    QCOMPARE(static_cast<qlonglong>(M_ROUND64(x)), r64);
    QCOMPARE(static_cast<uint>(M_UROUND16(x)), u16);
    QCOMPARE(static_cast<uint>(M_UROUND32(x)), u32);
}

// The bounds may come in either order and both belong to the range. Values are whole numbers
// because checkValidity() casts the same rows to int and long long.
void TstUtilConvert::checkValidity_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("b1");
    QTest::addColumn<double>("b2");
    QTest::addColumn<int>("expected");

    QTest::newRow("inside, bounds reversed") << 5.0 << 10.0 << 0.0 << 1;
    QTest::newRow("upper bound closed") << 10.0 << 0.0 << 10.0 << 1;
    QTest::newRow("lower bound closed") << 0.0 << 0.0 << 10.0 << 1;
    QTest::newRow("below") << -1.0 << 0.0 << 10.0 << 0;
    QTest::newRow("above, reversed") << 11.0 << 10.0 << 0.0 << 0;
    QTest::newRow("equal bounds") << 3.0 << 3.0 << 3.0 << 1;
    QTest::newRow("negatives") << -5.0 << -1.0 << -10.0 << 1;
}

void TstUtilConvert::checkValidity()
{
    QFETCH(double, value);
    QFETCH(double, b1);
    QFETCH(double, b2);
    QFETCH(int, expected);
    QCOMPARE(M_CheckValidity(value, b1, b2), expected);
    // The integer overloads agree on whole numbers.
    QCOMPARE(M_CheckValidity(static_cast<int>(value), static_cast<int>(b1), static_cast<int>(b2)), expected);
    QCOMPARE(M_CheckValidity(static_cast<long long>(value), static_cast<long long>(b1),
                             static_cast<long long>(b2)),
             expected);
    QCOMPARE(M_CheckValidityEx(value, SRange<double>{b1, b2, 0.0}), expected);
    QCOMPARE(M_CheckValidityEx(static_cast<int>(value),
                               SRange<int>{static_cast<int>(b1), static_cast<int>(b2), 0}),
             expected);
}

void TstUtilConvert::checkValidityEx()
{
    // A NaN value passes the real checks: no comparison with a bound fails.
    QCOMPARE(M_CheckValidity(kNaN, 0.0, 1.0), 1);
    QCOMPARE(M_CheckValidityEx(kNaN, SRange<double>{0.0, 1.0, 0.5}), 1);
    // Only min and max count; the default is not read.
    QCOMPARE(M_CheckValidityEx(7, SRange<int>{0, 10, 99}), 1);
    QCOMPARE(M_CheckValidityEx(7u, SRange<unsigned int>{8u, 10u, 7u}), 0);
    QCOMPARE(M_CheckValidityEx(4000000000u, SRange<unsigned int>{0u, 4294967295u, 0u}), 1);
    QCOMPARE(M_CheckValidityEx(4000000000u, SRange<unsigned int>{4294967295u, 3000000000u, 0u}), 1);
    QCOMPARE(M_CheckValidity(5000000000LL, 0LL, 4294967296LL), 0);
    // Value and lower bound need more than 32 bits. Cut down to int, the bound -2^33 would become
    // 0 and the value would fall outside.
    QCOMPARE(M_CheckValidity(-5000000000LL, -4294967296LL * 2, 0LL), 1);
}

// The two functions differ in strictness: cmp ignores a small relative difference for which equal
// is already 0. The rows place the relative limit of cmp between 1e-10 (0.1 in 1e9) and 1e-8 (10
// in 1e9).
void TstUtilConvert::real64Cmp_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("cmp");
    QTest::addColumn<int>("equal");

    QTest::newRow("1 vs 1+1e-10") << 1.0 << 1.0 + 1e-10 << 0 << 0;
    QTest::newRow("1 vs 1.1") << 1.0 << 1.1 << -1 << 0;
    QTest::newRow("1.1 vs 1") << 1.1 << 1.0 << 1 << 0;
    // Near zero an absolute limit takes over. It lies above 1e-26, which still counts as equal,
    // and below 1e-20, the difference in a later row that does not.
    QTest::newRow("0 vs 1e-26") << 0.0 << 1e-26 << 0 << 1;
    QTest::newRow("-1 vs 1 (mean 0)") << -1.0 << 1.0 << -1 << 0;
    QTest::newRow("1 vs -1") << 1.0 << -1.0 << 1 << 0;
    QTest::newRow("1e-20 vs 2e-20") << 1e-20 << 2e-20 << -1 << 0;
    QTest::newRow("1e9 vs 1e9+0.1") << 1e9 << 1e9 + 0.1 << 0 << 0;
    QTest::newRow("1e9 vs 1e9+10") << 1e9 << 1e9 + 10.0 << -1 << 0;
    QTest::newRow("equal") << 3.25 << 3.25 << 0 << 1;
    QTest::newRow("NaN") << kNaN << 1.0 << -1 << 0;
}

void TstUtilConvert::real64Cmp()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, cmp);
    QFETCH(int, equal);
    QCOMPARE(M_Real64Cmp(a, b), cmp);
    QCOMPARE(M_IsReal64Equal(a, b), equal);
}

// The whole text has to be a number, apart from blanks around it. The other rows give 0.0, so a
// caller cannot tell bad text from a real zero.
void TstUtilConvert::cstringToDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain") << "1.5" << 1.5;
    QTest::newRow("exponent") << "-2.5E-3" << -2.5e-3;
    QTest::newRow("blanks around") << "  42 " << 42.0;
    QTest::newRow("marker") << "9.91E37" << 9.91e37;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("unit attached") << "1.5mW" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TstUtilConvert::cstringToDouble()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // Starting from -7, a value in no row, shows that out is written even when the text is
    // refused.
    double out = -7.0;
    QCOMPARE(M_CstringToDouble(text, &out), expected);
    QCOMPARE(out, expected);
    QCOMPARE(M_CstringToDouble(text, nullptr), expected);
}

void TstUtilConvert::singleToDecimal_data()
{
    QTest::addColumn<float>("single");
    QTest::addColumn<QString>("text");
    QTest::newRow("trace power") << -59.94883f << "-59.94883";
    QTest::newRow("one tenth") << 0.1f << "0.1";
    QTest::newRow("microsecond") << 1e-6f << "1e-06";
    QTest::newRow("exact") << -40.0f << "-40";
    QTest::newRow("largest") << std::numeric_limits<float>::max() << "3.4028235e+38";
    QTest::newRow("smallest subnormal") << std::numeric_limits<float>::denorm_min() << "1e-45";
    QTest::newRow("minus zero") << -0.0f << "0"; // Qt writes no sign; the sign is checked below
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << "inf";
}

// The decimal of the float reads back to the float, and its shortest double
// text is the float's own shortest text, not that of the widened float.
void TstUtilConvert::singleToDecimal()
{
    QFETCH(float, single);
    QFETCH(QString, text);
    const double d = M_SingleToDecimal(single);
    // The text is the strict check, since QCOMPARE on floating-point numbers allows a small
    // relative difference.
    QCOMPARE(QString::number(d, 'g', QLocale::FloatingPointShortest), text);
    QCOMPARE(static_cast<float>(d), single);
    QCOMPARE(std::signbit(d), std::signbit(single));
    QVERIFY(std::isnan(M_SingleToDecimal(std::numeric_limits<float>::quiet_NaN())));
}

// Rounding has to give the double nearest to the short decimal, so that its shortest text has no
// trailing noise. Decimal counts outside the accepted range leave the value as it is: -1 and 41 do
// so, while 20 still rounds.
void TstUtilConvert::roundToDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << 15 << "0.3";
    // The step is 1e-5 / 500 = 2e-8, so the point is -2e-6 + 123 * 2e-8 = 4.6e-7, plus the error
    // of the arithmetic.
    QTest::newRow("grid point") << -2e-6 + 123 * ((8e-6 + 2e-6) / 500) << 20 << "4.6e-07";
    QTest::newRow("next to zero") << 4.2e-22 << 20 << "0";
    QTest::newRow("next sample") << 99.8 + 0.1 << 1 << "99.9";
    QTest::newRow("kept") << -59.94883 << 13 << "-59.94883";
    QTest::newRow("largest") << std::numeric_limits<double>::max() << 0 << "1.7976931348623157e+308";
    QTest::newRow("41 decimals keep") << 0.1 + 0.2 << 41 << "0.30000000000000004";
    QTest::newRow("negative decimals keep") << 0.1 + 0.2 << -1 << "0.30000000000000004";
    QTest::newRow("infinity") << kInf << 15 << "inf";
}

void TstUtilConvert::roundToDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // Compared as text because QCOMPARE would take 0.30000000000000004 and 0.3 as equal doubles.
    QCOMPARE(QString::number(M_RoundToDecimals(value, decimals), 'g', QLocale::FloatingPointShortest), text);
}

QTEST_APPLESS_MAIN(TstUtilConvert)
#include "tst_util_convert.moc"
