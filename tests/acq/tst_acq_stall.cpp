// The acquisition worker with the three instruments of a pmsim process that
// hangs (SIGSTOP) past the time-out and then runs on (SIGCONT), over VXI-11
// and over raw sockets: while it hangs no reading is taken, so the readouts
// hold no number and their lamps pause; once it runs again, every reading of
// the instruments still connected is their true value, as before the hang.

#include "AcqTestSupport.h"
#include "CPmSimProcess.h"
#include "TvGlobalTypes.h"
#include "TvSysServices.h"

#include <QtTest>

#include <atomic>

namespace {

// Stands in for the system ping, which the worker asks first about an
// instrument that timed out: the hang ends while the worker examines it.
class CResumingPing : public ITvSysPing
{
public:
    explicit CResumingPing(CPmSimProcess* pSim) : m_pSim(pSim) { TvSys::setPing(this); }
    ~CResumingPing() override { TvSys::setPing(nullptr); }
    CResumingPing(const CResumingPing&) = delete;
    CResumingPing& operator=(const CResumingPing&) = delete;

    bool ping(const QString&, int, int) override
    {
        ++m_iPings;
        if (m_pSim->isFrozen())
            m_pSim->resume();
        return true;
    }

    CPmSimProcess* m_pSim;
    std::atomic<int> m_iPings{0};
};

double storedValue(CTvPmCore* pCore, int iHost)
{
    double dValue = M_NO_VALUE;
    pCore->getPowerData(iHost, dValue, 0, pCore->getSettsValue_INT(ESI_MEAS_UNIT, iHost, -2, 0));
    return dValue;
}

} // namespace

class TstAcqStall : public QObject
{
    Q_OBJECT

private slots:
    void hangPastTimeout_data();
    void hangPastTimeout();
};

void TstAcqStall::hangPastTimeout_data()
{
    QTest::addColumn<QString>("rsrcClass");
    QTest::newRow("VXI-11") << QStringLiteral("INSTR");
    QTest::newRow("raw socket") << QStringLiteral("SOCKET");
}

void TstAcqStall::hangPastTimeout()
{
    QFETCH(QString, rsrcClass);
    CPmSimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    CAcqSimBench b;
    QVERIFY(b.startOn(sim.resources(rsrcClass)));
    const QList<int> hosts = b.m_pCore->m_mapPmInfo.keys();
    QCOMPARE(hosts.size(), 3);
    QList<CAcqTestView*> views;
    for (int i = 0; i < hosts.size(); ++i)
        views << b.addView(i, EPVT_POWER, hosts.at(i), 0);
    b.startWorker();

    // The instruments' true values (pmsim without noise answers alike each time).
    b.pass(-1);
    QList<double> truth;
    for (int i = 0; i < hosts.size(); ++i) {
        truth << storedValue(b.m_pCore, hosts.at(i));
        QVERIFY2(truth.last() < M_NO_VALUE_LIMIT, qPrintable(QString::number(hosts.at(i))));
        QVERIFY(views.at(i)->m_bAcquiring);
    }

    CResumingPing ping(&sim);
    QVERIFY(sim.freeze());
    b.pass(-1);
    // The pass outlived the time-out; the hang ended during the examination.
    QVERIFY(ping.m_iPings > 0);
    QVERIFY(!sim.isFrozen());
    for (int i = 0; i < hosts.size(); ++i) {
        // No reading was taken: no number stands for it, the lamp paused once.
        QCOMPARE(storedValue(b.m_pCore, hosts.at(i)), M_NO_VALUE);
        QVERIFY(!views.at(i)->m_bAcquiring);
        QCOMPARE(views.at(i)->m_iPauses, 1);
    }
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());

    for (int iPass = 0; iPass < 5; ++iPass) {
        b.pass(-1);
        for (int i = 0; i < hosts.size(); ++i) {
            QVERIFY(b.m_pCore->checkPmIsConn(hosts.at(i)));
            QCOMPARE(storedValue(b.m_pCore, hosts.at(i)), truth.at(i));
            QVERIFY(views.at(i)->m_bAcquiring);
        }
    }
    QVERIFY(b.m_oRec.m_listRemoved.isEmpty());
}

QTEST_MAIN(TstAcqStall)
#include "tst_acq_stall.moc"
