// The simulator through our libvisa32: found with the driver's search expression
// from the configuration pmsim writes, opened as VXI-11 INSTR and SOCKET resources.

#include "CPmSimulator.h"
#include "TempWorkDir.h"

#include <QTest>
#include <visa.h>

// One simulator and one resource manager session serve all the tests; each test opens and closes
// its own sessions on them.
class tst_PmSimLibVisa : public QObject
{
    Q_OBJECT
private:
    CPmSimulator m_oSim;
    TempWorkDir m_oDir;
    ViSession m_uiRm = 0;

    // Returns what was received even when a later read fails; the last status goes to pStatus,
    // which is how a time-out is told from an empty answer.
    QByteArray query(ViSession s, const QByteArray& cmd, ViStatus* pStatus = nullptr)
    {
        const QByteArray msg = cmd + '\n';
        ViUInt32 n = 0;
        ViStatus st = viWrite(s, reinterpret_cast<ViConstBuf>(msg.constData()), ViUInt32(msg.size()), &n);
        QByteArray out;
        while (st >= VI_SUCCESS) {
            char buf[4096];
            st = viRead(s, reinterpret_cast<ViPBuf>(buf), sizeof buf, &n);
            if (st < VI_SUCCESS)
                break;
            out.append(buf, int(n));
            // VI_SUCCESS_MAX_CNT means the buffer was filled before the message ended, so reading
            // goes on; another success status ends the message.
            if (st != VI_SUCCESS_MAX_CNT)
                break;
        }
        if (pStatus)
            *pStatus = st;
        return out;
    }

    // Reads a definite-length block by its counts, the way the driver does.
    QByteArray readBlock(ViSession s)
    {
        // One viRead may deliver fewer bytes than asked for, so it is repeated at the current
        // offset until n bytes are there; an error gives an empty array.
        auto readN = [&](int n) {
            QByteArray b(n, '\0');
            ViUInt32 got = 0;
            int have = 0;
            while (have < n) {
                if (viRead(s, reinterpret_cast<ViPBuf>(b.data() + have), ViUInt32(n - have), &got) <
                    VI_SUCCESS)
                    return QByteArray();
                have += int(got);
            }
            return b;
        };
        const QByteArray head = readN(2);
        if (head.size() != 2 || head.at(0) != '#')
            return head;
        // For "#4" this reads the four digits "2004", then 2004 bytes and the closing line feed
        // are read: 2 + 4 + 2005 = 2011 in all.
        const QByteArray digits = readN(head.at(1) - '0');
        return head + digits + readN(digits.toInt() + 1);
    }

private slots:
    void initTestCase()
    {
        m_oSim.setAnyFreePorts(true);
        m_oSim.setDeterministic(true);
        QString err;
        QVERIFY2(m_oSim.start(&err), qPrintable(err));
        const QString conf = m_oDir.filePath(QStringLiteral("visa.ini"));
        QVERIFY2(m_oSim.writeVisaConf(conf, &err), qPrintable(err));
        // The variable is set before the first library call, so the library can find this
        // configuration when the resource manager is opened.
        qputenv("VANTREL_VISA_CONF", conf.toLocal8Bit());
        QCOMPARE(viOpenDefaultRM(&m_uiRm), ViStatus(VI_SUCCESS));
    }
    void cleanupTestCase()
    {
        // The session is still 0 when the setup failed before opening it.
        if (m_uiRm)
            viClose(m_uiRm);
        m_oSim.stop();
    }

    void findWithDriverExpression()
    {
        ViFindList list = 0;
        ViUInt32 count = 0;
        ViChar desc[VI_FIND_BUFLEN] = {};
        QCOMPARE(viFindRsrc(m_uiRm, "TCPIP[0-9]*::?*INSTR", &list, &count, desc), ViStatus(VI_SUCCESS));
        QStringList found{QString::fromLatin1(desc)};
        // viFindRsrc has already put the first match in desc, so only count - 1 further ones are
        // fetched.
        for (ViUInt32 i = 1; i < count; ++i) {
            QCOMPARE(viFindNext(list, desc), ViStatus(VI_SUCCESS));
            found << QString::fromLatin1(desc);
        }
        viClose(list);
        QStringList expected;
        for (const QString& n : m_oSim.instrumentNames())
            expected << m_oSim.endpoint(n).instrResource();
        // Compares the order as well: resources must be found in the order in which the simulator
        // lists its instruments.
        QCOMPARE(found, expected);
    }

