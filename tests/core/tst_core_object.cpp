// The core object's own operations against instruments entered into its table
// directly: finders, current channel, device numbers, abort and the
// identification probe on a scripted loopback instrument, the SCPI presets,
// the running log, the guarded acquisitions and the driver's simulation mode.
#include "CDrvTestBench.h"
#include "CScriptedScpiServer.h"
#include "CTvPmCore.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Chans = QList<QPair<int, int>>;

// Checks how the core object resolves channels, hosts and device numbers, and what it sends to an
// instrument. The bench puts hosts straight into a core's table: offline ones serve for lookups or
// carry a session on which commands fail, while those from addHost talk to a scripted server that
// logs commands and returns set replies. Each test makes its own core, and init and cleanup renew
// the bench and clear the global rights flag, so nothing carries over between tests or data rows.
// Window tests share the pointer members, which registerWindows hands to the core by address.
class TstCoreObject : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chanToHostOverride();
    void currentChannel();
    void finders_data();
    void finders();
    void lanFinder();
    void deviceNumber();
    void abortHost();
    void probeSendsNoZeroByte_data();
    void probeSendsNoZeroByte();
    void probeFailures();
    void scpiPresets();
    void runningLogFields();
    void guardedAcquisitionsBeforeWindows();
    void fetchAllPmsPower_data();
    void fetchAllPmsPower();
    void simulationMode();

private:
    void registerWindows(CTvPmCore& core);
    std::unique_ptr<CDrvTestBench> m_pBench;
    CScriptedScpiServer* m_pServer = nullptr; // the bench's scripted instrument
    void* m_views[4] = {};
    // Null stands for a window not yet created. The core gets the address of this pointer and of
    // the two below, so a test opens a window just by assigning one.
    QObject* m_pDebugWnd = nullptr;
    QObject* m_pPulseWnd = nullptr;
    QObject* m_pMultiWnd = nullptr;
};

// Qt Test calls this before each test function and each data row. If the QVERIFY fails, the test
// itself is not run.
void TstCoreObject::init()
{
    m_pBench.reset(new CDrvTestBench);
    QVERIFY(m_pBench->isReady());
    m_pServer = &m_pBench->instr();
    m_pDebugWnd = m_pPulseWnd = m_pMultiWnd = nullptr;
    // This is a global, so a row of finders that grants rights would otherwise affect whatever
    // runs next.
    g_bAuthority = false;
}

void TstCoreObject::cleanup()
{
    // Points into the bench, so it is dropped before the bench is destroyed.
    m_pServer = nullptr;
    m_pBench.reset();
    g_bAuthority = false;
}

// Appends four addresses in a fixed order: view array, debug, pulse and multi window. As the
// address of each pointer is stored and not its value, a window assigned later is seen without
// registering again.
void TstCoreObject::registerWindows(CTvPmCore& core)
{
    for (void* p : {static_cast<void*>(m_views), static_cast<void*>(&m_pDebugWnd),
                    static_cast<void*>(&m_pPulseWnd), static_cast<void*>(&m_pMultiWnd)})
        core.m_listPtrs.append(QVariant::fromValue(p));
}

void TstCoreObject::chanToHostOverride()
{
    CTvPmCore core;
    CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}}, 0);
    // Positions in a host count from 1 and its channels start at the last argument: position 1
    // becomes channel 4 and position 3 becomes 4 + 3 - 1 = 6. Position 2 is missing, so channel 5
    // is a gap that belongs to no host.
    const int h = CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}, {3, 4}}, 4);
    QCOMPARE(core.chan2pmindex(6), h);
    QCOMPARE(core.chan2pmindex(5), -1);
    // The driver's result store reaches the same override.
    CTvPmData* pData = &core;
    QCOMPARE(pData->chan2pmindex(4), h);
    QCOMPARE(core.getHostFirstChan(h), 4);
    QCOMPARE(core.getHostFirstChan(9), -1);
}

