// The correction table window without an instrument: cell texts, the place and
// duplicate test of a new frequency, add, edit, delete, clear and double click
// with their dialogs and boxes, the row and button rules, OK and Cancel, a failed
// read, CSV and spreadsheet import and export (files checked by openpyxl, and
// workbooks written by it read back), a CSV file too large to read, a failed
// workbook save, the file dialogs and the language switch.
#include "CPMExcel.h"
#include "CTvPmCorrEdit.h"
#include "CTvPmCorrTbl.h"
#include "CffdoTestSupport.h"
#include "OfficeStatus.h"
#include "ProcMemory.h"
#include "TempWorkDir.h"
#include "CCaseDeadline.h"
#include "TvHostileFiles.h"
#include "TvOpenpyxl.h"
#include "TvPmCorrUnits.h"
#include "TvPmStatus.h"
#include "VtResources.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Doubles = QList<double>;

// A table whose instrument is two lists held here; what OK writes is kept.
class CTableUnderTest : public CTvPmCorrTbl
{
public:
    // The status given as readStatus is what acquireData() returns, so a case can make the first
    // read fail. The limits have to be set before the read, which fills and draws the table. The
    // read is called from this body because a virtual call made in the base constructor would not
    // reach the override below.
    CTableUnderTest(const Doubles& freq, const Doubles& gain, int maxPoints = 80, int decimals = 6,
                    int readStatus = 0)
        : CTvPmCorrTbl(nullptr, 0, nullptr), m_listInstrFreq(freq), m_listInstrGain(gain),
          m_iStatus(readStatus)
    {
        m_iMaxPoints = maxPoints;
        m_iDecimals = decimals;
        refreshFromInstrument();
    }
    using CTvPmCorrTbl::findInsertPos;

    // Buttons are found by object name; a name that does not exist gives null, which the callers
    // do not expect.
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QLatin1String(name)); }
    QString cell(int row, int col) const
    {
        // A cell without an item reads as an empty text, so cases need not tell an absent item
        // from a blank one.
        const QTableWidgetItem* p = table()->item(row, col);
        return p ? p->text() : QString();
    }
    // The table holds its offsets as percentages of power; the cases state them in decibels, so
    // they are converted back here.
    Doubles gainsDb() const
    {
        Doubles out;
        for (double g : gains())
            out << corrPercentToDb(g);
        return out;
    }

    int sends = 0;
    int changes = 0;
    int* pSendsOutside = nullptr; // counted also where the window is gone

protected:
    // Hands over both lists and their counts whatever the status is, so that a failed read comes
    // with points the table must not show.
    M_INT32 acquireData() override
    {
        m_listFreq = m_listInstrFreq;
        m_listGain = m_listInstrGain;
        m_iFreqCount = m_listFreq.size();
        m_iGainCount = m_listGain.size();
        return m_iStatus;
    }
    M_INT32 sendData() override
    {
        ++sends;
        // OK closes and deletes the window, and a count kept in the object would go with it. The
        // pointer leads to a variable of the test that outlives it.
        if (pSendsOutside)
            ++*pSendsOutside;
        return 0;
    }
    void tableChanged() override { ++changes; }

private:
    Doubles m_listInstrFreq;
    Doubles m_listInstrGain;
    int m_iStatus;
};

Doubles ghz(std::initializer_list<double> list)
{
    Doubles out;
    for (double v : list)
        out << v * 1e9;
    return out;
}

// A power ratio: 0 dB gives 100, 10 dB gives 1000 and -90 dB gives 1e-7 percent.
Doubles percent(std::initializer_list<double> dB)
{
    Doubles out;
    for (double v : dB)
        out << corrDbToPercent(v);
    return out;
}

// 1, 2, ... n GHz.
Doubles ghzSteps(int n)
{
    Doubles out;
    for (int i = 1; i <= n; ++i)
        out << i * 1e9;
    return out;
}

Doubles flat(int n, double value)
{
    return Doubles(QVector<double>(n, value).toList());
}

// The tolerance is absolute and in the unit of the lists: callers pass 1e-3 for hertz and 1e-9 for
// decibels. Lists of different length are never near.
bool near(const Doubles& a, const Doubles& b, double tol)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::fabs(a.at(i) - b.at(i)) > tol)
            return false;
    return true;
}

QString doublesText(const Doubles& v)
{
    QStringList s;
    for (double d : v)
        s << QString::number(d, 'g', 12);
    return s.join(QLatin1Char(','));
}

} // namespace

// Each case opens one window with make() and drives its slots directly. The dialogs are modal, so
// the answers are queued on m_pRun before the slot is called; done() then tells whether every
// queued answer was used, and cleanup() rejects dialogs nobody expected.
class TstCffdoTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freqTexts_data();
    void freqTexts();
    void gainTexts_data();
    void gainTexts();
    void insertPositions_data();
    void insertPositions();
    void editorStartAndLimits_data();
    void editorStartAndLimits();
    void addKeepsOrderRefusesDuplicates();
    void addZeroFrequencyIsOneHertz();
    void edit_data();
    void edit();
    void editCompletesPartialRow();
    void rowsFollowPoints();
    void buttons_data();
    void buttons();
    void clear_data();
    void clear();
    void doubleClick_data();
    void doubleClick();
    void okWritesAndCloses_data();
    void okWritesAndCloses();
    void failedRead();
    void csvImport_data();
    void csvImport();
    void csvTooLargeIsNotRead();
    void csvNotAFileIsNotRead();
    void csvOfLineFeedsCostsLittle();
    void csvExportText();
    void csvRoundTrip();
    void exportKinds_data();
    void exportKinds();
    void workbookReadByOpenpyxl();
    void workbookOffsetsAreDecimals();
    void workbookFromOtherWriter_data();
    void workbookFromOtherWriter();
    void failedWorkbookSaveKeepsFile();
    void unopenedCsvExportIsReported();
    void oneColumnWorkbookImportsNothing();
    void fileDialogs_data();
    void fileDialogs();
    void languageSwitch();

private:
    // The window belongs to the fixture and cleanup() deletes it. Only the last one made is
    // remembered, so a case that needs a second window builds it on the stack.
    CTableUnderTest* make(const Doubles& f, const Doubles& g, int max = 80, int dec = 6, int status = 0)
    {
        m_pTbl = new CTableUnderTest(f, g, max, dec, status);
        return m_pTbl;
    }
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString samplePath(const QString& name) const
    {
        return m_pDir->filePath(QStringLiteral("FDO Sample/") + name);
    }

    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CModalRunner> m_pRun;
    // Turns null by itself when the window is deleted, which is how okWritesAndCloses() sees the
    // closing and why cleanup() cannot delete twice.
    QPointer<CTableUnderTest> m_pTbl;
};

