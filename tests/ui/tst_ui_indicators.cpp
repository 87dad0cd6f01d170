// Battery gauge and its poll of the Linux power supply folder (fixtures written to
// a temporary folder), the busy indicator's spokes and timing, and the dock's
// content variants.

#include "CBattery.h"
#include "CBatteryDisp.h"
#include "CTvPmDock.h"
#include "CTvPmOngoing.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One power-supply entry: attribute name -> contents.
using Supply = QMap<QString, QString>;

// Each fixture entry becomes a folder with one small file per attribute, the layout the battery
// reader expects under its root. A failed QVERIFY returns from this helper only, so the calling
// test is marked as failed but still runs on.
void writeSupply(const QString& root, const QString& name, const Supply& attrs)
{
    QDir().mkpath(root + "/" + name);
    for (auto it = attrs.begin(); it != attrs.end(); ++it) {
        QFile f(root + "/" + name + "/" + it.key());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The closing newline copies what the kernel writes, so the reader has to cope with "37\n"
        // and not just "37".
        f.write((it.value() + "\n").toLatin1());
    }
}
} // namespace

// The data tables carry QList<Supply> columns, which QtTest stores by meta-type, so the element
// type has to be declared before the first addColumn.
Q_DECLARE_METATYPE(Supply)

class TstUiIndicators : public QObject
{
    Q_OBJECT
private slots:
    void readPowerStatus_data()
    {
        // The expected flag is 0 with a system battery and 128 without one. A percent of 255 means
        // that no usable charge figure was found.
        QTest::addColumn<QList<Supply>>("supplies");
        QTest::addColumn<int>("acLine");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("percent");
        const Supply ac1{{"type", "Mains"}, {"online", "1"}};
        const Supply ac0{{"type", "Mains"}, {"online", "0"}};
        auto bat = [](const char* cap, const char* status) {
            return Supply{{"type", "Battery"}, {"present", "1"}, {"capacity", cap}, {"status", status}};
        };
        QTest::newRow("desktop, mains only") << QList<Supply>{ac1} << 1 << 128 << 255;
        QTest::newRow("empty folder") << QList<Supply>{} << 1 << 128 << 255;
        QTest::newRow("laptop on mains") << QList<Supply>{ac1, bat("37", "Charging")} << 1 << 0 << 37;
        QTest::newRow("laptop on battery") << QList<Supply>{ac0, bat("15", "Discharging")} << 0 << 0 << 15;
        // With no mains entry the line state has to come from the battery's own status:
        // "Discharging" gives 0, "Full" gives 1 and "Unknown" gives 255.
        QTest::newRow("no mains entry, discharging")
            << QList<Supply>{bat("80", "Discharging")} << 0 << 0 << 80;
        QTest::newRow("no mains entry, full") << QList<Supply>{bat("100", "Full")} << 1 << 0 << 100;
        QTest::newRow("no mains entry, unknown") << QList<Supply>{bat("50", "Unknown")} << 255 << 0 << 50;
        QTest::newRow("capacity unreadable")
            << QList<Supply>{ac0, bat("garbage", "Discharging")} << 0 << 0 << 255;
        // 140 is a valid number but lies above 100, so it ends as 255 just like text that does not
        // parse. The battery itself still counts, hence flag 0.
        QTest::newRow("capacity out of range")
            << QList<Supply>{ac0, bat("140", "Discharging")} << 0 << 0 << 255;
        // (40 + 61) / 2 is 50.5 and 51 is expected, so the mean is rounded; plain integer division
        // would give 50.
        QTest::newRow("two batteries averaged")
            << QList<Supply>{ac0, bat("40", "Discharging"), bat("61", "Discharging")} << 0 << 0 << 51;
        // The scope "Device" marks a battery inside a peripheral. It must be skipped, or its 90
        // would show up as the charge of a desktop machine.
        QTest::newRow("mouse battery is not the system's")
            << QList<Supply>{ac1, Supply{{"type", "Battery"}, {"scope", "Device"}, {"capacity", "90"}}} << 1
            << 128 << 255;
        QTest::newRow("battery slot empty")
            << QList<Supply>{ac1, Supply{{"type", "Battery"}, {"present", "0"}}} << 1 << 128 << 255;
    }
    void readPowerStatus()
    {
        QFETCH(QList<Supply>, supplies);
        QFETCH(int, acLine);
        QFETCH(int, flag);
        QFETCH(int, percent);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folders are named PS0, PS1 and so on, so the reader can tell mains from battery only
        // by the "type" file, not by the folder name.
        for (int i = 0; i < supplies.size(); ++i)
            writeSupply(dir.path(), QString("PS%1").arg(i), supplies.at(i));
        const SPowerStatus s = CBatteryDisp::readPowerStatus(dir.path());
        QCOMPARE(s.iBatteryFlag, flag);
        QCOMPARE(s.iPercent, percent);
        // The line state is compared only when a system battery exists. In the rows with flag 128
        // the acLine column is therefore not checked.
        if (flag != 128)
            QCOMPARE(s.iAcLine, acLine);
    }

