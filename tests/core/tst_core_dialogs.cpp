// The about window (built-in and reseller title and picture, language switch)
// and the login dialog (levels, OK rule, program-wide limit of wrong codes,
// codes kept only as salted hashes).
#include "CModalCloser.h"
#include "CTvPmAbout.h"
#include "CTvPmAccessCodes.h"
#include "CTvPmCore.h"
#include "CTvPmLogin.h"
#include "TempWorkDir.h"
#include "VtResources.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Makes the folder first, since QImage::save does not create one. QVERIFY returns from this helper
// alone: a failed save marks the test as failed, but the caller runs on.
void writePng(const QString& path, const QColor& color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(color);
    QVERIFY(img.save(path, "PNG"));
}

// A missing label gives -1, which no expected size equals, so the comparison fails instead of the
// test crashing on a null pointer.
int pointSize(CTvPmAbout& about, const char* name)
{
    auto* lbl = about.findChild<QLabel*>(QLatin1String(name));
    return lbl != nullptr ? lbl->font().pointSize() : -1;
}

// Sends key events, so the dialog's own handling of typing and Return runs. The field is cleared
// first, or text left from before would become part of the code.
void typeAndEnter(CTvPmLogin& dlg, const QString& text)
{
    dlg.passwordEdit()->clear();
    QTest::keyClicks(dlg.passwordEdit(), text);
    QTest::keyClick(dlg.passwordEdit(), Qt::Key_Return);
}
} // namespace

// Every test runs between init() and cleanup(), with a work folder of its own, known codes and a
// cleared count of wrong codes. That count outlives a dialog, so without the reset the wrong codes
// of one test could lock the login in the next.
class TstCoreDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aboutBuiltIn();
    void aboutLabelLayout_data();
    void aboutLabelLayout();
    void aboutLanguageSwitchRestoresSizes();
    void aboutPanelTitle();
    void aboutResellerTitle();
    void aboutResellerPicture();
    void aboutEnglishTexts();
    void loginLevels_data();
    void loginLevels();
    void loginOkRule();
    void loginAcceptEmitsOnceAfterClose();
    void loginFifthWrongCodeCloses();
    void loginLimitSpansDialogs();
    void loginCodesStoredHashed();

private:
    std::unique_ptr<TempWorkDir> m_pWork;
};

void TstCoreDialogs::initTestCase()
{
    vtInitResources();
}

void TstCoreDialogs::init()
{
    // The folder comes before the codes: setCode() stores them in the settings file that
    // loginCodesStoredHashed reads from this folder.
    m_pWork.reset(new TempWorkDir);
    CTvPmAccessCodes::resetTries();
    // Codes of this test, not the built-in ones.
    QVERIFY(CTvPmAccessCodes::setCode(EAC_DEFAULT_PASSWORD, "abc1234"));
    // With the default above, seven codes are set. loginCodesStoredHashed counts seven records and
    // lists the same codes, so a code added here has to be added there too.
    QVERIFY(CTvPmAccessCodes::setCode(EAC_LEVEL3, "levelword"));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_TOOLS, "toolscodex"));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_RIGHTS1, "1rights2"));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_RIGHTS2, "rightscodes"));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_CF1, "3calfct4"));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_CF2, "cfcodexy"));
}

// Runs after a failed test as well, so the English that aboutEnglishTexts installs does not reach
// tests that compare Chinese texts.
void TstCoreDialogs::cleanup()
{
    vtInstallLanguage(0);
    m_pWork.reset();
}