// The current channel is found in two steps: iMeasCurrent picks a measurement, and that
// measurement's iMeasFeed1Chan is added to the host's first channel. Here 1 and 2 give 4 + 2 = 6,
// while 1 and 1 give 5, which is not fitted, hence -1.
void TstCoreObject::currentChannel()
{
    CTvPmCore core;
    const int h = CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}, {3, 4}}, 4);
    // Changes a copy of the whole settings and stores it back. Storing succeeds even with index 9,
    // so the range check is left to getHostCurChan. A QCOMPARE that fails in here leaves only the
    // lambda, not the test.
    auto set = [&core, h](int iCur, int iPos) {
        SPowermeterSettings s = core.getWholeSetts(h);
        s.measSetts.iMeasCurrent = iCur;
        s.measSetts.measItems[1].iMeasFeed1Chan = iPos;
        QCOMPARE(core.setWholeSetts(h, s), 0);
    };
    set(1, 2);
    QCOMPARE(core.getHostCurChan(h), 6);
    set(1, 1); // position 2 absent
    QCOMPARE(core.getHostCurChan(h), -1);
    set(0, 1);
    // Measurement 0 is current now, so the position just written to measurement 1 plays no part.
    QCOMPARE(core.getHostCurChan(h), 4);
    set(9, 1); // damaged record
    QCOMPARE(core.getHostCurChan(h), -1);
    QCOMPARE(core.getHostCurChan(-1), -1);
    QCOMPARE(core.getHostCurChan(7), -1);
}

// Types 2 and 11 satisfy both finders, 16 only the peak finder, and 5 the peak finder only with
// rights granted. Types 1, 3 and 9 satisfy neither, even with rights. One matching sensor among
// several is enough, but it must be connected.
void TstCoreObject::finders_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<bool>("authority");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("peak");
    QTest::addColumn<bool>("ccdf");
    QTest::newRow("type 16 trace only") << QList<int>{16} << false << true << true << false;
    QTest::newRow("type 5 with rights") << QList<int>{5} << true << true << true << false;
    QTest::newRow("type 5 without rights") << QList<int>{5} << false << true << false << false;
    QTest::newRow("type 2") << QList<int>{2} << false << true << true << true;
    QTest::newRow("type 11 among others") << QList<int>{1, 3, 11} << false << true << true << true;
    QTest::newRow("average sensors") << QList<int>{1, 3, 9} << true << true << false << false;
    QTest::newRow("type 2 not connected") << QList<int>{2} << false << false << false << false;
}

void TstCoreObject::finders()
{
    QFETCH(QList<int>, types);
    QFETCH(bool, authority);
    QFETCH(bool, connected);
    QFETCH(bool, peak);
    QFETCH(bool, ccdf);
    CTvPmCore core;
    Chans chans;
    for (int i = 0; i < types.size(); ++i)
        chans << qMakePair(i + 1, types.at(i));
    CDrvTestBench::addOfflineHost(core, EPHT_R314, chans, 0);
    // The host starts at channel 0 and its positions have no gaps, so the loop index is also the
    // channel number.
    if (!connected)
        for (int i = 0; i < types.size(); ++i)
            core.setChanConnState(i, false);
    g_bAuthority = authority;
    QCOMPARE(core.findPeakChan(), peak);
    QCOMPARE(core.findPeakChanBasic(), ccdf);
}

// A host counts only if it is both linked over the network and connected, so the finder turns true
// when the link type is changed and false again when the connection is dropped.
void TstCoreObject::lanFinder()
{
    CTvPmCore core;
    QVERIFY(!core.findLanHost());
    CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}}, 0); // USB
    QVERIFY(!core.findLanHost());
    const int h = CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}}, 4);
    core.m_mapPmInfo[h].iRemoteWay = ERW_TCPIP;
    QVERIFY(core.findLanHost());
    QVERIFY(core.findHostType2());
    core.setPmConnState(h, false);
    QVERIFY(!core.findLanHost());
}

// The table leads from device number to host, so chan2devNum first turns the channel into its host
// and then searches the rows for that host. When two numbers lead to the same host the lower one
// is expected: 2, though 5 was entered first.
void TstCoreObject::deviceNumber()
{
    CTvPmCore core;
    CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}}, 0);
    const int h = CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}}, 4);
    // The host value -1 equals what an unknown channel resolves to. Without a check before the
    // search, channel 77 would match this row and return device number 0.
    core.m_hashDevNumToHost.insert(0, -1); // a lost row
    QCOMPARE(core.chan2devNum(4), -1);     // host not listed
    core.m_hashDevNumToHost.insert(5, h);
    core.m_hashDevNumToHost.insert(2, h);
    QCOMPARE(core.chan2devNum(4), 2);
    QCOMPARE(core.chan2devNum(77), -1); // unknown channel never matches a lost row
}

