// The window's way to the data mutex against a worker that takes it back to
// back: a change kept behind a pass is made within a short while, and the
// display step shows between passes, whether the passes are long or follow
// one another with hardly a gap, as long as the worker gives way before
// each pass.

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

// A gate and a worker whose passes follow one another: between two, only the
// gap of unlocking and locking again (and the way it gives).
struct CBackToBackPasses
{
    QMutex oMutex{QMutex::Recursive};
    CTvPmDataGate gate;
    std::atomic<bool> bStop{false};
    std::atomic<bool> bInPass{false};
    std::unique_ptr<QThread> pWorker;

    explicit CBackToBackPasses(int iPassMs)
    {
        gate.setMutex(&oMutex);
        pWorker.reset(QThread::create([this, iPassMs] {
            QElapsedTimer oClock;
            oClock.start();
            while (!bStop && oClock.elapsed() < kPassesFor) {
                gate.giveWay();
                QMutexLocker lock(&oMutex);
                bInPass = true;
                QThread::msleep(static_cast<unsigned long>(iPassMs));
                bInPass = false;
            }
        }));
        pWorker->start();
    }
    ~CBackToBackPasses() { stop(); }
    void stop()
    {
        bStop = true;
        pWorker->wait();
    }
};
} // namespace

class TstCoreDatagate : public QObject
{
    Q_OBJECT
private slots:
    void keptChangeIsMadeBetweenPasses_data();
    void keptChangeIsMadeBetweenPasses();
    void displayStepShowsBetweenPasses_data();
    void displayStepShowsBetweenPasses();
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
    CBackToBackPasses passes(passMs);
    CTvPmDataGate& gate = passes.gate;
    QTRY_VERIFY(passes.bInPass);

    bool bDone = false;
    bool bOutsidePass = false;
    QElapsedTimer oClock;
    oClock.start();
    gate.runLocked(this, [&] {
        bOutsidePass = !passes.bInPass;
        bDone = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(bDone, kPassesFor);
    const qint64 iWaitedMs = oClock.elapsed();
    passes.stop();
    QVERIFY2(iWaitedMs < kLongestWaitMs, qPrintable(QStringLiteral("kept for %1 ms").arg(iWaitedMs)));
    QVERIFY(bOutsidePass);
    QCOMPARE(gate.pendingCount(), 0);
}

void TstCoreDatagate::displayStepShowsBetweenPasses_data()
{
    QTest::addColumn<int>("passMs");
    QTest::newRow("passes longer than the step's wait") << 60;
    QTest::newRow("passes longer than two ticks") << 120;
}

void TstCoreDatagate::displayStepShowsBetweenPasses()
{
    QFETCH(int, passMs);
    CBackToBackPasses passes(passMs);
    CTvPmDataGate& gate = passes.gate;
    QTRY_VERIFY(passes.bInPass);

    // The main window's display step: every other 50 ms tick, a 40 ms wait.
    int iSteps = 0;
    int iShown = 0;
    QTimer oTick;
    oTick.setInterval(100);
    connect(&oTick, &QTimer::timeout, this, [&] {
        ++iSteps;
        if (gate.tryDisplayLock(40)) {
            ++iShown;
            passes.oMutex.unlock();
        }
    });
    oTick.start();
    QTRY_VERIFY_WITH_TIMEOUT(iSteps >= 20, kPassesFor);
    oTick.stop();
    gate.displayStopped();
    passes.stop();
    // Every step that missed has the next one find the mutex free.
    QVERIFY2(iShown >= iSteps / 3, qPrintable(QStringLiteral("%1 of %2 steps shown").arg(iShown).arg(iSteps)));
}

QTEST_MAIN(TstCoreDatagate)
#include "tst_core_datagate.moc"
