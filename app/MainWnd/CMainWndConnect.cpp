// Instrument connection: the Connect and Disconnect commands, USB instruments
// plugged in and pulled out, and instruments the acquisition worker gave up
// on. A search closes every VISA connection and numbers the instruments anew,
// so rows of the instrument list, windows and the current instrument follow
// their instruments by display name.
//
// The worker reads the instrument table during its passes; a search therefore
// first stops the cycle and waits until the worker is idle, handles the
// reports already on their way (they name hosts of the old numbering), and
// holds the data mutex while it rebuilds the table.

#include "CMainWndBase.h"

#include "CDialogRun.h"
#include "CNaviPane.h"
#include "CSettings.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmLanAutoFind.h"
#include "CTvPmMdiArea.h"
#include "CTvPmMeterLink.h"
#include "CTvPmMsgBox.h"
#include "CTvPmParams.h"
#include "CTvPmView.h"
#include "CTvSysPingBatch.h"
#include "CTvSysTaskBatch.h"
#include "TvPmLanAddress.h"
#include "TvPmStartup.h"
#include "TvPmStatus.h"
#include "TvSysServices.h"
#include "VtMainWndLog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMutexLocker>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QVector>

#include <memory>
#include <utility>

namespace {
const char* const kUsbExpr = "USB[0-1]*::?*INSTR";
const char* const kLanExpr = "TCPIP[0-9]*::?*INSTR";
// Opens of the LAN addresses a search found: connecting gives up after 10 s
// at most (libvisa32), an open is started only while it can end by then.
const CTvSysTaskBatch::SLimits kLanOpenLimits{64, 10000, 12000};

// The address texts of the valid instruments, in host order, in their plain form.
QStringList validAddresses(const CTvPmCore* pCore)
{
    QStringList list;
    for (const STvPmInfo& info : pCore->m_mapPmInfo)
        if (info.bValid)
            list.append(TvPmLan::canonicalAddress(info.strIpAddr));
    return list;
}

QStringList validNames(const CTvPmCore* pCore)
{
    QStringList list;
    for (const STvPmInfo& info : pCore->m_mapPmInfo)
        if (info.bValid)
            list.append(info.strName);
    return list;
}

bool isChanView(const CTvPmView* pView)
{
    return pView->m_iViewType == EPVT_TRACE || pView->m_iViewType == EPVT_CCDF;
}
} // namespace

// --- Search ------------------------------------------------------------------------

int CMainWndBase::searchPowermeters()
{
    if (m_bSearching)
        return M_ERROR_NO_INSTRUMENT;
    CBusyScope busy(this);
    QScopedValueRollback<bool> searching(m_bSearching, true);
    const QString strCur = m_pCore->getPmIDN(m_iCurHost);
    m_bWasMeasuring = isMeasuring();
    pauseAcquisition();
    // Reports queued before the search name hosts of the numbering it ends.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Windows bound to a host id would address another instrument afterwards.
    for (const int iHost : m_pCore->m_mapPmInfo.keys())
        closeHostTools(iHost);

    // The pings and the finder wait with events processed: no command of
    // this window may run on the half-built table meanwhile.
    setEnabled(false);
    // LAN instruments known so far that still answer, pinged all at once.
    QStringList listKnown;
    {
        QStringList listAddrs;
        for (const STvPmInfo& info : qAsConst(m_pCore->m_mapPmInfo))
            if (info.bValid && TvSys::isIpAddress(info.strIpAddr))
                listAddrs.append(info.strIpAddr.trimmed());
        for (const QString& strAddr : CTvSysPingBatch::reachable(listAddrs))
            listKnown.append(TvPmLan::canonicalAddress(strAddr));
    }

    {
        QMutexLocker lock(m_pDataMutex);
        // The search's own failures are no news for the worker.
        const QSignalBlocker quiet(m_pCore);
        m_pCore->m_mapReportInfos.clear();
        m_pCore->m_mapDevReports.clear();
        m_pCore->findAllInstr(kUsbExpr);
        m_pCore->findAllTcpipInstr(kLanExpr);
    }
    const QStringList listOpen = validAddresses(m_pCore);
    int n = m_pCore->getDrvDevCnt(1);

    m_pLanAutoFind->getVectorMessage();
    const QStringList listReached = m_pLanAutoFind->getIPMessages();
    setEnabled(true);
    QStringList listFound;
    for (const QString& strAddr : listReached) {
        const QString strPlain = TvPmLan::canonicalAddress(strAddr);
        if (!strPlain.isEmpty() && !listFound.contains(strPlain))
            listFound.append(strPlain);
    }
    for (const QString& strAddr : qAsConst(listKnown))
        if (!listFound.contains(strAddr))
            listFound.append(strAddr);
    m_pCore->writeRunningLog(0, QStringList{QStringLiteral("tvMdns_getServer"), QString(),
                                            QStringLiteral(", result=") + listFound.join(QLatin1Char(';'))}
                                    .join(QStringLiteral("@##@")));

    n += openFoundLanAddresses(listFound, listOpen);
    carryOverByName(strCur);
    return n < 1 ? M_ERROR_NO_INSTRUMENT : 0;
}

