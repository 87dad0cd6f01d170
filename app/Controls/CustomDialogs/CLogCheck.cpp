/*
 * Extends the instrument and measurement choice with a second way out: picking a recorded history
 * file. Two exclusive radio buttons decide which half of the dialog is usable, and
 * slot_useHistoryOrNot swaps the enabled state between them. In live mode the inherited slots fill
 * in host and measurement and OK ends the dialog; in history mode OK is disabled and a successful
 * file choice accepts by itself. An empty m_strHistoryPath marks the live choice, so a switch back
 * to live mode clears it.
 */
#include "CLogCheck.h"

#include "CPMExcel.h"
#include "CTvPmMeasRdo.h"
#include "CTvPmTitleBar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

CLogCheck::CLogCheck(CTvPmCore* pCore, QWidget* parent) : CMeasCheck(pCore, parent), m_bOkEnabled(false)
{
    m_pTitleBar->setTitle(tr("数据统计窗口选择对话框"));
    m_pTitleBar->setIcon(QStringLiteral(":/image/images/icon/data_log.png"));

    m_pQRdoHistory = new QRadioButton(tr("使用历史数据打开数据统计窗口"), m_pQFrmMain);
    m_pQRdoLive = new QRadioButton(tr("不使用历史数据打开数据统计窗口"), m_pQFrmMain);
    m_pRdoGroup = new QButtonGroup(this);
    m_pRdoGroup->addButton(m_pQRdoHistory, 0);
    m_pRdoGroup->addButton(m_pQRdoLive, 1);
    // Checked before the connections below, so the slot does not run here; the inherited state,
    // with OK off, already fits live mode.
    m_pQRdoLive->setChecked(true);
    m_pQPBtnHistory = new QPushButton(tr("请选择历史数据"), m_pQFrmMain);
    m_pQPBtnHistory->setEnabled(false);

    // removeWidget only takes the widgets out of the layout; the base placed them in rows 0 and 1,
    // which the history rows need.
    m_pGridLayout->removeWidget(m_pQLblDev);
    m_pGridLayout->removeWidget(m_pQCmbDev);
    m_pGridLayout->removeWidget(m_pMeasRdo);
    m_pGridLayout->addWidget(m_pQRdoHistory, 0, 0, 1, 7);
    m_pGridLayout->addWidget(m_pQPBtnHistory, 1, 1, 1, 5);
    m_pGridLayout->addWidget(m_pQRdoLive, 2, 0, 1, 7);
    m_pGridLayout->addWidget(m_pQLblDev, 3, 0, 1, 2);
    m_pGridLayout->addWidget(m_pQCmbDev, 3, 2, 1, 5);
    m_pGridLayout->addWidget(m_pMeasRdo, 4, 0, 1, 7);

    setFixedHeight(360);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("CLogCheck"));

    connect(m_pRdoGroup, &QButtonGroup::idToggled, this, &CLogCheck::slot_useHistoryOrNot);
    connect(m_pQPBtnHistory, &QPushButton::clicked, this, &CLogCheck::slot_setHistoryPath);
}

void CLogCheck::historyFileTexts(bool bSpreadsheet, QString& strCaption, QString& strFilter)
{
    if (bSpreadsheet) {
        strCaption = tr("选择Excel文件");
        strFilter = QStringLiteral("Excel file(*.xls *.xlsx *.csv)");
    } else {
        strCaption = tr("选择文件");
        strFilter = QStringLiteral("csv file(*.csv)");
    }
}

void CLogCheck::slot_useHistoryOrNot(int /*iId*/, bool bChecked)
{
    // The group reports the button losing its check too; only the gaining
    // report switches, so OK's state is stored once, before it is disabled.
    if (!bChecked)
        return;
    if (m_pRdoGroup->checkedId() == 0) {
        // Example: with a measurement chosen OK is on, so true is kept and comes back with live
        // mode; with none chosen OK stays off after the return.
        m_bOkEnabled = m_pQPBtnOk->isEnabled();
        m_pQLblDev->setEnabled(false);
        m_pQCmbDev->setEnabled(false);
        m_pMeasRdo->setEnabled(false);
        m_pQPBtnOk->setEnabled(false);
        m_pQPBtnHistory->setEnabled(true);
        return;
    }
    m_strHistoryPath.clear();
    m_pQLblDev->setEnabled(true);
    m_pQCmbDev->setEnabled(true);
    // Without any instrument the row stays disabled: a measurement chosen
    // there would open a window for no instrument.
    m_pMeasRdo->setEnabled(m_pQCmbDev->count() > 0);
    m_pQPBtnOk->setEnabled(m_bOkEnabled);
    m_pQPBtnHistory->setEnabled(false);
}

void CLogCheck::slot_setHistoryPath()
{
    m_strHistoryPath.clear();
    bool bSpreadsheet = false;
    {
        // The inner block destroys the CPMExcel object before the modal file dialog opens; only
        // its flag is kept.
        CPMExcel oExcel;
        bSpreadsheet = oExcel.m_bAvailable;
    }
    QString strCaption;
    QString strFilter;
    historyFileTexts(bSpreadsheet, strCaption, strFilter);
    m_strHistoryPath =
        QFileDialog::getOpenFileName(this, strCaption, QStringLiteral("./PowerHistory"), strFilter);
    // A cancelled file dialog returns an empty path, and this dialog then stays open for another
    // try.
    if (!m_strHistoryPath.isEmpty())
        accept();
}
