// The further-settings panel: the overload switch kept per instrument in the
// program only, the host-type rule, the correction-set read of a loaded
// channel (state, name, the memory table it names) with its failures, and
// the rebinding within the host.

#include "CMoreSet.h"
#include "SettsPanelAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QTest>

using namespace SettsPanelAccess;

namespace {
// pmsim peak1: position 1 type 2 (id 0), position 2 type 1 (id 1). pmsim
// avg1: position 1 type 3 (id 4). A dead host's type-2 channel (id 8). A
// scripted instrument's type-2 channel (id 12).
constexpr int CHAN_PEAK = 0;
constexpr int CHAN_T1 = 1;
constexpr int CHAN_AVG = 4;
constexpr int CHAN_DEAD = 8;
constexpr int CHAN_SCRIPT = 12;

const char* const kTables =
    ":MEM:TABL1:DEF?;:MEM:TABL2:DEF?;:MEM:TABL3:DEF?;:MEM:TABL4:DEF?;:MEM:TABL5:DEF?;"
    ":MEM:TABL6:DEF?;:MEM:TABL7:DEF?;:MEM:TABL8:DEF?;:MEM:TABL9:DEF?;:MEM:TABL10:DEF?;";
} // namespace

class TstSettingsMore : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    CScriptedScpiServer m_oScript;
    int m_iHost = -1;
    int m_iHostAvg = -1;
    int m_iHostDead = -1;
    int m_iHostScript = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    QList<int> cset2(int iHost, int iChan)
    {
        return {core().getSettsValue_INT(ESI_MORE_CSET2_STATE, iHost, iChan, 0),
                core().getSettsValue_INT(ESI_MORE_CSET2_TABLE, iHost, iChan, 0)};
    }
    void setCset2(int iHost, int iChan, int iState, int iTable)
    {
        core().setSettsValue(ESI_MORE_CSET2_STATE, iState, iHost, iChan, 0);
        core().setSettsValue(ESI_MORE_CSET2_TABLE, iTable, iHost, iChan, 0);
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R31X}}, 0);
        m_iHostAvg = m_oBench.addSimHost("avg1", EPHT_R31X, {{1, EPCT_R313}}, CHAN_AVG);
        QVERIFY(m_iHost >= 0 && m_iHostAvg >= 0);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{1, EPCT_R312}}, CHAN_SCRIPT);
        QVERIFY(m_iHostScript >= 0);
    }

    void init()
    {
        m_oBench.sim().execute("peak1",
                               "SENS1:CORR:CSET2:STAT 0;:SENS2:CORR:CSET2:STAT 0;:MEM:TABL7:DEF \"TABLE7\"");
        core().setSettsValue(ESI_MORE_OVERLOAD_DISP, 1, m_iHost, -2, 0);
        m_oBench.clearLog();
    }

    // The switch belongs to the instrument and lives in the program: the
    // choice is stored for the host, nothing is sent, nothing is recorded.
    void overloadSwitch()
    {
        CMoreSet p(&core());
        p.adaptToChanType(EPHT_R314);
        p.showChanSetts(m_iHost, EPHT_R314, CHAN_T1, EPCT_R31X);
        QCOMPARE(buttons(&p, 0)->value(), 1);
        core().setScpiRecordState(ESRS_RECORD);
        click(buttons(&p, 0), 0);
        QCOMPARE(core().getSettsValue_INT(ESI_MORE_OVERLOAD_DISP, m_iHost, CHAN_PEAK, 0), 0);
        QVERIFY(M_StatusOk(core().sendChanCmd(CHAN_PEAK, "SENS%d:FREQ", 2e9)));
        QVERIFY(core().getScpiList().isEmpty());
        core().setScpiRecordState(ESRS_OFF);
        QCOMPARE(m_oBench.commands("peak1"), QStringList{"SENS1:FREQ 2e+09"});

        // Another channel of the same instrument shows the same switch.
        CMoreSet q(&core());
        q.showChanSetts(m_iHost, EPHT_R314, CHAN_PEAK, EPCT_R312);
        QCOMPARE(buttons(&q, 0)->value(), 0);
        click(buttons(&q, 0), 1);
        QCOMPARE(core().getSettsValue_INT(ESI_MORE_OVERLOAD_DISP, m_iHost, -2, 0), 1);
    }

    void hostTypeRule_data()
    {
        QTest::addColumn<int>("hostType");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("type 1") << int(EPHT_R31X) << false;
        QTest::newRow("type 4") << int(EPHT_R314) << true;
        QTest::newRow("type 17") << int(EPHT_N140Q) << true;
    }
    void hostTypeRule()
    {
        QFETCH(int, hostType);
        QFETCH(bool, enabled);
        CMoreSet p(&core());
        p.adaptToChanType(hostType);
        QCOMPARE(p.isEnabled(), enabled);
    }

    // Loading a channel reads its correction set 2: the state, and while it
    // is on the name and (except on type 1) the ten table names in one query.
    void correctionSet_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QList<int>>("items");
        QTest::newRow("on, third table")
            << CHAN_PEAK << "SENS1:CORR:CSET2 \"TABLE3\";:SENS1:CORR:CSET2:STAT 1"
            << QStringList{"SENS1:CORR:CSET2:STAT?", "SENS1:CORR:CSET2?", kTables} << QList<int>{1, 2};
        QTest::newRow("on, renamed seventh table")
            << CHAN_PEAK << "MEM:TABL7:DEF \"CABLE_A\";:SENS1:CORR:CSET2 \"CABLE_A\";:SENS1:CORR:CSET2:STAT 1"
            << QStringList{"SENS1:CORR:CSET2:STAT?", "SENS1:CORR:CSET2?", kTables} << QList<int>{1, 6};
        QTest::newRow("on, no table of that name")
            << CHAN_PEAK << "SENS1:CORR:CSET2 \"GONE\";:SENS1:CORR:CSET2:STAT 1"
            << QStringList{"SENS1:CORR:CSET2:STAT?", "SENS1:CORR:CSET2?", kTables} << QList<int>{1, -1};
        QTest::newRow("name differs in case")
            << CHAN_PEAK << "SENS1:CORR:CSET2 \"table3\";:SENS1:CORR:CSET2:STAT 1"
            << QStringList{"SENS1:CORR:CSET2:STAT?", "SENS1:CORR:CSET2?", kTables} << QList<int>{1, -1};
        QTest::newRow("off") << CHAN_PEAK << "SENS1:CORR:CSET2:STAT 0"
                             << QStringList{"SENS1:CORR:CSET2:STAT?"} << QList<int>{0, 0};
        QTest::newRow("type 1, on") << CHAN_T1 << "SENS2:CORR:CSET2 \"TABLE3\";:SENS2:CORR:CSET2:STAT 1"
                                    << QStringList{"SENS2:CORR:CSET2:STAT?", "SENS2:CORR:CSET2?"}
                                    << QList<int>{1, 0};
    }
    void correctionSet()
    {
        QFETCH(int, chan);
        QFETCH(QString, setup);
        QFETCH(QStringList, queries);
        QFETCH(QList<int>, items);
        setCset2(m_iHost, chan, 5, 5);
        m_oBench.sim().execute("peak1", setup.toLatin1());
        CMoreSet p(&core());
        p.loadChanSetts(m_iHost, EPHT_R314, chan, core().getChanType(chan));
        QCOMPARE(m_oBench.commands("peak1"), queries);
        QCOMPARE(cset2(m_iHost, chan), items);
    }

    // No answer to the state: the stored items stay (the instrument's state
    // is unknown, not off).
    void stateQueryFails()
    {
        setCset2(m_iHostDead, CHAN_DEAD, 1, 4);
        CMoreSet p(&core());
        p.loadChanSetts(m_iHostDead, EPHT_R314, CHAN_DEAD, EPCT_R312);
        QCOMPARE(cset2(m_iHostDead, CHAN_DEAD), (QList<int>{1, 4}));
    }

    // Rebinding follows channels of the bound instrument only.
    void switchChanInHost_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("bound");
        QTest::newRow("same instrument") << CHAN_T1 << CHAN_T1;
        QTest::newRow("another instrument") << CHAN_AVG << CHAN_PEAK;
        QTest::newRow("no channel") << -1 << CHAN_PEAK;
    }
    void switchChanInHost()
    {
        QFETCH(int, chan);
        QFETCH(int, bound);
        CMoreSet p(&core());
        p.showChanSetts(m_iHost, EPHT_R314, CHAN_PEAK, EPCT_R312);
        p.switchChanInHost(chan, core().getChanType(chan));
        QCOMPARE(p.boundChan(), bound);
        QCOMPARE(p.boundChanType(), core().getChanType(bound));
        QCOMPARE(p.boundHost(), m_iHost);
    }

    void language()
    {
        CMoreSet p(&core());
        QVERIFY(vtInstallLanguage(1));
        QTRY_COMPARE(p.title(), QString("Overload Setup"));
        QCOMPARE(caption(&p, 0)->text(), QString("Overload:"));
        QCOMPARE(buttons(&p, 0)->button(0)->text(), QString("Off"));
        QCOMPARE(buttons(&p, 0)->button(1)->text(), QString("On"));
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(p.title(), QString("过载设置"));
    }

    // The table names cannot be read: no table matches (-1) while the state
    // is kept as the instrument reported it.
    void tableQueryFails()
    {
        m_oScript.setReply("SENS1:CORR:CSET2:STAT?", "1\n");
        m_oScript.setReply("SENS1:CORR:CSET2?", "\"TABLE3\"\n");
        m_oScript.setCloseOn(kTables);
        setCset2(m_iHostScript, CHAN_SCRIPT, 0, 0);
        CMoreSet p(&core());
        p.loadChanSetts(m_iHostScript, EPHT_R314, CHAN_SCRIPT, EPCT_R312);
        QCOMPARE(m_oScript.commands(),
                 (QList<QByteArray>{"SENS1:CORR:CSET2:STAT?", "SENS1:CORR:CSET2?", kTables}));
        QCOMPARE(cset2(m_iHostScript, CHAN_SCRIPT), (QList<int>{1, -1}));
    }
};

QTEST_MAIN(TstSettingsMore)
#include "tst_settings_more.moc"
