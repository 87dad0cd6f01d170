// Value texts of the pmtv library: fixed-decimal and significant-digit
// forms, the readout texts, buffer length handling and thousands texts.

#include "pmtv_p.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// QCOMPARE never sees these three as expected numbers. They go in as inputs, and the rows compare
// the text that comes out. The formatters have no special text for kNoValue: it runs through the
// usual scaling and ends up under the top prefix X.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kNoValue = 9.91e37;

// Formats through M_LinearDecimalToString1 into a roomy buffer.
QByteArray fixedText(double value, const QByteArray& unit, int digits, int plus = 0, int width = 0,
                     int* exponent = nullptr, int* result = nullptr)
{
    // The buffer is larger than the 255 passed as len, and the '#' fill leaves no stray zero byte
    // in it. The terminator that strlen finds further down was therefore written by the call.
    char buf[300];
    std::memset(buf, '#', sizeof buf);
    unsigned int len = 255;
    // A null QByteArray still returns a pointer to an empty string from constData(), so the null
    // case has to be mapped to nullptr by hand. This keeps "no unit" and "empty unit" apart:
    // 0.0015 without a unit gives "1.500m".
    const int r = M_LinearDecimalToString1(buf, len, value, unit.isNull() ? nullptr : unit.constData(), plus,
                                           width, digits, exponent);
    if (result) {
        *result = r;
    }
    // QCOMPARE leaves the function with a bare return, so it cannot be used in a helper that
    // returns a value. Failures are turned into a marker text instead, which matches no expected
    // text and shows the result code in the caller's failure message.
    if (r != 1) {
        return QByteArray("<result ") + QByteArray::number(r) + ">";
    }
    // len goes in as the capacity without the terminator and comes back as the text's length.
    // Checking it here covers each row that goes through this helper.
    if (len != std::strlen(buf)) {
        return "<length mismatch>";
    }
    return QByteArray(buf);
}

} // namespace

// Qt Test runs each private slot as a test and uses a slot of the same name plus "_data" to fill
// its table first, so both names must change together. The test body then runs once per row and
// fetches the columns by name. The class holds no state, so a row depends on nothing left by an
// earlier one. A failed QCOMPARE or QVERIFY ends the body for that row only.
class TstUtilFormat : public QObject
{
    Q_OBJECT

private slots:
    void fixedDecimal_data();
    void fixedDecimal();
    void plusAndWidth_data();
    void plusAndWidth();
    void exponentOut_data();
    void exponentOut();
    void timeText_data();
    void timeText();
    void fixedBufferLength_data();
    void fixedBufferLength();
    void longTextsRefused();
    void significant_data();
    void significant();
    void significantBufferLength();
    void byResolutionWholeText();
    void showReadout_data();
    void showReadout();
    void showReadoutRefusals();
    void divideReal_data();
    void divideReal();
    void checkValid_data();
    void checkValid();
    void divideSuffix_data();
    void divideSuffix();
    void thousands_data();
    void thousands();
};

