// The ".dpm" checker as an operator runs it: its verdict and exit status for
// good, damaged and missing packages under the program's and FwLoader's rules.

#include "FwTestPackage.h"
#include "TempWorkDir.h"
#include "TvHostileFiles.h"

#include <QProcess>
#include <QtTest>

// Runs the built checker as a separate process and judges it by its exit status and printed text.
// For each verdict row a package is written to a temporary folder, the checker is started on it,
// and its "result" line is compared with the expected one. The statuses expected are 0 for a good
// package, 1 for a refused or unreadable one and 2 for an unknown option.
class TstFwPackageDpmcheck : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
    void notAPackageFile();
};

void TstFwPackageDpmcheck::verdicts_data()
{
    QTest::addColumn<QByteArray>("package"); // null: no file written
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result"); // the "result" line, empty when none

    SFwTestPackageSpec mid;
    mid.iHeaderSize = 136;
    mid.sDevType = 6;
    mid.listComps = {{1, "a"}, {2, "b"}, {4, "c"}, {8, "d"}, {1024, "e"}};
    const QByteArray medium = buildFwPackage(mid);
    // The package is 120 header bytes plus 500 of data, so byte 300 lies in the component.
    // Changing it after the build leaves the stored sums stale.
    QByteArray damaged = buildFwPackage(9, 1, 500);
    damaged[300] = char(damaged.at(300) + 1);

    QTest::newRow("good") << buildFwPackage(9, 1, 500) << QStringList() << 0 << "0 (ok)";
    QTest::newRow("damaged") << damaged << QStringList() << 1 << "5 (component or header sum wrong)";
    // The filler would also fail the check word, so result 1 shows that size is tested first.
    QTest::newRow("too small") << QByteArray(120, 'x') << QStringList() << 1 << "1 (file too small)";
    QTest::newRow("medium header, FwLoader's rule") << medium << QStringList{"--loader"} << 0 << "0 (ok)";
    QTest::newRow("medium header, the program's rule")
        << medium << QStringList() << 1 << "3 (check word, component table or component type wrong)";
    QTest::newRow("type the model does not take")
        << buildFwPackage(9, 2, 10) << QStringList{"--loader"} << 1
        << "3 (check word, component table or component type wrong)";
    QTest::newRow("missing file") << QByteArray() << QStringList() << 1 << QString();
    // The package itself is good, so status 2 comes from the option alone.
    QTest::newRow("unknown option") << buildFwPackage(9, 1, 10) << QStringList{"-x"} << 2 << QString();
}

void TstFwPackageDpmcheck::verdicts()
{
    QFETCH(QByteArray, package);
    QFETCH(QStringList, options);
    QFETCH(QString, result);
    TempWorkDir work;
    const QString path = work.filePath(QStringLiteral("p.dpm"));
    if (!package.isNull()) {
        // The file object ends with this block, which flushes and closes the file before the
        // checker opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(package);
    }
    QProcess p;
    p.start(QStringLiteral(DPMCHECK_FILE), options << path);
    QVERIFY(p.waitForFinished(10000));
    QTEST(p.exitCode(), "exitCode");
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    // Stays empty when the checker prints no such line, as the missing file and unknown option
    // rows expect.
    QString line;
    for (const QString& l : out.split(QLatin1Char('\n')))
        if (l.trimmed().startsWith(QLatin1String("result")))
            line = l.trimmed().mid(6).trimmed();
    QCOMPARE(line, result);
}

void TstFwPackageDpmcheck::notAPackageFile()
{
    // Each is refused at once: no wait in open(), no reading without end.
    TempWorkDir work;
    const QList<STvHostileFile> files = makeHostileFiles(work.path(), QStringLiteral("dpm"));
    // With an empty list the loop below would pass without checking anything.
    QVERIFY(!files.isEmpty());
    for (const STvHostileFile& file : files) {
        QProcess p;
        p.start(QStringLiteral(DPMCHECK_FILE), {file.strPath});
        // The outcome is kept so that a hung checker is killed before the failing check leaves the
        // function.
        const bool bFinished = p.waitForFinished(10000);
        if (!bFinished)
            p.kill();
        QVERIFY2(bFinished, qPrintable(file.strCase));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(p.readAllStandardOutput().contains("cannot read the file"), qPrintable(file.strCase));
    }
}

QTEST_GUILESS_MAIN(TstFwPackageDpmcheck)
#include "tst_fwpackage_dpmcheck.moc"
