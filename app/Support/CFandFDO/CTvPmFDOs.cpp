/*
 * Shows the offset tables of one channel in a list and keeps m_aTables, the visible rows, the
 * instrument and the stored settings in step. Reading goes one way, from instrument queries into
 * m_aTables and from there into the rows; a tick goes the other way, from the cell through the
 * checks on its m_aTables entry to the instrument, then to the settings. Mouse and keyboard
 * toggles end in the same slot. Editing hands a table to its own window, whose destruction
 * triggers a full new read, so the entries are not patched by hand afterwards.
 */
#include "CTvPmFDOs.h"

#include "CTvPmFDO.h"
#include "CTvPmMsgBox.h"
#include "CTvPmTitleBar.h"
#include "CTvPmUsbDrv.h"
#include "VtCfFdoLog.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

namespace {
// The order must match the header labels set in retranslateTexts() and the four columns the table
// is created with.
enum EListColumn
{
    ELC_NUMBER = 0,
    ELC_NAME,
    ELC_POINTS,
    ELC_STATE
};
} // namespace

CTvPmFDOs::CTvPmFDOs(CTvPmUsbDrv* core, int host, int chan, QWidget* parent)
    : CTvPmDialog(parent), m_pCore(core), m_iHost(host), m_iChan(chan), m_iCurRow(0),
      m_iTableCount(MAX_TABLES)
{
    // readTableList() keeps the former name when a name query fails, so the entries need a defined
    // start value before the first read.
    for (SFdoTableInfo& e : m_aTables)
        e = fdoEmptyInfo();

    m_pTitleBar->setIcon(QStringLiteral(":/image/images/icon/fdo.png"));
    m_pQTable = new QTableWidget(MAX_TABLES, 4, m_pQFrmMain);
    m_pQTable->setObjectName(QStringLiteral("m_pQTable"));
    m_pQTable->setShowGrid(true);
    m_pQTable->setAlternatingRowColors(true);
    // The on/off indicator is drawn framed and light-bordered: the style's
    // plain one is as dark as every other row.
    m_pQTable->setStyleSheet(QStringLiteral(
        "QTableWidget{    alternate-background-color: #00376F;}"
        "QTableWidget::indicator{    width: 13px;    height: 13px;    background-color: #003264;"
        "    border: 1px solid #66B2FF;}"
        "QTableWidget::indicator:checked{    image: url(:/image/images/controls/check/chk_all.png);}"
        "QTableWidget::indicator:unchecked{    image: none;}"));
    m_pQTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pQTable->verticalHeader()->hide();
    m_pQTable->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QHeaderView* pHeader = m_pQTable->horizontalHeader();
    pHeader->setSectionResizeMode(ELC_NUMBER, QHeaderView::Fixed);
    pHeader->setSectionResizeMode(ELC_NAME, QHeaderView::Stretch);
    pHeader->setSectionResizeMode(ELC_POINTS, QHeaderView::Fixed);
    pHeader->setSectionResizeMode(ELC_STATE, QHeaderView::Fixed);
    m_pQTable->setColumnWidth(ELC_NUMBER, 60);
    m_pQTable->setColumnWidth(ELC_POINTS, 80);
    m_pQTable->setColumnWidth(ELC_STATE, 100);
    m_pQTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pQTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key presses have to be seen before the table handles them, because its own toggling of a
    // check box would not run slot_setFDOEnabled().
    m_pQTable->installEventFilter(this);

    auto* pGrid = new QGridLayout(m_pQFrmMain);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->addWidget(m_pQTable, 0, 0);

    retranslateTexts();
    readTableList();
    setMinimumSize(500, 500);

    connect(m_pQTable, &QTableWidget::cellClicked, this, &CTvPmFDOs::slot_setFDOEnabled);
    connect(m_pQTable, &QTableWidget::cellDoubleClicked, this, &CTvPmFDOs::slot_rowDoubleClicked);
}

// Child widgets are deleted by the base class destructor, after the members of this class are
// gone, so a slot run from there would work on a half-destroyed list.
CTvPmFDOs::~CTvPmFDOs()
{
    // An open table window goes with the list; its end must not read the list again.
    if (m_pFdoWnd)
        disconnect(m_pFdoWnd, nullptr, this, nullptr);
}

void CTvPmFDOs::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmDialog::changeEvent(event);
}

void CTvPmFDOs::retranslateTexts()
{
    m_pTitleBar->setTitle(tr("频响偏置表"));
    m_pQTable->setHorizontalHeaderLabels({tr("序号"), tr("频响偏置表名字"), tr("点数"), tr("使能状态")});
    m_pQPBtnOk->setText(tr("编辑"));
    // The constructor calls this before the first read, when no row has items yet; later calls
    // only need to renew the on/off words, since the other cells hold no translated text.
    for (int row = 0; row < m_iTableCount; ++row)
        if (m_pQTable->item(row, ELC_STATE))
            showStateCell(row);
}

