// The window's way to the data mutex against a worker that takes it back to
// back: a change kept behind a pass is made within a short while, whether
// the passes are long or follow one another with hardly a gap, as long as
// the worker gives way before each pass.

#include "CTvPmDataGate.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// Generous: the kept change is made within a retry or two of a pass's end;
// without giving way it waits for as long as the passes follow one another.
constexpr qint64 kLongestWaitMs = 1500;
constexpr int kPassesFor = 5000;
} // namespace

class TstCoreDatagate : public QObject
{
    Q_OBJECT
private slots:
    void keptChangeIsMadeBetweenPasses_data();
    void keptChangeIsMadeBetweenPasses();
};

void TstCoreDatagate::keptChangeIsMadeBetweenPasses_data()
{
    QTest::addColumn<int>("passMs");
    QTest::newRow("short passes back to back") << 20;
    QTest::newRow("passes as long as the retry") << CTvPmDataGate::RETRY_MS;
    QTest::newRow("passes longer than the window's wait") << 3 * CTvPmDataGate::WAIT_MS;
}

void TstCoreDatagate::keptChangeIsMadeBetweenPasses()
{
    QFETCH(int, passMs);
    QMutex oMutex(QMutex::Recursive);
    CTvPmDataGate gate;
    gate.setMutex(&oMutex);

    // A worker whose passes follow one another: between two, only the gap of
    // unlocking and locking again.
    std::atomic<bool> bStop{false};
    std::atomic<bool> bInPass{false};
    std::unique_ptr<QThread> pWorker(QThread::create([&] {
        QElapsedTimer oClock;
        oClock.start();
        while (!bStop && oClock.elapsed() < kPassesFor) {
            gate.giveWay();
            QMutexLocker lock(&oMutex);
            bInPass = true;
            QThread::msleep(static_cast<unsigned long>(passMs));
            bInPass = false;
        }
    }));
    pWorker->start();
    QTRY_VERIFY(bInPass);

    bool bDone = false;
    bool bOutsidePass = false;
    QElapsedTimer oClock;
    oClock.start();
    gate.runLocked(this, [&] {
        bOutsidePass = !bInPass;
        bDone = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(bDone, kPassesFor);
    const qint64 iWaitedMs = oClock.elapsed();
    bStop = true;
    pWorker->wait();
    QVERIFY2(iWaitedMs < kLongestWaitMs, qPrintable(QStringLiteral("kept for %1 ms").arg(iWaitedMs)));
    QVERIFY(bOutsidePass);
    QCOMPARE(gate.pendingCount(), 0);
}

QTEST_MAIN(TstCoreDatagate)
#include "tst_core_datagate.moc"
