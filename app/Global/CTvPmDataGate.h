#pragma once
// The window's way to the data mutex. An acquisition pass holds the mutex for
// its whole length, and a pass held up by a silent instrument lasts its
// time-outs: the window's thread takes the mutex only within WAIT_MS. What
// must change under it and cannot wait is kept, in order, and done as soon
// as the mutex is free, by a timer on the window's thread that retries.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>

class QMutex;

class CTvPmDataGate : public QObject
{
    Q_OBJECT

public:
    // The longest the window's thread waits for the data mutex.
    static constexpr int WAIT_MS = 60;
    // The retry period of the changes kept.
    static constexpr int RETRY_MS = 40;

    explicit CTvPmDataGate(QObject* parent = nullptr);

    void setMutex(QMutex* pMutex) { m_pMutex = pMutex; }

    // Takes the mutex within WAIT_MS into lock (which must not own it yet);
    // true at once without a mutex. False: a pass is held up.
    bool tryEnter(std::unique_lock<QMutex>& lock) const;
    // Runs fn with the mutex held: at once when nothing is kept before it and
    // the mutex comes within WAIT_MS, otherwise once it is free (skipped if
    // pContext is gone by then). True when it ran at once.
    bool runLocked(QObject* pContext, std::function<void()> fn);
    // Changes kept and not done yet.
    int pendingCount() const { return m_listPending.size(); }
    // The display step's own short wait for the mutex: a miss is noted, so
    // that the worker gives way until a step has shown what it fetched.
    bool tryDisplayLock(int iWaitMs);
    // The display steps have stopped: nothing to give way to any more.
    void displayStopped() { m_bDisplayMissed.store(false, std::memory_order_release); }
    // For the worker, before it takes the mutex again: while changes are
    // kept or the display step missed the mutex, it leaves the mutex free
    // for up to GIVE_WAY_MS so that the window's retry or next display step
    // finds it. Passes back to back would otherwise keep both waiting for as
    // long as they follow one another.
    void giveWay() const;
    static constexpr int GIVE_WAY_MS = 150;
    // Does what is kept now, waiting for the mutex: only once nobody holds
    // it for long any more (the workers have stopped).
    void runPendingNow();

private slots:
    void slot_retry();

private:
    // Runs what is due, with the mutex held by the caller.
    void runDue();

    struct SPending
    {
        QPointer<QObject> pContext;
        std::function<void()> fn;
    };

    QMutex* m_pMutex = nullptr;
    QList<SPending> m_listPending;
    QTimer m_oRetry;
    // Kept changes, for the worker's thread to see.
    std::atomic<bool> m_bKept{false};
    // The display step found the mutex taken and has not shown since.
    std::atomic<bool> m_bDisplayMissed{false};
};
