// The panel pattern of the settings panel base, through a small panel of four
// items (frequency, detector keyword, step-detect switch, trace average
// count) against pmsim and a scripted instrument: range refusals at both
// ends, failed and simulated sends, external setters, the record mark, the
// plain getters and the batched refresh with good and bad compound replies.

#include "CTvPmComboBox.h"
#include "CTvPmSettsBase.h"
#include "CTvPmSpinBox.h"
#include "SettsTestBench.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

const QStringList kModes{"AVER", "NORM"};

// Channels of the tests: pmsim peak1 position 1 (type 2) as channel 0, a
// scripted instrument's position 2 (type 2) as channel 5, a dead host's
// position 1 as channel 8.
constexpr int CHAN_SIM = 0;
constexpr int CHAN_SCRIPT = 5;
constexpr int CHAN_DEAD = 8;

class CTestPanel : public CTvPmSettsBase
{
    Q_OBJECT

public:
    explicit CTestPanel(CTvPmUsbDrv* pDrv) : CTvPmSettsBase(pDrv)
    {
        setRowCount(5);
        m_pFreq = makeUnitField(0, "m_pFreq", {"GHz", "MHz", "kHz", "Hz"}, 3, 0.001, 1000, 3, 1e9);
        m_pMode = new CTvPmComboBox(this);
        m_pMode->addItems({"avg", "norm"});
        m_pStep = new QCheckBox(this);
        m_pCount = new CTvPmSpinBox(this);
        m_pCount->setRange(1, 1000000);
        m_pStray = new CTvPmSpinBox(this);

        defineItem(ESI_CHAN_FREQUENCY, [this](M_REAL64 d) { showQuietly(m_pFreq, d); });
        defineItem(ESI_CHAN_DET_MODE, [this](M_REAL64 d) { showQuietly(m_pMode, d); });
        defineItem(ESI_CHAN_STEP_DETECT, [this](M_REAL64 d) { showQuietly(m_pStep, d); });
        defineItem(ESI_TRAC_AVG_COUNT, [this](M_REAL64 d) { showQuietly(m_pCount, d); });
        watchWidget(m_pFreq, this, &CTestPanel::slot_changed, [this] { return m_iLast = applyFreq(); });
        watchWidget(m_pMode, this, &CTestPanel::slot_changed, [this] {
            return m_iLast =
                       applyKeyword(ESI_CHAN_DET_MODE, m_pMode->currentIndex(), "SENS%d:DET:FUNC", kModes);
        });
        watchWidget(m_pStep, this, &CTestPanel::slot_changed, [this] {
            return m_iLast = applySwitch(ESI_CHAN_STEP_DETECT, m_pStep->isChecked(), "SENS%d:AVER:SDET");
        });
        watchWidget(m_pCount, this, &CTestPanel::slot_changed, [this] {
            return m_iLast = applyNumber(ESI_TRAC_AVG_COUNT, m_pCount->value(), "SENS%d:AVER2:COUN");
        });
        // Reaches the change slot without being an item widget.
        connect(m_pStray, QOverload<int>::of(&QSpinBox::valueChanged), this, &CTestPanel::slot_changed);
    }

    M_INT32 applyFreq() { return applyNumber(ESI_CHAN_FREQUENCY, m_pFreq->value(), "SENS%d:FREQ"); }
    M_INT32 setFreqFromExt(M_INT32 iChan, M_REAL64 dFreq)
    {
        return applyFromExt(
            iChan, [&] { showQuietly(m_pFreq, dFreq); }, [this] { return applyFreq(); });
    }

    void queryAllSetts() override
    {
        queryItem(ESI_CHAN_FREQUENCY, "SENS%d:FREQ?", ERK_REAL, "频率：");
        queryItem(ESI_CHAN_DET_MODE, "SENS%d:DET:FUNC?", ERK_KEYWORD, "模式:", kModes);
        queryItem(ESI_CHAN_STEP_DETECT, "SENS%d:AVER:SDET?", ERK_ONOFF, "步进检测：");
        queryItem(ESI_TRAC_AVG_COUNT, "SENS%d:AVER2:COUN?", ERK_INT, "迹线平均计数：");
    }
    void updateAllWidgets() override
    {
        for (ESettsItemID e :
             {ESI_CHAN_FREQUENCY, ESI_CHAN_DET_MODE, ESI_CHAN_STEP_DETECT, ESI_TRAC_AVG_COUNT})
            showStoredItem(e);
    }
    void retranslateUi() override { ++m_iRetranslated; }
    void syncSettsFromPm() override
    {
        const auto fnChanged = [this](ESettsItemID e) { m_listChanged << int(e); };
        runBatch({batchItem("SENS%d:FREQ?", ESI_CHAN_FREQUENCY, ERK_REAL, {}, fnChanged),
                  batchItem("SENS%d:DET:FUNC?", ESI_CHAN_DET_MODE, ERK_KEYWORD, kModes, fnChanged),
                  batchItem("SENS%d:AVER:SDET?", ESI_CHAN_STEP_DETECT, ERK_ONOFF, {}, fnChanged),
                  batchItem("SENS%d:AVER2:COUN?", ESI_TRAC_AVG_COUNT, ERK_INT, {}, fnChanged)});
    }