// Text and tick are both derived from m_aTables, so the entry must be updated first. Setting them
// here does not emit cellClicked, so nothing is sent to the instrument.
void CTvPmFDOs::showStateCell(int row)
{
    QTableWidgetItem* pItem = m_pQTable->item(row, ELC_STATE);
    if (!pItem)
        return;
    const bool bOn = m_aTables[row].iEnabled == 1;
    pItem->setText(bOn ? tr("开") : tr("关"));
    pItem->setCheckState(bOn ? Qt::Checked : Qt::Unchecked);
}

// The stored setting follows only when the instrument took the command. The entries in m_aTables
// are not touched; callers clear iEnabled themselves.
void CTvPmFDOs::switchCorrectionOff()
{
    if (m_pCore->sendChanCmd(m_iChan, FDO_CMD_CSET2_STATE, 0) >= 0)
        m_pCore->setSettsValue(ESI_MORE_CSET2_STATE, 0, m_iHost, m_iChan, 0);
}

void CTvPmFDOs::readTableList()
{
    m_pQTable->clearContents();
    // Host type 1 has a single table; the remaining rows stay blank, and the slots ignore them
    // through their check against m_iTableCount.
    m_iTableCount = m_pCore->getPmHostType(m_iHost) == 1 ? 1 : MAX_TABLES;

    // A failed query counts as correction off and no table chosen.
    int iState = 0;
    if (m_pCore->queryChanCmd(m_iChan, "SENS%d:CORR:CSET2:STAT?", iState) < 0)
        iState = 0;
    char szActive[128] = {};
    QByteArray active;
    // On failure the name stays empty and no table is marked as on, because empty names are ruled
    // out below.
    if (m_pCore->queryChanCmd(m_iChan, "SENS%d:CORR:CSET2?", szActive) >= 0)
        active = fdoNameFromReply(szActive);

    for (int n = 1; n <= m_iTableCount; ++n) {
        SFdoTableInfo& e = m_aTables[n - 1];
        char szName[128] = {};
        // A failed query, or a name too long for the field, leaves the former name.
        if (m_pCore->queryPmCmd(m_iHost, fdoTableCmd(n, ":DEF?").constData(), szName) >= 0 &&
            !fdoStoreName(e.szName, fdoNameFromReply(szName)))
            qCDebug(lcVtCfFdo) << "表名过长，未采用:" << szName;
        int nF = 0;
        int nG = 0;
        const bool bFreqRead =
            m_pCore->queryPmCmd(m_iHost, fdoTableCmd(n, ":FREQ:POIN?").constData(), nF) >= 0;
        const bool bGainRead =
            m_pCore->queryPmCmd(m_iHost, fdoTableCmd(n, ":GAIN:POIN?").constData(), nG) >= 0;
        // Counts that could not be read are not this table's (nor the previous
        // table's): the table shows no points and its state is left alone.
        const bool bCounts = bFreqRead && bGainRead && nF >= 0 && nG >= 0;
        if (!bCounts)
            nF = nG = 0;
        // With 5 frequencies and 3 offsets the list shows 5 points but iConsistent is 0, so
        // ticking the table is refused. Two counts of 0 are consistent, yet the table still cannot
        // be switched on.
        e.iPoints = qMax(nF, nG);
        e.iConsistent = bCounts && nF == nG ? 1 : 0;
        const QByteArray name = fdoNameOfField(e.szName);
        if (iState != 1 || name.isEmpty() || active != name || !bCounts) {
            e.iEnabled = 0;
        } else if (nF == nG && e.iPoints != 0) {
            e.iEnabled = 1;
        } else {
            // The chosen table is empty or its counts differ: correction is
            // switched off on the instrument.
            e.iEnabled = 0;
            // Tables later in this loop must see the correction as off too, as the instrument has
            // just been told.
            iState = 0;
            switchCorrectionOff();
        }

        const int row = n - 1;
        m_pQTable->setItem(row, ELC_NUMBER, new QTableWidgetItem(QString::number(n)));
        m_pQTable->setItem(row, ELC_NAME, new QTableWidgetItem(fdoNameText(name)));
        auto* pPoints = new QTableWidgetItem(QString::number(e.iPoints));
        pPoints->setTextAlignment(Qt::AlignCenter);
        m_pQTable->setItem(row, ELC_POINTS, pPoints);
        auto* pState = new QTableWidgetItem;
        pState->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        m_pQTable->setItem(row, ELC_STATE, pState);
        showStateCell(row);
    }
}

