// Resources and the language switch: every picture at its size, the catalogues, the
// embedded font, and open windows re-setting their texts when the language changes.

#include "CTvPmDialog.h"
#include "CTvPmMsgBox.h"
#include "CTvPmTip.h"
#include "CTvPmTitleBar.h"
#include "VtResources.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

// The language is state of the whole application, so a test that switches it would affect the next
// one; cleanup puts it back after every test and every data row. The tests go from the raw
// resources, through the catalogues loaded on their own, to windows that follow a real switch.
class TstUiLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vtInitResources(); }
    void cleanup()
    {
        vtInstallLanguage(0);
        // Qt posts the language change to the top-level windows, so it reaches them only when
        // events are processed.
        QCoreApplication::processEvents();
    }

    // Rows with an empty QSize() check only that the picture loads and has something drawn in it;
    // the others also fix the exact pixel size.
    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        const QString t = ":/image/images/widget/title/";
        QTest::newRow("border_enable") << t + "border_enable.png" << QSize(34, 18);
        QTest::newRow("border_hover") << t + "border_hover.png" << QSize(34, 18);
        QTest::newRow("min_btn") << t + "min_btn.png" << QSize(13, 2);
        QTest::newRow("max_btn") << t + "max_btn.png" << QSize(14, 10);
        QTest::newRow("restore_btn") << t + "restore_btn.png" << QSize(14, 10);
        QTest::newRow("close_btn") << t + "close_btn.png" << QSize(11, 11);
        QTest::newRow("text_border") << ":/image/images/widget/msg/text_border.png" << QSize(374, 72);
        QTest::newRow("info") << ":/image/images/message/info.png" << QSize(23, 23);
        QTest::newRow("warn") << ":/image/images/message/warn.png" << QSize(22, 20);
        QTest::newRow("error") << ":/image/images/message/error.png" << QSize(22, 22);
        QTest::newRow("question") << ":/image/images/message/question.png" << QSize(21, 21);
        QTest::newRow("login") << ":/image/images/message/login.png" << QSize(21, 21);
        QTest::newRow("icon warn") << ":/image/images/icon/warn.png" << QSize(20, 20);
        QTest::newRow("run") << ":/image/images/run/run.png" << QSize();
        QTest::newRow("pause") << ":/image/images/run/pause.png" << QSize();
        QTest::newRow("program icon") << ":/image/right/pm.ico" << QSize();
    }
    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        // A missing path or an unreadable format gives a null image, not an error, so isNull()
        // covers both cases.
        const QImage img(path);
        QVERIFY2(!img.isNull(), qPrintable(path));
        // QSize() is -1 x -1 and therefore invalid, which skips the size check for that row.
        if (size.isValid())
            QCOMPARE(img.size(), size);
        // Drawn, not empty.
        bool anyPixel = false;
        // Both loops stop at the first pixel that is not fully transparent. An opaque picture
        // passes at its first pixel, while a blank transparent one is scanned to the end and
        // fails.
        for (int y = 0; y < img.height() && !anyPixel; ++y)
            for (int x = 0; x < img.width() && !anyPixel; ++x)
                anyPixel = qAlpha(img.pixel(x, y)) > 0;
        QVERIFY(anyPixel);
    }

    // The source texts in the code are Chinese, so they are the lookup keys: "是" in the context
    // CTvPmMsgBox gives "Yes". The catalogue for language 0 must load but hold no entries, and Qt
    // then shows the source text itself.
    void catalogues()
    {
        QTranslator en;
        QVERIFY(en.load(vtTranslationFile(1)));
        QVERIFY(!en.isEmpty());
        QCOMPARE(en.translate("CTvPmMsgBox", "是"), QString("Yes"));
        QTranslator cn;
        QVERIFY(cn.load(vtTranslationFile(0)));
        QVERIFY(cn.isEmpty());
    }

    void embeddedFont()
    {
        const QString path = ":/font/Font/HarmonyOS_Sans_SC_Regular.ttf";
        // The font is optional in a build, so its absence skips the test instead of failing it.
        if (!QFile::exists(path))
            QSKIP("built without the embedded font");
        const int id = QFontDatabase::addApplicationFont(path);
        // addApplicationFont returns -1 when it cannot load the font.
        QVERIFY(id >= 0);
        QVERIFY(!QFontDatabase::applicationFontFamilies(id).isEmpty());
    }

    // Switches to English and back with windows already open. Captions the windows set themselves
    // must follow both ways, while texts set from outside, such as the title of ownTitle and the
    // renamed OK button, must stay.
    void openWindowsRetranslate()
    {
        CTvPmDialog dlg;
        CTvPmMsgBox box(4, "提示", "?",
                        QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok |
                            QDialogButtonBox::Cancel);
        // This tip keeps its default title, which is translated; the next one gets a title of its
        // own, which is not. The pair shows that a language change does not simply overwrite every
        // title.
        CTvPmTip tip;
        CTvPmTip ownTitle;
        ownTitle.setTitle("输入过载");
        dlg.show();
        box.show();
        // The buttons are found by object name, so these names are part of what the dialog must
        // keep.
        auto* ok = dlg.findChild<QPushButton*>("CTvPmDialog_ok");
        auto* cancel = dlg.findChild<QPushButton*>("CTvPmDialog_cancel");
        QVERIFY(ok && cancel);
        // A subclass that renamed its OK button (the login dialog does) keeps its caption;
        // its Cancel still follows the language.
        CTvPmDialog renamed;
        auto* renamedOk = renamed.findChild<QPushButton*>("CTvPmDialog_ok");
        auto* renamedCancel = renamed.findChild<QPushButton*>("CTvPmDialog_cancel");
        renamedOk->setText("登录");

        QVERIFY(vtInstallLanguage(1));
        QCoreApplication::processEvents();
        // The QTRY checks keep the event loop running until the text matches or the time limit
        // ends, as the change arrives through events.
        QTRY_COMPARE(ok->text(), QString("OK"));
        QCOMPARE(cancel->text(), QString("Cancel"));
        // This dialog is never shown, so hidden windows have to follow the language too.
        QTRY_COMPARE(renamedCancel->text(), QString("Cancel"));
        QCOMPARE(renamedOk->text(), QString("登录"));
        QTRY_COMPARE(box.buttonBox()->button(QDialogButtonBox::Yes)->text(), QString("Yes"));
        QCOMPARE(box.buttonBox()->button(QDialogButtonBox::No)->text(), QString("No"));
        QCOMPARE(box.buttonBox()->button(QDialogButtonBox::Ok)->text(), QString("OK"));
        QCOMPARE(box.buttonBox()->button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));
        QCOMPARE(tip.titleBar()->title(), QString("Warning"));
        QCOMPARE(ownTitle.titleBar()->title(), QString("输入过载"));
        // Built while English is on.
        CTvPmDialog later;
        QCOMPARE(later.findChild<QPushButton*>("CTvPmDialog_ok")->text(), QString("OK"));

        QVERIFY(vtInstallLanguage(0));
        QCoreApplication::processEvents();
        QTRY_COMPARE(ok->text(), QString("确定"));
        QTRY_COMPARE(renamedCancel->text(), QString("取消"));
        QCOMPARE(renamedOk->text(), QString("登录"));
        QTRY_COMPARE(box.buttonBox()->button(QDialogButtonBox::Yes)->text(), QString("是"));
        QCOMPARE(tip.titleBar()->title(), QString("警告"));
        // The dialog was built with "OK" as its first caption, so it must look the text up again
        // from the source string and not hold on to what it was built with.
        QCOMPARE(later.findChild<QPushButton*>("CTvPmDialog_ok")->text(), QString("确定"));
    }
};

QTEST_MAIN(TstUiLanguage)
#include "tst_ui_language.moc"
