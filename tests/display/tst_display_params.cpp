// The parameter table: the rows of each page in dBm and W (peak-to-average
// ratio, a pulse wider than its period, the statistics count), which pages a
// channel's type, mode and trigger method refresh, sets the store does not
// hold, the page and button states, the language switch, and parameters read
// from a simulated instrument through the driver, in the trace unit.

#include "CDriverFixture.h"
#include "CGlobal.h"
#include "CTvPmParams.h"
#include "CTvPmTabBtn.h"
#include "CoreHandTable.h"
#include "DisplayTestSupport.h"
#include "TempWorkDir.h"
#include "VtResources.h"

#include <QScrollArea>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Checks the parameter table CTvPmParams cell by cell, mostly against a hand-made host with four
// channels and finally against a simulated instrument. A test sets a channel's detection mode,
// trigger method and trace unit, stores raw arrays in the core and calls refreshForChan(), which
// turns them into cell texts read back through valueText(). Cells are numbered across the pages:
// 0-15 pulse, 16-31 gate, 32-36 marker, 37-40 statistics. Core, table and language are shared
// state: init() builds the first two anew and cleanup() puts the language back.
constexpr int kHost = 0;
// Channels of the hand-made instrument, by type.
constexpr int kChanType2 = 0;  // trace and statistics
constexpr int kChanType16 = 1; // trace, no statistics
constexpr int kChanType5 = 2;  // trace only with user rights
constexpr int kChanType3 = 3;  // average sensor

// Reads iCount consecutive cells from the table-wide number iFirst on, so a block of rows can be
// compared with one QStringList. cellTexts(params, 8, 8) gives cells 8 to 15, the time half of the
// pulse page.
QStringList cellTexts(const CTvPmParams& params, int iFirst, int iCount)
{
    QStringList list;
    for (int i = iFirst; i < iFirst + iCount; ++i)
        list << params.valueText(i);
    return list;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared and feeds a slot from the one of
// the same name ending in _data. setChan() and storeAllSets() are plain private methods, so they
// are not run as tests.
class TstDisplayParams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test, and in a data-driven test before each data row, so a row does not see
    // cell texts left by the row before.
    void init();
    void cleanup();

    void construction();
    void powerRows_data();
    void powerRows();
    void timeRows_data();
    void timeRows();
    void gateRows_data();
    void gateRows();
    void markAndStatisticsRows_data();
    void markAndStatisticsRows();
    void pagesRefreshedByChannel_data();
    void pagesRefreshedByChannel();
    void absentSetKeepsItsRows();
    void pagesEnabled_data();
    void pagesEnabled();
    void showForChanType_data();
    void showForChanType();
    void clearAll();
    void languageSwitch();
    void parametersFromSimulatedInstrument();
    void pulsePowerInTraceUnit_data();
    void pulsePowerInTraceUnit();

private:
    void setChan(int iChan, int iMode, int iMethod, int iUnit);
    void storeAllSets(int iChan);

    // Members are destroyed in reverse order of declaration, so the table goes before the core it
    // points to, and the directory goes last. cleanup() follows the same order.
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
    std::unique_ptr<CTvPmParams> m_pParams;
};

void TstDisplayParams::initTestCase()
{
    vtInitResources();
}

void TstDisplayParams::init()
{
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    // In an entry the channel index comes first and the type number second: kChanType16 is channel
    // 1, of type 16. With a single host in the core, the tests pass the same index to the settings
    // calls and to refreshForChan().
    addHandHost(*m_pCore, kHost, EPHT_R314, true, 0, "R314Q-P1",
                {{kChanType2, 2, "A", true},
                 {kChanType16, 16, "B", true},
                 {kChanType5, 5, "C", true},
                 {kChanType3, 3, "D", true}});
    m_pParams.reset(new CTvPmParams(m_pCore.get(), nullptr));
}

void TstDisplayParams::cleanup()
{
    // The table was given a raw pointer to the core; releasing the core first would leave that
    // pointer dangling.
    m_pParams.reset();
    m_pCore.reset();
    m_pDir.reset();
    // languageSwitch() may stop halfway with language 1 installed. Going back to language 0 here
    // keeps that from reaching a later test.
    vtInstallLanguage(0);
}