// A non-negative digits is the number of decimals. A digits of -1 asks for the automatic form,
// which keeps four digits in total: 2.400G, 12.35k and 999.9. The mantissa is scaled into 1 to
// 1000 and followed by a one-character prefix, which is a blank when no scaling is needed.
void TstUtilFormat::fixedDecimal_data()
{
    QTest::addColumn<double>("value");
    // Column types must match exactly what the rows stream in and what QFETCH names, otherwise Qt
    // Test stops the run. That is why the texts are wrapped in QByteArray on each row.
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QByteArray>("expected");

    // The blank before W is the prefix position and not part of the unit. The same place holds the
    // m in "1.500mW".
    QTest::newRow("1.5") << 1.5 << QByteArray("W") << 3 << QByteArray("1.500 W");
    QTest::newRow("0.0015") << 0.0015 << QByteArray("W") << 3 << QByteArray("1.500mW");
    QTest::newRow("1500") << 1500.0 << QByteArray("W") << 3 << QByteArray("1.500kW");
    QTest::newRow("-0.25") << -0.25 << QByteArray("W") << 3 << QByteArray("-250.000mW");
    QTest::newRow("0.0025 2 digits") << 0.0025 << QByteArray("W") << 2 << QByteArray("2.50mW");
    QTest::newRow("12345.678") << 12345.678 << QByteArray("W") << 3 << QByteArray("12.346kW");
    QTest::newRow("999.9994") << 999.9994 << QByteArray("W") << 3 << QByteArray("999.999 W");
    // 999.9996 rounds to 1000.000 at three decimals, so the text moves on to the next prefix and
    // reads 1.000k. The row above stays below that point and keeps its blank prefix.
    QTest::newRow("999.9996 carry") << 999.9996 << QByteArray("W") << 3 << QByteArray("1.000kW");
    // Zero takes a path of its own that leaves out even the blank prefix, so the text is "0.000W"
    // and not "0.000 W". Values too small for the lowest prefix, such as 2.5e-19, end up there
    // too.
    QTest::newRow("0 zero case") << 0.0 << QByteArray("W") << 3 << QByteArray("0.000W");
    QTest::newRow("2.5e-19 zero case") << 2.5e-19 << QByteArray("W") << 3 << QByteArray("0.000W");
    QTest::newRow("5e-18") << 5e-18 << QByteArray("W") << 3 << QByteArray("5.000aW");
    // X is the last prefix, standing for 1e18. 1e21 divided by 1e18 is 1000, and with no prefix
    // left to carry into, the mantissa stays four digits long.
    QTest::newRow("1e21 top prefix") << 1e21 << QByteArray("W") << 3 << QByteArray("1000.000XW");
    QTest::newRow("2.4e9 Hz auto") << 2.4e9 << QByteArray("Hz") << -1 << QByteArray("2.400GHz");
    QTest::newRow("12345.678 Hz auto") << 12345.678 << QByteArray("Hz") << -1 << QByteArray("12.35kHz");
    QTest::newRow("9.9994 Hz auto") << 9.9994 << QByteArray("Hz") << -1 << QByteArray("9.999 Hz");
    // Three decimals would give 10.000, which is five digits. The automatic form drops a decimal
    // once rounding reaches the next power of ten, so four digits remain.
    QTest::newRow("9.9995 Hz auto") << 9.9995 << QByteArray("Hz") << -1 << QByteArray("10.00 Hz");
    QTest::newRow("99.996 Hz auto") << 99.996 << QByteArray("Hz") << -1 << QByteArray("100.0 Hz");
    QTest::newRow("999.94 Hz auto") << 999.94 << QByteArray("Hz") << -1 << QByteArray("999.9 Hz");
    QTest::newRow("999.96 Hz auto carry") << 999.96 << QByteArray("Hz") << -1 << QByteArray("1.000kHz");
    QTest::newRow("0.5 Hz auto") << 0.5 << QByteArray("Hz") << -1 << QByteArray("500.0mHz");
    QTest::newRow("75 %") << 75.0 << QByteArray("%") << 3 << QByteArray("75.000 %");
    QTest::newRow("unit with one blank") << 1.5 << QByteArray(" W") << 3 << QByteArray("1.500  W");
    // Four or more leading blanks make M_DivideSuffix drop the unit. The five blanks here are
    // those four plus the blank prefix.
    QTest::newRow("unit with four blanks") << 1.5 << QByteArray("    W") << 3 << QByteArray("1.500     ");

    // Carries into the next prefix from every position of the scale.
    QTest::newRow("carry m to blank") << 0.9999996 << QByteArray("W") << 3 << QByteArray("1.000 W");
    QTest::newRow("carry k to M") << 999999.6 << QByteArray("W") << 3 << QByteArray("1.000MW");
    QTest::newRow("carry a to f") << 999.9996e-18 << QByteArray("W") << 3 << QByteArray("1.000fW");
    QTest::newRow("carry P to X") << 999.9996e15 << QByteArray("W") << 3 << QByteArray("1.000XW");
    QTest::newRow("carry at X holds 1000") << 999.9996e18 << QByteArray("W") << 3 << QByteArray("1000.000XW");
    // With no decimals the carry already starts at 999.5, which rounds to 1000 and becomes 1k.
    // 999.4 in the next row rounds down to 999.
    QTest::newRow("carry 0 digits") << 999.5 << QByteArray("W") << 0 << QByteArray("1kW");
    QTest::newRow("no carry 0 digits") << 999.4 << QByteArray("W") << 0 << QByteArray("999 W");
    QTest::newRow("carry negative") << -999.9996e-6 << QByteArray("W") << 3 << QByteArray("-1.000mW");
    QTest::newRow("to 10") << 9.99996 << QByteArray("W") << 3 << QByteArray("10.000 W");
    QTest::newRow("to 100") << 99.9996 << QByteArray("W") << 3 << QByteArray("100.000 W");
    // The automatic form shows one decimal from 100 upwards, so its carry starts at 999.95 and not
    // at 999.9995. The next row, 999.9499, stays in M.
    QTest::newRow("auto carry G") << 999.95e6 << QByteArray("Hz") << -1 << QByteArray("1.000GHz");
    QTest::newRow("auto just below carry") << 999.9499e6 << QByteArray("Hz") << -1 << QByteArray("999.9MHz");
    QTest::newRow("auto 99.995 to 100") << 99.995 << QByteArray("Hz") << -1 << QByteArray("100.0 Hz");
    QTest::newRow("auto 99.994") << 99.994 << QByteArray("Hz") << -1 << QByteArray("99.99 Hz");

    // Signs, zeros and the no-value marker.
    QTest::newRow("negative zero") << -0.0 << QByteArray("W") << 3 << QByteArray("0.000W");
    // The sign is lost together with the value: a negative number that falls into the zero case
    // shows no minus.
    QTest::newRow("negative below range") << -2.5e-19 << QByteArray("W") << 3 << QByteArray("0.000W");
    QTest::newRow("negative zero auto") << -0.0 << QByteArray("Hz") << -1 << QByteArray("0.000Hz");
    // The fixed form holds anything beyond the scale at 1000 X, so the marker, infinity and 1e21
    // give the same number. The significant-digit form treats the marker differently, see
    // significant_data().
    QTest::newRow("marker") << kNoValue << QByteArray("W") << 3 << QByteArray("1000.000XW");
    QTest::newRow("negative marker") << -kNoValue << QByteArray("W") << 3 << QByteArray("-1000.000XW");
    QTest::newRow("infinity") << kInf << QByteArray("W") << 3 << QByteArray("1000.000XW");
    // NaN is not scaled: it gets the blank prefix, and the number text is simply "nan".
    QTest::newRow("NaN") << kNaN << QByteArray("W") << 3 << QByteArray("nan W");
    QTest::newRow("no unit") << 0.0015 << QByteArray() << 3 << QByteArray("1.500m");
    QTest::newRow("empty unit") << 1.5 << QByteArray("") << 3 << QByteArray("1.500 ");
    // The unit's two blanks and the blank prefix add up to three trailing blanks.
    QTest::newRow("blank-only unit") << 1.5 << QByteArray("  ") << 3 << QByteArray("1.500   ");
    QTest::newRow("many digits") << 1.5 << QByteArray("W") << 10 << QByteArray("1.5000000000 W");
}

void TstUtilFormat::fixedDecimal()
{
    QFETCH(double, value);
    QFETCH(QByteArray, unit);
    QFETCH(int, digits);
    QFETCH(QByteArray, expected);
    QCOMPARE(fixedText(value, unit, digits), expected);
    // M_LinearDecimalToString is the same text without plus and width.
    char buf[300];
    unsigned int len = 255;
    // The second entry point must give the same text for the same row. Any change to the shared
    // formatting therefore has to hold for both functions, including the length written back to
    // len.
    QCOMPARE(
        M_LinearDecimalToString(buf, len, value, unit.isNull() ? nullptr : unit.constData(), digits, nullptr),
        1);
    QCOMPARE(QByteArray(buf), expected);
    QCOMPARE(len, static_cast<unsigned int>(expected.size()));
}

