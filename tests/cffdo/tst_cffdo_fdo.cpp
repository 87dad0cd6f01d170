// The offset tables of a channel against pmsim: the list (tables
// by instrument type, the chosen table, an empty or uneven chosen table switched
// off), switching tables on and off by click and by key, the table window (points
// as the instrument holds them, limits and decimals by type, the enable box),
// writing, renaming, clearing with the channel's former choice restored and the
// renamed table addressed, and, against a scripted instrument, failed or cut reads
// that must not clear a table and names too long for their field.
#include "CDriverFixture.h"
#include "CDrvTestBench.h"
#include "CTvPmFDO.h"
#include "CTvPmFDOs.h"
#include "CffdoTestSupport.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using Chans = QList<QPair<int, int>>;

// Works the list window CTvPmFDOs and the table window CTvPmFDO it opens, and compares the
// commands the instrument received, their order included. init gives each test a newly started
// simulator with the same tables and then empties the log; the usual path is openList, openTable,
// an edit, clearLog and confirmTable, after which the instrument and the list that was read again
// are checked. Rows count from 0 and the instrument's tables from 1, so row 2 is table 3. Two
// tests bring a scripted instrument and a local list, because they need replies the simulator
// would not give.
class TstCffdoFdo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsTables();
    void typeOneListsOneTable();
    void chosenTableUnusableIsSwitchedOff_data();
    void chosenTableUnusableIsSwitchedOff();
    void switching();
    void switchingRefused_data();
    void switchingRefused();
    void keyboardToggles();
    void tableWindowShowsInstrumentTable_data();
    void tableWindowShowsInstrumentTable();
    void enableBoxFollowsPoints();
    void writeTable();
    void rename();
    void renameRefused_data();
    void renameRefused();
    void clearRestoresChoice_data();
    void clearRestoresChoice();
    void clearAfterRenameAddressesThatTable_data();
    void clearAfterRenameAddressesThatTable();
    void failedReadWritesNothing_data();
    void failedReadWritesNothing();
    void longNameReply();
    void languageSwitch();

private:
    // Talks to the simulator directly, past the driver, so the driver's stored settings do not
    // follow what is changed here.
    QByteArray run(const QByteArray& cmd) { return m_pFx->sim().execute(QStringLiteral("peak1"), cmd); }
    // Holds queries as well as writes; clearLog marks the point from which a test looks.
    QStringList sent() const { return m_pFx->sim().commands(QStringLiteral("peak1")); }
    void clearLog() { m_pFx->sim().clearCommandLog(); }
    // The list of peak1's second channel, with the window of row `row` open.
    CTvPmFDOs* openList(int host = -1, int chan = -1);
    CTvPmFDO* openTable(int row);
    // OK of the open table window; waits until it is gone and the list read again.
    void confirmTable();

    std::unique_ptr<CDriverFixture> m_pFx;
    std::unique_ptr<CModalRunner> m_pRun;
    // Holds a plain pointer to the driver, so it has to be destroyed before m_pFx.
    std::unique_ptr<CTvPmFDOs> m_pList;
    // Owned by m_pFx and valid as long as that is.
    CTvPmUsbDrv* m_pDrv = nullptr;
    int m_iPeak = -1;
    int m_iChan2 = -1; // peak1's channel at position 2
};

void TstCffdoFdo::initTestCase()
{
    vtInitResources();
}

void TstCffdoFdo::init()
{
    m_pFx = std::make_unique<CDriverFixture>();
    QVERIFY2(m_pFx->start(kCffdoScenario), qPrintable(m_pFx->errorString()));
    m_pDrv = m_pFx->connect();
    QVERIFY2(m_pDrv, qPrintable(m_pFx->errorString()));
    m_iPeak = m_pFx->hostOf(QStringLiteral("peak1"));
    // The position counts from 0, so 1 is the second channel, addressed as SENS2 in the commands.
    m_iChan2 = m_pDrv->getChanInDriver(m_iPeak, 1);
    QVERIFY(m_iChan2 >= 0);
    // Table 2 "Cable_A" (three points, one offset of 0 %) is channel 2's choice and on;
    // table 3 has two points, table 4 uneven counts, table 5 one point.
    for (const char* cmd : {"MEM:TABL2:DEF \"Cable_A\"", "MEM:TABL2:FREQ 3e9,1e9,2e9",
                            "MEM:TABL2:GAIN 100,95,0", "MEM:TABL3:FREQ 1e9,2e9", "MEM:TABL3:GAIN 100,100",
                            "MEM:TABL4:FREQ 1e9,2e9,3e9", "MEM:TABL4:GAIN 100,100", "MEM:TABL5:FREQ 4e9",
                            "MEM:TABL5:GAIN 120", "SENS2:CORR:CSET2 \"Cable_A\"", "SENS2:CORR:CSET2:STAT 1"})
        run(cmd);
    // The setup commands must not count as something a window sent. Table 6 is left without
    // points, and several tests rely on that.
    clearLog();
    m_pRun = std::make_unique<CModalRunner>();
}