    void missingFolderIsUnknown()
    {
        // A folder that cannot be found gives 255, unlike an existing but empty one, which gives
        // 128: "cannot tell" is kept apart from "no battery".
        const SPowerStatus s = CBatteryDisp::readPowerStatus("/nonexistent/power_supply");
        QCOMPARE(s.iBatteryFlag, 255);
    }

    void pollDrivesGauge_data()
    {
        // State is 1 on mains, 0 on battery and -1 without a battery. A negative "shown" tells the
        // test to skip the level, because a running animation may already have moved it.
        QTest::addColumn<QList<Supply>>("supplies");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("animating");
        QTest::addColumn<double>("shown");
        const Supply ac1{{"type", "Mains"}, {"online", "1"}};
        const Supply ac0{{"type", "Mains"}, {"online", "0"}};
        // These batteries have neither "present" nor "status", so a missing "present" must count
        // as fitted. On mains the text gets two leading blanks, which the battery row does not
        // have.
        QTest::newRow("mains 37%") << QList<Supply>{ac1, Supply{{"type", "Battery"}, {"capacity", "37"}}} << 1
                                   << "  37%" << true << -1.0;
        QTest::newRow("battery 15%") << QList<Supply>{ac0, Supply{{"type", "Battery"}, {"capacity", "15"}}}
                                     << 0 << "15%" << false << 15.0;
        QTest::newRow("no battery") << QList<Supply>{ac1} << -1 << "X" << false << 0.0;
    }
    void pollDrivesGauge()
    {
        QFETCH(QList<Supply>, supplies);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(bool, animating);
        QFETCH(double, shown);
        QTemporaryDir dir;
        for (int i = 0; i < supplies.size(); ++i)
            writeSupply(dir.path(), QString("PS%1").arg(i), supplies.at(i));
        CBatteryDisp disp;
        // The root has to be set before AcqAndShow, so that this poll reads the fixtures and not
        // the power supplies of the machine running the test.
        disp.setPowerSupplyRoot(dir.path());
        disp.AcqAndShow();
        CBattery* b = disp.battery();
        QCOMPARE(b->chargeState(), state);
        QCOMPARE(b->text(), text);
        QCOMPARE(b->isAnimating(), animating);
        if (shown >= 0)
            QCOMPARE(b->shownLevel(), shown);
        disp.resize(200, 40);
        QImage img(disp.size(), QImage::Format_ARGB32);
        disp.render(&img); // paints every layer without trouble
    }

    void setValueRefusals_data()
    {
        // A result of 0 means the value was taken over, -1 that it was refused.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("result");
        QTest::newRow("inside") << 50.0 << 0;
        QTest::newRow("upper limit") << 100.0 << 0;
        QTest::newRow("lower limit") << 0.0 << 0;
        QTest::newRow("unknown 255") << 255.0 << -1;
        QTest::newRow("negative") << -1.0 << -1;
        // A new gauge already holds 1.0, so setting 1.0 again changes nothing and is reported as
        // refused.
        QTest::newRow("same as shown") << 1.0 << -1;
        // Every ordered comparison with NaN is false, so a check of the form "below 0 or above
        // 100" would let it through; this row guards against that.
        QTest::newRow("not a number") << qQNaN() << -1;
        QTest::newRow("infinity") << qInf() << -1;
    }
    void setValueRefusals()
    {
        QFETCH(double, value);
        QFETCH(int, result);
        CBattery b;
        QCOMPARE(b.setValue(value), result);
        // A refused value must leave the initial 1.0 untouched.
        QCOMPARE(b.value(), result == 0 ? value : 1.0);
    }