void TstUtilFormat::plusAndWidth_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("plus");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");

    // The width counts the number and a plus sign, but not the point's decimals separately, the
    // prefix or the unit: "+0001.50" is eight characters.
    QTest::newRow("plus width 8") << 1.5 << 2 << 1 << 8 << QByteArray("+0001.50 W");
    // A minus sign is put in front of the padded field and is not counted: "00001.50" already
    // fills the width of 8, so the number takes nine characters.
    QTest::newRow("minus outside width") << -1.5 << 2 << 1 << 8 << QByteArray("-00001.50 W");
    QTest::newRow("plus no width") << 1.5 << 3 << 1 << 0 << QByteArray("+1.500 W");
    QTest::newRow("width without plus") << 1.5 << 2 << 0 << 8 << QByteArray("00001.50 W");
    QTest::newRow("width not above digits") << 1.5 << 3 << 1 << 3 << QByteArray("+1.500 W");
    QTest::newRow("plus on zero") << 0.0 << 3 << 1 << 0 << QByteArray("+0.000W");
    // A digits of -1 selects the automatic form, which takes neither the plus flag nor the width
    // into account.
    QTest::newRow("auto ignores plus and width") << 1.5 << -1 << 1 << 8 << QByteArray("1.500 W");
    QTest::newRow("plus after carry") << 999.9996 << 3 << 1 << 0 << QByteArray("+1.000kW");
    // A negative width gives no padding and does not switch to left alignment, as it would in
    // printf.
    QTest::newRow("negative width") << 1.5 << 2 << 0 << -8 << QByteArray("1.50 W");
}

void TstUtilFormat::plusAndWidth()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(int, plus);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    QCOMPARE(fixedText(value, "W", digits, plus, width), expected);
}

// The exponent is the power of ten of the prefix actually written, so it has to be taken after the
// carry: 999.9996 reports 3 because the text is 1.000k, although the value itself is below 1000.
void TstUtilFormat::exponentOut_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("exponent");

    QTest::newRow("milli") << 0.0015 << -3;
    QTest::newRow("unit") << 1.5 << 0;
    QTest::newRow("kilo after carry") << 999.9996 << 3;
    QTest::newRow("atto") << 5e-18 << -18;
    QTest::newRow("top") << 1e21 << 18;
    QTest::newRow("zero case has no prefix") << 0.0 << 0;
}

void TstUtilFormat::exponentOut()
{
    QFETCH(double, value);
    QFETCH(int, exponent);
    // The start value is one that no row expects, so the rows expecting 0 also prove that the
    // function wrote the exponent.
    int e = 12345;
    fixedText(value, "W", 3, 0, 0, &e);
    QCOMPARE(e, exponent);
}

// Times differ from the other fixed texts around zero: zero is shown in nanoseconds with exponent
// -9. The two ends of the zero band are not alike, since 1e-12 itself still reads 0.000ns while
// -1e-12 already reads -1.000ps.
void TstUtilFormat::timeText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("exponent");

    QTest::newRow("0") << 0.0 << 3 << QByteArray("0.000ns") << -9;
    QTest::newRow("1e-12 exactly") << 1e-12 << 3 << QByteArray("0.000ns") << -9;
    QTest::newRow("-5e-13") << -5e-13 << 3 << QByteArray("0.000ns") << -9;
    QTest::newRow("negative zero") << -0.0 << 3 << QByteArray("0.000ns") << -9;
    QTest::newRow("-1e-12") << -1e-12 << 3 << QByteArray("-1.000ps") << -12;
    QTest::newRow("1.5e-12") << 1.5e-12 << 3 << QByteArray("1.500ps") << -12;
    QTest::newRow("25 ns") << 2.5e-8 << 3 << QByteArray("25.000ns") << -9;
    QTest::newRow("1.5 us") << 1.5e-6 << 3 << QByteArray("1.500us") << -6;
    QTest::newRow("2 ms") << 0.002 << 3 << QByteArray("2.000ms") << -3;
    // The blank prefix is kept for whole seconds, so only the zero case moves to n.
    QTest::newRow("1 s") << 1.0 << 3 << QByteArray("1.000 s") << 0;
    QTest::newRow("0 with 0 digits") << 0.0 << 0 << QByteArray("0ns") << -9;
    // The automatic form gives zero three decimals, the same four digits it gives other values.
    QTest::newRow("0 auto") << 0.0 << -1 << QByteArray("0.000ns") << -9;
    QTest::newRow("carry ns to us") << 999.9996e-9 << 3 << QByteArray("1.000us") << -6;
}

void TstUtilFormat::timeText()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QByteArray, expected);
    QFETCH(int, exponent);
    char buf[64];
    unsigned int len = 63;
    int e = 0;
    QCOMPARE(M_TimeToString(buf, len, value, "s", digits, &e), 1);
    QCOMPARE(QByteArray(buf), expected);
    QCOMPARE(len, static_cast<unsigned int>(expected.size()));
    QCOMPARE(e, exponent);
}

void TstUtilFormat::fixedBufferLength_data()
{
    QTest::addColumn<int>("which"); // 0 LinearDecimalToString1, 1 TimeToString
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("linear") << 0 << 0.0015 << QByteArray("1.500mW");
    QTest::newRow("linear zero case") << 0 << 0.0 << QByteArray("0.000W");
    // The time function adds whatever unit it is given. The tests below pass "W" to both
    // functions, so one set of expected texts and lengths serves both.
    QTest::newRow("time") << 1 << 2.5e-8 << QByteArray("25.000nW");
    QTest::newRow("time zero ns") << 1 << 0.0 << QByteArray("0.000nW");
}

void TstUtilFormat::fixedBufferLength()
{
    QFETCH(int, which);
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    const unsigned int n = static_cast<unsigned int>(text.size());
    // The lambda gives both functions the same shape, so each is put through the same sequence of
    // length checks. len is passed by reference because the checks read back what the call stored
    // in it.
    auto call = [&](char* out, unsigned int& len) {
        return which == 0 ? M_LinearDecimalToString1(out, len, value, "W", 0, 0, 3, nullptr)
                          : M_TimeToString(out, len, value, "W", 3, nullptr);
    };

    // Exactly the text's length (the buffer holds one byte more): fits.
    QByteArray exact(static_cast<int>(n) + 1, '#');
    // The length given is the capacity without the terminator. "1.500mW" has 7 characters, so 7 is
    // passed for an 8-byte buffer.
    unsigned int len = n;
    QCOMPARE(call(exact.data(), len), 1);
    QCOMPARE(len, n);
    QCOMPARE(QByteArray(exact.constData()), text);

    // One byte too small: refused, nothing written, the length still told.
    QByteArray small(static_cast<int>(n) + 1, '#');
    len = n - 1;
    // A caller can use this to size its buffer: after -2, len holds the characters needed, and one
    // more byte is required for the terminator. For "1.500mW" a len of 6 comes back as 7.
    QCOMPARE(call(small.data(), len), -2);
    QCOMPARE(len, n);
    QCOMPARE(small, QByteArray(static_cast<int>(n) + 1, '#'));

    // A null buffer: -1, the length still told.
    len = 100;
    // A len of 100 would be ample for the text, so the null pointer alone causes this refusal.
    QCOMPARE(call(nullptr, len), -1);
    QCOMPARE(len, n);
}