    void openAndTalk_data()
    {
        QTest::addColumn<QString>("resource");
        // The ports are chosen when the simulator starts; Qt Test calls this after initTestCase(),
        // so the endpoint is already known.
        const SPmSimEndpoint ep = m_oSim.endpoint(QStringLiteral("peak1"));
        QTest::newRow("VXI-11") << ep.instrResource();
        QTest::newRow("SOCKET") << ep.socketResource();
        QTest::newRow("alias") << QStringLiteral("peak1");
    }
    void openAndTalk()
    {
        QFETCH(QString, resource);
        ViSession s = 0;
        QCOMPARE(viOpen(m_uiRm, resource.toLatin1().constData(), VI_NULL, 5000, &s), ViStatus(VI_SUCCESS));
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
        // A TCP stream has no end-of-message mark, so a socket session ends its reads at the line
        // feed (10). VXI-11 sends END with the last byte and needs no such setting.
        if (resource.endsWith(QLatin1String("SOCKET"))) {
            viSetAttribute(s, VI_ATTR_TERMCHAR, 10);
            viSetAttribute(s, VI_ATTR_TERMCHAR_EN, VI_TRUE);
        }
        QCOMPARE(query(s, "*IDN?"), QByteArray("Tarvek Technology,R314Q,ZKPR014001,2.3.1\n"));
        // Two queries in one message are answered in one line, joined by a semicolon.
        QCOMPARE(query(s, ":SENS1:FREQ?;:SENS1:DET:FUNC?;"), QByteArray("1000000000;AVER\n"));
        // Trace data is binary and may contain the byte 10, so the block is read by its counts
        // with the termination character off.
        viSetAttribute(s, VI_ATTR_TERMCHAR_EN, VI_FALSE);
        ViUInt32 n = 0;
        QCOMPARE(viWrite(s, reinterpret_cast<ViConstBuf>("TRAC1?\n"), 7, &n), ViStatus(VI_SUCCESS));
        const QByteArray trace = readBlock(s);
        QVERIFY(trace.startsWith("#42004"));
        QCOMPARE(trace.size(), 2011);
        viSetAttribute(s, VI_ATTR_TERMCHAR_EN,
                       resource.endsWith(QLatin1String("SOCKET")) ? VI_TRUE : VI_FALSE);
        // The reply is ignored: the unknown header is there to put an error in the queue. That
        // sets bit 2 (0x04) of the status byte, and SYST:ERR? then fetches the error.
        query(s, "BOGUS");
        ViUInt16 stb = 0;
        QCOMPARE(viReadSTB(s, &stb), ViStatus(VI_SUCCESS));
        QCOMPARE(stb & 0x04, 0x04);
        QCOMPARE(query(s, "SYST:ERR?"), QByteArray("-113,\"Undefined header\"\n"));
        // A silent instrument gives the client a time-out, not a hang.
        SPmSimMisbehaviour mis;
        mis.bNoReply = true;
        m_oSim.setMisbehaviour(QStringLiteral("peak1"), mis);
        // Shortened from 3000 ms, since the query below is meant to wait until the time-out.
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 300);
        ViStatus st = VI_SUCCESS;
        query(s, "*IDN?", &st);
        QCOMPARE(st, ViStatus(VI_ERROR_TMO));
        // The next row talks to the same instrument and needs its replies again.
        m_oSim.clearMisbehaviour(QStringLiteral("peak1"));
        viClose(s);
    }
};

QTEST_GUILESS_MAIN(tst_PmSimLibVisa)
#include "tst_pmsim_libvisa.moc"
