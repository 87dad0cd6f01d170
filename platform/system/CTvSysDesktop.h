#pragma once
// Opens files and folders with the desktop's default handler (QDesktopServices).

#include "TvSysServices.h"

class CTvSysDesktop : public ITvSysDesktop
{
public:
    bool openUrl(const QUrl& url) override;
};