void TstCffdoTable::initTestCase()
{
    vtInitResources();
}

void TstCffdoTable::init()
{
    m_pDir = std::make_unique<TempWorkDir>();
    QVERIFY(m_pDir->isValid());
    // The path is relative and samplePath() points below m_pDir, so this relies on TempWorkDir
    // making its folder the current one. writeFile() does not create the folder itself.
    QVERIFY(QDir().mkpath(QStringLiteral("FDO Sample")));
    m_pRun = std::make_unique<CModalRunner>();
}

void TstCffdoTable::cleanup()
{
    if (m_pRun)
        QVERIFY2(m_pRun->unexpected.isEmpty(), qPrintable(m_pRun->unexpected.join(QLatin1String(" | "))));
    // Deleting null does nothing, which covers the cases whose window has already closed itself.
    // The window goes before the runner and the folder it worked with.
    delete m_pTbl.data();
    m_pRun.reset();
    m_pDir.reset();
    // The language is a setting of the whole process; a case that stops halfway through English
    // must not pass it on to the next.
    vtInstallLanguage(0);
}

QString TstCffdoTable::writeFile(const QString& name, const QByteArray& bytes)
{
    // An empty path means the file could not be opened. On success f is flushed and closed when it
    // goes out of scope, before the caller gives the path to the import.
    const QString path = samplePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

// ---------------------------------------------------------------------------

void TstCffdoTable::freqTexts_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.5 GHz") << 1.5e9 << 6 << "1.5";
    // Trailing zeros are cut, but one digit stays after the point: 2.000000 becomes 2.0 and not 2.
    QTest::newRow("2 GHz keeps one zero") << 2e9 << 6 << "2.0";
    QTest::newRow("10 GHz") << 10e9 << 6 << "10.0";
    QTest::newRow("1 kHz at 6") << 1e3 << 6 << "0.000001";
    QTest::newRow("1 Hz at 9") << 1.0 << 9 << "0.000000001";
    // 1 Hz is 0.000000001 GHz, which six decimals show as zero; at nine decimals, the row above,
    // it is the last digit.
    QTest::newRow("1 Hz at 6 rounds away") << 1.0 << 6 << "0.0";
    QTest::newRow("9 decimals") << 123.456789012e9 << 9 << "123.456789012";
    QTest::newRow("rounded to 6") << 2.4000004e9 << 6 << "2.4";
}

void TstCffdoTable::freqTexts()
{
    QFETCH(double, hz);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(CTvPmCorrTbl::freqText(hz, decimals), text);
}

void TstCffdoTable::gainTexts_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 dB") << 100.0 << "0.000";
    QTest::newRow("+3 dB") << 199.526231 << "3.000";
    QTest::newRow("-90 dB") << 1e-7 << "-90.000";
    QTest::newRow("+90 dB") << 1e11 << "90.000";
    // 10 * log10(0.985) is -0.0656, shown with three decimals.
    QTest::newRow("a factor of 98.5 %") << 98.5 << "-0.066";
    // The sign is dropped before the logarithm, which has no value for a negative number: 50 % is
    // -3.010 dB.
    QTest::newRow("negative value by its size") << -50.0 << "-3.010";
}

void TstCffdoTable::gainTexts()
{
    QFETCH(double, percent);
    QFETCH(QString, text);
    QCOMPARE(CTvPmCorrTbl::gainText(percent), text);
}

// The position is the index at which the frequency would be inserted, and -1 means the point is
// already there. Two frequencies are the same point when they are closer than one step of the
// display: 1 kHz at six decimals of a gigahertz, 1 Hz at nine.
void TstCffdoTable::insertPositions_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Doubles>("list");
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("pos");
    const Doubles three = ghz({1, 2, 3});
    QTest::newRow("empty list") << 6 << Doubles() << 5e9 << 0;
    QTest::newRow("before all") << 6 << three << 0.5e9 << 0;
    QTest::newRow("between") << 6 << three << 1.5e9 << 1;
    QTest::newRow("after all") << 6 << three << 3.5e9 << 3;
    QTest::newRow("same frequency") << 6 << three << 2e9 << -1;
    QTest::newRow("999 Hz away at 6") << 6 << three << 2e9 + 999 << -1;
    // Closeness counts on both sides of a point, and a difference just short of the full step
    // still belongs to it.
    QTest::newRow("999.98 Hz below at 6") << 6 << three << 2e9 - 999.98 << -1;
    // A full step away is a point of its own, placed behind the 2 GHz at index 1.
    QTest::newRow("1 kHz away at 6") << 6 << three << 2e9 + 1000 << 2;
    QTest::newRow("500 Hz away at 9") << 9 << three << 2e9 - 500 << 1;
    QTest::newRow("1 Hz away at 9") << 9 << three << 2e9 + 1 << 2;
    QTest::newRow("half a hertz at 9") << 9 << three << 2e9 + 0.5 << -1;
}

void TstCffdoTable::insertPositions()
{
    QFETCH(int, decimals);
    QFETCH(Doubles, list);
    QFETCH(double, hz);
    QFETCH(int, pos);
    CTableUnderTest* t = make(list, flat(list.size(), 100.0), 4000, decimals);
    QCOMPARE(t->findInsertPos(hz), pos);
}

void TstCffdoTable::editorStartAndLimits_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("typedGHz");
    QTest::addColumn<double>("shownGHz");
    QTest::addColumn<double>("shownDb");
    QTest::addColumn<double>("resultHz");
    QTest::addColumn<double>("resultPercent");
    // Nothing typed (typedGHz < 0): the point comes back unchanged.
    QTest::newRow("unchanged") << 2.5e9 << 199.526231 << -1.0 << 2.5 << 3.0 << 2.5e9 << 199.526231;
    // The box goes on showing 0, while the result is raised to 1 Hz, so that no point has the
    // frequency zero.
    QTest::newRow("0 GHz typed is 1 Hz") << 2.5e9 << 100.0 << 0.0 << 0.0 << 0.0 << 1.0 << 100.0;
    // Zero percent has no finite value in decibels. The box starts at its lower end, and the
    // result follows the box: -90 dB is 1e-7 %.
    QTest::newRow("0 % starts at -90 dB") << 1e9 << 0.0 << -1.0 << 1.0 << -90.0 << 1e9 << 1e-7;
    // 1e13 % would be 110 dB; the box stops at 90, which is 1e11 %.
    QTest::newRow("1e13 % starts at +90 dB") << 1e9 << 1e13 << -1.0 << 1.0 << 90.0 << 1e9 << 1e11;
}

