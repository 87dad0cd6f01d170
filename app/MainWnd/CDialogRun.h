#pragma once
// A modal dialog of one main-window command: run by accepted(), read through
// ->, and deleted when the command returns, unless something deleted it while
// it ran (its parent going away). For the main window's own sources only.

#include <QDialog>
#include <QPointer>

template <class TDlg> class CDialogRun
{
public:
    explicit CDialogRun(TDlg* pDlg) : m_pDlg(pDlg) {}
    ~CDialogRun() { delete m_pDlg.data(); }
    CDialogRun(const CDialogRun&) = delete;
    CDialogRun& operator=(const CDialogRun&) = delete;
    // Runs the dialog; true after OK, with the dialog still there to be read.
    bool accepted()
    {
        const int iResult = m_pDlg->exec();
        m_bAccepted = !m_pDlg.isNull() && iResult == QDialog::Accepted;
        return m_bAccepted;
    }
    bool wasAccepted() const { return m_bAccepted; }
    // Deleted while it ran: the command has nothing left to work on.
    bool isGone() const { return m_pDlg.isNull(); }
    TDlg* get() const { return m_pDlg.data(); }
    TDlg* operator->() const { return m_pDlg.data(); }

private:
    QPointer<TDlg> m_pDlg;
    bool m_bAccepted = false;
};