// One abort goes out for each connected channel, numbered by its position in the host and not by a
// running count: positions 1, 2 and 4 with channel 1 switched off give ABOR1 and ABOR4.
void TstCoreObject::abortHost()
{
    CTvPmCore core;
    const int h = m_pBench->addHost(core, EPHT_R314, Chans{{1, 4}, {2, 4}, {4, 4}}, 0);
    QVERIFY(h >= 0);
    core.setChanConnState(1, false);
    QCOMPARE(core.abortHost(h), 0);
    // The server may log the commands only after abortHost has returned, so the comparison is
    // repeated until they are there.
    QTRY_COMPARE(m_pServer->commands(), QList<QByteArray>({"ABOR1", "ABOR4"}));
    QCOMPARE(core.abortHost(h + 1), M_ERROR_INVALID_HOST);

    // Failing commands do not stop the loop; the last status comes back.
    const int hDead = CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}, {2, 4}}, 12, 0x7ffffff0u);
    QSignalSpy errors(&core, &CTvPmCore::signal_sendVisaError);
    QVERIFY(core.abortHost(hDead) < 0);
    // One error signal for each channel shows that the second command was tried after the first
    // had failed.
    QCOMPARE(errors.count(), 2);

    m_pServer->clearCommands();
    const int h2 = CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{}, 8);
    QCOMPARE(core.abortHost(h2), 0);
    // No event marks the absence of a command, so a fixed pause gives a stray one time to arrive.
    QTest::qWait(50);
    QVERIFY(m_pServer->commands().isEmpty());
}

void TstCoreObject::probeSendsNoZeroByte_data()
{
    QTest::addColumn<QByteArray>("idn");
    QTest::newRow("short reply") << QByteArray("Tarvek Technology,R314Q,ZK1,1.0\n");
    // Longer than the probe's buffer: the rest must not become the next reply.
    QTest::newRow("long reply") << QByteArray("Tarvek Technology,R314Q," + QByteArray(3000, 'Z') + ",1.0\n");
}

// A second query follows the probe on the same session because the probe's mistakes show up only
// there: a zero byte sent along would stand in front of SYST:ERR?, and an unread tail of the long
// reply would come back in place of the error text.
void TstCoreObject::probeSendsNoZeroByte()
{
    QFETCH(QByteArray, idn);
    m_pServer->setReply("*IDN?", idn);
    m_pServer->setReply("SYST:ERR?", "0,\"No Error\"\n");
    CTvPmCore core;
    QSignalSpy errors(&core, &CTvPmCore::signal_sendVisaError);
    const int h = m_pBench->addHost(core, EPHT_R314, Chans{{1, 4}}, 0);
    QVERIFY(h >= 0);
    QVERIFY(core.probeHostIdn(h));
    // The next command must arrive as it was sent, not behind a stray byte.
    char reply[128] = {0};
    QVERIFY(core.queryPmCmd(h, "SYST:ERR?", reply) >= 0);
    // The line feed of the scripted reply is not part of what queryPmCmd hands back.
    QCOMPARE(QByteArray(reply), QByteArray("0,\"No Error\""));
    QCOMPARE(m_pServer->commands(), QList<QByteArray>({"*IDN?", "SYST:ERR?"}));
    QCOMPARE(errors.count(), 0);
}

// Unlike abortHost, the probe raises no signal_sendVisaError on a dead session, so a caller has to
// look at the returned bool.
void TstCoreObject::probeFailures()
{
    CTvPmCore core;
    QSignalSpy errors(&core, &CTvPmCore::signal_sendVisaError);
    QVERIFY(!core.probeHostIdn(0)); // not in the table
    const int hDead = CDrvTestBench::addOfflineHost(core, EPHT_R314, Chans{{1, 4}}, 0, 0x7ffffff0u);
    QVERIFY(!core.probeHostIdn(hDead));
    QCOMPARE(errors.count(), 0); // this path reports nothing
}

