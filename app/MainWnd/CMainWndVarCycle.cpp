// The measurement cycle: start, stop and the 50 ms tick that alternates
// between asking the acquisition worker for a pass and the display step.

#include "CMainWndVar.h"

#include "CSettings.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmView.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

namespace {
constexpr int kTickMs = 50;
// A display step waits this long for a running acquisition pass and is
// skipped after it, so that a pass stuck in an instrument time-out does not
// freeze the window; the next display step comes 100 ms later.
constexpr int kDisplayWaitMs = 40;
} // namespace

bool CMainWndVar::isMeasuring() const
{
    return m_pTimer->isActive();
}

void CMainWndVar::startMeasuring(bool bOnWorker)
{
    // No pass stores a reading between the arming and the reset: every
    // reading kept from now on was taken after it. The arming talks to the
    // instruments: behind a pass held up by a silent one, or for an
    // instrument the window may not wait for, the worker arms after the pass,
    // before the first pass the timer asks for.
    QList<int> listLeft;
    {
        std::unique_lock<QMutex> lock;
        const bool bNow = !bOnWorker && m_pCore->dataGate()->tryEnter(lock);
        for (auto it = m_pCore->m_mapPmInfo.cbegin(); it != m_pCore->m_mapPmInfo.cend(); ++it)
            if (!bNow || armHost(it.key()) == M_ERROR_BUSY)
                listLeft.append(it.key());
    }
    if (!listLeft.isEmpty())
        m_pAcqData->runBetweenPasses([this, listLeft] {
            for (const int iHost : listLeft)
                armHost(iHost);
        });
    m_pTimer->start(kTickMs);
    emit signal_timerStartOrStop(true);
}

int CMainWndVar::armHost(int iHost)
{
    if (!m_pCore->checkPmIsConn(iHost))
        return 0;
    for (const int iChan : m_pCore->getChanList(iHost)) {
        if (!m_pCore->checkChanIsConn(iChan))
            continue;
        if (m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0) != 2) {
            if (m_pCore->sendChanCmd(iChan, "INIT%d") == M_ERROR_BUSY)
                return M_ERROR_BUSY;
            continue;
        }
        // Single trigger: a channel whose triggered data are ready (or
        // whose readiness query failed) is left as it is.
        const int iReady = m_pCore->queryFlagBySingleTrigger(iChan);
        if (iReady == M_ERROR_BUSY)
            return M_ERROR_BUSY;
        if (iReady == 1)
            continue;
        m_pCore->sendChanCmd(iChan, "INIT%d");
        emit m_pSettings->signal_initiateImmediate(iChan);
    }
    m_pCore->initMaxMinValue(iHost);
    m_pCore->initPowerValue(iHost);
    m_pCore->sendFetchEasy(iHost, 1);
    return 0;
}

void CMainWndVar::stopMeasuring(bool bOnWorker)
{
    // At once in the window: the cycle stops and the lamps go dark.
    stopCycleTimer();
    emit signal_timerStartOrStop(false);
    // A pass still running ends first (it holds the data mutex): once
    // stopped, no reading lands any more and the aborts follow its fetches.
    // Behind a pass held up by a silent instrument, to an instrument the
    // window may not wait for, or for the user's Stop (an instrument may
    // have stopped answering since the last pass), the worker sends them
    // after the pass.
    QList<int> listLeft;
    {
        std::unique_lock<QMutex> lock;
        const bool bNow = !bOnWorker && m_pCore->dataGate()->tryEnter(lock);
        for (auto it = m_pCore->m_mapPmInfo.cbegin(); it != m_pCore->m_mapPmInfo.cend(); ++it)
            if (m_pCore->checkPmIsConn(it.key()) && (!bNow || m_pCore->abortHost(it.key()) == M_ERROR_BUSY))
                listLeft.append(it.key());
    }
    // Also when the window closes right after: the worker runs them before
    // its thread ends.
    if (!listLeft.isEmpty()) {
        CTvPmAcqData* pAcq = m_pAcqData;
        pAcq->runBetweenPasses([this, pAcq, listLeft] {
            for (const int iHost : listLeft)
                if (pAcq->hostAnswers(iHost))
                    m_pCore->abortHost(iHost);
        });
    }
}

void CMainWndVar::switchMeasuring(bool bOn)
{
    if (bOn)
        startMeasuring();
    else
        stopMeasuring();
}

void CMainWndVar::stopCycleTimer()
{
    m_pTimer->stop();
    m_pCore->dataGate()->displayStopped();
}

void CMainWndVar::pauseAcquisition()
{
    stopCycleTimer();
    if (m_pAcqData == nullptr || m_pAcqThread == nullptr || !m_pAcqThread->isRunning())
        return;
    // A request already taken up queues its pass behind itself: the first
    // round reaches that pass, the second its end. The worker never waits for
    // this thread, so a wait on it cannot deadlock.
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(
            m_pAcqData, [] {}, Qt::BlockingQueuedConnection);
}

void CMainWndVar::slot_dataAcqandShow()
{
    // A tick already queued when the timer was stopped changes nothing.
    if (!m_pTimer->isActive())
        return;
    if (m_iTick % 2 != 0)
        showDataLocked();
    else
        requestData();
    m_iTick = m_iTick == 10 ? 1 : m_iTick + 1;
}

void CMainWndVar::requestData()
{
    // At most one request travels to the worker at a time: ticks that come
    // while a slow pass keeps the worker busy do not pile up in its queue.
    // The worker merges what still meets there into one pass.
    bool bIdle = false;
    if (!m_bAcqRequestPending.compare_exchange_strong(bIdle, true))
        return;
    emit signal_acquireData(paramChan());
}

int CMainWndVar::paramChan() const
{
    // A window of another instrument leaves the current channel.
    if (m_iViewChan != -1 && m_iCurHost != -1 && m_pCore->chan2host(m_iViewChan) == m_iCurHost)
        return m_iViewChan;
    return m_pCore->getHostCurChan(m_iCurHost);
}

void CMainWndVar::showDataLocked()
{
    if (!m_pCore->dataGate()->tryDisplayLock(kDisplayWaitMs)) {
        // The worker is held up (an instrument that does not answer): the
        // views are not refreshed, and their lamps say so. Only this thread
        // changes the view table, so it is read here without the mutex.
        for (CTvPmView* pView : m_pViews)
            if (pView != nullptr)
                pView->markNotRefreshed();
        return;
    }
    updateDisplay();
    m_pDataMutex->unlock();
}
