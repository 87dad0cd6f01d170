// Measurement acquisition: readouts with their extremes, traces with the
// marker calculation on dBm and W traces, CCDF curves, parameter lists, gate
// and multi-pulse blocks, and what each misbehaving reply leaves in the store,
// against a scripted loopback instrument reached through libvisa32.

#include "CDrvTestBench.h"
#include "CScriptedScpiServer.h"
#include "CTvPmUsbDrv.h"
#include "TvIeeeBlock.h"

#include <visa.h>

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Chans = QList<QPair<int, int>>;
using Reply = CScriptedScpiServer::SReply;

// Compares with a relative tolerance of 1e-5 of the larger magnitude, or an absolute 1e-12 for
// values around zero, where the relative one shrinks to nothing. For -20 and -20.0001 the
// difference of 1e-4 passes because the tolerance is 2e-4. Equality comes first because two equal
// infinities would have a NaN difference and fail.
bool nearlyEqual(double a, double b)
{
    if (a == b)
        return true;
    return std::fabs(a - b) <= 1e-5 * qMax(std::fabs(a), std::fabs(b)) || std::fabs(a - b) < 1e-12;
}

QString vecText(const QVector<double>& v)
{
    QStringList parts;
    for (double d : v)
        parts << QString::number(d, 'g', 8);
    return parts.join(QLatin1Char(','));
}

// A 501-sample trace: lowValue for samples 0-249, highValue for 250-500.
QVector<double> stepTrace(double lowValue, double highValue)
{
    QVector<double> t(501);
    for (int i = 0; i < 501; ++i)
        t[i] = i < 250 ? lowValue : highValue;
    return t;
}

} // namespace

// Each test function, and each row of a data-driven one, runs between init() and cleanup() with
// its own bench, instrument and driver, so no reading, setting or recorded command carries over.
// Many tests compare the complete command list, which works only because setting up the hosts
// leaves nothing in it. A slot ending in _data supplies the rows for the slot of the same name.
class TstDriverAcq : public QObject
{
    Q_OBJECT

private:
    // Owns the instrument that m_pServer points into. It is declared before m_pDrv, so even
    // without cleanup() the driver would be destroyed first.
    std::unique_ptr<CDrvTestBench> m_pBench;
    CScriptedScpiServer* m_pServer = nullptr; // the bench's scripted instrument
    std::unique_ptr<CTvPmUsbDrv> m_pDrv;
    int m_iHost = -1;    // type 2, trace channel at position 2 (id 1)
    int m_iDirHost = -1; // type 13, no channels
    const int m_iChan = 1;

    // Sets the reply for one exact command. Calling it again for the same command replaces the
    // reply, which the tests use to follow a good answer with a bad one.
    void serve(const QByteArray& cmd, const QByteArray& reply) { m_pServer->setReply(cmd, reply); }

private slots:
    void initTestCase()
    {
        // QSignalSpy finds argument types by their registered names, so the aliases have to be
        // known before a test creates its first spy.
        qRegisterMetaType<M_INT32>("M_INT32");
        qRegisterMetaType<M_UINT32>("M_UINT32");
    }
    void init()
    {
        m_pBench.reset(new CDrvTestBench);
        QVERIFY(m_pBench->isReady());
        m_pServer = &m_pBench->instr();
        m_pDrv.reset(new CTvPmUsbDrv);
        // The trace channel has id 1 but sits at position 2, and the instrument is addressed by
        // position. This is why the tests pass m_iChan = 1 and expect "TRAC2?" or "FETC2:ARR:...",
        // which would expose a driver that mixed up the two numbers.
        m_iHost = m_pBench->addHost(*m_pDrv, EPHT_R312, Chans{{2, EPCT_R312}}, 0);
        m_iDirHost = m_pBench->addHost(*m_pDrv, EPHT_R303, Chans{}, 4);
        QCOMPARE(m_iHost, 0);
        QCOMPARE(m_iDirHost, 1);
    }
    void cleanup()
    {
        // The driver goes while the instrument it is connected to still exists. The plain pointer
        // is cleared before the bench is deleted, so it never points at a destroyed server.
        m_pDrv.reset();
        m_pServer = nullptr;
        m_pBench.reset();
    }

