#include "CTvPmQuitCloser.h"

#include "VtMainWndLog.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace {
// Between two steps: long enough for a command to go on after its dialog.
constexpr int kStepMs = 50;
} // namespace

CTvPmQuitCloser::CTvPmQuitCloser(QWidget* pFrame, QObject* parent) : QObject(parent), m_pFrame(pFrame)
{
    m_oTimer.setInterval(kStepMs);
    connect(&m_oTimer, &QTimer::timeout, this, &CTvPmQuitCloser::step);
}

void CTvPmQuitCloser::slot_quit()
{
    if (m_oTimer.isActive())
        return;
    m_oTimer.start();
    step();
}

void CTvPmQuitCloser::step()
{
    if (QWidget* pPopup = QApplication::activePopupWidget()) {
        pPopup->close();
        return;
    }
    if (QWidget* pModal = QApplication::activeModalWidget()) {
        qCInfo(lcVtMainWnd).noquote() << "closing" << pModal->metaObject()->className()
                                      << pModal->windowTitle() << "to end the program";
        if (auto* pDlg = qobject_cast<QDialog*>(pModal))
            pDlg->reject();
        else
            pModal->close();
        return;
    }
    // A frame busy with a command closes once the command has ended.
    if (m_pFrame != nullptr && m_pFrame->isVisible() && !m_pFrame->close())
        return;
    m_oTimer.stop();
    // Also ends the loops of dialogs that are not modal and windows without
    // a parent that would keep the application running.
    QCoreApplication::quit();
}
