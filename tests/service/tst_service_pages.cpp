// The debug pages one by one against simulated instruments: the commands each
// action sends as pmsim logs them, the readings of the periodic debug read as
// the pages show them, and the entries they refuse.
#include "CDrvTestBench.h"
#include "CModalCloser.h"
#include "CTvPmDebugChAdc.h"
#include "CTvPmDebugChip.h"
#include "CTvPmDebugDACal.h"
#include "CTvPmDebugMfg.h"
#include "CTvPmDebugSCPI.h"
#include "CTvPmDebugSetTg.h"
#include "CTvPmDebugSwitch.h"
#include "CTvPmDebugTemp.h"
#include "CTvPmDebugTgAdc.h"
#include "CTvPmDebugVersion.h"
#include "CTvPmDebugZYNQ.h"
#include "ServiceTestBench.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <limits>

// All tests share one bench that is started once, so what a test writes to an instrument stays
// there for the tests after it. Pages are built anew on the stack in each test, and the command
// log, the language and the authority flag are reset before each data row. Most checks therefore
// compare the exact list of commands logged since that reset.
class TstServicePages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order they are declared, and some tests depend on it.
    // scpiTool() expects the serial number P2001 that serialNumber() later overwrites, and
    // productionConstruction() expects the MAC address of the type 15 instrument that macAddress()
    // later replaces.
    void initTestCase();
    void init();

    void switchRows_data();
    void switchRows();
    void switchShowsNoState();
    void switchFailedWrite();
    void chipWrites_data();
    void chipWrites();
    void chipRefusesNonNumbers_data();
    void chipRefusesNonNumbers();
    void chipShowsRange_data();
    void chipShowsRange();
    void chipLanguageSwitchWritesNothing();
    void daCalibration();
    void triggerSettings_data();
    void triggerSettings();
    void externalDelayUnreadShowsZero();
    void scpiTool_data();
    void scpiTool();
    void scpiToolScripted_data();
    void scpiToolScripted();
    void scpiToolRefuses_data();
    void scpiToolRefuses();
    void versions_data();
    void versions();
    void productionConstruction_data();
    void productionConstruction();
    void serialNumber_data();
    void serialNumber();
    void serialNumberRefused_data();
    void serialNumberRefused();
    void hostNameRefused_data();
    void hostNameRefused();
    void macAddress_data();
    void macAddress();
    void clearOverloadAndTraceSwitch();
    void monitorRows_data();
    void monitorRows();
    void temperature_data();
    void temperature();
    void channelAdcCells_data();
    void channelAdcCells();
    void channelAdcValues();

private:
    QStringList logOf(const char* pszName) const { return m_oBench.log(pszName); }

    CServiceBench m_oBench;
    // A scripted instrument of host type 2 for replies pmsim never gives.
    CDrvTestBench m_oScripted;
    // Stays -1 until the first scripted row adds the host to the core; later rows reuse that entry
    // instead of adding another.
    int m_iScriptedHost = -1;
};

namespace {
const char* const kAnyName = "";

// The rows of a switch page by their caption.
int rowOf(const CTvPmDebugSwitch& page, const QString& strName)
{
    // Gives -1 for a caption the page does not have, so callers check the result before they use
    // it as a row.
    return page.lineNames().indexOf(strName);
}
} // namespace

// A failed check here makes Qt Test skip the tests, so none of them runs with a null core.
void TstServicePages::initTestCase()
{
    vtInitResources();
    QVERIFY(m_oBench.start());
}

// Runs before every data row, not just once per test function. Language 0 is needed because many
// checks compare Chinese captions while some tests switch to language 1, and the authority flag is
// global and would otherwise carry over from the trace switch test.
void TstServicePages::init()
{
    vtInstallLanguage(0);
    g_bAuthority = false;
    m_oBench.clearLog();
}

// The first number of the command is a bit mask for the line, the second is 1 for on and 0 for
// off. The digits of a port name give the bit as 8 times the first plus the second: P14 is bit 12,
// so 4096; P10 is bit 8, so 256; P17 is bit 15, so 32768; P00 is bit 0, so 1. The row count tells
// the two page sets apart, 11 lines on peak types and 16 on multi-path types.
void TstServicePages::switchRows_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("command");
    QTest::newRow("peak on") << CServiceBench::kPeak2 << 11 << "INT_TRIG_SW(P14)" << true
                             << "DIAG:SETT 4096, 1";
    QTest::newRow("peak off") << CServiceBench::kPeak2 << 11 << "INT_TRIG_SW(P14)" << false
                              << "DIAG:SETT 4096, 0";
    QTest::newRow("peak first row") << CServiceBench::kPeak4 << 11 << "BW_CTRL(P10)" << true
                                    << "DIAG:SETT 256, 1";
    QTest::newRow("peak CAL-C2") << CServiceBench::kLan16 << 11 << "CAL-C2" << true << "DIAG:SETT 8, 1";
    QTest::newRow("multi-path EEPROM off")
        << CServiceBench::kMulti9 << 16 << "EEPROM_WP(P17)" << false << "DIAG:SETT 32768, 0";
    QTest::newRow("multi-path P00 on")
        << CServiceBench::kLan15 << 16 << "IIC_TP2(P00)" << true << "DIAG:SETT 1, 1";
    QTest::newRow("multi-path P13") << CServiceBench::kMulti9 << 16 << "CHAN4-EXT-ZERO(P13)" << true
                                    << "DIAG:SETT 2048, 1";
}

void TstServicePages::switchRows()
{
    QFETCH(QString, instrument);
    QFETCH(int, rows);
    QFETCH(QString, line);
    QFETCH(bool, on);
    QFETCH(QString, command);
    const QByteArray baName = instrument.toLatin1();
    CTvPmDebugSwitch page(m_oBench.core(), m_oBench.host(baName), nullptr);
    QCOMPARE(page.lineNames().size(), rows);
    const int iRow = rowOf(page, line);
    QVERIFY(iRow >= 0);
    QRadioButton* pButton = on ? page.onButton(iRow) : page.offButton(iRow);
    pButton->click();
    // The log was emptied before the page was built, so a single entry also proves that building
    // the page sent nothing.
    QCOMPARE(logOf(baName), QStringList{command});
    // The checked button again writes the same setting again.
    pButton->click();
    QCOMPARE(logOf(baName), (QStringList{command, command}));
}