// Sets what decides which pages refreshForChan() writes and how. As the tests use the values,
// iMode 1 is normal and 0 average; iMethod 0 is free run, 1 continuous and 2 single; iUnit 0 is
// dBm and 1 is W.
void TstDisplayParams::setChan(int iChan, int iMode, int iMethod, int iUnit)
{
    m_pCore->setSettsValue(ESI_CHAN_DET_MODE, iMode, kHost, iChan, 0);
    m_pCore->setSettsValue(ESI_TRIG_METHOD, iMethod, kHost, iChan, 0);
    m_pCore->setSettsValue(ESI_TRAC_UNIT, iUnit, kHost, iChan, 0);
}

// Stores one array of each kind with a displayable figure behind every cell. A cell that still
// reads "--" after a refresh was then skipped by the channel's rules, not for want of data. The
// powers are dBm figures, so the callers set unit 0.
void TstDisplayParams::storeAllSets(int iChan)
{
    storeChanArray(*m_pCore, kHost, iChan, CTvPmChanData::EA_PARAM_POWER,
                   {1.0, -2.0, 5.0, 0.5, -40.0, -45.0, 3.0});
    // The width, 10 us, has to stay within the period, 50 us. A longer width would turn both cells
    // into "--" and look like a page that was not refreshed.
    storeChanArray(*m_pCore, kHost, iChan, CTvPmChanData::EA_PARAM_TIME,
                   {20e3, 50e-6, 10e-6, 40e-6, 20.0, 1e-6, 2e-6, 5e-6});
    storeChanArray(*m_pCore, kHost, iChan, CTvPmChanData::EA_PARAM_GATE, QVector<double>(16, -10.0));
    storeChanArray(*m_pCore, kHost, iChan, CTvPmChanData::EA_PARAM_MARK,
                   {-1.0, -2.0, -3.0, -4.0, -5.0, 0, 0, 0, 0, 0});
    // The second value is the sample count, shown in millions, so 2e6 reads 2.00. The first value
    // has no row in the table.
    storeChanArray(*m_pCore, kHost, iChan, CTvPmChanData::EA_PARAM_CCDF, {0.0, 2e6, -10.0, 0.0, -30.0});
}

void TstDisplayParams::construction()
{
    CTvPmParams& p = *m_pParams;
    QCOMPARE(p.objectName(), QStringLiteral("CTvPmParams"));
    QCOMPARE(p.minimumSize(), QSize(280, 365));
    QVERIFY(p.styleSheet().contains(QLatin1String("QTableWidget::item:disabled")));
    for (int i = 0; i < kParamCellCount; ++i)
        QCOMPARE(p.valueText(i), QStringLiteral("--"));
    // The first number past the end gives an empty string and not "--", so a wrong index can be
    // told from a cell without a value.
    QCOMPARE(p.valueText(kParamCellCount), QString());
    // 16 + 16 + 5 + 4 = 41 cells. The tests below use the resulting first cells 16, 32 and 37 as
    // plain numbers, so a row added to a page shifts them.
    const int rows[] = {16, 16, 5, 4};
    for (int page = 0; page < EPG_PAGE_COUNT; ++page) {
        QCOMPARE(p.pageTable(page)->rowCount(), rows[page]);
        QCOMPARE(p.pageTable(page)->rowHeight(0), 35);
        // The buttons are stacked without gaps, with tops at 5, 95, 185 and 275. The last one ends
        // at 275 + 90 = 365, the minimum height checked above.
        QCOMPARE(p.pageButton(page)->geometry(), QRect(5, 5 + 90 * page, 30, 90));
    }
    // A gate takes four rows, so row 6 is the third row of gate 2, the peak-to-average ratio.
    QCOMPARE(p.captionText(EPG_GATE, 6), QStringLiteral("门2峰均比:"));
    QCOMPARE(p.captionText(EPG_CCDF, 0), QStringLiteral("计数(MSa):"));
    QCOMPARE(p.currentPage(), int(EPG_PULSE));
    QVERIFY(p.pageButton(EPG_PULSE)->isChecked());

    // A click on a page button shows its page; the pages scroll beside the buttons.
    p.resize(300, 500);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QTest::mouseClick(p.pageButton(EPG_MARK), Qt::LeftButton);
    QCOMPARE(p.currentPage(), int(EPG_MARK));
    // At 300 x 500 the scroll area starts at 5 + 30 = 35, right of the buttons. It leaves 5 px at
    // the right (300 - 35 - 5 = 260) and 10 px at the bottom (500 - 5 - 10 = 485).
    QCOMPARE(p.findChild<QScrollArea*>()->geometry(), QRect(35, 5, 260, 485));
}

