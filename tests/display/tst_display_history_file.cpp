// History files: the CSV text exactly, the file name, the export of a graph
// as CSV and as a workbook read back by openpyxl, repeated exports in one
// second that never replace one another, write failures that must not be reported as success, and the
// reading rules for CSV text and sheet rows.

#include "CTvPmHistoryFile.h"
#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotPower.h"
#include "CTvPmPlotTrace.h"
#include "CoreHandTable.h"
#include "DisplayTestUtil.h"
#include "TempWorkDir.h"
#include "TvTestFiles.h"
#include "TvGlobalTypes.h"
#include "VtResources.h"

#include <QDir>
#include <QJsonArray>
#include <QtTest>

#include <memory>

namespace {

// Host and channel of the fixture: init() registers them in a new core, and the tests store curves
// and bind graphs under the same pair.
constexpr int kHost = 0;
constexpr int kChan = 0;

// Full paths of the files whose names end in the suffix, newest first. A folder that does not
// exist gives an empty list, so an isEmpty() check holds whether the folder or only the file is
// absent. Relative folders resolve against the current directory.
QStringList filesIn(const QString& strDir, const QString& strSuffix)
{
    QStringList list;
    for (const QFileInfo& fi : QDir(strDir).entryInfoList(QDir::Files, QDir::Time))
        if (fi.fileName().endsWith(strSuffix))
            list << fi.absoluteFilePath();
    return list;
}

// A file that cannot be opened reads as an empty string, so the failure shows up in the caller's
// comparison. Text mode turns CRLF into LF, which lets the tests split on '\n' alone.
QString readText(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// Exports that must land in one file name start well inside a minute.
void waitForFreshMinute()
{
    // Seconds 57 to 59 are waited out, so on return more than three seconds of the minute are
    // left. qWait keeps the event loop running meanwhile.
    while (QTime::currentTime().second() > 56)
        QTest::qWait(200);
}

} // namespace

// Two kinds of tests share this class. The table-driven ones call the static functions of
// CTvPmHistoryFile directly, with literal input. The export tests put a curve into the core, bind
// a graph to it, call slot_saveAsFormFile() and then judge the files on disk, the messages shown
// and the folder opened. Qt Test runs init() and cleanup() around each data row, so no row sees
// the core or the files of another.
class TstDisplayHistoryFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void csvText_data();
    void csvText();
    void fileName_data();
    void fileName();
    void parseCsv_data();
    void parseCsv();
    void parseSheet_data();
    void parseSheet();

    void traceExportCsv();
    void traceExportEnglishCaptions();
    void exportWorkbookReadByOpenpyxl();
    void repeatedExportsKeepEveryFile_data();
    void repeatedExportsKeepEveryFile();
    void exportWithEveryNameTaken();
    void exportedTraceNumbers_data();
    void exportedTraceNumbers();
    void exportedHistoryTimes();
    void exportFailures_data();
    void exportFailures();
    void unsafeInstrumentName();
    void exportBeyondSheetRows();

private:
    // The graph returned holds a plain pointer to m_pCore, so it must be gone before cleanup()
    // frees the core; the tests keep it in a local variable.
    std::unique_ptr<CTvPmPlotTrace> boundTrace(const QVector<double>& vecTrace);
    // Declared before the core so that it is destroyed after it, the same order cleanup() follows.
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
};

void TstDisplayHistoryFile::initTestCase()
{
    vtInitResources();
}

// A new directory and core for each row: settings such as m_bAvailable = false or a changed
// instrument name end with the row that made them. The directory comes first, so the core's whole
// life falls within it.
void TstDisplayHistoryFile::init()
{
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    // The name given here, R314Q-P1, is the one that export file names begin with in the tests
    // below.
    addHandHost(*m_pCore, kHost, 4, true, 0, "R314Q-P1", {{kChan, 2, "R312QN-A", true}});
}

// Runs after a failed row too, so a test may return early from a QVERIFY without leaving its
// language or files to the next one.
void TstDisplayHistoryFile::cleanup()
{
    // Needed after traceExportEnglishCaptions(), which switches to language 1; later tests compare
    // Chinese texts. The events are processed while the core still exists.
    vtInstallLanguage(0);
    QCoreApplication::processEvents();
    m_pCore.reset();
    m_pDir.reset();
}

