// Qt's synchronisation made visible to ThreadSanitizer, for the threaded
// tests' second build (tests/tsan). Debian's Qt is not built with TSan: a lock
// or a queued call inside libQt5Core orders nothing TSan can see, and every
// access to data those locks guard would be reported. Preloaded
// (LD_PRELOAD) into a test built with -fsanitize=thread, this library takes
// the place of the exported Qt functions our code calls, calls the real one
// (dlsym RTLD_NEXT) and tells TSan what the call means, by acquire and
// release on a key address:
//  - QMutex (construction, lock, tryLock, unlock, destruction): told to TSan
//    as a mutex (__tsan_mutex_*; recursive ones as write-reentrant), so that
//    TSan orders by it and also reports a lock-order inversion, a double lock
//    or an unlock by another thread. QMutexLocker and std::unique_lock call
//    the exported QMutex functions. The slow paths of QBasicMutex
//    (lockInternal, unlockInternal) are acquire and release on its address:
//    the inline fast path of a QBasicMutex (a static one) is compiled into
//    our own code and instrumented there, on the same address.
//  - QReadWriteLock (construction, the read and write locks and their try
//    forms, unlock, destruction): told to TSan as a reader-writer mutex
//    (recursive ones as read- and write-reentrant). Readers are ordered
//    after writers and writers after readers, readers never after each
//    other; a lock-order inversion with it is reported as with a QMutex. A
//    thread's held locks are kept to know whether unlock() lets go of a read
//    or a write lock.
//  - QWaitCondition::wait: the mutex or lock it lets go and takes again; the
//    wake calls release the condition, a wait acquires it.
//  - Queued calls: QMetaObject::invokeMethodImpl (and the string form of
//    invokeMethod) and QCoreApplication::postEvent release the receiver,
//    whose delivery acquires it (and releases it after the call, for a
//    blocking caller, which acquires it on return).
//  - Signals: each signal of each sender has a key of its own; an emit
//    (QMetaObject::activate) releases the key of that sender and signal, and
//    a slot of a connection acquires the key of the connection's sender and
//    signal when it runs on another thread. Qt orders emit before delivery
//    through the receiving thread's queue lock; a signal nobody connected, or
//    one of another sender, orders nothing. The arguments of a queued call
//    are copied inside the emit, so the emit releases its key again at its
//    end and such a slot first waits for the emits of its key under way. Signals declared by Qt's own
//    classes are emitted inside libQt5Core, where this library sees nothing:
//    their slots acquire one key that every emit and every event delivery of
//    our code releases, which orders more than Qt promises, for those slots
//    only. A delivery is seen where it reaches our code: QObject::event of
//    our classes, and the functor or member-function slot objects that
//    invokeMethod and connect hand to Qt, which this library wraps. A call
//    made directly by the emitting thread acquires nothing.
//  - QThread::wait: every event a thread delivers (the deferred deletions
//    at its end among them) releases the thread; a wait that returns true
//    acquires it.
// The runs also set ignore_noninstrumented_modules: the memory that Qt,
// glib or libc allocate, copy and free themselves (a queued call's event and
// argument copies, made in the sending thread after its release above) is
// not taken for an access of the thread that called them. Our own code is
// all instrumented and keeps every access.
// In a process without TSan (a helper program started by a test) the
// annotations are absent (weak) and every call goes straight through.

#include <QDeadlineTimer>
#include <QEvent>
#include <QtGlobal>
#include <QObject>

#include <dlfcn.h>
#include <sched.h>
#include <atomic>
#include <chrono>
#include <cstring>

class QMutex;
class QBasicMutex;
class QReadWriteLock;
class QWaitCondition;
class QObject;
class QThread;
class QMetaObject;

