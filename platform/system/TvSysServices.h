#pragma once
// The system services the program needs beyond Qt, each as a small interface.
// TvSys::... hands out the one in use: the Linux form unless a test has put its
// own in place (the caller keeps ownership of what it installs and must
// restore nullptr before destroying it).

#include <QString>
#include <QStringList>

class QUrl;

// Reachability test of one IP address by the system's ping program.
class ITvSysPing
{
public:
    virtual ~ITvSysPing() = default;
    // iCount echo requests, each waited for at most iWaitSec seconds; true when
    // at least one reply came back. Only literal IPv4/IPv6 addresses are tried.
    virtual bool ping(const QString& strAddress, int iCount, int iWaitSec) = 0;
};

// The desktop's default handler for files, folders and URLs.
class ITvSysDesktop
{
public:
    virtual ~ITvSysDesktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

// Whether a process of a given program name runs.
class ITvSysProcessList
{
public:
    virtual ~ITvSysProcessList() = default;
    virtual bool isRunning(const QString& strImage) = 0;
};

// Keeps the display (screen saver, blanking) awake while held.
class ITvSysDisplayAwake
{
public:
    virtual ~ITvSysDisplayAwake() = default;
    // true when the desktop granted the request; false where there is nobody
    // to ask (no session bus), which is not an error.
    virtual bool inhibit(const QString& strApp, const QString& strReason) = 0;
    virtual void release() = 0;
};

namespace TvSys {
ITvSysPing& ping();
ITvSysDesktop& desktop();
ITvSysProcessList& processList();
ITvSysDisplayAwake& displayAwake();

void setPing(ITvSysPing* p);
void setDesktop(ITvSysDesktop* p);
void setProcessList(ITvSysProcessList* p);
void setDisplayAwake(ITvSysDisplayAwake* p);

// A literal IPv4 or IPv6 address (no host names, no options, no blanks).
bool isIpAddress(const QString& strAddress);
} // namespace TvSys
