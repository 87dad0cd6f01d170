// Digit input field: parsing of keypad texts (units, scaling, untrusted text),
// the show operations, conversions between logarithmic and linear kinds, the range
// hint, and the keypad opened on focus and not reopened by the returning focus.

#include "CDigitalInput.h"
#include "CVirtualDigitKeyBoard.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

namespace {
// Compares with a relative tolerance, since values here run from 5e-15 to 5e15 and a fixed one
// would either hide or invent differences. The equality test comes first for identical values such
// as two zeros. An expected 0 is matched by exactly 0 alone, because the tolerance shrinks along
// with the other value.
bool near(double a, double b)
{
    return a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}
} // namespace

// Field kinds are plain integers throughout. As the rows show, 1 is an integer without unit, 2
// frequency, 3 time, 4 time per division, 5 dBm, 6 W, 7 dB, 8 percent, 9 dB per division and 10 W
// per division; 0 shows nothing. Kinds 5, 7 and 9 are logarithmic and take no prefix scaling.
class TstUiDigitInput : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("accepted");
        // The expected value is in the base unit of the kind, so 2.4GHz is 2.4e9. Refused rows
        // carry 0.0 and an empty text as fillers; parse() does not read them.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.4 GHz") << 2 << "2.4GHz" << true << 2.4e9 << "2.400GHz";
        // A typed number above 1000 moves to the next larger unit, so 2400MHz is shown as
        // 2.400GHz. The limit itself does not move, as the next row shows with exactly 1000.
        QTest::newRow("2400 MHz re-expressed") << 2 << "2400MHz" << true << 2.4e9 << "2.400GHz";
        QTest::newRow("1000 MHz stays (not above 1000)") << 2 << "1000MHz" << true << 1e9 << "1000.000MHz";
        QTest::newRow("5 Hz without unit") << 2 << "5" << true << 5.0 << "5.000";
        QTest::newRow("kHz") << 2 << "12.5kHz" << true << 12.5e3 << "12.500kHz";
        QTest::newRow("THz") << 2 << "1THz" << true << 1e12 << "1.000THz";
        // The unit is recognised without regard to case for frequency, but the text keeps it as
        // typed.
        QTest::newRow("lower case unit") << 2 << "3ghz" << true << 3e9 << "3.000ghz";
        // For power the case of the prefix decides: M is 1e6 and m is 1e-3. Matching units without
        // regard to case here would make this row and the next one the same.
        QTest::newRow("5 MW") << 6 << "5MW" << true << 5e6 << "5.000MW";
        QTest::newRow("5 mW") << 6 << "5mW" << true << 5e-3 << "5.000mW";
        QTest::newRow("5 fW") << 6 << "5fW" << true << 5e-15 << "5.000fW";
        QTest::newRow("W base") << 6 << "2W" << true << 2.0 << "2.000W";
        QTest::newRow("3000 mW to W") << 6 << "3000mW" << true << 3.0 << "3.000W";
        QTest::newRow("percent") << 8 << "50%" << true << 50.0 << "50.000%";
        QTest::newRow("milli percent") << 8 << "5m%" << true << 5e-3 << "5.000m%";
        QTest::newRow("W/div") << 10 << "2uW/div" << true << 2e-6 << "2.000uW/div";
        QTest::newRow("-20 dBm") << 5 << "-20dBm" << true << -20.0 << "-20.000dBm";
        QTest::newRow("dB") << 7 << "3dB" << true << 3.0 << "3.000dB";
        QTest::newRow("dB/div") << 9 << "10dB/div" << true << 10.0 << "10.000dB/div";
        QTest::newRow("time ms") << 3 << "5ms" << true << 5e-3 << "5.000ms";
        // Above 1000 in a small unit: 1500 ns is 1.5e-6 s and is shown as 1.500us.
        QTest::newRow("time 1500 ns") << 3 << "1500ns" << true << 1.5e-6 << "1.500us";
        QTest::newRow("time/div") << 4 << "2us/div" << true << 2e-6 << "2.000us/div";
        QTest::newRow("negative never re-expressed") << 2 << "-2400MHz" << true << -2.4e9 << "-2400.000MHz";
        QTest::newRow("integer") << 1 << "42" << true << 42.0 << "42.000";
        // An entry with no digits counts as zero instead of being refused. The unit, if typed, is
        // kept, as the next two rows show.
        QTest::newRow("empty gives 0") << 2 << "" << true << 0.0 << "0.000";
        QTest::newRow("lone sign gives 0") << 5 << "-dBm" << true << 0.0 << "0.000dBm";
        QTest::newRow("lone point gives 0") << 6 << ".W" << true << 0.0 << "0.000W";
        QTest::newRow("comma as decimal mark") << 2 << "1,5GHz" << true << 1.5e9 << "1.500GHz";
        QTest::newRow("beyond named units keeps typed form")
            << 2 << "5000THz" << true << 5e15 << "5000.000THz";
        // Refused: the field keeps its text and value.
        QTest::newRow("two points") << 2 << "1.2.3GHz" << false << 0.0 << "";
        QTest::newRow("two minus signs") << 5 << "--3dBm" << false << 0.0 << "";
        QTest::newRow("point and comma") << 2 << "1,2.3GHz" << false << 0.0 << "";
        QTest::newRow("minus inside the number") << 2 << "5-3GHz" << false << 0.0 << "";
        QTest::newRow("exponent text") << 2 << "1e999" << false << 0.0 << "";
        QTest::newRow("nan") << 6 << "nan" << false << 0.0 << "";
        QTest::newRow("inf") << 3 << "inf" << false << 0.0 << "";
        QTest::newRow("unit of another kind") << 5 << "-20dB" << false << 0.0 << "";
        QTest::newRow("frequency unit on power") << 6 << "5MHz" << false << 0.0 << "";
        QTest::newRow("unknown unit on time") << 3 << "5xs" << false << 0.0 << "";
        QTest::newRow("unit on integer") << 1 << "5Hz" << false << 0.0 << "";
        // 400 nines exceed the range of a double. The entry must be refused, so that no infinity
        // is stored in the field.
        QTest::newRow("overflowing digits") << 2 << QString(400, QChar('9')) + "GHz" << false << 0.0 << "";
    }
    void parse()
    {
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(bool, accepted);
        QFETCH(double, value);
        QFETCH(QString, text);
        CDigitalInput f(kind);
        // A marker text that no keypad entry produces. If it is still there afterwards, the
        // refused input has not touched the field.
        f.setText("previous");
        // Created after the marker is set, so that change is not counted.
        QSignalSpy spy(&f, &QLineEdit::textChanged);
        const int status = f.applyKeypadInput(input);
        QCOMPARE(status == 0, accepted);
        if (accepted) {
            // 17 significant digits identify a double exactly, so a failure message shows even the
            // last-bit difference.
            QVERIFY2(near(f.value(), value), qPrintable(QString::number(f.value(), 'g', 17)));
            QCOMPARE(f.text(), text);
            // The text must be set in one go. A second signal would mean listeners saw an
            // intermediate text.
            QCOMPARE(spy.count(), 1);
        } else {
            // setText() above changes the display alone, so the value is still the initial 0.
            QCOMPARE(f.value(), 0.0);
            QCOMPARE(f.text(), QString("previous"));
            QCOMPARE(spy.count(), 0);
        }
    }

    // Every unit of every kind scales by its prefix: 1 unit = 1000^-(prefix index).
    void everyUnitScales_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("factor");
        // The kinds with units start at 2, so the row in the keypad's unit table is kind - 2.
        for (int kind = 2; kind <= 10; ++kind) {
            // Column of the unit without prefix. Columns to its left are larger units and those to
            // its right smaller ones, with a factor of 1000 per step.
            const int base = CVirtualDigitKeyBoard::baseUnitColumn(kind);
            for (int c = 0; c < CVirtualDigitKeyBoard::UnitColumns; ++c) {
                const QString unit = CVirtualDigitKeyBoard::unitText(kind - 2, c);
                // An empty cell means that the kind has no unit in this column, so no row is made
                // for it.
                if (unit.isEmpty())
                    continue;
                // Logarithmic kinds take the number as it is.
                const bool log = kind == 5 || kind == 7 || kind == 9;
                // One column left of the base gives 1000 and one column right gives 0.001.
                const double factor = log ? 1.0 : std::pow(1000.0, base - c);
                QTest::newRow(qPrintable(QString("kind %1 %2").arg(kind).arg(unit)))
                    << kind << unit << factor;
            }
        }
    }
    void everyUnitScales()
    {
        QFETCH(int, kind);
        QFETCH(QString, unit);
        QFETCH(double, factor);
        CDigitalInput f(kind);
        // 1.5 lies below the limit of 1000, so the entry is not moved to another unit and the
        // typed caption can be compared directly.
        QCOMPARE(f.applyKeypadInput("1.5" + unit), 0);
        QVERIFY2(near(f.value(), 1.5 * factor), qPrintable(QString::number(f.value(), 'g', 17)));
        QCOMPARE(f.text(), "1.500" + unit);
        // Shown again through the prefix index, the same caption comes back.
        if (kind != 5 && kind != 7 && kind != 9) {
            // The table column minus the base column gives the signed prefix index that setValue()
            // expects. Larger units are negative: GHz is -3 and mW is +1.
            const int index = CVirtualDigitKeyBoard::unitIndex(unit, kind - 2) -
                              CVirtualDigitKeyBoard::baseUnitColumn(kind);
            f.setValue(1.5, index);
            QCOMPARE(f.text(), "1.500" + unit);
        }
    }

    void refusedKeepsEarlierValue()
    {
        CDigitalInput f(2);
        QCOMPARE(f.applyKeypadInput("2.4GHz"), 0);
        // Unlike the refusals in parse(), this one follows an accepted entry, so it shows that the
        // earlier value survives and is not reset to 0.
        QVERIFY(f.applyKeypadInput("1.2.3GHz") != 0);
        QCOMPARE(f.value(), 2.4e9);
        QCOMPARE(f.text(), QString("2.400GHz"));
    }

    // A second point or minus sign is dropped silently, as a slip of the finger; a unit
    // or number the field cannot take says so next to the field.
    void refusalMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("message");
        QTest::newRow("two points: silent") << 2 << "1.2.3GHz" << false;
        QTest::newRow("two minus signs: silent") << 5 << "--3dBm" << false;
        QTest::newRow("unit of another kind: told") << 6 << "5MHz" << true;
        QTest::newRow("no number: told") << 6 << "nan" << true;
    }
    void refusalMessage()
    {
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(bool, message);
        QWidget host;
        auto* f = new CDigitalInput(kind, &host);
        f->setFocusPolicy(Qt::NoFocus); // no keypad here
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The tooltip is shared by the whole application, so one left by an earlier row could be
        // taken for this row's message. Hiding may be delayed, hence the wait on the next line.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // Refused in all rows; the rows differ in whether the user is told.
        QVERIFY(f->applyKeypadInput(input) != 0);
        QCOMPARE(QToolTip::isVisible(), message);
        if (message)
            QVERIFY(QToolTip::text().contains(input));
        QToolTip::hideText();
    }

    void showOperations_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("op"); // 0 setValue, 1 setValueDecimals(…, 2), 2 setValueAsKind(…, otherKind)
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("otherKind");
        QTest::addColumn<QString>("text");
        // The number that value() must return afterwards. For kinds with units the show operations
        // change the text alone, so it stays 0.0; the integer kind stores what it is given.
        QTest::addColumn<double>("stored");
        QTest::newRow("frequency GHz") << 2 << 0 << 2.5 << -3 << 0 << "2.500GHz" << 0.0;
        QTest::newRow("frequency Hz") << 2 << 0 << 7.0 << 0 << 0 << "7.000Hz" << 0.0;
        // Index -4 is THz, the largest named unit. At -5 the number appears without a caption.
        QTest::newRow("frequency beyond THz: no caption") << 2 << 0 << 7.0 << -5 << 0 << "7.000" << 0.0;
        QTest::newRow("power mW") << 6 << 0 << 1.0 << 1 << 0 << "1.000mW" << 0.0;
        QTest::newRow("time us") << 3 << 0 << 4.0 << 2 << 0 << "4.000us" << 0.0;
        QTest::newRow("dBm") << 5 << 0 << -3.5 << 0 << 0 << "-3.500dBm" << 0.0;
        // The text drops the fraction, while value() keeps 42.9. The unit index 5 has no effect on
        // an integer field.
        QTest::newRow("integer stores") << 1 << 0 << 42.9 << 5 << 0 << "42" << 42.9;
        QTest::newRow("integer negative") << 1 << 0 << -7.9 << 0 << 0 << "-7" << -7.9;
        // Cutting -0.5 to a whole number gives negative zero, which must be shown as a plain 0.
        QTest::newRow("integer small negative: no minus zero") << 1 << 0 << -0.5 << 0 << 0 << "0" << -0.5;
        // 1e20 does not fit in a 64-bit integer, so the text must not be made by converting to
        // one.
        QTest::newRow("integer beyond 64 bits")
            << 1 << 0 << 1e20 << 0 << 0 << "100000000000000000000" << 1e20;
        QTest::newRow("kind 0 shows nothing") << 0 << 0 << 5.0 << 0 << 0 << "" << 0.0;
        QTest::newRow("decimals") << 5 << 1 << -3.456 << 0 << 0 << "-3.46dBm" << 0.0;
        QTest::newRow("decimals, integer") << 1 << 1 << 12.0 << 0 << 0 << "12" << 12.0;
        // The caption comes from the other kind and the number is not converted: 1.0 with index 1
        // of kind 6 is shown as 1.000mW on a dBm field.
        QTest::newRow("W value on dBm field") << 5 << 2 << 1.0 << 1 << 6 << "1.000mW" << 0.0;
        QTest::newRow("dBm value on W field") << 6 << 2 << -20.0 << 0 << 5 << "-20.000dBm" << 0.0;
        QTest::newRow("percent on dB field") << 7 << 2 << 50.0 << 0 << 8 << "50.000%" << 0.0;
        // On a frequency field the other kind is ignored, so index -2 still gives MHz.
        QTest::newRow("as-kind on frequency field") << 2 << 2 << 3.0 << -2 << 6 << "3.000MHz" << 0.0;
    }
    void showOperations()
    {
        QFETCH(int, kind);
        QFETCH(int, op);
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(int, otherKind);
        QFETCH(QString, text);
        QFETCH(double, stored);
        CDigitalInput f(kind);
        if (op == 0)
            f.setValue(value, unit);
        else if (op == 1)
            f.setValueDecimals(value, unit, 2);
        else
            f.setValueAsKind(value, unit, otherKind);
        QCOMPARE(f.text(), text);
        QCOMPARE(f.value(), stored);
        // The limits are applied while the number is still a double, because converting 1e20
        // straight to int is undefined. Within the range the cast cuts the fraction, so 42.9 gives
        // 42.
        if (kind == 1) // intValue saturates beyond the int range
            QCOMPARE(f.intValue(), int(qBound(double(INT32_MIN), stored, double(INT32_MAX))));
    }

    void decimalsKept()
    {
        CDigitalInput f(2);
        f.setValueDecimals(1.5, -3, 1);
        QCOMPARE(f.text(), QString("1.5GHz"));
        // The single decimal set by setValueDecimals() stays in force for later calls of
        // setValue().
        f.setValue(2.25, -2);
        // 2.25 lies exactly between two one-decimal results. The expected text is built with Qt's
        // own formatting, so the test does not depend on which way such a tie is rounded.
        QCOMPARE(f.text(), QString("2.3MHz").replace("2.3", QString::number(2.25, 'f', 1)));
        CDigitalInput i(1);
        i.setValueDecimals(3, 0, 4);
        // An integer field keeps 0 decimals even though 4 were asked for.
        QCOMPARE(i.decimals(), 0);
    }

    void switchKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kindAfter");
        // dBm counts from 1 mW, so 0 dBm is 1e-3 W, and 30 dBm is a thousand times that, 1 W.
        QTest::newRow("0 dBm to W") << 5 << "0dBm" << 6 << 1e-3 << "1.000mW" << 6;
        QTest::newRow("30 dBm to W") << 5 << "30dBm" << 6 << 1.0 << "1.000W" << 6;
        QTest::newRow("1 mW to dBm") << 6 << "1mW" << 5 << 0.0 << "0.000dBm" << 5;
        // The logarithm needs a positive number, so the sign is dropped: -1mW converts like 1mW
        // and gives 0 dBm.
        QTest::newRow("negative W to dBm uses magnitude") << 6 << "-1mW" << 5 << 0.0 << "0.000dBm" << 5;
        // Zero has no logarithm. The result is set to the floor of -999 instead of minus infinity.
        QTest::newRow("0 W to dBm floor") << 6 << "0W" << 5 << -999.0 << "-999.000dBm" << 5;
        // 10 dB is a factor of 10, which is 1000 percent. A converted value of 1000 is shown with
        // the next prefix, whereas a typed 1000MHz keeps its unit.
        QTest::newRow("10 dB to %") << 7 << "10dB" << 8 << 1000.0 << "1.000k%" << 8;
        QTest::newRow("100 % to dB") << 8 << "100%" << 7 << 0.0 << "0.000dB" << 7;
        QTest::newRow("0 % to dB floor") << 8 << "0%" << 7 << -999.0 << "-999.000dB" << 7;
        QTest::newRow("dB/div to W/div") << 9 << "0dB/div" << 10 << 1e-3 << "1.000mW/div" << 10;
        // Conversion works within the pairs 5 and 6, 7 and 8, 9 and 10. Other targets leave kind,
        // value and text as they were.
        QTest::newRow("5 to 8 refused") << 5 << "0dBm" << 8 << 0.0 << "0.000dBm" << 5;
        QTest::newRow("6 to 7 across pairs refused") << 6 << "1W" << 7 << 1.0 << "1.000W" << 6;
        QTest::newRow("8 to 9 across pairs refused") << 8 << "5%" << 9 << 5.0 << "5.000%" << 8;
        QTest::newRow("2 to 3 refused") << 2 << "1GHz" << 3 << 1e9 << "1.000GHz" << 2;
        QTest::newRow("same kind refused") << 5 << "3dBm" << 5 << 3.0 << "3.000dBm" << 5;
    }
    void switchKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, entry);
        QFETCH(int, to);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(int, kindAfter);
        CDigitalInput f(kind);
        QCOMPARE(f.applyKeypadInput(entry), 0);
        f.switchKind(to);
        QCOMPARE(f.kind(), kindAfter);
        // The tolerance is absolute below 1 and relative above it. near() would not do here,
        // because a logarithm expected to be 0 may come out as a tiny remainder.
        QVERIFY2(std::fabs(f.value() - value) < 1e-9 * std::max(1.0, std::fabs(value)),
                 qPrintable(QString::number(f.value(), 'g', 17)));
        QCOMPARE(f.text(), text);
    }

    void switchBackAndForth()
    {
        CDigitalInput f(5);
        QCOMPARE(f.applyKeypadInput("0dBm"), 0);
        f.switchKind(6);
        QCOMPARE(f.text(), QString("1.000mW"));
        f.switchKind(5);
        // Going to W and back passes through a power and a logarithm, so a small rounding
        // remainder is allowed in the value, but it must not show in the text.
        QVERIFY(std::fabs(f.value()) < 1e-9);
        QCOMPARE(f.text(), QString("0.000dBm"));
    }

    void rangeHint_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("hint");
        QTest::newRow("dBm, 2 decimals") << 5 << 2 << -50.0 << 20.0 << "-50.00dBm~\n20.00dBm";
        QTest::newRow("integer") << 1 << 3 << 1.0 << 1000.0 << "1~\n1000";
        QTest::newRow("integer, limits beyond 64 bits")
            << 1 << 3 << -1e19 << 1e19 << "-10000000000000000000~\n10000000000000000000";
        // Each limit gets the unit that suits its own size, so one hint can mix MHz and GHz.
        QTest::newRow("frequency") << 2 << 3 << 10e6 << 18e9 << "10.000MHz~\n18.000GHz";
        QTest::newRow("power") << 6 << 3 << 1e-9 << 0.1 << "1.000nW~\n100.000mW";
        QTest::newRow("time") << 3 << 3 << 1e-6 << 2.0 << "1.000us~\n2.000s";
        QTest::newRow("dB/div") << 9 << 1 << 0.1 << 50.0 << "0.1dB/div~\n50.0dB/div";
        // Without a usable kind both limits come out empty and just the separator remains.
        QTest::newRow("kind 0") << 0 << 3 << 1.0 << 2.0 << "~\n";
    }
    void rangeHint()
    {
        QFETCH(int, kind);
        QFETCH(int, decimals);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, hint);
        CDigitalInput f(kind);
        // 3 is the default number of decimals. Other counts are set through setValueDecimals(),
        // whose value of 0 plays no part in the hint.
        if (decimals != 3)
            f.setValueDecimals(0, 0, decimals);
        f.setRange(min, max);
        QCOMPARE(f.rangeHint(), hint);
        // The same limits passed as a record must give the same hint as the two separate numbers.
        SRange<double> rd{min, max, min};
        f.setRange(rd);
        QCOMPARE(f.rangeHint(), hint);
    }

    void rangeFromIntegerRecord()
    {
        CDigitalInput f(1);
        // Uses the integer form of the record; the third member, 5, does not appear in the hint.
        SRange<int> r{1, 1000, 5};
        f.setRange(r);
        QCOMPARE(f.rangeHint(), QString("1~\n1000"));
    }

    void construction()
    {
        CDigitalInput f(2);
        QCOMPARE(f.minimumWidth(), 150);
        QCOMPARE(f.maximumWidth(), 200);
        QVERIFY(f.alignment() & Qt::AlignRight);
        QVERIFY(!f.testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(f.decimals(), 3);
        QCOMPARE(f.value(), 0.0);
        // No keypad exists until the field is asked to open one.
        QVERIFY(!f.keyBoard());
    }

    // Focus opens the keypad with the field's text and range; the entry comes back,
    // and the focus returning from the closed keypad does not open a second one.
    void focusOpensKeypadAndReturns()
    {
        QWidget win;
        auto* lay = new QVBoxLayout(&win);
        auto* other = new QLineEdit(&win);
        auto* field = new CDigitalInput(2, &win);
        lay->addWidget(other);
        lay->addWidget(field);
        field->setRange(1e6, 6e9);
        // Sets the text to 1.000GHz, which the keypad is expected to start from. value() is still
        // 0 at this point.
        field->setValue(1.0, -3);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QApplication::setActiveWindow(&win);
        // The focus must start elsewhere, or the later setFocus() on the field would be no focus
        // change and would open nothing.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());

        int opened = 0;
        QString seenText;
        QString seenUnit;
        bool secondWhileOpen = false;
        // A std::function, because the lambda has to name itself: it looks for the open keypad
        // and, if there is none yet, tries again after 10 ms.
        std::function<void()> drive = [&]() {
            auto* kb = qobject_cast<CVirtualDigitKeyBoard*>(QApplication::activeModalWidget());
            if (!kb) {
                QTimer::singleShot(10, drive);
                return;
            }
            ++opened;
            seenText = kb->inputText();
            seenUnit = kb->unitText();
            // Focus coming back to the field while its keypad is open: no second one.
            QFocusEvent fe(QEvent::FocusIn, Qt::OtherFocusReason);
            // sendEvent() delivers the event before it returns, so the count below already
            // reflects the field's reaction.
            QApplication::sendEvent(field, &fe);
            int keypads = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<CVirtualDigitKeyBoard*>(w))
                    ++keypads;
            secondWhileOpen = keypads > 1;
            // The clicks enter 2400. They replace the preset 1.000 and do not extend it, as the
            // final value of 2.4e9 shows.
            for (const char* k : {"m_pQPBtn2", "m_pQPBtn4", "m_pQPBtn0", "m_pQPBtn0"})
                kb->findChild<QPushButton*>(k)->click();
            // The unit button also finishes the entry, so no OK click is needed. 2400 MHz then
            // comes back as 2.400GHz.
            kb->findChild<QPushButton*>("m_pQPBtnU2")->click(); // MHz
        };
        // Must be queued before setFocus(), which does not return until the keypad has closed.
        // Queued afterwards, it would leave the test waiting for input.
        QTimer::singleShot(0, drive);
        field->setFocus(Qt::MouseFocusReason);
        // exec() returned: the keypad is gone and the entry was taken.
        QCOMPARE(opened, 1);
        QVERIFY(!secondWhileOpen);
        QCOMPARE(seenText, QString("1.000"));
        QCOMPARE(seenUnit, QString("GHz"));
        // Polled, because the pointer may be cleared only after pending events have run.
        QTRY_VERIFY(!field->keyBoard());
        QCOMPARE(field->value(), 2.4e9);
        QCOMPARE(field->text(), QString("2.400GHz"));

        // The window's focus coming back afterwards does not reopen the keypad.
        bool reopened = false;
        // Looks for an open keypad every 10 ms, records it and closes it. Closing matters as much
        // as recording, since an open modal keypad would otherwise block the test.
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&]() {
            if (auto* kb = qobject_cast<CVirtualDigitKeyBoard*>(QApplication::activeModalWidget())) {
                reopened = true;
                kb->reject();
            }
        });
        watchdog.start(10);
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(field, &back);
        // Leaves time for about ten checks by the watchdog before the keypad counts as not opened.
        QTest::qWait(100);
        QVERIFY(!reopened);
        // A new touch on the field opens it again.
        QApplication::setActiveWindow(&win);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // Here the keypad is expected. The watchdog must still be running, because its reject() is
        // what lets setFocus() return.
        field->setFocus(Qt::MouseFocusReason);
        QVERIFY(reopened);
        watchdog.stop();
    }

    // A field first in its window's focus chain takes the focus when the window
    // becomes active: that is no request for the keypad.
    void windowActivationOpensNoKeypad()
    {
        QWidget win;
        auto* lay = new QVBoxLayout(&win);
        // Created before the line edit below, which puts the field first in the focus chain.
        auto* field = new CDigitalInput(2, &win);
        lay->addWidget(field);
        lay->addWidget(new QLineEdit(&win));
        bool opened = false;
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&]() {
            if (auto* kb = qobject_cast<CVirtualDigitKeyBoard*>(QApplication::activeModalWidget())) {
                opened = true;
                kb->reject();
            }
        });
        // Started before the window is shown, so a keypad opened during show() or activation is
        // caught as well.
        watchdog.start(10);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QApplication::setActiveWindow(&win);
        QTest::qWait(100);
        QVERIFY(!opened);
        QVERIFY(!field->keyBoard());
    }

    void cancelKeepsValue()
    {
        QWidget win;
        auto* lay = new QVBoxLayout(&win);
        auto* first = new QLineEdit(&win);
        auto* field = new CDigitalInput(5, &win);
        lay->addWidget(first);
        lay->addWidget(field);
        // Gives the field a value as well as a text, so both can be checked after the cancel.
        QCOMPARE(field->applyKeypadInput("-10dBm"), 0);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QApplication::setActiveWindow(&win);
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        std::function<void()> drive = [&]() {
            auto* kb = qobject_cast<CVirtualDigitKeyBoard*>(QApplication::activeModalWidget());
            if (!kb) {
                QTimer::singleShot(10, drive);
                return;
            }
            // A digit is typed before the cancel, so the keypad holds something other than the
            // field's text and taking it over by mistake would be seen.
            kb->findChild<QPushButton*>("m_pQPBtn7")->click();
            kb->findChild<QPushButton*>("m_pQPBtnCancel")->click();
        };
        QTimer::singleShot(0, drive);
        // Returns once the queued clicks have cancelled the keypad, so the comparisons below see
        // the final state.
        field->setFocus(Qt::MouseFocusReason);
        QCOMPARE(field->value(), -10.0);
        QCOMPARE(field->text(), QString("-10.000dBm"));
        QTRY_VERIFY(!field->keyBoard());
    }
};

// Creates the application object, without which no widget can be built, and runs the slots above.
QTEST_MAIN(TstUiDigitInput)
#include "tst_ui_digitinput.moc"