// The rows do not follow the array: elements 0, 5, 1, 3 and 4 go to rows 0 to 4, row 5 is computed
// from peak and average, and elements 2 and 6 fill rows 6 and 7. In dBm the ratio is a difference,
// 1.00 - (-2.00) = 3.00 dB; in W it is a quotient in percent, 2 mW / 1 mW = 200.0 %.
void TstDisplayParams::powerRows_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QVector<double>>("power");
    QTest::addColumn<QStringList>("rows");

    // Array: peak, average, overshoot, top, base, minimum, droop.
    QTest::newRow("dBm") << 0 << QVector<double>{1.0, -2.0, 5.0, 0.5, -40.0, -45.0, 3.0}
                         << QStringList{"1.00dBm",   "-45.00dBm", "-2.00dBm", "0.50dBm",
                                        "-40.00dBm", "3.00dB",    "5.00dB",   "3.00dB"};
    // A missing average blanks its own row and the ratio derived from it, and leaves the other
    // rows as they are.
    QTest::newRow("dBm, no average") << 0 << QVector<double>{1.0, M_NO_VALUE, 5.0, 0.5, -40.0, -45.0, 3.0}
                                     << QStringList{"1.00dBm",   "-45.00dBm", "--",     "0.50dBm",
                                                    "-40.00dBm", "--",        "5.00dB", "3.00dB"};
    QTest::newRow("W") << 1 << QVector<double>{2e-3, 1e-3, 10.0, 1.5e-3, 1e-6, 2e-7, 4.0}
                       << QStringList{"2.000mW", "200.0nW", "1.000mW", "1.500mW",
                                      "1.000uW", "200.0 %", "10.00 %", "4.000 %"};
    // An average of zero watts has no ratio to the peak.
    QTest::newRow("W, zero average") << 1 << QVector<double>{2e-3, 0.0, 10.0, 1.5e-3, 1e-6, 2e-7, 4.0}
                                     << QStringList{"2.000mW", "200.0nW", "0.000W",  "1.500mW",
                                                    "1.000uW", "--",      "10.00 %", "4.000 %"};
    // With peak and average both zero the quotient would be 0 / 0, so the ratio reads "--". A zero
    // overshoot or droop is a real figure and is printed.
    QTest::newRow("W, no power at all")
        << 1 << QVector<double>{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}
        << QStringList{"0.000W", "0.000W", "0.000W", "0.000W", "0.000W", "--", "0.000%", "0.000%"};
    QTest::newRow("W, no peak") << 1 << QVector<double>{M_NO_VALUE, 1e-3, 10.0, 1.5e-3, 1e-6, 2e-7, 4.0}
                                << QStringList{"--",      "200.0nW", "1.000mW", "1.500mW",
                                               "1.000uW", "--",      "10.00 %", "4.000 %"};
}

void TstDisplayParams::powerRows()
{
    QFETCH(int, unit);
    QFETCH(QVector<double>, power);
    // Normal mode with the continuous trigger, because the pulse page is not written in average
    // mode or in free run.
    setChan(kChanType2, 1, 1, unit);
    storeChanArray(*m_pCore, kHost, kChanType2, CTvPmChanData::EA_PARAM_POWER, power);
    m_pParams->refreshForChan(kChanType2);
    QTEST(cellTexts(*m_pParams, 0, 8), "rows");
}

// The time array is reordered as well: elements 2, 1, 0, 7, 5, 6, 4 and 3 go to cells 8 to 15.
void TstDisplayParams::timeRows_data()
{
    QTest::addColumn<QVector<double>>("time");
    QTest::addColumn<QStringList>("rows");

    // Array: frequency, period, width, off time, duty cycle, rise, fall, delay.
    QTest::newRow("10 us of 50 us") << QVector<double>{20e3, 50e-6, 10e-6, 40e-6, 20.0, 1e-6, 2e-6, 5e-6}
                                    << QStringList{"10.00us", "50.00us", "20.00kHz", "5.000us",
                                                   "1.000us", "2.000us", "20.00 %",  "40.00us"};
    // A width beyond the period: neither is a figure to show.
    QTest::newRow("width greater than period")
        << QVector<double>{20e3, 50e-6, 60e-6, 40e-6, 20.0, 1e-6, 2e-6, 5e-6}
        << QStringList{"--", "--", "20.00kHz", "5.000us", "1.000us", "2.000us", "20.00 %", "40.00us"};
    // The limit is inclusive: a width of 50 us in a period of 50 us is still shown, with a duty
    // cycle of 100 % and an off time of 0.
    QTest::newRow("width equal to period")
        << QVector<double>{20e3, 50e-6, 50e-6, 0.0, 100.0, 1e-6, 2e-6, 5e-6}
        << QStringList{"50.00us", "50.00us", "20.00kHz", "5.000us",
                       "1.000us", "2.000us", "100.0 %",  "0.000ns"};
    // A missing width must not be treated like one beyond the period: its own cell is blank and
    // the period stays.
    QTest::newRow("no width") << QVector<double>{20e3, 50e-6, M_NO_VALUE, 40e-6, 20.0, 1e-6, 2e-6, 5e-6}
                              << QStringList{"--",      "50.00us", "20.00kHz", "5.000us",
                                             "1.000us", "2.000us", "20.00 %",  "40.00us"};
}