void TstCffdoTable::editorStartAndLimits()
{
    QFETCH(double, hz);
    QFETCH(double, percent);
    QFETCH(double, typedGHz);
    QFETCH(double, shownGHz);
    QFETCH(double, shownDb);
    QFETCH(double, resultHz);
    QFETCH(double, resultPercent);
    CTvPmCorrEdit dlg(6, hz, percent, nullptr);
    if (typedGHz >= 0)
        dlg.freqBox()->setValue(typedGHz);
    QCOMPARE(dlg.freqBox()->value(), shownGHz);
    QCOMPARE(dlg.gainBox()->value(), shownDb);
    QCOMPARE(dlg.freqHz(), resultHz);
    // The results run from 1e-7 to 1e11, so the ratio is tested: one absolute tolerance could not
    // fit both ends.
    QVERIFY2(std::fabs(dlg.gainPercent() / resultPercent - 1.0) < 1e-6,
             qPrintable(QString::number(dlg.gainPercent())));
}

// Adds in the order 2, 1 and 1.000001 GHz, so both the sorting and the smallest allowed distance
// are used before the duplicate is tried.
void TstCffdoTable::addKeepsOrderRefusesDuplicates()
{
    CTableUnderTest* t = make({}, {});
    m_pRun->then(CModalRunner::edit(2.0, 1.0));
    t->slot_addTableItem();
    m_pRun->then(CModalRunner::edit(1.0, -1.0));
    t->slot_addTableItem();
    // One step of the box at 6 decimals (1 kHz) is another point.
    m_pRun->then(CModalRunner::edit(1.000001, 0.0));
    t->slot_addTableItem();
    QCOMPARE(t->changes, 3);
    // The dialog closes first and the message follows, so the two steps are queued in that order.
    // The offset of 3 dB differs from the stored one: the frequency alone decides what a duplicate
    // is.
    m_pRun->then(CModalRunner::edit(1.0, 3.0)).then(m_pRun->box());
    t->slot_addTableItem();
    QVERIFY(m_pRun->done());
    QCOMPARE(m_pRun->boxTexts, QStringList{QStringLiteral("该频率项已存在，无需添加！")});
    QCOMPARE(t->changes, 3);
    QVERIFY2(near(t->frequencies(), {1e9, 1.000001e9, 2e9}, 1e-3), qPrintable(doublesText(t->frequencies())));
    QVERIFY(near(t->gainsDb(), {-1.0, 0.0, 1.0}, 1e-9));
    // Three points still give 80 rows; the grid has empty rows below the last point.
    QCOMPARE(t->table()->rowCount(), 80);
    QCOMPARE(QStringList({t->cell(0, 0), t->cell(1, 0), t->cell(2, 0), t->cell(3, 0)}),
             QStringList({"1.0", "1.000001", "2.0", ""}));
    QCOMPARE(QStringList({t->cell(0, 1), t->cell(1, 1), t->cell(2, 1)}),
             QStringList({"-1.000", "0.000", "1.000"}));
    // Cancelled: nothing changes.
    m_pRun->then(CModalRunner::edit(5.0, 0.0, false));
    t->slot_addTableItem();
    QCOMPARE(t->frequencies().size(), 3);
}

void TstCffdoTable::addZeroFrequencyIsOneHertz()
{
    CTableUnderTest* t = make({}, {}, 80, 9);
    m_pRun->then(CModalRunner::edit(0.0, 0.0));
    t->slot_addTableItem();
    // A list is compared value by value with no tolerance, so this has to be exactly 1 Hz.
    QCOMPARE(t->frequencies(), Doubles{1.0});
    QCOMPARE(t->cell(0, 0), QStringLiteral("0.000000001"));
}

void TstCffdoTable::edit_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("toGHz");
    QTest::addColumn<double>("toDb");
    QTest::addColumn<Doubles>("freqs");
    QTest::addColumn<Doubles>("gainsDb");
    QTest::addColumn<bool>("refused");
    QTest::newRow("offset only") << 1 << 2.0 << 3.0 << ghz({1, 2, 3}) << Doubles{0, 3, 0} << false;
    // A refused edit is dropped whole: the 3 dB typed along with the taken frequency does not
    // reach the point either.
    QTest::newRow("onto another point") << 1 << 3.0 << 3.0 << ghz({1, 2, 3}) << Doubles{0, 0, 0} << true;
    // The point leaves row 0 and lands between 2 and 3 GHz, and its offset of -2 dB moves with it
    // to index 1.
    QTest::newRow("moved and sorted") << 0 << 2.5 << -2.0 << ghz({2, 2.5, 3}) << Doubles{0, -2, 0} << false;
    // 3.0000004 GHz is 400 Hz from the old value, less than a step. The edited point must not
    // count as its own duplicate, and its frequency comes back as 3 GHz.
    QTest::newRow("within a shown step of itself")
        << 2 << 3.0000004 << 1.0 << ghz({1, 2, 3}) << Doubles{0, 0, 1} << false;
}

void TstCffdoTable::edit()
{
    QFETCH(int, row);
    QFETCH(double, toGHz);
    QFETCH(double, toDb);
    QFETCH(Doubles, freqs);
    QFETCH(Doubles, gainsDb);
    QFETCH(bool, refused);
    CTableUnderTest* t = make(ghz({1, 2, 3}), percent({0, 0, 0}));
    t->table()->setCurrentCell(row, 0);
    m_pRun->then(CModalRunner::edit(toGHz, toDb));
    if (refused)
        m_pRun->then(m_pRun->box());
    t->slot_editTableItem();
    QVERIFY(m_pRun->done());
    QCOMPARE(m_pRun->boxTexts.size(), refused ? 1 : 0);
    // The text differs from the one that adding shows for the same clash.
    if (refused)
        QCOMPARE(m_pRun->boxTexts.first(), QStringLiteral("该频率项已存在，若想更改需选中该项更改！"));
    QVERIFY2(near(t->frequencies(), freqs, 1e-3), qPrintable(doublesText(t->frequencies())));
    QVERIFY2(near(t->gainsDb(), gainsDb, 1e-9), qPrintable(doublesText(t->gainsDb())));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(t->cell(i, 0), CTvPmCorrTbl::freqText(freqs.at(i), 6));
}

