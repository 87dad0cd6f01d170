// The gate panel against pmsim and a scripted instrument: the batched refresh
// of the current gate, automatic gates and their references, start and length
// edits per gate, the gate choice, enabling by channel type and mode, the
// getters' replies and failures, and the language switch.

#include "CGateSet.h"
#include "CTvPmComboBox.h"
#include "CTvPmDBLSpin.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// pmsim peak1: position 1 a peak sensor (channel 0), position 3 a sensor
// whose trace functions need the user-rights flag (channel 2). A scripted
// instrument's position 2 (channel 5) and a dead host's position 1 (channel 8).
constexpr int CHAN_SIM = 0;
constexpr int CHAN_LOCKED = 2;
constexpr int CHAN_SCRIPT = 5;
constexpr int CHAN_DEAD = 8;

struct SGate
{
    double dStart, dLength;
    int iAuto;
    double dRef1, dRef2;
};

} // namespace

class TstSettingsGate : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    QByteArray& m_baBatchReply = m_oAnswers.baBatch;
    QMap<QByteArray, QByteArray>& m_mapReplies = m_oAnswers.mapReplies;
    int m_iHostSim = -1;
    int m_iHostScript = -1;
    int m_iHostDead = -1;

    CTvPmCore& core() { return m_oBench.core(); }

    static CTvPmDBLSpin* field(CGateSet& p, const char* name) { return p.findChild<CTvPmDBLSpin*>(name); }
    static QLabel* label(CGateSet& p, const char* name) { return p.findChild<QLabel*>(name); }
    static QCheckBox* autoBox(CGateSet& p) { return p.findChild<QCheckBox*>("m_pQChkAutoGate"); }
    static CTvPmComboBox* gateChoice(CGateSet& p) { return p.findChild<CTvPmComboBox*>("m_pCmbGate"); }

    void bind(CGateSet& p, int iHost, int iChan, int iChanType = EPCT_R312)
    {
        p.adaptToChanType(iChanType);
        p.showChanSetts(iHost, EPHT_R314, iChan, iChanType);
        p.adaptToChanMode(1, 1);
    }
    void storeGate(int iHost, int iChan, int iGate, const SGate& g)
    {
        core().setSettsValue(ESI_GATE_START, g.dStart, iHost, iChan, iGate);
        core().setSettsValue(ESI_GATE_LENGTH, g.dLength, iHost, iChan, iGate);
        core().setSettsValue(ESI_GATE_AUTO, g.iAuto, iHost, iChan, iGate);
        core().setSettsValue(ESI_GATE_AUTO_REF1, g.dRef1, iHost, iChan, iGate);
        core().setSettsValue(ESI_GATE_AUTO_REF2, g.dRef2, iHost, iChan, iGate);
    }
    QList<double> storedGate(int iHost, int iChan, int iGate)
    {
        QList<double> list;
        for (ESettsItemID e :
             {ESI_GATE_START, ESI_GATE_LENGTH, ESI_GATE_AUTO, ESI_GATE_AUTO_REF1, ESI_GATE_AUTO_REF2})
            list << core().getSettsValue_REAL(e, iHost, iChan, iGate);
        return list;
    }
    static QString toText(const QList<double>& list)
    {
        QStringList texts;
        for (double d : list)
            texts << QString::number(d, 'g', 17);
        return texts.join(' ');
    }
    static QList<double> shownGate(CGateSet& p)
    {
        return {field(p, "m_pDblGateStart")->value(), field(p, "m_pDblGateLength")->value(),
                autoBox(p)->isChecked() ? 1.0 : 0.0, field(p, "m_pDblGateRef1")->value(),
                field(p, "m_pDblGateRef2")->value()};
    }
    // Enabled states: gate choice, auto box, start, length, left and right reference.
    static QList<bool> enabledStates(CGateSet& p)
    {
        return {gateChoice(p)->isEnabled(),
                autoBox(p)->isEnabled(),
                field(p, "m_pDblGateStart")->isEnabled(),
                field(p, "m_pDblGateLength")->isEnabled(),
                field(p, "m_pDblGateRef1")->isEnabled(),
                field(p, "m_pDblGateRef2")->isEnabled()};
    }
    void resetStore(int iHost, int iChan)
    {
        core().setSettsValue(ESI_GATE_CURRENT, 0, iHost, iChan, 0);
        for (int g = 0; g < 4; ++g)
            storeGate(iHost, iChan, g, {0, 1e-4, 0, 10, 10});
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHostSim = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {3, EPCT_R315}}, CHAN_SIM);
        QVERIFY(m_iHostSim >= 0);
        QVERIFY(m_oScript.isListening());
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{2, EPCT_R312}}, CHAN_SCRIPT - 1);
        QVERIFY(m_iHostScript >= 0);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
    }

    void init()
    {
        g_bAuthority = false;
        core().setScpiRecordState(ESRS_OFF);
        for (int g = 1; g <= 4; ++g)
            m_oBench.sim().execute("peak1", QStringLiteral("SENS1:SWE%1:OFFS:TIME 0;:SENS1:SWE%1:TIME 1e-4;"
                                                           ":SENS1:SWE%1:AUTO 0;:SENS1:SWE%1:AUTO:REF1 10;"
                                                           ":SENS1:SWE%1:AUTO:REF2 10")
                                                .arg(g)
                                                .toLatin1());
        m_oBench.sim().execute("peak1", "*CLS");
        resetStore(m_iHostSim, CHAN_SIM);
        resetStore(m_iHostScript, CHAN_SCRIPT);
        m_mapReplies.clear();
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    // The batched refresh asks for the five values of the current gate in
    // one compound query and changes only what differs from the store.
    void batchedRefresh_data()
    {
        QTest::addColumn<int>("gate");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<double>>("expected");
        QTest::addColumn<bool>("startEnabled");
        const QList<double> before{0, 1e-4, 0, 10, 10};
        QTest::newRow("gate 1, all differ") << 0 << QByteArray("+2.0E-05;3.0E-05;0;12.5;20")
                                            << QList<double>{2e-5, 3e-5, 0, 12.5, 20} << true;
        QTest::newRow("gate 3, auto on")
            << 2 << QByteArray("0;1e-4;1;10;10") << QList<double>{0, 1e-4, 1, 10, 10} << false;
        QTest::newRow("all as stored") << 0 << QByteArray("0;0.0001;0;10;10") << before << true;
        QTest::newRow("a piece missing") << 0 << QByteArray("2e-5;3e-5;1;12") << before << true;
        QTest::newRow("a piece too many") << 0 << QByteArray("2e-5;3e-5;1;12;20;7") << before << true;
        QTest::newRow("not a number kept")
            << 3 << QByteArray("2e-5;short;1;12;20") << QList<double>{2e-5, 1e-4, 1, 12, 20} << false;
    }
    void batchedRefresh()
    {
        QFETCH(int, gate);
        QFETCH(QByteArray, reply);
        QFETCH(QList<double>, expected);
        QFETCH(bool, startEnabled);
        core().setSettsValue(ESI_GATE_CURRENT, gate, m_iHostScript, CHAN_SCRIPT, 0);
        CGateSet p(&core());
        bind(p, m_iHostScript, CHAN_SCRIPT);
        m_oScript.clearCommands();
        m_baBatchReply = reply;
        p.syncSettsFromPm();
        const QByteArray g = QByteArray::number(gate + 1);
        QCOMPARE(m_oScript.commands(),
                 QList<QByteArray>{":SENS2:SWE" + g + ":OFFS:TIME?;:SENS2:SWE" + g + ":TIME?;:SENS2:SWE" + g +
                                   ":AUTO?;:SENS2:SWE" + g + ":AUTO:REF1?;:SENS2:SWE" + g + ":AUTO:REF2?;"});
        QCOMPARE(storedGate(m_iHostScript, CHAN_SCRIPT, gate), expected);
        QVERIFY2(CSettsTestBench::sameNumbers(shownGate(p), expected), qPrintable(toText(shownGate(p))));
        QCOMPARE(field(p, "m_pDblGateStart")->isEnabled(), startEnabled);
        QCOMPARE(field(p, "m_pDblGateRef1")->isEnabled(), !startEnabled);
        // The other gates are untouched.
        for (int other = 0; other < 4; ++other) {
            if (other != gate)
                QCOMPARE(storedGate(m_iHostScript, CHAN_SCRIPT, other), (QList<double>{0, 1e-4, 0, 10, 10}));
        }
    }

    // Gates exist on the trace channel types only; the locked types get them
    // with the user-rights flag.
    void gatesOnTraceTypesOnly_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("chanType");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<bool>("gates");
        QTest::newRow("peak sensor") << CHAN_SIM << int(EPCT_R312) << false << true;
        QTest::newRow("locked type, flag clear") << CHAN_LOCKED << int(EPCT_R315) << false << false;
        QTest::newRow("locked type, flag set") << CHAN_LOCKED << int(EPCT_R315) << true << true;
        QTest::newRow("average sensor") << CHAN_SIM << int(EPCT_R313) << false << false;
    }
    void gatesOnTraceTypesOnly()
    {
        QFETCH(int, chan);
        QFETCH(int, chanType);
        QFETCH(bool, authority);
        QFETCH(bool, gates);
        g_bAuthority = authority;
        CGateSet p(&core());
        p.adaptToChanType(chanType);
        QCOMPARE(p.isEnabled(), gates);
        p.loadChanSetts(m_iHostSim, EPHT_R314, chan, chanType);
        const int iQueries = m_oBench.commands("peak1").size();
        QCOMPARE(iQueries, gates ? 20 : 0);
        p.syncSettsFromPm();
        QCOMPARE(m_oBench.commands("peak1").size(), iQueries + (gates ? 1 : 0));
    }

    // Auto gate on for gate 2 while gate 1 had it: gate 2's switch and both
    // of its references go out, the other gates' flags drop in the store only.
    void autoGateOnIsExclusive()
    {
        core().setSettsValue(ESI_GATE_AUTO, 1, m_iHostSim, CHAN_SIM, 0);
        m_oBench.sim().execute("peak1", "SENS1:SWE1:AUTO 1");
        storeGate(m_iHostSim, CHAN_SIM, 1, {1e-5, 2e-5, 0, 15, 25});
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        gateChoice(p)->setCurrentIndex(1);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        autoBox(p)->setChecked(true);
        QCOMPARE(m_oBench.commands("peak1"),
                 (QStringList{"SENS1:SWE2:AUTO 1", "SENS1:SWE2:AUTO:REF1 15", "SENS1:SWE2:AUTO:REF2 25"}));
        QList<int> autos;
        for (int g = 0; g < 4; ++g)
            autos << core().getSettsValue_INT(ESI_GATE_AUTO, m_iHostSim, CHAN_SIM, g);
        QCOMPARE(autos, (QList<int>{0, 1, 0, 0}));
        QCOMPARE(enabledStates(p), (QList<bool>{true, true, false, false, true, true}));
        QCOMPARE(m_oBench.sim().execute("peak1", "SENS1:SWE2:AUTO:REF2?"), QByteArray("25"));
    }

    // A reference that would leave no room for the other is pushed down to
    // keep 1 % away; it never goes below 0 %, and when even 0 % leaves no
    // room nothing is sent.
    void referenceMakesRoom_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("other");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::addColumn<double>("result");
        QTest::newRow("left, room enough") << 1 << 50.0 << 10.0 << "SENS1:SWE1:AUTO:REF1 50" << 50.0;
        QTest::newRow("left pushed down") << 1 << 95.0 << 10.0 << "SENS1:SWE1:AUTO:REF1 88.9" << 88.9;
        QTest::newRow("right pushed down") << 2 << 95.0 << 10.0 << "SENS1:SWE1:AUTO:REF2 88.9" << 88.9;
        QTest::newRow("sum exactly at the limit") << 1 << 89.9 << 10.0 << "SENS1:SWE1:AUTO:REF1 89.9" << 89.9;
        QTest::newRow("pushed to 0, not below") << 1 << 20.0 << 99.5 << "SENS1:SWE1:AUTO:REF1 0" << 0.0;
        QTest::newRow("no room at all") << 2 << 20.0 << 99.95 << QString() << 10.0;
    }
    void referenceMakesRoom()
    {
        QFETCH(int, side);
        QFETCH(double, value);
        QFETCH(double, other);
        QFETCH(QString, sent);
        QFETCH(double, result);
        const ESettsItemID eOwn = side == 1 ? ESI_GATE_AUTO_REF1 : ESI_GATE_AUTO_REF2;
        const ESettsItemID eOther = side == 1 ? ESI_GATE_AUTO_REF2 : ESI_GATE_AUTO_REF1;
        core().setSettsValue(ESI_GATE_AUTO, 1, m_iHostSim, CHAN_SIM, 0);
        core().setSettsValue(eOther, other, m_iHostSim, CHAN_SIM, 0);
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        CTvPmDBLSpin* pField = field(p, side == 1 ? "m_pDblGateRef1" : "m_pDblGateRef2");
        pField->setValue(value);
        QCOMPARE(m_oBench.commands("peak1"), sent.isEmpty() ? QStringList() : QStringList{sent});
        QCOMPARE(core().getSettsValue_REAL(eOwn, m_iHostSim, CHAN_SIM, 0), result);
        QCOMPARE(pField->value(), result);
        // The instrument took what was sent: no error queued.
        QCOMPARE(m_oBench.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
    }

    // Switching auto gate off reads back where the instrument placed the gate.
    void autoGateOffReadsBack()
    {
        core().setSettsValue(ESI_GATE_AUTO, 1, m_iHostSim, CHAN_SIM, 0);
        m_oBench.sim().execute("peak1", "SENS1:SWE1:AUTO 1;:SENS1:SWE1:OFFS:TIME 2e-5;:SENS1:SWE1:TIME 3e-5");
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        autoBox(p)->setChecked(false);
        QCOMPARE(m_oBench.commands("peak1"),
                 (QStringList{"SENS1:SWE1:AUTO 0", "SENS1:SWE1:OFFS:TIME?", "SENS1:SWE1:TIME?"}));
        QCOMPARE(storedGate(m_iHostSim, CHAN_SIM, 0), (QList<double>{2e-5, 3e-5, 0, 10, 10}));
        QVERIFY(CSettsTestBench::sameNumbers(shownGate(p), {2e-5, 3e-5, 0, 10, 10}));
        QCOMPARE(enabledStates(p), (QList<bool>{true, true, true, true, false, false}));
    }

    // Start and length edits go to the current gate's command and store
    // entry; an unchanged or out-of-range value sends nothing.
    void startAndLengthEdits_data()
    {
        QTest::addColumn<int>("gate");
        QTest::addColumn<bool>("length");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("start of gate 1") << 0 << false << 2e-5 << "SENS1:SWE1:OFFS:TIME 2e-05";
        QTest::newRow("start of gate 4") << 3 << false << -5e-6 << "SENS1:SWE4:OFFS:TIME -5e-06";
        QTest::newRow("length of gate 2") << 1 << true << 5e-3 << "SENS1:SWE2:TIME 0.005";
        QTest::newRow("unchanged start") << 0 << false << 0.0 << QString();
        QTest::newRow("length beyond the instrument's") << 2 << true << 2.0 << QString();
    }
    void startAndLengthEdits()
    {
        QFETCH(int, gate);
        QFETCH(bool, length);
        QFETCH(double, value);
        QFETCH(QString, sent);
        const ESettsItemID eItem = length ? ESI_GATE_LENGTH : ESI_GATE_START;
        const double dBefore = length ? 1e-4 : 0.0;
        core().setSettsValue(ESI_GATE_CURRENT, gate, m_iHostSim, CHAN_SIM, 0);
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        CTvPmDBLSpin* pField = field(p, length ? "m_pDblGateLength" : "m_pDblGateStart");
        pField->setValue(value);
        const bool bSent = !sent.isEmpty();
        QVERIFY2(CSettsTestBench::sameCommands(m_oBench.commands("peak1"),
                                               bSent ? QStringList{sent} : QStringList()),
                 qPrintable(m_oBench.commands("peak1").join('|')));
        QList<double> stored;
        QList<double> expected;
        for (int g = 0; g < 4; ++g) {
            stored << core().getSettsValue_REAL(eItem, m_iHostSim, CHAN_SIM, g);
            expected << (g == gate && bSent ? value : dBefore);
        }
        QVERIFY(CSettsTestBench::sameNumbers(stored, expected));
        QVERIFY(CSettsTestBench::sameNumbers({pField->value()}, {bSent ? value : dBefore}));
    }

    // A value in a smaller unit is the value the user sees on the field: the
    // instrument's least length of 20 us is taken as it is, and a start that
    // reads as the stored 100 us is no change.
    void valuesInSmallerUnits_data()
    {
        QTest::addColumn<bool>("length");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("entered");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("length at the least of 20 us") << true << 1e-4 << 2e-5 << "SENS1:SWE1:TIME 2e-05";
        QTest::newRow("start as stored, 100 us") << false << 1e-4 << 1e-4 << QString();
    }
    void valuesInSmallerUnits()
    {
        QFETCH(bool, length);
        QFETCH(double, stored);
        QFETCH(double, entered);
        QFETCH(QString, sent);
        const ESettsItemID eItem = length ? ESI_GATE_LENGTH : ESI_GATE_START;
        SRange<M_REAL64>& rLength = core().chanRangeRecord(CHAN_SIM, true)->rGateLength;
        const M_REAL64 dLeast = rLength.min;
        rLength.min = 2e-5;
        core().setSettsValue(eItem, stored, m_iHostSim, CHAN_SIM, 0);
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        CTvPmDBLSpin* pField = field(p, length ? "m_pDblGateLength" : "m_pDblGateStart");
        pField->setValue(entered);
        QCOMPARE(m_oBench.commands("peak1"), sent.isEmpty() ? QStringList() : QStringList{sent});
        QCOMPARE(core().getSettsValue_REAL(eItem, m_iHostSim, CHAN_SIM, 0),
                 sent.isEmpty() ? stored : entered);
        QVERIFY(m_oBench.noError("peak1"));
        rLength.min = dLeast;
    }

    // Choosing a gate shows its stored values under captions with its number,
    // keeps the choice in the store and sends nothing; the record mark it set
    // does not catch the next command.
    void choosingAGate()
    {
        storeGate(m_iHostSim, CHAN_SIM, 2, {3e-5, 4e-5, 1, 20, 30});
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        core().setScpiRecordState(ESRS_RECORD);
        gateChoice(p)->setCurrentIndex(2);
        QCOMPARE(p.currentGate(), 2);
        QCOMPARE(core().getSettsValue_INT(ESI_GATE_CURRENT, m_iHostSim, CHAN_SIM, 0), 2);
        QVERIFY(CSettsTestBench::sameNumbers(shownGate(p), {3e-5, 4e-5, 1, 20, 30}));
        QCOMPARE(label(p, "m_pLblGateStart")->text(), QStringLiteral("门3起始:"));
        QCOMPARE(label(p, "m_pLblGateLength")->text(), QStringLiteral("门3长度:"));
        QCOMPARE(label(p, "m_pLblGateRef1")->text(), QStringLiteral("门3左参考:"));
        QCOMPARE(label(p, "m_pLblGateRef2")->text(), QStringLiteral("门3右参考:"));
        QCOMPARE(enabledStates(p), (QList<bool>{true, true, false, false, true, true}));
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        core().sendChanCmd(CHAN_SIM, "SENS%d:FREQ", 2e9);
        QVERIFY(core().getScpiList().isEmpty());

        // A fresh panel on the channel comes up on the chosen gate.
        CGateSet q(&core());
        bind(q, m_iHostSim, CHAN_SIM);
        QCOMPARE(q.currentGate(), 2);
        QCOMPARE(label(q, "m_pLblGateStart")->text(), QStringLiteral("门3起始:"));
    }

    // Enabling: the gate widgets need normal mode and a triggered method;
    // then the current gate's auto state picks start and length or the
    // references.
    void enablingByModeAndAuto_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("autoGate");
        QTest::addColumn<QList<bool>>("enabled");
        const QList<bool> none{false, false, false, false, false, false};
        QTest::newRow("average only") << 0 << 1 << 0 << none;
        QTest::newRow("free run") << 1 << 0 << 1 << none;
        QTest::newRow("continuous, auto off")
            << 1 << 1 << 0 << QList<bool>{true, true, true, true, false, false};
        QTest::newRow("single, auto on") << 1 << 2 << 1 << QList<bool>{true, true, false, false, true, true};
    }
    void enablingByModeAndAuto()
    {
        QFETCH(int, mode);
        QFETCH(int, method);
        QFETCH(int, autoGate);
        QFETCH(QList<bool>, enabled);
        core().setSettsValue(ESI_GATE_AUTO, autoGate, m_iHostSim, CHAN_SIM, 0);
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        p.adaptToChanMode(mode, method);
        QCOMPARE(enabledStates(p), enabled);
    }

    // The getters: switch words for the auto state (an unknown word is kept
    // as -1), numbers for the rest; a reply that is no number and a failed
    // query leave the store as it was.
    void getterReplies()
    {
        m_mapReplies = {{"SENS2:SWE1:AUTO?", "ON"},
                        {"SENS2:SWE2:AUTO?", "off"},
                        {"SENS2:SWE3:AUTO?", ""},
                        {"SENS2:SWE4:AUTO?", "2"},
                        {"SENS2:SWE1:OFFS:TIME?", "1.5E-05"},
                        {"SENS2:SWE2:OFFS:TIME?", "late"},
                        {"SENS2:SWE1:AUTO:REF1?", "+22.5"}};
        storeGate(m_iHostScript, CHAN_SCRIPT, 1, {7e-6, 1e-4, 1, 10, 10});
        CGateSet p(&core());
        p.loadChanSetts(m_iHostScript, EPHT_R314, CHAN_SCRIPT, EPCT_R312);
        QList<int> autos;
        for (int g = 0; g < 4; ++g)
            autos << core().getSettsValue_INT(ESI_GATE_AUTO, m_iHostScript, CHAN_SCRIPT, g);
        QCOMPARE(autos, (QList<int>{1, 0, 0, -1}));
        QCOMPARE(core().getSettsValue_REAL(ESI_GATE_START, m_iHostScript, CHAN_SCRIPT, 0), 1.5e-5);
        QCOMPARE(core().getSettsValue_REAL(ESI_GATE_START, m_iHostScript, CHAN_SCRIPT, 1), 7e-6);
        QCOMPARE(core().getSettsValue_REAL(ESI_GATE_AUTO_REF1, m_iHostScript, CHAN_SCRIPT, 0), 22.5);

        storeGate(m_iHostDead, CHAN_DEAD, 0, {3e-6, 2e-4, 1, 30, 40});
        CGateSet d(&core());
        d.loadChanSetts(m_iHostDead, EPHT_R314, CHAN_DEAD, EPCT_R312);
        QCOMPARE(storedGate(m_iHostDead, CHAN_DEAD, 0), (QList<double>{3e-6, 2e-4, 1, 30, 40}));
    }

    // A gate choice beyond the four gates (an old saved state) shows gate 1
    // and commands gate 1.
    void storedGateOutOfRange()
    {
        core().setSettsValue(ESI_GATE_CURRENT, 7, m_iHostSim, CHAN_SIM, 0);
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        QCOMPARE(p.currentGate(), 0);
        QCOMPARE(gateChoice(p)->currentIndex(), 0);
        autoBox(p)->setChecked(true);
        QCOMPARE(m_oBench.commands("peak1").value(0), QStringLiteral("SENS1:SWE1:AUTO 1"));
    }

    void language()
    {
        CGateSet p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        gateChoice(p)->setCurrentIndex(1);
        QVERIFY(vtInstallLanguage(1));
        QTRY_COMPARE(p.title(), QStringLiteral("Gate Setup"));
        QCOMPARE(gateChoice(p)->itemText(3), QStringLiteral("Gate4"));
        QCOMPARE(label(p, "m_pLblGateStart")->text(), QStringLiteral("G2 Start:"));
        QCOMPARE(label(p, "m_pLblGateRef2")->text(), QStringLiteral("Ref2 Right:"));
        QCOMPARE(autoBox(p)->text(), QStringLiteral("Auto Gate"));
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(p.title(), QStringLiteral("门设置"));
        QCOMPARE(label(p, "m_pLblGateLength")->text(), QStringLiteral("门2长度:"));
    }
};

QTEST_MAIN(TstSettingsGate)
#include "tst_settings_gate.moc"
