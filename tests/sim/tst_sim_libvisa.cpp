// The simulator through our libvisa32: found with the driver's search expression
// from the configuration pmsim writes, opened as VXI-11 INSTR and SOCKET resources.

#include "CPmSimFixture.h"
#include "CVisaTestSession.h"

#include <QTest>
#include <visa.h>

// Starts one simulator, opens a VISA resource manager on it, then checks discovery and message
// exchange through the VISA API. The test functions share both: the simulator starts before the
// manager is opened, and the manager is closed before the simulator stops. The openAndTalk() rows
// all end up at peak1, so each row reads out the error it causes and lifts the silence it imposes
// before the next one begins.
class TstSimLibvisa : public QObject
{
    Q_OBJECT
private:
    CPmSimFixture m_oFix;
    // Refers to an object owned by m_oFix, so it must stay declared after it: members are
    // initialised in declaration order.
    CPmSimulator& m_oSim = m_oFix.sim();
    ViSession m_uiRm = 0;

private slots:
    void initTestCase()
    {
        // Through the portmapper, as the configuration pmsim writes by default.
        m_oFix.setCorePortsInConf(false);
        QVERIFY2(m_oFix.start(), qPrintable(m_oFix.errorString()));
        QCOMPARE(viOpenDefaultRM(&m_uiRm), ViStatus(VI_SUCCESS));
    }
    void cleanupTestCase()
    {
        // QtTest runs this even when initTestCase() failed, in which case the handle may still be
        // 0.
        if (m_uiRm)
            viClose(m_uiRm);
        m_oFix.stop();
    }

    void findWithDriverExpression()
    {
        ViFindList list = 0;
        ViUInt32 count = 0;
        ViChar desc[VI_FIND_BUFLEN] = {};
        // In VISA expressions "?*" matches any run of characters, so board number and address are
        // free but the ending must be INSTR, which leaves SOCKET resources out. The call itself
        // delivers the first match, hence the loop for the others starts at 1.
        QCOMPARE(viFindRsrc(m_uiRm, "TCPIP[0-9]*::?*INSTR", &list, &count, desc), ViStatus(VI_SUCCESS));
        QStringList found{QString::fromLatin1(desc)};
        for (ViUInt32 i = 1; i < count; ++i) {
            QCOMPARE(viFindNext(list, desc), ViStatus(VI_SUCCESS));
            found << QString::fromLatin1(desc);
        }
        viClose(list);
        QStringList expected;
        for (const QString& n : m_oSim.instrumentNames())
            expected << m_oSim.endpoint(n).instrResource();
        QCOMPARE(found, expected);
    }

    void openAndTalk_data()
    {
        QTest::addColumn<QString>("resource");
        const SPmSimEndpoint ep = m_oSim.endpoint(QStringLiteral("peak1"));
        QTest::newRow("VXI-11") << ep.instrResource();
        QTest::newRow("SOCKET") << ep.socketResource();
        QTest::newRow("alias") << QStringLiteral("peak1");
    }
    void openAndTalk()
    {
        QFETCH(QString, resource);
        CVisaTestSession s(resource.toLatin1(), 3000, 5000);
        QCOMPARE(s.openStatus(), ViStatus(VI_SUCCESS));
        if (resource.endsWith(QLatin1String("SOCKET")))
            s.useLineFeed(true);
        QCOMPARE(s.query("*IDN?"), QByteArray("Tarvek Technology,R314Q,ZKPR014001,2.3.1\n"));
        QCOMPARE(s.query(":SENS1:FREQ?;:SENS1:DET:FUNC?;"), QByteArray("1000000000;AVER\n"));
        // Trace data is binary and may contain the byte 0x0A, which would end the read early while
        // the termination character is enabled.
        s.setAttribute(VI_ATTR_TERMCHAR_EN, VI_FALSE);
        QCOMPARE(s.write("TRAC1?\n"), ViStatus(VI_SUCCESS));
        const QByteArray trace = s.readBlock();
        QVERIFY(trace.startsWith("#42004"));
        // 6 header characters "#42004", 2004 data bytes and the closing line feed make 2011.
        QCOMPARE(trace.size(), 2011);
        s.setAttribute(VI_ATTR_TERMCHAR_EN, resource.endsWith(QLatin1String("SOCKET")) ? VI_TRUE : VI_FALSE);
        s.query("BOGUS");
        ViUInt16 stb = 0;
        QCOMPARE(viReadSTB(s.vi(), &stb), ViStatus(VI_SUCCESS));
        QCOMPARE(stb & 0x04, 0x04);
        QCOMPARE(s.query("SYST:ERR?"), QByteArray("-113,\"Undefined header\"\n"));
        // A silent instrument gives the client a time-out, not a hang.
        SPmSimMisbehaviour mis;
        mis.bNoReply = true;
        m_oSim.setMisbehaviour(QStringLiteral("peak1"), mis);
        // Shortens the wait, because the next query is meant to run into the time-out.
        s.setAttribute(VI_ATTR_TMO_VALUE, 300);
        ViStatus st = VI_SUCCESS;
        s.query("*IDN?", &st);
        QCOMPARE(st, ViStatus(VI_ERROR_TMO));
        m_oSim.clearMisbehaviour(QStringLiteral("peak1"));
    }
};

QTEST_GUILESS_MAIN(TstSimLibvisa)
#include "tst_sim_libvisa.moc"