    void animationSweeps()
    {
        // Starting at 99 keeps the test short: at 0.5 per step the fill passes 100 on the third
        // step (99.5, 100, 100.5).
        CBattery b;
        b.setStatus(0, 99.0);
        QCOMPARE(b.shownLevel(), 99.0);
        QVERIFY(!b.isAnimating());
        b.setStatus(1, 99.0);
        QVERIFY(b.isAnimating());
        QCOMPARE(b.text(), QString("  99%"));
        // The fill rises by 0.5 per step and, once past 100, starts again at 21.
        QTRY_VERIFY_WITH_TIMEOUT(b.shownLevel() > 99.0, 2000);
        // From 21 up to 30 the fill needs 18 steps, which gives the polling loop time to catch the
        // level after the wrap.
        QTRY_VERIFY_WITH_TIMEOUT(b.shownLevel() < 30.0, 2000);
        QVERIFY(b.shownLevel() >= 21.0);
        const double afterWrap = b.shownLevel();
        QTRY_VERIFY_WITH_TIMEOUT(b.shownLevel() > afterWrap, 2000);
        b.setStatus(255, 0); // unknown line status stops the animation only
        QVERIFY(!b.isAnimating());
        // The animation moves only the shown level, so the value is still 99 after the sweep. The
        // 0 passed along with status 255 is not taken over either.
        QCOMPARE(b.value(), 99.0);
        // Status -1, no battery, does clear the gauge: the level drops to 0 and the text becomes
        // "X".
        b.setStatus(-1, 0);
        QCOMPARE(b.shownLevel(), 0.0);
        QCOMPARE(b.text(), QString("X"));
    }