// The page does not ask the instrument for its switch settings, so it must not suggest any: both
// buttons of each row start unchecked, and the empty log shows that no query was made.
void TstServicePages::switchShowsNoState()
{
    CTvPmDebugSwitch page(m_oBench.core(), m_oBench.host(CServiceBench::kMulti9), nullptr);
    QVERIFY(logOf(CServiceBench::kMulti9).isEmpty());
    for (int i = 0; i < page.lineNames().size(); ++i) {
        QVERIFY(!page.onButton(i)->isChecked());
        QVERIFY(!page.offButton(i)->isChecked());
    }
}

// A write that fails (an instrument in the table without a session) shows
// nothing, and the row keeps what was clicked.
void TstServicePages::switchFailedWrite()
{
    const int iHost = CDrvTestBench::addOfflineHost(*m_oBench.core(), EPHT_R312, {{1, EPCT_R312}}, 300);
    QVERIFY(iHost >= 0);
    CTvPmDebugSwitch page(m_oBench.core(), iHost, nullptr);
    // The closer has to exist before the click, because a modal box would otherwise hold the test
    // until someone closed it. It also collects the texts of the boxes it met, which is how tests
    // count them.
    CModalCloser closer;
    page.onButton(3)->click();
    // Gives a box that was only queued the chance to appear before the check that there is none.
    QCoreApplication::processEvents();
    QVERIFY(closer.texts().isEmpty());
    QVERIFY(page.onButton(3)->isChecked());
    QVERIFY(!page.offButton(3)->isChecked());
}

// The same control writes to different setting numbers by page set. The two channels use 0 and 1
// on peak types but 100 and 101 on multi-path types, and the second value uses 2 on peak types but
// 300 on multi-path types. The range goes to 200 on both, with the channel number as its value, so
// CH4 sends 4.
void TstServicePages::chipWrites_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("action"); // "A", "B", "second", "range"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("command");
    QTest::newRow("peak channel A") << CServiceBench::kPeak2 << "A"
                                    << "1234"
                                    << "DIAG:SETT 0, 1234";
    QTest::newRow("peak channel B") << CServiceBench::kPeak2 << "B"
                                    << "3000"
                                    << "DIAG:SETT 1, 3000";
    QTest::newRow("multi-path channel B") << CServiceBench::kMulti9 << "B"
                                          << "3000"
                                          << "DIAG:SETT 101, 3000";
    QTest::newRow("multi-path channel A") << CServiceBench::kLan15 << "A"
                                          << "65535"
                                          << "DIAG:SETT 100, 65535";
    QTest::newRow("peak DAC7571") << CServiceBench::kPeak4 << "second"
                                  << "4095"
                                  << "DIAG:SETT 2, 4095";
    QTest::newRow("multi-path delay") << CServiceBench::kMulti9 << "second"
                                      << "250"
                                      << "DIAG:SETT 300, 250";
    // This is the largest unsigned 32-bit number, the last value the page accepts. One more is
    // refused in chipRefusesNonNumbers().
    QTest::newRow("largest value") << CServiceBench::kMulti9 << "second"
                                   << "4294967295"
                                   << "DIAG:SETT 300, 4294967295";
    // Blanks around the number are dropped before it is sent, so " 7 " arrives as 7.
    QTest::newRow("blanks around") << CServiceBench::kPeak2 << "A"
                                   << " 7 "
                                   << "DIAG:SETT 0, 7";
    QTest::newRow("range CH2") << CServiceBench::kPeak2 << "range"
                               << "CH2"
                               << "DIAG:SETT 200, 2";
    QTest::newRow("range CH4") << CServiceBench::kMulti9 << "range"
                               << "CH4"
                               << "DIAG:SETT 200, 4";
}

void TstServicePages::chipWrites()
{
    QFETCH(QString, instrument);
    QFETCH(QString, action);
    QFETCH(QString, value);
    QFETCH(QString, command);
    const QByteArray baName = instrument.toLatin1();
    CTvPmDebugChip page(m_oBench.core(), m_oBench.host(baName), nullptr);
    QVERIFY2(logOf(baName).isEmpty(), "the chip page sends nothing when it is built");
    if (action == QLatin1String("range")) {
        // The range is written as soon as the choice changes, without a button.
        page.rangeChoice()->setCurrentText(value);
    } else if (action == QLatin1String("second")) {
        page.secondValue()->setText(value);
        page.secondButton()->click();
    } else {
        // Choosing the channel must not send anything by itself. For channel B the index really
        // changes, and the log still has to hold just the one command from the button.
        page.ad5667Channel()->setCurrentIndex(action == QLatin1String("A") ? 0 : 1);
        page.ad5667Value()->setText(value);
        page.ad5667Button()->click();
    }
    QCOMPARE(logOf(baName), QStringList{command});
}

// Each entry is refused as a whole: "12a" does not become 12, "1.5" is not cut to 1, and a plus
// sign is no more allowed than a minus. 4294967296 is 2 to the power of 32, one above the largest
// value accepted.
void TstServicePages::chipRefusesNonNumbers_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("letters") << "abc";
    QTest::newRow("digits then letters") << "12a";
    QTest::newRow("empty") << "";
    QTest::newRow("negative") << "-5";
    QTest::newRow("sign") << "+5";
    QTest::newRow("decimal") << "1.5";
    QTest::newRow("beyond 32 bits") << "4294967296";
}

