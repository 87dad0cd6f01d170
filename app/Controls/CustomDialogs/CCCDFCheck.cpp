/*
 * Reuses the CTvPmAddCheck dialog with argument 1, changing just its title bar's text and icon.
 */
#include "CCCDFCheck.h"

#include "CTvPmTitleBar.h"

CCCDFCheck::CCCDFCheck(CTvPmCore* pCore, QWidget* parent) : CTvPmAddCheck(pCore, 1, parent)
{
    m_pTitleBar->setTitle(tr("CCDF窗口选择对话框"));
    m_pTitleBar->setIcon(QStringLiteral(":/image/images/icon/ccdf.png"));
}