// Puts the curve into the store as the channel's trace and returns a graph that has already read
// it, ready for export.
std::unique_ptr<CTvPmPlotTrace> TstDisplayHistoryFile::boundTrace(const QVector<double>& vecTrace)
{
    if (!storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_TRACE, vecTrace)) {
        // QFAIL cannot be used here because it expands to a return without a value. qFail only
        // records the failure, so the function has to return by itself.
        QTest::qFail("the channel has no record in the store", __FILE__, __LINE__);
        return nullptr;
    }
    auto p = std::make_unique<CTvPmPlotTrace>(m_pCore.get());
    p->assignChan(kChan, 0);
    // Must follow assignChan(), which says whose curve is to be read.
    p->readData();
    return p;
}

void TstDisplayHistoryFile::csvText_data()
{
    QTest::addColumn<QVariantList>("captions");
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    QTest::addColumn<QString>("text");

    const QVariantList caps{QStringLiteral("时间（s）"), QStringLiteral("功率（dBm）")};
    // General format with six digits: 1e-6 has an exponent below -4 and is written 1e-06, while
    // 0.0001234567 has exponent -4 and stays in fixed form, rounded to 0.000123457.
    QTest::newRow("six significant digits, exponent when shorter")
        << caps << QVector<double>{1e-6, 0.0001234567, 2.5e-3} << QVector<double>{-80, -12.3456789, 1e-12}
        << QStringLiteral("时间（s）,功率（dBm）\n1e-06,-80\n0.000123457,-12.3457\n0.0025,1e-12\n");
    // x has three values and y two, so 0.2 has no partner and is dropped.
    QTest::newRow("pairs up to the shorter vector")
        << caps << QVector<double>{0, 0.1, 0.2} << QVector<double>{1, 2}
        << QStringLiteral("时间（s）,功率（dBm）\n0,1\n0.1,2\n");
    QTest::newRow("no points: the caption line only")
        << caps << QVector<double>{} << QVector<double>{} << QStringLiteral("时间（s）,功率（dBm）\n");
    QTest::newRow("no caption line without two captions")
        << QVariantList{QStringLiteral("x")} << QVector<double>{1} << QVector<double>{2}
        << QStringLiteral("1,2\n");
}

void TstDisplayHistoryFile::csvText()
{
    QFETCH(QVariantList, captions);
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    QFETCH(QString, text);
    QCOMPARE(CTvPmHistoryFile::csvText(captions, x, y), text);
    // The sheet form must hold the same rows as the text. Each text line ends in '\n', so counting
    // those gives the row count, caption included: 4 for the first data row, 1 when there are no
    // points.
    const QVariantList rows = CTvPmHistoryFile::sheetRows(captions, x, y);
    QCOMPARE(rows.size(), text.count('\n'));
}

void TstDisplayHistoryFile::fileName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");

    // The time is written with U+FF1A, the full-width colon, because Windows allows no ASCII colon
    // in a file name.
    QTest::newRow("model and serial") << "R314Q-P1"
                                      << "/h/R314Q-P1_03-07 09\uFF1A05";
    // Each replaced character becomes one underscore, so the leading "../" turns into three of
    // them.
    QTest::newRow("separators and reserved characters") << "../a/b\\c:d*e?f\"g<h>i|j"
                                                        << "/h/___a_b_c_d_e_f_g_h_i_j_03-07 09\uFF1A05";
    QTest::newRow("control characters") << QString("a\nb\tc") << "/h/a_b_c_03-07 09\uFF1A05";
    // Trailing dots and blanks are dropped, not replaced: "name. . " gives "name". Windows would
    // strip them from a name by itself.
    QTest::newRow("trailing dots and blanks") << "name. . "
                                              << "/h/name_03-07 09\uFF1A05";
    QTest::newRow("empty") << ""
                           << "/h/_03-07 09\uFF1A05";
    // Only the instrument's part is cut, to 100 characters; the time stays whole, so long names
    // still differ by minute.
    QTest::newRow("long names are cut")
        << QString(300, 'x') << "/h/" + QString(100, 'x') + "_03-07 09\uFF1A05";
}