void TstCffdoTable::editCompletesPartialRow()
{
    // Lists of different lengths, as an instrument may hold them.
    CTableUnderTest* t = make(ghz({1, 2, 3}), percent({0, 0}));
    // With three frequencies and two offsets, the third row has no partner. Nothing may be added,
    // written or exported until the lists are of equal length.
    QVERIFY(!t->button("m_pQPbtnAdd")->isEnabled());
    QVERIFY(!t->button("m_pQPbtnOk")->isEnabled());
    QVERIFY(!t->button("m_pQPbtnExport")->isEnabled());
    QCOMPARE(t->cell(2, 1), QString());
    // Add does nothing while the counts differ.
    t->slot_addTableItem();
    // Editing is the way out: the dialog gives the row both values, the missing offset is filled
    // in, and the buttons come back.
    t->table()->setCurrentCell(2, 0);
    m_pRun->then(CModalRunner::edit(3.0, 1.0));
    t->slot_editTableItem();
    QVERIFY(near(t->frequencies(), ghz({1, 2, 3}), 1e-3));
    QVERIFY(near(t->gainsDb(), {0, 0, 1}, 1e-9));
    QCOMPARE(t->cell(2, 1), QStringLiteral("1.000"));
    QVERIFY(t->button("m_pQPbtnOk")->isEnabled());
    QVERIFY(t->button("m_pQPbtnAdd")->isEnabled());
}

// The grid has as many rows as there are points, but at least 80. One point is added to 80 and two
// are deleted, which crosses that border both ways.
void TstCffdoTable::rowsFollowPoints()
{
    const Doubles f = ghzSteps(80);
    // The limit is 4000 so that the 81st point is allowed.
    CTableUnderTest* t = make(f, flat(80, 100.0), 4000);
    QCOMPARE(t->table()->rowCount(), 80);
    m_pRun->then(CModalRunner::edit(100.5, 0.0));
    t->slot_addTableItem();
    QCOMPARE(t->table()->rowCount(), 81);
    QCOMPARE(t->cell(80, 0), QStringLiteral("100.5"));
    t->table()->setCurrentCell(0, 0);
    t->slot_deleteTableItem();
    QCOMPARE(t->table()->rowCount(), 80);
    t->table()->setCurrentCell(0, 0);
    t->slot_deleteTableItem();
    QCOMPARE(t->frequencies().size(), 79);
    // 79 points fill rows 0 to 78; row 79 stays as an empty one instead of being removed.
    QCOMPARE(t->table()->rowCount(), 80);
    QCOMPARE(t->cell(0, 0), QStringLiteral("3.0"));
    QCOMPARE(t->cell(79, 0), QString());
    // One report for the add and one for each of the two deletions.
    QCOMPARE(t->changes, 3);
    // An empty row deletes nothing.
    t->table()->setCurrentCell(79, 0);
    t->slot_deleteTableItem();
    QCOMPARE(t->frequencies().size(), 79);
    QCOMPARE(t->changes, 3);
}

void TstCffdoTable::buttons_data()
{
    QTest::addColumn<int>("freqs");
    QTest::addColumn<int>("gains");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("okAndExport");
    // An empty table may be written and exported, so OK and Export depend on equal counts and not
    // on there being points.
    QTest::newRow("empty") << 0 << 0 << 80 << true << true;
    QTest::newRow("some points") << 3 << 3 << 80 << true << true;
    // At the limit only Add goes off; the points that are there can still be written.
    QTest::newRow("full") << 80 << 80 << 80 << false << true;
    QTest::newRow("counts differ") << 3 << 2 << 80 << false << false;
}

void TstCffdoTable::buttons()
{
    QFETCH(int, freqs);
    QFETCH(int, gains);
    QFETCH(int, max);
    QFETCH(bool, add);
    QFETCH(bool, okAndExport);
    const Doubles f = ghzSteps(freqs);
    CTableUnderTest* t = make(f, flat(gains, 100.0), max);
    QCOMPARE(t->button("m_pQPbtnAdd")->isEnabled(), add);
    QCOMPARE(t->button("m_pQPbtnOk")->isEnabled(), okAndExport);
    QCOMPARE(t->button("m_pQPbtnExport")->isEnabled(), okAndExport);
    // These stay enabled in every row, even with unequal counts, when Edit, Delete and Clear are
    // needed to put the lists right.
    for (const char* name :
         {"m_pQPbtnDelete", "m_pQPbtnEdit", "m_pQPbtnClear", "m_pQPbtnCancel", "m_pQPbtnImport"})
        QVERIFY2(t->button(name)->isEnabled(), name);
}

void TstCffdoTable::clear_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("yes") << 90 << int(QDialogButtonBox::Yes) << 0;
    QTest::newRow("no") << 90 << int(QDialogButtonBox::No) << 90;
    // An answer of -1 means that no box is expected: no step is queued and the list of box texts
    // has to stay empty.
    QTest::newRow("empty table asks nothing") << 0 << -1 << 0;
}

void TstCffdoTable::clear()
{
    QFETCH(int, points);
    QFETCH(int, answer);
    QFETCH(int, left);
    const Doubles f = ghzSteps(points);
    // A limit of 90 makes the 90 points a full table, so Add is off before the clear and has to
    // come back after it.
    CTableUnderTest* t = make(f, flat(points, 100.0), 90);
    QVERIFY(!t->button("m_pQPbtnAdd")->isEnabled() || points == 0);
    if (answer >= 0)
        m_pRun->then(m_pRun->box(QDialogButtonBox::StandardButton(answer)));
    t->slot_clearTableItems();
    QVERIFY(m_pRun->done());
    QCOMPARE(m_pRun->boxTexts, answer >= 0 ? QStringList{"是否清空频响偏置表？"} : QStringList());
    QCOMPARE(t->frequencies().size(), left);
    QCOMPARE(t->changes, answer == int(QDialogButtonBox::Yes) ? 1 : 0);
    if (left == 0) {
        // The rows fall from 90 to the minimum of 80 and no further.
        QCOMPARE(t->table()->rowCount(), 80);
        QCOMPARE(t->cell(0, 0), QString());
        QVERIFY(t->button("m_pQPbtnAdd")->isEnabled());
        QVERIFY(t->button("m_pQPbtnOk")->isEnabled());
    }
}

void TstCffdoTable::doubleClick_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("startGHz");
    QTest::addColumn<bool>("dialog");
    // The frequency in the opened dialog tells which path was taken: adding starts at 1 GHz,
    // editing row 1 starts at that row's 2 GHz.
    QTest::newRow("empty row adds") << 2 << 5 << 1.0 << true;
    QTest::newRow("filled row edits") << 2 << 1 << 2.0 << true;
    QTest::newRow("empty row of a full table") << 80 << 85 << 0.0 << false;
}

