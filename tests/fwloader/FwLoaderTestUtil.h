#pragma once
// Helpers of the FwLoader tests: waiting for a download to end and opening
// VISA sessions.

#include "FwLoader.h"

#include <QElapsedTimer>
#include <QThread>
#include <QVector>

#include <visa.h>

// Polls progress and error until the progress is 100 or the error is not 0
// (or iTimeoutMs passed); returns the error and, when asked, every progress
// value seen in order.
inline int waitForDownload(int iTimeoutMs, QVector<int>* pSeen = nullptr)
{
    QElapsedTimer t;
    t.start();
    int iProgress = 0;
    int iError = 0;
    do {
        iError = DloadGetError();
        DloadGetUpgradeProgress(&iProgress);
        if (pSeen && (pSeen->isEmpty() || pSeen->last() != iProgress))
            pSeen->append(iProgress);
        if (iProgress >= 100 || iError != 0)
            break;
        QThread::msleep(10);
    } while (t.elapsed() < iTimeoutMs);
    return iError;
}

// A VISA session on a resource; 0 when it does not open. Raw sockets get the
// line feed as termination character, as instrument sessions have.
inline ViSession openSession(ViSession rm, const QByteArray& rsrc)
{
    ViSession vi = 0;
    if (viOpen(rm, rsrc.constData(), VI_NO_LOCK, 2000, &vi) < VI_SUCCESS)
        return 0;
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 2000);
    if (rsrc.contains("SOCKET")) {
        viSetAttribute(vi, VI_ATTR_TERMCHAR, 10);
        viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    }
    return vi;
}