// A DAC entry that is no whole number is refused with a box; it never becomes 0.
void TstServicePages::chipRefusesNonNumbers()
{
    QFETCH(QString, value);
    CTvPmDebugChip page(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    CModalCloser closer;
    page.ad5667Value()->setText(value);
    page.ad5667Button()->click();
    // The same entry goes through the second field too, since both fields have to apply the same
    // check. This gives two boxes in total, one per button.
    page.secondValue()->setText(value);
    page.secondButton()->click();
    QVERIFY(logOf(CServiceBench::kPeak2).isEmpty());
    QCOMPARE(closer.texts().size(), 2);
    // The message names the upper limit, so the user learns which numbers are accepted.
    QVERIFY(closer.texts().at(0).contains(QStringLiteral("4294967295")));
}

// Setting 200 carries the current range: 0 is shown as the automatic range and 3 as CH3. An
// unusable value such as 7 or nan clears the field, while a reading with another id or from
// another host leaves it as it was.
void TstServicePages::chipShowsRange_data()
{
    QTest::addColumn<bool>("ownHost");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CH3") << true << 200 << "3"
                         << "CH3";
    QTest::newRow("auto") << true << 200 << "0" << QStringLiteral("自动");
    QTest::newRow("CH1") << true << 200 << "1"
                         << "CH1";
    QTest::newRow("out of range clears") << true << 200 << "7"
                                         << "";
    QTest::newRow("not a number clears") << true << 200 << "nan"
                                         << "";
    QTest::newRow("other id") << true << 201 << "2"
                              << "before";
    QTest::newRow("other host") << false << 200 << "2"
                                << "before";
}

void TstServicePages::chipShowsRange()
{
    QFETCH(bool, ownHost);
    QFETCH(int, id);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    CTvPmDebugChip page(m_oBench.core(), iHost, nullptr);
    // The marker text tells the two quiet outcomes apart: an ignored reading leaves "before",
    // whereas an unusable one empties the field.
    page.currentRange()->setText(QStringLiteral("before"));
    // The test emits the core's signal itself, so no instrument has to produce the reading. The
    // page has to filter by host and by id, because the signal carries the readings of all hosts.
    emit m_oBench.core()->signal_sendDiagDatas(ownHost ? iHost : m_oBench.host(CServiceBench::kLan15), id,
                                               value);
    QCOMPARE(page.currentRange()->text(), shown);
}

// Renaming "auto" for a language must not write the range to the instrument.
void TstServicePages::chipLanguageSwitchWritesNothing()
{
    CTvPmDebugChip page(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    QVERIFY(vtInstallLanguage(1));
    page.retranslateTexts();
    QCOMPARE(page.rangeChoice()->itemText(0), QStringLiteral("Auto"));
    QCOMPARE(page.title(), QStringLiteral("Chip and Channel Selection"));
    // Every caption follows, also the current range's; the chip names stay.
    QStringList listCaptions;
    for (QLabel* pLabel : page.findChildren<QLabel*>())
        listCaptions << pLabel->text();
    // Sorting makes the comparison independent of the order in which the labels were created. The
    // list has to match completely, so a label that kept its Chinese caption, or an extra one,
    // fails the test.
    listCaptions.sort();
    QCOMPARE(listCaptions, (QStringList{"AD5667:", "Current Range:", "DAC7571:", "Range:"}));
    QVERIFY(logOf(CServiceBench::kPeak2).isEmpty());
}

// Setting 1002 carries the mode and 1001 the level. The level belongs to mode 0: it can be edited
// in that mode alone, and it is sent again each time that mode is entered. The page opens in mode
// 1 with the level at 20 and writes nothing until something is clicked.
void TstServicePages::daCalibration()
{
    CTvPmDebugDACal page(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    QVERIFY(page.modeButton(1)->isChecked());
    QVERIFY(!page.level()->isEnabled());
    QCOMPARE(page.level()->value(), 20);
    QVERIFY(logOf(CServiceBench::kPeak2).isEmpty());

    page.modeButton(0)->click();
    // The mode goes out first and the level second. The level is 20 here because nobody has
    // changed it since the page was built.
    QCOMPARE(logOf(CServiceBench::kPeak2), (QStringList{"DIAG:SETT 1002, 0", "DIAG:SETT 1001, 20"}));
    QVERIFY(page.level()->isEnabled());
    m_oBench.clearLog();
    // A changed level is written at once, without a button, and negative levels are allowed.
    page.level()->setValue(-5);
    QCOMPARE(logOf(CServiceBench::kPeak2), QStringList{"DIAG:SETT 1001, -5"});
    m_oBench.clearLog();
    page.modeButton(1)->click();
    QCOMPARE(logOf(CServiceBench::kPeak2), QStringList{"DIAG:SETT 1002, 1"});
    QVERIFY(!page.level()->isEnabled());
    m_oBench.clearLog();
    // Mode 2 sends its number without a level. Going back to mode 0 then brings -5 and not the
    // initial 20, so the page keeps the level while its field is disabled.
    page.modeButton(2)->click();
    page.modeButton(0)->click();
    // The level last set comes back with the calibration mode.
    QCOMPARE(logOf(CServiceBench::kPeak2),
             (QStringList{"DIAG:SETT 1002, 2", "DIAG:SETT 1002, 0", "DIAG:SETT 1001, -5"}));
    // Asks the instrument itself, so this shows that the level was stored there and not merely
    // sent.
    QCOMPARE(m_oBench.query(CServiceBench::kPeak2, "DIAG:SETT? 1001"), QByteArray("-5"));
}

// The two variants start differently. The internal ADC page opens at 5000 and sends nothing, while
// the external delay page first reads setting 1200, for which the simulator gives 100. The "as
// read" row comes before the row that writes 321 to the same instrument, so its 100 does not
// depend on what that row leaves behind.
void TstServicePages::triggerSettings_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("value"); // -1: as built
    QTest::addColumn<QStringList>("built");
    QTest::addColumn<QString>("command");
    QTest::newRow("internal ADC unchanged")
        << int(CTvPmDebugSetTg::EV_INTERNAL_ADC) << -1 << QStringList() << "DIAG:SETT 100, 5000";
    QTest::newRow("internal ADC 65535")
        << int(CTvPmDebugSetTg::EV_INTERNAL_ADC) << 65535 << QStringList() << "DIAG:SETT 100, 65535";
    QTest::newRow("external delay as read")
        << int(CTvPmDebugSetTg::EV_EXTERNAL) << -1 << QStringList{"DIAG:SETT? 1200"} << "DIAG:SETT 1200, 100";
    QTest::newRow("external delay set") << int(CTvPmDebugSetTg::EV_EXTERNAL) << 321
                                        << QStringList{"DIAG:SETT? 1200"} << "DIAG:SETT 1200, 321";
}

void TstServicePages::triggerSettings()
{
    QFETCH(int, variant);
    QFETCH(int, value);
    QFETCH(QStringList, built);
    QFETCH(QString, command);
    CTvPmDebugSetTg page(m_oBench.core(), m_oBench.host(CServiceBench::kPeak4), variant, nullptr);
    QCOMPARE(logOf(CServiceBench::kPeak4), built);
    // Drops the query made while the page was built, so that the next comparison sees the button's
    // command alone.
    m_oBench.clearLog();
    // A negative value means that the number the page opened with is left alone, and the button
    // then sends exactly that number back.
    if (value >= 0)
        page.value()->setValue(value);
    page.button()->click();
    QCOMPARE(logOf(CServiceBench::kPeak4), QStringList{command});
    QCOMPARE(page.button()->text(),
             variant == 0 ? QStringLiteral("TrigADC") : QStringLiteral("外触发延时设置"));
}

void TstServicePages::externalDelayUnreadShowsZero()
{
    SPmSimMisbehaviour mis;
    mis.bNoReply = true;
    // The silence has to be set before the page is built, because the constructor makes the query.
    // It is lifted right after that, so that the write below and later tests reach a normal
    // instrument.
    QVERIFY(m_oBench.sim().setMisbehaviour(CServiceBench::kMulti9, mis));
    CTvPmDebugSetTg page(m_oBench.core(), m_oBench.host(CServiceBench::kMulti9), CTvPmDebugSetTg::EV_EXTERNAL,
                         nullptr);
    QVERIFY(m_oBench.sim().clearMisbehaviour(CServiceBench::kMulti9));
    // Without a reply the page falls back to 0, and the button treats this 0 like any other value
    // and writes it.
    QCOMPARE(page.value()->value(), 0);
    m_oBench.clearLog();
    page.button()->click();
    QCOMPARE(logOf(CServiceBench::kMulti9), QStringList{"DIAG:SETT 1200, 0"});
}

// The last two columns say what the command field holds after sending and how many boxes appeared.
// A query puts its reply in place of the command, with quotation marks kept if the instrument sent
// them. A plain command stays in the field, and a failed query empties it and shows one box.
void TstServicePages::scpiTool_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("boxes");
    QTest::newRow("query replaces the text") << "*IDN?"
                                             << "Tarvek Technology,R312Q,P2001,1.0.0" << 0;
    QTest::newRow("command keeps the text") << "DIAG:SETT 1600, 3"
                                            << "DIAG:SETT 1600, 3" << 0;
    QTest::newRow("query of a text") << "SYST:COMM:LAN:SMAS?"
                                     << "\"255.0.0.0\"" << 0;
    QTest::newRow("failed query clears") << "NOSUCH:THING?"
                                         << "" << 1;
}

void TstServicePages::scpiTool()
{
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(int, boxes);
    CTvPmDebugSCPI page(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    // The entry is made of model and serial number joined by a dash.
    QCOMPARE(page.deviceChoice()->itemText(0), QStringLiteral("R312Q-P2001"));
    CModalCloser closer;
    page.commandField()->setText(command);
    page.sendButton()->click();
    QCOMPARE(logOf(CServiceBench::kPeak2), QStringList{command});
    QCOMPARE(page.commandField()->text(), field);
    QCOMPARE(closer.texts().size(), boxes);
    if (boxes > 0)
        QVERIFY(closer.texts().at(0).contains(QStringLiteral("程控命令写入失败！")));
    // Clears the error that the unknown command left in the instrument, so that it does not reach
    // a later test. Sent through query(), it stays out of the command log.
    m_oBench.query(CServiceBench::kPeak2, "*CLS");
}

void TstServicePages::scpiToolScripted_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("field");
    // An empty line is still an answer: the field becomes empty as after a failed query, but no
    // box appears. That difference is what this row is for.
    QTest::newRow("empty reply leaves an empty field")
        << QByteArray("SYST:COMM:LAN:ADDR?") << true << QByteArray() << QString();
    // A "?" anywhere makes a query, also inside a quoted argument.
    QTest::newRow("question mark in quotes") << QByteArray("SYST:COMM:LAN:HOST \"a?b\"") << true
                                             << QByteArray("answered") << QStringLiteral("answered");
    // Here the instrument stays silent. The page must not wait for a reply or report one as
    // missing, and the command stays in the field.
    QTest::newRow("command without question mark")
        << QByteArray("SYST:COMM:LAN:HOST \"ab\"") << false << QByteArray()
        << QStringLiteral("SYST:COMM:LAN:HOST \"ab\"");
}

void TstServicePages::scpiToolScripted()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, answers);
    QFETCH(QByteArray, reply);
    QFETCH(QString, field);
    QVERIFY(m_oScripted.isReady());
    if (m_iScriptedHost < 0)
        m_iScriptedHost = m_oScripted.addHost(*m_oBench.core(), EPHT_R312, {{1, EPCT_R312}}, 310);
    QVERIFY(m_iScriptedHost >= 0);
    // Removes what earlier rows or the connection itself sent, so that the wait below counts this
    // row's command.
    m_oScripted.instr().clearCommands();
    // The values are captured by copy because the handler stays installed in the scripted
    // instrument after this function has returned. It answers an exact match of the command and
    // keeps silent on everything else.
    m_oScripted.instr().setHandler([command, answers, reply](const QByteArray& cmd) {
        return cmd == command && answers ? CScriptedScpiServer::SReply::line(reply)
                                         : CScriptedScpiServer::SReply::none();
    });
    CTvPmDebugSCPI page(m_oBench.core(), m_iScriptedHost, nullptr);
    CModalCloser closer;
    page.commandField()->setText(QString::fromLatin1(command));
    page.sendButton()->click();
    // A command without a reply can return to the page before the instrument has read it, so the
    // test waits for its arrival instead of looking at the list at once.
    QCOMPARE(m_oScripted.instr().waitForCommands(1), QList<QByteArray>{command});
    QCOMPARE(page.commandField()->text(), field);
    QVERIFY(closer.texts().isEmpty());
}