void TstCffdoFdo::cleanup()
{
    if (m_pRun)
        QVERIFY2(m_pRun->unexpected.isEmpty(), qPrintable(m_pRun->unexpected.join(QLatin1String(" | "))));
    // The list and any table window it has open go while the driver still exists.
    m_pList.reset();
    m_pRun.reset();
    m_pFx.reset();
    vtInstallLanguage(0);
}

CTvPmFDOs* TstCffdoFdo::openList(int host, int chan)
{
    m_pList =
        std::make_unique<CTvPmFDOs>(m_pDrv, host < 0 ? m_iPeak : host, chan < 0 ? m_iChan2 : chan, nullptr);
    return m_pList.get();
}

CTvPmFDO* TstCffdoFdo::openTable(int row)
{
    // Column 1 is the name; a double click there opens the window of that row's table.
    m_pList->slot_rowDoubleClicked(row, 1);
    return m_pList->tableWindow();
}

void TstCffdoFdo::confirmTable()
{
    CTvPmFDO* w = m_pList->tableWindow();
    QVERIFY(w);
    // OK writes the table and closes the window, so w must not be used after the wait below.
    w->findChild<QPushButton*>(QStringLiteral("m_pQPbtnOk"))->click();
    QTRY_VERIFY(!m_pList->tableWindow());
}

// ---------------------------------------------------------------------------

void TstCffdoFdo::listShowsTables()
{
    CTvPmFDOs* list = openList();
    QCOMPARE(list->tableCount(), 10);
    QTableWidget* t = list->list();
    QCOMPARE(t->rowCount(), 10);
    // A table that was given no name of its own shows the instrument's default one.
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("TABLE1"));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("Cable_A"));
    QCOMPARE(t->item(1, 2)->text(), QStringLiteral("3"));
    QCOMPARE(t->item(1, 3)->text(), QStringLiteral("开"));
    QCOMPARE(t->item(1, 3)->checkState(), Qt::Checked);
    QCOMPARE(t->item(3, 2)->text(), QStringLiteral("3")); // the larger count of an uneven table
    // Table 4 has three frequencies but two offsets, which makes it unusable though it shows 3
    // points.
    QCOMPARE(list->tableInfo(3).iConsistent, 0);
    QCOMPARE(t->item(9, 0)->text(), QStringLiteral("10"));
    // Among the rows checked here none is on; the channel has one chosen table, and that is row 1.
    for (int row : {0, 2, 3, 4, 9}) {
        QCOMPARE(t->item(row, 3)->text(), QStringLiteral("关"));
        QCOMPARE(t->item(row, 3)->checkState(), Qt::Unchecked);
    }
    // Reading the list changes nothing on the instrument.
    for (const QString& cmd : sent())
        QVERIFY2(cmd.contains(QLatin1Char('?')), qPrintable(cmd));
}

void TstCffdoFdo::typeOneListsOneTable()
{
    const int host = m_pFx->hostOf(QStringLiteral("basic1"));
    QCOMPARE(m_pDrv->getPmHostType(host), 1);
    CTvPmFDOs* list = openList(host, m_pDrv->getChanInDriver(host, 0));
    QCOMPARE(list->tableCount(), 1);
    QVERIFY(list->list()->item(0, 1));
    // Rows past the instrument's single table stay without items.
    QVERIFY(!list->list()->item(1, 1));
    // Tables that a type 1 instrument does not have must not even be asked for.
    for (const QString& cmd : m_pFx->sim().commands(QStringLiteral("basic1")))
        QVERIFY2(!cmd.startsWith(QLatin1String("MEM:TABL2")), qPrintable(cmd));
    // Its window takes 80 points at 6 decimals.
    CTvPmFDO* w = openTable(0);
    QVERIFY(w);
    QCOMPARE(w->maxPoints(), 80);
    QCOMPARE(w->decimals(), 6);
}

