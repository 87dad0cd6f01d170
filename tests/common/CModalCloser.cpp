#include "CModalCloser.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

CModalCloser::CModalCloser(Action action, int iIntervalMs) : m_action(std::move(action))
{
    m_oTimer.setInterval(iIntervalMs);
    connect(&m_oTimer, &QTimer::timeout, this, &CModalCloser::check);
    m_oTimer.start();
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

void CModalCloser::check()
{
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal == nullptr || !pModal->isVisible())
        return;
    // A dialog that an action keeps open is recorded once.
    if (pModal != m_pLastSeen) {
        m_listTexts << dialogText(pModal);
        m_pLastSeen = pModal;
    }
    if (m_action && m_action(pModal))
        return;
    if (auto* pDialog = qobject_cast<QDialog*>(pModal)) {
        pDialog->reject();
        m_pLastSeen = nullptr;
    }
}
