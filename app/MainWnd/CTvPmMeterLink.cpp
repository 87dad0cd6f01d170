#include "CTvPmMeterLink.h"

#include "CTvPmTitleBar.h"
#include "VtMainWndLog.h"

#include <QCheckBox>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Set on the tree itself: an item view created under a dialog that already
// has a style sheet keeps drawing its check indicators plainly when rules for
// them are added to the dialog's style sheet later. The rows lie on the dark
// main frame.
const char* const kTreeStyle =
    "QTreeWidget#CTvPmMeterLink_tree{    background: transparent;}"
    "QTreeWidget#CTvPmMeterLink_tree::indicator{    width: 13px;    height: 13px;    background-color: "
    "#003264;"
    "    border: 1px solid #0087EF;}"
    "QTreeWidget#CTvPmMeterLink_tree::indicator:checked{    image: "
    "url(:/image/images/controls/check/chk_all.png);}"
    "QTreeWidget#CTvPmMeterLink_tree::indicator:unchecked{    image: none;}"
    "QTreeWidget#CTvPmMeterLink_tree::indicator:hover{    border: 1px solid #00FFFF;}";
} // namespace

CTvPmMeterLink::CTvPmMeterLink(QWidget* parent) : CTvPmMeterLink(EM_CONNECT, parent) {}

CTvPmMeterLink::CTvPmMeterLink(int iMode, QWidget* parent)
    : CTvPmDialog(parent), m_pTree(nullptr), m_pQChkAll(nullptr), m_iDevLen(0), m_iCheckCnt(0),
      m_iMode(iMode == EM_CONNECT ? EM_CONNECT : EM_DISCONNECT), m_bInExec(false), m_bDeleteAfterExec(false)
{
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("CTvPmMeterLink_tree"));
    m_pTree->setColumnCount(1);
    m_pTree->setHeaderHidden(true);
    m_pTree->setFrameStyle(0);
    m_pTree->setRootIsDecorated(false);
    auto* pMainLayout = new QVBoxLayout(m_pQFrmMain);
    pMainLayout->setContentsMargins(0, 0, 0, 0);
    pMainLayout->addWidget(m_pTree);

    m_pQChkAll = new QCheckBox(this);
    m_pQChkAll->setObjectName(QStringLiteral("CTvPmMeterLink_all"));
    auto* pBottomLayout = new QVBoxLayout(m_pQWgtBottom);
    pBottomLayout->setContentsMargins(0, 0, 0, 0);
    pBottomLayout->addWidget(m_pQChkAll);
    m_pQWgtBottom->show();

    retranslateTexts();
    setFixedSize(400, 300);
    m_pTree->setStyleSheet(QLatin1String(kTreeStyle));

    connectCheckAll(true);
    connect(m_pTree, &QTreeWidget::itemClicked, this, &CTvPmMeterLink::slot_setItemState);
}

void CTvPmMeterLink::retranslateTexts()
{
    const bool bConnect = m_iMode == EM_CONNECT;
    m_pTitleBar->setTitle(bConnect ? tr("连接设备") : tr("断开设备"));
    m_pTitleBar->setIcon(bConnect ? QStringLiteral(":/image/images/icon/connect.png")
                                  : QStringLiteral(":/image/images/icon/disconnect.png"));
    m_pQPBtnOk->setText(bConnect ? tr("连接") : tr("断开"));
    m_pTree->setHeaderLabels({tr("设备")});
    m_pQChkAll->setText(tr("选择所有设备"));
}

void CTvPmMeterLink::changeEvent(QEvent* event)
{
    CTvPmDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
}

void CTvPmMeterLink::connectCheckAll(bool bOn)
{
    if (bOn)
        connect(m_pQChkAll, &QCheckBox::stateChanged, this, &CTvPmMeterLink::slot_checkAll);
    else
        disconnect(m_pQChkAll, &QCheckBox::stateChanged, this, &CTvPmMeterLink::slot_checkAll);
}

void CTvPmMeterLink::addDevice(const QString& strName, bool bChecked)
{
    auto* pItem = new QTreeWidgetItem(m_pTree, {strName});
    // Not user-checkable: a click anywhere on the row toggles it (slot_setItemState).
    pItem->setFlags(Qt::ItemIsEnabled);
    pItem->setCheckState(0, bChecked ? Qt::Checked : Qt::Unchecked);
    if (bChecked)
        ++m_iCheckCnt;
    ++m_iDevLen;
    if (m_bInExec)
        updateCheckAllState();
}

