/*
 * Tracks which VISA sessions may still receive a late reply, and clears such replies away before
 * the next exchange. An entry in m_hashOutOfStep is itself the out-of-step mark, and its contents
 * carry the progress of a barrier from one resync call to the next. markOutOfStep and
 * checkNothingWaiting create entries; resync removes them once a clear or a barrier has succeeded.
 * noteReply collects the identification that lets awaitBarrier tell its own answer from stale
 * lines, and forget drops both records of a closed session.
 */
#include "CTvPmSessionSync.h"

#include "MeterLinkLog.h"
#include "TvPmScpiCommands.h"

#include <visa.h>

#include <cstring>

namespace {

// Longest reply line kept for the comparison with the identification.
constexpr int kMaxLineKept = 1024;

// Noted identifications and barrier lines both pass through here, so isIdentity can compare them
// byte for byte.
QByteArray lineText(const QByteArray& baLine)
{
    QByteArray text = baLine;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text.trimmed();
}

// Reads with the line feed as message end, as the driver's own socket
// sessions do, and puts the session's setting back afterwards.
class CLineReads
{
public:
    explicit CLineReads(ViSession vi) : m_vi(vi)
    {
        // Restoring needs both old values. If either read fails, the destructor leaves the session
        // alone instead of writing the member defaults as if they had been the setting.
        m_bRestore = viGetAttribute(vi, VI_ATTR_TERMCHAR_EN, &m_bTermEn) >= VI_SUCCESS &&
                     viGetAttribute(vi, VI_ATTR_TERMCHAR, &m_ucTerm) >= VI_SUCCESS;
        viSetAttribute(vi, VI_ATTR_TERMCHAR, '\n');
        viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    }
    ~CLineReads()
    {
        if (!m_bRestore)
            return;
        viSetAttribute(m_vi, VI_ATTR_TERMCHAR, m_ucTerm);
        viSetAttribute(m_vi, VI_ATTR_TERMCHAR_EN, m_bTermEn);
    }
    CLineReads(const CLineReads&) = delete;
    CLineReads& operator=(const CLineReads&) = delete;

private:
    ViSession m_vi;
    ViBoolean m_bTermEn = VI_TRUE;
    ViUInt8 m_ucTerm = '\n';
    bool m_bRestore = false;
};

} // namespace

void CTvPmSessionSync::markOutOfStep(M_UINT32 uiSession, const char* pCmd, bool bReplyDue)
{
    if (uiSession == 0)
        return;
    // A failed identification is no barrier of its own: its late answer is
    // just an identification, which a duplicated reply can be too.
    if (!m_hashOutOfStep.contains(uiSession))
        qCDebug(lcMeterLink) << "session" << uiSession << "out of step after" << (pCmd ? pCmd : "a reply")
                             << (bReplyDue ? "(its reply may still come)" : "");
    // operator[] adds an entry only when there is none. An existing one keeps bBarrierSent and its
    // partial line, so a barrier already on its way is not forgotten.
    m_hashOutOfStep[uiSession];
}

bool CTvPmSessionSync::checkNothingWaiting(M_UINT32 uiSession)
{
    ViUInt32 uiWaiting = 0;
    // A session that does not support this attribute returns an error, which counts as nothing
    // waiting.
    if (viGetAttribute(static_cast<ViSession>(uiSession), VI_ATTR_ASRL_AVAIL_NUM, &uiWaiting) < VI_SUCCESS ||
        uiWaiting == 0)
        return false;
    qCDebug(lcMeterLink) << "session" << uiSession << ":" << uiWaiting << "bytes came that no query asked for";
    m_hashOutOfStep[uiSession];
    return true;
}

bool CTvPmSessionSync::replyFits(const char* pCmd, const QByteArray& baReply)
{
    if (pCmd == nullptr || std::strcmp(pCmd, TvPmScpi::IDN) != 0)
        return true;
    // A number (or a list of them) is the answer of a reading, not of the identification.
    const QByteArray first = lineText(baReply).split(',').first().trimmed();
    if (first.isEmpty())
        return true;
    bool bNumber = false;
    first.toDouble(&bNumber);
    return !bNumber;
}

int CTvPmSessionSync::resync(M_UINT32 uiSession)
{
    auto it = m_hashOutOfStep.find(uiSession);
    if (it == m_hashOutOfStep.end()) {
        if (!checkNothingWaiting(uiSession))
            return VI_SUCCESS;
        // checkNothingWaiting has just inserted the entry, so the old end iterator is of no use
        // and the lookup is repeated.
        it = m_hashOutOfStep.find(uiSession);
    }
    const ViSession vi = static_cast<ViSession>(uiSession);
    SOutOfStep& state = it.value();
    // With a barrier already sent, clear and write are skipped: another clear could throw away the
    // very answer being waited for.
    if (!state.bBarrierSent) {
        const ViStatus stClear = viClear(vi);
        if (stClear < VI_SUCCESS) {
            qCDebug(lcMeterLink) << "device clear failed" << uiSession << stClear;
            return stClear;
        }
        // Outside raw sockets the clear alone is enough, so the entry goes and no barrier is
        // written.
        if (!isRawSocket(uiSession)) {
            m_hashOutOfStep.erase(it);
            return VI_SUCCESS;
        }
        static const QByteArray kBarrier = QByteArray(TvPmScpi::IDN) + ';' + TvPmScpi::OPC + '\n';
        ViUInt32 uiWritten = 0;
        const ViStatus stWrite = viWrite(vi, reinterpret_cast<ViConstBuf>(kBarrier.constData()),
                                         static_cast<ViUInt32>(kBarrier.size()), &uiWritten);
        if (stWrite < VI_SUCCESS)
            return stWrite;
        // Set only after the write succeeded. After a failed write the next resync starts again
        // with a clear and a new barrier.
        state.bBarrierSent = true;
        state.baLine.clear();
        state.bLineTooLong = false;
    }
    const int iStatus = awaitBarrier(uiSession, state);
    if (iStatus >= VI_SUCCESS)
        m_hashOutOfStep.remove(uiSession);
    return iStatus;
}

