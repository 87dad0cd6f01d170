#include "CTvPmSaveRecall.h"

#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "CTvPmState.h"
#include "CTvPmTitleBar.h"
#include "VtSaveAndLoadLog.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <mutex>

const char* const CTvPmSaveRecall::STATE_FILE = "./state_list.dat";
const char* const CTvPmSaveRecall::OLD_STATE_FILE = "./DevCfg.dat";

namespace {
const char* const kDialogStyle =
    "QDialog#CTvPmSaveRecall{    border-radius: 10px;}QFrame#CTvPmSaveRecall_frame{    border-width: 4px;    "
    "border-style: solid;    border-color: #66B2FF;    border-radius: 10px;    background-color: "
    "qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #004286,stop:1 #00376F);}";

constexpr int MAX_NAME_LENGTH = 49;

// The entries of one device; a map read from a file may hold a name twice.
QList<M_S_PM_STATE> devStates(const QMap<QString, M_S_PM_STATE>& map, const QString& strName)
{
    QList<M_S_PM_STATE> list;
    for (auto it = map.constFind(strName); it != map.cend() && it.key() == strName; ++it)
        list.append(it.value());
    return list;
}

QString defaultName(int iIndex)
{
    return QStringLiteral("State%1").arg(iIndex + 1);
}

// The name of an instrument-side state as it may go back into "MEM:CLE": the
// catalog part without surrounding white space, either a plain name or one
// quoted name. Anything else (separators, control characters, a second
// command) is not sent.
bool catalogStateName(const QString& strPart, QByteArray& name)
{
    static const QRegularExpression re(
        QStringLiteral("^(?:[A-Za-z0-9_.+-]{1,64}|\"[A-Za-z0-9_.+ -]{1,64}\")$"));
    const QString strName = strPart.trimmed();
    if (!re.match(strName).hasMatch())
        return false;
    name = strName.toLatin1();
    return true;
}
} // namespace

CTvPmSaveRecall::CTvPmSaveRecall(CTvPmCore* core, QWidget* parent)
    : QDialog(parent), m_pTitleBar(new CTvPmTitleBar(this)), m_pState(new CTvPmState(this)), m_pCore(core)
{
    M_INT32 iRead = readDataFromFile(QString::fromLatin1(STATE_FILE));
    if (iRead == CTvPmStateFile::ERROR_DAMAGED) {
        // The user's file is moved aside whole and the window goes on as if
        // there were none: the older file, else default names, and every
        // save is written. The user is told when the window shows.
        m_bDamageToTell = true;
        m_strSetAside = CTvPmStateFile::setAside(QString::fromLatin1(STATE_FILE));
        if (m_strSetAside.isEmpty())
            m_bKeepFile = true; // it could not be moved: it stays exactly as it is
        else
            iRead = checkDataFile();
    }
    if (m_bKeepFile) {
        for (int k = 0; k < STATE_TABLE_COUNT; ++k)
            m_sStates[k] = SStateTable{defaultName(k), false, M_S_STATE_NOW()};
    } else if (iRead == M_ERROR_FILE_OPEN) {
        for (int k = 0; k < STATE_TABLE_COUNT; ++k)
            m_sStates[k].strName = defaultName(k);
        saveDataToFile(QString::fromLatin1(STATE_FILE));
    } else {
        bool bNamed = false;
        for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
            if (!m_sStates[k].strName.isEmpty())
                continue;
            m_sStates[k].strName = defaultName(k);
            m_sStates[k].bUsed = false;
            bNamed = true;
        }
        if (bNamed)
            saveDataToFile(QString::fromLatin1(STATE_FILE));
    }

    m_pTitleBar->setIcon(":/image/images/icon/save_recall.png");
    m_pTitleBar->setButtonHints(Qt::WindowCloseButtonHint);
    for (int k = 0; k < STATE_TABLE_COUNT; ++k)
        m_pState->setStateInfo(k, m_sStates[k].strName, m_sStates[k].bUsed);

    auto* frame = new QFrame(this);
    frame->setObjectName("CTvPmSaveRecall_frame");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setSpacing(0);
    column->addWidget(m_pTitleBar);
    column->addWidget(m_pState);

    setMinimumSize(660, 480);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName("CTvPmSaveRecall");
    setStyleSheet(QLatin1String(kDialogStyle));
    retranslateTexts();

    connect(m_pState, &CTvPmState::signal_renameState, this, &CTvPmSaveRecall::slot_renamePmState);
    connect(m_pState, &CTvPmState::signal_saveState, this, &CTvPmSaveRecall::slot_savePmState);
    connect(m_pState, &CTvPmState::signal_recallState, this, &CTvPmSaveRecall::slot_recallPmState);
    connect(m_pState, &CTvPmState::signal_clearState, this, &CTvPmSaveRecall::slot_clearPmState);
}

CTvPmSaveRecall::~CTvPmSaveRecall() = default;

QList<int> CTvPmSaveRecall::connectedHosts() const
{
    return m_pCore->connectedHosts();
}

