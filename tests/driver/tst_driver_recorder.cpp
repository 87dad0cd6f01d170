// SCPI recorder under two threads: the window's thread marks and sends the
// user's commands while the acquisition worker aborts another instrument
// after a time-out (CTvPmCore::abortHost sends "ABOR%d" through the same
// recorded send). Only the user's commands are recorded, each once, in order;
// in the TSan run any unguarded access of the recorder is reported.

#include "CDrvTestBench.h"
#include "CTvPmUsbDrv.h"
#include "TvPmScpiCommands.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

using Chans = QList<QPair<int, int>>;

} // namespace

class TstDriverRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<M_INT32>("M_INT32");
        qRegisterMetaType<M_UINT32>("M_UINT32");
    }

    void workerAbortsWhileUserCommandsAreRecorded()
    {
        CDrvTestBench bench;
        QVERIFY(bench.isReady());
        CTvPmUsbDrv drv;
        const int iHost = bench.addHost(drv, EPHT_R312, Chans{{1, EPCT_R312}}, 0);
        const int iOther = bench.addHost(drv, EPHT_R312, Chans{{1, EPCT_R312}}, 4);
        QVERIFY(iHost >= 0 && iOther >= 0);
        const int iUserChan = 0;
        const int iWorkerChan = 4;
        QSignalSpy spy(&drv, &CTvPmUsbDrv::signal_recordCommand);
        drv.setScpiRecordState(ESRS_RECORD);

        std::atomic<bool> bStop{false};
        std::atomic<int> iAborts{0};
        std::unique_ptr<QThread> pWorker(QThread::create([&] {
            while (!bStop.load()) {
                if (drv.sendChanCmd(iWorkerChan, TvPmScpi::ABORT) >= 0)
                    ++iAborts;
            }
        }));
        pWorker->start();

        constexpr int kCommands = 300;
        QStringList listWanted;
        for (int i = 0; i < kCommands; ++i) {
            drv.setScpiRecordState(ESRS_ARM);
            QVERIFY(drv.sendChanCmd(iUserChan, "SENS%d:AVER:COUN", i + 1) >= 0);
            listWanted << QStringLiteral("SENS:AVER:COUN %1").arg(i + 1);
        }
        bStop = true;
        QVERIFY(pWorker->wait(30000));
        QVERIFY2(iAborts.load() > 0, "the worker's aborts never went out");

        const QStringList listGot = drv.getScpiList();
        QVERIFY2(!listGot.contains(QStringLiteral("ABOR")), "the worker's abort took the user's mark");
        QCOMPARE(listGot, listWanted);
        QCOMPARE(spy.count(), kCommands);
    }
};

QTEST_GUILESS_MAIN(TstDriverRecorder)
#include "tst_driver_recorder.moc"
