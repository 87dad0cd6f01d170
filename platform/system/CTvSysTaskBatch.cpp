#include "CTvSysTaskBatch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// What the caller and its threads share.
struct SBatch
{
    int iCount = 0;
    qint64 iLastStartMs = 0; // the latest start from which a task still ends by the deadline
    QElapsedTimer oClock;
    const std::function<void(int)>* pTask = nullptr;
    std::atomic<int> iNext{0};
    std::atomic<int> iStarted{0};
    std::atomic<int> iThreadsLeft{0};
};

void runTasks(SBatch* pBatch)
{
    for (;;) {
        if (pBatch->oClock.elapsed() > pBatch->iLastStartMs)
            break;
        const int i = pBatch->iNext++;
        if (i >= pBatch->iCount)
            break;
        ++pBatch->iStarted;
        (*pBatch->pTask)(i);
    }
    --pBatch->iThreadsLeft;
}
} // namespace

int CTvSysTaskBatch::run(int iCount, const std::function<void(int)>& fnTask, const SLimits& limits)
{
    const int iThreads = qMin(iCount, qMax(1, limits.iParallel));
    if (iThreads <= 0)
        return 0;
    SBatch oBatch;
    oBatch.iCount = iCount;
    oBatch.iLastStartMs = limits.iDeadlineMs - limits.iTaskBoundMs;
    oBatch.pTask = &fnTask;
    oBatch.iThreadsLeft = iThreads;
    oBatch.oClock.start();
    std::vector<std::thread> vecThreads;
    for (int i = 0; i < iThreads; ++i)
        vecThreads.emplace_back(runTasks, &oBatch);

    // Events go on meanwhile: the window repaints and its timers run.
    QEventLoop oLoop;
    QTimer oPoll;
    QObject::connect(&oPoll, &QTimer::timeout, &oLoop, [&oLoop, &oBatch] {
        if (oBatch.iThreadsLeft == 0)
            oLoop.quit();
    });
    oPoll.start(10);
    oLoop.exec(QEventLoop::ExcludeUserInputEvents);
    for (std::thread& t : vecThreads)
        t.join();
    // Tasks are taken in order: the ones started are the first ones.
    return oBatch.iStarted;
}
