// The window commands: add a pulse trace, a CCDF trace, a numeric readout or
// a power history through their choice dialogs, delete the active window or
// all windows, arrange them. The add operations of CMainWndVarViews.cpp build
// the windows; every refusal here is silent.

#include "CMainWndBase.h"

#include "CCCDFCheck.h"
#include "CDialogRun.h"
#include "CLogCheck.h"
#include "CMeasCheck.h"
#include "CSettings.h"
#include "CTraceCheck.h"
#include "CTvPmCore.h"
#include "CTvPmMdiArea.h"
#include "CTvPmMsgBox.h"
#include "CTvPmView.h"
#include "VtMainWndLog.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace {
// The free view slots in ascending order and the channels (by caption) that
// windows of one kind show already.
bool collectSlots(CTvPmView* const* apViews, int iViewType, QStringList& listUsed, QList<int>& listFree)
{
    listUsed.clear();
    listFree.clear();
    for (int i = 3; i >= 0; --i) {
        const CTvPmView* pView = apViews[i];
        if (pView == nullptr)
            listFree.prepend(i);
        else if (pView->m_iViewType == iViewType)
            // The dialog's boxes carry the channel captions: a channel shown
            // already cannot be chosen again.
            listUsed.append(pView->m_strChanIDN);
    }
    return !listFree.isEmpty();
}

// The channels chosen for new trace or CCDF windows, at most one per free
// slot; none when the dialog was cancelled.
template <class TDlg>
QList<int> chooseChans(CDialogRun<TDlg>& dlg, const QStringList& listUsed, const QList<int>& listFree)
{
    dlg->setUsedChans(listUsed, listFree.size());
    if (!dlg.accepted())
        return {};
    return dlg->checkedChans().mid(0, listFree.size());
}
} // namespace

bool CMainWndBase::collectTraceSlots(QStringList& listUsed, QList<int>& listFree)
{
    return collectSlots(m_pViews, EPVT_TRACE, listUsed, listFree);
}

bool CMainWndBase::collectCCDFSlots(QStringList& listUsed, QList<int>& listFree)
{
    return collectSlots(m_pViews, EPVT_CCDF, listUsed, listFree);
}

void CMainWndBase::slot_addTrace()
{
    QStringList listUsed;
    QList<int> listFree;
    if (m_pCore->connectedInstrumentCount(1) == 0 || !collectTraceSlots(listUsed, listFree))
        return;
    CBusyScope busy(this); // the choice names instruments by their numbers
    CDialogRun<CTraceCheck> pDlg(new CTraceCheck(m_pCore, this));
    for (const int iChan : chooseChans(pDlg, listUsed, listFree)) {
        addTraceSubWnd(listFree.takeFirst(), iChan);
        m_pCore->recordTraceSettings(iChan);
    }
}

void CMainWndBase::slot_addCCDF()
{
    QStringList listUsed;
    QList<int> listFree;
    if (m_pCore->connectedInstrumentCount(1) == 0 || !collectCCDFSlots(listUsed, listFree))
        return;
    CBusyScope busy(this); // the choice names instruments by their numbers
    CDialogRun<CCCDFCheck> pDlg(new CCCDFCheck(m_pCore, this));
    for (const int iChan : chooseChans(pDlg, listUsed, listFree)) {
        addCCDFSubWnd(listFree.takeFirst(), iChan);
        m_pCore->recordCCDFSettings(iChan);
    }
}

void CMainWndBase::slot_addDigit()
{
    if (m_pCore->connectedInstrumentCount(1) == 0 || m_pMdiArea->subWindowList().size() >= 4)
        return;
    const int iSlot = findFreeViewSlot();
    if (iSlot == -1)
        return;
    CBusyScope busy(this); // the choice names instruments by their numbers
    CDialogRun<CMeasCheck> pDlg(new CMeasCheck(m_pCore, this));
    if (pDlg.accepted())
        addDigitSubWnd(iSlot, pDlg->m_iHost, pDlg->m_iMeas);
}

void CMainWndBase::slot_addLog()
{
    if (m_pCore->connectedInstrumentCount(1) == 0 || m_pMdiArea->subWindowList().size() >= 4)
        return;
    const int iSlot = findFreeViewSlot();
    if (iSlot == -1)
        return;
    CBusyScope busy(this); // the choice names instruments by their numbers
    CDialogRun<CLogCheck> pDlg(new CLogCheck(m_pCore, this));
    if (!pDlg.accepted())
        return;
    if (!pDlg->m_strHistoryPath.isEmpty())
        addLogSubWnd(iSlot, pDlg->m_strHistoryPath);
    else
        addLogSubWnd(iSlot, pDlg->m_iHost, pDlg->m_iMeas);
}

void CMainWndBase::slot_deleteOne()
{
    QMdiSubWindow* pActive = m_pMdiArea->activeSubWindow();
    if (m_pMdiArea->subWindowList().isEmpty() || pActive == nullptr)
        return;
    QPointer<QMdiSubWindow> pGuard(pActive);
    if (CTvPmMsgBox::showMessage(this, EMBK_QUESTION, tr("警告"), tr("是否删除当前窗口？"),
                                 QDialogButtonBox::Yes | QDialogButtonBox::No) == QDialogButtonBox::Yes &&
        !pGuard.isNull()) {
        // The view leaves the table under the data mutex before its sub-window goes.
        const int iSlot = slotOfSubWindow(pGuard);
        if (iSlot != -1)
            deleteViewAt(iSlot);
        else
            pGuard->close();
        arrangeSubWnds();
    }
    qCDebug(lcVtMainWnd) << "新的删除之后列表的长度为：" << m_pMdiArea->subWindowList().size();
}

void CMainWndBase::slot_deleteAll()
{
    if (m_pMdiArea->subWindowList().isEmpty())
        return;
    if (CTvPmMsgBox::showMessage(this, EMBK_QUESTION, tr("警告"), tr("是否删除所有窗口？"),
                                 QDialogButtonBox::Yes | QDialogButtonBox::No) != QDialogButtonBox::Yes)
        return;
    closeAllSubWnds();
    if (m_iCurHost != -1)
        m_pSettings->setCurrentPmMeas(m_iCurHost, 0);
}

void CMainWndBase::slot_arrangeSubWindows()
{
    arrangeSubWnds();
}
