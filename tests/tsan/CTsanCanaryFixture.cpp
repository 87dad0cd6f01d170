#include "CTsanCanaryFixture.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Read by the fixtures' slots, written by their threads.
int g_iValue = 0;

// A relaxed flag orders nothing for ThreadSanitizer: it only makes the
// steps of a fixture happen one after the other in time.
void waitFor(const std::atomic<bool>& bFlag)
{
    while (!bFlag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

// A worker writes the value and then emits a signal that has nothing to do
// with the reader; another thread's signal, queued to the main thread, runs
// the reader. Only the second signal's sender and the reader meet: nothing
// orders the write before the read (bOrdered: the writer itself emits the
// reader's signal after the write, as the program does).
int queuedAfterUnrelatedEmit(bool bOrdered)
{
    CTsanCanarySender writerSide;
    CTsanCanarySender tickSide;
    CTsanCanaryReader reader;
    reader.m_pValue = &g_iValue;
    CTsanCanarySender& rTicker = bOrdered ? writerSide : tickSide;
    QObject::connect(&rTicker, &CTsanCanarySender::signal_tick, &reader, &CTsanCanaryReader::slot_read,
                     Qt::QueuedConnection);
    QObject::connect(&writerSide, &CTsanCanarySender::signal_other, &writerSide, [] {}, Qt::DirectConnection);

    std::atomic<bool> bWritten{false};
    std::thread writer([&] {
        g_iValue = 42;
        emit writerSide.signal_other();
        if (bOrdered)
            emit writerSide.signal_tick();
        bWritten.store(true, std::memory_order_relaxed);
    });
    std::thread ticker([&] {
        waitFor(bWritten);
        if (!bOrdered)
            emit tickSide.signal_tick();
    });
    // The threads are joined only after the read: a join orders them before.
    while (reader.m_iSeen < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    writer.join();
    ticker.join();
    return 0;
}

// Two threads take two QMutexes in opposite orders (one after the other:
// nothing deadlocks in this run, the order alone is the fault). bOrdered:
// both take them in the same order.
int mutexesInOppositeOrders(bool bOrdered)
{
    QMutex first;
    QMutex second;
    std::thread one([&] {
        QMutexLocker lockFirst(&first);
        QMutexLocker lockSecond(&second);
    });
    one.join();
    std::thread two([&] {
        QMutex* pOuter = bOrdered ? &first : &second;
        QMutex* pInner = bOrdered ? &second : &first;
        QMutexLocker lockOuter(pOuter);
        QMutexLocker lockInner(pInner);
    });
    two.join();
    return 0;
}

// A value written under one QMutex by one thread and read under another
// QMutex by another (bOrdered: the same mutex).
int writeUnderAnotherMutex(bool bOrdered)
{
    QMutex writerMutex;
    QMutex readerMutex;
    std::atomic<bool> bWritten{false};
    std::thread writer([&] {
        QMutexLocker lock(&writerMutex);
        g_iValue = 7;
        bWritten.store(true, std::memory_order_relaxed);
    });
    waitFor(bWritten);
    int iSeen = 0;
    {
        QMutexLocker lock(bOrdered ? &writerMutex : &readerMutex);
        iSeen = g_iValue;
    }
    writer.join();
    return iSeen == 7 ? 0 : 1;
}

// A value written by one thread and read by another under a QReadWriteLock:
// the writer holds the lock for writing, the reader for reading (bFaulty:
// the writer holds it for reading only, as a reader that writes).
int writeUnderReadLock(bool bFaulty)
{
    QReadWriteLock lock;
    std::atomic<bool> bWritten{false};
    std::thread writer([&] {
        if (bFaulty) {
            QReadLocker locker(&lock);
            g_iValue = 9;
            bWritten.store(true, std::memory_order_relaxed);
        } else {
            QWriteLocker locker(&lock);
            g_iValue = 9;
            bWritten.store(true, std::memory_order_relaxed);
        }
    });
    waitFor(bWritten);
    int iSeen = 0;
    {
        QReadLocker locker(&lock);
        iSeen = g_iValue;
    }
    writer.join();
    return iSeen == 9 ? 0 : 1;
}

// A QReadWriteLock and a QMutex taken in opposite orders by two threads,
// one after the other (bOrdered: in one order), as a panel's write lock
// under the data mutex against a pass's read lock.
int readWriteLockAndMutex(bool bOrdered)
{
    QMutex mutex;
    QReadWriteLock lock;
    std::thread one([&] {
        QMutexLocker lockMutex(&mutex);
        QWriteLocker lockWrite(&lock);
    });
    one.join();
    std::thread two([&] {
        if (bOrdered) {
            QMutexLocker lockMutex(&mutex);
            QReadLocker lockRead(&lock);
        } else {
            QReadLocker lockRead(&lock);
            QMutexLocker lockMutex(&mutex);
        }
    });
    two.join();
    return 0;
}

// Workers emit a signal whose argument the emit copies for the queued slot
// on the main thread (the copy is made after the emit began; a slot ordered
// only by the emit's start would read it unordered). A main thread woken
// from its wait by the post is ordered by that wake-up, one that finds the
// call by itself is not: several emits, one worker each.
int queuedArgumentCopy()
{
    constexpr int kEmits = 30;
    CTsanCanarySender sender;
    CTsanCanaryReader reader;
    QObject::connect(&sender, &CTsanCanarySender::signal_values, &reader, &CTsanCanaryReader::slot_values,
                     Qt::QueuedConnection);
    for (int i = 0; i < kEmits; ++i) {
        reader.m_iSeen = -1;
        std::thread emitter([&] {
            QMap<int, double> mapValues;
            mapValues.insert(1, -20.5);
            emit sender.signal_values(mapValues);
        });
        while (reader.m_iSeen < 0)
            QCoreApplication::processEvents(i % 2 == 0 ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
        emitter.join();
        if (reader.m_iSeen != 1)
            return 1;
    }
    return 0;
}

// A UDP socket bound to a free loopback port, its address in *pAddr.
int loopbackSocket(sockaddr_in* pAddr)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t uLen = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &uLen) != 0)
        return -1;
    *pAddr = addr;
    return fd;
}

// A worker writes the value and then sends a datagram to a socket of its
// own; the main thread receives a datagram of its own on another socket and
// reads the value, as the worker's exchange with one instrument and the
// window thread's with another: sockets that have nothing to do with each
// other order nothing.
int writeBeforeUnrelatedSocket()
{
    sockaddr_in workerSink{};
    sockaddr_in mainInbox{};
    sockaddr_in unused{};
    const int fdWorkerSink = loopbackSocket(&workerSink);
    const int fdMainInbox = loopbackSocket(&mainInbox);
    const int fdSender = loopbackSocket(&unused);
    if (fdWorkerSink < 0 || fdMainInbox < 0 || fdSender < 0)
        return 3;
    const char cByte = 'x';
    ::sendto(fdSender, &cByte, 1, 0, reinterpret_cast<const sockaddr*>(&mainInbox), sizeof mainInbox);
    std::atomic<bool> bWritten{false};
    std::thread worker([&] {
        g_iValue = 11;
        ::sendto(fdSender, &cByte, 1, 0, reinterpret_cast<const sockaddr*>(&workerSink), sizeof workerSink);
        bWritten.store(true, std::memory_order_relaxed);
    });
    waitFor(bWritten);
    char cIn = 0;
    ::recv(fdMainInbox, &cIn, 1, 0);
    const int iSeen = g_iValue;
    worker.join();
    ::close(fdWorkerSink);
    ::close(fdMainInbox);
    ::close(fdSender);
    return iSeen == 11 ? 0 : 1;
}

} // namespace

