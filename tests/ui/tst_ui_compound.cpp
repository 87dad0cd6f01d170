// Compound input controls: unit entry display and read-back, the signal-once rule
// of programmatic setters, the button row's ids, the combo row's names, and wheel
// safety of the inner boxes.

#include "CTvPmDBLSpin.h"
#include "CTvPmMultiCmb.h"
#include "CTvPmRadioBtn.h"
#include "WheelHelper.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Units run from largest to smallest, each a thousandth of the one before. With the base unit at
// index 4, GHz at index 1 stands for 1000^(4-1) = 1e9.
const QStringList kFreq = {"THz", "GHz", "MHz", "kHz", "Hz"};
const QStringList kPower = {"MW", "kW", "W", "mW", "uW", "nW", "pW", "fW"};

void fill(CTvPmDBLSpin& s, const QStringList& units, int offset)
{
    s.addUnits(units);
    s.m_iUnitOffset = offset;
    s.setRange(0, 1000);
}
} // namespace

class TstUiCompound : public QObject
{
    Q_OBJECT
private slots:
    void spinShowsValue_data()
    {
        QTest::addColumn<bool>("power");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("mantissa");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("readBack");
        // Zero has no magnitude to pick a unit from. Power shows it two places below the base, 2 +
        // 2 = 4, which is uW. For frequency 4 + 2 = 6 would lie past the list, so the last entry,
        // Hz, is used.
        QTest::newRow("zero power: micro") << true << 0.0 << 0.0 << "uW" << 0.0;
        QTest::newRow("zero frequency: clamped to Hz") << false << 0.0 << 0.0 << "Hz" << 0.0;
        QTest::newRow("2.5 GHz") << false << 2.5e9 << 2.5 << "GHz" << 2.5e9;
        QTest::newRow("below smallest unit") << false << 0.5 << 0.5 << "Hz" << 0.5;
        // 5e15 W would be 5e9 MW, and no larger unit exists. The number stops at 999.999, so the
        // value reads back as 999.999e6, while the signal still carries the 5e15 that was set.
        QTest::newRow("beyond largest unit: spin clamps") << true << 5e15 << 999.999 << "MW" << 999.999e6;
        QTest::newRow("1 mW") << true << 1e-3 << 1.0 << "mW" << 1e-3;
        QTest::newRow("12.345 uW") << true << 12.345e-6 << 12.345 << "uW" << 12.345e-6;
        // 100 x 1e-6 is 9.999999999999999e-05 in doubles.
        QTest::newRow("100 uW: read as shown") << true << 100e-6 << 100.0 << "uW" << 100e-6;
        // Unlike a plain zero, which shows uW, a value that is not finite falls back to 0 in the
        // base unit itself.
        QTest::newRow("not a number: 0 at base unit") << true << qQNaN() << 0.0 << "W" << 0.0;
        QTest::newRow("infinity: 0 at base unit") << false << qInf() << 0.0 << "Hz" << 0.0;
    }
    void spinShowsValue()
    {
        QFETCH(bool, power);
        QFETCH(double, value);
        QFETCH(double, mantissa);
        QFETCH(QString, unit);
        QFETCH(double, readBack);
        CTvPmDBLSpin s;
        if (power)
            fill(s, kPower, 2);
        else
            fill(s, kFreq, 4);
        // Connected after fill(), because filling the unit list and setting the range can emit on
        // their own.
        QSignalSpy spy(&s, &CTvPmDBLSpin::signal_valueChanged);
        s.setValue(value);
        QCOMPARE(s.m_pQDSpin->value(), mantissa);
        QCOMPARE(s.m_pQCmbUnit->currentText(), unit);
        // The tolerance is relative, so for a read-back of 0 it is 0 as well and the value must
        // match exactly.
        QVERIFY(qAbs(s.value() - readBack) <= qAbs(readBack) * 1e-9);
        // Exactly as shown, without the unit scaling's noise in the last bits.
        QVERIFY2(s.value() == readBack, qPrintable(QString::number(s.value(), 'g', 17)));
        // Exactly one emission, with the value as given.
        QCOMPARE(spy.count(), 1);
        const double emitted = spy.at(0).at(0).toDouble();
        // NaN compares unequal even to itself, so that row needs the second test.
        QVERIFY(emitted == value || (qIsNaN(value) && qIsNaN(emitted)));
    }

