// The measurement commands: reset of the instruments, automatic trace set-up,
// the reactions to channel mode and trigger changes in the settings
// container, the choice of the current instrument, the language switch.
//
// Reset and automatic set-up hold the reset mutex while measurement is
// stopped and the instruments work; their progress windows process events,
// so a second click meanwhile finds the mutex taken and does nothing. The
// reset waits for no instrument: it is refused, and the window says so,
// unless every instrument answers at once.

#include "CMainWndBase.h"

#include "CSettings.h"
#include "CTvPmCore.h"
#include "CTvPmParams.h"
#include "CTvPmPlotTrace.h"

#include <QAction>
#include <QMutex>

#include <mutex>

namespace {
// Each of the two progress windows runs 100 steps of this long (3 s).
constexpr unsigned kProgressStepMs = 30;
} // namespace

void CMainWndBase::slot_reset()
{
    if (m_pCore->checkActionGate(QStringLiteral("D")) != 0 || isBusy())
        return;
    if (!m_pResetMutex->tryLock())
        return;
    bool bReset = false;
    {
        CBusyScope busy(this);
        // All or none: only while every instrument answers now, else nothing
        // changes, measuring goes on and the window says so. The data mutex
        // stays held to the end (no pass meanwhile, measuring is stopped; the
        // windows change without waiting for it).
        std::unique_lock<QMutex> lock;
        bReset = m_pCore->takeAnsweringHosts(lock, m_pCore->connectedHosts());
        if (bReset) {
            switchMeasuring(false);
            resetPowermeters();
            m_pParams->clearAll();
        }
        m_pResetMutex->unlock();
    }
    // The arming goes to the worker: an instrument may have stopped
    // answering meanwhile.
    if (bReset)
        startMeasuring(true);
}

void CMainWndBase::resetPowermeters()
{
    // The caller holds the data mutex, every instrument having answered.
    const QList<int> listHosts = m_pCore->connectedHosts();
    for (const int iHost : listHosts) {
        m_pCore->sendPmCmd(iHost, "*RST");
        loadPmHost(iHost);
    }
    CGlobal::runTimedProgress(tr("恢复默认"), tr("正在进行恢复默认设置..."),
                              QStringLiteral(":/image/images/icon/reset.png"), this, kProgressStepMs);
    closeAllSubWnds();
    // An instrument lost while the progress ran gets no window.
    QList<int> listLeft;
    for (const int iHost : qAsConst(listHosts))
        if (m_pCore->checkPmIsConn(iHost))
            listLeft.append(iHost);
    openViewsForPcPanel(listLeft);
    m_pQActAutoSet->setEnabled(false);
}

void CMainWndBase::slot_autoSet()
{
    if (m_pCore->checkActionGate(QStringLiteral("A")) != 0 || isBusy())
        return;
    if (m_iCurHost == -1 || !m_pCore->checkPmIsConn(m_iCurHost))
        return;
    // The channel in view: a trace window of the instrument's second channel
    // sets up that channel.
    const int iChan = paramChan();
    if (!m_pResetMutex->tryLock())
        return;
    {
        CBusyScope busy(this);
        switchMeasuring(false);
        m_pCore->sendChanCmd(iChan, "SENS%d:TRAC:AUT");
        CGlobal::runTimedProgress(tr("自动设置"), tr("正在进行自动设置..."),
                                  QStringLiteral(":/image/images/icon/auto_set.png"), this, kProgressStepMs);
        m_pResetMutex->unlock();
    }
    for (CTvPmView* pView : m_pViews)
        if (pView != nullptr && pView->m_iViewType == EPVT_TRACE && pView->m_iChan == iChan)
            static_cast<CTvPmPlotTrace*>(pView)->autoSet();
    switchMeasuring(true);
}

bool CMainWndBase::readCurChanState(int iChan, int* piMode, int* piMethod, int* piSource) const
{
    // Changes of another channel than the one in view change nothing here.
    if (iChan == -1 || iChan != paramChan())
        return false;
    *piMode = m_pCore->getSettsValue_INT(ESI_CHAN_DET_MODE, m_iCurHost, iChan, 0);
    *piMethod = m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, m_iCurHost, iChan, 0);
    *piSource = m_pCore->getSettsValue_INT(ESI_TRIG_SOURCE, m_iCurHost, iChan, 0);
    return true;
}

void CMainWndBase::slot_channelModeChanged(M_INT32 iChan)
{
    int iMode = 0, iMethod = 0, iSource = 0;
    if (readCurChanState(iChan, &iMode, &iMethod, &iSource))
        m_pParams->setPagesEnabled(iMode != 0, iMethod != 0);
}

void CMainWndBase::slot_triggerMethodChanged(M_INT32 iChan)
{
    int iMode = 0, iMethod = 0, iSource = 0;
    if (!readCurChanState(iChan, &iMode, &iMethod, &iSource))
        return;
    if (iMethod != 0) {
        m_pQActAutoSet->setEnabled(iSource == 0);
    } else {
        m_pQActAutoSet->setEnabled(false);
        m_pParams->clearAll();
    }
    m_pParams->setPagesEnabled(iMode != 0, iMethod != 0);
}

void CMainWndBase::slot_triggerSourceChanged(M_INT32 iChan)
{
    int iMode = 0, iMethod = 0, iSource = 0;
    if (readCurChanState(iChan, &iMode, &iMethod, &iSource))
        m_pQActAutoSet->setEnabled(iMethod != 0 && iSource != 1);
}

void CMainWndBase::slot_setCurrentPowermeter(M_INT32 iHost)
{
    m_iCurHost = iHost;
    int iPage = 0;
    activateHostView(iHost, &iPage);
    updateActionsState(m_pCore->getPmHostType(iHost), iPage);
}

void CMainWndBase::slot_selectPmByNavi(M_INT32 iHost)
{
    if (iHost == -1)
        return;
    const int iHostType = m_pCore->getPmHostType(iHost);
    m_iCurHost = iHost;
    int iPage = 0;
    // Another window of the instrument came to the front: its activation
    // brings the rest in line.
    if (activateHostView(iHost, &iPage) != -1)
        return;
    m_pSettings->setCurrentPmMeas(iHost, 0);
    updateActionsState(iHostType, iPage);
}

void CMainWndBase::slot_setLanguage()
{
    m_pCore->m_eLanguage = m_pCore->m_eLanguage == LANGUAGE_CN ? LANGUAGE_EN : LANGUAGE_CN;
    emit signal_languageChanged(m_pCore->m_eLanguage);
    m_pQActStart->setEnabled(m_pCore->connectedInstrumentCount(1) != 0);
    // The table keeps its page: a statistics window in view keeps its statistics.
    updateActionsState(m_pCore->getPmHostType(m_iCurHost), m_pParams->currentPage());
}
