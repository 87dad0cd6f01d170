// The instrument list: rows and the core's device map after a rebuild, a lost
// instrument, instruments found again under new host ids, clicks and the
// language of the row texts.
#include "CDrvTestBench.h"
#include "CNaviPane.h"
#include "CTvPmCore.h"
#include "TempWorkDir.h"
#include "VtResources.h"

#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {
// An instrument entered into the core's table without a session, under a
// display name of the test's choice.
int addPm(CTvPmCore& core, const QString& strName, bool bConnected = true)
{
    // The last argument is worked out from the table before this entry is in it: 100 for the first
    // instrument, 200 for the second. It starts at 100 again once a test has cleared the table.
    const int iHost = CDrvTestBench::addOfflineHost(core, 1, {{1, 1}}, 100 * (core.m_mapPmInfo.size() + 1));
    core.m_mapPmInfo[iHost].strName = strName;
    core.m_mapPmInfo[iHost].bConnected = bConnected;
    return iHost;
}

// The text a row is expected to show: row("B", "PM2-B", false) gives "设备B:PM2-B(断开)". The letter
// stands for the place in the list, not for the instrument, so a test passes the letter of the row
// it looks at. All three parts go into one arg() call, which leaves a percent sign inside a name
// alone.
QString row(const char* letter, const QString& strName, bool bConnected)
{
    return QString::fromUtf8("设备%1:%2(%3)")
        .arg(QLatin1String(letter), strName, QString::fromUtf8(bConnected ? "连接" : "断开"));
}
} // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so no list or core table
// carries over from one to the next.
class TstMainwndNavi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rebuildListsConnectedInHostOrder();
    void lostInstrumentKeepsItsRow();
    void clicks_data();
    void clicks();
    void mouseClickSelectsInstrument();
    void foundAgainUnderNewHostId();
    void unlistedInstrument_data();
    void unlistedInstrument();
    void selectRow();
    void rowTextsFollowLanguage();

private:
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
    std::unique_ptr<CNaviPane> m_pPane;
};

void TstMainwndNavi::initTestCase()
{
    vtInitResources();
    // As the main window registers it for the program.
    qRegisterMetaType<M_INT32>("M_INT32");
}

// The pane keeps working on the core it is given here, so the core has to exist first; the
// directory comes before both.
void TstMainwndNavi::init()
{
    m_pDir = std::make_unique<TempWorkDir>();
    m_pCore = std::make_unique<CTvPmCore>();
    m_pPane = std::make_unique<CNaviPane>(m_pCore.get(), nullptr);
}

void TstMainwndNavi::cleanup()
{
    // Taken down in the reverse order of init(), so the pane never outlives its core.
    m_pPane.reset();
    m_pCore.reset();
    m_pDir.reset();
    // A failed check leaves a test at once, possibly with the other language still installed;
    // putting it back here keeps the following tests' row texts right.
    vtInstallLanguage(0);
}

// Hosts are numbered 0 to 3 in the order added, and host 1 is not connected. It gets no row, and
// the rows behind it close up: row 1 is host 2, row 2 is host 3.
void TstMainwndNavi::rebuildListsConnectedInHostOrder()
{
    addPm(*m_pCore, "PM1-A");
    addPm(*m_pCore, "PM2-B", false);
    addPm(*m_pCore, "PM3-C");
    addPm(*m_pCore, "PM4-D");
    m_pPane->rebuildPmList();

    QCOMPARE(m_pPane->rowCount(), 3);
    QCOMPARE(m_pPane->rowText(0), row("A", "PM1-A", true));
    QCOMPARE(m_pPane->rowText(1), row("B", "PM3-C", true));
    QCOMPARE(m_pPane->rowText(2), row("C", "PM4-D", true));
    const QHash<int, int> expected{{0, 0}, {1, 2}, {2, 3}};
    QCOMPARE(m_pCore->m_hashDevNumToHost, expected);
    // The highlight and the remembered row are separate: after a rebuild nothing is highlighted,
    // yet the current row is 0.
    QVERIFY(m_pPane->findChild<QTableWidget*>()->selectedItems().isEmpty());
    QCOMPARE(m_pPane->currentRow(), 0);
    QCOMPARE(m_pPane->pmRowOf(3), 2);
    QCOMPARE(m_pPane->pmRowOf(1), -1);

    // A second rebuild starts from scratch.
    m_pCore->setPmConnState(0, false);
    // With host 0 gone as well, hosts 2 and 3 remain, so PM3-C moves up from letter B to letter A.
    m_pPane->rebuildPmList();
    QCOMPARE(m_pPane->rowCount(), 2);
    QCOMPARE(m_pPane->rowText(0), row("A", "PM3-C", true));
}

