// The trigger panel against pmsim and a scripted instrument: user actions
// and their exact commands, refusals at the instrument's ranges, the getters
// by channel and host type, the batched refresh and its tables, the source
// chosen after a mode or method change, and which rows are open by channel
// type, host type, mode, method, source and trigger mode.

#include "CTrigSet.h"
#include "SettsTestBench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

namespace {

// pmsim peak1 positions 1 and 2 as types 2 and 3; a scripted instrument's
// positions 1 to 3 as types 2, 3 and 12; a host without session.
constexpr int CHAN_PEAK = 0;
constexpr int CHAN_PEAK_AVGONLY = 1;
// The scripted host is added with this number as its first channel, so positions 1 to 3 land on
// 12, 13 and 14. The three constants have to stay consecutive and in the order of the positions.
constexpr int CHAN_SCRIPT = 12;
constexpr int CHAN_SCRIPT_AVGONLY = 13;
constexpr int CHAN_SCRIPT_OTHER = 14;
// Besides serving the failure tests, this number stands for a channel the panel is not bound to in
// externalSetters and resetTrigSource, where passing it must have no effect.
constexpr int CHAN_DEAD = 8;

} // namespace

// Drives a real CTrigSet and compares four results of each action: the SCPI text that reached the
// instrument, the stored settings, the widgets' state and the emitted signals. Hosts are opened
// once in initTestCase and shared, so init puts store, simulator and logs back before every test
// function and every data row. Stored settings are written as "key=value" pairs. In the tables 0
// is the channel mode, 19 the trigger method, 21 the source, 22 the trigger mode, and 23 to 29 are
// level, delay, slope, position, holdoff, hysteresis and output.
class TstSettingsTrigger : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    // An alias, not a copy: assigning a row's reply here changes what m_oAnswers hands out for the
    // next batched query. It must stay declared after m_oAnswers, because members are initialised
    // in declaration order.
    QByteArray& m_baReply = m_oAnswers.baBatch;
    int m_iHostPeak = -1;
    int m_iHostScript = -1;
    int m_iHostDead = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Bound in normal mode with continuous triggering: every row open.
    void show(CTrigSet& p, int iHost, int iChan, int iType = EPCT_R312, int iHostType = EPHT_R314)
    {
        // Type first, then the stored values, then the rules for mode and method. The last step
        // reads keys 0 and 19 from the store, so a test has to fill the store before calling show.
        // Binding this way sends nothing to the instrument, which is why the expected command
        // lists hold just the action's own commands.
        p.adaptToChanType(iType);
        p.showChanSetts(iHost, iHostType, iChan, iType);
        p.adaptToChanMode(core().getSettsValue_INT(ESI_CHAN_DET_MODE, iHost, iChan, 0),
                          core().getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0));
    }
    // Looks the widget up by Qt object name and type. A name that fits nothing yields null, and
    // the callers use the result directly, so these strings must match the names set in the panel.
    template <class T> static T* child(CTrigSet& p, const char* pszName) { return p.findChild<T*>(pszName); }
    // isEnabled is also false when a parent is disabled, so a closed panel makes each of its rows
    // read as closed.
    static bool open(CTrigSet& p, const char* pszName) { return child<QWidget>(p, pszName)->isEnabled(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHostPeak = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R313}}, CHAN_PEAK);
        // Commands to this host fail, which gives the tests a way into the panel's error paths
        // without disturbing the simulator.
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(
            m_oScript, EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R313}, {3, EPCT_R331}}, CHAN_SCRIPT);
        QVERIFY(m_iHostPeak >= 0 && m_iHostScript >= 0);
    }

    void init()
    {
        // resetTrigSource switches recording on and leaves it on, so it is turned off here for
        // whatever runs next.
        core().setScpiRecordState(ESRS_OFF);
        for (int iChan : {CHAN_PEAK, CHAN_PEAK_AVGONLY})
            core().resetChanSetts(m_iHostPeak, iChan);
        for (int iChan : {CHAN_SCRIPT, CHAN_SCRIPT_AVGONLY, CHAN_SCRIPT_OTHER})
            core().resetChanSetts(m_iHostScript, iChan);
        core().resetChanSetts(m_iHostDead, CHAN_DEAD);
        // Normal channel mode with triggering on: the state in which all rows can be open. Rows of
        // userActions add their own pairs on top of this and rely on it.
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, "0=1 19=1");
        // The simulated instrument lives as long as the test program, so settings made by an
        // earlier row would otherwise show up in the getters' replies.
        m_oBench.sim().execute("peak1", "*RST");
        // The logs are emptied last, so that a test compares against the commands it caused
        // itself.
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    void userActions_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("sourceSignals");
        QTest::newRow("source external")
            << ""
            << "m_pRadioSource" << 1.0 << QStringList{"TRIG:SEQ1:SOUR EXT"} << "21=1" << 1;
        QTest::newRow("source internal")
            << "21=1"
            << "m_pRadioSource" << 0.0 << QStringList{"TRIG:SEQ1:SOUR INT"} << "21=0" << 1;
        // The list index and the instrument's number run in opposite directions: index 0 is sent
        // as MODE 2, index 1 as MODE 1 and index 2 as MODE 0. Auto level sends no level after it,
        // while the other two modes do.
        QTest::newRow("mode auto level") << "22=1"
                                         << "m_pCmbMode" << 0.0 << QStringList{"TRIG1:MODE 2"} << "22=0" << 0;
        // The stored level -10 follows the mode command, so the instrument works with the level
        // the panel shows once the mode uses it.
        QTest::newRow("mode normal sends the level again")
            << "23=-10"
            << "m_pCmbMode" << 1.0 << QStringList{"TRIG1:MODE 1", "TRIG:SEQ1:LEV -10"} << "22=1" << 0;
        QTest::newRow("mode auto") << ""
                                   << "m_pCmbMode" << 2.0 << QStringList{"TRIG1:MODE 0", "TRIG:SEQ1:LEV 0"}
                                   << "22=2" << 0;
        QTest::newRow("level") << "22=1"
                               << "m_pSpinLevel" << -10.0 << QStringList{"TRIG:SEQ1:LEV -10"} << "23=-10"
                               << 0;
        QTest::newRow("level at the minimum")
            << "22=1"
            << "m_pSpinLevel" << -40.0 << QStringList{"TRIG:SEQ1:LEV -40"} << "23=-40" << 0;
        // A refused value leaves no trace: no command goes out and the store keeps 0. Together
        // with the row at -40, which is accepted, this pins the limits as inclusive at the lower
        // end.
        QTest::newRow("level above the maximum") << "22=1"
                                                 << "m_pSpinLevel" << 25.0 << QStringList() << "23=0" << 0;
        QTest::newRow("delay") << ""
                               << "m_pSpinDelay" << 0.002 << QStringList{"TRIG:SEQ1:DEL 0.002"} << "24=0.002"
                               << 0;
        QTest::newRow("slope falling")
            << ""
            << "m_pRadioSlope" << 1.0 << QStringList{"TRIG:SEQ1:SLOP NEG"} << "25=1" << 0;
        QTest::newRow("position right")
            << ""
            << "m_pRadioPosition" << 2.0 << QStringList{"TRIG:SEQ1:POS 2"} << "26=2" << 0;
        QTest::newRow("holdoff") << ""
                                 << "m_pSpinHoldoff" << 0.001 << QStringList{"TRIG:SEQ1:HOLD 0.001"}
                                 << "27=0.001" << 0;
        QTest::newRow("holdoff at the maximum")
            << ""
            << "m_pSpinHoldoff" << 0.4 << QStringList{"TRIG:SEQ1:HOLD 0.4"} << "27=0.4" << 0;
        QTest::newRow("hysteresis") << ""
                                    << "m_pSpinHysteresis" << 1.5 << QStringList{"TRIG:SEQ1:HYST 1.5"}
                                    << "28=1.5" << 0;
        QTest::newRow("hysteresis below the minimum")
            << ""
            << "m_pSpinHysteresis" << -0.5 << QStringList() << "28=0" << 0;
        QTest::newRow("output") << ""
                                << "m_pChkOutput" << 1.0 << QStringList{"OUTP:TRIG1 1"} << "29=1" << 0;
    }
    void userActions()
    {
        QFETCH(QString, before);
        QFETCH(QString, widget);
        QFETCH(double, value);
        QFETCH(QStringList, commands);
        QFETCH(QString, after);
        QFETCH(int, sourceSignals);
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, before);
        CTrigSet p(&core());
        // The spy is attached before the panel is bound, so a signal emitted by merely showing the
        // channel would be counted too and break the rows that expect 0.
        QSignalSpy spy(&p, &CTrigSet::signal_triggerSourceChanged);
        show(p, m_iHostPeak, CHAN_PEAK);
        // True means the widget could be operated, not that the value was accepted: the row with
        // level 25 passes here as well and is judged by its empty command list.
        QVERIFY(userSets(p, widget, value));
        QCOMPARE(m_oBench.commands("peak1"), commands);
        QCOMPARE(m_oBench.diffStore(m_iHostPeak, CHAN_PEAK, after), QString());
        QCOMPARE(spy.count(), sourceSignals);
        // An empty error queue shows that the simulator understood the exact spelling of what was
        // sent, which comparing the text alone would not prove.
        QCOMPARE(m_oBench.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
        // Mode and level follow source and trigger mode.
        const int iSource = core().getSettsValue_INT(ESI_TRIG_SOURCE, m_iHostPeak, CHAN_PEAK, 0);
        const int iMode = core().getSettsValue_INT(ESI_TRIG_MODE, m_iHostPeak, CHAN_PEAK, 0);
        // Source 0 is internal. After "source external" both rows are closed. After "mode auto
        // level" the mode row stays open and the level row closes, since 22 is then 0.
        QCOMPARE(open(p, "m_pCmbMode"), iSource == 0);
        QCOMPARE(open(p, "m_pSpinLevel"), iSource == 0 && iMode != 0);
    }

    // External setters: only for the bound channel; a value through the field.
    void externalSetters()
    {
        CTrigSet p(&core());
        show(p, m_iHostPeak, CHAN_PEAK);
        // Neither 8 nor -1 is the bound channel, so both calls are turned down before anything is
        // sent, as the empty command list confirms.
        QCOMPARE(p.setTrigLevelFromExt(CHAN_DEAD, -5), M_ERROR_NOT_CURRENT);
        QCOMPARE(p.setTrigOutEnFromExt(-1, 1), M_ERROR_NOT_CURRENT);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        QCOMPARE(p.setTrigModeFromExt(CHAN_PEAK, 1), 0);
        QCOMPARE(p.setTrigPstFromExt(CHAN_PEAK, 1), 0);
        QCOMPARE(p.setTrigEdgeFromExt(CHAN_PEAK, 1), 0);
        // 30 is above the range. The field must go back to 0 rather than keep the refused number
        // or clamp it to the maximum, and no LEV 30 may appear in the list below.
        QCOMPARE(p.setTrigLevelFromExt(CHAN_PEAK, 30), M_ERROR_OUT_OF_RANGE);
        QCOMPARE(child<CTvPmDBLSpin>(p, "m_pSpinLevel")->value(), 0.0);
        QCOMPARE(p.setTrigSourceFromExt(CHAN_PEAK, 1), 0);
        // Four accepted calls give five commands, because the change to mode 1 brings the level
        // with it. The order is that of the calls.
        QCOMPARE(m_oBench.commands("peak1"),
                 (QStringList{"TRIG1:MODE 1", "TRIG:SEQ1:LEV 0", "TRIG:SEQ1:POS 1", "TRIG:SEQ1:SLOP NEG",
                              "TRIG:SEQ1:SOUR EXT"}));
    }

    // The getters by channel type and host type.
    void getters_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QByteArray>("instrument");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("stored");
        // The five settings written to the simulator first differ from its reset state, so a
        // getter that skipped its query would be noticed. MODE 0 comes back as index 2, NEG as 1
        // and ON as 1.
        QTest::newRow("trace channel")
            << CHAN_PEAK << int(EPHT_R314)
            << QByteArray(
                   "TRIG1:MODE 0;:TRIG:SEQ1:LEV -12;:TRIG:SEQ1:SLOP NEG;:TRIG:SEQ1:POS 1;:OUTP:TRIG1 ON")
            << QStringList{"TRIG1:MODE?",    "TRIG:SEQ1:LEV?",  "TRIG:SEQ1:DEL?",  "TRIG:SEQ1:SLOP?",
                           "TRIG:SEQ1:POS?", "TRIG:SEQ1:HOLD?", "TRIG:SEQ1:HYST?", "OUTP:TRIG1?"}
            << "22=2 23=-12 24=0 25=1 26=1 27=1e-6 28=0 29=1";
        // The host itself was added as another type. The panel goes by the host type passed to
        // loadChanSetts, so the same simulator serves this row.
        QTest::newRow("trace channel, host type 17: no position")
            << CHAN_PEAK << int(EPHT_N140Q) << QByteArray()
            << QStringList{"TRIG1:MODE?",     "TRIG:SEQ1:LEV?",  "TRIG:SEQ1:DEL?", "TRIG:SEQ1:SLOP?",
                           "TRIG:SEQ1:HOLD?", "TRIG:SEQ1:HYST?", "OUTP:TRIG1?"}
            << "22=0 29=0";
        // The channel sits at position 2, hence SEQ2. Just delay and slope are asked here, and the
        // mode list stays at the stored 0.
        QTest::newRow("average-only channel")
            << CHAN_PEAK_AVGONLY << int(EPHT_R314) << QByteArray()
            << QStringList{"TRIG:SEQ2:DEL?", "TRIG:SEQ2:SLOP?"} << "24=0 25=0";
    }
    void getters()
    {
        QFETCH(int, chan);
        QFETCH(int, hostType);
        QFETCH(QByteArray, instrument);
        QFETCH(QStringList, log);
        QFETCH(QString, stored);
        if (!instrument.isEmpty())
            m_oBench.sim().execute("peak1", instrument);
        CTrigSet p(&core());
        const int iType = chan == CHAN_PEAK ? EPCT_R312 : EPCT_R313;
        p.adaptToChanType(iType);
        // Unlike showChanSetts, this call queries the instrument and writes the replies to the
        // store. The source is not among the queries, so key 21 keeps its stored value.
        p.loadChanSetts(m_iHostPeak, hostType, chan, iType);
        QCOMPARE(m_oBench.commands("peak1"), log);
        QCOMPARE(m_oBench.diffStore(m_iHostPeak, chan, stored), QString());
        QCOMPARE(child<QComboBox>(p, "m_pCmbMode")->currentIndex(),
                 core().getSettsValue_INT(ESI_TRIG_MODE, m_iHostPeak, chan, 0));
    }
    // A failed mode query keeps the stored mode.
    void getterKeepsModeOnFailedQuery()
    {
        // The mode is 1 because a failed reply read as the number 0 would turn into index 2, and
        // the change would be visible.
        m_oBench.setStore(m_iHostDead, CHAN_DEAD, "22=1");
        CTrigSet p(&core());
        p.loadChanSetts(m_iHostDead, EPHT_R314, CHAN_DEAD, EPCT_R312);
        QCOMPARE(m_oBench.diffStore(m_iHostDead, CHAN_DEAD, "22=1"), QString());
    }

    // The batched refresh: its query by channel and host type, the replies
    // by kind, and the source buttons following the stored source.
    void batchedRefresh_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("later");    // stored after the panel showed the channel
        QTest::addColumn<QByteArray>("query"); // empty: nothing sent
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("sourceSignals");
        // The position query is appended behind these seven, so leaving it out for some host types
        // does not shift the other replies. The order differs from the single getters, where
        // position comes before holdoff.
        const QByteArray baTrace =
            ":TRIG1:MODE?;:TRIG:SEQ1:LEV?;:TRIG:SEQ1:DEL?;:TRIG:SEQ1:SLOP?;:TRIG:SEQ1:HOLD?;"
            ":TRIG:SEQ1:HYST?;:OUTP:TRIG1?;";
        QTest::newRow("trace channel, as stored")
            << CHAN_SCRIPT << int(EPHT_R314) << "19=1 0=1"
            << "" << baTrace + ":TRIG:SEQ1:POS?;" << QByteArray("2;0;0;POS;1e-6;0;0;0")
            << "22=0 23=0 24=0 25=0 26=0 27=1e-6 28=0 29=0" << 0;
        // The pieces are matched by place: 0 becomes mode index 2, then -12, 0.002, NEG as 1,
        // 0.001, 1.5, ON as 1, and finally position 2.
        QTest::newRow("trace channel, all differ")
            << CHAN_SCRIPT << int(EPHT_R314) << "19=1 0=1"
            << "" << baTrace + ":TRIG:SEQ1:POS?;" << QByteArray("0;-12;0.002;NEG;0.001;1.5;ON;2")
            << "22=2 23=-12 24=0.002 25=1 26=2 27=0.001 28=1.5 29=1" << 0;
        QTest::newRow("output 1 reads as on")
            << CHAN_SCRIPT << int(EPHT_R314) << "19=1 0=1"
            << "" << baTrace + ":TRIG:SEQ1:POS?;" << QByteArray("2;0;0;POS;1e-6;0;1;0") << "29=1" << 0;
        // Starts with the output stored as on, so that reading OFF has to change something.
        QTest::newRow("output OFF reads as off")
            << CHAN_SCRIPT << int(EPHT_R314) << "19=1 0=1 29=1"
            << "" << baTrace + ":TRIG:SEQ1:POS?;" << QByteArray("2;0;0;POS;1e-6;0;OFF;0") << "29=0" << 0;
        // Position 1 is stored beforehand and must survive a refresh whose reply has no piece for
        // it.
        QTest::newRow("host type 7 is not asked the position")
            << CHAN_SCRIPT << int(EPHT_R304) << "19=1 0=1 26=1"
            << "" << baTrace << QByteArray("2;0;0;POS;1e-6;0;0") << "26=1" << 0;
        QTest::newRow("average-only channel")
            << CHAN_SCRIPT_AVGONLY << int(EPHT_R314) << "19=1"
            << "" << QByteArray(":TRIG:SEQ2:DEL?;:TRIG:SEQ2:SLOP?;:TRIG:SEQ2:POS?;")
            << QByteArray("0.001;NEG;1") << "24=0.001 25=1 26=1" << 0;
        QTest::newRow("other channel types are not asked") << CHAN_SCRIPT_OTHER << int(EPHT_R314) << "19=1"
                                                           << "" << QByteArray() << QByteArray() << "" << 0;
        // The panel is shown with source 0 and the store then changes to 1. The first refresh
        // moves the buttons and signals, the second finds them in agreement, which makes one
        // signal.
        QTest::newRow("source buttons follow the stored source")
            << CHAN_SCRIPT << int(EPHT_R314) << "19=1 0=1"
            << "21=1" << baTrace + ":TRIG:SEQ1:POS?;" << QByteArray("2;0;0;POS;1e-6;0;0;0") << "21=1" << 1;
        // In free run the buttons show -1 while the store holds 0. The two still differ after a
        // refresh, so both refreshes signal.
        QTest::newRow("free run announces the source on every refresh")
            << CHAN_SCRIPT << int(EPHT_R314) << "19=0 0=1 21=0"
            << "" << baTrace + ":TRIG:SEQ1:POS?;" << QByteArray("2;0;0;POS;1e-6;0;0;0") << "21=0" << 2;
        // Seven pieces answer eight queries. The reply is dropped as a whole: even the mode, level
        // and output pieces that did arrive are not stored.
        QTest::newRow("a piece missing")
            << CHAN_SCRIPT << int(EPHT_R314) << "19=1 0=1"
            << "" << baTrace + ":TRIG:SEQ1:POS?;" << QByteArray("0;-12;0.002;NEG;0.001;1.5;ON")
            << "22=0 23=0 29=0" << 0;
    }
    void batchedRefresh()
    {
        QFETCH(int, chan);
        QFETCH(int, hostType);
        QFETCH(QString, before);
        QFETCH(QString, later);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, reply);
        QFETCH(QString, after);
        QFETCH(int, sourceSignals);
        m_oBench.setStore(m_iHostScript, chan, before);
        m_baReply = reply;
        const int iType = chan == CHAN_SCRIPT           ? EPCT_R312
                          : chan == CHAN_SCRIPT_AVGONLY ? EPCT_R313
                                                        : EPCT_R331;
        CTrigSet p(&core());
        QSignalSpy spy(&p, &CTrigSet::signal_triggerSourceChanged);
        show(p, m_iHostScript, chan, iType, hostType);
        m_oBench.setStore(m_iHostScript, chan, later);
        // Two refreshes in a row tell what happens once, on a change, from what happens on each
        // refresh. That is why the query is expected twice.
        p.syncSettsFromPm();
        p.syncSettsFromPm();
        const QList<QByteArray> listSent =
            query.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{query, query};
        QCOMPARE(m_oScript.commands(), listSent);
        QCOMPARE(m_oBench.diffStore(m_iHostScript, chan, after), QString());
        QCOMPARE(spy.count(), sourceSignals);
        const int iMethod = core().getSettsValue_INT(ESI_TRIG_METHOD, m_iHostScript, chan, 0);
        const int iSource = core().getSettsValue_INT(ESI_TRIG_SOURCE, m_iHostScript, chan, 0);
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRadioSource")->value(), iMethod == 0 ? -1 : iSource);
        QCOMPARE(child<QCheckBox>(p, "m_pChkOutput")->isChecked(),
                 core().getSettsValue_INT(ESI_TRIG_OUTPUT, m_iHostScript, chan, 0) != 0);
    }

    // The source after a change of channel mode or trigger method: none in
    // free run, external for average only, internal otherwise; chosen as the
    // user would choose it (record mark, command, store, signal).
    void resetTrigSource_data()
    {
        QTest::addColumn<QString>("before"); // stored before the panel shows the channel
        QTest::addColumn<QString>("later");  // the change of mode or method
        QTest::addColumn<int>("chan");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("sourceSignals");
        // The stored source is internal, but average only needs the external one, so the change of
        // mode alone brings the command, the button and the signal.
        QTest::newRow("average only") << "0=1 19=1 21=0"
                                      << "0=0" << CHAN_PEAK << QStringList{"TRIG:SEQ1:SOUR EXT"} << 1 << 1;
        QTest::newRow("normal after external")
            << "0=0 19=2 21=1"
            << "0=1" << CHAN_PEAK << QStringList{"TRIG:SEQ1:SOUR INT"} << 0 << 1;
        QTest::newRow("already internal") << "0=1 19=1 21=0"
                                          << "" << CHAN_PEAK << QStringList() << 0 << 0;
        // No source applies in free run, so the buttons go to -1 with neither a command nor a
        // signal, and the mode and level rows close.
        QTest::newRow("free run clears the choice") << "0=1 19=1 21=0"
                                                    << "19=0" << CHAN_PEAK << QStringList() << -1 << 0;
        QTest::newRow("another channel") << "0=1 19=1 21=0"
                                         << "0=0" << CHAN_DEAD << QStringList() << 0 << 0;
    }
    void resetTrigSource()
    {
        QFETCH(QString, before);
        QFETCH(QString, later);
        QFETCH(int, chan);
        QFETCH(QStringList, commands);
        QFETCH(int, shown);
        QFETCH(int, sourceSignals);
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, before);
        CTrigSet p(&core());
        show(p, m_iHostPeak, CHAN_PEAK);
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, later);
        // Recording starts after the panel is shown and the store is changed, so the list holds
        // just what resetTrigSource causes.
        core().setScpiRecordState(ESRS_RECORD);
        QSignalSpy spy(&p, &CTrigSet::signal_triggerSourceChanged);
        p.resetTrigSource(chan);
        QCOMPARE(m_oBench.commands("peak1"), commands);
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRadioSource")->value(), shown);
        QCOMPARE(spy.count(), sourceSignals);
        QStringList listRecorded;
        // The recorded form carries no channel number: "TRIG:SEQ1:SOUR EXT" is recorded as
        // "TRIG:SEQ:SOUR EXT". Removing each "1" works because these commands contain no other
        // one. The copy is needed since remove changes the string in place.
        for (const QString& s : commands)
            listRecorded << QString(s).remove("1");
        QCOMPARE(core().getScpiList(), listRecorded);
        if (shown == -1) {
            QVERIFY(!open(p, "m_pCmbMode"));
            QVERIFY(!open(p, "m_pSpinLevel"));
        }
    }

    // Which rows are open: by channel mode and trigger method, channel and
    // host type, the user-rights flag, the stored source and trigger mode.
    void rows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("hostType");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<QString>("stored"); // channel mode, method, source, trigger mode
        QTest::addColumn<QString>("open");   // source mode level delay slope holdoff position hysteresis
        // One digit per row of the panel, 1 for open. Here "00011100" opens delay, slope and
        // holdoff, the fourth to sixth.
        QTest::newRow("free run, normal") << int(EPCT_R312) << int(EPHT_R314) << false << "0=1 19=0 21=0 22=1"
                                          << "00011100";
        QTest::newRow("free run, average only")
            << int(EPCT_R312) << int(EPHT_R314) << false << "0=0 19=0 21=0 22=1"
            << "00000000";
        QTest::newRow("triggered, average only")
            << int(EPCT_R312) << int(EPHT_R314) << false << "0=0 19=1 21=0 22=1"
            << "00011100";
        QTest::newRow("triggered, average only, type 3")
            << int(EPCT_R313) << int(EPHT_R314) << false << "0=0 19=1 21=0 22=1"
            << "00011000";
        QTest::newRow("triggered, normal")
            << int(EPCT_R312) << int(EPHT_R314) << false << "0=1 19=2 21=0 22=1"
            << "11111111";
        QTest::newRow("triggered, normal, auto level")
            << int(EPCT_R312) << int(EPHT_R314) << false << "0=1 19=1 21=0 22=0"
            << "11011111";
        QTest::newRow("triggered, normal, external")
            << int(EPCT_R312) << int(EPHT_R314) << false << "0=1 19=1 21=1 22=1"
            << "10011111";
        // Type 7 closes mode, level, position and hysteresis, although the stored mode, method and
        // source would open them. The next row shows that the user-rights flag lifts exactly these
        // four.
        QTest::newRow("type 7") << int(EPCT_R304) << int(EPHT_R304) << false << "0=1 19=1 21=0 22=1"
                                << "10011100";
        QTest::newRow("type 7 with user rights")
            << int(EPCT_R304) << int(EPHT_R304) << true << "0=1 19=1 21=0 22=1"
            << "11111111";
        QTest::newRow("host type 17") << int(EPCT_R312) << int(EPHT_N140Q) << false << "0=1 19=1 21=0 22=1"
                                      << "11111101";
    }
    void rows()
    {
        QFETCH(int, type);
        QFETCH(int, hostType);
        QFETCH(bool, authority);
        QFETCH(QString, stored);
        QFETCH(QString, open);
        // The flag is global and must be set before the panel is built and bound, as that is when
        // the panel takes it into account.
        g_bAuthority = authority;
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, stored);
        CTrigSet p(&core());
        show(p, m_iHostPeak, CHAN_PEAK, type, hostType);
        // Put back before the first check, because a failing QVERIFY2 leaves the function at once
        // and would carry the flag into later tests.
        g_bAuthority = false;
        const char* const names[8][2] = {
            {"m_pQLblSource", "m_pRadioSource"},     {"m_pQLblMode", "m_pCmbMode"},
            {"m_pQLblLevel", "m_pSpinLevel"},        {"m_pQLblDelay", "m_pSpinDelay"},
            {"m_pQLblSlope", "m_pRadioSlope"},       {"m_pQLblHoldoff", "m_pSpinHoldoff"},
            {"m_pQLblPosition", "m_pRadioPosition"}, {"m_pQLblHysteresis", "m_pSpinHysteresis"}};
        for (int i = 0; i < 8; ++i) {
            const bool bOpen = open.at(i) == '1';
            // QFETCH has declared a local string called open, which hides the helper of the same
            // name, hence this->. Label and input are checked separately so that a row cannot be
            // half open.
            QVERIFY2(this->open(p, names[i][0]) == bOpen, names[i][0]);
            QVERIFY2(this->open(p, names[i][1]) == bOpen, names[i][1]);
        }
    }

    // Type 1 closes the panel; the average-only types have no trigger output,
    // and a later type gets it back.
    void channelTypes()
    {
        CTrigSet p(&core());
        p.adaptToChanType(EPCT_R31X);
        QVERIFY(!p.isEnabled());
        p.adaptToChanType(EPCT_R313);
        QVERIFY(p.isEnabled());
        // The panel itself was found enabled just above, so this closed state belongs to the
        // output switch alone.
        QVERIFY(!open(p, "m_pChkOutput"));
        p.adaptToChanType(EPCT_R312);
        QVERIFY(open(p, "m_pChkOutput"));
        // A new panel has only the output switch open.
        CTrigSet q(&core());
        QVERIFY(open(q, "m_pChkOutput"));
        QVERIFY(!open(q, "m_pRadioSource") && !open(q, "m_pSpinDelay") && !open(q, "m_pSpinHoldoff"));
        QCOMPARE(q.size(), QSize(300, 331));
    }

    // Failed commands: source and mode shown from the store again with their
    // rules; no level follows a failed mode command.
    void failedCommands()
    {
        m_oBench.setStore(m_iHostDead, CHAN_DEAD, "0=1 19=1 21=0 22=0");
        CTrigSet p(&core());
        QSignalSpy spy(&p, &CTrigSet::signal_triggerSourceChanged);
        show(p, m_iHostDead, CHAN_DEAD);
        // Attached after the panel is shown, so that just the errors of the two user actions below
        // are counted.
        QSignalSpy visaErrors(&core(), &CTvPmDriver::signal_sendVisaError);
        QVERIFY(userSets(p, "m_pRadioSource", 1));
        // The click put the button on 1. After the failed command it must show the stored 0 again,
        // and the mode row must follow internal, not external.
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRadioSource")->value(), 0);
        QVERIFY(open(p, "m_pCmbMode"));
        QVERIFY(userSets(p, "m_pCmbMode", 1));
        QCOMPARE(child<QComboBox>(p, "m_pCmbMode")->currentIndex(), 0);
        QVERIFY(!open(p, "m_pSpinLevel"));
        // A level sent after the failed mode command would have raised a third error.
        QCOMPARE(visaErrors.count(), 2); // one command each, no level after the mode
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_oBench.diffStore(m_iHostDead, CHAN_DEAD, "21=0 22=0"), QString());
    }
};

// Supplies main with the application object that widgets need. The .moc include below it is
// required because a Q_OBJECT class is defined in a .cpp file; without it the class has no
// meta-object code to link.
QTEST_MAIN(TstSettingsTrigger)
#include "tst_settings_trigger.moc"
