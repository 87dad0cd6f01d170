// The measurement panel's first layer and its outer class against pmsim and a
// scripted instrument: reply words, host types 1 and 17, channel type 1,
// relative measurement, the batched refresh (its compound text and its
// replies), the external setters, switching the measurement shown, the
// relative value text, the store accessors for other windows and the inputs
// kept averaged in average-only mode.

#include "CMeasSet.h"
#include "CTvPmComboBox.h"
#include "CTvPmRadioBtn.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// pmsim peak1 as a four-channel meter (host type 4): positions 1-3 as
// channels 0-2 with types 2, 6 and 4. The same instrument entered again as
// host type 1 (channel 10) and as host type 17 (channel 20). A scripted
// instrument's position 2 (channel 31) and a dead host (channel 40).
constexpr int CHAN_SIM = 0;
// The bench numbers a host's channels from the first id by position: 0 for position 1, so position
// 3 is channel 0 + 3 - 1 = 2.
constexpr int CHAN_SIM_T4 = 2;
constexpr int CHAN_T1 = 10;
constexpr int CHAN_T17 = 20;
// The scripted host is added with first id CHAN_SCRIPT - 1 = 30 and has its one sensor at position
// 2, which makes the channel 30 + 1 = 31. Changing that position means changing the offset in
// initTestCase() too.
constexpr int CHAN_SCRIPT = 31;
constexpr int CHAN_DEAD = 40;

using ItemSpy = QList<int>;

// Takes the second argument of each recorded signal, the settings item that changed, in the order
// of emission. Comparing the list therefore checks the number of notices and their order as well
// as their items.
ItemSpy spiedItems(const QSignalSpy& spy)
{
    ItemSpy items;
    for (const QList<QVariant>& args : spy)
        items << args.at(1).toInt();
    return items;
}

} // namespace

// Each test prepares the store or the instrument, creates a fresh CMeasSet, works its child
// widgets or calls it, and then compares three places: the command log, the stored settings and
// what the widgets show. The hosts live as long as the class, so independence between tests rests
// on init().
class TstSettingsMeasure : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    // Has to stay ahead of the two references below: members are initialised in the order of
    // declaration, and the references bind to fields of this object.
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    // A reference, not a copy: the answers are installed once in initTestCase(), and a test
    // changes the next batch reply just by assigning here.
    QByteArray& m_baBatchReply = m_oAnswers.baBatch;
    QMap<QByteArray, QByteArray>& m_mapReplies = m_oAnswers.mapReplies;
    // Host indexes as returned by the bench; -1 until initTestCase() has entered the hosts.
    int m_iHost = -1;
    int m_iHostT1 = -1;
    int m_iHostT17 = -1;
    int m_iHostScript = -1;
    int m_iHostDead = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Finds a widget by object name and type, and both have to match. findChild() gives null
    // otherwise, and the callers use the result directly, so renaming a widget in the panel means
    // changing the tests as well.
    template <class T> static T* child(CMeasSet& p, const char* name) { return p.findChild<T*>(name); }

    // Shows a channel from the store, without the queries of loadChanSetts(): batchText() relies
    // on this when it expects the compound query to be the only command logged. The host type is
    // applied first, then the channel, then its mode.
    void bind(CMeasSet& p, int iHost, int iHostType, int iChan, int iChanType)
    {
        p.adaptToHostType(iHostType);
        p.showChanSetts(iHost, iHostType, iChan, iChanType);
        p.adaptToChanMode(1, 1);
    }
    // Measurement items are kept per host, so -2 goes where a channel item would pass its channel
    // id. The measurement index counts from 0: measurement 2 is index 1.
    int measInt(int iHost, ESettsItemID e, int iMeas)
    {
        return core().getSettsValue_INT(e, iHost, -2, iMeas);
    }
    // Serves integer items too: batchReplies() reads the unit, the resolution and the relative
    // state through it, so that they fit in one list of doubles with the relative value.
    double measReal(int iHost, ESettsItemID e, int iMeas)
    {
        return core().getSettsValue_REAL(e, iHost, -2, iMeas);
    }