// The presets go to the recorder as text and not to the instrument. A trace preset gives four
// commands and a CCDF preset two, so one of each for two channels makes 12. The first channel's
// commands carry no number, the second's carry a 2.
void TstCoreObject::scpiPresets()
{
    CTvPmCore core;
    const int h = m_pBench->addHost(core, EPHT_R314, Chans{{1, 4}, {2, 4}}, 0);
    QVERIFY(h >= 0);
    QSignalSpy spy(&core, &CTvPmCore::signal_recordCommand);
    core.recordTraceSettings(0); // recorder off: nothing
    QCOMPARE(spy.count(), 0);
    core.setScpiRecordState(ESRS_RECORD);
    core.recordTraceSettings(0);
    core.recordCCDFSettings(0);
    // The second channel's window: its number stays in, as it would be sent.
    core.recordTraceSettings(1);
    core.recordCCDFSettings(1);
    QStringList texts;
    for (const QList<QVariant>& args : spy)
        texts << args.at(0).toString();
    QCOMPARE(texts, QStringList({"SENS:DET:FUNC NORM", "TRIG:SEQ:SOUR INT", "INIT:CONT ON", "TRAC:STAT ON",
                                 "SENS:DET:FUNC NORM", "TRIG:SEQ:SOUR IMM", "SENS2:DET:FUNC NORM",
                                 "TRIG:SEQ2:SOUR INT", "INIT2:CONT ON", "TRAC2:STAT ON", "SENS2:DET:FUNC NORM",
                                 "TRIG:SEQ2:SOUR IMM"}));
    // The mark was used up: the next real command is not recorded.
    core.sendChanCmd(0, "ABOR%d");
    QCOMPARE(spy.count(), 12);
    // ABOR1 is all the server received, which shows that the twelve recorded commands were not
    // sent.
    QTRY_COMPARE(m_pServer->commands(), QList<QByteArray>({"ABOR1"}));
}

// The text is split at @##@. The first one yields A, an empty field, C and D, written as A, the
// empty field in brackets, then C; the fourth is dropped. A text without the separator gets empty
// brackets, and @# alone does not split.
void TstCoreObject::runningLogFields()
{
    {
        // The inner block destroys the core before the log is opened for reading.
        CTvPmCore core;
        core.writeRunningLog(-5, "A@##@@##@C@##@D");
        core.writeRunningLog(7, "only");
        core.writeRunningLog(0, "x@#y");
    }
    QFile f(m_pBench->workDir().filePath("running.log"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains(" : A()C, status=-5"), qPrintable(text));
    QVERIFY(!text.contains("D, status"));
    QVERIFY(text.contains(" : only(), status=7"));
    QVERIFY(text.contains(" : x@#y(), status=0"));
}

// The first pass runs with an empty pointer list, the second with addresses registered whose
// window pointers are null. Both must give the same closed status, so a guard has to check the
// list before it reads an entry, and the pointer behind that entry too.
void TstCoreObject::guardedAcquisitionsBeforeWindows()
{
    CTvPmCore core;
    const int h = m_pBench->addHost(core, EPHT_R314, Chans{{1, 4}}, 0);
    QVERIFY(h >= 0);
    QSignalSpy spy(&core, &CTvPmCore::signal_sendAllPmsPower);
    // Not even registered yet, then registered with no window created.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(core.acquireDebugDataIfShown(0), M_ERROR_WND_CLOSED);
        QCOMPARE(core.acquireMultiPulseIfShown(0), M_ERROR_WND_CLOSED);
        QCOMPARE(core.fetchAllPmsPower(), M_ERROR_WND_CLOSED);
        registerWindows(core);
    }
    QTest::qWait(50);
    QVERIFY(m_pServer->commands().isEmpty());
    QCOMPARE(spy.count(), 0);
    // Once the debug window exists the debug data are asked for.
    QObject wnd;
    m_pDebugWnd = &wnd;
    // No reply is scripted, so only the sending is checked and the returned status is ignored.
    core.acquireDebugDataIfShown(0);
    QVERIFY(!m_pServer->commands().isEmpty());
}

