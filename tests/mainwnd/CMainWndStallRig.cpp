#include "CMainWndStallRig.h"

#include "CModalCloser.h"
#include "CTvPmDBLSpin.h"
#include "CTvPmParams.h"
#include "CTvPmPushBtn.h"
#include "CTvPmSaveRecall.h"
#include "CTvPmTabBtn.h"
#include "CTvPmView.h"
#include "TvSysServices.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

// Stands in for the system ping that the worker asks first about an
// instrument that timed out: the ping takes a while (the pass is over, the
// data mutex free, pmsim still stopped), then pmsim runs on.
class CStallPing : public ITvSysPing
{
public:
    explicit CStallPing(CPmSimProcess* pSim) : m_pSim(pSim) { TvSys::setPing(this); }
    ~CStallPing() override { TvSys::setPing(nullptr); }
    CStallPing(const CStallPing&) = delete;
    CStallPing& operator=(const CStallPing&) = delete;

    // Waits once per stall: resume() ends the frozen state, so later pings return at once. The
    // sleep blocks the thread that calls, and the answer is true in either case.
    bool ping(const QString&, int, int) override
    {
        if (m_pSim->isFrozen()) {
            QThread::msleep(kPingMs);
            m_pSim->resume();
        }
        return true;
    }

    static constexpr unsigned long kPingMs = 2500;
    CPmSimProcess* m_pSim;
};

CMainWndStallRig::CMainWndStallRig() = default;

CMainWndStallRig::~CMainWndStallRig()
{
    // A frozen simulator would keep the workers waiting for replies while they are being stopped.
    if (m_oSim.isFrozen())
        m_oSim.resume();
    if (m_pWnd)
        m_pWnd->stopWorkersAndTools();
    m_pWnd.reset();
}

bool CMainWndStallRig::start(bool bLimitFailing)
{
    if (!m_oSim.start()) {
        qWarning().noquote() << m_oSim.errorString();
        return false;
    }
    // Registered before the window exists, so the first ping already comes here.
    m_pPing = std::make_unique<CStallPing>(&m_oSim);
    m_pWnd = std::make_unique<CMainWndProbe>();
    CTvPmCore& c = core();
    c.findAllInstr("USB[0-1]*::?*INSTR");
    for (const QString& strRsrc : m_oSim.resources(QStringLiteral("INSTR")))
        if (c.openLANInstr(strRsrc.toLatin1().constData()) < 0)
            return false;
    for (const int iHost : c.m_mapPmInfo.keys()) {
        if (!c.m_mapPmInfo.value(iHost).bValid)
            continue;
        {
            QMutexLocker lock(m_pWnd->m_pDataMutex);
            c.setPmConnState(iHost, true);
        }
        m_pWnd->m_pSettings->loadPmHostSetts(iHost);
        m_listHosts << iHost;
    }
    m_pWnd->m_pNaviPane->rebuildPmList();
    m_pWnd->m_pSettings->rebuildPmList(-1);
    if (m_listHosts.size() < 2)
        return false;
    // Each window and the settings panels on an instrument of their own: a
    // pass meets one time-out for each (2 s, 5 s for the trace).
    int iTraceChan = -1;
    // The first connected channel that can trace wins; once iTraceChan is set the remaining rounds
    // change nothing.
    for (const int iHost : qAsConst(m_listHosts))
        for (const int iChan : c.getChanList(iHost))
            if (iTraceChan == -1 && c.checkChanIsConn(iChan) &&
                CTvPmUsbDrv::isTraceChanType(c.getChanType(iChan)))
                iTraceChan = iChan;
    const int iTraceHost = c.chan2host(iTraceChan);
    // Puts the trace's instrument second. With hosts 10, 11, 12 and the trace on 10, the list
    // becomes 11, 10, 12: readout on 11, trace on 10, panels on 12. The insertion at 1 relies on
    // the size check above.
    QList<int> listOthers = m_listHosts;
    listOthers.removeAll(iTraceHost);
    m_listHosts = listOthers;
    if (iTraceHost != -1)
        m_listHosts.insert(1, iTraceHost);
    m_pWnd->closeAllSubWnds();
    m_pWnd->addDigitSubWnd(0, readoutHost(), 0);
    if (iTraceChan != -1) {
        m_pWnd->addTraceSubWnd(1, iTraceChan);
        m_pWnd->addCCDFSubWnd(2, iTraceChan);
    }
    m_pWnd->m_pSettings->selectPmHost(m_listHosts.last());
    if (bLimitFailing) {
        // What the limit panel sends and stores when the user turns it on.
        char szReply[64] = {0};
        c.sendPmCmd(readoutHost(), "CALC1:LIM:UPP -150");
        c.sendPmCmd(readoutHost(), "CALC1:LIM:STAT ON");
        // The answer to *OPC? comes after the two commands before it are done, so the settings are
        // stored once the instrument has the limit.
        c.queryPmCmd(readoutHost(), "*OPC?", szReply);
        QMutexLocker lock(m_pWnd->m_pDataMutex);
        c.setSettsValue(ESI_MEAS_LIMIT_UPPER, -150.0, readoutHost(), CTvPmSettsValue::HOST_FIRST_CHAN, 0);
        c.setSettsValue(ESI_MEAS_LIMIT_STATE, 1, readoutHost(), CTvPmSettsValue::HOST_FIRST_CHAN, 0);
    }
    m_pWnd->m_pQActStart->trigger();
    const int iSteps = m_pWnd->m_iDisplaySteps;
    // More than ten further display steps show that measuring runs on, not merely that it was
    // started.
    return QTest::qWaitFor([&] { return m_pWnd->m_iDisplaySteps > iSteps + 10; }, 20000);
}

