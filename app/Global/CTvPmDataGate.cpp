/*
 * Runs changes under the data mutex without holding up the window's thread for long. runLocked
 * does a change at once or appends it to the list; slot_retry and runPendingNow then take the
 * mutex and let runDue work the list off. Two atomic flags tell the worker, in giveWay, that the
 * window is waiting.
 */
#include "CTvPmDataGate.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

CTvPmDataGate::CTvPmDataGate(QObject* parent) : QObject(parent)
{
    m_oRetry.setInterval(RETRY_MS);
    connect(&m_oRetry, &QTimer::timeout, this, &CTvPmDataGate::slot_retry);
}

bool CTvPmDataGate::tryEnter(std::unique_lock<QMutex>& lock) const
{
    if (m_pMutex == nullptr)
        return true;
    if (!m_pMutex->tryLock(WAIT_MS))
        return false;
    lock = std::unique_lock<QMutex>(*m_pMutex, std::adopt_lock);
    return true;
}

bool CTvPmDataGate::runLocked(QObject* pContext, std::function<void()> fn)
{
    // With changes already waiting, a new one joins the list even if the mutex is free, so it
    // cannot overtake them.
    if (m_listPending.isEmpty()) {
        std::unique_lock<QMutex> lock;
        if (tryEnter(lock)) {
            fn();
            return true;
        }
    }
    m_listPending.append({QPointer<QObject>(pContext), std::move(fn)});
    m_bKept.store(true, std::memory_order_release);
    m_oRetry.start();
    return false;
}

void CTvPmDataGate::slot_retry()
{
    if (m_pMutex != nullptr && !m_pMutex->tryLock())
        return;
    std::unique_lock<QMutex> lock;
    if (m_pMutex != nullptr)
        lock = std::unique_lock<QMutex>(*m_pMutex, std::adopt_lock);
    runDue();
}

void CTvPmDataGate::runPendingNow()
{
    std::unique_lock<QMutex> lock;
    if (m_pMutex != nullptr)
        lock = std::unique_lock<QMutex>(*m_pMutex);
    while (!m_listPending.isEmpty())
        runDue();
}

void CTvPmDataGate::runDue()
{
    // What a kept change does may keep another one: that one waits its turn.
    const QList<SPending> listDue = m_listPending;
    m_listPending.clear();
    for (const SPending& p : listDue)
        if (!p.pContext.isNull())
            p.fn();
    if (m_listPending.isEmpty()) {
        m_bKept.store(false, std::memory_order_release);
        m_oRetry.stop();
    }
}

bool CTvPmDataGate::tryDisplayLock(int iWaitMs)
{
    if (m_pMutex == nullptr)
        return true;
    // On success the caller holds the mutex and must unlock it; no lock object does so.
    const bool bLocked = m_pMutex->tryLock(iWaitMs);
    m_bDisplayMissed.store(!bLocked, std::memory_order_release);
    return bLocked;
}

void CTvPmDataGate::giveWay() const
{
    const auto wanted = [this] {
        return m_bKept.load(std::memory_order_acquire) || m_bDisplayMissed.load(std::memory_order_acquire);
    };
    if (!wanted())
        return;
    // The bound of 150 ms leaves room for three retries 40 ms apart. The worker must not hold the
    // mutex here, or the wait achieves nothing.
    const QDeadlineTimer oBound(GIVE_WAY_MS);
    while (wanted() && !oBound.hasExpired())
        QThread::msleep(2);
}