// These calls are refused by a limit of the formatter itself, 255 characters for the whole text,
// and not by the caller's buffer. The buffer is therefore made much larger than the limit.
void TstUtilFormat::longTextsRefused()
{
    // A unit that makes the whole text longer than 255 characters.
    const QByteArray longUnit(250, 'U');
    char buf[600];
    std::memset(buf, '#', sizeof buf);
    unsigned int len = 599;
    QCOMPARE(M_LinearDecimalToString(buf, len, 1.5, longUnit.constData(), 3, nullptr), -2);
    // The total is 256, one character over the limit, and it is reported even though the text was
    // refused.
    QCOMPARE(len, 6u + 250u); // "1.500" + blank prefix + unit
    QCOMPARE(buf[0], '#');

    // Digits that no record can hold, in both forms.
    len = 599;
    QCOMPARE(M_LinearDecimalToString(buf, len, 1.5, "W", 400, nullptr), -2);
    // One digit, the point, 400 decimals, then the blank prefix and W: 404 characters.
    QCOMPARE(len, 1u + 1u + 400u + 2u);
    // Each refused call has overwritten len with the length it needed, so the capacity must be set
    // again before the next one.
    len = 599;
    QCOMPARE(M_LinearDecimalToString(buf, len, 1.5, "W", 2000000000, nullptr), -2);
    // Only a lower bound is checked here. What matters is that a huge digit count is still
    // reported as too long.
    QVERIFY(len > 255u);
    len = 599;
    QCOMPARE(M_LinearDecimalToString1(buf, len, 1.5, "W", 1, 1000000, 2, nullptr), -2);
    // The plus sign lies inside the width of 1000000, so only the prefix and the unit are added to
    // it.
    QCOMPARE(len, 1000000u + 2u);
    QCOMPARE(buf[0], '#');

    char num[300];
    char unit[300];
    unsigned int nl = 299;
    unsigned int ul = 299;
    // The two-buffer form has its own codes: -3 when the number is refused and -4 when the unit
    // is.
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(num, nl, unit, ul, 1.5, "W", 100000, nullptr), -3);
    nl = 299;
    ul = 299;
    // "1.50" + blank prefix + 250 characters is 255: still fits; two more do not.
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(num, nl, unit, ul, 1.5, longUnit.constData(), 3, nullptr),
             1);
    QCOMPARE(nl, 4u);
    QCOMPARE(ul, 251u);
    nl = 299;
    ul = 299;
    const QByteArray longerUnit(252, 'U');
    // Number, prefix and unit come to 4 + 1 + 252 = 257 characters. Each part would fit its own
    // 299-character buffer, so it is the limit on the combined text that refuses this call.
    QCOMPARE(
        M_LinearDecimalToStringByResolutionEx(num, nl, unit, ul, 1.5, longerUnit.constData(), 3, nullptr),
        -4);
    // Unlike the whole-text form, this one leaves both lengths as they were and does not tell the
    // size needed.
    QCOMPARE(nl, 299u);
    QCOMPARE(ul, 299u);
}

// Here digits counts significant digits, so the number of decimals follows from the size of the
// mantissa: with 3 digits, 1.2345 gives "1.23", 12.345 gives "12.3" and 123.45 gives "123" without
// a point. The number and the prefix with its unit come back in separate buffers.
void TstUtilFormat::significant_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("unit");

    QTest::newRow("0.0012345") << 0.0012345 << 3 << QByteArray("1.23") << QByteArray("mW");
    QTest::newRow("0.012345") << 0.012345 << 3 << QByteArray("12.3") << QByteArray("mW");
    QTest::newRow("0.12345") << 0.12345 << 3 << QByteArray("123") << QByteArray("mW");
    QTest::newRow("1.2345") << 1.2345 << 3 << QByteArray("1.23") << QByteArray(" W");
    // Zero keeps the blank prefix in this form, so the unit is " W", whereas the fixed form writes
    // "0.000W".
    QTest::newRow("0") << 0.0 << 3 << QByteArray("0.00") << QByteArray(" W");
    QTest::newRow("-0.0025 2 digits") << -0.0025 << 2 << QByteArray("-2.5") << QByteArray("mW");
    QTest::newRow("999.96 carry") << 999.96 << 4 << QByteArray("1.000") << QByteArray("kW");
    QTest::newRow("123456 6 digits") << 123456.0 << 6 << QByteArray("123.456") << QByteArray("kW");
    // Rounding to one significant digit turns 12.345 into 10. The zero only holds the place.
    QTest::newRow("12.345 1 digit") << 12.345 << 1 << QByteArray("10") << QByteArray(" W");
    // Asking for 0 digits gives the same as asking for 1.
    QTest::newRow("1.2345 0 digits") << 1.2345 << 0 << QByteArray("1") << QByteArray(" W");

    // Rounding carries through the exponential conversion.
    QTest::newRow("9.9996 to 10.00") << 9.9996 << 4 << QByteArray("10.00") << QByteArray(" W");
    // The decimals are counted after rounding. 99.996 becomes 100.0 with one decimal, since
    // keeping the two decimals of 99.99 would show five digits.
    QTest::newRow("99.996 to 100.0") << 99.996 << 4 << QByteArray("100.0") << QByteArray(" W");
    QTest::newRow("0.9999996 to 1.00") << 0.9999996 << 3 << QByteArray("1.00") << QByteArray(" W");
    // Rounding to three digits gives 1.00e5, and the prefix is chosen from that result: 100 k.
    QTest::newRow("99999.6 to 100k") << 99999.6 << 3 << QByteArray("100") << QByteArray("kW");
    QTest::newRow("999.6e-9 carry to u") << 999.6e-9 << 3 << QByteArray("1.00") << QByteArray("uW");
    QTest::newRow("-999.96 carry") << -999.96 << 4 << QByteArray("-1.000") << QByteArray("kW");
    QTest::newRow("1e-18") << 1e-18 << 3 << QByteArray("1.00") << QByteArray("aW");
    QTest::newRow("5e17") << 5e17 << 3 << QByteArray("500") << QByteArray("PW");
    QTest::newRow("1.5e20") << 1.5e20 << 3 << QByteArray("150") << QByteArray("XW");

    // Signs, zeros, beyond the prefixes and the no-value marker.
    QTest::newRow("negative zero") << -0.0 << 3 << QByteArray("0.00") << QByteArray(" W");
    QTest::newRow("below atto shows zero") << 1e-21 << 3 << QByteArray("0.00") << QByteArray(" W");
    QTest::newRow("negative below atto") << -1e-21 << 3 << QByteArray("0.00") << QByteArray(" W");
    // Above the top prefix the integer part may have more digits than were asked for.
    QTest::newRow("1e21 scaled into X") << 1e21 << 3 << QByteArray("1000") << QByteArray("XW");
    // 9.91e37 divided by 1e18 is 9.91e19, and it is written out in full. The fixed form would stop
    // at 1000, and so does infinity two rows further down.
    QTest::newRow("marker scaled into X")
        << kNoValue << 3 << QByteArray("99100000000000000000") << QByteArray("XW");
    QTest::newRow("NaN") << kNaN << 3 << QByteArray("nan") << QByteArray(" W");
    QTest::newRow("infinity") << kInf << 3 << QByteArray("1000") << QByteArray("XW");
}