void TstDisplayHistoryFile::fileName()
{
    QFETCH(QString, host);
    QFETCH(QString, expected);
    // The 59 seconds show that the minute is cut off and not rounded: 09:05:59 still gives 05.
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 59));
    QCOMPARE(CTvPmHistoryFile::fileBaseName("/h", host, when), expected);
}

void TstDisplayHistoryFile::parseCsv_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<QString>("yCaption");
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    QTest::addColumn<int>("kind");

    QTest::newRow("export of a trace") << "时间（s）,功率（dBm）\n0,-30\n1e-06,-29.5\n"
                                       << true << "功率（dBm）" << QVector<double>{0, 1e-6}
                                       << QVector<double>{-30, -29.5} << int(EPAK_LINEAR);
    // The caption alone decides the axis kind: a unit of W or % gives EPAK_WATT, and the other
    // captions here, an empty one included, give EPAK_LINEAR.
    QTest::newRow("watt caption") << "时间（s）,功率（W）\n0,0.001\n"
                                  << true << "功率（W）" << QVector<double>{0} << QVector<double>{0.001}
                                  << int(EPAK_WATT);
    QTest::newRow("percent caption") << "t,Power(%)\n0,5\n"
                                     << true << "Power(%)" << QVector<double>{0} << QVector<double>{5}
                                     << int(EPAK_WATT);
    // CSV fields are all text, so a first line of two fields counts as the caption even when both
    // are numbers. The point (0, 1) is lost and the data start at 0.1.
    QTest::newRow("a first point is taken as caption")
        << "0,1\n0.1,2\n"
        << true << "1" << QVector<double>{0.1} << QVector<double>{2} << int(EPAK_LINEAR);
    QTest::newRow("three fields first: no caption, skipped")
        << "1,2,3\n0.1,2\n"
        << false << "" << QVector<double>{0.1} << QVector<double>{2} << int(EPAK_LINEAR);
    // "a,b" is the caption, "1,2,3" has one field too many, "1,abc" becomes the point (1, 0), and
    // the blank line adds nothing.
    QTest::newRow("three numbers skipped, text reads 0")
        << "a,b\n1,2,3\n1,abc\n\n"
        << true << "b" << QVector<double>{1} << QVector<double>{0} << int(EPAK_LINEAR);
    QTest::newRow("nothing but a caption")
        << "a,b\n"
        << true << "b" << QVector<double>{} << QVector<double>{} << int(EPAK_LINEAR);
    // Not-a-number, infinities and an overflowing exponent are no usable
    // number either: they read 0, so the points stay drawable.
    QTest::newRow("non-finite numbers read 0")
        << "a,b\nnan,1\ninf,-inf\n1e400,2\n3,-1e400\n"
        << true << "b" << QVector<double>{0, 0, 0, 3} << QVector<double>{1, 0, 2, 0} << int(EPAK_LINEAR);
}

void TstDisplayHistoryFile::parseCsv()
{
    QFETCH(QString, text);
    QFETCH(bool, caption);
    QFETCH(QString, yCaption);
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    QFETCH(int, kind);

    const SHistoryFileData data = CTvPmHistoryFile::parseCsvText(text);
    QCOMPARE(data.bHasCaption, caption);
    QCOMPARE(data.strYCaption, yCaption);
    QCOMPARE(data.vecX, x);
    QCOMPARE(data.vecY, y);
    // The kind is derived from the caption just parsed, so a caption lost in parsing would show
    // here as well.
    QCOMPARE(CTvPmHistoryFile::yAxisKindOfCaption(data.strYCaption), kind);
}