void TstCffdoTable::doubleClick()
{
    QFETCH(int, points);
    QFETCH(int, row);
    QFETCH(double, startGHz);
    QFETCH(bool, dialog);
    const Doubles f = ghzSteps(points);
    CTableUnderTest* t = make(f, flat(points, 100.0), 80);
    // A table of 80 points has rows 0 to 79, so row 85 does not exist yet. It is made by hand to
    // give the click an empty row while the table is full.
    t->table()->setRowCount(qMax(t->table()->rowCount(), row + 1));
    double seen = -1;
    if (dialog)
        m_pRun->then([&seen](QWidget* w) {
            auto* p = qobject_cast<CTvPmCorrEdit*>(w);
            if (!p)
                return false;
            seen = p->freqBox()->value();
            p->reject();
            return true;
        });
    t->slot_itemDClicked(row, 1);
    QVERIFY(m_pRun->done());
    // The clicked row becomes the current one even when no dialog opens; the edit works on the
    // current row.
    QCOMPARE(t->table()->currentRow(), row);
    if (dialog)
        QCOMPARE(seen, startGHz);
}

void TstCffdoTable::okWritesAndCloses_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("sends");
    QTest::newRow("OK") << "m_pQPbtnOk" << 1;
    QTest::newRow("Cancel") << "m_pQPbtnCancel" << 0;
}

void TstCffdoTable::okWritesAndCloses()
{
    QFETCH(QString, button);
    QFETCH(int, sends);
    CTableUnderTest* t = make(ghz({1}), percent({0}));
    t->show();
    int sent = 0;
    t->pSendsOutside = &sent;
    // From here on t may be deleted at any moment and must not be used; m_pTbl and sent are what
    // is left to look at.
    t->button(button.toLatin1().constData())->click();
    // The window is not deleted within the click itself, so the event loop has to run until the
    // pointer turns null.
    QTRY_VERIFY(m_pTbl.isNull());
    QCOMPARE(sent, sends);
}

void TstCffdoTable::failedRead()
{
    CTableUnderTest* t = make(ghz({1, 2}), percent({0, 0}), 80, 6, M_ERROR_INVALID_REPLY);
    QVERIFY(t->readFailed());
    QVERIFY(t->frequencies().isEmpty());
    QCOMPARE(t->cell(0, 0), QString());
    auto* pState = t->findChild<QLabel*>(QStringLiteral("m_pQLblState"));
    // The window is never shown, and so isVisible() would be false for every child. isHidden()
    // reports whether the label itself was hidden.
    QVERIFY(pState && !pState->isHidden());
    QVERIFY2(pState->text().contains(QLatin1String("0xE0000120")), qPrintable(pState->text()));
    QVERIFY(t->button("m_pQPbtnAdd")->isEnabled());

    // Built on the stack because make() remembers one window only, and the failed one is still
    // waiting for cleanup().
    CTableUnderTest good(ghz({1}), percent({0}));
    QVERIFY(!good.readFailed());
    QVERIFY(good.findChild<QLabel*>(QStringLiteral("m_pQLblState"))->isHidden());
}

void TstCffdoTable::csvImport_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("max");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Doubles>("freqsGHz");
    QTest::addColumn<Doubles>("gainsDb");
    QTest::addColumn<bool>("warned");

    // The heading holds no numbers and is passed over like other text; there is no rule that the
    // first line is a heading, as the next rows show.
    QTest::newRow("heading and final line feed")
        << 6 << 80 << QByteArray("频率(GHz),偏置(dB)\n1.0,0.5\n2.5,-0.25\n") << Doubles{1, 2.5}
        << Doubles{0.5, -0.25} << false;
    // The byte order mark has to be taken off, or the first field would not read as a number and
    // its point would be lost. The literal is split because the hex escape \xBF would otherwise
    // swallow the 1 that follows.
    QTest::newRow("byte order mark and CR LF") << 6 << 80
                                               << QByteArray("\xEF\xBB\xBF"
                                                             "1.0,0.5\r\n2.0,1\r\n")
                                               << Doubles{1, 2} << Doubles{0.5, 1} << false;
    QTest::newRow("unsorted") << 6 << 80 << QByteArray("3,0\n1,1\n2,2") << Doubles{1, 2, 3}
                              << Doubles{1, 2, 0} << false;
    // 500 Hz is less than the 1 kHz step, so both lines mean one point. The line read first wins,
    // although the other has the lower frequency, and the user is warned.
    QTest::newRow("500 Hz apart at 6 decimals")
        << 6 << 80 << QByteArray("1.0000005,0\n1.0,1\n") << Doubles{1.0000005} << Doubles{0} << true;
    QTest::newRow("500 Hz apart at 9 decimals")
        << 9 << 80 << QByteArray("1.0000005,0\n1.0,1\n") << Doubles{1.0, 1.0000005} << Doubles{1, 0} << false;
    // A row counts when its first two fields are numbers. One field, an empty line, text and
    // blanks are skipped without a warning; the third field of the 2 GHz line is ignored.
    QTest::newRow("short rows, extra fields, text")
        << 6 << 80 << QByteArray("1.0\n\n2.0,0.5,note\nx,y\n, \n") << Doubles{2} << Doubles{0.5} << false;
    QTest::newRow("blanks around numbers")
        << 6 << 80 << QByteArray(" 4.0 , -1.5 \n") << Doubles{4} << Doubles{-1.5} << false;
    QTest::newRow("nan and inf are no points")
        << 6 << 80 << QByteArray("nan,0\n1.0,0.5\ninf,1\n2.0,nan\n3.0,-inf\n1e400,0\n2.5,1\n")
        << Doubles{1, 2.5} << Doubles{0.5, 1} << false;
    // The limit ends the import without a word: the 20 lines after it repeat
    // earlier frequencies and would raise the duplicate warning if they were read.
    QByteArray hundred;
    Doubles first80;
    for (int i = 1; i <= 100; ++i) {
        hundred += QByteArray::number(i <= 80 ? i : i - 80) + ",0\n";
        if (i <= 80)
            first80 << i;
    }
    QTest::newRow("100 lines at an 80-point limit")
        << 6 << 80 << hundred << first80 << flat(80, 0.0) << false;
}

void TstCffdoTable::csvImport()
{
    QFETCH(int, decimals);
    QFETCH(int, max);
    QFETCH(QByteArray, content);
    QFETCH(Doubles, freqsGHz);
    QFETCH(Doubles, gainsDb);
    QFETCH(bool, warned);
    // The table starts with a point that no file contains, so a result without 7 GHz shows that
    // the import replaces the points instead of adding to them.
    CTableUnderTest* t = make(ghz({7}), percent({7}), max, decimals);
    const QString path = writeFile(QStringLiteral("in.csv"), content);
    m_pRun->then(CModalRunner::file(path));
    if (warned)
        m_pRun->then(m_pRun->box());
    const int changes = t->changes;
    t->slot_readFromFile();
    QVERIFY(m_pRun->done());
    QCOMPARE(m_pRun->boxTexts,
             warned ? QStringList{QStringLiteral("导入的文件中数据存在重复的频率点！")} : QStringList());
    Doubles hz;
    for (double g : freqsGHz)
        hz << g * 1e9;
    QVERIFY2(near(t->frequencies(), hz, 1e-3), qPrintable(doublesText(t->frequencies())));
    QVERIFY2(near(t->gainsDb(), gainsDb, 1e-9), qPrintable(doublesText(t->gainsDb())));
    QCOMPARE(t->cell(0, 0), CTvPmCorrTbl::freqText(hz.first(), decimals));
    // The whole import is reported as one change, not one for each line.
    QCOMPARE(t->changes, changes + 1);
}

