/*
 * Runs one zeroing of the bound channel from button click to result. A click goes through
 * slot_zeroSettsChanged, which records the commands and calls runZero; that sends them, opens the
 * progress window and polls in waitZeroEnd until the instrument is done, and reportZeroResult then
 * reads the error queue. The poll spins a nested event loop on the GUI thread, so clicks,
 * touch-page calls and even the deletion of the panel can happen in the middle of a run. The mutex
 * and m_bZeroing keep a second run out, and QPointer checks follow the waits before members are
 * used again.
 */
#include "CZeroSet.h"

#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "CTvPmProgress.h"
#include "CTvPmPushBtn.h"
#include "VtSettingsLog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>

namespace {

// Step of the completion poll, and the steps a type 1 channel only waits
// before its first status query (about 5.5 s).
constexpr int kPollStepMs = 60;
constexpr int kType1WaitSteps = 90;
// Pause between the zeroing type and the zeroing command.
constexpr int kTypePauseMs = 5;
// How long the failure box stays up.
constexpr int kFailBoxMs = 5000;

} // namespace

CZeroSet::CZeroSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent), m_pMutex(new QMutex)
{
    setFixedSize(300, 59);
    m_pBtnInnZero = new CTvPmPushBtn(this);
    m_pBtnInnZero->setObjectName("m_pBtnInnZero");
    m_pBtnInnZero->setGeometry(20, 25, 110, 26);
    m_pBtnOutZero = new CTvPmPushBtn(this);
    m_pBtnOutZero->setObjectName("m_pBtnOutZero");
    m_pBtnOutZero->setGeometry(170, 25, 110, 26);
    // Shares the row with the other two: it spans x 100 to 210 and overlaps both, so it must not
    // be visible together with them. adaptToChanType does the swap.
    m_pBtnZero = new CTvPmPushBtn(this);
    m_pBtnZero->setObjectName("m_pBtnZero");
    m_pBtnZero->setGeometry(100, 25, 110, 26);
    m_pBtnZero->hide();
    retranslateUi();
    for (CTvPmPushBtn* pBtn : {m_pBtnInnZero, m_pBtnOutZero, m_pBtnZero})
        connect(pBtn, &QAbstractButton::clicked, this, &CZeroSet::slot_zeroSettsChanged);
}

CZeroSet::~CZeroSet()
{
    // A panel that goes while its own zeroing polls leaves the lock held.
    m_pMutex->tryLock();
    // The mutex is held here whichever way tryLock went, so the unlock is valid and the mutex is
    // free when deleted. QMutex allows neither unlocking a free mutex nor deleting a locked one.
    m_pMutex->unlock();
    delete m_pMutex;
}

// The poll reads both limits on each pass, so a change also acts on a running poll. A limit of 0
// ends the poll after its first pass.
void CZeroSet::setZeroPollLimits(int iMaxMs, int iMaxFailedQueries)
{
    m_iPollLimitMs = iMaxMs;
    m_iPollMaxFailures = iMaxFailedQueries;
}

void CZeroSet::adaptToChanType(M_INT32 iChanType)
{
    const bool bPlain = iChanType == EPCT_R31X;
    m_pBtnInnZero->setVisible(!bPlain);
    m_pBtnOutZero->setVisible(!bPlain);
    m_pBtnZero->setVisible(bPlain);
    if (!bPlain)
        m_pBtnInnZero->setEnabled(!isBurstChanType(iChanType));
}

void CZeroSet::adaptToChanMode(M_INT32 iChanMode)
{
    // Reads the panel's own channel type, so that must be up to date before the call. The external
    // and plain buttons do not depend on the mode.
    m_pBtnInnZero->setEnabled(!isLockedChanType(m_iChanType) && iChanMode != 0);
}

void CZeroSet::recordZeroCmds(const char* pCmd1, const char* pCmd2)
{
    // A named copy keeps the text alive up to the record call below.
    const QByteArray ba1 = m_pPmDrv->recordedChanText(m_iChan, pCmd1);
    if (pCmd2 == nullptr)
        m_pPmDrv->recordScpiCmd(ba1.constData());
    else
        m_pPmDrv->recordScpiCmd(ba1.constData(), m_pPmDrv->recordedChanText(m_iChan, pCmd2).constData());
}