int CMainWndBase::openFoundLanAddresses(const QStringList& listFound, const QStringList& listOpen)
{
    QList<QByteArray> listRsrc;
    for (const QString& strAddr : listFound) {
        if (listOpen.contains(strAddr))
            continue;
        const QByteArray baRsrc = TvPmLan::lanResourceName(strAddr);
        if (!baRsrc.isEmpty())
            listRsrc.append(baRsrc);
    }
    // An address that never answers holds its open up to 10 s: the opens run
    // side by side under one deadline, the window answering meanwhile, and
    // their instruments are entered in the order found.
    struct SOpened
    {
        int iStatus = M_ERROR_NO_INSTRUMENT;
        M_UINT32 uiSession = 0;
    };
    QVector<SOpened> vecOpened(listRsrc.size());
    setEnabled(false);
    const int iTried = CTvSysTaskBatch::run(
        listRsrc.size(),
        [&](int i) {
            SOpened& o = vecOpened[i];
            o.iStatus = m_pCore->openLANSession(listRsrc.at(i).constData(), &o.uiSession);
        },
        kLanOpenLimits);
    setEnabled(true);
    if (iTried < listRsrc.size())
        qCWarning(lcVtMainWnd) << "LAN search: deadline reached," << listRsrc.size() - iTried
                               << "addresses not opened";

    int n = 0;
    QMutexLocker lock(m_pDataMutex);
    const QSignalBlocker quiet(m_pCore);
    for (int i = 0; i < iTried; ++i)
        if (m_pCore->addLANInstr(listRsrc.at(i).constData(), vecOpened.at(i).iStatus,
                                 vecOpened.at(i).uiSession) >= 0)
            ++n;
    return n;
}

void CMainWndBase::carryOverByName(const QString& strCurName)
{
    const QStringList listGone = m_pNaviPane->rebindRowsByName();
    for (const QString& strName : listGone)
        removeDevErrors(strName);
    // Windows of instruments found again follow them; the others go.
    QStringList listViewNames;
    for (const CTvPmView* pView : m_pViews)
        if (pView != nullptr && !pView->m_strHostIDN.isEmpty() &&
            !listViewNames.contains(pView->m_strHostIDN))
            listViewNames.append(pView->m_strHostIDN);
    for (const QString& strName : qAsConst(listViewNames)) {
        const int iHost = CNaviPane::validHostNamed(m_pCore, strName);
        if (iHost != -1 && m_pNaviPane->hasPm(strName))
            rebindHostViews(strName, iHost);
        else
            removeHostViews(strName);
    }
    m_iCurHost = CNaviPane::validHostNamed(m_pCore, strCurName);
    if (!m_pNaviPane->hasPm(strCurName))
        m_iCurHost = -1;
}

void CMainWndBase::rebindHostViews(const QString& strDev, int iHost)
{
    QList<int> listGone;
    {
        QMutexLocker lock(m_pDataMutex);
        for (int i = 0; i < 4; ++i) {
            CTvPmView* pView = m_pViews[i];
            if (pView == nullptr || pView->m_strHostIDN != strDev)
                continue;
            if (!isChanView(pView)) {
                if (pView->m_iHost != iHost)
                    pView->setHost(iHost);
                continue;
            }
            // A trace or CCDF window shows one sensor: it follows that sensor
            // (channel ids move when an instrument before it changed), not
            // the instrument's current channel.
            int iChan = -1;
            for (const int iCand : m_pCore->getChanList(iHost))
                if (m_pCore->getChanIDN(iCand) == pView->m_strChanIDN)
                    iChan = iCand;
            if (iChan == -1)
                listGone.append(i);
            else if (iChan != pView->m_iChan || pView->m_iHost != iHost)
                pView->setChan(iChan);
        }
    }
    for (const int i : qAsConst(listGone))
        deleteViewAt(i);
}