qint64 CMainWndStallRig::stallWith(EAction eAction)
{
    // Has to come before the freeze, because preparing talks to the instruments. A failed
    // preparation also gives -1.
    if (!prepare(eAction))
        return -1;
    return stallWith([this, eAction] { perform(eAction); });
}

qint64 CMainWndStallRig::stallWith(const std::function<void()>& fnAction)
{
    m_bStoppedAtOnce = false;
    m_bStartedAtOnce = false;
    // Created before the freeze, so the longest pause covers the stall, the action and the
    // settling after it.
    CEventLoopGauge gauge;
    if (!m_oSim.freeze())
        return -1;
    // Runs from the event loop that qWaitFor() below keeps turning; with the window as context the
    // timer dies with it.
    QTimer::singleShot(500, m_pWnd.get(), fnAction);
    // Whatever happens, the stall ends: a test that fails leaves no process stopped.
    QTimer::singleShot(30000, m_pWnd.get(), [this] {
        if (m_oSim.isFrozen())
            m_oSim.resume();
    });
    // Waits a second longer than the fallback timer, so that the fallback can still end the stall
    // within this wait.
    if (!QTest::qWaitFor([&] { return !m_oSim.isFrozen(); }, 31000))
        return -1;
    // A stopped window makes no more display steps, and waiting for them would only use up the 20
    // s.
    if (m_pWnd->isMeasuring()) {
        const int iSteps = m_pWnd->m_iDisplaySteps;
        QTest::qWaitFor([&] { return m_pWnd->m_iDisplaySteps > iSteps + 10; }, 20000);
    }
    QTest::qWait(500);
    return gauge.longestMs();
}

bool CMainWndStallRig::prepare(EAction eAction)
{
    if (eAction != EA_RECALL_STATE && eAction != EA_CLEAR_STATE)
        return true;
    // The set-up saved, then the panel's frequency changed: the recall has
    // something to bring back.
    CMainWndProbe& w = wnd();
    auto* pFreq = w.m_pSettings->findChild<CTvPmDBLSpin*>(QStringLiteral("m_pSpinFreq"));
    if (pFreq == nullptr)
        return false;
    m_dSavedHz = pFreq->value();
    useSaveRecall([](CTvPmSaveRecall* pDlg) {
        pDlg->slot_savePmState(0);
        pDlg->reject();
    });
    // A dialog object built just to read slot 0; it is never shown and is gone after this
    // statement.
    m_oSavedState = CTvPmSaveRecall(&core(), &w).stateTable(0).stState;
    if (m_oSavedState.mapPmStates.isEmpty())
        return false;
    if (eAction == EA_CLEAR_STATE)
        return true;
    // Saved at 1 GHz, the panel now goes to 2 GHz. The instrument itself is then asked, and the
    // comparison is exact, so the stall starts only if it really holds the doubled value.
    pFreq->setValue(m_dSavedHz * 2);
    w.syncWorker();
    double dHeld = 0;
    return instrumentFrequency(core().getHostCurChan(w.m_pSettings->currentHost()), &dHeld) &&
           dHeld == m_dSavedHz * 2;
}

void CMainWndStallRig::useSaveRecall(const std::function<void(CTvPmSaveRecall*)>& fn)
{
    // In place before the trigger below opens the dialog. A modal window of another type is
    // answered with false and fn is not called.
    CModalCloser closer([fn](QWidget* pModal) {
        auto* pDlg = qobject_cast<CTvPmSaveRecall*>(pModal);
        if (pDlg == nullptr)
            return false;
        fn(pDlg);
        return true;
    });
    wnd().m_pQActSaveRecall->trigger();
}