void TstDisplayHistoryFile::parseSheet_data()
{
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<QVector<double>>("x");

    // Each row is wrapped in a QVariant so that it stays one nested element of the outer list, the
    // shape parseSheetRows() takes.
    auto row = [](QVariant a, QVariant b) { return QVariant(QVariantList{a, b}); };
    QTest::newRow("caption row of text")
        << QVariantList{row("t", "功率（W）"), row(0.0, 1e-3), row(0.1, 2e-3)} << true
        << QVector<double>{0, 0.1};
    // Unlike CSV text, sheet cells have types: a first row of numbers is kept as a point and only
    // text makes a caption.
    QTest::newRow("numbers first: no caption")
        << QVariantList{row(0.0, 1.0), row(0.1, 2.0)} << false << QVector<double>{0, 0.1};
    QTest::newRow("rows of three cells skipped")
        << QVariantList{row("t", "p"), QVariant(QVariantList{1, 2, 3}), row(0.2, 5.0)} << true
        << QVector<double>{0.2};
    // Covers a numeric NaN, the text "inf" and an infinite y. All three rows are kept; dropping
    // one would shift the points after it.
    QTest::newRow("non-finite cells read 0")
        << QVariantList{row("t", "p"), row(qQNaN(), 1.0), row("inf", 2.0), row(0.5, qInf())} << true
        << QVector<double>{0, 0, 0.5};
}

void TstDisplayHistoryFile::parseSheet()
{
    QFETCH(QVariantList, rows);
    QFETCH(bool, caption);
    QFETCH(QVector<double>, x);
    const SHistoryFileData data = CTvPmHistoryFile::parseSheetRows(rows);
    QCOMPARE(data.bHasCaption, caption);
    QCOMPARE(data.vecX, x);
    // Only the number of y values is checked here, which must match x for the points to stay
    // paired.
    QCOMPARE(data.vecY.size(), x.size());
}

void TstDisplayHistoryFile::traceExportCsv()
{
    // The closer and the fake desktop are set up before the export because they record what
    // happens during it: the messages shown and the folders opened.
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    // Without a workbook writer the export falls back to CSV; this flag is how the tests choose
    // the format.
    m_pCore->m_oExcel.m_bAvailable = false;
    QVector<double> trace(501);
    // Runs from -40 to -40 + 500 x 0.05 = -15, the first and last powers expected in the file.
    for (int i = 0; i < trace.size(); ++i)
        trace[i] = -40.0 + i * 0.05;
    auto p = boundTrace(trace);
    // Checked before the export as well; otherwise the same check at the end would not show that
    // acquisition was resumed.
    QVERIFY(p->m_bAcquiring);
    QCOMPARE(p->m_strHostIDN, QStringLiteral("R314Q-P1"));

    p->slot_saveAsFormFile();

    const QStringList files = filesIn("TraceHistory", ".csv");
    QCOMPARE(files.size(), 1);
    QVERIFY(QFileInfo(files.first()).fileName().startsWith("R314Q-P1_"));
    QVERIFY(filesIn("TraceHistory", ".xlsx").isEmpty());
    const QString text = readText(files.first());
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.size(), 503); // 502 lines, the last one ended
    QCOMPARE(lines.last(), QString());
    QCOMPARE(lines.at(0), QStringLiteral("时间（s）,功率（dBm）"));
    QCOMPARE(lines.at(1), QString("%1,%2").arg(QString::number(p->m_vecX.at(0), 'g', 6), "-40"));
    QCOMPARE(lines.at(501), QString("%1,%2").arg(QString::number(p->m_vecX.at(500), 'g', 6), "-15"));
    QCOMPARE(closer.messages(), QStringList{"数据导出完成！"});
    QCOMPARE(closer.titles(), QStringList{"提示"});
    QCOMPARE(desktop.listOpened.size(), 1);
    QCOMPARE(desktop.listOpened.first(), QDir("TraceHistory").absolutePath());
    // The lamp was paused for the export and runs again.
    QVERIFY(p->m_bAcquiring);
    // Read back: 501 points, the caption and a linear axis.
    const SHistoryFileData data = CTvPmHistoryFile::parseCsvText(text);
    QCOMPARE(data.vecX.size(), 501);
    QCOMPARE(data.strYCaption, QStringLiteral("功率（dBm）"));
}