// The length limit lies between the first two rows: "*CLS" has 4 characters, so 507 blanks make
// 511, which is sent, and 508 make 512, which is refused. Trailing blanks count towards the
// length. A line feed is refused because it would end the message and turn the rest into a second
// command.
void TstServicePages::scpiToolRefuses_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("sent");
    QTest::newRow("511 characters") << QStringLiteral("*CLS") + QString(507, QLatin1Char(' ')) << true;
    QTest::newRow("512 characters") << QStringLiteral("*CLS") + QString(508, QLatin1Char(' ')) << false;
    QTest::newRow("beyond Latin-1") << QStringLiteral("*IDN?中") << false;
    QTest::newRow("line feed inside") << QStringLiteral("*RST\n*IDN?") << false;
    QTest::newRow("carriage return") << QStringLiteral("*CLS\r") << false;
    QTest::newRow("empty") << QString() << false;
}

void TstServicePages::scpiToolRefuses()
{
    QFETCH(QString, command);
    QFETCH(bool, sent);
    CTvPmDebugSCPI page(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    CModalCloser closer;
    page.commandField()->setText(command);
    page.sendButton()->click();
    QCOMPARE(logOf(CServiceBench::kPeak2).size(), sent ? 1 : 0);
    // For an empty entry the test asks no more than that nothing is sent; whether a box appears is
    // left open.
    if (!sent && !command.isEmpty()) {
        QCOMPARE(closer.texts().size(), 1);
        // A refused command stays for correction.
        QCOMPARE(page.commandField()->text(), command);
    }
}

// The number is how many of the six version fields the page reads for that host type. The LAN
// types 15 and 16 fill all six, the others the first two.
void TstServicePages::versions_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("fields");
    QTest::newRow("type 4") << CServiceBench::kPeak4 << 2;
    QTest::newRow("type 9") << CServiceBench::kMulti9 << 2;
    QTest::newRow("type 15") << CServiceBench::kLan15 << 6;
    QTest::newRow("type 16") << CServiceBench::kLan16 << 6;
}

