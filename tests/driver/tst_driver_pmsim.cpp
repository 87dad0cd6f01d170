// End to end against the simulated power meters of pmsim's default scenario,
// found by the driver's own search through libvisa32 (VXI-11 and raw
// sockets): readouts, traces, CCDF curves and parameters stored under the
// right host, measurement, unit and channel; every command of the command
// layer understood by the instrument; misbehaving instruments giving errors
// and signals while the driver keeps working with the others.

#include "CDriverFixture.h"
#include "TvPmScpiCommands.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Host ids and first channel ids as the search numbers the default scenario.
constexpr int HOST_PEAK = 0; // R314Q: sensors R312QN, R316A, R312QN at positions 1-3
constexpr int HOST_AVG = 1;  // R313K: one channel
constexpr int HOST_DIR = 2;  // R304D: directional, one channel
constexpr int CHAN_PEAK1 = 0;
constexpr int CHAN_PEAK2 = 1;
constexpr int CHAN_PEAK3 = 2;
constexpr int CHAN_AVG = 4;
constexpr int CHAN_DIR = 8;

double parseReal(const QByteArray& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? d : qQNaN();
}

} // namespace

class TstDriverPmsim : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CDriverFixture> m_pFix;
    CPmSimulator* m_pSim = nullptr; // the fixture's simulator
    CTvPmUsbDrv* m_pDrv = nullptr;  // the fixture's driver of the running test

    QString nameOfHost(int iHost) const
    {
        static const char* const s_names[] = {"peak1", "avg1", "dir1"};
        return QString::fromLatin1(s_names[iHost]);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<M_INT32>("M_INT32");
        qRegisterMetaType<M_UINT32>("M_UINT32");
        qRegisterMetaType<M_REAL64>("M_REAL64");
        m_pFix.reset(new CDriverFixture);
        QVERIFY2(m_pFix->start(), qPrintable(m_pFix->simFixture().errorString()));
        m_pSim = &m_pFix->sim();
    }
    void cleanupTestCase() { m_pFix.reset(); }
    void init()
    {
        for (const QString& name : m_pSim->instrumentNames())
            m_pSim->clearMisbehaviour(name);
        m_pDrv = m_pFix->connect();
        QVERIFY2(m_pDrv, qPrintable(m_pFix->errorString()));
        QCOMPARE(m_pDrv->getPmHostType(HOST_PEAK), int(EPHT_R314));
        QCOMPARE(m_pDrv->getPmHostType(HOST_AVG), int(EPHT_R313));
        QCOMPARE(m_pDrv->getPmHostType(HOST_DIR), int(EPHT_R304));
        QCOMPARE(m_pDrv->getChanList(HOST_PEAK), (QList<int>{CHAN_PEAK1, CHAN_PEAK2, CHAN_PEAK3}));
        QCOMPARE(m_pDrv->getChanList(HOST_AVG), QList<int>{CHAN_AVG});
        QCOMPARE(m_pDrv->getChanList(HOST_DIR), QList<int>{CHAN_DIR});
    }
    void cleanup()
    {
        m_pFix->disconnect();
        m_pDrv = nullptr;
    }

    // --- acquisition ----------------------------------------------------------------------
    void readoutsPerMeasurementAndUnit_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("meas");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("peak meas 1 dBm") << HOST_PEAK << 0 << 0 << QByteArray("FETC1?");
        QTest::newRow("peak meas 2 W") << HOST_PEAK << 1 << 1 << QByteArray("FETC2?");
        QTest::newRow("peak meas 4 dBm") << HOST_PEAK << 3 << 0 << QByteArray("FETC4?");
        QTest::newRow("avg meas 1 W") << HOST_AVG << 0 << 1 << QByteArray("FETC1?");
        QTest::newRow("dir meas 1 dBm") << HOST_DIR << 0 << 0 << QByteArray("FETC1:DIR?");
        QTest::newRow("dir meas 3 W") << HOST_DIR << 2 << 1 << QByteArray("FETC3:DIR?");
    }
    void readoutsPerMeasurementAndUnit()
    {
        QFETCH(int, host);
        QFETCH(int, meas);
        QFETCH(int, unit);
        QFETCH(QByteArray, query);
        CTvPmUsbDrv& drv = *m_pDrv;
        const QString name = nameOfHost(host);
        // The unit goes to the instrument and into the store, as the panel does it.
        const QByteArray unitCmd = "UNIT" + QByteArray::number(meas + 1) + ":POW";
        QVERIFY(drv.sendPmCmd(host, unitCmd.constData(), unit == 0 ? "DBM" : "W") >= 0);
        QCOMPARE(drv.setSettsValue(ESI_MEAS_UNIT, unit, host, -2, meas), 0);
        drv.initPowerValue(host);
        drv.initMaxMinValue(host);
        m_pSim->clearCommandLog();

        QVERIFY(drv.acquireFetchData(host, meas) >= 0);
        QCOMPARE(m_pSim->commands(name), QStringList{QString::fromLatin1(query)});
        const double dExpected = parseReal(m_pSim->execute(name, query));
        QVERIFY(!std::isnan(dExpected));
        double dValue = M_NO_VALUE;
        drv.getPowerData(host, dValue, meas, unit);
        QVERIFY2(std::fabs(dValue - dExpected) <= 1e-9 * std::fabs(dExpected) + 1e-15,
                 qPrintable(QStringLiteral("%1 vs %2").arg(dValue).arg(dExpected)));
        if (unit == 1)
            QVERIFY(dValue > 0.0 && dValue < 1.0); // watts, not dBm
        double dMin = 0, dMax = 0, dOther = M_NO_VALUE;
        drv.getPwrLimitData(host, dMin, meas, unit, 0);
        drv.getPwrLimitData(host, dMax, meas, unit, 1);
        QCOMPARE(dMin, dValue);
        QCOMPARE(dMax, dValue);
        drv.getPowerData(host, dOther, meas, 1 - unit);
        QCOMPARE(dOther, M_NO_VALUE); // the other unit has no reading
        // Other instruments' stores are untouched.
        for (int h = 0; h < 3; ++h) {
            if (h == host)
                continue;
            double d = M_NO_VALUE;
            drv.getPwrLimitData(h, d, meas, unit, 1);
            QCOMPARE(d, M_NO_VALUE);
        }
    }

    void tracesOfTraceChannels()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        for (int iChan : {CHAN_PEAK1, CHAN_PEAK2, CHAN_PEAK3}) {
            QVERIFY(CTvPmUsbDrv::isTraceChanType(drv.getChanType(iChan)));
            drv.setSettsValue(ESI_MARK_TIME1, 0.0, HOST_PEAK, iChan, 0);
            drv.setSettsValue(ESI_MARK_TIME2, 5e-4, HOST_PEAK, iChan, 0);
            m_pSim->clearCommandLog();
            const int iStatus = drv.acquireTraceData(HOST_PEAK, iChan);
            QVERIFY2(iStatus >= 0, qPrintable(QString::number(iStatus)));
            const QString pos = QString::number(drv.getChannelInHost(iChan) + 1);
            QCOMPARE(m_pSim->commands("peak1"), QStringList{"TRAC" + pos + "?"});
            QVERIFY(drv.isTraceDataValid(iChan));
            QVERIFY(drv.isMarkParamValid(iChan));
            QVector<double> trace(501);
            drv.getTraceData(iChan, trace);
            for (double d : trace)
                QVERIFY(d > -200.0 && d < 50.0); // dBm levels, decoded big-endian
            QVector<double> marks(10);
            drv.getParamMark(iChan, marks);
            QCOMPARE(marks[0], trace[0]);
            QCOMPARE(marks[1], trace[250]);
            QVERIFY(marks[3] >= marks[4]);
        }
        QVERIFY(!CTvPmUsbDrv::isTraceChanType(drv.getChanType(CHAN_AVG)));
        // Traces of different channels are different signals.
        QVector<double> t1(501), t2(501);
        drv.getTraceData(CHAN_PEAK1, t1);
        drv.getTraceData(CHAN_PEAK2, t2);
        QVERIFY(t1 != t2);
        QVERIFY(!drv.isTraceDataValid(CHAN_AVG));
    }

    void strayReplyNeverShiftsReadings_data()
    {
        QTest::addColumn<bool>("socket");
        QTest::addColumn<bool>("readingTwice"); // else the identification
        QTest::newRow("VXI-11, reading answered twice") << false << true;
        QTest::newRow("VXI-11, identification answered twice") << false << false;
        QTest::newRow("SOCKET, reading answered twice") << true << true;
        QTest::newRow("SOCKET, identification answered twice") << true << false;
    }
    // The instrument answers one query twice. With identification and reading
    // queries taking turns afterwards, each gets the instrument's own answer:
    // a reply no query asked for is never taken for the next one's. Over
    // VXI-11 the stray copy can only show itself by its form, so one reading
    // may fail (no value) before the session is back in step.
    void strayReplyNeverShiftsReadings()
    {
        QFETCH(bool, socket);
        QFETCH(bool, readingTwice);
        CTvPmUsbDrv& drv = *m_pDrv;
        int iHost = HOST_AVG;
        if (socket) {
            QVERIFY(drv.openLANInstr(m_pSim->endpoint("avg1").socketResource().toLatin1().constData()) >= 0);
            iHost = drv.m_mapPmInfo.lastKey();
        }
        QSignalSpy visaErrors(&drv, &CTvPmUsbDrv::signal_sendVisaError);
        const QByteArray baIdn = m_pSim->execute("avg1", "*IDN?").trimmed();
        QVERIFY(baIdn.startsWith("Tarvek"));
        QVERIFY(drv.acquireFetchData(iHost, 0) >= 0);
        double dTrue = M_NO_VALUE;
        drv.getPowerData(iHost, dTrue, 0, 0);
        QVERIFY(dTrue < M_NO_VALUE_LIMIT);

        char szReply[256] = {};
        auto identify = [&] {
            std::memset(szReply, 0, sizeof szReply);
            return drv.hostWriteRead(iHost, TvPmScpi::IDN, sizeof szReply, szReply, nullptr);
        };
        SPmSimMisbehaviour mis;
        mis.iDoubleReplies = 1;
        QVERIFY(m_pSim->setMisbehaviour("avg1", mis));
        if (readingTwice)
            QVERIFY(drv.acquireFetchData(iHost, 0) >= 0);
        else
            QVERIFY(identify() >= 0);
        QCOMPARE(m_pSim->misbehaviour("avg1").iDoubleReplies, 0);

        int iFailed = 0;
        for (int i = 0; i < 6; ++i) {
            if (identify() >= 0)
                QCOMPARE(QByteArray(szReply).trimmed(), baIdn);
            else
                ++iFailed;
            double dValue = M_NO_VALUE;
            if (drv.acquireFetchData(iHost, 0) >= 0) {
                drv.getPowerData(iHost, dValue, 0, 0);
                QCOMPARE(dValue, dTrue);
            } else {
                ++iFailed;
            }
        }
        QVERIFY2(iFailed <= (socket ? 0 : 1), qPrintable(QString::number(iFailed)));
        QCOMPARE(visaErrors.count(), 0);
    }

    void rawSocketTransport()
    {
        // The same instrument opened a second time over its raw SCPI socket.
        CTvPmUsbDrv& drv = *m_pDrv;
        const QString rsrc = m_pSim->endpoint("peak1").socketResource();
        QVERIFY(drv.openLANInstr(rsrc.toLatin1().constData()) >= 0);
        const int iHost = drv.m_mapPmInfo.lastKey();
        QCOMPARE(drv.getPmHostType(iHost), int(EPHT_R314));
        const QList<int> chans = drv.getChanList(iHost);
        QCOMPARE(chans.size(), 3);
        QVERIFY(drv.acquireFetchData(iHost, 0) >= 0);
        double dValue = M_NO_VALUE;
        drv.getPowerData(iHost, dValue, 0, 0);
        QVERIFY(dValue < M_NO_VALUE_LIMIT);
        QVERIFY(drv.acquireTraceData(iHost, chans.first()) >= 0);
        QVERIFY(drv.acquireParamGateData(iHost, chans.first()) >= 0);
        QVERIFY(drv.acquireMultiPulseParam(chans.first()) >= 0);
        const int iStb = drv.queryPmSTB(iHost); // a serial poll over a raw socket
        QVERIFY2(iStb >= 0 && iStb <= 0xFF, qPrintable(QString::number(iStb)));
        QVERIFY(drv.acquireSystemError(iHost).startsWith(QLatin1String("0,")));
        QVector<double> viaSocket(501), viaVxi(501);
        drv.getTraceData(chans.first(), viaSocket);
        QVERIFY(drv.acquireTraceData(HOST_PEAK, CHAN_PEAK1) >= 0);
        drv.getTraceData(CHAN_PEAK1, viaVxi);
        QCOMPARE(viaSocket, viaVxi); // deterministic scenario: the same trace either way
    }

    void ccdfAndParameters()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        QSignalSpy pulses(&drv, &CTvPmUsbDrv::signal_sendParamPulsesData);
        QVERIFY(drv.acquireCCDFData(HOST_PEAK, CHAN_PEAK2) >= 0);
        QVERIFY(drv.acquireParamPowerData(HOST_PEAK, CHAN_PEAK2) >= 0);
        QVERIFY(drv.acquireParamTimeData(HOST_PEAK, CHAN_PEAK2) >= 0);
        QVERIFY(drv.acquireParamCCDFData(HOST_PEAK, CHAN_PEAK2) >= 0);
        QVERIFY(drv.acquireParamGateData(HOST_PEAK, CHAN_PEAK2) >= 0);
        QVERIFY(drv.acquireMultiPulseParam(CHAN_PEAK2) >= 0);
        QCOMPARE(m_pSim->commands("peak1"),
                 (QStringList{"PST2:CCDF:DATA?", "FETC2:ARR:AME:POW?", "FETC2:ARR:AME:TIME?",
                              "FETC2:ARR:AME:STAT?", "DIAG:SETT? 2000", "DIAG:SETT? 3001"}));
        QVERIFY(drv.isCCDFDataValid(CHAN_PEAK2));
        QVERIFY(drv.isPowerParamValid(CHAN_PEAK2));
        QVERIFY(drv.isTimeParamValid(CHAN_PEAK2));
        QVERIFY(drv.isCCDFParamValid(CHAN_PEAK2));
        QVERIFY(drv.isGateParamValid(CHAN_PEAK2));
        // Only the channel asked for has data.
        QVERIFY(!drv.isPowerParamValid(CHAN_PEAK1));
        QVector<double> time(8);
        drv.getParamTime(CHAN_PEAK2, time);
        // Pulse of the scenario's second sensor: 25 us wide every 100 us.
        QVERIFY2(std::fabs(time[1] - 100e-6) < 5e-6, qPrintable(QString::number(time[1])));
        QVERIFY2(std::fabs(time[2] - 25e-6) < 5e-6, qPrintable(QString::number(time[2])));
        QVector<double> gate(16);
        drv.getParamGate(CHAN_PEAK2, gate);
        for (int g = 0; g < 4; ++g)
            QVERIFY2(gate[4 * g + 1] >= gate[4 * g + 3],
                     "peak of a gate below its minimum: wrong byte order?");
        QCOMPARE(pulses.count(), 1);
        QCOMPARE(pulses.at(0).at(0).toInt(), CHAN_PEAK2);
        QVERIFY(!pulses.at(0).at(1).value<QVector<double>>().isEmpty());
    }

    void diagnostics()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        QSignalSpy diag(&drv, &CTvPmUsbDrv::signal_sendDiagDatas);
        QSignalSpy temp(&drv, &CTvPmUsbDrv::signal_sendADCTempData);
        QVERIFY(drv.acquireDebugData(HOST_PEAK) >= 0);
        QCOMPARE(temp.count(), 1);
        QCOMPARE(diag.count(), 21);
        QVERIFY(drv.acquireDebugData(HOST_AVG) >= 0);
        QCOMPARE(diag.count(), 21 + 30);
        QCOMPARE(drv.acquireSystemError(HOST_AVG).trimmed(), QStringLiteral("0,\"No Error\""));
        M_S_SENS_EEPROM_HEADER header;
        SHeadBlockStruct head;
        tagCalFactor calf;
        std::memset(&header, 0, sizeof(header));
        std::memset(&calf, 0, sizeof(calf));
        QCOMPARE(drv.acquirePmsInfo(HOST_PEAK, header, head, calf), 0);
        QVERIFY(header.ucBlockCount >= 2);
        QVERIFY(calf.usPointCount >= 1 && calf.usPointCount <= 500);
        QVERIFY(drv.sendCmd_DIAGUINT(HOST_PEAK, 1002, 0) >= 0);
        QVERIFY(drv.sendCmd_DIAGINT(HOST_PEAK, 1200, -5) >= 0);
        QVERIFY(drv.acquireDebugData(HOST_DIR) >= 0);
        for (int iHost : {HOST_PEAK, HOST_AVG, HOST_DIR}) {
            const QString err = drv.acquireSystemError(iHost).trimmed();
            QVERIFY2(err.startsWith(QLatin1String("0,")),
                     qPrintable(err + " after " + m_pSim->commands(nameOfHost(iHost)).join(" | ")));
        }
    }

    // Every command form of the command layer is understood: the instrument's
    // error queue stays empty.
    void vocabularyUnderstood()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        int iFlag = -1;
        QVERIFY(drv.queryPmIsOverload(HOST_PEAK, iFlag) >= 0);
        QCOMPARE(iFlag, 0); // peak1 of the default scenario is not overloaded
        QVERIFY(drv.sendFetchEasy(HOST_PEAK, 1) >= 0);
        QVERIFY(drv.queryPmSTB(HOST_PEAK) >= 0);
        for (int opt = 0; opt < 3; ++opt)
            QVERIFY(drv.sendChanMeasAvgOpt(CHAN_PEAK1, opt) >= 0);
        QVERIFY(drv.sendChanMeasAvgCount(CHAN_PEAK1, 16) >= 0);
        for (int method : {1, 2, 0})
            QVERIFY(drv.sendChanTrigMethod(CHAN_PEAK2, method) >= 0);
        QVERIFY(drv.queryFlagBySingleTrigger(CHAN_PEAK2) >= 0);
        QVERIFY(drv.sendPACalcFeed(HOST_PEAK, 0, 1, 1, 0, 1) >= 0);
        drv.setSettsValue(ESI_CHAN_DET_MODE, 1, HOST_PEAK, CHAN_PEAK2, 0);
        drv.setSettsValue(ESI_TRIG_METHOD, 1, HOST_PEAK, CHAN_PEAK2, 0);
        QVERIFY(drv.sendPACalcFeed(HOST_PEAK, 1, 2, 1, 2, 2) >= 0);
        QVERIFY(drv.sendDirCalcFeed(HOST_DIR, 0, 1, 0, 2, 7) >= 0);
        QVERIFY(drv.sendDirCalcFeed(HOST_DIR, 0, 2, 0, 1, 4) >= 0);
        QVERIFY(drv.sendChanCmd(CHAN_PEAK1, "SENS%d:FREQ", 2.4123456e9) >= 0);
        double dFreq = 0;
        QVERIFY(drv.queryChanCmd(CHAN_PEAK1, "SENS%d:FREQ?", dFreq) >= 0);
        QCOMPARE(dFreq, 2.4123456e9); // the full value reached the instrument
        QVERIFY(drv.sendChanCmd(CHAN_PEAK1, "INIT%d") >= 0);
        QVERIFY(drv.sendChanCmd(CHAN_PEAK1, "ABOR%d") >= 0);
        drv.setSettsValue(ESI_TRIG_SOURCE, 1, HOST_PEAK, CHAN_PEAK3, 0);
        QVERIFY(drv.sendChanTrigMethod(CHAN_PEAK3, 2) >= 0); // "TRIG:SEQ3:SOUR EXT"
        // Every readout query form.
        const QList<QList<int>> fetchForms{{HOST_PEAK, 1, 1, 1},
                                           {HOST_PEAK, 0, 0, 2},
                                           {HOST_PEAK, 3, 1, 0},
                                           {HOST_DIR, 0, 1, 2},
                                           {HOST_DIR, 1, 0, 1}};
        for (const QList<int>& f : fetchForms) {
            drv.setSettsValue(ESI_MEAS_REL_STATE, f[2], f[0], -2, f[1]);
            drv.setSettsValue(ESI_MEAS_MATH, f[3], f[0], -2, f[1]);
            const int iStatus = drv.acquireFetchData(f[0], f[1]);
            QVERIFY2(iStatus >= 0, qPrintable(QString::number(iStatus)));
        }
        QVERIFY(m_pSim->commands("dir1").contains("FETC1:DIR:RAT:REL?"));
        QVERIFY(m_pSim->commands("peak1").contains("FETC2:DIFF:REL?"));
        // Control: the instrument does report a command it does not know.
        QVERIFY(drv.sendPmCmd(HOST_AVG, "NOT:A:COMMAND") >= 0);
        QVERIFY(!drv.acquireSystemError(HOST_AVG).startsWith(QLatin1String("0,")));
        for (const QString& name : {QStringLiteral("peak1"), QStringLiteral("dir1")}) {
            const QString err = drv.acquireSystemError(name == "peak1" ? HOST_PEAK : HOST_DIR).trimmed();
            QVERIFY2(err.startsWith(QLatin1String("0,")),
                     qPrintable(name + ": " + err + " after " + m_pSim->commands(name).join(" | ")));
        }
    }

    // The ranges read at registration come from the instrument's " MIN",
    // " DEF" and " MAX" answers, per channel type: a range the search could not
    // read keeps the store's default and would refuse the instrument's own values.
    void rangesFromInstrument()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        const SSettingsRange defaults;
        for (int iChan : {CHAN_PEAK1, CHAN_PEAK2, CHAN_AVG, CHAN_DIR}) {
            const SSettingsRange r = drv.getWholeSettsRange(iChan);
            const QByteArray what = "channel " + QByteArray::number(iChan);
            QVERIFY2(r.rChanFrequency.min < r.rChanFrequency.max, what.constData());
            QVERIFY2(r.rChanFrequency.min != defaults.rChanFrequency.min ||
                         r.rChanFrequency.max != defaults.rChanFrequency.max,
                     what.constData());
            QVERIFY2(r.rChanAvgCount.min <= r.rChanAvgCount.max, what.constData());
            // The stored defaults of a fresh channel lie within what the instrument allows.
            const SSensorSettings setts;
            QVERIFY2(r.rChanFrequency.min <= setts.dChanFrequency &&
                         setts.dChanFrequency <= r.rChanFrequency.max,
                     what.constData());
        }
        // A trace channel also has its trace and trigger ranges from the instrument.
        const SSettingsRange peak = drv.getWholeSettsRange(CHAN_PEAK1);
        QVERIFY(peak.rTracXScale.min != defaults.rTracXScale.min ||
                peak.rTracXScale.max != defaults.rTracXScale.max);
        QVERIFY(peak.rTrigLevel.min != defaults.rTrigLevel.min ||
                peak.rTrigLevel.max != defaults.rTrigLevel.max);
        // A value the instrument accepts is accepted by the check as well.
        QVERIFY(drv.checkSettsValueIsValid(ESI_CHAN_FREQUENCY, 2.0e9, HOST_PEAK, CHAN_PEAK1, 0));
    }

    // The acquisition cycle's flags: the overload state, the data-ready flag of
    // a single trigger (1 once the triggered data can be read), and the fetch
    // switch sent at start.
    void cycleFlags()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        int iOver = -1;
        QVERIFY(drv.queryPmIsOverload(HOST_AVG, iOver) >= 0);
        QCOMPARE(iOver, 0);
        QVERIFY(drv.sendFetchEasy(HOST_PEAK, 1) >= 0);
        QVERIFY(drv.sendChanTrigMethod(CHAN_PEAK1, 2) >= 0);
        // Armed, with the trigger held: it waits (1) however long one looks.
        m_pSim->execute("peak1", "TRIG:SEQ1:SOUR HOLD");
        QCOMPARE(drv.queryFlagBySingleTrigger(CHAN_PEAK1), 1);
        QCOMPARE(drv.queryFlagBySingleTrigger(CHAN_PEAK1), 1);
        QVERIFY(drv.sendChanTrigMethod(CHAN_PEAK1, 0) >= 0);
        for (const QString& name : {QStringLiteral("peak1"), QStringLiteral("avg1")}) {
            const QString err = drv.acquireSystemError(name == "peak1" ? HOST_PEAK : HOST_AVG).trimmed();
            QVERIFY2(err.startsWith(QLatin1String("0,")),
                     qPrintable(name + ": " + err + " after " + m_pSim->commands(name).join(" | ")));
        }
    }

    // The panels refresh several settings with one compound query through the
    // text and text-list forms (each further query rooted with ":"): one answer
    // per query, joined by ";".
    void compoundQueries()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        char szReply[128] = {0};
        QVERIFY(drv.queryPmCmd(HOST_PEAK, "SENS1:FREQ?;:SENS1:AVER:COUN?", szReply) >= 0);
        const QList<QByteArray> parts = QByteArray(szReply).split(';');
        QCOMPARE(parts.size(), 2);
        QVERIFY(parseReal(parts.at(0)) > 0.0);
        QVERIFY(parseReal(parts.at(1)) >= 1.0);
        QStringList list;
        QVERIFY(drv.queryPmCmd(HOST_PEAK, "SENS1:FREQ?;:SENS2:FREQ?;:SENS3:FREQ?", list, QChar(';')) >= 0);
        QCOMPARE(list.size(), 3);
        for (const QString& part : list)
            QVERIFY2(parseReal(part.toLatin1()) > 0.0, qPrintable(list.join('|')));
        QVERIFY(drv.acquireSystemError(HOST_PEAK).startsWith(QLatin1String("0,")));
    }

    // --- misbehaving instruments -------------------------------------------------------
    void misbehaviour_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("truncated block header") << "truncated";
        QTest::newRow("oversized block") << "oversized";
        QTest::newRow("closed connection") << "close";
        QTest::newRow("time-out") << "timeout";
    }
    void misbehaviour()
    {
        QFETCH(QString, kind);
        CTvPmUsbDrv& drv = *m_pDrv;
        QSignalSpy visaSpy(&drv, &CTvPmDriver::signal_sendVisaError);
        // A good trace and readout first, so that the store has something to keep
        // (the trace) or to give up (the readout).
        QVERIFY(drv.acquireTraceData(HOST_PEAK, CHAN_PEAK1) >= 0);
        QVERIFY(drv.acquireFetchData(HOST_PEAK, 0) >= 0);
        QVector<double> before(501);
        drv.getTraceData(CHAN_PEAK1, before);
        double dBefore = 0;
        drv.getPowerData(HOST_PEAK, dBefore, 0, 0);

        SPmSimMisbehaviour mis;
        if (kind == "garbage")
            mis.bGarbageReply = true;
        else if (kind == "truncated")
            mis.iBlockFault = EPSBF_TRUNCATED;
        else if (kind == "oversized")
            mis.iBlockFault = EPSBF_OVERSIZED;
        else if (kind == "close")
            mis.iCloseAfter = 1;
        else
            mis.bNoReply = true;
        QVERIFY(m_pSim->setMisbehaviour("peak1", mis));
        if (kind == "close")
            drv.sendPmCmd(HOST_PEAK, "*CLS"); // the last message the instrument takes

        const int iTrace = drv.acquireTraceData(HOST_PEAK, CHAN_PEAK1);
        QVERIFY2(iTrace < 0, qPrintable(QString::number(iTrace)));
        QVector<double> after(501);
        drv.getTraceData(CHAN_PEAK1, after);
        QCOMPARE(after, before); // the last good trace stays
        if (kind == "garbage" || kind == "timeout" || kind == "close") {
            const int iRead = drv.acquireFetchData(HOST_PEAK, 0);
            QVERIFY2(iRead < 0, qPrintable(QString::number(iRead)));
            // No reading: no number stands for it; the extremes keep the
            // earlier reading.
            double d = 1234.0;
            drv.getPowerData(HOST_PEAK, d, 0, 0);
            QCOMPARE(d, 1234.0);
            double dMin = M_NO_VALUE, dMax = M_NO_VALUE;
            drv.getPwrLimitData(HOST_PEAK, dMin, 0, 0, 0);
            drv.getPwrLimitData(HOST_PEAK, dMax, 0, 0, 1);
            QVERIFY(dMin <= dBefore && dBefore <= dMax);
        }
        if (kind == "timeout" || kind == "close")
            QVERIFY(visaSpy.count() >= 1);
        // The other instruments keep working.
        QVERIFY(drv.acquireFetchData(HOST_AVG, 0) >= 0);
        double dAvg = M_NO_VALUE;
        drv.getPowerData(HOST_AVG, dAvg, 0, 0);
        QVERIFY(dAvg < M_NO_VALUE_LIMIT);
        m_pSim->clearMisbehaviour("peak1");
    }
};

QTEST_GUILESS_MAIN(TstDriverPmsim)
#include "tst_driver_pmsim.moc"
