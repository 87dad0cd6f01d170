#pragma once
// Pieces the support-window tests share: a fake desktop that records what
// would have been opened, and a language switch (the program's message boxes
// are answered by tests/common's CModalCloser).

#include "CModalCloser.h"
#include "TvSysServices.h"
#include "VtResources.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop while it lives.
class CFakeDesktop : public ITvSysDesktop
{
public:
    CFakeDesktop() { TvSys::setDesktop(this); }
    ~CFakeDesktop() override { TvSys::setDesktop(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened << url.toLocalFile();
        return true;
    }
    QStringList opened;
};

// Installs the program's catalogue of a language (0 Chinese, 1 English) and lets
// the language change reach every widget.
inline void switchLanguage(int iLanguage)
{
    vtInstallLanguage(iLanguage);
    QCoreApplication::processEvents();
}
