/*
 * Sets up a monitor page for one temperature and four voltages: ids, units and captions are lists
 * in the same order, and the slot hands each diagnostic value to showValue().
 */
#include "CTvPmDebugZYNQ.h"

#include "CTvPmCore.h"

CTvPmDebugZYNQ::CTvPmDebugZYNQ(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugMonitor(core, host, parent, {0, 1, 2, 3, 4},
                        {QStringLiteral("℃"), QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("V"),
                         QStringLiteral("V")})
{
    // Needs the overrides of titleText() and captionTexts(), which virtual calls reach only once
    // the base constructor has finished.
    buildRows();
    connect(m_pCore, &CTvPmUsbDrv::signal_sendDiagDatas, this, &CTvPmDebugZYNQ::slot_setZYNQAdc);
}

QString CTvPmDebugZYNQ::titleText() const
{
    return tr("ZYNQ片上电压和温度");
}

QStringList CTvPmDebugZYNQ::captionTexts() const
{
    return {tr("ZYNQ片内温度:"), tr("PL内部核心电压:"), tr("PL内部BRAM电压:"), tr("PS内部核心电压:"),
            tr("DDR工作电压:")};
}

void CTvPmDebugZYNQ::slot_setZYNQAdc(int iHost, int iCnt, QString str)
{
    showValue(iHost, iCnt, str);
}
