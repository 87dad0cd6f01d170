// The run command: its help, its refusal to run the program in the source
// tree, an error passed through, and a run that starts pmsim and then Vantrel
// in the run folder (with the user guides the Help command opens), says what
// it started where, and ends with Vantrel's exit code after a termination
// request.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString tool(const char* name)
{
    return QString::fromLocal8Bit(qgetenv("VT_SOURCE_DIR")) + "/tools/" + name;
}
QString buildDir()
{
    return QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR"));
}

struct SRun
{
    int iExit = -1;
    QString strOut;
};

SRun runTool(const char* name, const QStringList& args)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(tool(name), args);
    SRun run;
    if (proc.waitForFinished(30000) && proc.exitStatus() == QProcess::NormalExit)
        run.iExit = proc.exitCode();
    run.strOut = QString::fromUtf8(proc.readAll());
    return run;
}
} // namespace

class TstMainwndDemo : public QObject
{
    Q_OBJECT
private slots:
    void help_data();
    void help();
    void runFolderNeverTheSourceTree();
    void missingProgramIsReported();
    void startsPmsimThenVantrel();
};

void TstMainwndDemo::help_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("run --help") << "run.sh" << QStringList{"--help"};
    QTest::newRow("demo --help") << "demo.sh" << QStringList{"--help"};
}

void TstMainwndDemo::help()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    const SRun run = runTool(tool.toLatin1().constData(), args);
    QCOMPARE(run.iExit, 0);
    QVERIFY(run.strOut.startsWith("usage:"));
    QVERIFY(run.strOut.contains("--run-dir"));
    QVERIFY(run.strOut.contains("pmcustom.conf"));
}

void TstMainwndDemo::runFolderNeverTheSourceTree()
{
    const QString strInside = QString::fromLocal8Bit(qgetenv("VT_SOURCE_DIR")) + "/demo-run-here";
    const SRun run = runTool("demo.sh", {"--run-dir", strInside, buildDir()});
    QCOMPARE(run.iExit, 2);
    QVERIFY(run.strOut.contains("lies in the source tree"));
    QVERIFY(!QFileInfo::exists(strInside));
}

void TstMainwndDemo::missingProgramIsReported()
{
    QTemporaryDir emptyBuild;
    const SRun run = runTool("demo.sh", {emptyBuild.path()});
    QCOMPARE(run.iExit, 1);
    QVERIFY(run.strOut.contains("is not built"));
}

void TstMainwndDemo::startsPmsimThenVantrel()
{
    QTemporaryDir dir;
    const QString strRun = dir.filePath("run");
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", dir.path());
    proc.setProcessEnvironment(env);
    proc.start(tool("demo.sh"), {"--run-dir", strRun, buildDir()});
    QVERIFY(proc.waitForStarted());
    QString strOut;
    QDeadlineTimer deadline(60000);
    while (!strOut.contains("main window shown") && !deadline.hasExpired() &&
           proc.state() == QProcess::Running) {
        proc.waitForReadyRead(200);
        strOut += QString::fromUtf8(proc.readAll());
    }
    QVERIFY2(strOut.contains("main window shown"), qPrintable(strOut));

    // What it started and where.
    for (const char* addr : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
        QVERIFY2(strOut.contains(QRegularExpression(QString("instrument \\S+ TCPIP0::%1::").arg(addr))),
                 qPrintable(strOut));
    QVERIFY(strOut.contains("VISA configuration: " + strRun + "/visa.ini"));
    QVERIFY(strOut.contains("Vantrel runs in:    " + strRun));
    QVERIFY(QFileInfo::exists(strRun + "/visa.ini"));
    // The Help command finds the user guides in the run folder.
    for (const char* guide : {"user.pdf", "user-EN.pdf"})
        QVERIFY2(QFileInfo(strRun + "/Help/" + guide).size() > 0, guide);

    proc.terminate();
    QVERIFY(proc.waitForFinished(60000));
    strOut += QString::fromUtf8(proc.readAll());
    QCOMPARE(proc.exitCode(), 0);
    QVERIFY2(strOut.contains("Vantrel ended with exit code 0"), qPrintable(strOut));
    // Vantrel ran in the run folder and closed normally; pmsim is gone.
    QFile log(strRun + "/running.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().trimmed().endsWith("close(), status=0"));
    QVERIFY(QFileInfo::exists(strRun + "/pmcustom.conf"));
    QVERIFY(!QFileInfo::exists(strRun + "/pmsim.control"));
}

QTEST_MAIN(TstMainwndDemo)
#include "tst_mainwnd_demo.moc"
