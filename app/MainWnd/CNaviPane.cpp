/*
 * Keeps a one-column table, the name list and the core's device map in step: a row number indexes
 * all three, so a row has to be added to them together. rebuildPmList starts them afresh, while
 * the other methods change rows in place and find an instrument's old row by its name, because its
 * host id may differ after a search. A row whose instrument is gone keeps its place and maps to
 * -1. A click is translated from row to host id through the map and leaves as a signal.
 */
#include "CNaviPane.h"

#include "CTvPmCore.h"
#include "TvPmStyleFile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMutexLocker>
#include <QTableWidget>

CNaviPane::CNaviPane(CTvPmCore* pCore, QWidget* parent)
    : QWidget(parent), m_pTable(new QTableWidget(this)), m_pCore(pCore), m_iCurRow(0)
{
    m_pTable->setColumnCount(1);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->horizontalHeader()->hide();
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setWordWrap(true);
    m_pTable->setTextElideMode(Qt::ElideNone);

    auto* box = new QHBoxLayout(this);
    box->addWidget(m_pTable);

    appendStyleFile(this, QStringLiteral(":/qss/qss/NaviPane.qss"));

    // cellClicked comes from the mouse only, so selecting a row from code does not emit
    // signal_currentPmChanged.
    connect(m_pTable, &QTableWidget::cellClicked, this, &CNaviPane::slot_chooseCurrentPm);
}

QString CNaviPane::rowLabel(int iRow, const QString& strName, bool bConnected) const
{
    // Row 2 gets the letter C. Name and state go in through one arg() call, so a name that
    // contains "%3" is not taken for a place marker.
    return tr("设备%1:%2(%3)")
        .arg(QChar(QLatin1Char('A').unicode() + iRow))
        .arg(strName, bConnected ? tr("连接") : tr("断开"));
}

void CNaviPane::setRowText(int iRow, const QString& strText)
{
    // insertRow leaves the cell without an item, so the first text creates one; the table owns it
    // from setItem on.
    QTableWidgetItem* pItem = m_pTable->item(iRow, 0);
    if (pItem == nullptr) {
        pItem = new QTableWidgetItem;
        m_pTable->setItem(iRow, 0, pItem);
    }
    pItem->setText(strText);
}

int CNaviPane::rowCount() const
{
    return m_pTable->rowCount();
}

QString CNaviPane::rowText(int iRow) const
{
    const QTableWidgetItem* pItem = m_pTable->item(iRow, 0);
    return pItem ? pItem->text() : QString();
}

void CNaviPane::rebuildPmList()
{
    m_pTable->setRowCount(0);
    m_listNames.clear();
    m_listLost.clear();
    m_pCore->m_hashDevNumToHost.clear();

    // n counts the listed instruments, not the hosts: with hosts 0 and 2 connected and host 1 not,
    // rows 0 and 1 map to hosts 0 and 2.
    int n = 0;
    for (auto it = m_pCore->m_mapPmInfo.cbegin(); it != m_pCore->m_mapPmInfo.cend(); ++it) {
        const int iHost = it.key();
        if (!m_pCore->checkPmIsConn(iHost))
            continue;
        const QString strName = m_pCore->getPmIDN(iHost);
        m_listNames.append(strName);
        m_pTable->insertRow(n);
        setRowText(n, rowLabel(n, strName, true));
        m_pCore->m_hashDevNumToHost.insert(n, iHost);
        ++n;
    }
    m_iCurRow = 0;
    m_pTable->clearSelection();
}

