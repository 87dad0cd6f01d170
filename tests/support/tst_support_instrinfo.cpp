// The instrument report against the simulated instruments: the rows of each
// kind of instrument (attenuation texts, table or EEPROM limits, overload
// count), the report cache across openings, the letters of the instrument
// list, failures, texts holding "@" and the language switch.
#include "AcqTestSupport.h"
#include "CTvPmFreezeTable.h"
#include "CTvPmInstrInfo.h"
#include "SupportTestUtil.h"
#include "VtResources.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {
// The literals in reportRows_data follow from these four entries, and their number is fixed in
// several tests: 4 hosts in initTestCase, 5 columns in reportRows, 4 cached records in
// secondOpeningReadsOnlyTheOverloadCount. Adding an entry means changing those counts as well.
const QStringList kInstruments = {
    // In the capability table, with other ranges in its EEPROM.
    R"({"name": "peak1", "model": "R314Q", "serial": "ZKPR014001", "firmware": "2.3.1", "overloadCount": 3,
        "eeprom": {"attenuationDb": 20.99, "peakRangeDbm": [-10, 10], "avgRangeDbm": [-12, 12]},
        "channels": [{"position": 1, "sensor": "R312QN", "pulse": {"enabled": false}}]})",
    // Host type 1: neither its EEPROM nor its overload counter is read.
    R"({"name": "usb1", "model": "R311", "serial": "ZKPR011001", "firmware": "1.1.0", "overloadCount": 5,
        "eeprom": {"attenuationDb": 7},
        "channels": [{"position": 1, "sensor": "R311", "pulse": {"enabled": false}}]})",
    // Not in the capability table: the ranges come from its EEPROM.
    R"({"name": "dir1", "model": "R304D", "serial": "ZKPR030401", "firmware": "1.2.0",
        "eeprom": {"attenuationDb": -1.5, "peakRangeDbm": [-20, 44], "avgRangeDbm": [-30, 44],
                   "freqRangeHz": [25e6, 1e9]},
        "channels": [{"position": 1, "sensor": "R304D", "pulse": {"enabled": false}}]})",
    // Down to DC, and a version text with "@" in it.
    R"({"name": "cw1", "model": "R317Q", "serial": "ZKPR017001", "firmware": "3.1@rc2", "overloadCount": 1,
        "eeprom": {"attenuationDb": 0.5},
        "channels": [{"position": 1, "sensor": "R317Q", "pulse": {"enabled": false}}]})"};

// The 11 rows run from the vendor (0) to the overload count (10), the order in which
// reportRows_data lists its cells. Column 0 would give the row titles.
QStringList columnTexts(const CTvPmInstrInfo& info, int iColumn)
{
    QStringList list;
    for (int iRow = 0; iRow < 11; ++iRow)
        list << info.cellText(iRow, iColumn);
    return list;
}

// The report column of the instrument with this serial number, -1 when none.
int columnOf(const CTvPmInstrInfo& info, const QString& strSerial)
{
    // Searches from column 1, as column 0 holds the row titles; row 2 is the serial number. Of two
    // instruments with the same serial number the first column wins.
    const QAbstractItemModel* pModel = info.table()->model();
    for (int iCol = 1; iCol < pModel->columnCount(); ++iCol)
        if (info.cellText(2, iCol) == strSerial)
            return iCol;
    return -1;
}

QString headerOf(const CTvPmInstrInfo& info, int iColumn)
{
    return info.table()->model()->headerData(iColumn, Qt::Horizontal).toString();
}

// Compares whole command texts, so spacing counts: "DIAG:SETT? 2027, 500" has a blank after the
// comma. The log reaches back to the last clearCommandLog().
bool sentTo(CAcqSimBench& bench, const QString& strName, const QString& strCmd)
{
    return bench.sim().commands(strName).contains(strCmd);
}
} // namespace