void TstDisplayParams::timeRows()
{
    QFETCH(QVector<double>, time);
    // Method 2, the single trigger, is used here, so the pulse page is also checked under that
    // method.
    setChan(kChanType2, 1, 2, 0);
    storeChanArray(*m_pCore, kHost, kChanType2, CTvPmChanData::EA_PARAM_TIME, time);
    m_pParams->refreshForChan(kChanType2);
    QTEST(cellTexts(*m_pParams, 8, 8), "rows");
}

// The gate array is already in display order, so row i shows element i. The ratio is taken from
// the array and not computed: element 6 holds -6 and the row reads -6.00dB beside an average of -4
// and a peak of -5.
void TstDisplayParams::gateRows_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("gate2");

    // Gate 2 (rows 4-7): average, peak, peak-to-average ratio, minimum.
    QTest::newRow("dBm") << 0 << QStringList{"-4.00dBm", "-5.00dBm", "-6.00dB", "-7.00dBm"};
    QTest::newRow("W") << 1 << QStringList{"4.000 W", "5.000 W", "6.000 %", "7.000 W"};
}

void TstDisplayParams::gateRows()
{
    QFETCH(int, unit);
    setChan(kChanType16, 1, 1, unit);
    QVector<double> gate(16);
    // Element i holds i, or -i for dBm, so a text tells which element it came from. For element 0
    // the negation gives -0.0, and the cell must still read 0.00dBm without a sign.
    for (int i = 0; i < 16; ++i)
        gate[i] = unit ? double(i) : -double(i);
    storeChanArray(*m_pCore, kHost, kChanType16, CTvPmChanData::EA_PARAM_GATE, gate);
    m_pParams->refreshForChan(kChanType16);
    QTEST(cellTexts(*m_pParams, 16 + 4, 4), "gate2");
    QCOMPARE(m_pParams->valueText(16), unit ? QStringLiteral("0.000W") : QStringLiteral("0.00dBm"));
    QCOMPARE(m_pParams->valueText(31), unit ? QStringLiteral("15.00 W") : QStringLiteral("-15.00dBm"));
}

// firstCell also tells the kinds apart: 32 is the first marker row, 37 the first statistics row.
// The 9s in the marker arrays and the leading 7.0 in the statistics arrays have no row, so one of
// them in a cell would point to a wrong offset.
void TstDisplayParams::markAndStatisticsRows_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("method");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("markers, dBm") << 0 << 1 << QVector<double>{-1.0, -2.5, -3.0, 4.0, -50.0, 9, 9, 9, 9, 9}
                                  << 32
                                  << QStringList{"-1.00dBm", "-2.50dBm", "-3.00dBm", "4.00dBm", "-50.00dBm"};
    QTest::newRow("markers, W") << 1 << 1 << QVector<double>{1e-3, 2e-3, 3e-3, 4e-3, 5e-9, 9, 9, 9, 9, 9}
                                << 32 << QStringList{"1.000mW", "2.000mW", "3.000mW", "4.000mW", "5.000nW"};
    // The count is shown in millions with two decimals: 12345678 / 1e6 = 12.345678 reads 12.35.
    // Statistics need method 0, free run.
    QTest::newRow("statistics, 12,345,678 samples")
        << 0 << 0 << QVector<double>{7.0, 12345678.0, -10.0, 0.25, -30.0} << 37
        << QStringList{"12.35", "-10.00dBm", "0.25dBm", "-30.00dBm"};
    QTest::newRow("statistics, no count") << 0 << 0 << QVector<double>{7.0, M_NO_VALUE, -10.0, 0.25, -30.0}
                                          << 37 << QStringList{"--", "-10.00dBm", "0.25dBm", "-30.00dBm"};
    QTest::newRow("statistics, W") << 1 << 0 << QVector<double>{7.0, 1e6, 1e-3, 2e-3, 1e-6} << 37
                                   << QStringList{"1.00", "1.000mW", "2.000mW", "1.000uW"};
}