void TstServicePages::versions()
{
    QFETCH(QString, instrument);
    QFETCH(int, fields);
    const QByteArray baName = instrument.toLatin1();
    CTvPmDebugVersion page(m_oBench.core(), m_oBench.host(baName), nullptr);
    const QStringList listAll{"DIAG:SETT? 1300", "DIAG:SETT? 1400", "DIAG:SETT? 1401",
                              "DIAG:SETT? 1402", "DIAG:SETT? 1403", "DIAG:SETT? 1404"};
    // The queries run in the order of the fields, so a shorter page sends the beginning of the
    // same list: with 2 fields these are 1300 and 1400.
    QCOMPARE(logOf(baName), listAll.mid(0, fields));
    const QStringList listShown{"CT-2.4.1",  "PL-1.9.0",   "FPGA-20251104",
                                "VXI11-1.2", "MDNS-0.9.7", "HISLIP-1.1"};
    // All six fields exist on each type. Those that were not read have to stay empty rather than
    // show a placeholder.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(page.field(i)->text(), i < fields ? listShown.at(i) : QString());

    QVERIFY(vtInstallLanguage(1));
    page.retranslateTexts();
    QCOMPARE(page.caption(0)->text(), QStringLiteral("Command Tree:"));
    QCOMPARE(page.caption(1)->text(), QStringLiteral("Parser Library:"));
    QCOMPARE(page.caption(2)->text(), QStringLiteral("FPGA:"));
    QCOMPARE(page.caption(5)->text(), QStringLiteral("Hislip:"));
}

// Building the page already switches the instrument's debug mode on. Types 15 and 16 are also
// asked for their MAC address; on the others the field shows its five separators with nothing
// between them. The last four bytes of a simulated MAC address repeat the instrument's network
// address, 7F being 127.
void TstServicePages::productionConstruction_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QStringList>("built");
    QTest::addColumn<QString>("mac");
    QTest::newRow("type 2") << CServiceBench::kPeak2 << QStringList{"DIAG:DEB 1"} << ":::::";
    QTest::newRow("type 9") << CServiceBench::kMulti9 << QStringList{"DIAG:DEB 1"} << ":::::";
    QTest::newRow("type 15") << CServiceBench::kLan15 << QStringList{"DIAG:DEB 1", "SYST:COMM:LAN:MAC?"}
                             << "02:00:7F:00:00:05";
    QTest::newRow("type 16") << CServiceBench::kLan16 << QStringList{"DIAG:DEB 1", "SYST:COMM:LAN:MAC?"}
                             << "02:00:7F:00:00:06";
}

void TstServicePages::productionConstruction()
{
    QFETCH(QString, instrument);
    QFETCH(QStringList, built);
    QFETCH(QString, mac);
    const QByteArray baName = instrument.toLatin1();
    CTvPmDebugMfg page(m_oBench.core(), m_oBench.host(baName), nullptr);
    QCOMPARE(logOf(baName), built);
    QCOMPARE(page.macField()->text(), mac);
    // Confirms that the instrument took the setting, not merely that the command was sent.
    QCOMPARE(m_oBench.query(baName.constData(), "DIAG:DEB?"), QByteArray("1"));
}

// The result is the model, a dash and the serial number. On type 15 this name is also written as
// the host name, so two commands go out, serial number first; types 2 and 9 get the serial number
// alone. Dots, underscores, plus signs and inner dashes are accepted, and 32 characters is the
// longest entry.
void TstServicePages::serialNumber_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("type 15 with host name")
        << CServiceBench::kLan15 << "0123"
        << "R325-0123" << QStringList{"SERV:SNUM \"0123\"", "SYST:COMM:LAN:HOST \"R325-0123\""};
    QTest::newRow("type 2 without") << CServiceBench::kPeak2 << "ZK.77_a+b-1"
                                    << "R312Q-ZK.77_a+b-1" << QStringList{"SERV:SNUM \"ZK.77_a+b-1\""};
    QTest::newRow("32 characters")
        << CServiceBench::kMulti9 << QString(32, QLatin1Char('7'))
        << QStringLiteral("R317A-") + QString(32, QLatin1Char('7'))
        << QStringList{QStringLiteral("SERV:SNUM \"%1\"").arg(QString(32, QLatin1Char('7')))};
}