int CTvPmSaveRecall::nextSaveNumber(int iSlot, const QString& strDevName, int iHostType, int& iNumber) const
{
    if (iHostType != EPHT_R31X)
        return 0;
    int iCount = 0;
    QSet<int> setTaken; // numbers that the instrument keeps for other slots
    for (int k = 0; k < STATE_TABLE_COUNT; ++k) {
        const SStateTable& s = m_sStates[k];
        if (!s.bUsed || !s.stState.mapPmStates.contains(strDevName))
            continue;
        ++iCount;
        if (k == iSlot)
            continue; // its state is replaced by this save
        for (const M_S_PM_STATE& st : devStates(s.stState.mapPmStates, strDevName))
            setTaken.insert(st.iStateNo);
    }
    if (iCount >= R31X_STATE_COUNT)
        return -1;
    // Numbers follow the count of held states; after a clear that number can
    // still belong to another slot, and saving over it would destroy that
    // slot's state in the instrument: take the lowest free one instead.
    int iNext = iCount + 1;
    if (setTaken.contains(iNext)) {
        iNext = 1;
        while (iNext <= R31X_STATE_COUNT && setTaken.contains(iNext))
            ++iNext;
    }
    if (iNext > R31X_STATE_COUNT)
        return -1;
    iNumber = iNext;
    return 1;
}

void CTvPmSaveRecall::slot_savePmState(M_INT32 iIndex)
{
    if (iIndex < 0 || iIndex >= STATE_TABLE_COUNT)
        return;
    struct SSave
    {
        int iHost;
        QString strName;
        int iNumber;
    };
    // Every instrument's number is settled first: a refusal must not leave the
    // instruments before it with a state that no slot records.
    QList<SSave> listSaves;
    QStringList listRefused;
    for (const int iHost : connectedHosts()) {
        const QString strName = m_pCore->getPmIDN(iHost);
        int iNumber = 0;
        const int iResult =
            nextSaveNumber(iIndex, strName, m_pCore->m_mapPmInfo.value(iHost).iHostType, iNumber);
        if (iResult < 0)
            listRefused.append(strName);
        else
            listSaves.append({iHost, strName, iResult == 0 ? iIndex + 1 : iNumber});
    }
    if (!listRefused.isEmpty()) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                 tr("设备%1所有存储表已占用（仅支持5个存储表），请清空后重新存储！")
                                     .arg(listRefused.join(QStringLiteral(", "))),
                                 QDialogButtonBox::Ok);
        // The row marked itself used before asking; the slot did not change.
        m_pState->setStateInfo(iIndex, m_sStates[iIndex].strName, m_sStates[iIndex].bUsed);
        return;
    }
    // A slot names states the instruments hold: the save takes place only
    // while every instrument answers now (the window says which did not),
    // and the slot keeps what it held when a save fails.
    QList<int> listHosts;
    for (const SSave& save : listSaves)
        listHosts.append(save.iHost);
    bool bSaved = false;
    {
        std::unique_lock<QMutex> lock;
        if (m_pCore->takeAnsweringHosts(lock, listHosts)) {
            bSaved = true;
            for (const SSave& save : listSaves) {
                if (m_pCore->sendPmCmd(save.iHost, "*SAV", save.iNumber) < 0) {
                    m_pCore->reportChangeRefused(save.iHost);
                    bSaved = false;
                }
            }
        }
    }
    if (!bSaved) {
        m_pState->setStateInfo(iIndex, m_sStates[iIndex].strName, m_sStates[iIndex].bUsed);
        return;
    }
    for (const SSave& save : listSaves)
        m_pCore->m_oStateNow.mapPmStates[save.strName].iStateNo = save.iNumber;
    m_sStates[iIndex].bUsed = true;
    m_sStates[iIndex].stState = m_pCore->m_oStateNow;
    m_pState->setStateInfo(iIndex, m_sStates[iIndex].strName, true);
    saveDataToFile(QString::fromLatin1(STATE_FILE));
}

void CTvPmSaveRecall::slot_recallPmState(M_INT32 iIndex)
{
    if (iIndex < 0 || iIndex >= STATE_TABLE_COUNT || !m_sStates[iIndex].bUsed)
        return;
    QStringList listConnected;
    for (const int iHost : connectedHosts())
        listConnected.append(m_pCore->m_mapPmInfo.value(iHost).strName);
    QStringList listKeys = m_sStates[iIndex].stState.mapPmStates.keys(); // ascending
    listKeys.removeDuplicates();
    QStringList listMissing;
    for (const QString& strKey : listKeys) {
        if (!listConnected.contains(strKey, Qt::CaseSensitive))
            listMissing.append(strKey);
    }
    if (!listMissing.isEmpty()) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                 tr("存储配置中存在未连接设备:\t\t\t\n        %1")
                                     .arg(listMissing.join(QStringLiteral("\t\t\t\n        "))),
                                 QDialogButtonBox::Ok);
        return;
    }
    m_pCore->m_oStateNow = m_sStates[iIndex].stState;
    accept();
}