// --- Connect ----------------------------------------------------------------------

void CMainWndBase::slot_connectPm()
{
    // A search or a dialog of an earlier command is still running.
    if (isBusy())
        return;
    CBusyScope busy(this);
    const QString strCur = m_pCore->getPmIDN(m_iCurHost);
    if (searchPowermeters() >= 0) {
        if (m_pMsgBoxNoPm != nullptr)
            m_pMsgBoxNoPm->close();
        connectFoundPms(strCur);
        return;
    }
    // The search closed every instrument: none is left to measure.
    m_pQActStart->setEnabled(false);
    m_pSettings->rebuildPmList(-1);
    if (m_pMsgBoxNoPm == nullptr)
        showNoInstrumentBox();
}

void CMainWndBase::showNoInstrumentBox()
{
    auto* pBox = new CTvPmMsgBox(this);
    trackWindow(m_pMsgBoxNoPm, pBox);
    pBox->setTitle(tr("设备连接"));
    pBox->setText(tr("当前没有可用的设备..."));
    pBox->setTitleIcon(QStringLiteral(":/image/images/icon/error.png"));
    pBox->setIcon(QStringLiteral(":/image/images/icon/error.png"));
    pBox->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->exec();
}

void CMainWndBase::connectFoundPms(QString strCurName)
{
    // The search that came first made that instrument current again.
    Q_UNUSED(strCurName);
    CBusyScope busy(this);
    const bool bWasRunning = isMeasuring() || std::exchange(m_bWasMeasuring, false);
    pauseAcquisition();
    CDialogRun<CTvPmMeterLink> dlg(new CTvPmMeterLink(this));
    trackWindow(m_pMeterLink, dlg.get());
    offerFoundPms(dlg.get());
    const bool bAccepted = dlg.accepted();
    if (dlg.isGone())
        return;

    if (bAccepted) {
        QList<int> listHosts;
        for (const int iHost : m_pCore->m_mapPmInfo.keys()) {
            const QString strName = m_pCore->getPmIDN(iHost);
            if (dlg->m_strlstChecked.contains(strName)) {
                m_iCurHost = iHost;
                loadPmHost(iHost);
                listHosts.append(iHost);
            } else if (dlg->m_strlstUnchecked.contains(strName)) {
                closeHost(iHost);
            }
        }
        closeAllSubWnds();
        m_pNaviPane->rebuildPmList();
        m_pSettings->rebuildPmList(-1);
        openViewsForPcPanel(listHosts);
        m_pQActStart->setEnabled(true);
        startMeasuring();
        return;
    }
    if (m_pCore->connectedInstrumentCount(1) == 0)
        return;
    for (const int iHost : m_pCore->m_mapPmInfo.keys())
        if (m_pCore->checkPmIsConn(iHost))
            m_pSettings->loadPmHostSetts(iHost);
    m_pNaviPane->reconnectPms(true);
    m_pSettings->rebuildPmList(m_iCurHost);
    if (bWasRunning)
        startMeasuring();
    m_pQActStart->setEnabled(true);
}

void CMainWndBase::offerFoundPms(CTvPmMeterLink* pDlg)
{
    // The search before it has bound the windows and the current instrument
    // to the new host ids already (carryOverByName).
    for (const int iHost : m_pCore->m_mapPmInfo.keys()) {
        if (!m_pCore->checkPmIsValid(iHost))
            continue;
        const QString strName = m_pCore->getPmIDN(iHost);
        const bool bListed = m_pNaviPane->hasPm(strName);
        if (!pDlg->hasDevice(strName))
            pDlg->addDevice(strName, bListed);
        if (bListed) {
            QMutexLocker lock(m_pDataMutex);
            m_pCore->setPmConnState(iHost, true);
        }
    }
}

bool CMainWndBase::endMeterLink()
{
    if (m_pMeterLink == nullptr || !m_pMeterLink->isRunning())
        return false;
    // Its command reads the result once exec() has returned, then deletes it.
    m_pMeterLink->reject();
    return true;
}

