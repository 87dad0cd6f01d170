// Value texts of CGlobal: the worked examples as tables, the no-value marker,
// and the ends of the prefix ranges.
#include "CGlobal.h"

#include <QtTest>

// Pins down the exact texts and value kinds that CGlobal returns, so a changed unit, digit or
// separator shows up as a failed row. Qt Test runs the private slots as tests; a slot whose name
// ends in _data first fills a table for the slot with the same base name, and the QFETCH names and
// types there must match the addColumn calls. No CGlobal object is made and no state passes
// between the tests. The last two tests build whole report lines, whose parts follow the same
// number formats.
class TstCoreFormat : public QObject
{
    Q_OBJECT
private slots:
    void dBmText_data();
    void dBmText();
    void padText_data();
    void padText();
    void setTextDigits_data();
    void setTextDigits();
    void wattText_data();
    void wattText();
    void timeText_data();
    void timeText();
    void freqText_data();
    void freqText();
    void resolutionTexts_data();
    void resolutionTexts();
    void measValueKind_data();
    void measValueKind();
    void htmlColorText_data();
    void htmlColorText();
    void replaceColor();
    void deviceReportText();
    void deviceReportTextCache();
};

// The no-value marker is 9.91e37, and a value counts as missing once it is above 4.955e37, half of
// that. The comparison is strict: 4.96e37 gives "--", while 4.955e37 is still written out as a
// number.
void TstCoreFormat::dBmText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("dB");
    QTest::addColumn<QString>("text");
    QTest::newRow("above marker bound") << 4.96e37 << 2 << false << "--";
    QTest::newRow("marker") << 9.91e37 << 2 << false << "--";
    QTest::newRow("marker dB") << 9.91e37 << 2 << true << "--";
    // The expected text is made at run time because the number has 38 digits, and a literal would
    // have to repeat the binary rounding of the double exactly.
    QTest::newRow("bound itself is a number")
        << 4.955e37 << 0 << false << QString::number(4.955e37, 'f', 0) + "dBm";
    QTest::newRow("negative") << -3.14159 << 2 << false << "-3.14dBm";
    QTest::newRow("no decimals") << 20.4 << 0 << false << "20dBm";
    QTest::newRow("dB") << 1.24 << 1 << true << "1.2dB";
}

void TstCoreFormat::dBmText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, dB);
    QFETCH(QString, text);
    // One table serves both functions; the dB flag picks which one is called, so the marker can be
    // checked for each.
    QCOMPARE(dB ? CGlobal::dBText(value, decimals) : CGlobal::dBmText(value, decimals), text);
}

// The width is a minimum, not a limit: a text that is already longer is not cut. With atEnd the
// fill goes behind the text, so 7 becomes 700 and not 007.
void TstCoreFormat::padText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<QString>("out");
    QTest::newRow("front") << "7" << 3 << false << "007";
    QTest::newRow("end") << "7" << 3 << true << "700";
    QTest::newRow("longer unchanged") << "1234" << 3 << false << "1234";
    QTest::newRow("exact unchanged") << "123" << 3 << true << "123";
}

void TstCoreFormat::padText()
{
    QFETCH(QString, in);
    QFETCH(int, width);
    QFETCH(bool, atEnd);
    QFETCH(QString, out);
    QCOMPARE(CGlobal::padText(in, width, QLatin1Char('0'), atEnd), out);
}

// Digits are counted before and after the point together, and surplus ones are cut off without
// rounding: 123.456ms at 4 digits gives 123.4ms, where rounding would give 123.5ms. The unit
// behind the number is kept.
void TstCoreFormat::setTextDigits_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("out");
    QTest::newRow("marker") << "--" << 4 << "--";
    QTest::newRow("cut") << "12.345ms" << 4 << "12.34ms";
    QTest::newRow("already right") << "1.234ms" << 4 << "1.234ms";
    QTest::newRow("three integer digits") << "123.456ms" << 4 << "123.4ms";
    QTest::newRow("sign does not count") << "-12.345ms" << 4 << "-12.34ms";
    // The zero before the point counts as a digit, so 0.123 already has its four and nothing is
    // filled in.
    QTest::newRow("leading zero stays") << "0.123ns" << 4 << "0.123ns";
    // Four digits are there and six are wanted, so two zeros go between the number and its unit,
    // not at the end of the text.
    QTest::newRow("fill") << "1.234ms" << 6 << "1.23400ms";
    // When the integer part uses up all the digits, the point goes as well; otherwise the text
    // would read 123.ms.
    QTest::newRow("no lone point") << "123.456ms" << 3 << "123ms";
    QTest::newRow("not a number text") << "abc" << 4 << "abc";
}

