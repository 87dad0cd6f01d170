#include "CTvPmStoreGuard.h"

#include <QMutex>
#include <QThread>
#include <QtGlobal>

namespace {

// Qt 5 keeps the owner of a recursive QMutex beside its private data: the
// mutex's only member points to { bool recursive; owner thread id; count;
// ... }. Read without taking anything, as Qt reads it itself.
Qt::HANDLE recursiveOwner(const QMutex* pMutex)
{
    const char* pData = __atomic_load_n(reinterpret_cast<const char* const*>(pMutex), __ATOMIC_RELAXED);
    if (pData == nullptr)
        return nullptr;
    return __atomic_load_n(reinterpret_cast<const Qt::HANDLE*>(pData + sizeof(void*)), __ATOMIC_RELAXED);
}

// Whether that layout holds for the Qt the program runs with, tried once on
// a mutex of its own; otherwise the check is the weaker "no other thread
// holds it".
bool ownerIsReadable()
{
    static const bool s_bReadable = [] {
        QMutex probe(QMutex::Recursive);
        if (recursiveOwner(&probe) != nullptr)
            return false;
        probe.lock();
        const bool bSeen = recursiveOwner(&probe) == QThread::currentThreadId();
        probe.unlock();
        return bSeen && recursiveOwner(&probe) == nullptr;
    }();
    return s_bReadable;
}

} // namespace

bool CTvPmStoreGuard::isHeldByThisThread(const QMutex* pMutex)
{
    // A plain mutex does not say who holds it: not checked.
    if (!pMutex->isRecursive())
        return true;
    if (ownerIsReadable())
        return recursiveOwner(pMutex) == QThread::currentThreadId();
    // Held by this thread or by none: a recursive mutex lets its owner in.
    auto* pMut = const_cast<QMutex*>(pMutex);
    if (!pMut->tryLock())
        return false;
    pMut->unlock();
    return true;
}

void CTvPmStoreGuard::checkHeld(const QMutex* pMutex, const char* pszWhere)
{
    if (pMutex != nullptr && !isHeldByThisThread(pMutex))
        qFatal("%s: the data mutex is not held by this thread (every write of what an acquisition pass reads "
               "is made under it)",
               pszWhere);
}