    void spinSameValueEmitsOnce()
    {
        CTvPmDBLSpin s;
        fill(s, kFreq, 4);
        s.setValue(1e6);
        QSignalSpy spy(&s, &CTvPmDBLSpin::signal_valueChanged);
        // Nothing changes in the inner boxes this time, yet the setter must still emit: one signal
        // per call, not one per change.
        s.setValue(1e6);
        QCOMPARE(spy.count(), 1);
        // Goes from 1 MHz to 2 GHz. Both inner boxes change, and their two notifications must not
        // show through as two signals.
        s.setValue(2e9); // changes both mantissa and unit: still once
        QCOMPARE(spy.count(), 2);
    }

    void spinUserChangesEmit()
    {
        CTvPmDBLSpin s;
        fill(s, kFreq, 4);
        s.setValue(10e6);
        QSignalSpy spy(&s, &CTvPmDBLSpin::signal_valueChanged);
        // Picking another unit keeps the mantissa: 10 MHz becomes 10 GHz.
        s.m_pQCmbUnit->setCurrentIndex(1);
        // Index 1 is GHz. The user's choice changes the value by a factor of 1000 and is reported
        // once, with the new value.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), 10e9);
        s.m_pQDSpin->setValue(20);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toDouble(), 20e9);
    }

    // One caption and a range that is not the engineering one: the number is taken as it stands,
    // negative values included, and the unit list is disabled because it offers no choice.
    void spinSingleUnit()
    {
        CTvPmDBLSpin s;
        s.addUnit("dBm");
        s.m_pQDSpin->setDecimals(2);
        s.setRange(-999.99, 999.99);
        QVERIFY(!s.m_pQCmbUnit->isEnabled());
        QSignalSpy spy(&s, &CTvPmDBLSpin::signal_valueChanged);
        s.setValue(-23.45);
        QCOMPARE(s.m_pQDSpin->value(), -23.45);
        QCOMPARE(s.value(), -23.45);
        QCOMPARE(spy.count(), 1);
        // Setting a value must not switch the list back on.
        QVERIFY(!s.m_pQCmbUnit->isEnabled());
    }

    // At most one caption: the spin box holds the value itself, whatever the list's
    // current position (none at all for an entry without captions).
    void spinPlainNumber_data()
    {
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("offset");
        QTest::newRow("no caption") << QStringList() << 0;
        // An offset without units to match must not scale anything: 5 has to read back as 5.
        QTest::newRow("no caption, offset set") << QStringList() << 2;
        QTest::newRow("one caption") << QStringList{"dB"} << 0;
        QTest::newRow("one caption, offset set") << QStringList{"dB"} << 1;
    }
    void spinPlainNumber()
    {
        QFETCH(QStringList, units);
        QFETCH(int, offset);
        CTvPmDBLSpin s;
        s.addUnits(units);
        s.m_iUnitOffset = offset;
        s.setRange(-100, 100);
        QSignalSpy spy(&s, &CTvPmDBLSpin::signal_valueChanged);
        s.setValue(5);
        QCOMPARE(s.value(), 5.0);
        s.m_pQDSpin->setValue(6); // as the user would
        // One signal from setValue(5) and one from the change made directly in the box.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toDouble(), 6.0);
        QCOMPARE(s.value(), 6.0);
    }

    // Changes to the unit list are not muted the way setValue mutes the inner boxes: each move of
    // the list's index is passed on as a signal.
    void spinRefillEmits()
    {
        CTvPmDBLSpin s;
        fill(s, kFreq, 4);
        QSignalSpy spy(&s, &CTvPmDBLSpin::signal_valueChanged);
        s.clearUnits();  // index to -1
        s.addUnit("Hz"); // index to 0
        QCOMPARE(spy.count(), 2);
    }

    void spinRangeClampEmits()
    {
        CTvPmDBLSpin s;
        s.addUnit("dB");
        s.setRange(-100, 100);
        s.setValue(50);
        QSignalSpy spy(&s, &CTvPmDBLSpin::signal_valueChanged);
        // Narrowing the range pulls the value from 50 down to 10. The owner learns of it through
        // the signal, since nobody called setValue.
        s.setRange(-10, 10);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), 10.0);
    }

    // A maximum of 1000 selects the engineering mode, with limits of 999.999 whatever the exact
    // minimum; any negative minimum opens the full negative side, so -5 becomes -999.999. Other
    // ranges are used as given.
    void spinRangeModes_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("spinMin");
        QTest::addColumn<double>("spinMax");
        QTest::addColumn<bool>("unitEnabled");
        QTest::newRow("engineering, positive") << 5 << 0.0 << 1000.0 << 0.0 << 999.999 << true;
        QTest::newRow("engineering, signed") << 5 << -5.0 << 1000.0 << -999.999 << 999.999 << true;
        // In the engineering mode the list stays enabled even with a single unit. Only a plain
        // range with one unit disables it, as two rows further down.
        QTest::newRow("engineering, one unit") << 1 << 0.0 << 1000.0 << 0.0 << 999.999 << true;
        QTest::newRow("plain, several units") << 5 << -20.0 << 30.0 << -20.0 << 30.0 << true;
        QTest::newRow("plain, one unit") << 1 << -20.0 << 30.0 << -20.0 << 30.0 << false;
        // Lies just above the limit named in the row, so it is taken as a plain range and the
        // maximum stays at 1000.002.
        QTest::newRow("just beyond 1000.001") << 5 << 0.0 << 1000.002 << 0.0 << 1000.002 << true;
    }
    void spinRangeModes()
    {
        QFETCH(int, units);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, spinMin);
        QFETCH(double, spinMax);
        QFETCH(bool, unitEnabled);
        CTvPmDBLSpin s;
        s.addUnits(kFreq.mid(0, units));
        s.setRange(min, max);
        QCOMPARE(s.m_pQDSpin->minimum(), spinMin);
        QCOMPARE(s.m_pQDSpin->maximum(), spinMax);
        QCOMPARE(s.m_pQCmbUnit->isEnabled(), unitEnabled);
    }

    void spinReadOnly()
    {
        CTvPmDBLSpin s;
        s.addUnit("dBm");
        s.setRange(-10, 10); // disables the list
        s.setReadOnly(true);
        QVERIFY(s.m_pQDSpin->isReadOnly());
        QVERIFY(!s.m_pQDSpin->isEnabled());
        QVERIFY(!s.m_pQCmbUnit->isEnabled());
        s.setReadOnly(false);
        QVERIFY(!s.m_pQDSpin->isReadOnly());
        QVERIFY(s.m_pQDSpin->isEnabled());
        // Leaving read-only mode enables the list whatever its state before, so the disabling done
        // by setRange above does not survive the round trip.
        QVERIFY(s.m_pQCmbUnit->isEnabled());
    }

    void spinBaseUnitAlias()
    {
        CTvPmDBLSpin s;
        s.addUnits(kPower);
        s.m_iBaseUnit = 2;
        // Both names must reach the same number: writing m_iBaseUnit shows up in m_iUnitOffset, so
        // code may use either.
        QCOMPARE(s.m_iUnitOffset, 2);
        s.setRange(0, 1000);
        s.setValue(3e-3);
        // With W at index 2 as the base, 3e-3 is 3 of the next unit down, mW at index 3.
        QCOMPARE(s.m_pQCmbUnit->currentText(), QString("mW"));
    }

    void wheelSafety_data()
    {
        // Over a spin box's text line the wheel event travels up to the spin box,
        // where the filter meets it: sending it to the box is that last step.
        QTest::addColumn<int>("which"); // 0 spin of the unit entry, 1 its unit list, 2 combo row
        QTest::newRow("unit entry spin") << 0;
        QTest::newRow("unit entry list") << 1;
        QTest::newRow("combo row") << 2;
    }
    void wheelSafety()
    {
        QFETCH(int, which);
        QWidget top;
        auto* lay = new QHBoxLayout(&top);
        // Takes the window's focus, so that the boxes start without it.
        auto* first = new QLineEdit(&top);
        lay->addWidget(first);
        auto* spin = new CTvPmDBLSpin(&top);
        spin->addUnits(kFreq);
        spin->m_iUnitOffset = 4;
        spin->setRange(0, 1000);
        // Shows 5 MHz, at unit index 2, and the combo row below starts at index 1. Both positions
        // leave room for a step upward, so the final check cannot fail at the end of a list.
        spin->setValue(5e6);
        auto* multi = new CTvPmMultiCmb(&top);
        for (int i = 0; i < 4; ++i)
            multi->addItem(0, QString("item %1").arg(i));
        multi->setCurrentIndex(0, 1);
        lay->addWidget(spin);
        lay->addWidget(multi);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QApplication::setActiveWindow(&top);
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());

        QWidget* target = static_cast<QWidget*>(multi->comboBox(0));
        if (which == 0)
            target = spin->m_pQDSpin;
        else if (which == 1)
            target = spin->m_pQCmbUnit;
        QSignalSpy spySpin(spin, &CTvPmDBLSpin::signal_valueChanged);
        QSignalSpy spyMulti(multi, &CTvPmMultiCmb::signal_valueChanged);
        // Gathers the three values a wheel turn could alter, so one comparison also catches a
        // change in a box other than the target.
        auto snapshot = [&]() {
            return QString("%1|%2|%3")
                .arg(spin->m_pQDSpin->value())
                .arg(spin->m_pQCmbUnit->currentIndex())
                .arg(multi->currentIndex(0));
        };
        const QString before = snapshot();
        QVERIFY(!target->hasFocus());
        sendWheel(target);
        QCOMPARE(snapshot(), before);
        // Silence is required as well as unchanged values: a setter that emits without a change
        // would be caught here.
        QCOMPARE(spySpin.count() + spyMulti.count(), 0);

        // With focus the wheel steps as usual.
        target->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(target->hasFocus());
        sendWheel(target);
        QVERIFY(snapshot() != before);
        // The sum over both controls must be 1, so the step is reported once by its own control
        // and not at all by the other.
        QCOMPARE(spySpin.count() + spyMulti.count(), 1);
    }

    // Ids follow the order of adding, counted from 0, and match the positions in the layout. The
    // first and last buttons carry fixed object names, and with nothing checked the value is -1.
    void radioCaptionsAndIds()
    {
        CTvPmRadioBtn r;
        for (const char* c : {"A", "B", "C", "D"})
            r.addButton(c);
        auto* lay = qobject_cast<QHBoxLayout*>(r.layout());
        QVERIFY(lay);
        QStringList order;
        for (int i = 0; i < lay->count(); ++i)
            order << qobject_cast<QPushButton*>(lay->itemAt(i)->widget())->text();
        QCOMPARE(order, QStringList({"A", "B", "C", "D"}));
        for (int id = 0; id < 4; ++id)
            QCOMPARE(r.button(id)->text(), order.at(id));
        QCOMPARE(r.button(0)->objectName(), QString("m_pQPBtnFirst"));
        QCOMPARE(r.button(3)->objectName(), QString("m_pQPBtnLast"));
        QCOMPARE(r.value(), -1);
    }

    void radioSetValue_data()
    {
        QTest::addColumn<QList<int>>("sequence");
        QTest::addColumn<QList<int>>("emitted");
        QTest::addColumn<int>("finalValue");
        QTest::newRow("check C") << QList<int>{2} << QList<int>{2} << 2;
        QTest::newRow("same id again is silent") << QList<int>{2, 2} << QList<int>{2} << 2;
        QTest::newRow("-1 unchecks all") << QList<int>{2, -1} << QList<int>{2, -1} << -1;
        QTest::newRow("-1 when none is silent") << QList<int>{-1} << QList<int>{} << -1;
        // An unknown id is passed on in the signal although no button matches it, and the checked
        // button stays: after 1 and 7, the signals are 1 and 7 but the value is still 1.
        QTest::newRow("unknown id emits, keeps choice") << QList<int>{1, 7} << QList<int>{1, 7} << 1;
        // Only -1 means "uncheck all". Another negative number is treated like any unknown id and
        // leaves the choice alone.
        QTest::newRow("negative unknown id") << QList<int>{0, -5} << QList<int>{0, -5} << 0;
    }
    void radioSetValue()
    {
        QFETCH(QList<int>, sequence);
        QFETCH(QList<int>, emitted);
        QFETCH(int, finalValue);
        CTvPmRadioBtn r;
        for (const char* c : {"A", "B", "C", "D"})
            r.addButton(c);
        QSignalSpy spy(&r, &CTvPmRadioBtn::signal_valueChanged);
        for (int v : sequence)
            r.setValue(v);
        QList<int> got;
        for (const auto& args : spy)
            got << args.at(0).toInt();
        QCOMPARE(got, emitted);
        QCOMPARE(r.value(), finalValue);
    }

    // A click is reported even when the button is already checked, unlike setValue, which is
    // silent for the id already chosen.
    void radioClickRepeats()
    {
        CTvPmRadioBtn r;
        r.addButton("On");
        r.addButton("Off");
        r.show();
        QSignalSpy spy(&r, &CTvPmRadioBtn::signal_valueChanged);
        QTest::mouseClick(r.button(1), Qt::LeftButton);
        QTest::mouseClick(r.button(1), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 1);
        r.setButtonText(1, "Aus");
        QCOMPARE(r.button(1)->text(), QString("Aus"));
        r.setButtonEnabled(0, false);
        QVERIFY(!r.button(0)->isEnabled());
        r.setButtonText(9, "none"); // no such button: nothing
        r.setButtonEnabled(9, false);
    }

    void multiNamesAndBounds()
    {
        CTvPmMultiCmb m;
        // Combo boxes can only be added in sequence, so position 1 is ignored while position 0
        // does not exist.
        m.addItem(1, "skipped"); // no combo 0 yet: nothing
        QCOMPARE(m.count(0), 0);
        m.addItem(0, "a");
        m.addItem(1, "b");
        m.addItem(2, "c");
        QCOMPARE(m.comboBox(0)->objectName(), QString("m_pQCmbFirst"));
        // Only the two ends of the row carry names. The middle box, which was the last one when it
        // was added, must end up without one.
        QCOMPARE(m.comboBox(1)->objectName(), QString());
        QCOMPARE(m.comboBox(2)->objectName(), QString("m_pQCmbLast"));
        QCOMPARE(m.currentIndex(5), -1);
        QCOMPARE(m.currentIndex(-1), -1);
        QCOMPARE(m.count(3), 0);
        // These three calls address boxes that do not exist. They must return without effect, and
        // the test passes by getting through them.
        m.clear(7);
        m.setItemText(9, 0, "x");
        m.setItemEnabled(-1, false);
        m.setItemEnabled(1, false);
        QVERIFY(!m.comboBox(1)->isEnabled());
        // The owner sets stretch factors on the row's layout.
        QCOMPARE(m.m_pLayout, m.layout());
    }

    void multiSetCurrentIndex_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("emissions");
        QTest::newRow("change") << 1 << 2 << 1;
        // The box already stands at 0 after being filled, so nothing changes, yet the setter still
        // reports the call once.
        QTest::newRow("same index still emits") << 1 << 0 << 1;
        // Three items have indexes 0 to 2, so 3 is the first one out of range.
        QTest::newRow("index out of range") << 1 << 3 << 0;
        QTest::newRow("negative index") << 1 << -1 << 0;
        QTest::newRow("combo out of range") << 2 << 0 << 0;
    }
    void multiSetCurrentIndex()
    {
        QFETCH(int, n);
        QFETCH(int, index);
        QFETCH(int, emissions);
        CTvPmMultiCmb m;
        for (const char* c : {"x", "y", "z"})
            m.addItem(0, c);
        for (const char* c : {"p", "q", "r"})
            m.addItem(1, c);
        // Connected after the boxes are filled, so signals from their first entries becoming
        // current are not counted.
        QSignalSpy spy(&m, &CTvPmMultiCmb::signal_valueChanged);
        m.setCurrentIndex(n, index);
        QCOMPARE(spy.count(), emissions);
        if (emissions) {
            QCOMPARE(spy.at(0).at(0).toInt(), n);
            QCOMPARE(spy.at(0).at(1).toInt(), index);
            QCOMPARE(m.currentIndex(n), index);
        }
        // A user pick reports the combo's position.
        spy.clear();
        // Box 0 still stands at 0 here, since the rows address only boxes 1 and 2. The move to 2
        // is a real change and must arrive as the pair (0, 2).
        m.comboBox(0)->setCurrentIndex(2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 0);
        QCOMPARE(spy.at(0).at(1).toInt(), 2);
    }
};

QTEST_MAIN(TstUiCompound)
#include "tst_ui_compound.moc"
