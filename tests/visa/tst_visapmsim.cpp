// libvisa32 against the simulated power meters (an independently written
// SOCKET and VXI-11 peer): find them from the configuration the simulator
// writes, open them over SOCKET and VXI-11 (portmapper and core port), identify.
#include "CPmSimulator.h"
#include "TvVisaTestEnv.h"
#include "visa.h"

#include <QtTest>

#include <memory>

namespace {

// Sends one command and does a single read of up to 512 bytes. If the write fails, its status is
// passed out with an empty result and no read is tried.
QByteArray query(ViSession vi, const QByteArray& cmd, ViStatus* status)
{
    ViUInt32 n = 0;
    *status =
        viWrite(vi, reinterpret_cast<ViConstBuf>(cmd.constData()), static_cast<ViUInt32>(cmd.size()), &n);
    // VISA errors are negative; positive values are successful completions, such as a read ended
    // by the termination character.
    if (*status < 0)
        return QByteArray();
    char buf[512];
    *status = viRead(vi, reinterpret_cast<ViPBuf>(buf), sizeof buf, &n);
    return QByteArray(buf, static_cast<int>(n));
}

} // namespace

class TstVisaPmSim : public QObject
{
    Q_OBJECT

private slots:
    void identifyEveryInstrument_data();
    void identifyEveryInstrument();
};

void TstVisaPmSim::identifyEveryInstrument_data()
{
    QTest::addColumn<bool>("corePorts");
    // The flag only changes what writeVisaConf puts in the file; the simulator is set up alike for
    // both rows.
    QTest::newRow("through the portmapper") << false;
    QTest::newRow("configured core ports") << true;
}

void TstVisaPmSim::identifyEveryInstrument()
{
    QFETCH(bool, corePorts);
    TvVisaTestConf conf{QByteArray()};
    CPmSimulator sim;
    sim.loadDefaultScenario();
    sim.setAnyFreePorts(true);
    sim.setPortmapperPort(0);
    sim.setDeterministic(true);
    QString err;
    QVERIFY2(sim.start(&err), qPrintable(err));
    const QString confPath = conf.dirPath() + "/visa.ini";
    // The ports are chosen while starting, so the file is written after start() and before the
    // resource manager opens.
    QVERIFY2(sim.writeVisaConf(confPath, &err, corePorts), qPrintable(err));

    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    for (const char* expr : {"TCPIP[0-9]*::?*INSTR", "TCPIP?*SOCKET"}) {
        ViFindList list = 0;
        ViUInt32 count = 0;
        char desc[VI_FIND_BUFLEN];
        QCOMPARE(viFindRsrc(rm, expr, &list, &count, desc), VI_SUCCESS);
        QVERIFY(count >= 1);
        for (ViUInt32 i = 0; i < count; ++i) {
            // viFindRsrc has already delivered the first match, so a count of 3 needs two calls
            // here.
            if (i > 0)
                QCOMPARE(viFindNext(list, desc), VI_SUCCESS);
            ViSession vi = 0;
            QCOMPARE(viOpen(rm, desc, VI_NULL, 2000, &vi), VI_SUCCESS);
            viSetAttribute(vi, VI_ATTR_TMO_VALUE, 3000);
            // A raw socket has no end-of-message mark, so the read must stop at the line feed.
            // Without this it would wait for 512 bytes until the 3000 ms run out.
            if (QByteArray(desc).endsWith("SOCKET")) {
                viSetAttribute(vi, VI_ATTR_TERMCHAR, '\n');
                viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
            }
            ViStatus st = VI_SUCCESS;
            const QByteArray idn = query(vi, "*IDN?\n", &st);
            // Not compared with VI_SUCCESS, since a socket read ended by the line feed reports a
            // different success code.
            QVERIFY2(st >= 0, desc);
            // An identification has four fields, hence three commas, and the line feed shows it
            // arrived to its end.
            QVERIFY2(idn.count(',') == 3 && idn.endsWith('\n'), idn.constData());
            QCOMPARE(viClose(vi), VI_SUCCESS);
        }
        viClose(list);
    }
    viClose(rm);
    sim.stop();
}

QTEST_GUILESS_MAIN(TstVisaPmSim)
#include "tst_visapmsim.moc"