// m_bZeroing is tested before the lock is tried: in the other order a refused click could take the
// lock and leave it held. The flag also covers touch-page runs, which take no lock.
void CZeroSet::slot_zeroSettsChanged()
{
    // A click that arrives while the poll keeps the GUI running must not
    // announce a second start (nor an end) to the main window.
    if (m_bZeroing || !m_pMutex->tryLock())
        return;
    QObject* pSender = sender();
    QPointer<CZeroSet> pSelf(this);
    emit signal_zeroStartOrEnd(1);
    setRecordMark();
    if (pSender == m_pBtnInnZero) {
        // Recorded before anything is sent, even when the sending fails.
        if (m_pPmDrv)
            recordZeroCmds("CAL%d:ZERO:TYPE INT", "CAL%d:ZERO:AUTO ONCE");
        doInnZero();
    } else if (pSender == m_pBtnOutZero) {
        if (m_pPmDrv)
            recordZeroCmds("CAL%d:ZERO:TYPE EXT", "CAL%d:ZERO:AUTO ONCE");
        doOutZero();
    } else if (pSender == m_pBtnZero) {
        if (m_pPmDrv)
            recordZeroCmds("CAL%d:ZERO:AUTO ONCE");
        doZero();
    } else {
        // Called by something other than the three buttons: nothing is sent, so the mark must not
        // wait for a later command.
        clearRecordMark();
    }
    // The panel was deleted during the poll. Its destructor has already released the lock, and no
    // end signal goes out.
    if (!pSelf)
        return;
    m_pMutex->unlock();
    emit signal_zeroStartOrEnd(0);
}

void CZeroSet::doInnZero()
{
    runZero(EZK_INTERNAL);
}

void CZeroSet::doOutZero()
{
    runZero(EZK_EXTERNAL);
}

void CZeroSet::doZero()
{
    runZero(EZK_PLAIN);
}

void CZeroSet::runZero(EZeroKind eKind)
{
    if (m_iChan == -1 || m_bZeroing || !m_pPmDrv)
        return;
    // Set before the first command, because touch-page calls can come in while the poll runs and
    // have only this flag to stop them.
    m_bZeroing = true;
    if (eKind != EZK_PLAIN) {
        sendChan("CAL%d:ZERO:TYPE", eKind == EZK_INTERNAL ? "INT" : "EXT");
        QThread::msleep(kTypePauseMs);
    }
    // No progress window opens unless the start command went through. The flag is dropped again
    // here, or later zeroings would all be refused.
    if (!M_StatusOk(sendChan("CAL%d:ZERO:AUTO", "ONCE"))) {
        m_bZeroing = false;
        return;
    }
    switch (eKind) {
    case EZK_INTERNAL:
        createProgress(tr("内部校零"), tr("正在内部校零"));
        break;
    case EZK_EXTERNAL:
        createProgress(tr("外部校零"), tr("正在外部校零"));
        break;
    case EZK_PLAIN:
        createProgress(tr("校零"), tr("正在校零"));
        QThread::msleep(kTypePauseMs);
        break;
    }
    QPointer<CZeroSet> pSelf(this);
    waitZeroEnd();
    if (pSelf)
        m_bZeroing = false;
}

void CZeroSet::createProgress(const QString& strTitle, const QString& strText)
{
    CTvPmCore* pCore = core();
    const int iDevNum = pCore ? pCore->chan2devNum(m_iChan) : -1;
    // Device number 0 gives "A" and 2 gives "C"; an unknown channel (-1) leaves the letter empty.
    const QString strLetter = iDevNum >= 0 ? QString(QChar('A' + iDevNum)) : QString();
    const QString strDevice =
        tr("设备%1:%2").arg(strLetter, m_pPmDrv ? m_pPmDrv->getChanIDN(m_iChan) : QString());
    // The window of an earlier zeroing is not needed any more.
    if (m_pProgress)
        m_pProgress->deleteLater();
    m_pProgress = new CTvPmProgress(this);
    m_pProgress->setMinimumDuration(0);
    // Closing the window deletes it and empties the QPointer; the poll then goes on without a
    // display.
    m_pProgress->setAttribute(Qt::WA_DeleteOnClose);
    m_pProgress->setTitle(strTitle);
    m_pProgress->setTitleIcon(":/image/images/icon/zero.png");
    m_pProgress->setLabelText(strText + strDevice);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
}