void TstServicePages::serialNumber()
{
    QFETCH(QString, instrument);
    QFETCH(QString, serial);
    QFETCH(QString, result);
    QFETCH(QStringList, sent);
    const QByteArray baName = instrument.toLatin1();
    const int iHost = m_oBench.host(baName);
    // Kept for the comparison further down, which has to find the same name after the serial
    // number has changed.
    const QString strOldName = m_oBench.core()->getPmIDN(iHost);
    CTvPmDebugMfg page(m_oBench.core(), iHost, nullptr);
    // The constructor has already sent its own commands, and these do not belong to the expected
    // list.
    m_oBench.clearLog();
    CModalCloser closer;
    page.serialField()->setText(serial);
    // The Return key triggers the write. Setting the text alone sends nothing.
    QTest::keyClick(page.serialField(), Qt::Key_Return);
    QCOMPARE(logOf(baName), sent);
    QCOMPARE(page.serialResult()->text(), result);
    QVERIFY(closer.texts().isEmpty());
    QCOMPARE(m_oBench.query(baName.constData(), "SERV:SNUM?"), serial.toLatin1());
    // The driver's table keeps the name it found.
    QCOMPARE(m_oBench.core()->getPmIDN(iHost), strOldName);
    // The host name was written just for the rows that expect two commands. The instrument returns
    // it in quotation marks, unlike the serial number, so they are added to the expected text.
    if (sent.size() > 1)
        QCOMPARE(m_oBench.query(baName.constData(), "SYST:COMM:LAN:HOST?"), "\"" + result.toLatin1() + "\"");
}

// A quotation mark would end the quoted argument early, and a semicolon would begin another
// command. 33 characters is one more than the longest accepted entry. A dash is refused at the
// start, although serialNumber() shows that it is allowed further inside.
void TstServicePages::serialNumberRefused_data()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("quotation mark") << "12\"34";
    QTest::newRow("separator") << "12;*RST";
    QTest::newRow("comma") << "1,2";
    QTest::newRow("blank") << "12 34";
    QTest::newRow("empty") << "";
    QTest::newRow("33 characters") << QString(33, QLatin1Char('1'));
    QTest::newRow("beyond ASCII") << QStringLiteral("编号1");
    QTest::newRow("leading dash") << "-123";
}

// Nothing typed can leave its quotation marks or change the command.
void TstServicePages::serialNumberRefused()
{
    QFETCH(QString, serial);
    CTvPmDebugMfg page(m_oBench.core(), m_oBench.host(CServiceBench::kLan15), nullptr);
    m_oBench.clearLog();
    CModalCloser closer;
    page.serialField()->setText(serial);
    QTest::keyClick(page.serialField(), Qt::Key_Return);
    QVERIFY(logOf(CServiceBench::kLan15).isEmpty());
    // Type 15 would normally get two commands, so the empty log covers the serial number and the
    // host name together. There is one box for the whole entry, not one per command.
    QCOMPARE(closer.texts().size(), 1);
    QVERIFY(page.serialResult()->text().isEmpty());
}

// These rules apply to the complete name, not to the typed part. "R325-" has 5 characters, so 28
// digits make 33, one over the limit of 32, although 28 is well within the limit for a serial
// number. "AB-" fails because the name would end in a dash.
void TstServicePages::hostNameRefused_data()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("underscore") << "AB_1";
    QTest::newRow("name beyond 32 characters") << QString(28, QLatin1Char('5'));
    QTest::newRow("ends in a dash") << "AB-";
}

// A serial number the instrument takes may still make a name that is no host
// name: the serial number is written, the host name is not.
void TstServicePages::hostNameRefused()
{
    QFETCH(QString, serial);
    const int iHost = m_oBench.host(CServiceBench::kLan15);
    CTvPmDebugMfg page(m_oBench.core(), iHost, nullptr);
    m_oBench.clearLog();
    // Read at run time because serialNumber() has already given this instrument another host name.
    // The query is not logged, so it can follow clearLog() without disturbing the comparison
    // below.
    const QByteArray baHostBefore = m_oBench.query(CServiceBench::kLan15, "SYST:COMM:LAN:HOST?");
    CModalCloser closer;
    page.serialField()->setText(serial);
    QTest::keyClick(page.serialField(), Qt::Key_Return);
    QCOMPARE(logOf(CServiceBench::kLan15), QStringList{QStringLiteral("SERV:SNUM \"%1\"").arg(serial)});
    // The composed name is shown even though it was not written as the host name; the single box
    // tells the user about that.
    QCOMPARE(page.serialResult()->text(), QStringLiteral("R325-") + serial);
    QCOMPARE(closer.texts().size(), 1);
    QCOMPARE(m_oBench.query(CServiceBench::kLan15, "SYST:COMM:LAN:HOST?"), baHostBefore);
}

// The address has to be complete and hexadecimal before anything is sent: a last pair with one
// digit or with a G stops it. On type 2 even a correct address sends nothing, because the page
// writes it for the LAN types.
void TstServicePages::macAddress_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("complete on type 15") << CServiceBench::kLan15 << "00:1A:2B:3C:4D:5E"
                                         << QStringList{"SYST:COMM:LAN:CONF \"00:1A:2B:3C:4D:5E\",3"};
    QTest::newRow("incomplete pair") << CServiceBench::kLan15 << "00:1A:2B:3C:4D:5" << QStringList();
    QTest::newRow("not hexadecimal") << CServiceBench::kLan16 << "00:1A:2B:3C:4D:5G" << QStringList();
    QTest::newRow("type 2 sends nothing") << CServiceBench::kPeak2 << "00:1A:2B:3C:4D:5E" << QStringList();
}

void TstServicePages::macAddress()
{
    QFETCH(QString, instrument);
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    const QByteArray baName = instrument.toLatin1();
    CTvPmDebugMfg page(m_oBench.core(), m_oBench.host(baName), nullptr);
    m_oBench.clearLog();
    page.macField()->setText(typed);
    QTest::keyClick(page.macField(), Qt::Key_Return);
    QCOMPARE(logOf(baName), sent);
    // The result field is filled after a write and stays empty otherwise, so it must not repeat an
    // address that was not sent. The fixed text fits because a single row of the table expects a
    // command.
    if (!sent.isEmpty()) {
        QCOMPARE(page.macResult()->text(), QStringLiteral("00:1A:2B:3C:4D:5E"));
        QCOMPARE(m_oBench.query(baName.constData(), "SYST:COMM:LAN:MAC?"), QByteArray("00:1A:2B:3C:4D:5E"));
    } else {
        QVERIFY(page.macResult()->text().isEmpty());
    }
}

