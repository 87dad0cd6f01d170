#include "CTgMeSet.h"

#include "CTvPmCore.h"
#include "VtSettingsLog.h"

#include <QDebug>
#include <QMutexLocker>
#include <QWriteLocker>

namespace {

const QStringList kSources{"BUS", "EXT", "HOLD", "IMM", "INT"};
constexpr int SRC_EXT = 1;
constexpr int SRC_IMM = 3;
constexpr int SRC_INT = 4;

constexpr M_INT32 METH_FREE_RUN = 0;
constexpr M_INT32 METH_CONTINUOUS = 1;
constexpr M_INT32 METH_SINGLE = 2;

// Index of a source reply in the source list, -1 when it is none of them.
int sourceIndex(const QString& strReply)
{
    M_REAL64 dIndex = -1;
    return CTvPmSettsBase::parseReply(strReply, CTvPmSettsBase::ERK_KEYWORD, kSources, dIndex) ? int(dIndex)
                                                                                               : -1;
}

} // namespace

CTgMeSet::CTgMeSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    setFixedSize(300, 59);
    m_pRadioTrigMeth = new CTvPmRadioBtn(this);
    m_pRadioTrigMeth->setObjectName("m_pRadioTrigMeth");
    for (int i = 0; i < 3; ++i)
        m_pRadioTrigMeth->addButton(QString());
    m_pRadioTrigMeth->setGeometry(10, 25, 280, 26);
    m_pRadioTrigMeth->setValue(METH_FREE_RUN);
    retranslateUi();
    defineItem(ESI_TRIG_METHOD, [this](M_REAL64 d) { setUiTrigMethod(int(d)); });
    watchWidget(m_pRadioTrigMeth, this, &CTgMeSet::slot_triggerMethodSettsChanged,
                [this] { return applyTriggerMethod(); });
}

void CTgMeSet::slot_triggerMethodSettsChanged()
{
    routeChange(sender());
}

void CTgMeSet::adaptToChanType(M_INT32 iChanType)
{
    setEnabled(iChanType != EPCT_R31X);
}

void CTgMeSet::queryAllSetts()
{
    if (m_pPmDrv && m_pPmDrv->m_bSimulate)
        return;
    getTriggerMethodAndSource();
}

void CTgMeSet::updateAllWidgets()
{
    showStoredItem(ESI_TRIG_METHOD);
}

void CTgMeSet::getTriggerMethodAndSource()
{
    if (m_iChanType == EPCT_R31X)
        return;
    QString strSource;
    QString strInit;
    if (!queryChanText("TRIG:SEQ%d:SOUR?", strSource)) {
        qCDebug(lcVtSettings) << "触发源的触发方式："
                 << "kept";
        return;
    }
    const int iSource = sourceIndex(strSource);
    if (iSource == SRC_IMM) {
        setSettsValue(ESI_TRIG_METHOD, METH_FREE_RUN);
    } else {
        if (iSource == SRC_EXT)
            setSettsValue(ESI_TRIG_SOURCE, 1);
        else if (iSource == SRC_INT)
            setSettsValue(ESI_TRIG_SOURCE, 0);
        if (!queryChanText("INIT%d:CONT?", strInit)) {
            qCDebug(lcVtSettings).noquote() << "触发源的触发方式：" << strSource << " 连续触发："
                               << "kept";
            return;
        }
        // An initiation reply that is none of the on/off texts stores -1.
        const M_INT32 iInit = wordValue(strInit, switchWords());
        setSettsValue(ESI_TRIG_INIT_CONT, iInit);
        setSettsValue(ESI_TRIG_METHOD, iInit != 0 ? METH_CONTINUOUS : METH_SINGLE);
    }
    qCDebug(lcVtSettings).noquote() << "触发源的触发方式：" << strSource << " 连续触发：" << strInit;
}

void CTgMeSet::setUiTrigMethod(M_INT32 iMeth)
{
    showQuietly(m_pRadioTrigMeth, iMeth);
}