void TstDisplayParams::markAndStatisticsRows()
{
    QFETCH(int, unit);
    QFETCH(int, method);
    QFETCH(QVector<double>, values);
    QFETCH(int, firstCell);
    setChan(kChanType2, 1, method, unit);
    const int eKind = firstCell == 32 ? CTvPmChanData::EA_PARAM_MARK : CTvPmChanData::EA_PARAM_CCDF;
    storeChanArray(*m_pCore, kHost, kChanType2, eKind, values);
    m_pParams->refreshForChan(kChanType2);
    QTEST(cellTexts(*m_pParams, firstCell, firstCell == 32 ? 5 : 4), "rows");
}

// In these rows a channel writes either the pulse, gate and marker pages or the statistics page,
// not both. Free run selects the statistics, which types 16 and 5 lack, so nothing is written for
// them. Average mode writes nothing, nor does the average sensor, even with user rights.
void TstDisplayParams::pagesRefreshedByChannel_data()
{
    QTest::addColumn<int>("chan");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("authority");
    QTest::addColumn<bool>("pulsePages"); // pulse, gate and marker pages
    QTest::addColumn<bool>("statistics");

    QTest::newRow("type 2, continuous") << kChanType2 << 1 << 1 << false << true << false;
    QTest::newRow("type 2, single") << kChanType2 << 1 << 2 << false << true << false;
    QTest::newRow("type 2, free run") << kChanType2 << 1 << 0 << false << false << true;
    QTest::newRow("type 2, average mode") << kChanType2 << 0 << 1 << false << false << false;
    QTest::newRow("type 16, continuous") << kChanType16 << 1 << 1 << false << true << false;
    QTest::newRow("type 16, free run") << kChanType16 << 1 << 0 << false << false << false;
    QTest::newRow("type 5 without rights") << kChanType5 << 1 << 1 << false << false << false;
    QTest::newRow("type 5 with rights") << kChanType5 << 1 << 1 << true << true << false;
    QTest::newRow("type 5 with rights, free run") << kChanType5 << 1 << 0 << true << false << false;
    QTest::newRow("average sensor") << kChanType3 << 1 << 1 << true << false << false;
}

void TstDisplayParams::pagesRefreshedByChannel()
{
    QFETCH(int, chan);
    QFETCH(int, mode);
    QFETCH(int, method);
    QFETCH(bool, authority);
    QFETCH(bool, pulsePages);
    QFETCH(bool, statistics);
    // A named local keeps the rights in force until the function returns; an unnamed temporary
    // would end before the refresh.
    CAuthorityGuard guard(authority);
    setChan(chan, mode, method, 0);
    storeAllSets(chan);
    m_pParams->refreshForChan(chan);
    for (int i = 0; i < kParamCellCount; ++i) {
        const bool bWritten = m_pParams->valueText(i) != QLatin1String("--");
        QCOMPARE(bWritten, i < kParamPageFirstCell[EPG_CCDF] ? pulsePages : statistics);
    }
    m_pParams->refreshForChan(-1); // nothing to refresh, nothing breaks
}

// A refresh writes the rows of the sets the store holds and passes over the others without
// blanking them. Old figures therefore outlive a reset of the channel's data; blanking is left to
// clearAll() and setPagesEnabled().
void TstDisplayParams::absentSetKeepsItsRows()
{
    setChan(kChanType2, 1, 1, 0);
    storeChanArray(*m_pCore, kHost, kChanType2, CTvPmChanData::EA_PARAM_TIME,
                   {20e3, 50e-6, 10e-6, 40e-6, 20.0, 1e-6, 2e-6, 5e-6});
    m_pParams->refreshForChan(kChanType2);
    QCOMPARE(m_pParams->valueText(8), QStringLiteral("10.00us"));
    QCOMPARE(m_pParams->valueText(0), QStringLiteral("--"));
    // The time set disappears (the channel's results were reset); a power set arrives.
    m_pCore->resetChanData(kHost, kChanType2);
    storeChanArray(*m_pCore, kHost, kChanType2, CTvPmChanData::EA_PARAM_POWER,
                   {1.0, -2.0, 5.0, 0.5, -40.0, -45.0, 3.0});
    m_pParams->refreshForChan(kChanType2);
    QCOMPARE(m_pParams->valueText(0), QStringLiteral("1.00dBm"));
    QCOMPARE(m_pParams->valueText(8), QStringLiteral("10.00us"));
}

