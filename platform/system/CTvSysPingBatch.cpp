/*
 * Reduces a list of addresses to those that answered a ping. The input is first cut to distinct,
 * non-empty entries up to a limit; the batch runner then pings them on its threads, and the
 * answers gathered in a shared set are read back in input order.
 */
#include "CTvSysPingBatch.h"

#include "CTvSysPing.h"
#include "CTvSysTaskBatch.h"
#include "TvSysServices.h"
#include "VtSystemLog.h"

#include <QMutex>
#include <QSet>

QStringList CTvSysPingBatch::reachable(const QStringList& listAddresses, const SLimits& limits)
{
    QStringList listTodo;
    for (const QString& strAddr : listAddresses) {
        if (listTodo.size() >= limits.iMaxAddresses) {
            qCDebug(lcVtSystem) << "ping: more than" << limits.iMaxAddresses << "addresses, the rest not tried";
            break;
        }
        if (!strAddr.isEmpty() && !listTodo.contains(strAddr))
            listTodo.append(strAddr);
    }
    ITvSysPing* pPing = &TvSys::ping();
    QMutex oMutex;
    QSet<QString> setReachable;
    CTvSysTaskBatch::SLimits batch;
    batch.iParallel = limits.iParallel;
    // With the default limits this is 8000 ms, so under the 10000 ms deadline no ping starts later
    // than 2000 ms into the batch.
    batch.iTaskBoundMs = CTvSysPing::runLimitMs(limits.iCount, limits.iWaitSec);
    batch.iDeadlineMs = limits.iDeadlineMs;
    const int iTried = CTvSysTaskBatch::run(
        listTodo.size(),
        [&](int i) {
            const QString& strAddr = listTodo.at(i);
            if (pPing->ping(strAddr, limits.iCount, limits.iWaitSec)) {
                // Held for the insertion alone; around the ping it would make the threads take
                // turns.
                QMutexLocker lock(&oMutex);
                setReachable.insert(strAddr);
            }
        },
        batch);
    if (iTried < listTodo.size())
        qCDebug(lcVtSystem) << "ping: deadline reached," << listTodo.size() - iTried << "addresses not tried";

    QStringList listOut;
    for (const QString& strAddr : qAsConst(listTodo)) {
        if (setReachable.contains(strAddr))
            listOut.append(strAddr);
    }
    return listOut;
}
