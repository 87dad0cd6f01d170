// The user guides the Help command opens: both PDFs are built beside the
// program, read back by poppler's pdfinfo and pdftotext (not by Qt, which
// wrote them), have A4 pages and a title, and carry every topic of the guide
// as readable text in their language.
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
// The build directory comes from the environment. Without the variable the path starts at /bin,
// and the size check in guides() fails with that path in its message.
QString guide(const QString& strFile)
{
    return QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/bin/Help/" + strFile;
}

// Standard output of a poppler tool; a failing tool fails the test.
QString runTool(const QString& strTool, const QStringList& args)
{
    // The blocking wait calls need no event loop, so this works without an application object.
    // Each way to fail, a tool that doesn't start, runs over 30 seconds, crashes or ends with an
    // error code, writes a warning and gives an empty string, which the caller has to check.
    QProcess proc;
    proc.start(strTool, args);
    if (!proc.waitForStarted(10000)) {
        qWarning() << strTool << "did not start (package poppler-utils)";
        return QString();
    }
    if (!proc.waitForFinished(30000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        qWarning() << strTool << args << "failed:" << proc.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(proc.readAllStandardOutput());
}
} // namespace

class TstMainwndHelp : public QObject
{
    Q_OBJECT
private slots:
    void guides_data();
    void guides();
};

void TstMainwndHelp::guides_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("topics");
    QTest::addColumn<QStringList>("otherLanguage");
    const QStringList cn{"程序能做什么", "USB 仪器",       "LAN 仪器",         "测量窗口",
                         "设置面板",     "存储和调用状态", "导出数据",         "程控命令录制",
                         "固件升级",     "常见问题",       "VANTREL_VISA_CONF"};
    const QStringList en{"What the program does", "USB instruments",  "LAN instruments",
                         "Measurement windows",   "Settings panels",  "Saving and recalling states",
                         "Exporting data",        "SCPI recorder",    "Firmware upgrade",
                         "Troubleshooting",       "VANTREL_VISA_CONF"};
    // The last of the 11 topics is the same in both languages, so mid(0, 10) leaves it out of the
    // texts the other guide must not hold. A new topic goes before it in both lists, and the 10
    // must grow with them.
    QTest::newRow("Chinese") << "user.pdf" << QString::fromUtf8("Vantrel 用户指南") << cn
                             << QStringList(en.mid(0, 10));
    QTest::newRow("English") << "user-EN.pdf"
                             << "Vantrel User Guide" << en << QStringList(cn.mid(0, 10));
}

void TstMainwndHelp::guides()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QStringList, topics);
    QFETCH(QStringList, otherLanguage);
    const QString strPath = guide(file);
    // A missing file has size 0 too, so an unbuilt guide is reported as such before any tool runs.
    QVERIFY2(QFileInfo(strPath).size() > 0, qPrintable(strPath + " is not built"));

    const QString strInfo = runTool("pdfinfo", {strPath});
    QVERIFY2(!strInfo.isEmpty(), "pdfinfo could not read the guide");
    // pdfinfo prints one field per line; with the multiline option ^ and $ match at each line, so
    // the number is taken from the Pages line alone.
    const QRegularExpressionMatch pages =
        QRegularExpression("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption).match(strInfo);
    QVERIFY2(pages.hasMatch(), qPrintable(strInfo));
    QVERIFY2(pages.captured(1).toInt() >= 2, qPrintable(strInfo));
    QVERIFY2(strInfo.contains("(A4)"), qPrintable(strInfo));
    QVERIFY2(QRegularExpression("^Title:\\s+" + QRegularExpression::escape(title) + "$",
                                QRegularExpression::MultilineOption)
                 .match(strInfo)
                 .hasMatch(),
             qPrintable(strInfo));

    // The final dash sends the text to standard output, and the encoding is named because
    // runTool() decodes it as UTF-8. A topic has to come out unbroken: one split over two lines
    // wouldn't be found.
    const QString strText = runTool("pdftotext", {"-enc", "UTF-8", strPath, "-"});
    QVERIFY2(!strText.isEmpty(), "pdftotext found no text");
    for (const QString& t : topics)
        QVERIFY2(strText.contains(t), qPrintable(file + " lacks \"" + t + "\""));
    for (const QString& t : otherLanguage)
        QVERIFY2(!strText.contains(t), qPrintable(file + " holds \"" + t + "\" of the other guide"));
}

QTEST_APPLESS_MAIN(TstMainwndHelp)
#include "tst_mainwnd_help.moc"
