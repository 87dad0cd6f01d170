// The SCPI command recorder: what it records and when, the names and bytes of
// its text and project exports, the statements of the example program, and
// the example itself built with qmake against our VISA headers and run
// against pmsim through libvisa32.
#include "CDriverFixture.h"
#include "CScriptedScpiServer.h"
#include "CTvPmCore.h"
#include "CTvPmMonitor.h"
#include "CTvPmScpiExample.h"
#include "CTvPmTitleBar.h"
#include "SupportTestUtil.h"
#include "TempWorkDir.h"
#include "TvTestFiles.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <cmath>

namespace {
// A line feed and 16 spaces. Pieces of generated code begin with it instead of ending with a line
// feed, so they can be joined directly; two in a row give a line that holds only spaces.
const QString kIndent = QStringLiteral("\n                ");
// The three lines expected after a statement that contains the zeroing command. They are compared
// character by character, so the five spaces before the comment and its ASCII comma count too.
const QString kZeroWait = kIndent + QStringLiteral("qDebug() << \"校零进行中！\";") + kIndent +
                          QStringLiteral("QThread::sleep(5);     //休眠5s,等待校零结束") + kIndent +
                          QStringLiteral("qDebug() << \"校零结束！\";");

// Local time in a fixed year. The export names carry month, day, hour and minute only, so the year
// never shows in an expected name.
QDateTime at(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

// The generated ViWrite call for one recorded line. The literal must be passed already escaped; it
// goes in twice, as buffer and inside strlen, so both must agree. For A the call reads
// ViWrite(uiHandle, (ViBuf)"A\n", strlen("A\n"), &retCnt); where \n is a backslash and an n in the
// generated source.
QString statement(const QString& literal)
{
    return kIndent + QStringLiteral("ViWrite(uiHandle, (ViBuf)\"") + literal +
           QStringLiteral("\\n\", strlen(\"") + literal + QStringLiteral("\\n\"), &retCnt);");
}

// Hands the lines straight to the window's slot, so nothing is sent to the instrument and any text
// can be tried, also text that is no valid command.
void fill(CTvPmMonitor& m, const QStringList& lines)
{
    for (const QString& l : lines)
        m.slot_appendNewCommands(l);
}

// True only if the program starts, ends within iMs, does not crash and returns 0. The output is
// appended to *out, whatever the result, so one log can gather several steps; a caller that wants
// the output of one run alone must clear it first.
bool runTool(const QString& program, const QStringList& args, const QString& dir, QString* out,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int iMs = 240000)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessEnvironment(env);
    // Compiler errors and qDebug lines go to stderr; merged, they arrive in the same readAll as
    // the normal output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok = p.waitForStarted() && p.waitForFinished(iMs) && p.exitStatus() == QProcess::NormalExit &&
                    p.exitCode() == 0;
    // Still running here means that the time ran out. The process is ended and waited for before
    // its output is read and before QProcess is destroyed. A program that never started is in
    // state NotRunning and skips this.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    *out += QString::fromUtf8(p.readAll());
    return ok;
}
} // namespace

// The tests share one connected core and one simulated instrument, so values set in one test are
// still there in the next. Each test makes its own monitor window, and cleanup() resets the
// language and the recording state.
class TstSupportRecorder : public QObject
{
    Q_OBJECT
private:
    CDriverFixture m_oFix;
    // Obtained from the fixture in initTestCase() and not deleted here.
    CTvPmCore* m_pCore = nullptr;
    int m_iChan = -1;

    // A command sent the way a settings panel sends it: marked, then sent.
    void panelSends(int iValue)
    {
        // The mark covers just the next command, so it has to be set again before each send.
        m_pCore->setScpiRecordState(ESRS_ARM);
        m_pCore->sendChanCmd(m_iChan, "SENS%d:AVER:COUN", iValue);
    }

private slots:
    void initTestCase();
    void cleanup();
    void recordsMarkedCommands();
    void recordingEndsWithWindow_data();
    void recordingEndsWithWindow();
    void linesAreText();
    void emptyListExportsNothing();
    void textExportNames_data();
    void textExportNames();
    void textExportSameMinute();
    void projectExport();
    void exportFailures();
    void statements_data();
    void statements();
    void mainTextLayout();
    void exampleBuildsAndRuns();
    void languageSwitch();
};

