#pragma once
// Runs many blocking tasks side by side on short-lived threads under one
// deadline, while the calling thread (the window's) processes its events:
// waits on the network that each last seconds must neither add up nor
// freeze the window.

#include <functional>

class CTvSysTaskBatch
{
public:
    struct SLimits
    {
        int iParallel = 32;      // tasks running at a time
        int iTaskBoundMs = 0;    // how long one task lasts at most, by its own bound
        int iDeadlineMs = 10000; // for the whole batch
    };

    // Runs fnTask(0) .. fnTask(iCount - 1), each on one of the batch's
    // threads. A task is started only while it can end, by its own bound,
    // before the deadline; the others are not run. The calling thread
    // processes its events (not user input) meanwhile; every task started
    // has ended on return. Returns how many tasks were started (the first
    // ones, in order).
    static int run(int iCount, const std::function<void(int)>& fnTask, const SLimits& limits);
};