void TstServicePages::clearOverloadAndTraceSwitch()
{
    // Has to be set before the page is built, since the switch takes its first state from this
    // flag.
    g_bAuthority = true;
    CTvPmDebugMfg page(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    QVERIFY(page.traceSwitch()->isChecked());
    m_oBench.clearLog();
    // Two clicks give two identical commands: the button keeps no state and sends again each time.
    page.clearButton()->click();
    page.clearButton()->click();
    QCOMPARE(logOf(CServiceBench::kPeak2), (QStringList{"DIAG:SETT 1600, 0", "DIAG:SETT 1600, 0"}));
    // The switch changes the global flag directly and sends nothing to the instrument, so the
    // effect is checked on the flag and on the driver's answer.
    page.traceSwitch()->click();
    QVERIFY(!g_bAuthority);
    // The driver refuses the trace functions to the unlocked types at once.
    QVERIFY(!CTvPmUsbDrv::isTraceChanType(5));
    page.traceSwitch()->click();
    QVERIFY(g_bAuthority);
    QVERIFY(CTvPmUsbDrv::isTraceChanType(13));
}

// The ZYNQ page has rows for the ids 0 to 4 and the trigger page for 112 to 115. Id 5 is the first
// one past the ZYNQ rows, and id 0 shows that the trigger page does not take over a ZYNQ reading.
// Values that are not finite, nan and inf, are ignored and do not clear the row.
void TstServicePages::monitorRows_data()
{
    QTest::addColumn<bool>("trigger"); // the trigger ADC page, else the ZYNQ page
    QTest::addColumn<bool>("ownHost");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("shownAt"); // id of the row that shows it, -1 none
    QTest::newRow("ZYNQ PS core") << false << true << 3 << "0.98750" << 3;
    QTest::newRow("ZYNQ temperature") << false << true << 0 << "47.25000" << 0;
    QTest::newRow("ZYNQ id 5") << false << true << 5 << "1.00000" << -1;
    QTest::newRow("ZYNQ other host") << false << false << 1 << "1.00000" << -1;
    QTest::newRow("ZYNQ not a number") << false << true << 2 << "nan" << -1;
    QTest::newRow("ZYNQ infinity") << false << true << 2 << "inf" << -1;
    QTest::newRow("trigger rising hysteresis") << true << true << 114 << "12.50000" << 114;
    QTest::newRow("trigger falling") << true << true << 113 << "-3.00000" << 113;
    QTest::newRow("trigger id 0") << true << true << 0 << "1.00000" << -1;
    QTest::newRow("trigger other host") << true << false << 112 << "1.00000" << -1;
}

void TstServicePages::monitorRows()
{
    QFETCH(bool, trigger);
    QFETCH(bool, ownHost);
    QFETCH(int, id);
    QFETCH(QString, value);
    QFETCH(int, shownAt);
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    // Both pages are handled through their common base, so the same steps check each of them.
    std::unique_ptr<CTvPmDebugMonitor> pPage;
    if (trigger)
        pPage.reset(new CTvPmDebugTgAdc(m_oBench.core(), iHost, nullptr));
    else
        pPage.reset(new CTvPmDebugZYNQ(m_oBench.core(), iHost, nullptr));
    const QList<int> listIds = trigger ? QList<int>{112, 113, 114, 115} : QList<int>{0, 1, 2, 3, 4};
    // A text typed into a field stays until a reading for that row comes.
    for (int iId : listIds)
        pPage->fieldOfId(iId)->setText(QStringLiteral("typed"));
    emit m_oBench.core()->signal_sendDiagDatas(ownHost ? iHost : m_oBench.host(CServiceBench::kPeak2), id,
                                               value);
    // Goes through all rows, not just the expected one, so a reading that also landed in a
    // neighbouring row would be noticed. The value appears exactly as it was sent, trailing zeros
    // included.
    for (int iId : listIds)
        QCOMPARE(pPage->fieldOfId(iId)->text(), iId == shownAt ? value : QStringLiteral("typed"));
}

// The ADC code is shown in upper case hexadecimal without leading zeros: 3054 is 11 * 256 + 14 *
// 16 + 14, so BEE. The voltage has three decimals, and 1.2345 gives 1.234 because the nearest
// double lies slightly below it. A voltage that is not a number empties its own field while the
// code is still shown.
void TstServicePages::temperature_data()
{
    QTest::addColumn<bool>("ownHost");
    QTest::addColumn<uint>("adc");
    QTest::addColumn<double>("volts");
    QTest::addColumn<QString>("adcText");
    QTest::addColumn<QString>("voltText");
    QTest::newRow("reading") << true << 3054u << 0.75 << "BEE"
                             << "0.750";
    QTest::newRow("zero") << true << 0u << 0.0 << "0"
                          << "0.000";
    QTest::newRow("largest code") << true << 4294967295u << 1.2345 << "FFFFFFFF"
                                  << "1.234";
    QTest::newRow("voltage not a number") << true << 10u << std::numeric_limits<double>::quiet_NaN() << "A"
                                          << "";
    QTest::newRow("other host") << false << 3054u << 0.75 << "old"
                                << "old";
}

void TstServicePages::temperature()
{
    QFETCH(bool, ownHost);
    QFETCH(uint, adc);
    QFETCH(double, volts);
    QFETCH(QString, adcText);
    QFETCH(QString, voltText);
    const int iHost = m_oBench.host(CServiceBench::kPeak2);
    CTvPmDebugTemp page(m_oBench.core(), iHost, nullptr);
    // The old texts make it visible whether a field was written, cleared or left alone.
    page.adcField()->setText(QStringLiteral("old"));
    page.voltageField()->setText(QStringLiteral("old"));
    emit m_oBench.core()->signal_sendADCTempData(ownHost ? iHost : m_oBench.host(CServiceBench::kPeak4), adc,
                                                 volts);
    QCOMPARE(page.adcField()->text(), adcText);
    QCOMPARE(page.voltageField()->text(), voltText);
}

// On four channels the ids from 100 run in groups of four, the group giving the column and the
// position in it the row: 110 is group 2, position 2. The ids 112 to 115 belong to the trigger
// page, so 116 to 119 fill column 3 and 120 to 123 column 4. Two channels use another layout,
// where 118 is row 0 of column 3 and 117 is row 1 of column 4.
void TstServicePages::channelAdcCells_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("row"); // -1: no cell changes
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");
    // Maximum and minimum are rounded to whole numbers, so 1234.6 becomes 1235 and -7.5 becomes
    // -8. Averages, zeros and coefficients keep the text they came with.
    QTest::newRow("4ch maximum A whole") << CServiceBench::kMulti9 << 104 << "1234.6" << 0 << 1 << "1235";
    QTest::newRow("4ch average A text") << CServiceBench::kMulti9 << 100 << "1234.6" << 0 << 0 << "1234.6";
    QTest::newRow("4ch average D") << CServiceBench::kMulti9 << 103 << "3.81250" << 3 << 0 << "3.81250";
    QTest::newRow("4ch minimum C whole") << CServiceBench::kMulti9 << 110 << "-7.5" << 2 << 2 << "-8";
    QTest::newRow("4ch zero B") << CServiceBench::kMulti9 << 117 << "0.1234567890" << 1 << 3
                                << "0.1234567890";
    QTest::newRow("4ch zero D") << CServiceBench::kMulti9 << 119 << "2.5" << 3 << 3 << "2.5";
    QTest::newRow("4ch coefficient C") << CServiceBench::kMulti9 << 122 << "1.01" << 2 << 4 << "1.01";
    QTest::newRow("4ch trigger ids") << CServiceBench::kMulti9 << 113 << "5" << -1 << 0 << "";
    QTest::newRow("4ch outside") << CServiceBench::kMulti9 << 124 << "5" << -1 << 0 << "";
    QTest::newRow("4ch not a number") << CServiceBench::kMulti9 << 100 << "nan" << -1 << 0 << "";
    // With two channels the third and fourth position of a group have no cell. The ids 102, 110
    // and 123 are therefore dropped and do not spill into another row.
    QTest::newRow("2ch id 102") << CServiceBench::kPeak2 << 102 << "5" << -1 << 0 << "";
    QTest::newRow("2ch id 110") << CServiceBench::kPeak2 << 110 << "5" << -1 << 0 << "";
    QTest::newRow("2ch id 123") << CServiceBench::kPeak2 << 123 << "5" << -1 << 0 << "";
    QTest::newRow("2ch internal zero A") << CServiceBench::kPeak2 << 118 << "0.5" << 0 << 3 << "0.5";
    QTest::newRow("2ch difference B") << CServiceBench::kPeak2 << 117 << "0.25" << 1 << 4 << "0.25";
    QTest::newRow("2ch coefficient B") << CServiceBench::kPeak2 << 121 << "0.99" << 1 << 5 << "0.99";
    QTest::newRow("2ch maximum B whole") << CServiceBench::kPeak2 << 105 << "99.5" << 1 << 1 << "100";
}

