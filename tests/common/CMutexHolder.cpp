/*
 * Locks the mutex on a separate thread, which then waits on a condition variable until letGo() or
 * the time limit.
 */
#include "CMutexHolder.h"

#include <QMutex>

#include <chrono>

CMutexHolder::CMutexHolder(QMutex* pMutex, int iMs, std::function<void()> fnLast)
{
    m_oThread = std::thread([this, pMutex, iMs, fnLast] {
        pMutex->lock();
        m_bLocked = true;
        {
            std::unique_lock<std::mutex> hold(m_oHoldMutex);
            m_oLetGo.wait_for(hold, std::chrono::milliseconds(iMs), [this] { return m_bLetGo; });
        }
        if (fnLast)
            fnLast();
        // Started before the flag and the unlock, so whoever sees either finds a running timer.
        m_oReleased.start();
        m_bReleased = true;
        pMutex->unlock();
    });
    while (!m_bLocked)
        std::this_thread::yield();
}

void CMutexHolder::letGo()
{
    {
        std::lock_guard<std::mutex> hold(m_oHoldMutex);
        m_bLetGo = true;
    }
    m_oLetGo.notify_all();
}

CMutexHolder::~CMutexHolder()
{
    m_oThread.join();
}