void TstUtilFormat::significant()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, unit);
    char num[64];
    char uni[64];
    unsigned int nl = 63;
    unsigned int ul = 63;
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(num, nl, uni, ul, value, "W", digits, nullptr), 1);
    QCOMPARE(QByteArray(num), number);
    QCOMPARE(QByteArray(uni), unit);
    QCOMPARE(nl, static_cast<unsigned int>(number.size()));
    QCOMPARE(ul, static_cast<unsigned int>(unit.size()));
}

void TstUtilFormat::significantBufferLength()
{
    char num[16];
    char uni[16];
    // "1.23" and "mW": exactly fitting lengths work.
    unsigned int nl = 4;
    unsigned int ul = 2;
    // As in the fixed forms, the lengths leave out the terminator: 4 and 2 are enough for "1.23"
    // and "mW".
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(num, nl, uni, ul, 0.0012345, "W", 3, nullptr), 1);
    QCOMPARE(QByteArray(num), QByteArray("1.23"));
    QCOMPARE(QByteArray(uni), QByteArray("mW"));

    // Number one byte too small: -3, nothing written, lengths unchanged.
    std::memset(num, '#', sizeof num);
    std::memset(uni, '#', sizeof uni);
    nl = 3;
    ul = 2;
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(num, nl, uni, ul, 0.0012345, "W", 3, nullptr), -3);
    QCOMPARE(nl, 3u);
    QCOMPARE(ul, 2u);
    // The unit would have fitted, yet neither buffer is touched. Both sizes are settled before
    // anything is written, so a caller never gets half a readout.
    QCOMPARE(num[0], '#');
    QCOMPARE(uni[0], '#');

    // Unit one byte too small: -4.
    nl = 4;
    ul = 1;
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(num, nl, uni, ul, 0.0012345, "W", 3, nullptr), -4);
    QCOMPARE(nl, 4u);
    QCOMPARE(ul, 1u);
    QCOMPARE(num[0], '#');
    QCOMPARE(uni[0], '#');

    nl = 4;
    ul = 2;
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(nullptr, nl, uni, ul, 1.0, "W", 3, nullptr), -1);
    // A null number buffer gives -1 and a null unit buffer -2, so the codes here differ from those
    // for buffers that are too short.
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(num, nl, nullptr, ul, 1.0, "W", 3, nullptr), -2);

    int e = 0;
    nl = 15;
    ul = 15;
    QCOMPARE(M_LinearDecimalToStringByResolutionEx(num, nl, uni, ul, 0.012345, "W", 3, &e), 1);
    QCOMPARE(e, -3);
}

void TstUtilFormat::byResolutionWholeText()
{
    char buf[64];
    unsigned int len = 63;
    // The unit's own blank goes before the prefix, not between prefix and unit: number, blank, m
    // and W make the 7 characters of "1.23 mW".
    QCOMPARE(M_LinearDecimalToStringByResolution(buf, &len, 0.0012345, " W", 3, nullptr), 1);
    QCOMPARE(QByteArray(buf), QByteArray("1.23 mW"));
    QCOMPARE(len, 7u);
    len = 6;
    // This form follows the whole-text rule, so it returns -2 and stores the needed length. The
    // length is passed by pointer, which is why a null length is a case of its own below.
    QCOMPARE(M_LinearDecimalToStringByResolution(buf, &len, 0.0012345, " W", 3, nullptr), -2);
    QCOMPARE(len, 7u);
    QCOMPARE(M_LinearDecimalToStringByResolution(nullptr, &len, 0.0012345, " W", 3, nullptr), -1);
    QCOMPARE(M_LinearDecimalToStringByResolution(buf, nullptr, 0.0012345, " W", 3, nullptr), -1);
}

