/*
 * Offers the base's channel list for kind 0 under its own caption and icon.
 */
#include "CTraceCheck.h"

#include "CTvPmTitleBar.h"

CTraceCheck::CTraceCheck(CTvPmCore* pCore, QWidget* parent) : CTvPmAddCheck(pCore, 0, parent)
{
    m_pTitleBar->setTitle(tr("脉冲迹线选择对话框"));
    m_pTitleBar->setIcon(QStringLiteral(":/image/images/icon/trace.png"));
}