M_INT32 CTgMeSet::applyTriggerMethod()
{
    const M_INT32 iMeth = m_pRadioTrigMeth->value();
    // Taken before the core's write lock (the lock order): no pass stores a
    // reading of the old measurement after the reset, nor fetches while the
    // method changes.
    QMutexLocker dataLock(dataMutex());
    if (iMeth == getSettsValue_INT(ESI_TRIG_METHOD)) {
        // The method already set: a new measurement, unless a single one still
        // waits for its trigger (or the instrument could not say).
        const int iWaiting = m_pPmDrv ? m_pPmDrv->queryFlagBySingleTrigger(m_iChan) : M_ERROR_NULL_POINTER;
        if (iWaiting >= 0 && iWaiting != 1 && M_StatusOk(sendChan("INIT%d"))) {
            m_pPmDrv->initPowerValue(m_iHost);
            m_pPmDrv->initMaxMinValue(m_iHost);
            dataLock.unlock();
            emit signal_initiateImmediate(m_iChan);
        }
        return 0;
    }
    CTvPmCore* pCore = core();
    M_INT32 iStatus = 0;
    {
        // The worker fetches nothing of the channel while its method changes.
        QWriteLocker lock(pCore ? &pCore->m_rwLock : nullptr);
        iStatus = applyItem(ESI_TRIG_METHOD, iMeth, false, [&] {
            return m_pPmDrv ? m_pPmDrv->sendChanTrigMethod(m_iChan, iMeth) : M_ERROR_NULL_POINTER;
        });
    }
    // Announced after the locks are released: what follows from the signal
    // (other panels, views, the main window) must not run inside them.
    dataLock.unlock();
    if (M_StatusOk(iStatus))
        emit signal_triggerMethodChanged(m_iChan);
    return iStatus;
}

void CTgMeSet::applyMethod(M_INT32 iMeth)
{
    setUiTrigMethod(iMeth);
    applyTriggerMethod();
}

void CTgMeSet::followChanMode(M_INT32 iChan)
{
    if (!isBoundChan(iChan))
        return;
    const M_INT32 iMode = getSettsValue_INT(ESI_CHAN_DET_MODE);
    const M_INT32 iMeth = getSettsValue_INT(ESI_TRIG_METHOD);
    if (iMode != 0 && iMeth == METH_FREE_RUN)
        applyMethod(METH_CONTINUOUS);
    else if (iMode == 0 && iMeth != METH_FREE_RUN)
        applyMethod(METH_FREE_RUN);
}

void CTgMeSet::switchToContinuous(M_INT32 iChan)
{
    if (isBoundChan(iChan) && getSettsValue_INT(ESI_TRIG_METHOD) != METH_CONTINUOUS)
        applyMethod(METH_CONTINUOUS);
}

void CTgMeSet::switchToFreeRun(M_INT32 iChan)
{
    if (isBoundChan(iChan) && getSettsValue_INT(ESI_TRIG_METHOD) != METH_FREE_RUN)
        applyMethod(METH_FREE_RUN);
}

M_INT32 CTgMeSet::setTrigMethFromExt(M_INT32 iChan, M_INT32 iMeth)
{
    return applyFromExt(
        iChan, [&] { setUiTrigMethod(iMeth); }, [this] { return applyTriggerMethod(); });
}

void CTgMeSet::syncSettsFromPm()
{
    if (!batchBound() || m_iChanType == EPCT_R31X)
        return;
    SBatchEntry entry;
    entry.listQueries = QStringList{"TRIG:SEQ%d:SOUR?", "INIT%d:CONT?"};
    entry.fnTake = [this](const QStringList& listPieces) {
        const int iSource = sourceIndex(listPieces.value(0));
        M_INT32 iMeth = METH_FREE_RUN;
        if (iSource == SRC_IMM) {
            // Free run has no source.
            setSettsValue(ESI_TRIG_SOURCE, -1);
        } else {
            if (iSource == SRC_EXT)
                setSettsValue(ESI_TRIG_SOURCE, 1);
            else if (iSource == SRC_INT)
                setSettsValue(ESI_TRIG_SOURCE, 0);
            // Only an initiation that is on means continuous; an unknown
            // reply, unlike in the getter, means single.
            iMeth = wordValue(listPieces.value(1), switchWords()) == 1 ? METH_CONTINUOUS : METH_SINGLE;
        }
        // No signal: the container compares the stored method itself.
        refreshItem(ESI_TRIG_METHOD, iMeth);
    };
    runBatch({entry});
}

void CTgMeSet::retranslateUi()
{
    setTitle(tr("触发方式"));
    m_pRadioTrigMeth->setButtonText(0, tr("自由运行"));
    m_pRadioTrigMeth->setButtonText(1, tr("连续触发"));
    m_pRadioTrigMeth->setButtonText(2, tr("单次触发"));
}