void TstCffdoTable::csvTooLargeIsNotRead()
{
    // Sparse: one byte over the limit without filling the disk.
    const QString path = samplePath(QStringLiteral("huge.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Resizing past the end only sets the length; the unwritten part reads as zeros.
    QVERIFY(f.resize(OfficeLimits::kMaxCsvBytes + 1));
    f.close();
    CTableUnderTest* t = make(ghz({7}), percent({7}));
    const int changes = t->changes;
    m_pRun->then(CModalRunner::file(path));
    t->slot_readFromFile();
    QVERIFY(m_pRun->done());
    // As for a file that does not open: the table stays, without a word.
    QCOMPARE(t->frequencies(), ghz({7}));
    QCOMPARE(t->changes, changes);
    QVERIFY(m_pRun->boxTexts.isEmpty());
}

void TstCffdoTable::csvNotAFileIsNotRead()
{
    // Each is refused at once, as a file that does not open: no wait in
    // open(), no reading without end; the table stays, without a word.
    const QList<STvHostileFile> files = makeHostileFiles(samplePath(QString()), QStringLiteral("csv"));
    QVERIFY(!files.isEmpty());
    CTableUnderTest* t = make(ghz({7}), percent({7}));
    for (const STvHostileFile& file : files) {
        if (file.strCase == QLatin1String("folder"))
            continue; // the file dialog opens a folder instead of returning it
        const int changes = t->changes;
        m_pRun->then(CModalRunner::file(file.strPath));
        {
            // The block limits the deadline to the import alone: it ends with the brace, before
            // the checks. It is named after the file kind, so a hang can be told apart.
            const CCaseDeadline deadline(file.strCase);
            t->slot_readFromFile();
        }
        QVERIFY2(m_pRun->done(), qPrintable(file.strCase));
        QCOMPARE(t->frequencies(), ghz({7}));
        QCOMPARE(t->changes, changes);
        QVERIFY(m_pRun->boxTexts.isEmpty());
    }
}

void TstCffdoTable::csvOfLineFeedsCostsLittle()
{
    // 32 MiB of line feeds, then points: the import holds a line at a time,
    // not millions of empty lines (which took ten times the file's size),
    // and stops at the most lines a table file has.
    const QByteArray feeds(32 << 20, '\n');
    const QString path = writeFile(QStringLiteral("feeds.csv"), feeds + "1.5,0.5\n");
    CTableUnderTest* t = make(ghz({7}), percent({7}));
    m_pRun->then(CModalRunner::file(path));
    // The base is taken while feeds is still held, so its 32 MiB are in both figures and cancel
    // out. The peak is reset right before the import, or it would still show what building and
    // writing the file needed.
    const long before = procStatusKiB("VmRSS");
    resetPeakMemory();
    t->slot_readFromFile();
    const long grown = procStatusKiB("VmHWM") - before;
    QVERIFY(m_pRun->done());
    // Whole, the text and its list of lines took over 300 MiB; read line by
    // line it is what the sanitizer keeps of freed lines (well under half).
    QVERIFY2(grown < 160 * 1024, qPrintable(QString::number(grown) + " KiB"));
    // The point lies past the most lines read: the table is emptied and stays so.
    QVERIFY2(t->frequencies().isEmpty(), qPrintable(doublesText(t->frequencies())));
}

void TstCffdoTable::csvExportText()
{
    CTableUnderTest* t = make({1e9, 1.5e9, 2.0000004e9}, percent({0, 3.0103, -90}));
    const QString path = samplePath(QStringLiteral("out.csv"));
    m_pRun->then(CModalRunner::file(path)).then(m_pRun->box());
    t->slot_saveToFile();
    QVERIFY(m_pRun->done());
    QCOMPARE(m_pRun->boxTexts, QStringList{QStringLiteral("表格数据导出完成！")});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Three decimals in both columns and no heading line. 2.0000004 GHz loses its last digits, and
    // the dialog's path is used as typed.
    QCOMPARE(f.readAll(), QByteArray("1.000,0.000\n1.500,3.010\n2.000,-90.000\n"));
}

void TstCffdoTable::csvRoundTrip()
{
    // Whole megahertz come back exactly, the rest at the file's three decimals;
    // two points on one megahertz come back as one, with the duplicate warning.
    CTableUnderTest* t =
        make({1e9, 1.2344e9, 1.2346e9, 2.0001e9, 2.0004e9, 3e9}, percent({0.1234, 1, 2, 3, 4, 5}));
    const QString path = samplePath(QStringLiteral("trip.csv"));
    m_pRun->then(CModalRunner::file(path)).then(m_pRun->box());
    t->slot_saveToFile();
    m_pRun->then(CModalRunner::file(path)).then(m_pRun->box());
    t->slot_readFromFile();
    QVERIFY(m_pRun->done());
    QCOMPARE(m_pRun->boxTexts.last(), QStringLiteral("导入的文件中数据存在重复的频率点！"));
    // 1.2344 is written as 1.234 and 1.2346 as 1.235, while 2.0001 and 2.0004 both become 2.000.
    // The list is compared without tolerance, so the gigahertz texts have to give whole hertz
    // values.
    QCOMPARE(t->frequencies(), Doubles({1e9, 1.234e9, 1.235e9, 2e9, 3e9}));
    // Of the two points at 2 GHz the first in the file stays, so 3 dB is there and 4 dB is gone.
    QVERIFY2(near(t->gainsDb(), {0.123, 1, 2, 3, 5}, 1e-9), qPrintable(doublesText(t->gainsDb())));
}

void TstCffdoTable::exportKinds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("csv");
    QTest::newRow("xlsx") << "a.xlsx"
                          << "a.xlsx" << false;
    QTest::newRow("csv") << "b.csv"
                         << "b.csv" << true;
    // The suffix chooses the kind whatever its case, and the file name keeps the case that was
    // typed.
    QTest::newRow("upper-case CSV") << "c.CSV"
                                    << "c.CSV" << true;
    QTest::newRow("no suffix takes the first kind") << "d"
                                                    << "d.xlsx" << false;
}

void TstCffdoTable::exportKinds()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, csv);
    CTableUnderTest* t = make(ghz({1}), percent({0.5}));
    m_pRun->then(CModalRunner::file(samplePath(typed))).then(m_pRun->box());
    t->slot_saveToFile();
    QVERIFY(m_pRun->done());
    QFile f(samplePath(written));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A workbook is a ZIP archive and begins with the letters PK. This is enough to tell the kinds
    // apart; the cells are read in the cases below.
    if (csv)
        QCOMPARE(bytes, QByteArray("1.000,0.500\n"));
    else
        QVERIFY(bytes.startsWith("PK"));
}

