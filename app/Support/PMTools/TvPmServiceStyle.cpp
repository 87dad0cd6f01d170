#include "TvPmServiceStyle.h"

#include <QFile>

QString serviceStyleSheet()
{
    QString strStyle;
    for (const char* pszFile : {":/qss/qss/Service.qss", ":/qss/qss/MainWnd.qss"}) {
        QFile oStyle(QString::fromLatin1(pszFile));
        if (!oStyle.open(QIODevice::ReadOnly))
            continue;
        // A style file is Latin-1 text up to its first zero byte.
        const QByteArray baStyle = oStyle.readAll();
        const int iEnd = baStyle.indexOf('\0');
        strStyle += QString::fromLatin1(iEnd < 0 ? baStyle : baStyle.left(iEnd));
    }
    return strStyle;
}
