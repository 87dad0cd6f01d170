// The burst panel against pmsim and a scripted instrument: user edits of the
// mode, width and period (commands, store, rows), refusals by the
// instrument's ranges, failed sends, the mode replies of getter and batch,
// the channel-type gates and the enabling by the type of input 1.

#include "CBurstSet.h"
#include "SettsPanelAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QTest>

using namespace SettsPanelAccess;

namespace {
// pmsim peak1: position 1 as a type-7 channel (id 0), position 2 as type 2
// (id 1), position 3 as type 15 (id 2). A dead host's type-7 channel (id 8), a
// scripted instrument's type-16 channel at position 1 (id 12).
constexpr int CHAN_BURST = 0;
constexpr int CHAN_PEAK = 1;
constexpr int CHAN_BURST15 = 2;
constexpr int CHAN_DEAD = 8;
constexpr int CHAN_SCRIPT = 12;

const char* const kBatch = ":SENS1:BURST:AUTO?;:SENS1:CORR:PULS:WIDT?;:SENS1:CORR:PULS:PER?;";
} // namespace

class TstSettingsBurst : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    QMap<QByteArray, QByteArray>& m_mapScript = m_oAnswers.mapReplies;
    int m_iHostSim = -1;
    int m_iHostDead = -1;
    int m_iHostScript = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Store: mode, width, period of a channel.
    QList<double> stored(int iHost, int iChan)
    {
        return {core().getSettsValue_REAL(ESI_BURST_AUTO, iHost, iChan, 0),
                core().getSettsValue_REAL(ESI_BURST_WIDTH, iHost, iChan, 0),
                core().getSettsValue_REAL(ESI_BURST_PERIOD, iHost, iChan, 0)};
    }
    void setStored(int iHost, int iChan, int iMode, double dWidth, double dPeriod)
    {
        core().setSettsValue(ESI_BURST_AUTO, iMode, iHost, iChan, 0);
        core().setSettsValue(ESI_BURST_WIDTH, dWidth, iHost, iChan, 0);
        core().setSettsValue(ESI_BURST_PERIOD, dPeriod, iHost, iChan, 0);
    }
    static bool rowsEnabled(CBurstSet& p)
    {
        const bool bWidth = field(&p, 0)->isEnabledTo(&p) && caption(&p, 1)->isEnabledTo(&p);
        const bool bPeriod = field(&p, 1)->isEnabledTo(&p) && caption(&p, 2)->isEnabledTo(&p);
        Q_ASSERT(bWidth == bPeriod);
        return bWidth;
    }
    void bind(CBurstSet& p, int iHost, int iChan, int iType)
    {
        p.adaptToChanType(iType);
        p.showChanSetts(iHost, EPHT_R304, iChan, iType);
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHostSim =
            m_oBench.addSimHost("peak1", EPHT_R304, {{1, EPCT_R304}, {2, EPCT_R312}, {3, EPCT_R303}}, 0);
        QVERIFY(m_iHostSim >= 0);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R304, {{1, EPCT_R304}}, CHAN_DEAD);
        // Compound queries are answered by their own entries; without one, "0".
        m_oAnswers.baBatch = "0";
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R305, {{1, EPCT_R305}}, CHAN_SCRIPT);
        QVERIFY(m_iHostScript >= 0);
    }

    void init()
    {
        core().setSimulate(false);
        setStored(m_iHostSim, CHAN_BURST, 1, 1e-4, 2e-4);
        m_oBench.sim().execute(
            "peak1", "*CLS;:SENS1:BURST:AUTO 1;:SENS1:CORR:PULS:WIDT 1e-4;:SENS1:CORR:PULS:PER 2e-4");
        m_oBench.clearLog();
        m_oScript.clearCommands();
        m_mapScript.clear();
    }

    // A user's edit: the command that goes out, what the store then holds,
    // what the rows show. Width and period are checked against the
    // instrument's range (1e-7 s to 1 s for the width, 2e-7 s to 1 s for the
    // period), an unchanged value is refused.
    void userEdit_data()
    {
        QTest::addColumn<QString>("what"); // mode, width, period
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::addColumn<QList<double>>("store");
        QTest::addColumn<bool>("rowsOn");
        QTest::newRow("manual") << "mode" << 0.0 << "SENS1:BURST:AUTO 0" << QList<double>{0, 1e-4, 2e-4}
                                << true;
        QTest::newRow("width 50 us") << "width" << 5e-5 << "SENS1:CORR:PULS:WIDT 5e-05"
                                     << QList<double>{1, 5e-5, 2e-4} << false;
        QTest::newRow("width at the minimum")
            << "width" << 1e-7 << "SENS1:CORR:PULS:WIDT 1e-07" << QList<double>{1, 1e-7, 2e-4} << false;
        QTest::newRow("width below the minimum")
            << "width" << 9.9e-8 << QString() << QList<double>{1, 1e-4, 2e-4} << false;
        QTest::newRow("width unchanged")
            << "width" << 1e-4 << QString() << QList<double>{1, 1e-4, 2e-4} << false;
        QTest::newRow("period 1 ms") << "period" << 1e-3 << "SENS1:CORR:PULS:PER 0.001"
                                     << QList<double>{1, 1e-4, 1e-3} << false;
        QTest::newRow("period at the maximum")
            << "period" << 1.0 << "SENS1:CORR:PULS:PER 1" << QList<double>{1, 1e-4, 1} << false;
        QTest::newRow("period above the maximum")
            << "period" << 2.0 << QString() << QList<double>{1, 1e-4, 2e-4} << false;
    }
    void userEdit()
    {
        QFETCH(QString, what);
        QFETCH(double, value);
        QFETCH(QString, sent);
        QFETCH(QList<double>, store);
        QFETCH(bool, rowsOn);
        CBurstSet p(&core());
        bind(p, m_iHostSim, CHAN_BURST, EPCT_R304);
        QVERIFY(!rowsEnabled(p));
        if (what == "mode")
            click(buttons(&p, 0), int(value));
        else
            field(&p, what == "width" ? 0 : 1)->setValue(value);
        QVERIFY2(sameCommands(m_oBench.commands("peak1"), sent.isEmpty() ? QStringList() : QStringList{sent}),
                 qPrintable(m_oBench.commands("peak1").join(" | ")));
        const QList<double> got = stored(m_iHostSim, CHAN_BURST);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(near(got.at(i), store.at(i)), qPrintable(QString::number(got.at(i))));
        QCOMPARE(buttons(&p, 0)->value(), int(store.at(0)));
        QVERIFY(near(field(&p, 0)->value(), store.at(1)));
        QVERIFY(near(field(&p, 1)->value(), store.at(2)));
        QCOMPARE(rowsEnabled(p), rowsOn);
        // The instrument took what was sent.
        QVERIFY(m_oBench.noError("peak1"));
    }

    // Choosing auto again after manual disables the rows again.
    void autoAfterManual()
    {
        CBurstSet p(&core());
        bind(p, m_iHostSim, CHAN_BURST, EPCT_R304);
        click(buttons(&p, 0), 0);
        QVERIFY(rowsEnabled(p));
        click(buttons(&p, 0), 1);
        QCOMPARE(m_oBench.commands("peak1"), (QStringList{"SENS1:BURST:AUTO 0", "SENS1:BURST:AUTO 1"}));
        QCOMPARE(core().getSettsValue_INT(ESI_BURST_AUTO, m_iHostSim, CHAN_BURST, 0), 1);
        QVERIFY(!rowsEnabled(p));
        QCOMPARE(m_oBench.sim().execute("peak1", "SENS1:BURST:AUTO?"), QByteArray("1"));
    }

    // A failed command leaves the store and shows the stored value again.
    void failedSendRestores_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("mode") << "mode";
        QTest::newRow("width") << "width";
    }
    void failedSendRestores()
    {
        QFETCH(QString, what);
        setStored(m_iHostDead, CHAN_DEAD, 1, 1e-4, 2e-4);
        CBurstSet p(&core());
        bind(p, m_iHostDead, CHAN_DEAD, EPCT_R304);
        if (what == "mode")
            click(buttons(&p, 0), 0);
        else
            field(&p, 0)->setValue(3e-4);
        QCOMPARE(stored(m_iHostDead, CHAN_DEAD), (QList<double>{1, 1e-4, 2e-4}));
        QCOMPARE(buttons(&p, 0)->value(), 1);
        QVERIFY(near(field(&p, 0)->value(), 1e-4));
        QVERIFY(!rowsEnabled(p));
    }

    // The mode reply as the getter and the batch read it: on/off in any case,
    // an empty reply as off; any other text stores -1, which chooses no
    // button and leaves the width and period open.
    void modeReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("mode");
        QTest::newRow("ON") << QByteArray("ON") << 0 << 1;
        QTest::newRow("on") << QByteArray("on") << 0 << 1;
        QTest::newRow("1") << QByteArray("1") << 0 << 1;
        QTest::newRow("OFF") << QByteArray("OFF") << 1 << 0;
        QTest::newRow("0") << QByteArray("0") << 1 << 0;
        QTest::newRow("empty") << QByteArray("") << 1 << 0;
        QTest::newRow("unknown text after manual") << QByteArray("AUTO") << 0 << -1;
        QTest::newRow("unknown text after auto") << QByteArray("2") << 1 << -1;
    }
    void modeReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, before);
        QFETCH(int, mode);
        CBurstSet p(&core());
        p.adaptToChanType(EPCT_R305);

        setStored(m_iHostScript, CHAN_SCRIPT, before, 1e-4, 2e-4);
        m_mapScript = {{"SENS1:BURST:AUTO?", reply},
                       {"SENS1:CORR:PULS:WIDT?", "3e-4"},
                       {"SENS1:CORR:PULS:PER?", "6e-4"}};
        p.loadChanSetts(m_iHostScript, EPHT_R305, CHAN_SCRIPT, EPCT_R305);
        QCOMPARE(m_oScript.commands(),
                 (QList<QByteArray>{"SENS1:BURST:AUTO?", "SENS1:CORR:PULS:WIDT?", "SENS1:CORR:PULS:PER?"}));
        QCOMPARE(stored(m_iHostScript, CHAN_SCRIPT), (QList<double>{double(mode), 3e-4, 6e-4}));
        QCOMPARE(buttons(&p, 0)->value(), mode);
        QCOMPARE(rowsEnabled(p), mode != 1);

        setStored(m_iHostScript, CHAN_SCRIPT, before, 1e-4, 2e-4);
        p.updateAllWidgets();
        m_oScript.clearCommands();
        m_mapScript = {{kBatch, reply + ";3e-4;6e-4"}};
        p.syncSettsFromPm();
        QCOMPARE(m_oScript.commands(), QList<QByteArray>{kBatch});
        QCOMPARE(stored(m_iHostScript, CHAN_SCRIPT), (QList<double>{double(mode), 3e-4, 6e-4}));
        QCOMPARE(buttons(&p, 0)->value(), mode);
        QCOMPARE(rowsEnabled(p), mode != 1);
        QVERIFY(near(field(&p, 0)->value(), 3e-4));
    }

    // The batch reads all three items in one query and the rows follow a mode
    // that changed on the instrument; nothing is sent back.
    void batchFollowsInstrument()
    {
        CBurstSet p(&core());
        bind(p, m_iHostSim, CHAN_BURST, EPCT_R304);
        m_oBench.sim().execute("peak1", "SENS1:BURST:AUTO 0;:SENS1:CORR:PULS:WIDT 2e-5");
        p.syncSettsFromPm();
        QCOMPARE(m_oBench.commands("peak1"), QStringList{kBatch});
        QVERIFY(near(stored(m_iHostSim, CHAN_BURST).at(1), 2e-5));
        QCOMPARE(stored(m_iHostSim, CHAN_BURST).at(0), 0.0);
        QCOMPARE(buttons(&p, 0)->value(), 0);
        QVERIFY(rowsEnabled(p));
        QVERIFY(near(field(&p, 0)->value(), 2e-5));
    }

    // Only channel types 7, 15 and 16 show the panel and talk to the
    // instrument; in simulation nothing is asked.
    void chanTypeGate_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<bool>("asks");
        QTest::newRow("type 7") << CHAN_BURST << int(EPCT_R304) << false << true;
        QTest::newRow("type 15") << CHAN_BURST15 << int(EPCT_R303) << false << true;
        QTest::newRow("type 2") << CHAN_PEAK << int(EPCT_R312) << false << false;
        QTest::newRow("type 7 simulated") << CHAN_BURST << int(EPCT_R304) << true << false;
    }
    void chanTypeGate()
    {
        QFETCH(int, chan);
        QFETCH(int, type);
        QFETCH(bool, simulate);
        QFETCH(bool, asks);
        CBurstSet p(&core());
        QVERIFY(p.isHidden());
        p.adaptToChanType(type);
        QCOMPARE(p.isHidden(), !CBurstSet::isBurstChanType(type));
        core().setSimulate(simulate);
        p.loadChanSetts(m_iHostSim, EPHT_R304, chan, type);
        p.syncSettsFromPm();
        core().setSimulate(false);
        QCOMPARE(m_oBench.commands("peak1").size(), asks ? 4 : 0);
        // The fields show the store, read or not.
        QCOMPARE(buttons(&p, 0)->value(), core().getSettsValue_INT(ESI_BURST_AUTO, m_iHostSim, chan, 0));
    }

    // Enabled exactly while input 1 of the measurement reads burst power
    // (type 3), for the bound burst channel only.
    void burstDisplay_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("signalChan");
        QTest::addColumn<int>("feedType");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("burst input") << CHAN_BURST << int(EPCT_R304) << CHAN_BURST << 3 << true;
        QTest::newRow("average input") << CHAN_BURST << int(EPCT_R304) << CHAN_BURST << 0 << false;
        QTest::newRow("other channel") << CHAN_BURST << int(EPCT_R304) << CHAN_PEAK << 0 << true;
        QTest::newRow("no channel") << CHAN_BURST << int(EPCT_R304) << -1 << 0 << true;
        QTest::newRow("type 2 ignores it") << CHAN_PEAK << int(EPCT_R312) << CHAN_PEAK << 0 << true;
    }
    void burstDisplay()
    {
        QFETCH(int, chan);
        QFETCH(int, type);
        QFETCH(int, signalChan);
        QFETCH(int, feedType);
        QFETCH(bool, enabled);
        CBurstSet p(&core());
        bind(p, m_iHostSim, chan, type);
        core().setSettsValue(ESI_MEAS_FEED1_TYPE, feedType, m_iHostSim, -2, 2);
        p.slot_setBurstDisp(signalChan, 2);
        QCOMPARE(p.isEnabled(), enabled);
        core().setSettsValue(ESI_MEAS_FEED1_TYPE, 0, m_iHostSim, -2, 2);
    }

    void language()
    {
        CBurstSet p(&core());
        QCOMPARE(p.title(), QString("突发设置"));
        QVERIFY(vtInstallLanguage(1));
        QTRY_COMPARE(p.title(), QString("Burst Setup"));
        QCOMPARE(caption(&p, 0)->text(), QString("Burst:"));
        QCOMPARE(caption(&p, 1)->text(), QString("Width:"));
        QCOMPARE(caption(&p, 2)->text(), QString("Period:"));
        QCOMPARE(buttons(&p, 0)->button(0)->text(), QString("Manual"));
        QCOMPARE(buttons(&p, 0)->button(1)->text(), QString("Auto"));
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(caption(&p, 0)->text(), QString("突发模式:"));
    }
};

QTEST_MAIN(TstSettingsBurst)
#include "tst_settings_burst.moc"