void TstCffdoFdo::chosenTableUnusableIsSwitchedOff_data()
{
    QTest::addColumn<QByteArray>("chosen");
    // Table 6 was given no points in init.
    QTest::newRow("empty table") << QByteArray("TABLE6");
    QTest::newRow("uneven counts") << QByteArray("TABLE4");
}

void TstCffdoFdo::chosenTableUnusableIsSwitchedOff()
{
    QFETCH(QByteArray, chosen);
    // Chosen behind the driver's back, with the state still on from init, so the list meets an
    // unusable table that is in use.
    run("SENS2:CORR:CSET2 \"" + chosen + '"');
    // Sets the driver's copy to on as well, so that the 0 expected below proves that the list
    // changed it.
    m_pDrv->setSettsValue(ESI_MORE_CSET2_STATE, 1, m_iPeak, m_iChan2, 0);
    clearLog();
    CTvPmFDOs* list = openList();
    // Opening the list is enough to send this; the user need not act.
    QVERIFY(sent().contains(QStringLiteral("SENS2:CORR:CSET2:STAT 0")));
    QCOMPARE(run("SENS2:CORR:CSET2:STAT?"), QByteArray("0"));
    QCOMPARE(m_pDrv->getSettsValue_INT(ESI_MORE_CSET2_STATE, m_iPeak, m_iChan2, 0), 0);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(list->tableInfo(i).iEnabled, 0);
    // The correction is switched off without a message to the user.
    QVERIFY(m_pRun->boxTexts.isEmpty());
}

void TstCffdoFdo::switching()
{
    CTvPmFDOs* list = openList();
    QTableWidget* t = list->list();
    clearLog();
    // Table 3 on: table 2 goes off in the list, only table 3's commands are sent.
    t->item(2, 3)->setCheckState(Qt::Checked);
    // The slot is called after the tick has changed, as with a click, and takes the wanted state
    // from the item.
    list->slot_setFDOEnabled(2, 3);
    QCOMPARE(sent(), QStringList({"SENS2:CORR:CSET2 \"TABLE3\"", "SENS2:CORR:CSET2:STAT 1"}));
    QCOMPARE(t->item(2, 3)->text(), QStringLiteral("开"));
    QCOMPARE(t->item(1, 3)->text(), QStringLiteral("关"));
    QCOMPARE(t->item(1, 3)->checkState(), Qt::Unchecked);
    // The channel uses one table at a time. Choosing table 3 replaces table 2 on the instrument,
    // so no off command is needed and just the list has to follow.
    QCOMPARE(list->tableInfo(1).iEnabled, 0);
    QCOMPARE(m_pDrv->getSettsValue_INT(ESI_MORE_CSET2_STATE, m_iPeak, m_iChan2, 0), 1);
    // The stored table index counts from 0, so 2 is table 3.
    QCOMPARE(m_pDrv->getSettsValue_INT(ESI_MORE_CSET2_TABLE, m_iPeak, m_iChan2, 0), 2);
    QCOMPARE(run("SENS2:CORR:CSET2?;:SENS2:CORR:CSET2:STAT?"), QByteArray("\"TABLE3\";1"));
    // A click on the row that is on sends its commands again.
    clearLog();
    // The tick is still set, so this counts as switching on again: the choice and the state both
    // go out.
    list->slot_setFDOEnabled(2, 3);
    QCOMPARE(sent().size(), 2);
    // Clicks elsewhere in the row do nothing.
    clearLog();
    // Column 3 carries the state; the slot ignores the others.
    list->slot_setFDOEnabled(2, 1);
    QVERIFY(sent().isEmpty());
    // Off.
    t->item(2, 3)->setCheckState(Qt::Unchecked);
    list->slot_setFDOEnabled(2, 3);
    // Off sends the state alone and leaves table 3 as the channel's choice.
    QCOMPARE(sent(), QStringList({"SENS2:CORR:CSET2:STAT 0"}));
    QCOMPARE(t->item(2, 3)->text(), QStringLiteral("关"));
    QCOMPARE(m_pDrv->getSettsValue_INT(ESI_MORE_CSET2_STATE, m_iPeak, m_iChan2, 0), 0);
    // Unticking a table that was not on sends nothing.
    clearLog();
    // Row 4 is not the active table; sending the off command for it would switch off whichever
    // table is in use.
    list->slot_setFDOEnabled(4, 3);
    QVERIFY(sent().isEmpty());
}

void TstCffdoFdo::switchingRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("box");
    // An empty table is refused without a box, hence the empty text.
    QTest::newRow("no points") << 5 << QString();
    QTest::newRow("uneven counts") << 3 << "当前频响偏置表频率点数与偏置点数不一致，不可用！";
    // Table 5 gets the name a,b in the test; its comma separates parameters in a command.
    QTest::newRow("name that would break the command") << 4 << "当前频响偏置表名称无效，不可用！";
}

