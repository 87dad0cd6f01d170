// Self-fitting label (measured text, point size search, colour), pilot lamp states
// and the outlined paint label.

#include "CTvPmLabel.h"
#include "CTvPmPilotLamp.h"
#include "PaintLabel.h"
#include "VtResources.h"

#include <QFontMetricsF>
#include <QtTest>

namespace {
// Measures the text with the label's own font, contents rectangle and alignment, changing just the
// point size in a copy, so the label is left as it was. The returned rectangle can be larger than
// the area passed in, which is why width and height are compared afterwards. Tests call it twice,
// at the chosen size and at one point more, to show that the size is both small enough and nearly
// the largest.
bool fitsAt(const CTvPmLabel& label, const QString& text, qreal pointSize)
{
    QFont f = label.font();
    f.setPointSizeF(pointSize);
    const QRectF area = label.contentsRect();
    const QRectF r = QFontMetricsF(f).boundingRect(area, int(label.alignment()), text);
    return r.width() <= area.width() && r.height() <= area.height();
}
} // namespace

// Qt Test runs each private slot as a test, and a slot with a _data partner once per row of that
// table. Every test builds its own widget, so no state passes from one to the next. Exact point
// sizes depend on the machine's fonts, so the fitting tests compare sizes with each other or with
// fitsAt instead of fixed numbers.
class TstUiLabels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }

    // Each row pairs a text with the string whose width stands for it. Readings become one wide
    // placeholder, so their size does not depend on the digits shown. Text of letters alone
    // becomes one M per character, a space included: "d Bm" gives four. Mixed text stands for
    // itself without its spaces, so "m W/s" gives "mW/s".
    void measureText_data()
    {
        QTest::addColumn<bool>("asNumber");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("measured");
        QTest::newRow("negative reading") << true << "-12.345"
                                          << "-999.999";
        QTest::newRow("short positive") << true << "5"
                                        << "-999.999";
        QTest::newRow("exponent") << true << "1e-3"
                                  << "-999.999";
        QTest::newRow("digits with a space") << true << "12 34"
                                             << "-999.999";
        QTest::newRow("unit") << true << "dBm"
                              << "MMM";
        QTest::newRow("unit with a space") << true << "d Bm"
                                           << "MMMM";
        QTest::newRow("slash") << true << "W/Hz"
                               << "W/Hz";
        QTest::newRow("digit among letters") << true << "d2B"
                                             << "d2B";
        QTest::newRow("spaces dropped") << true << "m W/s"
                                        << "mW/s";
        // With the number mode off even a reading is measured as it stands, and its space is kept.
        QTest::newRow("not as number") << false << "12 34"
                                       << "12 34";
        QTest::newRow("empty") << true << ""
                               << "";
    }
    void measureText()
    {
        QFETCH(bool, asNumber);
        QFETCH(QString, text);
        // The last argument turns fitting off, so setText leaves the font alone and measureText is
        // tested by itself.
        CTvPmLabel label(nullptr, Qt::WindowFlags(), false);
        label.m_bFitAsNumber = asNumber;
        label.setText(text);
        // QTEST compares the result with the "measured" column of the current row.
        QTEST(label.measureText(), "measured");
    }

    // Shows that a changing reading does not make the digits jump in size: "-12.345" and "5" are
    // both measured as "-999.999", so they must end with the same point size.
    void numbersShareOnePointSize()
    {
        QWidget host;
        CTvPmLabel label(&host);
        label.m_bFitAsNumber = true;
        label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label.setGeometry(0, 0, 300, 90);
        host.show();
        // The label needs its final geometry and a shown parent before sizes are read, since Qt
        // holds back resize events for hidden widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        label.setText("-12.345");
        const qreal size = label.font().pointSizeF();
        label.setText("5");
        QCOMPARE(label.font().pointSizeF(), size);
        // The size just fits the placeholder: a size one point larger would not.
        QVERIFY(fitsAt(label, "-999.999", size));
        // Together with the check above this brackets the result: the search may stop short of the
        // true maximum, but by less than one point.
        QVERIFY(!fitsAt(label, "-999.999", size + 1.0));
        // A wider label gets a larger size, again fitting.
        label.resize(600, 180);
        QVERIFY(label.font().pointSizeF() > size);
        QVERIFY(fitsAt(label, "-999.999", label.font().pointSizeF()));
    }

    void plainTextFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::newRow("chinese") << "测量一" << QSize(200, 60);
        QTest::newRow("english") << "Measurement 1" << QSize(200, 60);
        QTest::newRow("tall") << "A" << QSize(400, 30);
    }
    // Without the number mode the text itself is measured, so fitsAt gets the same string as the
    // label. The rows cover both limits: a long caption is held by the width, a single letter in a
    // 400 x 30 label by the height.
    void plainTextFits()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QWidget host;
        CTvPmLabel label(text, &host);
        // The label is still hidden here, so the resize event that leads to a new fit is delivered
        // when the host is shown.
        label.resize(size);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(fitsAt(label, text, label.font().pointSizeF()));
        QVERIFY(!fitsAt(label, text, label.font().pointSizeF() + 1.0));
    }

    // With no text there is nothing to measure, so fitPointSize falls back on the font's current
    // point size.
    void emptyTextKeepsSize()
    {
        CTvPmLabel label;
        QFont f = label.font();
        f.setPointSizeF(15);
        label.setFont(f);
        QCOMPARE(label.fitPointSize(QString()), 15.0f);
        // A font set in pixels has no point size, and pointSizeF() returns -1 for it. That must
        // not come back as a result, so 20 is expected instead.
        f.setPixelSize(30);
        label.setFont(f);
        QCOMPARE(label.fitPointSize(QString()), 20.0f);
    }

    // No size fits in 2 x 2 or 0 x 0, yet the search must end with a value above zero, because
    // QFont rejects point sizes of zero or less with a warning.
    void tinyLabelKeepsPositiveSize()
    {
        CTvPmLabel label;
        label.m_bFitAsNumber = true;
        label.resize(2, 2);
        label.setText("-1.5");
        QVERIFY(label.font().pointSizeF() > 0);
        label.resize(0, 0);
        QVERIFY(label.fitPointSize("-999.999") > 0);
    }

    void fittingOffLeavesFont()
    {
        CTvPmLabel label(nullptr, Qt::WindowFlags(), false);
        const QFont before = label.font();
        label.resize(500, 200);
        label.setText("-1.000");
        QCOMPARE(label.font(), before);
        // The fraction is cut off, not rounded: 12.7 gives 12.
        label.setPointSize(12.7f);
        QCOMPARE(label.font().pointSize(), 12);
        // Invalid hints tell a layout that the label has no preferred size. Otherwise a larger
        // font would ask for a larger label, which in turn would allow a larger font.
        QVERIFY(!label.sizeHint().isValid());
        QVERIFY(!label.minimumSizeHint().isValid());
    }

    // setTextColor replaces the whole style sheet, but only for a valid colour that differs from
    // the last one set. The font-size sheet makes this visible: it survives the repeated red and
    // the invalid colour, and is gone once green is set.
    void textColour()
    {
        CTvPmLabel label;
        label.setTextColor(QColor(Qt::red));
        QCOMPARE(label.styleSheet(), QString("color : #ff0000;"));
        label.setStyleSheet("font-size: 9px;");
        // The comparison is with the colour the label remembers, not with the sheet, which no
        // longer names any colour at this point.
        label.setTextColor(QColor(Qt::red)); // same colour: untouched
        QCOMPARE(label.styleSheet(), QString("font-size: 9px;"));
        label.setTextColor(QColor()); // invalid: untouched
        QCOMPARE(label.styleSheet(), QString("font-size: 9px;"));
        label.setColorText("-3.0", QColor("#00ff00"));
        QCOMPARE(label.styleSheet(), QString("color : #00ff00;"));
        QCOMPARE(label.text(), QString("-3.0"));
    }

    void justifySpreadsCaption()
    {
        QWidget host;
        // The last two arguments turn fitting off and justifying on, so the font size stays put
        // and only the letter spacing changes.
        CTvPmLabel label("频率", &host, Qt::WindowFlags(), false, true);
        label.setGeometry(0, 0, 200, 30);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QFont plain = label.font();
        // The natural width has to be measured without the spacing the label has already added. If
        // the caption is 40 wide, for example, the single gap must be 200 - 40 = 160.
        plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        const qreal tw = QFontMetricsF(plain).horizontalAdvance("频率");
        // Two letters: one gap takes all the room the caption leaves.
        QVERIFY(qAbs(label.font().letterSpacing() - (200.0 - tw)) < 0.5);
    }

    // A new lamp is lit with its timer stopped. Each slot_blink call flips m_bOn and rewrites the
    // style sheet to match, so the test can step through the states by hand before letting the
    // timer do it.
    void pilotLamp()
    {
        CTvPmPilotLamp lamp;
        QCOMPARE(lamp.size(), QSize(30, 30));
        QCOMPARE(lamp.objectName(), QString("CTvPmPilotLamp"));
        QVERIFY(lamp.m_bOn);
        QCOMPARE(lamp.m_iBlinkPeriod, 5);
        QVERIFY(!lamp.m_oTimer.isActive());
        QVERIFY(lamp.styleSheet().contains("url(:/image/images/run/run.png);"));
        for (int i = 0; i < 4; ++i) {
            lamp.slot_blink();
            // The lamp starts lit, so the first call (i = 0) turns it off and odd values of i find
            // it on again. After four calls it is lit, which the timer check below relies on.
            const bool on = (i % 2) == 1;
            QCOMPARE(lamp.m_bOn, on);
            QCOMPARE(lamp.styleSheet().contains("background-image: url(:/image/images/run/run.png);"), on);
            QCOMPARE(lamp.styleSheet().contains("background-image: none;"), !on);
            QVERIFY(lamp.styleSheet().contains("border: 1px solid #67B2FF;"));
            // The selector matches by object name, so a lamp given another name would lose both
            // its picture and its border.
            QVERIFY(lamp.styleSheet().startsWith("QLabel#CTvPmPilotLamp{"));
        }
        // Driven by its timer when started.
        lamp.m_oTimer.start(10);
        QTRY_VERIFY(!lamp.m_bOn);
        lamp.m_oTimer.stop();
    }

    void paintLabelDraws()
    {
        QWidget host;
        host.resize(300, 100);
        PaintLabel label(&host);
        label.setGeometry(0, 0, 300, 100);
        label.setPaintText("-20.00");
        label.setPen(QPen(Qt::blue));
        label.setBrush(Qt::red);
        // The image starts fully transparent, where red reads as 0, so pixels that nothing paints
        // are not counted.
        QImage img(label.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        label.render(&img);
        int red = 0;
        // Counts strongly red pixels with little blue. The blue outline fails the red limit and a
        // white or grey background fails the blue one, so a hit comes from the filled inside of
        // the letters.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                red += qRed(img.pixel(x, y)) > 200 && qBlue(img.pixel(x, y)) < 80;
        QVERIFY(red > 0);
        // A label too low for a point size still paints without a font warning.
        label.resize(300, 10);
        label.render(&img);
    }
};

// The macro supplies main() with the application object that widgets need. The moc file has to be
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstUiLabels)
#include "tst_ui_labels.moc"
