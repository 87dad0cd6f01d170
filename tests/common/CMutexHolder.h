#pragma once
// Holds a mutex from a thread of its own for a while (iMs, or until letGo), as
// a long acquisition pass holds the main window's data mutex; the constructor
// returns once the mutex is held, the destructor waits for the thread. fnLast
// runs on that thread just before it lets go (what a pass does last: store its
// reading).

#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QMutex;

class CMutexHolder
{
public:
    CMutexHolder(QMutex* pMutex, int iMs, std::function<void()> fnLast = {});
    ~CMutexHolder();
    CMutexHolder(const CMutexHolder&) = delete;
    CMutexHolder& operator=(const CMutexHolder&) = delete;

    // Ends the hold now rather than after iMs.
    void letGo();
    // Started when the mutex was let go; invalid until then.
    QElapsedTimer& released() { return m_oReleased; }
    bool isReleased() const { return m_bReleased; }

private:
    std::mutex m_oHoldMutex;
    std::condition_variable m_oLetGo;
    bool m_bLetGo = false;
    std::thread m_oThread;
    std::atomic<bool> m_bLocked{false};
    std::atomic<bool> m_bReleased{false};
    QElapsedTimer m_oReleased;
};