void TstCffdoFdo::switchingRefused()
{
    QFETCH(int, row);
    QFETCH(QString, box);
    // Renamed before the list opens, because the list reads the names when it is created.
    run("MEM:TABL5:DEF \"a,b\"");
    CTvPmFDOs* list = openList();
    clearLog();
    if (!box.isEmpty())
        m_pRun->then(m_pRun->box());
    list->list()->item(row, 3)->setCheckState(Qt::Checked);
    list->slot_setFDOEnabled(row, 3);
    QVERIFY(m_pRun->done());
    QCOMPARE(m_pRun->boxTexts, box.isEmpty() ? QStringList() : QStringList{box});
    // The tick the user set is taken back.
    QCOMPARE(list->list()->item(row, 3)->checkState(), Qt::Unchecked);
    // The table that was in use stays on: a refusal must not cost the channel its correction.
    QCOMPARE(list->tableInfo(1).iEnabled, 1);
    QVERIFY2(sent().isEmpty(), qPrintable(sent().join(QLatin1Char('|'))));
}

void TstCffdoFdo::keyboardToggles()
{
    CTvPmFDOs* list = openList();
    clearLog();
    list->list()->setCurrentCell(2, 3);
    // Toggles the current cell, which must be in the state column.
    QTest::keyClick(list->list(), Qt::Key_Space);
    QCOMPARE(list->list()->item(2, 3)->checkState(), Qt::Checked);
    QCOMPARE(list->tableInfo(2).iEnabled, 1);
    // The exact list shows that one key press toggles once. Handled twice, the tick would be
    // undone or the commands repeated.
    QCOMPARE(sent(), QStringList({"SENS2:CORR:CSET2 \"TABLE3\"", "SENS2:CORR:CSET2:STAT 1"}));
    clearLog();
    QTest::keyClick(list->list(), Qt::Key_Space);
    QCOMPARE(list->list()->item(2, 3)->text(), QStringLiteral("关"));
    QCOMPARE(sent(), QStringList({"SENS2:CORR:CSET2:STAT 0"}));
}

void TstCffdoFdo::tableWindowShowsInstrumentTable_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QStringList>("freqs");
    QTest::addColumn<QStringList>("gains");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("decimals");
    // In the instrument's order; 0 % held at -90 dB.
    QTest::newRow("type 4") << "peak1" << 1 << QByteArrayList() << QStringList({"3.0", "1.0", "2.0"})
                            << QStringList({"0.000", "-0.223", "-90.000"}) << 4000 << 6;
    // 1e12 % would be 100 dB and is held at 90. Nine decimals keep the single hertz of 1000000001.
    QTest::newRow("type 8 shows hertz")
        << "fine1" << 0 << QByteArrayList{"MEM:TABL1:FREQ 1000000001,1000000500", "MEM:TABL1:GAIN 1e12,100"}
        << QStringList({"1.000000001", "1.0000005"}) << QStringList({"90.000", "0.000"}) << 4000 << 9;
    // 1.5e9 Hz shows as 1.5, without trailing zeros, and 100 % as 0 dB.
    QTest::newRow("type 1") << "basic1" << 0 << QByteArrayList{"MEM:TABL1:FREQ 1.5e9", "MEM:TABL1:GAIN 100"}
                            << QStringList({"1.5"}) << QStringList({"0.000"}) << 80 << 6;
}

void TstCffdoFdo::tableWindowShowsInstrumentTable()
{
    QFETCH(QString, instrument);
    QFETCH(int, row);
    QFETCH(QByteArrayList, setup);
    QFETCH(QStringList, freqs);
    QFETCH(QStringList, gains);
    QFETCH(int, max);
    QFETCH(int, decimals);
    // Has to run before the list opens, since that is when the point counts are read.
    for (const QByteArray& cmd : setup)
        m_pFx->sim().execute(instrument, cmd);
    const int host = m_pFx->hostOf(instrument);
    // The first channel will do here: the MEM:TABL commands name no channel, so the tables belong
    // to the instrument.
    openList(host, m_pDrv->getChanInDriver(host, 0));
    CTvPmFDO* w = openTable(row);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->maxPoints(), max);
    QCOMPARE(w->decimals(), decimals);
    QVERIFY(!w->readFailed());
    QStringList shownF, shownG;
    for (int i = 0; i < freqs.size(); ++i) {
        shownF << w->table()->item(i, 0)->text();
        shownG << w->table()->item(i, 1)->text();
    }
    QCOMPARE(shownF, freqs);
    QCOMPARE(shownG, gains);
    // No item follows the last expected point, so the window shows no more than the instrument
    // holds.
    QVERIFY(!w->table()->item(freqs.size(), 0));
}