// The buttons follow the normal flag alone. In normal mode the page of the other trigger kind can
// thus still be opened to read its last values, although its table is disabled.
void TstDisplayParams::pagesEnabled_data()
{
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("triggered");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<QList<bool>>("tables");

    QTest::newRow("average mode") << false << true << false << QList<bool>{false, false, false, false};
    QTest::newRow("normal, triggered") << true << true << true << QList<bool>{true, true, true, false};
    QTest::newRow("normal, free run") << true << false << true << QList<bool>{false, false, false, true};
}

void TstDisplayParams::pagesEnabled()
{
    QFETCH(bool, normal);
    QFETCH(bool, triggered);
    QFETCH(bool, buttons);
    QFETCH(QList<bool>, tables);
    // Every page shows a value before.
    setChan(kChanType2, 1, 1, 0);
    storeAllSets(kChanType2);
    m_pParams->refreshForChan(kChanType2);
    // One refresh cannot fill all pages, since the trigger method selects between them. The first
    // ran under method 1; this one, under method 0, adds the statistics and leaves the other pages
    // as they are.
    setChan(kChanType2, 1, 0, 0);
    m_pParams->refreshForChan(kChanType2);
    QVERIFY(m_pParams->valueText(0) != QLatin1String("--"));
    QVERIFY(m_pParams->valueText(37) != QLatin1String("--"));

    m_pParams->setPagesEnabled(normal, triggered);
    for (int page = 0; page < EPG_PAGE_COUNT; ++page) {
        QCOMPARE(m_pParams->pageButton(page)->isEnabled(), buttons);
        QCOMPARE(m_pParams->pageTable(page)->isEnabled(), tables.at(page));
        // Live pages start over; a page of the other kind keeps its last values.
        const bool bCleared = !normal || tables.at(page);
        // The first cell stands for its page. For normal and triggered, cells 0, 16 and 32 read
        // "--" while cell 37 keeps its value; in average mode all four are blank.
        QCOMPARE(m_pParams->valueText(kParamPageFirstCell[page]) == QLatin1String("--"), bCleared);
    }
}

void TstDisplayParams::showForChanType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("authority");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("statistics");

    for (int t : {2, 4, 6, 11})
        QTest::addRow("type %d", t) << t << false << 1 << true << true;
    QTest::newRow("type 16") << 16 << false << 2 << true << false;
    QTest::newRow("type 5 with rights") << 5 << true << 2 << true << false;
    QTest::newRow("type 13 with rights") << 13 << true << 0 << true << false;
    QTest::newRow("type 5 without rights") << 5 << false << 2 << false << false;
    QTest::newRow("type 3") << 3 << true << 2 << false << false;
    QTest::newRow("type 0") << 0 << false << 2 << false << false;
}

void TstDisplayParams::showForChanType()
{
    QFETCH(int, type);
    QFETCH(bool, authority);
    QFETCH(int, page);
    QFETCH(bool, enabled);
    QFETCH(bool, statistics);
    CAuthorityGuard guard(authority);
    // isVisible() needs the ancestors to be shown too, so the widget is shown for the sake of the
    // button check at the end.
    m_pParams->show();
    // The previous channel was in average mode: its buttons are disabled.
    m_pParams->setPagesEnabled(false, false);
    // The page has to change although its button is disabled. QAbstractButton::click() does
    // nothing on a disabled button, so a switch made through it alone would leave the former page
    // open.
    m_pParams->showForChanType(type, page);
    QCOMPARE(m_pParams->isEnabled(), enabled);
    if (!enabled)
        return;
    QCOMPARE(m_pParams->currentPage(), page);
    QVERIFY(m_pParams->pageButton(page)->isChecked());
    QCOMPARE(m_pParams->pageButton(EPG_CCDF)->isVisible(), statistics);
    QCOMPARE(m_pParams->pageTable(EPG_CCDF)->isVisibleTo(m_pParams.get()), statistics);
}