void TstDisplayHistoryFile::traceExportEnglishCaptions()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    m_pCore->m_oExcel.m_bAvailable = false;
    // Switched before the graph is made and the events processed, so captions and messages are
    // both in English when the export runs. The folder name stays the same.
    QVERIFY(vtInstallLanguage(1));
    QCoreApplication::processEvents();
    auto p = boundTrace(QVector<double>(501, -20.0));
    p->slot_saveAsFormFile();
    const QStringList files = filesIn("TraceHistory", ".csv");
    QCOMPARE(files.size(), 1);
    QVERIFY(readText(files.first()).startsWith("Time(s),Power(dBm)\n"));
    QCOMPARE(closer.messages(), QStringList{"The data have been exported!"});
}

void TstDisplayHistoryFile::exportWorkbookReadByOpenpyxl()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    QVector<double> trace(501);
    for (int i = 0; i < trace.size(); ++i)
        trace[i] = 1e-3 * i - 70.0;
    auto p = boundTrace(trace);
    p->slot_saveAsFormFile();
    // m_bAvailable is left as a new core sets it, so this also shows that the workbook is the
    // format used by default.
    QVERIFY(filesIn("TraceHistory", ".csv").isEmpty());
    const QStringList files = filesIn("TraceHistory", ".xlsx");
    QCOMPARE(files.size(), 1);
    QCOMPARE(closer.messages(), QStringList{"数据导出完成！"});

    const QJsonArray rows = TvOpenpyxl::readRows(files.first());
    QCOMPARE(rows.size(), 502);
    QCOMPARE(rows.at(0).toArray().at(0).toString(), QStringLiteral("时间（s）"));
    QCOMPARE(rows.at(0).toArray().at(1).toString(), QStringLiteral("功率（dBm）"));
    // First, middle and last point; i + 1 steps over the caption row.
    for (int i : {0, 250, 500}) {
        const QJsonArray r = rows.at(i + 1).toArray();
        QCOMPARE(r.size(), 2);
        QVERIFY(r.at(0).isDouble() && r.at(1).isDouble());
        QCOMPARE(r.at(0).toDouble(), p->m_vecX.at(i));
        QCOMPARE(r.at(1).toDouble(), trace.at(i));
    }
}

void TstDisplayHistoryFile::repeatedExportsKeepEveryFile_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::newRow("csv") << false;
    QTest::newRow("xlsx") << true;
}

// Three exports in one second: the minute name, then the seconds, then a
// counter; each file keeps exactly the rows of its own export.
void TstDisplayHistoryFile::repeatedExportsKeepEveryFile()
{
    QFETCH(bool, workbook);
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    m_pCore->m_oExcel.m_bAvailable = workbook;
    CTvPmPlotPower p(m_pCore.get());
    p.assignHost(kHost, 0, 0);
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The graph takes its time from m_fnNow. Holding it at 05:06:07 puts all three exports in one
    // second, so their names can be written out in advance.
    p.m_fnNow = [when] { return when; };
    const QString suffix = workbook ? ".xlsx" : ".csv";
    const QString dir = QDir("PowerHistory").absolutePath() + "/R314Q-P1_03-04 05\uFF1A06";
    const QStringList expected{dir + suffix, dir + "\uFF1A07" + suffix, dir + "\uFF1A07_2" + suffix};

    for (int iExport = 0; iExport < 3; ++iExport) {
        // Without clearing, the second export would hold 10 + 7 rows and its file could not be
        // told by its contents.
        p.slot_clearGraph();
        // 10, 7 and then 4 points, starting at -10, -20 and -30: both length and first value show
        // which export a file came from.
        for (int i = 0; i < 10 - 3 * iExport; ++i) {
            p.m_vecX << i * 0.5;
            p.m_vecY << -10.0 * (iExport + 1) - i;
        }
        p.slot_saveAsFormFile();
        QVERIFY2(QFileInfo(expected.at(iExport)).isFile(), qPrintable(expected.at(iExport)));
    }
    // Exactly three files, so no export left an extra one beside the expected names.
    QCOMPARE(filesIn("PowerHistory", suffix).size(), 3);
    QCOMPARE(closer.messages(), (QStringList{"数据导出完成！", "数据导出完成！", "数据导出完成！"}));
    for (int iExport = 0; iExport < 3; ++iExport) {
        const int n = 10 - 3 * iExport;
        const double dFirst = -10.0 * (iExport + 1);
        if (workbook) {
            const QJsonArray rows = TvOpenpyxl::readRows(expected.at(iExport));
            QCOMPARE(rows.size(), n + 1);
            QCOMPARE(rows.at(1).toArray().at(1).toDouble(), dFirst);
            // Row n is the last one, as row 0 is the caption. For the first export that is -10 - 9
            // = -19.
            QCOMPARE(rows.at(n).toArray().at(1).toDouble(), dFirst - (n - 1));
        } else {
            const QStringList lines = readText(expected.at(iExport)).split('\n');
            // The caption, n points and the empty piece after the last '\n': 12, 9 and 6 for the
            // three exports.
            QCOMPARE(lines.size(), n + 2);
            QCOMPARE(lines.at(1), QString("0,%1").arg(dFirst));
        }
    }
}