// Events of all kinds are handled in here, including the deletion of the calling panel. It is
// static and touches no member, so it can still return then; the caller must check itself
// afterwards.
void CZeroSet::pause(int iMs)
{
    QEventLoop loop;
    QTimer::singleShot(iMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void CZeroSet::waitZeroEnd()
{
    QPointer<CZeroSet> pSelf(this);
    const auto showStep = [this](int iValue) {
        if (m_pProgress)
            m_pProgress->setValue(iValue);
    };
    QElapsedTimer oClock;
    oClock.start();
    int iAnswer = 1; // the last status read: 0 once the zeroing has ended
    int iFailures = 0;
    for (int i = 0;;) {
        pause(kPollStepMs);
        if (!pSelf)
            return;
        // Passes 0 to 90 are 91 pauses of 60 ms, 5.46 s, without a query; the first query follows
        // the next pause. The time limit counts during this wait too.
        if (m_iChanType == EPCT_R31X && i <= kType1WaitSteps) {
            showStep(i);
        } else {
            // Works on a copy, so a failed query cannot change the last good answer.
            int iValue = iAnswer;
            const int iStatus = m_pPmDrv ? m_pPmDrv->queryPmCmd(m_iHost, "STAT:OPER:CAL:COND?", iValue)
                                         : M_ERROR_NULL_POINTER;
            if (!M_StatusOk(iStatus)) {
                ++iFailures;
            } else {
                iFailures = 0;
                iAnswer = iValue;
            }
            if (iAnswer == 0)
                break;
            showStep(i);
        }
        // With the default of 5, a dead connection ends the poll after about 300 ms of pauses plus
        // the time of the queries.
        if (iFailures >= m_iPollMaxFailures || oClock.elapsed() >= m_iPollLimitMs) {
            qCDebug(lcVtSettings) << "校零等待结束: status" << iAnswer << "failed queries" << iFailures << "after"
                     << oClock.elapsed() << "ms";
            break;
        }
        // Pass 99 is repeated without counting up, so only the answer or the limits above end it.
        // A simulated device stops here, after 100 pauses or about 6 s.
        if (i == 99) {
            // The bar stays at 99 while the instrument still reports the zeroing.
            if (m_pPmDrv && m_pPmDrv->m_bSimulate)
                break;
            continue;
        }
        ++i;
    }
    showStep(100);
    reportZeroResult(100);
}

void CZeroSet::reportZeroResult(M_INT32 /*iProgress*/)
{
    if (!m_pPmDrv)
        return;
    const QString strError = m_pPmDrv->acquireSystemError(m_iHost).trimmed();
    // Looks for the text anywhere in the reply, so a signed +0,"No Error" counts as well.
    if (strError.contains(QLatin1String("0,\"No Error\"")))
        return;
    if (CTvPmCore* pCore = core())
        pCore->appendErrorText(m_pPmDrv->m_mapPmInfo.value(m_iHost).strName, strError);
    if (!strError.startsWith(QLatin1String("-231")))
        return;
    auto* pBox = new CTvPmMsgBox(EMBK_ERROR, tr("提示"), tr("校零失败！"), QDialogButtonBox::NoButton, this);
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    // The box is the timer's context object: if the user closes it earlier, the pending close is
    // dropped with it.
    QTimer::singleShot(kFailBoxMs, pBox, &QDialog::close);
    // Blocks until the box closes. runZero has not returned yet, so m_bZeroing stays set and new
    // zeroings are refused until then.
    pBox->exec();
}

// Returns only after the whole poll. A 0 says that the channel matched, not that the zeroing ran
// or succeeded: runZero may have refused it.
M_INT32 CZeroSet::doInnZeroFromExt(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return M_ERROR_NOT_CURRENT;
    doInnZero();
    return 0;
}

M_INT32 CZeroSet::doOutZeroFromExt(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return M_ERROR_NOT_CURRENT;
    doOutZero();
    return 0;
}

M_INT32 CZeroSet::doZeroFromExt(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return M_ERROR_NOT_CURRENT;
    doZero();
    return 0;
}

void CZeroSet::retranslateUi()
{
    setTitle(tr("校零设置"));
    m_pBtnInnZero->setText(tr("内部校零"));
    m_pBtnOutZero->setText(tr("外部校零"));
    m_pBtnZero->setText(tr("校零"));
}
