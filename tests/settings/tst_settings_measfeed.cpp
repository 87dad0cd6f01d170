// The measurement panel's inputs and operation against pmsim and a scripted
// instrument: peak-to-average coupling of the two inputs, operation changes,
// directional sensors, the directional set-up, binding input 1 to another
// channel, the channel follow, enabling by channel type and mode, reading the
// inputs back (every reply form of the batch and of the full read) and the
// bounded retry of an input the panel cannot place.

#include "CMeasSet.h"
#include "CTvPmMultiCmb.h"
#include "CTvPmRadioBtn.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// pmsim peak1 (host type 4): positions 1-3 as channels 0-2 (types 2, 6, 4).
// pmsim dir1 as a directional host (type 14, channel 10, type 16). A scripted
// instrument's position 1 (channel 20) and a dead host (channel 30).
constexpr int CHAN_SIM = 0;
// Channel numbers run on from the first one given to the bench, so the second position of peak1 is
// CHAN_SIM + 1.
constexpr int CHAN_SIM_2 = 1;
// The instruments start at 0, 10 and 20, so a channel number tells which one it belongs to and a
// mix-up between them shows in a test.
constexpr int CHAN_DIR = 10;
constexpr int CHAN_SCRIPT = 20;

// Counts the commands that contain the given part, each at most once. A short part such as ":FEED"
// therefore matches every measurement and both inputs.
int countMatching(const QList<QByteArray>& list, const QByteArray& part)
{
    int n = 0;
    for (const QByteArray& s : list)
        n += s.contains(part) ? 1 : 0;
    return n;
}

} // namespace