void CMainWndBase::refreshMeterLink()
{
    QPointer<CTvPmMeterLink> pDlg = m_pMeterLink;
    const int iResult = searchPowermeters();
    if (pDlg.isNull() || !pDlg->isRunning())
        return;
    if (iResult < 0) {
        pDlg->reject(); // nothing is left to choose from
        return;
    }
    const QStringList listFound = validNames(m_pCore);
    for (const QString& strName : pDlg->deviceNames())
        if (!listFound.contains(strName))
            pDlg->removeDevice(strName);
    offerFoundPms(pDlg);
}

void CMainWndBase::cancelRunningDialog()
{
    if (endMeterLink())
        return;
    // A choice or the LAN dialog of a running command ends as after Cancel.
    auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    for (QWidget* p = pDlg; p != nullptr; p = p->parentWidget()) {
        if (p == this) {
            pDlg->reject();
            return;
        }
    }
}

void CMainWndBase::closeHost(int iHost)
{
    // Its connection state changes: under the data mutex, as the worker reads it.
    QMutexLocker lock(m_pDataMutex);
    m_pCore->closeDevice(iHost);
}

void CMainWndBase::releaseHost(int iHost)
{
    // Behind a held-up pass the state changes once the pass is over: the
    // instrument list and the settings' list, drawn meanwhile, follow then.
    auto pLater = std::make_shared<bool>(false);
    *pLater = !m_pCore->dataGate()->runLocked(this, [this, iHost, pLater] {
        m_pCore->setPmConnState(iHost, false);
        if (!*pLater)
            return;
        m_pNaviPane->updatePmState(iHost);
        m_pSettings->rebuildPmList(m_pSettings->currentHost());
    });
    m_pAcqData->runBetweenPasses([this, iHost] { m_pCore->closeDevice(iHost); });
}

void CMainWndBase::loadPmHost(int iHost)
{
    m_pSettings->loadPmHostSetts(iHost);
    QMutexLocker lock(m_pDataMutex);
    m_pCore->setPmConnState(iHost, true);
}

void CMainWndBase::openViewsForPcPanel(QList<int> listHosts)
{
    if (listHosts.isEmpty())
        return;
    const int k = qMin(listHosts.size(), 4);
    int iLast = 0;
    for (int i = 0; i < k; ++i) {
        if (m_pViews[i] != nullptr)
            continue;
        addDigitSubWnd(i, listHosts.at(i), 0);
        iLast = i + 1;
    }
    const int iHostType = m_pCore->getPmHostType(listHosts.first());
    const bool bDirectional = iHostType == 7 || iHostType == 13 || iHostType == 14;
    if (iLast == 1 && bDirectional && m_pViews[1] == nullptr) {
        // Measurement 1 of a directional instrument: the reverse power.
        m_pSettings->setDirFeedSetts(listHosts.first(), 1, 0, 2, 0, 2, 0);
        addDigitSubWnd(1, listHosts.first(), 1);
    }
    const QList<QMdiSubWindow*> listSubs = m_pMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (!listSubs.isEmpty())
        m_pMdiArea->setActiveSubWindow(listSubs.first());
    qCDebug(lcVtMainWnd) << "PC端窗口创建完成，并选中第一个窗口";
}

void CMainWndBase::addHostView(int iHost)
{
    const int iSlot = findFreeViewSlot();
    if (iSlot != -1)
        addDigitSubWnd(iSlot, iHost, 0);
}

int CMainWndBase::activateHostView(int iHost, int* piParamPage)
{
    *piParamPage = 0;
    const QString strName = m_pCore->getPmIDN(iHost);
    if (strName.isEmpty())
        return -1;
    for (QMdiSubWindow* pSub : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        const CTvPmView* pView = viewAt(slotOfSubWindow(pSub));
        if (pView == nullptr || pView->m_strHostIDN != strName)
            continue;
        *piParamPage = pView->m_iViewType == EPVT_CCDF ? 3 : 0;
        if (pSub == m_pMdiArea->activeSubWindow())
            return -1;
        m_pMdiArea->setActiveSubWindow(pSub);
        return 0;
    }
    return -1;
}

// --- Disconnect --------------------------------------------------------------------

