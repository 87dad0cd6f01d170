// The tool commands: the support and service windows (created on first use
// and reused while they exist), the error list, the LAN configuration, the
// help document, the history folders, the service login and Close; and the
// closing of the windows bound to an instrument that goes.

#include "CMainWndBase.h"

#include "CTvPmAbout.h"
#include "CTvPmCF.h"
#include "CTvPmCore.h"
#include "CTvPmErrorList.h"
#include "CTvPmFDO.h" // before CTvPmFDOs.h, whose accessor needs the whole class
#include "CTvPmFDOs.h"
#include "CTvPmInstrInfo.h"
#include "CTvPmLanConfig.h"
#include "CTvPmLogin.h"
#include "CTvPmMonitor.h"
#include "CTvPmOpenLocal.h"
#include "CTvPmParamPulses.h"
#include "CTvPmSaveRecall.h"
#include "CTvPmServiceAccess.h"
#include "CTvPmShowAll.h"
#include "CTvPmToolPlacer.h"
#include "VtMainWndLog.h"

#include <QAction>
#include <QDir>

namespace {
// An instrument's error queue is read until it reports no error; an
// instrument that never does so stops being read after this many replies.
constexpr int kMaxErrorReads = 100;

// "0,..." (also "+0,..."): the queue is empty.
bool isNoErrorReply(const QString& strReply)
{
    bool bOk = false;
    const int iCode = strReply.section(QLatin1Char(','), 0, 0).trimmed().toInt(&bOk);
    return bOk && iCode == 0;
}
} // namespace

void CMainWndBase::connectTools()
{
    // A zeroing from the debug pages pauses measurement.
    connect(m_pServiceAccess, &CTvPmServiceAccess::signal_zeroStartOrEnd, this,
            &CMainWndBase::slot_setMainRunning);
    connect(m_pServiceAccess, &CTvPmServiceAccess::signal_loginLevel, this, &CMainWndBase::slot_loginLevel);
    connect(this, &CMainWndVar::signal_toolsChanChanged, m_pServiceAccess, &CTvPmServiceAccess::setChan);
    // A USB instrument that arrived while a command ran is taken up after it.
    connect(this, &CMainWndVar::signal_commandEnded, this, [this] {
        if (!m_bPlugInPending)
            return;
        m_bPlugInPending = false;
        QMetaObject::invokeMethod(
            this, [this] { slot_USBPlugIn(nullptr); }, Qt::QueuedConnection);
    });
}

void CMainWndBase::closeHostTools(int iHost)
{
    if (m_pSaveRecall != nullptr)
        m_pSaveRecall->close();
    if (m_pInstrInfo != nullptr)
        m_pInstrInfo->close();
    // The error list and the multi-pulse table of the current instrument,
    // and those showing this instrument whichever is current now.
    const bool bCurrent = iHost == m_iCurHost;
    if (m_pErrorList != nullptr && (bCurrent || m_strErrorListDev == m_pCore->getPmIDN(iHost)))
        m_pErrorList->close();
    CTvPmParamPulses* pPulses = shownWindow(m_pParamPulses);
    if (pPulses != nullptr && (bCurrent || m_pCore->chan2host(pPulses->curChan()) == iHost))
        pPulses->close();
    m_pServiceAccess->closeHostTools(iHost);
    // The calibration factors and correction tables would be written to a
    // closed connection.
    if (m_pCF != nullptr && m_iCFHost == iHost)
        m_pCF->close();
    if (m_pFDOs != nullptr && m_iFDOHost == iHost)
        m_pFDOs->reject();
    if (CTvPmShowAll* pShowAll = shownWindow(m_pShowAll))
        pShowAll->close();
}

template <class TWnd, class TMake> void CMainWndBase::openReused(TWnd*& rpWnd, TMake fnMake)
{
    if (shownWindow(rpWnd) == nullptr)
        trackWindow(rpWnd, fnMake());
    m_pToolPlacer->present(shownWindow(rpWnd));
}

void CMainWndBase::slot_openInstrInfo()
{
    if (m_pCore->checkActionGate(QStringLiteral("I")) == 0)
        openReused(m_pInstrInfo, [this] { return new CTvPmInstrInfo(m_pCore, this); });
}

void CMainWndBase::slot_openMonitor()
{
    if (m_pCore->checkActionGate(QStringLiteral("S")) == 0)
        openReused(m_pMonitor, [this] { return new CTvPmMonitor(m_pCore, nullptr); });
}

void CMainWndBase::slot_openPmsPower()
{
    if (m_pCore->checkActionGate(QStringLiteral("M")) == 0)
        openReused(m_pShowAll, [this] { return new CTvPmShowAll(m_pCore, nullptr); });
}

void CMainWndBase::slot_openAbout()
{
    openReused(m_pAbout, [this] { return new CTvPmAbout(m_pCore, nullptr); });
}

void CMainWndBase::slot_openMultiPulse()
{
    if (m_pCore->checkActionGate(QStringLiteral("M")) != 0)
        return;
    if (m_iCurHost == -1 || !m_pCore->checkPmIsConn(m_iCurHost))
        return;
    openMultiPulseFor(m_iCurHost);
}

void CMainWndBase::openMultiPulseFor(int iHost)
{
    // The current instrument's pulses are those of the channel in view.
    const int iChan = iHost == m_iCurHost ? paramChan() : m_pCore->getHostCurChan(iHost);
    const int iMode = m_pCore->getSettsValue_INT(ESI_CHAN_DET_MODE, iHost, iChan, 0);
    const int iMethod = m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0);
    if (iMethod == 0 || iMode != 1 || !CTvPmUsbDrv::isTraceChanType(m_pCore->getChanType(iChan)))
        return;
    if (shownWindow(m_pParamPulses) == nullptr) {
        auto* pWnd = new CTvPmParamPulses(m_pCore, this);
        // Set before the registry entry sees the window: the worker then
        // fetches for this channel from its next pass on.
        pWnd->setCurChan(iChan);
        trackWindow(m_pParamPulses, pWnd);
        connect(this, &CMainWndVar::signal_toolsChanChanged, pWnd, &CTvPmParamPulses::setCurChan);
    }
    m_pToolPlacer->present(shownWindow(m_pParamPulses));
}