// A result of 0 means a logarithmic text in dB or dBm, and 1 a linear text with a prefix. The
// linear column is used only by power and ratio, and fromDb only by ratio. Percent and unitless
// are linear in any case, so their rows expect 1 although linear is 0.
void TstUtilFormat::showReadout_data()
{
    // Qt Test stores a plain C string as a QString, so this column must be QString for rows that
    // stream "power" without a wrapper.
    QTest::addColumn<QString>("fn"); // power, ratio, percent, unitless
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("linear");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("fromDb");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("unit");

    QTest::newRow("power -10 dBm") << "power" << -10.0 << 0 << 3 << 0 << 0 << QByteArray("-10.00")
                                   << QByteArray("dBm");
    // Logarithmic texts show a sign for positive values as well, and have digits - 1 decimals: 2
    // digits give "+5.0".
    QTest::newRow("power 5 dBm") << "power" << 5.0 << 0 << 2 << 0 << 0 << QByteArray("+5.0")
                                 << QByteArray("dBm");
    QTest::newRow("power 0 dBm 1 digit")
        << "power" << 0.0 << 0 << 1 << 0 << 0 << QByteArray("+0") << QByteArray("dBm");
    QTest::newRow("power -0 dBm") << "power" << -0.0 << 0 << 3 << 0 << 0 << QByteArray("+0.00")
                                  << QByteArray("dBm");
    // The decimals do not go below zero, so 0 digits and 1 digit both give whole numbers.
    QTest::newRow("power 0 digits dBm")
        << "power" << -3.4 << 0 << 0 << 0 << 0 << QByteArray("-3") << QByteArray("dBm");
    // Logarithmic texts keep a fixed number of decimals when rounding adds a digit, and never take
    // a prefix. The result is "+10.00", where a linear text would lose a decimal.
    QTest::newRow("power dBm rounding")
        << "power" << 9.996 << 0 << 3 << 0 << 0 << QByteArray("+10.00") << QByteArray("dBm");
    QTest::newRow("power linear") << "power" << 0.001234 << 1 << 3 << 0 << 1 << QByteArray("1.23")
                                  << QByteArray("mW");
    QTest::newRow("power linear carry")
        << "power" << 0.0009996 << 1 << 3 << 0 << 1 << QByteArray("1.00") << QByteArray("mW");
    QTest::newRow("power linear -0") << "power" << -0.0 << 1 << 3 << 0 << 1 << QByteArray("0.00")
                                     << QByteArray(" W");
    QTest::newRow("power linear 10 digits")
        << "power" << 1.5 << 1 << 10 << 0 << 1 << QByteArray("1.500000000") << QByteArray(" W");
    // Without a prefix to scale by, the value is written in full. The digits after the leading
    // ones are those of the double nearest to 9.91e37.
    QTest::newRow("power marker dBm")
        << "power" << kNoValue << 0 << 3 << 0 << 0 << QByteArray("+99100000000000005192630646116011999232.00")
        << QByteArray("dBm");
    QTest::newRow("power marker linear")
        << "power" << kNoValue << 1 << 3 << 0 << 1 << QByteArray("99100000000000000000") << QByteArray("XW");
    // The ratio is converted from dB to percent first: 10^(3/10) is 1.995, or 199.5 %, which
    // becomes 200 at three digits.
    QTest::newRow("ratio 3 dB as %") << "ratio" << 3.0 << 1 << 3 << 1 << 1 << QByteArray("200")
                                     << QByteArray(" %");
    // 10 dB is a factor of 10, or 1000 %. Percent takes prefixes like any other unit, so the unit
    // reads "k%".
    QTest::newRow("ratio 10 dB as %")
        << "ratio" << 10.0 << 1 << 3 << 1 << 1 << QByteArray("1.00") << QByteArray("k%");
    QTest::newRow("ratio linear not from dB")
        << "ratio" << 50.0 << 1 << 3 << 0 << 1 << QByteArray("50.0") << QByteArray(" %");
    QTest::newRow("ratio -3.5 dB") << "ratio" << -3.5 << 0 << 2 << 0 << 0 << QByteArray("-3.5")
                                   << QByteArray("dB");
    QTest::newRow("ratio -0 dB") << "ratio" << -0.0 << 0 << 2 << 0 << 0 << QByteArray("+0.0")
                                 << QByteArray("dB");
    // The sign is decided after rounding: -0.004 becomes zero at two decimals and must not show as
    // "-0.00". -0.006 in a later row rounds to -0.01 and keeps its minus.
    QTest::newRow("ratio rounding to 0 dB")
        << "ratio" << -0.004 << 0 << 3 << 0 << 0 << QByteArray("+0.00") << QByteArray("dB");
    QTest::newRow("power rounding to 0 dBm")
        << "power" << -0.0049 << 0 << 3 << 0 << 0 << QByteArray("+0.00") << QByteArray("dBm");
    QTest::newRow("ratio -0.01 dB keeps its sign")
        << "ratio" << -0.006 << 0 << 3 << 0 << 0 << QByteArray("-0.01") << QByteArray("dB");
    QTest::newRow("percent 50") << "percent" << 50.0 << 0 << 3 << 0 << 1 << QByteArray("50.0")
                                << QByteArray(" %");
    QTest::newRow("percent carry") << "percent" << 99.96 << 0 << 3 << 0 << 1 << QByteArray("100")
                                   << QByteArray(" %");
    // The blank prefix is dropped when there is no unit, so the unit text is empty. A real prefix
    // stays, as in the k for 1500.
    QTest::newRow("unitless 1.5") << "unitless" << 1.5 << 0 << 4 << 0 << 1 << QByteArray("1.500")
                                  << QByteArray("");
    QTest::newRow("unitless 999.96 carry")
        << "unitless" << 999.96 << 0 << 4 << 0 << 1 << QByteArray("1.000") << QByteArray("k");
    QTest::newRow("unitless 1500 keeps prefix")
        << "unitless" << 1500.0 << 0 << 4 << 0 << 1 << QByteArray("1.500") << QByteArray("k");
    QTest::newRow("unitless 0.5") << "unitless" << 0.5 << 0 << 3 << 0 << 1 << QByteArray("500")
                                  << QByteArray("m");
    QTest::newRow("unitless 0") << "unitless" << 0.0 << 0 << 3 << 0 << 1 << QByteArray("0.00")
                                << QByteArray("");
}

void TstUtilFormat::showReadout()
{
    QFETCH(QString, fn);
    QFETCH(double, value);
    QFETCH(int, linear);
    QFETCH(int, digits);
    QFETCH(int, fromDb);
    QFETCH(int, result);
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, unit);
    char num[256];
    char uni[256];
    // -100 is no result that a row expects, so it cannot be mistaken for one.
    int r = -100;
    if (fn == "power") {
        // These functions take the whole size of each buffer with the terminator, hence sizeof,
        // unlike the lengths passed to the M_LinearDecimalToString functions.
        r = M_ShowPowerByResolution(num, sizeof num, uni, sizeof uni, value, linear, digits);
    } else if (fn == "ratio") {
        r = M_ShowRatioByResolution(num, sizeof num, uni, sizeof uni, value, linear, digits, fromDb);
    } else if (fn == "percent") {
        r = M_ShowPercentByResolution(num, sizeof num, uni, sizeof uni, value, digits);
    } else {
        r = M_ShowUnitlessByResolution(num, sizeof num, uni, sizeof uni, value, digits);
    }
    QCOMPARE(r, result);
    QCOMPARE(QByteArray(num), number);
    QCOMPARE(QByteArray(uni), unit);
}