// A failed check here keeps Qt Test from running the test functions, so they can use m_pCore and
// m_iChan without checking them.
void TstSupportRecorder::initTestCase()
{
    vtInitResources();
    QVERIFY2(m_oFix.start(), qPrintable(m_oFix.simFixture().errorString()));
    m_pCore = m_oFix.connect<CTvPmCore>();
    QVERIFY2(m_pCore, qPrintable(m_oFix.errorString()));
    m_iChan = m_pCore->getChanInDriver(m_oFix.hostOf("peak1"), 0);
    QVERIFY(m_iChan >= 0);
}

// Runs after each test function and each data row, also after a failed one, so a test that stops
// half way does not leave English texts or a live recording to the next.
void TstSupportRecorder::cleanup()
{
    switchLanguage(0);
    m_pCore->setScpiRecordState(ESRS_OFF);
}

// Counts 16 to 20 tell the sends apart: 16, 19 and 20 are recorded, 17 is unmarked and 18 falls
// into the pause. The first channel's command is recorded without its channel number, as
// SENS:AVER:COUN.
void TstSupportRecorder::recordsMarkedCommands()
{
    CTvPmMonitor m(m_pCore, nullptr);
    QVERIFY(m.isRecording());
    panelSends(16);
    m_pCore->sendChanCmd(m_iChan, "SENS%d:AVER:COUN", 17); // not marked: not recorded
    QCOMPARE(m.textEdit()->toPlainText(), QStringLiteral("SENS:AVER:COUN 16"));
    m.recordButton()->click();
    QVERIFY(!m.isRecording());
    QCOMPARE(m.recordButton()->text(), QStringLiteral("录制"));
    // Marked but sent during the pause: it must not show up later either, so 19 follows 16
    // directly below.
    panelSends(18);
    m.recordButton()->click();
    QVERIFY(m.isRecording());
    QCOMPARE(m.recordButton()->text(), QStringLiteral("暂停"));
    panelSends(19);
    QCOMPARE(m.textEdit()->toPlainText(), QStringLiteral("SENS:AVER:COUN 16\nSENS:AVER:COUN 19"));
    // Clearing empties the window only.
    m.clearButton()->click();
    QCOMPARE(m.textEdit()->toPlainText(), QString());
    QCOMPARE(m_pCore->getScpiList(), (QStringList{"SENS:AVER:COUN 16", "SENS:AVER:COUN 19"}));
    panelSends(20);
    // After clearing, the next command starts on the first line, with no line feed left over in
    // front of it.
    QCOMPARE(m.textEdit()->toPlainText(), QStringLiteral("SENS:AVER:COUN 20"));
    // Asks the instrument itself: the command was carried out as well as recorded.
    QCOMPARE(m_oFix.sim().execute("peak1", "SENS1:AVER:COUN?"), QByteArray("20"));
}

void TstSupportRecorder::recordingEndsWithWindow_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("recording") << false;
    QTest::newRow("paused") << true;
}

// Closing has to end recording from either state; a paused window must not leave the core able to
// record.
void TstSupportRecorder::recordingEndsWithWindow()
{
    QFETCH(bool, paused);
    // On the heap because closing deletes the window; QPointer turns null when that happens, which
    // is what the test waits for.
    QPointer<CTvPmMonitor> m = new CTvPmMonitor(m_pCore, nullptr);
    panelSends(5);
    if (paused)
        m->recordButton()->click();
    m->show();
    m->close(); // deletes itself
    // Keeps the event loop running while it waits, so a deferred deletion can take place.
    QTRY_VERIFY(m.isNull());
    QVERIFY(m_pCore->getScpiList().isEmpty());
    QSignalSpy spy(m_pCore, &CTvPmUsbDrv::signal_recordCommand);
    panelSends(6);
    // Marking alone, even twice in a row as here, must not start recording again once the window
    // is gone.
    m_pCore->setScpiRecordState(ESRS_ARM);
    panelSends(7);
    QCOMPARE(spy.count(), 0);
}