// Every name of that second taken: nothing is replaced, and the export says
// it failed.
void TstDisplayHistoryFile::exportWithEveryNameTaken()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    m_pCore->m_oExcel.m_bAvailable = false;
    auto p = boundTrace(QVector<double>(501, -20.0));
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The graph gets the same time as the loop below, so it meets exactly the names taken there.
    p->m_fnNow = [when] { return when; };
    QVERIFY(QDir().mkpath("TraceHistory"));
    const QString dir = QDir("TraceHistory").absolutePath();
    // Runs kMaxSameName + 1 times: the minute name, the name with seconds, then the counters from
    // 2 to kMaxSameName. The file has to be written in each round, since freeFilePath() offers a
    // name again until it is taken.
    for (int n = 0; n <= CTvPmHistoryFile::kMaxSameName; ++n) {
        const QString path = CTvPmHistoryFile::freeFilePath(dir, "R314Q-P1", when, ".csv");
        QVERIFY(!path.isEmpty());
        QVERIFY(tvWriteFile(path, "earlier\n"));
    }
    // An empty path is the sign that no name is left; the export has to turn it into a failure
    // message.
    QVERIFY(CTvPmHistoryFile::freeFilePath(dir, "R314Q-P1", when, ".csv").isEmpty());
    p->slot_saveAsFormFile();
    QCOMPARE(closer.messages().size(), 1);
    QVERIFY2(closer.messages().first().startsWith("文件保存失败"), qPrintable(closer.messages().first()));
    // The contents are compared and not just the count, since a replaced file would leave the
    // count unchanged.
    for (const QString& f : filesIn("TraceHistory", ".csv"))
        QCOMPARE(readText(f), QStringLiteral("earlier\n"));
    QVERIFY(desktop.listOpened.isEmpty());
}

// The trace's powers and the CCDF curve's probabilities are the instrument's
// floats and the trace's times a grid: the workbook holds the decimals they
// stand for, exactly, with no digits of the float's widening or of the grid's
// steps.
void TstDisplayHistoryFile::exportedTraceNumbers_data()
{
    QTest::addColumn<bool>("ccdf");
    QTest::addColumn<QVector<float>>("floats");
    QTest::addColumn<QVector<double>>("decimals");
    // Widening adds digits: 0.1f as a double is 0.10000000149011612, while the sheet has to hold
    // 0.1.
    QTest::newRow("pulse trace") << false << QVector<float>{-59.94883f, -0.1f, 12.345678f}
                                 << QVector<double>{-59.94883, -0.1, 12.345678};
    QTest::newRow("CCDF curve") << true << QVector<float>{99.94883f, 0.1f, 12.345678f}
                                << QVector<double>{99.94883, 0.1, 12.345678};
}

