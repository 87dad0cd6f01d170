// The measurement windows in the document area: creating a view for a slot of
// the view table, binding it to an instrument, channel or measurement, hooking
// it to the measurement cycle, removing it again, and making the instrument
// of an activated window current in the rest of the main window.
//
// The window's view table changes at once. The acquisition worker reads its
// own copy under the data mutex for its whole pass: the copy follows through
// the data gate, and a view taken out is destroyed only once the copy has let
// go of it, so the window never waits for a pass held up by a silent
// instrument to add or remove a measurement window.

#include "CMainWndVar.h"

#include "CNaviPane.h"
#include "CSettings.h"
#include "CTvPmCore.h"
#include "CTvPmMdiArea.h"
#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotPower.h"
#include "CTvPmPlotTrace.h"
#include "CTvPmPowerView.h"
#include "VtMainWndLog.h"

#include <QDebug>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

namespace {
bool isSlot(int iIndex)
{
    return iIndex >= 0 && iIndex < 4;
}
} // namespace

CTvPmView* CMainWndVar::viewAt(int iIndex) const
{
    return isSlot(iIndex) ? m_pViews[iIndex] : nullptr;
}

int CMainWndVar::findFreeViewSlot() const
{
    for (int i = 0; i < 4; ++i)
        if (m_pViews[i] == nullptr)
            return i;
    return -1;
}

bool CMainWndVar::selectHostRow(int iHost, int* piRow)
{
    *piRow = m_pNaviPane->pmRowOf(iHost);
    if (*piRow == -1)
        return false;
    m_iCurHost = iHost;
    m_pNaviPane->selectPmRow(*piRow);
    return true;
}

bool CMainWndVar::selectChanHost(int iChan, int* piRow, int* piHostType)
{
    *piRow = -1;
    *piHostType = 0;
    if (iChan == -1)
        return true; // an unbound window changes nothing
    const int iHost = m_pCore->chan2host(iChan);
    *piHostType = m_pCore->getPmHostType(iHost);
    if (!selectHostRow(iHost, piRow))
        return false;
    m_pSettings->setCurrentChan(iChan);
    return true;
}

void CMainWndVar::addDigitSubWnd(M_INT32 iIndex, M_INT32 iHost, M_INT32 iMeas)
{
    addMeasSubWnd(iIndex, iHost, iMeas, EPVT_POWER);
}

void CMainWndVar::addLogSubWnd(M_INT32 iIndex, M_INT32 iHost, M_INT32 iMeas)
{
    addMeasSubWnd(iIndex, iHost, iMeas, EPVT_HISTORY);
}

void CMainWndVar::addMeasSubWnd(int iIndex, int iHost, int iMeas, int iViewType)
{
    if (!isSlot(iIndex) || m_pViews[iIndex] != nullptr)
        return;
    const int iHostType = m_pCore->getPmHostType(iHost);
    qCDebug(lcVtMainWnd) << "iMeas" << iMeas << "iHost" << iHost << "iNavi" << m_pNaviPane->pmRowOf(iHost);
    int iRow = -1;
    if (!selectHostRow(iHost, &iRow))
        return;
    m_pSettings->setCurrentPmMeas(iHost, iMeas);
    CTvPmView* pView = nullptr;
    if (iViewType == EPVT_HISTORY) {
        pView = new CTvPmPlotPower(m_pCore, m_pSettings);
    } else {
        pView = new CTvPmPowerView(m_pCore, m_pSettings);
    }
    pView->assignHost(iHost, iRow, iMeas);
    placeView(iIndex, pView, EVH_LIVE);
    updateActionsState(iHostType, 0);
    hookView(iIndex, pView, EVH_LIVE);
}

void CMainWndVar::addLogSubWnd(M_INT32 iIndex, const QString& strPath)
{
    if (!isSlot(iIndex) || m_pViews[iIndex] != nullptr)
        return;
    auto* pView = new CTvPmPlotPower(m_pCore, strPath);
    if (!pView->m_bImportOk) {
        // The view has told the user why; it goes at once, not later.
        delete pView;
        return;
    }
    m_pSettings->setCurrentChan(-1);
    m_iCurHost = -1;
    m_pNaviPane->selectPmRow(-1);
    qCDebug(lcVtMainWnd) << "LOG  " << strPath;
    placeView(iIndex, pView, EVH_FILE);
    hookView(iIndex, pView, EVH_FILE);
}

