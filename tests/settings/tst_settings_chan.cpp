// The channel panel against pmsim: each user action sends exactly its
// commands (and pmsim takes them), the store and the widgets follow; values
// refused at both ends of the instrument's ranges; the getters with their
// corrections; the batched refresh with its two-reply items; the rules by
// channel type and mode; failed commands on a host without session.

#include "CChanSet.h"
#include "SettsTestBench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// Channels: pmsim peak1 positions 1-3 as types 2, 6 and 3; pmsim avg1
// position 1 as type 1; a scripted instrument's positions 1 and 2 as types 2
// and 1; a host without session.
constexpr int CHAN_PEAK = 0;
// The ids are consecutive per host, counted up from the first id given when the host is added, so
// peak1's positions 1 to 3 are ids 0 to 2 and their commands begin with SENS1, SENS2 and SENS3.
constexpr int CHAN_PEAK2 = 1;
constexpr int CHAN_AVGONLY = 2;
constexpr int CHAN_TYPE1 = 4;
constexpr int CHAN_SCRIPT = 12;
constexpr int CHAN_SCRIPT_TYPE1 = 13;
constexpr int CHAN_DEAD = 8;

} // namespace

// Most tests build a new panel, bind it to a channel, act once, and then compare three things: the
// commands in the log, the stored items and the widgets. The hosts are shared by the tests, so
// init() puts the store, the instruments and the logs back before each data row.
class TstSettingsChan : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    // A reference into m_oAnswers, so assigning to it in a test changes what the scripted
    // instrument answers next. It must stay declared after m_oAnswers, because members are
    // initialised in order of declaration.
    QByteArray& m_baReply = m_oAnswers.baBatch;
    // Both maps are keyed by channel id and filled once in initTestCase().
    QMap<int, int> m_mapHostOf;
    QMap<int, int> m_mapTypeOf;

    CTvPmCore& core() { return m_oBench.core(); }
    // Meant for the simulated channels. Any id but CHAN_TYPE1 gives peak1, including the scripted
    // and the dead channels, which have no pmsim log of their own.
    QString instrOf(int iChan) const { return iChan == CHAN_TYPE1 ? "avg1" : "peak1"; }
    // Arranges the rows for the channel type, then binds the panel and fills it from the store. It
    // sends nothing: the tests compare the command log exactly after calling it. To read from the
    // instrument they use loadChanSetts() or syncSettsFromPm() instead.
    void show(CChanSet& p, int iChan)
    {
        p.adaptToChanType(m_mapTypeOf[iChan]);
        p.showChanSetts(m_mapHostOf[iChan], EPHT_R314, iChan, m_mapTypeOf[iChan]);
    }
    // The widgets are found by object name, so a renamed object or a changed widget class shows up
    // when the test runs, not when it is compiled.
    template <class T> static T* child(CChanSet& p, const char* pszName) { return p.findChild<T*>(pszName); }

