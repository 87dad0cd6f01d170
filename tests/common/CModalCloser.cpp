/*
 * Drives everything from a timer, which keeps firing inside a dialog's own exec() loop and so
 * reaches dialogs that block the code under test. Each tick check() looks for an open menu, then
 * for the active modal widget: record() notes it, the action gets the first say, answerBox() deals
 * with message boxes, and other dialogs are rejected. m_pLastSeen links the steps: it keeps a
 * dialog that stays open from being recorded at every tick.
 */
#include "CModalCloser.h"

#include "CTvPmMsgBox.h"
#include "CTvPmTitleBar.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

CModalCloser::CModalCloser(Action action, int iIntervalMs) : m_action(std::move(action))
{
    m_oTimer.setInterval(iIntervalMs);
    connect(&m_oTimer, &QTimer::timeout, this, &CModalCloser::check);
    m_oTimer.start();
}

CModalCloser::CModalCloser(QDialogButtonBox::StandardButton eAnswer, int iIntervalMs)
    : CModalCloser(Action(), iIntervalMs)
{
    m_bBoxesOnly = true;
    m_eAnswer = eAnswer;
}

QStringList CModalCloser::boxes() const
{
    // record() appends to titles and messages together, so the same index in both lists means the
    // same dialog.
    QStringList list;
    for (int i = 0; i < m_listTitles.size(); ++i)
        list << m_listTitles.at(i) + QLatin1Char('|') + m_listMessages.at(i);
    return list;
}

void CModalCloser::clear()
{
    m_listTexts.clear();
    m_listTitles.clear();
    m_listMessages.clear();
    m_listMenus.clear();
}

QString CModalCloser::dialogText(QWidget* pModal)
{
    QStringList listParts{pModal->windowTitle()};
    if (auto* pBox = qobject_cast<QMessageBox*>(pModal))
        listParts << pBox->text();
    for (QLabel* pLabel : pModal->findChildren<QLabel*>())
        if (pLabel->isVisible() && !pLabel->text().isEmpty())
            listParts << pLabel->text();
    return listParts.join(QStringLiteral(" | "));
}

void CModalCloser::record(QWidget* pModal)
{
    m_listTexts << dialogText(pModal);
    if (auto* pBox = qobject_cast<CTvPmMsgBox*>(pModal)) {
        m_listTitles << pBox->titleBar()->title();
        m_listMessages << pBox->text();
    } else if (auto* pQBox = qobject_cast<QMessageBox*>(pModal)) {
        m_listTitles << pQBox->windowTitle();
        m_listMessages << pQBox->text();
    } else {
        m_listTitles << pModal->windowTitle();
        m_listMessages << QString();
    }
    // Set even when an action will keep the dialog open; without it a dialog open for 100 ms would
    // be recorded about ten times at the default interval.
    m_pLastSeen = pModal;
    // A dialog shown again (the next box is often built where the last one stood)
    // is a new one once this one has finished.
    if (auto* pDialog = qobject_cast<QDialog*>(pModal))
        connect(pDialog, &QDialog::finished, this, [this, pDialog] {
            if (m_pLastSeen == pDialog)
                m_pLastSeen = nullptr;
        });
}

bool CModalCloser::answerBox(QWidget* pModal)
{
    if (auto* pBox = qobject_cast<CTvPmMsgBox*>(pModal)) {
        QPushButton* pButton =
            m_eAnswer == QDialogButtonBox::NoButton ? nullptr : pBox->buttonBox()->button(m_eAnswer);
        // Reached for NoButton and also when the box lacks the wanted button.
        if (pButton == nullptr)
            pButton = pBox->titleBar()->closeButton();
        // click() does nothing on a disabled button, which would leave the box open and the code
        // under test blocked; reject() ends it regardless.
        if (pButton->isEnabled())
            pButton->click();
        else
            pBox->reject();
        return true;
    }
    if (auto* pQBox = qobject_cast<QMessageBox*>(pModal)) {
        QAbstractButton* pButton = m_eAnswer == QDialogButtonBox::NoButton
                                       ? nullptr
                                       : pQBox->button(static_cast<QMessageBox::StandardButton>(m_eAnswer));
        if (pButton != nullptr)
            pButton->click();
        else
            pQBox->reject();
        return true;
    }
    return false;
}

void CModalCloser::closeMenu()
{
    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (pMenu == nullptr)
        return;
    QStringList listEntries;
    for (QAction* pAction : pMenu->actions())
        listEntries << (pAction->isSeparator() ? QStringLiteral("|") : pAction->text());
    m_listMenus << listEntries;
    pMenu->close();
}

void CModalCloser::check()
{
    // Menus come first because a popup can be open with no modal widget, where the next check
    // returns.
    if (m_bMenus)
        closeMenu();
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal == nullptr || !pModal->isVisible())
        return;
    const bool bBox =
        qobject_cast<CTvPmMsgBox*>(pModal) != nullptr || qobject_cast<QMessageBox*>(pModal) != nullptr;
    if (m_bBoxesOnly && !bBox)
        return;
    if (pModal != m_pLastSeen)
        record(pModal);
    // Recording has already happened here, so a dialog that the action handles still appears in
    // the lists.
    if (m_action && m_action(pModal))
        return;
    if (answerBox(pModal)) {
        // Forgotten at once, so that another box at the same address counts as new.
        m_pLastSeen = nullptr;
        return;
    }
    if (auto* pDialog = qobject_cast<QDialog*>(pModal)) {
        pDialog->reject();
        m_pLastSeen = nullptr;
    }
}