void CTsanCanaryReader::slot_read()
{
    m_iSeen = *m_pValue;
}

void CTsanCanaryReader::slot_values(QMap<int, double> mapValues)
{
    m_iSeen = mapValues.size();
}

int TsanCanary::run(const QString& strName)
{
    if (strName == QLatin1String("queued-after-unrelated-emit"))
        return queuedAfterUnrelatedEmit(false);
    if (strName == QLatin1String("queued-by-the-writer"))
        return queuedAfterUnrelatedEmit(true);
    if (strName == QLatin1String("mutexes-in-opposite-orders"))
        return mutexesInOppositeOrders(false);
    if (strName == QLatin1String("mutexes-in-one-order"))
        return mutexesInOppositeOrders(true);
    if (strName == QLatin1String("write-under-another-mutex"))
        return writeUnderAnotherMutex(false);
    if (strName == QLatin1String("write-under-the-same-mutex"))
        return writeUnderAnotherMutex(true);
    if (strName == QLatin1String("queued-argument-copy"))
        return queuedArgumentCopy();
    if (strName == QLatin1String("write-before-unrelated-socket"))
        return writeBeforeUnrelatedSocket();
    if (strName == QLatin1String("write-under-a-read-lock"))
        return writeUnderReadLock(true);
    if (strName == QLatin1String("write-under-the-write-lock"))
        return writeUnderReadLock(false);
    if (strName == QLatin1String("rwlock-and-mutex-in-opposite-orders"))
        return readWriteLockAndMutex(false);
    if (strName == QLatin1String("rwlock-and-mutex-in-one-order"))
        return readWriteLockAndMutex(true);
    return 2;
}