private slots:
    // Runs once before the first test. A failed QVERIFY here makes Qt Test skip all the test
    // functions.
    void initTestCase()
    {
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        const int iPeak = m_oBench.addSimHost("peak1", EPHT_R314,
                                              {{1, EPCT_R312}, {2, EPCT_R316}, {3, EPCT_R313}}, CHAN_PEAK);
        const int iAvg = m_oBench.addSimHost("avg1", EPHT_R31X, {{1, EPCT_R31X}}, CHAN_TYPE1);
        const int iDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
        m_oAnswers.install(m_oScript);
        const int iScript =
            m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R31X}}, CHAN_SCRIPT);
        // The hosts' indexes key the store, so a negative one must stop the run here and not reach
        // the maps below.
        QVERIFY(iPeak >= 0 && iAvg >= 0 && iScript >= 0);
        // A new channel needs an entry in both maps. The tests read them with operator[], which
        // inserts 0 for an unknown id and would silently point the test at host 0.
        m_mapHostOf = {{CHAN_PEAK, iPeak}, {CHAN_PEAK2, iPeak},    {CHAN_AVGONLY, iPeak},
                       {CHAN_TYPE1, iAvg}, {CHAN_SCRIPT, iScript}, {CHAN_SCRIPT_TYPE1, iScript},
                       {CHAN_DEAD, iDead}};
        m_mapTypeOf = {{CHAN_PEAK, EPCT_R312},  {CHAN_PEAK2, EPCT_R316},  {CHAN_AVGONLY, EPCT_R313},
                       {CHAN_TYPE1, EPCT_R31X}, {CHAN_SCRIPT, EPCT_R312}, {CHAN_SCRIPT_TYPE1, EPCT_R31X},
                       {CHAN_DEAD, EPCT_R312}};
    }

    // Qt Test calls this before each data row, not just once per test function, so rows can be
    // reordered or run alone.
    void init()
    {
        core().setSimulate(false);
        // Back to the defaults that the rows build on: average mode (0), 1 GHz, aperture 0.05,
        // automatic averaging (0), count 4, step detection off, offset off with value 0. A row
        // with an empty "before" starts from these.
        for (auto it = m_mapHostOf.constBegin(); it != m_mapHostOf.constEnd(); ++it)
            core().resetChanSetts(it.value(), it.key());
        m_oBench.sim().execute("peak1", "*RST");
        m_oBench.sim().execute("avg1", "*RST");
        // Logs are emptied last, so that a test sees only the commands it caused itself.
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    // One user action: the commands pmsim received (and took without error),
    // the store and the widget afterwards, and the panel's signals.
    void userActions_data()
    {
        QTest::addColumn<int>("chan");
        // Store items are written as "item=value" pairs: 0 mode (0 average, 1 normal), 1 range (0
        // automatic, 1 low, 2 high), 2 frequency, 3 aperture, 4 averaging (0 automatic, 1 manual,
        // 2 off), 5 count, 6 step detection, 7 offset state, 8 offset value. For example "4=1 5=8"
        // is manual averaging with a count of 8.
        QTest::addColumn<QString>("before"); // store items set first
        QTest::addColumn<QString>("widget");
        QTest::addColumn<double>("value");
        // Compared as a whole list, so the order counts and an extra command fails the row.
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("after"); // store items expected
        QTest::addColumn<int>("modeSignals");
        QTest::addColumn<int>("offsetSignals");
        // Of these rows, this is the one that must raise the mode signal.
        QTest::newRow("mode normal") << CHAN_PEAK << ""
                                     << "m_pCmbMode" << 1.0 << QStringList{"SENS1:DET:FUNC NORM"} << "0=1"
                                     << 1 << 0;
        QTest::newRow("frequency, second channel")
            << CHAN_PEAK2 << ""
            << "m_pSpinFreq" << 2.5e9 << QStringList{"SENS2:FREQ 2.5e+09"} << "2=2.5e9" << 0 << 0;
        QTest::newRow("aperture") << CHAN_PEAK << ""
                                  << "m_pSpinAper" << 0.01 << QStringList{"SENS1:SWE:APER 0.01"} << "3=0.01"
                                  << 0 << 0;
        // 10 us through the field misses 1e-5 in the last bit: still the minimum.
        QTest::newRow("aperture at the minimum")
            << CHAN_PEAK << ""
            << "m_pSpinAper" << 1e-5 << QStringList{"SENS1:SWE:APER 1e-05"} << "3=1e-5" << 0 << 0;
        // The count may have changed in the store without being sent, since it is not sent while
        // averaging is automatic. Switching to manual therefore ends with the stored count, here 8
        // and not the default 4, to bring the instrument in line.
        QTest::newRow("averaging manual sends the stored count")
            << CHAN_PEAK << "5=8"
            << "m_pCmbAvg" << 1.0
            << QStringList{"SENS1:AVER:STAT 1", "SENS1:AVER:COUN:AUTO 0", "SENS1:AVER:COUN 8"} << "4=1 5=8"
            << 0 << 0;
        // Off is the store's third choice but two switches on the instrument: the automatic count
        // is cleared first, then averaging itself. No count follows, as none is in use.
        QTest::newRow("averaging off")
            << CHAN_PEAK << ""
            << "m_pCmbAvg" << 2.0 << QStringList{"SENS1:AVER:COUN:AUTO 0", "SENS1:AVER:STAT 0"} << "4=2" << 0
            << 0;
        // Starts from manual, because automatic is the default and choosing it again would be no
        // change.
        QTest::newRow("averaging automatic")
            << CHAN_PEAK << "4=1"
            << "m_pCmbAvg" << 0.0 << QStringList{"SENS1:AVER:STAT 1", "SENS1:AVER:COUN:AUTO 1"} << "4=0" << 0
            << 0;
        QTest::newRow("count while manual")
            << CHAN_PEAK << "4=1"
            << "m_pSpinAvgCnt" << 16.0 << QStringList{"SENS1:AVER:COUN 16"} << "5=16" << 0 << 0;
        // The field is closed while averaging is automatic, so the edit must come to nothing: no
        // command, and the store keeps the default 4.
        QTest::newRow("count while automatic") << CHAN_PEAK << ""
                                               << "m_pSpinAvgCnt" << 16.0 << QStringList() << "5=4" << 0 << 0;
        QTest::newRow("step detect") << CHAN_PEAK << ""
                                     << "m_pChkStepDetect" << 1.0 << QStringList{"SENS1:AVER:SDET 1"} << "6=1"
                                     << 0 << 0;
        // The reset is a plain action with no item in the store, so there is nothing to expect in
        // "after".
        QTest::newRow("average reset")
            << CHAN_PEAK << ""
            << "m_pBtnAvgReset" << 1.0 << QStringList{"SENS1:AVER:RES"} << "" << 0 << 0;
        // Only the switch is sent, not the offset value. The views still have to be told, because
        // the readings shift as soon as the offset counts.
        QTest::newRow("offset on, value as stored")
            << CHAN_PEAK << ""
            << "m_pChkOffset" << 1.0 << QStringList{"SENS1:CORR:GAIN2:STAT 1"} << "7=1" << 0 << 1;
        QTest::newRow("offset off") << CHAN_PEAK << "7=1"
                                    << "m_pChkOffset" << 0.0 << QStringList{"SENS1:CORR:GAIN2:STAT 0"}
                                    << "7=0" << 0 << 1;
        // The offset has to be on first, as its field is open only then.
        QTest::newRow("offset value")
            << CHAN_PEAK << "7=1"
            << "m_pSpinOffset" << 3.5 << QStringList{"SENS1:CORR:GAIN2 3.5"} << "8=3.5" << 0 << 1;
        // The list has automatic in front, so a fixed range is stored one higher than it is sent:
        // high is 2 in the store and RANG 1 on the wire, low is 1 and RANG 0. The range command
        // carries no channel number, unlike the others.
        QTest::newRow("range high") << CHAN_TYPE1 << ""
                                    << "m_pCmbRange" << 2.0 << QStringList{"SENS:POW:AC:RANG 1"} << "1=2" << 0
                                    << 0;
        QTest::newRow("range low") << CHAN_TYPE1 << ""
                                   << "m_pCmbRange" << 1.0 << QStringList{"SENS:POW:AC:RANG 0"} << "1=1" << 0
                                   << 0;
        QTest::newRow("range automatic")
            << CHAN_TYPE1 << "1=2"
            << "m_pCmbRange" << 0.0 << QStringList{"SENS:POW:AC:RANG:AUTO 1"} << "1=0" << 0 << 0;
    }
    void userActions()
    {
        QFETCH(int, chan);
        QFETCH(QString, before);
        QFETCH(QString, widget);
        QFETCH(double, value);
        QFETCH(QStringList, commands);
        QFETCH(QString, after);
        QFETCH(int, modeSignals);
        QFETCH(int, offsetSignals);
        const int iHost = m_mapHostOf[chan];
        // The store is prepared before the panel is bound, since binding is what brings the stored
        // values into the widgets.
        m_oBench.setStore(iHost, chan, before);
        CChanSet p(&core());
        // The spies are attached before the panel is bound, so a signal raised merely by showing a
        // channel would be counted too and fail the row.
        QSignalSpy modeSpy(&p, &CChanSet::signal_channelModeChanged);
        QSignalSpy offsetSpy(&p, &CChanSet::signal_channelOffsetChanged);
        show(p, chan);
        QVERIFY(userSets(p, widget, value));
        QCOMPARE(m_oBench.commands(instrOf(chan)), commands);
        // diffStore() describes the listed items that differ; an empty string means they all hold.
        QCOMPARE(m_oBench.diffStore(iHost, chan, after), QString());
        QCOMPARE(modeSpy.count(), modeSignals);
        QCOMPARE(offsetSpy.count(), offsetSignals);
        // The signal's first argument is the channel id, which tells the receivers whose mode
        // changed.
        if (modeSignals)
            QCOMPARE(modeSpy.at(0).at(0).toInt(), chan);
        // A command that pmsim rejected would leave an entry in its error queue, so this shows
        // that the commands were accepted and not just sent.
        QCOMPARE(m_oBench.sim().execute(instrOf(chan), "SYST:ERR?"), QByteArray("0,\"No Error\""));
        // The count field is open exactly while averaging is manual, the
        // offset field while the offset is on.
        QCOMPARE(child<QSpinBox>(p, "m_pSpinAvgCnt")->isEnabled(),
                 core().getSettsValue_INT(ESI_CHAN_AVG_MODE, iHost, chan, 0) == 1);
        QCOMPARE(child<QWidget>(p, "m_pSpinOffset")->isEnabled(),
                 core().getSettsValue_INT(ESI_CHAN_OFFSET_STATE, iHost, chan, 0) == 1);
    }

    // External setters against the instrument's ranges (frequency 10 MHz to
    // 40 GHz, aperture 10 us to 1 s, offset -100 to 100 dB): both ends taken,
    // one step beyond and the stored value refused with nothing sent.
    void rangeRefusals_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("sent"); // empty: refused
        // The unchanged rows use the defaults from init(): 1 GHz, 0.05 and 0 dB.
        QTest::newRow("frequency unchanged") << int(ESI_CHAN_FREQUENCY) << 1e9 << QString();
        QTest::newRow("frequency below") << int(ESI_CHAN_FREQUENCY) << 9.99e6 << QString();
        QTest::newRow("frequency minimum") << int(ESI_CHAN_FREQUENCY) << 1e7 << "SENS1:FREQ 1e+07";
        QTest::newRow("frequency maximum") << int(ESI_CHAN_FREQUENCY) << 4e10 << "SENS1:FREQ 4e+10";
        QTest::newRow("frequency above") << int(ESI_CHAN_FREQUENCY) << 4.01e10 << QString();
        QTest::newRow("aperture unchanged") << int(ESI_CHAN_APERTURE) << 0.05 << QString();
        QTest::newRow("aperture below") << int(ESI_CHAN_APERTURE) << 9e-6 << QString();
        QTest::newRow("aperture minimum") << int(ESI_CHAN_APERTURE) << 1e-5 << "SENS1:SWE:APER 1e-05";
        QTest::newRow("aperture maximum") << int(ESI_CHAN_APERTURE) << 1.0 << "SENS1:SWE:APER 1";
        QTest::newRow("aperture above") << int(ESI_CHAN_APERTURE) << 1.5 << QString();
        QTest::newRow("offset unchanged") << int(ESI_CHAN_OFFSET) << 0.0 << QString();
        QTest::newRow("offset below") << int(ESI_CHAN_OFFSET) << -100.01 << QString();
        QTest::newRow("offset minimum") << int(ESI_CHAN_OFFSET) << -100.0 << "SENS1:CORR:GAIN2 -100";
        QTest::newRow("offset maximum") << int(ESI_CHAN_OFFSET) << 100.0 << "SENS1:CORR:GAIN2 100";
        QTest::newRow("offset above") << int(ESI_CHAN_OFFSET) << 100.01 << QString();
    }
    // Status, command log, store and field must agree for each value: either all of them show the
    // new value, or nothing has moved.
    void rangeRefusals()
    {
        QFETCH(int, item);
        QFETCH(double, value);
        QFETCH(QString, sent);
        CChanSet p(&core());
        show(p, CHAN_PEAK);
        const auto eItem = static_cast<ESettsItemID>(item);
        // Taken before the setter runs, as the value that a refusal must leave in place.
        const double dBefore = core().getSettsValue_REAL(eItem, m_mapHostOf[CHAN_PEAK], CHAN_PEAK, 0);
        M_INT32 iStatus = 0;
        CTvPmDBLSpin* pField = nullptr;
        if (eItem == ESI_CHAN_FREQUENCY) {
            iStatus = p.setChFreqFromExt(CHAN_PEAK, value);
            pField = child<CTvPmDBLSpin>(p, "m_pSpinFreq");
        } else if (eItem == ESI_CHAN_APERTURE) {
            iStatus = p.setChApertFromExt(CHAN_PEAK, value);
            pField = child<CTvPmDBLSpin>(p, "m_pSpinAper");
        } else {
            // The offset is switched off here, yet the setter still sends and stores the value.
            // Only the field on the panel is closed in that state.
            iStatus = p.setChOffsetFromExt(CHAN_PEAK, value);
            pField = child<CTvPmDBLSpin>(p, "m_pSpinOffset");
        }
        const bool bSent = !sent.isEmpty();
        // An unchanged value gets the same status as one out of range, so callers cannot tell the
        // two apart by it.
        QCOMPARE(iStatus, bSent ? 0 : M_ERROR_OUT_OF_RANGE);
        QCOMPARE(m_oBench.commands("peak1"), bSent ? QStringList{sent} : QStringList());
        const double dAfter = core().getSettsValue_REAL(eItem, m_mapHostOf[CHAN_PEAK], CHAN_PEAK, 0);
        // QCOMPARE compares doubles with a small relative tolerance, so a last-bit difference such
        // as that of 1e-5 after passing through the field does not matter.
        QCOMPARE(dAfter, bSent ? value : dBefore);
        QCOMPARE(pField->value(), dAfter);
    }

    // External setters that are not for this panel's channel or state.
    void externalRefusals()
    {
        // The panel is bound to CHAN_PEAK in its default state, with automatic averaging, and the
        // refusals below follow from that.
        CChanSet p(&core());
        show(p, CHAN_PEAK);
        QCOMPARE(p.setChFreqFromExt(CHAN_PEAK2, 2e9), M_ERROR_NOT_CURRENT);
        // An id that belongs to no channel is refused in the same way as another channel's id.
        QCOMPARE(p.reMeasAvgCounFromExt(-1), M_ERROR_NOT_CURRENT);
        // The power range exists on type 1 channels only.
        QCOMPARE(p.setChACRangFromExt(CHAN_PEAK, 2), M_ERROR_NOT_CURRENT);
        // A count needs manual averaging; the field keeps what it showed.
        QCOMPARE(p.setChMeasAvgCntFromExt(CHAN_PEAK, 64), M_ERROR_AVG_NOT_MANUAL);
        // 4 is the default count, so the refused 64 has not stayed in the field.
        QCOMPARE(child<QSpinBox>(p, "m_pSpinAvgCnt")->value(), 4);
        // Checked before the accepted calls below, whose commands would fill the log: none of the
        // refusals above may have sent anything.
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        // Manual averaging removes the obstacle, and the same count of 64 that was refused above
        // is now taken.
        QCOMPARE(p.setChMeasAvgFromExt(CHAN_PEAK, 1), 0);
        QCOMPARE(p.setChMeasAvgCntFromExt(CHAN_PEAK, 64), 0);
        // Only the last command is compared, because the switch to manual has already logged its
        // own.
        QCOMPARE(m_oBench.commands("peak1").last(), QString("SENS1:AVER:COUN 64"));
        QCOMPARE(p.reMeasAvgCounFromExt(CHAN_PEAK), 0);
        QCOMPARE(m_oBench.commands("peak1").last(), QString("SENS1:AVER:RES"));
    }

    // Reading a channel: the queries by channel type, the corrections the
    // getters send, and what is stored.
    void getters_data()
    {
        QTest::addColumn<int>("chan");
        // Settings made directly on pmsim before the read; empty leaves it as *RST does. These do
        // not appear in the command log, so "log" holds only what the panel sent.
        QTest::addColumn<QByteArray>("instrument");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("stored");
        // Averaging takes two queries. With COUN:AUTO answering 0, AVER:STAT? has to tell manual
        // from off; here it is on, so 1 (manual) is stored.
        QTest::newRow("type 2, every item")
            << CHAN_PEAK
            << QByteArray(
                   "SENS1:DET:FUNC NORM;:SENS1:FREQ 2e9;:SENS1:SWE:APER 0.02;:SENS1:AVER:COUN:AUTO 0;"
                   ":SENS1:AVER:COUN 32;:SENS1:AVER:SDET 1;:SENS1:CORR:GAIN2:STAT 1;:SENS1:CORR:GAIN2 1.5")
            << QStringList{"SENS1:DET:FUNC?",  "SENS1:FREQ?",
                           "SENS1:SWE:APER?",  "SENS1:AVER:COUN:AUTO?",
                           "SENS1:AVER:STAT?", "SENS1:AVER:COUN?",
                           "SENS1:AVER:SDET?", "SENS1:CORR:GAIN2:STAT?",
                           "SENS1:CORR:GAIN2?"}
            << "0=1 2=2e9 3=0.02 4=1 5=32 6=1 7=1 8=1.5";
        // The same queries as above, but AVER:STAT? now answers 0 and the pair is stored as 2
        // (off).
        QTest::newRow("averaging off") << CHAN_PEAK << QByteArray("SENS1:AVER:COUN:AUTO 0;:SENS1:AVER:STAT 0")
                                       << QStringList{"SENS1:DET:FUNC?",  "SENS1:FREQ?",
                                                      "SENS1:SWE:APER?",  "SENS1:AVER:COUN:AUTO?",
                                                      "SENS1:AVER:STAT?", "SENS1:AVER:COUN?",
                                                      "SENS1:AVER:SDET?", "SENS1:CORR:GAIN2:STAT?",
                                                      "SENS1:CORR:GAIN2?"}
                                       << "4=2";
        // When the automatic count is on, AVER:STAT? is not asked. The getter sends STAT 1 and
        // AUTO 1 in its place, so averaging is certain to be on when the store says automatic.
        QTest::newRow("automatic averaging is sent again")
            << CHAN_PEAK << QByteArray()
            << QStringList{"SENS1:DET:FUNC?",       "SENS1:FREQ?",       "SENS1:SWE:APER?",
                           "SENS1:AVER:COUN:AUTO?", "SENS1:AVER:STAT 1", "SENS1:AVER:COUN:AUTO 1",
                           "SENS1:AVER:COUN?",      "SENS1:AVER:SDET?",  "SENS1:CORR:GAIN2:STAT?",
                           "SENS1:CORR:GAIN2?"}
            << "0=0 4=0";
        // This type can only average. On reading NORM the getter at once sends AVER and stores 0,
        // before it goes on to the frequency.
        QTest::newRow("average-only type put back to average")
            << CHAN_AVGONLY << QByteArray("SENS3:DET:FUNC NORM;:SENS3:AVER:COUN:AUTO 0")
            << QStringList{"SENS3:DET:FUNC?",  "SENS3:DET:FUNC AVER",   "SENS3:FREQ?",
                           "SENS3:SWE:APER?",  "SENS3:AVER:COUN:AUTO?", "SENS3:AVER:STAT?",
                           "SENS3:AVER:COUN?", "SENS3:AVER:SDET?",      "SENS3:CORR:GAIN2:STAT?",
                           "SENS3:CORR:GAIN2?"}
            << "0=0 4=1";
        // Automatic range answers 0, so the fixed range is asked as well; its answer 1 is stored
        // as 2 (high). The aperture is not read and keeps its default 0.05.
        QTest::newRow("type 1: range, no mode, no aperture")
            << CHAN_TYPE1 << QByteArray("SENS:POW:AC:RANG:AUTO 0;:SENS:POW:AC:RANG 1;:SENS1:AVER:COUN:AUTO 0")
            << QStringList{"SENS:POW:AC:RANG:AUTO?", "SENS:POW:AC:RANG?",      "SENS1:FREQ?",
                           "SENS1:AVER:COUN:AUTO?",  "SENS1:AVER:STAT?",       "SENS1:AVER:COUN?",
                           "SENS1:AVER:SDET?",       "SENS1:CORR:GAIN2:STAT?", "SENS1:CORR:GAIN2?"}
            << "1=2 3=0.05 4=1";
    }
    void getters()
    {
        QFETCH(int, chan);
        QFETCH(QByteArray, instrument);
        QFETCH(QStringList, log);
        QFETCH(QString, stored);
        const QString strInstr = instrOf(chan);
        if (!instrument.isEmpty())
            m_oBench.sim().execute(strInstr, instrument);
        CChanSet p(&core());
        p.adaptToChanType(m_mapTypeOf[chan]);
        // Unlike showChanSetts(), this reads the items from the instrument, which is what fills
        // the log.
        p.loadChanSetts(m_mapHostOf[chan], EPHT_R314, chan, m_mapTypeOf[chan]);
        QCOMPARE(m_oBench.commands(strInstr), log);
        QCOMPARE(m_oBench.diffStore(m_mapHostOf[chan], chan, stored), QString());
        // The store alone would not show that the correction arrived, so the instrument itself is
        // asked.
        if (chan == CHAN_AVGONLY)
            QCOMPARE(m_oBench.sim().execute(strInstr, "SENS3:DET:FUNC?"), QByteArray("AVER"));
    }

    // While the driver simulates, reading sends nothing and the widgets show the store.
    void simulationReadsNothing()
    {
        // These values differ from both the defaults and pmsim's reset state, so the widgets can
        // have them only from the store.
        m_oBench.setStore(m_mapHostOf[CHAN_PEAK], CHAN_PEAK, "0=1 2=3e9 4=1 5=64");
        core().setSimulate(true);
        CChanSet p(&core());
        p.loadChanSetts(m_mapHostOf[CHAN_PEAK], EPHT_R314, CHAN_PEAK, EPCT_R312);
        // Switched back before the checks, because a failing check leaves the function at once and
        // would leave simulation on.
        core().setSimulate(false);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        QCOMPARE(child<QComboBox>(p, "m_pCmbMode")->currentIndex(), 1);
        QCOMPARE(child<CTvPmDBLSpin>(p, "m_pSpinFreq")->value(), 3e9);
        QCOMPARE(child<QSpinBox>(p, "m_pSpinAvgCnt")->value(), 64);
        QVERIFY(child<QSpinBox>(p, "m_pSpinAvgCnt")->isEnabled());
    }

    // The batched refresh: one compound query, values that differ stored and
    // shown, the offset signal for the offset items; never a command, never
    // the mode signal.
    void batchedRefresh_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<QString>("before");
        // One reply with nine pieces in the order of the query: mode, frequency, aperture,
        // automatic count, averaging state, count, step detection, offset state, offset value. For
        // type 1 the first three are automatic range, fixed range and frequency.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("offsetSignals");
        const QByteArray baAsStored = "AVER;1e9;0.05;1;1;4;0;0;0";
        QTest::newRow("as stored") << CHAN_SCRIPT << "" << baAsStored
                                   << "0=0 2=1e9 3=0.05 4=0 5=4 6=0 7=0 8=0" << 0;
        QTest::newRow("normal mode, frequency, aperture")
            << CHAN_SCRIPT << "" << QByteArray("NORM;2e9;0.01;1;1;4;0;0;0") << "0=1 2=2e9 3=0.01" << 0;
        QTest::newRow("manual averaging")
            << CHAN_SCRIPT << "" << QByteArray("AVER;1e9;0.05;0;1;16;1;0;0") << "4=1 5=16 6=1" << 0;
        // Switches are also understood as words: OFF;OFF has the same meaning as 0;0.
        QTest::newRow("averaging off")
            << CHAN_SCRIPT << "" << QByteArray("AVER;1e9;0.05;OFF;OFF;4;0;0;0") << "4=2" << 0;
        // Starts from manual, so the expected 0 shows that the item was really rewritten and not
        // just left alone.
        QTest::newRow("unreadable automatic reply reads as automatic")
            << CHAN_SCRIPT << "4=1" << QByteArray("AVER;1e9;0.05;what;1;4;0;0;0") << "4=0" << 0;
        // State and value are two items and both differ from the store, so the signal comes twice.
        QTest::newRow("offset state and value")
            << CHAN_SCRIPT << "" << QByteArray("AVER;1e9;0.05;1;1;4;0;1;2.5") << "7=1 8=2.5" << 2;
        // Eight pieces where nine are expected. The pieces can no longer be matched to their items
        // with certainty, so the whole reply is dropped, even the readable mode and frequency at
        // its front.
        QTest::newRow("a piece missing")
            << CHAN_SCRIPT << "" << QByteArray("NORM;2e9;0.01;1;1;4;0;1") << "0=0 2=1e9 7=0" << 0;
        QTest::newRow("type 1, fixed high range")
            << CHAN_SCRIPT_TYPE1 << "" << QByteArray("0;1;1e9;1;1;4;0;0;0") << "1=2" << 0;
        // The second piece, 0, would mean low range (1) on its own. As the first piece says
        // automatic, it is passed over and 0 is stored.
        QTest::newRow("type 1, automatic range skips the fixed one")
            << CHAN_SCRIPT_TYPE1 << "1=2" << QByteArray("1;0;1e9;1;1;4;0;0;0") << "1=0" << 0;
    }
    void batchedRefresh()
    {
        QFETCH(int, chan);
        QFETCH(QString, before);
        QFETCH(QByteArray, reply);
        QFETCH(QString, after);
        QFETCH(int, offsetSignals);
        const int iHost = m_mapHostOf[chan];
        m_oBench.setStore(iHost, chan, before);
        m_baReply = reply;
        CChanSet p(&core());
        QSignalSpy modeSpy(&p, &CChanSet::signal_channelModeChanged);
        QSignalSpy offsetSpy(&p, &CChanSet::signal_channelOffsetChanged);
        show(p, chan);
        p.syncSettsFromPm();
        // Each query starts with a colon, which makes SCPI read it from the root of the command
        // tree and not relative to the one before. The type 1 channel sits at position 2, hence
        // SENS2, while its range queries have no number.
        const QByteArray baQuery =
            chan == CHAN_SCRIPT
                ? ":SENS1:DET:FUNC?;:SENS1:FREQ?;:SENS1:SWE:APER?;:SENS1:AVER:COUN:AUTO?;:SENS1:AVER:STAT?;"
                  ":SENS1:AVER:COUN?;:SENS1:AVER:SDET?;:SENS1:CORR:GAIN2:STAT?;:SENS1:CORR:GAIN2?;"
                : ":SENS:POW:AC:RANG:AUTO?;:SENS:POW:AC:RANG?;:SENS2:FREQ?;:SENS2:AVER:COUN:AUTO?;"
                  ":SENS2:AVER:STAT?;:SENS2:AVER:COUN?;:SENS2:AVER:SDET?;:SENS2:CORR:GAIN2:STAT?;"
                  ":SENS2:CORR:GAIN2?;";
        // Exactly one message: binding the panel sent nothing, and the refresh neither split the
        // query nor followed it with a command.
        QCOMPARE(m_oScript.commands(), QList<QByteArray>{baQuery});
        QCOMPARE(m_oBench.diffStore(iHost, chan, after), QString());
        QCOMPARE(offsetSpy.count(), offsetSignals);
        // Holds even in the rows where the mode does change, such as the NORM reply.
        QCOMPARE(modeSpy.count(), 0);
        // The widgets show the store, and the dependent fields follow.
        QCOMPARE(child<QComboBox>(p, chan == CHAN_SCRIPT ? "m_pCmbMode" : "m_pCmbRange")->currentIndex(),
                 core().getSettsValue_INT(chan == CHAN_SCRIPT ? ESI_CHAN_DET_MODE : ESI_CHAN_AC_RANGE, iHost,
                                          chan, 0));
        QCOMPARE(child<QComboBox>(p, "m_pCmbAvg")->currentIndex(),
                 core().getSettsValue_INT(ESI_CHAN_AVG_MODE, iHost, chan, 0));
        QCOMPARE(child<QSpinBox>(p, "m_pSpinAvgCnt")->isEnabled(),
                 core().getSettsValue_INT(ESI_CHAN_AVG_MODE, iHost, chan, 0) == 1);
        QCOMPARE(child<QWidget>(p, "m_pSpinOffset")->isEnabled(),
                 core().getSettsValue_INT(ESI_CHAN_OFFSET_STATE, iHost, chan, 0) == 1);
    }

    // The getter puts an average-only sensor that reports normal mode back to
    // average; the batched refresh stores whatever the instrument reports and
    // sends nothing back.
    void averageOnlyTypeInTheRefresh()
    {
        m_oBench.sim().execute("peak1", "SENS3:DET:FUNC NORM");
        CChanSet p(&core());
        show(p, CHAN_AVGONLY);
        p.syncSettsFromPm();
        const QStringList listSent = m_oBench.commands("peak1");
        // The one entry is the compound query, so no correcting DET:FUNC AVER followed it.
        QCOMPARE(listSent.size(), 1);
        QVERIFY(listSent.first().startsWith(":SENS3:DET:FUNC?;"));
        QCOMPARE(core().getSettsValue_INT(ESI_CHAN_DET_MODE, m_mapHostOf[CHAN_AVGONLY], CHAN_AVGONLY, 0), 1);
        QCOMPARE(child<QComboBox>(p, "m_pCmbMode")->currentIndex(), 1);
        // The list shows normal mode but stays closed to the user, as the channel type decides
        // that and not the reported mode.
        QVERIFY(!child<QComboBox>(p, "m_pCmbMode")->isEnabled());
    }

    // What each channel type shows and allows.
    void channelTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("modeShown");
        QTest::addColumn<bool>("modeEnabled");
        QTest::addColumn<bool>("resetEnabled");
        QTest::newRow("type 1") << int(EPCT_R31X) << false << false << false;
        QTest::newRow("type 2") << int(EPCT_R312) << true << true << true;
        QTest::newRow("type 7") << int(EPCT_R304) << true << true << true;
        // Average-only types still show the mode, but the user cannot change it.
        for (int t : {EPCT_R313, EPCT_R301, EPCT_R317, EPCT_R335, EPCT_R303})
            QTest::newRow(qPrintable(QString("average-only type %1").arg(t))) << t << true << false << true;
    }
    void channelTypes()
    {
        QFETCH(int, type);
        QFETCH(bool, modeShown);
        QFETCH(bool, modeEnabled);
        QFETCH(bool, resetEnabled);
        // Without a core: adapting to a type only arranges widgets and must not need the store or
        // an instrument.
        CChanSet p(nullptr);
        // Starting from a type that disables the mode list shows that the next type opens it
        // again; a new panel might have it open anyway.
        p.adaptToChanType(EPCT_R313); // from a disabled mode ...
        p.adaptToChanType(type);      // ... to the type under test
        // The panel is never shown on screen, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the child would appear if the panel did.
        QCOMPARE(child<QComboBox>(p, "m_pCmbMode")->isVisibleTo(&p), modeShown);
        QCOMPARE(child<QLabel>(p, "m_pQLblMode")->isVisibleTo(&p), modeShown);
        // Mode and range take turns: a channel type shows one or the other.
        QCOMPARE(child<QComboBox>(p, "m_pCmbRange")->isVisibleTo(&p), !modeShown);
        // For type 1 the list is hidden, so whether it is enabled means nothing to the user.
        if (modeShown)
            QCOMPARE(child<QComboBox>(p, "m_pCmbMode")->isEnabled(), modeEnabled);
        QCOMPARE(child<QPushButton>(p, "m_pBtnAvgReset")->isEnabled(), resetEnabled);
    }

    // The aperture is fixed for type 1 and for a triggered normal mode.
    void apertureByMode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("normal, continuous") << int(EPCT_R312) << 1 << 1 << false;
        QTest::newRow("normal, single") << int(EPCT_R312) << 1 << 2 << false;
        QTest::newRow("normal, free run") << int(EPCT_R312) << 1 << 0 << true;
        // The trigger method counts only in normal mode; in average mode the aperture stays open
        // even with continuous triggering.
        QTest::newRow("average, continuous") << int(EPCT_R312) << 0 << 1 << true;
        QTest::newRow("type 1, free run") << int(EPCT_R31X) << 0 << 0 << false;
    }
    void apertureByMode()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(int, method);
        QFETCH(bool, enabled);
        CChanSet p(&core());
        // The channel type comes from the row and not from the map, so type 1 is tried on a peak1
        // channel. That does no harm, as only the state of the widgets is checked.
        p.showChanSetts(m_mapHostOf[CHAN_PEAK], EPHT_R314, CHAN_PEAK, type);
        // Called after the binding, because the decision also depends on the channel type that the
        // panel has taken over.
        p.adaptToChanMode(mode, method);
        QCOMPARE(child<QWidget>(p, "m_pSpinAper")->isEnabled(), enabled);
        QCOMPARE(child<QLabel>(p, "m_pQLblAper")->isEnabled(), enabled);
    }

    // Normal mode for a view: only for the bound channel, only when needed.
    void switchToNormalMode_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("storedMode");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("average mode") << CHAN_PEAK << 0 << QStringList{"SENS1:DET:FUNC NORM"};
        QTest::newRow("already normal") << CHAN_PEAK << 1 << QStringList();
        QTest::newRow("another channel") << CHAN_PEAK2 << 0 << QStringList();
    }
    void switchToNormalMode()
    {
        QFETCH(int, chan);
        QFETCH(int, storedMode);
        QFETCH(QStringList, commands);
        // The mode is set on the bound channel even when the row asks for another one, which shows
        // that a request for CHAN_PEAK2 leaves CHAN_PEAK in average mode.
        m_oBench.setStore(m_mapHostOf[CHAN_PEAK], CHAN_PEAK, QString("0=%1").arg(storedMode));
        CChanSet p(&core());
        QSignalSpy modeSpy(&p, &CChanSet::signal_channelModeChanged);
        show(p, CHAN_PEAK);
        p.switchToNormalMode(chan);
        QCOMPARE(m_oBench.commands("peak1"), commands);
        // One signal per command sent: one for the real switch, none when nothing had to change.
        QCOMPARE(modeSpy.count(), commands.size());
        QCOMPARE(core().getSettsValue_INT(ESI_CHAN_DET_MODE, m_mapHostOf[CHAN_PEAK], CHAN_PEAK, 0),
                 commands.isEmpty() ? storedMode : 1);
    }

    // The instrument's extremes (Max/Min of its readout) are reset, and the
    // views told, by every offset change that alters the readings' scale:
    // switching on or off, a new value while it is on; not by a refused
    // command, nor by a value stored while the offset is off.
    void offsetResetsExtremes_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("action"); // a widget, or "external" for setChOffsetFromExt
        QTest::addColumn<double>("value");
        // Kept apart from the signal count, because a value stored while the offset is off is
        // signalled but does not reset the extremes.
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("offsetSignals");
        QTest::newRow("switch on") << CHAN_PEAK << "" << "m_pChkOffset" << 1.0 << true << 1;
        // The extremes are looked up by host and not by channel id, so an offset on the second
        // channel must clear the same pair.
        QTest::newRow("switch on, second channel") << CHAN_PEAK2 << "" << "m_pChkOffset" << 1.0 << true << 1;
        QTest::newRow("switch off") << CHAN_PEAK << "7=1" << "m_pChkOffset" << 0.0 << true << 1;
        QTest::newRow("new value while on") << CHAN_PEAK << "7=1" << "m_pSpinOffset" << 10.0 << true << 1;
        QTest::newRow("new value while on, from outside") << CHAN_PEAK << "7=1" << "external" << 10.0 << true << 1;
        QTest::newRow("value refused while on") << CHAN_PEAK << "7=1" << "external" << 100.01 << false << 0;
        // Goes through the external setter, as the field on the panel is closed while the offset
        // is off.
        QTest::newRow("new value while off") << CHAN_PEAK << "" << "external" << 10.0 << false << 1;
        // The host has no session, so the command fails after a valid user action; the extremes
        // must survive that.
        QTest::newRow("switch on refused") << CHAN_DEAD << "" << "m_pChkOffset" << 1.0 << false << 0;
    }
    void offsetResetsExtremes()
    {
        QFETCH(int, chan);
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(double, value);
        QFETCH(bool, reset);
        QFETCH(int, offsetSignals);
        const int iHost = m_mapHostOf[chan];
        m_oBench.setStore(iHost, chan, before);
        CChanSet p(&core());
        QSignalSpy offsetSpy(&p, &CChanSet::signal_channelOffsetChanged);
        show(p, chan);
        // Readings before the change: -2.08 dBm and -12.11 dBm.
        QCOMPARE(core().storePowerValue(iHost, 0, 0, -2.08), 0);
        // Two different readings give a minimum of -12.11 and a maximum of -2.08, so mixing up the
        // two would be noticed. The same pair is stored in each row, so extremes left from an
        // earlier row cannot alter the result.
        QCOMPARE(core().storePowerValue(iHost, 0, 0, -12.11), 0);
        if (action == QLatin1String("external"))
            p.setChOffsetFromExt(chan, value);
        else
            QVERIFY(userSets(p, action, value));
        double dMin = 0, dMax = 0;
        // The last argument selects the extreme: 0 is the minimum, 1 the maximum.
        core().getPwrLimitData(iHost, dMin, 0, 0, 0);
        core().getPwrLimitData(iHost, dMax, 0, 0, 1);
        // After a reset both extremes hold a marker above M_NO_VALUE_LIMIT, meaning that no
        // reading has arrived yet. Both have to be checked, since either could be left behind.
        if (reset) {
            QVERIFY2(dMin > M_NO_VALUE_LIMIT && dMax > M_NO_VALUE_LIMIT,
                     qPrintable(QStringLiteral("min %1, max %2").arg(dMin).arg(dMax)));
        } else {
            QCOMPARE(dMin, -12.11);
            QCOMPARE(dMax, -2.08);
        }
        QCOMPARE(offsetSpy.count(), offsetSignals);
    }

    // Commands that fail: the switches and the averaging choice go back,
    // with the fields that follow them, and nothing is stored or signalled.
    void failedCommands_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<double>("value");
        QTest::newRow("offset switch") << "m_pChkOffset" << 1.0;
        QTest::newRow("averaging manual") << "m_pCmbAvg" << 1.0;
        QTest::newRow("mode") << "m_pCmbMode" << 1.0;
        // The reset button has no state to go back to; the row shows that its failure disturbs
        // nothing else.
        QTest::newRow("average reset") << "m_pBtnAvgReset" << 1.0;
    }
    void failedCommands()
    {
        QFETCH(QString, widget);
        QFETCH(double, value);
        const int iHost = m_mapHostOf[CHAN_DEAD];
        CChanSet p(&core());
        QSignalSpy modeSpy(&p, &CChanSet::signal_channelModeChanged);
        QSignalSpy offsetSpy(&p, &CChanSet::signal_channelOffsetChanged);
        // Binding works without a session because it uses the store alone; only the action below
        // needs the instrument.
        show(p, CHAN_DEAD);
        QVERIFY(userSets(p, widget, value));
        // The defaults from init() must still stand. The same checks run for all rows, so a failed
        // command may not disturb the other settings either.
        QCOMPARE(m_oBench.diffStore(iHost, CHAN_DEAD, "0=0 4=0 7=0"), QString());
        QVERIFY(!child<QCheckBox>(p, "m_pChkOffset")->isChecked());
        QVERIFY(!child<QWidget>(p, "m_pSpinOffset")->isEnabled());
        QCOMPARE(child<QComboBox>(p, "m_pCmbAvg")->currentIndex(), 0);
        // The count field opens with manual averaging, so it has to close again when the choice
        // falls back to automatic.
        QVERIFY(!child<QWidget>(p, "m_pSpinAvgCnt")->isEnabled());
        QCOMPARE(child<QComboBox>(p, "m_pCmbMode")->currentIndex(), 0);
        QCOMPARE(modeSpy.count() + offsetSpy.count(), 0);
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstSettingsChan)
#include "tst_settings_chan.moc"
