// "pmcustom.conf" and the reseller files: round trips, missing and broken
// values, keys of others kept, whole-file replacement, reseller titles and
// logo. Files are read back with QSettings as an independent INI reader.
#include "CMainWndConfig.h"
#include "TempWorkDir.h"
#include "VtResources.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>

namespace {
// The parent folder is made first because QFile creates no folders: "sale/title.ini" needs its
// "sale" before the open can succeed. Existing content is truncated. QVERIFY returns from this
// helper only, so after a failed open the failure is recorded and the calling test runs on.
void writeText(const QString& strPath, const QByteArray& baText)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile f(strPath);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(baText);
}

// Returns 0 when stat fails, so a caller has to rule out 0 before it compares two results.
ino_t inodeOf(const QString& strPath)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(strPath).constData(), &st) == 0 ? st.st_ino : 0;
}
} // namespace

// Each test makes its own TempWorkDir and shares no members with the others, so the tests may run
// alone or in another order. A slot ending in _data supplies the rows for the slot of the same
// name.
class TstMainwndConfig : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests; resellerLogo() loads a picture by its ":/image" resource path.
    void initTestCase() { vtInitResources(); }
    void roundTrip_data();
    void roundTrip();
    void readValues_data();
    void readValues();
    void writeKeepsOtherKeys();
    void writeReplacesTheWholeFile();
    void writeWhereNoFileCanBeFailsAndSaysSo();
    void resellerTitles_data();
    void resellerTitles();
    void resellerLogo();
};

void TstMainwndConfig::roundTrip_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<uint>("state");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("trace");
    QTest::newRow("first close, maximised") << 0 << 2u << QSize(1920, 1040) << false;
    QTest::newRow("english, normal size") << 1 << 0u << QSize(1700, 1000) << true;
    // 3 is 1 | 2, minimised and maximised together: the state has to survive as a set of bits, not
    // as one choice.
    QTest::newRow("minimised and maximised") << 1 << 3u << QSize(1680, 960) << false;
}

void TstMainwndConfig::roundTrip()
{
    QFETCH(int, lang);
    QFETCH(uint, state);
    QFETCH(QSize, size);
    QFETCH(bool, trace);
    // write() and read() are called without a path, yet the file is looked for in this folder, so
    // the object has to exist before either call.
    TempWorkDir dir;
    SMainWndConfig conf;
    conf.iTransFlag = lang;
    conf.uiMwndState = state;
    conf.oMainWndSize = size;
    conf.bOpenTrace = trace;
    QVERIFY(CMainWndConfig::write(conf));

    // The file another reader sees: group "Vantrel", the four keys.
    QSettings ini(dir.filePath("pmcustom.conf"), QSettings::IniFormat);
    QCOMPARE(ini.childGroups(), QStringList{"Vantrel"});
    QCOMPARE(ini.value("Vantrel/m_iTransFlag").toInt(), lang);
    QCOMPARE(ini.value("Vantrel/m_uiMwndState").toUInt(), state);
    QCOMPARE(ini.value("Vantrel/m_oMainWndSize").toSize(), size);
    QCOMPARE(ini.value("Vantrel/m_bOpenTrace").toBool(), trace);

    const SMainWndConfig back = CMainWndConfig::read();
    QCOMPARE(back.iTransFlag, lang);
    QCOMPARE(back.uiMwndState, state);
    QCOMPARE(back.oMainWndSize, size);
    QCOMPARE(back.bOpenTrace, trace);
}

void TstMainwndConfig::readValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("lang");
    QTest::addColumn<uint>("state");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("trace");
    // A null array means that no file is written at all. QSize(-1, -1) is what a default QSize
    // holds, so a missing size reads as invalid, not as 0 x 0.
    QTest::newRow("no file") << QByteArray() << 0 << 0u << QSize(-1, -1) << false;
    QTest::newRow("empty group") << QByteArray("[Vantrel]\n") << 0 << 0u << QSize(-1, -1) << false;
    QTest::newRow("other group only")
        << QByteArray("[Other]\nm_iTransFlag=1\n") << 0 << 0u << QSize(-1, -1) << false;
    QTest::newRow("only the language")
        << QByteArray("[Vantrel]\nm_iTransFlag=1\n") << 1 << 0u << QSize(-1, -1) << false;
    // QVariant::toBool() would turn the text "yes" into true, so read() needs a stricter
    // conversion than that for this row to give false.
    QTest::newRow("values that do not convert")
        << QByteArray("[Vantrel]\nm_iTransFlag=english\nm_uiMwndState=big\nm_oMainWndSize=1700x1000\n"
                      "m_bOpenTrace=yes\n")
        << 0 << 0u << QSize(-1, -1) << false;
    QTest::newRow("flag as number") << QByteArray("[Vantrel]\nm_bOpenTrace=1\n") << 0 << 0u << QSize(-1, -1)
                                    << true;
    QTest::newRow("not an ini file") << QByteArray("\x01\x02garbage\xff\n") << 0 << 0u << QSize(-1, -1)
                                     << false;
}

void TstMainwndConfig::readValues()
{
    QFETCH(QByteArray, file);
    QFETCH(int, lang);
    QFETCH(uint, state);
    QFETCH(QSize, size);
    QFETCH(bool, trace);
    TempWorkDir dir;
    // isNull(), not isEmpty(): an empty but non-null array would still create a file, with nothing
    // in it.
    if (!file.isNull())
        writeText(dir.filePath("pmcustom.conf"), file);
    const SMainWndConfig conf = CMainWndConfig::read();
    QCOMPARE(conf.iTransFlag, lang);
    QCOMPARE(conf.uiMwndState, state);
    QCOMPARE(conf.oMainWndSize, size);
    QCOMPARE(conf.bOpenTrace, trace);
}