void CMainWndVar::addTraceSubWnd(M_INT32 iIndex, M_INT32 iChan)
{
    addChanSubWnd(iIndex, iChan, EPVT_TRACE);
}

void CMainWndVar::addCCDFSubWnd(M_INT32 iIndex, M_INT32 iChan)
{
    addChanSubWnd(iIndex, iChan, EPVT_CCDF);
}

void CMainWndVar::addChanSubWnd(int iIndex, int iChan, int iViewType)
{
    if (!isSlot(iIndex) || m_pViews[iIndex] != nullptr)
        return;
    int iRow = -1;
    int iHostType = 0;
    if (!selectChanHost(iChan, &iRow, &iHostType))
        return;
    const bool bTrace = iViewType == EPVT_TRACE;
    if (bTrace && iChan != -1)
        updateActionsState(iHostType, 0);
    CTvPmView* pView = nullptr;
    if (bTrace) {
        pView = new CTvPmPlotTrace(m_pCore, m_pSettings);
    } else {
        pView = new CTvPmPlotCCDF(m_pCore, m_pSettings);
    }
    pView->assignChan(iChan, iRow);
    placeView(iIndex, pView, EVH_LIVE);
    // The new window came to the front before it was in the view table: the
    // parameter table follows its channel from here on.
    if (m_pMdiArea->activeSubWindow() == subWindowAt(iIndex))
        m_iViewChan = iChan;
    // The channel's detector mode and trigger method for this kind of window.
    if (bTrace)
        m_pSettings->openTrace(iChan);
    else
        m_pSettings->openCCDF(iChan);
    hookView(iIndex, pView, EVH_LIVE);
    // The parameter table takes the window's channel; a CCDF window shows
    // its statistics page.
    updateActionsState(iHostType, bTrace ? 0 : 3);
}

void CMainWndVar::placeView(int iIndex, CTvPmView* pView, EViewHook eHook)
{
    // The slot is taken from now on; the worker reads the view from its
    // next pass on.
    m_pViews[iIndex] = pView;
    publishViewSlot(iIndex, nullptr);
    if (eHook == EVH_LIVE)
        pView->markAcquiring(m_pTimer->isActive());
    QMdiSubWindow* pSub = m_pMdiArea->addWindow(pView, Qt::CustomizeWindowHint);
    // A sub-window closed on its own still takes its view out of the table
    // before the view goes.
    pSub->installEventFilter(this);
    arrangeSubWnds();
    m_mapSubWnd.insert(iIndex, pSub);
}

bool CMainWndVar::publishViewSlot(int iIndex, CTvPmView* pGone)
{
    // The copy follows the table as it is when the mutex comes: changes kept
    // behind one another end in the latest, and it never names a destroyed
    // view (a view leaves the table before it goes).
    return m_pCore->dataGate()->runLocked(this, [this, iIndex, pGone] {
        m_pCore->writeRegistered(m_apAcqViews[iIndex], m_pViews[iIndex]);
        delete pGone;
    });
}

void CMainWndVar::hookView(int iIndex, CTvPmView* pView, EViewHook eHook)
{
    const int iViewType = pView->m_iViewType;
    connect(pView, &QObject::destroyed, this,
            [this, iIndex, iViewType](QObject* pObj) { slot_viewDestroyed(iIndex, iViewType, pObj); });
    if (eHook == EVH_LIVE)
        connect(this, &CMainWndVar::signal_timerStartOrStop, pView, &CTvPmView::slot_timerStartOrStop);
}

void CMainWndVar::slot_viewDestroyed(int iIndex, int iViewType, QObject* pView)
{
    if (iViewType == EPVT_POWER)
        qCDebug(lcVtMainWnd) << "删掉的测量窗口是" << iIndex;
    if (m_pViews[iIndex] != pView)
        return; // released the normal way before it went
    // A view deleted behind the main window's back: too late for a pass that
    // reads it right now, so every removal is meant to go through
    // releaseViewSlot(); this only keeps the tables from pointing at freed
    // memory. A fault's path: the worker's copy may not keep the freed view
    // for another pass, so it waits for the running one.
    qWarning() << "measurement view of slot" << iIndex << "destroyed while still in the view table";
    m_pViews[iIndex] = nullptr;
    m_mapSubWnd.remove(iIndex);
    if (m_apAcqViews[iIndex] != pView)
        return;
    QMutexLocker lock(m_pDataMutex);
    m_pCore->writeRegistered(m_apAcqViews[iIndex], static_cast<CTvPmView*>(nullptr));
}