void TstCffdoFdo::enableBoxFollowsPoints()
{
    CTvPmFDOs* list = openList();
    CTvPmFDO* on = openTable(1);
    // Points are present, so the box can be used, and it starts ticked because this table is the
    // channel's choice and on.
    QVERIFY(on->enableBox()->isCheckable());
    QVERIFY(on->enableBox()->isChecked());
    QCOMPARE(on->nameEdit()->text(), QStringLiteral("Cable_A"));
    on->close();
    // Waits for the list to let go of this window, so that the next openTable cannot hand back the
    // old one.
    QTRY_VERIFY(!list->tableWindow());
    CTvPmFDO* empty = openTable(5);
    // Without points the table cannot be enabled, so the box is not even checkable.
    QVERIFY(!empty->enableBox()->isCheckable());
    m_pRun->then(CModalRunner::edit(1.0, 0.5));
    empty->slot_addTableItem();
    // The first point makes the box usable but does not tick it; enabling stays the user's
    // decision.
    QVERIFY(empty->enableBox()->isCheckable());
    QVERIFY(!empty->enableBox()->isChecked());
    // Deleting works on the current row, which has to be set first.
    empty->table()->setCurrentCell(0, 0);
    empty->slot_deleteTableItem();
    QVERIFY(!empty->enableBox()->isCheckable());
}

void TstCffdoFdo::writeTable()
{
    CTvPmFDOs* list = openList();
    CTvPmFDO* w = openTable(2);
    // 1.5 GHz goes between the table's 1 and 2 GHz, and 0 dB is written as 100 %.
    m_pRun->then(CModalRunner::edit(1.5, 0.0));
    w->slot_addTableItem();
    w->enableBox()->setChecked(true);
    // Leaves out the queries made on opening, so that the first entry is what OK sends first.
    clearLog();
    confirmTable();
    const QStringList cmds = sent();
    QVERIFY2(cmds.size() >= 4, qPrintable(cmds.join(QLatin1Char('|'))));
    // The table is complete on the instrument before it is chosen and switched on. What follows
    // these four commands is the list being read again.
    QCOMPARE(cmds.mid(0, 4).join(QLatin1Char('|')),
             QStringList({"MEM:TABL3:FREQ 1000000000,1500000000,2000000000", "MEM:TABL3:GAIN 100,100,100",
                          "SENS2:CORR:CSET2 \"TABLE3\"", "SENS2:CORR:CSET2:STAT 1"})
                 .join(QLatin1Char('|')));
    QCOMPARE(run("MEM:TABL3:FREQ?"), QByteArray("1000000000,1500000000,2000000000"));
    QCOMPARE(m_pDrv->getSettsValue_INT(ESI_MORE_CSET2_TABLE, m_iPeak, m_iChan2, 0), 2);
    // The list read again after the window went.
    QCOMPARE(list->list()->item(2, 2)->text(), QStringLiteral("3"));
    QCOMPARE(list->list()->item(2, 3)->text(), QStringLiteral("开"));
    // Table 2 gives up its place though no command was sent for it.
    QCOMPARE(list->list()->item(1, 3)->text(), QStringLiteral("关"));
}

void TstCffdoFdo::rename()
{
    CTvPmFDOs* list = openList();
    CTvPmFDO* w = openTable(1);
    // 16 characters, the longest name that is accepted; renameRefused has one of 17.
    w->nameEdit()->setText(QStringLiteral("Horn-18G_0123456"));
    // setText does not emit this signal, which in use comes when the field is left or Return is
    // pressed.
    emit w->nameEdit()->editingFinished();
    QCOMPARE(w->newName(), QByteArray("Horn-18G_0123456"));
    clearLog();
    confirmTable();
    const QStringList cmds = sent();
    QCOMPARE(cmds.value(0), QStringLiteral("MEM:TABL:MOVE \"Cable_A\",\"Horn-18G_0123456\""));
    // -1 would mean that no frequencies were written, 0 that they went out ahead of the rename.
    const int freqAt = cmds.indexOf(QRegularExpression(QStringLiteral("^MEM:TABL2:FREQ .*")));
    QVERIFY2(freqAt > 0, qPrintable(cmds.join(QLatin1Char('|'))));
    // The choice has to use the new name, because the instrument no longer knows the old one.
    QVERIFY(cmds.contains(QStringLiteral("SENS2:CORR:CSET2 \"Horn-18G_0123456\"")));
    QCOMPARE(run("MEM:TABL2:DEF?"), QByteArray("\"Horn-18G_0123456\""));
    QCOMPARE(list->list()->item(1, 1)->text(), QStringLiteral("Horn-18G_0123456"));
    QCOMPARE(list->list()->item(1, 3)->text(), QStringLiteral("开"));
}