void TstUtilFormat::showReadoutRefusals()
{
    char num[256];
    char uni[256];
    std::memset(num, '#', sizeof num);
    std::memset(uni, '#', sizeof uni);
    // Digits outside 0..10 for every readout function: -2, nothing written.
    QCOMPARE(M_ShowPowerByResolution(num, 256, uni, 256, 1.0, 1, 11), -2);
    // -1 does not select an automatic form here, as it does for the fixed-decimal functions. It is
    // out of range and refused.
    QCOMPARE(M_ShowPowerByResolution(num, 256, uni, 256, 1.0, 0, -1), -2);
    QCOMPARE(M_ShowRatioByResolution(num, 256, uni, 256, 1.0, 1, 11, 0), -2);
    QCOMPARE(M_ShowPercentByResolution(num, 256, uni, 256, 1.0, 11), -2);
    QCOMPARE(M_ShowUnitlessByResolution(num, 256, uni, 256, 1.0, -5), -2);
    QCOMPARE(num[0], '#');
    QCOMPARE(uni[0], '#');
    // Null buffers: -1.
    QCOMPARE(M_ShowPowerByResolution(nullptr, 256, uni, 256, 1.0, 1, 3), -1);
    QCOMPARE(M_ShowRatioByResolution(num, 256, nullptr, 256, 1.0, 1, 3, 0), -1);
    QCOMPARE(M_ShowPercentByResolution(nullptr, 256, nullptr, 256, 1.0, 3), -1);
    QCOMPARE(M_ShowUnitlessByResolution(num, 256, nullptr, 256, 1.0, 3), -1);

    // The sizes are the buffers' sizes: a text exactly fitting is written,
    // one byte too small is refused with nothing written.
    char small[8];
    char smallUnit[4];
    QCOMPARE(M_ShowPowerByResolution(small, 7, smallUnit, 4, -10.0, 0, 3), 0); // "-10.00" + NUL = 7
    QCOMPARE(QByteArray(small), QByteArray("-10.00"));
    QCOMPARE(QByteArray(smallUnit), QByteArray("dBm"));
    std::memset(small, '#', sizeof small);
    std::memset(smallUnit, '#', sizeof smallUnit);
    QCOMPARE(M_ShowPowerByResolution(small, 6, smallUnit, 4, -10.0, 0, 3), -3);
    // The number would fit in this call, but the unit is one byte short, so the number must be
    // held back too. The '#' checks below cover this after the four refusals.
    QCOMPARE(M_ShowPowerByResolution(small, 7, smallUnit, 3, -10.0, 0, 3), -4);
    QCOMPARE(M_ShowPowerByResolution(small, 4, smallUnit, 4, 0.001234, 1, 3), -3); // "1.23" + NUL = 5
    QCOMPARE(M_ShowPowerByResolution(small, 5, smallUnit, 2, 0.001234, 1, 3), -4); // "mW" + NUL = 3
    QCOMPARE(small[0], '#');
    QCOMPARE(smallUnit[0], '#');
    QCOMPARE(M_ShowPowerByResolution(small, 5, smallUnit, 3, 0.001234, 1, 3), 1);
    QCOMPARE(QByteArray(small), QByteArray("1.23"));
    QCOMPARE(QByteArray(smallUnit), QByteArray("mW"));
    // One byte is enough for an empty unit, as it only has to hold the terminator. "1.500" needs
    // the other 6.
    QCOMPARE(M_ShowUnitlessByResolution(small, 6, smallUnit, 1, 1.5, 4), 1);
    QCOMPARE(QByteArray(smallUnit), QByteArray(""));

    // A logarithmic text longer than any readout buffer is refused.
    QCOMPARE(M_ShowPowerByResolution(num, 256, uni, 256, 1e300, 0, 10), -3);
}

// The index is the position on the prefix scale, one step per three decades with 6 as the blank:
// 5e-18 gives 0, 0.0015 gives 5, 2.4e9 gives 9 and the top prefix 12. The mantissa comes back
// already rounded to digits decimals and after any carry.
void TstUtilFormat::divideReal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("mantissa");
    QTest::addColumn<int>("index");

    QTest::newRow("0.0015") << 0.0015 << 3 << 1.5 << 5;
    QTest::newRow("1.5") << 1.5 << 3 << 1.5 << 6;
    QTest::newRow("0") << 0.0 << 3 << 0.0 << 6;
    QTest::newRow("-0.0015") << -0.0015 << 3 << -1.5 << 5;
    QTest::newRow("rounded 2 digits") << 0.0012345 << 2 << 1.23 << 5;
    // 999.9996 rounds to 1000, so the mantissa becomes 1.0 and the index goes up from 6 to 7.
    QTest::newRow("carry") << 999.9996 << 3 << 1.0 << 7;
    QTest::newRow("atto") << 5e-18 << 3 << 5.0 << 0;
    QTest::newRow("giga") << 2.4e9 << -1 << 2.4 << 9;
    QTest::newRow("top") << 1e21 << 3 << 1000.0 << 12;
    QTest::newRow("marker") << kNoValue << 3 << 1000.0 << 12;
}

void TstUtilFormat::divideReal()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, mantissa);
    QFETCH(int, index);
    // No row expects -1 for either output, so a value that was not written shows up as a failure.
    double m = -1.0;
    int i = -1;
    QCOMPARE(M_DivideRealData2DegreeData(value, digits, &m, &i), 1);
    // QCOMPARE allows doubles a tiny relative difference, so scaling noise in the last bits
    // passes, while 1.2345 in place of 1.23 does not.
    QCOMPARE(m, mantissa);
    QCOMPARE(i, index);
    QCOMPARE(M_DivideRealData2DegreeData(value, digits, nullptr, &i), -1);
    QCOMPARE(M_DivideRealData2DegreeData(value, digits, &m, nullptr), -2);
}