// Unlike a rebuild, updatePmState() leaves the row where it is and changes only its text and its
// entry in the device map, so the other rows keep their numbers.
void TstMainwndNavi::lostInstrumentKeepsItsRow()
{
    addPm(*m_pCore, "PM1-A");
    const int iLost = addPm(*m_pCore, "PM2-B");
    m_pPane->rebuildPmList();

    // The core's state is changed first; the pane is then told just the host id and has to find
    // the new state in the core.
    m_pCore->setPmConnState(iLost, false);
    m_pPane->updatePmState(iLost);
    QCOMPARE(m_pPane->rowCount(), 2);
    QCOMPARE(m_pPane->rowText(1), row("B", "PM2-B", false));
    // value() would give 0 for a missing key, so -1 shows that the entry is still there and marked
    // as having no host.
    QCOMPARE(m_pCore->m_hashDevNumToHost.value(1), -1);
    QVERIFY(!m_pPane->hasPm("PM2-B"));
    QVERIFY(m_pPane->hasPm("PM1-A"));
    QCOMPARE(m_pCore->connectedInstrumentCount(1), 1);

    // An instrument without a row changes nothing.
    m_pPane->updatePmState(42);
    QCOMPARE(m_pPane->rowText(0), row("A", "PM1-A", true));
}

void TstMainwndNavi::clicks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("host"); // -1: nothing emitted
    QTest::newRow("connected row") << 2 << 2;
    QTest::newRow("first row") << 0 << 0;
    QTest::newRow("disconnected row") << 1 << -1;
    QTest::newRow("row beyond the list") << 7 << -1;
}

void TstMainwndNavi::clicks()
{
    QFETCH(int, row);
    QFETCH(int, host);
    for (const char* name : {"PM1-A", "PM2-B", "PM3-C"})
        addPm(*m_pCore, name);
    m_pPane->rebuildPmList();
    // Host 1 is lost after the list was built, so row 1 exists but is disconnected. Rows run from
    // 0 to 2, which puts row 7 outside.
    m_pCore->setPmConnState(1, false);
    m_pPane->updatePmState(1);
    m_pPane->selectPmRow(0);

    // The spy is attached after selectPmRow(), so it counts signals of the click alone. Row 0 is
    // already current by then, so the "first row" case shows that choosing the current row again
    // still emits.
    QSignalSpy spy(m_pPane.get(), &CNaviPane::signal_currentPmChanged);
    m_pPane->slot_chooseCurrentPm(row, 0);
    if (host < 0) {
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_pPane->currentRow(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), host);
        QCOMPARE(m_pPane->currentRow(), row);
    }
}

// Here the click takes the whole way through the table widget instead of calling the slot, which
// also checks that the table is connected to it, and just once.
void TstMainwndNavi::mouseClickSelectsInstrument()
{
    addPm(*m_pCore, "PM1-A");
    addPm(*m_pCore, "PM2-B");
    m_pPane->rebuildPmList();
    m_pPane->resize(290, 200);
    m_pPane->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPane.get()));
    auto* pTable = m_pPane->findChild<QTableWidget*>();
    QSignalSpy spy(m_pPane.get(), &CNaviPane::signal_currentPmChanged);
    // visualItemRect() gives viewport coordinates, so the click must go to the viewport and not to
    // the table itself.
    const QRect rc = pTable->visualItemRect(pTable->item(1, 0));
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
}