void TstCffdoFdo::renameRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blank") << "Horn 18G";
    QTest::newRow("17 characters") << "Horn-18G_01234567";
    // A quote would end the quoted name in the command early.
    QTest::newRow("quote") << "a\"b";
    // A semicolon separates commands, so the rest of the text could be run as one of its own.
    QTest::newRow("semicolon") << "x;*RST";
    QTest::newRow("comma") << "a,b";
    // Seven characters, but three bytes each in UTF-8, thus 21 bytes.
    QTest::newRow("21 bytes") << "衰减器表一二三";
    QTest::newRow("empty") << "";
}

void TstCffdoFdo::renameRefused()
{
    QFETCH(QString, text);
    openList();
    CTvPmFDO* w = openTable(1);
    w->nameEdit()->setText(text);
    emit w->nameEdit()->editingFinished();
    // The field goes back to the former name as soon as editing ends, not at OK.
    QCOMPARE(w->nameEdit()->text(), QStringLiteral("Cable_A"));
    QCOMPARE(w->newName(), QByteArray("Cable_A"));
    clearLog();
    confirmTable();
    // Every string contains the empty one, so for the empty name the search is for a pair of
    // quotes instead.
    for (const QString& cmd : sent())
        QVERIFY2(!cmd.contains(QLatin1String("MOVE")) &&
                     !cmd.contains(text.isEmpty() ? QStringLiteral("\"\"") : text),
                 qPrintable(cmd));
    QCOMPARE(run("MEM:TABL2:DEF?"), QByteArray("\"Cable_A\""));
}

void TstCffdoFdo::clearRestoresChoice_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("choice");
    QTest::addColumn<QByteArray>("state");
    // MEM:CLE:TABL names no table and clears the one the channel has chosen. To clear another, the
    // window asks for the present choice, chooses that table, clears it and puts the former choice
    // back.
    QTest::newRow("another table chosen") << 2
                                          << QStringList({"SENS2:CORR:CSET2?", "SENS2:CORR:CSET2 \"TABLE3\"",
                                                          "MEM:CLE:TABL", "SENS2:CORR:CSET2 \"Cable_A\""})
                                          << QByteArray("\"Cable_A\"") << QByteArray("1");
    // The chosen table itself: cleared as it is, and correction goes off with it.
    QTest::newRow("the chosen table")
        << 1 << QStringList({"SENS2:CORR:CSET2?", "MEM:CLE:TABL", "SENS2:CORR:CSET2:STAT 0"})
        << QByteArray("\"Cable_A\"") << QByteArray("0");
}

void TstCffdoFdo::clearRestoresChoice()
{
    QFETCH(int, row);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, choice);
    QFETCH(QByteArray, state);
    openList();
    CTvPmFDO* w = openTable(row);
    m_pRun->then(m_pRun->box(QDialogButtonBox::Yes));
    // Empties the window alone; the instrument's table is cleared at OK, as the log taken from
    // here on shows.
    w->slot_clearTableItems();
    clearLog();
    confirmTable();
    // Just the beginning is compared, since the queries of the list being read again follow.
    QCOMPARE(sent().mid(0, commands.size()), commands);
    // The row counts from 0 and the table number from 1.
    QCOMPARE(run("MEM:TABL" + QByteArray::number(row + 1) + ":FREQ:POIN?"), QByteArray("0"));
    // The former choice is back in both cases. The state is 1 if another table was cleared and 0
    // if the active one lost its points.
    QCOMPARE(run("SENS2:CORR:CSET2?;:SENS2:CORR:CSET2:STAT?"), choice + ';' + state);
    // No other table lost its points.
    QCOMPARE(run("MEM:TABL5:FREQ:POIN?"), QByteArray("1"));
    // Left out for row 1, where Cable_A is the table that was cleared.
    if (row != 1)
        QCOMPARE(run("MEM:TABL2:FREQ:POIN?"), QByteArray("3"));
}