void CMainWndBase::slot_disconnectPm()
{
    if (isBusy())
        return;
    CBusyScope busy(this);
    const int n = m_pCore->connectedInstrumentCount(1);
    if (n == 0)
        return;
    if (n == 1) {
        if (CTvPmMsgBox::showMessage(this, EMBK_QUESTION, tr("警告"), tr("是否断开设备连接？"),
                                     QDialogButtonBox::Yes | QDialogButtonBox::No) != QDialogButtonBox::Yes)
            return;
        stopMeasuring(true);
        closeAllHosts(true);
        closeAllSubWnds();
        return;
    }
    // Measuring stops at once; the worker sends the aborts (an instrument
    // may have stopped answering since the last pass).
    const bool bWasRunning = isMeasuring();
    stopMeasuring(true);
    CDialogRun<CTvPmMeterLink> dlg(new CTvPmMeterLink(CTvPmMeterLink::EM_DISCONNECT, this));
    trackWindow(m_pMeterLink, dlg.get());
    for (auto it = m_pCore->m_mapPmInfo.cbegin(); it != m_pCore->m_mapPmInfo.cend(); ++it)
        if (it->bConnected)
            dlg->addDevice(it->strName, false);
    const bool bAccepted = dlg.accepted();
    if (dlg.isGone())
        return;
    // The worker arms them again, for the same reason.
    if (!bAccepted) {
        if (bWasRunning)
            startMeasuring(true);
        return;
    }
    for (const int iHost : m_pCore->m_mapPmInfo.keys()) {
        if (!dlg->m_strlstChecked.contains(m_pCore->getPmIDN(iHost)))
            continue;
        slot_dealPowermeterRemoved(iHost);
        releaseHost(iHost);
    }
    const bool bLeft = m_pCore->connectedInstrumentCount(1) != 0;
    if (bLeft && bWasRunning)
        startMeasuring(true);
    m_pQActStart->setEnabled(bLeft);
}

void CMainWndBase::disconnectAllPms()
{
    pauseAcquisition();
    closeAllHosts(false);
}

void CMainWndBase::closeAllHosts(bool bOnWorker)
{
    m_pQActStart->setEnabled(false);
    for (const int iHost : m_pCore->m_mapPmInfo.keys()) {
        if (!m_pCore->checkPmIsConn(iHost))
            continue;
        // Windows bound to it would talk to a closed connection.
        closeHostTools(iHost);
        if (bOnWorker)
            releaseHost(iHost);
        else
            closeHost(iHost);
        m_pNaviPane->updatePmState(iHost);
    }
    m_pSettings->rebuildPmList(-1);
}

// --- Lost and unplugged instruments --------------------------------------------------

void CMainWndBase::slot_dealPowermeterRemoved(M_INT32 iDev)
{
    // A second report of the same loss (the worker and the USB detector both
    // noticed it) finds its row released already.
    {
        // The worker changes and reads the connection state under the data
        // mutex, during a pass and when it gives an instrument up. Behind a
        // pass held up by another silent instrument the state changes once
        // the pass is over.
        std::unique_lock<QMutex> lock;
        if (m_pCore->dataGate()->tryEnter(lock)) {
            if (m_pNaviPane->pmRowOf(iDev) < 0 && !m_pCore->checkPmIsConn(iDev))
                return;
            m_pCore->setPmConnState(iDev, false);
        } else {
            if (m_pNaviPane->pmRowOf(iDev) < 0)
                return;
            m_pCore->dataGate()->runLocked(this, [this, iDev] { m_pCore->setPmConnState(iDev, false); });
        }
    }
    // Before another instrument becomes current: the tools that follow the
    // current channel still show this one and close with it.
    closeHostTools(iDev);
    m_pNaviPane->updatePmState(iDev);
    m_pSettings->rebuildPmList(-1);
    if (m_pCore->connectedInstrumentCount(1) != 0) {
        m_iCurHost = m_pSettings->currentHost();
        int iPage = 0;
        activateHostView(m_iCurHost, &iPage);
    } else {
        stopCycleTimer();
    }
    const QString strName = m_pCore->getPmIDN(iDev);
    removeDevErrors(strName);
    removeHostViews(strName);
    reportLost(strName);
}

