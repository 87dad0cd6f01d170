// The settings container with every panel in its slot, against pmsim: what
// one display step sends for the current channel of each channel type (one
// compound query per panel that refreshes it, nothing else), that pmsim
// answers every query of it, and that a step in step with the instrument
// changes nothing and says nothing; a channel mode or trigger method changed
// on the instrument comes back as the container's signals, once.

#include "CSettings.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// pmsim peak1 (host type 4): positions 1-3 as channel types 2, 7 and 15;
// avg1 (host type 1): type 1; dir1 (host type 14): type 16.
constexpr int HOST_PEAK = 0;
constexpr int HOST_AVG = 1;
constexpr int HOST_DIR = 2;

// The compound query of each refreshing panel, for channel position n.
QString chanQuery(int n)
{
    return QString(
               ":SENS%1:DET:FUNC?;:SENS%1:FREQ?;:SENS%1:SWE:APER?;:SENS%1:AVER:COUN:AUTO?;:SENS%1:AVER:STAT?;"
               ":SENS%1:AVER:COUN?;:SENS%1:AVER:SDET?;:SENS%1:CORR:GAIN2:STAT?;:SENS%1:CORR:GAIN2?;")
        .arg(n);
}
QString tracQuery(int n)
{
    return QString(":TRAC%1:UNIT?;:SENS%1:TRAC:OFFS:TIME?;:SENS%1:TRAC:X:SCAL:PDIV?;:SENS%1:TRAC:Y:CENT?;"
                   ":SENS%1:TRAC:Y:SCAL:PDIV?;:SENS%1:AVER2:STAT?;:SENS%1:AVER2:COUN?;:SENS%1:BWID:VID?;")
        .arg(n);
}
QString tgmeQuery(int n)
{
    return QString(":TRIG:SEQ%1:SOUR?;:INIT%1:CONT?;").arg(n);
}
QString trigQuery(int n)
{
    return QString(":TRIG%1:MODE?;:TRIG:SEQ%1:LEV?;:TRIG:SEQ%1:DEL?;:TRIG:SEQ%1:SLOP?;:TRIG:SEQ%1:HOLD?;"
                   ":TRIG:SEQ%1:HYST?;:OUTP:TRIG%1?;:TRIG:SEQ%1:POS?;")
        .arg(n);
}
// Measurement 1 is shown after a load.
const QString kMeasQuery = ":UNIT1:POW?;:CALC1:REL:STAT?;:CALC1:REL:VAL?;:CALC1:FEED1?;:CALC1:FEED2?;"
                           ":CALC1:LIM:STAT?;:CALC1:LIM:UPP?;:CALC1:LIM:LOW?;";
QString gateQuery(int n)
{
    return QString(":SENS%1:SWE1:OFFS:TIME?;:SENS%1:SWE1:TIME?;:SENS%1:SWE1:AUTO?;:SENS%1:SWE1:AUTO:REF1?;"
                   ":SENS%1:SWE1:AUTO:REF2?;")
        .arg(n);
}
QString pdefQuery(int n)
{
    return QString(":SENS%1:PULS:UNIT?;:SENS%1:PULS:DIST?;:SENS%1:PULS:MES?;:SENS%1:PULS:PROX?;").arg(n);
}
QString burstQuery(int n)
{
    return QString(":SENS%1:BURST:AUTO?;:SENS%1:CORR:PULS:WIDT?;:SENS%1:CORR:PULS:PER?;").arg(n);
}

} // namespace