    CTvPmDBLSpin* m_pFreq;
    CTvPmComboBox* m_pMode;
    QCheckBox* m_pStep;
    CTvPmSpinBox* m_pCount;
    CTvPmSpinBox* m_pStray;
    M_INT32 m_iLast = 0;
    int m_iRetranslated = 0;
    QList<int> m_listChanged;

public slots:
    void slot_changed() { routeChange(sender()); }
};

} // namespace

class TstSettingsBase : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    QByteArray& m_baBatchReply = m_oAnswers.baBatch;
    int m_iHostSim = -1;
    int m_iHostScript = -1;
    int m_iHostDead = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    void bind(CTestPanel& p, int iHost, int iChan) { p.showChanSetts(iHost, 4, iChan, EPCT_R312); }
    // Store values of the four items of a channel, in item order.
    QList<double> stored(int iHost, int iChan)
    {
        return {core().getSettsValue_REAL(ESI_CHAN_FREQUENCY, iHost, iChan, 0),
                core().getSettsValue_REAL(ESI_CHAN_DET_MODE, iHost, iChan, 0),
                core().getSettsValue_REAL(ESI_CHAN_STEP_DETECT, iHost, iChan, 0),
                core().getSettsValue_REAL(ESI_TRAC_AVG_COUNT, iHost, iChan, 0)};
    }
    static QList<double> shown(const CTestPanel& p)
    {
        return {p.m_pFreq->value(), double(p.m_pMode->currentIndex()), p.m_pStep->isChecked() ? 1.0 : 0.0,
                double(p.m_pCount->value())};
    }
    // What the widgets show of stored values: a switch is ticked for any
    // value but 0 (-1, an unknown answer, too).
    static QList<double> shownFor(QList<double> values)
    {
        values[2] = values.at(2) != 0 ? 1.0 : 0.0;
        return values;
    }
    void setStored(int iHost, int iChan, const QList<double>& values)
    {
        core().setSettsValue(ESI_CHAN_FREQUENCY, values.at(0), iHost, iChan, 0);
        core().setSettsValue(ESI_CHAN_DET_MODE, int(values.at(1)), iHost, iChan, 0);
        core().setSettsValue(ESI_CHAN_STEP_DETECT, int(values.at(2)), iHost, iChan, 0);
        core().setSettsValue(ESI_TRAC_AVG_COUNT, int(values.at(3)), iHost, iChan, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHostSim = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}}, CHAN_SIM);
        QVERIFY(m_iHostSim >= 0);
        QVERIFY(m_oScript.isListening());
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{2, EPCT_R312}}, CHAN_SCRIPT - 1);
        QVERIFY(m_iHostScript >= 0);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
    }

    void init()
    {
        core().setSimulate(false);
        core().setScpiRecordState(ESRS_OFF);
        setStored(m_iHostSim, CHAN_SIM, {1e9, 0, 0, 4});
        m_oBench.sim().execute("peak1", "SENS1:FREQ 1e9;:SENS1:DET:FUNC AVER;:SENS1:AVER:SDET 0");
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    // A user edit of a range-checked number: refused when unchanged or
    // outside the instrument's range (10 MHz to 40 GHz, both ends allowed),
    // sent once otherwise; the widget always ends on the stored value.
    void numericEditAgainstRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("unchanged") << 1e9 << QString();
        QTest::newRow("below the minimum") << 9.999e6 << QString();
        QTest::newRow("the minimum") << 1e7 << "SENS1:FREQ 1e+07";
        QTest::newRow("inside") << 2.5e9 << "SENS1:FREQ 2.5e+09";
        QTest::newRow("the maximum") << 4e10 << "SENS1:FREQ 4e+10";
        QTest::newRow("above the maximum") << 41e9 << QString();
    }
    void numericEditAgainstRange()
    {
        QFETCH(double, value);
        QFETCH(QString, sent);
        CTestPanel p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        p.m_pFreq->setValue(value); // as the user's edit: the change signal reaches the slot
        const bool bSent = !sent.isEmpty();
        QCOMPARE(m_oBench.commands("peak1"), bSent ? QStringList{sent} : QStringList());
        QCOMPARE(p.m_iLast, bSent ? 0 : M_ERROR_OUT_OF_RANGE);
        const double dStored = core().getSettsValue_REAL(ESI_CHAN_FREQUENCY, m_iHostSim, CHAN_SIM, 0);
        QCOMPARE(dStored, bSent ? value : 1e9);
        QCOMPARE(p.m_pFreq->value(), dStored);
        if (bSent)
            QCOMPARE(m_oBench.sim().execute("peak1", "SENS1:FREQ?").toDouble(), value);
    }

    // Every kind of item on a host whose commands fail: the store keeps its
    // value, the widget shows it again, and setting the widget back runs no
    // second command.
    void failedSendRestoresWidget_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("number") << int(ESI_CHAN_FREQUENCY);
        QTest::newRow("keyword") << int(ESI_CHAN_DET_MODE);
        QTest::newRow("switch") << int(ESI_CHAN_STEP_DETECT);
        QTest::newRow("count") << int(ESI_TRAC_AVG_COUNT);
    }
    void failedSendRestoresWidget()
    {
        QFETCH(int, item);
        CTestPanel p(&core());
        setStored(m_iHostDead, CHAN_DEAD, {1e9, 0, 0, 4});
        bind(p, m_iHostDead, CHAN_DEAD);
        QSignalSpy visaErrors(&core(), &CTvPmDriver::signal_sendVisaError);
        switch (item) {
        case ESI_CHAN_FREQUENCY:
            p.m_pFreq->setValue(2e9);
            break;
        case ESI_CHAN_DET_MODE:
            p.m_pMode->setCurrentIndex(1);
            break;
        case ESI_CHAN_STEP_DETECT:
            p.m_pStep->setChecked(true);
            break;
        default:
            p.m_pCount->setValue(16);
            break;
        }
        QVERIFY(p.m_iLast < 0);
        QCOMPARE(p.m_iLast == M_ERROR_OUT_OF_RANGE, false);
        QCOMPARE(visaErrors.count(), 1);
        QCOMPARE(stored(m_iHostDead, CHAN_DEAD), (QList<double>{1e9, 0, 0, 4}));
        QCOMPARE(shown(p), (QList<double>{1e9, 0, 0, 4}));
    }

    // While the driver simulates, a command "succeeds" without traffic and
    // the value is stored.
    void simulatedSendIsStored()
    {
        CTestPanel p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        core().setSimulate(true);
        p.m_pMode->setCurrentIndex(1);
        core().setSimulate(false);
        QCOMPARE(p.m_iLast, M_SUCCESS_SIMULATED);
        QCOMPARE(core().getSettsValue_INT(ESI_CHAN_DET_MODE, m_iHostSim, CHAN_SIM, 0), 1);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // An external setter acts only for the bound channel.
    void externalSetterForOtherChannel_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("status");
        QTest::newRow("another channel") << CHAN_SCRIPT << M_ERROR_NOT_CURRENT;
        QTest::newRow("no channel") << -1 << M_ERROR_NOT_CURRENT;
        QTest::newRow("the bound channel") << CHAN_SIM << 0;
    }
    void externalSetterForOtherChannel()
    {
        QFETCH(int, chan);
        QFETCH(int, status);
        CTestPanel p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        QCOMPARE(p.setFreqFromExt(chan, 3e9), status);
        const bool bDone = status == 0;
        QCOMPARE(p.m_pFreq->value(), bDone ? 3e9 : 1e9);
        QCOMPARE(m_oBench.commands("peak1"), bDone ? QStringList{"SENS1:FREQ 3e+09"} : QStringList());
        QCOMPARE(core().getSettsValue_REAL(ESI_CHAN_FREQUENCY, m_iHostSim, CHAN_SIM, 0), bDone ? 3e9 : 1e9);
    }

    // With the recorder on, a user's edit is recorded; a change signal from a
    // widget that is no item clears the mark it set, so the next command,
    // sent by the program itself, is not recorded.
    void recordMark()
    {
        CTestPanel p(&core());
        bind(p, m_iHostSim, CHAN_SIM);
        core().setScpiRecordState(ESRS_RECORD);
        p.m_pStep->setChecked(true);
        QCOMPARE(core().getScpiList(), QStringList{"SENS:AVER:SDET 1"});

        p.m_pStray->setValue(7);
        QCOMPARE(p.setFreqFromExt(CHAN_SIM, 2e9), 0);
        QCOMPARE(core().getScpiList(), QStringList{"SENS:AVER:SDET 1"});
        QCOMPARE(m_oBench.commands("peak1"), (QStringList{"SENS1:AVER:SDET 1", "SENS1:FREQ 2e+09"}));
    }

    // Getters: a reply of the item's kind is stored, a word outside its list
    // as -1; a failed query or a number that is no number keeps the stored
    // value.
    void getterKeepsStoreOnBadReply_data()
    {
        QTest::addColumn<QByteArray>("freq");
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("good replies") << QByteArray("2.5E+09") << QByteArray("norm") << QByteArray("ON")
                                      << QByteArray("+16") << QList<double>{2.5e9, 1, 1, 16};
        QTest::newRow("garbage") << QByteArray("fast") << QByteArray("PEAK") << QByteArray("2")
                                 << QByteArray("4x") << QList<double>{1e9, -1, -1, 4};
        QTest::newRow("count in real notation")
            << QByteArray("1e9") << QByteArray("AVER") << QByteArray("OFF") << QByteArray("3.200000E+01")
            << QList<double>{1e9, 0, 0, 32};
    }
    void getterKeepsStoreOnBadReply()
    {
        QFETCH(QByteArray, freq);
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, step);
        QFETCH(QByteArray, count);
        QFETCH(QList<double>, expected);
        m_oScriptReplies = {{"SENS2:FREQ?", freq},
                            {"SENS2:DET:FUNC?", mode},
                            {"SENS2:AVER:SDET?", step},
                            {"SENS2:AVER2:COUN?", count}};
        setStored(m_iHostScript, CHAN_SCRIPT, {1e9, 0, 0, 4});
        CTestPanel p(&core());
        p.loadChanSetts(m_iHostScript, EPHT_R314, CHAN_SCRIPT, EPCT_R312);
        QCOMPARE(stored(m_iHostScript, CHAN_SCRIPT), expected);
        QCOMPARE(shown(p), shownFor(expected));
    }
    void getterKeepsStoreOnFailedQuery()
    {
        setStored(m_iHostDead, CHAN_DEAD, {2e9, 1, 1, 8});
        CTestPanel p(&core());
        p.loadChanSetts(m_iHostDead, EPHT_R314, CHAN_DEAD, EPCT_R312);
        QCOMPARE(stored(m_iHostDead, CHAN_DEAD), (QList<double>{2e9, 1, 1, 8}));
        QCOMPARE(shown(p), (QList<double>{2e9, 1, 1, 8}));
    }

    // The batched refresh: one compound query with the channel's position;
    // only a reply with one piece per query is used, and then only the items
    // that differ change (store, widget, change notice), without a command.
    void batchedRefresh_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<double>>("expected");
        QTest::addColumn<QList<int>>("changed");
        const QList<double> before{1e9, 0, 0, 4};
        QTest::newRow("all differ") << QByteArray("+2.0E+09;NORM;1;64") << QList<double>{2e9, 1, 1, 64}
                                    << QList<int>{ESI_CHAN_FREQUENCY, ESI_CHAN_DET_MODE, ESI_CHAN_STEP_DETECT,
                                                  ESI_TRAC_AVG_COUNT};
        QTest::newRow("all as stored") << QByteArray("1e9;AVER;OFF;4") << before << QList<int>();
        QTest::newRow("one differs") << QByteArray("1e9;aver;ON;4") << QList<double>{1e9, 0, 1, 4}
                                     << QList<int>{ESI_CHAN_STEP_DETECT};
        QTest::newRow("a piece missing") << QByteArray("2e9;NORM;1") << before << QList<int>();
        QTest::newRow("a piece too many") << QByteArray("2e9;NORM;1;64;5") << before << QList<int>();
        QTest::newRow("empty reply") << QByteArray("") << before << QList<int>();
        QTest::newRow("garbage number kept")
            << QByteArray("2e9;NORM;1;many") << QList<double>{2e9, 1, 1, 4}
            << QList<int>{ESI_CHAN_FREQUENCY, ESI_CHAN_DET_MODE, ESI_CHAN_STEP_DETECT};
        QTest::newRow("unknown keyword reads -1")
            << QByteArray("2e9;PEAK;1;64") << QList<double>{2e9, -1, 1, 64}
            << QList<int>{ESI_CHAN_FREQUENCY, ESI_CHAN_DET_MODE, ESI_CHAN_STEP_DETECT, ESI_TRAC_AVG_COUNT};
        QTest::newRow("unknown switch reads -1")
            << QByteArray("2e9;NORM;maybe;64") << QList<double>{2e9, 1, -1, 64}
            << QList<int>{ESI_CHAN_FREQUENCY, ESI_CHAN_DET_MODE, ESI_CHAN_STEP_DETECT, ESI_TRAC_AVG_COUNT};
        QTest::newRow("empty keyword kept, empty switch off")
            << QByteArray("2e9;;;64") << QList<double>{2e9, 0, 0, 64}
            << QList<int>{ESI_CHAN_FREQUENCY, ESI_TRAC_AVG_COUNT};
        // Longer than a plain text query's 128 bytes: read whole.
        const QByteArray baLong = "2." + QByteArray(150, '0') + "E+09;NORM;1;" + QByteArray(60, ' ') + "64";
        QTest::newRow("longer than 128 bytes")
            << baLong << QList<double>{2e9, 1, 1, 64}
            << QList<int>{ESI_CHAN_FREQUENCY, ESI_CHAN_DET_MODE, ESI_CHAN_STEP_DETECT, ESI_TRAC_AVG_COUNT};
        // Longer than the batch's buffer: would arrive cut, so not used.
        const QByteArray baHuge = "2e9;NORM;1;64" + QByteArray(CTvPmSettsBase::BATCH_REPLY_SIZE, ' ');
        QTest::newRow("longer than the buffer") << baHuge << before << QList<int>();
    }
    void batchedRefresh()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<double>, expected);
        QFETCH(QList<int>, changed);
        m_baBatchReply = reply;
        setStored(m_iHostScript, CHAN_SCRIPT, {1e9, 0, 0, 4});
        CTestPanel p(&core());
        bind(p, m_iHostScript, CHAN_SCRIPT);
        p.syncSettsFromPm();
        QCOMPARE(m_oScript.commands(),
                 QList<QByteArray>{":SENS2:FREQ?;:SENS2:DET:FUNC?;:SENS2:AVER:SDET?;:SENS2:AVER2:COUN?;"});
        QCOMPARE(stored(m_iHostScript, CHAN_SCRIPT), expected);
        QCOMPARE(shown(p), shownFor(expected));
        QCOMPARE(p.m_listChanged, changed);
        // The next request is answered in step: nothing of a long reply was left behind.
        m_baBatchReply = "1e9;AVER;0;4";
        p.syncSettsFromPm();
        QCOMPARE(stored(m_iHostScript, CHAN_SCRIPT), (QList<double>{1e9, 0, 0, 4}));
    }

    // No batch without a bound, connected host.
    void batchNeedsConnectedBinding_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("connected");
        QTest::newRow("unbound channel") << false << true;
        QTest::newRow("host not connected") << true << false;
    }
    void batchNeedsConnectedBinding()
    {
        QFETCH(bool, bound);
        QFETCH(bool, connected);
        CTestPanel p(&core());
        p.showChanSetts(m_iHostScript, EPHT_R314, bound ? CHAN_SCRIPT : -1, EPCT_R312);
        core().setPmConnState(m_iHostScript, connected);
        m_baBatchReply = "2e9;NORM;1;64";
        p.syncSettsFromPm();
        core().setPmConnState(m_iHostScript, true);
        QVERIFY(m_oScript.commands().isEmpty());
        QVERIFY(p.m_listChanged.isEmpty());
    }

    // The frame of the pattern and the language change.
    void frameAndLanguage()
    {
        CTestPanel p(nullptr);
        QCOMPARE(p.size(), QSize(300, 25 + 34 * 5));
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const QLabel* pRT = p.findChild<QLabel*>("m_pQLblCornerRT");
        const QLabel* pLB = p.findChild<QLabel*>("m_pQLblCornerLB");
        QVERIFY(pRT && pLB);
        QCOMPARE(pRT->geometry(), QRect(300 - 13, 8, 13, 18));
        QCOMPARE(pLB->geometry(), QRect(0, p.height() - 18, 13, 18));
        const int iBefore = p.m_iRetranslated;
        QEvent ev(QEvent::LanguageChange);
        QApplication::sendEvent(&p, &ev);
        QCOMPARE(p.m_iRetranslated, iBefore + 1);
        // Without a driver nothing is sent and nothing is stored.
        p.m_pMode->setCurrentIndex(1);
        QCOMPARE(p.m_iLast, M_ERROR_NULL_POINTER);
        QCOMPARE(p.m_pMode->currentIndex(), 0);
    }

private:
    QMap<QByteArray, QByteArray>& m_oScriptReplies = m_oAnswers.mapReplies;
};

QTEST_MAIN(TstSettingsBase)
#include "tst_settings_base.moc"