// Recorded lines are shown as plain text: tags and entities such as &amp; stay as typed, and an
// empty line stays an empty line.
void TstSupportRecorder::linesAreText()
{
    CTvPmMonitor m(m_pCore, nullptr);
    fill(m, {"<b>SYST:COMM:LAN:HOST \"x&amp;y\"</b>", "", "CAL:ZERO:AUTO ONCE"});
    QCOMPARE(m.textEdit()->toPlainText(),
             QStringLiteral("<b>SYST:COMM:LAN:HOST \"x&amp;y\"</b>\n\nCAL:ZERO:AUTO ONCE"));
    m.slot_clearCommands();
    // With an empty first line the text is still empty when A arrives, yet a line feed must come
    // between them. Whether to add one therefore cannot be decided by looking for an empty text.
    fill(m, {"", "A"});
    QCOMPARE(m.textEdit()->toPlainText(), QStringLiteral("\nA"));
}

void TstSupportRecorder::emptyListExportsNothing()
{
    // Exports go to a folder relative to the working directory, so each export test works in a
    // temporary one.
    TempWorkDir dir;
    CFakeDesktop desk;
    CTvPmMonitor m(m_pCore, nullptr);
    m.saveTxtButton()->click();
    m.saveProButton()->click();
    QVERIFY(!QFileInfo::exists(QString::fromLatin1(CTvPmMonitor::EXPORT_FOLDER)));
    QVERIFY(desk.listOpened.isEmpty());
    QVERIFY(m.lastExport().isEmpty());
}

void TstSupportRecorder::textExportNames_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("file");
    // Seconds are dropped, not rounded: 14:25:59 gives 14：25. The colon in the name is the
    // full-width one, since Windows does not allow an ASCII colon in file names.
    QTest::newRow("15 March 14:25") << at(3, 15, 14, 25, 59) << QStringLiteral("Command 03-15 14：25.txt");
    QTest::newRow("1 January 09:05") << at(1, 1, 9, 5) << QStringLiteral("Command 01-01 09：05.txt");
    QTest::newRow("31 December 23:59") << at(12, 31, 23, 59) << QStringLiteral("Command 12-31 23：59.txt");
}

void TstSupportRecorder::textExportNames()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, file);
    TempWorkDir dir;
    CFakeDesktop desk;
    CTvPmMonitor m(m_pCore, nullptr);
    // Replaces the system time, so the expected name is fixed and cannot change at a minute
    // boundary.
    m.setClock([time] { return time; });
    fill(m, {"CAL:ZERO:AUTO ONCE", "SENS:DET:FUNC NORM"});
    m.saveTxtButton()->click();
    const QString path = QStringLiteral("./SCPI Record/") + file;
    QCOMPARE(m.lastExport(), path);
    // Lines are joined by a line feed, with none after the last.
    QCOMPARE(tvReadFile(path), QByteArray("CAL:ZERO:AUTO ONCE\nSENS:DET:FUNC NORM"));
    // The folder is opened, not the file, and by its absolute path although the export path is
    // relative.
    QCOMPARE(desk.listOpened, QStringList{QDir(dir.path()).absoluteFilePath("SCPI Record")});
}

void TstSupportRecorder::textExportSameMinute()
{
    TempWorkDir dir;
    CFakeDesktop desk;
    CTvPmMonitor m(m_pCore, nullptr);
    QDateTime now = at(3, 15, 14, 25, 1);
    // Captured by reference, so changing now moves the window's clock. 14:25:01 plus 30 seconds is
    // 14:25:31, still the same minute and thus the same base name.
    m.setClock([&now] { return now; });
    fill(m, {"A"});
    m.saveTxtButton()->click();
    m.slot_appendNewCommands("B");
    now = now.addSecs(30);
    m.saveTxtButton()->click();
    m.slot_appendNewCommands("C");
    m.saveTxtButton()->click();
    // Every export keeps its own file.
    QCOMPARE(tvReadFile("SCPI Record/Command 03-15 14：25.txt"), QByteArray("A"));
    // Numbering starts at _2, and each export writes the whole list again, not just the lines
    // added since the last one.
    QCOMPARE(tvReadFile("SCPI Record/Command 03-15 14：25_2.txt"), QByteArray("A\nB"));
    QCOMPARE(tvReadFile("SCPI Record/Command 03-15 14：25_3.txt"), QByteArray("A\nB\nC"));
    QCOMPARE(desk.listOpened.size(), 3);
}

