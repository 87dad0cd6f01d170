// The CCDF panel against pmsim and a scripted instrument: user edits (capture,
// end action, count in mega-samples, length, threshold in dBm sent in watts),
// refusals by range and by the threshold's own limits, the capture command
// kept out of the SCPI recording, failed sends, the getters and batches of
// each channel type with the threshold turned from watts, and the gates by
// channel type and mode.

#include "CCCDFSet.h"
#include "SettsPanelAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QSignalSpy>
#include <QTest>

using namespace SettsPanelAccess;

namespace {
// pmsim peak1: position 1 type 2 (id 0), position 2 type 7 (id 1), position
// 3 type 15 (id 2). A dead host's type-2 channel (id 8). A scripted type-7
// channel at position 1 (id 12).
constexpr int CHAN_PEAK = 0;
constexpr int CHAN_T7 = 1;
constexpr int CHAN_T15 = 2;
constexpr int CHAN_DEAD = 8;
constexpr int CHAN_SCRIPT = 12;

// Rows: buttons 0 capture, 1 end action; fields 0 count, 1 length, 2 threshold.
enum ERow
{
    CAPTURE,
    END_ACTION,
    COUNT,
    LENGTH,
    THRESHOLD
};
} // namespace

class TstSettingsCcdf : public QObject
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
    double stored(int iHost, int iChan, ESettsItemID eItem)
    {
        return core().getSettsValue_REAL(eItem, iHost, iChan, 0);
    }
    void setStored(int iHost, int iChan)
    {
        core().setSettsValue(ESI_CCDF_CAPTURE, 1, iHost, iChan, 0);
        core().setSettsValue(ESI_CCDF_END_ACTION, 0, iHost, iChan, 0);
        core().setSettsValue(ESI_CCDF_COUNT, 1e8, iHost, iChan, 0);
        core().setSettsValue(ESI_CCDF_X_LENGTH, 20.0, iHost, iChan, 0);
        core().setSettsValue(ESI_CCDF_THRESHOLD, -50.0, iHost, iChan, 0);
    }
    // Bound as the container does it, in normal mode with free run.
    void bind(CCCDFSet& p, int iHost, int iChan, int iType)
    {
        p.adaptToChanType(iType);
        p.showChanSetts(iHost, EPHT_R314, iChan, iType);
        p.adaptToChanMode(1, 0);
    }
    static void edit(CCCDFSet& p, int iRow, double dValue)
    {
        if (iRow == CAPTURE || iRow == END_ACTION)
            click(buttons(&p, iRow), int(dValue));
        else
            field(&p, iRow - COUNT)->setValue(dValue);
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHostSim =
            m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R304}, {3, EPCT_R303}}, 0);
        QVERIFY(m_iHostSim >= 0);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
        // Compound queries are answered by their own entries; without one, "0".
        m_oAnswers.baBatch = "0";
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R304, {{1, EPCT_R304}}, CHAN_SCRIPT);
        QVERIFY(m_iHostScript >= 0);
    }

    void init()
    {
        core().setSimulate(false);
        core().setScpiRecordState(ESRS_OFF);
        for (int c : {CHAN_PEAK, CHAN_T7, CHAN_T15})
            setStored(m_iHostSim, c);
        m_oBench.sim().execute("peak1",
                               "*CLS;:PST1:CCDF:END:ACT 0;:PST1:CCDF:COUN 1e8;:PST1:CCDF:DATA:MAX 20;"
                               ":PST2:CCDF:END:ACT 0;:PST2:CCDF:COUN 1e8;:PST2:CCDF:THR 1e-8");
        m_oBench.clearLog();
        m_oScript.clearCommands();
        m_mapScript.clear();
    }

    // A user's edit: the command, the store, the field, the length signal.
    // Count and length are checked against the instrument's range (count
    // 1e6 to 4.2e9 samples, length 0.1 to 50 dB) and refused unchanged; the
    // threshold only against -200 to 200 dBm, and goes out in watts.
    void userEdit_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::addColumn<double>("store");
        QTest::addColumn<int>("lengthSignals");
        QTest::newRow("capture stop") << CHAN_PEAK << int(CAPTURE) << 0.0 << "DIAG:SETT 1000, 0" << 0.0 << 0;
        QTest::newRow("capture reset") << CHAN_PEAK << int(CAPTURE) << 2.0 << "DIAG:SETT 1000, 2" << 2.0 << 0;
        QTest::newRow("end action flush")
            << CHAN_PEAK << int(END_ACTION) << 1.0 << "PST1:CCDF:END:ACT 1" << 1.0 << 0;
        QTest::newRow("end action decimate")
            << CHAN_PEAK << int(END_ACTION) << 2.0 << "PST1:CCDF:END:ACT 2" << 2.0 << 0;
        QTest::newRow("count 5 MSa") << CHAN_PEAK << int(COUNT) << 5.0 << "PST1:CCDF:COUN 5000000" << 5e6
                                     << 0;
        QTest::newRow("count at the minimum")
            << CHAN_PEAK << int(COUNT) << 1.0 << "PST1:CCDF:COUN 1000000" << 1e6 << 0;
        QTest::newRow("count at the maximum")
            << CHAN_PEAK << int(COUNT) << 4200.0 << "PST1:CCDF:COUN 4.2e+09" << 4.2e9 << 0;
        QTest::newRow("count below the minimum") << CHAN_PEAK << int(COUNT) << 0.5 << QString() << 1e8 << 0;
        QTest::newRow("count unchanged") << CHAN_PEAK << int(COUNT) << 100.0 << QString() << 1e8 << 0;
        QTest::newRow("length 35 dB")
            << CHAN_PEAK << int(LENGTH) << 35.0 << "PST1:CCDF:DATA:MAX 35" << 35.0 << 1;
        QTest::newRow("length unchanged") << CHAN_PEAK << int(LENGTH) << 20.0 << QString() << 20.0 << 0;
        QTest::newRow("length above the maximum")
            << CHAN_PEAK << int(LENGTH) << 60.0 << QString() << 20.0 << 0;
        QTest::newRow("threshold 30 dBm")
            << CHAN_T7 << int(THRESHOLD) << 30.0 << "PST2:CCDF:THR 1" << 30.0 << 0;
        QTest::newRow("threshold -60 dBm")
            << CHAN_T7 << int(THRESHOLD) << -60.0 << "PST2:CCDF:THR 1e-09" << -60.0 << 0;
        QTest::newRow("threshold 200 dBm")
            << CHAN_T7 << int(THRESHOLD) << 200.0 << "PST2:CCDF:THR 1e+17" << 200.0 << 0;
        QTest::newRow("threshold -200 dBm")
            << CHAN_T7 << int(THRESHOLD) << -200.0 << "PST2:CCDF:THR 1e-23" << -200.0 << 0;
        QTest::newRow("threshold 200.01 dBm")
            << CHAN_T7 << int(THRESHOLD) << 200.01 << QString() << -50.0 << 0;
        QTest::newRow("threshold -200.01 dBm")
            << CHAN_T7 << int(THRESHOLD) << -200.01 << QString() << -50.0 << 0;
    }
    void userEdit()
    {
        QFETCH(int, chan);
        QFETCH(int, row);
        QFETCH(double, value);
        QFETCH(QString, sent);
        QFETCH(double, store);
        QFETCH(int, lengthSignals);
        CCCDFSet p(&core());
        bind(p, m_iHostSim, chan, core().getChanType(chan));
        QSignalSpy spy(&p, &CCCDFSet::signal_CCDFHMaxChanged);
        edit(p, row, value);
        QVERIFY2(sameCommands(m_oBench.commands("peak1"), sent.isEmpty() ? QStringList() : QStringList{sent}),
                 qPrintable(m_oBench.commands("peak1").join(" | ")));
        static const ESettsItemID s_items[] = {ESI_CCDF_CAPTURE, ESI_CCDF_END_ACTION, ESI_CCDF_COUNT,
                                               ESI_CCDF_X_LENGTH, ESI_CCDF_THRESHOLD};
        QVERIFY(near(stored(m_iHostSim, chan, s_items[row]), store));
        if (row <= END_ACTION)
            QCOMPARE(buttons(&p, row)->value(), int(store));
        else
            QVERIFY(near(field(&p, row - COUNT)->value(), row == COUNT ? store / 1e6 : store));
        QCOMPARE(spy.count(), lengthSignals);
        if (lengthSignals)
            QCOMPARE(spy.first().first().toInt(), chan);
        // The instrument took what was sent; its threshold spans -100 to 30 dBm.
        const bool bRefusedThere = row == THRESHOLD && !sent.isEmpty() && (value > 30.0 || value < -100.0);
        QCOMPARE(m_oBench.noError("peak1"), !bRefusedThere);
    }

    // An unchanged threshold is not refused: the store's ranges do not
    // apply to it.
    void thresholdSentAgain()
    {
        CCCDFSet p(&core());
        bind(p, m_iHostSim, CHAN_T7, EPCT_R304);
        field(&p, 2)->setValue(-50.0);
        QVERIFY(sameCommands(m_oBench.commands("peak1"), {"PST2:CCDF:THR 1e-08"}));
    }

    // Capture commands stay out of the recording; the next edit is recorded.
    void captureNotRecorded()
    {
        CCCDFSet p(&core());
        bind(p, m_iHostSim, CHAN_PEAK, EPCT_R312);
        core().setScpiRecordState(ESRS_RECORD);
        click(buttons(&p, CAPTURE), 2);
        QVERIFY(core().getScpiList().isEmpty());
        click(buttons(&p, END_ACTION), 1);
        QCOMPARE(core().getScpiList(), QStringList{"PST:CCDF:END:ACT 1"});
        QCOMPARE(m_oBench.commands("peak1"), (QStringList{"DIAG:SETT 1000, 2", "PST1:CCDF:END:ACT 1"}));
    }

    // A failed command shows the stored value again and emits nothing.
    void failedSendRestores_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("value");
        QTest::newRow("capture") << int(CAPTURE) << 0.0;
        QTest::newRow("end action") << int(END_ACTION) << 2.0;
        QTest::newRow("count") << int(COUNT) << 50.0;
        QTest::newRow("length") << int(LENGTH) << 30.0;
    }
    void failedSendRestores()
    {
        QFETCH(int, row);
        QFETCH(double, value);
        setStored(m_iHostDead, CHAN_DEAD);
        CCCDFSet p(&core());
        bind(p, m_iHostDead, CHAN_DEAD, EPCT_R312);
        QSignalSpy spy(&p, &CCCDFSet::signal_CCDFHMaxChanged);
        edit(p, row, value);
        QCOMPARE(buttons(&p, CAPTURE)->value(), 1);
        QCOMPARE(buttons(&p, END_ACTION)->value(), 0);
        QVERIFY(near(field(&p, 0)->value(), 100.0));
        QVERIFY(near(field(&p, 1)->value(), 20.0));
        QCOMPARE(stored(m_iHostDead, CHAN_DEAD, ESI_CCDF_END_ACTION), 0.0);
        QCOMPARE(stored(m_iHostDead, CHAN_DEAD, ESI_CCDF_COUNT), 1e8);
        QCOMPARE(stored(m_iHostDead, CHAN_DEAD, ESI_CCDF_X_LENGTH), 20.0);
        QCOMPARE(spy.count(), 0);
    }

    // What each channel type asks of the instrument when it is loaded and on
    // a display step; the capture state is never read back.
    void queriesByType_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<QStringList>("queries");
        QTest::newRow("type 2") << CHAN_PEAK << false
                                << QStringList{"PST1:CCDF:END:ACT?", "PST1:CCDF:COUN?", "PST1:CCDF:DATA:MAX?",
                                               ":PST1:CCDF:END:ACT?;:PST1:CCDF:COUN?;:PST1:CCDF:DATA:MAX?;"};
        QTest::newRow("type 7") << CHAN_T7 << false
                                << QStringList{"PST2:CCDF:END:ACT?", "PST2:CCDF:COUN?", "PST2:CCDF:THR?",
                                               ":PST2:CCDF:END:ACT?;:PST2:CCDF:COUN?;:PST2:CCDF:THR?;"};
        QTest::newRow("type 15") << CHAN_T15 << false << QStringList{"PST3:CCDF:THR?"};
        QTest::newRow("type 2 simulated") << CHAN_PEAK << true << QStringList();
    }
    void queriesByType()
    {
        QFETCH(int, chan);
        QFETCH(bool, simulate);
        QFETCH(QStringList, queries);
        CCCDFSet p(&core());
        const int iType = core().getChanType(chan);
        p.adaptToChanType(iType);
        core().setSimulate(simulate);
        p.loadChanSetts(m_iHostSim, EPHT_R314, chan, iType);
        p.syncSettsFromPm();
        core().setSimulate(false);
        QCOMPARE(m_oBench.commands("peak1"), queries);
        QCOMPARE(p.isEnabled(), iType != EPCT_R303);
    }

    // The threshold arrives in watts and is stored in dBm, by the getter and
    // by the batch alike; a reply that is no number keeps the stored value.
    void thresholdReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<double>("dbm");
        QTest::newRow("1 W") << QByteArray("1") << 30.0;
        QTest::newRow("1 mW") << QByteArray("1.000000E-03") << 0.0;
        QTest::newRow("10 nW") << QByteArray("1e-8") << -50.0;
        QTest::newRow("0 W") << QByteArray("0") << -999.0;
        QTest::newRow("negative") << QByteArray("-1e-3") << -999.0;
        QTest::newRow("garbage kept") << QByteArray("low") << 12.0;
    }
    void thresholdReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(double, dbm);
        CCCDFSet p(&core());
        p.adaptToChanType(EPCT_R304);
        core().setSettsValue(ESI_CCDF_THRESHOLD, 12.0, m_iHostScript, CHAN_SCRIPT, 0);
        m_mapScript = {{"PST1:CCDF:THR?", reply}};
        p.loadChanSetts(m_iHostScript, EPHT_R304, CHAN_SCRIPT, EPCT_R304);
        QVERIFY(near(stored(m_iHostScript, CHAN_SCRIPT, ESI_CCDF_THRESHOLD), dbm));
        QVERIFY(near(field(&p, 2)->value(), dbm));

        core().setSettsValue(ESI_CCDF_THRESHOLD, 12.0, m_iHostScript, CHAN_SCRIPT, 0);
        p.updateAllWidgets();
        m_mapScript = {{":PST1:CCDF:END:ACT?;:PST1:CCDF:COUN?;:PST1:CCDF:THR?;", "0;1e8;" + reply}};
        p.syncSettsFromPm();
        QVERIFY(near(stored(m_iHostScript, CHAN_SCRIPT, ESI_CCDF_THRESHOLD), dbm));
        QVERIFY(near(field(&p, 2)->value(), dbm));
    }

    // The batch stores and shows what changed on the instrument and reports
    // a new length once; the same values change nothing and say nothing.
    void batchLengthSignal()
    {
        CCCDFSet p(&core());
        bind(p, m_iHostSim, CHAN_PEAK, EPCT_R312);
        QSignalSpy spy(&p, &CCCDFSet::signal_CCDFHMaxChanged);
        p.syncSettsFromPm();
        QCOMPARE(spy.count(), 0);
        m_oBench.sim().execute("peak1", "PST1:CCDF:DATA:MAX 40;:PST1:CCDF:END:ACT 2");
        p.syncSettsFromPm();
        p.syncSettsFromPm();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(stored(m_iHostSim, CHAN_PEAK, ESI_CCDF_X_LENGTH), 40.0);
        QCOMPARE(field(&p, 1)->value(), 40.0);
        QCOMPARE(buttons(&p, END_ACTION)->value(), 2);
        for (const QString& c : m_oBench.commands("peak1"))
            QVERIFY2(c.startsWith(':') && c.endsWith("?;"), qPrintable(c));
    }

    // Type 7 trades the length row for the threshold row; types outside the
    // CCDF group disable the panel and leave the rows as they were.
    void chanTypeRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("threshold");
        QTest::newRow("type 2") << int(EPCT_R312) << true << false;
        QTest::newRow("type 11") << int(EPCT_R326) << true << false;
        QTest::newRow("type 7") << int(EPCT_R304) << true << true;
        QTest::newRow("type 1") << int(EPCT_R31X) << false << false;
        QTest::newRow("type 16") << int(EPCT_R305) << false << false;
    }
    void chanTypeRows()
    {
        QFETCH(int, type);
        QFETCH(bool, enabled);
        QFETCH(bool, threshold);
        CCCDFSet p(&core());
        p.adaptToChanType(type);
        QCOMPARE(p.isEnabled(), enabled);
        QCOMPARE(field(&p, 2)->isVisibleTo(&p), threshold);
        QCOMPARE(caption(&p, 4)->isVisibleTo(&p), threshold);
        QCOMPARE(field(&p, 1)->isVisibleTo(&p), !threshold);
        QCOMPARE(caption(&p, 3)->isVisibleTo(&p), !threshold);
    }

    // Rows 0 to 3 are settable in normal mode with free run only; the
    // threshold row stays as it is.
    void chanModeRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("normal, free run") << 1 << 0 << true;
        QTest::newRow("normal, continuous") << 1 << 1 << false;
        QTest::newRow("normal, single") << 1 << 2 << false;
        QTest::newRow("average, free run") << 0 << 0 << false;
    }
    void chanModeRows()
    {
        QFETCH(int, mode);
        QFETCH(int, method);
        QFETCH(bool, enabled);
        CCCDFSet p(&core());
        p.adaptToChanType(EPCT_R312);
        QVERIFY(!buttons(&p, CAPTURE)->isEnabled());
        p.adaptToChanMode(mode, method);
        for (QWidget* w : {static_cast<QWidget*>(buttons(&p, 0)), static_cast<QWidget*>(buttons(&p, 1)),
                           static_cast<QWidget*>(field(&p, 0)), static_cast<QWidget*>(field(&p, 1)),
                           static_cast<QWidget*>(caption(&p, 0)), static_cast<QWidget*>(caption(&p, 3))})
            QCOMPARE(w->isEnabled(), enabled);
        QVERIFY(field(&p, 2)->isEnabled());
    }

    void language()
    {
        CCCDFSet p(&core());
        QVERIFY(vtInstallLanguage(1));
        QTRY_COMPARE(p.title(), QString("CCDF Setup"));
        const QStringList captions{"Capture:", "Term Act:", "Term Cnt:", "HLength:", "Threshold:"};
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(caption(&p, i)->text(), captions.at(i));
        QCOMPARE(buttons(&p, CAPTURE)->button(2)->text(), QString("Reset"));
        QCOMPARE(buttons(&p, END_ACTION)->button(1)->text(), QString("Flush"));
        QCOMPARE(buttons(&p, END_ACTION)->button(2)->text(), QString("Decim"));
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(p.title(), QString("CCDF设置"));
    }
};

QTEST_MAIN(TstSettingsCcdf)
#include "tst_settings_ccdf.moc"
