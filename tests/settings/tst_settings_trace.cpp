// The trace panel against pmsim and a scripted instrument: user actions and
// their exact commands, the unit switch with its two vertical pairs, the
// vertical refusal, the record mark after the vertical appliers, the scales
// sent after the plot's own scaling, the firmware rule for the vertical
// queries, the batched refresh, and the rules by channel mode and type.

#include "CTracSet.h"
#include "SettsTestBench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// pmsim peak1 position 1 as type 2 and position 2 as type 3; a scripted
// instrument's position 1 as type 2; a host without session.
constexpr int CHAN_PEAK = 0;
// On the same host as CHAN_PEAK, but of a type without trace functions. It also stands in for a
// channel that is not bound.
constexpr int CHAN_NO_TRACE = 1;
constexpr int CHAN_SCRIPT = 12;
constexpr int CHAN_DEAD = 8;

using Signals = QList<int>; // items of signal_traceSettsChanged, in order

// Keeps the order of the signals, so a comparison checks both which items were announced and in
// what sequence.
Signals itemsOf(const QSignalSpy& spy)
{
    Signals list;
    for (const QList<QVariant>& args : spy)
        list << args.at(1).toInt();
    return list;
}

} // namespace

// Three hosts divide the work. The simulated one shows the exact commands and whether the
// instrument accepts them, the scripted one gives replies a real instrument would hardly give, and
// the dead one makes a command fail. Store, instrument and logs are reset in init(); a panel lives
// for one test and reads the store when it is shown.
class TstSettingsTrace : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    // The order of these members matters: m_baReply refers into m_oAnswers and so comes after it,
    // and m_oScript, which is given its answers from there, is destroyed before it.
    CPanelScript m_oAnswers; // what the scripted instrument answers
    CScriptedScpiServer m_oScript;
    QByteArray& m_baReply = m_oAnswers.baBatch;
    int m_iHostPeak = -1;
    int m_iHostScript = -1;
    int m_iHostDead = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Bound and in normal mode with a trigger, so that every control is open.
    void show(CTracSet& p, int iHost, int iChan, int iHostType = EPHT_R314, int iType = EPCT_R312)
    {
        // None of these three calls sends a command. The tests rely on it: they compare the whole
        // log after a single action, without clearing it once the panel is shown.
        p.adaptToChanType(iType);
        p.showChanSetts(iHost, iHostType, iChan, iType);
        p.adaptToChanMode(1, 1);
    }
    // Finds a control by its object name. It gives null when the name or the type does not match,
    // and the callers use the result without a check, so renaming a control in the panel means
    // changing the names here.
    template <class T> static T* child(CTracSet& p, const char* pszName) { return p.findChild<T*>(pszName); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHostPeak = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R313}}, CHAN_PEAK);
        m_iHostDead = m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, CHAN_DEAD);
        // Installed before the host is added, so that the answers are in place for whatever is
        // asked while connecting.
        m_oAnswers.install(m_oScript);
        m_iHostScript = m_oBench.addScriptedHost(m_oScript, EPHT_R314, {{1, EPCT_R312}}, CHAN_SCRIPT);
        QVERIFY(m_iHostPeak >= 0 && m_iHostScript >= 0);
    }

    void init()
    {
        // recordMarkAfterVertical leaves the recorder on; this keeps it out of the next test.
        core().setScpiRecordState(ESRS_OFF);
        // The store and the instrument are reset separately, as neither follows the other by
        // itself. The logs are cleared last, so that a test starts with empty ones.
        core().resetChanSetts(m_iHostPeak, CHAN_PEAK);
        core().resetChanSetts(m_iHostScript, CHAN_SCRIPT);
        core().resetChanSetts(m_iHostDead, CHAN_DEAD);
        m_oBench.sim().execute("peak1", "*RST");
        m_oBench.clearLog();
        m_oScript.clearCommands();
    }

    void userActions_data()
    {
        // The store columns hold pairs of item number and value: 9 is the unit, 10 and 11 the
        // horizontal start and scale, 12 and 13 the vertical centre and scale in dBm, 14 and 15
        // the same two in watts, 16 and 17 the averaging state and count, 18 the video bandwidth.
        // Items that are not named keep their values after the reset.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("after");
        QTest::addColumn<Signals>("signalled");
        // The unit takes two commands, since the tilt measurement has a unit of its own that must
        // follow: percent with watts, dB with dBm.
        QTest::newRow("unit W") << ""
                                << "m_pRadioUnit" << 1.0
                                << QStringList{"TRAC1:UNIT W", "TRAC1:MEAS:TILT:UNIT PCT"} << "9=1"
                                << Signals{ESI_TRAC_UNIT};
        QTest::newRow("unit dBm") << "9=1"
                                  << "m_pRadioUnit" << 0.0
                                  << QStringList{"TRAC1:UNIT DBM", "TRAC1:MEAS:TILT:UNIT DB"} << "9=0"
                                  << Signals{ESI_TRAC_UNIT};
        QTest::newRow("start") << ""
                               << "m_pSpinHStart" << 0.005 << QStringList{"SENS1:TRAC:OFFS:TIME 0.005"}
                               << "10=0.005" << Signals{ESI_TRAC_X_START};
        QTest::newRow("scale") << ""
                               << "m_pSpinHScale" << 0.002 << QStringList{"SENS1:TRAC:X:SCAL:PDIV 0.002"}
                               << "11=0.002" << Signals{ESI_TRAC_X_SCALE};
        // The watt centre, item 14, is checked as well: editing one vertical pair must leave the
        // other as it was.
        QTest::newRow("centre in dBm") << ""
                                       << "m_pSpinVCenter" << -20.0 << QStringList{"SENS1:TRAC:Y:CENT -20"}
                                       << "12=-20 14=0.001" << Signals{ESI_TRAC_Y_CENTER_LOG};
        QTest::newRow("centre of 130 dBm refused")
            << ""
            << "m_pSpinVCenter" << 130.0 << QStringList() << "12=-30" << Signals();
        // The limit itself is accepted. Together with the row before, this places the upper bound
        // at or above 120 and below 130 dBm.
        QTest::newRow("centre at the top of its range")
            << ""
            << "m_pSpinVCenter" << 120.0 << QStringList{"SENS1:TRAC:Y:CENT 120"} << "12=120"
            << Signals{ESI_TRAC_Y_CENTER_LOG};
        QTest::newRow("scale in W") << "9=1"
                                    << "m_pSpinVScale" << 0.0005
                                    << QStringList{"SENS1:TRAC:Y:SCAL:PDIV 0.0005"} << "15=0.0005 13=10"
                                    << Signals{ESI_TRAC_Y_SCALE_LIN};
        // The count of 4 is already stored and is not sent along. Averaging and video bandwidth
        // are stored and sent, but the trace signal is not raised for them.
        QTest::newRow("averaging on sends only the state")
            << "16=0"
            << "m_pChkAvg" << 1.0 << QStringList{"SENS1:AVER2:STAT 1"} << "16=1 17=4" << Signals();
        QTest::newRow("averaging off")
            << ""
            << "m_pChkAvg" << 0.0 << QStringList{"SENS1:AVER2:STAT 0"} << "16=0" << Signals();
        QTest::newRow("average count")
            << ""
            << "m_pSpinAvgCnt" << 16.0 << QStringList{"SENS1:AVER2:COUN 16"} << "17=16" << Signals();
        QTest::newRow("video bandwidth medium")
            << ""
            << "m_pRadioVideoBw" << 2.0 << QStringList{"SENS1:BWID:VID MED"} << "18=2" << Signals();
    }
    void userActions()
    {
        QFETCH(QString, before);
        QFETCH(QString, widget);
        QFETCH(double, value);
        QFETCH(QStringList, commands);
        QFETCH(QString, after);
        QFETCH(Signals, signalled);
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, before);
        CTracSet p(&core());
        // Connected before the panel is shown, so a signal raised by merely showing the stored
        // settings would fail the comparison too.
        QSignalSpy spy(&p, &CTracSet::signal_traceSettsChanged);
        show(p, m_iHostPeak, CHAN_PEAK);
        QVERIFY(userSets(p, widget, value));
        QCOMPARE(m_oBench.commands("peak1"), commands);
        QCOMPARE(m_oBench.diffStore(m_iHostPeak, CHAN_PEAK, after), QString());
        QCOMPARE(itemsOf(spy), signalled);
        // Asks the instrument itself: a command can match the expected text and still be rejected.
        // The log has been compared by now, so this query cannot disturb it.
        QCOMPARE(m_oBench.sim().execute("peak1", "SYST:ERR?"), QByteArray("0,\"No Error\""));
        // The vertical fields stand in the stored unit and show its pair.
        const bool bWatt = core().getSettsValue_INT(ESI_TRAC_UNIT, m_iHostPeak, CHAN_PEAK, 0) == 1;
        auto* pCentre = child<CTvPmDBLSpin>(p, "m_pSpinVCenter");
        auto* pScale = child<CTvPmDBLSpin>(p, "m_pSpinVScale");
        // Watts come with eight prefixes to choose from, dBm with a single entry, so the number of
        // entries tells which unit the field was built for.
        QCOMPARE(pCentre->m_pQCmbUnit->count(), bWatt ? 8 : 1);
        QCOMPARE(pScale->m_pQCmbUnit->itemText(0), bWatt ? QString("MW/格") : QString("dB/格"));
        const ESettsItemID eCentre = bWatt ? ESI_TRAC_Y_CENTER_LIN : ESI_TRAC_Y_CENTER_LOG;
        const ESettsItemID eScale = bWatt ? ESI_TRAC_Y_SCALE_LIN : ESI_TRAC_Y_SCALE_LOG;
        // For the refused centre this shows that the field went back from 130 to the stored -30.
        // qFuzzyCompare is relative and does not work against zero, so a new row should not store
        // 0 as centre or scale.
        QVERIFY(
            qFuzzyCompare(pCentre->value(), core().getSettsValue_REAL(eCentre, m_iHostPeak, CHAN_PEAK, 0)));
        QVERIFY(qFuzzyCompare(pScale->value(), core().getSettsValue_REAL(eScale, m_iHostPeak, CHAN_PEAK, 0)));
        QCOMPARE(child<QSpinBox>(p, "m_pSpinAvgCnt")->isEnabled(),
                 core().getSettsValue_INT(ESI_TRAC_AVG_STATE, m_iHostPeak, CHAN_PEAK, 0) != 0);
    }

    // With the recorder on, a vertical change is recorded, and the mark it
    // used stays cleared: the next command the program sends itself is not
    // recorded. A refused vertical value leaves no mark behind either.
    void recordMarkAfterVertical()
    {
        CTracSet p(&core());
        show(p, m_iHostPeak, CHAN_PEAK);
        // Switched on after the panel is shown, so the recorded list can hold just what the four
        // actions below add.
        core().setScpiRecordState(ESRS_RECORD);
        QVERIFY(userSets(p, "m_pSpinVCenter", -20));
        // Sent by the program and not by the user. If the vertical edit before it had left its
        // mark set, this command would show up in the recorded list. The call after the refused
        // scale checks the same for a refusal.
        QCOMPARE(p.setTracHStartFromExt(CHAN_PEAK, 0.005), 0);
        QVERIFY(userSets(p, "m_pSpinVScale", 60)); // beyond 50 dB/div: refused
        QCOMPARE(p.setTracHScaleFromExt(CHAN_PEAK, 0.002), 0);
        // The recorded form carries no channel number, SENS where the command sent says SENS1.
        QCOMPARE(core().getScpiList(), QStringList{"SENS:TRAC:Y:CENT -20"});
        QCOMPARE(m_oBench.commands("peak1"),
                 (QStringList{"SENS1:TRAC:Y:CENT -20", "SENS1:TRAC:OFFS:TIME 0.005",
                              "SENS1:TRAC:X:SCAL:PDIV 0.002"}));
    }

    // After the plot scaled itself: the stored scales shown, the vertical pair
    // of the stored unit sent; nothing stored, no signal; only for the bound channel.
    void viewScale_data()
    {
        // The horizontal values in the rows are there to be shown in the fields; no command is
        // expected for them.
        QTest::addColumn<int>("chan");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("dBm") << CHAN_PEAK << "9=0 10=0.002 11=0.005 12=-12 13=5"
                             << QStringList{"SENS1:TRAC:Y:CENT -12", "SENS1:TRAC:Y:SCAL:PDIV 5"};
        QTest::newRow("W") << CHAN_PEAK << "9=1 10=0.002 11=0.005 14=0.002 15=0.0005"
                           << QStringList{"SENS1:TRAC:Y:CENT 0.002", "SENS1:TRAC:Y:SCAL:PDIV 0.0005"};
        QTest::newRow("another channel") << CHAN_NO_TRACE << "10=0.002" << QStringList();
    }
    void viewScale()
    {
        QFETCH(int, chan);
        QFETCH(QString, stored);
        QFETCH(QStringList, commands);
        CTracSet p(&core());
        show(p, m_iHostPeak, CHAN_PEAK);
        // Stored after the panel is shown, in the way the plot changes the scales behind it. The
        // fields therefore still hold the old values when applyViewScale() is called.
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, stored);
        QSignalSpy spy(&p, &CTracSet::signal_traceSettsChanged);
        p.applyViewScale(chan);
        QCOMPARE(m_oBench.commands("peak1"), commands);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_oBench.diffStore(m_iHostPeak, CHAN_PEAK, stored), QString());
        // The row without commands is the one for the channel that is not bound, where the fields
        // are not refreshed.
        if (!commands.isEmpty()) {
            QCOMPARE(child<CTvPmDBLSpin>(p, "m_pSpinHStart")->value(), 0.002);
            QCOMPARE(child<CTvPmDBLSpin>(p, "m_pSpinHScale")->value(), 0.005);
        }
    }

    // The vertical centre and scale are read only from firmware that answers
    // them: by host type and version, each part tested on its own.
    void verticalQueriesByFirmware_data()
    {
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("asked");
        QTest::newRow("type 4, 1.2.6") << int(EPHT_R314) << "1.2.6" << true;
        // A later version than 1.2.6 and still refused: the parts are not weighed against each
        // other, so the 0 at the end fails although the middle part is higher. In 2.0.9 it is the
        // middle part that fails.
        QTest::newRow("type 4, 1.3.0") << int(EPHT_R314) << "1.3.0" << false;
        QTest::newRow("type 4, 2.0.9") << int(EPHT_R314) << "2.0.9" << false;
        QTest::newRow("type 4, two parts") << int(EPHT_R314) << "1.2" << false;
        QTest::newRow("type 6, 3.4.7") << int(EPHT_R316) << "3.4.7" << true;
        QTest::newRow("type 5, 1.1.6") << int(EPHT_R315) << "1.1.6" << true;
        QTest::newRow("type 5, 1.0.9") << int(EPHT_R315) << "1.0.9" << false;
        QTest::newRow("type 15, 1.0.2") << int(EPHT_R325) << "1.0.2" << true;
        QTest::newRow("type 16, 1.0.1") << int(EPHT_R326) << "1.0.1" << false;
        QTest::newRow("type 16, letters") << int(EPHT_R326) << "a.b.c" << false;
        // This type is asked even when no version is known. The last two rows are the opposite
        // case, where even 9.9.9 does not help.
        QTest::newRow("type 17, no version") << int(EPHT_N140Q) << "" << true;
        QTest::newRow("type 2") << int(EPHT_R312) << "9.9.9" << false;
        QTest::newRow("type 11") << int(EPHT_R333) << "9.9.9" << false;
    }
    void verticalQueriesByFirmware()
    {
        QFETCH(int, hostType);
        QFETCH(QString, version);
        QFETCH(bool, asked);
        // Has to be in place before loadChanSetts(), which decides by it whether to send the
        // vertical queries.
        core().m_mapPmInfo[m_iHostPeak].strVersion = version;
        // Values that differ from the stored -30 and 10, so the store shows whether the answers
        // were really taken over.
        m_oBench.sim().execute("peak1", "SENS1:TRAC:Y:CENT -15;:SENS1:TRAC:Y:SCAL:PDIV 4");
        CTracSet p(&core());
        p.loadChanSetts(m_iHostPeak, hostType, CHAN_PEAK, EPCT_R312);
        // Cleared before the first check, because a failing check leaves the function at once and
        // the version would then stay for the tests after it. getters() uses the same host and
        // expects no vertical queries.
        core().m_mapPmInfo[m_iHostPeak].strVersion.clear();
        const QStringList listLog = m_oBench.commands("peak1");
        QCOMPARE(listLog.contains("SENS1:TRAC:Y:CENT?"), asked);
        QCOMPARE(listLog.contains("SENS1:TRAC:Y:SCAL:PDIV?"), asked);
        // The decision is kept in the panel, where the batched refresh uses it later.
        QCOMPARE(p.m_bVertScaleQuery, asked);
        QCOMPARE(m_oBench.diffStore(m_iHostPeak, CHAN_PEAK, asked ? "12=-15 13=4" : "12=-30 13=10"),
                 QString());
    }

    // Reading: the queries in their order, nothing else sent.
    void getters()
    {
        // Set to values other than those in the store, so each of these items must really have
        // been read. The horizontal scale is left at the instrument's own 1e-5 after the reset,
        // which also differs from the stored 1e-4.
        m_oBench.sim().execute("peak1", "TRAC1:UNIT W;:SENS1:TRAC:OFFS:TIME 0.001;:SENS1:AVER2:STAT 0;"
                                        ":SENS1:AVER2:COUN 8;:SENS1:BWID:VID HIGH");
        CTracSet p(&core());
        p.loadChanSetts(m_iHostPeak, EPHT_R314, CHAN_PEAK, EPCT_R312);
        QCOMPARE(m_oBench.commands("peak1"),
                 (QStringList{"TRAC1:UNIT?", "SENS1:TRAC:OFFS:TIME?", "SENS1:TRAC:X:SCAL:PDIV?",
                              "SENS1:AVER2:STAT?", "SENS1:AVER2:COUN?", "SENS1:BWID:VID?"}));
        QCOMPARE(m_oBench.diffStore(m_iHostPeak, CHAN_PEAK, "9=1 10=0.001 11=1e-5 16=0 17=8 18=3"),
                 QString());
        // Loading alone brings the controls up to date: showChanSetts() has not been called here.
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRadioUnit")->value(), 1);
        QCOMPARE(child<CTvPmDBLSpin>(p, "m_pSpinVCenter")->m_pQCmbUnit->count(), 8);
    }

    // An unknown unit read by the getter: stored as -1, and the vertical
    // getters, unlike the refresh, fill the W pair.
    void unknownUnitInTheGetters()
    {
        m_oAnswers.mapReplies = {
            {"TRAC1:UNIT?", "MW"}, {"SENS1:TRAC:Y:CENT?", "0.004"}, {"SENS1:TRAC:Y:SCAL:PDIV?", "0.0002"}};
        CTracSet p(&core());
        // This host type is asked for the vertical values without a known version, so none has to
        // be set for the scripted host.
        p.loadChanSetts(m_iHostScript, EPHT_N140Q, CHAN_SCRIPT, EPCT_R312);
        // Emptied before the checks, so a failure cannot leave these answers behind for the
        // batched tests.
        m_oAnswers.mapReplies.clear();
        QCOMPARE(m_oBench.diffStore(m_iHostScript, CHAN_SCRIPT, "9=-1 12=-30 13=10 14=0.004 15=0.0002"),
                 QString());
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRadioUnit")->value(), -1);
    }

    void batchedRefresh_data()
    {
        // The pieces of a reply stand in the order of the queries: unit, start, horizontal scale,
        // vertical centre, vertical scale, averaging state, count, bandwidth. An item is signalled
        // when its value differs from the stored one, which is why the first row expects no
        // signal.
        QTest::addColumn<bool>("vertical"); // the firmware answers the vertical queries
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("after");
        QTest::addColumn<Signals>("signalled");
        QTest::newRow("as stored") << true << "" << QByteArray("DBM;0;0.0001;-30;10;1;4;OFF")
                                   << "9=0 10=0 11=1e-4 12=-30 13=10 16=1 17=4 18=0" << Signals();
        QTest::newRow("start and scale")
            << true << "" << QByteArray("DBM;0.002;0.005;-30;10;1;4;OFF") << "10=0.002 11=0.005"
            << Signals{ESI_TRAC_X_START, ESI_TRAC_X_SCALE};
        QTest::newRow("unit W: the vertical replies go to the W pair")
            << true << "" << QByteArray("W;0;0.0001;0.002;0.0005;1;4;OFF")
            << "9=1 12=-30 13=10 14=0.002 15=0.0005"
            << Signals{ESI_TRAC_UNIT, ESI_TRAC_Y_CENTER_LIN, ESI_TRAC_Y_SCALE_LIN};
        // The number 1 means watts here. The vertical replies equal the watt pair already stored,
        // 0.001 and 1e-5, so the unit is the one item signalled.
        QTest::newRow("unit as a number")
            << true << "" << QByteArray("1;0;0.0001;0.001;1e-5;1;4;OFF") << "9=1" << Signals{ESI_TRAC_UNIT};
        // The reply does contain -10 and 5, but they must be passed over while the pieces after
        // them are still read from their own places.
        QTest::newRow("vertical replies skipped")
            << false << "" << QByteArray("DBM;0;0.0001;-10;5;1;4;OFF") << "12=-30 13=10" << Signals();
        QTest::newRow("averaging off, bandwidth low")
            << true << "" << QByteArray("DBM;0;0.0001;-30;10;0;4;LOW") << "16=0 18=1" << Signals();
        // Seven pieces where eight are expected: the reply is dropped as a whole, so even the unit
        // and the horizontal values, which did arrive, are not stored.
        QTest::newRow("a piece missing")
            << true << "" << QByteArray("W;0.002;0.005;-30;10;1;4") << "9=0 10=0 11=1e-4" << Signals();
        // An unknown unit is stored as -1 (no unit button, the W fields); the
        // refresh then puts the vertical replies into the dBm pair.
        QTest::newRow("unknown unit: the dBm pair")
            << true << "" << QByteArray("MW;0;0.0001;-12;5;1;4;OFF") << "9=-1 12=-12 13=5 14=0.001 15=1e-5"
            << Signals{ESI_TRAC_UNIT, ESI_TRAC_Y_CENTER_LOG, ESI_TRAC_Y_SCALE_LOG};
    }
    void batchedRefresh()
    {
        QFETCH(bool, vertical);
        QFETCH(QString, before);
        QFETCH(QByteArray, reply);
        QFETCH(QString, after);
        QFETCH(Signals, signalled);
        m_oBench.setStore(m_iHostScript, CHAN_SCRIPT, before);
        m_baReply = reply;
        CTracSet p(&core());
        QSignalSpy spy(&p, &CTracSet::signal_traceSettsChanged);
        show(p, m_iHostScript, CHAN_SCRIPT);
        // Set directly in place of a load with a matching firmware version, so the refresh can be
        // tested in both states on the same host.
        p.m_bVertScaleQuery = vertical;
        p.syncSettsFromPm();
        // The same single message is expected for both states of the flag: the vertical queries
        // are part of it either way, and the flag just decides whether their replies are used.
        QCOMPARE(m_oScript.commands(),
                 QList<QByteArray>{":TRAC1:UNIT?;:SENS1:TRAC:OFFS:TIME?;:SENS1:TRAC:X:SCAL:PDIV?;"
                                   ":SENS1:TRAC:Y:CENT?;:SENS1:TRAC:Y:SCAL:PDIV?;:SENS1:AVER2:STAT?;"
                                   ":SENS1:AVER2:COUN?;:SENS1:BWID:VID?;"});
        QCOMPARE(m_oBench.diffStore(m_iHostScript, CHAN_SCRIPT, after), QString());
        QCOMPARE(itemsOf(spy), signalled);
        const int iUnit = core().getSettsValue_INT(ESI_TRAC_UNIT, m_iHostScript, CHAN_SCRIPT, 0);
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRadioUnit")->value(), iUnit);
        // The field is built for dBm when the unit is exactly 0. An unknown unit, stored as -1,
        // gets the eight watt entries.
        QCOMPARE(child<CTvPmDBLSpin>(p, "m_pSpinVCenter")->m_pQCmbUnit->count(), iUnit == 0 ? 1 : 8);
        QCOMPARE(child<QSpinBox>(p, "m_pSpinAvgCnt")->isEnabled(),
                 core().getSettsValue_INT(ESI_TRAC_AVG_STATE, m_iHostScript, CHAN_SCRIPT, 0) != 0);
    }

    // Controls by channel mode and trigger method: all open only in normal
    // mode with a trigger, the count only while averaging is on.
    void channelMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("averaging");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("countOpen");
        QTest::newRow("normal, continuous") << 1 << 1 << 1 << true << true;
        QTest::newRow("normal, single, averaging off") << 1 << 2 << 0 << true << false;
        QTest::newRow("normal, free run") << 1 << 0 << 1 << false << false;
        QTest::newRow("average only, continuous") << 0 << 1 << 1 << false << false;
    }
    void channelMode()
    {
        QFETCH(int, mode);
        QFETCH(int, method);
        QFETCH(int, averaging);
        QFETCH(bool, open);
        QFETCH(bool, countOpen);
        m_oBench.setStore(m_iHostPeak, CHAN_PEAK, QString("16=%1").arg(averaging));
        // The show() helper is not used because it sets normal mode with a trigger itself; here
        // the mode has to come from the row.
        CTracSet p(&core());
        p.showChanSetts(m_iHostPeak, EPHT_R314, CHAN_PEAK, EPCT_R312);
        p.adaptToChanMode(mode, method);
        for (const char* name :
             {"m_pQLblUnit", "m_pRadioUnit", "m_pSpinHStart", "m_pSpinHScale", "m_pSpinVCenter",
              "m_pSpinVScale", "m_pChkAvg", "m_pQLblVideoBw", "m_pRadioVideoBw"})
            QVERIFY2(child<QWidget>(p, name)->isEnabled() == open, name);
        // The count depends on two conditions, the mode and the averaging state: the free run row
        // has averaging on and still expects it closed.
        QCOMPARE(child<QSpinBox>(p, "m_pSpinAvgCnt")->isEnabled(), countOpen);
        // A refresh that shows averaging on does not open the count in a closed mode.
        p.updateAllWidgets();
        QCOMPARE(child<QSpinBox>(p, "m_pSpinAvgCnt")->isEnabled(), countOpen);
    }

    // A channel without trace functions: the panel is closed, nothing is
    // read and the refresh sends nothing.
    void channelWithoutTrace()
    {
        CTracSet p(&core());
        p.adaptToChanType(EPCT_R313);
        QVERIFY(!p.isEnabled());
        // Loading and refreshing are tried on two different hosts, both with a working session, so
        // an empty log means that the panel held back and not that the sending failed.
        p.loadChanSetts(m_iHostPeak, EPHT_R314, CHAN_NO_TRACE, EPCT_R313);
        p.showChanSetts(m_iHostScript, EPHT_R314, CHAN_SCRIPT, EPCT_R313);
        p.syncSettsFromPm();
        QVERIFY(m_oBench.commands("peak1").isEmpty());
        QVERIFY(m_oScript.commands().isEmpty());
        // The same panel is reused when the channel changes, so being closed for one type must not
        // outlast the next.
        p.adaptToChanType(EPCT_R312);
        QVERIFY(p.isEnabled());
    }

    // A failed unit command: the stored unit shown again, the vertical fields
    // untouched, no signal.
    void failedUnitCommand()
    {
        CTracSet p(&core());
        QSignalSpy spy(&p, &CTracSet::signal_traceSettsChanged);
        // The dead host has stored settings but no session, so the panel can be shown as usual and
        // the failure comes with the first command.
        show(p, m_iHostDead, CHAN_DEAD);
        QVERIFY(userSets(p, "m_pRadioUnit", 1));
        QCOMPARE(child<CTvPmRadioBtn>(p, "m_pRadioUnit")->value(), 0);
        // The single entry shows that the vertical fields were not rebuilt for watts ahead of the
        // answer to the command. Unit button, fields and store must agree again after a failure.
        QCOMPARE(child<CTvPmDBLSpin>(p, "m_pSpinVCenter")->m_pQCmbUnit->count(), 1);
        QCOMPARE(core().getSettsValue_INT(ESI_TRAC_UNIT, m_iHostDead, CHAN_DEAD, 0), 0);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_MAIN(TstSettingsTrace)
#include "tst_settings_trace.moc"
