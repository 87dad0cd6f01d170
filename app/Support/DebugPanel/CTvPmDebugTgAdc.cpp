/*
 * Sets up a monitor page for four trigger values by giving the base class their ids and captions,
 * and hands each diagnostic value the core signals to showValue().
 */
#include "CTvPmDebugTgAdc.h"

#include "CTvPmCore.h"

CTvPmDebugTgAdc::CTvPmDebugTgAdc(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugMonitor(core, host, parent, {112, 113, 114, 115}, {})
{
    // Called here and not left to the base constructor, where virtual calls would not yet reach
    // the overrides below.
    buildRows();
    connect(m_pCore, &CTvPmUsbDrv::signal_sendDiagDatas, this, &CTvPmDebugTgAdc::slot_setTrigAdc);
}

QString CTvPmDebugTgAdc::titleText() const
{
    return tr("触发ADC");
}

QStringList CTvPmDebugTgAdc::captionTexts() const
{
    // One caption per id, in the order of the id list.
    return {tr("上升沿:"), tr("下降沿:"), tr("上升沿迟滞:"), tr("下降沿迟滞:")};
}

void CTvPmDebugTgAdc::slot_setTrigAdc(int iHost, int iCnt, QString str)
{
    showValue(iHost, iCnt, str);
}
