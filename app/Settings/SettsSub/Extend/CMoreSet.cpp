/*
 * Handles a per-instrument overload display switch and reads the state of a channel's correction
 * set 2. The switch is written and read under the host's first channel, while the correction
 * results are stored for the bound channel. queryAllSetts asks for the state, then the table name,
 * and findMemoryTable turns that name into an index.
 */
#include "CMoreSet.h"

#include "CTvPmLabel.h"
#include "VtSettingsLog.h"

#include <QDebug>
#include <QMutexLocker>

CMoreSet::CMoreSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    setRowCount(1);
    m_pLblOverload = makeCaption(0);
    m_pRadioOverload = makeButtonRow(0, 2, 1);
    watchWidget(m_pRadioOverload, this, &CMoreSet::slot_moreSettsChanged, [this] {
        // Only the program reads the switch: nothing is sent.
        QMutexLocker lock(dataMutex());
        return m_pPmDrv ? m_pPmDrv->setSettsValue(ESI_MORE_OVERLOAD_DISP, m_pRadioOverload->value(), m_iHost,
                                                  CTvPmSettsValue::HOST_FIRST_CHAN, 0)
                        : M_ERROR_NULL_POINTER;
    });
    retranslateUi();
}

void CMoreSet::updateAllWidgets()
{
    // Without a driver the switch shows on, the same default the button row was built with.
    const M_INT32 iOn = m_pPmDrv ? m_pPmDrv->getSettsValue_INT(ESI_MORE_OVERLOAD_DISP, m_iHost,
                                                               CTvPmSettsValue::HOST_FIRST_CHAN, 0)
                                 : 1;
    showQuietly(m_pRadioOverload, iOn);
}

void CMoreSet::slot_moreSettsChanged()
{
    routeLocalChange(sender());
}

void CMoreSet::queryAllSetts()
{
    QString strReply;
    M_REAL64 dState = 0;
    // A failed read returns before anything is stored, so the earlier state and table stay.
    if (!queryChanText("SENS%d:CORR:CSET2:STAT?", strReply) || !parseReply(strReply, ERK_INT, {}, dState)) {
        qCDebug(lcVtSettings).noquote() << "频响偏置状态未读到, reply:" << strReply;
        return;
    }
    // Index 0 is also the value kept when the correction is off or the type is EPCT_R31X, so read
    // it together with the state; -1 means the name could not be read or matched.
    int iTable = 0;
    if (dState != 0) {
        QString strName;
        if (!queryChanText("SENS%d:CORR:CSET2?", strName))
            iTable = -1;
        else if (m_iChanType != EPCT_R31X)
            iTable = findMemoryTable(strName);
    }
    setSettsValue(ESI_MORE_CSET2_STATE, M_INT32(dState));
    setSettsValue(ESI_MORE_CSET2_TABLE, iTable);
    qCDebug(lcVtSettings).noquote() << "频响偏置：" << dState << "表：" << iTable;
}

int CMoreSet::findMemoryTable(const QString& strName)
{
    if (!m_pPmDrv)
        return -1;
    // All ten names are asked for in one command and the reply is split at the semicolons, so a
    // name's position is its table number less one: a match on table 3 returns 2.
    QByteArray baQuery;
    for (int n = 1; n <= MEMORY_TABLES; ++n)
        baQuery += ":MEM:TABL" + QByteArray::number(n) + ":DEF?;";
    QStringList listNames;
    if (!M_StatusOk(m_pPmDrv->queryPmCmd(m_iHost, baQuery.constData(), listNames, QLatin1Char(';'))))
        return -1;
    for (int i = 0; i < listNames.size(); ++i) {
        if (listNames.at(i).trimmed() == strName)
            return i;
    }
    return -1;
}

void CMoreSet::adaptToChanType(M_INT32 iHostType)
{
    setEnabled(iHostType != EPHT_R31X);
}

void CMoreSet::switchChanInHost(M_INT32 iChan, M_INT32 iChanType)
{
    if (!m_pPmDrv || iChan == -1 || !m_pPmDrv->getChanList(m_iHost).contains(iChan))
        return;
    m_iChan = iChan;
    m_iChanType = iChanType;
}

void CMoreSet::retranslateUi()
{
    setTitle(tr("过载设置"));
    m_pLblOverload->setText(tr("过载显示:"));
    m_pRadioOverload->setButtonText(0, tr("关"));
    m_pRadioOverload->setButtonText(1, tr("开"));
}
