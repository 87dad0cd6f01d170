// The save/recall window against simulated instruments (pmsim) and scripted
// ones: the state file at opening, the instrument-side numbers of a save and
// the refusals, recall with and without its instruments, clearing the
// instrument-side state through the catalog, renaming, a damaged or
// unreadable state file that is set aside whole, and the language switch.
#include "CDriverFixture.h"
#include "CDrvTestBench.h"
#include "CScriptedScpiServer.h"
#include "CTvPmCore.h"
#include "CTvPmSaveRecall.h"
#include "CTvPmState.h"
#include "CTvPmSubState.h"
#include "CTvPmTitleBar.h"
#include "SupportTestUtil.h"
#include "TempWorkDir.h"
#include "TvStateEncoder.h"
#include "TvTestFiles.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtEndian>
#include <QtTest>

namespace {
// A peak power meter and two R31x instruments whose names differ only in their last letter.
const char* const kScenario = R"({
  "seed": 7, "deterministic": true,
  "instruments": [
    { "name": "peak1", "address": "127.0.0.2", "model": "R314Q", "serial": "ZKPR014001",
      "channels": [ { "position": 1, "sensor": "R312QN", "serial": "SN1", "powerDbm": -8.0 } ] },
    { "name": "r31a", "address": "127.0.0.5", "model": "R311", "serial": "ZKR31X0A",
      "channels": [ { "position": 1, "sensor": "R311", "serial": "ZKR31X0A", "powerDbm": -20.0 } ] },
    { "name": "r31b", "address": "127.0.0.6", "model": "R311", "serial": "ZKR31X0B",
      "channels": [ { "position": 1, "sensor": "R311", "serial": "ZKR31X0B", "powerDbm": -21.0 } ] }
  ]
})";

// Keys under which a state keeps an instrument's settings: model, a hyphen, then the serial number
// from the scenario above. A change to the scenario must be repeated here, or the fixture checks
// in initTestCase fail.
const QString kPeak = QStringLiteral("R314Q-ZKPR014001");
const QString kR31a = QStringLiteral("R311-ZKR31X0A");
const QString kR31b = QStringLiteral("R311-ZKR31X0B");
const QString kFile = QString::fromLatin1(CTvPmSaveRecall::STATE_FILE);
const QString kOldFile = QString::fromLatin1(CTvPmSaveRecall::OLD_STATE_FILE);

// Slots count from 0 but their default names count from 1, so index 5 is "State6". Expected names
// throughout the tests use the same k + 1.
TStateTables defaultSlots()
{
    TStateTables a;
    for (int k = 0; k < STATE_TABLE_COUNT; ++k)
        a[k].strName = QStringLiteral("State%1").arg(k + 1);
    return a;
}

// A used slot holding the given instruments under the given numbers.
SStateTable usedSlot(const QString& strName, const QList<QPair<QString, int>>& listDevices)
{
    // Apart from the number, the instrument's entry keeps its default-constructed settings. That
    // is enough for tests about numbering and missing instruments. A pair repeated in the list
    // would replace the earlier one, since the map holds one entry per name.
    SStateTable s;
    s.strName = strName;
    s.bUsed = true;
    for (const auto& d : listDevices) {
        M_S_PM_STATE st;
        st.iStateNo = d.second;
        s.stState.mapPmStates.insert(d.first, st);
    }
    return s;
}

// An older "DevCfg.dat" of ten 1,400-byte records named "Old<k>xx" (record 5
// unnamed unless allNamed); slot 1 is used and its first window shows kPeak.
QByteArray oldFileContent(bool allNamed)
{
    QByteArray content;
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        // The record starts as zeros, so a record that gets no name keeps a zero first byte and
        // reads as unnamed.
        QByteArray rec(1400, '\0');
        // "Old", one digit and "xx" are exactly the six bytes they replace. A two-digit number
        // would make the record longer than 1,400 bytes and shift the offsets below as well as the
        // later records.
        if (allNamed || k != 5)
            rec.replace(0, 6, QByteArray("Old") + QByteArray::number(k) + "xx");
        // The comparison converts to 1 or 0, so the used flag at offset 52 is set in record 1 and
        // clear in the others.
        qToLittleEndian<qint32>(k == 1, rec.data() + 52);
        qToLittleEndian<qint32>(1, rec.data() + 56);
        // The name is plain ASCII, so its 16 characters are also 16 bytes and the replacement
        // leaves the record length alone. The number 2 written at offset 92 is what
        // oldFileImported expects back as iViewType.
        rec.replace(60, kPeak.size(), kPeak.toUtf8());
        qToLittleEndian<qint32>(2, rec.data() + 92);
        content += rec;
    }
    return content;
}

// What the main window captures before the window opens: two measurement windows
// and every connected instrument's settings under number 0.
void captureState(CTvPmCore& core)
{
    // Starting from a fresh value drops what an earlier test left behind, such as the file window
    // that recallRestoresStateAndInstrument puts in subWnd[3].
    core.m_oStateNow = M_S_STATE_NOW();
    core.m_oStateNow.subWnd[0] = {true, kPeak, 1, -1, QString()};
    core.m_oStateNow.subWnd[1] = {true, kR31a, 3, 0, QString()};
    for (const int iHost : core.m_mapPmInfo.keys()) {
        // Instruments without a connection are left out, so a save neither numbers them nor sends
        // them anything.
        if (!core.checkPmIsConn(iHost))
            continue;
        // The subscript creates the entry on first use, and the reference lets the lines below
        // fill it in place.
        M_S_PM_STATE& st = core.m_oStateNow.mapPmStates[core.getPmIDN(iHost)];
        // Zero is a placeholder. A successful save replaces it with the number it sends to the
        // instrument, which saveNumbers compares with the "*SAV" lines.
        st.iStateNo = 0;
        st.bSettsSaved = true;
        st.setts = core.getWholeSetts(iHost);
    }
}
} // namespace

