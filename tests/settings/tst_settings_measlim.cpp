// The measurement panel's limits against pmsim and a scripted instrument:
// switching limit checking, limit edits against the instrument's range and
// the other limit, what a load reads, the state words, the follow-up after a
// change of the measurement (with the measurement cycle running or stopped),
// the limit entries' units by value kind, the channel offset relay and the
// limits' part of the batched refresh.

#include "CMeasSet.h"
#include "CTvPmDBLSpin.h"
#include "CTvPmMultiCmb.h"
#include "CTvPmRadioBtn.h"
#include "SettsTestBench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// pmsim peak1 (host type 4), position 1 as channel 0 (type 2). A scripted
// instrument's position 1 (channel 20).
constexpr int CHAN_SIM = 0;
constexpr int CHAN_SCRIPT = 20;

// Lists the entry's units in combo box order, so a position in the list can be compared with
// m_iUnitOffset. An empty combo box gives an empty list.
QStringList unitsOf(const CTvPmDBLSpin* pField)
{
    QStringList list;
    for (int i = 0; i < pField->m_pQCmbUnit->count(); ++i)
        list << pField->m_pQCmbUnit->itemText(i);
    return list;
}

} // namespace

// Each test writes settings into the one shared core, then builds its own CMeasSet on that core,
// acts on a widget or calls a slot, and compares three things: the commands the instrument got,
// the stored limits and what the entries show. Settings have to be stored before the panel is
// bound, because binding is what brings them onto the widgets. Two hosts serve different needs:
// the simulator keeps real limit state, while the scripted one gives answers chosen by the row.
class TstSettingsMeasLim : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    // Has to stay declared ahead of the two references below, which bind to its members.
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    QByteArray& m_baBatchReply = m_oAnswers.baBatch;
    QMap<QByteArray, QByteArray>& m_mapReplies = m_oAnswers.mapReplies;
    // Stands for the measurement cycle: the core gets its address, and a test starts it to make
    // the cycle count as running.
    QTimer m_oAcqTimer;
    // Both host indexes stay -1 until initTestCase has added the hosts.
    int m_iHost = -1;
    int m_iHostScript = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Looks a widget up by object name and type. The name must match the one set in the panel
    // exactly, since findChild gives null otherwise and the callers use the result at once.
    template <class T> static T* child(CMeasSet& p, const char* name) { return p.findChild<T*>(name); }
    static CTvPmDBLSpin* upper(CMeasSet& p) { return child<CTvPmDBLSpin>(p, "m_pDblUpperLim"); }
    static CTvPmDBLSpin* lower(CMeasSet& p) { return child<CTvPmDBLSpin>(p, "m_pDblLowerLim"); }
    static QCheckBox* limitBox(CMeasSet& p) { return child<QCheckBox>(p, "m_pQChkMeasLim"); }

    // Shows a channel from the stored settings. Several tests compare the complete command log
    // right after binding, so they rely on these three calls sending nothing to the instrument.
    void bind(CMeasSet& p, int iHost, int iChan, int iChanType = EPCT_R312, int iHostType = EPHT_R314)
    {
        p.adaptToHostType(iHostType);
        p.showChanSetts(iHost, iHostType, iChan, iChanType);
        p.adaptToChanMode(1, 1);
    }
    // Changes the core's store only, not the instrument. iMeas counts from 0, so measurement 3
    // here is the block addressed as CALC4.
    void setLimits(int iHost, int iMeas, int iOn, double dUpper, double dLower)
    {
        core().setSettsValue(ESI_MEAS_LIMIT_STATE, iOn, iHost, -2, iMeas);
        core().setSettsValue(ESI_MEAS_LIMIT_UPPER, dUpper, iHost, -2, iMeas);
        core().setSettsValue(ESI_MEAS_LIMIT_LOWER, dLower, iHost, -2, iMeas);
    }
    // Returns state, upper and lower in that order, the order of the expected lists in the data
    // tables. The state is read as a number, not a flag, so an unknown state stays visible as -1.
    QList<double> storedLimits(int iHost, int iMeas)
    {
        return {core().getSettsValue_REAL(ESI_MEAS_LIMIT_STATE, iHost, -2, iMeas),
                core().getSettsValue_REAL(ESI_MEAS_LIMIT_UPPER, iHost, -2, iMeas),
                core().getSettsValue_REAL(ESI_MEAS_LIMIT_LOWER, iHost, -2, iMeas)};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}}, CHAN_SIM);
        QVERIFY(m_iHost >= 0);
        // The answers are in place before the host is added, so a query sent while adding it
        // already meets them.
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{1, EPCT_R312}}, CHAN_SCRIPT);
        QVERIFY(m_iHostScript >= 0);
        // The timer belongs to the test, so no real measurement has to run for the cycle to look
        // active.
        core().m_pAcqTimer = &m_oAcqTimer;
    }

    // Qt Test runs this before each data row, so a row cannot inherit limits, answers or a running
    // timer from the one before. The logs are emptied last, so nothing the reset steps send can
    // count as a row's traffic.
    void init()
    {
        m_oAcqTimer.stop();
        core().setScpiRecordState(ESRS_OFF);
        m_oBench.resetMeasSetts(m_iHost);
        m_oBench.resetMeasSetts(m_iHostScript);
        m_oBench.sim().execute("peak1", "*RST;*CLS");
        m_mapReplies.clear();
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    // Limit checking on opens the two limits; off closes them and clears
    // nothing.
    void switchingLimitChecking_data()
    {
        QTest::addColumn<int>("meas");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("sent");
        QTest::newRow("on") << 0 << true << "CALC1:LIM:STAT 1";
        QTest::newRow("off") << 0 << false << "CALC1:LIM:STAT 0";
        QTest::newRow("on, measurement 4") << 3 << true << "CALC4:LIM:STAT 1";
    }
    void switchingLimitChecking()
    {
        QFETCH(int, meas);
        QFETCH(bool, on);
        QFETCH(QString, sent);
        // Chosen before binding, because the panel shows the current measurement: index 3 leads to
        // commands for CALC4.
        core().setSettsValue(ESI_MEAS_CURRENT, meas, m_iHost, -2, 0);
        // Starts from the opposite state, since setChecked with the value a box already has emits
        // no signal and nothing would be sent.
        setLimits(m_iHost, meas, on ? 0 : 1, 90, -90);
        CMeasSet p(&core());
        bind(p, m_iHost, CHAN_SIM);
        // Proves the starting point: the entry's state still follows the stored value, the reverse
        // of the one about to be set.
        QCOMPARE(upper(p)->isEnabled(), !on);
        limitBox(p)->setChecked(on);
        QCOMPARE(m_oBench.commands("peak1"), QStringList{sent});
        QCOMPARE(storedLimits(m_iHost, meas).at(0), on ? 1.0 : 0.0);
        QCOMPARE(upper(p)->isEnabled(), on);
        QCOMPARE(lower(p)->isEnabled(), on);
    }

    // A limit goes out only within the instrument's range and without
    // crossing the other limit; a refused one shows the stored limit again.
    // An accepted one clears the fail state while checking is on.
    void limitEdits_data()
    {
        QTest::addColumn<int>("meas");
        QTest::addColumn<bool>("isUpper");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("checking");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QList<double>>("after"); // state, upper, lower
        // From 90 and -50, the new 20 lies in the instrument's range and above -50, so it is sent;
        // checking is on, so the clear follows.
        QTest::newRow("upper inside")
            << 0 << true << 20.0 << 1
            << QStringList{"CALC1:LIM:UPP? MAX", "CALC1:LIM:UPP? MIN", "CALC1:LIM:UPP 20", "CALC1:LIM:CLE"}
            << QList<double>{1, 20, -50};
        // Equal limits do not count as crossed: -50 against -50 is accepted. Checking is off, so
        // no clear is sent.
        QTest::newRow("upper at the lower limit")
            << 0 << true << -50.0 << 0
            << QStringList{"CALC1:LIM:UPP? MAX", "CALC1:LIM:UPP? MIN", "CALC1:LIM:UPP -50"}
            << QList<double>{0, -50, -50};
        // The range is asked for even though -60 would cross the stored -50; after the two queries
        // nothing more goes out and 90 stays.
        QTest::newRow("upper below the lower limit")
            << 0 << true << -60.0 << 1 << QStringList{"CALC1:LIM:UPP? MAX", "CALC1:LIM:UPP? MIN"}
            << QList<double>{1, 90, -50};
        QTest::newRow("upper above the instrument's maximum")
            << 0 << true << 250.0 << 1 << QStringList{"CALC1:LIM:UPP? MAX", "CALC1:LIM:UPP? MIN"}
            << QList<double>{1, 90, -50};
        // The mirrored case for the lower limit: 95 is above the stored 90, so -50 stays.
        QTest::newRow("lower above the upper limit")
            << 2 << false << 95.0 << 1 << QStringList{"CALC3:LIM:LOW? MAX", "CALC3:LIM:LOW? MIN"}
            << QList<double>{1, 90, -50};
        QTest::newRow("lower below the instrument's minimum")
            << 2 << false << -201.0 << 0 << QStringList{"CALC3:LIM:LOW? MAX", "CALC3:LIM:LOW? MIN"}
            << QList<double>{0, 90, -50};
        QTest::newRow("lower inside, checking off")
            << 2 << false << -95.5 << 0
            << QStringList{"CALC3:LIM:LOW? MAX", "CALC3:LIM:LOW? MIN", "CALC3:LIM:LOW -95.5"}
            << QList<double>{0, 90, -95.5};
    }
    void limitEdits()
    {
        QFETCH(int, meas);
        QFETCH(bool, isUpper);
        QFETCH(double, value);
        QFETCH(int, checking);
        QFETCH(QStringList, sent);
        QFETCH(QList<double>, after);
        core().setSettsValue(ESI_MEAS_CURRENT, meas, m_iHost, -2, 0);
        setLimits(m_iHost, meas, checking, 90, -50);
        CMeasSet p(&core());
        bind(p, m_iHost, CHAN_SIM);
        CTvPmDBLSpin* pField = isUpper ? upper(p) : lower(p);
        pField->setValue(value);
        QCOMPARE(m_oBench.commands("peak1"), sent);
        QCOMPARE(storedLimits(m_iHost, meas), after);
        // The entry has to agree with the store. For a refused edit this means it has gone back
        // from the typed value, for example from 250 to 90.
        QCOMPARE(pField->value(), after.at(isUpper ? 1 : 2));
        // Asks the simulator directly, after the log was compared. An empty error queue shows that
        // no command of the row was rejected by the instrument.
        QCOMPARE(m_oBench.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
    }

    // What a load reads: the four blocks' states and limits; a
    // single-measurement sensor only block 1, and it clears its fail state.
    void loadReads_data()
    {
        QTest::addColumn<int>("chanType");
        QTest::addColumn<QStringList>("limitTraffic");
        QTest::newRow("four measurements")
            << int(EPCT_R312)
            << QStringList{"CALC1:LIM:STAT?", "CALC2:LIM:STAT?", "CALC3:LIM:STAT?", "CALC4:LIM:STAT?",
                           "CALC1:LIM:UPP?",  "CALC2:LIM:UPP?",  "CALC3:LIM:UPP?",  "CALC4:LIM:UPP?",
                           "CALC1:LIM:LOW?",  "CALC2:LIM:LOW?",  "CALC3:LIM:LOW?",  "CALC4:LIM:LOW?"};
        // The clear comes right after the state query and before the limits are read, so the order
        // of this list matters.
        QTest::newRow("one measurement")
            << int(EPCT_R31X)
            << QStringList{"CALC1:LIM:STAT?", "CALC1:LIM:CLE", "CALC1:LIM:UPP?", "CALC1:LIM:LOW?"};
    }
    void loadReads()
    {
        QFETCH(int, chanType);
        QFETCH(QStringList, limitTraffic);
        // The colon after each semicolon returns to the root of the command tree, so every header
        // is taken as a full one.
        m_oBench.sim().execute("peak1", "CALC1:LIM:STAT ON;:CALC1:LIM:UPP 12.5;:CALC1:LIM:LOW -30");
        CMeasSet p(&core());
        // Unlike showChanSetts in bind, this call queries the instrument.
        p.loadChanSetts(m_iHost, EPHT_R314, CHAN_SIM, chanType);
        // A load reads other settings as well, so only the limit commands are picked out.
        QCOMPARE(CSettsTestBench::containing(m_oBench.commands("peak1"), ":LIM:"), limitTraffic);
        QCOMPARE(storedLimits(m_iHost, 0), (QList<double>{1, 12.5, -30}));
        QVERIFY(limitBox(p)->isChecked());
        QCOMPARE(upper(p)->value(), 12.5);
    }

    // State answers of any length and case: the table's words alone count,
    // an unknown one is kept as -1 (limits shown open); a limit answer that
    // is no number keeps the stored limit.
    void stateWords_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("state");
        QTest::newRow("ON") << QByteArray("ON") << 1;
        QTest::newRow("on") << QByteArray("on") << 1;
        QTest::newRow("OFF") << QByteArray("OFF") << 0;
        // An empty answer counts as off, not as unknown.
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("2") << QByteArray("2") << -1;
        // Starts with a valid word but is not one: the answer is compared as a whole, so it gives
        // -1.
        QTest::newRow("longer than a word") << QByteArray("ONONONONONONONONONONON") << -1;
    }
    void stateWords()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, state);
        for (int m = 1; m <= 4; ++m)
            m_mapReplies.insert("CALC" + QByteArray::number(m) + ":LIM:STAT?", answer);
        // Only the second block gets limit answers from the row: "high" must leave the stored 33
        // alone, while -12.25 replaces -33.
        m_mapReplies.insert("CALC2:LIM:UPP?", "high");
        m_mapReplies.insert("CALC2:LIM:LOW?", "-12.25");
        setLimits(m_iHostScript, 1, 0, 33, -33);
        CMeasSet p(&core());
        p.loadChanSetts(m_iHostScript, EPHT_R314, CHAN_SCRIPT, EPCT_R312);
        for (int m = 0; m < 4; ++m)
            QCOMPARE(core().getSettsValue_INT(ESI_MEAS_LIMIT_STATE, m_iHostScript, -2, m), state);
        // -1 differs from 0, so an unknown state opens the entries just as on does.
        QCOMPARE(upper(p)->isEnabled(), state != 0);
        QCOMPARE(storedLimits(m_iHostScript, 1).mid(1), (QList<double>{33, -12.25}));
    }

    // After a unit change, a new relative reference or an input change the
    // entries follow the unit and the fail state is cleared; the limits are
    // read again only while the measurement cycle is stopped.
    void followUp_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("checking");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("unit, stopped, checking")
            << "unit" << false << 1
            << QStringList{"UNIT1:POW W", "CALC1:LIM:CLE", "CALC1:LIM:UPP?", "CALC1:LIM:LOW?"};
        // The same change as above with the cycle running: the clear still goes out, but the two
        // limit queries are left out.
        QTest::newRow("unit, running, checking")
            << "unit" << true << 1 << QStringList{"UNIT1:POW W", "CALC1:LIM:CLE"};
        QTest::newRow("unit, running, no checking") << "unit" << true << 0 << QStringList{"UNIT1:POW W"};
        // The cycle is stopped here too, yet no limits are read: only a unit change makes that
        // happen in this table.
        QTest::newRow("relative reference")
            << "ref" << false << 1 << QStringList{"CALC1:REL:AUTO ONCE", "CALC1:REL:VAL?", "CALC1:LIM:CLE"};
        QTest::newRow("input type, running")
            << "feed" << true << 1 << QStringList{"CALC1:FEED1 'POW:PEAK ON SWEEP1'", "CALC1:LIM:CLE"};
    }
    void followUp()
    {
        QFETCH(QString, action);
        QFETCH(bool, running);
        QFETCH(int, checking);
        QFETCH(QStringList, sent);
        setLimits(m_iHost, 0, checking, 90, -90);
        core().setSettsValue(ESI_CHAN_DET_MODE, 1, m_iHost, CHAN_SIM, 0);
        core().setSettsValue(ESI_TRIG_METHOD, 1, m_iHost, CHAN_SIM, 0);
        // The unit goes first so that the simulator takes both limits as watts. They differ from
        // the stored 90 and -90, which shows later whether a read took place.
        m_oBench.sim().execute("peak1", "UNIT1:POW W;:CALC1:LIM:UPP 0.5;:CALC1:LIM:LOW 1e-6");
        CMeasSet p(&core());
        bind(p, m_iHost, CHAN_SIM);
        // An hour is far longer than a row takes, so the timer is active but does not fire.
        if (running)
            m_oAcqTimer.start(3600 * 1000);
        if (action == "unit")
            child<CTvPmRadioBtn>(p, "m_pRbtMeasUnit")->setValue(1);
        else if (action == "ref")
            QCOMPARE(p.doRelMeasFromExt(CHAN_SIM, 0), 0);
        else
            child<CTvPmMultiCmb>(p, "m_pMCmbFeed1")->comboBox(2)->setCurrentIndex(1);
        QCOMPARE(m_oBench.commands("peak1"), sent);
        if (action == "unit") {
            // Position 6 is the plain W in the prefixed list. value() gives an empty string for a
            // shorter list, so a list left at dBm fails the comparison instead of ending the run.
            QCOMPARE(unitsOf(upper(p)).value(6), QStringLiteral("W"));
            const bool bRead = !running;
            QCOMPARE(storedLimits(m_iHost, 0).at(1), bRead ? 0.5 : 90.0);
            // The lower limit is compared with sameNumbers, as 1e-6 may pass through a unit prefix
            // on its way to the entry.
            QVERIFY(CSettsTestBench::sameNumbers({lower(p)->value()}, {bRead ? 1e-6 : -90.0}));
        }
        // Put back by hand, as later tests use the same core and channel.
        core().setSettsValue(ESI_CHAN_DET_MODE, 0, m_iHost, CHAN_SIM, 0);
        core().setSettsValue(ESI_TRIG_METHOD, 0, m_iHost, CHAN_SIM, 0);
    }

    // The limit entries take the units of the measurement's value kind.
    void entryUnits_data()
    {
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QList<int>>("meas"); // unit, relative, math, gate or direction, type
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("decimals");
        const QStringList watts{"EW", "PW", "TW", "GW", "MW", "kW", "W", "mW", "uW", "nW", "pW", "fW"};
        const QStringList percent{"E%", "P%", "T%", "G%", "M%", "k%", "%", "m%", "u%", "n%", "p%", "f%"};
        QTest::newRow("power, dBm") << 4 << QList<int>{0, 0, 0, 0, 0} << QStringList{"dBm"} << 0 << 2;
        // The base is the position of the unit without prefix, W at 6, counted from EW at 0.
        // Prefixed lists show three decimals, single units two.
        QTest::newRow("power, W") << 4 << QList<int>{1, 0, 0, 0, 0} << watts << 6 << 3;
        QTest::newRow("ratio, dB") << 4 << QList<int>{0, 0, 2, 0, 0} << QStringList{"dB"} << 0 << 2;
        // With the unit at 1, a ratio turns into percent instead of dB; the same holds for a
        // relative value in the next row.
        QTest::newRow("ratio in W") << 4 << QList<int>{1, 0, 2, 0, 0} << percent << 6 << 3;
        QTest::newRow("relative in W") << 4 << QList<int>{1, 1, 0, 0, 0} << percent << 6 << 3;
        QTest::newRow("peak-to-average") << 4 << QList<int>{0, 0, 0, 0, 2} << QStringList{"dB"} << 0 << 2;
        QTest::newRow("directional CCDF") << 14 << QList<int>{0, 0, 0, 1, 4} << percent << 6 << 3;
        // A value without a unit leaves the combo box empty, with the base at 0.
        QTest::newRow("directional SWR") << 14 << QList<int>{0, 0, 0, 2, 7} << QStringList() << 0 << 2;
    }
    void entryUnits()
    {
        QFETCH(int, hostType);
        QFETCH(QList<int>, meas);
        QFETCH(QStringList, units);
        QFETCH(int, base);
        QFETCH(int, decimals);
        // Same order as the numbers in the meas column, which are written by position.
        const ESettsItemID items[] = {ESI_MEAS_UNIT, ESI_MEAS_REL_STATE, ESI_MEAS_MATH, ESI_MEAS_FEED1_GATE,
                                      ESI_MEAS_FEED1_TYPE};
        for (int i = 0; i < 5; ++i)
            core().setSettsValue(items[i], meas.at(i), m_iHost, -2, 0);
        CMeasSet p(&core());
        // The units must be right after this call alone, without the adapting steps of bind.
        p.showChanSetts(m_iHost, hostType, CHAN_SIM, hostType == 14 ? EPCT_R305 : EPCT_R312);
        for (CTvPmDBLSpin* pField : {upper(p), lower(p)}) {
            QCOMPARE(unitsOf(pField), units);
            QCOMPARE(pField->m_iUnitOffset, base);
            QCOMPARE(pField->m_pQDSpin->decimals(), decimals);
        }
    }

    // A changed channel offset clears the fail state of each measurement of
    // that channel whose limit checking is on.
    void channelOffsetRelay_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("chanType");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("the panel's channel")
            << CHAN_SIM << int(EPCT_R312) << QStringList{"CALC1:LIM:CLE", "CALC3:LIM:CLE"};
        QTest::newRow("single-measurement sensor")
            << CHAN_SIM << int(EPCT_R31X) << QStringList{"CALC1:LIM:CLE"};
        QTest::newRow("another channel") << 1 << int(EPCT_R312) << QStringList();
        QTest::newRow("no channel") << -1 << int(EPCT_R312) << QStringList();
    }
    void channelOffsetRelay()
    {
        QFETCH(int, chan);
        QFETCH(int, chanType);
        QFETCH(QStringList, sent);
        // Checking is on for indexes 0 and 2, which is why CALC1 and CALC3 are expected and CALC2
        // and CALC4 are not.
        for (int m = 0; m < 4; ++m)
            setLimits(m_iHost, m, m % 2 == 0 ? 1 : 0, 90, -90);
        CMeasSet p(&core());
        bind(p, m_iHost, CHAN_SIM, chanType);
        m_oBench.clearLog();
        p.slot_clearMeasureLimmit(chan);
        QCOMPARE(m_oBench.commands("peak1"), sent);
    }

    // The limits' part of the batched refresh.
    void batchLimits_data()
    {
        QTest::addColumn<QByteArray>("limits");
        QTest::addColumn<QList<double>>("after");
        QTest::newRow("as stored") << QByteArray("0;90;-90") << QList<double>{0, 90, -90};
        QTest::newRow("all changed") << QByteArray("ON;50;-50.5") << QList<double>{1, 50, -50.5};
        // 7 is no state word and becomes -1, so the box shows checked. x is no number, so the 90
        // left by the reset stays.
        QTest::newRow("unknown state, limit no number")
            << QByteArray("7;x;-90") << QList<double>{-1, 90, -90};
    }
    void batchLimits()
    {
        QFETCH(QByteArray, limits);
        QFETCH(QList<double>, after);
        CMeasSet p(&core());
        bind(p, m_iHostScript, CHAN_SCRIPT);
        // Attached after binding, so only signals from the refresh itself are counted.
        QSignalSpy spy(&p, &CMeasBase::signal_measureSettsChanged);
        // The limits are the last three of eight fields, in the order state, upper, lower.
        m_baBatchReply = "DBM;0;0;POW:AVER;POW:AVER;" + limits;
        p.syncSettsFromPm();
        QCOMPARE(storedLimits(m_iHostScript, 0), after);
        QCOMPARE(limitBox(p)->isChecked(), after.at(0) != 0);
        QCOMPARE(upper(p)->isEnabled(), after.at(0) != 0);
        QCOMPARE(upper(p)->value(), after.at(1));
        QCOMPARE(lower(p)->value(), after.at(2));
        // Values taken over from the instrument must not be announced as a settings change, even
        // when all three differ.
        QVERIFY(spy.isEmpty());
    }
};

// Supplies main with the application object that the panel's widgets need.
QTEST_MAIN(TstSettingsMeasLim)
#include "tst_settings_measlim.moc"
