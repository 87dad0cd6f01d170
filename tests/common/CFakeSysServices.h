#pragma once
// Stand-ins for the system's desktop and ping, installed for as long as they
// live (header only; link the system layer, as every program library does).
// The desktop keeps what it was asked to open instead of opening it, and
// answers as a desktop that opens it (or, with bAccept false, as one without
// any opener); the ping
// answers from a set of addresses the test declares reachable and keeps the
// addresses it was asked about (from any thread: searches ping in parallel),
// taking iDelayMs per call when set, as a real ping waits for its reply.

#include "TvSysServices.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QStringList>
#include <QUrl>

class CFakeDesktop : public ITvSysDesktop
{
public:
    CFakeDesktop() { TvSys::setDesktop(this); }
    ~CFakeDesktop() override { TvSys::setDesktop(nullptr); }
    CFakeDesktop(const CFakeDesktop&) = delete;
    CFakeDesktop& operator=(const CFakeDesktop&) = delete;

    bool openUrl(const QUrl& url) override
    {
        listOpened << url.toLocalFile();
        return bAccept;
    }
    QStringList listOpened;
    bool bAccept = true;
};

class CFakePing : public ITvSysPing
{
public:
    explicit CFakePing(const QStringList& listReachable = {})
        : setReachable(listReachable.begin(), listReachable.end())
    {
        TvSys::setPing(this);
    }
    ~CFakePing() override { TvSys::setPing(nullptr); }
    CFakePing(const CFakePing&) = delete;
    CFakePing& operator=(const CFakePing&) = delete;

    bool ping(const QString& strAddress, int iCount, int /*iWaitSec*/) override
    {
        if (iDelayMs > 0)
            QThread::msleep(iDelayMs);
        QMutexLocker lock(&oMutex);
        listAsked << strAddress;
        listCounts << iCount;
        return setReachable.contains(strAddress);
    }
    int iDelayMs = 0;
    QMutex oMutex;
    QSet<QString> setReachable;
    QStringList listAsked;
    QList<int> listCounts; // echo requests asked for, one entry per call
};