// Runs against one simulator and one core, connected once and shared by the tests. What keeps
// tests apart is init, which recaptures the core's state and empties the instruments, and the
// TempWorkDir that each test opens before it touches the state files, whose names are relative. A
// test that needs other behaviour from an instrument, as clearSendsOnlyCatalogNames does, builds
// its own core and server.
class TstSupportSaveRecall : public QObject
{
    Q_OBJECT
private:
    CDriverFixture m_oFix;
    CTvPmCore* m_pCore = nullptr;

    // What an instrument was sent, but for the check that it answers ("*IDN?")
    // before a save.
    QStringList commands(const char* pName)
    {
        QStringList list = m_oFix.sim().commands(QString::fromLatin1(pName));
        list.removeAll(QStringLiteral("*IDN?"));
        return list;
    }
    // Grouped by instrument rather than by time, so the list suits checks that nothing was sent
    // but says nothing about the order between instruments.
    QStringList allCommands() { return commands("peak1") + commands("r31a") + commands("r31b"); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstOpeningNamesAndWritesSlots();
    void namedFileIsNotRewritten();
    void emptyNamesGetDefaults();
    void oldFileImported_data();
    void oldFileImported();
    void damagedFileSetAside_data();
    void damagedFileSetAside();

    void saveNumbers_data();
    void saveNumbers();
    void refusedSaveShowsTheSlotAgain();
    void numbersStayDistinctAcrossClears();

    void recallRestoresStateAndInstrument();
    void recallRefusesMissingInstruments();
    void recallOfImportedState();

    void clearFreesInstrumentState();
    void clearSendsOnlyCatalogNames_data();
    void clearSendsOnlyCatalogNames();

    void renameRules_data();
    void renameRules();
    void deviceMapGreatestKeyFirst();
    void closeRejects();
    void languageSwitch();
};

void TstSupportSaveRecall::initTestCase()
{
    vtInitResources();
    // The simulator has to run before the core can connect. If a check in this function fails, Qt
    // Test skips the test functions, so they may use m_pCore without testing it for null.
    QVERIFY2(m_oFix.start(kScenario), qPrintable(m_oFix.simFixture().errorString()));
    m_pCore = m_oFix.connect<CTvPmCore>();
    QVERIFY2(m_pCore, qPrintable(m_oFix.errorString()));
    QCOMPARE(m_pCore->m_mapPmInfo.size(), 3);
    QCOMPARE(m_pCore->getPmIDN(m_oFix.hostOf("peak1")), kPeak);
    // The type matters to the numbering: saveNumbers expects slot + 1 for the peak power meter,
    // but a number from 1 to 5 for an R31x.
    QCOMPARE(m_pCore->getPmHostType(m_oFix.hostOf("r31a")), int(EPHT_R31X));
    QCOMPARE(m_pCore->getPmIDN(m_oFix.hostOf("r31b")), kR31b);
    // Host order is the order of the instruments in the configuration.
    QVERIFY(m_oFix.hostOf("peak1") < m_oFix.hostOf("r31a") && m_oFix.hostOf("r31a") < m_oFix.hostOf("r31b"));
}

void TstSupportSaveRecall::init()
{
    // Order matters here. The states left in the instruments are cleared first, "*CLS" then
    // empties the error queue of anything those clears raised, and the command log is wiped last
    // so that a test sees its own commands. Numbers 0 to 10 span the peak meter's eleven catalog
    // positions, more than the six of an R31x.
    captureState(*m_pCore);
    for (const QString& n : m_oFix.sim().instrumentNames())
        for (int i = 0; i <= 10; ++i)
            m_oFix.sim().execute(n, QByteArray("MEM:CLE STATE") + QByteArray::number(i) + ";*CLS");
    m_oFix.sim().clearCommandLog();
}

void TstSupportSaveRecall::cleanup()
{
    // Runs after failed tests too, so a languageSwitch that stops halfway cannot leave English
    // texts for tests that compare Chinese ones.
    switchLanguage(0);
}

void TstSupportSaveRecall::firstOpeningNamesAndWritesSlots()
{
    TempWorkDir dir;
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        QCOMPARE(dlg.stateTable(k).strName, QStringLiteral("State%1").arg(k + 1));
        QVERIFY(!dlg.stateTable(k).bUsed);
        QCOMPARE(dlg.statePanel()->subState(k)->name(), QStringLiteral("State%1").arg(k + 1));
        QVERIFY(!dlg.statePanel()->subState(k)->isUsed());
    }
    // Comparing bytes shows that the constructor alone wrote the file, before any save or rename,
    // and that it holds nothing but the default names.
    QCOMPARE(tvReadFile(kFile), CTvPmStateFile::encode(defaultSlots()));
    // Opening the window reads files and sends the instruments nothing.
    QVERIFY(allCommands().isEmpty());
}