void TstSupportRecorder::projectExport()
{
    TempWorkDir dir;
    CFakeDesktop desk;
    CTvPmMonitor m(m_pCore, nullptr);
    QDateTime now = at(3, 15, 14, 25);
    m.setClock([&now] { return now; });
    const QStringList lines{"CAL:ZERO:AUTO ONCE", "SENS:DET:FUNC NORM"};
    fill(m, lines);
    m.saveProButton()->click();
    const QString folder = QStringLiteral("./SCPI Record/Example03151425");
    QCOMPARE(m.lastExport(), folder);
    // Exactly these four files: the project brings along the headers it needs to build.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"Example.pro", "main.cpp", "visa.h", "visatype.h"}));
    const QByteArray pro = tvReadFile(folder + "/Example.pro");
    QCOMPARE(pro,
             QByteArray("QT += core\nQT -= gui\n\nCONFIG += c++11\n\nTARGET = Example\nCONFIG += console\n"
                        "CONFIG -= app_bundle\n\nTEMPLATE = app\n\nSOURCES += main.cpp"));
    QCOMPARE(pro.size(), 131);
    const QByteArray main = tvReadFile(folder + "/main.cpp");
    // The file starts with the three-byte UTF-8 mark, by which compilers on Windows recognise the
    // encoding of the Chinese literals. mainText() returns the text without it, hence mid(3).
    QVERIFY(main.startsWith("\xEF\xBB\xBF#include"));
    const QString text = QString::fromUtf8(main.mid(3));
    QCOMPARE(text, CTvPmScpiExample::mainText(lines));
    // The wait belongs to the zeroing statement and stands directly behind it, before the next
    // command is written.
    QVERIFY(text.contains(statement("CAL:ZERO:AUTO ONCE") + kZeroWait + statement("SENS:DET:FUNC NORM") +
                          kIndent + kIndent + "//读取当前功率值并显示"));
    // The VISA headers are ours.
    const QString include = QString::fromLocal8Bit(qgetenv("VT_SOURCE_DIR")) + "/platform/visa/include/";
    QCOMPARE(tvReadFile(folder + "/visa.h"), tvReadFile(include + "visa.h"));
    QCOMPARE(tvReadFile(folder + "/visatype.h"), tvReadFile(include + "visatype.h"));
    // Without this check, two failed reads could compare equal as two empty arrays.
    QVERIFY(!tvReadFile(include + "visa.h").isEmpty());
    QCOMPARE(desk.listOpened, QStringList{QDir(dir.path()).absoluteFilePath("SCPI Record/Example03151425")});

    // The same minute again: a folder of its own, the first one untouched.
    m.slot_appendNewCommands("SENS:FREQ 1000000");
    now = now.addSecs(20);
    m.saveProButton()->click();
    QCOMPARE(m.lastExport(), folder + "_2");
    QCOMPARE(tvReadFile(folder + "/main.cpp"), main);
    QVERIFY(tvReadFile(folder + "_2/main.cpp").contains("SENS:FREQ 1000000"));
}

// Both exports fail for the same reason but report different messages. The list must hold a line,
// because an empty one exports nothing and would show no box.
void TstSupportRecorder::exportFailures()
{
    TempWorkDir dir;
    CFakeDesktop desk;
    {
        QFile blocker("SCPI Record");
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    }
    CTvPmMonitor m(m_pCore, nullptr);
    fill(m, {"A"});
    // Must exist before the clicks: the message boxes are modal, and a click does not return until
    // its box is closed.
    CModalCloser boxes(QDialogButtonBox::Ok);
    m.saveTxtButton()->click();
    m.saveProButton()->click();
    QCOMPARE(boxes.messages(), (QStringList{"文件打开失败！", "项目生成失败！"}));
    QCOMPARE(boxes.titles(), (QStringList{"错误", "错误"}));
    QVERIFY(desk.listOpened.isEmpty());
    QVERIFY(QFileInfo("SCPI Record").isFile());
}

