/*
 * Refuses invalid URLs, and passes the others to the desktop's handler.
 */
#include "CTvSysDesktop.h"

#include <QDesktopServices>
#include <QUrl>

bool CTvSysDesktop::openUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}