void TstSupportSaveRecall::namedFileIsNotRewritten()
{
    TempWorkDir dir;
    TStateTables a = defaultSlots();
    a[3] = usedSlot("Bench A", {{kPeak, 4}});
    QCOMPARE(CTvPmStateFile::write(kFile, a), M_SUCCESS);
    // A rewrite with the same content could not be told from the bytes, so the modification time
    // serves as evidence. Thirty days back is far enough that a write during the test would show.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    {
        // The inner scope closes the file before the window opens it, so the handle is gone and
        // the time is settled when the check is made.
        QFile f(kFile);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    QCOMPARE(dlg.stateTable(3).strName, QStringLiteral("Bench A"));
    QVERIFY(dlg.statePanel()->subState(3)->isUsed());
    // Compared in whole seconds, because a file system may store less than the milliseconds
    // QDateTime carries.
    QCOMPARE(QFileInfo(kFile).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

void TstSupportSaveRecall::emptyNamesGetDefaults()
{
    TempWorkDir dir;
    TStateTables a = defaultSlots();
    // A slot without a name counts as free even when its used flag is set: this one loses the flag
    // and becomes "State3". Slot 7 is the simpler case, free and unnamed, and becomes "State8".
    a[2] = usedSlot(QString(), {{kPeak, 3}});
    a[7].strName.clear();
    QCOMPARE(CTvPmStateFile::write(kFile, a), M_SUCCESS);
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    TStateTables b;
    // Read back from disk after the opening, to show that the corrected names are written at once
    // and not just held in the window.
    QCOMPARE(CTvPmStateFile::read(kFile, b), M_SUCCESS);
    for (int k : {2, 7}) {
        QCOMPARE(dlg.stateTable(k).strName, QStringLiteral("State%1").arg(k + 1));
        QVERIFY(!dlg.stateTable(k).bUsed);
        QCOMPARE(b[k].strName, QStringLiteral("State%1").arg(k + 1));
        QVERIFY(!b[k].bUsed);
    }
}

void TstSupportSaveRecall::oldFileImported_data()
{
    QTest::addColumn<bool>("allNamed");
    QTest::newRow("every record named: the older file stays in use") << true;
    QTest::newRow("an unnamed record: the slots are written") << false;
}

void TstSupportSaveRecall::oldFileImported()
{
    QFETCH(bool, allNamed);
    TempWorkDir dir;
    const QByteArray content = oldFileContent(allNamed);
    // With no new state file present the window falls back to the older one.
    QVERIFY(tvWriteFile(kOldFile, content));
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    QCOMPARE(dlg.stateTable(1).strName, QStringLiteral("Old1xx"));
    QVERIFY(dlg.stateTable(1).bUsed);
    QCOMPARE(dlg.stateTable(1).stState.subWnd[0].strDevName, kPeak);
    QCOMPARE(dlg.stateTable(1).stState.subWnd[0].iViewType, 2);
    // Record 5 shows the two ways of counting: the file's own names use the index, "Old5xx", while
    // a supplied default uses index + 1, "State6".
    QCOMPARE(dlg.stateTable(5).strName, allNamed ? QStringLiteral("Old5xx") : QStringLiteral("State6"));
    // A state file appears just when a name had to be supplied. With ten named records nothing
    // changed, so nothing is written and the next opening would read the older file again.
    QCOMPARE(QFile::exists(kFile), !allNamed);
    QCOMPARE(tvReadFile(kOldFile), content); // never written
}

void TstSupportSaveRecall::damagedFileSetAside_data()
{
    QTest::addColumn<QByteArray>("content"); // empty with folder: a folder stands at the file's name
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("oldFile"); // a "DevCfg.dat" to fall back to
    const QByteArray good = CTvPmStateFile::encode(defaultSlots());
    QTest::newRow("short") << good.left(good.size() - 3) << false << false;
    // A file of zero length is damaged and gets set aside, unlike a file that is absent, which
    // leads to the default names without a message.
    QTest::newRow("empty") << QByteArray() << false << false;
    // The ten slots decode completely here. A reader that stopped after the last slot would accept
    // the file, so this row requires the length to match as well.
    QTest::newRow("trailing data") << good + "more" << false << false;
    QTest::newRow("short, older file present") << good.left(good.size() - 3) << false << true;
    QTest::newRow("unreadable, older file present") << QByteArray() << true << true;
    QTest::newRow("unreadable") << QByteArray() << true << false;
}

void TstSupportSaveRecall::damagedFileSetAside()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(bool, oldFile);
    TempWorkDir dir;
    // A folder by the file's name cannot be opened as a file, even by root;
    // what it holds must survive as the bytes of a damaged file do.
    if (folder) {
        QVERIFY(QDir().mkdir(kFile));
        QVERIFY(tvWriteFile(kFile + QStringLiteral("/inside"), "kept bytes"));
    } else {
        QVERIFY(tvWriteFile(kFile, content));
    }
    if (oldFile)
        QVERIFY(tvWriteFile(kOldFile, oldFileContent(false)));
    // In place before the window is built, so that no box can block the test, whether it comes
    // from the constructor or after show().
    CModalCloser boxes(QDialogButtonBox::Ok);
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    QVERIFY(!dlg.keepsDamagedFile());

    // The damaged file lies beside, whole, under the name the user is told.
    const QString aside = dlg.damagedFileSetAside();
    // The part after ".damaged-" is left open, so the test takes the full name from the window and
    // uses it for the later checks.
    QVERIFY(aside.startsWith(kFile + QStringLiteral(".damaged-")));
    // Folders are listed too, because in the "unreadable" rows the thing moved aside is itself a
    // folder.
    const QStringList entries = QDir(QStringLiteral(".")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY2(entries.contains(QFileInfo(aside).fileName()), qPrintable(entries.join(' ')));
    if (folder)
        QCOMPARE(tvReadFile(aside + QStringLiteral("/inside")), QByteArray("kept bytes"));
    else
        QCOMPARE(tvReadFile(aside), content);
    dlg.show();
    // The message comes once the window is shown, which is why the check waits for it instead of
    // looking straight after the constructor.
    QTRY_COMPARE(boxes.messages().size(), 1);
    QCOMPARE(boxes.titles(), QStringList{"错误"});
    QVERIFY(boxes.messages().first().contains("./state_list.dat"));
    QVERIFY2(boxes.messages().first().contains(aside), qPrintable(boxes.messages().first()));

    // Then as without a state file: the older file's slots (the unnamed one
    // named and the file written at once), or the default names.
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        // The condition groups as (oldFile && k != 5). With the older file, slot 4 is "Old4xx" but
        // slot 5 is "State6"; without it, slot 4 is "State5".
        const QString name = oldFile && k != 5 ? QStringLiteral("Old%1xx").arg(k) : QStringLiteral("State%1").arg(k + 1);
        QCOMPARE(dlg.stateTable(k).strName, name);
        QCOMPARE(dlg.stateTable(k).bUsed, oldFile && k == 1);
    }
    TStateTables onDisk;
    // Reading succeeds even in the folder rows, so a regular file now stands where the folder was.
    // Slot 5 is "State6" in both cases: once as the default name, once as the replacement for the
    // unnamed record.
    QCOMPARE(CTvPmStateFile::read(kFile, onDisk), M_SUCCESS);
    QCOMPARE(onDisk[5].strName, QStringLiteral("State6"));

    // Saves, clears and renames of this opening are written.
    dlg.slot_savePmState(0);
    QCOMPARE(CTvPmStateFile::read(kFile, onDisk), M_SUCCESS);
    QVERIFY(onDisk[0].bUsed);
    // Three entries, because captureState recorded the three connected instruments and a save
    // takes the captured state as a whole.
    QCOMPARE(onDisk[0].stState.mapPmStates.size(), 3);
    dlg.slot_renamePmState(2, "Renamed");
    QCOMPARE(CTvPmStateFile::read(kFile, onDisk), M_SUCCESS);
    QCOMPARE(onDisk[2].strName, QStringLiteral("Renamed"));
    // Still the one message from the opening: neither the save nor the rename raised another. The
    // checks that follow make sure these writes left the file set aside untouched.
    QCOMPARE(boxes.messages().size(), 1);
    if (folder)
        QCOMPARE(tvReadFile(aside + QStringLiteral("/inside")), QByteArray("kept bytes"));
    else
        QCOMPARE(tvReadFile(aside), content);

    // The next opening reads the new file and has nothing to tell.
    CModalCloser later(QDialogButtonBox::Ok);
    CTvPmSaveRecall next(m_pCore, nullptr);
    QVERIFY(next.damagedFileSetAside().isEmpty());
    QVERIFY(next.stateTable(0).bUsed);
    QCOMPARE(next.stateTable(2).strName, QStringLiteral("Renamed"));
}

void TstSupportSaveRecall::saveNumbers_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("r31aHeldBy");  // used slots that hold r31a, numbers 1, 2, ... in order
    QTest::addColumn<QList<int>>("r31aNumbers"); // the numbers those slots hold (empty: 1, 2, ...)
    QTest::addColumn<QStringList>("peak1");      // "*SAV" lines each instrument receives
    QTest::addColumn<QStringList>("r31a");
    QTest::addColumn<QStringList>("r31b");
    const QList<int> none;
    // The basic rule: the peak meter takes slot + 1, so slot 6 sends 7. An R31x takes the count of
    // slots that hold it plus 1, so with none held both send 1.
    QTest::newRow("slot 6, nothing held")
        << 6 << none << none << QStringList{"*SAV 7"} << QStringList{"*SAV 1"} << QStringList{"*SAV 1"};
    QTest::newRow("slot 0, nothing held")
        << 0 << none << none << QStringList{"*SAV 1"} << QStringList{"*SAV 1"} << QStringList{"*SAV 1"};
    // Two slots hold r31a under 1 and 2, so it gets 3. The count is kept per instrument: r31b is
    // in no slot and still gets 1.
    QTest::newRow("held by slots 1 and 4, save into 6")
        << 6 << QList<int>{1, 4} << none << QStringList{"*SAV 7"} << QStringList{"*SAV 3"}
        << QStringList{"*SAV 1"};
    // Slot 1 already holds number 1 for r31a, yet that number is not reused. It counts as taken
    // like the other, and the save sends 3.
    QTest::newRow("held by slots 1 and 4, save into 1")
        << 1 << QList<int>{1, 4} << none << QStringList{"*SAV 2"} << QStringList{"*SAV 3"}
        << QStringList{"*SAV 1"};
    // The last slot gives the peak meter its highest number, 10.
    QTest::newRow("held by slots 1 and 4, save into 9")
        << 9 << QList<int>{1, 4} << none << QStringList{"*SAV 10"} << QStringList{"*SAV 3"}
        << QStringList{"*SAV 1"};
    // A refusal for the second instrument in host order sends nothing to the others.
    QTest::newRow("held by five slots, save into another")
        << 8 << QList<int>{0, 2, 3, 5, 7} << none << QStringList() << QStringList() << QStringList();
    // Overwriting one of the five does not make room, since the slot's own number still counts.
    // Compare the row that saves into slot 1.
    QTest::newRow("held by five slots, save into one of them")
        << 3 << QList<int>{0, 2, 3, 5, 7} << none << QStringList() << QStringList() << QStringList();
    // After a clear the count-based number may still be another slot's.
    QTest::newRow("number 2 held, 1 freed") << 5 << QList<int>{3} << QList<int>{2} << QStringList{"*SAV 6"}
                                            << QStringList{"*SAV 1"} << QStringList{"*SAV 1"};
    // Three slots hold r31a, so count plus one would give 4, which slot 6 has. The save takes the
    // free number 3 instead.
    QTest::newRow("numbers 1, 2 and 4 held")
        << 0 << QList<int>{2, 5, 6} << QList<int>{1, 2, 4} << QStringList{"*SAV 1"} << QStringList{"*SAV 3"}
        << QStringList{"*SAV 1"};
    // Count plus one gives 3, which is free and is used although 2 is free as well. This row tells
    // the rule apart from one that takes the lowest free number.
    QTest::newRow("number 4 held by the slot saved into")
        << 6 << QList<int>{2, 6} << QList<int>{1, 4} << QStringList{"*SAV 7"} << QStringList{"*SAV 3"}
        << QStringList{"*SAV 1"};
}