void CMainWndBase::slot_openFDO()
{
    if (m_pCore->checkActionGate(QStringLiteral("F")) != 0)
        return;
    if (m_iCurHost == -1 || !m_pCore->checkPmIsConn(m_iCurHost))
        return;
    const int iChan = m_pCore->getHostCurChan(m_iCurHost);
    // The previous list is done with: one is kept, not one per opening.
    delete m_pFDOs;
    trackWindow(m_pFDOs, new CTvPmFDOs(m_pCore, m_iCurHost, iChan, this));
    m_iFDOHost = m_iCurHost;
    m_pToolPlacer->place(m_pFDOs);
    m_pFDOs->exec();
}

bool CMainWndBase::readErrorQueue(int iHost)
{
    // Replies end in a line feed, which is no part of the text.
    QString strReply = m_pCore->acquireSystemError(iHost).trimmed();
    if (strReply.isEmpty())
        return false;
    QStringList listErrors;
    for (int i = 0; i < kMaxErrorReads && !strReply.isEmpty() && !isNoErrorReply(strReply); ++i) {
        listErrors.append(strReply);
        strReply = m_pCore->acquireSystemError(iHost).trimmed();
    }
    if (listErrors.isEmpty())
        qCDebug(lcVtMainWnd) << "there is no new error!";
    m_pCore->setDevErrorList(m_pCore->getPmIDN(iHost), listErrors);
    return true;
}

void CMainWndBase::slot_openErrorList()
{
    if (m_pCore->checkActionGate(QStringLiteral("E")) != 0)
        return;
    if (m_iCurHost == -1 || !m_pCore->checkPmIsConn(m_iCurHost))
        return;
    const QString strName = m_pCore->getPmIDN(m_iCurHost);
    if (!readErrorQueue(m_iCurHost))
        return;
    // A new window each time; an older one stays open.
    auto* pWnd = new CTvPmErrorList(m_pCore, this);
    trackWindow(m_pErrorList, pWnd);
    m_strErrorListDev = strName;
    pWnd->showErrors(strName);
    m_pToolPlacer->present(pWnd);
}

void CMainWndBase::slot_configLan()
{
    // The dialog writes to instruments by their numbers: a plug-in search,
    // which numbers them anew, waits until it has ended.
    CBusyScope busy(this);
    CTvPmLanConfig dlg(m_pCore, this);
    dlg.exec();
}

QString CMainWndBase::helpFilePath() const
{
    return m_pCore->m_eLanguage == LANGUAGE_EN ? QStringLiteral("./Help/user-EN.pdf")
                                               : QStringLiteral("./Help/user.pdf");
}

void CMainWndBase::slot_openHelp()
{
    // A missing file is the desktop's business; a desktop that cannot open
    // it at all is named with the file.
    CTvPmOpenLocal::open(this, helpFilePath());
}

QString CMainWndBase::historyFolderOf(const QString& strActionName)
{
    if (strActionName == QLatin1String("m_pQActTraceHis"))
        return QStringLiteral("./TraceHistory");
    if (strActionName == QLatin1String("m_pQActCCDFHis"))
        return QStringLiteral("./CCDFHistory");
    if (strActionName == QLatin1String("m_pQActLogHis"))
        return QStringLiteral("./PowerHistory");
    return QString();
}

void CMainWndBase::slot_openHistoryDir()
{
    const QObject* pSender = sender();
    const QString strFolder = historyFolderOf(pSender != nullptr ? pSender->objectName() : QString());
    if (strFolder.isEmpty())
        return;
    const QString strPath = QDir(strFolder).absolutePath();
    if (!QDir(strPath).exists())
        QDir().mkdir(strPath);
    CTvPmOpenLocal::open(this, strPath);
}

void CMainWndBase::slot_close()
{
    disconnectAllPms();
    emit signal_closeWindow();
}

void CMainWndBase::slot_openAdvanFunc()
{
    if (m_pCore->checkActionGate(QStringLiteral("A")) != 0)
        return;
    // Level 0 opens the debug pages of the current instrument, level 1 the
    // tools window; levels 4 and 5 come back through slot_loginLevel.
    m_pServiceAccess->login(this, m_iCurHost);
}

void CMainWndBase::slot_loginLevel(M_INT32 iLevel)
{
    switch (iLevel) {
    case ELL_AUTHORITY:
        // For the rest of the run; the configuration keeps it.
        g_bAuthority = true;
        updateActionsState(m_pCore->getPmHostType(m_iCurHost), 0);
        break;
    case ELL_CORR_FACTOR:
        openCFTable(m_iCurHost);
        break;
    default:
        break;
    }
}

void CMainWndBase::openCFTable(int iHost)
{
    if (iHost == -1 || !m_pCore->checkPmIsConn(iHost))
        return;
    if (m_pCF != nullptr) {
        m_pToolPlacer->present(m_pCF);
        return;
    }
    auto* pWnd = new CTvPmCF(m_pCore, iHost, this);
    trackWindow(m_pCF, pWnd);
    m_iCFHost = iHost;
    // Measurement pauses while the table is written to the instrument.
    connect(pWnd, &CTvPmCF::signal_setMainStartOrStop, this, &CMainWndBase::slot_setMainRunning);
    m_pToolPlacer->present(pWnd);
}
