/*
 * Extends a widget's own style sheet with the rules of a file.
 */
#include "TvPmStyleFile.h"

#include <QFile>
#include <QWidget>

void appendStyleFile(QWidget* pWidget, const QString& strPath)
{
    QFile file(strPath);
    if (!pWidget || !file.open(QIODevice::ReadOnly))
        return;
    QByteArray data = file.readAll();
    // The file may be padded with zero bytes, which must not reach the style parser.
    const int iZero = data.indexOf('\0');
    if (iZero >= 0)
        data.truncate(iZero);
    pWidget->setStyleSheet(pWidget->styleSheet() + QString::fromLatin1(data));
}