void TstSupportSaveRecall::saveNumbers()
{
    QFETCH(int, slot);
    QFETCH(QList<int>, r31aHeldBy);
    QFETCH(QList<int>, r31aNumbers);
    QFETCH(QStringList, peak1);
    QFETCH(QStringList, r31a);
    QFETCH(QStringList, r31b);
    TempWorkDir dir;
    TStateTables a = defaultSlots();
    // An empty number list falls back to i + 1, so the first holder gets 1 and the second 2. Where
    // numbers are given, as in {1, 2, 4}, they are used in the order of the holders.
    for (int i = 0; i < r31aHeldBy.size(); ++i)
        a[r31aHeldBy.at(i)] =
            usedSlot(QStringLiteral("Held%1").arg(i), {{kR31a, r31aNumbers.value(i, i + 1)}});
    QCOMPARE(CTvPmStateFile::write(kFile, a), M_SUCCESS);
    const QByteArray before = tvReadFile(kFile);

    CModalCloser boxes(QDialogButtonBox::Ok);
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    // Copied after the opening and before the save, so the refusal branch can show that a refused
    // save leaves the core's captured state as it was.
    const M_S_STATE_NOW captured = m_pCore->m_oStateNow;
    dlg.slot_savePmState(slot);
    QCOMPARE(commands("peak1"), peak1);
    QCOMPARE(commands("r31a"), r31a);
    QCOMPARE(commands("r31b"), r31b);

    // An empty r31a list marks the rows that expect a refusal. In those the file, the slot and the
    // core must be unchanged: slot 8 stays free, slot 3 stays used with its old content. The early
    // return also keeps number() below from taking the first element of an empty list.
    if (r31a.isEmpty()) {
        QCOMPARE(
            boxes.messages(),
            QStringList{
                QStringLiteral("设备%1所有存储表已占用（仅支持5个存储表），请清空后重新存储！").arg(kR31a)});
        QCOMPARE(boxes.titles(), QStringList{"错误"});
        QCOMPARE(tvReadFile(kFile), before);
        QCOMPARE(dlg.stateTable(slot).bUsed, a[slot].bUsed);
        QCOMPARE(streamedState(dlg.stateTable(slot).stState), streamedState(a[slot].stState));
        QCOMPARE(streamedState(m_pCore->m_oStateNow), streamedState(captured));
        return;
    }
    QVERIFY(boxes.messages().isEmpty());
    // The numbers sent are those the state keeps, in the core and in the slot.
    const auto number = [](const QStringList& l) { return l.first().mid(5).toInt(); };
    // "*SAV " is five characters long, so the text from position 5 is the number: "*SAV 10" gives
    // 10.
    QCOMPARE(m_pCore->m_oStateNow.mapPmStates.value(kPeak).iStateNo, number(peak1));
    QCOMPARE(m_pCore->m_oStateNow.mapPmStates.value(kR31a).iStateNo, number(r31a));
    QCOMPARE(m_pCore->m_oStateNow.mapPmStates.value(kR31b).iStateNo, number(r31b));
    QVERIFY(dlg.stateTable(slot).bUsed);
    QCOMPARE(streamedState(dlg.stateTable(slot).stState), streamedState(m_pCore->m_oStateNow));
    TStateTables b;
    QCOMPARE(CTvPmStateFile::read(kFile, b), M_SUCCESS);
    // Both sides are compared in encoded form. The expected table changes just the used flag and
    // the state of the saved slot, so the check also covers that slot's name and the other nine
    // slots.
    QCOMPARE(CTvPmStateFile::encode(b), CTvPmStateFile::encode([&] {
                 TStateTables c = a;
                 c[slot].bUsed = true;
                 c[slot].stState = m_pCore->m_oStateNow;
                 return c;
             }()));
    // The instruments hold a state under each number.
    for (const char* n : {"peak1", "r31a", "r31b"}) {
        const QStringList sent = commands(n);
        const QByteArray cat = m_oFix.sim().execute(n, "MEM:STAT:CAT?");
        // Catalog parts count from 0 and the position is the state number: after "*SAV 7" the
        // eighth part reads "STATE7".
        QCOMPARE(cat.split(',').value(number(sent)), QByteArray("STATE") + QByteArray::number(number(sent)));
    }
}

