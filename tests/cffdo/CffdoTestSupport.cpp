/*
 * Answers modal dialogs from a timer, so a test can go on while a dialog's own event loop blocks
 * its caller. Steps queued with then() are tried strictly in order against the active modal
 * dialog, and each leaves the queue once it returns true. A dialog that the first step doesn't
 * handle is timed, recorded in unexpected and rejected, so that it can't hang the run.
 */
#include "CffdoTestSupport.h"

#include "CTvPmCorrEdit.h"
#include "CTvPmMsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

const char* const kCffdoScenario = R"({
  "seed": 7, "deterministic": true,
  "instruments": [
    { "name": "peak1", "address": "127.0.0.2", "model": "R314Q", "serial": "ZKPR014001",
      "channels": [ { "position": 1, "sensor": "R312QN", "serial": "SN1" },
                    { "position": 2, "sensor": "R316A", "serial": "SN2" } ] },
    { "name": "basic1", "address": "127.0.0.3", "model": "R311", "serial": "ZKPR011001",
      "channels": [ { "position": 1, "sensor": "R311", "serial": "ZKPR011001" } ] },
    { "name": "fine1", "address": "127.0.0.4", "model": "R301A", "serial": "ZKPR001001",
      "channels": [ { "position": 1, "sensor": "R301A", "serial": "ZKPR001001" } ] }
  ]
})";

CModalRunner::CModalRunner()
{
    // This period is the unit of the stray limit in poll(): 400 ticks of 5 ms make 2 s.
    m_oTimer.setInterval(5);
    QObject::connect(&m_oTimer, &QTimer::timeout, this, &CModalRunner::poll);
    m_oTimer.start();
}

CModalRunner::~CModalRunner() = default;

CModalRunner& CModalRunner::then(Step step)
{
    m_steps.append(std::move(step));
    return *this;
}

void CModalRunner::poll()
{
    QWidget* pModal = QApplication::activeModalWidget();
    // The table windows are application-modal themselves; they are the background here.
    if (!pModal || !qobject_cast<QDialog*>(pModal)) {
        m_pStray = nullptr;
        return;
    }
    // Only the first step is offered the dialog; if it returns false it stays queued and the
    // dialog counts as stray.
    if (!m_steps.isEmpty() && m_steps.first()(pModal)) {
        m_steps.removeFirst();
        m_pStray = nullptr;
        return;
    }
    // The first sighting only starts the count, so each new dialog gets the full wait.
    if (pModal != m_pStray) {
        m_pStray = pModal;
        m_iStrayTicks = 0;
        return;
    }
    if (++m_iStrayTicks < 400)
        return;
    // Two seconds with nobody to answer it.
    QString strText = QString::fromLatin1(pModal->metaObject()->className());
    if (auto* pBox = qobject_cast<CTvPmMsgBox*>(pModal))
        strText += QLatin1String(": ") + pBox->text();
    else if (auto* pQBox = qobject_cast<QMessageBox*>(pModal))
        strText += QLatin1String(": ") + pQBox->text();
    unexpected << strText;
    // The cast holds because non-dialogs returned above; rejecting ends the dialog's loop and lets
    // the blocked caller continue.
    static_cast<QDialog*>(pModal)->reject();
    m_pStray = nullptr;
}

CModalRunner::Step CModalRunner::edit(double dGHz, double dDb, bool bAccept)
{
    return [=](QWidget* w) {
        auto* pDlg = qobject_cast<CTvPmCorrEdit*>(w);
        if (!pDlg)
            return false;
        // Values pass through the spin boxes, so their range and decimals apply before the dialog
        // closes.
        pDlg->freqBox()->setValue(dGHz);
        pDlg->gainBox()->setValue(dDb);
        if (bAccept)
            pDlg->findChild<QPushButton*>(QStringLiteral("CTvPmDialog_ok"))->click();
        else
            pDlg->reject();
        return true;
    };
}

CModalRunner::Step CModalRunner::box(QDialogButtonBox::StandardButton answer)
{
    return [this, answer](QWidget* w) {
        auto* pBox = qobject_cast<CTvPmMsgBox*>(w);
        if (!pBox)
            return false;
        boxTexts << pBox->text();
        // button() returns null when the box doesn't offer that answer; the box is then rejected
        // instead of left open.
        if (QPushButton* pButton = pBox->buttonBox()->button(answer))
            pButton->click();
        else
            pBox->reject();
        return true;
    };
}

CModalRunner::Step CModalRunner::file(const QString& path, QStringList* pSeen)
{
    return [=](QWidget* w) {
        auto* pDlg = qobject_cast<QFileDialog*>(w);
        if (!pDlg)
            return false;
        // Only the pointer is captured, so the caller's list must outlive the step; each dialog
        // appends title, filters and folder.
        if (pSeen)
            *pSeen << pDlg->windowTitle() << pDlg->nameFilters().join(QLatin1String(";;"))
                   << QFileInfo(pDlg->directory().absolutePath()).canonicalFilePath();
        if (path.isEmpty()) {
            pDlg->reject();
        } else {
            pDlg->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog, and the virtual call
            // still reaches the override.
            static_cast<QDialog*>(pDlg)->accept(); // QFileDialog::accept, which checks the choice
        }
        return true;
    };
}
