// The trigger-method panel against pmsim and a scripted instrument: method
// changes with their commands, a new measurement on the method already set,
// the core's write lock (held for the change, released before the signal),
// the getter and the batched refresh from every kind of reply, the
// container's channel-mode and view switches, failed changes and type 1.

#include "CTgMeSet.h"
#include "SettsTestBench.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// pmsim peak1 position 1 as type 2; pmsim avg1 position 1 as type 1; a
// scripted instrument's position 1 as type 2; a host without session.
constexpr int CHAN_PEAK = 0;
constexpr int CHAN_TYPE1 = 4;
constexpr int CHAN_SCRIPT = 12;
constexpr int CHAN_DEAD = 8;

} // namespace

// The tests share one core and one set of hosts, and build a fresh CTgMeSet per test or data row.
// A test usually fills the channel's store, binds a panel to it, acts, then compares the commands
// sent, the store, the radio button and the signal counts.
class TstSettingsTrigmeth : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    // Declared before the server and before the reference to its map: members are built in this
    // order and destroyed in reverse, so the answers outlive the server they are installed on.
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    // Assigning a new map through this reference replaces the script's replies in place, so a test
    // sets its whole set of answers in one statement.
    QMap<QByteArray, QByteArray>& m_mapReplies = m_oAnswers.mapReplies;
    // The host indices stay at -1 until initTestCase() has registered the hosts.
    int m_iHostPeak = -1;
    int m_iHostType1 = -1;
    int m_iHostScript = -1;
    int m_iHostDead = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Shows a channel from its stored settings. It must send nothing to the instrument, because
    // several tests clear the log or the spies' counts before it and then compare the complete
    // command list.
    void bind(CTgMeSet& p, int iHost, int iChan, int iType = EPCT_R312)
    {
        p.adaptToChanType(iType);
        p.showChanSetts(iHost, EPHT_R314, iChan, iType);
    }
    // Looks the button up by object name. A renamed widget gives a null pointer here, which the
    // callers dereference without a check.
    static CTvPmRadioBtn* radio(CTgMeSet& p) { return p.findChild<CTvPmRadioBtn*>("m_pRadioTrigMeth"); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHostPeak = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}}, CHAN_PEAK);
        m_iHostType1 = m_oBench.addSimHost("avg1", EPHT_R31X, {{1, EPCT_R31X}}, CHAN_TYPE1);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
        // Only the scripted queries are answered: any other one fails.
        m_oAnswers.bAnswerAll = false;
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{1, EPCT_R312}}, CHAN_SCRIPT);
        QVERIFY(m_iHostPeak >= 0 && m_iHostType1 >= 0 && m_iHostScript >= 0);
    }

    // Qt Test runs this before every test function and every data row, so no row sees the store,
    // recorder state or commands of the previous one. The script's replies are not reset; tests
    // that need them assign the whole map.
    void init()
    {
        core().setScpiRecordState(ESRS_OFF);
        for (int iChan : {CHAN_PEAK, CHAN_SCRIPT, CHAN_DEAD})
            core().resetChanSetts(iChan == CHAN_PEAK     ? m_iHostPeak
                                  : iChan == CHAN_SCRIPT ? m_iHostScript
                                                         : m_iHostDead,
                                  iChan);
        m_oBench.sim().execute("peak1", "*RST");
        // The logs are cleared last, so that whatever the resets above sent is not counted as a
        // command of the test.
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    // A choice of method: the method's commands, the store, the signals; the
    // method already set starts a new measurement unless a single one waits.
    void methodChoices_data()
    {
        // In the store strings item 19 is the method (0 free run, 1 continuous, 2 single), and
        // item 21 is the source (0 INT, 1 EXT).
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("instrument");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("methodSignals");
        QTest::addColumn<int>("initiateSignals");
        QTest::newRow("free run to continuous")
            << "19=0 21=0" << QByteArray() << 1
            << QStringList{"TRIG:SEQ1:SOUR INT", "INIT1:CONT ON", "TRAC1:STAT 1", "INIT1"} << 1 << 1 << 0;
        // The stored source decides the first command: 21=1 gives EXT here, where 21=0 gave INT in
        // the row above. Single differs from continuous by CONT OFF.
        QTest::newRow("free run to single, external source")
            << "19=0 21=1" << QByteArray() << 2
            << QStringList{"TRIG:SEQ1:SOUR EXT", "INIT1:CONT OFF", "TRAC1:STAT 1", "INIT1"} << 2 << 1 << 0;
        // Free run needs only the source and continuous initiation; no trace state and no INIT1
        // follow.
        QTest::newRow("continuous to free run")
            << "19=1" << QByteArray() << 0 << QStringList{"TRIG:SEQ1:SOUR IMM", "INIT1:CONT ON"} << 0 << 1
            << 0;
        // Stored method and choice are both 2, so no method command goes out. The panel queries
        // the instrument first, and only then sends INIT1 and emits the initiate signal instead of
        // the method signal.
        QTest::newRow("single again, data ready") << "19=2" << QByteArray("INIT1:CONT 0") << 2
                                                  << QStringList{"DIAG:SETT? 6000", "INIT1"} << 2 << 0 << 1;
        // The instrument is armed for an external trigger that never comes, so the query finds the
        // measurement still pending and neither INIT1 nor a signal follows.
        QTest::newRow("single again, still waiting")
            << "19=2" << QByteArray("TRIG:SEQ1:SOUR EXT;:INIT1:CONT 0;:INIT1") << 2
            << QStringList{"DIAG:SETT? 6000"} << 2 << 0 << 0;
    }
    void methodChoices()
    {
        QFETCH(QString, before);
        QFETCH(QByteArray, instrument);
        QFETCH(int, choice);
        QFETCH(QStringList, commands);
        QFETCH(int, method);
        QFETCH(int, methodSignals);
        QFETCH(int, initiateSignals);
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, before);
        QVERIFY(core().acquireFetchData(m_iHostPeak, 0) >= 0); // a reading to be reset
        // This puts the instrument into its state directly, past the panel and the store; the log
        // is cleared afterwards so these commands do not appear in the comparison.
        if (!instrument.isEmpty())
            m_oBench.sim().execute("peak1", instrument);
        m_oBench.clearLog();
        CTgMeSet p(&core());
        // Both spies exist before bind(), so a signal wrongly emitted while the channel is merely
        // being shown would also be counted.
        QSignalSpy methodSpy(&p, &CTgMeSet::signal_triggerMethodChanged);
        QSignalSpy initSpy(&p, &CTgMeSet::signal_initiateImmediate);
        bind(p, m_iHostPeak, CHAN_PEAK);
        QVERIFY(userSets(p, "m_pRadioTrigMeth", choice));
        QCOMPARE(m_oBench.commands("peak1"), commands);
        QCOMPARE(core().getSettsValue_INT(ESI_TRIG_METHOD, m_iHostPeak, CHAN_PEAK, 0), method);
        QCOMPARE(radio(p)->value(), method);
        QCOMPARE(methodSpy.count(), methodSignals);
        QCOMPARE(initSpy.count(), initiateSignals);
        double dReading = 9.91e37; // kept by the store when it holds no reading
        core().getPowerData(m_iHostPeak, dReading, 0, 0);
        // The limit is half of 9.91e37, so the comparison is true only if the store had no reading
        // to give. That must be the case exactly when a new measurement was initiated; a method
        // change and a still waiting single keep the old reading.
        QCOMPARE(dReading > 4.955e37, initiateSignals == 1);
        QCOMPARE(m_oBench.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
    }

    // The write lock is held while the method's commands go out, and released
    // before the change is announced.
    void writeLockAroundTheChange()
    {
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, "19=0");
        CTgMeSet p(&core());
        bind(p, m_iHostPeak, CHAN_PEAK);
        QList<bool> listReadableWhileSending;
        QList<bool> listReadableAtSignal;
        // Tries the lock without blocking, since waiting for it inside the send would deadlock
        // with the writer. A lock that was obtained is given back at once, or the panel's next
        // write lock would hang.
        const auto readable = [this] {
            if (!core().m_rwLock.tryLockForRead())
                return false;
            core().m_rwLock.unlock();
            return true;
        };
        // The recorder reports each recorded command from inside the send.
        connect(&core(), &CTvPmUsbDrv::signal_recordCommand, &p,
                [&](QString) { listReadableWhileSending << readable(); });
        // Panel, core and test share a thread, so both slots run directly inside the emit. A
        // queued call would probe the lock too late and prove nothing.
        connect(&p, &CTgMeSet::signal_triggerMethodChanged, &p,
                [&](M_INT32) { listReadableAtSignal << readable(); });
        core().setScpiRecordState(ESRS_RECORD);
        QVERIFY(userSets(p, "m_pRadioTrigMeth", 1));
        // The recorder reports one entry for the whole change, so each list holds exactly one
        // probe: locked during the send, free at the signal.
        QCOMPARE(listReadableWhileSending, QList<bool>{false});
        QCOMPARE(listReadableAtSignal, QList<bool>{true});
        QCOMPARE(core().getScpiList(), QStringList{"INIT:CONT ON"});
    }

    // The getter from every kind of reply (items 19, 20, 21).
    void getter_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("init");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("initAsked");
        const QString strBefore = "19=2 20=1 21=1";
        // IMM settles the method as free run by itself. The initiation is not asked for, and items
        // 20 and 21 keep their stored 1.
        QTest::newRow("IMM") << QByteArray("IMM") << QByteArray("1") << "19=0 20=1 21=1" << false;
        QTest::newRow("imm in lower case")
            << QByteArray("imm") << QByteArray("1") << "19=0 20=1 21=1" << false;
        QTest::newRow("EXT, ON") << QByteArray("EXT") << QByteArray("ON") << "19=1 20=1 21=1" << true;
        QTest::newRow("INT, 0") << QByteArray("INT") << QByteArray("0") << "19=2 20=0 21=0" << true;
        // An unreadable initiation is stored as -1 in item 20, yet the method becomes continuous:
        // the getter takes single only from an off state. The batched refresh decides the same
        // reply the other way.
        QTest::newRow("INT, unrecognised")
            << QByteArray("INT") << QByteArray("maybe") << "19=1 20=-1 21=0" << true;
        // BUS matches neither stored source, so item 21 keeps its 1, while OFF still sets item 20
        // to 0 and the method to single.
        QTest::newRow("BUS leaves the source")
            << QByteArray("BUS") << QByteArray("OFF") << "19=2 20=0 21=1" << true;
    }
    void getter()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, init);
        QFETCH(QString, after);
        QFETCH(bool, initAsked);
        m_mapReplies = {{"TRIG:SEQ1:SOUR?", source}, {"INIT1:CONT?", init}};
        m_oBench.setStore(m_iHostScript, CHAN_SCRIPT, "19=2 20=1 21=1");
        CTgMeSet p(&core());
        // Unlike bind(), this call queries the instrument, so the order and number of queries can
        // be checked as well as the result.
        p.loadChanSetts(m_iHostScript, EPHT_R314, CHAN_SCRIPT, EPCT_R312);
        // The parentheses keep the commas of the braced list from being taken as separate macro
        // arguments.
        QCOMPARE(m_oScript.commands(), initAsked ? (QList<QByteArray>{"TRIG:SEQ1:SOUR?", "INIT1:CONT?"})
                                                 : QList<QByteArray>{"TRIG:SEQ1:SOUR?"});
        QCOMPARE(m_oBench.diffStore(m_iHostScript, CHAN_SCRIPT, after), QString());
        QCOMPARE(radio(p)->value(), core().getSettsValue_INT(ESI_TRIG_METHOD, m_iHostScript, CHAN_SCRIPT, 0));
    }
    void getterKeepsStoreOnFailedQuery()
    {
        // The stored method differs from the 0 a reset channel has, so a getter that fell back to
        // defaults after the failed query would be noticed.
        m_oBench.setStore(m_iHostDead, CHAN_DEAD, "19=2 20=1 21=1");
        CTgMeSet p(&core());
        p.loadChanSetts(m_iHostDead, EPHT_R314, CHAN_DEAD, EPCT_R312);
        QCOMPARE(m_oBench.diffStore(m_iHostDead, CHAN_DEAD, "19=2 20=1 21=1"), QString());
    }

    // The batched refresh: the method from source and initiation, the source
    // written as read, item 20 never; no signal, no command.
    void batchedRefresh_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("after");
        // IMM is written to item 21 as -1 here, whereas the single getter leaves the stored source
        // alone.
        QTest::newRow("IMM") << "19=1 20=1 21=0" << QByteArray("IMM;1") << "19=0 20=1 21=-1";
        // Item 20 stays 0 although the instrument answered ON; the refresh uses the initiation
        // only to derive the method.
        QTest::newRow("EXT, ON with continuous stored")
            << "19=1 20=0 21=0" << QByteArray("EXT;ON") << "19=1 20=0 21=1";
        QTest::newRow("INT, 0") << "19=1 21=1" << QByteArray("INT;0") << "19=2 21=0";
        // Anything not recognised as on counts as single here, so a stored continuous changes to
        // 2.
        QTest::newRow("INT, unrecognised is single") << "19=1" << QByteArray("INT;maybe") << "19=2";
        // With one piece short nothing is stored, not even the EXT that did arrive: item 21 stays
        // 0 instead of becoming 1.
        QTest::newRow("the initiation piece missing") << "19=1 21=0" << QByteArray("EXT") << "19=1 21=0";
    }
    void batchedRefresh()
    {
        QFETCH(QString, before);
        QFETCH(QByteArray, reply);
        QFETCH(QString, after);
        // The whole batch is one message, so the map's key is the full query string and the reply
        // holds both answers joined by a semicolon.
        m_mapReplies = {{":TRIG:SEQ1:SOUR?;:INIT1:CONT?;", reply}};
        m_oBench.setStore(m_iHostScript, CHAN_SCRIPT, before);
        CTgMeSet p(&core());
        QSignalSpy methodSpy(&p, &CTgMeSet::signal_triggerMethodChanged);
        // syncSettsFromPm() takes no channel, so the panel has to be bound first.
        bind(p, m_iHostScript, CHAN_SCRIPT);
        p.syncSettsFromPm();
        QCOMPARE(m_oScript.commands(), QList<QByteArray>{":TRIG:SEQ1:SOUR?;:INIT1:CONT?;"});
        QCOMPARE(m_oBench.diffStore(m_iHostScript, CHAN_SCRIPT, after), QString());
        QCOMPARE(radio(p)->value(), core().getSettsValue_INT(ESI_TRIG_METHOD, m_iHostScript, CHAN_SCRIPT, 0));
        QCOMPARE(methodSpy.count(), 0);
    }

    // The container's switches: after a channel-mode change, and for views.
    void containerSwitches_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("method"); // -1: nothing sent
        // Item 0 is the channel mode, 1 for normal and 0 for average only. Normal mode cannot stay
        // in free run, so method 0 becomes 1.
        QTest::newRow("normal mode leaves free run") << "0=1 19=0"
                                                     << "follow" << CHAN_PEAK << 1;
        QTest::newRow("average only needs free run") << "0=0 19=2"
                                                     << "follow" << CHAN_PEAK << 0;
        // Only free run conflicts with normal mode; a stored single is left as it is and nothing
        // is sent.
        QTest::newRow("normal mode, single kept") << "0=1 19=2"
                                                  << "follow" << CHAN_PEAK << -1;
        QTest::newRow("trace view, single") << "19=2"
                                            << "continuous" << CHAN_PEAK << 1;
        QTest::newRow("trace view, continuous") << "19=1"
                                                << "continuous" << CHAN_PEAK << -1;
        QTest::newRow("CCDF view, continuous") << "19=1"
                                               << "freerun" << CHAN_PEAK << 0;
        QTest::newRow("CCDF view, free run") << "19=0"
                                             << "freerun" << CHAN_PEAK << -1;
        // The panel is bound to CHAN_PEAK, so the call for CHAN_SCRIPT is ignored, although the
        // stored single would otherwise be switched.
        QTest::newRow("another channel") << "19=2"
                                         << "continuous" << CHAN_SCRIPT << -1;
    }
    void containerSwitches()
    {
        QFETCH(QString, before);
        QFETCH(QString, operation);
        QFETCH(int, chan);
        QFETCH(int, method);
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, before);
        CTgMeSet p(&core());
        QSignalSpy methodSpy(&p, &CTgMeSet::signal_triggerMethodChanged);
        bind(p, m_iHostPeak, CHAN_PEAK);
        if (operation == "follow")
            p.followChanMode(chan);
        else if (operation == "continuous")
            p.switchToContinuous(chan);
        else
            p.switchToFreeRun(chan);
        const QStringList listLog = m_oBench.commands("peak1");
        if (method < 0) {
            QVERIFY(listLog.isEmpty());
            QCOMPARE(methodSpy.count(), 0);
        } else {
            // The first command is enough to tell the methods apart. INT is expected because the
            // rows leave the source as init() reset it; value(0) gives an empty string for an
            // empty list, so the comparison fails rather than crashes.
            QCOMPARE(listLog.value(0),
                     method == 0 ? QString("TRIG:SEQ1:SOUR IMM") : QString("TRIG:SEQ1:SOUR INT"));
            QCOMPARE(core().getSettsValue_INT(ESI_TRIG_METHOD, m_iHostPeak, CHAN_PEAK, 0), method);
            QCOMPARE(methodSpy.count(), 1);
        }
    }

    // A failed change shows the stored method again, stores and signals nothing.
    void failedChange()
    {
        CTgMeSet p(&core());
        QSignalSpy methodSpy(&p, &CTgMeSet::signal_triggerMethodChanged);
        bind(p, m_iHostDead, CHAN_DEAD);
        // userSets() succeeds because the button itself accepts the choice; the change fails only
        // when the commands cannot be sent, and the button then returns to the stored 0.
        QVERIFY(userSets(p, "m_pRadioTrigMeth", 1));
        QCOMPARE(radio(p)->value(), 0);
        QCOMPARE(core().getSettsValue_INT(ESI_TRIG_METHOD, m_iHostDead, CHAN_DEAD, 0), 0);
        QCOMPARE(methodSpy.count(), 0);
        // The panel shows CHAN_DEAD, so an outside request for another channel is refused by its
        // channel number.
        QCOMPARE(p.setTrigMethFromExt(CHAN_PEAK, 1), M_ERROR_NOT_CURRENT);
    }

    // Type 1: the panel is closed, nothing is read, the refresh sends nothing.
    void type1()
    {
        CTgMeSet p(&core());
        p.adaptToChanType(EPCT_R31X);
        QVERIFY(!p.isEnabled());
        p.loadChanSetts(m_iHostType1, EPHT_R31X, CHAN_TYPE1, EPCT_R31X);
        p.syncSettsFromPm();
        QVERIFY(m_oBench.commands("avg1").isEmpty());
        // Closing the panel is not final: the same object opens again when a channel of another
        // type is shown.
        p.adaptToChanType(EPCT_R312);
        QVERIFY(p.isEnabled());
    }
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included below
// for the test to link.
QTEST_MAIN(TstSettingsTrigmeth)
#include "tst_settings_trigmeth.moc"