void CMainWndVar::releaseViewSlot(int iIndex)
{
    CTvPmView* pView = m_pViews[iIndex];
    m_mapSubWnd.remove(iIndex);
    m_pViews[iIndex] = nullptr;
    if (publishViewSlot(iIndex, pView) || pView == nullptr)
        return;
    // A pass held up by a silent instrument may still read the view: it
    // leaves its sub-window now and goes once the pass is over.
    pView->hide();
    pView->setParent(nullptr);
}

int CMainWndVar::slotOfSubWindow(const QObject* pSubWnd) const
{
    for (auto it = m_mapSubWnd.cbegin(); it != m_mapSubWnd.cend(); ++it)
        if (it.value() == pSubWnd)
            return it.key();
    return -1;
}

bool CMainWndVar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        const int iIndex = slotOfSubWindow(watched);
        if (iIndex != -1) {
            releaseViewSlot(iIndex);
            // The panes left take up the room once the closing one has left
            // the area (it does so in its own close handling, after this).
            QMetaObject::invokeMethod(this, [this] { arrangeSubWnds(); }, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainWndVar::deleteViewAt(int iIndex)
{
    if (!isSlot(iIndex) || m_pViews[iIndex] == nullptr)
        return;
    QPointer<QMdiSubWindow> pSub = m_mapSubWnd.value(iIndex, nullptr);
    releaseViewSlot(iIndex);
    if (!pSub.isNull()) {
        // Closing an empty sub-window deletes it (it deletes itself on close).
        pSub->removeEventFilter(this);
        pSub->close();
    }
}

void CMainWndVar::closeAllSubWnds()
{
    for (QMdiSubWindow* pSub : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        const int iIndex = slotOfSubWindow(pSub);
        if (iIndex != -1) {
            releaseViewSlot(iIndex);
        } else if (CTvPmView* pView = qobject_cast<CTvPmView*>(pSub->widget())) {
            // A view that never made it into the table: the worker never
            // saw it.
            delete pView;
        }
        pSub->removeEventFilter(this);
        pSub->disconnect(this);
    }
    m_pMdiArea->closeAllSubWindows();
}

void CMainWndVar::slot_configureCurrentView()
{
    qCDebug(lcVtMainWnd) << "slot_configureCurrentView";
    m_iViewChan = -1;
    QMdiSubWindow* pActive = m_pMdiArea->activeSubWindow();
    if (pActive == nullptr)
        return;
    for (auto it = m_mapSubWnd.cbegin(); it != m_mapSubWnd.cend(); ++it) {
        CTvPmView* pView = m_pViews[it.key()];
        if (pView == nullptr)
            continue;
        if (it.value() != pActive) {
            pView->m_bActive = false;
            continue;
        }
        const int iHost = pView->m_iHost;
        const int iChan = pView->m_iChan;
        int iPage = 0;
        if (m_pCore->checkPmIsConn(iHost)) {
            m_iCurHost = iHost;
            pView->m_bActive = true;
            setSettingsChan(iChan);
            setToolsChan(iChan);
            switch (pView->m_iViewType) {
            case EPVT_POWER:
            case EPVT_HISTORY:
                m_pSettings->setCurrentPmMeas(iHost, pView->m_iMeasIndex);
                qCDebug(lcVtMainWnd) << "This window is number panel!" << iChan << iHost << pView->m_iDevNum << it.key();
                break;
            case EPVT_TRACE:
                m_iViewChan = iChan;
                qCDebug(lcVtMainWnd) << "This window is trace panel!" << iChan << iHost << pView->m_iDevNum << it.key();
                break;
            case EPVT_CCDF:
                m_iViewChan = iChan;
                iPage = 3;
                qCDebug(lcVtMainWnd) << "This window is ccdf panel!" << iChan << iHost << pView->m_iDevNum << it.key();
                break;
            default:
                break;
            }
        } else if (pView->m_iViewType == EPVT_HISTORY) {
            m_pSettings->setCurrentChan(iChan);
            m_iCurHost = iHost;
        }
        m_pNaviPane->selectPmRow(pView->m_iDevNum);
        updateActionsState(pView->m_iHostType, iPage);
    }
    m_pMdiArea->update();
}
