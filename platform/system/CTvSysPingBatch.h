#pragma once
// Pings many addresses at once, off the calling thread: a search must not
// wait for each found address in turn (a forged answer from the network is
// one more address), nor freeze the window while it waits.

#include <QStringList>

class CTvSysPingBatch
{
public:
    struct SLimits
    {
        int iCount = 1;          // echo requests per address
        int iWaitSec = 2;        // wait for each request
        int iParallel = 32;      // pings running at a time
        int iMaxAddresses = 64;  // addresses pinged at all; the rest count as not reachable
        int iDeadlineMs = 10000; // for the whole batch
    };

    // The addresses of listAddresses that answered, in their order, each
    // once. The calling thread processes its events (not user input) while
    // it waits. A ping is started only while it can end, by its own bound,
    // before the deadline; addresses left then count as not reachable. The
    // pings run through TvSys::ping(), and all have ended on return.
    static QStringList reachable(const QStringList& listAddresses, const SLimits& limits);
    static QStringList reachable(const QStringList& listAddresses) { return reachable(listAddresses, SLimits()); }
};