    void gaugeColours_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<QColor>("colour");
        // The limit itself belongs to the lower band, so exactly 10 is still red.
        QTest::newRow("red up to 10") << 10.0 << QColor(204, 38, 38);
        QTest::newRow("amber up to 20") << 15.0 << QColor(198, 163, 0);
        QTest::newRow("green above") << 80.0 << QColor(50, 205, 51);
    }
    void gaugeColours()
    {
        QFETCH(double, level);
        QFETCH(QColor, colour);
        CBattery b;
        b.resize(120, 40);
        // Status 0 keeps the animation off, so the level cannot move between this call and the
        // rendering.
        b.setStatus(0, level);
        QImage img(b.size(), QImage::Format_ARGB32);
        img.fill(Qt::black);
        b.render(&img);
        // Left part of the fill at mid-height, clear of the rounded corners and of
        // the text in the middle.
        const int left = (120 - 50 - 5) / 2;
        // With a width of 120, left is 65 / 2 = 32 in integer division, so the sampled pixel is at
        // x = 37, y = 20. A change to the gauge's geometry has to be followed here.
        QCOMPARE(img.pixelColor(left + 3 + 2, 20), colour);
    }

    void busySpokes()
    {
        CTvPmOngoing o;
        QVERIFY(o.isHidden());
        QCOMPARE(o.size(), QSize(40, 40));
        QCOMPARE(o.timerInterval(), 31);
        o.start();
        QVERIFY(o.isSpinning());
        QVERIFY(!o.isHidden());
        QCOMPARE(o.currentCounter(), 0);
        o.setColor(Qt::black);
        // The argument is the distance from the leading spoke; distance 0 is fully opaque.
        QCOMPARE(o.spokeColor(0).alphaF(), 1.0);
        // Sixteen spokes fade in equal steps, the last three stay at the minimum.
        const double minAlpha = 3.141592653589793 / 100;
        // The opacity drops by (1 - 0.0314) / 17, about 0.057, per spoke: 0.943 at distance 1 and
        // 0.088 at distance 16. The tolerance of 0.01 is well below one step, so a spoke that is
        // off by one is noticed.
        double prev = 1.0;
        for (int d = 1; d <= 16; ++d) {
            const double a = o.spokeColor(d).alphaF();
            QVERIFY(a < prev);
            QVERIFY(qAbs(a - (1.0 - d * (1.0 - minAlpha) / 17)) < 0.01);
            prev = a;
        }
        for (int d = 17; d <= 19; ++d)
            QVERIFY(qAbs(o.spokeColor(d).alphaF() - minAlpha) < 0.005);
        // The counter is moved on by a timer, so the event loop must run; QTRY_VERIFY keeps it
        // going while it waits.
        QTRY_VERIFY(o.currentCounter() > 0);
        o.stop();
        QVERIFY(o.isHidden());
        QCOMPARE(o.currentCounter(), 0);
        o.setNumberOfLines(0); // never a division by zero
        QVERIFY(o.timerInterval() > 0);
        o.setLineLength(20);
        o.setInnerRadius(5);
        // The side is twice the sum of line length and inner radius: 2 * (20 + 5) = 50.
        QCOMPARE(o.size(), QSize(50, 50));
        QImage img(o.size(), QImage::Format_ARGB32);
        o.render(&img);
    }

    void dockVariants()
    {
        QMainWindow win;
        auto* d = new CTvPmDock(&win);
        auto* content = new QLabel("content");
        d->setContentWidget(content);
        // The content is not the dock's direct widget: a frame is put around it, and this frame
        // carries the property that the style sheet selects on.
        auto* frame = qobject_cast<QFrame*>(d->widget());
        QVERIFY(frame);
        QCOMPARE(frame->property("TvPmType").toString(), QString("dock"));
        QCOMPARE(content->parentWidget(), frame);
        QVERIFY(!d->scrollArea());

        auto* d2 = new CTvPmDock(&win);
        auto* inner = new QLabel("scrolled");
        d2->setScrollWidgetNoTitle(inner);
        QVERIFY(d2->hasNoTitle());
        // Qt returns null here unless a title bar widget was set, so a non-null result shows that
        // a replacement stands in for the normal title.
        QVERIFY(d2->titleBarWidget());
        QCOMPARE(d2->scrollArea()->property("TvPmType").toString(), QString("dock_notitle"));
        QCOMPARE(d2->scrollArea()->widget(), inner);
        // Without this flag the inner widget would keep its own size instead of following the
        // dock.
        QVERIFY(d2->scrollArea()->widgetResizable());
        // Titled scroll afterwards: the title stays hidden, the area reads "dock".
        d2->setScrollWidget(new QLabel("again"));
        QVERIFY(d2->hasNoTitle());
        QCOMPARE(d2->scrollArea()->property("TvPmType").toString(), QString("dock"));

        auto* d3 = new CTvPmDock(&win);
        d3->setScrollWidget(new QLabel("titled"));
        QVERIFY(!d3->hasNoTitle());
        QCOMPARE(d3->scrollArea()->property("TvPmType").toString(), QString("dock"));
        auto* direct = new QLabel("direct");
        // Switching from a scroll variant to a direct widget must also drop the scroll area, so
        // that scrollArea() does not return the former one.
        d3->setWidgetNoTitle(direct);
        QVERIFY(!d3->scrollArea());
        QCOMPARE(d3->widget(), direct);
        QVERIFY(d3->hasNoTitle());

        auto* d4 = new CTvPmDock(&win);
        d4->setTouchScrollWidget(new QLabel("touch"));
        QVERIFY(d4->hasNoTitle());
        QVERIFY(d4->scrollArea());
    }

    // The main style sheet draws the dock's border by "TvPmType": a shown dock whose
    // area changes from "dock_notitle" to "dock" must take the other border.
    void dockBorderFollowsType()
    {
        QMainWindow win;
        // The two borders differ in width, 3 against 7, so frameWidth() alone tells which rule is
        // in force.
        win.setStyleSheet("QScrollArea[TvPmType=\"dock\"]{border: 3px solid red;}"
                          "QScrollArea[TvPmType=\"dock_notitle\"]{border: 7px solid green;}");
        auto* d = new CTvPmDock(&win);
        win.addDockWidget(Qt::LeftDockWidgetArea, d);
        d->setScrollWidgetNoTitle(new QLabel("no title"));
        win.show();
        // Style sheet rules take effect when widgets are polished, so the window has to be up
        // before the frame width means anything.
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QCOMPARE(d->scrollArea()->frameWidth(), 7);
        d->setScrollWidget(new QLabel("titled"));
        // Qt does not re-evaluate property selectors by itself when a dynamic property changes on
        // a polished widget. This check fails if the dock sets the new type without having the
        // style applied again.
        QCOMPARE(d->scrollArea()->frameWidth(), 3);
    }
};

// QTEST_MAIN supplies main() with an application object. The .moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstUiIndicators)
#include "tst_ui_indicators.moc"