void TstCffdoTable::workbookReadByOpenpyxl()
{
    CTableUnderTest* t = make({1e9, 1.2345678e9, 40e9}, percent({0.5, -1.25, 12.345678}));
    const QString path = samplePath(QStringLiteral("book.xlsx"));
    m_pRun->then(CModalRunner::file(path)).then(m_pRun->box());
    t->slot_saveToFile();
    QVERIFY(m_pRun->done());
    const QJsonArray rows = TvOpenpyxl::readRows(path);
    QCOMPARE(rows.size(), 3);
    // A workbook keeps the digits that a CSV file drops: 1.2345678 GHz stays as it is, where the
    // CSV text would be 1.235.
    const Doubles freq{1.0, 1.2345678, 40.0};
    const Doubles dB{0.5, -1.25, 12.345678};
    for (int i = 0; i < 3; ++i) {
        const QJsonArray r = rows.at(i).toArray();
        QCOMPARE(r.size(), 2);
        QVERIFY2(std::fabs(r.at(0).toDouble() - freq.at(i)) < 1e-12, qPrintable(QString::number(i)));
        QVERIFY2(std::fabs(r.at(1).toDouble() - dB.at(i)) < 1e-9, qPrintable(QString::number(i)));
    }
}

// The offsets as the instrument reports them (ten digits of a percentage)
// and as the program computes them from decibels: the cells hold the
// decibels they stand for, exactly, not 1.5000000011598686.
void TstCffdoTable::workbookOffsetsAreDecimals()
{
    // The first offset is a percentage as a reply gives it; its plain logarithm is
    // 1.5000000011598686 dB, and the cell has to hold 1.5. The others go from decibels to percent
    // and back.
    Doubles gains{141.2537545};
    gains << percent({0.5, -1.25, 12.345, -90.0, 0.0});
    CTableUnderTest* t = make({1e9, 2e9, 3e9, 4e9, 5e9, 6e9}, gains);
    const QString path = samplePath(QStringLiteral("decimals.xlsx"));
    m_pRun->then(CModalRunner::file(path)).then(m_pRun->box());
    t->slot_saveToFile();
    QVERIFY(m_pRun->done());
    const QJsonArray rows = TvOpenpyxl::readRows(path);
    QCOMPARE(rows.size(), 6);
    const Doubles dB{1.5, 0.5, -1.25, 12.345, -90.0, 0.0};
    for (int i = 0; i < dB.size(); ++i) {
        // Compared with == on purpose: a tolerance would let the stray last digits through. On a
        // failure, 17 digits are printed because fewer could make two different values look alike.
        const double dRead = rows.at(i).toArray().at(1).toDouble();
        QVERIFY2(dRead == dB.at(i), qPrintable(QString::number(dRead, 'g', 17)));
    }
}

void TstCffdoTable::workbookFromOtherWriter_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("openpyxl") << "theirs.xlsx";
    // The file dialog offers legacy workbooks too.
    QTest::newRow("xlwt, legacy") << "theirs.xls";
}

void TstCffdoTable::workbookFromOtherWriter()
{
    QFETCH(QString, name);
    const QString path = samplePath(name);
    // Three of the six rows are points. The heading has no numbers, one row lacks the frequency
    // and one the offset. A number stored as text, "-0.25", counts, and so does the whole number
    // 1.
    const QJsonArray rows{QJsonArray{"Frequency(GHz)", "Offset(dB)"},
                          QJsonArray{2.5, "-0.25"},
                          QJsonArray{1, 0.5},
                          QJsonArray{QJsonValue::Null, 3},
                          QJsonArray{3.0},
                          QJsonArray{6.000000001, 1.0}};
    QVERIFY(TvOpenpyxl::writeRowsByName(path, rows));
    // Nine decimals are needed for the last row, which is 1 Hz above 6 GHz; with six, the cell
    // would show 6.0.
    CTableUnderTest* t = make({}, {}, 80, 9);
    m_pRun->then(CModalRunner::file(path));
    t->slot_readFromFile();
    QVERIFY(m_pRun->done());
    QVERIFY2(near(t->frequencies(), {1e9, 2.5e9, 6.000000001e9}, 1e-3),
             qPrintable(doublesText(t->frequencies())));
    QVERIFY(near(t->gainsDb(), {0.5, -0.25, 1.0}, 1e-9));
    QCOMPARE(t->cell(2, 0), QStringLiteral("6.000000001"));
}