// The tests share one bench, its hosts and one settings store. Each follows the same path: put
// values into the store, create a panel and bind it, act on a widget or a setter, then compare the
// store, the widgets, the signals and the command log. Because the hosts live as long as the
// class, init() has to put back whatever a row may have changed.
class TstSettingsMeasFeed : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    // Short names for two members of m_oAnswers. They are initialised from it and so have to be
    // declared after it.
    QByteArray& m_baBatchReply = m_oAnswers.baBatch;
    QMap<QByteArray, QByteArray>& m_mapReplies = m_oAnswers.mapReplies;
    QTimer m_oAcqTimer;
    int m_iHost = -1;
    int m_iHostDir = -1;
    int m_iHostScript = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Finds a widget of the panel by object name. The callers use the result without a check, so
    // the name and the type have to match the panel's.
    template <class T> static T* child(CMeasSet& p, const char* name) { return p.findChild<T*>(name); }
    // Column 0 selects the channel, 1 the gate (or the direction of a directional sensor) and 2
    // the type. An iFeed other than 1 means input 2.
    static QComboBox* column(CMeasSet& p, int iFeed, int iColumn)
    {
        return child<CTvPmMultiCmb>(p, iFeed == 1 ? "m_pMCmbFeed1" : "m_pMCmbFeed2")->comboBox(iColumn);
    }
    static CTvPmMultiCmb* selector(CMeasSet& p, int iFeed)
    {
        return child<CTvPmMultiCmb>(p, iFeed == 1 ? "m_pMCmbFeed1" : "m_pMCmbFeed2");
    }

    // Binds a panel to a channel in a given mode. Mode and trigger method go into the store first,
    // so that the panel finds them there when it shows the channel, and are then passed on
    // directly as well. The defaults 1 and 1 are the normal mode with a triggered method, in which
    // the gates can be chosen.
    void bind(CMeasSet& p, int iHost, int iHostType, int iChan, int iChanType, int iMode = 1, int iMethod = 1)
    {
        core().setSettsValue(ESI_CHAN_DET_MODE, iMode, iHost, iChan, 0);
        core().setSettsValue(ESI_TRIG_METHOD, iMethod, iHost, iChan, 0);
        p.adaptToHostType(iHostType);
        p.showChanSetts(iHost, iHostType, iChan, iChanType);
        p.adaptToChanMode(iMode, iMethod);
    }
    // Operation and the two inputs of measurement iMeas: 37, 38, 39, 40, 41, 42, 43.
    void storeFeeds(int iHost, int iMeas, const QList<int>& values)
    {
        // These settings belong to an instrument and a measurement, not to a channel, hence the -2
        // in the channel argument. The list must hold seven values in this order.
        const ESettsItemID items[] = {ESI_MEAS_MATH,       ESI_MEAS_FEED1_CHAN, ESI_MEAS_FEED1_GATE,
                                      ESI_MEAS_FEED1_TYPE, ESI_MEAS_FEED2_CHAN, ESI_MEAS_FEED2_GATE,
                                      ESI_MEAS_FEED2_TYPE};
        for (int i = 0; i < 7; ++i)
            core().setSettsValue(items[i], values.at(i), iHost, -2, iMeas);
    }
    // Reads the items in the order in which storeFeeds() writes them, so the two lists can be
    // compared as they are. Position 0 is the operation, 1 to 3 are input 1 and 4 to 6 are input
    // 2.
    QList<int> storedFeeds(int iHost, int iMeas)
    {
        QList<int> list;
        for (ESettsItemID e : {ESI_MEAS_MATH, ESI_MEAS_FEED1_CHAN, ESI_MEAS_FEED1_GATE, ESI_MEAS_FEED1_TYPE,
                               ESI_MEAS_FEED2_CHAN, ESI_MEAS_FEED2_GATE, ESI_MEAS_FEED2_TYPE})
            list << core().getSettsValue_INT(e, iHost, -2, iMeas);
        return list;
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        // The three positions become channels 0 to 2, counted from CHAN_SIM.
        m_iHost = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R316}, {3, EPCT_R314}},
                                      CHAN_SIM);
        m_iHostDir = m_oBench.addSimHost("dir1", EPHT_R305, {{1, EPCT_R305}}, CHAN_DIR);
        QVERIFY(m_iHost >= 0 && m_iHostDir >= 0);
        // The answers are installed before the host is added, so anything asked while adding it is
        // already answered from m_oAnswers.
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{1, EPCT_R312}}, CHAN_SCRIPT);
        QVERIFY(m_iHostScript >= 0);
        // A running measurement cycle: the limits are not read again after
        // each change, so the logs show the inputs alone.
        core().m_pAcqTimer = &m_oAcqTimer;
        // The interval of 3,600,000 ms is one hour, so the timer counts as running but does not
        // fire during the tests.
        m_oAcqTimer.start(3600 * 1000);
    }

    void init()
    {
        // The flag is global and some rows of enabling() set it, so it has to be cleared before
        // the next row locks a channel type.
        g_bAuthority = false;
        core().setScpiRecordState(ESRS_OFF);
        // Puts the measurement settings of all three hosts back, since the store outlives the
        // panels of the single tests.
        for (int h : {m_iHost, m_iHostDir, m_iHostScript})
            m_oBench.resetMeasSetts(h);
        // retryOfUnplacedInput() stores an external source here, which would make a later unplaced
        // input start the retry.
        core().setSettsValue(ESI_TRIG_SOURCE, 0, m_iHostScript, CHAN_SCRIPT, 0);
        // The reset also empties the error queue, so the SYST:ERR? at the end of a test reports on
        // that test alone.
        m_oBench.sim().execute("peak1", "*RST;*CLS");
        m_oBench.sim().execute("dir1", "*RST;*CLS");
        m_oAnswers.clear();
        // The logs are cleared last, so that nothing sent by the steps above counts as a command
        // of the test.
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    // Peak-to-average is a ratio: both inputs measure it or neither does,
    // and a difference of two ratios is not offered. Only input 1's type is
    // announced.
    void peakToAverageCoupling_data()
    {
        QTest::addColumn<int>("feed");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("before"); // items 37 to 43
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("diff");
        QTest::addColumn<int>("notices");
        // Choosing type 2 for input 1 takes input 2 along from 0 to 2 and drops the operation from
        // difference (1) to none (0). The partner is sent first and the edited input second. Gate
        // index 0 is SWEEP1 on the wire.
        QTest::newRow("input 1 to peak-to-average")
            << 1 << 2 << QList<int>{1, 0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 2, 0, 0, 2}
            << QStringList{"CALC1:FEED2 'POW:PTAV ON SWEEP1'", "CALC1:FEED1 'POW:PTAV ON SWEEP1'"} << false
            << 1;
        // When input 1 leaves peak-to-average, input 2 must leave it too and falls back to
        // average, type 0. It keeps its gate index 1, sent as SWEEP2. The ratio stays, and the
        // difference is offered again.
        QTest::newRow("input 1 back to peak")
            << 1 << 1 << QList<int>{2, 0, 0, 2, 0, 1, 2} << QList<int>{2, 0, 0, 1, 0, 1, 0}
            << QStringList{"CALC1:FEED2 'POW:AVER ON SWEEP2'", "CALC1:FEED1 'POW:PEAK ON SWEEP1'"} << true
            << 1;
        // Here input 1 is the partner: its type goes from 1 to 2 and it is sent first, with gate
        // index 3 as SWEEP4. No notice is expected although its type changed, because the user
        // edited input 2.
        QTest::newRow("input 2 to peak-to-average, ratio kept")
            << 2 << 2 << QList<int>{2, 0, 3, 1, 0, 0, 0} << QList<int>{2, 0, 3, 2, 0, 0, 2}
            << QStringList{"CALC1:FEED1 'POW:PTAV ON SWEEP4'", "CALC1:FEED2 'POW:PTAV ON SWEEP1'"} << false
            << 0;
        // Neither the old nor the new type is peak-to-average, so the partner is left alone and
        // one command is enough.
        QTest::newRow("input 1 to minimum")
            << 1 << 3 << QList<int>{0, 0, 1, 0, 0, 0, 0} << QList<int>{0, 0, 1, 3, 0, 0, 0}
            << QStringList{"CALC1:FEED1 'POW:MIN ON SWEEP2'"} << true << 1;
    }
    void peakToAverageCoupling()
    {
        QFETCH(int, feed);
        QFETCH(int, type);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(QStringList, sent);
        QFETCH(bool, diff);
        QFETCH(int, notices);
        // The inputs are stored before the panel is bound, since binding is what brings them into
        // the widgets.
        storeFeeds(m_iHost, 0, before);
        CMeasSet p(&core());
        bind(p, m_iHost, EPHT_R314, CHAN_SIM, EPCT_R312);
        // The spies are created after binding, so signals raised by the binding itself are not
        // counted.
        QSignalSpy feedSpy(&p, &CMeasFeed::signal_measureFeedChanged);
        QSignalSpy settsSpy(&p, &CMeasBase::signal_measureSettsChanged);
        // Qt signals an index change only if the index differs, so each row has to choose a type
        // other than the one stored before.
        column(p, feed, 2)->setCurrentIndex(type);
        QCOMPARE(m_oBench.commands("peak1"), sent);
        QCOMPARE(storedFeeds(m_iHost, 0), after);
        // Button 1 is the difference and button 2 the ratio, matching the stored values of the
        // operation.
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRBtnOpt")->button(1)->isEnabled(), diff);
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRBtnOpt")->value(), after.at(0));
        QCOMPARE(column(p, 1, 2)->currentIndex(), after.at(3));
        QCOMPARE(column(p, 2, 2)->currentIndex(), after.at(6));
        QCOMPARE(feedSpy.count(), notices);
        // The first signal is looked at only if one is expected, as first() must not be called on
        // an empty list.
        if (notices)
            QCOMPARE(feedSpy.first(), (QList<QVariant>{CHAN_SIM, 0}));
        QCOMPARE(settsSpy.count(), notices);
        // The instrument took every input.
        QCOMPARE(m_oBench.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
    }

    // The operation: none sends input 1, difference and ratio both inputs;
    // the readout is fetched once with the new operation. It is no command
    // of its own, so nothing is recorded for it. Channels without trace
    // functions have no operation.
    void operationChange_data()
    {
        QTest::addColumn<int>("chanType");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("sent");
        // The inputs go out before the readout is fetched, so the value read belongs to the new
        // set-up.
        QTest::newRow("ratio") << int(EPCT_R312) << 2 << 0
                               << QStringList{"CALC1:FEED1 'POW:AVER ON SWEEP1'",
                                              "CALC1:FEED2 'POW:AVER ON SWEEP1'", "FETC1:RAT?"};
        QTest::newRow("difference") << int(EPCT_R312) << 1 << 0
                                    << QStringList{"CALC1:FEED1 'POW:AVER ON SWEEP1'",
                                                   "CALC1:FEED2 'POW:AVER ON SWEEP1'", "FETC1:DIFF?"};
        QTest::newRow("none") << int(EPCT_R312) << 0 << 0
                              << QStringList{"CALC1:FEED1 'POW:AVER ON SWEEP1'", "FETC1?"};
        // The refusal is reported by the status, and the row expects no command at all.
        QTest::newRow("no trace functions") << int(EPCT_R313) << 2 << M_ERROR_CHAN_TYPE << QStringList();
    }
    void operationChange()
    {
        QFETCH(int, chanType);
        QFETCH(int, op);
        QFETCH(int, status);
        QFETCH(QStringList, sent);
        // The starting operation differs from the requested one in each row: 2 when none is
        // requested, otherwise 0. Without that the call would change nothing.
        const int iBefore = op == 0 ? 2 : 0;
        storeFeeds(m_iHost, 0, {iBefore, 0, 0, 0, 0, 0, 0});
        CMeasSet p(&core());
        bind(p, m_iHost, EPHT_R314, CHAN_SIM, chanType);
        QSignalSpy spy(&p, &CMeasBase::signal_measureSettsChanged);
        // Recording is switched on only after binding, so the empty list checked at the end speaks
        // for the operation change alone.
        core().setScpiRecordState(ESRS_RECORD);
        QCOMPARE(p.setFeedOptFromExt(CHAN_SIM, 0, op), status);
        QCOMPARE(m_oBench.commands("peak1"), sent);
        // A refused change leaves the stored operation at its starting value.
        QCOMPARE(core().getSettsValue_INT(ESI_MEAS_MATH, m_iHost, -2, 0), status == 0 ? op : iBefore);
        QCOMPARE(spy.count(), status == 0 ? 1 : 0);
        // Input 2 is open only while an operation combines it with input 1.
        QCOMPARE(selector(p, 2)->isEnabled(), status == 0 && op != 0);

        // The same change by the user records nothing either.
        m_oBench.clearLog();
        // Clicks an operation other than the one just set, so that the click is a real change. For
        // the type without trace functions the row of buttons is disabled, the click has no
        // effect, and the log has to stay empty.
        child<CTvPmRadioBtn>(p, "m_pRBtnOpt")->button(op == 0 ? 2 : 0)->click();
        QCOMPARE(m_oBench.commands("peak1").isEmpty(), status != 0);
        QVERIFY(core().getScpiList().isEmpty());
    }

    // A directional sensor combines nothing: the operation is none and only
    // input 1 is open. Reverse offers its own eight types and starts them
    // at average.
    void directionalSensor()
    {
        // Starts from a ratio and from type 3 on purpose, so that both the forced operation and
        // the later fall back to average can be seen.
        storeFeeds(m_iHostDir, 0, {2, 0, 1, 3, 0, 1, 0});
        CMeasSet p(&core());
        bind(p, m_iHostDir, EPHT_R305, CHAN_DIR, EPCT_R305, 0, 0);
        // Binding alone has changed the stored operation from 2 to 0, and not only the buttons.
        QCOMPARE(core().getSettsValue_INT(ESI_MEAS_MATH, m_iHostDir, -2, 0), 0);
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRBtnOpt")->value(), 0);
        QVERIFY(!child<CTvPmRadioBtn>(p, "m_pRBtnOpt")->isEnabled());
        QVERIFY(!selector(p, 2)->isEnabled());
        QCOMPARE(child<QLabel>(p, "m_pQLblGorD")->text(), QStringLiteral("方向"));
        // Three directions are offered, and five types as long as the direction is not reverse.
        QCOMPARE(column(p, 1, 1)->count(), 3);
        QCOMPARE(column(p, 1, 2)->count(), 5);
        // Average only: the type is open for the reverse direction alone.
        QVERIFY(column(p, 1, 1)->isEnabled());
        QVERIFY(!column(p, 1, 2)->isEnabled());
        QVERIFY(!column(p, 1, 0)->isEnabled());
        // Normal mode opens the channel and type columns even with method 0. The direction column
        // was open before, whereas the gate column of other sensors stays closed without a
        // trigger.
        p.adaptToChanMode(1, 0);
        QVERIFY(column(p, 1, 0)->isEnabled() && column(p, 1, 2)->isEnabled());

        // Index 2 is the reverse direction. The type list grows from five entries to eight, and
        // the stored type goes from 3 to 0, so the command sent says AVER. Input 2 keeps its
        // values.
        column(p, 1, 1)->setCurrentIndex(2);
        QCOMPARE(column(p, 1, 2)->count(), 8);
        QCOMPARE(column(p, 1, 2)->currentIndex(), 0);
        QCOMPARE(storedFeeds(m_iHostDir, 0), (QList<int>{0, 0, 2, 0, 0, 1, 0}));
        // Index 7 is the last entry of the reverse list, the standing wave ratio, sent as SWR.
        column(p, 1, 2)->setCurrentIndex(7);
        QCOMPARE(m_oBench.commands("dir1"), (QStringList{"CALC1:DIR:FEED1 'POW:AVER ON REVERSE'",
                                                         "CALC1:DIR:FEED1 'POW:SWR ON REVERSE'"}));
        QCOMPARE(m_oBench.sim().execute("dir1", "CALC1:FEED1?"), QByteArray("POW:SWR ON REVERSE"));
    }

    // The main window's directional set-up: the operation always, an input
    // only when its direction changed (with its type).
    void directionalSetUp_data()
    {
        QTest::addColumn<int>("host"); // 0 the directional host, 1 peak1
        QTest::addColumn<int>("meas");
        QTest::addColumn<QList<int>>("args"); // math, dir 1, type 1, dir 2, type 2
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QStringList>("sent");
        const QList<int> before{0, 0, 1, 0, 0, 1, 0};
        // Both directions equal the stored 1, so the types 4 and 2 passed with them are not taken
        // over. Only the operation is stored, and nothing is sent.
        QTest::newRow("same directions, other types")
            << 0 << 0 << QList<int>{2, 1, 4, 1, 2} << QList<int>{2, 0, 1, 0, 0, 1, 0} << QStringList();
        // Input 1 goes from direction 1 to 2 and takes its new type 1, sent as PEAK. Input 2 keeps
        // direction 1, and so its type 3 is ignored.
        QTest::newRow("input 1 reversed")
            << 0 << 0 << QList<int>{0, 2, 1, 1, 3} << QList<int>{0, 0, 2, 1, 0, 1, 0}
            << QStringList{"CALC1:DIR:FEED1 'POW:PEAK ON REVERSE'"};
        // All five arguments differ from the stored values, so a call that wrongly acted on the
        // first measurement would be seen.
        QTest::newRow("another measurement")
            << 0 << 1 << QList<int>{2, 2, 1, 2, 1} << before << QStringList();
        QTest::newRow("not a directional host")
            << 1 << 0 << QList<int>{2, 2, 1, 2, 1} << before << QStringList();
    }
    void directionalSetUp()
    {
        QFETCH(int, host);
        QFETCH(int, meas);
        QFETCH(QList<int>, args);
        QFETCH(QList<int>, after);
        QFETCH(QStringList, sent);
        const int iHost = host == 0 ? m_iHostDir : m_iHost;
        storeFeeds(iHost, 0, {0, 0, 1, 0, 0, 1, 0});
        CMeasSet p(&core());
        if (host == 0)
            bind(p, m_iHostDir, EPHT_R305, CHAN_DIR, EPCT_R305);
        else
            bind(p, m_iHost, EPHT_R314, CHAN_SIM, EPCT_R312);
        // Cleared after binding, so only commands of the directional set-up are compared.
        m_oBench.clearLog();
        p.setDirFeedSetts(iHost, meas, args.at(0), args.at(1), args.at(2), args.at(3), args.at(4));
        QCOMPARE(storedFeeds(iHost, 0), after);
        QCOMPARE(m_oBench.commands(host == 0 ? "dir1" : "peak1"), sent);
        QCOMPARE(column(p, 1, 1)->currentIndex(), after.at(2));
    }

    // Binding input 1 to another channel of the instrument: only position 0
    // is offered; the binding command goes out and the panel moves there.
    void bindInputOneToChannel_data()
    {
        QTest::addColumn<int>("host"); // -2: peak1
        QTest::addColumn<int>("chan");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("panelChan");
        // The -2 in the host column is replaced by the id of peak1 in the test. Another value is
        // passed on as it is.
        QTest::newRow("position 0") << -2 << CHAN_SIM << QStringList{"CALC1:MATH \"(SENS1)\""} << CHAN_SIM;
        // Channel 2 is on the same instrument but not at position 0, so the request has no effect.
        QTest::newRow("position 2") << -2 << 2 << QStringList() << CHAN_SIM_2;
        QTest::newRow("the panel's own") << -2 << CHAN_SIM_2 << QStringList() << CHAN_SIM_2;
        // CHAN_DIR is a channel of dir1, and the panel must not leave its own instrument.
        QTest::newRow("not of this instrument") << -2 << CHAN_DIR << QStringList() << CHAN_SIM_2;
        QTest::newRow("another host") << 7 << CHAN_SIM << QStringList() << CHAN_SIM_2;
    }
    void bindInputOneToChannel()
    {
        QFETCH(int, host);
        QFETCH(int, chan);
        QFETCH(QStringList, sent);
        QFETCH(int, panelChan);
        // The panel follows the channel that input 1 measures. Channel index 1 is stored in all
        // four measurements, so binding to CHAN_SIM_2 stays there. With index 0 the panel would
        // move to the first channel before the test starts.
        for (int m = 0; m < 4; ++m)
            storeFeeds(m_iHost, m, {0, 1, 0, 0, 1, 0, 0});
        CMeasSet p(&core());
        bind(p, m_iHost, EPHT_R314, CHAN_SIM_2, EPCT_R316);
        // Makes sure of the starting point, since otherwise an ignored request could not be told
        // from a move.
        QCOMPARE(p.boundChan(), CHAN_SIM_2);
        QSignalSpy spy(&p, &CMeasFeed::signal_currentChannelChanged);
        p.selectFeed1Chan(host == -2 ? m_iHost : host, chan);
        QCOMPARE(m_oBench.commands("peak1"), sent);
        QCOMPARE(p.boundChan(), panelChan);
        // The move is signalled once and only together with the command.
        QCOMPARE(spy.count(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            QCOMPARE(spy.first().at(0).toInt(), panelChan);
            // Both inputs have gone from channel index 1 to 0, not only the first.
            QCOMPARE(storedFeeds(m_iHost, 0), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
            QCOMPARE(m_oBench.sim().execute("peak1", "CALC1:MATH?"), QByteArray("(SENS1)"));
        }
    }

    // The panel shows the channel that input 1 of the measurement shown
    // measures; a position without a channel leaves it on none.
    void channelFollow_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("chan");
        // The position is stored counting from 0, so index 2 is the third position of peak1, which
        // is channel 2.
        QTest::newRow("position 3") << 2 << 2;
        QTest::newRow("own position") << 0 << CHAN_SIM;
        // peak1 has three positions, so index 3 leads to no channel and the panel reports -1.
        QTest::newRow("no channel there") << 3 << -1;
    }
    void channelFollow()
    {
        QFETCH(int, position);
        QFETCH(int, chan);
        storeFeeds(m_iHost, 0, {0, position, 0, 0, position, 0, 0});
        CMeasSet p(&core());
        // The spy is set before the channel is shown, because here the signal raised while binding
        // is the one under test.
        QSignalSpy spy(&p, &CMeasFeed::signal_currentChannelChanged);
        p.showChanSetts(m_iHost, EPHT_R314, CHAN_SIM, EPCT_R312);
        QCOMPARE(p.boundChan(), chan);
        // If input 1 measures the channel already asked for, there is no move and so no signal.
        QCOMPARE(spy.count(), chan == CHAN_SIM ? 0 : 1);
        if (chan != CHAN_SIM)
            QCOMPARE(spy.first().at(0).toInt(), chan);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // Enabling by channel type, mode and trigger method. Columns: operation
    // buttons, the difference button, input 1, its gate column, input 2.
    void enabling_data()
    {
        QTest::addColumn<int>("chanType");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("method");
        QTest::addColumn<QList<int>>("feeds"); // items 37 to 43
        QTest::addColumn<QList<bool>>("enabled");
        // The two starting sets differ only in the operation, 0 or 2, which is what decides about
        // input 2.
        const QList<int> plain{0, 0, 0, 0, 0, 0, 0};
        const QList<int> ratio{2, 0, 0, 0, 0, 0, 0};
        // A ratio is stored, yet everything is closed: the channel type comes before the stored
        // operation.
        QTest::newRow("average sensor")
            << int(EPCT_R313) << false << 1 << 1 << ratio << QList<bool>{false, false, false, false, false};
        QTest::newRow("locked type") << int(EPCT_R315) << false << 1 << 1 << ratio
                                     << QList<bool>{false, false, false, false, false};
        // The same type and settings as in the row above; only the global flag opens the panel.
        QTest::newRow("locked type, flag set")
            << int(EPCT_R315) << true << 1 << 1 << ratio << QList<bool>{true, true, true, true, true};
        // In average mode the operation can still be chosen, but both inputs are closed, even with
        // a ratio stored.
        QTest::newRow("average only")
            << int(EPCT_R312) << false << 0 << 1 << ratio << QList<bool>{true, true, false, false, false};
        // Without a trigger the gate column is closed while input 1 itself stays open. Input 2 is
        // closed because there is no operation.
        QTest::newRow("free run, no operation")
            << int(EPCT_R312) << false << 1 << 0 << plain << QList<bool>{true, true, true, false, false};
        QTest::newRow("continuous, ratio")
            << int(EPCT_R312) << false << 1 << 1 << ratio << QList<bool>{true, true, true, true, true};
        // With type 2 on both inputs all parts are open except the difference button.
        QTest::newRow("peak-to-average input")
            << int(EPCT_R312) << false << 1 << 2 << QList<int>{2, 0, 0, 2, 0, 0, 2}
            << QList<bool>{true, false, true, true, true};
    }
    void enabling()
    {
        QFETCH(int, chanType);
        QFETCH(bool, authority);
        QFETCH(int, mode);
        QFETCH(int, method);
        QFETCH(QList<int>, feeds);
        QFETCH(QList<bool>, enabled);
        g_bAuthority = authority;
        storeFeeds(m_iHost, 0, feeds);
        CMeasSet p(&core());
        // An average sensor shown first must not keep the operation locked.
        bind(p, m_iHost, EPHT_R314, CHAN_SIM, EPCT_R313);
        bind(p, m_iHost, EPHT_R314, CHAN_SIM, chanType, mode, method);
        CTvPmRadioBtn* pOp = child<CTvPmRadioBtn>(p, "m_pRBtnOpt");
        const QList<bool> actual{pOp->isEnabled(), pOp->isEnabled() && pOp->button(1)->isEnabled(),
                                 selector(p, 1)->isEnabled(), column(p, 1, 1)->isEnabled(),
                                 selector(p, 2)->isEnabled()};
        QCOMPARE(actual, enabled);
        QVERIFY(!column(p, 1, 0)->isEnabled());
        QCOMPARE(child<QLabel>(p, "m_pLblFeed2")->isEnabled(), selector(p, 2)->isEnabled());
    }

    // Every form of a batched input answer: words in any order, quotes
    // clinging to them, gates 1-4 only; a directional instrument's answers
    // by its table.
    void batchAnswerForms_data()
    {
        // The host types are given as plain numbers: 4 for a normal instrument and 7 for a
        // directional one, which decides how the answers are read.
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QByteArray>("input1");
        QTest::addColumn<QByteArray>("input2");
        QTest::addColumn<QList<int>>("before"); // items 39, 40, 42, 43
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("notices");
        const QList<int> zero{0, 0, 0, 0};
        // SWEEP2 sets gate index 1, while the answer without a gate leaves the gate of input 2
        // alone and sets only type 3. No notice is expected although the gate of input 1 changed:
        // across these rows the count follows the type of input 1.
        QTest::newRow("gate and type; type alone")
            << 4 << QByteArray("POW:AVER ON SWEEP2") << QByteArray("POW:MIN") << zero
            << QList<int>{1, 0, 0, 3} << 0;
        // The type is found in spite of the quote before it. SWEEP3 with its closing quote places
        // no gate, so the index stays 0.
        QTest::newRow("quotes around") << 4 << QByteArray("'POW:PEAK ON SWEEP3'")
                                       << QByteArray("\"POW:PTAV\"") << zero << QList<int>{0, 1, 0, 2} << 1;
        // The empty answer for input 2 leaves its stored values as they are.
        QTest::newRow("gate word first")
            << 4 << QByteArray("SWEEP4 POW:MIN") << QByteArray("") << zero << QList<int>{3, 3, 0, 0} << 1;
        // Gates 0 and 5 lie outside 1 to 4, so the indices 2 and 1 stay, but the types in the same
        // answers are still taken: 2 for PTAV and 1 for PEAK.
        QTest::newRow("gate 0 and gate 5 place nothing")
            << 4 << QByteArray("POW:PTAV ON SWEEP0") << QByteArray("POW:PEAK ON SWEEP5")
            << QList<int>{2, 0, 1, 0} << QList<int>{2, 2, 1, 1} << 1;
        // Input 2 changes from type 0 to 1 without a notice, because input 1 already had type 1.
        QTest::newRow("input 2 like input 1") << 4 << QByteArray("POW:PEAK") << QByteArray("POW:PEAK")
                                              << QList<int>{0, 1, 0, 0} << QList<int>{0, 1, 0, 1} << 0;
        QTest::newRow("nothing recognisable") << 4 << QByteArray("garbage") << QByteArray("0")
                                              << QList<int>{1, 2, 3, 1} << QList<int>{1, 2, 3, 1} << 0;
        // REVERSE is direction index 2 and SWR type index 7; ABSORBE is 0 and CCDF 4. The quotes
        // around the second answer do not matter here.
        QTest::newRow("directional") << 7 << QByteArray("POW:SWR ON REVERSE")
                                     << QByteArray("\"POW:CCDF ON ABSORBE\"") << zero
                                     << QList<int>{2, 7, 0, 4} << 1;
        // A gate is no direction, and the lower-case text is not matched either, so both inputs
        // keep their 1.
        QTest::newRow("directional, no table text")
            << 7 << QByteArray("POW:SWR ON SWEEP1") << QByteArray("pow:rco on reverse")
            << QList<int>{1, 1, 1, 1} << QList<int>{1, 1, 1, 1} << 0;
    }
    void batchAnswerForms()
    {
        QFETCH(int, hostType);
        QFETCH(QByteArray, input1);
        QFETCH(QByteArray, input2);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, notices);
        // The four values of a row go to the gate and type places of both inputs; the operation
        // and the channels stay 0.
        storeFeeds(m_iHostScript, 0, {0, 0, before.at(0), before.at(1), 0, before.at(2), before.at(3)});
        CMeasSet p(&core());
        // The scripted host was added as a normal instrument. The panel goes by the host type
        // passed to it, so one host can play both kinds.
        bind(p, m_iHostScript, hostType, CHAN_SCRIPT, hostType == 7 ? EPCT_R304 : EPCT_R312);
        QSignalSpy spy(&p, &CMeasBase::signal_measureSettsChanged);
        // The reply has eight fields parted by semicolons, and the two inputs are the fourth and
        // fifth. The texts of the rows therefore must not contain a semicolon.
        m_baBatchReply = "DBM;0;0;" + input1 + ";" + input2 + ";0;90;-90";
        p.syncSettsFromPm();
        const QList<int> stored = storedFeeds(m_iHostScript, 0);
        QCOMPARE((QList<int>{stored.at(2), stored.at(3), stored.at(5), stored.at(6)}), after);
        QCOMPARE(spy.count(), notices);
        // The widgets have to follow the store. One column of each input is checked, the gate of
        // input 1 and the type of input 2.
        QCOMPARE(column(p, 1, 1)->currentIndex(), after.at(0));
        QCOMPARE(column(p, 2, 2)->currentIndex(), after.at(3));
        // The log has been running since init(), so this also shows that binding the panel sent
        // nothing.
        QCOMPARE(m_oScript.commands().size(), 1); // the compound query alone
    }

    // The full read: gated answers only in normal mode with a triggered
    // method, the type alone otherwise; a directional sensor by its table.
    void fullRead_data()
    {
        QTest::addColumn<int>("chanType");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("meas");
        QTest::addColumn<QList<int>>("after"); // items 39, 40, 42, 43 of that measurement
        // CALC2 is measurement index 1, SWEEP3 gate index 2 and PEAK type 1. Upper and lower case
        // make no difference in this read.
        QTest::newRow("gated, lower case") << int(EPCT_R312) << 1 << 1 << QByteArray("CALC2:FEED1?")
                                           << QByteArray("pow:peak on sweep3") << 1 << QList<int>{2, 1, 1, 1};
        // Average mode expects the type alone, so PTAV changes the type of input 2 to 2 and its
        // gate stays 1.
        QTest::newRow("average only") << int(EPCT_R312) << 0 << 1 << QByteArray("CALC1:FEED2?")
                                      << QByteArray("POW:PTAV") << 0 << QList<int>{1, 1, 1, 2};
        // Method 0 expects a type without a gate. The answer carries one and places nothing: the
        // type stays 1, where MIN would have made it 3.
        QTest::newRow("free run ignores gates")
            << int(EPCT_R312) << 1 << 0 << QByteArray("CALC1:FEED1?") << QByteArray("POW:MIN ON SWEEP2") << 0
            << QList<int>{1, 1, 1, 1};
        // RCO is type 4 in the reverse list. The same index means CCDF for the other directions,
        // so direction and type have to be read together.
        QTest::newRow("directional") << int(EPCT_R305) << 1 << 1 << QByteArray("CALC3:DIR:FEED1?")
                                     << QByteArray("POW:RCO ON REVERSE") << 2 << QList<int>{2, 4, 1, 1};
        QTest::newRow("directional, empty") << int(EPCT_R305) << 1 << 1 << QByteArray("CALC3:DIR:FEED2?")
                                            << QByteArray("") << 2 << QList<int>{1, 1, 1, 1};
    }
    void fullRead()
    {
        QFETCH(int, chanType);
        QFETCH(int, mode);
        QFETCH(int, method);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, reply);
        QFETCH(int, meas);
        QFETCH(QList<int>, after);
        // All gates and types start at 1, so an input that was not placed can be recognised by its
        // unchanged values.
        for (int m = 0; m < 4; ++m)
            storeFeeds(m_iHostScript, m, {0, 0, 1, 1, 0, 1, 1});
        // Mode and method have to be in the store before loading, because they decide which form
        // of answer the read accepts.
        core().setSettsValue(ESI_CHAN_DET_MODE, mode, m_iHostScript, CHAN_SCRIPT, 0);
        core().setSettsValue(ESI_TRIG_METHOD, method, m_iHostScript, CHAN_SCRIPT, 0);
        // Only the query of this row gets a reply of its own; the expected values show that the
        // other input stays unplaced.
        m_mapReplies.insert(query, reply);
        CMeasSet p(&core());
        const int iHostType = chanType == EPCT_R305 ? EPHT_R305 : EPHT_R314;
        p.loadChanSetts(m_iHostScript, iHostType, CHAN_SCRIPT, chanType);
        const QList<int> stored = storedFeeds(m_iHostScript, meas);
        QCOMPARE((QList<int>{stored.at(2), stored.at(3), stored.at(5), stored.at(6)}), after);
        // Loading starts every measurement without an operation, on the first channel.
        QCOMPARE(stored.at(0), 0);
        // The part matches the command of any measurement number, so four hits mean one for each
        // measurement.
        QCOMPARE(countMatching(m_oScript.commands(), "MATH \"(SENS1)\""), 4);
    }

    // An input the panel cannot place while the trigger is external: the
    // source goes to internal and back, and the inputs are read once more.
    // A second failure only nudges the source again; an instrument that
    // always answers badly ends after a bounded number of reads.
    void retryOfUnplacedInput_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QList<QByteArray>>("answers"); // to CALC1:FEED1?, in turn
        QTest::addColumn<QByteArray>("others");
        QTest::addColumn<int>("nudges");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QList<int>>("input1"); // items 39, 40 of measurement 1
        const QByteArray good = "POW:AVER ON SWEEP1";
        // One pass reads two inputs of four measurements, which makes 8 reads. The first answer
        // has no valid gate, so the source is nudged once and a second pass follows: 16 reads. The
        // second answer then gives gate index 1 and type 1.
        QTest::newRow("placed on the second read")
            << 1 << QList<QByteArray>{"POW:AVER ON SWEEP5", "POW:PEAK ON SWEEP2"} << good << 1 << 16
            << QList<int>{1, 1};
        // The second pass gets "x" and causes a second nudge but no third pass. The good third
        // answer is not fetched, and the stored 3 and 2 remain.
        QTest::newRow("failing twice")
            << 1 << QList<QByteArray>{"POW:AVER ON SWEEP5", "x", good} << good << 2 << 16 << QList<int>{3, 2};
        // With source 0 there is nothing to switch, so a bad answer is left unplaced after a
        // single pass.
        QTest::newRow("internal trigger")
            << 0 << QList<QByteArray>{"POW:AVER ON SWEEP5", good} << good << 0 << 8 << QList<int>{3, 2};
        // No answer can be placed, so each read is followed by a nudge. The 40 reads are five
        // times the 8 inputs, which shows that the repeats come to an end.
        QTest::newRow("never placed")
            << 1 << QList<QByteArray>{"bad"} << QByteArray("bad") << 40 << 40 << QList<int>{3, 2};
    }
    void retryOfUnplacedInput()
    {
        QFETCH(int, source);
        QFETCH(QList<QByteArray>, answers);
        QFETCH(QByteArray, others);
        QFETCH(int, nudges);
        QFETCH(int, reads);
        QFETCH(QList<int>, input1);
        // Gate 3 and type 2 differ from the 0 and 0 of a good answer, so it can be seen whether
        // input 1 was placed.
        for (int m = 0; m < 4; ++m)
            storeFeeds(m_iHostScript, m, {0, 0, 3, 2, 0, 3, 2});
        core().setSettsValue(ESI_CHAN_DET_MODE, 1, m_iHostScript, CHAN_SCRIPT, 0);
        core().setSettsValue(ESI_TRIG_METHOD, 1, m_iHostScript, CHAN_SCRIPT, 0);
        core().setSettsValue(ESI_TRIG_SOURCE, source, m_iHostScript, CHAN_SCRIPT, 0);
        // Measurements and inputs count from 1 in the commands, unlike the indices used for the
        // store.
        for (int m = 1; m <= 4; ++m) {
            for (int f = 1; f <= 2; ++f)
                m_mapReplies.insert(QStringLiteral("CALC%1:FEED%2?").arg(m).arg(f).toLatin1(), others);
        }
        // The first query alone gets answers that change from read to read, so the course of the
        // retry depends on that input.
        m_oAnswers.queue("CALC1:FEED1?", answers);
        CMeasSet p(&core());
        p.loadChanSetts(m_iHostScript, EPHT_R314, CHAN_SCRIPT, EPCT_R312);
        const QList<QByteArray> log = m_oScript.commands();
        // The two counts have to be equal: each switch to the internal source is followed by one
        // back to the external source.
        QCOMPARE(countMatching(log, "TRIG1:SOUR INT"), nudges);
        QCOMPARE(countMatching(log, "TRIG1:SOUR EXT"), nudges);
        // Counts the traffic for both inputs of all measurements, first pass and repeats together.
        QCOMPARE(countMatching(log, ":FEED"), reads);
        const QList<int> stored = storedFeeds(m_iHostScript, 0);
        QCOMPARE((QList<int>{stored.at(2), stored.at(3)}), input1);
        // The store's trigger source is the instrument's own business here.
        QCOMPARE(core().getSettsValue_INT(ESI_TRIG_SOURCE, m_iHostScript, CHAN_SCRIPT, 0), source);
    }

    // Directional lists in English: each input's type list by its own size.
    void directionalTexts()
    {
        // Input 1 has direction 0 and input 2 the reverse direction 2, so lists of five and eight
        // types stand side by side in one panel.
        storeFeeds(m_iHostDir, 0, {0, 0, 0, 0, 0, 2, 0});
        CMeasSet p(&core());
        bind(p, m_iHostDir, EPHT_R305, CHAN_DIR, EPCT_R305);
        QVERIFY(vtInstallLanguage(1));
        // Waits until the panel has taken over the new language. After that the other texts can be
        // compared without waiting.
        QTRY_COMPARE(child<QLabel>(p, "m_pQLblGorD")->text(), QStringLiteral("Dir"));
        QCOMPARE(column(p, 1, 1)->itemText(0), QStringLiteral("F-R"));
        QCOMPARE(column(p, 2, 1)->itemText(2), QStringLiteral("REV"));
        QCOMPARE(column(p, 1, 2)->count(), 5);
        QCOMPARE(column(p, 1, 2)->itemText(4), QStringLiteral("CCDF"));
        QCOMPARE(column(p, 2, 2)->count(), 8);
        QStringList reverse;
        // Entries 4 to 7 exist only in the reverse list, except that index 4 is CCDF in the list
        // of five.
        for (int i = 4; i < 8; ++i)
            reverse << column(p, 2, 2)->itemText(i);
        QCOMPARE(reverse, (QStringList{"RCO", "RFR", "RL", "SWR"}));
        QCOMPARE(column(p, 2, 2)->itemText(2), QStringLiteral("PTAV"));
        QCOMPARE(column(p, 1, 0)->itemText(0), QStringLiteral("A"));
        // There is no cleanup() here that restores the language, so the test switches back itself
        // and waits for the last reverse entry to turn Chinese again.
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(column(p, 2, 2)->itemText(7), QStringLiteral("驻波比"));
    }
};

// The panels are widgets, so the generated main() has to create a widget application. The class is
// defined in this source file, which is why its moc output is included below.
QTEST_MAIN(TstSettingsMeasFeed)
#include "tst_settings_measfeed.moc"