void TstCoreFormat::setTextDigits()
{
    QFETCH(QString, in);
    QFETCH(int, digits);
    QFETCH(QString, out);
    QCOMPARE(CGlobal::setTextDigits(in, digits, 3), out);
}

// The precision counts significant digits, and trailing zeros are dropped: 1.5e-3 at precision 4
// gives 1.5mW, not 1.500mW. With prefixOnly the W is left off but the prefix letter stays.
void TstCoreFormat::wattText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("prefixOnly");
    QTest::addColumn<QString>("text");
    QTest::newRow("mW") << 1.5e-3 << 4 << false << "1.5mW";
    QTest::newRow("prefix only") << 1.5e-3 << 4 << true << "1.5m";
    // Zero has no magnitude to choose a prefix by, so the choice of u is a fixed rule.
    QTest::newRow("zero") << 0.0 << 4 << false << "0uW";
    QTest::newRow("W") << 2.0 << 3 << false << "2W";
    QTest::newRow("W prefix empty") << 2.0 << 3 << true << "2";
    QTest::newRow("GW") << 1.25e9 << 3 << false << "1.25GW";
    QTest::newRow("precision") << 1.23456e-6 << 3 << false << "1.23uW";
    QTest::newRow("fW") << 5e-15 << 3 << false << "5fW";
    // The prefixes end at f, so a smaller value becomes a fraction of it: 5e-17 / 1e-15 = 0.05.
    // The upper end behaves differently, as 2e12 gives the marker and not 2000GW.
    QTest::newRow("below fW stays in fW") << 5e-17 << 3 << false << "0.05fW";
    QTest::newRow("TW is beyond the list") << 2e12 << 3 << false << "--";
    QTest::newRow("marker") << 9.91e37 << 3 << false << "--";
}

void TstCoreFormat::wattText()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(bool, prefixOnly);
    QFETCH(QString, text);
    QCOMPARE(CGlobal::wattText(value, precision, prefixOnly), text);
}

// Seconds are the largest unit, so 2500 stays 2500s without minutes or a kilo prefix. At the small
// end, 5e-14 / 1e-12 = 0.05 stays in ps.
void TstCoreFormat::timeText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("prefixOnly");
    QTest::addColumn<QString>("text");
    QTest::newRow("long in seconds") << 2500.0 << 4 << false << "2500s";
    QTest::newRow("us") << 2.5e-6 << 4 << false << "2.5us";
    QTest::newRow("us prefix") << 2.5e-6 << 4 << true << "2.5u";
    QTest::newRow("s") << 1.5 << 4 << false << "1.5s";
    QTest::newRow("ns") << 3e-9 << 4 << false << "3ns";
    QTest::newRow("below ps stays in ps") << 5e-14 << 3 << false << "0.05ps";
    QTest::newRow("marker") << 9.91e37 << 4 << false << "--";
}

void TstCoreFormat::timeText()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(bool, prefixOnly);
    QFETCH(QString, text);
    QCOMPARE(CGlobal::timeText(value, precision, prefixOnly), text);
}

// The number argument is a count of decimals here, unlike the significant digits of wattText and
// timeText, so zeros are kept: 1.1e14 at one decimal gives 110.0THz.
void TstCoreFormat::freqText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("prefixOnly");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero is DC") << 0.0 << 1 << false << "DC";
    QTest::newRow("GHz") << 1.5e9 << 1 << false << "1.5GHz";
    QTest::newRow("GHz prefix") << 1.5e9 << 1 << true << "1.5G";
    QTest::newRow("below 1 Hz") << 0.5 << 2 << false << "0.50Hz";
    // A plain 2 W loses its unit with prefixOnly, but a frequency below 1 Hz keeps Hz.
    QTest::newRow("below 1 Hz prefix keeps unit") << 0.5 << 2 << true << "0.50Hz";
    QTest::newRow("kHz") << 9e3 << 0 << false << "9kHz";
    QTest::newRow("THz") << 1.1e14 << 1 << false << "110.0THz";
    // Values past the top prefix go on in THz with more integer digits: 1e15 / 1e12 = 1000.
    QTest::newRow("1000 THz is not DC") << 1e15 << 1 << false << "1000.0THz";
    QTest::newRow("5000 THz") << 5e15 << 0 << false << "5000THz";
    // DC is for zero itself. A tiny value that is not zero gives the marker, so the two cases have
    // to be told apart.
    QTest::newRow("far too small") << 1e-9 << 1 << false << "--";
    QTest::newRow("marker") << 9.91e37 << 1 << false << "--";
}

