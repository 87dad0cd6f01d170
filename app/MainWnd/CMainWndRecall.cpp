// State recall: before the save/recall window opens, the present set-up (the
// measurement windows and every connected instrument's settings) goes into
// the core's current state; after a recall the instruments, the settings
// store and the windows are made to match the recalled state, or, when an
// instrument does not answer, nothing changes and the window says so.

#include "CMainWndBase.h"

#include "CSettings.h"
#include "CTvPmMsgBox.h"
#include "CTvPmCore.h"
#include "CTvPmMdiArea.h"
#include "CTvPmSaveRecall.h"
#include "CTvPmView.h"
#include "VtMainWndLog.h"

#include <QMdiSubWindow>
#include <QMutex>
#include <QPointer>

#include <mutex>

namespace {
// Error bits of the standard event status register: query, device-specific,
// execution and command error.
constexpr int ESR_ERROR_BITS = 0x04 | 0x08 | 0x10 | 0x20;
} // namespace

void CMainWndBase::slot_saveRecall()
{
    if (m_pCore->connectedInstrumentCount(1) == 0 || isBusy())
        return;
    if (m_pSaveRecall == nullptr) {
        auto* pDlg = new CTvPmSaveRecall(m_pCore, this);
        // Deleted when exec() ends: each use gets a new one.
        pDlg->setAttribute(Qt::WA_DeleteOnClose);
        trackWindow(m_pSaveRecall, pDlg);
    }
    storeCurrentState();
    if (m_pSaveRecall->exec() == QDialog::Accepted)
        recallOldState();
}

void CMainWndBase::storeCurrentState()
{
    M_S_STATE_NOW& state = m_pCore->m_oStateNow;
    state = M_S_STATE_NOW();
    const QList<QMdiSubWindow*> listSubs = m_pMdiArea->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < listSubs.size() && i < 4; ++i) {
        CTvPmView* pView = viewAt(slotOfSubWindow(listSubs.at(i)));
        if (pView == nullptr)
            continue;
        M_S_SUB_WND_ATTR& attr = state.subWnd[i];
        attr.bUsed = true;
        attr.strDevName = pView->m_strHostIDN;
        attr.iViewType = pView->m_iViewType;
        attr.iMeasIndex = pView->m_iMeasIndex;
        attr.strFilePath = pView->importedFile();
    }
    for (const int iHost : m_pCore->m_mapPmInfo.keys()) {
        if (!m_pCore->checkPmIsConn(iHost))
            continue;
        M_S_PM_STATE& pm = state.mapPmStates[m_pCore->getPmIDN(iHost)];
        pm.iStateNo = 0;
        pm.bSettsSaved = true;
        pm.setts = m_pCore->getWholeSetts(iHost);
    }
}

void CMainWndBase::recallOldState()
{
    const M_S_STATE_NOW state = m_pCore->m_oStateNow;
    const int iSettsHost = m_pSettings->currentHost();
    const QList<int> listHosts = m_pCore->connectedHosts();
    // The recall holds the data mutex throughout (the settings store changes
    // under the worker's feet otherwise) and takes place only while every
    // instrument answers now: else nothing changes, measuring goes on and
    // the window says so. The instruments are disarmed before their state
    // changes, and armed again at the end.
    std::unique_lock<QMutex> lock;
    if (!m_pCore->takeAnsweringHosts(lock, listHosts))
        return;
    stopMeasuring();
    int aiHosts[4] = {-1, -1, -1, -1};
    QStringList listRefused;
    for (const int iHost : qAsConst(listHosts)) {
        const QString strName = m_pCore->getPmIDN(iHost);
        const auto it = state.mapPmStates.constFind(strName);
        if (it == state.mapPmStates.cend())
            continue;
        if (!recallPmState(iHost, it->iStateNo)) {
            // The instrument kept the settings it had: the store reads them
            // back instead of taking the saved ones it did not recall.
            listRefused << tr("%1（状态%2）").arg(strName).arg(it->iStateNo);
            m_pSettings->loadPmHostSetts(iHost);
        } else if (it->bSettsSaved) {
            m_pCore->setWholeSetts(iHost, it->setts);
            // The saved set-up holds no correction set; the instrument's
            // recall brought its own back.
            m_pSettings->reloadCorrectionSets(iHost);
        } else {
            m_pSettings->loadPmHostSetts(iHost);
        }
        for (int i = 0; i < 4; ++i)
            if (state.subWnd[i].strDevName == strName)
                aiHosts[i] = iHost;
    }
    m_pSettings->selectPmHost(iSettsHost);
    closeAllSubWnds();
    for (int i = 0; i < 4; ++i) {
        const M_S_SUB_WND_ATTR& attr = state.subWnd[i];
        if (!attr.bUsed)
            continue;
        if (!attr.strFilePath.isEmpty() && attr.iViewType == EPVT_HISTORY) {
            addLogSubWnd(findFreeViewSlot(), attr.strFilePath);
            continue;
        }
        const int iHost = aiHosts[i];
        const int iChan = iHost == -1 ? -1 : m_pCore->getHostCurChan(iHost);
        if (iChan == -1)
            continue;
        const int iSlot = findFreeViewSlot();
        switch (attr.iViewType) {
        case EPVT_POWER:
            addDigitSubWnd(iSlot, iHost, attr.iMeasIndex);
            break;
        case EPVT_TRACE:
            addTraceSubWnd(iSlot, iChan);
            break;
        case EPVT_CCDF:
            addCCDFSubWnd(iSlot, iChan);
            break;
        case EPVT_HISTORY:
            addLogSubWnd(iSlot, iHost, attr.iMeasIndex);
            break;
        default:
            qCDebug(lcVtMainWnd) << "存储状态错误：中心子窗口存在错误！";
            break;
        }
    }
    startMeasuring();
    if (lock.owns_lock())
        lock.unlock();
    if (!listRefused.isEmpty())
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                 tr("仪器拒绝调用存储的状态，其设置未被改变：\n%1\n"
                                    "该状态可能已在仪器中被清除；详情见错误列表。")
                                     .arg(listRefused.join(QLatin1Char('\n'))),
                                 QDialogButtonBox::Ok);
}

bool CMainWndBase::recallPmState(int iHost, int iStateNo)
{
    // "*RCL" itself has no reply: the event status register, read empty
    // before, tells whether the instrument refused it. The error stays in
    // the instrument's error queue for the error list.
    // An instrument that does not answer at all is reported by the
    // lost-instrument check, not here.
    int iEsr = 0;
    m_pCore->queryPmCmd(iHost, "*ESR?", iEsr);
    if (m_pCore->sendPmCmd(iHost, "*RCL", iStateNo) < 0)
        return true;
    iEsr = 0;
    if (m_pCore->queryPmCmd(iHost, "*ESR?", iEsr) < 0)
        return true;
    return (iEsr & ESR_ERROR_BITS) == 0;
}