void TstMainwndConfig::writeKeepsOtherKeys()
{
    TempWorkDir dir;
    writeText(dir.filePath("pmcustom.conf"),
              "[Vantrel]\nm_iTransFlag=1\nm_strNote=kept\n[Bench]\nstation=4\n");
    SMainWndConfig conf;
    conf.oMainWndSize = QSize(1700, 1000);
    QVERIFY(CMainWndConfig::write(conf));
    QSettings ini(dir.filePath("pmcustom.conf"), QSettings::IniFormat);
    // The file held 1 and conf was left at its default language, so 0 shows that write() stores
    // default values too instead of skipping them.
    QCOMPARE(ini.value("Vantrel/m_iTransFlag").toInt(), 0);
    QCOMPARE(ini.value("Vantrel/m_strNote").toString(), QString("kept"));
    QCOMPARE(ini.value("Bench/station").toInt(), 4);
}

void TstMainwndConfig::writeReplacesTheWholeFile()
{
    // Written beside the old file and renamed over it: a reader (or a crash)
    // sees the old file or the new one, never a mix; nothing is left behind.
    TempWorkDir dir;
    const QString strPath = dir.filePath("pmcustom.conf");
    writeText(strPath, "[Vantrel]\nm_iTransFlag=1\n");
    const ino_t before = inodeOf(strPath);
    // With 0 here the inequality below would hold for any new file and prove nothing.
    QVERIFY(before != 0);
    SMainWndConfig conf;
    conf.uiMwndState = 2;
    QVERIFY(CMainWndConfig::write(conf));
    // The old file still exists while its replacement is written, so the two cannot share an inode
    // number; rewriting in place would keep the number.
    QVERIFY(inodeOf(strPath) != before);
    // QDir::Hidden makes a leftover temporary file count even if its name starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pmcustom.conf"});
    QCOMPARE(CMainWndConfig::read().uiMwndState, 2u);
}

void TstMainwndConfig::writeWhereNoFileCanBeFailsAndSaysSo()
{
    // A plain file stands where the folder would have to be.
    TempWorkDir dir;
    writeText(dir.filePath("blocker"), "x");
    // Has to come before the call that warns. It also makes the warning compulsory: the test fails
    // if no matching message arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write .*blocker/pmcustom.conf"));
    QVERIFY(!CMainWndConfig::write(SMainWndConfig(), dir.filePath("blocker/pmcustom.conf")));
}

void TstMainwndConfig::resellerTitles_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("cn");
    QTest::addColumn<QString>("en");
    QTest::newRow("no file") << QByteArray() << QString() << QString();
    QTest::newRow("english only") << QByteArray("[Agent]\nm_strTitleEN=Bench Power Suite\n") << QString()
                                  << QString("Bench Power Suite");
    // The doubled backslashes put the plain ASCII text \x529f\x7387\x8ba1 into the file, which
    // QSettings decodes to the three characters expected.
    QTest::newRow("both, chinese escaped")
        << QByteArray("[Agent]\nm_strTitleCN=\\x529f\\x7387\\x8ba1\nm_strTitleEN=Power\n")
        << QString::fromUtf8("功率计") << QString("Power");
    // QSettings splits an unquoted value at its commas into a string list, and toString() on a
    // list of several entries is empty. The title has to be put together again, with the space
    // after the comma.
    QTest::newRow("comma in the title") << QByteArray("[Agent]\nm_strTitleEN=Power, Pulse and CCDF\n")
                                        << QString() << QString("Power, Pulse and CCDF");
    QTest::newRow("wrong group") << QByteArray("[Vantrel]\nm_strTitleEN=Power\n") << QString() << QString();
}

void TstMainwndConfig::resellerTitles()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, cn);
    QFETCH(QString, en);
    TempWorkDir dir;
    if (!ini.isNull())
        writeText(dir.filePath("sale/title.ini"), ini);
    const SResellerBrand brand = CMainWndConfig::readReseller();
    // QCOMPARE takes a null and an empty QString as equal, so a missing title may come back as
    // either.
    QCOMPARE(brand.strTitleCN, cn);
    QCOMPARE(brand.strTitleEN, en);
}

void TstMainwndConfig::resellerLogo()
{
    TempWorkDir dir;
    // Without a file: the program's own logo from the resources.
    const SResellerBrand own = CMainWndConfig::readReseller();
    // If the resource were missing, both pixmaps would be null and their sizes would still match
    // below.
    QVERIFY(!own.oLogo.isNull());
    QCOMPARE(own.oLogo.size(), QPixmap(":/image/images/Tarvek.png").size());

    // A file that is no picture: the same.
    writeText(dir.filePath("sale/logo.png"), "not a picture");
    QCOMPARE(CMainWndConfig::readReseller().oLogo.size(), own.oLogo.size());

    // A reseller's picture in another format under the expected name.
    QImage img(77, 33, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The explicit format overrides the suffix, so JPEG data replaces the text in logo.png. A
    // loader that went by the file name alone would reject it.
    QVERIFY(img.save(dir.filePath("sale/logo.png"), "JPG"));
    const SResellerBrand brand = CMainWndConfig::readReseller();
    // JPEG is lossy, so the size is compared and not the red pixels.
    QCOMPARE(brand.oLogo.size(), QSize(77, 33));
}

// Supplies the application object that QPixmap needs before it can be used.
QTEST_MAIN(TstMainwndConfig)
#include "tst_mainwnd_config.moc"