void TstCoreDialogs::aboutBuiltIn()
{
    CTvPmCore core;
    auto* about = new CTvPmAbout(&core);
    QVERIFY(!about->hasCustomPicture());
    QCOMPARE(about->size(), QSize(680, 500));
    QCOMPARE(about->titleText(), QString("功率测量显示软件"));
    QCOMPARE(about->findChild<QLabel*>("m_pQLblName")->text(), QString("功率测量显示软件"));
    QVERIFY(!about->findChild<QLabel*>("m_pQLblPicture")->pixmap(Qt::ReturnByValue).isNull());
    // The Chinese sizes; aboutLanguageSwitchRestoresSizes expects 27 and 20 again after a turn
    // through English.
    QCOMPARE(pointSize(*about, "m_pQLblName"), 27);
    QCOMPARE(pointSize(*about, "m_pQLblDesc"), 20);
    QCOMPARE(pointSize(*about, "m_pQLblContact"), 12);
    QCOMPARE(about->findChild<QLabel*>("m_pQLblVersion")->text(), QString("版本：1.2.3"));
    about->setDescText("desc");
    QCOMPARE(about->findChild<QLabel*>("m_pQLblDesc")->text(), QString("desc"));
    // The window deletes itself when closed. It is not closed here, so the test deletes it.
    QVERIFY(about->testAttribute(Qt::WA_DeleteOnClose));
    delete about;
}

void TstCoreDialogs::aboutLabelLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Weights on the Qt 5 scale: 75 is bold, 50 is normal.
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("leftCentred");
    QTest::newRow("title") << "m_pQLblName" << QRect(200, 0, 440, 50) << 75 << "white" << false;
    QTest::newRow("description") << "m_pQLblDesc" << QRect(30, 80, 320, 200) << 50 << "white" << true;
    // The foot's lines lie on dark blue, apart from each other.
    QTest::newRow("version") << "m_pQLblVersion" << QRect(30, 356, 300, 24) << 50 << "white" << true;
    // Version ends at 356 + 24 = 380, where rights begins, and rights ends at 380 + 52 = 432,
    // level with contact at 356 + 76. The left column stops at 30 + 300 = 330, 20 pixels before
    // contact.
    QTest::newRow("rights") << "m_pQLblRights" << QRect(30, 380, 300, 52) << 50 << "white" << true;
    QTest::newRow("contact") << "m_pQLblContact" << QRect(350, 356, 300, 76) << 50 << "white" << true;
}

void TstCoreDialogs::aboutLabelLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, weight);
    QFETCH(QString, colour);
    QFETCH(bool, leftCentred);
    CTvPmCore core;
    CTvPmAbout about(&core);
    auto* pic = about.findChild<QLabel*>("m_pQLblPicture");
    auto* lbl = about.findChild<QLabel*>(name);
    QVERIFY(pic != nullptr && lbl != nullptr);
    QCOMPARE(lbl->parentWidget(), pic); // laid over the picture
    QCOMPARE(lbl->geometry(), geometry);
    QCOMPARE(lbl->font().weight(), weight);
    // Compared as text, so even a changed space in the style sheet fails the test.
    QCOMPARE(lbl->styleSheet(), QString("QLabel{ background: transparent; color: %1;}").arg(colour));
    // False means that the alignment is not checked, not that it must differ.
    if (leftCentred)
        QCOMPARE(lbl->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    // One line break makes two lines of text; the contact label below has two breaks and so three
    // lines.
    if (name == QLatin1String("m_pQLblRights"))
        QCOMPARE(lbl->text().count('\n'), 1);
    if (name == QLatin1String("m_pQLblContact"))
        QCOMPARE(lbl->text().count('\n'), 2);
}

void TstCoreDialogs::aboutLanguageSwitchRestoresSizes()
{
    CTvPmCore core;
    CTvPmAbout about(&core);
    // Setting the member alone does not touch the labels; the sizes are checked after
    // retranslateTexts().
    core.m_eLanguage = LANGUAGE_EN;
    about.retranslateTexts();
    QCOMPARE(pointSize(about, "m_pQLblName"), 17);
    QCOMPARE(pointSize(about, "m_pQLblDesc"), 18);
    QCOMPARE(pointSize(about, "m_pQLblRights"), 10);
    // A reduction taken from the current font would show here: 27 - 10 = 17, then 17 - 10 = 7.
    about.retranslateTexts(); // a repeated call does not drift
    QCOMPARE(pointSize(about, "m_pQLblName"), 17);
    core.m_eLanguage = LANGUAGE_CN;
    about.retranslateTexts();
    QCOMPARE(pointSize(about, "m_pQLblName"), 27);
    QCOMPARE(pointSize(about, "m_pQLblDesc"), 20);
    QCOMPARE(pointSize(about, "m_pQLblVersion"), 12);
}