void TstCffdoTable::failedWorkbookSaveKeepsFile()
{
    // A name the folder holds but whose scratch file for the save (the name and
    // seven characters more) is too long: the workbook opens, its save fails.
    const QString path = samplePath(QString(245, QLatin1Char('x')) + QStringLiteral(".xlsx"));
    // The name has 250 bytes and fits the usual limit of 255 for a file name; seven more make 257,
    // which does not. The file is written directly and so can exist.
    QVERIFY(TvOpenpyxl::writeRows(path, QJsonArray{QJsonArray{9.0, 9.0}}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    CTableUnderTest* t = make(ghz({1, 2}), percent({0.5, 1}));
    // The file is chosen without the dialog's question whether to replace it.
    const CModalRunner::Step choose = [path](QWidget* w) {
        // The file exists, so the dialog would ask before replacing it, and no step is queued for
        // that question.
        if (auto* pDlg = qobject_cast<QFileDialog*>(w))
            pDlg->setOption(QFileDialog::DontConfirmOverwrite);
        return CModalRunner::file(path)(w);
    };
    // The office layer tells of the failed save in a message box of its own.
    QStringList officeTexts;
    const CModalRunner::Step officeBox = [&officeTexts](QWidget* w) {
        auto* pBox = qobject_cast<QMessageBox*>(w);
        if (!pBox)
            return false;
        officeTexts << pBox->text();
        pBox->accept();
        return true;
    };
    // Three windows follow one another: the file dialog, the office layer's box and the export's
    // own message.
    m_pRun->then(choose).then(officeBox).then(m_pRun->box());
    t->slot_saveToFile();
    QVERIFY(m_pRun->done());
    // The save's own failure once, then the export's.
    QCOMPARE(officeTexts.size(), 1);
    QCOMPARE(m_pRun->boxTexts, QStringList{QStringLiteral("表格数据导出失败！")});
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte for byte the same: a failed save must not leave the user's earlier workbook cut short
    // or half written.
    QCOMPARE(f.readAll(), before);
}

void TstCffdoTable::unopenedCsvExportIsReported()
{
    // The folder chosen in the dialog is gone when the file is written, so the
    // file cannot be opened for writing.
    const QString folder = samplePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/e.csv");
    CTableUnderTest* t = make(ghz({1}), percent({0.5}));
    const CModalRunner::Step choose = [path, folder](QWidget* w) {
        const bool bTaken = CModalRunner::file(path)(w);
        // Removed only after the dialog has accepted the path, because the dialog works with a
        // folder that exists. The export then meets a folder that is gone.
        if (bTaken)
            QDir(folder).removeRecursively();
        return bTaken;
    };
    m_pRun->then(choose).then(m_pRun->box());
    t->slot_saveToFile();
    QVERIFY(m_pRun->done());
    QCOMPARE(m_pRun->boxTexts, QStringList{QStringLiteral("表格数据导出失败！")});
    // The export does not make the folder again to get its file written.
    QVERIFY(!QFile::exists(path));
}

void TstCffdoTable::oneColumnWorkbookImportsNothing()
{
    const QString path = samplePath(QStringLiteral("one.xlsx"));
    QVERIFY(TvOpenpyxl::writeRows(path, QJsonArray{QJsonArray{1.0}, QJsonArray{2.0}}));
    CTableUnderTest* t = make(ghz({5}), percent({0}));
    m_pRun->then(CModalRunner::file(path));
    t->slot_readFromFile();
    QVERIFY(m_pRun->done());
    // Rows with a frequency alone are no points. The file was readable, so the old 5 GHz point is
    // gone as well, unlike after a file that is refused unread.
    QVERIFY(t->frequencies().isEmpty());
    QVERIFY(m_pRun->boxTexts.isEmpty());
}

void TstCffdoTable::fileDialogs_data()
{
    QTest::addColumn<bool>("spreadsheets");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<QString>("written");
    // Each dialog is given by its title and its filters. The import also offers *.xls, which the
    // export does not write.
    QTest::newRow("spreadsheets available")
        << true
        << QStringList({"导出Excel文件", "Excel file(*.xlsx);;csv file(*.csv)", "选择Excel文件",
                        "Excel file(*.xls *.xlsx);;csv file(*.csv)"})
        << "e.xlsx";
    QTest::newRow("CSV only") << false
                              << QStringList(
                                     {"导出Excel文件", "csv file(*.csv)", "选择文件", "csv file(*.csv)"})
                              << "e.csv";
}

void TstCffdoTable::fileDialogs()
{
    QFETCH(bool, spreadsheets);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, written);
    CTableUnderTest* t = make(ghz({1}), percent({0}));
    // Set by hand, so that both kinds of dialog are tested whatever the machine supports.
    t->findChild<CPMExcel*>()->m_bAvailable = spreadsheets;
    QVERIFY(QDir(QStringLiteral("FDO Sample")).removeRecursively());
    QStringList seen;
    // Export first: it makes the sample folder it starts in. Both cancelled.
    m_pRun->then(CModalRunner::file(QString(), &seen));
    t->slot_saveToFile();
    m_pRun->then(CModalRunner::file(QString(), &seen));
    t->slot_readFromFile();
    QVERIFY(m_pRun->done());
    // Links in the path are resolved, as the folder may lie behind one. This has to come after the
    // export: the canonical path of a folder that does not exist is empty.
    const QString folder = QFileInfo(m_pDir->filePath(QStringLiteral("FDO Sample"))).canonicalFilePath();
    // Each dialog leaves three texts in seen: the title, the filters and the folder it starts in.
    QCOMPARE(seen, QStringList({dialogs.at(0), dialogs.at(1), folder, dialogs.at(2), dialogs.at(3), folder}));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    QCOMPARE(t->frequencies().size(), 1);
    // A name without suffix gets the kind of the first filter.
    m_pRun->then(CModalRunner::file(samplePath(QStringLiteral("e")))).then(m_pRun->box());
    t->slot_saveToFile();
    QVERIFY(m_pRun->done());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
}

void TstCffdoTable::languageSwitch()
{
    // The failed read gives the state label a text, so that its translation can be tested along
    // with the buttons and headings.
    CTableUnderTest* t = make({}, {}, 80, 6, M_ERROR_INVALID_REPLY);
    QVERIFY(vtInstallLanguage(1));
    // The windows learn of the new language through events, which have to be delivered before the
    // texts are read.
    QCoreApplication::processEvents();
    QStringList texts;
    for (const char* name : {"m_pQPbtnAdd", "m_pQPbtnDelete", "m_pQPbtnEdit", "m_pQPbtnClear", "m_pQPbtnOk",
                             "m_pQPbtnCancel", "m_pQPbtnImport", "m_pQPbtnExport"})
        texts << t->button(name)->text();
    QCOMPARE(texts, QStringList({"Add", "Delete", "Edit", "Clear", "OK", "Cancel", "Import", "Export"}));
    QCOMPARE(t->table()->horizontalHeaderItem(0)->text(), QStringLiteral("Frequency (GHz)"));
    QCOMPARE(t->table()->horizontalHeaderItem(1)->text(), QStringLiteral("Offset (dB)"));
    QVERIFY(t->findChild<QLabel*>(QStringLiteral("m_pQLblState"))
                ->text()
                .startsWith(QLatin1String("Reading failed")));
    // This dialog is created after the switch and takes its texts on construction, whereas the
    // table above had to change texts it was already showing.
    CTvPmCorrEdit dlg(6, nullptr);
    QStringList labels;
    for (QLabel* p : dlg.findChildren<QLabel*>())
        labels << p->text();
    QVERIFY2(labels.contains(QLatin1String("Frequency:")) && labels.contains(QLatin1String("Offset:")),
             qPrintable(labels.join(QLatin1Char('|'))));
    QVERIFY(vtInstallLanguage(0));
    QCoreApplication::processEvents();
    // Going back has to work in the open window too; one text stands for the rest.
    QCOMPARE(t->button("m_pQPbtnImport")->text(), QStringLiteral("文件导入"));
}

// Widgets need a QApplication, which this macro creates; the guiless form used for the tests
// without windows would not do.
QTEST_MAIN(TstCffdoTable)
#include "tst_cffdo_table.moc"