extern "C" void __tsan_acquire(void* pAddr) __attribute__((weak));
extern "C" void __tsan_release(void* pAddr) __attribute__((weak));
extern "C" void __tsan_mutex_create(void* pAddr, unsigned uFlags) __attribute__((weak));
extern "C" void __tsan_mutex_destroy(void* pAddr, unsigned uFlags) __attribute__((weak));
extern "C" void __tsan_mutex_pre_lock(void* pAddr, unsigned uFlags) __attribute__((weak));
extern "C" void __tsan_mutex_post_lock(void* pAddr, unsigned uFlags, int iRecursion) __attribute__((weak));
extern "C" int __tsan_mutex_pre_unlock(void* pAddr, unsigned uFlags) __attribute__((weak));
extern "C" void __tsan_mutex_post_unlock(void* pAddr, unsigned uFlags) __attribute__((weak));

namespace {

void acquire(const void* pKey)
{
    if (__tsan_acquire != nullptr && pKey != nullptr)
        __tsan_acquire(const_cast<void*>(pKey));
}

void release(const void* pKey)
{
    if (__tsan_release != nullptr && pKey != nullptr)
        __tsan_release(const_cast<void*>(pKey));
}

// Flags of sanitizer/tsan_interface.h (not included: the library is built
// without the sanitizer).
constexpr unsigned kMutexWriteReentrant = 1u << 1;
constexpr unsigned kMutexReadReentrant = 1u << 2;
constexpr unsigned kMutexReadLock = 1u << 3;
constexpr unsigned kMutexTryLock = 1u << 4;
constexpr unsigned kMutexTryLockFailed = 1u << 5;
constexpr unsigned kMutexNotStatic = 1u << 8;

void* nextSymbol(const char* pszName)
{
    void* p = dlvsym(RTLD_NEXT, pszName, "Qt_5");
    return p != nullptr ? p : dlsym(RTLD_NEXT, pszName);
}

// The real function behind an interposed name, looked up once.
#define VT_REAL(type, name) static const auto real = reinterpret_cast<type>(nextSymbol(name))

bool isRecursive(const QMutex* pMutex)
{
    VT_REAL(bool (*)(const QMutex*), "_ZNK11QBasicMutex11isRecursiveEv");
    return real != nullptr && real(pMutex);
}

// A QMutex as TSan's mutex: its kind (recursive or not) with every operation,
// as TSan takes it from the first one it sees.
unsigned mutexFlags(const QMutex* pMutex)
{
    return isRecursive(pMutex) ? kMutexWriteReentrant : 0u;
}

void mutexPreLock(QMutex* pMutex, unsigned uFlags)
{
    if (__tsan_mutex_pre_lock != nullptr)
        __tsan_mutex_pre_lock(pMutex, uFlags | mutexFlags(pMutex));
}

void mutexPostLock(QMutex* pMutex, unsigned uFlags)
{
    if (__tsan_mutex_post_lock != nullptr)
        __tsan_mutex_post_lock(pMutex, uFlags | mutexFlags(pMutex), 0);
}

void mutexPreUnlock(QMutex* pMutex)
{
    if (__tsan_mutex_pre_unlock != nullptr)
        __tsan_mutex_pre_unlock(pMutex, mutexFlags(pMutex));
}

void mutexPostUnlock(QMutex* pMutex)
{
    if (__tsan_mutex_post_unlock != nullptr)
        __tsan_mutex_post_unlock(pMutex, mutexFlags(pMutex));
}

// The read-write locks this thread holds, last taken last; unlock() gives
// back the last entry of its lock.
struct SHeldLock
{
    const QReadWriteLock* pLock;
    bool bWrite;
};
constexpr int kMaxHeld = 32;
thread_local SHeldLock t_aHeld[kMaxHeld];
thread_local int t_iHeld = 0;

// The TSan flags of a read or a write lock.
unsigned lockFlags(bool bWrite)
{
    return bWrite ? 0u : kMutexReadLock;
}

void rwPreLock(QReadWriteLock* pLock, bool bWrite, unsigned uFlags)
{
    if (__tsan_mutex_pre_lock != nullptr)
        __tsan_mutex_pre_lock(pLock, lockFlags(bWrite) | uFlags);
}

// After the real call: bLocked is whether it took the lock (a try form may not).
void rwPostLock(QReadWriteLock* pLock, bool bWrite, unsigned uFlags, bool bLocked)
{
    if (__tsan_mutex_post_lock != nullptr)
        __tsan_mutex_post_lock(pLock, lockFlags(bWrite) | uFlags | (bLocked ? 0u : kMutexTryLockFailed), 0);
    if (bLocked && t_iHeld < kMaxHeld)
        t_aHeld[t_iHeld++] = {pLock, bWrite};
}

// Whether this thread's last hold of the lock is a write lock (true when
// not known: TSan then reports an unlock of a lock it did not see taken).
bool heldForWrite(const QReadWriteLock* pLock, bool bForget)
{
    for (int i = t_iHeld - 1; i >= 0; --i) {
        if (t_aHeld[i].pLock != pLock)
            continue;
        const bool bWrite = t_aHeld[i].bWrite;
        if (bForget) {
            for (int j = i; j + 1 < t_iHeld; ++j)
                t_aHeld[j] = t_aHeld[j + 1];
            --t_iHeld;
        }
        return bWrite;
    }
    return true;
}

void rwPreUnlock(QReadWriteLock* pLock, bool bWrite)
{
    if (__tsan_mutex_pre_unlock != nullptr)
        __tsan_mutex_pre_unlock(pLock, lockFlags(bWrite));
}

void rwPostUnlock(QReadWriteLock* pLock, bool bWrite)
{
    if (__tsan_mutex_post_unlock != nullptr)
        __tsan_mutex_post_unlock(pLock, lockFlags(bWrite));
}

// The keys of the signals: one byte per (sender, signal), found by hash (a
// collision orders two signals more than Qt does, nothing worse).
constexpr size_t kSignalKeys = size_t(1) << 20;
char g_aSignalKeys[kSignalKeys];

const void* signalKey(const QObject* pSender, const QMetaObject* pMeta, int iSignal)
{
    size_t h = reinterpret_cast<size_t>(pSender) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<size_t>(pMeta) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= static_cast<size_t>(iSignal) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return &g_aSignalKeys[h & (kSignalKeys - 1)];
}

// The key of the slots of Qt's own signals (see above).
char g_cQtSignals;

// Emits under way, per signal key (by the key's place in the table; keys
// that share a counter only wait for each other). A queued call's argument
// copies are made inside Qt's activate by our own code (the copy
// constructors of the argument types), after the release before the call:
// the emit releases its key again once activate is over, and a slot on
// another thread waits for that before it acquires the key (not for emits
// of its own thread, whose nested event loop runs it). An emit that waits
// for its receivers (a blocking queued connection, a direct slot that
// waits) lets a waiting slot go on after kEmitWait, ordered as far as the
// first release goes.
constexpr size_t kEmitCounters = size_t(1) << 16;
std::atomic<int> g_aEmitting[kEmitCounters];
constexpr auto kEmitWait = std::chrono::milliseconds(100);

std::atomic<int>* emittingOf(const void* pKey)
{
    const char* p = static_cast<const char*>(pKey);
    if (p < g_aSignalKeys || p >= g_aSignalKeys + kSignalKeys)
        return nullptr;
    return &g_aEmitting[static_cast<size_t>(p - g_aSignalKeys) & (kEmitCounters - 1)];
}

// The counters of the emits this thread is inside (a slot run by an event
// loop nested in one of them must not wait for it).
constexpr int kMaxNestedEmits = 32;
thread_local std::atomic<int>* t_apEmitting[kMaxNestedEmits];
thread_local int t_iNestedEmits = 0;

// Before a slot of the key runs on another thread: the emits of the key
// under way on other threads are over (or the wait gave up).
void awaitEmits(const void* pKey)
{
    std::atomic<int>* pEmitting = emittingOf(pKey);
    if (pEmitting == nullptr || pEmitting->load(std::memory_order_acquire) == 0)
        return;
    int iOwn = 0;
    for (int i = 0; i < t_iNestedEmits && i < kMaxNestedEmits; ++i)
        iOwn += t_apEmitting[i] == pEmitting ? 1 : 0;
    const auto until = std::chrono::steady_clock::now() + kEmitWait;
    while (pEmitting->load(std::memory_order_acquire) > iOwn && std::chrono::steady_clock::now() < until)
        sched_yield();
}

// Whether a meta-object belongs to Qt (a class of libQt5*).
bool isQtMetaObject(const QMetaObject* pMeta)
{
    Dl_info info;
    return dladdr(pMeta, &info) != 0 && info.dli_fname != nullptr && strstr(info.dli_fname, "/libQt5") != nullptr;
}

// The key of a connection: the sender's signal behind ppSignal (a pointer to
// member), looked up as Qt does, in the class that declares it.
const void* connectionKey(const QObject* pSender, void** ppSignal, const QMetaObject* pSenderMeta)
{
    VT_REAL(int (*)(const QMetaObject*, QMetaObject::Call, int, void**),
            "_ZNK11QMetaObject15static_metacallENS_4CallEiPPv");
    int iSignal = -1;
    void* aArgs[] = {&iSignal, ppSignal};
    const QMetaObject* pMeta = pSenderMeta;
    while (real != nullptr && pMeta != nullptr && ppSignal != nullptr) {
        real(pMeta, QMetaObject::IndexOfMethod, 0, aArgs);
        if (iSignal >= 0)
            break;
        pMeta = pMeta->superClass();
    }
    if (iSignal < 0 || pMeta == nullptr || isQtMetaObject(pMeta))
        return &g_cQtSignals;
    return signalKey(pSender, pMeta, iSignal);
}

// Signals this thread is emitting right now (a slot called by one of them
// runs on the emitting thread: nothing to acquire).
thread_local int t_iEmitting = 0;

// A slot object handed to Qt for a queued call or a connection: its call,
// when it is a delivery, acquires the key first; a call for invokeMethod
// releases it after, for the blocking caller.
class CAnnotatedSlot : public QtPrivate::QSlotObjectBase
{
public:
    CAnnotatedSlot(QtPrivate::QSlotObjectBase* pInner, const void* pKey, bool bReleaseAfter)
        : QSlotObjectBase(&impl), m_pInner(pInner), m_pKey(pKey), m_bReleaseAfter(bReleaseAfter)
    {
    }

private:
    static void impl(int iWhich, QSlotObjectBase* pThis, QObject* pReceiver, void** ppArgs, bool* pRet)
    {
        auto* p = static_cast<CAnnotatedSlot*>(pThis);
        switch (iWhich) {
        case Destroy:
            p->m_pInner->destroyIfLastRef();
            delete p;
            break;
        case Call: {
            if (t_iEmitting == 0) {
                awaitEmits(p->m_pKey);
                acquire(p->m_pKey);
            }
            // The slot's own signals and event loops are its own.
            const int iEmitting = t_iEmitting;
            t_iEmitting = 0;
            p->m_pInner->call(pReceiver, ppArgs);
            t_iEmitting = iEmitting;
            if (p->m_bReleaseAfter)
                release(p->m_pKey);
            break;
        }
        case Compare:
            *pRet = p->m_pInner->compare(ppArgs);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase* m_pInner;
    const void* m_pKey;
    bool m_bReleaseAfter;
};

QThread* currentThread()
{
    static const auto fn = reinterpret_cast<QThread* (*)()>(dlsym(RTLD_DEFAULT, "_ZN7QThread13currentThreadEv"));
    return fn != nullptr ? fn() : nullptr;
}

} // namespace

extern "C" {

// --- QMutex, QBasicMutex ------------------------------------------------------------

__attribute__((visibility("default"))) void _ZN6QMutexC1ENS_13RecursionModeE(QMutex* pSelf, int iMode)
{
    VT_REAL(void (*)(QMutex*, int), "_ZN6QMutexC1ENS_13RecursionModeE");
    real(pSelf, iMode);
    if (__tsan_mutex_create != nullptr)
        __tsan_mutex_create(pSelf, kMutexNotStatic | mutexFlags(pSelf));
}

__attribute__((visibility("default"))) void _ZN6QMutexC2ENS_13RecursionModeE(QMutex* pSelf, int iMode)
{
    _ZN6QMutexC1ENS_13RecursionModeE(pSelf, iMode);
}

__attribute__((visibility("default"))) void _ZN6QMutexD1Ev(QMutex* pSelf)
{
    VT_REAL(void (*)(QMutex*), "_ZN6QMutexD1Ev");
    if (__tsan_mutex_destroy != nullptr)
        __tsan_mutex_destroy(pSelf, 0);
    real(pSelf);
}

__attribute__((visibility("default"))) void _ZN6QMutexD2Ev(QMutex* pSelf)
{
    _ZN6QMutexD1Ev(pSelf);
}

__attribute__((visibility("default"))) void _ZN6QMutex4lockEv(QMutex* pSelf)
{
    VT_REAL(void (*)(QMutex*), "_ZN6QMutex4lockEv");
    mutexPreLock(pSelf, 0);
    real(pSelf);
    mutexPostLock(pSelf, 0);
}

__attribute__((visibility("default"))) bool _ZN6QMutex7tryLockEi(QMutex* pSelf, int iTimeout)
{
    VT_REAL(bool (*)(QMutex*, int), "_ZN6QMutex7tryLockEi");
    mutexPreLock(pSelf, kMutexTryLock);
    const bool bLocked = real(pSelf, iTimeout);
    mutexPostLock(pSelf, bLocked ? kMutexTryLock : kMutexTryLock | kMutexTryLockFailed);
    return bLocked;
}

__attribute__((visibility("default"))) void _ZN6QMutex6unlockEv(QMutex* pSelf)
{
    VT_REAL(void (*)(QMutex*), "_ZN6QMutex6unlockEv");
    mutexPreUnlock(pSelf);
    real(pSelf);
    mutexPostUnlock(pSelf);
}

__attribute__((visibility("default"))) void _ZN11QBasicMutex12lockInternalEv(QBasicMutex* pSelf)
{
    VT_REAL(void (*)(QBasicMutex*), "_ZN11QBasicMutex12lockInternalEv");
    real(pSelf);
    acquire(pSelf);
}

__attribute__((visibility("default"))) bool _ZN11QBasicMutex12lockInternalEi(QBasicMutex* pSelf, int iTimeout)
{
    VT_REAL(bool (*)(QBasicMutex*, int), "_ZN11QBasicMutex12lockInternalEi");
    const bool bLocked = real(pSelf, iTimeout);
    if (bLocked)
        acquire(pSelf);
    return bLocked;
}

__attribute__((visibility("default"))) void _ZN11QBasicMutex14unlockInternalEv(QBasicMutex* pSelf)
{
    VT_REAL(void (*)(QBasicMutex*), "_ZN11QBasicMutex14unlockInternalEv");
    release(pSelf);
    real(pSelf);
}

// --- QReadWriteLock ---------------------------------------------------------------------

__attribute__((visibility("default"))) void _ZN14QReadWriteLockC1ENS_13RecursionModeE(QReadWriteLock* pSelf,
                                                                                     int iMode)
{
    VT_REAL(void (*)(QReadWriteLock*, int), "_ZN14QReadWriteLockC1ENS_13RecursionModeE");
    real(pSelf, iMode);
    // QReadWriteLock::Recursive is 1.
    if (__tsan_mutex_create != nullptr)
        __tsan_mutex_create(pSelf, kMutexNotStatic | (iMode == 1 ? kMutexWriteReentrant | kMutexReadReentrant : 0u));
}

__attribute__((visibility("default"))) void _ZN14QReadWriteLockC2ENS_13RecursionModeE(QReadWriteLock* pSelf,
                                                                                     int iMode)
{
    _ZN14QReadWriteLockC1ENS_13RecursionModeE(pSelf, iMode);
}

__attribute__((visibility("default"))) void _ZN14QReadWriteLockD1Ev(QReadWriteLock* pSelf)
{
    VT_REAL(void (*)(QReadWriteLock*), "_ZN14QReadWriteLockD1Ev");
    if (__tsan_mutex_destroy != nullptr)
        __tsan_mutex_destroy(pSelf, 0);
    real(pSelf);
}

__attribute__((visibility("default"))) void _ZN14QReadWriteLockD2Ev(QReadWriteLock* pSelf)
{
    _ZN14QReadWriteLockD1Ev(pSelf);
}

__attribute__((visibility("default"))) void _ZN14QReadWriteLock11lockForReadEv(QReadWriteLock* pSelf)
{
    VT_REAL(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock11lockForReadEv");
    rwPreLock(pSelf, false, 0);
    real(pSelf);
    rwPostLock(pSelf, false, 0, true);
}

__attribute__((visibility("default"))) void _ZN14QReadWriteLock12lockForWriteEv(QReadWriteLock* pSelf)
{
    VT_REAL(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock12lockForWriteEv");
    rwPreLock(pSelf, true, 0);
    real(pSelf);
    rwPostLock(pSelf, true, 0, true);
}

__attribute__((visibility("default"))) bool _ZN14QReadWriteLock14tryLockForReadEv(QReadWriteLock* pSelf)
{
    VT_REAL(bool (*)(QReadWriteLock*), "_ZN14QReadWriteLock14tryLockForReadEv");
    rwPreLock(pSelf, false, kMutexTryLock);
    const bool bLocked = real(pSelf);
    rwPostLock(pSelf, false, kMutexTryLock, bLocked);
    return bLocked;
}

__attribute__((visibility("default"))) bool _ZN14QReadWriteLock14tryLockForReadEi(QReadWriteLock* pSelf, int iTimeout)
{
    VT_REAL(bool (*)(QReadWriteLock*, int), "_ZN14QReadWriteLock14tryLockForReadEi");
    rwPreLock(pSelf, false, kMutexTryLock);
    const bool bLocked = real(pSelf, iTimeout);
    rwPostLock(pSelf, false, kMutexTryLock, bLocked);
    return bLocked;
}

__attribute__((visibility("default"))) bool _ZN14QReadWriteLock15tryLockForWriteEv(QReadWriteLock* pSelf)
{
    VT_REAL(bool (*)(QReadWriteLock*), "_ZN14QReadWriteLock15tryLockForWriteEv");
    rwPreLock(pSelf, true, kMutexTryLock);
    const bool bLocked = real(pSelf);
    rwPostLock(pSelf, true, kMutexTryLock, bLocked);
    return bLocked;
}

__attribute__((visibility("default"))) bool _ZN14QReadWriteLock15tryLockForWriteEi(QReadWriteLock* pSelf, int iTimeout)
{
    VT_REAL(bool (*)(QReadWriteLock*, int), "_ZN14QReadWriteLock15tryLockForWriteEi");
    rwPreLock(pSelf, true, kMutexTryLock);
    const bool bLocked = real(pSelf, iTimeout);
    rwPostLock(pSelf, true, kMutexTryLock, bLocked);
    return bLocked;
}

__attribute__((visibility("default"))) void _ZN14QReadWriteLock6unlockEv(QReadWriteLock* pSelf)
{
    VT_REAL(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock6unlockEv");
    const bool bWrite = heldForWrite(pSelf, true);
    rwPreUnlock(pSelf, bWrite);
    real(pSelf);
    rwPostUnlock(pSelf, bWrite);
}

// --- QWaitCondition -----------------------------------------------------------------------

__attribute__((visibility("default"))) bool _ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(
    QWaitCondition* pSelf, QMutex* pMutex, QDeadlineTimer oDeadline)
{
    VT_REAL(bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer), "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    mutexPreUnlock(pMutex);
    mutexPostUnlock(pMutex);
    const bool bWoken = real(pSelf, pMutex, oDeadline);
    mutexPreLock(pMutex, 0);
    mutexPostLock(pMutex, 0);
    acquire(pSelf);
    return bWoken;
}

__attribute__((visibility("default"))) bool _ZN14QWaitCondition4waitEP6QMutexm(QWaitCondition* pSelf, QMutex* pMutex,
                                                                             unsigned long ulMs)
{
    VT_REAL(bool (*)(QWaitCondition*, QMutex*, unsigned long), "_ZN14QWaitCondition4waitEP6QMutexm");
    mutexPreUnlock(pMutex);
    mutexPostUnlock(pMutex);
    const bool bWoken = real(pSelf, pMutex, ulMs);
    mutexPreLock(pMutex, 0);
    mutexPostLock(pMutex, 0);
    acquire(pSelf);
    return bWoken;
}

__attribute__((visibility("default"))) bool _ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer(
    QWaitCondition* pSelf, QReadWriteLock* pLock, QDeadlineTimer oDeadline)
{
    VT_REAL(bool (*)(QWaitCondition*, QReadWriteLock*, QDeadlineTimer),
            "_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer");
    const bool bWrite = heldForWrite(pLock, false);
    rwPreUnlock(pLock, bWrite);
    rwPostUnlock(pLock, bWrite);
    const bool bWoken = real(pSelf, pLock, oDeadline);
    rwPreLock(pLock, bWrite, 0);
    // Held again as before: the thread's entry stays.
    if (__tsan_mutex_post_lock != nullptr)
        __tsan_mutex_post_lock(pLock, lockFlags(bWrite), 0);
    acquire(pSelf);
    return bWoken;
}

__attribute__((visibility("default"))) bool _ZN14QWaitCondition4waitEP14QReadWriteLockm(QWaitCondition* pSelf,
                                                                                     QReadWriteLock* pLock,
                                                                                     unsigned long ulMs)
{
    VT_REAL(bool (*)(QWaitCondition*, QReadWriteLock*, unsigned long), "_ZN14QWaitCondition4waitEP14QReadWriteLockm");
    const bool bWrite = heldForWrite(pLock, false);
    rwPreUnlock(pLock, bWrite);
    rwPostUnlock(pLock, bWrite);
    const bool bWoken = real(pSelf, pLock, ulMs);
    rwPreLock(pLock, bWrite, 0);
    // Held again as before: the thread's entry stays.
    if (__tsan_mutex_post_lock != nullptr)
        __tsan_mutex_post_lock(pLock, lockFlags(bWrite), 0);
    acquire(pSelf);
    return bWoken;
}

__attribute__((visibility("default"))) void _ZN14QWaitCondition7wakeOneEv(QWaitCondition* pSelf)
{
    VT_REAL(void (*)(QWaitCondition*), "_ZN14QWaitCondition7wakeOneEv");
    release(pSelf);
    real(pSelf);
}

__attribute__((visibility("default"))) void _ZN14QWaitCondition7wakeAllEv(QWaitCondition* pSelf)
{
    VT_REAL(void (*)(QWaitCondition*), "_ZN14QWaitCondition7wakeAllEv");
    release(pSelf);
    real(pSelf);
}

// --- Queued calls and events ------------------------------------------------------------

__attribute__((visibility("default"))) void _ZN11QMetaObject8activateEP7QObjectPKS_iPPv(QObject* pSender,
                                                                                      const QMetaObject* pMeta,
                                                                                      int iSignal, void** ppArgs)
{
    VT_REAL(void (*)(QObject*, const QMetaObject*, int, void**), "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    const void* pKey = signalKey(pSender, pMeta, iSignal);
    std::atomic<int>* pEmitting = emittingOf(pKey);
    pEmitting->fetch_add(1, std::memory_order_relaxed);
    if (t_iNestedEmits < kMaxNestedEmits)
        t_apEmitting[t_iNestedEmits] = pEmitting;
    ++t_iNestedEmits;
    release(pKey);
    release(&g_cQtSignals);
    ++t_iEmitting;
    real(pSender, pMeta, iSignal, ppArgs);
    --t_iEmitting;
    --t_iNestedEmits;
    // The argument copies of its queued calls are made by now.
    release(pKey);
    pEmitting->fetch_sub(1, std::memory_order_release);
}

// Returns QMetaObject::Connection, a class returned through the hidden
// first argument (and in the return register).
__attribute__((visibility("default"))) void*
_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject(
    void* pResult, const QObject* pSender, void** ppSignal, const QObject* pReceiver, void** ppSlot,
    QtPrivate::QSlotObjectBase* pSlotObj, int eType, const int* piTypes, const QMetaObject* pSenderMeta)
{
    VT_REAL(void* (*)(void*, const QObject*, void**, const QObject*, void**, QtPrivate::QSlotObjectBase*, int,
                      const int*, const QMetaObject*),
            "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    if (pSlotObj != nullptr)
        pSlotObj = new CAnnotatedSlot(pSlotObj, connectionKey(pSender, ppSignal, pSenderMeta), false);
    return real(pResult, pSender, ppSignal, pReceiver, ppSlot, pSlotObj, eType, piTypes, pSenderMeta);
}

__attribute__((visibility("default"))) bool
_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject* pReceiver, QtPrivate::QSlotObjectBase* pSlot, int eType, void* pRet)
{
    VT_REAL(bool (*)(QObject*, QtPrivate::QSlotObjectBase*, int, void*),
            "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    release(pReceiver);
    if (pSlot != nullptr)
        pSlot = new CAnnotatedSlot(pSlot, pReceiver, true);
    const bool bDone = real(pReceiver, pSlot, eType, pRet);
    // A blocking call returns after the receiver ran it.
    acquire(pReceiver);
    return bDone;
}

__attribute__((visibility("default"))) bool
_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_(
    QObject* pReceiver, const char* pszMember, int eType, QGenericReturnArgument oRet, QGenericArgument a0,
    QGenericArgument a1, QGenericArgument a2, QGenericArgument a3, QGenericArgument a4, QGenericArgument a5,
    QGenericArgument a6, QGenericArgument a7, QGenericArgument a8, QGenericArgument a9)
{
    VT_REAL(bool (*)(QObject*, const char*, int, QGenericReturnArgument, QGenericArgument, QGenericArgument,
                     QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                     QGenericArgument, QGenericArgument, QGenericArgument),
            "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    release(pReceiver);
    const bool bDone = real(pReceiver, pszMember, eType, oRet, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    acquire(pReceiver);
    return bDone;
}

__attribute__((visibility("default"))) void _ZN16QCoreApplication9postEventEP7QObjectP6QEventi(QObject* pReceiver,
                                                                                             QEvent* pEvent,
                                                                                             int iPriority)
{
    VT_REAL(void (*)(QObject*, QEvent*, int), "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    release(pReceiver);
    real(pReceiver, pEvent, iPriority);
}

__attribute__((visibility("default"))) bool _ZN7QObject5eventEP6QEvent(QObject* pSelf, QEvent* pEvent)
{
    VT_REAL(bool (*)(QObject*, QEvent*), "_ZN7QObject5eventEP6QEvent");
    // The event may delete the receiver (a deferred deletion): what is needed
    // afterwards is taken first.
    const bool bCall = pEvent->type() == QEvent::MetaCall;
    QThread* pThread = currentThread();
    acquire(pSelf);
    const bool bDone = real(pSelf, pEvent);
    if (bCall)
        release(pSelf);
    release(pThread);
    release(&g_cQtSignals);
    return bDone;
}

__attribute__((visibility("default"))) bool _ZN7QThread4waitE14QDeadlineTimer(QThread* pSelf, QDeadlineTimer oDeadline)
{
    VT_REAL(bool (*)(QThread*, QDeadlineTimer), "_ZN7QThread4waitE14QDeadlineTimer");
    const bool bEnded = real(pSelf, oDeadline);
    if (bEnded)
        acquire(pSelf);
    return bEnded;
}

__attribute__((visibility("default"))) bool _ZN7QThread4waitEm(QThread* pSelf, unsigned long ulMs)
{
    VT_REAL(bool (*)(QThread*, unsigned long), "_ZN7QThread4waitEm");
    const bool bEnded = real(pSelf, ulMs);
    if (bEnded)
        acquire(pSelf);
    return bEnded;
}

} // extern "C"