void TstCoreDialogs::aboutPanelTitle()
{
    CTvPmCore core;
    // Set before the window is built, as the title is read without a retranslateTexts() in
    // between.
    core.m_eRunMode = ERM_PANEL;
    CTvPmAbout about(&core);
    QCOMPARE(about.titleText(), QString("功率测量面板软件"));
}

void TstCoreDialogs::aboutResellerTitle()
{
    QDir().mkpath("sale");
    {
        // The block ends the life of the QSettings object, whose destructor writes the file, so
        // the title is on disk before the window is built.
        QSettings ini("sale/title.ini", QSettings::IniFormat);
        ini.setValue("Agent/m_strTitleEN", "Reseller Meter Suite");
    }
    CTvPmCore core;
    CTvPmAbout about(&core);
    QCOMPARE(about.titleText(), QString("功率测量显示软件")); // no Chinese title set
    core.m_eLanguage = LANGUAGE_EN;
    about.retranslateTexts();
    QCOMPARE(about.titleText(), QString("Reseller Meter Suite"));
    QCOMPARE(about.findChild<QLabel*>("m_pQLblName")->text(), QString("Reseller Meter Suite"));
}

void TstCoreDialogs::aboutResellerPicture()
{
    // A new core starts in Chinese, so this is the picture the window picks.
    writePng(m_pWork->filePath("sale/about_cn.png"), Qt::red);
    CTvPmCore core;
    CTvPmAbout about(&core);
    QVERIFY(about.hasCustomPicture());
    // The text labels are not created at all beside a custom picture, rather than being hidden.
    QVERIFY(about.findChild<QLabel*>("m_pQLblName") == nullptr);
    auto* pic = about.findChild<QLabel*>("m_pQLblPicture");
    // PNG is lossless and the point lies inside the 64 x 48 picture, so the colour can be compared
    // exactly.
    QCOMPARE(pic->pixmap(Qt::ReturnByValue).toImage().pixelColor(5, 5), QColor(Qt::red));
    about.setDescText("ignored");   // no labels: nothing happens
    core.m_eLanguage = LANGUAGE_EN; // no English picture: empty area
    about.retranslateTexts();
    QVERIFY(pic->pixmap(Qt::ReturnByValue).isNull());
    // Written after the window was built: retranslateTexts() has to look for the file again and
    // not keep the earlier empty result.
    writePng(m_pWork->filePath("sale/about_en.png"), Qt::blue);
    about.retranslateTexts();
    QCOMPARE(pic->pixmap(Qt::ReturnByValue).toImage().pixelColor(5, 5), QColor(Qt::blue));

    // English at construction takes the English picture.
    CTvPmAbout about2(&core);
    QVERIFY(about2.hasCustomPicture());
    QCOMPARE(
        about2.findChild<QLabel*>("m_pQLblPicture")->pixmap(Qt::ReturnByValue).toImage().pixelColor(5, 5),
        QColor(Qt::blue));
}

void TstCoreDialogs::aboutEnglishTexts()
{
    // Installed before the windows are built, since their texts are read without a
    // retranslateTexts(). The login dialog is given no core, so its button shows that the
    // installed language is enough.
    QVERIFY(vtInstallLanguage(1));
    CTvPmCore core;
    core.m_eLanguage = LANGUAGE_EN;
    CTvPmAbout about(&core);
    QCOMPARE(about.titleText(), QString("Power Measurement Display Software"));
    QCOMPARE(about.findChild<QLabel*>("m_pQLblVersion")->text(), QString("Version: 1.2.3"));
    CTvPmLogin login(nullptr, QString(), "x");
    QCOMPARE(login.okButton()->text(), QString("Log In"));
}

