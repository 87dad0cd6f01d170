/*
 * Reads a style file anew on each call, without caching, and returns its text or appends it to a
 * widget's sheet.
 */
#include "TvPmStyleFile.h"

#include <QFile>
#include <QWidget>

namespace {
bool readStyleFile(const QString& strPath, QString* pText)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    const int iZero = data.indexOf('\0');
    if (iZero >= 0)
        data.truncate(iZero);
    *pText = QString::fromLatin1(data);
    return true;
}
} // namespace

QString styleFileText(const QString& strPath)
{
    QString text;
    readStyleFile(strPath, &text);
    return text;
}

bool appendStyleFile(QWidget* pWidget, const QString& strPath)
{
    QString text;
    if (!pWidget || !readStyleFile(strPath, &text))
        return false;
    // The new rules come last and win over equal earlier ones; a second call appends them again.
    pWidget->setStyleSheet(pWidget->styleSheet() + text);
    return true;
}