private slots:
    // Runs once. When a check fails here Qt Test skips the remaining tests, so they need not check
    // the host indexes again.
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R316}, {3, EPCT_R314}},
                                      CHAN_SIM);
        // The same simulated instrument is entered three times with different host types. The
        // three entries have separate stored settings but share one instrument and one command
        // log, "peak1".
        m_iHostT1 = m_oBench.addSimHost("peak1", EPHT_R31X, {{1, EPCT_R31X}}, CHAN_T1);
        m_iHostT17 = m_oBench.addSimHost("peak1", EPHT_N140Q, {{1, EPCT_R312}}, CHAN_T17);
        QVERIFY(m_iHost >= 0 && m_iHostT1 >= 0 && m_iHostT17 >= 0);
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{2, EPCT_R312}}, CHAN_SCRIPT - 1);
        QVERIFY(m_iHostScript >= 0);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
    }

    // Qt Test calls this before each test and also before each data row, so a row can't see what
    // the row before it stored, sent or switched on.
    void init()
    {
        g_bAuthority = false;
        // externalSetters() switches recording on and leaves it on; this puts it back.
        core().setScpiRecordState(ESRS_OFF);
        for (int h : {m_iHost, m_iHostT1, m_iHostT17, m_iHostScript, m_iHostDead})
            m_oBench.resetMeasSetts(h);
        // The store and the instrument are reset separately, since tests change the simulated
        // instrument directly too, as limitFail() does with its limit.
        m_oBench.sim().execute("peak1", "*RST;*CLS");
        // The batch reply is not reset here, so a test that refreshes by batch sets its own first.
        m_mapReplies.clear();
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    // Unit and on/off answers: the word's place in its list, modulo 2; an
    // unknown word is kept as -1 (no unit button; the relative box ticked).
    void replyWords_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("onOff");
        QTest::newRow("DBM") << QByteArray("DBM") << 0 << -1;
        QTest::newRow("dbm") << QByteArray("dbm") << 0 << -1;
        QTest::newRow("W") << QByteArray("W") << 1 << -1;
        QTest::newRow("w") << QByteArray("w") << 1 << -1;
        QTest::newRow("0") << QByteArray("0") << 0 << 0;
        QTest::newRow("1") << QByteArray("1") << 1 << 1;
        // The same word answers both queries, so a word of one list is unknown to the other: ON is
        // 1 as a state but -1 as a unit, and DBM is the reverse.
        QTest::newRow("ON") << QByteArray("ON") << -1 << 1;
        QTest::newRow("off") << QByteArray("off") << -1 << 0;
        // An empty answer counts as the first choice, 0, while a word found in neither list, such
        // as 2 below, gives -1.
        QTest::newRow("empty") << QByteArray("") << 0 << 0;
        QTest::newRow("2") << QByteArray("2") << -1 << -1;
    }
    void replyWords()
    {
        QFETCH(QByteArray, word);
        QFETCH(int, unit);
        QFETCH(int, onOff);
        // All four measurements get the answer because a type 2 sensor loads all four; a type 1
        // sensor would ask for measurement 1 only, see channelTypeOneReads().
        for (int m = 1; m <= 4; ++m) {
            m_mapReplies.insert("UNIT" + QByteArray::number(m) + ":POW?", word);
            m_mapReplies.insert("CALC" + QByteArray::number(m) + ":REL:STAT?", word);
        }
        CMeasSet p(&core());
        p.loadChanSetts(m_iHostScript, EPHT_R314, CHAN_SCRIPT, EPCT_R312);
        for (int m = 0; m < 4; ++m) {
            QCOMPARE(measInt(m_iHostScript, ESI_MEAS_UNIT, m), unit);
            QCOMPARE(measInt(m_iHostScript, ESI_MEAS_REL_STATE, m), onOff);
        }
        // With -1 no button is checked, and value() returns that same -1, so the widget can be
        // compared with the stored number directly.
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRbtMeasUnit")->value(), unit);
        QCOMPARE(child<QCheckBox>(p, "m_pQChkRelative")->isChecked(), onOff != 0);
        QCOMPARE(child<QPushButton>(p, "m_pBtnRelPwr")->isEnabled(), onOff != 0);
    }

    // A failed query stores nothing.
    void failedQueriesStoreNothing()
    {
        // The values put in differ from those of a reset host (unit 0, resolution 3, relative
        // state 0, value 0), so an overwrite with defaults would show. getWholeSetts() fills a
        // local copy; the changes count only after setWholeSetts().
        SPowermeterSettings setts = core().getWholeSetts(m_iHostDead);
        setts.measSetts.measItems[2].iMeasUnit = 1;
        setts.measSetts.measItems[2].iMeasResolution = 4;
        setts.measSetts.measItems[2].iMeasRelState = 1;
        setts.measSetts.measItems[2].dMeasRelValue = 7.5;
        setts.measSetts.measItems[2].iMeasLimitState = 1;
        setts.measSetts.measItems[2].dMeasLimitUpper = 12.0;
        core().setWholeSetts(m_iHostDead, setts);
        CMeasSet p(&core());
        p.loadChanSetts(m_iHostDead, EPHT_R314, CHAN_DEAD, EPCT_R312);
        QCOMPARE(measInt(m_iHostDead, ESI_MEAS_UNIT, 2), 1);
        QCOMPARE(measInt(m_iHostDead, ESI_MEAS_RESOLUTION, 2), 4);
        QCOMPARE(measInt(m_iHostDead, ESI_MEAS_REL_STATE, 2), 1);
        QCOMPARE(measReal(m_iHostDead, ESI_MEAS_REL_VALUE, 2), 7.5);
        QCOMPARE(measInt(m_iHostDead, ESI_MEAS_LIMIT_STATE, 2), 1);
        QCOMPARE(measReal(m_iHostDead, ESI_MEAS_LIMIT_UPPER, 2), 12.0);
    }

    // Host type 1 has no resolution command and one measurement; host type 17
    // reads and sets the resolution per display window.
    void resolutionByHostType_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("edit"); // measurement 2, resolution 4
        QTest::addColumn<bool>("choice");
        // On host type 4 the measurements lie on two windows with two numeric fields each. With
        // index m from 0 the window is m % 2 + 1 and the field m / 2 + 1: index 1 gives
        // WIND2:NUM1, index 2 gives WIND1:NUM2.
        QTest::newRow("host type 4") << 4
                                     << QStringList{"DISP:WIND1:NUM1:RES?", "DISP:WIND2:NUM1:RES?",
                                                    "DISP:WIND1:NUM2:RES?", "DISP:WIND2:NUM2:RES?"}
                                     << QStringList{"DISP:WIND2:NUM1:RES 4"} << true;
        // Nothing is read or sent here, yet the test still expects the chosen resolution in the
        // store.
        QTest::newRow("host type 1") << 1 << QStringList() << QStringList() << false;
        QTest::newRow("host type 17")
            << 17 << QStringList{"DISP:WIND1:RES?", "DISP:WIND2:RES?", "DISP:WIND3:RES?", "DISP:WIND4:RES?"}
            << QStringList{"DISP:WIND2:RES 4"} << true;
    }
    void resolutionByHostType()
    {
        // The number in the row picks the host entry, its channel and the channel type together.
        // These have to match, because the panel is given the host type and the channel type as
        // arguments.
        QFETCH(int, which);
        QFETCH(QStringList, reads);
        QFETCH(QStringList, edit);
        QFETCH(bool, choice);
        const int iHost = which == 1 ? m_iHostT1 : (which == 17 ? m_iHostT17 : m_iHost);
        const int iChan = which == 1 ? CHAN_T1 : (which == 17 ? CHAN_T17 : CHAN_SIM);
        const int iChanType = which == 1 ? EPCT_R31X : EPCT_R312;
        CMeasSet p(&core());
        p.adaptToHostType(which);
        p.loadChanSetts(iHost, which, iChan, iChanType);
        QCOMPARE(CSettsTestBench::containing(m_oBench.commands("peak1"), "RES"), reads);
        QCOMPARE(child<CTvPmComboBox>(p, "m_pCmbMeasSel")->isEnabled(), choice);

        // Measurement 2 (host type 1 stays on its one measurement).
        if (choice)
            child<CTvPmComboBox>(p, "m_pCmbMeasSel")->setCurrentIndex(1);
        // Cleared after the measurement has been selected, so the log below holds the resolution
        // edit alone.
        m_oBench.clearLog();
        // The list index is the resolution minus 1: index 3 stands for resolution 4, which is what
        // the command and the store have to carry.
        child<CTvPmComboBox>(p, "m_pCmbResolution")->setCurrentIndex(3);
        QCOMPARE(CSettsTestBench::containing(m_oBench.commands("peak1"), "RES"), edit);
        QCOMPARE(measInt(iHost, ESI_MEAS_RESOLUTION, choice ? 1 : 0), 4);
    }

    // A single-measurement sensor: unit and relative state of measurement 1
    // only, but all four resolutions.
    void channelTypeOneReads()
    {
        CMeasSet p(&core());
        p.loadChanSetts(m_iHost, EPHT_R314, CHAN_SIM, EPCT_R31X);
        const QStringList log = m_oBench.commands("peak1");
        QCOMPARE(CSettsTestBench::containing(log, "UNIT"), QStringList{"UNIT1:POW?"});
        QCOMPARE(CSettsTestBench::containing(log, "REL:STAT"), QStringList{"CALC1:REL:STAT?"});
        // The resolution belongs to the display places and not to the sensor, so these queries are
        // not cut down to measurement 1.
        QCOMPARE(CSettsTestBench::containing(log, "RES?").size(), 4);
        QCOMPARE(CSettsTestBench::containing(log, "LIM:STAT"), QStringList{"CALC1:LIM:STAT?"});
        // Loading also clears the limit state on the instrument, again for measurement 1 only. The
        // search text LIM:CLE keeps this apart from the state query checked above.
        QCOMPARE(CSettsTestBench::containing(log, "LIM:CLE"), QStringList{"CALC1:LIM:CLE"});
    }

    // Relative measurement on: the switch, the host's readings and extremes
    // cleared, a reference taken, read and shown, one change notice. Off:
    // the switch only.
    void relativeMeasurement()
    {
        CMeasSet p(&core());
        bind(p, m_iHost, EPHT_R314, CHAN_SIM, EPCT_R312);
        // Puts a valid reading into the host record, so that the invalid value expected below
        // proves that it was cleared.
        QVERIFY(core().storePowerValue(m_iHost, 0, 0, -8.0) == 0);
        // Attached after bind(), so that only notices caused by the clicks are counted.
        QSignalSpy spy(&p, &CMeasBase::signal_measureSettsChanged);
        m_oBench.clearLog();
        child<QCheckBox>(p, "m_pQChkRelative")->setChecked(true);
        // The whole log is compared, so the order counts: the switch comes first, the instrument
        // then takes its reference, and only after that is the value read. The two limits are read
        // again at the end.
        QCOMPARE(m_oBench.commands("peak1"),
                 (QStringList{"CALC1:REL:STAT 1", "CALC1:REL:AUTO ONCE", "CALC1:REL:VAL?", "CALC1:LIM:UPP?",
                              "CALC1:LIM:LOW?"}));
        QCOMPARE(spiedItems(spy), ItemSpy{ESI_MEAS_REL_STATE});
        // 9.91e37 is the SCPI number for "not a number"; here it marks a reading or an extreme
        // that holds no valid value.
        QCOMPARE(core().hostDataRecord(m_iHost)->dValue[0][0], 9.91e37);
        QCOMPARE(core().hostDataRecord(m_iHost)->dLimit[0][0][1], 9.91e37);
        // Asks the simulated instrument itself, so the store and the label are compared with what
        // it holds and not with a number written into the test.
        const double dRef = m_oBench.sim().execute("peak1", "CALC1:REL:VAL?").toDouble();
        // The range leaves out the -8.0 stored above, so the reference can't have come from the
        // program's last reading.
        QVERIFY(dRef < -10 && dRef > -14); // the pulsed signal's average
        QCOMPARE(measReal(m_iHost, ESI_MEAS_REL_VALUE, 0), dRef);
        // Two decimals because the host was reset to resolution 3; the number of decimals is the
        // resolution minus 1.
        QCOMPARE(child<QLabel>(p, "m_pLblRelPwr")->text(), QString::asprintf("%+.2fdBm", dRef));
        QVERIFY(child<QPushButton>(p, "m_pBtnRelPwr")->isEnabled());

        m_oBench.clearLog();
        spy.clear();
        child<QCheckBox>(p, "m_pQChkRelative")->setChecked(false);
        QCOMPARE(CSettsTestBench::containing(m_oBench.commands("peak1"), "REL"),
                 QStringList{"CALC1:REL:STAT 0"});
        QCOMPARE(spiedItems(spy), ItemSpy{ESI_MEAS_REL_STATE});
        QVERIFY(!child<QPushButton>(p, "m_pBtnRelPwr")->isEnabled());
        QVERIFY(m_oBench.noError("peak1"));
    }

    // A failed switch leaves the store and shows it again; no notice.
    void failedSwitchRestores()
    {
        // The store holds 0 for both items after init(). Each edit moves the widget first, the
        // command fails, and the widget has to go back to the stored 0.
        CMeasSet p(&core());
        bind(p, m_iHostDead, EPHT_R314, CHAN_DEAD, EPCT_R312);
        QSignalSpy spy(&p, &CMeasBase::signal_measureSettsChanged);
        child<CTvPmRadioBtn>(p, "m_pRbtMeasUnit")->setValue(1);
        child<QCheckBox>(p, "m_pQChkRelative")->setChecked(true);
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRbtMeasUnit")->value(), 0);
        QVERIFY(!child<QCheckBox>(p, "m_pQChkRelative")->isChecked());
        QCOMPARE(measInt(m_iHostDead, ESI_MEAS_UNIT, 0), 0);
        QCOMPARE(measInt(m_iHostDead, ESI_MEAS_REL_STATE, 0), 0);
        QVERIFY(spy.isEmpty());
    }

    // The compound query of the batched refresh: every layer's part in chain
    // order, for the measurement shown; host type 17 reads its resolution by
    // the numeric-window stem.
    void batchText_data()
    {
        QTest::addColumn<int>("hostType");
        QTest::addColumn<int>("meas");
        QTest::addColumn<QByteArray>("command");
        // Eight queries, so a usable reply has eight pieces. There is no resolution query for host
        // type 4.
        QTest::newRow("measurement 1")
            << 4 << 0
            << QByteArray(":UNIT1:POW?;:CALC1:REL:STAT?;:CALC1:REL:VAL?;:CALC1:FEED1?;:CALC1:FEED2?;"
                          ":CALC1:LIM:STAT?;:CALC1:LIM:UPP?;:CALC1:LIM:LOW?;");
        // Nine queries: the resolution comes fourth, between the relative value and the first
        // input. Measurement 2 is read as WIND2:NUM1 here, although the single query for this host
        // type is DISP:WIND2:RES?.
        QTest::newRow("host type 17, measurement 2")
            << 17 << 1
            << QByteArray(":UNIT2:POW?;:CALC2:REL:STAT?;:CALC2:REL:VAL?;:DISP:WIND2:NUM1:RES?;:CALC2:FEED1?;"
                          ":CALC2:FEED2?;:CALC2:LIM:STAT?;:CALC2:LIM:UPP?;:CALC2:LIM:LOW?;");
        QTest::newRow("measurement 4")
            << 4 << 3
            << QByteArray(":UNIT4:POW?;:CALC4:REL:STAT?;:CALC4:REL:VAL?;:CALC4:FEED1?;:CALC4:FEED2?;"
                          ":CALC4:LIM:STAT?;:CALC4:LIM:UPP?;:CALC4:LIM:LOW?;");
    }
    void batchText()
    {
        QFETCH(int, hostType);
        QFETCH(int, meas);
        QFETCH(QByteArray, command);
        // Stored before the panel is bound, because the panel takes the measurement to show from
        // the host's stored settings.
        core().setSettsValue(ESI_MEAS_CURRENT, meas, m_iHostScript, -2, 0);
        CMeasSet p(&core());
        bind(p, m_iHostScript, hostType, CHAN_SCRIPT, EPCT_R312);
        // Only the text sent matters in this test. The eight pieces fit host type 4; host type 17
        // would need nine.
        m_baBatchReply = "DBM;0;0;POW:AVER;POW:AVER;0;90;-90";
        p.syncSettsFromPm();
        QCOMPARE(m_oScript.commands(), QList<QByteArray>{command});
    }

    // The replies of the batch: only what differs is stored and shown, with
    // a notice for the unit and the relative state; a reply with a piece
    // more or less is not used at all.
    void batchReplies_data()
    {
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<double>>("expected"); // items 31, 32, 35, 36
        QTest::addColumn<ItemSpy>("notices");
        // What init() leaves in the store: unit 0, resolution 3, relative state off, relative
        // value 0. Rows that expect this list expect no change at all.
        const QList<double> before{0, 3, 0, 0};
        // The five pieces after the relative part, in the order of the queries: both inputs, the
        // limit state, the upper limit 90 and the lower limit -90.
        const QByteArray tail = ";POW:AVER;POW:AVER;0;90;-90";
        QTest::newRow("as stored") << 4 << "DBM;0;0" + tail << before << ItemSpy();
        // Three items change but only two notices follow: the relative value is stored and shown
        // without one.
        QTest::newRow("unit, relative state and value")
            << 4 << "W;ON;1.5" + tail << QList<double>{1, 3, 1, 1.5}
            << ItemSpy{ESI_MEAS_UNIT, ESI_MEAS_REL_STATE};
        QTest::newRow("unknown words") << 4 << "MW;2;0" + tail << QList<double>{-1, 3, -1, 0}
                                       << ItemSpy{ESI_MEAS_UNIT, ESI_MEAS_REL_STATE};
        // A piece that can't be read as a number leaves its own item alone; the count of pieces is
        // right, so the rest of the reply is still used.
        QTest::newRow("value no number") << 4 << "DBM;0;abc" + tail << before << ItemSpy();
        // Seven pieces instead of eight. W, ON and 1.5 are valid and in their places, yet none of
        // them may be stored, since with a wrong count the pieces can't be matched to their
        // queries.
        QTest::newRow("a piece missing")
            << 4 << QByteArray("W;ON;1.5;POW:AVER;POW:AVER;0;90") << before << ItemSpy();
        QTest::newRow("a piece too many") << 4 << "W;ON;1.5" + tail + ";1" << before << ItemSpy();
        // Nine pieces, four ahead of the tail and five in it. The fourth is the resolution, which
        // goes from 3 to 4 without a notice.
        QTest::newRow("host type 17 resolution")
            << 17 << "DBM;0;0;4" + tail << QList<double>{0, 4, 0, 0} << ItemSpy();
    }
    void batchReplies()
    {
        QFETCH(int, hostType);
        QFETCH(QByteArray, reply);
        QFETCH(QList<double>, expected);
        QFETCH(ItemSpy, notices);
        CMeasSet p(&core());
        bind(p, m_iHostScript, hostType, CHAN_SCRIPT, EPCT_R312);
        QSignalSpy spy(&p, &CMeasBase::signal_measureSettsChanged);
        m_baBatchReply = reply;
        p.syncSettsFromPm();
        // Read back in the order of the expected column: unit, resolution, relative state,
        // relative value.
        const QList<double> stored{
            measReal(m_iHostScript, ESI_MEAS_UNIT, 0), measReal(m_iHostScript, ESI_MEAS_RESOLUTION, 0),
            measReal(m_iHostScript, ESI_MEAS_REL_STATE, 0), measReal(m_iHostScript, ESI_MEAS_REL_VALUE, 0)};
        QCOMPARE(stored, expected);
        QCOMPARE(spiedItems(spy), notices);
        QCOMPARE(double(child<CTvPmRadioBtn>(p, "m_pRbtMeasUnit")->value()), expected.at(0));
        // The list index is one below the resolution, hence the + 1.
        QCOMPARE(double(child<CTvPmComboBox>(p, "m_pCmbResolution")->currentIndex() + 1), expected.at(1));
        QCOMPARE(child<QCheckBox>(p, "m_pQChkRelative")->isChecked(), expected.at(2) != 0);
    }

    // The external setters act for the channel and measurement shown only.
    void externalSetters_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("meas");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("sent");
        // A change of unit is followed by reading both limits again, so that the stored limits
        // match the new unit.
        QTest::newRow("unit") << "unit" << CHAN_SIM << 0 << 0
                              << QStringList{"UNIT1:POW W", "CALC1:LIM:UPP?", "CALC1:LIM:LOW?"};
        QTest::newRow("unit, other measurement")
            << "unit" << CHAN_SIM << 1 << M_ERROR_NOT_CURRENT << QStringList();
        // Channel 1 belongs to the same instrument but is not the one bound, which is enough for
        // the call to be refused.
        QTest::newRow("unit, other channel") << "unit" << 1 << 0 << M_ERROR_NOT_CURRENT << QStringList();
        QTest::newRow("resolution") << "res" << CHAN_SIM << 0 << 0 << QStringList{"DISP:WIND1:NUM1:RES 2"};
        // Takes and reads a new reference without sending the relative switch, unlike ticking the
        // box in relativeMeasurement().
        QTest::newRow("relative reference")
            << "ref" << CHAN_SIM << 0 << 0 << QStringList{"CALC1:REL:AUTO ONCE", "CALC1:REL:VAL?"};
        QTest::newRow("relative reference, other measurement")
            << "ref" << CHAN_SIM << 2 << M_ERROR_NOT_CURRENT << QStringList();
        // Unlike the other setters, this one returns 0 for a channel that is not shown; the call
        // is ignored without an error.
        QTest::newRow("measurement, other channel") << "num" << 1 << 2 << 0 << QStringList();
        // No such measurement: the selector and the store keep measurement 1.
        QTest::newRow("measurement out of range") << "num" << CHAN_SIM << 7 << 0 << QStringList();
    }
    void externalSetters()
    {
        QFETCH(QString, setter);
        QFETCH(int, chan);
        QFETCH(int, meas);
        QFETCH(int, status);
        QFETCH(QStringList, sent);
        // Recording has to be on, or the empty list checked at the end would prove nothing.
        core().setScpiRecordState(ESRS_RECORD);
        CMeasSet p(&core());
        bind(p, m_iHost, EPHT_R314, CHAN_SIM, EPCT_R312);
        m_oBench.clearLog();
        int iResult = -1;
        if (setter == "unit")
            iResult = p.setMeasUnitFromExt(chan, meas, 1);
        else if (setter == "res")
            iResult = p.setResRatioFromExt(chan, meas, 2);
        else if (setter == "ref")
            iResult = p.doRelMeasFromExt(chan, meas);
        else
            iResult = p.setMeasNumFromExt(chan, meas);
        QCOMPARE(iResult, status);
        QCOMPARE(m_oBench.commands("peak1"), sent);
        QVERIFY(m_oBench.noError("peak1")); // the instrument took each command
        // These checks hold for each row: no setter call here may move the panel away from
        // measurement 1, not even the request for index 7.
        QCOMPARE(p.currentMeas(), 0);
        QCOMPARE(measInt(m_iHost, ESI_MEAS_CURRENT, 0), 0);
        QCOMPARE(child<CTvPmComboBox>(p, "m_pCmbMeasSel")->currentIndex(), 0);
        // Another window's change is not the user's: nothing recorded.
        QVERIFY(core().getScpiList().isEmpty());
    }

    // Showing another measurement: every layer shows its items from the
    // store, one notice, no traffic.
    void switchingMeasurement()
    {
        SPowermeterSettings setts = core().getWholeSetts(m_iHost);
        // A reference into the local copy, so the lines below change setts itself, which is then
        // written back as a whole.
        SMeasureItem& m2 = setts.measSetts.measItems[1];
        m2.iMeasUnit = 1;
        m2.iMeasResolution = 2;
        m2.iMeasMath = 2;
        m2.iMeasFeed1Type = 1;
        m2.iMeasLimitState = 1;
        m2.dMeasLimitUpper = 0.5;
        core().setWholeSetts(m_iHost, setts);
        CMeasSet p(&core());
        bind(p, m_iHost, EPHT_R314, CHAN_SIM, EPCT_R312);
        // Both spies are attached after bind(), so they see only the switch made by the user.
        QSignalSpy spy(&p, &CMeasBase::signal_measureSettsChanged);
        QSignalSpy chanSpy(&p, &CMeasFeed::signal_currentChannelChanged);
        m_oBench.clearLog();
        child<CTvPmComboBox>(p, "m_pCmbMeasSel")->setCurrentIndex(1);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        QCOMPARE(spiedItems(spy), ItemSpy{ESI_MEAS_CURRENT});
        QVERIFY(chanSpy.isEmpty());
        QCOMPARE(measInt(m_iHost, ESI_MEAS_CURRENT, 0), 1);
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRbtMeasUnit")->value(), 1);
        QCOMPARE(child<CTvPmComboBox>(p, "m_pCmbResolution")->currentIndex(), 1);
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRBtnOpt")->value(), 2);
        QVERIFY(child<QCheckBox>(p, "m_pQChkMeasLim")->isChecked());
        // The limit field is usable because measurement 2 has its limit state stored as on.
        QVERIFY(child<QWidget>(p, "m_pDblUpperLim")->isEnabled());
    }

    // The relative reference is shown by the value kind of the measurement.
    void relativeValueText_data()
    {
        QTest::addColumn<int>("hostType");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("math");
        QTest::addColumn<int>("gorD");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The decimals are the resolution minus 1: 3 gives +3.50, 1 gives -12 and 4 gives +1.250.
        // The sign is written for positive values too.
        QTest::newRow("power, dBm") << 4 << 0 << 3 << 0 << 0 << 0 << 3.5 << "+3.50dBm";
        QTest::newRow("power, resolution 1") << 4 << 0 << 1 << 0 << 0 << 0 << -12.0 << "-12dBm";
        // Any one condition is enough for dB in place of dBm: here the value type 2 alone, in the
        // next row the operation 2 alone.
        QTest::newRow("ratio by peak-to-average") << 4 << 0 << 4 << 0 << 0 << 2 << 1.25 << "+1.250dB";
        QTest::newRow("ratio operation") << 4 << 0 << 2 << 2 << 0 << 0 << -0.5 << "-0.5dB";
        QTest::newRow("reverse return loss") << 7 << 0 << 3 << 0 << 2 << 6 << 20.0 << "+20.00dB";
    }
    void relativeValueText()
    {
        QFETCH(int, hostType);
        QFETCH(int, unit);
        QFETCH(int, resolution);
        QFETCH(int, math);
        QFETCH(int, gorD);
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(QString, text);
        SPowermeterSettings setts = core().getWholeSetts(m_iHost);
        SMeasureItem& m = setts.measSetts.measItems[0];
        m.iMeasUnit = unit;
        m.iMeasResolution = resolution;
        m.iMeasMath = math;
        // One stored field serves two meanings: the gate for ordinary sensors and the direction
        // for directional ones, as in the host type 7 row.
        m.iMeasFeed1Gate = gorD;
        m.iMeasFeed1Type = type;
        m.iMeasRelState = 1;
        m.dMeasRelValue = value;
        core().setWholeSetts(m_iHost, setts);
        CMeasSet p(&core());
        // The host type comes from the row although the host was entered as type 4: the panel goes
        // by the arguments it is given.
        p.showChanSetts(m_iHost, hostType, CHAN_SIM, hostType == 7 ? EPCT_R304 : EPCT_R312);
        QCOMPARE(child<QLabel>(p, "m_pLblRelPwr")->text(), text);
    }

    // Accessors of other windows: any host, by its store; bad arguments give
    // 0 or a status and leave the outputs alone.
    void feedSettingsAccessor_data()
    {
        QTest::addColumn<int>("host"); // -2: the pmsim host
        QTest::addColumn<int>("meas");
        QTest::addColumn<int>("status");
        QTest::newRow("measurement 3") << -2 << 2 << 0;
        // Valid indexes are 0 to 3, so index 4, the fifth measurement, is the first one refused.
        QTest::newRow("measurement 5") << -2 << 4 << M_ERROR_INDEX_RANGE;
        QTest::newRow("no host") << -1 << 0 << M_ERROR_INVALID_HOST;
        QTest::newRow("host not in the table") << 77 << 0 << M_ERROR_INVALID_HOST;
    }
    void feedSettingsAccessor()
    {
        QFETCH(int, host);
        QFETCH(int, meas);
        QFETCH(int, status);
        const int iHost = host == -2 ? m_iHost : host;
        SPowermeterSettings setts = core().getWholeSetts(m_iHost);
        SMeasureItem& m = setts.measSetts.measItems[2];
        m.iMeasMath = 2;
        m.iMeasFeed1Chan = 1;
        m.iMeasFeed1Gate = 3;
        m.iMeasFeed1Type = 1;
        m.iMeasFeed2Chan = 2;
        m.iMeasFeed2Gate = 0;
        m.iMeasFeed2Type = 3;
        core().setWholeSetts(m_iHost, setts);
        CMeasSet p(&core());
        // Each output starts at 55, a number that none of the stored items has, so an output
        // written in spite of an error would be noticed.
        QVector<int> out(7, 55);
        QCOMPARE(p.getMeasFeedSetts(iHost, meas, out[0], out[1], out[2], out[3], out[4], out[5], out[6]),
                 status);
        // In the order of the arguments: the operation, then channel, gate and type of input 1,
        // then the same three of input 2.
        const QVector<int> expected = status == 0 ? QVector<int>{2, 1, 3, 1, 2, 0, 3} : QVector<int>(7, 55);
        QCOMPARE(out, expected);
    }
    void otherAccessors()
    {
        SPowermeterSettings setts = core().getWholeSetts(m_iHost);
        setts.measSetts.measItems[1].dMeasRelValue = -4.25;
        setts.measSetts.measItems[1].iMeasRelState = 1;
        setts.measSetts.measItems[3].iMeasLimitState = 1;
        core().setWholeSetts(m_iHost, setts);
        CMeasSet p(&core());
        QCOMPARE(p.getMeasRelValue(m_iHost, 1), -4.25);
        // A missing host gives this large negative number, while a wrong measurement index gives
        // 0.0, which a caller can't tell from a real reference of 0.
        QCOMPARE(p.getMeasRelValue(-1, 1), -536870906.0);
        QCOMPARE(p.getMeasRelValue(m_iHost, -1), 0.0);
        QCOMPARE(p.getMeasRelValue(m_iHost, 4), 0.0);
        QCOMPARE(p.getMeasLimitEnabled(m_iHost, 3, 1), 1);
        // The last argument selects the kind asked for: limit checking of measurement 4 is on for
        // kind 1 and reads as off for kind 2.
        QCOMPARE(p.getMeasLimitEnabled(m_iHost, 3, 2), 0);
        QCOMPARE(p.getMeasLimitEnabled(-1, 3, 1), 0);
        QCOMPARE(p.getMeasValueKind(m_iHost, 1, 0), 1); // relative: a ratio
        QCOMPARE(p.getMeasValueKind(m_iHost, 0, 0), 0);
        QCOMPARE(p.getMeasValueKind(-1, 1, 0), 0);
    }

    // The limit-fail state is asked of the instrument only while limit
    // checking of that measurement is on, by the acquisition; the panel
    // answers the readout from the store without an exchange.
    void limitFail_data()
    {
        QTest::addColumn<int>("limits"); // stored limit state of measurement 2
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("sent"); // by the acquisition
        QTest::newRow("limits off") << 0 << 0 << 0 << QStringList();
        QTest::newRow("limits on, failed") << 1 << 0 << 1 << QStringList{"CALC2:LIM:FAIL?"};
        QTest::newRow("kind 1") << 1 << 1 << 1 << QStringList{"CALC2:LIM:FAIL?"};
        // The acquisition doesn't know the kind and asks the instrument as before; only the
        // panel's answer for kind 2 is 0.
        QTest::newRow("kind 2") << 1 << 2 << 0 << QStringList{"CALC2:LIM:FAIL?"};
    }
    void limitFail()
    {
        QFETCH(int, limits);
        QFETCH(int, kind);
        QFETCH(int, result);
        QFETCH(QStringList, sent);
        // The reading (about -8 dBm) is above an upper limit of -20 dBm.
        m_oBench.sim().execute("peak1", "CALC2:LIM:STAT 1;:CALC2:LIM:UPP -20");
        // The instrument has its limit on in every row. Only the stored state differs, which shows
        // that the store decides whether the question is sent.
        core().setSettsValue(ESI_MEAS_LIMIT_STATE, limits, m_iHost, -2, 1);
        // Sets the stored result to "not failed", so a 1 read below has to come from the
        // acquisition.
        core().storeLimitFail(m_iHost, 1, 0);
        m_oBench.clearLog();
        QVERIFY(M_StatusOk(core().acquireLimitFail(m_iHost, 1)));
        QCOMPARE(m_oBench.commands("peak1"), sent);
        m_oBench.clearLog();
        CMeasSet p(&core());
        QCOMPARE(p.getMeasLimitFail(m_iHost, 1, kind), result);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // Average-only mode keeps the inputs averaged: a sensor of type 4 sends
    // its peak inputs again as averages and brings them back in normal mode;
    // type 3 only changes the store; directional sensors and other channels
    // are left alone.
    void averageOnlyInputs_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("chanType");
        QTest::addColumn<QStringList>("toAverage");
        QTest::addColumn<QStringList>("backToNormal");
        QTest::addColumn<int>("storedType"); // item 40 of measurement 2 in average-only mode
        QTest::newRow("type 4") << CHAN_SIM_T4 << int(EPCT_R314) << QStringList{"CALC2:FEED1 'POW:AVER'"}
                                << QStringList{"CALC2:FEED1 'POW:PEAK ON SWEEP1'"} << 0;
        QTest::newRow("type 3") << CHAN_SIM_T4 << int(EPCT_R313) << QStringList() << QStringList() << 0;
        QTest::newRow("directional") << CHAN_SIM_T4 << int(EPCT_R304) << QStringList() << QStringList() << 1;
        QTest::newRow("another channel") << CHAN_SIM << int(EPCT_R314) << QStringList() << QStringList() << 1;
    }
    void averageOnlyInputs()
    {
        QFETCH(int, chan);
        QFETCH(int, chanType);
        QFETCH(QStringList, toAverage);
        QFETCH(QStringList, backToNormal);
        QFETCH(int, storedType);
        // All inputs of all measurements are put on channel 2, but only measurement 2 gets the
        // peak type 1. That is why the expected commands name CALC2 alone.
        SPowermeterSettings setts = core().getWholeSetts(m_iHost);
        for (SMeasureItem& m : setts.measSetts.measItems)
            m.iMeasFeed1Chan = m.iMeasFeed2Chan = 2;
        setts.measSetts.measItems[1].iMeasFeed1Type = 1;
        core().setWholeSetts(m_iHost, setts);
        CMeasSet p(&core());
        bind(p, m_iHost, EPHT_R314, CHAN_SIM_T4, chanType);
        m_oBench.clearLog();

        // The mode is stored before the call, because setFdTypeAfterChModeChanged() is given only
        // the channel and has to find the new mode in the store.
        core().setSettsValue(ESI_CHAN_DET_MODE, 0, m_iHost, CHAN_SIM_T4, 0);
        p.setFdTypeAfterChModeChanged(chan);
        QCOMPARE(m_oBench.commands("peak1"), toAverage);
        QCOMPARE(measInt(m_iHost, ESI_MEAS_FEED1_TYPE, 1), storedType);

        m_oBench.clearLog();
        core().setSettsValue(ESI_CHAN_DET_MODE, 1, m_iHost, CHAN_SIM_T4, 0);
        core().setSettsValue(ESI_TRIG_METHOD, 1, m_iHost, CHAN_SIM_T4, 0);
        p.setFdTypeAfterChModeChanged(chan);
        // The blank after FEED1 picks the setting commands; the queries end in FEED1? and are
        // counted separately below.
        QCOMPARE(CSettsTestBench::containing(m_oBench.commands("peak1"), "FEED1 "), backToNormal);
        // A trace-capable sensor reads its inputs back afterwards.
        const bool bReads = chan == CHAN_SIM_T4 && chanType == EPCT_R314;
        QCOMPARE(CSettsTestBench::containing(m_oBench.commands("peak1"), "FEED1?").size(), bReads ? 4 : 0);
        // Puts both channel items back to 0, so that the next row starts from the same mode.
        core().setSettsValue(ESI_CHAN_DET_MODE, 0, m_iHost, CHAN_SIM_T4, 0);
        core().setSettsValue(ESI_TRIG_METHOD, 0, m_iHost, CHAN_SIM_T4, 0);
    }

    void sizeAndLanguage()
    {
        CMeasSet p(&core());
        QCOMPARE(p.size(), QSize(300, 433));
        QVERIFY(vtInstallLanguage(1));
        // Retried until it holds, because the widgets may get the language change later through
        // the event loop. Once the title has changed the other texts are compared directly.
        QTRY_COMPARE(p.title(), QStringLiteral("Measure Setup"));
        QCOMPARE(child<QLabel>(p, "m_pLblMeasSel")->text(), QStringLiteral("Measurement:"));
        QCOMPARE(child<CTvPmComboBox>(p, "m_pCmbMeasSel")->itemText(2), QStringLiteral("Meas 3"));
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRbtMeasUnit")->button(1)->text(), QStringLiteral("Watt"));
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRBtnOpt")->button(2)->text(), QStringLiteral("Ratio"));
        QCOMPARE(child<QLabel>(p, "m_pLblFeed1")->text(), QStringLiteral("Feed1:"));
        QCOMPARE(child<QCheckBox>(p, "m_pQChkMeasLim")->text(), QStringLiteral("Meas Limit"));
        QCOMPARE(child<QLabel>(p, "m_pLblLowerLim")->text(), QStringLiteral("Lower:"));
        // The long caption is drawn smaller to fit its column.
        QLabel* pSel = child<QLabel>(p, "m_pLblMeasSel");
        QVERIFY(pSel->fontMetrics().horizontalAdvance(pSel->text()) <= pSel->width());
        // Goes back to language 0, which also leaves the program as the other tests expect it.
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(p.title(), QStringLiteral("测量设置"));
        QCOMPARE(child<QPushButton>(p, "m_pBtnRelPwr")->text(), QStringLiteral("相对功率"));
        // The smaller font must not stay once the short caption is back, so it is compared with
        // the font of a neighbouring label.
        QCOMPARE(pSel->font(), child<QLabel>(p, "m_pLblMeasUnit")->font());
    }
};

// Supplies main() with the application object that widgets need. The class is declared in a source
// file, so its moc output has to be included below for the slots to be found.
QTEST_MAIN(TstSettingsMeasure)
#include "tst_settings_measure.moc"
