// SCPI command layer: exact command texts on the wire, number formats, the
// recorder state machine, query reply parsing in host and channel forms,
// the setting commands and the instrument-state queries, against a scripted
// loopback instrument reached through libvisa32.

#include "CDrvTestBench.h"
#include "CScriptedScpiServer.h"
#include "CTvPmUsbDrv.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Exposes the recorder state word for the tests.
class CProbeDrv : public CTvPmUsbDrv
{
public:
    // The word behaves as two flags: 1 means recording and 2 means a mark is set, so 3 is
    // recording with a mark pending.
    int recState() const { return m_iScpiRecState; }
};

using Chans = QList<QPair<int, int>>;

} // namespace

// Each data row runs against its own bench and driver, built in init and torn down in cleanup, so
// command logs, settings and recorder state do not carry over. Tests drive the driver's public
// calls, then compare what reached the scripted instrument with what the recorder kept.
class TstDriverScpi : public QObject
{
    Q_OBJECT

private:
    // Owns the instrument that m_pServer points into. It is declared before m_pDrv, so the driver
    // is also destroyed first when the fixture itself goes away.
    std::unique_ptr<CDrvTestBench> m_pBench;
    CScriptedScpiServer* m_pServer = nullptr; // the bench's scripted instrument
    std::unique_ptr<CProbeDrv> m_pDrv;
    int m_iHost = -1;    // host type 2 with channels at positions 1 and 2 (ids 0, 1)
    int m_iDirHost = -1; // directional host type 13, same instrument
    // Channel ids count from 0 while positions on the host count from 1, so id 0 appears on the
    // wire as SENS1 and id 1 as SENS2.
    int m_iChan1 = 0;
    int m_iChan2 = 1;

private slots:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments as QVariants, which works only for types known to the
        // meta-object system under the name used in the signal's declaration.
        qRegisterMetaType<M_INT32>("M_INT32");
        qRegisterMetaType<M_UINT32>("M_UINT32");
    }
    void init()
    {
        m_pBench.reset(new CDrvTestBench);
        // A failed check here keeps the test function from running, so no test body works with a
        // bench that is not ready.
        QVERIFY(m_pBench->isReady());
        m_pServer = &m_pBench->instr();
        // A new driver has an empty host table, which is why the two hosts added below must come
        // out as 0 and 1.
        m_pDrv.reset(new CProbeDrv);
        // The last argument is the id of the host's first channel: positions 1 and 2 become ids 0
        // and 1. The detector types differ on purpose, since the trigger tests expect different
        // command sequences for them.
        m_iHost = m_pBench->addHost(*m_pDrv, EPHT_R312, Chans{{1, EPCT_R312}, {2, EPCT_R313}}, 0);
        QCOMPARE(m_iHost, 0);
        // Starts its ids at 4, clear of the first host's channels, and has no channels of its own.
        // Both hosts lead to the same instrument, so their commands land in one log.
        m_iDirHost = m_pBench->addHost(*m_pDrv, EPHT_R303, Chans{}, 4);
        QCOMPARE(m_iDirHost, 1);
        // This flag is global and outlives the driver. It is cleared before and after each test so
        // that a test which sets it cannot change the command sequences expected by the next.
        g_bAuthority = false;
    }
    void cleanup()
    {
        // The driver goes before the bench, so the instrument still exists while the driver shuts
        // down.
        m_pDrv.reset();
        // The pointer refers to an object inside the bench and would dangle after the next line.
        m_pServer = nullptr;
        m_pBench.reset();
        g_bAuthority = false;
    }

    // --- sends --------------------------------------------------------------
    void sendTexts_data()
    {
        // Selects the overload family in sendTexts: "host" and "list" go through sendPmCmd, while
        // "chan1" and "chan2" go through sendChanCmd with that channel's id.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QByteArray>("cmd");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("recorded");

        // The placeholder takes the channel's position, not its id: id 1 is sent as SENS2.
        // Position 2 also stays visible in the recorded text.
        QTest::newRow("chan double 1e9") << "chan2" << QByteArray("SENS%d:FREQ") << QVariant(1e9)
                                         << QByteArray("SENS2:FREQ 1e+09") << "SENS2:FREQ 1e+09";
        // For position 1 the number is sent but left out of the recording: SENS1 on the wire, SENS
        // in the list. The value has eight significant digits, so a default six-digit format would
        // shorten it to 2.41235e+09.
        QTest::newRow("chan double keeps every digit")
            << "chan1" << QByteArray("SENS%d:FREQ") << QVariant(2.4123456e9)
            << QByteArray("SENS1:FREQ 2.4123456e+09") << "SENS:FREQ 2.4123456e+09";
        // The 1 in CALC1 is part of the caller's text and not a filled-in channel number, so the
        // recording keeps it.
        QTest::newRow("host double six digits") << "host" << QByteArray("CALC1:GAIN") << QVariant(-12.5)
                                                << QByteArray("CALC1:GAIN -12.5") << "CALC1:GAIN -12.5";
        // Together with the next row this fixes the point where the notation changes: 1e-5 is
        // written with an exponent of at least two digits, 1e-4 as a plain decimal.
        QTest::newRow("host double small") << "host" << QByteArray("SENS:SWE:APER") << QVariant(1e-5)
                                           << QByteArray("SENS:SWE:APER 1e-05") << "SENS:SWE:APER 1e-05";
        QTest::newRow("host double 0.0001")
            << "host" << QByteArray("X") << QVariant(1e-4) << QByteArray("X 0.0001") << "X 0.0001";
        // The sum is not exactly 0.3 in binary. Seventeen significant digits are needed to read
        // back the same double, and a shorter format would send 0.3.
        QTest::newRow("host double binary fraction")
            << "host" << QByteArray("X") << QVariant(0.1 + 0.2) << QByteArray("X 0.30000000000000004")
            << "X 0.30000000000000004";
        QTest::newRow("host double 1.23456789e9") << "host" << QByteArray("X") << QVariant(1.23456789e9)
                                                  << QByteArray("X 1.23456789e+09") << "X 1.23456789e+09";
        // The driver puts one blank between command and value even when the command already ends
        // in a comma, hence "1000, -5".
        QTest::newRow("host int negative") << "host" << QByteArray("DIAG:SETT 1000,") << QVariant(-5)
                                           << QByteArray("DIAG:SETT 1000, -5") << "DIAG:SETT 1000, -5";
        QTest::newRow("host text") << "host" << QByteArray("INIT:CONT") << QVariant(QByteArray("ON"))
                                   << QByteArray("INIT:CONT ON") << "INIT:CONT ON";
        // An invalid QVariant stands for "no value" and makes sendTexts call the overload without
        // a value argument, so no trailing blank is expected.
        QTest::newRow("host bare") << "host" << QByteArray("ABOR") << QVariant() << QByteArray("ABOR")
                                   << "ABOR";
        QTest::newRow("chan bare") << "chan2" << QByteArray("INIT%d") << QVariant() << QByteArray("INIT2")
                                   << "INIT2";
        QTest::newRow("chan int") << "chan1" << QByteArray("TRAC%d:STAT") << QVariant(1)
                                  << QByteArray("TRAC1:STAT 1") << "TRAC:STAT 1";
        QTest::newRow("chan text") << "chan2" << QByteArray("INIT%d:CONT") << QVariant(QByteArray("OFF"))
                                   << QByteArray("INIT2:CONT OFF") << "INIT2:CONT OFF";
        // List elements use plain decimals, unlike single values: 1e9 becomes 1000000000 here but
        // 1e+09 in the scalar rows. The last element needs thirteen significant digits.
        QTest::newRow("host list") << "list" << QByteArray("MEM:TABL:FREQ")
                                   << QVariant::fromValue(QList<double>{1.5, 2.25, 1e9, 1234567890.125})
                                   << QByteArray("MEM:TABL:FREQ 1.5,2.25,1000000000,1234567890.125")
                                   << "MEM:TABL:FREQ 1.5,2.25,1000000000,1234567890.125";
        // An empty list is not refused. The command still goes out, with the separating blank and
        // nothing after it.
        QTest::newRow("host empty list")
            << "list" << QByteArray("MEM:TABL:GAIN") << QVariant::fromValue(QList<double>{})
            << QByteArray("MEM:TABL:GAIN ") << "MEM:TABL:GAIN ";
    }
    void sendTexts()
    {
        QFETCH(QString, form);
        QFETCH(QByteArray, cmd);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, wire);
        QFETCH(QString, recorded);

        CProbeDrv& drv = *m_pDrv;
        QSignalSpy spy(&drv, &CTvPmUsbDrv::signal_recordCommand);
        // Recording needs both flags: record to be on and a mark for the next command. With one of
        // them missing the list would stay empty.
        drv.setScpiRecordState(ESRS_RECORD_ARMED);
        int iStatus = -1;
        const char* pCmd = cmd.constData();
        if (form == "list") {
            iStatus = drv.sendPmCmd(m_iHost, pCmd, value.value<QList<double>>());
        } else if (form == "host") {
            // Validity is tested before the type, because an invalid variant would otherwise fall
            // through to the text branch and send an empty string as its value.
            if (!value.isValid())
                iStatus = drv.sendPmCmd(m_iHost, pCmd);
            else if (value.type() == QVariant::Double)
                iStatus = drv.sendPmCmd(m_iHost, pCmd, value.toDouble());
            else if (value.type() == QVariant::Int)
                iStatus = drv.sendPmCmd(m_iHost, pCmd, value.toInt());
            else
                iStatus = drv.sendPmCmd(m_iHost, pCmd, value.toByteArray().constData());
        } else {
            const int iChan = form == "chan1" ? m_iChan1 : m_iChan2;
            if (!value.isValid())
                iStatus = drv.sendChanCmd(iChan, pCmd);
            else if (value.type() == QVariant::Double)
                iStatus = drv.sendChanCmd(iChan, pCmd, value.toDouble());
            else if (value.type() == QVariant::Int)
                iStatus = drv.sendChanCmd(iChan, pCmd, value.toInt());
            else
                iStatus = drv.sendChanCmd(iChan, pCmd, value.toByteArray().constData());
        }
        QCOMPARE(iStatus, 0);
        // A send waits for no reply, so the call can return before the instrument has read the
        // line. The retrying compare runs the event loop until the log matches or time runs out.
        QTRY_COMPARE(m_pServer->commands(), QList<QByteArray>{wire});
        QCOMPARE(drv.getScpiList(), QStringList{recorded});
        // The signal must fire once per recorded line and carry the recorded form of the text,
        // which for position 1 differs from the wire form.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), recorded);
        QCOMPARE(drv.recState(), 1); // the mark is consumed
    }

    void sendTargetChecks()
    {
        CProbeDrv& drv = *m_pDrv;
        // A negative id is refused with the error of its own kind, host for sendPmCmd and channel
        // for sendChanCmd. The larger unknown ids further down both end in the host error.
        QCOMPARE(drv.sendPmCmd(-1, "ABOR"), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.sendPmCmd(-1, "X", 1.0), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.sendChanCmd(-1, "INIT%d"), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.sendChanCmd(-1, "X", 1), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.sendChanCmd(77, "INIT%d"), M_ERROR_INVALID_HOST); // no host holds it
        QCOMPARE(drv.sendPmCmd(9, "ABOR"), M_ERROR_INVALID_HOST);      // not in the table
        // Proving that nothing was sent needs a wait: a retrying compare against an empty log
        // would succeed at once, before a stray command could arrive.
        QTest::qWait(50);
        QVERIFY(m_pServer->commands().isEmpty());
    }

    // --- recorder ------------------------------------------------------------
    void recorderRequests_data()
    {
        // Requests are applied in order, starting from state 0. Positive values set flags,
        // negative ones toggle the flag of the same size, and anything else resets the word.
        QTest::addColumn<QList<int>>("requests");
        QTest::addColumn<int>("state");
        QTest::newRow("record") << QList<int>{1} << 1;
        QTest::newRow("arm") << QList<int>{2} << 2;
        QTest::newRow("record armed") << QList<int>{3} << 3;
        // Arming adds its flag to the running recorder instead of replacing the state: 1 then 2
        // gives 3.
        QTest::newRow("record then arm") << QList<int>{1, 2} << 3;
        QTest::newRow("toggle arm in state 1") << QList<int>{1, -2} << 3;
        QTest::newRow("toggle arm twice") << QList<int>{1, -2, -2} << 1;
        // Toggling record off leaves the mark in place: 3 loses flag 1 and becomes 2. The next row
        // toggles it back to 3.
        QTest::newRow("toggle record pauses") << QList<int>{3, -1} << 2;
        QTest::newRow("toggle record resumes") << QList<int>{3, -1, -1} << 3;
        QTest::newRow("off clears") << QList<int>{3, 0} << 0;
        // A number that is no known request acts like off and does not leave the old state
        // standing.
        QTest::newRow("unknown request clears") << QList<int>{3, 7} << 0;
        QTest::newRow("negative unknown clears") << QList<int>{1, -3} << 0;
    }
    void recorderRequests()
    {
        QFETCH(QList<int>, requests);
        QFETCH(int, state);
        CProbeDrv& drv = *m_pDrv;
        // The lead-in proves that switching off empties the list. It runs through the cycle twice,
        // so a list left over from the first round would also show.
        drv.setScpiRecordState(ESRS_RECORD_ARMED);
        drv.sendPmCmd(m_iHost, "ABOR");
        QCOMPARE(drv.getScpiList().size(), 1);
        drv.setScpiRecordState(ESRS_OFF);
        drv.setScpiRecordState(ESRS_RECORD_ARMED);
        drv.sendPmCmd(m_iHost, "ABOR");
        drv.setScpiRecordState(ESRS_OFF);
        QVERIFY(drv.getScpiList().isEmpty());
        // The last request above was off, so every row starts from state 0 whatever the lead-in
        // recorded.
        for (int r : requests)
            drv.setScpiRecordState(r);
        QCOMPARE(drv.recState(), state);
    }

    // Walks one driver through a whole recording session. The steps build on each other: the list,
    // signal count and wire log checked at the end include what the earlier steps left behind.
    void recorderMarks()
    {
        CProbeDrv& drv = *m_pDrv;
        QSignalSpy spy(&drv, &CTvPmUsbDrv::signal_recordCommand);
        // Mark set while the recorder is off: nothing recorded, the mark stays.
        drv.setScpiRecordState(ESRS_ARM);
        QCOMPARE(drv.sendChanCmd(m_iChan1, "SENS%d:FREQ", 1e9), 0);
        QCOMPARE(drv.recState(), 2);
        QVERIFY(drv.getScpiList().isEmpty());
        // Recording starts: the next command is recorded and the mark consumed.
        drv.setScpiRecordState(ESRS_RECORD);
        // The mark set earlier survived the unrecorded send, so adding record to state 2 gives 3
        // and not 1.
        QCOMPARE(drv.recState(), 3);
        QCOMPARE(drv.sendChanCmd(m_iChan2, "SENS%d:AVER:COUN", 16), 0);
        // Recording a command takes away flag 2 and leaves flag 1: 3 becomes 1. The ABOR below
        // therefore reaches the instrument but not the list.
        QCOMPARE(drv.recState(), 1);
        // Without a mark nothing more is recorded.
        QCOMPARE(drv.sendPmCmd(m_iHost, "ABOR"), 0);
        // A record-only line (a new trace window's set-up) without traffic.
        drv.setScpiRecordState(ESRS_ARM);
        // No channel is given, so the placeholder is resolved as for position 1 and the number is
        // dropped, giving TRAC:STAT ON.
        drv.recordScpiCmd("TRAC%d:STAT ON");
        drv.setScpiRecordState(ESRS_ARM);
        // A null text is accepted and recorded as an empty line. It counts as a recorded line and
        // emits the signal like the others.
        drv.recordScpiCmd(nullptr);
        QCOMPARE(drv.getScpiList(), (QStringList{"SENS2:AVER:COUN 16", "TRAC:STAT ON", ""}));
        QCOMPARE(spy.count(), 3);
        // Two texts of one user action: both recorded, the mark toggled once.
        drv.setScpiRecordState(ESRS_ARM);
        // Option 2 sends two commands in one call. If the mark were consumed by the first of them,
        // the second would be missing from the list.
        QCOMPARE(drv.sendChanMeasAvgOpt(m_iChan1, 2), 0);
        QCOMPARE(drv.recState(), 1);
        QCOMPARE(drv.getScpiList().mid(3), (QStringList{"SENS:AVER:COUN:AUTO 0", "SENS:AVER:STAT 0"}));
        // Five commands, although five lines were also recorded: FREQ and ABOR were sent without
        // being recorded, and the two recordScpiCmd lines were recorded without being sent.
        QTRY_COMPARE(m_pServer->commands().size(), 5);
        QCOMPARE(m_pServer->commands(), (QList<QByteArray>{"SENS1:FREQ 1e+09", "SENS2:AVER:COUN 16", "ABOR",
                                                           "SENS1:AVER:COUN:AUTO 0", "SENS1:AVER:STAT 0"}));
    }

    void recorderSkipsFailedSend()
    {
        CProbeDrv& drv = *m_pDrv;
        // This host is in the driver's table but has no working session, so the send passes the id
        // check and fails in the transport.
        const int iDead = CDrvTestBench::addOfflineHost(drv, EPHT_R312, Chans{}, 8, 0x7ffffff0u);
        QSignalSpy visaSpy(&drv, &CTvPmDriver::signal_sendVisaError);
        drv.setScpiRecordState(ESRS_RECORD_ARMED);
        QVERIFY(drv.sendPmCmd(iDead, "ABOR") < 0);
        // A failed send must not use up the mark. It stays at 3, so the next command that gets
        // through is the one recorded, as the ABOR at the end shows.
        QCOMPARE(drv.recState(), 3);
        QVERIFY(drv.getScpiList().isEmpty());
        QCOMPARE(visaSpy.count(), 1);
        // The working instrument is not affected.
        QCOMPARE(drv.sendPmCmd(m_iHost, "ABOR"), 0);
        QCOMPARE(drv.getScpiList(), QStringList{"ABOR"});
    }

    // A restored state may lack a channel of the table: the setting commands
    // that read the channel's settings give it the default record again, so
    // the panels can store their changes for it.
    void settingCommandsRecreateChannelSettings()
    {
        // Uses its own simulated driver, since the bench's hosts are live. In this simulated
        // set-up channels 1, 2 and 3 belong to hosts 1, 2 and 3, and the test spends one pair on
        // each command path.
        CProbeDrv sim;
        sim.setSimulate(true);
        sim.simulateFind(4);
        // Replacing the host's settings with an empty record removes channel 1 from them while the
        // channel stays in the driver's table. This is the mismatch the test is about.
        QCOMPARE(sim.setWholeSetts(1, SPowermeterSettings()), 0);
        QVERIFY(!sim.hasChanInSetts(1, 1));
        // The plain setter does not create a missing record; it fails with the null pointer error.
        // The same call is repeated after the trigger command and then succeeds, which shows who
        // restored the record.
        QCOMPARE(sim.setSettsValue(ESI_TRIG_METHOD, 1, 1, 1, 0), M_ERROR_NULL_POINTER);
        QCOMPARE(sim.sendChanTrigMethod(1, 1), M_SUCCESS_SIMULATED);
        QVERIFY(sim.hasChanInSetts(1, 1));
        // A frequency of 1e9 shows that the recreated record holds default values and is not just
        // an empty entry.
        QCOMPARE(sim.getSettsValue_REAL(ESI_CHAN_FREQUENCY, 1, 1, 0), 1e9);
        QCOMPARE(sim.setSettsValue(ESI_TRIG_METHOD, 1, 1, 1, 0), 0);

        QCOMPARE(sim.setWholeSetts(2, SPowermeterSettings()), 0);
        // The calculation feed takes a host and a position, not a channel id, so it has to find
        // channel 2 from position 0 of host 2 before it can restore the settings.
        QCOMPARE(sim.sendPACalcFeed(2, 0, 1, 0, 0, 1), M_SUCCESS_SIMULATED);
        QVERIFY(sim.hasChanInSetts(2, 2));

        // The marker calculation after a trace does the same.
        QCOMPARE(sim.setWholeSetts(3, SPowermeterSettings()), 0);
        QCOMPARE(sim.acquireTraceData(3, 3), M_SUCCESS_SIMULATED);
        QVERIFY(sim.hasChanInSetts(3, 3));
        // Having the settings back is not enough for the marker display; the calculation must also
        // have produced valid marker values for the channel.
        QVERIFY(sim.isMarkParamValid(3));
    }

    void simulationSendsRecordWithoutTraffic()
    {
        CProbeDrv sim;
        sim.setSimulate(true);
        sim.simulateFind(4);
        sim.setScpiRecordState(ESRS_RECORD_ARMED);
        // The simulated status differs from the plain 0 of a live send, so callers can tell the
        // two apart. Recording works as on a live host and uses up the mark, so the ABOR below is
        // not added to the list.
        QCOMPARE(sim.sendChanCmd(1, "SENS%d:FREQ", 3e9), M_SUCCESS_SIMULATED);
        QCOMPARE(sim.getScpiList(), QStringList{"SENS:FREQ 3e+09"});
        QCOMPARE(sim.sendPmCmd(0, "ABOR"), M_SUCCESS_SIMULATED);
        // A simulated scalar query reports success but leaves the output alone, so a caller sees
        // its own preset and not an invented value.
        int iValue = 42;
        QCOMPARE(sim.queryPmCmd(0, "DIAG:SETT? 1500", iValue), M_SUCCESS_SIMULATED);
        QCOMPARE(iValue, 42);
        // With no reply text the host form empties the list, the same result a blank reply gives
        // on a live instrument.
        QList<double> hostList{5.0};
        QCOMPARE(sim.queryPmCmd(0, "X?", hostList, QChar(',')), M_SUCCESS_SIMULATED);
        QVERIFY(hostList.isEmpty());
        // The channel form appends instead of replacing. An empty reply counts as one empty part
        // with value 0, so {5} becomes {5, 0}.
        QList<double> chanList{5.0};
        QCOMPARE(sim.queryChanCmd(0, "X?", chanList, QChar(',')), M_SUCCESS_SIMULATED);
        QCOMPARE(chanList, (QList<double>{5.0, 0.0}));
        // The text form replaces the old content with the single empty part that comes from
        // splitting an empty reply.
        QStringList texts{"old"};
        QCOMPARE(sim.queryPmCmd(0, "X?", texts, QChar(',')), M_SUCCESS_SIMULATED);
        QCOMPARE(texts, QStringList{QString()});
        QCOMPARE(sim.queryFlagBySingleTrigger(0), 0); // built-in data are always ready
        QCOMPARE(sim.queryPmSTB(0), 0);
    }

    // --- scalar queries ---------------------------------------------------------
    void scalarQueries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("reply"); // empty: the instrument stays silent
        QTest::addColumn<int>("status");       // 0 ok, 1 invalid reply, 2 transport failure
        QTest::addColumn<QVariant>("value");   // expected output (the preset when refused)

        QTest::newRow("int") << "int" << QByteArray("1\n") << 0 << QVariant(1);
        // Integers may arrive in real notation: +1.00000E+00 is accepted as 1, so the parser
        // cannot be a plain integer conversion.
        QTest::newRow("int from real text") << "int" << QByteArray("+1.00000E+00\n") << 0 << QVariant(1);
        QTest::newRow("int negative") << "int" << QByteArray("-7\n") << 0 << QVariant(-7);
        QTest::newRow("int garbage") << "int" << QByteArray("abc\n") << 1 << QVariant(123);
        QTest::newRow("int blank line") << "int" << QByteArray("\n") << 1 << QVariant(123);
        // 99999999999 is well above 2147483647, the largest 32-bit integer. It must be refused,
        // not wrapped or clipped, and the preset 123 stays.
        QTest::newRow("int too large") << "int" << QByteArray("99999999999\n") << 1 << QVariant(123);
        QTest::newRow("int silent") << "int" << QByteArray() << 2 << QVariant(123);
        QTest::newRow("real") << "real" << QByteArray("-20.5\n") << 0 << QVariant(-20.5);
        // This huge value is still a finite double and is passed on unchanged. The rows below
        // refuse "nan" and 1e999, which have no finite double value.
        QTest::newRow("real marker") << "real" << QByteArray("9.91E37\n") << 0 << QVariant(9.91e37);
        QTest::newRow("real leading blank") << "real" << QByteArray("  1e-3\n") << 0 << QVariant(1e-3);
        QTest::newRow("real nan") << "real" << QByteArray("nan\n") << 1 << QVariant(123.0);
        QTest::newRow("real overflow") << "real" << QByteArray("1e999\n") << 1 << QVariant(123.0);
        QTest::newRow("real garbage") << "real" << QByteArray("ERR\n") << 1 << QVariant(123.0);
        QTest::newRow("text") << "text" << QByteArray("R312QN\n") << 0 << QVariant("R312QN");
        // Only the line end is removed from a text reply; the leading blank belongs to the text
        // and is kept.
        QTest::newRow("text with blanks") << "text" << QByteArray(" a b\n") << 0 << QVariant(" a b");
        // The buffer holds 128 characters including the terminator, so 127 of the 200 characters
        // are kept. The call still counts as a success.
        QTest::newRow("text longer than the buffer") << "text" << QByteArray(200, 'x') + '\n'
                                                     << 0 << QVariant(QString(127, QLatin1Char('x')));
    }
    void scalarQueries()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QVariant, value);
        CProbeDrv& drv = *m_pDrv;
        // A reply longer than the buffer leaves its rest in the session, so that
        // row runs in the host form only.
        const int iForms = reply.size() > 128 ? 1 : 2;
        // The second pass runs in the same session as the first, so it also shows how the driver
        // recovers after a refused or missing reply.
        for (int iForm = 0; iForm < iForms; ++iForm) { // host form, then channel form
            // Makes entry 0 of the log the first command of this pass, which is what the last
            // check of the loop looks at.
            m_pServer->clearCommands();
            // An instrument that answers at all answers the barrier too.
            m_pServer->setHandler([reply](const QByteArray& cmd) {
                // A silent instrument leaves even the barrier unanswered, so the channel pass
                // fails in the transport again and the real query is never sent.
                if (reply.isEmpty())
                    return CScriptedScpiServer::SReply::none();
                // The barrier gets a proper answer, an identity line followed by 1. The query is
                // then sent and meets the row's own reply, so both passes end with the same
                // status.
                if (cmd == "*IDN?;*OPC?")
                    return CScriptedScpiServer::SReply::line("Tarvek Technology,R314Q,ZKPR013112,1.0.1;1");
                return CScriptedScpiServer::SReply::bytes(reply);
            });
            const char* pCmd = iForm == 0 ? "SENS:FREQ?" : "SENS%d:FREQ?";
            int iStatus = 0;
            QVariant got;
            if (kind == "int") {
                // The preset differs from the values the good rows expect, so an output that was
                // not written shows up, and a refused reply can be shown to leave it untouched.
                int v = 123;
                iStatus = iForm == 0 ? drv.queryPmCmd(m_iHost, pCmd, v) : drv.queryChanCmd(m_iChan2, pCmd, v);
                got = v;
            } else if (kind == "real") {
                double v = 123.0;
                iStatus = iForm == 0 ? drv.queryPmCmd(m_iHost, pCmd, v) : drv.queryChanCmd(m_iChan2, pCmd, v);
                got = v;
            } else {
                char szText[128];
                // Filling the buffer with a non-zero letter makes a missing terminator detectable;
                // a zeroed buffer would hide it.
                std::memset(szText, 'z', sizeof(szText));
                iStatus = iForm == 0 ? drv.queryPmCmd(m_iHost, pCmd, szText)
                                     : drv.queryChanCmd(m_iChan2, pCmd, szText);
                // Checked before the text is converted, because the conversion reads up to the
                // first zero and would run past the array without one.
                QVERIFY(std::memchr(szText, 0, sizeof(szText)) != nullptr);
                got = QString::fromLatin1(szText);
            }
            if (status == 0)
                QVERIFY2(iStatus >= 0, qPrintable(QString::number(iStatus)));
            else if (status == 1)
                QCOMPARE(iStatus, M_ERROR_INVALID_REPLY);
            else
                QVERIFY(iStatus < 0 && iStatus != M_ERROR_INVALID_REPLY);
            QCOMPARE(got, value);
            // After a silent instrument, or a reply that was no answer to its
            // query, the session is first brought back in step: the barrier
            // goes out, and nothing else while it is unanswered.
            const QByteArray baFirst = status != 0 && iForm == 1 ? QByteArray("*IDN?;*OPC?")
                                       : iForm == 0               ? QByteArray("SENS:FREQ?")
                                                                  : QByteArray("SENS2:FREQ?");
            // Using value(0) gives an empty text when the log is empty, so a missing command fails
            // the compare instead of stopping the program.
            QCOMPARE(m_pServer->commands().value(0), baFirst);
        }
    }

    // A refused target must leave every output as it was. This matters most for the host list and
    // text forms, which replace their contents when a query succeeds.
    void queryTargetChecks()
    {
        CProbeDrv& drv = *m_pDrv;
        int i = 5;
        double d = 5.0;
        char sz[128] = "keep";
        QList<double> list{1.0};
        QStringList texts{"x"};
        QCOMPARE(drv.queryPmCmd(-1, "X?", i), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.queryPmCmd(-1, "X?", d), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.queryPmCmd(-1, "X?", sz), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.queryPmCmd(-1, "X?", list, QChar(',')), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.queryPmCmd(-1, "X?", texts, QChar(',')), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.queryChanCmd(-1, "X?", i), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.queryChanCmd(-1, "X?", d), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.queryChanCmd(-1, "X?", sz), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.queryChanCmd(-1, "X?", list, QChar(',')), M_ERROR_INVALID_CHAN);
        QCOMPARE(i, 5);
        QCOMPARE(d, 5.0);
        QCOMPARE(QByteArray(sz), QByteArray("keep"));
        QCOMPARE(list, QList<double>{1.0});
        QCOMPARE(texts, QStringList{"x"});
    }

    // --- list queries --------------------------------------------------------------
    void listQueries_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<double>>("hostList");
        // The channel form keeps what is already in the list, so this column holds just the part
        // added behind it.
        QTest::addColumn<QList<double>>("chanAppended");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("numbers") << QByteArray("1.5,2,-3e-3\n") << QList<double>{1.5, 2, -3e-3}
                                 << QList<double>{1.5, 2, -3e-3} << QStringList{"1.5", "2", "-3e-3"};
        // The host form skips parts that are no number, while the channel form stores 0 for them.
        // "1.5,,abc,2" therefore gives two host values but four channel values, each at its
        // original index.
        QTest::newRow("empty part and garbage")
            << QByteArray("1.5,,abc,2\n") << QList<double>{1.5, 2} << QList<double>{1.5, 0, 0, 2}
            << QStringList{"1.5", "", "abc", "2"};
        QTest::newRow("one value") << QByteArray("7\n") << QList<double>{7} << QList<double>{7}
                                   << QStringList{"7"};
        // Splitting an empty line yields one empty part, not none: no host value, one channel zero
        // and one empty text.
        QTest::newRow("blank reply") << QByteArray("\n") << QList<double>{} << QList<double>{0}
                                     << QStringList{QString()};
        QTest::newRow("trailing separator") << QByteArray("1,2,\n") << QList<double>{1, 2}
                                            << QList<double>{1, 2, 0} << QStringList{"1", "2", ""};
    }
    void listQueries()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<double>, hostList);
        QFETCH(QList<double>, chanAppended);
        QFETCH(QStringList, texts);
        CProbeDrv& drv = *m_pDrv;
        m_pServer->setHandler(
            [reply](const QByteArray&) { return CScriptedScpiServer::SReply::bytes(reply); });
        // The lists start with old content to tell replacing from appending: the 9 must vanish
        // here but stay in front in the channel query below.
        QList<double> h{9};
        QVERIFY(drv.queryPmCmd(m_iHost, "MEM:TABL:FREQ?", h, QChar(',')) >= 0);
        QCOMPARE(h, hostList);
        QList<double> c{9};
        QVERIFY(drv.queryChanCmd(m_iChan1, "MEM:TABL%d:FREQ?", c, QChar(',')) >= 0);
        QCOMPARE(c, QList<double>{9} + chanAppended);
        QStringList t{"old"};
        QVERIFY(drv.queryPmCmd(m_iHost, "MEM:CAT?", t, QChar(',')) >= 0);
        QCOMPARE(t, texts);
        // Entry 1 is the channel query, the second of the three. Host queries carry no number, so
        // this is where the filled-in position can be seen.
        QCOMPARE(m_pServer->commands().value(1), QByteArray("MEM:TABL1:FREQ?"));
    }

    void listQueryFailureKeepsList()
    {
        CProbeDrv& drv = *m_pDrv;
        m_pServer->setHandler([](const QByteArray&) { return CScriptedScpiServer::SReply::close(); });
        QList<double> h{1, 2};
        QVERIFY(drv.queryPmCmd(m_iHost, "X?", h, QChar(',')) < 0);
        // The host form replaces the list only when a reply arrived. A caller that ignores the
        // status still has its old values, not an empty list.
        QCOMPARE(h, (QList<double>{1, 2}));
    }

    // --- setting commands --------------------------------------------------------
    void avgOption_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<QByteArray>>("wire");
        // The order on the wire is part of the expectation: averaging is switched on before the
        // automatic count is chosen. The "off" row runs the other way round, automatic count first
        // and averaging last.
        QTest::newRow("auto") << 0 << 0 << QList<QByteArray>{"SENS1:AVER:STAT 1", "SENS1:AVER:COUN:AUTO 1"};
        QTest::newRow("manual") << 1 << 0 << QList<QByteArray>{"SENS1:AVER:STAT 1", "SENS1:AVER:COUN:AUTO 0"};
        QTest::newRow("off") << 2 << 0 << QList<QByteArray>{"SENS1:AVER:COUN:AUTO 0", "SENS1:AVER:STAT 0"};
        // The cast gives the cell the column's int type; Qt Test insists that streamed data match
        // the declared type exactly.
        QTest::newRow("option 3 refused") << 3 << int(M_ERROR_OUT_OF_RANGE) << QList<QByteArray>{};
        QTest::newRow("option -1 refused") << -1 << int(M_ERROR_OUT_OF_RANGE) << QList<QByteArray>{};
    }
    void avgOption()
    {
        QFETCH(int, option);
        QFETCH(int, status);
        QFETCH(QList<QByteArray>, wire);
        QCOMPARE(m_pDrv->sendChanMeasAvgOpt(m_iChan1, option), status);
        // The channel is checked before the option: with option 3 and channel -1 the result is the
        // channel error, not the range error.
        QCOMPARE(m_pDrv->sendChanMeasAvgOpt(-1, option), M_ERROR_INVALID_CHAN);
        // END closes the log. Commands of one host arrive in order, so once END is there
        // everything sent before it has arrived too, and an unexpected extra command would break
        // the compare.
        m_pDrv->sendPmCmd(m_iHost, "END");
        QTRY_COMPARE(m_pServer->commands(), wire + QList<QByteArray>{"END"});
    }

    void avgCount_data()
    {
        QTest::addColumn<int>("rangeMin");
        QTest::addColumn<int>("rangeMax");
        QTest::addColumn<bool>("haveRange");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("sent");
        // With no bounds set by the test the upper limit is 1000000000 and is itself allowed; one
        // more is refused.
        QTest::newRow("default range") << 0 << 0 << false << 1000000000 << true;
        QTest::newRow("default range above") << 0 << 0 << false << 1000000001 << false;
        QTest::newRow("at lower bound") << 1 << 1024 << true << 1 << true;
        QTest::newRow("at upper bound") << 1 << 1024 << true << 1024 << true;
        QTest::newRow("above") << 1 << 1024 << true << 1025 << false;
        QTest::newRow("below") << 1 << 1024 << true << 0 << false;
        // Bounds given the wrong way round must not lock out all counts: 512 lies between 1 and
        // 1024 and is accepted.
        QTest::newRow("reversed bounds") << 1024 << 1 << true << 512 << true;
    }
    void avgCount()
    {
        QFETCH(int, rangeMin);
        QFETCH(int, rangeMax);
        QFETCH(bool, haveRange);
        QFETCH(int, count);
        QFETCH(bool, sent);
        if (haveRange) {
            // The driver hands out its own record, so writing the bounds through this pointer
            // changes what sendChanMeasAvgCount checks against.
            SSettingsRange* pRange = m_pDrv->chanRangeRecord(m_iChan2, true);
            QVERIFY(pRange);
            pRange->rChanAvgCount.min = rangeMin;
            pRange->rChanAvgCount.max = rangeMax;
        }
        m_pDrv->setScpiRecordState(ESRS_RECORD_ARMED);
        const int iStatus = m_pDrv->sendChanMeasAvgCount(m_iChan2, count);
        QCOMPARE(iStatus, sent ? 0 : int(M_ERROR_OUT_OF_RANGE));
        m_pDrv->sendPmCmd(m_iHost, "END");
        QList<QByteArray> expected;
        if (sent)
            expected << "SENS2:AVER:COUN " + QByteArray::number(count);
        QTRY_COMPARE(m_pServer->commands(), expected + QList<QByteArray>{"END"});
        // The first recorded line shows who consumed the mark. A count that was sent takes it and
        // END goes unrecorded; a refused count leaves it, and END is recorded instead.
        QCOMPARE(m_pDrv->getScpiList().value(0),
                 sent ? "SENS2:AVER:COUN " + QString::number(count) : QStringLiteral("END"));
    }

    void trigMethod_data()
    {
        QTest::addColumn<int>("chanPos");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<QByteArray>>("wire");
        QTest::addColumn<QStringList>("recorded");
        // The trigger source goes out first, then the continuous switch, the trace switch and the
        // start. Just the continuous line is recorded, although four commands are sent.
        QTest::newRow("continuous, trace type, external")
            << 1 << 1 << false << 1 << 0
            << QList<QByteArray>{"TRIG:SEQ1:SOUR EXT", "INIT1:CONT ON", "TRAC1:STAT 1", "INIT1"}
            << QStringList{"INIT:CONT ON"};
        QTest::newRow("single, trace type, internal")
            << 1 << 0 << false << 2 << 0
            << QList<QByteArray>{"TRIG:SEQ1:SOUR INT", "INIT1:CONT OFF", "TRAC1:STAT 1", "INIT1"}
            << QStringList{"INIT:CONT OFF"};
        // A stored source that is neither internal nor external is sent as INT. The averaging
        // detector at position 2 gets no trace switch, so its sequence is one command shorter.
        QTest::newRow("continuous, average type, odd source")
            << 2 << 5 << false << 1 << 0 << QList<QByteArray>{"TRIG:SEQ2:SOUR INT", "INIT2:CONT ON", "INIT2"}
            << QStringList{"INIT2:CONT ON"};
        // Free run ignores the stored external source and sends IMM. It needs no separate start
        // command, and here the source line is the one recorded.
        QTest::newRow("free run") << 1 << 1 << false << 0 << 0
                                  << QList<QByteArray>{"TRIG:SEQ1:SOUR IMM", "INIT1:CONT ON"}
                                  << QStringList{"TRIG:SEQ:SOUR IMM"};
        QTest::newRow("method 3") << 1 << 0 << false << 3 << int(M_ERROR_INDEX_RANGE) << QList<QByteArray>{}
                                  << QStringList{};
        QTest::newRow("method -1") << 1 << 0 << false << -1 << int(M_ERROR_INDEX_RANGE) << QList<QByteArray>{}
                                   << QStringList{};
    }
    void trigMethod()
    {
        QFETCH(int, chanPos);
        QFETCH(int, source);
        QFETCH(bool, authority);
        QFETCH(int, method);
        QFETCH(int, status);
        QFETCH(QList<QByteArray>, wire);
        QFETCH(QStringList, recorded);
        g_bAuthority = authority;
        const int iChan = chanPos - 1;
        // sendChanTrigMethod takes no source argument; it reads the source from the stored
        // settings, so this must come before the call.
        QCOMPARE(m_pDrv->setSettsValue(ESI_TRIG_SOURCE, source, m_iHost, iChan, 0), 0);
        m_pDrv->setScpiRecordState(ESRS_RECORD_ARMED);
        QCOMPARE(m_pDrv->sendChanTrigMethod(iChan, method), status);
        m_pDrv->sendPmCmd(m_iHost, "END");
        QTRY_COMPARE(m_pServer->commands(), wire + QList<QByteArray>{"END"});
        // A refused method leaves the mark unused, so the END that follows is recorded. After a
        // successful one the mark is gone and END is missing from the list.
        QCOMPARE(m_pDrv->getScpiList(), recorded.isEmpty() ? QStringList{"END"} : recorded);
    }

    void trigMethodAuthority()
    {
        // Channel type 5 gets the trace switch only while the user-rights flag is set.
        CProbeDrv& drv = *m_pDrv;
        // The host's channels start at id 8, so the single channel at position 1 is addressed as 8
        // and appears on the wire with the number 1.
        const int iHost = m_pBench->addHost(drv, EPHT_R315, Chans{{1, EPCT_R315}}, 8);
        QVERIFY(iHost >= 0);
        QCOMPARE(drv.sendChanTrigMethod(8, 1), 0);
        g_bAuthority = true;
        QCOMPARE(drv.sendChanTrigMethod(8, 1), 0);
        // The first call contributes three commands and the second four; TRAC1:STAT 1 is the one
        // added by the flag. The source is INT because this test stores none.
        QTRY_COMPARE(m_pServer->commands(),
                     (QList<QByteArray>{"TRIG:SEQ1:SOUR INT", "INIT1:CONT ON", "INIT1", "TRIG:SEQ1:SOUR INT",
                                        "INIT1:CONT ON", "TRAC1:STAT 1", "INIT1"}));
        QCOMPARE(drv.sendChanTrigMethod(-1, 1), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.sendChanTrigMethod(99, 1), M_ERROR_INVALID_HOST);
    }

    void calcFeeds_data()
    {
        QTest::addColumn<bool>("directional");
        QTest::addColumn<int>("detMode");
        QTest::addColumn<int>("trigMethod");
        QTest::addColumn<QList<int>>("args"); // meas, feed, chan position, gate or direction, function
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("wire"); // empty: nothing sent
        // Measurement and gate count from 0 and are sent one higher: measurement 1 becomes CALC2
        // and gate 2 becomes SWEEP3. The feed number is used as given.
        QTest::newRow("gated peak") << false << 1 << 1 << QList<int>{1, 1, 0, 2, 1} << 0
                                    << QByteArray("CALC2:FEED1 'POW:PEAK ON SWEEP3'");
        QTest::newRow("average mode")
            << false << 0 << 1 << QList<int>{0, 2, 1, 0, 0} << 0 << QByteArray("CALC1:FEED2 'POW:AVER'");
        // Gate 3 is passed but does not appear: in free run the text ends after the function name,
        // without the sweep part.
        QTest::newRow("free run") << false << 1 << 0 << QList<int>{3, 1, 0, 3, 3} << 0
                                  << QByteArray("CALC4:FEED1 'POW:MIN'");
        QTest::newRow("function 4") << false << 1 << 1 << QList<int>{0, 1, 0, 0, 4}
                                    << int(M_ERROR_INDEX_RANGE) << QByteArray();
        // Channel positions count from 0 in this call. The host has two channels, so 0 and 1 exist
        // and 2 is refused.
        QTest::newRow("absent position")
            << false << 1 << 1 << QList<int>{0, 1, 2, 0, 0} << int(M_ERROR_INVALID_CHAN) << QByteArray();
        // Function 4 depends on the direction: in reverse it is the return loss RCO, while the
        // forward row below turns the same number into CCDF.
        QTest::newRow("dir reverse return loss") << true << 0 << 0 << QList<int>{0, 2, 0, 2, 4} << 0
                                                 << QByteArray("CALC1:DIR:FEED2 'POW:RCO ON REVERSE'");
        QTest::newRow("dir reverse swr") << true << 0 << 0 << QList<int>{1, 1, 0, 2, 7} << 0
                                         << QByteArray("CALC2:DIR:FEED1 'POW:SWR ON REVERSE'");
        QTest::newRow("dir forward ccdf") << true << 0 << 0 << QList<int>{0, 1, 0, 1, 4} << 0
                                          << QByteArray("CALC1:DIR:FEED1 'POW:CCDF ON FORWARD'");
        QTest::newRow("dir absorbed burst") << true << 0 << 0 << QList<int>{0, 1, 0, 0, 3} << 0
                                            << QByteArray("CALC1:DIR:FEED1 'POW:BURST ON ABSORBE'");
        // Combinations the directional form does not know report status 0 but send nothing, unlike
        // the plain form, which refuses function 4 with an error. The status alone does not tell
        // whether a command went out.
        QTest::newRow("dir absorbed function 5")
            << true << 0 << 0 << QList<int>{0, 1, 0, 0, 5} << 0 << QByteArray();
        QTest::newRow("dir reverse function 8")
            << true << 0 << 0 << QList<int>{0, 1, 0, 2, 8} << 0 << QByteArray();
        QTest::newRow("dir 3") << true << 0 << 0 << QList<int>{0, 1, 0, 3, 0} << 0 << QByteArray();
    }
    void calcFeeds()
    {
        QFETCH(bool, directional);
        QFETCH(int, detMode);
        QFETCH(int, trigMethod);
        QFETCH(QList<int>, args);
        QFETCH(int, status);
        QFETCH(QByteArray, wire);
        CProbeDrv& drv = *m_pDrv;
        // Both values are stored before the call because the plain feed reads them from the
        // settings to build its text; they are not arguments.
        drv.setSettsValue(ESI_CHAN_DET_MODE, detMode, m_iHost, m_iChan1, 0);
        drv.setSettsValue(ESI_TRIG_METHOD, trigMethod, m_iHost, m_iChan1, 0);
        drv.setScpiRecordState(ESRS_RECORD_ARMED);
        const int iStatus = directional
                                ? drv.sendDirCalcFeed(m_iDirHost, args[0], args[1], args[2], args[3], args[4])
                                : drv.sendPACalcFeed(m_iHost, args[0], args[1], args[2], args[3], args[4]);
        QCOMPARE(iStatus, status);
        // The closing command uses the same host as the feed, so it cannot overtake it on another
        // session.
        drv.sendPmCmd(directional ? m_iDirHost : m_iHost, "END");
        QList<QByteArray> expected;
        if (!wire.isEmpty())
            expected << wire;
        QTRY_COMPARE(m_pServer->commands(), expected + QList<QByteArray>{"END"});
        QCOMPARE(drv.getScpiList().value(0),
                 wire.isEmpty() ? QStringLiteral("END") : QString::fromLatin1(wire));
        QCOMPARE(drv.sendPACalcFeed(-1, 0, 1, 0, 0, 0), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.sendDirCalcFeed(-1, 0, 1, 0, 0, 0), M_ERROR_INVALID_HOST);
    }

    void fetchCommand_data()
    {
        QTest::addColumn<int>("hostType");
        QTest::addColumn<int>("meas");
        QTest::addColumn<int>("rel");
        QTest::addColumn<int>("math");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain") << 2 << 0 << 0 << 0 << QByteArray("FETC1?");
        // The math part comes before the relative part: measurement 1 with both set gives
        // FETC2:DIFF:REL?.
        QTest::newRow("diff rel") << 2 << 1 << 1 << 1 << QByteArray("FETC2:DIFF:REL?");
        QTest::newRow("ratio") << 16 << 3 << 0 << 2 << QByteArray("FETC4:RAT?");
        // Host types 7, 13 and 14 get the DIR part directly after the measurement number, ahead of
        // math and relative. The other types in this table do not.
        QTest::newRow("dir 7") << 7 << 0 << 0 << 0 << QByteArray("FETC1:DIR?");
        QTest::newRow("dir 13 ratio rel") << 13 << 0 << 1 << 2 << QByteArray("FETC1:DIR:RAT:REL?");
        QTest::newRow("dir 14 rel") << 14 << 2 << 1 << 0 << QByteArray("FETC3:DIR:REL?");
        // Values outside the known choices are left out of the text and not refused, so rel 2 with
        // math 5 ends up as the plain fetch.
        QTest::newRow("unknown math and rel") << 2 << 0 << 2 << 5 << QByteArray("FETC1?");
        QTest::newRow("host type 17") << 17 << 1 << 0 << 0 << QByteArray("FETC2?");
    }
    void fetchCommand()
    {
        QFETCH(int, hostType);
        QFETCH(int, meas);
        QFETCH(int, rel);
        QFETCH(int, math);
        QFETCH(QByteArray, text);
        CTvPmUsbDrv drv;
        // Building the text needs the host's type but no session, so an entry without an
        // instrument is enough.
        const int iHost = CDrvTestBench::addOfflineHost(drv, hostType, Chans{}, 0);
        char sz[32];
        // The filling shows whether the text is terminated. The longest text in the table has 18
        // characters, so with its terminator it takes 19 of the 32 bytes.
        std::memset(sz, 'x', sizeof(sz));
        QCOMPARE(drv.getCMD_FETCH(iHost, meas, rel, math, sz), 0);
        QCOMPARE(QByteArray(sz), text);
        QCOMPARE(drv.getCMD_FETCH(-1, meas, rel, math, sz), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.getCMD_FETCH(iHost, meas, rel, math, nullptr), M_ERROR_NULL_POINTER);
    }

    // --- instrument state and flags -----------------------------------------------
    void singleTriggerFlag_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result"); // 1, 0, or -1 for "some negative status"
        QTest::newRow("still waiting") << QByteArray("1\n") << 1;
        QTest::newRow("ready") << QByteArray("0\n") << 0;
        // The answer and the error share one return value. A bad reply must come back negative,
        // because 0 would tell the caller that data are ready.
        QTest::newRow("garbage is not ready") << QByteArray("busy\n") << -1;
        QTest::newRow("silent is not ready") << QByteArray() << -1;
    }
    void singleTriggerFlag()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        m_pServer->setHandler([reply](const QByteArray&) {
            return reply.isEmpty() ? CScriptedScpiServer::SReply::none()
                                   : CScriptedScpiServer::SReply::bytes(reply);
        });
        const int iFlag = m_pDrv->queryFlagBySingleTrigger(m_iChan2);
        if (result < 0)
            QVERIFY(iFlag < 0);
        else
            QCOMPARE(iFlag, result);
        // The flag is asked for the whole instrument: the query carries no channel number even
        // though channel 2 was passed in.
        QCOMPARE(m_pServer->commands().value(0), QByteArray("DIAG:SETT? 6000"));
        QCOMPARE(m_pDrv->queryFlagBySingleTrigger(-1), M_ERROR_INVALID_CHAN);
    }

    void overloadAndFetchEasy()
    {
        CProbeDrv& drv = *m_pDrv;
        // Neither of these hosts has a working session. Getting the warning and not a transport
        // error shows that the host type is checked before anything is sent.
        const int iR31 = CDrvTestBench::addOfflineHost(drv, EPHT_R31X, Chans{}, 0, 0x7ffffff0u);
        const int iN140 = CDrvTestBench::addOfflineHost(drv, EPHT_N140Q, Chans{}, 0, 0x7ffffff0u);
        int iFlag = 7;
        QCOMPARE(drv.queryPmIsOverload(iN140, iFlag), M_WARN_NOT_SUPPORTED);
        QCOMPARE(drv.queryPmIsOverload(iR31, iFlag), M_WARN_NOT_SUPPORTED);
        QCOMPARE(drv.queryPmIsOverload(-1, iFlag), M_ERROR_INVALID_HOST);
        QCOMPARE(iFlag, 7);
        QCOMPARE(drv.sendFetchEasy(iR31, 1), M_WARN_NOT_SUPPORTED);
        QCOMPARE(drv.sendFetchEasy(-1, 1), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.queryPmIsOverload(iN140, iFlag), M_WARN_NOT_SUPPORTED);

        m_pServer->setReply("DIAG:SETT? 1500", "1\n");
        QVERIFY(drv.queryPmIsOverload(m_iHost, iFlag) >= 0);
        QCOMPARE(iFlag, 1);
        m_pServer->setReply("DIAG:SETT? 1500", "overload\n");
        // The unreadable reply must not touch the output: iFlag still holds the 1 from the good
        // reply before it.
        QCOMPARE(drv.queryPmIsOverload(m_iHost, iFlag), M_ERROR_INVALID_REPLY);
        QCOMPARE(iFlag, 1);
        // Text for a number was meant for another query: the session is
        // brought back in step before the next command goes out.
        m_pServer->setReply("*IDN?;*OPC?", "Tarvek Technology,R312Q,ZKPR000001,1.0.0;1\n");
        drv.setScpiRecordState(ESRS_RECORD_ARMED);
        QCOMPARE(drv.sendFetchEasy(m_iHost, 1), 0);
        QCOMPARE(drv.recState(), 3); // not recorded
        // The log lists both overload queries, then the barrier caused by the unreadable reply,
        // then the send. The good first reply caused no barrier before the second query.
        QTRY_COMPARE(m_pServer->commands(), (QList<QByteArray>{"DIAG:SETT? 1500", "DIAG:SETT? 1500",
                                                               "*IDN?;*OPC?", "DIAG:SETT 1003,1"}));
    }

    void statusByteAndTimeout()
    {
        CProbeDrv& drv = *m_pDrv;
        // The two calls name a negative id differently, channel error here and host error for
        // sendTimeout, but agree on the missing entry for an id that is not in the table.
        QCOMPARE(drv.queryPmSTB(-1), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.queryPmSTB(42), M_ERROR_NO_ENTRY);
        QCOMPARE(drv.sendTimeout(-1, 2000), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.sendTimeout(42, 2000), M_ERROR_NO_ENTRY);
        QCOMPARE(drv.sendTimeout(m_iHost, 2000), 0);
        // A host whose session is gone: the status byte is not read, and the
        // answer is a negative value, never a status byte.
        const int iDead = CDrvTestBench::addOfflineHost(drv, EPHT_R312, Chans{}, 0, 0x7ffffff0u);
        QCOMPARE(drv.queryPmSTB(iDead), -1);
        QVERIFY(drv.sendTimeout(iDead, 2000) < 0);
        // A live raw socket answers the serial poll through "*STB?".
        m_pServer->setReply("*STB?", "16\n");
        const int iStb = drv.queryPmSTB(m_iHost);
        // Checks the range but not the value: a non-negative result is what separates a status
        // byte from the errors above.
        QVERIFY2(iStb >= 0 && iStb <= 0xFFFF, qPrintable(QString::number(iStb)));
    }

    void closedConnection()
    {
        // The instrument drops the link: the query fails with a signal, and the
        // other instrument keeps working.
        CScriptedScpiServer other;
        other.setReply("SENS:FREQ?", "5e9\n");
        CProbeDrv& drv = *m_pDrv;
        // Takes channel ids from 8 on, clear of the ranges begun at 0 and 4 by the hosts from
        // init.
        const int iOther = m_pBench->addHost(drv, other.resource(), EPHT_R312, Chans{}, 8);
        QVERIFY(iOther >= 0);
        QSignalSpy visaSpy(&drv, &CTvPmDriver::signal_sendVisaError);
        m_pServer->setHandler([](const QByteArray&) { return CScriptedScpiServer::SReply::close(); });
        double d = 1.0;
        QVERIFY(drv.queryPmCmd(m_iHost, "SENS:FREQ?", d) < 0);
        // The failed query must leave the preset alone, so the 5e9 read below can only come from
        // the second instrument.
        QCOMPARE(d, 1.0);
        QVERIFY(visaSpy.count() >= 1);
        QVERIFY(drv.queryPmCmd(iOther, "SENS:FREQ?", d) >= 0);
        QCOMPARE(d, 5e9);
    }
};

// Provides an application object without a GUI, whose event loop the retrying compares and waits
// need. The include after it brings in the moc output that Q_OBJECT requires for a class defined
// in a source file.
QTEST_GUILESS_MAIN(TstDriverScpi)
#include "tst_driver_scpi.moc"