void TstSupportRecorder::statements_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "SENS:FREQ 1e9" << statement("SENS:FREQ 1e9");
    QTest::newRow("empty line: only the line feed") << "" << statement("");
    QTest::newRow("zero") << "CAL:ZERO:AUTO ONCE" << statement("CAL:ZERO:AUTO ONCE") + kZeroWait;
    // The zeroing command is looked for anywhere in the line, not only at its start.
    QTest::newRow("zero inside a compound")
        << "INIT;:CAL:ZERO:AUTO ONCE" << statement("INIT;:CAL:ZERO:AUTO ONCE") + kZeroWait;
    QTest::newRow("zero in lower case is not the recorded form")
        << "cal:zero:auto once" << statement("cal:zero:auto once");
    // Text that would end the literal or change its meaning is escaped.
    QTest::newRow("quotes") << "SYST:COMM:LAN:HOST \"lab\"" << statement("SYST:COMM:LAN:HOST \\\"lab\\\"");
    // The recorded line holds a backslash and an n, not a line feed. The backslash is doubled, so
    // the compiled program sends the same two characters.
    QTest::newRow("backslash") << "MMEM:NAME \"C:\\n\"" << statement("MMEM:NAME \\\"C:\\\\n\\\"");
    // The input is split into two literals so that this source has no trigraph itself. The second
    // question mark is escaped, which keeps a compiler from reading the three characters as one.
    QTest::newRow("trigraph") << "A?"
                                 "?=B?"
                              << statement("A?\\?=B?");
    // Control characters become octal escapes of three digits: tab 011, carriage return 015,
    // delete 177. An octal escape ends after three digits, so \1771 is delete followed by 1; a hex
    // escape would take the 1 in as well. The input is split for that reason.
    QTest::newRow("control characters") << QString("A\tB\rC\x7F"
                                                   "1")
                                        << statement("A\\011B\\015C\\1771");
    QTest::newRow("code injection") << "\"); system(\"rm -rf /\"); (\""
                                    << statement("\\\"); system(\\\"rm -rf /\\\"); (\\\"");
    QTest::newRow("non-ASCII kept") << "DISP:TEXT \"功率\"" << statement("DISP:TEXT \\\"功率\\\"");
}

void TstSupportRecorder::statements()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(CTvPmScpiExample::statementText(line), expected);
}

void TstSupportRecorder::mainTextLayout()
{
    // With no commands the text is just head and tail, so it serves to cut the two apart for the
    // comparison with the two-command text.
    const QString empty = CTvPmScpiExample::mainText({});
    const QString two = CTvPmScpiExample::mainText({"CAL:ZERO:AUTO ONCE", "SENS:DET:FUNC NORM"});
    QCOMPARE(kZeroWait.size(), 128);
    // Head, then the statements, then the tail, which starts with an empty line
    // of the statements' indentation.
    const int iTail = empty.indexOf(kIndent + kIndent + "//读取当前功率值并显示");
    QVERIFY(iTail > 0);
    const QString head = empty.left(iTail);
    const QString tail = empty.mid(iTail);
    QCOMPARE(two,
             head + statement("CAL:ZERO:AUTO ONCE") + kZeroWait + statement("SENS:DET:FUNC NORM") + tail);
    // The head ends with a comment line indented like the statements, without a line feed.
    QVERIFY(QRegularExpression("\n {16}//[^\n]*$").match(head).hasMatch());
    // The Chinese parts are found by the UTF-8 reading; for the ASCII ones both readings are the
    // same.
    for (const char* part : {"#include <QCoreApplication>", "#include <QLibrary>", "#include <QDebug>",
                             "#include <QThread>", "#include \"visa.h\"", "USB[0-1]*::?*INSTR", "5000",
                             "char rgcReadBuf[1024]", "已打开设备的IDN为：", "*RST\\n"})
        QVERIFY2(head.contains(QLatin1String(part)) || head.contains(QString::fromUtf8(part)), part);
    for (const char* name : {"ViOpenDefaultRM", "ViFindRsrc", "ViFindNext", "ViOpen", "ViWrite", "ViRead",
                             "ViSetAttribute", "ViClose"}) {
        // The pointer type is M plus the name with a small first letter: ViOpen gives MviOpen, and
        // the variable is declared as MviOpen ViOpen = .
        const QString n = QString::fromLatin1(name);
        QVERIFY2(head.contains("typedef ViStatus (_VI_FUNC *M" + n.mid(0, 1).toLower() + n.mid(1) + ")"),
                 name);
        QVERIFY2(head.contains("M" + n.mid(0, 1).toLower() + n.mid(1) + " " + n + " = "), name);
    }
    for (const char* part : {"FETCh?\\n", "%lg", "当前功率值为：", "ViClose(uiHandle);", "打开设备失败！",
                             "查找设备失败！", "VISA库载入失败！", "return a.exec();"})
        QVERIFY2(tail.contains(QString::fromUtf8(part)), part);
    QVERIFY(tail.indexOf(QString::fromUtf8("打开设备失败！")) <
            tail.indexOf(QString::fromUtf8("查找设备失败！")));
    QVERIFY(tail.indexOf(QString::fromUtf8("查找设备失败！")) <
            tail.indexOf(QString::fromUtf8("VISA库载入失败！")));
}