void CNaviPane::reconnectPms(bool bCloseUnlisted)
{
    // The host ids are copied first: closing a host changes its record.
    const QList<int> hosts = m_pCore->m_mapPmInfo.keys();
    for (int iHost : hosts) {
        if (!m_pCore->checkPmIsValid(iHost))
            continue;
        const QString strName = m_pCore->getPmIDN(iHost);
        // If two rows carry the same name, the first one is taken.
        const int iRow = m_listNames.indexOf(strName);
        if (iRow >= 0) {
            m_pCore->m_hashDevNumToHost.insert(iRow, iHost);
            QMutexLocker lock(m_pCore->dataMutex());
            m_pCore->setPmConnState(iHost, true);
            setRowText(iRow, rowLabel(iRow, strName, true));
            m_listLost.removeOne(strName);
        } else if (bCloseUnlisted) {
            QMutexLocker lock(m_pCore->dataMutex());
            m_pCore->closeDevice(iHost);
        }
    }
    m_pTable->selectRow(m_iCurRow);
}

QStringList CNaviPane::rebindRowsByName()
{
    QStringList listGone;
    for (int i = 0; i < m_listNames.size(); ++i) {
        // Going on with such a row would put its name into the lost list a second time.
        if (m_pCore->m_hashDevNumToHost.value(i, -1) == -1)
            continue; // lost before
        const QString& strName = m_listNames.at(i);
        const int iHost = validHostNamed(m_pCore, strName);
        // Storing -1 is what marks the row as lost. Example: X was host 3 and Y host 5; a search
        // finds only X, now as host 4. Row 0 then maps to 4, row 1 to -1, and Y is returned.
        m_pCore->m_hashDevNumToHost.insert(i, iHost);
        if (iHost != -1)
            continue;
        m_listLost.append(strName);
        listGone.append(strName);
        setRowText(i, rowLabel(i, strName, false));
    }
    return listGone;
}

int CNaviPane::validHostNamed(CTvPmCore* pCore, const QString& strName)
{
    // Without this check an empty name would match the first valid record that has no name.
    if (strName.isEmpty())
        return -1;
    for (auto it = pCore->m_mapPmInfo.cbegin(); it != pCore->m_mapPmInfo.cend(); ++it)
        if (it->bValid && it->strName == strName)
            return it.key();
    return -1;
}

void CNaviPane::updatePmState(int iHost)
{
    // A lost row no longer maps to its host, so a second report of the same loss ends here and the
    // name is appended once.
    const int iRow = pmRowOf(iHost);
    if (iRow < 0)
        return;
    const bool bConnected = m_pCore->checkPmIsConn(iHost);
    const QString strName = m_pCore->getPmIDN(iHost);
    if (!bConnected) {
        m_pCore->m_hashDevNumToHost.insert(iRow, -1);
        m_listLost.append(strName);
    }
    setRowText(iRow, rowLabel(iRow, strName, bConnected));
}

void CNaviPane::refreshPmStates()
{
    for (int i = 0; i < m_pTable->rowCount(); ++i) {
        const int iHost = m_pCore->m_hashDevNumToHost.value(i, -1);
        const bool bConnected = iHost >= 0 && m_pCore->checkPmIsConn(iHost);
        setRowText(i, rowLabel(i, m_listNames.value(i), bConnected));
    }
}

bool CNaviPane::hasPm(const QString& strName) const
{
    for (int i = 0; i < m_listNames.size(); ++i)
        if (m_listNames.at(i) == strName && m_pCore->m_hashDevNumToHost.value(i, -1) != -1)
            return true;
    return false;
}

int CNaviPane::pmRowOf(int iHost) const
{
    return m_pCore->devNumOfHost(iHost);
}

void CNaviPane::selectPmRow(int iRow)
{
    // m_iCurRow keeps its value, so reconnectPms can select the former row again.
    if (iRow == -1) {
        m_pTable->clearSelection();
        return;
    }
    m_iCurRow = iRow;
    m_pTable->selectRow(iRow);
}

void CNaviPane::slot_chooseCurrentPm(M_INT32 iRow, M_INT32 iColumn)
{
    Q_UNUSED(iColumn);
    const int iHost = m_pCore->m_hashDevNumToHost.value(iRow, -1);
    if (iHost == -1)
        return;
    m_iCurRow = iRow;
    emit signal_currentPmChanged(iHost);
}
