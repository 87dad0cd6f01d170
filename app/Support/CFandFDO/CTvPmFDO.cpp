#include "CTvPmFDO.h"

#include "CTvPmMsgBox.h"
#include "CTvPmUsbDrv.h"
#include "VtCfFdoLog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

namespace {
// Offsets the edit dialog can show: -90 dB to +90 dB.
const double kGainMin = 1e-7;
const double kGainMax = 1e11;

const char* const kCmdClearChosen = "MEM:CLE:TABL";
} // namespace

CTvPmFDO::CTvPmFDO(CTvPmUsbDrv* core, SFdoTableInfo info, int tableNo, int host, int chan, QWidget* parent)
    : CTvPmCorrTbl(core, host, parent), m_pQChkEnable(nullptr), m_pQLblTableName(nullptr),
      m_pQEditName(nullptr), m_stInfo(info), m_iChan(chan), m_iEnableFlag(info.iEnabled), m_iTableNo(tableNo)
{
    std::memcpy(m_szNewName, m_stInfo.szName, sizeof(m_szNewName));
    m_szNewName[FDO_NAME_SIZE - 1] = '\0';

    setTitleIcon(QStringLiteral(":/image/images/icon/fdo.png"));
    m_pQChkEnable = new QCheckBox(m_pQWgtContent);
    m_pQChkEnable->setObjectName(QStringLiteral("m_pQChkEnable"));
    m_pQLblTableName = new QLabel(m_pQWgtContent);
    m_pQLblTableName->setObjectName(QStringLiteral("m_pQLblTableName"));
    m_pQEditName = new QLineEdit(fdoNameText(fdoNameOfField(m_szNewName)), m_pQWgtContent);
    m_pQEditName->setObjectName(QStringLiteral("m_pQEditName"));
    m_pQGridLayout->addWidget(m_pQChkEnable, 0, 0, 1, 3);
    m_pQGridLayout->addWidget(m_pQLblTableName, 0, 4, 1, 4);
    m_pQGridLayout->addWidget(m_pQEditName, 0, 8, 1, 4);
    setFixedSize(580, 500);
    retranslateTexts();

    loadTable();
    refreshFromInstrument();

    m_pQChkEnable->setCheckable(m_stInfo.iPoints != 0);
    m_pQChkEnable->setChecked(m_stInfo.iEnabled == 1);
    connect(m_pQChkEnable, &QCheckBox::stateChanged, this, &CTvPmFDO::slot_setFDOChecked);
    connect(m_pQEditName, &QLineEdit::editingFinished, this, &CTvPmFDO::slot_renameFDO);
}

void CTvPmFDO::retranslateTexts()
{
    CTvPmCorrTbl::retranslateTexts();
    if (!m_pQChkEnable)
        return;
    setTitle(tr("频响偏置表"));
    m_pQChkEnable->setText(tr("FDO表使能"));
    m_pQLblTableName->setText(tr("频响偏置表名称："));
}

void CTvPmFDO::loadTable()
{
    const int iType = m_pCore->getPmHostType(m_iHost);
    m_iMaxPoints = iType == 1 ? 80 : 4000;
    m_iDecimals = decimalsForHostType(iType);
}

QByteArray CTvPmFDO::tableCmd(const char* pTail) const
{
    return fdoTableCmd(m_iTableNo, pTail);
}

M_INT32 CTvPmFDO::acquireData()
{
    int nF = 0;
    int nG = 0;
    const int iStatusF = m_pCore->queryPmCmd(m_iHost, tableCmd(":FREQ:POIN?").constData(), nF);
    const int iStatusG = m_pCore->queryPmCmd(m_iHost, tableCmd(":GAIN:POIN?").constData(), nG);
    qCDebug(lcVtCfFdo) << "当前频响偏置表的频率点数和偏置点数:" << nF << nG;
    // Without both counts the table cannot be told from an empty one.
    if (iStatusF < 0)
        return iStatusF;
    if (iStatusG < 0)
        return iStatusG;
    if (nF < 0 || nG < 0)
        return M_ERROR_INVALID_REPLY;

    QList<double> listFreq;
    QList<double> listGain;
    int iStatus = iStatusG;
    if (nF > 0) {
        iStatus = m_pCore->queryPmCmd(m_iHost, tableCmd(":FREQ?").constData(), listFreq, QChar(','));
        if (iStatus < 0)
            return iStatus;
    }
    if (nG > 0) {
        iStatus = m_pCore->queryPmCmd(m_iHost, tableCmd(":GAIN?").constData(), listGain, QChar(','));
        if (iStatus < 0)
            return iStatus;
    }
    // A list shorter than its count is a cut reply: taken as read, OK would write
    // the cut table back. Values beyond the count are no points.
    if (listFreq.size() < nF || listGain.size() < nG)
        return M_ERROR_INVALID_REPLY;
    m_listFreq = listFreq.mid(0, nF);
    m_listGain = listGain.mid(0, nG);
    for (double& g : m_listGain)
        g = g <= kGainMin ? kGainMin : (g > kGainMax ? kGainMax : g);
    m_iFreqCount = nF;
    m_iGainCount = nG;
    return iStatus;
}

void CTvPmFDO::tableChanged()
{
    if (m_listFreq.isEmpty() && m_pQChkEnable->isCheckable()) {
        m_pQChkEnable->setChecked(false);
        m_pQChkEnable->setCheckable(false);
    } else if (!m_listFreq.isEmpty() && !m_pQChkEnable->isCheckable()) {
        m_pQChkEnable->setCheckable(true);
    }
}