// The tests share one simulator bench, started once. Before each test, and each data row, init()
// empties the report cache, fills the device table again and clears the command log, so a newly
// opened window has to ask the instruments and the log shows what it asked. Other state set on a
// simulated instrument stays until a test sets it back, so the order of the slots matters.
class TstSupportInstrinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY(m_oBench.start(supportScenario(kInstruments)));
        // One host per entry of kInstruments; a missing one would otherwise show up later as a
        // column not found.
        QCOMPARE(m_oBench.m_pCore->m_mapPmInfo.size(), 4);
    }

    void init()
    {
        // With a filled cache the window would leave out the EEPROM query, and the tests that look
        // for it in the log would fail.
        m_oBench.m_pCore->m_mapDevReports.clear();
        // Several tests rewrite m_hashDevNumToHost: in reverse order, with host 42 added or with
        // host 77 in place of a real one.
        fillDeviceTable(*m_oBench.m_pCore);
        // failureClosesTheWindow leaves its misbehaviour set on peak1 and relies on this call.
        m_oBench.sim().clearMisbehaviour(QStringLiteral("peak1"));
        // Comes last, so that the log starts with the test's own commands.
        m_oBench.sim().clearCommandLog();
    }

    void cleanup()
    {
        // Language 0 gives the Chinese texts that the other tests compare with, also when
        // languageSwitch stops halfway.
        vtInstallLanguage(0);
        // Windows that called deleteLater() go now, not during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void reportRows_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("cells");
        // 20.99 dB is 2099 hundredths, and the report cuts to whole dB: 20, not 21. The EEPROM
        // says -10 to 10 for the peak range, so -35dBm~20dBm shows that the table's limits win.
        QTest::newRow("table limits over EEPROM ones, 2099 hundredths is 20dB")
            << "ZKPR014001"
            << QStringList{"Tarvek",          "R314Q",        "ZKPR014001",   "2.3.1", "中国", "20dB",
                           "50.0MHz~18.0GHz", "-35dBm~20dBm", "-45dBm~20dBm", "--~--", "3"};
        // The scenario gives this instrument 7 dB and 5 overloads. Either number in the report
        // would mean that it had been asked.
        QTest::newRow("host type 1: no EEPROM, no overload query")
            << "ZKPR011001"
            << QStringList{"Tarvek",          "R311",  "ZKPR011001", "1.1.0",        "中国", "0dB",
                           "10.0MHz~18.0GHz", "--~--", "--~--",      "-60dBm~20dBm", "0"};
        // -1.5 dB is -150 hundredths and is cut towards zero: -1, where rounding down would give
        // -2. The scenario names no CW range, so the average range of -30 to 44 stands in both
        // rows.
        QTest::newRow("EEPROM limits, -150 hundredths is -1dB, CW as average")
            << "ZKPR030401"
            << QStringList{"Tarvek",         "R304D",        "ZKPR030401",   "1.2.0",        "中国", "-1dB",
                           "25.0MHz~1.0GHz", "-20dBm~44dBm", "-30dBm~44dBm", "-30dBm~44dBm", "0"};
        // 0.5 dB is 50 hundredths and is cut to 0dB. The cells after the version would move if the
        // "@" were taken for a separator.
        QTest::newRow("0 Hz reads DC; an @ in the version shifts nothing")
            << "ZKPR017001"
            << QStringList{"Tarvek",     "R317Q", "ZKPR017001",   "3.1@rc2",      "中国", "0dB",
                           "DC~18.0GHz", "--~--", "-35dBm~20dBm", "-35dBm~20dBm", "1"};
    }
    void reportRows()
    {
        QFETCH(QString, serial);
        QFETCH(QStringList, cells);
        CTvPmInstrInfo info(m_oBench.m_pCore, nullptr);
        const int iCol = columnOf(info, serial);
        QVERIFY2(iCol > 0, qPrintable(serial));
        QCOMPARE(columnTexts(info, iCol), cells);
        // The title column and one column for each of the four instruments.
        QCOMPARE(info.table()->model()->columnCount(), 5);
        QCOMPARE(info.cellText(0, 0), QStringLiteral("厂商"));
        QCOMPARE(info.cellText(10, 0), QStringLiteral("过载次数"));
    }

    // Columns in host order, lettered by the instrument list's rows.
    void columnsFollowInstrumentList()
    {
        CTvPmCore& core = *m_oBench.m_pCore;
        // The list shows the instruments in reverse host order.
        core.m_hashDevNumToHost.clear();
        // The keys of a QMap come in ascending order, which is the column order expected below.
        const QList<int> hosts = core.m_mapPmInfo.keys();
        // With four hosts, list row 0 gets the last host and row 3 the first.
        for (int i = 0; i < hosts.size(); ++i)
            core.m_hashDevNumToHost.insert(hosts.size() - 1 - i, hosts.at(i));
        CTvPmInstrInfo info(&core, nullptr);
        QCOMPARE(headerOf(info, 0), QStringLiteral("设备"));
        for (int i = 0; i < hosts.size(); ++i) {
            QCOMPARE(info.cellText(2, i + 1), core.m_mapPmInfo.value(hosts.at(i)).strSerialNo);
            // Column 1 shows the first host, which is in list row 3, so its letter is "D"; column
            // 4 gets "A".
            QCOMPARE(headerOf(info, i + 1), QStringLiteral("设备%1").arg(QChar('A' + hosts.size() - 1 - i)));
        }
        QCOMPARE(info.minimumWidth(), 800);
        QCOMPARE(info.minimumHeight(), 445);
        QCOMPARE(info.table()->frozenColumn(), 0);
        // Titles 160 wide; device columns 220 at least, sharing what is left.
        CTvPmFreezeTable* pTable = info.table();
        // 160 + 4 * 220 = 1040 is more than the window's 800, so the device columns stay at their
        // minimum.
        info.resize(800, 445);
        info.show();
        // The column widths are set as the show and resize events are handled, so those have to
        // run before the widths are read.
        QCoreApplication::processEvents();
        QCOMPARE(pTable->columnWidth(0), 160);
        for (int iCol = 1; iCol <= hosts.size(); ++iCol)
            QCOMPARE(pTable->columnWidth(iCol), 220);
        info.resize(1400, 445);
        QCoreApplication::processEvents();
        QCOMPARE(pTable->columnWidth(0), 160);
        // At 1400 the four device columns share at most 1400 - 160 = 1240, about 310 each.
        // Dividing whole pixels can leave a few over, hence the tolerance of one pixel per device.
        int iSum = 0;
        for (int iCol = 0; iCol <= hosts.size(); ++iCol)
            iSum += pTable->columnWidth(iCol);
        QVERIFY(pTable->columnWidth(1) > 220);
        QVERIFY2(qAbs(iSum - pTable->viewport()->width()) <= hosts.size(), qPrintable(QString::number(iSum)));
    }

    void typeOneInstrumentIsNotAsked()
    {
        CTvPmInstrInfo info(m_oBench.m_pCore, nullptr);
        // Holds for the whole log, so any command to usb1 fails the test, not just the EEPROM
        // query.
        QVERIFY(m_oBench.sim().commands(QStringLiteral("usb1")).isEmpty());
        QVERIFY(sentTo(m_oBench, "peak1", "DIAG:SETT? 2027, 500"));
        QVERIFY(sentTo(m_oBench, "peak1", "DIAG:SETT? 1600"));
        QVERIFY(sentTo(m_oBench, "dir1", "DIAG:SETT? 2027, 500"));
    }

    // A second opening shows the cached identity and a newly read overload count.
    void secondOpeningReadsOnlyTheOverloadCount()
    {
        {
            // The window is gone at the closing brace; the reports stay, as they belong to the
            // core and not to the window.
            CTvPmInstrInfo first(m_oBench.m_pCore, nullptr);
        }
        QCOMPARE(m_oBench.m_pCore->m_mapDevReports.size(), 4);
        // The scenario starts this counter at 3, so a 9 in the second window can't come from the
        // cache. Nothing here sets it back: reportRows, which expects 3, has to run before this
        // test.
        m_oBench.sim().execute(QStringLiteral("peak1"), "DIAG:SETT 1600, 9");
        // Other EEPROM contents now would show if the EEPROM were read again.
        m_oBench.sim().setMisbehaviour(QStringLiteral("dir1"),
                                       SPmSimMisbehaviour{0, false, false, EPSBF_TRUNCATED});
        // Drops the first opening's queries, so that the lists compared below hold the second
        // opening alone.
        m_oBench.sim().clearCommandLog();
        CTvPmInstrInfo second(m_oBench.m_pCore, nullptr);
        // init() clears the misbehaviour of peak1 only, so that of dir1 has to end here.
        m_oBench.sim().clearMisbehaviour(QStringLiteral("dir1"));
        // Comparing the full list also rules out a repeated query. usb1 is left out, as it is not
        // asked at all.
        for (const char* pName : {"peak1", "dir1", "cw1"})
            QCOMPARE(m_oBench.sim().commands(QString::fromLatin1(pName)), QStringList{"DIAG:SETT? 1600"});
        const int iCol = columnOf(second, QStringLiteral("ZKPR014001"));
        QCOMPARE(second.cellText(10, iCol), QStringLiteral("9"));
        QCOMPARE(second.cellText(5, iCol), QStringLiteral("20dB"));
        QCOMPARE(second.cellText(6, columnOf(second, QStringLiteral("ZKPR030401"))),
                 QStringLiteral("25.0MHz~1.0GHz"));
    }

    void failureClosesTheWindow_data()
    {
        QTest::addColumn<bool>("brokenEeprom");
        QTest::addColumn<bool>("extraListRow");
        QTest::newRow("EEPROM block cut short") << true << false;
        QTest::newRow("list holds an instrument the table lacks") << false << true;
    }
    void failureClosesTheWindow()
    {
        QFETCH(bool, brokenEeprom);
        QFETCH(bool, extraListRow);
        CTvPmCore& core = *m_oBench.m_pCore;
        if (brokenEeprom)
            m_oBench.sim().setMisbehaviour(QStringLiteral("peak1"),
                                           SPmSimMisbehaviour{0, false, false, EPSBF_TRUNCATED});
        // The rows count from 0, so the size is the next free row: row 4 for host 42, which
        // m_mapPmInfo lacks.
        if (extraListRow)
            core.m_hashDevNumToHost.insert(core.m_hashDevNumToHost.size(), 42);
        // Has to exist before the window: the constructor itself shows the message, and nobody
        // else would close it.
        CModalCloser closer(QDialogButtonBox::NoButton);
        // Created with new because a failed window deletes itself later; the QPointer turns null
        // when it has.
        QPointer<CTvPmInstrInfo> pInfo = new CTvPmInstrInfo(&core, nullptr);
        QCOMPARE(closer.titles(), QStringList{"错误"});
        QCOMPARE(closer.messages(), QStringList{"获取设备信息报告失败！"});
        pInfo->show(); // what the main window does next
        // The caller doesn't learn of the failure from the constructor, so show() on a failed
        // window must have no visible effect.
        QVERIFY(!pInfo->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pInfo.isNull());
        // A device whose EEPROM failed is not cached; the others are.
        QCOMPARE(core.m_mapDevReports.contains(core.getPmIDN(m_oBench.hostOf(QStringLiteral("peak1")))),
                 !brokenEeprom);
    }

    // An instrument that has no row in the instrument list gets the letter "@".
    void instrumentWithoutListRow()
    {
        CTvPmCore& core = *m_oBench.m_pCore;
        const int iCw = m_oBench.hostOf(QStringLiteral("cw1"));
        const int iRow = core.devNumOfHost(iCw);
        // Replaces the host in the row of cw1, so the list still has four rows, where
        // failureClosesTheWindow adds a fifth, and the window opens without an error.
        core.m_hashDevNumToHost.insert(iRow, 77); // a row of a host no longer in the table
        CTvPmInstrInfo info(&core, nullptr);
        // "@" is the character just before "A", the letter that row -1 would give.
        QCOMPARE(headerOf(info, columnOf(info, QStringLiteral("ZKPR017001"))), QStringLiteral("设备@"));
    }

    void namesakesShareOneRecord()
    {
        // Just the name differs. Model and serial number are the same, so both instruments give
        // the cache the same key.
        const QString strTwin = R"({"name": "%1", "model": "R316W", "serial": "ZKPR016001",
                                     "channels": [{"position": 1, "sensor": "R316W"}]})";
        CAcqSimBench bench;
        QVERIFY(bench.start(supportScenario({strTwin.arg("twinA"), strTwin.arg("twinB")})));
        fillDeviceTable(*bench.m_pCore);
        CTvPmInstrInfo info(bench.m_pCore, nullptr);
        QCOMPARE(info.table()->model()->columnCount(), 3);
        QCOMPARE(columnTexts(info, 1), columnTexts(info, 2));
        QCOMPARE(headerOf(info, 2), QStringLiteral("设备B"));
        QCOMPARE(bench.m_pCore->m_mapDevReports.size(), 1);
        // Summed over both, since it doesn't matter which twin is asked as long as the EEPROM is
        // read once.
        const int iReads = bench.sim().commands(QStringLiteral("twinA")).count("DIAG:SETT? 2027, 500") +
                           bench.sim().commands(QStringLiteral("twinB")).count("DIAG:SETT? 2027, 500");
        QCOMPARE(iReads, 1);
        // The minimum width depends on the number of instruments: 680 for two, 800 for four.
        QCOMPARE(info.minimumWidth(), 680);
    }

    void languageSwitch()
    {
        CTvPmInstrInfo info(m_oBench.m_pCore, nullptr);
        info.show();
        QCOMPARE(captionOf(info), QStringLiteral("设备报告"));
        QVERIFY(vtInstallLanguage(1));
        // Lets the posted events of the language change reach the window before its texts are
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(captionOf(info), QStringLiteral("Instrument Report"));
        QCOMPARE(info.cellText(0, 0), QStringLiteral("Vendor"));
        QCOMPARE(info.cellText(9, 0), QStringLiteral("CW Power Range"));
        QCOMPARE(headerOf(info, 0), QStringLiteral("Device"));
        QCOMPARE(headerOf(info, 1), QStringLiteral("DeviceA"));
        QCOMPARE(info.cellText(4, 1), QStringLiteral("China"));
        vtInstallLanguage(0);
        QCoreApplication::processEvents();
        // The country is a translated text inside a device column, so the switch has to renew
        // those cells and not just titles and headers.
        QCOMPARE(info.cellText(4, 1), QStringLiteral("中国"));
        QCOMPARE(headerOf(info, 1), QStringLiteral("设备A"));
    }

private:
    // Kept for the whole run; what a test changes on its simulator is there for the next test too.
    CAcqSimBench m_oBench;
};

QTEST_MAIN(TstSupportInstrinfo)
#include "tst_support_instrinfo.moc"
