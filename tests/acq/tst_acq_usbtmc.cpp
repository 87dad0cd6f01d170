// The program's acquisition over USB: pmsim's instruments served as USBTMC
// devices (pseudo-terminals with sysfs entries), found by the driver's USB
// search through libvisa32, read by the acquisition worker (readouts and a
// trace block), serial-polled, and one pulled out while the others go on.

#include "AcqTestSupport.h"
#include "TvGlobalTypes.h"
#include "visa.h"

#include <QtTest>

#include <memory>

class TstAcqUsbtmc : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchFindsUsbInstruments();
    void measuresOverUsb();
    void pulledOutInstrumentRemovedOnce();

private:
    std::unique_ptr<CAcqSimBench> m_pBench;
};

void TstAcqUsbtmc::init()
{
    m_pBench = std::make_unique<CAcqSimBench>();
    m_pBench->m_oFix.setUsbtmc(true);
    QVERIFY(m_pBench->start());
}

void TstAcqUsbtmc::cleanup()
{
    m_pBench.reset();
}

void TstAcqUsbtmc::searchFindsUsbInstruments()
{
    CTvPmCore& core = *m_pBench->m_pCore;
    QCOMPARE(core.m_mapPmInfo.size(), 3);
    const QStringList names = m_pBench->sim().instrumentNames();
    const int types[] = {EPHT_R314, EPHT_R313, EPHT_R304};
    for (int i = 0; i < names.size(); ++i) {
        const int iHost = m_pBench->hostOf(names.at(i));
        QCOMPARE(iHost, i);
        QCOMPARE(core.m_mapPmInfo.value(iHost).iRemoteWay, int(ERW_USB));
        QCOMPARE(core.getPmHostType(iHost), types[i]);
        QVERIFY(core.checkPmIsConn(iHost));
    }
    QCOMPARE(core.getChanList(0).size(), 3);
}

void TstAcqUsbtmc::measuresOverUsb()
{
    CAcqSimBench& b = *m_pBench;
    const int iPeak = b.hostOf("peak1");
    const int iAvg = b.hostOf("avg1");
    b.setChanModes(0, 1, 1); // normal mode, continuous trigger: the trace is fetched
    b.addView(0, EPVT_POWER, iAvg, 0);
    b.addView(1, EPVT_TRACE, 0);
    b.startWorker();
    b.pass(-1);
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());
    QCOMPARE(b.sim().commandLog("avg1").value(1).strTransport, QStringLiteral("USBTMC"));
    double dValue = M_NO_VALUE;
    b.m_pCore->getPowerData(iAvg, dValue, 0, 0);
    QCOMPARE(dValue, b.sim().execute("avg1", "FETC1?").trimmed().toDouble());
    QVERIFY(b.m_pCore->isTraceDataValid(0));
    QCOMPARE(b.sim().commands("peak1"), QStringList{"TRAC1?"});

    // A serial poll reaches the instrument: an error in its queue shows in the status byte.
    QCOMPARE(b.m_pCore->queryPmSTB(iPeak), 0);
    QVERIFY(b.sim().pushError("peak1", -222, QStringLiteral("Data out of range")));
    QCOMPARE(b.m_pCore->queryPmSTB(iPeak), 0x04);
}

void TstAcqUsbtmc::pulledOutInstrumentRemovedOnce()
{
    CAcqSimBench& b = *m_pBench;
    const int iPeak = b.hostOf("peak1");
    const int iAvg = b.hostOf("avg1");
    b.addView(0, EPVT_POWER, iAvg, 0);
    b.addView(1, EPVT_POWER, iPeak, 0);
    b.startWorker();
    b.pass(-1);
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());

    QVERIFY(b.sim().unplugUsb("avg1"));
    b.sim().clearCommandLog();
    for (int i = 0; i < 3; ++i)
        b.pass(-1);
    QCOMPARE(b.m_oRec.m_listRemoved, QList<int>{iAvg});
    QVERIFY(!b.m_pCore->checkPmIsConn(iAvg));
    QVERIFY(b.m_pCore->checkPmIsConn(iPeak));
    QCOMPARE(b.sim().commands("peak1").count("FETC1?"), 3);
    QVERIFY(b.sim().commands("avg1").isEmpty());
}

QTEST_MAIN(TstAcqUsbtmc)
#include "tst_acq_usbtmc.moc"
