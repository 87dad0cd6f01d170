#include "CMutexHolder.h"

#include <QMutex>

#include <chrono>

CMutexHolder::CMutexHolder(QMutex* pMutex, int iMs, std::function<void()> fnLast)
{
    m_oThread = std::thread([this, pMutex, iMs, fnLast] {
        pMutex->lock();
        m_bLocked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(iMs));
        if (fnLast)
            fnLast();
        m_oReleased.start();
        m_bReleased = true;
        pMutex->unlock();
    });
    while (!m_bLocked)
        std::this_thread::yield();
}

CMutexHolder::~CMutexHolder()
{
    m_oThread.join();
}
