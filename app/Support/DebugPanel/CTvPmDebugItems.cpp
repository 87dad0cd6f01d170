/*
 * Gives the debug pages their host binding and the helpers for long instrument operations. A run
 * creates a progress window, starts the zeroing and passes both core and window to waitZeroDone(),
 * which alternates short event-handling waits with condition queries. These helpers are static and
 * use no page member, so they can finish after the page is gone.
 */
#include "CTvPmDebugItems.h"

#include "CTvPmCore.h"
#include "CTvPmProgress.h"
#include "CTvPmTitleBar.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace {
// Failed condition queries in a row after which the instrument counts as gone.
constexpr int kMaxFailedPolls = 5;
constexpr int kPollMs = 60;
} // namespace

CTvPmDebugItems::CTvPmDebugItems(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : QGroupBox(parent), m_pCore(core), m_iHost(host), m_iHostType(core->getPmHostType(host))
{
}

void CTvPmDebugItems::bindHost(M_INT32 host)
{
    m_iHost = host;
    // Read again with the host, since type-dependent checks use the stored copy.
    m_iHostType = m_pCore->getPmHostType(host);
}

bool CTvPmDebugItems::isPeakHostType(int iHostType)
{
    return iHostType == EPHT_R312 || iHostType == EPHT_R314 || iHostType == EPHT_R316 ||
           iHostType == EPHT_R326;
}

QString CTvPmDebugItems::readingText(const QString& str)
{
    bool bOk = false;
    const double dValue = str.trimmed().toDouble(&bOk);
    return bOk && std::isfinite(dValue) ? str : QString();
}

void CTvPmDebugItems::waitWithEvents(int iMs)
{
    // Any slot can run inside this loop, including the caller's own or one that deletes the page;
    // callers must guard against both.
    QEventLoop loop;
    QTimer::singleShot(qMax(0, iMs), &loop, &QEventLoop::quit);
    loop.exec();
}

CTvPmDebugItems::EZeroEnd CTvPmDebugItems::waitZeroDone(CTvPmCore* pCore, int iHost, CTvPmProgress* pProgress,
                                                        int iLimitMs, const std::function<void()>& onPoll)
{
    QElapsedTimer oTimer;
    oTimer.start();
    int iFailed = 0;
    for (;;) {
        waitWithEvents(kPollMs);
        if (pProgress->wasCanceled())
            return EZE_CANCELED;
        // Preset to "still zeroing", so an untouched value does not read as done.
        int iCond = 1;
        const int iStatus = pCore->queryPmCmd(iHost, "STAT:OPER:CAL:COND?", iCond);
        if (onPoll)
            onPoll();
        if (iStatus < 0) {
            // Only failures in a row count: four failures, one answer and four more failures keep
            // the wait going.
            if (++iFailed >= kMaxFailedPolls)
                return EZE_NO_ANSWER;
        } else {
            iFailed = 0;
            if (iCond == 0)
                return EZE_DONE;
        }
        if (pProgress->wasCanceled())
            return EZE_CANCELED;
        // Tested after the poll, so even a very short limit allows one query.
        if (oTimer.elapsed() > iLimitMs)
            return EZE_TIMEOUT;
    }
}

std::unique_ptr<CTvPmProgress> CTvPmDebugItems::makeRunProgress(const QString& strTitle,
                                                                const QString& strText)
{
    auto pProgress = std::make_unique<CTvPmProgress>(nullptr);
    pProgress->setWindowModality(Qt::ApplicationModal);
    pProgress->setTitle(strTitle);
    pProgress->setLabelText(strText);
    pProgress->setRange(0, 100);
    if (auto* pTitle = pProgress->findChild<CTvPmTitleBar*>())
        pTitle->setButtonHints(Qt::WindowCloseButtonHint);
    pProgress->setMinimumDuration(0);
    pProgress->setValue(1);
    return pProgress;
}