void TstCffdoFdo::clearAfterRenameAddressesThatTable_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QByteArray>("nameAfter");
    QTest::newRow("rename taken") << "Moved" << QByteArray("\"Moved\"");
    // The instrument refuses a name another table has; the clear must not reach that table.
    QTest::newRow("rename refused") << "TABLE5" << QByteArray("\"TABLE3\"");
}

void TstCffdoFdo::clearAfterRenameAddressesThatTable()
{
    QFETCH(QString, newName);
    QFETCH(QByteArray, nameAfter);
    openList();
    CTvPmFDO* w = openTable(2);
    w->nameEdit()->setText(newName);
    emit w->nameEdit()->editingFinished();
    m_pRun->then(m_pRun->box(QDialogButtonBox::Yes));
    w->slot_clearTableItems();
    clearLog();
    confirmTable();
    // The rename goes out first, whether or not the instrument then takes it.
    QCOMPARE(sent().value(0), QStringLiteral("MEM:TABL:MOVE \"TABLE3\",\"%1\"").arg(newName));
    QCOMPARE(run("MEM:TABL3:DEF?"), nameAfter);
    QCOMPARE(run("MEM:TABL3:FREQ:POIN?"), QByteArray("0"));
    // Table 5 keeps its one point even when its name was the one asked for, and Cable_A keeps its
    // three.
    QCOMPARE(run("MEM:TABL5:FREQ:POIN?;:MEM:TABL2:FREQ:POIN?"), QByteArray("1;3"));
    // The table to clear is chosen by the name the instrument holds after the rename. Had the
    // refused name been used, the clear would have emptied table 5.
    QVERIFY(sent().contains(QStringLiteral("SENS2:CORR:CSET2 ") + QString::fromLatin1(nameAfter)));
    QCOMPARE(run("SENS2:CORR:CSET2?;:SENS2:CORR:CSET2:STAT?"), QByteArray("\"Cable_A\";1"));
}

void TstCffdoFdo::failedReadWritesNothing_data()
{
    QTest::addColumn<QByteArray>("freqReply");
    QTest::addColumn<QByteArray>("countReply");
    QTest::addColumn<bool>("userAdds");
    // The instrument counts 3 points but lists 2, so the reply was cut short.
    QTest::newRow("cut frequency list") << QByteArray("1e9,2e9") << QByteArray("3") << false;
    // All three frequencies arrive, but without a usable count the list cannot be known to be
    // complete.
    QTest::newRow("count that is no number") << QByteArray("1e9,2e9,3e9") << QByteArray("three") << false;
    // Points the user gives after a failed read are the user's table: OK writes them.
    QTest::newRow("points added after a failed read") << QByteArray("1e9,2e9") << QByteArray("3") << true;
}

void TstCffdoFdo::failedReadWritesNothing()
{
    QFETCH(QByteArray, freqReply);
    QFETCH(QByteArray, countReply);
    QFETCH(bool, userAdds);
    // Declared before the driver and the list, so it is destroyed after them.
    CDrvTestBench bench;
    QVERIFY(bench.isReady());
    CTvPmUsbDrv drv;
    const int host = bench.addHost(drv, 4, Chans{{1, 6}}, 0);
    QVERIFY(host >= 0);
    bench.instr().setHandler([&](const QByteArray& cmd) {
        using R = CScriptedScpiServer::SReply;
        if (cmd == "SENS1:CORR:CSET2:STAT?")
            return R::line("0");
        if (cmd == "SENS1:CORR:CSET2?")
            return R::line("\"TABLE1\"");
        if (cmd.endsWith(":DEF?"))
            return R::line("\"TABLE1\"");
        // Has to come before the general POIN? case, which would otherwise answer 3 and hide the
        // bad count.
        if (cmd == "MEM:TABL1:FREQ:POIN?")
            return R::line(countReply);
        // Table 1 reports 3 points and the other tables none.
        if (cmd.endsWith(":POIN?"))
            return R::line(cmd.startsWith("MEM:TABL1:") ? "3" : "0");
        if (cmd == "MEM:TABL1:FREQ?")
            return R::line(freqReply);
        if (cmd == "MEM:TABL1:GAIN?")
            return R::line("100,100,100");
        return R::none();
    });
    CTvPmFDOs list(&drv, host, 0, nullptr);
    // A count that is no number is taken as 0.
    QCOMPARE(list.tableInfo(0).iPoints, countReply == "3" ? 3 : 0);
    // The window opens even though its table cannot be read; the failure shows inside it.
    list.slot_rowDoubleClicked(0, 0);
    CTvPmFDO* w = list.tableWindow();
    QVERIFY(w);
    QVERIFY(w->readFailed());
    // The part that did arrive is not shown, so it cannot be mistaken for the whole table.
    QVERIFY(w->frequencies().isEmpty());
    QVERIFY(!w->findChild<QLabel*>(QStringLiteral("m_pQLblState"))->isHidden());
    if (userAdds) {
        m_pRun->then(CModalRunner::edit(5.0, 0.0));
        w->slot_addTableItem();
    }
    bench.instr().clearCommands();
    // confirmTable works on m_pList, whereas this test has its own list.
    w->findChild<QPushButton*>(QStringLiteral("m_pQPbtnOk"))->click();
    QTRY_VERIFY(!list.tableWindow());
    QStringList writes;
    for (const QByteArray& cmd : bench.instr().commands())
        if (!cmd.contains('?'))
            writes << QString::fromLatin1(cmd);
    // Without user points OK sends no write, so the instrument keeps the table that could not be
    // read. With one, 5 GHz and 0 dB go out as 5000000000 and 100.
    QCOMPARE(writes,
             userAdds ? QStringList({"MEM:TABL1:FREQ 5000000000", "MEM:TABL1:GAIN 100"}) : QStringList());
}

