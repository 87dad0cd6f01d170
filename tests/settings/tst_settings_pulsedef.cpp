// The pulse-definition panel against pmsim: the order rule that keeps distal
// above mesial above proximal (corrections computed from the stored levels,
// sent as computed), the mode, failed sends, what each channel type reads,
// the batch that stores the instrument's levels uncorrected, and the gates.

#include "CPDefSet.h"
#include "SettsPanelAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QTest>

using namespace SettsPanelAccess;

namespace {
// pmsim peak1: position 1 type 2 (id 0), position 2 type 1 (id 1). A dead
// host's type-2 channel (id 8).
constexpr int CHAN_PEAK = 0;
// EPCT_R31X, a type without trace functions: the panel must read nothing for it.
constexpr int CHAN_T1 = 1;
constexpr int CHAN_DEAD = 8;

// The values double as indices into kItems, kStems and field(), so the three must keep this order.
enum ELevel
{
    DISTAL,
    MESIAL,
    PROXIMAL
};
const ESettsItemID kItems[] = {ESI_PDEF_DISTAL, ESI_PDEF_MESIAL, ESI_PDEF_PROXIMAL};
const char* const kStems[] = {"SENS1:PULS:DIST", "SENS1:PULS:MES", "SENS1:PULS:PROX"};
} // namespace