void CMainWndBase::reportLost(const QString& strName)
{
    if (m_pMsgBoxLost == nullptr) {
        auto* pBox = new CTvPmMsgBox(this);
        trackWindow(m_pMsgBoxLost, pBox);
        pBox->setTitle(tr("设备连接"));
        pBox->setTitleIcon(QStringLiteral(":/image/images/icon/disconnect.png"));
        pBox->setAttribute(Qt::WA_DeleteOnClose);
        pBox->setModal(true);
        pBox->setMinimumSize(320, 160);
    }
    if (!m_pMsgBoxLost->text().contains(strName))
        m_pMsgBoxLost->appendText(tr("设备(%1)已断开").arg(strName));
    // Not exec(): measurement of the other instruments goes on meanwhile.
    m_pMsgBoxLost->show();
}

void CMainWndBase::slot_reportChangeRefused(M_INT32 iHost)
{
    if (m_pMsgBoxRefused.isNull()) {
        auto* pBox = new CTvPmMsgBox(this);
        m_pMsgBoxRefused = pBox;
        pBox->setTitle(tr("仪器未应答"));
        pBox->setTitleIcon(QStringLiteral(":/image/images/icon/disconnect.png"));
        pBox->setAttribute(Qt::WA_DeleteOnClose);
        pBox->setMinimumSize(320, 160);
    }
    const QString strLine =
        tr("仪器未应答，对%1的更改未执行；面板显示仍然有效的设置。").arg(m_pCore->getPmIDN(iHost));
    if (!m_pMsgBoxRefused->text().contains(strLine))
        m_pMsgBoxRefused->appendText(strLine);
    // Not modal: the window goes on answering while the instrument is silent.
    m_pMsgBoxRefused->show();
}

void CMainWndBase::removeHostViews(const QString& strDev)
{
    for (int i = 0; i < 4; ++i)
        if (m_pViews[i] != nullptr && m_pViews[i]->m_strHostIDN == strDev)
            deleteViewAt(i);
    arrangeSubWnds();
}

void CMainWndBase::slot_USBPlugOut(M_INT32 iDev)
{
    if (m_pCore->connectedInstrumentCount(1) == 0)
        return;
    // A running connect or disconnect dialog ends as after Cancel.
    endMeterLink();
    if (m_pCore->checkPmIsConn(iDev))
        slot_dealPowermeterRemoved(iDev);
}

void CMainWndBase::slot_USBPlugIn(void* /*pvInfo*/)
{
    if (m_bSearching)
        return; // the running search finds it
    if (m_pMeterLink != nullptr && m_pMeterLink->isRunning()) {
        if (m_pMeterLink->mode() == CTvPmMeterLink::EM_CONNECT) {
            refreshMeterLink();
        } else {
            // A search would renumber the instruments the user is choosing
            // from: the disconnect ends as after Cancel, then the plug-in is handled.
            m_bPlugInPending = true;
            endMeterLink();
        }
        return;
    }
    if (isBusy()) {
        m_bPlugInPending = true; // handled once the running command has ended
        return;
    }
    const QHash<int, int>& hashRows = m_pCore->m_hashDevNumToHost;
    if (!hashRows.isEmpty() && hashRows.key(-1, -2) == -2)
        return; // no lost row to come back to
    CBusyScope busy(this);
    const QString strCur = m_pCore->getPmIDN(m_iCurHost);
    const QStringList listLost = m_pNaviPane->lostNames();
    pauseAcquisition();
    if (searchPowermeters() < 0) {
        m_pQActStart->setEnabled(false);
        m_pSettings->rebuildPmList(-1);
        return;
    }
    if (m_pMsgBoxLost != nullptr)
        m_pMsgBoxLost->close();
    if (!hashRows.isEmpty()) {
        m_pNaviPane->reconnectPms(false);
        if (m_pCore->connectedInstrumentCount(1) != 0) {
            // The search has bound the windows of the instruments that stayed
            // and kept the current one when it stayed; one that comes back
            // had no row until now.
            for (const int iHost : m_pCore->m_mapPmInfo.keys()) {
                if (!m_pCore->checkPmIsConn(iHost))
                    continue;
                const QString strName = m_pCore->getPmIDN(iHost);
                if (m_iCurHost == -1 && strName == strCur)
                    m_iCurHost = iHost;
                loadPmHost(iHost);
                if (listLost.contains(strName))
                    addHostView(iHost);
            }
            m_pSettings->rebuildPmList(m_iCurHost);
            m_pQActStart->setEnabled(true);
            startMeasuring();
            return;
        }
    }
    if (m_pMsgBoxNoPm != nullptr)
        m_pMsgBoxNoPm->close();
    connectFoundPms(strCur);
}