void TstCffdoFdo::longNameReply()
{
    CDrvTestBench bench;
    QVERIFY(bench.isReady());
    CTvPmUsbDrv drv;
    const int host = bench.addHost(drv, 4, Chans{{1, 6}}, 0);
    // 60 letters between quotes, more than the name field takes.
    const QByteArray longName = "\"" + QByteArray(60, 'N') + "\"";
    bench.instr().setHandler([&](const QByteArray& cmd) {
        using R = CScriptedScpiServer::SReply;
        if (cmd == "SENS1:CORR:CSET2:STAT?")
            return R::line("1");
        if (cmd == "SENS1:CORR:CSET2?" || cmd.endsWith(":DEF?"))
            return R::line(longName);
        if (cmd.endsWith(":POIN?"))
            return R::line("2");
        return R::none();
    });
    CTvPmFDOs list(&drv, host, 0, nullptr);
    // The name is dropped altogether rather than cut, as a shortened one would address no table or
    // the wrong one.
    QCOMPARE(list.list()->item(0, 1)->text(), QString());
    // The choice and the table name came back equal and the state is 1, yet a table without a
    // usable name does not count as on.
    QCOMPARE(list.tableInfo(0).iEnabled, 0);
    m_pRun->then(m_pRun->box());
    bench.instr().clearCommands();
    list.list()->item(0, 3)->setCheckState(Qt::Checked);
    list.slot_setFDOEnabled(0, 3);
    QCOMPARE(m_pRun->boxTexts, QStringList{QStringLiteral("当前频响偏置表名称无效，不可用！")});
    // With no name to put into the choice command, nothing is sent at all.
    QVERIFY(bench.instr().commands().isEmpty());
}

void TstCffdoFdo::languageSwitch()
{
    CTvPmFDOs* list = openList();
    // Both windows stay open during the switch, so both have to renew their texts in place.
    CTvPmFDO* w = openTable(1);
    QVERIFY(vtInstallLanguage(1));
    QCoreApplication::processEvents();
    QCOMPARE(list->list()->item(1, 3)->text(), QStringLiteral("On"));
    QCOMPARE(list->list()->item(0, 3)->text(), QStringLiteral("Off"));
    QStringList headers;
    // The four headers are set by the program, so they must be renewed along with the cells.
    for (int col = 0; col < 4; ++col)
        headers << list->list()->horizontalHeaderItem(col)->text();
    QCOMPARE(headers, QStringList({"No.", "FDO Table Name", "Points", "State"}));
    QCOMPARE(list->findChild<QPushButton*>(QStringLiteral("CTvPmDialog_ok"))->text(), QStringLiteral("Edit"));
    QCOMPARE(w->enableBox()->text(), QStringLiteral("FDO Table On"));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("m_pQLblTableName"))->text(),
             QStringLiteral("FDO Table Name:"));
    // Switching back shows that the texts follow each change, not just the first.
    QVERIFY(vtInstallLanguage(0));
    QCoreApplication::processEvents();
    QCOMPARE(list->list()->item(1, 3)->text(), QStringLiteral("开"));
    QCOMPARE(w->enableBox()->text(), QStringLiteral("FDO表使能"));
}

QTEST_MAIN(TstCffdoFdo)
#include "tst_cffdo_fdo.moc"
