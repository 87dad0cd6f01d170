// libvisa32 against the simulated power meters (an independently written
// SOCKET and VXI-11 peer): find them from the configuration the simulator
// writes, open them over SOCKET and VXI-11 (portmapper and core port), identify.
#include "CPmSimFixture.h"
#include "CVisaTestSession.h"

#include <QtTest>

#include <memory>

// Looks up simulated power meters by search expression and takes each one found through open,
// identify and close. The data row's flag goes into the fixture before it starts, so the
// configuration is settled when the resource manager opens. Each description a search returns is
// passed unchanged to a session of its own, which ends before the next one is opened.
class TstVisaPmsim : public QObject
{
    Q_OBJECT

private slots:
    void identifyEveryInstrument_data();
    void identifyEveryInstrument();
};

void TstVisaPmsim::identifyEveryInstrument_data()
{
    QTest::addColumn<bool>("corePorts");
    QTest::newRow("through the portmapper") << false;
    QTest::newRow("configured core ports") << true;
}

void TstVisaPmsim::identifyEveryInstrument()
{
    QFETCH(bool, corePorts);
    CPmSimFixture fix;
    fix.setCorePortsInConf(corePorts);
    QVERIFY2(fix.start(), qPrintable(fix.errorString()));

    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), VI_SUCCESS);
    for (const char* expr : {"TCPIP[0-9]*::?*INSTR", "TCPIP?*SOCKET"}) {
        ViFindList list = 0;
        ViUInt32 count = 0;
        char desc[VI_FIND_BUFLEN];
        QCOMPARE(viFindRsrc(rm, expr, &list, &count, desc), VI_SUCCESS);
        QVERIFY(count >= 1);
        for (ViUInt32 i = 0; i < count; ++i) {
            // viFindRsrc has already delivered the first description, so viFindNext is called
            // count - 1 times.
            if (i > 0)
                QCOMPARE(viFindNext(list, desc), VI_SUCCESS);
            CVisaTestSession s(desc, 3000);
            QCOMPARE(s.openStatus(), VI_SUCCESS);
            if (QByteArray(desc).endsWith("SOCKET"))
                s.useLineFeed(true);
            ViStatus st = VI_SUCCESS;
            const QByteArray idn = s.query("*IDN?", &st);
            QVERIFY2(st >= 0, desc);
            // Three commas separate four fields, and the line feed must still be in the data.
            QVERIFY2(idn.count(',') == 3 && idn.endsWith('\n'), idn.constData());
            QCOMPARE(s.close(), VI_SUCCESS);
        }
        viClose(list);
    }
    viClose(rm);
}

QTEST_GUILESS_MAIN(TstVisaPmsim)
#include "tst_visa_pmsim.moc"
