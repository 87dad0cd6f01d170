#include "CMainWndStallChange.h"

#include "CMainWndStallRig.h"
#include "CModalCloser.h"
#include "CTvPmAccessCodes.h"
#include "CTvPmCore.h"
#include "CTvPmDebug.h"
#include "CTvPmParamPulses.h"
#include "CTvPmServiceAccess.h"
#include "CTvPmShowAll.h"
#include "CTvPmView.h"

#include <QMutexLocker>
#include <QtTest>

namespace {
const char* const kDebugCode = "dbg12345";
} // namespace

bool CMainWndStallChange::prepare()
{
    CMainWndProbe& w = m_rRig.wnd();
    if (w.viewAt(1) == nullptr || w.viewAt(FREE_SLOT) != nullptr)
        return false;
    m_iTraceChan = w.viewAt(1)->m_iChan;
    switch (m_eChange) {
    case EC_ADD_TRACE:
        // The channel's trigger back to continuous (the CCDF pane had it
        // free-running): the new pane changes no setting of the instrument,
        // which the window would ask of the silent instrument itself.
        w.deleteViewAt(2);
        w.m_pSettings->setCurrentChan(m_iTraceChan);
        w.m_pSettings->openTrace(m_iTraceChan);
        return w.viewAt(2) == nullptr;
    case EC_CLOSE_MULTI_PULSE:
        if (!openMultiPulse())
            return false;
        m_eEntry = EGPI_MULTI_PULSE_WND;
        m_pWnd = w.m_pParamPulses;
        break;
    case EC_CLOSE_SHOW_ALL:
        w.slot_openPmsPower();
        m_eEntry = EGPI_MULTI_PM_WND;
        m_pWnd = w.m_pShowAll;
        break;
    case EC_CLOSE_DEBUG:
        if (!openDebugPages())
            return false;
        m_eEntry = EGPI_DEBUG_WND;
        m_pWnd = w.serviceAccess()->debugPanel();
        break;
    default:
        return true;
    }
    return !m_pWnd.isNull() && QTest::qWaitFor([&] {
        return m_rRig.core().registeredPointer(m_eEntry) == static_cast<void*>(m_pWnd.data());
    });
}

bool CMainWndStallChange::perform()
{
    CMainWndProbe& w = m_rRig.wnd();
    switch (m_eChange) {
    case EC_ADD_READOUT:
        w.addDigitSubWnd(FREE_SLOT, m_rRig.readoutHost(), 0);
        break;
    case EC_ADD_TRACE:
        w.addTraceSubWnd(FREE_SLOT, m_iTraceChan);
        break;
    case EC_ADD_CCDF:
        w.addCCDFSubWnd(FREE_SLOT, m_iTraceChan);
        break;
    case EC_ADD_THEN_CLOSE:
        w.addDigitSubWnd(FREE_SLOT, m_rRig.readoutHost(), 0);
        m_pAdded = w.viewAt(FREE_SLOT);
        w.deleteViewAt(FREE_SLOT);
        // Gone from the window, alive until the worker has let go of it.
        return !m_pAdded.isNull() && !m_pAdded->isVisible() && w.subWindowAt(FREE_SLOT) == nullptr &&
               w.findFreeViewSlot() == FREE_SLOT;
    default:
        if (m_pWnd.isNull())
            return false;
        m_pWnd->close();
        return !m_pWnd.isNull() && !m_pWnd->isVisible();
    }
    m_pAdded = w.viewAt(FREE_SLOT);
    // Shown, and the slot is taken: a second add does not get it.
    return !m_pAdded.isNull() && w.subWindowAt(FREE_SLOT) != nullptr && w.findFreeViewSlot() != FREE_SLOT;
}

bool CMainWndStallChange::openDebugPages()
{
    // Through the service login, of the first instrument that has them.
    CMainWndProbe& w = m_rRig.wnd();
    CTvPmAccessCodes::resetTries();
    if (!CTvPmAccessCodes::setCode(EAC_DEFAULT_PASSWORD, QLatin1String(kDebugCode)))
        return false;
    for (const int iHost : m_rRig.hosts()) {
        w.m_iCurHost = iHost;
        bool bSeen = false;
        CModalCloser closer(answerLogin(QLatin1String(kDebugCode), &bSeen));
        w.slot_openAdvanFunc();
        if (w.serviceAccess()->debugPanel() != nullptr)
            return true;
    }
    return false;
}

bool CMainWndStallChange::openMultiPulse()
{
    // The trace's channel as a pulse channel in normal mode with a trigger.
    CMainWndProbe& w = m_rRig.wnd();
    CTvPmCore& c = m_rRig.core();
    const int iHost = c.chan2host(m_iTraceChan);
    w.m_iCurHost = iHost;
    for (const int iChan : {m_iTraceChan, c.getHostCurChan(iHost)}) {
        QMutexLocker lock(w.m_pDataMutex);
        if (c.getSettsValue_INT(ESI_CHAN_DET_MODE, iHost, iChan, 0) != 1)
            c.setSettsValue(ESI_CHAN_DET_MODE, 1, iHost, iChan, 0);
        if (c.getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0) == 0)
            c.setSettsValue(ESI_TRIG_METHOD, 1, iHost, iChan, 0);
    }
    w.slot_openMultiPulse();
    return w.m_pParamPulses != nullptr;
}