void TstServicePages::channelAdcCells()
{
    QFETCH(QString, instrument);
    QFETCH(int, id);
    QFETCH(QString, value);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, shown);
    const int iHost = m_oBench.host(instrument.toLatin1());
    CTvPmDebugChAdc page(m_oBench.core(), iHost, nullptr);
    emit m_oBench.core()->signal_sendDiagDatas(iHost, id, value);
    // A value for another instrument never lands.
    emit m_oBench.core()->signal_sendDiagDatas(m_oBench.host(CServiceBench::kLan15), id, QStringLiteral("9"));
    // Each cell is compared, so a value in the wrong place fails even if the right cell is
    // correct. With row -1 no cell matches and the whole table has to be empty.
    for (int r = 0; r < page.rowCount(); ++r)
        for (int c = 0; c < page.columnCount(); ++c)
            QCOMPARE(page.cell(r, c)->text(), r == row && c == column ? shown : QString());
}

void TstServicePages::channelAdcValues()
{
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    CTvPmDebugChAdc page(m_oBench.core(), iHost, nullptr);
    QCOMPARE(page.rowCount(), 4);
    QCOMPARE(page.columnCount(), 5);
    // Cells without a reading read as 0, but the column does not count as read.
    QCOMPARE(page.channelValues(3), (QList<double>{0.0, 0.0, 0.0, 0.0}));
    QVERIFY(!page.columnHasReadings(3));
    // Fills column 3 from top to bottom with 1.0, 1.5, 2.0 and 2.5, since 116 is the id of its
    // first row.
    for (int i = 0; i < 4; ++i)
        emit m_oBench.core()->signal_sendDiagDatas(iHost, 116 + i, QString::number(0.5 * i + 1, 'f', 10));
    QCOMPARE(page.channelValues(3), (QList<double>{1.0, 1.5, 2.0, 2.5}));
    QVERIFY(page.columnHasReadings(3));
    // A cell is what it shows: a text typed over a reading is no number.
    page.cell(2, 3)->setText(QStringLiteral("x"));
    QCOMPARE(page.channelValues(3), (QList<double>{1.0, 1.5, 0.0, 2.5}));
    // One unreadable cell is enough for the column to count as not read, although the other three
    // still hold readings. Callers need this check because the 0.0 in the list looks like a real
    // value.
    QVERIFY(!page.columnHasReadings(3));
    // A number typed by hand counts like a reading, and blanks around it are ignored.
    page.cell(2, 3)->setText(QStringLiteral(" 7.25 "));
    QCOMPARE(page.channelValues(3), (QList<double>{1.0, 1.5, 7.25, 2.5}));
    QVERIFY(page.columnHasReadings(3));
    // Columns 0 to 4 exist on this page, so 5 is one too far. An invalid column counts as not read
    // and gives an empty list, not a list of zeros.
    QVERIFY(!page.columnHasReadings(5));
    QVERIFY(page.channelValues(-1).isEmpty());
    QVERIFY(page.channelValues(5).isEmpty());

    // The two-channel layout has one column more, so column 5 is valid here, and the page has a
    // title of its own.
    CTvPmDebugChAdc peak(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    QCOMPARE(peak.columnCount(), 6);
    QCOMPARE(peak.title(), QStringLiteral("AD9269采样ADC"));
    QCOMPARE(page.title(), QStringLiteral("自由运行采样ADC"));
}

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstServicePages)
#include "tst_service_pages.moc"