void CMainWndStallRig::perform(EAction eAction)
{
    CMainWndProbe& w = wnd();
    switch (eAction) {
    case EA_STOP:
        w.m_pQActStop->trigger();
        // Read straight after the trigger with no event loop in between, so only an effect made
        // within the trigger itself counts. A single view still acquiring turns it to false.
        m_bStoppedAtOnce = !w.isMeasuring();
        for (const CTvPmView* pView : w.m_pViews)
            if (pView != nullptr && pView->m_bAcquiring)
                m_bStoppedAtOnce = false;
        break;
    case EA_AVG_RESET:
        if (auto* pBtn = w.m_pSettings->findChild<CTvPmPushBtn*>(QStringLiteral("m_pBtnAvgReset")))
            pBtn->click();
        break;
    case EA_FREQUENCY:
        if (auto* pFreq = w.m_pSettings->findChild<CTvPmDBLSpin*>(QStringLiteral("m_pSpinFreq")))
            pFreq->setValue(pFreq->value() * 2);
        break;
    case EA_OTHER_INSTR:
        // The panels were set to the last host in start(), so the first one is a real change.
        w.slot_selectPmByNavi(m_listHosts.first());
        break;
    case EA_MENUS:
        for (QMenu* pMenu : {w.m_pQMenuAdvance, w.m_pQMenuHelp}) {
            pMenu->popup(w.mapToGlobal(QPoint(20, 20)));
            // Keeps the event loop running, so the menu is really opened and painted before it is
            // hidden.
            QTest::qWait(200);
            pMenu->hide();
        }
        break;
    case EA_LANGUAGE:
        w.slot_setLanguage();
        break;
    case EA_LOST:
        // As the USB detector reports an instrument gone.
        w.slot_USBPlugOut(readoutHost());
        break;
    case EA_RESET:
        w.m_pQActReset->trigger();
        break;
    case EA_SAVE_STATE:
        useSaveRecall([](CTvPmSaveRecall* pDlg) {
            pDlg->slot_savePmState(0);
            pDlg->reject();
        });
        break;
    case EA_RECALL_STATE:
        useSaveRecall([](CTvPmSaveRecall* pDlg) { pDlg->slot_recallPmState(0); });
        break;
    case EA_DISCONNECT: {
        CModalCloser closer(answerMeterLink({core().getPmIDN(readoutHost())}, true));
        w.m_pQActDisconnect->trigger();
        break;
    }
    case EA_START:
        w.m_pQActStop->trigger();
        // Lets the stop go through before Start; m_bStartedAtOnce is then read without another
        // turn of the event loop.
        QTest::qWait(300);
        w.m_pQActStart->trigger();
        m_bStartedAtOnce = w.isMeasuring();
        break;
    case EA_OTHER_CHAN: {
        const QList<int> listChans = core().getChanList(m_listHosts.value(1, -1));
        if (listChans.size() > 1)
            w.m_pSettings->setCurrentChan(listChans.at(1));
        break;
    }
    case EA_PARAM_PAGE:
        // Ends on page 0; a page without a button is passed over.
        for (int iPage : {1, 2, 3, 0}) {
            if (CTvPmTabBtn* pButton = w.m_pParams->pageButton(iPage))
                pButton->click();
            QTest::qWait(100);
        }
        break;
    case EA_HISTORY:
        w.addLogSubWnd(w.findFreeViewSlot(), readoutHost(), 0);
        break;
    case EA_CLEAR_STATE:
        useSaveRecall([](CTvPmSaveRecall* pDlg) {
            pDlg->slot_clearPmState(0);
            pDlg->reject();
        });
        break;
    case EA_NONE:
        break;
    }
}

bool CMainWndStallRig::instrumentHoldsState(int iHost, int iStateNo)
{
    QStringList listCatalog;
    // value() gives an empty string past the end of the list, so a number beyond the catalogue
    // counts as not held, as does a failed query.
    return core().queryPmCmd(iHost, "MEM:STAT:CAT?", listCatalog, QLatin1Char(',')) >= 0 &&
           !listCatalog.value(iStateNo).trimmed().isEmpty();
}

bool CMainWndStallRig::instrumentFrequency(int iChan, double* pdHz)
{
    return core().queryChanCmd(iChan, "SENS%d:FREQ?", *pdHz) >= 0;
}

QStringList CMainWndStallRig::readoutTexts()
{
    // The list stays empty when slot 0 has no view.
    QStringList list;
    if (CTvPmView* pView = m_pWnd->m_pViews[0])
        for (const QLabel* pLabel : pView->findChildren<QLabel*>())
            list << pLabel->text();
    return list;
}