void TstDisplayParams::clearAll()
{
    setChan(kChanType2, 1, 1, 0);
    storeAllSets(kChanType2);
    m_pParams->refreshForChan(kChanType2);
    // A gate cell is checked first, so that the test cannot pass on a table that was blank all
    // along.
    QVERIFY(m_pParams->valueText(20) != QLatin1String("--"));
    m_pParams->clearAll();
    for (int i = 0; i < kParamCellCount; ++i)
        QCOMPARE(m_pParams->valueText(i), QStringLiteral("--"));
}

void TstDisplayParams::languageSwitch()
{
    setChan(kChanType2, 1, 1, 0);
    storeAllSets(kChanType2);
    m_pParams->refreshForChan(kChanType2);
    const QString strValue = m_pParams->valueText(8);

    QVERIFY(vtInstallLanguage(1));
    // Qt passes the language change on to widgets by posted events, so the captions are compared
    // after these have been handled.
    QCoreApplication::processEvents();
    QCOMPARE(m_pParams->captionText(EPG_PULSE, 5), QStringLiteral("PAR:"));
    QCOMPARE(m_pParams->captionText(EPG_GATE, 6), QStringLiteral("Gate2 PAR:"));
    QCOMPARE(m_pParams->captionText(EPG_MARK, 0), QStringLiteral("Mark1 Pwr:"));
    QCOMPARE(m_pParams->captionText(EPG_CCDF, 0), QStringLiteral("Count (MSa):"));
    const QStringList buttons{"PULSE", "GATE", "MARK", "CCDF"};
    for (int page = 0; page < EPG_PAGE_COUNT; ++page)
        QCOMPARE(m_pParams->pageButton(page)->text(), buttons.at(page));
    QCOMPARE(m_pParams->valueText(8), strValue);

    QVERIFY(vtInstallLanguage(0));
    QCoreApplication::processEvents();
    QCOMPARE(m_pParams->captionText(EPG_PULSE, 5), QStringLiteral("峰均比:"));
    // The button is 30 px wide and 90 px high, so the Chinese text runs downwards, one character
    // to a line.
    QCOMPARE(m_pParams->pageButton(EPG_GATE)->text(), QStringLiteral("门\n参\n数"));
}

// Follows the data all the way from the simulated instrument through the driver's fetch into the
// store and the cells. It builds a table of its own on the connected core, since m_pParams belongs
// to the hand-made one.
void TstDisplayParams::parametersFromSimulatedInstrument()
{
    CDriverFixture fix;
    QVERIFY2(fix.start(), qPrintable(fix.simFixture().errorString()));
    CTvPmCore* pCore = fix.connect<CTvPmCore>();
    QVERIFY2(pCore, qPrintable(fix.errorString()));
    const int iHost = fix.hostOf(QStringLiteral("peak1"));
    QVERIFY(iHost != -1);
    // Turns the channel's position in its host, counted from 0, into the index that the settings,
    // the fetches and refreshForChan() take; -1 means no such channel.
    const int iChan = pCore->getChanInDriver(iHost, 0);
    QVERIFY(iChan != -1);
    pCore->setSettsValue(ESI_CHAN_DET_MODE, 1, iHost, iChan, 0);
    pCore->setSettsValue(ESI_TRIG_METHOD, 1, iHost, iChan, 0);
    QCOMPARE(pCore->acquireParamPowerData(iHost, iChan), 0);
    QCOMPARE(pCore->acquireParamTimeData(iHost, iChan), 0);

    // Declared after the fixture, so it is destroyed before the core it points to.
    CTvPmParams params(pCore, nullptr);
    params.refreshForChan(iChan);
    // The scenario's first channel: 10 us pulses every 50 us, top at -5 dBm.
    QCOMPARE(params.valueText(8), QStringLiteral("10.00us"));
    QCOMPARE(params.valueText(9), QStringLiteral("50.00us"));
    QCOMPARE(params.valueText(10), QStringLiteral("20.00kHz"));
    QCOMPARE(params.valueText(14), QStringLiteral("20.00 %"));
    const QString strTop = params.valueText(3);
    // chopped(3) cuts off "dBm" before the conversion. The top is compared within 0.5 dB, the
    // timings above as exact texts.
    QVERIFY2(strTop.endsWith(QLatin1String("dBm")) && qAbs(strTop.chopped(3).toDouble() - -5.0) < 0.5,
             qPrintable(strTop));
    // Gate and marker sets were not fetched: their rows keep "--".
    QCOMPARE(params.valueText(16), QStringLiteral("--"));
    QCOMPARE(params.valueText(32), QStringLiteral("--"));
}