void TstDisplayHistoryFile::exportedTraceNumbers()
{
    QFETCH(bool, ccdf);
    QFETCH(QVector<float>, floats);
    QFETCH(QVector<double>, decimals);
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    // The rest of the 501 points is filler; only the first few carry the values under test.
    QVector<double> curve(501, ccdf ? 1.0 : -20.0);
    for (int i = 0; i < floats.size(); ++i)
        curve[i] = floats.at(i); // as the driver stores a float block
    std::unique_ptr<CTvPmPlot> p;
    if (ccdf) {
        QVERIFY(storeChanArray(*m_pCore, kHost, kChan, CTvPmChanData::EA_CCDF, curve));
        p = std::make_unique<CTvPmPlotCCDF>(m_pCore.get());
        p->assignChan(kChan, 0);
        p->readData();
        // The graph itself still holds the widened floats unchanged, so the decimals found in the
        // workbook come from the export.
        QCOMPARE(p->m_vecY, curve);
    } else {
        p = boundTrace(curve);
        p->m_dXMin = -2e-6;
        p->m_dXMax = 8e-6;
        // The grid was filled when the trace was read, so it has to be rebuilt for the new range:
        // 10 us over 500 steps is 20 ns a step.
        p->fillXValues(501);
    }
    p->slot_saveAsFormFile();
    const QStringList files = filesIn(ccdf ? "CCDFHistory" : "TraceHistory", ".xlsx");
    QCOMPARE(files.size(), 1);
    const QJsonArray rows = TvOpenpyxl::readRows(files.first());
    QCOMPARE(rows.size(), 502);
    for (int i = 0; i < decimals.size(); ++i) {
        const double dRead = rows.at(i + 1).toArray().at(1).toDouble();
        // Compared with == because QCOMPARE allows doubles a small relative difference, which
        // would hide an error in the last digits. The message prints 17 digits, enough to tell any
        // two doubles apart.
        QVERIFY2(dRead == decimals.at(i), qPrintable(QString::number(dRead, 'g', 17)));
    }
    // The exact times below belong to the range set for the trace only.
    if (ccdf)
        return;
    // Grid points: -2 us + 123 x 20 ns, 0 at index 100, 8 us at the end.
    const QVector<QPair<int, double>> times{{123, 4.6e-7}, {100, 0.0}, {1, -1.98e-6}, {500, 8e-6}};
    for (const auto& t : times) {
        const double dRead = rows.at(t.first + 1).toArray().at(0).toDouble();
        QVERIFY2(dRead == t.second, qPrintable(QString::number(dRead, 'g', 17)));
    }
}

// A long power history: the times are the tenths of a second they stand for,
// in the graph and in the workbook.
void TstDisplayHistoryFile::exportedHistoryTimes()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    CTvPmPlotPower p(m_pCore.get());
    p.assignHost(kHost, 0, 0);
    for (int i = 0; i < 1000; ++i) {
        // Each stored value followed by a read adds one point, 0.1 s after the one before, with
        // the first at 0.
        m_pCore->storePowerValue(kHost, 0, 0, -23.5);
        p.readData();
    }
    QCOMPARE(p.m_vecX.size(), 1000);
    // 3 and 7 are telling cases: 3 x 0.1 gives 0.30000000000000004 and 7 x 0.1 gives
    // 0.7000000000000001, neither equal to the nearest double of the tenth, which i / 10.0 yields.
    for (int i : {3, 7, 999})
        QVERIFY2(p.m_vecX.at(i) == i / 10.0, qPrintable(QString::number(p.m_vecX.at(i), 'g', 17)));
    p.slot_saveAsFormFile();
    const QStringList files = filesIn("PowerHistory", ".xlsx");
    QCOMPARE(files.size(), 1);
    const QJsonArray rows = TvOpenpyxl::readRows(files.first());
    QCOMPARE(rows.size(), 1001);
    for (int i : {3, 7, 999}) {
        const double dRead = rows.at(i + 1).toArray().at(0).toDouble();
        QVERIFY2(dRead == i / 10.0, qPrintable(QString::number(dRead, 'g', 17)));
    }
}

// Each failure must be told as such; the completion message never follows it.
void TstDisplayHistoryFile::exportFailures_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<QString>(
        "blocker"); // "folder": a file where the folder goes; "file": a folder where the file goes
    QTest::addColumn<QString>("message");

    QTest::newRow("csv, folder cannot be made") << false << "folder"
                                                << "无法创建文件夹";
    QTest::newRow("csv, file cannot be written") << false << "file"
                                                 << "文件保存失败";
    QTest::newRow("xlsx, folder cannot be made") << true << "folder"
                                                 << "无法创建文件夹";
    // An empty message means that the wording is not compared; some message must still appear, and
    // not the completion one.
    QTest::newRow("xlsx, file cannot be written") << true << "file"
                                                  << "";
}

