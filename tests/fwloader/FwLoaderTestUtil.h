#pragma once
// Helpers of the FwLoader tests: polling a download to its end.

#include "FwLoader.h"

#include <QElapsedTimer>
#include <QThread>
#include <QVector>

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