void TstSupportSaveRecall::refusedSaveShowsTheSlotAgain()
{
    TempWorkDir dir;
    TStateTables a = defaultSlots();
    // r31b is last in host order, so the other two have passed their check by the time it refuses.
    // They too must have received nothing.
    for (int k : {0, 1, 2, 3, 4})
        a[k] = usedSlot(QStringLiteral("Held%1").arg(k), {{kR31b, k + 1}});
    QCOMPARE(CTvPmStateFile::write(kFile, a), M_SUCCESS);
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    // Yes answers the question whether to overwrite a used slot, so the click on row 2 goes on to
    // the refusal.
    CModalCloser boxes(QDialogButtonBox::Yes);
    // A free row asks nothing; a used one asks before overwriting.
    for (int k : {8, 2}) {
        boxes.clear();
        dlg.statePanel()->subState(k)->saveButton()->click();
        // Row 8 is free and brings up just the refusal. Row 2 is used and brings up the question
        // first, which is why the refusal is looked for in the last message.
        QCOMPARE(boxes.messages().size(), k == 8 ? 1 : 2);
        QVERIFY(boxes.messages().last().contains(kR31b));
        // The row must show the slot's real state again after the refusal: row 8 free, row 2 used.
        QCOMPARE(dlg.statePanel()->subState(k)->isUsed(), a[k].bUsed);
        QCOMPARE(dlg.stateTable(k).bUsed, a[k].bUsed);
    }
    QVERIFY(allCommands().isEmpty());
    // A refused row that shows free cannot be recalled.
    boxes.clear();
    dlg.statePanel()->subState(8)->recallButton()->click();
    // The message is the real evidence here, since a dialog that was never closed also reports
    // Rejected as its result.
    QCOMPARE(boxes.messages(), QStringList{"没有找到已保存的状态！"});
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TstSupportSaveRecall::numbersStayDistinctAcrossClears()
{
    TempWorkDir dir;
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    // Slots 0, 1, 2 save; 0 is cleared; 3 saves: r31a's numbers never repeat a held one.
    for (int k : {0, 1, 2})
        dlg.slot_savePmState(k);
    // Clearing slot 0 leaves r31a with two holders, under 2 and 3. A plain count plus one would
    // then give 3 to slot 3 as well and overwrite the state that slot 2 still refers to.
    dlg.slot_clearPmState(0);
    dlg.slot_savePmState(3);
    QList<int> held;
    for (int k = 0; k < STATE_TABLE_COUNT; ++k)
        if (dlg.stateTable(k).bUsed)
            held << dlg.stateTable(k).stState.mapPmStates.value(kR31a).iStateNo;
    // The size is checked before the set is built. Three used slots and a set of three numbers
    // together mean that no number repeats.
    QCOMPARE(held.size(), 3);
    QCOMPARE(QSet<int>(held.begin(), held.end()).size(), 3);
    // Every used slot's r31a state is still in the instrument, under its name.
    const QList<QByteArray> cat = m_oFix.sim().execute("r31a", "MEM:STAT:CAT?").split(',');
    for (int n : held)
        QCOMPARE(cat.value(n), QByteArray("STATE") + QByteArray::number(n));
}

void TstSupportSaveRecall::recallRestoresStateAndInstrument()
{
    TempWorkDir dir;
    const int iHost = m_oFix.hostOf("peak1");
    // Set in the instrument directly, so the value is part of what "*SAV" stores there. The recall
    // at the end has to bring it back from the instrument.
    m_oFix.sim().execute("peak1", "SENS1:FREQ 2.5GHz");
    captureState(*m_pCore);
    // A window that shows a file instead of an instrument: its device name is empty and its path
    // must survive the save, the file and the recall.
    m_pCore->m_oStateNow.subWnd[3] = {true, QString(), 3, 1, "PowerHistory/run.csv"};
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    dlg.slot_savePmState(4);
    const QByteArray saved = streamedState(dlg.stateTable(4).stState);

    // The set-up changes; the next opening captures the new one.
    m_oFix.sim().execute("peak1", "SENS1:FREQ 4GHz");
    // The core's state has to differ from the saved one before the recall. Otherwise the
    // comparison after it would hold even if the recall did nothing.
    captureState(*m_pCore);
    m_pCore->m_oStateNow.subWnd[0].bUsed = false;
    // A second window reads the slots from the file, so the saved state has made the whole trip to
    // disk and back.
    CTvPmSaveRecall again(m_pCore, nullptr);
    QCOMPARE(streamedState(again.stateTable(4).stState), saved);
    m_oFix.sim().clearCommandLog();
    again.statePanel()->subState(4)->recallButton()->click();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QCOMPARE(streamedState(m_pCore->m_oStateNow), saved);
    QCOMPARE(m_pCore->m_oStateNow.subWnd[3].strFilePath, QStringLiteral("PowerHistory/run.csv"));
    QVERIFY(allCommands().isEmpty()); // the window itself sends nothing at a recall

    // What the main window then sends brings the instrument's own settings back.
    m_pCore->sendPmCmd(iHost, "*RCL", m_pCore->m_oStateNow.mapPmStates.value(kPeak).iStateNo);
    // 2.5 GHz in place of 4 GHz shows that the number kept in the state, 5 for slot 4, is the one
    // the instrument stored its settings under.
    QCOMPARE(m_oFix.sim().execute("peak1", "SENS1:FREQ?"), QByteArray("2500000000"));
    QCOMPARE(m_oFix.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
}

void TstSupportSaveRecall::recallRefusesMissingInstruments()
{
    TempWorkDir dir;
    TStateTables a = defaultSlots();
    // Four instruments, entered out of order. The peak meter is connected and must not be listed.
    // The others sort by character code, where capitals precede small letters, so "r311-..." comes
    // after "Z-missing".
    a[2] = usedSlot("Gone", {{"Z-missing", 1}, {kPeak, 3}, {"A-missing", 2}, {kR31a.toLower(), 1}});
    QCOMPARE(CTvPmStateFile::write(kFile, a), M_SUCCESS);
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    const QByteArray before = streamedState(m_pCore->m_oStateNow);
    CModalCloser boxes(QDialogButtonBox::Ok);
    dlg.statePanel()->subState(2)->recallButton()->click();
    // Names compare exactly: the lower-case name is missing too. Ascending order.
    QCOMPARE(boxes.messages(),
             QStringList{QStringLiteral("存储配置中存在未连接设备:\t\t\t\n        A-missing\t\t\t\n"
                                        "        Z-missing\t\t\t\n        r311-zkr31x0a")});
    QCOMPARE(boxes.titles(), QStringList{"错误"});
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(streamedState(m_pCore->m_oStateNow), before);
    QVERIFY(allCommands().isEmpty());
}

void TstSupportSaveRecall::recallOfImportedState()
{
    TempWorkDir dir;
    // Ten records of 300 bytes, where oldFileContent uses 1,400: the importer cannot count on one
    // fixed record length. The fields used here lie at the same offsets, 52, 56 and 60.
    QByteArray content(10 * 300, '\0');
    content.replace(0, 4, "Imp0");
    qToLittleEndian<qint32>(1, content.data() + 52);
    qToLittleEndian<qint32>(1, content.data() + 56);
    content.replace(60, 4, "Nowh");
    QVERIFY(tvWriteFile(kOldFile, content));
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    // An imported slot has no instrument settings, so there is nothing to find missing and the
    // recall goes through, although its window names an instrument that is not connected.
    dlg.slot_recallPmState(0);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(m_pCore->m_oStateNow.mapPmStates.isEmpty());
    QCOMPARE(m_pCore->m_oStateNow.subWnd[0].strDevName, QStringLiteral("Nowh"));
    QVERIFY(allCommands().isEmpty());
}

void TstSupportSaveRecall::clearFreesInstrumentState()
{
    TempWorkDir dir;
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    dlg.slot_savePmState(2);
    // Slot 2 gives the peak meter number 3, while the R31x instruments start at 1. The clear below
    // must use the number kept for each of them, not the slot.
    QCOMPARE(m_oFix.sim().execute("peak1", "MEM:STAT:CAT?").split(',').value(3), QByteArray("STATE3"));
    m_oFix.sim().clearCommandLog();
    // No box closer is in place: the clear button asks nothing, and a question added later would
    // block this test.
    dlg.statePanel()->subState(2)->clearButton()->click();
    // The catalog is read first and the name found at the state's number is then cleared, so the
    // command carries the instrument's own name for the state.
    QCOMPARE(commands("peak1"), (QStringList{"MEM:STAT:CAT?", "MEM:CLE STATE3"}));
    QCOMPARE(commands("r31a"), (QStringList{"MEM:STAT:CAT?", "MEM:CLE STATE1"}));
    // Ten commas separate eleven empty positions, 0 to 10. The R31x reply has five commas and so
    // six positions, 0 to 5.
    QCOMPARE(m_oFix.sim().execute("peak1", "MEM:STAT:CAT?"), QByteArray(",,,,,,,,,,"));
    QCOMPARE(m_oFix.sim().execute("r31a", "MEM:STAT:CAT?"), QByteArray(",,,,,"));
    QVERIFY(!dlg.stateTable(2).bUsed);
    // A clear frees the slot but leaves its name.
    QCOMPARE(dlg.stateTable(2).strName, QStringLiteral("State3"));
    QCOMPARE(streamedState(dlg.stateTable(2).stState), streamedState(M_S_STATE_NOW()));
    TStateTables b;
    QCOMPARE(CTvPmStateFile::read(kFile, b), M_SUCCESS);
    QVERIFY(!b[2].bUsed && b[2].stState.mapPmStates.isEmpty());
    for (const QString& n : m_oFix.sim().instrumentNames())
        QCOMPARE(m_oFix.sim().execute(n, "SYST:ERR?"), QByteArray("0,\"No Error\""));
}

void TstSupportSaveRecall::clearSendsOnlyCatalogNames_data()
{
    QTest::addColumn<QByteArray>("catalog"); // the instrument's whole reply; empty: no reply at all
    QTest::addColumn<int>("stateNo");
    QTest::addColumn<QByteArray>("sent"); // the clear command, empty for none
    // Parts count from 0, so number 2 picks the third one.
    QTest::newRow("third part") << QByteArray("A,B,STATE2") << 2 << QByteArray("MEM:CLE STATE2");
    QTest::newRow("line feed of the last part")
        << QByteArray("A,B,STATE2\n") << 2 << QByteArray("MEM:CLE STATE2");
    QTest::newRow("blanks around") << QByteArray("A, STATE1 ,C") << 1 << QByteArray("MEM:CLE STATE1");
    // The quotes belong to the name and are sent back with it.
    QTest::newRow("quoted name") << QByteArray("x,\"my state\"") << 1 << QByteArray("MEM:CLE \"my state\"");
    // Two parts have the positions 0 and 1, so number 2 lies past the end. The row with -1 covers
    // the other side of the range. Neither may send a clear.
    QTest::newRow("fewer parts") << QByteArray("STATE0,STATE1") << 2 << QByteArray();
    QTest::newRow("negative number") << QByteArray("STATE0,STATE1") << -1 << QByteArray();
    QTest::newRow("free position") << QByteArray("A,,C") << 1 << QByteArray();
    // A semicolon separates commands in SCPI, so sending this part as it stands would also reset
    // the instrument. The next row hides the same thing behind a quote that closes early.
    QTest::newRow("a second command") << QByteArray("A,STATE1;*RST") << 1 << QByteArray();
    QTest::newRow("a quote inside") << QByteArray("A,\"x\"\";*RST\"") << 1 << QByteArray();
    QTest::newRow("control character") << QByteArray("A,ST\tATE") << 1 << QByteArray();
    QTest::newRow("no answer") << QByteArray() << 0 << QByteArray();
}

void TstSupportSaveRecall::clearSendsOnlyCatalogNames()
{
    QFETCH(QByteArray, catalog);
    QFETCH(int, stateNo);
    QFETCH(QByteArray, sent);
    TempWorkDir dir;
    CScriptedScpiServer server;
    QVERIFY(server.isListening());
    // The reply is captured by value because the server keeps the handler and calls it later.
    server.setHandler([catalog](const QByteArray& cmd) {
        // One line feed ends the reply: a second would be an empty reply of its own.
        if (cmd == "MEM:STAT:CAT?" && !catalog.isEmpty())
            return catalog.endsWith('\n') ? CScriptedScpiServer::SReply::bytes(catalog)
                                          : CScriptedScpiServer::SReply::line(catalog);
        // Asked first whether it answers at all.
        if (cmd == "*IDN?")
            return CScriptedScpiServer::SReply::line("VT,R314,SN1,1.0");
        return CScriptedScpiServer::SReply::none();
    });
    CTvPmCore core;
    CDrvTestBench bench;
    const int iHost = bench.addHost(core, server.resource(), EPHT_R314, {}, 0);
    QVERIFY(iHost >= 0);
    // Connecting may talk to the server as well. Dropping that traffic here leaves the commands of
    // the clear alone in the list.
    server.clearCommands();
    TStateTables a = defaultSlots();
    // The slot is keyed by the name the core built from the scripted answers, so the clear finds
    // the connected instrument.
    a[0] = usedSlot("One", {{core.getPmIDN(iHost), stateNo}});
    QCOMPARE(CTvPmStateFile::write(kFile, a), M_SUCCESS);
    CTvPmSaveRecall dlg(&core, nullptr);
    dlg.slot_clearPmState(0);
    // This list is the server's own and keeps the "*IDN?" that commands() filters out for the
    // simulator.
    const QList<QByteArray> expected = sent.isEmpty() ? QList<QByteArray>{"*IDN?", "MEM:STAT:CAT?"}
                                                      : QList<QByteArray>{"*IDN?", "MEM:STAT:CAT?", sent};
    QCOMPARE(server.waitForCommands(expected.size(), 3000), expected);
    // The wait can end as soon as the expected number of commands has arrived, so the whole list
    // is compared again to catch an extra one.
    QCOMPARE(server.commands(), expected);
    // The slot is emptied whatever the instrument did.
    QVERIFY(!dlg.stateTable(0).bUsed);
    QVERIFY(dlg.stateTable(0).stState.mapPmStates.isEmpty());
}

void TstSupportSaveRecall::renameRules_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("box");
    // The limit counts characters, not bytes: these 49 take 147 bytes in UTF-8 and are accepted.
    // Fifty plain letters, in the row after next, are refused.
    QTest::newRow("49 characters") << 1 << QString(49, QChar(0x6D4B)) << true << QString();
    QTest::newRow("plain") << 9 << QStringLiteral("Pulse 10 us") << true << QString();
    QTest::newRow("50 characters") << 1 << QString(50, 'x') << false << QString();
    QTest::newRow("empty") << 1 << QString() << false << QString();
    // Keeping the name is not a clash with itself: nothing is renamed and no box appears, unlike
    // the next row, where slot 4 has the name.
    QTest::newRow("its own name") << 1 << QStringLiteral("State2") << false << QString();
    QTest::newRow("another slot's name")
        << 1 << QStringLiteral("State5") << false << QStringLiteral("该状态表名称已存在，请重新命名！");
}

void TstSupportSaveRecall::renameRules()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(bool, renamed);
    QFETCH(QString, box);
    TempWorkDir dir;
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    // Taken after the opening, which writes the file, so that a later difference can come from the
    // rename alone.
    const QByteArray before = tvReadFile(kFile);
    CModalCloser boxes(QDialogButtonBox::Ok);
    // Emitted from the panel instead of calling the slot, so the connection between panel and
    // window is tested too.
    emit dlg.statePanel()->signal_renameState(slot, name);
    QCOMPARE(boxes.messages(), box.isEmpty() ? QStringList() : QStringList{box});
    const QString expected = renamed ? name : QStringLiteral("State%1").arg(slot + 1);
    QCOMPARE(dlg.stateTable(slot).strName, expected);
    // After a refusal the row must show the old name again, not the text that was typed.
    QCOMPARE(dlg.statePanel()->subState(slot)->name(), expected);
    TStateTables b;
    QCOMPARE(CTvPmStateFile::read(kFile, b), M_SUCCESS);
    QCOMPARE(b[slot].strName, expected);
    if (!renamed)
        QCOMPARE(tvReadFile(kFile), before);
}