void CTvPmFDO::slot_setFDOChecked()
{
    m_iEnableFlag = m_pQChkEnable->isChecked() ? 1 : 0;
}

void CTvPmFDO::slot_renameFDO()
{
    const QString text = m_pQEditName->text();
    if (!fdoNameIsValidNew(text)) {
        m_pQEditName->setText(fdoNameText(newName()));
        return;
    }
    fdoStoreName(m_szNewName, text.toUtf8());
}

QByteArray CTvPmFDO::currentName()
{
    char szReply[128] = {};
    if (m_pCore->queryPmCmd(m_iHost, tableCmd(":DEF?").constData(), szReply) < 0)
        return QByteArray();
    const QByteArray name = fdoNameFromReply(szReply);
    return fdoNameIsSendable(name) ? name : QByteArray();
}

void CTvPmFDO::clearOnInstrument(const QByteArray& oldName, bool bRenameSent, const QByteArray& curName)
{
    // The clear acts on the channel's chosen table; selecting by a name that is
    // not this table's would empty another one.
    if (!fdoNameIsSendable(curName)) {
        qCDebug(lcVtCfFdo) << "表名无法确定，不清除表" << m_iTableNo;
        return;
    }
    char szActive[128] = {};
    if (m_pCore->queryChanCmd(m_iChan, "SENS%d:CORR:CSET2?", szActive) < 0) {
        // Without the former choice it could not be given back afterwards.
        qCDebug(lcVtCfFdo) << "读取当前选择的表失败，不清除表" << m_iTableNo;
        return;
    }
    const QByteArray active = fdoNameFromReply(szActive);
    if (active == curName) {
        m_pCore->sendPmCmd(m_iHost, kCmdClearChosen);
        return;
    }
    if (m_pCore->sendChanCmd(m_iChan, FDO_CMD_CSET2, fdoQuotedName(curName).constData()) < 0)
        return;
    m_pCore->sendPmCmd(m_iHost, kCmdClearChosen);
    // The channel's former choice comes back, unless it was this table under its
    // former name (the instrument kept the choice through the rename).
    const bool bWasThisTable = bRenameSent && active == oldName;
    if (!bWasThisTable && fdoNameIsSendable(active))
        m_pCore->sendChanCmd(m_iChan, FDO_CMD_CSET2, fdoQuotedName(active).constData());
}

M_INT32 CTvPmFDO::sendData()
{
    const int nF = m_listFreq.size();
    const int nG = m_listGain.size();
    const QByteArray oldName = fdoNameOfField(m_stInfo.szName);
    const QByteArray wantedName = newName();

    bool bRenameSent = false;
    if (wantedName != oldName) {
        if (fdoNameIsSendable(oldName) && fdoNameIsSendable(wantedName)) {
            const QByteArray cmd =
                "MEM:TABL:MOVE " + fdoQuotedName(oldName) + ',' + fdoQuotedName(wantedName);
            bRenameSent = m_pCore->sendPmCmd(m_iHost, cmd.constData()) >= 0;
        } else {
            qCDebug(lcVtCfFdo) << "表名不可用于命令，不改名" << oldName << wantedName;
        }
    }
    // After a rename the instrument says which name the table has now: it may
    // have refused the new one (a name another table already has).
    QByteArray readBack;
    QByteArray curName = oldName;
    if (wantedName != oldName) {
        readBack = currentName();
        curName = !readBack.isEmpty() ? readBack : (bRenameSent ? wantedName : oldName);
    }

    M_INT32 iResult = 0;
    if (nF == nG) {
        if (nF != 0) {
            // Offsets after frequencies the instrument refused would be paired wrongly.
            iResult = m_pCore->sendPmCmd(m_iHost, tableCmd(":FREQ").constData(), m_listFreq);
            if (iResult >= 0)
                iResult = m_pCore->sendPmCmd(m_iHost, tableCmd(":GAIN").constData(), m_listGain);
        } else if (m_stInfo.iPoints != 0 && !readFailed()) {
            // The user emptied a table that had points. After a failed read the
            // window never held them, so nothing is cleared.
            clearOnInstrument(oldName, bRenameSent, wantedName != oldName ? readBack : oldName);
        }
    }

    if (m_iEnableFlag == 1) {
        if (fdoNameIsSendable(curName) &&
            m_pCore->sendChanCmd(m_iChan, FDO_CMD_CSET2, fdoQuotedName(curName).constData()) >= 0 &&
            m_pCore->sendChanCmd(m_iChan, FDO_CMD_CSET2_STATE, 1) >= 0) {
            m_pCore->setSettsValue(ESI_MORE_CSET2_STATE, 1, m_iHost, m_iChan, 0);
            m_pCore->setSettsValue(ESI_MORE_CSET2_TABLE, m_iTableNo - 1, m_iHost, m_iChan, 0);
        }
    } else if (m_stInfo.iEnabled == 1) {
        if (m_pCore->sendChanCmd(m_iChan, FDO_CMD_CSET2_STATE, 0) >= 0)
            m_pCore->setSettsValue(ESI_MORE_CSET2_STATE, 0, m_iHost, m_iChan, 0);
    }
    // OK closes the window next: without a word a failed write would look done.
    if (iResult < 0)
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                 tr("频响偏置表写入失败（状态 %1）！").arg(statusText(iResult)),
                                 QDialogButtonBox::Ok);
    return iResult;
}
