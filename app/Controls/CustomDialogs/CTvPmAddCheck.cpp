/*
 * Offers connected channels as check boxes and keeps the ticks in m_mapChanSel, from which
 * checkedChans builds the result. A box's position is its id in the button group and its index in
 * m_listChan and m_listChkBox, so the three must grow together. The constructor fills the list;
 * setUsedChans must follow before exec, since the limit starts at 0 and exec returns 0 at that
 * value. slot_selectChan then enforces the limit and turns OK off again when nothing is chosen.
 */
#include "CTvPmAddCheck.h"

#include "CTvPmCore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CTvPmAddCheck::CTvPmAddCheck(CTvPmCore* pCore, int iKind, QWidget* parent)
    : CTvPmDialog(parent), m_pVLayout(nullptr), m_pBtnGroup(nullptr), m_pCore(pCore), m_iKind(iKind),
      m_iUsedCount(0), m_iMaxCount(0)
{
    auto* pScroll = new QScrollArea(m_pQFrmMain);
    pScroll->setFrameShape(QFrame::NoFrame);
    pScroll->setWidgetResizable(true);
    auto* pInner = new QWidget(pScroll);
    pInner->setFixedWidth(300);
    m_pVLayout = new QVBoxLayout(pInner);
    m_pVLayout->setContentsMargins(10, 0, 10, 0);
    m_pBtnGroup = new QButtonGroup(pInner);
    // Several boxes may be ticked at once; the group serves to report toggles by id.
    m_pBtnGroup->setExclusive(false);

    fillList(pInner);
    pScroll->setWidget(pInner);
    // The dialog's dark frame shows through, under the style's white texts:
    // the scroll area's own light background would hide them.
    pScroll->viewport()->setAutoFillBackground(false);
    pInner->setAutoFillBackground(false);

    auto* pLayout = new QHBoxLayout(m_pQFrmMain);
    pLayout->addWidget(pScroll);
    setFixedSize(400, 300);
    m_pQPBtnOk->setEnabled(false);

    connect(m_pBtnGroup, &QButtonGroup::idToggled, this, &CTvPmAddCheck::slot_selectChan);
}

bool CTvPmAddCheck::isChanTypeOffered(int iKind, int iChanType)
{
    switch (iKind) {
    case 0: // trace windows: the driver's trace-capable types
        return CTvPmUsbDrv::isTraceChanType(iChanType);
    case 1:
        return iChanType == EPCT_R312 || iChanType == EPCT_R314 || iChanType == EPCT_R316 ||
               iChanType == EPCT_R326;
    default:
        return false;
    }
}

void CTvPmAddCheck::fillList(QWidget* pInner)
{
    if (m_pCore) {
        int iPos = 0;
        for (const int iChan : m_pCore->getChanList()) {
            if (!m_pCore->checkChanIsConn(iChan) || !isChanTypeOffered(m_iKind, m_pCore->getChanType(iChan)))
                continue;
            auto* pBox = new QCheckBox(m_pCore->getChanIDN(iChan), pInner);
            pBox->setMinimumHeight(26);
            // The id counts accepted channels, not getChanList() positions: if the first of three
            // is skipped, the other two get 0 and 1.
            m_pBtnGroup->addButton(pBox, iPos);
            m_listChan.append(iChan);
            m_mapChanSel.insert(iChan, false);
            m_pVLayout->addWidget(pBox);
            m_listChkBox.append(pBox);
            ++iPos;
        }
    }
    m_pVLayout->addStretch();
    // A long list scrolls instead of squeezing its rows.
    pInner->setMinimumHeight(m_pVLayout->sizeHint().height());
}

void CTvPmAddCheck::setUsedChans(const QStringList& listUsedChans, int iMaxCount)
{
    for (QCheckBox* pBox : qAsConst(m_listChkBox)) {
        // Matching is by caption, so the list must hold the same texts that getChanIDN gave for
        // the boxes.
        if (listUsedChans.contains(pBox->text(), Qt::CaseSensitive)) {
            pBox->setEnabled(false);
            ++m_iUsedCount;
        }
    }
    m_iMaxCount = iMaxCount;
}

QList<int> CTvPmAddCheck::checkedChans() const
{
    QList<int> list;
    for (auto it = m_mapChanSel.constBegin(); it != m_mapChanSel.constEnd(); ++it) {
        if (it.value())
            list.append(it.key());
    }
    return list;
}

int CTvPmAddCheck::exec()
{
    // Example: two channels listed and both used returns 0; two listed with one used still opens
    // the dialog.
    if (m_iMaxCount <= 0 || m_listChan.isEmpty() || m_iUsedCount == m_listChan.size())
        return 0;
    if (m_listChan.size() > 1)
        return CTvPmDialog::exec();
    // The single channel is entered in the map directly, without its box or OK, so checkedChans()
    // works as after a shown dialog.
    m_mapChanSel[m_listChan.first()] = true;
    return 1;
}

void CTvPmAddCheck::slot_selectChan(int iChanIdx, bool bChanEn)
{
    if (iChanIdx < 0 || iChanIdx >= m_listChan.size())
        return;
    const int iChan = m_listChan.at(iChanIdx);
    // Counts the channels chosen before this toggle, as the map is changed only below.
    int iChosen = 0;
    for (const bool b : qAsConst(m_mapChanSel))
        iChosen += b ? 1 : 0;
    if (bChanEn) {
        // Example: with a limit of 2 and two chosen, a third tick is undone; that re-enters this
        // slot with false, finds the map entry still false and subtracts nothing.
        if (iChosen >= m_iMaxCount) {
            // Too many: the box goes back at once (its untick changes nothing).
            m_listChkBox.at(iChanIdx)->setCheckState(Qt::Unchecked);
            return;
        }
        m_pQPBtnOk->setEnabled(true);
        m_mapChanSel[iChan] = true;
        return;
    }
    if (m_mapChanSel.value(iChan)) {
        m_mapChanSel[iChan] = false;
        --iChosen;
    }
    if (iChosen == 0)
        m_pQPBtnOk->setEnabled(false);
}