// Rows are matched to the new hosts by display name. The order of the rows stays A, B, C although
// the core now holds B, A, C.
void TstMainwndNavi::foundAgainUnderNewHostId()
{
    addPm(*m_pCore, "PM1-A");
    const int iLost = addPm(*m_pCore, "PM2-B");
    addPm(*m_pCore, "PM3-C");
    m_pPane->rebuildPmList();
    m_pCore->setPmConnState(iLost, false);
    m_pPane->updatePmState(iLost);

    // A new search renumbers: the lost instrument now comes first.
    m_pCore->m_mapPmInfo.clear();
    // All three are entered as disconnected, so the connected state checked below can come only
    // from reconnectPms().
    const int iBack = addPm(*m_pCore, "PM2-B", false);
    const int iFirst = addPm(*m_pCore, "PM1-A", false);
    const int iThird = addPm(*m_pCore, "PM3-C", false);
    QVERIFY(iBack != iLost);
    m_pPane->reconnectPms(true);

    const QHash<int, int> expected{{0, iFirst}, {1, iBack}, {2, iThird}};
    QCOMPARE(m_pCore->m_hashDevNumToHost, expected);
    QCOMPARE(m_pPane->rowText(1), row("B", "PM2-B", true));
    QVERIFY(m_pCore->checkPmIsConn(iBack));
    QVERIFY(m_pPane->hasPm("PM2-B"));
    QCOMPARE(m_pPane->rowCount(), 3);
}

void TstMainwndNavi::unlistedInstrument_data()
{
    QTest::addColumn<bool>("closeUnlisted");
    QTest::newRow("closed") << true;
    QTest::newRow("left open") << false;
}

// The new instrument is connected after the list was built and so has no row. The flag decides
// whether it is disconnected or left connected; in neither case does it gain a row.
void TstMainwndNavi::unlistedInstrument()
{
    QFETCH(bool, closeUnlisted);
    addPm(*m_pCore, "PM1-A");
    m_pPane->rebuildPmList();
    const int iNew = addPm(*m_pCore, "PM9-Z");
    m_pPane->reconnectPms(closeUnlisted);
    QCOMPARE(m_pCore->checkPmIsConn(iNew), !closeUnlisted);
    QCOMPARE(m_pPane->rowCount(), 1);
    QCOMPARE(m_pPane->pmRowOf(iNew), -1);
}

void TstMainwndNavi::selectRow()
{
    for (const char* name : {"PM1-A", "PM2-B", "PM3-C"})
        addPm(*m_pCore, name);
    m_pPane->rebuildPmList();
    auto* pTable = m_pPane->findChild<QTableWidget*>();
    m_pPane->selectPmRow(2);
    QCOMPARE(m_pPane->currentRow(), 2);
    // value(0) gives a null pointer for an empty selection, so a missing highlight fails the
    // comparison instead of stopping the program.
    QCOMPARE(pTable->selectedItems().value(0), pTable->item(2, 0));
    // Row -1 takes the highlight away but leaves the remembered row at 2, which reconnectPms()
    // needs to bring the highlight back.
    m_pPane->selectPmRow(-1);
    QVERIFY(pTable->selectedItems().isEmpty());
    QCOMPARE(m_pPane->currentRow(), 2);
    // Found again: the remembered row is selected.
    m_pPane->reconnectPms(false);
    QCOMPARE(pTable->selectedItems().value(0), pTable->item(2, 0));
}

void TstMainwndNavi::rowTextsFollowLanguage()
{
    addPm(*m_pCore, "PM1-A");
    const int iLost = addPm(*m_pCore, "PM2-B");
    m_pPane->rebuildPmList();
    m_pCore->setPmConnState(iLost, false);
    m_pPane->updatePmState(iLost);

    QVERIFY(vtInstallLanguage(1));
    // The row texts are made anew from each instrument's state, so the lost one has to come out as
    // disconnected in both languages.
    m_pPane->refreshPmStates();
    QCOMPARE(m_pPane->rowText(0), QString::fromUtf8("DeviceA:PM1-A(√)"));
    QCOMPARE(m_pPane->rowText(1), QString::fromUtf8("DeviceB:PM2-B(×)"));
    vtInstallLanguage(0);
    m_pPane->refreshPmStates();
    QCOMPARE(m_pPane->rowText(1), row("B", "PM2-B", false));
}

QTEST_MAIN(TstMainwndNavi)
#include "tst_mainwnd_navi.moc"
