/*
 * Sets the widget's style sheet once, old rules first, so that on equal specificity the rules from
 * the file win.
 */
#include "TvPmStyleSheet.h"

#include <QFile>
#include <QWidget>

bool appendStyleSheetFile(QWidget* pWidget, const QString& strFile)
{
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const int iEnd = bytes.indexOf('\0');
    pWidget->setStyleSheet(pWidget->styleSheet() + QString::fromLatin1(iEnd < 0 ? bytes : bytes.left(iEnd)));
    return true;
}