class TstSettingsDisplayStep : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    QMap<int, QString> m_mapInstr{{HOST_PEAK, "peak1"}, {HOST_AVG, "avg1"}, {HOST_DIR, "dir1"}};

    CTvPmCore& core() { return m_oBench.core(); }
    // Every setting of the host read into the store, then the channel at
    // position iPos made current (through input 1 of measurement 1).
    void loadAndShow(CSettings& s, int iHost, int iPos)
    {
        s.loadPmHostSetts(iHost);
        core().setSettsValue(ESI_MEAS_FEED1_CHAN, iPos, iHost, -2, 0);
        s.rebuildPmList(iHost);
        m_oBench.clearLog();
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        QCOMPARE(m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R304}, {3, EPCT_R303}}, 0),
                 HOST_PEAK);
        QCOMPARE(m_oBench.addSimHost("avg1", EPHT_R31X, {{1, EPCT_R31X}}, 4), HOST_AVG);
        QCOMPARE(m_oBench.addSimHost("dir1", EPHT_R305, {{1, EPCT_R305}}, 8), HOST_DIR);
    }

    void init()
    {
        g_bAuthority = false;
        core().setSimulate(false);
        for (const QString& strName : qAsConst(m_mapInstr))
            m_oBench.sim().execute(strName, "*RST;*CLS");
        m_oBench.clearLog();
    }

    // One step: a compound query per panel that refreshes the channel type,
    // in the container's order, all answered; the store is then in step, so
    // a second step asks the same and changes nothing.
    void commandsPerStep_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("type 2") << HOST_PEAK << 0 << false
                                << QStringList{chanQuery(1),
                                               tracQuery(1),
                                               tgmeQuery(1),
                                               trigQuery(1),
                                               kMeasQuery,
                                               gateQuery(1),
                                               ":PST1:CCDF:END:ACT?;:PST1:CCDF:COUN?;:PST1:CCDF:DATA:MAX?;",
                                               pdefQuery(1)};
        const QString strCcdf2 = ":PST2:CCDF:END:ACT?;:PST2:CCDF:COUN?;:PST2:CCDF:THR?;";
        QTest::newRow("type 7") << HOST_PEAK << 1 << false
                                << QStringList{chanQuery(2), tgmeQuery(2), kMeasQuery, strCcdf2,
                                               burstQuery(2)};
        QTest::newRow("type 7 with the user-rights flag")
            << HOST_PEAK << 1 << true
            << QStringList{chanQuery(2), tracQuery(2), tgmeQuery(2), trigQuery(2), kMeasQuery,
                           gateQuery(2), strCcdf2,     pdefQuery(2), burstQuery(2)};
        QTest::newRow("type 15") << HOST_PEAK << 2 << false
                                 << QStringList{chanQuery(3), tgmeQuery(3),
                                                ":TRIG:SEQ3:DEL?;:TRIG:SEQ3:SLOP?;:TRIG:SEQ3:POS?;",
                                                kMeasQuery, burstQuery(3)};
        QTest::newRow("type 1") << HOST_AVG << 0 << false
                                << QStringList{
                                       ":SENS:POW:AC:RANG:AUTO?;:SENS:POW:AC:RANG?;:SENS1:FREQ?;"
                                       ":SENS1:AVER:COUN:AUTO?;:SENS1:AVER:STAT?;:SENS1:AVER:COUN?;"
                                       ":SENS1:AVER:SDET?;:SENS1:CORR:GAIN2:STAT?;:SENS1:CORR:GAIN2?;",
                                       kMeasQuery};
        QTest::newRow("type 16") << HOST_DIR << 0 << false
                                 << QStringList{chanQuery(1), tracQuery(1), tgmeQuery(1), trigQuery(1),
                                                kMeasQuery,   gateQuery(1), pdefQuery(1), burstQuery(1)};
    }
    void commandsPerStep()
    {
        QFETCH(int, host);
        QFETCH(int, position);
        QFETCH(bool, authority);
        QFETCH(QStringList, sent);
        g_bAuthority = authority;
        CSettings s(&core());
        loadAndShow(s, host, position);
        QCOMPARE(s.currentChan(), core().getChanInDriver(host, position));
        QSignalSpy spyMode(&s, &CSettings::Signal_ChanModeChanged);
        QSignalSpy spyMeth(&s, &CSettings::Signal_TrigMethChanged);
        QSignalSpy spyTrac(&s, &CSettings::Signal_TracSettsChanged);
        QSignalSpy spyMeas(&s, &CSettings::signal_measSettsChanged);
        for (int iStep = 0; iStep < 2; ++iStep) {
            s.syncSettsFromPm();
            QCOMPARE(m_oBench.commands(m_mapInstr[host]), sent);
            QVERIFY(m_oBench.noError(m_mapInstr[host]));
            m_oBench.clearLog();
        }
        QCOMPARE(spyMode.count() + spyMeth.count() + spyTrac.count() + spyMeas.count(), 0);
    }

    // The instrument changed its channel mode and trigger method behind the
    // program's back: the next step says so once each, the one after nothing.
    void changesOnTheInstrument()
    {
        CSettings s(&core());
        loadAndShow(s, HOST_PEAK, 0);
        m_oBench.sim().execute("peak1", "SENS1:DET:FUNC NORM;:TRIG:SEQ1:SOUR INT;:INIT1:CONT 1");
        QSignalSpy spyMode(&s, &CSettings::Signal_ChanModeChanged);
        QSignalSpy spyMeth(&s, &CSettings::Signal_TrigMethChanged);
        s.syncSettsFromPm();
        s.syncSettsFromPm();
        QCOMPARE(spyMode.count(), 1);
        QCOMPARE(spyMeth.count(), 1);
        QCOMPARE(core().getSettsValue_INT(ESI_CHAN_DET_MODE, HOST_PEAK, 0, 0), 1);
        QCOMPARE(core().getSettsValue_INT(ESI_TRIG_METHOD, HOST_PEAK, 0, 0), 1);
        for (const QString& strSent : m_oBench.commands("peak1"))
            QVERIFY2(strSent.startsWith(':') && strSent.endsWith("?;"), qPrintable(strSent));
    }
};

QTEST_MAIN(TstSettingsDisplayStep)
#include "tst_settings_displaystep.moc"
