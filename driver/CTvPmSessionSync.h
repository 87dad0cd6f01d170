#pragma once
// Keeps each VISA session in step with its instrument. After an exchange that
// failed (a read that timed out, a write cut short) the instrument may still
// send the reply of that query, and the next query would read it as its own
// answer, for as long as the session lives. A session that failed is
// therefore brought back in step before anything else is sent on it:
// - a device clear (viClear: VXI-11, USBTMC, GPIB) makes the instrument drop
//   its output in order with what was sent before, so once it is answered no
//   earlier reply can follow;
// - on a raw socket the clear only drops what has arrived so far; a reply
//   that is still on its way would come later. There "*IDN?" is sent after
//   the clear and the replies are read away up to its answer, the one reply
//   no other query of the driver gets. Only one such barrier is ever on its
//   way: a barrier that times out is waited for again at the next exchange.
// Not thread-safe: the driver calls it under its exchange mutex.

#include "MeterLink_global.h"
#include "TvPmTypes.h"

#include <QByteArray>
#include <QHash>

class METERLINK_EXPORT CTvPmSessionSync
{
public:
    // Replies read away by one barrier at most, against an endless talker.
    static constexpr int MAX_STALE_LINES = 256;

    // The exchange of pCmd failed on the session after its write (bReplyDue:
    // the query was sent whole and its reply may still come).
    void markOutOfStep(M_UINT32 uiSession, const char* pCmd, bool bReplyDue);
    bool isOutOfStep(M_UINT32 uiSession) const { return m_hashOutOfStep.contains(uiSession); }
    // Brings the session back in step; VI_SUCCESS at once for one in step.
    // A failure (the instrument still silent) leaves it out of step.
    int resync(M_UINT32 uiSession);
    // Keeps the answer of a successful "*IDN?", the reply a barrier waits for.
    void noteReply(M_UINT32 uiSession, const char* pCmd, const char* pReply, M_UINT32 uiCount);
    // The session was closed.
    void forget(M_UINT32 uiSession);

    // The identification the barrier of a session waits for: its noted
    // answer, or (none noted) a text of the form "maker,model,serial,version".
    static bool isIdentity(const QByteArray& baLine, const QByteArray& baNoted);

private:
    struct SOutOfStep
    {
        bool bBarrierSent = false; // "*IDN?" is on its way; its answer ends the resync
        QByteArray baLine;         // the reply line read so far (a read that timed out)
        bool bLineTooLong = false;
    };

    static bool isRawSocket(M_UINT32 uiSession);
    // Reads replies away up to the barrier's answer.
    int awaitBarrier(M_UINT32 uiSession, SOutOfStep& state);

    QHash<M_UINT32, SOutOfStep> m_hashOutOfStep;
    QHash<M_UINT32, QByteArray> m_hashIdentity;
};