void TstSupportRecorder::exampleBuildsAndRuns()
{
    TempWorkDir dir;
    CFakeDesktop desk;
    CTvPmMonitor m(m_pCore, nullptr);
    m.setClock([] { return at(6, 1, 8, 0); });
    // The third line has quotes and a backslash, so escaping is proved by a real compiler and not
    // only by comparing text.
    const QStringList lines{"SENS:FREQ 2000000000", "SENS:AVER:COUN 16", "SYST:COMM:LAN:HOST \"pm\\lab-1\""};
    fill(m, lines);
    m.saveProButton()->click();
    const QString folder = QDir(dir.path()).absoluteFilePath("SCPI Record/Example06010800");
    QVERIFY(QFileInfo(folder + "/main.cpp").isFile());

    QString log;
    const QString flags = QStringLiteral(VT_EXAMPLE_FLAGS);
    QStringList qmakeArgs{"Example.pro"};
    // The flags, if there are any, go to both the compiler and the linker.
    if (!flags.isEmpty())
        qmakeArgs << "QMAKE_CXXFLAGS+=" + flags << "QMAKE_LFLAGS+=" + flags;
    QVERIFY2(runTool(QStringLiteral(VT_QMAKE), qmakeArgs, folder, &log), qPrintable(log));
    QVERIFY2(runTool("make", {"-j2"}, folder, &log), qPrintable(log));
    QVERIFY(QFileInfo(folder + "/Example").isExecutable());

    // The first USB instrument is reached through an alias of libvisa32:
    // peak1, or a scripted instrument.
    const QString usb = QStringLiteral("USB0::0x33B1::0x0E11::SIM0001::INSTR");
    const QString conf = dir.filePath("example-visa.ini");
    // Writes the whole file anew, so the last target given is the one in force. The USB name is
    // listed as a resource and then mapped to the target. The file is closed when f goes out of
    // scope, before the example is started.
    const auto aliasTo = [&](const QString& strTarget) {
        QFile f(conf);
        return f.open(QIODevice::WriteOnly) &&
               f.write(QStringLiteral("[resources]\nrsrc = %1\n\n[aliases]\n%1 = %2\n")
                           .arg(usb, strTarget)
                           .toUtf8()) > 0;
    };
    QVERIFY(aliasTo(m_oFix.sim().endpoint("peak1").socketResource()));
    // An empty folder in place of the system's device tree, so a USB instrument plugged into the
    // machine does not get in the way.
    QVERIFY(QDir().mkpath(dir.filePath("nosys")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTREL_VISA_CONF", conf);
    env.insert("VANTREL_VISA_SYSFS_ROOT", dir.filePath("nosys"));
    env.insert("LD_LIBRARY_PATH", QStringLiteral(VT_VISA_LIB_DIR));
    // The output is decoded as UTF-8 in runTool(), so the example has to print its Chinese text in
    // that encoding.
    env.insert("LC_ALL", "C.UTF-8");
    // Makes Qt log to stderr even if it is no terminal, so that the messages reach the pipe.
    env.insert("QT_FORCE_STDERR_LOGGING", "1");
    // Clears old errors and the command log, so the checks below see only what the example caused.
    m_oFix.sim().execute("peak1", "*CLS");
    m_oFix.sim().clearCommandLog();
    QString out;
    QVERIFY2(runTool(folder + "/Example", {}, folder, &out, env, 60000), qPrintable(out));

    // The exact sequence: *RST must come before the recorded commands, or it would undo their
    // settings, and the power is read last.
    QCOMPARE(m_oFix.sim().commands("peak1"), (QStringList{"*IDN?", "*RST"} + lines + QStringList{"FETCh?"}));
    QCOMPARE(m_oFix.sim().execute("peak1", "SENS1:FREQ?"), QByteArray("2000000000"));
    QCOMPARE(m_oFix.sim().execute("peak1", "SENS1:AVER:COUN?"), QByteArray("16"));
    QCOMPARE(m_oFix.sim().execute("peak1", "SYST:COMM:LAN:HOST?"), QByteArray("\"pm\\lab-1\""));
    QCOMPARE(m_oFix.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
    QVERIFY2(out.contains(QStringLiteral("已打开设备的IDN为： Tarvek Technology,R314Q,ZKPR014001")),
             qPrintable(out));
    const QRegularExpressionMatch power = QRegularExpression("当前功率值为： (\\S+)").match(out);
    QVERIFY2(power.hasMatch(), qPrintable(out));
    const double dShown = power.captured(1).toDouble();
    const double dNow = m_oFix.sim().execute("peak1", "FETC1?").toDouble();
    QVERIFY2(std::abs(dShown - dNow) < 0.01 && dShown != 0.0, qPrintable(out));

    // A read that fails and a reply that is no number give a failure line,
    // never a power of 0 (one build serves every case).
    const struct
    {
        QByteArray reply; // empty: none, the read times out
        // -1073807339 is VISA's timeout status, 0xBFFF0015, printed as a signed number.
        QString line;
    } failures[] = {{QByteArray(), QStringLiteral("读取功率值失败，状态： -1073807339")},
                    {QByteArray("OVER\n"), QStringLiteral("读取功率值失败，回复不是数值： OVER")}};
    for (const auto& c : failures) {
        // A new server for each case, so that replies and received commands of one case do not
        // carry over into the other.
        CScriptedScpiServer script;
        script.setReply("*IDN?", "Tarvek Technology,R314Q,ZKPR014009,2.3.1\n");
        if (!c.reply.isEmpty())
            script.setReply("FETCh?", c.reply);
        QVERIFY(aliasTo(script.resource()));
        // runTool() appends, and the power line of the earlier good run would make the check for
        // its absence fail.
        out.clear();
        // The example still has to end with exit code 0; the failed read shows only in its output.
        QVERIFY2(runTool(folder + "/Example", {}, folder, &out, env, 60000), qPrintable(out));
        QVERIFY2(out.contains(c.line), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("当前功率值为")), qPrintable(out));
        // The query was really sent, so the failure line comes from the read and not from an
        // earlier step.
        QVERIFY(script.commands().contains("FETCh?"));
    }
}

void TstSupportRecorder::languageSwitch()
{
    CTvPmMonitor m(m_pCore, nullptr);
    auto* title = m.findChild<CTvPmTitleBar*>("CTvPmWindow_title");
    QVERIFY(title);
    QCOMPARE(title->title(), QStringLiteral("程控命令录制显示窗口"));
    // The open window must change its texts itself; no new one is made.
    switchLanguage(1);
    QCOMPARE(title->title(), QStringLiteral("SCPI Recorder"));
    QCOMPARE(m.recordButton()->text(), QStringLiteral("Pause"));
    QCOMPARE(m.clearButton()->text(), QStringLiteral("Clear"));
    QCOMPARE(m.saveTxtButton()->text(), QStringLiteral("Save as .txt"));
    QCOMPARE(m.saveProButton()->text(), QStringLiteral("Save as .pro"));
    m.recordButton()->click();
    // The label depends on state and language together: paused is Record in English, and after
    // switching back it must be the Chinese word for record, not the one for pause.
    QCOMPARE(m.recordButton()->text(), QStringLiteral("Record"));
    switchLanguage(0);
    QCOMPARE(m.recordButton()->text(), QStringLiteral("录制"));
}

// The class is declared in a source file, so its generated moc code has to be included here, after
// the class.
QTEST_MAIN(TstSupportRecorder)
#include "tst_support_recorder.moc"