void TstDisplayHistoryFile::exportFailures()
{
    QFETCH(bool, workbook);
    QFETCH(QString, blocker);
    QFETCH(QString, message);

    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    m_pCore->m_oExcel.m_bAvailable = workbook;
    auto p = boundTrace(QVector<double>(501, -20.0));
    waitForFreshMinute();
    if (blocker == "folder") {
        // A plain file under the folder's name makes creating the folder fail. It is closed at the
        // end of this block but stays on disk.
        QFile f("TraceHistory");
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        // The next minute's name is blocked too, in case the minute turns between this loop and
        // the export.
        for (const QDateTime& t : {now, now.addSecs(60)}) {
            const QString base =
                CTvPmHistoryFile::fileBaseName(QDir("TraceHistory").absolutePath(), "R314Q-P1", t);
            // mkpath() also creates TraceHistory itself, so the export gets past the folder step
            // and fails only at the file.
            QVERIFY(QDir().mkpath(base + (workbook ? ".xlsx" : ".csv")));
        }
    }
    p->slot_saveAsFormFile();
    // Both checks are needed: an export that failed silently would pass the first one alone.
    QVERIFY(!closer.messages().contains("数据导出完成！"));
    QVERIFY(!closer.messages().isEmpty());
    if (!message.isEmpty())
        QVERIFY2(closer.messages().last().startsWith(message), qPrintable(closer.messages().join('|')));
    QVERIFY(desktop.listOpened.isEmpty());
    // Acquisition must resume after a failure just as after a success.
    QVERIFY(p->m_bAcquiring);
}

void TstDisplayHistoryFile::unsafeInstrumentName()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    m_pCore->m_oExcel.m_bAvailable = false;
    // Set before the graph is bound, since binding is what gives the graph its instrument name.
    m_pCore->m_mapPmInfo[kHost].strName = QStringLiteral("../../R314Q/P1:x");
    auto p = boundTrace(QVector<double>(501, -20.0));
    p->slot_saveAsFormFile();
    const QStringList files = filesIn("TraceHistory", ".csv");
    QCOMPARE(files.size(), 1);
    // The leading "../" becomes "___"; the second ".." may stay because the separators around it
    // are replaced and it no longer names a parent folder.
    QVERIFY(QFileInfo(files.first()).fileName().startsWith("___.._R314Q_P1_x_"));
    // The file must lie inside TraceHistory, so the directory above it holds nothing but the log.
    QCOMPARE(QDir(m_pDir->path()).entryList(QDir::Files), QStringList{"running.log"});
}

// One row more than a sheet holds (the caption row and 1048576 points): the
// workbook is refused before any row is built, with its own message.
void TstDisplayHistoryFile::exportBeyondSheetRows()
{
    CModalCloser closer(QDialogButtonBox::NoButton);
    CFakeDesktop desktop;
    m_pCore->m_oExcel.m_bAvailable = true;
    auto p = boundTrace(QVector<double>(501, -20.0));
    // Set directly on the graph, past the store. Both vectors need the full length, as rows are
    // made only up to the shorter one; the copy shares its data with m_vecX, so it costs no second
    // block.
    p->m_vecX = QVector<double>(1048576, -20.0);
    p->m_vecY = p->m_vecX;
    p->slot_saveAsFormFile();
    QCOMPARE(closer.messages().size(), 1);
    QVERIFY2(closer.messages().first().startsWith("数据点过多"), qPrintable(closer.messages().first()));
    // A refused export leaves no partial workbook behind.
    QVERIFY(filesIn("TraceHistory", ".xlsx").isEmpty());
    QVERIFY(desktop.listOpened.isEmpty());
    QVERIFY(p->m_bAcquiring);
}

// Supplies main() with the application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstDisplayHistoryFile)
#include "tst_display_history_file.moc"
