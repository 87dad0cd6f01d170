#include "CTvSysPingBatch.h"

#include "CTvSysPing.h"
#include "TvSysServices.h"
#include "VtSystemLog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// What the caller and its ping threads share.
struct SBatch
{
    QStringList listTodo;
    int iCount = 1;
    int iWaitSec = 2;
    qint64 iLastStartMs = 0; // the latest start from which a ping still ends by the deadline
    QElapsedTimer oClock;
    ITvSysPing* pPing = nullptr;
    std::atomic<int> iNext{0};
    std::atomic<int> iThreadsLeft{0};
    QMutex oMutex;
    QSet<QString> setReachable;
};

void runPings(SBatch* pBatch)
{
    for (;;) {
        if (pBatch->oClock.elapsed() > pBatch->iLastStartMs)
            break;
        const int i = pBatch->iNext++;
        if (i >= pBatch->listTodo.size())
            break;
        const QString& strAddr = pBatch->listTodo.at(i);
        if (pBatch->pPing->ping(strAddr, pBatch->iCount, pBatch->iWaitSec)) {
            QMutexLocker lock(&pBatch->oMutex);
            pBatch->setReachable.insert(strAddr);
        }
    }
    --pBatch->iThreadsLeft;
}
} // namespace

QStringList CTvSysPingBatch::reachable(const QStringList& listAddresses, const SLimits& limits)
{
    SBatch oBatch;
    oBatch.iCount = limits.iCount;
    oBatch.iWaitSec = limits.iWaitSec;
    oBatch.pPing = &TvSys::ping();
    oBatch.iLastStartMs = limits.iDeadlineMs - CTvSysPing::runLimitMs(limits.iCount, limits.iWaitSec);
    for (const QString& strAddr : listAddresses) {
        if (oBatch.listTodo.size() >= limits.iMaxAddresses) {
            qCDebug(lcVtSystem) << "ping: more than" << limits.iMaxAddresses << "addresses, the rest not tried";
            break;
        }
        if (!strAddr.isEmpty() && !oBatch.listTodo.contains(strAddr))
            oBatch.listTodo.append(strAddr);
    }
    const int iThreads = qMin(oBatch.listTodo.size(), qMax(1, limits.iParallel));
    if (iThreads == 0)
        return {};
    oBatch.iThreadsLeft = iThreads;
    oBatch.oClock.start();
    std::vector<std::thread> vecThreads;
    for (int i = 0; i < iThreads; ++i)
        vecThreads.emplace_back(runPings, &oBatch);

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
    const int iTried = qMin(int(oBatch.iNext), oBatch.listTodo.size());
    if (iTried < oBatch.listTodo.size())
        qCDebug(lcVtSystem) << "ping: deadline reached," << oBatch.listTodo.size() - iTried << "addresses not tried";

    QStringList listOut;
    for (const QString& strAddr : qAsConst(oBatch.listTodo)) {
        if (oBatch.setReachable.contains(strAddr))
            listOut.append(strAddr);
    }
    return listOut;
}