void CTvPmSaveRecall::slot_clearPmState(M_INT32 iIndex)
{
    if (iIndex < 0 || iIndex >= STATE_TABLE_COUNT)
        return;
    SStateTable& slot = m_sStates[iIndex];
    // The instruments free the states of the slot first: only while every
    // one of them answers now, else the slot stays as it is (the window says
    // which did not answer).
    QList<int> listHosts;
    for (const int iHost : connectedHosts())
        if (slot.stState.mapPmStates.contains(m_pCore->getPmIDN(iHost)))
            listHosts.append(iHost);
    std::unique_lock<QMutex> lock;
    if (!m_pCore->takeAnsweringHosts(lock, listHosts)) {
        m_pState->setStateInfo(iIndex, slot.strName, slot.bUsed);
        return;
    }
    slot.bUsed = false;
    for (const int iHost : qAsConst(listHosts)) {
        const QString strName = m_pCore->getPmIDN(iHost);
        QStringList listCatalog;
        if (m_pCore->queryPmCmd(iHost, "MEM:STAT:CAT?", listCatalog, QLatin1Char(',')) < 0 ||
            listCatalog.isEmpty())
            continue;
        for (const M_S_PM_STATE& st : devStates(slot.stState.mapPmStates, strName)) {
            // The catalog names the state saved under number n at position n.
            QByteArray stateName;
            if (st.iStateNo < 0 || st.iStateNo >= listCatalog.size()) {
                qCDebug(lcVtSaveAndLoad) << "SaveAndLoad: no catalog entry" << st.iStateNo << "of" << strName;
                continue;
            }
            if (!catalogStateName(listCatalog.at(st.iStateNo), stateName)) {
                qCDebug(lcVtSaveAndLoad) << "SaveAndLoad: catalog entry" << st.iStateNo << "of" << strName
                         << "is no state name:" << listCatalog.at(st.iStateNo);
                continue;
            }
            m_pCore->sendPmCmd(iHost, "MEM:CLE", stateName.constData());
        }
    }
    slot.stState = M_S_STATE_NOW();
    m_pState->setStateInfo(iIndex, slot.strName, false);
    saveDataToFile(QString::fromLatin1(STATE_FILE));
}

void CTvPmSaveRecall::slot_renamePmState(M_INT32 iIndex, QString strName)
{
    if (iIndex < 0 || iIndex >= STATE_TABLE_COUNT)
        return;
    if (strName == m_sStates[iIndex].strName || strName.isEmpty() || strName.size() > MAX_NAME_LENGTH)
        return;
    for (const SStateTable& s : m_sStates) {
        if (s.strName == strName) {
            CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("警告"), tr("该状态表名称已存在，请重新命名！"),
                                     QDialogButtonBox::Ok);
            return;
        }
    }
    m_sStates[iIndex].strName = strName;
    m_pState->setStateInfo(iIndex, strName, m_sStates[iIndex].bUsed);
    saveDataToFile(QString::fromLatin1(STATE_FILE));
}

M_INT32 CTvPmSaveRecall::readDataFromFile(const QString& strPath)
{
    qCDebug(lcVtSaveAndLoad) << "readDataFromFile com in"
             << "SaveAndLoad";
    const M_INT32 iResult = CTvPmStateFile::read(strPath, m_sStates);
    return iResult == M_ERROR_FILE_OPEN ? checkDataFile() : iResult;
}

M_INT32 CTvPmSaveRecall::saveDataToFile(const QString& strPath)
{
    qCDebug(lcVtSaveAndLoad) << "saveDataToFile com out"
             << "SaveAndLoad";
    if (m_bKeepFile)
        return CTvPmStateFile::ERROR_DAMAGED;
    return CTvPmStateFile::write(strPath, m_sStates);
}

M_INT32 CTvPmSaveRecall::checkDataFile()
{
    qCDebug(lcVtSaveAndLoad) << "CheckDataFile"
             << "SaveAndLoad";
    return CTvPmStateFile::readOld(QString::fromLatin1(OLD_STATE_FILE), m_sStates);
}

void CTvPmSaveRecall::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_bDamageToTell) {
        m_bDamageToTell = false;
        // After the window is on screen, so that the box stands in front of it.
        QTimer::singleShot(0, this, &CTvPmSaveRecall::showDamagedFileMessage);
    }
}

void CTvPmSaveRecall::showDamagedFileMessage()
{
    const QString strFile = QString::fromLatin1(STATE_FILE);
    const QString strText =
        m_bKeepFile ? tr("状态文件%1无法读取或已损坏，其中的状态未被调入。该文件保持原样，"
                         "本次存储的状态不会写入该文件；请修复或移走该文件后重新打开本窗口。")
                          .arg(strFile)
                    : tr("状态文件%1无法读取或已损坏，其中的状态未被调入。该文件已原样改名保存为%2；"
                         "存储表已重新开始，之后存储的状态照常写入%1。")
                          .arg(strFile, m_strSetAside);
    CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), strText, QDialogButtonBox::Ok);
}

void CTvPmSaveRecall::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    QDialog::changeEvent(event);
}

void CTvPmSaveRecall::retranslateTexts()
{
    m_pTitleBar->setTitle(tr("存储调用窗口"));
}
