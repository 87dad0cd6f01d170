#include "CTvPmCF.h"

#include "CTvPmMsgBox.h"
#include "CTvPmUsbDrv.h"
#include "VtCfFdoLog.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace {
const char* const kCmdCalFactors = "MEM:TABL:CFAC";
} // namespace

CTvPmCF::CTvPmCF(CTvPmUsbDrv* core, int host, QWidget* parent)
    : CTvPmCorrTbl(core, host, parent), m_iRawCount(0)
{
    setTitleIcon(QStringLiteral(":/image/images/icon/cf.png"));
    retranslateTexts();
    m_iMaxPoints = 4000;
    setFixedSize(600, 500);
    const int iType = m_pCore->getPmHostType(m_iHost);
    m_iDecimals = decimalsForHostType(iType);
    if (iType == 1) {
        // These instruments keep no factor list: the window goes as soon as the
        // event loop runs again, without reading anything.
        close();
        return;
    }
    refreshFromInstrument();
}

void CTvPmCF::retranslateTexts()
{
    CTvPmCorrTbl::retranslateTexts();
    setTitle(tr("校准因子列表"));
}

M_INT32 CTvPmCF::acquireData()
{
    QList<double> listRaw;
    const int iStatus = m_pCore->queryPmCmd(m_iHost, "MEM:TABL:CFAC?", listRaw, QChar(','));
    if (iStatus < 0)
        return iStatus;
    m_listRaw = listRaw;
    m_iRawCount = m_listRaw.size();
    // Pairs only: an odd number of values cannot be split into points, and
    // taken as an empty list OK would replace the instrument's factors.
    if (m_iRawCount % 2 != 0) {
        qCDebug(lcVtCfFdo) << "校准因子的个数为奇数:" << m_iRawCount;
        return M_ERROR_INVALID_REPLY;
    }
    for (int i = 0; i + 1 < m_iRawCount; i += 2) {
        m_listFreq.append(m_listRaw.at(i));
        m_listGain.append(m_listRaw.at(i + 1));
    }
    m_iFreqCount = m_listFreq.size();
    m_iGainCount = m_listGain.size();
    return iStatus;
}

M_INT32 CTvPmCF::sendData()
{
    m_iFreqCount = m_listFreq.size();
    m_iGainCount = m_listGain.size();
    m_listRaw.clear();
    // After a failed read the window never held the instrument's factors: an
    // empty table then is no request to replace them with the default point.
    if (m_iFreqCount == 0 && m_iGainCount == 0 && readFailed()) {
        qCDebug(lcVtCfFdo) << "校准因子未读取成功，不写入";
        return M_ERROR_INVALID_REPLY;
    }
    emit signal_setMainStartOrStop(1);
    int iResult = 0;
    if (m_iFreqCount == m_iGainCount && m_iFreqCount > 0) {
        for (int i = 0; i < m_iFreqCount; ++i)
            m_listRaw << m_listFreq.at(i) << m_listGain.at(i);
        iResult = m_pCore->sendPmCmd(m_iHost, kCmdCalFactors, m_listRaw);
    } else if (m_iFreqCount != m_iGainCount) {
        iResult = M_ERROR_INDEX_RANGE;
    } else {
        // An emptied list: one point, 1 GHz at 0 dB.
        m_listRaw << 1e9 << 100.0;
        iResult = m_pCore->sendPmCmd(m_iHost, kCmdCalFactors, m_listRaw);
    }
    runWriteProgress(tr("校准因子"), tr("数据写入中..."), m_iFreqCount);
    emit signal_setMainStartOrStop(0);
    // OK closes the window next: without a word a failed write would look done.
    if (iResult < 0)
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                 tr("校准因子写入失败（状态 %1）！").arg(statusText(iResult)),
                                 QDialogButtonBox::Ok);
    return iResult;
}

void CTvPmCF::runWriteProgress(const QString& title, const QString& label, int points)
{
    auto* pProgress = new QProgressDialog(this);
    pProgress->setWindowModality(Qt::WindowModal);
    pProgress->setMinimumDuration(0);
    pProgress->setAttribute(Qt::WA_DeleteOnClose);
    pProgress->setCancelButton(nullptr);
    pProgress->setWindowFlags(pProgress->windowFlags() & ~Qt::WindowCloseButtonHint);
    pProgress->setWindowTitle(title);
    pProgress->setLabelText(label);
    pProgress->setRange(0, 100);
    pProgress->setValue(0);

    // Each step waits in an event loop of its own, so the rest of the program
    // keeps drawing while the instrument takes the factors.
    const int iStepMs = points / 25;
    for (int i = 0; i < 100; ++i) {
        if (iStepMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(iStepMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        pProgress->setValue(i);
    }
    pProgress->close();
}
