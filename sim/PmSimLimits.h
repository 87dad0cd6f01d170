#pragma once
// What one client may make the simulator hold or spend at a time. Every
// instrument is served from one thread: these bounds keep one client's input
// from stalling the others or growing the process without end.

namespace PmSimLimits {
const int g_iMaxMessage = 4 << 20;      // one SOCKET program message; longer ones are an overrun
const int g_iReadChunk = 256 << 10;     // input taken from a connection at once
const int g_iMessagesPerTurn = 64;      // messages run for one connection before the others' turn
const int g_iMaxQueuedOutput = 8 << 20; // replies queued for a client that does not read them (all its
                                        // links together), the longest reply included
const int g_iMaxTotalOutput = 32 << 20; // replies queued for all clients together, beyond one reply
                                        // each for those that read theirs (CPmSimOutputBudget)
const int g_iMaxTotalInput = 32 << 20;  // unfinished SOCKET messages of all clients of one instrument
const int g_iMaxPendingCalls = 256;     // VXI-11 calls queued behind one that waits
} // namespace PmSimLimits