int CTvPmMeterLink::removeDevice(const QString& strName)
{
    int iRemoved = 0;
    for (int i = m_pTree->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* pItem = m_pTree->topLevelItem(i);
        if (pItem->text(0) != strName)
            continue;
        if (pItem->checkState(0) == Qt::Checked)
            --m_iCheckCnt;
        --m_iDevLen;
        delete pItem;
        ++iRemoved;
    }
    if (iRemoved > 0 && m_bInExec)
        updateCheckAllState();
    return iRemoved;
}

bool CTvPmMeterLink::hasDevice(const QString& strName) const
{
    return deviceNames().contains(strName);
}

QStringList CTvPmMeterLink::deviceNames() const
{
    QStringList list;
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        list.append(m_pTree->topLevelItem(i)->text(0));
    return list;
}

void CTvPmMeterLink::slot_setItemState(QTreeWidgetItem* pIt)
{
    if (!pIt)
        return;
    if (pIt->checkState(0) == Qt::Checked) {
        pIt->setCheckState(0, Qt::Unchecked);
        --m_iCheckCnt;
    } else if (pIt->checkState(0) == Qt::Unchecked) {
        pIt->setCheckState(0, Qt::Checked);
        ++m_iCheckCnt;
    }
    qCDebug(lcVtMainWnd) << "m_iDevLen:" << m_iDevLen << "m_iCheckCnt:" << m_iCheckCnt;
    updateCheckAllState();
}

void CTvPmMeterLink::updateCheckAllState()
{
    connectCheckAll(false);
    if (m_iCheckCnt <= 0) {
        m_iCheckCnt = 0;
        m_pQPBtnOk->setEnabled(false);
        m_pQChkAll->setCheckState(Qt::Unchecked);
    } else if (m_iCheckCnt >= m_iDevLen) {
        m_iCheckCnt = m_iDevLen;
        m_pQPBtnOk->setEnabled(true);
        m_pQChkAll->setCheckState(Qt::Checked);
    } else {
        m_pQPBtnOk->setEnabled(true);
        m_pQChkAll->setCheckState(Qt::PartiallyChecked);
    }
    connectCheckAll(true);
}

void CTvPmMeterLink::slot_checkAll(M_INT32 iState)
{
    const Qt::CheckState eRow = iState != Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    connectCheckAll(false);
    if (eRow == Qt::Checked)
        m_pQChkAll->setCheckState(Qt::Checked);
    connectCheckAll(true);
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        m_pTree->topLevelItem(i)->setCheckState(0, eRow);
    m_iCheckCnt = eRow == Qt::Checked ? m_iDevLen : 0;
    m_pQPBtnOk->setEnabled(eRow == Qt::Checked);
}

void CTvPmMeterLink::slot_okeyClicked()
{
    m_strlstChecked.clear();
    m_strlstUnchecked.clear();
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = m_pTree->topLevelItem(i);
        if (pItem->checkState(0) == Qt::Checked)
            m_strlstChecked.append(pItem->text(0));
        else
            m_strlstUnchecked.append(pItem->text(0));
    }
    accept();
}

int CTvPmMeterLink::exec()
{
    updateCheckAllState();
    m_pQChkAll->setFocus();
    QPointer<CTvPmMeterLink> guard(this);
    m_bInExec = true;
    const int iResult = CTvPmDialog::exec();
    if (guard.isNull())
        return QDialog::Rejected;
    m_bInExec = false;
    if (m_bDeleteAfterExec) {
        // Asked for inside exec(): the deletion now runs once the caller's
        // event loop has control again, after the caller read the lists. Qt
        // takes no second deleteLater() of this dialog once it swallowed the
        // first, so a fresh object carries the request and deletes the dialog
        // as it goes (unless the caller deleted it first).
        m_bDeleteAfterExec = false;
        auto* pCarrier = new QObject;
        connect(pCarrier, &QObject::destroyed, [guard]() { delete guard.data(); });
        pCarrier->deleteLater();
    }
    return iResult;
}

bool CTvPmMeterLink::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete && m_bInExec) {
        // A handler inside exec() (a USB instrument pulled out) asked for the
        // deletion: end the dialog now and delete it after exec() returned, so
        // that the caller never reads a freed dialog.
        m_bDeleteAfterExec = true;
        reject();
        return true;
    }
    return CTvPmDialog::event(event);
}
