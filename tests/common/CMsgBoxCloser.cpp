/*
 * Polls the active modal widget on a timer; a CTvPmMsgBox has its title and text noted before
 * reject(), other modal widgets stay open.
 */
#include "CMsgBoxCloser.h"

#include "CTvPmMsgBox.h"
#include "CTvPmTitleBar.h"

#include <QApplication>

CMsgBoxCloser::CMsgBoxCloser(int iIntervalMs)
{
    m_oTimer.setInterval(iIntervalMs);
    QObject::connect(&m_oTimer, &QTimer::timeout, this, [this] {
        if (auto* pBox = qobject_cast<CTvPmMsgBox*>(QApplication::activeModalWidget())) {
            titles << pBox->titleBar()->title();
            texts << pBox->text();
            pBox->reject();
        }
    });
    m_oTimer.start();
}