    // --- readouts --------------------------------------------------------------------
    void readout_data()
    {
        // The measurement index counts from 0 and the query from 1, so index 3 asks "FETC4?".
        // Setting math to 1 adds ":DIFF" and rel to 1 adds ":REL". Unit 0 is dBm and 1 is W; it
        // does not appear in the query and only selects where the reading is stored. The value
        // column counts only when stored is true.
        QTest::addColumn<bool>("directional");
        QTest::addColumn<int>("meas");
        QTest::addColumn<int>("rel");
        QTest::addColumn<int>("math");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("value");
        QTest::newRow("dBm") << false << 0 << 0 << 0 << 0 << QByteArray("FETC1?") << QByteArray("-20\n")
                             << true << -20.0;
        QTest::newRow("W of measurement 4")
            << false << 3 << 0 << 0 << 1 << QByteArray("FETC4?") << QByteArray("1.5E-03\n") << true << 1.5e-3;
        QTest::newRow("difference relative") << false << 1 << 1 << 1 << 0 << QByteArray("FETC2:DIFF:REL?")
                                             << QByteArray("+3.25\n") << true << 3.25;
        QTest::newRow("directional") << true << 0 << 0 << 0 << 0 << QByteArray("FETC1:DIR?")
                                     << QByteArray("-1.0\n") << true << -1.0;
        QTest::newRow("not a number")
            << false << 2 << 0 << 0 << 0 << QByteArray("FETC3?") << QByteArray("ABC\n") << false << 0.0;
        QTest::newRow("empty line") << false << 0 << 0 << 0 << 1 << QByteArray("FETC1?") << QByteArray("\n")
                                    << false << 0.0;
        // C number parsing accepts this text, so a plain conversion would succeed and put a NaN in
        // the store. The row requires it to be refused like any other text.
        QTest::newRow("nan text") << false << 0 << 0 << 0 << 0 << QByteArray("FETC1?") << QByteArray("NAN\n")
                                  << false << 0.0;
    }
    void readout()
    {
        QFETCH(bool, directional);
        QFETCH(int, meas);
        QFETCH(int, rel);
        QFETCH(int, math);
        QFETCH(int, unit);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, reply);
        QFETCH(bool, stored);
        QFETCH(double, value);
        CTvPmUsbDrv& drv = *m_pDrv;
        const int iHost = directional ? m_iDirHost : m_iHost;
        // The directional host has no channels, so no measurement settings of
        // its own: it reads the defaults.
        if (!directional) {
            // These settings belong to a measurement and not to a channel, so the channel argument
            // is -2 and the last argument is the measurement index. They must be set before the
            // fetch because they decide the query text and the unit of the stored reading.
            QCOMPARE(drv.setSettsValue(ESI_MEAS_REL_STATE, rel, iHost, -2, meas), 0);
            QCOMPARE(drv.setSettsValue(ESI_MEAS_MATH, math, iHost, -2, meas), 0);
            QCOMPARE(drv.setSettsValue(ESI_MEAS_UNIT, unit, iHost, -2, meas), 0);
        }
        serve(query, reply);
        const int iStatus = drv.acquireFetchData(iHost, meas);
        // Comparing the whole list also proves that a single fetch sends one command and nothing
        // around it, even when the reply is refused.
        QCOMPARE(m_pServer->commands(), QList<QByteArray>{query});
        const int iUnit = directional ? 0 : unit;
        // The start value shows whether getPowerData() wrote anything: without a reading it leaves
        // the argument alone, so 1234 survives. The extremes behave differently and are handed out
        // as M_NO_VALUE.
        double dGot = 1234.0;
        drv.getPowerData(iHost, dGot, meas, iUnit);
        double dMin = 0, dMax = 0, dOtherMin = 0, dOtherMax = 0;
        // The last argument selects the extreme, 0 for the minimum and 1 for the maximum. After a
        // single reading both equal that reading. The calls with 1 - iUnit look at the unit that
        // was not measured.
        drv.getPwrLimitData(iHost, dMin, meas, iUnit, 0);
        drv.getPwrLimitData(iHost, dMax, meas, iUnit, 1);
        drv.getPwrLimitData(iHost, dOtherMin, meas, 1 - iUnit, 0);
        drv.getPwrLimitData(iHost, dOtherMax, meas, 1 - iUnit, 1);
        if (stored) {
            QVERIFY2(iStatus >= 0, qPrintable(QString::number(iStatus)));
            QCOMPARE(dGot, value);
            QCOMPARE(dMin, value);
            QCOMPARE(dMax, value);
        } else {
            QCOMPARE(iStatus, M_ERROR_INVALID_REPLY);
            QCOMPARE(dGot, 1234.0); // no reading handed out
            QCOMPARE(dMin, M_NO_VALUE);
            QCOMPARE(dMax, M_NO_VALUE);
        }
        // The other unit has no reading: both its extremes hold the marker.
        QCOMPARE(dOtherMin, M_NO_VALUE);
        QCOMPARE(dOtherMax, M_NO_VALUE);
        // The session's time-out is back at its normal value.
        ViUInt32 uiTmo = 0;
        // VISA gives this time-out in milliseconds. The check runs for the refused replies too, so
        // the error path has to restore the value as well. Starting from 0 makes a failed
        // attribute call show up as a mismatch.
        viGetAttribute(drv.host2handle(iHost), VI_ATTR_TMO_VALUE, &uiTmo);
        QCOMPARE(uiTmo, ViUInt32(2000));
    }

    // Follows one measurement through four fetches. The readings -20.5 and -18.0 give a minimum of
    // -20.5 and a maximum of -18.0, the garbled reply changes neither, and -25 then lowers the
    // minimum.
    void readoutSequenceAndGarbage()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        QStringList replies{"-20.5\n", "-18.0\n", "overrange\n", "-25\n"};
        // The garbled reply takes the session out of step: the barrier that
        // brings it back is answered as an instrument does.
        m_pServer->setHandler([replies](const QByteArray& cmd) mutable {
            // The counter is static, so copies of the handler share it and installing a new
            // handler does not reset it. A complete run takes four replies, after which the
            // remainder is 0 again and the list would start from the front.
            static int s_i = 0;
            // The barrier combines two queries, so its answer is one line with both results
            // separated by a semicolon. It returns before the counter moves; otherwise it would
            // use up "-25" and the last fetch would see the wrong reading.
            if (cmd == "*IDN?;*OPC?")
                return Reply::line("Tarvek Technology,R312Q,ZKPR000001,1.0.0;1");
            return Reply::bytes(replies.value(s_i++ % 4).toLatin1());
        });
        QVERIFY(drv.acquireFetchData(m_iHost, 1) >= 0);
        QVERIFY(drv.acquireFetchData(m_iHost, 1) >= 0);
        double d = 0, dMin = 0, dMax = 0;
        drv.getPowerData(m_iHost, d, 1, 0);
        drv.getPwrLimitData(m_iHost, dMin, 1, 0, 0);
        drv.getPwrLimitData(m_iHost, dMax, 1, 0, 1);
        QCOMPARE(d, -18.0);
        QCOMPARE(dMin, -20.5);
        QCOMPARE(dMax, -18.0);
        // A garbled reply is no reading: the last one does not stand for it
        // (no value is handed out, in either unit), the extremes stay.
        QCOMPARE(drv.acquireFetchData(m_iHost, 1), M_ERROR_INVALID_REPLY);
        for (int iUnit = 0; iUnit < 2; ++iUnit) {
            d = 1234.0;
            drv.getPowerData(m_iHost, d, 1, iUnit);
            QCOMPARE(d, 1234.0);
        }
        drv.getPwrLimitData(m_iHost, dMin, 1, 0, 0);
        drv.getPwrLimitData(m_iHost, dMax, 1, 0, 1);
        QCOMPARE(dMin, -20.5);
        QCOMPARE(dMax, -18.0);
        // The fetch after the garbled one must succeed at once and receive its own reply, which
        // shows that the session is back in step. The new minimum also proves that the extremes
        // continue from the earlier readings.
        QVERIFY(drv.acquireFetchData(m_iHost, 1) >= 0);
        drv.getPwrLimitData(m_iHost, dMin, 1, 0, 0);
        QCOMPARE(dMin, -25.0);
    }

    // Targets are checked before any traffic. A negative host or channel id has its own error, a
    // measurement index outside 0 to 3 is a range error, and a well-formed id that is not
    // registered, such as host 17, gives M_ERROR_NO_ENTRY.
    void readoutTargets()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        QCOMPARE(drv.acquireFetchData(-1, 0), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.acquireFetchData(m_iHost, 4), M_ERROR_INDEX_RANGE);
        QCOMPARE(drv.acquireFetchData(m_iHost, -1), M_ERROR_INDEX_RANGE);
        QCOMPARE(drv.acquireFetchData(17, 0), M_ERROR_NO_ENTRY);
        QCOMPARE(drv.acquireTraceData(-1, m_iChan), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.acquireTraceData(m_iHost, -1), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.acquireTraceData(m_iDirHost, m_iChan), M_ERROR_NO_ENTRY);
        QCOMPARE(drv.acquireCCDFData(-1, m_iChan), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.acquireCCDFData(m_iHost, 3), M_ERROR_NO_ENTRY);
        QCOMPARE(drv.acquireParamPowerData(-1, m_iChan), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.acquireParamTimeData(m_iHost, -1), M_ERROR_INVALID_CHAN);
        QCOMPARE(drv.acquireParamGateData(m_iHost, 0), M_ERROR_NO_ENTRY);
        // Unlike the other acquisitions tried here with host -1, this one reports a missing entry
        // and not an invalid host.
        QCOMPARE(drv.acquireParamCCDFData(-1, m_iChan), M_ERROR_NO_ENTRY);
        QCOMPARE(drv.acquireParamMarkData(m_iHost, 2), M_ERROR_NO_ENTRY);
        QCOMPARE(drv.acquireMultiPulseParam(-1), M_ERROR_INVALID_CHAN);
        // This call takes only a channel, and the host is looked up from it. Channel 42 belongs to
        // no host, so the error concerns the host although the channel was the argument.
        QCOMPARE(drv.acquireMultiPulseParam(42), M_ERROR_INVALID_HOST);
        // Processes events for a moment so that a command sent by mistake could still arrive and
        // be recorded. Without the wait the list might be empty merely because it was read too
        // early.
        QTest::qWait(20);
        QVERIFY(m_pServer->commands().isEmpty());
    }

    // --- traces and markers ------------------------------------------------------------
    void traceMarkers_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("mark1");
        QTest::addColumn<double>("mark2");
        QTest::addColumn<QVector<double>>("trace");
        // Order of the ten results: value at marker 1, value at marker 2, average, maximum,
        // minimum, mean of the two marker values, mean of maximum and minimum, marker 1 against
        // marker 2, maximum against minimum, maximum against average. The last three are
        // differences in dB for a dBm trace and ratios in percent for a W trace.
        QTest::addColumn<QVector<double>>("marks"); // empty: no marker result stored

        // Averages are formed in linear power and converted back. -30 dBm is 0.001 mW and -20 dBm
        // is 0.01 mW, so the mean is 0.0055 mW or about -22.6 dBm, not the -25 that averaging the
        // dB values would give.
        const double avgDbm = 10.0 * std::log10((0.001 + 0.01) / 2.0);
        // A division of 2^-13 s keeps every marker time below exact in float
        // and double, so the sample indexes are exact.
        const double s = 1.0 / 8192.0;
        // Neighbouring samples differ by 0.1 dB, so an index that is off by one becomes visible,
        // which a step trace would hide. Sample 199 is -80.1 and sample 200 is -80.0.
        QVector<double> ramp(501);
        for (int i = 0; i < 501; ++i)
            ramp[i] = -100.0 + 0.1 * i;
        // The window spans ten divisions of 50 samples, so the markers fall on samples 0 and 500.
        // The sample under the later marker is read for that marker but left out of the average:
        // samples 0-249 and 250-499 are 250 each, which gives exactly avgDbm. Including sample 500
        // would shift the result beyond the tolerance.
        QTest::newRow("window edges dBm")
            << 0 << 0.0 << s << 0.0 << 10 * s << stepTrace(-30, -20)
            << QVector<double>{-30, -20, avgDbm, -20, -30, avgDbm, avgDbm, -10, 10, -20 - avgDbm};
        // Both markers fall on sample 200, so the range between them is empty. The one sample then
        // stands for the average and both extremes, and the three differences are 0.
        QTest::newRow("same time dBm") << 0 << 0.0 << s << 4 * s << 4 * s << stepTrace(-30, -20)
                                       << QVector<double>{-30, -30, -30, -30, -30, -30, -30, 0, 0, 0};
        QTest::newRow("markers reversed dBm")
            << 0 << 0.0 << s << 10 * s << 0.0 << stepTrace(-30, -20)
            << QVector<double>{-20, -30, avgDbm, -20, -30, avgDbm, avgDbm, 10, 10, -20 - avgDbm};
        // The markers fall on samples 200 and 300, with 50 samples of 2 mW and 50 of 4 mW between
        // them, so the average is 3 mW. Marker 1 against marker 2 is 0.002 / 0.004 = 50 %, and
        // maximum against minimum is 200 %.
        QTest::newRow("W 2 mW and 4 mW")
            << 1 << 0.0 << s << 4 * s << 6 * s << stepTrace(0.002, 0.004)
            << QVector<double>{0.002, 0.004, 0.003, 0.004, 0.002, 0.003, 0.003, 50, 200, 0.004 / 0.003 * 100};
        // Marker 2 and the minimum are both 0 W, so the two ratios that divide by them become
        // M_NO_VALUE. The average is 2 mW, so the last ratio can still be formed: 0.004 / 0.002 =
        // 200 %.
        QTest::newRow("W marker at zero")
            << 1 << 0.0 << s << 6 * s << 4 * s << stepTrace(0.0, 0.004)
            << QVector<double>{0.004, 0.0, 0.002, 0.004, 0.0, 0.002, 0.002, M_NO_VALUE, M_NO_VALUE, 200};
        QTest::newRow("W all zero") << 1 << 0.0 << s << 0.0 << 10 * s << stepTrace(0.0, 0.0)
                                    << QVector<double>{0, 0, 0,          0,          0,
                                                       0, 0, M_NO_VALUE, M_NO_VALUE, M_NO_VALUE};
        // Marker times are absolute and the window start is subtracted first: 12 - 8 = 4 and 14 -
        // 8 = 6 divisions, which are samples 200 and 300 again.
        QTest::newRow("offset window")
            << 0 << 8 * s << s << 12 * s << 14 * s << stepTrace(-30, -20)
            << QVector<double>{-30, -20, avgDbm, -20, -30, avgDbm, avgDbm, -10, 10, -20 - avgDbm};
        // 4e-4 s is a little less than 4e-4 in single precision: index 199.
        QTest::newRow("marker time at single precision")
            << 0 << 0.0 << 1e-4 << 4e-4 << 4e-4 << ramp
            << QVector<double>{ramp[199], ramp[199], ramp[199], ramp[199], ramp[199],
                               ramp[199], ramp[199], 0,         0,         0};
        // Seven samples (3-9): the extremes lie in different groups of four and
        // in the tail after the last whole group.
        const double u = s;
        // With 50 * u per division one sample lasts exactly u, so a marker at 3 * u is sample 3
        // and one at 10 * u is sample 10.
        QVector<double> rise(501), fall(501);
        for (int i = 0; i < 501; ++i) {
            rise[i] = -100.0 + 0.25 * i;
            fall[i] = -0.25 * i;
        }
        auto dbm = [](double mw) { return 10.0 * std::log10(mw); };
        auto mw = [](double db) { return std::pow(10.0, db / 10.0); };
        double dRiseSum = 0.0;
        for (int i = 3; i < 10; ++i)
            dRiseSum += mw(rise[i]);
        const double dRiseAvg = dbm(dRiseSum / 7);
        // The maximum is sample 9 at -97.75 dBm and not sample 10 at -97.5 dBm, because the later
        // marker's own sample does not take part in the extremes either.
        QTest::newRow("seven samples")
            << 0 << 0.0 << 50 * u << 3 * u << 10 * u << rise
            << QVector<double>{rise[3],
                               rise[10],
                               dRiseAvg,
                               rise[9],
                               rise[3],
                               dbm((mw(rise[3]) + mw(rise[10])) / 2),
                               dbm((mw(rise[9]) + mw(rise[3])) / 2),
                               rise[3] - rise[10],
                               rise[9] - rise[3],
                               rise[9] - dRiseAvg};
        // A sample at the no-value marker (6) restarts the extremes: the
        // largest is the first sample after it, not the larger one before.
        fall[6] = M_NO_VALUE;
        // Samples 7 to 9 decide the extremes: -1.75 is the maximum although sample 3 is larger at
        // -0.75, and -2.25 is the minimum. The average has no value with a marked sample in the
        // range, and neither has the last result, which needs the average. The marker values
        // themselves are unaffected.
        QTest::newRow("no-value sample restarts the extremes")
            << 0 << 0.0 << 50 * u << 3 * u << 10 * u << fall
            << QVector<double>{fall[3],
                               fall[10],
                               M_NO_VALUE,
                               fall[7],
                               fall[9],
                               dbm((mw(fall[3]) + mw(fall[10])) / 2),
                               dbm((mw(fall[7]) + mw(fall[9])) / 2),
                               fall[3] - fall[10],
                               fall[7] - fall[9],
                               M_NO_VALUE};
        // -1e-6 s is -0.5 of a sample, which truncates towards zero to index 0 and is accepted.
        QTest::newRow("less than a sample before the window")
            << 0 << 0.0 << 1e-4 << -1e-6 << 0.0 << stepTrace(-30, -20)
            << QVector<double>{-30, -30, -30, -30, -30, -30, -30, 0, 0, 0};
        // -4e-6 s is two whole samples ahead of the window. The index stays negative and no marker
        // results are stored, although the trace itself still is.
        QTest::newRow("a sample before the window")
            << 0 << 0.0 << 1e-4 << -4e-6 << 0.0 << stepTrace(-30, -20) << QVector<double>{};
        // 1.004e-3 s is 10.04 divisions or index 502, past the last sample at 500. One marker
        // outside is enough to leave out all ten results.
        QTest::newRow("beyond the window")
            << 0 << 0.0 << 1e-4 << 0.0 << 1.004e-3 << stepTrace(-30, -20) << QVector<double>{};
        // The scale is the divisor when a time becomes an index, so without one there is no
        // position to compute and the markers are skipped.
        QTest::newRow("zero scale") << 0 << 0.0 << 0.0 << 0.0 << 0.0 << stepTrace(-30, -20)
                                    << QVector<double>{};
    }
    void traceMarkers()
    {
        QFETCH(int, unit);
        QFETCH(double, start);
        QFETCH(double, scale);
        QFETCH(double, mark1);
        QFETCH(double, mark2);
        QFETCH(QVector<double>, trace);
        QFETCH(QVector<double>, marks);
        CTvPmUsbDrv& drv = *m_pDrv;
        // The marker results are computed during the acquisition from the settings in force at
        // that moment, so all five values have to be set before acquireTraceData().
        drv.setSettsValue(ESI_TRAC_UNIT, unit, m_iHost, m_iChan, 0);
        drv.setSettsValue(ESI_TRAC_X_START, start, m_iHost, m_iChan, 0);
        drv.setSettsValue(ESI_TRAC_X_SCALE, scale, m_iHost, m_iChan, 0);
        drv.setSettsValue(ESI_MARK_TIME1, mark1, m_iHost, m_iChan, 0);
        drv.setSettsValue(ESI_MARK_TIME2, mark2, m_iHost, m_iChan, 0);
        // Trace and CCDF blocks are built with the second argument true, gate and multi-pulse
        // blocks with false. It selects the byte order of the floats, so the two kinds cannot be
        // exchanged.
        serve("TRAC2?", TvIeeeBlock::floats(trace, true));
        QVERIFY(drv.acquireTraceData(m_iHost, m_iChan) >= 0);
        QCOMPARE(m_pServer->commands(), QList<QByteArray>{"TRAC2?"});

        QVERIFY(drv.isTraceDataValid(m_iChan));
        QVector<double> got(501);
        drv.getTraceData(m_iChan, got);
        // The block carries single-precision values. The expected samples get the same rounding
        // through asFloats(), which allows an exact comparison even for 0.002, which has no exact
        // float form.
        QCOMPARE(got, TvIeeeBlock::asFloats(trace));

        if (marks.isEmpty()) {
            QVERIFY(!drv.isMarkParamValid(m_iChan));
            return;
        }
        QVERIFY(drv.isMarkParamValid(m_iChan));
        QVector<double> m(10);
        drv.getParamMark(m_iChan, m);
        const QVector<double> want = marks;
        for (int i = 0; i < 10; ++i)
            QVERIFY2(nearlyEqual(m[i], want[i]), qPrintable(QStringLiteral("index %1: got %2 want %3 (%4)")
                                                                .arg(i)
                                                                .arg(m[i], 0, 'g', 10)
                                                                .arg(want[i], 0, 'g', 10)
                                                                .arg(vecText(m))));
        // The session's time-out is back at its normal value.
        ViUInt32 uiTmo = 0;
        viGetAttribute(drv.chan2handle(m_iChan), VI_ATTR_TMO_VALUE, &uiTmo);
        QCOMPARE(uiTmo, ViUInt32(2000));
    }

    void traceReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<int>("status"); // 0 ok, 1 invalid reply, 2 transport failure, 3 empty trace
        QTest::addColumn<bool>("traceStored");
        QTest::addColumn<bool>("marksStored");

        QTest::newRow("trace") << TvIeeeBlock::floats(stepTrace(-30, -20), true) << false << 0 << true
                               << true;
        QTest::newRow("not a block") << QByteArray("-20.5\n") << false << 1 << false << false;
        // The digit after '#' tells how many length digits follow. Here two are announced but "x4"
        // is no number, so the length of the data is unknown.
        QTest::newRow("bad header digits") << QByteArray("#2x4abcd\n") << false << 1 << false << false;
        QTest::newRow("too few values")
            << TvIeeeBlock::floats(QVector<double>(100, -30.0), true) << false << 1 << false << false;
        // A well-formed block: one length digit, and the length is 0. It decodes without error but
        // holds fewer values than a trace needs, so it is refused all the same.
        QTest::newRow("empty block") << QByteArray("#10\n") << false << 1 << false << false;
        // Too many values are no error: the trace is stored and only the marker calculation is
        // left out for that pass.
        QTest::newRow("more values than room")
            << TvIeeeBlock::floats(QVector<double>(505, -30.0), true) << false << 0 << true << false;
        // The complete block has 2004 data bytes for 501 floats. Cutting it to 1000 bytes and
        // closing the link leaves the driver waiting for data that cannot come, which is a
        // transport failure and not an invalid reply.
        QTest::newRow("truncated, link closed")
            << TvIeeeBlock::floats(stepTrace(-30, -20), true, false).left(1000) << true << 2 << false
            << false;
        QTest::newRow("link closed") << QByteArray() << true << 2 << false << false;
    }
    void traceReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, closeAfter);
        QFETCH(int, status);
        QFETCH(bool, traceStored);
        QFETCH(bool, marksStored);
        CTvPmUsbDrv& drv = *m_pDrv;
        // Counts the VISA errors the driver reports. A transport failure has to be reported
        // exactly once, however many calls fail in its wake.
        QSignalSpy visaSpy(&drv, &CTvPmDriver::signal_sendVisaError);
        m_pServer->setHandler([reply, closeAfter](const QByteArray&) {
            return closeAfter ? Reply::close(reply) : Reply::bytes(reply);
        });
        const int iStatus = drv.acquireTraceData(m_iHost, m_iChan);
        switch (status) {
        case 0:
            QVERIFY2(iStatus >= 0, qPrintable(QString::number(iStatus)));
            break;
        case 1:
            QCOMPARE(iStatus, M_ERROR_INVALID_REPLY);
            break;
        default:
            // Only the kind of failure is required, because a lost link may surface under
            // different VISA codes. It must be negative and distinct from M_ERROR_INVALID_REPLY,
            // which means that a reply did arrive.
            QVERIFY(iStatus < 0 && iStatus != M_ERROR_INVALID_REPLY);
            QCOMPARE(visaSpy.count(), 1);
            break;
        }
        QCOMPARE(drv.isTraceDataValid(m_iChan), traceStored);
        QCOMPARE(drv.isMarkParamValid(m_iChan), marksStored);
        if (traceStored) {
            QVector<double> got(501);
            drv.getTraceData(m_iChan, got);
            QCOMPARE(got.first(), -30.0);
        }
    }

    void traceGrowsForALongerBlock()
    {
        // 505 values: the array becomes one of 506, that pass neither judges the
        // trace nor computes markers, and the next pass of 501 values fits.
        CTvPmUsbDrv& drv = *m_pDrv;
        // Under this trigger source a flat trace at -70 is reported as empty. It is set here so
        // that the successful status of the first pass shows that the judgement was skipped.
        drv.setSettsValue(ESI_TRIG_SOURCE, 1, m_iHost, m_iChan, 0);
        serve("TRAC2?", TvIeeeBlock::floats(QVector<double>(505, -70.0), true));
        QVERIFY(drv.acquireTraceData(m_iHost, m_iChan) >= 0); // not judged empty
        QCOMPARE(drv.chanDataRecord(m_iHost, m_iChan)->arraySize(CTvPmChanData::EA_TRACE), 506);
        QVERIFY(!drv.isMarkParamValid(m_iChan));
        serve("TRAC2?", TvIeeeBlock::floats(QVector<double>(501, -70.0), true));
        // The same level is now judged and reported, since 501 values fit into the array. The
        // array keeps its 506 elements: it does not shrink back, and the shorter block is still
        // accepted as a full trace.
        QCOMPARE(drv.acquireTraceData(m_iHost, m_iChan), M_ERROR_TRACE_INVALID);
        QCOMPARE(drv.chanDataRecord(m_iHost, m_iChan)->arraySize(CTvPmChanData::EA_TRACE), 506);
        QVERIFY(drv.isMarkParamValid(m_iChan));
    }

    void traceEmptyUnderExternalTrigger()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        drv.setSettsValue(ESI_TRIG_SOURCE, 1, m_iHost, m_iChan, 0);
        serve("TRAC2?", TvIeeeBlock::floats(QVector<double>(501, -70.0), true));
        // This error does not mean that nothing was stored: the samples and the marker results are
        // both there, so a caller cannot conclude from the status that the trace is missing.
        QCOMPARE(drv.acquireTraceData(m_iHost, m_iChan), M_ERROR_TRACE_INVALID);
        QVERIFY(drv.isTraceDataValid(m_iChan)); // stored all the same
        QVERIFY(drv.isMarkParamValid(m_iChan));
        // With trigger source 0 the identical reply succeeds, so the verdict depends on the
        // trigger setting together with the samples.
        drv.setSettsValue(ESI_TRIG_SOURCE, 0, m_iHost, m_iChan, 0);
        QVERIFY(drv.acquireTraceData(m_iHost, m_iChan) >= 0);
    }

    void badTraceKeepsPrevious()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        serve("TRAC2?", TvIeeeBlock::floats(stepTrace(-30, -20), true));
        QVERIFY(drv.acquireTraceData(m_iHost, m_iChan) >= 0);
        QVector<double> before(10);
        drv.getParamMark(m_iChan, before);
        // Ten values are too few for a trace. The refusal must come before anything is written, or
        // the first ten samples would be overwritten and the markers would no longer match the
        // trace.
        serve("TRAC2?", TvIeeeBlock::floats(QVector<double>(10, 5.0), true));
        QCOMPARE(drv.acquireTraceData(m_iHost, m_iChan), M_ERROR_INVALID_REPLY);
        QVector<double> got(501);
        drv.getTraceData(m_iChan, got);
        QCOMPARE(got, TvIeeeBlock::asFloats(stepTrace(-30, -20)));
        QVector<double> after(10);
        drv.getParamMark(m_iChan, after);
        QCOMPARE(after, before);
    }

    // --- CCDF, parameter lists, gate and multi-pulse blocks --------------------------
    void ccdfCurve()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        // The bad reply comes first, while the store is still empty, so the curve can only be
        // valid afterwards if the refused reply was wrongly stored.
        serve("PST2:CCDF:DATA?", "garbage\n");
        QCOMPARE(drv.acquireCCDFData(m_iHost, m_iChan), M_ERROR_INVALID_REPLY);
        QVERIFY(!drv.isCCDFDataValid(m_iChan));
        QVector<double> curve(501);
        // Falls from 100 at sample 0 by a factor of e every 50 samples, to about 0.0045 at sample
        // 500. All samples differ, so a shifted or shortened copy would not match.
        for (int i = 0; i < 501; ++i)
            curve[i] = 100.0 * std::exp(-i / 50.0);
        serve("PST2:CCDF:DATA?", TvIeeeBlock::floats(curve, true));
        QVERIFY(drv.acquireCCDFData(m_iHost, m_iChan) >= 0);
        QVector<double> got(501);
        drv.getCCDFData(m_iChan, got);
        QCOMPARE(got, TvIeeeBlock::asFloats(curve));
        // The time-out is left alone.
        ViUInt32 uiTmo = 0;
        viGetAttribute(drv.chan2handle(m_iChan), VI_ATTR_TMO_VALUE, &uiTmo);
        QCOMPARE(uiTmo, ViUInt32(2000));
    }

    void paramLists_data()
    {
        // The lists have fixed lengths: 7 values for power, 8 for time and 5 for stat. Surplus
        // fields are ignored, but a missing, empty or non-numeric field refuses the whole list, so
        // no partly filled list is stored.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QVector<double>>("values");
        QTest::newRow("power") << "power" << QByteArray("1,2,3,4,5,6,7\n") << true
                               << QVector<double>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("power extra field ignored")
            << "power" << QByteArray("1,2,3,4,5,6,7,8\n") << true << QVector<double>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("power missing field")
            << "power" << QByteArray("1,2,3,4,5,6\n") << false << QVector<double>{};
        QTest::newRow("power not a number")
            << "power" << QByteArray("1,2,x,4,5,6,7\n") << false << QVector<double>{};
        QTest::newRow("power empty field")
            << "power" << QByteArray("1,2,,4,5,6,7\n") << false << QVector<double>{};
        // The last field is stored as received; a very large number is not turned into M_NO_VALUE.
        QTest::newRow("time") << "time" << QByteArray("1e3,1e-3,1e-4,9e-4,10,1e-8,2e-8,9.91E37\n") << true
                              << QVector<double>{1e3, 1e-3, 1e-4, 9e-4, 10, 1e-8, 2e-8, 9.91e37};
        QTest::newRow("time short") << "time" << QByteArray("1e3,1e-3\n") << false << QVector<double>{};
        // Blanks after the commas are accepted as part of the number fields.
        QTest::newRow("stat") << "stat" << QByteArray("0, 1000, -10.5, -3.25, -40\n") << true
                              << QVector<double>{0, 1000, -10.5, -3.25, -40};
        QTest::newRow("stat blank") << "stat" << QByteArray("\n") << false << QVector<double>{};
    }
    void paramLists()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, reply);
        QFETCH(bool, stored);
        QFETCH(QVector<double>, values);
        CTvPmUsbDrv& drv = *m_pDrv;
        // The handler gives this reply to whatever is asked, so the query text has to be checked
        // separately in each branch. There value(0) returns an empty array if nothing was sent,
        // which fails the comparison and does not crash.
        m_pServer->setHandler([reply](const QByteArray&) { return Reply::bytes(reply); });
        int iStatus = 0;
        QVector<double> got;
        bool bValid = false;
        if (kind == "power") {
            iStatus = drv.acquireParamPowerData(m_iHost, m_iChan);
            bValid = drv.isPowerParamValid(m_iChan);
            got.resize(7);
            drv.getParamPower(m_iChan, got);
            QCOMPARE(m_pServer->commands().value(0), QByteArray("FETC2:ARR:AME:POW?"));
        } else if (kind == "time") {
            iStatus = drv.acquireParamTimeData(m_iHost, m_iChan);
            bValid = drv.isTimeParamValid(m_iChan);
            got.resize(8);
            drv.getParamTime(m_iChan, got);
            QCOMPARE(m_pServer->commands().value(0), QByteArray("FETC2:ARR:AME:TIME?"));
        } else {
            iStatus = drv.acquireParamCCDFData(m_iHost, m_iChan);
            bValid = drv.isCCDFParamValid(m_iChan);
            got.resize(5);
            drv.getParamCCDF(m_iChan, got);
            QCOMPARE(m_pServer->commands().value(0), QByteArray("FETC2:ARR:AME:STAT?"));
        }
        if (stored) {
            QVERIFY(iStatus >= 0);
            QVERIFY(bValid);
            QCOMPARE(got, values);
        } else {
            QCOMPARE(iStatus, M_ERROR_INVALID_REPLY);
            QVERIFY(!bValid);
        }
    }

    void paramListKeepsPreviousOnBadReply()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        serve("FETC2:ARR:AME:POW?", "1,2,3,4,5,6,7\n");
        QVERIFY(drv.acquireParamPowerData(m_iHost, m_iChan) >= 0);
        // Three fields are too few. The seven earlier values must survive unchanged, which rules
        // out writing fields to the store while they are still being parsed.
        serve("FETC2:ARR:AME:POW?", "9,9,9\n");
        QCOMPARE(drv.acquireParamPowerData(m_iHost, m_iChan), M_ERROR_INVALID_REPLY);
        QVector<double> got(7);
        drv.getParamPower(m_iChan, got);
        QCOMPARE(got, (QVector<double>{1, 2, 3, 4, 5, 6, 7}));
    }

    void gateBlock_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("stored");
        // Four values per gate in the order average, peak, peak to average, minimum. Gate 0 is
        // -10, -5, 5, -20 and gate 3 is -13, -8, 8, -23, so exchanged gates or fields are noticed.
        // Dropping the last value leaves gate 3 without its minimum, and the whole block is
        // refused.
        QVector<double> gates;
        for (int g = 0; g < 4; ++g)
            gates << -10.0 - g << -5.0 - g << 5.0 + g << -20.0 - g;
        QTest::newRow("little-endian 16 values") << TvIeeeBlock::floats(gates, false) << true;
        QTest::newRow("15 values") << TvIeeeBlock::floats(gates.mid(0, 15), false) << false;
        QTest::newRow("text") << QByteArray("-10,-5\n") << false;
    }
    void gateBlock()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, stored);
        CTvPmUsbDrv& drv = *m_pDrv;
        serve("DIAG:SETT? 2000", reply);
        const int iStatus = drv.acquireParamGateData(m_iHost, m_iChan);
        QCOMPARE(m_pServer->commands(), QList<QByteArray>{"DIAG:SETT? 2000"});
        QCOMPARE(drv.isGateParamValid(m_iChan), stored);
        if (!stored) {
            QCOMPARE(iStatus, M_ERROR_INVALID_REPLY);
            return;
        }
        QVERIFY(iStatus >= 0);
        QVector<double> got(16);
        drv.getParamGate(m_iChan, got);
        for (int g = 0; g < 4; ++g) {
            QCOMPARE(got[4 * g], -10.0 - g);     // average
            QCOMPARE(got[4 * g + 1], -5.0 - g);  // peak
            QCOMPARE(got[4 * g + 2], 5.0 + g);   // peak to average
            QCOMPARE(got[4 * g + 3], -20.0 - g); // minimum
        }
    }

    void multiPulse_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count"); // -1: decoding error, no signal
        QTest::newRow("three values") << TvIeeeBlock::floats({1.5, -2.0, 1e-6}, false) << 3;
        // An empty block is a valid result here: the signal is sent with no values. For a trace
        // the same reply is an error.
        QTest::newRow("none") << QByteArray("#10\n") << 0;
        // All 200 values must arrive in the signal, with nothing cut off.
        QTest::newRow("more than 140") << TvIeeeBlock::floats(QVector<double>(200, 0.25), false) << 200;
        QTest::newRow("not a block") << QByteArray("1,2,3\n") << -1;
    }
    void multiPulse()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        CTvPmUsbDrv& drv = *m_pDrv;
        QSignalSpy spy(&drv, &CTvPmUsbDrv::signal_sendParamPulsesData);
        serve("DIAG:SETT? 3001", reply);
        const int iStatus = drv.acquireMultiPulseParam(m_iChan);
        QCOMPARE(m_pServer->commands(), QList<QByteArray>{"DIAG:SETT? 3001"});
        if (count < 0) {
            // A decoding failure returns the block decoder's own code here, whereas the trace,
            // CCDF and gate acquisitions turn it into M_ERROR_INVALID_REPLY.
            QCOMPARE(iStatus, int(EIBE_NOT_BLOCK));
            QCOMPARE(spy.count(), 0);
            return;
        }
        QVERIFY(iStatus >= 0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), m_iChan);
        // The values travel inside a QVariant, so they are taken out in two steps: first the
        // variant from the spy's argument, then the vector from the variant.
        const QVector<double> values = spy.at(0).at(1).value<QVariant>().value<QVector<double>>();
        QCOMPARE(values.size(), count);
        if (count == 3)
            QCOMPARE(values, TvIeeeBlock::asFloats({1.5, -2.0, 1e-6}));
    }

    // --- simulation mode -----------------------------------------------------------------
    void simulation()
    {
        // Uses a driver of its own, so the bench's instrument takes no part. Simulation is
        // switched on before the search, which then creates the hosts and channels used below.
        CTvPmUsbDrv sim;
        sim.setSimulate(true);
        sim.simulateFind(4);
        QCOMPARE(sim.acquireFetchData(2, 1), M_SUCCESS_SIMULATED);
        double d = 0, dMin = 0, dMax = 0;
        // One simulated fetch fills both units, whereas a real one leaves the other unit without a
        // reading. The two values are not conversions of each other: 0.0865 W would be about +19.4
        // dBm, not -50.865.
        sim.getPowerData(2, d, 1, 1);
        sim.getPwrLimitData(2, dMin, 1, 0, 0);
        sim.getPwrLimitData(2, dMax, 1, 1, 1);
        QCOMPARE(d, 0.0865);
        QCOMPARE(dMin, -50.865);
        QCOMPARE(dMax, 0.0865);

        // The two times lie on either side of the step between samples 249 and 250, so marker 1
        // reads the low level and marker 2 the high one. They are set before the acquisition
        // because the simulated trace computes its markers at that point too.
        sim.setSettsValue(ESI_MARK_TIME1, 4e-4, 2, 2, 0);
        sim.setSettsValue(ESI_MARK_TIME2, 6e-4, 2, 2, 0);
        QCOMPARE(sim.acquireTraceData(2, 2), M_SUCCESS_SIMULATED);
        QVector<double> t(501);
        sim.getTraceData(2, t);
        QCOMPARE(t[249], -30.743);
        QCOMPARE(t[250], -0.563);
        QVector<double> m(10);
        sim.getParamMark(2, m);
        QCOMPARE(m[0], -30.743);
        QCOMPARE(m[1], -0.563);

        // The simulated gate acquisition reports success without storing values, so the status
        // alone does not show that gate data exists; isGateParamValid() does.
        QCOMPARE(sim.acquireParamGateData(2, 2), M_SUCCESS_SIMULATED);
        QVERIFY(!sim.isGateParamValid(2));
    }
};

// Runs the tests with a QCoreApplication: qWait() and the signals have an event loop, and no
// display is needed. The moc include has to stay because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TstDriverAcq)
#include "tst_driver_acq.moc"
