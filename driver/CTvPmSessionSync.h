#pragma once
// Keeps each VISA session in step with its instrument. After an exchange that
// failed (a read that timed out, a write cut short) the instrument may still
// send the reply of that query, and the next query would read it as its own
// answer, for as long as the session lives. The same happens without any
// failure when an instrument answers one query twice. A session is therefore
// taken out of step when
// - an exchange on it failed after its write,
// - input is already waiting before a query is written (a reply no query
//   asked for), or
// - a reply's form does not fit its query (a number for the identification
//   here; the driver's callers mark text for a number),
// and brought back in step before anything else is sent on it:
// - a device clear (viClear: VXI-11, USBTMC, GPIB) makes the instrument drop
//   its output in order with what was sent before, so once it is answered no
//   earlier reply can follow;
// - on a raw socket the clear only drops what has arrived so far; a reply
//   that is still on its way would come later. There "*IDN?;*OPC?" is sent
//   after the clear and the replies are read away up to its answer
//   "<identification>;1", which no single query of the driver gets, so no
//   earlier reply (an identification included) can stand for it. Only one
//   such barrier is ever on its way: a barrier that times out is waited for
//   again at the next exchange.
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
    // the query was sent whole and its reply may still come), or its reply
    // did not fit the query (pCmd may be null).
    void markOutOfStep(M_UINT32 uiSession, const char* pCmd, bool bReplyDue);
    bool isOutOfStep(M_UINT32 uiSession) const { return m_hashOutOfStep.contains(uiSession); }
    // Brings the session back in step; VI_SUCCESS at once for one in step
    // with nothing waiting (checkNothingWaiting). A failure (the instrument
    // still silent) leaves it out of step.
    int resync(M_UINT32 uiSession);
    // Before a write on a session in step: input already waiting is a reply no
    // query asked for, and the session goes out of step. True when it did.
    // Costs one look at the session's received bytes (raw sockets; other
    // sessions have none to look at).
    bool checkNothingWaiting(M_UINT32 uiSession);
    // Whether a reply has a form its query can have: the identification is
    // never a number. Other queries are checked by their callers.
    static bool replyFits(const char* pCmd, const QByteArray& baReply);
    // Keeps the answer of a successful "*IDN?", the identification in the
    // answer a barrier waits for.
    void noteReply(M_UINT32 uiSession, const char* pCmd, const char* pReply, M_UINT32 uiCount);
    // The session was closed.
    void forget(M_UINT32 uiSession);

    // The identification the barrier of a session waits for: its noted
    // answer, or (none noted) a text of the form "maker,model,serial,version".
    static bool isIdentity(const QByteArray& baLine, const QByteArray& baNoted);
    // The barrier's own answer: that identification followed by ";1".
    static bool isBarrierAnswer(const QByteArray& baLine, const QByteArray& baNoted);

private:
    struct SOutOfStep
    {
        bool bBarrierSent = false; // "*IDN?;*OPC?" is on its way; its answer ends the resync
        QByteArray baLine;         // the reply line read so far (a read that timed out)
        bool bLineTooLong = false;
    };

    static bool isRawSocket(M_UINT32 uiSession);
    // Reads replies away up to the barrier's answer.
    int awaitBarrier(M_UINT32 uiSession, SOutOfStep& state);

    QHash<M_UINT32, SOutOfStep> m_hashOutOfStep;
    QHash<M_UINT32, QByteArray> m_hashIdentity;
};