void TstCoreDialogs::loginLevels_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    // What checkPassword() returns: 99 for no match, 0 for the default or the caller's password,
    // other numbers for the level codes.
    QTest::addColumn<int>("level");
    QTest::newRow("default, no caller password") << false << ""
                                                 << "abc1234" << 0;
    QTest::newRow("default beside caller password") << false << "own9876"
                                                    << "abc1234" << 0;
    QTest::newRow("caller password") << false << "own9876"
                                     << "own9876" << 0;
    // A plain dialog does not take level codes: the same text gives 1 in the extended row below.
    QTest::newRow("level code in plain dialog") << false << ""
                                                << "toolscodex" << 99;
    QTest::newRow("tools") << true << ""
                           << "toolscodex" << 1;
    // Case counts, so the right letters in capitals are refused.
    QTest::newRow("tools upper case") << true << ""
                                      << "TOOLSCODEX" << 99;
    QTest::newRow("level 3") << true << ""
                             << "levelword" << 3;
    QTest::newRow("rights 1") << true << ""
                              << "1rights2" << 4;
    QTest::newRow("rights 2") << true << ""
                              << "rightscodes" << 4;
    QTest::newRow("cf 1") << true << ""
                          << "3calfct4" << 5;
    QTest::newRow("cf 2") << true << ""
                          << "cfcodexy" << 5;
    // The level code is preferred to the caller's password, hence 1 and not 0.
    QTest::newRow("caller password equal to a level code") << true << "toolscodex"
                                                           << "toolscodex" << 1;
    // The caller's password is empty too, and the two must not be taken as a match, which would
    // give level 0.
    QTest::newRow("empty") << true << ""
                           << "" << 99;
    QTest::newRow("unknown code") << true << ""
                                  << "unknown1x" << 99;
}

void TstCoreDialogs::loginLevels()
{
    QFETCH(bool, extended);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(int, level);
    CTvPmLogin dlg(nullptr, extended, password, "Login");
    QCOMPARE(dlg.checkPassword(text), level);
}

// The button is enabled from 8 characters on, or earlier once the text is an accepted password:
// "xyz1234" has 7 and leaves it disabled, while "own9876" and "abc1234" also have 7 and enable it.
void TstCoreDialogs::loginOkRule()
{
    // Stands ready before the dialog is used, because a modal message box would otherwise hold up
    // the test; it also keeps the texts of the boxes.
    CModalCloser closer(QDialogButtonBox::NoButton);
    CTvPmLogin dlg(nullptr, true, "own9876", "Login");
    QSignalSpy spy(&dlg, &CTvPmLogin::signal_loginState);
    dlg.show();
    QVERIFY(!dlg.okButton()->isEnabled());
    QTest::keyClicks(dlg.passwordEdit(), "xyz1234"); // 7 characters, no password
    QVERIFY(!dlg.okButton()->isEnabled());
    QTest::keyClick(dlg.passwordEdit(), Qt::Key_Return);
    // Gives a message box time to appear; without the wait an empty list would prove little.
    QTest::qWait(50);
    QVERIFY(closer.messages().isEmpty());
    // Return with the button disabled is not a try and uses up none of the five.
    QCOMPARE(dlg.errorCount(), 0);
    QVERIFY(dlg.isVisible());
    QTest::keyClicks(dlg.passwordEdit(), "5"); // 8 characters
    QVERIFY(dlg.okButton()->isEnabled());
    dlg.passwordEdit()->clear();
    QTest::keyClicks(dlg.passwordEdit(), "own9876");
    QVERIFY(dlg.okButton()->isEnabled());
    dlg.passwordEdit()->clear();
    QTest::keyClicks(dlg.passwordEdit(), "abc1234");
    QVERIFY(dlg.okButton()->isEnabled());
    // Typing an accepted password enables the button but reports no level.
    QCOMPARE(spy.count(), 0);
}

void TstCoreDialogs::loginAcceptEmitsOnceAfterClose()
{
    CTvPmLogin dlg(nullptr, true, QString(), "Login");
    // Visibility has to be noted inside the handler: a QSignalSpy read afterwards could not tell
    // whether the dialog was still open when the signal came.
    QList<bool> visibleAtSignal;
    QList<int> levels;
    connect(&dlg, &CTvPmLogin::signal_loginState, [&](M_INT32 iLevel) {
        levels << iLevel;
        visibleAtSignal << dlg.isVisible();
    });
    dlg.show();
    typeAndEnter(dlg, "1rights2");
    // Comparing with a list of one element checks the level and that the signal came once.
    QCOMPARE(levels, QList<int>({4}));
    QCOMPARE(visibleAtSignal, QList<bool>({false}));
    QVERIFY(dlg.passwordEdit()->text().isEmpty());
}