void TstDisplayParams::pulsePowerInTraceUnit_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("topDbm");
    QTest::addColumn<double>("baseDbm");
    QTest::addColumn<double>("duty");
    // The scenario's pulses (overshoot 0.3 dB, droop 0.2 dB on both).
    QTest::newRow("channel 1, dBm") << 1 << 0 << -5.0 << -60.0 << 0.2;
    QTest::newRow("channel 1, W") << 1 << 1 << -5.0 << -60.0 << 0.2;
    QTest::newRow("channel 2, dBm") << 2 << 0 << -3.0 << -55.0 << 0.25;
    QTest::newRow("channel 2, W") << 2 << 1 << -3.0 << -55.0 << 0.25;
}

void TstDisplayParams::pulsePowerInTraceUnit()
{
    QFETCH(int, pos);
    QFETCH(int, unit);
    QFETCH(double, topDbm);
    QFETCH(double, baseDbm);
    QFETCH(double, duty);
    CDriverFixture fix;
    QVERIFY2(fix.start(), qPrintable(fix.simFixture().errorString()));
    CTvPmCore* pCore = fix.connect<CTvPmCore>();
    QVERIFY2(pCore, qPrintable(fix.errorString()));
    const int iHost = fix.hostOf(QStringLiteral("peak1"));
    // pos counts from 1, as in the TRAC command below, while getChanInDriver() counts from 0.
    const int iChan = pCore->getChanInDriver(iHost, pos - 1);
    QVERIFY(iChan != -1);
    pCore->setSettsValue(ESI_CHAN_DET_MODE, 1, iHost, iChan, 0);
    pCore->setSettsValue(ESI_TRIG_METHOD, 1, iHost, iChan, 0);
    pCore->setSettsValue(ESI_TRAC_UNIT, unit, iHost, iChan, 0);
    // The unit is set on both sides, in the settings and in the simulated instrument, so that the
    // figures fetched and the unit they are shown in agree.
    fix.sim().execute("peak1", QStringLiteral("TRAC%1:UNIT %2").arg(pos).arg(unit ? "W" : "DBM").toLatin1());
    QCOMPARE(pCore->acquireParamPowerData(iHost, iChan), 0);

    CTvPmParams params(pCore, nullptr);
    params.refreshForChan(iChan);
    const bool bWatt = unit == 1;
    // 10^(dbm / 10) is in milliwatts, hence the division by 1000: 0 dBm gives 0.001 W.
    const auto watts = [](double dbm) { return std::pow(10.0, dbm / 10.0) / 1000.0; };
    const auto power = [&](double dbm) {
        return bWatt ? CGlobal::wattTextByResolution(watts(dbm), 4) : CGlobal::dBmText(dbm, 2);
    };
    const double overshootDb = 0.3, droopDb = 0.2;
    const double peakDbm = topDbm + overshootDb;
    // The top droops linearly: its mean lies half the droop below its start.
    const double avgW = duty * watts(topDbm - droopDb / 2) + (1 - duty) * watts(baseDbm);
    // For channel 1, 0.2 x watts(-5.1) is about 61.8 uW and the base adds less than 1 nW, so the
    // average is about -12.09 dBm. With the peak at -5.0 + 0.3 = -4.70 dBm the ratio is about 7.39
    // dB, or 548 % in W.
    const double avgDbm = 10.0 * std::log10(avgW * 1000.0);
    // In the order of the table's rows, with the minimum 0.5 dB below the base. In W, overshoot
    // and droop become percentages of the top: 0.3 dB gives 10^0.03 - 1 = 7.15 %, and 0.2 dB down
    // gives 1 - 10^-0.02 = 4.50 %.
    const QStringList expected{
        power(peakDbm),
        power(baseDbm - 0.5),
        power(avgDbm),
        power(topDbm),
        power(baseDbm),
        bWatt ? CGlobal::percentTextByResolution(watts(peakDbm) / avgW * 100.0, 4)
              : CGlobal::dBText(peakDbm - avgDbm, 2),
        bWatt ? CGlobal::percentTextByResolution((std::pow(10.0, overshootDb / 10.0) - 1.0) * 100.0, 4)
              : CGlobal::dBText(overshootDb, 2),
        bWatt ? CGlobal::percentTextByResolution((1.0 - std::pow(10.0, -droopDb / 10.0)) * 100.0, 4)
              : CGlobal::dBText(droopDb, 2)};
    QCOMPARE(cellTexts(params, 0, 8), expected);
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TstDisplayParams)
#include "tst_display_params.moc"