void TstCoreFormat::freqText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, prefixOnly);
    QFETCH(QString, text);
    QCOMPARE(CGlobal::freqText(value, decimals, prefixOnly), text);
}

// The rows ask for four digits in total. The unit is chosen first, then the number is cut or
// filled as in setTextDigits: 0.012345 s is 12.345ms and ends as 12.34ms, while 1.5e-6 s is filled
// up to 1.500us.
void TstCoreFormat::resolutionTexts_data()
{
    QTest::addColumn<int>("kind"); // 0 time, 1 freq, 2 percent, 3 watt
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("time ms") << 0 << 0.012345 << "12.34ms";
    QTest::newRow("time us") << 0 << 1.5e-6 << "1.500us";
    QTest::newRow("time marker") << 0 << 9.91e37 << "--";
    QTest::newRow("freq") << 1 << 123.456e6 << "123.4MHz";
    QTest::newRow("freq marker") << 1 << 9.91e37 << "--";
    QTest::newRow("percent") << 2 << 45.6789 << "45.67 %"; // pmtv sets the percent sign apart
    QTest::newRow("watt") << 3 << 1.5e-3 << "1.500mW";
    QTest::newRow("watt marker") << 3 << 9.91e37 << "--";
}

void TstCoreFormat::resolutionTexts()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(QString, text);
    QString got;
    // The default branch takes the watt rows, so a further kind needs its own case or it would be
    // checked against the watt function.
    switch (kind) {
    case 0:
        got = CGlobal::timeTextByResolution(value, 4);
        break;
    case 1:
        got = CGlobal::freqTextByResolution(value, 4);
        break;
    case 2:
        got = CGlobal::percentTextByResolution(value, 4);
        break;
    default:
        got = CGlobal::wattTextByResolution(value, 4);
        break;
    }
    QCOMPARE(got, text);
}

// With dir 0, any one of rel 1, type 2 or math 2 turns kind 0 into 1, while math 1 leaves it at 0.
// With dir 1, gate and type together pick the kind.
void TstCoreFormat::measValueKind_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("rel");
    QTest::addColumn<int>("math");
    QTest::addColumn<int>("gate");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::newRow("plain power") << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("relative") << 0 << 1 << 0 << 0 << 0 << 1;
    QTest::newRow("peak to average") << 0 << 0 << 0 << 0 << 2 << 1;
    QTest::newRow("ratio math") << 0 << 0 << 2 << 0 << 0 << 1;
    QTest::newRow("difference math") << 0 << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("rev type 1") << 1 << 0 << 0 << 2 << 1 << 0;
    QTest::newRow("rev type 3 rel") << 1 << 1 << 0 << 2 << 3 << 1;
    // At gate 2, type 5 is kind 1 even without rel. The same type at gate 1 is kind 0 and needs
    // rel to become 1, so the type alone does not settle the kind.
    QTest::newRow("rev type 5") << 1 << 0 << 0 << 2 << 5 << 1;
    QTest::newRow("rev type 4") << 1 << 0 << 0 << 2 << 4 << 3;
    QTest::newRow("rev type 7") << 1 << 0 << 0 << 2 << 7 << 2;
    QTest::newRow("fwd type 2") << 1 << 0 << 0 << 1 << 2 << 1;
    QTest::newRow("fwd type 4") << 1 << 0 << 0 << 1 << 4 << 3;
    QTest::newRow("fwd type 5") << 1 << 0 << 0 << 1 << 5 << 0;
    QTest::newRow("fwd type 5 rel") << 1 << 1 << 0 << 1 << 5 << 1;
    // A dir other than 0 and 1 gives kind 0, although rel, math and type hold values that change
    // the result elsewhere.
    QTest::newRow("other host flag") << 2 << 1 << 2 << 2 << 4 << 0;
}

void TstCoreFormat::measValueKind()
{
    QFETCH(int, dir);
    QFETCH(int, rel);
    QFETCH(int, math);
    QFETCH(int, gate);
    QFETCH(int, type);
    QFETCH(int, kind);
    QCOMPARE(CGlobal::measValueKind(dir, rel, math, gate, type), kind);
}