void TstCoreDialogs::loginFifthWrongCodeCloses()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    CTvPmLogin dlg(nullptr, true, QString(), "Login");
    QSignalSpy spy(&dlg, &CTvPmLogin::signal_loginState);
    dlg.show();
    // "wrongcode" has 9 characters, so the length rule lets Return through and each round counts
    // as a try.
    for (int i = 1; i <= 4; ++i) {
        typeAndEnter(dlg, "wrongcode");
        // One message per try, so the list grows with i.
        QCOMPARE(closer.messages().size(), i);
        QCOMPARE(closer.messages().last(), QString("密码错误!"));
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.passwordEdit()->text().isEmpty());
        // The emptied field is below 8 characters again, which disables the button.
        QVERIFY(!dlg.okButton()->isEnabled());
    }
    // The fifth try brings a different message and closes the dialog without reporting a level.
    typeAndEnter(dlg, "wrongcode");
    QCOMPARE(closer.messages().last(), QString("密码输入错误超过5次！"));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(spy.count(), 0);
}

void TstCoreDialogs::loginLimitSpansDialogs()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    {
        // Destroyed at the end of the block, so its three tries must be counted outside the
        // dialog: 3 + 1 = 4 leaves the second one open, 3 + 2 = 5 closes it.
        CTvPmLogin first(nullptr, true, QString(), "Login");
        first.show();
        for (int i = 0; i < 3; ++i)
            typeAndEnter(first, "wrongcode");
        QVERIFY(first.isVisible());
    } // the user closes it and opens a new one
    CTvPmLogin second(nullptr, true, QString(), "Login");
    QSignalSpy spy(&second, &CTvPmLogin::signal_loginState);
    second.show();
    typeAndEnter(second, "wrongcode");
    QVERIFY(second.isVisible());
    typeAndEnter(second, "wrongcode"); // fifth in the program
    QVERIFY(!second.isVisible());
    QCOMPARE(closer.messages().last(), QString("密码输入错误超过5次！"));

    // While locked even the right code is refused.
    CTvPmLogin third(nullptr, true, QString(), "Login");
    QSignalSpy spy3(&third, &CTvPmLogin::signal_loginState);
    third.show();
    // In an extended dialog this code normally gives level 1; here the dialog closes and no signal
    // comes.
    typeAndEnter(third, "toolscodex");
    QCOMPARE(spy3.count(), 0);
    QVERIFY(!third.isVisible());
    QCOMPARE(spy.count(), 0);
}

void TstCoreDialogs::loginCodesStoredHashed()
{
    // Written by the setCode() calls in init(), so this test sets no codes itself.
    QFile f(m_pWork->filePath(CTvPmAccessCodes::settingsFile()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    for (const char* code :
         {"abc1234", "levelword", "toolscodex", "1rights2", "rightscodes", "3calfct4", "cfcodexy"})
        QVERIFY2(!data.contains(code), code);
    // One record for each code set in init().
    QCOMPARE(data.count("sha256:"), 7);
    // A fresh salt each time: the same code never gives the same record.
    QVERIFY(CTvPmAccessCodes::hashRecord("abc") != CTvPmAccessCodes::hashRecord("abc"));
    // recordMatches() gets nothing but the record and the code, so the salt must be part of the
    // record; hashing "abc" anew would give a different one.
    QVERIFY(CTvPmAccessCodes::recordMatches(CTvPmAccessCodes::hashRecord("abc"), "abc"));
    // "zz" is not hexadecimal: a malformed record has to count as no match.
    QVERIFY(!CTvPmAccessCodes::recordMatches("sha256:zz:00", "abc"));
}

// With Qt Widgets in use, QTEST_MAIN creates the QApplication that the dialogs need before the
// first test runs.
QTEST_MAIN(TstCoreDialogs)
#include "tst_core_dialogs.moc"