void TstSupportSaveRecall::deviceMapGreatestKeyFirst()
{
    TempWorkDir dir;
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    dlg.slot_savePmState(0);
    const QByteArray file = tvReadFile(kFile);
    // The name is searched for in its encoded form, the way a string stands in the file. A name
    // that is not found gives -1, which the check for positions above 0 rules out.
    auto at = [&file](const QString& s) {
        Enc e;
        e.str(s);
        return file.lastIndexOf(e.b); // after the window records, which name instruments too
    };
    QVERIFY(at(kR31b) > 0 && at(kR31a) > 0 && at(kPeak) > 0);
    // Greatest key first: "R314Q-..." > "R311-...B" > "R311-...A".
    QVERIFY(at(kPeak) < at(kR31b));
    QVERIFY(at(kR31b) < at(kR31a));
}

void TstSupportSaveRecall::closeRejects()
{
    TempWorkDir dir;
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    // Queued before exec() blocks, the click is delivered by the dialog's own event loop.
    QTimer::singleShot(0, dlg.titleBar()->closeButton(), &QPushButton::click);
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
}

void TstSupportSaveRecall::languageSwitch()
{
    TempWorkDir dir;
    CTvPmSaveRecall dlg(m_pCore, nullptr);
    QCOMPARE(dlg.titleBar()->title(), QStringLiteral("存储调用窗口"));
    // The language changes while the window is open, so the existing texts have to be replaced in
    // place.
    switchLanguage(1);
    QCOMPARE(dlg.titleBar()->title(), QStringLiteral("Save and Recall"));
    QCOMPARE(dlg.statePanel()->subState(0)->recallButton()->text(), QStringLiteral("Recall"));
    CModalCloser boxes(QDialogButtonBox::Ok);
    // Slot 2 already has this name. The box is created after the switch and must use the new
    // language as well.
    dlg.slot_renamePmState(0, "State3");
    QCOMPARE(boxes.messages(), QStringList{"A state of this name already exists; choose another name!"});
    QCOMPARE(boxes.titles(), QStringList{"Warning"});
}

QTEST_MAIN(TstSupportSaveRecall)
#include "tst_support_saverecall.moc"