// Compares the tick, already in its new position, with the entry's iEnabled. A click beside the
// box changes no tick: on a row that is off nothing happens, on a row that is on the choice is
// sent again.
void CTvPmFDOs::slot_setFDOEnabled(M_INT32 iRow, M_INT32 iColumn)
{
    if (iColumn != ELC_STATE || iRow < 0 || iRow >= m_iTableCount)
        return;
    QTableWidgetItem* pItem = m_pQTable->item(iRow, iColumn);
    if (!pItem)
        return;
    SFdoTableInfo& e = m_aTables[iRow];
    // A click on the box has toggled it already.
    switch (pItem->checkState()) {
    case Qt::Unchecked:
        if (e.iEnabled == 1) {
            e.iEnabled = 0;
            pItem->setText(tr("关"));
            switchCorrectionOff();
        }
        break;
    case Qt::Checked: {
        // Tested before consistency, so an empty table, or one whose counts could not be read,
        // loses its tick without a message.
        if (e.iPoints < 1) {
            pItem->setCheckState(Qt::Unchecked);
            break;
        }
        if (e.iConsistent == 0) {
            pItem->setCheckState(Qt::Unchecked);
            CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("频响偏置表"),
                                     tr("当前频响偏置表频率点数与偏置点数不一致，不可用！"),
                                     QDialogButtonBox::Ok);
            break;
        }
        const QByteArray name = fdoNameOfField(e.szName);
        // The name goes between quotes into the command: one that could end
        // the string there is not sent.
        if (!fdoNameIsSendable(name)) {
            pItem->setCheckState(Qt::Unchecked);
            CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("频响偏置表"),
                                     tr("当前频响偏置表名称无效，不可用！"), QDialogButtonBox::Ok);
            break;
        }
        e.iEnabled = 1;
        pItem->setText(tr("开"));
        // The channel has one chosen table, so the row that was on before gives up its mark.
        for (int row = 0; row < m_iTableCount; ++row) {
            if (row != iRow && m_aTables[row].iEnabled == 1) {
                m_aTables[row].iEnabled = 0;
                showStateCell(row);
            }
        }
        // The table is chosen before correction is switched on; if the choice is refused,
        // correction is not turned on with whatever table was chosen earlier.
        if (m_pCore->sendChanCmd(m_iChan, FDO_CMD_CSET2, fdoQuotedName(name).constData()) >= 0 &&
            m_pCore->sendChanCmd(m_iChan, FDO_CMD_CSET2_STATE, 1) >= 0) {
            m_pCore->setSettsValue(ESI_MORE_CSET2_STATE, 1, m_iHost, m_iChan, 0);
            // The setting holds the zero-based row: table 3 is stored as 2, matching the
            // m_iTableNo - 1 that CTvPmFDO stores.
            m_pCore->setSettsValue(ESI_MORE_CSET2_TABLE, iRow, m_iHost, m_iChan, 0);
        }
        break;
    }
    case Qt::PartiallyChecked:
        break;
    }
}

void CTvPmFDOs::slot_okeyClicked()
{
    // One table window at a time (it is application-modal).
    if (m_pFdoWnd)
        return;
    // A new read deletes the items, and rows past the table count have none, so there may be
    // nothing to open.
    if (!m_pQTable->currentItem())
        return;
    m_iCurRow = m_pQTable->currentRow();
    if (m_iCurRow < 0 || m_iCurRow >= m_iTableCount)
        return;
    auto* pWnd = new CTvPmFDO(m_pCore, m_aTables[m_iCurRow], m_iCurRow + 1, m_iHost, m_iChan, this);
    m_pFdoWnd = pWnd;
    // Bound to destruction rather than to OK, so the list is read again however the window ends.
    connect(pWnd, &QObject::destroyed, this, &CTvPmFDOs::slot_reappear);
    pWnd->show();
}

void CTvPmFDOs::slot_rowDoubleClicked(M_INT32 iRow, M_INT32 iColumn)
{
    // slot_okeyClicked() opens the current row, so the clicked one is made current first.
    m_pQTable->setCurrentCell(iRow, iColumn);
    slot_okeyClicked();
}

// The window may have changed the name, the points and the enabled state, and a rename may have
// been refused, so everything is taken from the instrument again.
void CTvPmFDOs::slot_reappear()
{
    m_pFdoWnd = nullptr;
    readTableList();
}

bool CTvPmFDOs::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard toggles a state box as a click does, through the same rules,
    // so the list never shows a state the instrument was not sent.
    if (watched == m_pQTable && event->type() == QEvent::KeyPress) {
        const int iKey = static_cast<QKeyEvent*>(event)->key();
        if ((iKey == Qt::Key_Space || iKey == Qt::Key_Select) && m_pQTable->currentColumn() == ELC_STATE) {
            const int iRow = m_pQTable->currentRow();
            if (QTableWidgetItem* pItem = m_pQTable->item(iRow, ELC_STATE)) {
                pItem->setCheckState(pItem->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                slot_setFDOEnabled(iRow, ELC_STATE);
            }
            // The key is consumed here; passed on, the table would toggle the box a second time
            // and undo the change.
            return true;
        }
    }
    return CTvPmDialog::eventFilter(watched, event);
}