// Each test binds a fresh panel and compares up to three places: the command log, the core's store
// and the fields. init() puts store and instrument back to the same levels before every test.
class TstSettingsPulsedef : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    int m_iHost = -1;
    int m_iHostDead = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Returns the unit first and then the three levels, so a level with index i is found at i + 1.
    QList<double> stored(int iHost, int iChan)
    {
        return {core().getSettsValue_REAL(ESI_PDEF_UNIT, iHost, iChan, 0),
                core().getSettsValue_REAL(ESI_PDEF_DISTAL, iHost, iChan, 0),
                core().getSettsValue_REAL(ESI_PDEF_MESIAL, iHost, iChan, 0),
                core().getSettsValue_REAL(ESI_PDEF_PROXIMAL, iHost, iChan, 0)};
    }
    void setStored(int iHost, int iChan, const QList<double>& levels)
    {
        core().setSettsValue(ESI_PDEF_UNIT, 0, iHost, iChan, 0);
        for (int i = 0; i < 3; ++i)
            core().setSettsValue(kItems[i], levels.at(i), iHost, iChan, 0);
    }
    // Shows the stored values without querying the instrument, which keeps the log empty for the
    // test. The channel mode comes last and is needed because the rows start disabled, as gates()
    // shows.
    void bind(CPDefSet& p, int iHost, int iChan)
    {
        p.adaptToChanType(core().getChanType(iChan));
        p.showChanSetts(iHost, EPHT_R314, iChan, core().getChanType(iChan));
        p.adaptToChanMode(1);
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R31X}}, 0);
        QVERIFY(m_iHost >= 0);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
    }

    void init()
    {
        core().setSimulate(false);
        setStored(m_iHost, CHAN_PEAK, {90, 50, 10});
        // Gives the instrument the same levels as the store. *CLS empties its error queue, in
        // which orderRule() leaves an entry when a corrected level goes beyond 100.
        m_oBench.sim().execute(
            "peak1", "*CLS;:SENS1:PULS:UNIT 0;:SENS1:PULS:DIST 90;:SENS1:PULS:MES 50;:SENS1:PULS:PROX 10");
        m_oBench.clearLog();
    }

    // An entry against the stored levels: sent as it is while it keeps the
    // order, else replaced by the corrected level, which is then stored and
    // shown. Unchanged entries go out again.
    void orderRule_data()
    {
        QTest::addColumn<QList<double>>("levels"); // stored distal, mesial, proximal
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("entry");
        QTest::addColumn<double>("sent");
        QTest::newRow("distal in order") << QList<double>{90, 50, 10} << int(DISTAL) << 70.0 << 70.0;
        // A distal level that is too low goes just above the mesial one: 1 above a whole number,
        // so 50 gives 51, but 0.75 above in the rows ending in .5, so 50.5 gives 51.25. Equal
        // levels count as out of order.
        QTest::newRow("distal below mesial") << QList<double>{90, 50, 10} << int(DISTAL) << 40.0 << 51.0;
        QTest::newRow("distal equal to mesial") << QList<double>{90, 50, 10} << int(DISTAL) << 50.0 << 51.0;
        QTest::newRow("distal, fraction cut") << QList<double>{90, 50.5, 10} << int(DISTAL) << 30.0 << 51.25;
        QTest::newRow("distal unchanged") << QList<double>{90, 50, 10} << int(DISTAL) << 90.0 << 90.0;
        // The correction is not limited: 99.5 gives 100.25, which is sent and stored like that,
        // while the field stops at 100 and the instrument reports an error.
        QTest::newRow("distal beyond the field")
            << QList<double>{90, 99.5, 10} << int(DISTAL) << 50.0 << 100.25;
        QTest::newRow("mesial in order") << QList<double>{90, 50, 10} << int(MESIAL) << 60.0 << 60.0;
        // The mesial level has two neighbours: too high, it goes 1 below distal (90 gives 89); too
        // low, 1 above proximal (10 gives 11).
        QTest::newRow("mesial above distal") << QList<double>{90, 50, 10} << int(MESIAL) << 95.0 << 89.0;
        QTest::newRow("mesial below proximal") << QList<double>{90, 50, 10} << int(MESIAL) << 5.0 << 11.0;
        QTest::newRow("mesial equal to proximal") << QList<double>{90, 50, 10} << int(MESIAL) << 10.0 << 11.0;
        QTest::newRow("mesial at a distal of 99.99")
            << QList<double>{99.99, 50, 10} << int(MESIAL) << 99.99 << 98.99;
        QTest::newRow("proximal in order") << QList<double>{90, 50, 10} << int(PROXIMAL) << 5.0 << 5.0;
        QTest::newRow("proximal above mesial") << QList<double>{90, 50, 10} << int(PROXIMAL) << 60.0 << 49.0;
        // The stored levels are already out of order here. The entry 50 is below mesial 60 but
        // above distal 40, so it is corrected against distal, to 39.
        QTest::newRow("proximal above distal") << QList<double>{40, 60, 10} << int(PROXIMAL) << 50.0 << 39.0;
    }
    void orderRule()
    {
        QFETCH(QList<double>, levels);
        QFETCH(int, level);
        QFETCH(double, entry);
        QFETCH(double, sent);
        // Written before the panel is bound, since the corrections are computed from these stored
        // levels.
        setStored(m_iHost, CHAN_PEAK, levels);
        CPDefSet p(&core());
        bind(p, m_iHost, CHAN_PEAK);
        field(&p, level)->setValue(entry);
        const QString strSent = QString("%1 %2").arg(kStems[level]).arg(sent, 0, 'g', 10);
        QVERIFY2(sameCommands(m_oBench.commands("peak1"), {strSent}),
                 qPrintable(m_oBench.commands("peak1").join(" | ")));
        // Only the entered level may change. For "mesial above distal" the list becomes 0, 90, 89,
        // 10: the neighbours are never moved to make room.
        QList<double> expected{0, levels.at(0), levels.at(1), levels.at(2)};
        expected[level + 1] = sent;
        QCOMPARE(stored(m_iHost, CHAN_PEAK), expected);
        // The field shows what went out, as far as its range reaches.
        QCOMPARE(field(&p, level)->value(), qMin(sent, level == DISTAL ? 100.0 : 99.99));
        // The instrument took it, unless the correction went beyond 100 %.
        QCOMPARE(m_oBench.noError("peak1"), sent <= 100.0);
    }

    void mode()
    {
        CPDefSet p(&core());
        bind(p, m_iHost, CHAN_PEAK);
        // The button id is also the unit value, so button 1 must appear as 1 in the command, the
        // store and the instrument.
        click(buttons(&p, 0), 1);
        QCOMPARE(m_oBench.commands("peak1"), QStringList{"SENS1:PULS:UNIT 1"});
        QCOMPARE(stored(m_iHost, CHAN_PEAK).first(), 1.0);
        QCOMPARE(m_oBench.sim().execute("peak1", "SENS1:PULS:UNIT?"), QByteArray("1"));
    }

    // A failed command shows the stored level again; nothing is stored,
    // also when the entry was corrected.
    void failedSendRestores_data()
    {
        // Level -1 stands for the mode buttons, with the entry as the button id; the others are
        // level indices.
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("entry");
        QTest::newRow("mode") << -1 << 1.0;
        QTest::newRow("distal in order") << int(DISTAL) << 80.0;
        QTest::newRow("mesial corrected") << int(MESIAL) << 95.0;
    }
    void failedSendRestores()
    {
        QFETCH(int, level);
        QFETCH(double, entry);
        // init() resets only the simulated host, so the dead host gets its levels here.
        setStored(m_iHostDead, CHAN_DEAD, {90, 50, 10});
        CPDefSet p(&core());
        bind(p, m_iHostDead, CHAN_DEAD);
        if (level < 0)
            click(buttons(&p, 0), int(entry));
        else
            field(&p, level)->setValue(entry);
        // For "mesial corrected" neither the entry 95 nor its correction 89 may remain: the store
        // and all fields are back at 90, 50, 10.
        QCOMPARE(stored(m_iHostDead, CHAN_DEAD), (QList<double>{0, 90, 50, 10}));
        QCOMPARE(buttons(&p, 0)->value(), 0);
        QCOMPARE(field(&p, 0)->value(), 90.0);
        QCOMPARE(field(&p, 1)->value(), 50.0);
        QCOMPARE(field(&p, 2)->value(), 10.0);
    }

    // Loading reads the four items of a trace channel; the batch stores the
    // instrument's levels as they come, without the order rule.
    void readBack()
    {
        CPDefSet p(&core());
        p.adaptToChanType(EPCT_R312);
        // These values differ from the 90, 50, 10 in the store, so a match afterwards can only
        // come from reading the instrument.
        m_oBench.sim().execute(
            "peak1", "SENS1:PULS:UNIT 1;:SENS1:PULS:DIST 80;:SENS1:PULS:MES 40;:SENS1:PULS:PROX 20");
        p.loadChanSetts(m_iHost, EPHT_R314, CHAN_PEAK, EPCT_R312);
        QCOMPARE(m_oBench.commands("peak1"), (QStringList{"SENS1:PULS:UNIT?", "SENS1:PULS:DIST?",
                                                          "SENS1:PULS:MES?", "SENS1:PULS:PROX?"}));
        QCOMPARE(stored(m_iHost, CHAN_PEAK), (QList<double>{1, 80, 40, 20}));

        m_oBench.clearLog();
        m_oBench.sim().execute("peak1", "SENS1:PULS:DIST 95;:SENS1:PULS:MES 50;:SENS1:PULS:PROX 10");
        // Loading sent four separate queries; the batch asks for the same four items in one line.
        p.syncSettsFromPm();
        QCOMPARE(m_oBench.commands("peak1"),
                 QStringList{":SENS1:PULS:UNIT?;:SENS1:PULS:DIST?;:SENS1:PULS:MES?;:SENS1:PULS:PROX?;"});
        // The unit is still 1 from the first part, because the second set-up changes only the
        // levels.
        QCOMPARE(stored(m_iHost, CHAN_PEAK), (QList<double>{1, 95, 50, 10}));
        QCOMPARE(buttons(&p, 0)->value(), 1);
        QCOMPARE(field(&p, 0)->value(), 95.0);
        QCOMPARE(field(&p, 1)->value(), 50.0);
        QCOMPARE(field(&p, 2)->value(), 10.0);
    }

    // Channels without trace functions, and the simulation, read nothing.
    void noReads_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<bool>("simulate");
        QTest::newRow("type 1") << CHAN_T1 << false;
        QTest::newRow("simulated") << CHAN_PEAK << true;
    }
    void noReads()
    {
        QFETCH(int, chan);
        QFETCH(bool, simulate);
        CPDefSet p(&core());
        p.adaptToChanType(core().getChanType(chan));
        // Simulation is on for both the load and the batch, and off again before the checks, so a
        // failing check cannot leave it on.
        core().setSimulate(simulate);
        p.loadChanSetts(m_iHost, EPHT_R314, chan, core().getChanType(chan));
        p.syncSettsFromPm();
        core().setSimulate(false);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        // Without a read the field still has to show the stored level of that channel.
        QCOMPARE(field(&p, 0)->value(), core().getSettsValue_REAL(ESI_PDEF_DISTAL, m_iHost, chan, 0));
    }

    // Rows follow the channel mode; the panel the channel type.
    void gates()
    {
        // Two separate switches: the channel mode enables the rows, the channel type the panel as
        // a whole. Caption 0 belongs to the mode, so caption 3 and field 2 are both the proximal
        // row.
        CPDefSet p(&core());
        QVERIFY(!buttons(&p, 0)->isEnabled() && !field(&p, 2)->isEnabled() && !caption(&p, 3)->isEnabled());
        p.adaptToChanMode(1);
        QVERIFY(buttons(&p, 0)->isEnabled() && field(&p, 2)->isEnabled() && caption(&p, 3)->isEnabled());
        p.adaptToChanMode(0);
        QVERIFY(!field(&p, 0)->isEnabled() && !caption(&p, 0)->isEnabled());
        p.adaptToChanType(EPCT_R31X);
        QVERIFY(!p.isEnabled());
        // Only the panel is asked here; its rows are still off from channel mode 0.
        p.adaptToChanType(EPCT_R316);
        QVERIFY(p.isEnabled());
    }

    void language()
    {
        CPDefSet p(&core());
        QVERIFY(vtInstallLanguage(1));
        // QTRY_COMPARE keeps the event loop running until the title has changed, so the language
        // change has arrived before the captions are compared directly.
        QTRY_COMPARE(p.title(), QString("Pulse Definition"));
        const QStringList captions{"Mode:", "Distal:", "Mesial:", "Proximal:"};
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(caption(&p, i)->text(), captions.at(i));
        QCOMPARE(buttons(&p, 0)->button(0)->text(), QString("Pwr"));
        QCOMPARE(buttons(&p, 0)->button(1)->text(), QString("Volt"));
        // There is no cleanup() in this class, so the test itself restores the first language.
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(p.title(), QString("脉冲定义"));
    }
};

QTEST_MAIN(TstSettingsPulsedef)
#include "tst_settings_pulsedef.moc"
