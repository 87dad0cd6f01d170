/*
 * Gives the buttons the group ids 0 to 3, one less than the number on each: a click on the third
 * button sends 2. The click only triggers slot_setValue, which reads the checked id back from the
 * group.
 */
#include "CTvPmMeasRdo.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

CTvPmMeasRdo::CTvPmMeasRdo(QWidget* parent) : QWidget(parent)
{
    m_pBtnGroup = new QButtonGroup(this);
    m_pBtnGroup->setExclusive(true);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        m_pQPBtnMeas[i] = new QPushButton(tr("测量%1").arg(i + 1), this);
        m_pQPBtnMeas[i]->setCheckable(true);
        m_pBtnGroup->addButton(m_pQPBtnMeas[i], i);
        pLayout->addWidget(m_pQPBtnMeas[i]);
    }
    setStyleSheet(QStringLiteral(
        "QPushButton{    min-height: 26px;    min-width: 56px;    border-image: "
        "url(:/image/images/controls/radio/rdo_off.png);    border-radius: 3px;    text-align: center;    "
        "padding: 0px 4px;}QPushButton:disabled{    color:#868F99;    background-color: "
        "#00294C}QPushButton:checked{    border-image: url(:/image/images/controls/radio/rdo_on.png);}"));
    // idClicked follows clicks, not setChecked, so a button checked from code stays unreported
    // until slot_setValue runs.
    connect(m_pBtnGroup, &QButtonGroup::idClicked, this, &CTvPmMeasRdo::slot_setValue);
}

void CTvPmMeasRdo::slot_setValue()
{
    emit signal_valueChanged(m_pBtnGroup->checkedId());
}
