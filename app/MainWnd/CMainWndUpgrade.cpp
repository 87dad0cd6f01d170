// The firmware upgrade command: a warning, the choice of the package file,
// the identification of the current instrument by the upgrade worker, the
// download on the worker's thread with its progress, and the outcome. The
// measurement cycle stays stopped for the whole download: the worker writes
// the instrument's VISA session directly.

#include "CMainWndBase.h"

#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "CTvPmProgress.h"
#include "CTvPmUpgrade.h"
#include "TvPmStatus.h"
#include "VtMainWndLog.h"

#include <visa.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPointer>
#include <QThread>

namespace {
// A download that shows no progress for this long is given up (a block
// write ends by its VISA time-out long before).
constexpr int kUpgradeStallMs = 120000;
// How long a download that was given up may take to stop: one block write
// ends by its VISA time-out.
constexpr int kUpgradeStopMs = 60000;
// Pause between two looks at the worker's progress.
constexpr int kPollMs = 20;
} // namespace

void CMainWndBase::slot_upgrade()
{
    if (m_pCore->checkActionGate(QStringLiteral("F")) != 0 || isBusy())
        return;
    // A download that would not stop still holds the instrument's session.
    if (m_pUpgrade != nullptr && m_pUpgrade->isDownloading())
        return;
    const int iHost = m_iCurHost;
    if (iHost == -1 || !m_pCore->checkPmIsConn(iHost))
        return;
    CBusyScope busy(this);
    const QString strWarn = tr("1）固件下载路径请选择英文路径！\n2）升级过程中请勿断电,否则会导致设备损坏！");
    CTvPmMsgBox::showIconMessage(this, QStringLiteral(":/image/images/message/warn_big_sheen.png"),
                                 tr("警告"),
                                 CGlobal::htmlColorText(strWarn, {tr("请勿断电")}, QStringLiteral("16px"),
                                                        QStringLiteral("#FF0000"), true),
                                 1, QDialogButtonBox::Ok);

    QFileDialog dlg(this);
    // Our own dialog: its texts follow the program's language.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    dlg.setViewMode(QFileDialog::Detail);
    dlg.setWindowTitle(tr("选择固件文件"));
    dlg.setDirectory(QString());
    dlg.setNameFilter(tr("固件文件(*dpm)"));
    dlg.setLabelText(QFileDialog::Accept, tr("打开"));
    dlg.setLabelText(QFileDialog::Reject, tr("取消"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    // The instrument went while the user chose: nothing to upgrade.
    if (m_iCurHost != iHost || !m_pCore->checkPmIsConn(iHost))
        return;
    switchMeasuring(false);
    pauseAcquisition();
    firmwareUpgradeByDll(dlg.selectedFiles().first());
    // The worker writes the instrument's session directly: measuring waits
    // until it has let go of it.
    if (m_pUpgrade != nullptr && m_pUpgrade->isDownloading()) {
        qCWarning(lcVtMainWnd) << "the firmware download did not stop; measurement stays stopped";
        return;
    }
    switchMeasuring(true);
}

M_DWORD CMainWndBase::firmwareUpgradeByDll(const QString& fileName)
{
    if (fileName.isEmpty())
        return M_ERROR_FILE_OPEN;
    if (m_pUpgrade == nullptr)
        return failUpgrade(-DOWN_ERR_STOPPED); // reported as "other error"
    // Identification also clears what an earlier attempt left.
    const int iIdent = m_pUpgrade->identifyDevice(fileName, m_pCore->host2handle(m_iCurHost));
    if (iIdent == DOWN_ERR_FILE_NAME) {
        const auto eAnswer = CTvPmMsgBox::showMessage(
            this, EMBK_QUESTION, tr("警告"),
            tr("当前选择的固件文件名中未包含当前仪器型号，请确认固件文件是否匹配当前仪器！"),
            QDialogButtonBox::Yes | QDialogButtonBox::No);
        if (eAnswer != QDialogButtonBox::Yes)
            return failUpgrade(-DOWN_ERR_FILE_NAME);
    } else if (iIdent != 0) {
        return failUpgrade(iIdent);
    }
    emit signal_startUpgrade();
    const int iResult = waitForUpgrade();
    if (iResult == 0) {
        qCDebug(lcVtMainWnd).noquote() << tr("升级成功！");
        CTvPmMsgBox::showMessage(this, EMBK_INFO, tr("下载提示"), tr("升级成功！"), QDialogButtonBox::Ok);
        return 0;
    }
    return failUpgrade(-iResult);
}

int CMainWndBase::waitForUpgrade()
{
    QPointer<CTvPmProgress> pProg = new CTvPmProgress(
        tr("镜像下载进度"), QStringLiteral(":/image/images/icon/warn.png"), QString(), 0, 100, this);
    pProg->setMinimumDuration(0);
    pProg->show();
    int iLastProgress = -1;
    int iResult = 0;
    QElapsedTimer oSinceProgress;
    oSinceProgress.start();
    const int iStallMs = m_iUpgradeStallMs > 0 ? m_iUpgradeStallMs : kUpgradeStallMs;
    for (;;) {
        // The result is final before the progress reaches 100.
        const int iProgress = m_pUpgrade->progress();
        iResult = m_pUpgrade->result();
        if (!pProg.isNull())
            pProg->setValue(iProgress);
        if (iResult > 0 || iProgress >= 100)
            break;
        if (iProgress != iLastProgress) {
            iLastProgress = iProgress;
            oSinceProgress.restart();
        } else if (oSinceProgress.elapsed() > iStallMs) {
            qCWarning(lcVtMainWnd) << "firmware download made no progress for" << iStallMs << "ms";
            iResult = -VI_ERROR_TMO;
            break;
        }
        pollUpgradeOnce();
    }
    if (iResult == -VI_ERROR_TMO) {
        // Given up: the worker stops before its next block, and it must have
        // stopped before anything else talks to the instrument.
        m_pUpgrade->requestStop();
        QElapsedTimer oStopping;
        oStopping.start();
        while (m_pUpgrade->result() <= 0 && m_pUpgrade->progress() < 100 &&
               oStopping.elapsed() < kUpgradeStopMs)
            pollUpgradeOnce();
    }
    if (!pProg.isNull()) {
        pProg->setValue(100);
        qCDebug(lcVtMainWnd).noquote() << tr("下载结束！");
        pProg->close();
        delete pProg.data();
    }
    return iResult;
}

void CMainWndBase::pollUpgradeOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    QThread::msleep(kPollMs);
}

M_DWORD CMainWndBase::failUpgrade(int iCode)
{
    qCDebug(lcVtMainWnd).noquote() << tr("升级失败！");
    CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("下载提示"), upgradeErrorText(iCode), QDialogButtonBox::Ok);
    return static_cast<M_DWORD>(iCode);
}

QString CMainWndBase::upgradeErrorText(int iCode)
{
    switch (iCode) {
    case -DOWN_ERR_FILE_SMALL:
        return tr("升级失败：\n文件太小！");
    case -2:
        return tr("升级失败：\n文件太大！");
    case -DOWN_ERR_FORMAT:
        return tr("升级失败：\n格式不匹配！");
    case -DOWN_ERR_LENGTH:
        return tr("升级失败：\n长度错误！");
    case -DOWN_ERR_CHECKSUM:
        return tr("升级失败：\n校验和错误！");
    case -DOWN_ERR_MISMATCH:
        return tr("升级失败：\n仪器不匹配！");
    case -DOWN_ERR_NO_FILE:
        return tr("升级失败：\n文件不存在！");
    case -DOWN_ERR_FILE_NAME:
        return tr("升级失败：\n文件名错误！");
    case -9:
        return tr("升级失败：\n数据错误！");
    case -10:
        return tr("升级失败：\nIO错误（如VISA未装载成功等)！");
    case -DOWN_ERR_STOPPED:
        return tr("升级失败：\n其他错误！");
    default:
        return tr("升级失败：\nVISA错误--%1").arg(iCode);
    }
}