// The query follows from the host type and the measurement's settings: math 2 asks for RAT, math 1
// for DIFF, and a relative state of 1 adds REL. The R304 row with both at 0 asks for DIR.
void TstCoreObject::fetchAllPmsPower_data()
{
    QTest::addColumn<int>("hostType");
    QTest::addColumn<int>("rel");
    QTest::addColumn<int>("math");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("relative ratio") << int(EPHT_R314) << 1 << 2 << QByteArray("FETC1:RAT:REL?");
    QTest::newRow("directional plain") << int(EPHT_R304) << 0 << 0 << QByteArray("FETC1:DIR?");
    QTest::newRow("difference") << int(EPHT_R314) << 0 << 1 << QByteArray("FETC1:DIFF?");
}

// A host whose query fails is left out of the map and does not turn the overall result into an
// error. The signal is sent once with all readings, keyed by host, and not at all when there are
// none.
void TstCoreObject::fetchAllPmsPower()
{
    QFETCH(int, hostType);
    QFETCH(int, rel);
    QFETCH(int, math);
    QFETCH(QByteArray, query);
    m_pServer->setReply(query, "-12.5\n");
    CTvPmCore core;
    registerWindows(core);
    QObject wnd;
    m_pMultiWnd = &wnd;
    QSignalSpy spy(&core, &CTvPmCore::signal_sendAllPmsPower);
    QCOMPARE(core.fetchAllPmsPower(), 0); // nothing connected: no signal
    QCOMPARE(spy.count(), 0);

    const int hDead = CDrvTestBench::addOfflineHost(core, hostType, Chans{{1, 4}}, 0, 0x7ffffff0u);
    const int h = m_pBench->addHost(core, hostType, Chans{{1, 4}}, 4);
    QVERIFY(h >= 0);
    SPowermeterSettings setts = core.getWholeSetts(h);
    setts.measSetts.measItems[0].iMeasRelState = rel;
    setts.measSetts.measItems[0].iMeasMath = math;
    setts.measSetts.iMeasCurrent = 3; // the first measurement is read regardless
    QCOMPARE(core.setWholeSetts(h, setts), 0);
    QCOMPARE(core.fetchAllPmsPower(), 0);
    QCOMPARE(m_pServer->commands(), QList<QByteArray>({query}));
    QCOMPARE(spy.count(), 1);
    const auto map = spy.at(0).at(0).value<QMap<M_INT32, M_REAL64>>();
    QCOMPARE(map.size(), 1);
    QVERIFY(!map.contains(hDead));
    QCOMPARE(map.value(h), -12.5);
}

// The simulation switch is set before the search, which then fills the table with four hosts that
// need no server. Aborting returns its own simulated status instead of 0, so callers must not take
// every non-zero value for a failure.
void TstCoreObject::simulationMode()
{
    CTvPmCore core;
    core.setSimulate(true);
    core.findAllInstr("USB?*INSTR");
    QCOMPARE(core.m_mapPmInfo.size(), 4);
    // keys() returns a separate list, so changing a host inside the loop cannot disturb the
    // iteration.
    for (int h : core.m_mapPmInfo.keys())
        core.setPmConnState(h, true);
    QVERIFY(core.probeHostIdn(0));
    QCOMPARE(core.abortHost(0), M_SUCCESS_SIMULATED);
    QCOMPARE(core.chan2pmindex(2), 2);
    QCOMPARE(core.getHostCurChan(1), 1);
    QVERIFY(core.findPeakChan()); // the R314 sensors have traces
    QVERIFY(!core.findLanHost());
    registerWindows(core);
    QObject wnd;
    m_pMultiWnd = &wnd;
    QSignalSpy spy(&core, &CTvPmCore::signal_sendAllPmsPower);
    QCOMPARE(core.fetchAllPmsPower(), 0);
    QCOMPARE(spy.count(), 1);
    const auto map = spy.at(0).at(0).value<QMap<M_INT32, M_REAL64>>();
    QCOMPARE(map.keys(), QList<int>({0, 1, 2, 3}));
}

QTEST_MAIN(TstCoreObject)
#include "tst_core_object.moc"
