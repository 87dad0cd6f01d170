// Buttons, spin and combo boxes: the tab button's turned caption, the switch's two
// states, wheel safety inside a scrolled panel, and the rotated tab bar.

#include "CCustomTabBar.h"
#include "CTvPmComboBox.h"
#include "CTvPmPushBtn.h"
#include "CTvPmSpinBox.h"
#include "CTvPmSwitch.h"
#include "CTvPmTabBtn.h"
#include "InkHelper.h"
#include "WheelHelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Makes the protected tabSizeHint of QTabBar callable and changes nothing else, so its sizes serve
// as the reference for the rotated bar.
struct CPlainTabBar : QTabBar
{
    using QTabBar::tabSizeHint;
};
} // namespace

// Has no fields: each test builds its own widgets, and only the image setup is shared. The drawing
// tests compare pixels from renderWidget, and inkBetween turns them into a box and a centroid.
class TstUiButtons : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests, so the resource paths and the styled controls below are used
    // only after the images have been set up.
    void initTestCase() { vtInitControlImages(); }

    // Two sides times four states plus the three switch images make eleven rows. Side "right" with
    // state "hover", for example, gives ":/image/images/widget/dock/tabbar/right_hover.png".
    void tabButtonImages_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* side : {"right", "left"})
            for (const char* state : {"enable", "disable", "hover", "selected"})
                QTest::newRow(qPrintable(QString("%1_%2").arg(side, state)))
                    << QString(":/image/images/widget/dock/tabbar/%1_%2.png").arg(side, state);
        for (const char* n : {"sw_border", "sw_on", "sw_off"})
            QTest::newRow(n) << QString(":/image/images/controls/switch/%1.png").arg(n);
    }
    void tabButtonImages()
    {
        QFETCH(QString, path);
        // QImage reports a missing file and an undecodable one in the same way, as a null image,
        // so this check covers both.
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }

    void tabButtonCaptionDirection_data()
    {
        QTest::addColumn<bool>("rightSide");
        QTest::newRow("right side reads downward") << true;
        QTest::newRow("left side reads upward") << false;
    }
    void tabButtonCaptionDirection()
    {
        QFETCH(bool, rightSide);
        // Heavy letters first, light points last: the ink's centre of mass lies
        // toward the start of the caption.
        CTvPmTabBtn withText("MMMM....", nullptr, rightSide);
        // Same side, style and size as the other button but no text. Whatever the two renderings
        // share, such as background and border, cancels out, and only the caption remains as ink.
        CTvPmTabBtn without("", nullptr, rightSide);
        for (CTvPmTabBtn* b : {&withText, &without}) {
            // Appended to the button's own sheet rather than replacing it, so the other style
            // rules stay in force while the caption turns white.
            b->setStyleSheet(b->styleSheet() + "QPushButton{color:white;}");
            b->resize(34, 160);
            // The buttons are never shown, so the style sheet is applied here by hand before they
            // are drawn.
            b->ensurePolished();
        }
        QVERIFY(withText.paintsRotated());
        const SInk ink = inkBetween(renderWidget(&withText), renderWidget(&without));
        // Guards the checks below: with no ink the box is empty and its position would mean
        // nothing.
        QVERIFY(ink.count > 20);
        // Turned: the caption is tall and narrow, centred on the button.
        QVERIFY2(ink.box.height() > 2 * ink.box.width(),
                 qPrintable(QString("ink %1x%2").arg(ink.box.width()).arg(ink.box.height())));
        // The button is 34 by 160, so its centre is at 17 and 80. The tolerances leave room for
        // the font's own margins.
        QVERIFY(qAbs(ink.box.center().x() - 17) <= 4);
        QVERIFY(qAbs(ink.box.center().y() - 80) <= 6);
        // The M's are much heavier than the points. Reading downward puts them at the top, where y
        // is small, so the centroid lies above the middle of the box; reading upward puts it
        // below.
        if (rightSide)
            QVERIFY(ink.centroid.y() < ink.box.center().y());
        else
            QVERIFY(ink.centroid.y() > ink.box.center().y());
    }

    void tabButtonChinesePaintsLikePushButton()
    {
        // The line breaks already stack the characters one above the other, so this caption has to
        // be drawn without a turn.
        const QString caption = QString::fromUtf8("通\n用\n设\n置");
        CTvPmTabBtn tab(caption, nullptr, true);
        QVERIFY(!tab.paintsRotated());
        QVERIFY(tab.isCheckable());
        QPushButton plain(caption);
        // The plain button must match in every property the style looks at, checkable included,
        // because the two images are compared pixel by pixel.
        plain.setCheckable(true);
        plain.setStyleSheet(tab.styleSheet());
        tab.resize(34, 140);
        plain.resize(34, 140);
        QCOMPARE(renderWidget(&tab), renderWidget(&plain));
    }

    void switchToggles()
    {
        CTvPmSwitch sw(false);
        sw.setTexts("ON", "OFF");
        sw.resize(60, 24);
        // A child label counts as visible only once its window is shown, so without this call the
        // checks on the "on" and "off" labels could not tell the states apart.
        sw.show();
        // The labels are found by object name, so renaming them in the switch breaks this test.
        auto* on = sw.findChild<QLabel*>("m_pQLblOn");
        auto* off = sw.findChild<QLabel*>("m_pQLblOff");
        QVERIFY(on && off);
        QVERIFY(!on->isVisible() && off->isVisible());
        QTest::mouseClick(&sw, Qt::LeftButton);
        QVERIFY(sw.isOn());
        QVERIFY(on->isVisible() && !off->isVisible());
        QTest::mouseClick(&sw, Qt::LeftButton);
        QVERIFY(!sw.isOn());
        QVERIFY(!on->isVisible() && off->isVisible());
        // A switch built in the on state must show the right label from the start, without a click
        // having set it.
        CTvPmSwitch swOn(true);
        swOn.show();
        QVERIFY(swOn.findChild<QLabel*>("m_pQLblOn")->isVisible());
    }

    void pushButtonStyled()
    {
        CTvPmPushBtn b("OK");
        QVERIFY(b.styleSheet().contains("#607E9C"));
        // Listens to the base class's signal: the styled button must still behave as an ordinary
        // QPushButton and give one clicked() for one click.
        QSignalSpy spy(&b, &QPushButton::clicked);
        b.show();
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }

    void wheelInScrolledPanel_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::newRow("spin box") << false;
        QTest::newRow("combo box") << true;
    }
    void wheelInScrolledPanel()
    {
        QFETCH(bool, combo);
        QScrollArea area;
        auto* panel = new QWidget;
        auto* lay = new QVBoxLayout(panel);
        // Takes the window's focus, so that the boxes start without it.
        auto* first = new QLineEdit;
        lay->addWidget(first);
        auto* spin = new CTvPmSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        auto* cmb = new CTvPmComboBox;
        cmb->addItems({"a", "b", "c"});
        cmb->setCurrentIndex(1);
        lay->addWidget(spin);
        lay->addWidget(cmb);
        // Makes the panel far taller than the 200-pixel area. Without it the scroll bar would have
        // no range, and its staying at 0 would prove nothing.
        lay->addSpacing(2000);
        area.setWidget(panel);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QApplication::setActiveWindow(&area);
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        area.verticalScrollBar()->setValue(0);
        // Strong focus means by Tab or click but not by wheel. Under Qt::WheelFocus, turning the
        // wheel over a box could itself give it the focus that allows a change.
        QCOMPARE(spin->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(cmb->focusPolicy(), Qt::StrongFocus);

        QWidget* target = combo ? static_cast<QWidget*>(cmb) : spin;
        QVERIFY(!target->hasFocus());
        // One notch down would take the spin box from 50 to 49, the combo box from 1 to 2, or the
        // panel away from 0. Without focus none of the three may move.
        sendWheel(target, -120);
        QCOMPARE(spin->value(), 50);
        QCOMPARE(cmb->currentIndex(), 1);
        QCOMPARE(area.verticalScrollBar()->value(), 0);

        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        // The same notch with focus must now step the box, which shows that the earlier stillness
        // came from the missing focus and not from an event that never arrived.
        sendWheel(target, -120);
        if (combo)
            QCOMPARE(cmb->currentIndex(), 2);
        else
            QCOMPARE(spin->value(), 49);
    }

    void tabBarRotation_data()
    {
        // Only the sign matters: -1 leaves the bar as constructed, while 0 calls setRotateType
        // with the next two columns.
        QTest::addColumn<int>("type"); // -1: never set
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("rotate90");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("angle");
        // A bar that was never set reports None, yet its labels are still turned by -90, the same
        // angle as in the two 270 types.
        QTest::newRow("None") << -1 << false << false << int(CCustomTabBar::None) << -90;
        QTest::newRow("Single90") << 0 << true << true << int(CCustomTabBar::Single90) << 90;
        QTest::newRow("Single270") << 0 << true << false << int(CCustomTabBar::Single270) << -90;
        QTest::newRow("Whole90") << 0 << false << true << int(CCustomTabBar::Whole90) << 90;
        QTest::newRow("Whole270") << 0 << false << false << int(CCustomTabBar::Whole270) << -90;
    }
    void tabBarRotation()
    {
        QFETCH(int, type);
        QFETCH(bool, single);
        QFETCH(bool, rotate90);
        QFETCH(int, expected);
        QFETCH(int, angle);
        CCustomTabBar bar;
        if (type >= 0)
            bar.setRotateType(single, rotate90);
        QCOMPARE(int(bar.rotateType()), expected);
        QCOMPARE(bar.labelRotation(), angle);
    }

    void tabBarSizeHintTransposed()
    {
        CCustomTabBar bar;
        CPlainTabBar plain;
        // Both bars get the same labels in the same order, so that tab i of one can be compared
        // with tab i of the other.
        for (QTabBar* b : {static_cast<QTabBar*>(&bar), static_cast<QTabBar*>(&plain)}) {
            b->addTab("PULSE");
            b->addTab("GATE");
        }
        // Width and height change places: a plain hint of 60x24 would have to come back as 24x60.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(bar.tabSizeHint(i), plain.tabSizeHint(i).transposed());
    }

    void tabBarDrawsTurnedLabels()
    {
        // North-shaped tabs, where the style itself draws labels level: the bar's
        // own quarter turn shows directly. Same bar turned both ways: the labels are tall, and each one is
        // the other turned by half a revolution.
        auto render = [](bool rotate90, const QString& label) {
            CCustomTabBar bar;
            // White on black without a border lets inkBetween work on a single image: pixels with
            // a grey value above 128 can only belong to the label.
            bar.setStyleSheet("QTabBar::tab{color:white;background:black;border:none;}");
            bar.addTab(label);
            bar.setRotateType(false, rotate90);
            // The bar is never laid out by a window, so it takes its size from its own hint, asked
            // for once the tab and the rotation are set.
            bar.resize(bar.sizeHint());
            return renderWidget(&bar);
        };
        const QImage a90 = render(true, "MMMM....");
        const QImage a270 = render(false, "MMMM....");
        QCOMPARE(a90.size(), a270.size());
        const SInk ink90 = inkBetween(a90);
        const SInk ink270 = inkBetween(a270);
        QVERIFY(ink90.count > 20 && ink270.count > 20);
        QVERIFY(ink90.box.height() > ink90.box.width());
        QVERIFY(ink270.box.height() > ink270.box.width());
        // +90 reads downward (heavy end up), -90 upward (heavy end down).
        QVERIFY(ink90.centroid.y() < ink90.box.center().y());
        // The mirror case of the check above: at -90 the heavy M's sit at the bottom, so the
        // centroid's y is larger than that of the box's centre.
        QVERIFY(ink270.centroid.y() > ink270.box.center().y());
    }
};

QTEST_MAIN(TstUiButtons)
#include "tst_ui_buttons.moc"
