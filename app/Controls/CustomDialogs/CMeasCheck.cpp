/*
 * Lists the connected instruments in a combo box and keeps the chosen host and zero-based
 * measurement in m_iHost and m_iMeas. m_listHost, m_listHostType and the combo entries are filled
 * together, so one index serves all three. Changing the instrument adjusts which measurement
 * buttons are usable, and choosing a measurement is what enables OK.
 */
#include "CMeasCheck.h"

#include "CTvPmCore.h"
#include "CTvPmMeasRdo.h"
#include "CTvPmTitleBar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CMeasCheck::CMeasCheck(CTvPmCore* pCore, QWidget* parent)
    : CTvPmDialog(parent), m_pCore(pCore), m_iMeas(0), m_iHost(-1)
{
    m_pTitleBar->setTitle(tr("测量窗口选择对话框"));
    m_pTitleBar->setIcon(QStringLiteral(":/image/images/icon/power.png"));

    m_pQLblDev = new QLabel(tr("设备选择:"), m_pQFrmMain);
    m_pQCmbDev = new QComboBox(m_pQFrmMain);
    m_pMeasRdo = new CTvPmMeasRdo(m_pQFrmMain);
    m_pGridLayout = new QGridLayout(m_pQFrmMain);
    m_pGridLayout->addWidget(m_pQLblDev, 0, 0, 1, 2);
    m_pGridLayout->addWidget(m_pQCmbDev, 0, 2, 1, 5);
    m_pGridLayout->addWidget(m_pMeasRdo, 1, 0, 1, 7);

    if (m_pCore) {
        for (auto it = m_pCore->m_mapPmInfo.constBegin(); it != m_pCore->m_mapPmInfo.constEnd(); ++it) {
            const int iHost = it.key();
            if (!m_pCore->checkPmIsConn(iHost))
                continue;
            m_listHost.append(iHost);
            m_listHostType.append(static_cast<EPmHostType>(m_pCore->getPmHostType(iHost)));
            m_pQCmbDev->addItem(m_pCore->getPmIDN(iHost));
        }
    }
    // The combo box selects its first entry while being filled, before its signal is connected, so
    // the matching host is set here; -1 means no instrument is connected.
    m_iHost = m_listHost.value(0, -1);

    setFixedSize(420, 240);
    setWindowModality(Qt::ApplicationModal);

    if (m_pQCmbDev->count() > 0)
        enableMeasOfType(m_listHostType.first());
    else
        m_pMeasRdo->setEnabled(false);
    m_pQPBtnOk->setEnabled(false);

    connect(m_pQCmbDev, qOverload<int>(&QComboBox::currentIndexChanged), this, &CMeasCheck::slot_selectHost);
    connect(m_pMeasRdo, &CTvPmMeasRdo::signal_valueChanged, this, &CMeasCheck::slot_selectMeas);
}

void CMeasCheck::enableMeasOfType(EPmHostType eType)
{
    // Buttons 1 to 3 are switched here; button 0, the first measurement, is left as it is.
    const bool bAll = eType != EPHT_R31X;
    for (int i = 1; i < 4; ++i)
        m_pMeasRdo->m_pQPBtnMeas[i]->setEnabled(bAll);
}

void CMeasCheck::slot_selectHost()
{
    const int i = m_pQCmbDev->currentIndex();
    if (i < 0 || i >= m_listHost.size())
        return;
    m_iHost = m_listHost.at(i);
    enableMeasOfType(m_listHostType.at(i));
    // A single-measurement instrument has no measurement 2-4: a choice made
    // for another instrument moves to measurement 1 instead of opening a
    // window for a measurement the instrument does not have.
    if (m_listHostType.at(i) == EPHT_R31X && m_pMeasRdo->m_pBtnGroup->checkedId() > 0) {
        // Example: with id 2 chosen, a switch to an EPHT_R31X instrument checks button 0 and sets
        // m_iMeas to 0.
        m_pMeasRdo->m_pQPBtnMeas[0]->setChecked(true);
        m_iMeas = 0;
    }
}

void CMeasCheck::slot_selectMeas()
{
    const int iId = m_pMeasRdo->m_pBtnGroup->checkedId();
    // checkedId() is -1 while no button is checked; m_iMeas and OK then stay as they were.
    if (iId < 0)
        return;
    m_iMeas = iId;
    m_pQPBtnOk->setEnabled(true);
}