// M_CheckValid corrects the mantissa in place when rounding would bring it to the next power of
// ten. A result of 0 means it rolled over from 1000 to 1.0 and the prefix has to move up by one; 1
// means the prefix still holds.
void TstUtilFormat::checkValid_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("after");

    QTest::newRow("auto carry") << 999.95 << -1 << 0 << 0 << 1.0;
    QTest::newRow("auto to 100") << 99.995 << -1 << 0 << 1 << 100.0;
    QTest::newRow("auto to 10") << 9.9995 << -1 << 0 << 1 << 10.0;
    // A value that does not reach a power of ten is left unrounded: 9.9994 stays as it is, and
    // 999.9994 does too in a later row.
    QTest::newRow("auto unchanged") << 9.9994 << -1 << 0 << 1 << 9.9994;
    QTest::newRow("auto 100 stays") << 100.0 << -1 << 0 << 1 << 100.0;
    QTest::newRow("auto with mode") << 999.95 << -1 << 1 << 0 << 1.0;
    QTest::newRow("3 decimals carry") << 999.9995 << 3 << 0 << 0 << 1.0;
    QTest::newRow("3 decimals no carry") << 999.9994 << 3 << 0 << 1 << 999.9994;
    QTest::newRow("0 decimals carry") << 999.5 << 0 << 0 << 0 << 1.0;
    QTest::newRow("2 decimals to 100") << 99.996 << 2 << 0 << 1 << 100.0;
    QTest::newRow("1 decimal to 10") << 9.96 << 1 << 0 << 1 << 10.0;
    // With a digits count given, mode 1 turns the correction off, so even 999.9996 stays. In the
    // automatic form mode makes no difference to the carry, as the 999.95 rows show.
    QTest::newRow("mode with digits changes nothing") << 999.9996 << 3 << 1 << 1 << 999.9996;
}

void TstUtilFormat::checkValid()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(int, mode);
    QFETCH(int, result);
    QFETCH(double, after);
    // The function changes its argument through a reference, so it works on a copy of the fetched
    // value.
    double v = value;
    QCOMPARE(M_CheckValid(v, digits, mode), result);
    QCOMPARE(v, after);
}

void TstUtilFormat::divideSuffix_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("blanks");
    QTest::addColumn<QByteArray>("rest"); // null: no unit

    QTest::newRow("plain") << QByteArray("W") << QByteArray("") << QByteArray("W");
    QTest::newRow("one blank") << QByteArray(" W") << QByteArray(" ") << QByteArray("W");
    QTest::newRow("three blanks") << QByteArray("   Hz") << QByteArray("   ") << QByteArray("Hz");
    QTest::newRow("four blanks drop the unit") << QByteArray("    W") << QByteArray("    ") << QByteArray();
    // At most four blanks are copied, however many the unit starts with.
    QTest::newRow("five blanks") << QByteArray("     W") << QByteArray("    ") << QByteArray();
    // With nothing after the blanks the result is a null pointer and not a pointer to an empty
    // string, so callers must test it before use.
    QTest::newRow("empty") << QByteArray("") << QByteArray("") << QByteArray();
    QTest::newRow("blanks only") << QByteArray("  ") << QByteArray("  ") << QByteArray();
}

void TstUtilFormat::divideSuffix()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, blanks);
    QFETCH(QByteArray, rest);
    // M_DivideSuffix takes a writable pointer. The first data() call gives u a buffer of its own,
    // and later calls return the same address, which the range check on p relies on.
    QByteArray u = unit;
    char b[8];
    std::memset(b, '#', sizeof b);
    char* p = M_DivideSuffix(u.data(), b, sizeof b);
    QCOMPARE(QByteArray(b), blanks);
    // isNull() and not isEmpty() is needed, since a null rest stands for an expected null pointer.
    if (rest.isNull()) {
        QVERIFY(p == nullptr);
    } else {
        QVERIFY(p != nullptr);
        QCOMPARE(QByteArray(p), rest);
        // The returned pointer leads into the caller's own string, so it is valid only as long as
        // that string is and must not be freed.
        QVERIFY(p >= u.data() && p < u.data() + u.size());
    }
    // A small blanks buffer is never overrun.
    char tiny[2] = {'#', '#'};
    M_DivideSuffix(u.data(), tiny, 2);
    // Two bytes hold at most one blank and the terminator, so longer runs of blanks are cut short
    // but still terminated.
    QVERIFY(tiny[0] == '\0' || (tiny[0] == ' ' && tiny[1] == '\0'));
}

void TstUtilFormat::thousands_data()
{
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<uint>("size");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("1234567") << 1234567LL << 32u << QByteArray("1,234,567");
    // Groups after the first keep their leading zeros, so the text is "1,005" and not "1,5".
    QTest::newRow("1005") << 1005LL << 32u << QByteArray("1,005");
    QTest::newRow("1000000") << 1000000LL << 32u << QByteArray("1,000,000");
    QTest::newRow("999") << 999LL << 32u << QByteArray("999");
    QTest::newRow("0") << 0LL << 32u << QByteArray("0");
    QTest::newRow("0 size 1") << 0LL << 1u << QByteArray("");
    // The size needed is not the exact length of the text. "1,234,567" and its terminator take 10
    // bytes, yet 12 is refused with an empty string and 13 is accepted.
    QTest::newRow("three groups size 12") << 1234567LL << 12u << QByteArray("");
    QTest::newRow("three groups size 13") << 1234567LL << 13u << QByteArray("1,234,567");
    QTest::newRow("negative") << -1234567LL << 13u << QByteArray("-1,234,567");
    QTest::newRow("largest") << 9223372036854775807LL << 32u << QByteArray("9,223,372,036,854,775,807");
    // The smallest value cannot be written as one literal, because 9223372036854775808 does not
    // fit a signed 64-bit integer. For the same reason it cannot simply be negated when
    // formatting.
    QTest::newRow("smallest") << (-9223372036854775807LL - 1) << 32u
                              << QByteArray("-9,223,372,036,854,775,808");
}

void TstUtilFormat::thousands()
{
    QFETCH(qlonglong, value);
    QFETCH(uint, size);
    QFETCH(QByteArray, expected);
    // 40 bytes cover the largest size in the table, 32, and the longest text, which has 26
    // characters.
    char buf[40];
    std::memset(buf, '#', sizeof buf);
    QCOMPARE(M_Int2FomatStr(buf, size, value), buf);
    QCOMPARE(QByteArray(buf), expected);
    // This also holds for refused sizes, where the text is empty: the terminator must always lie
    // within the size given.
    QVERIFY(std::strlen(buf) < size);
    QVERIFY(M_Int2FomatStr(nullptr, size, value) == nullptr);
    // Size 0 writes nothing at all.
    char untouched = '#';
    // The address of a single char is passed, so even a lone terminator written for size 0 would
    // replace the '#'.
    M_Int2FomatStr(&untouched, 0, value);
    QCOMPARE(untouched, '#');
}

// The tests need no event loop, so this main creates no application object. The moc output is
// included at the very end because the Q_OBJECT class is defined in this source file, and the
// generated code needs its full definition.
QTEST_APPLESS_MAIN(TstUtilFormat)
#include "tst_util_format.moc"