void TstCoreFormat::htmlColorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("out");
    // The markup is compared character by character, so even the blank after the equals sign is
    // part of the expected result.
    const QString open = "<font style= 'color:#FF0000; font-size:16px;'>";
    const QString openBold = "<font style= 'color:#FF0000; font-size:16px; font-weight:bold;'>";
    QTest::newRow("empty") << "" << QStringList{"a"} << false << "";
    // Matching ignores case, but the key is written out and not the matched text, so A comes back
    // as a. Each match gets a font tag of its own.
    QTest::newRow("key as written") << "Aa" << QStringList{"a"} << false
                                    << open + "a</font>" + open + "a</font>";
    QTest::newRow("bold and line feed")
        << "x\ny" << QStringList{"y"} << true << "x<br>" + openBold + "y</font>";
    // Keys are used as regular expressions. An unclosed bracket is no valid one, so that key is
    // passed over and the text comes back unchanged.
    QTest::newRow("invalid pattern skipped") << "a(b" << QStringList{"("} << false << "a(b";
}

void TstCoreFormat::htmlColorText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QFETCH(bool, bold);
    QFETCH(QString, out);
    QCOMPARE(CGlobal::htmlColorText(text, keys, "16px", "#FF0000", bold), out);
}

void TstCoreFormat::replaceColor()
{
    // Six-digit colours are replaced in either letter case, and the text around them stays. The
    // four digits in the next check are too few to match.
    QCOMPARE(CGlobal::replaceColor("a{color:#12abEF;} b{color:#000000}", "#FFFFFF"),
             QString("a{color:#FFFFFF;} b{color:#FFFFFF}"));
    QCOMPARE(CGlobal::replaceColor("color:#12ab", "#FFFFFF"), QString("color:#12ab"));
    // A null and an empty QString compare equal, so this accepts either.
    QCOMPARE(CGlobal::replaceColor("", "#FFFFFF"), QString());
}

void TstCoreFormat::deviceReportText()
{
    SPmReportInfo info;
    QCOMPARE(CGlobal::deviceReportText(info), QString()); // bNew false
    info.bNew = true;
    info.strInfo1 = "Tarvek";
    info.strInfo2 = "R314Q";
    info.strInfo3 = "SN1";
    info.strInfo4 = "1.0";
    info.strInfo5 = "Place";
    info.strInfo6 = "six";
    info.strInfo7 = "seven";
    // 2099 / 100 is 20 in integer division; the rest is dropped, not rounded up to 21.
    info.iAtten = 2099;
    info.dFreqMin = 5e7;
    info.dFreqMax = 1.8e10;
    info.dPeakMin = -35;
    info.dPeakMax = 20;
    info.dAvgMin = -45.4;
    info.dAvgMax = 20;
    // A missing value at both ends gives "--~--", so the field keeps its place in the line.
    info.dCwMin = 9.91e37;
    info.dCwMax = 9.91e37;
    info.iOverloadCount = 3;
    const QString tail = "20dB@50.0MHz~18.0GHz@-35dBm~20dBm@-45dBm~20dBm@--~--@3";
    QCOMPARE(CGlobal::deviceReportText(info), "Tarvek@R314Q@SN1@1.0@Place@" + tail);
    // The long form puts strInfo6 and strInfo7 before the attenuation, which moves the tail two
    // fields back.
    QCOMPARE(CGlobal::deviceReportTextLong(info), "Tarvek@R314Q@SN1@1.0@Place@six@seven@" + tail);
}

void TstCoreFormat::deviceReportTextCache()
{
    SDeviceReport rep; // bUpdate true by default
    rep.strVendor = "Tarvek";
    rep.strModel = "R317Q";
    rep.iAtten = -150; // integer division toward zero
    rep.dFreqMin = 0.0;
    rep.dFreqMax = 1.8e10;
    const QString text = CGlobal::deviceReportText(rep);
    // Unset texts still take their places: three empty fields follow the model, so the count stays
    // at 11 and the line can be split by position.
    QCOMPARE(text.split('@').size(), 11);
    QVERIFY(text.startsWith("Tarvek@R317Q@@@@-1dB@DC~18.0GHz@"));
    // With the flag off the report is empty, even though the data is still filled in.
    rep.bUpdate = false;
    QCOMPARE(CGlobal::deviceReportText(rep), QString());
}

// Supplies main(). The include below it is needed because a Q_OBJECT class defined in a .cpp file
// has its generated code in the .moc file.
QTEST_MAIN(TstCoreFormat)
#include "tst_core_format.moc"