int CTvPmSessionSync::awaitBarrier(M_UINT32 uiSession, SOutOfStep& state)
{
    const ViSession vi = static_cast<ViSession>(uiSession);
    // Empty when no identification was noted; isIdentity then judges the line by its form.
    const QByteArray baNoted = m_hashIdentity.value(uiSession);
    CLineReads lineReads(vi);
    int iStale = 0;
    // Counts finished lines, not reads: a long line that takes several reads is one stale reply.
    while (iStale < MAX_STALE_LINES) {
        char buf[512];
        ViUInt32 uiRead = 0;
        const ViStatus st = viRead(vi, reinterpret_cast<ViBuf>(buf), sizeof buf, &uiRead);
        // Whatever arrived belongs to the line, also when the read then timed
        // out: the rest of the line comes with the next attempt.
        if (state.baLine.size() + static_cast<int>(uiRead) <= kMaxLineKept)
            state.baLine.append(buf, static_cast<int>(uiRead));
        else
            state.bLineTooLong = true;
        // The partial line stays in state, so the next resync carries on in the middle of it.
        if (st < VI_SUCCESS)
            return st;
        // The buffer filled before the line ended. A 600-byte line arrives as 512 and then 88
        // bytes, and is judged only after the second read.
        if (st == VI_SUCCESS_MAX_CNT)
            continue;
        // A line that went past kMaxLineKept is incomplete in baLine, so it counts as stale
        // without being compared.
        const bool bAnswer = !state.bLineTooLong && isBarrierAnswer(lineText(state.baLine), baNoted);
        state.baLine.clear();
        state.bLineTooLong = false;
        if (bAnswer) {
            if (iStale > 0)
                qCDebug(lcMeterLink) << "session" << uiSession << "back in step," << iStale
                                     << "late replies dropped";
            return VI_SUCCESS;
        }
        ++iStale;
    }
    // Reported as a timeout, which keeps the entry with bBarrierSent set; the next resync reads on
    // without sending a second barrier.
    return VI_ERROR_TMO;
}

void CTvPmSessionSync::noteReply(M_UINT32 uiSession, const char* pCmd, const char* pReply, M_UINT32 uiCount)
{
    if (pCmd == nullptr || pReply == nullptr || std::strcmp(pCmd, TvPmScpi::IDN) != 0)
        return;
    // The length stops at the first zero byte or at uiCount, so the reply needs no terminator. An
    // empty text does not replace an identification noted earlier.
    const QByteArray text = lineText(QByteArray(pReply, static_cast<int>(qstrnlen(pReply, uiCount))));
    if (!text.isEmpty())
        m_hashIdentity.insert(uiSession, text);
}

void CTvPmSessionSync::forget(M_UINT32 uiSession)
{
    // Both entries must go: a later session given the same number would otherwise inherit an old
    // barrier or another instrument's identification.
    m_hashOutOfStep.remove(uiSession);
    m_hashIdentity.remove(uiSession);
}

bool CTvPmSessionSync::isIdentity(const QByteArray& baLine, const QByteArray& baNoted)
{
    if (!baNoted.isEmpty())
        return baLine == baNoted;
    // Four fields, the maker's name first: no number reply has that form.
    const QList<QByteArray> fields = baLine.split(',');
    if (fields.size() != 4)
        return false;
    const QByteArray maker = fields.first().trimmed();
    // "Maker,M1,123,1.0" passes, while "1.5,2,3,4" has four fields but starts with a digit. The
    // empty check comes first because at(0) needs a character.
    return !maker.isEmpty() && ((maker.at(0) >= 'A' && maker.at(0) <= 'Z') || (maker.at(0) >= 'a' && maker.at(0) <= 'z'));
}

bool CTvPmSessionSync::isBarrierAnswer(const QByteArray& baLine, const QByteArray& baNoted)
{
    static const QByteArray kOpcAnswer(";1");
    if (!baLine.endsWith(kOpcAnswer))
        return false;
    // "Maker,M1,123,1.0;1" loses its last two characters and is then compared. A plain
    // identification without ";1" was refused above and counts as stale.
    return isIdentity(baLine.left(baLine.size() - kOpcAnswer.size()).trimmed(), baNoted);
}

bool CTvPmSessionSync::isRawSocket(M_UINT32 uiSession)
{
    char szClass[256] = {0};
    // If the class cannot be read, the session is treated as no raw socket, and resync ends after
    // the clear.
    if (viGetAttribute(static_cast<ViSession>(uiSession), VI_ATTR_RSRC_CLASS, szClass) < VI_SUCCESS)
        return false;
    return std::strcmp(szClass, "SOCKET") == 0;
}
