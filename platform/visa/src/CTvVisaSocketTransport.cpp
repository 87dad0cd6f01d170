#include "CTvVisaSocketTransport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

ViStatus CTvVisaSocketTransport::open(const std::string& host, unsigned short port, ViUInt32 connectTmoMs)
{
    return m_oStream.connectTo(host, port, connectTmoMs);
}

ViStatus CTvVisaSocketTransport::write(const ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt,
                                       const STvVisaIoSetts& setts)
{
    dropAbandonedBlock(setts.ucTermChar);
    const ViStatus st = m_oStream.sendAll(buf, cnt, CTvVisaDeadline(setts.uiTmoMs));
    *retCnt = st == VI_SUCCESS ? cnt : 0;
    return st;
}

void CTvVisaSocketTransport::resetScan()
{
    m_eScan = EScan::Normal;
    m_bAtElementStart = true;
    m_uDigitsLeft = 0;
    m_ullDataLeft = 0;
}

void CTvVisaSocketTransport::receiveNow(size_t max)
{
    const CTvVisaDeadline now(0);
    while (max > 0) {
        const size_t want = std::min<size_t>(max, 65536);
        if (m_vecRx.size() < m_uRxEnd + want)
            m_vecRx.resize(m_uRxEnd + want);
        size_t got = 0;
        if (m_oStream.recvSome(m_vecRx.data() + m_uRxEnd, want, &got, now) != VI_SUCCESS)
            return;
        m_uRxEnd += got;
        max -= got;
    }
}

// A caller that stops reading inside a block (a header it refuses, a read that
// timed out) and sends a new command has given that reply up, as an instrument
// does when a new command arrives. Left in the scanner, the block's length
// would swallow every later reply as block data. What of the reply has already
// arrived is dropped: by the block's length when all of it is here, else up to
// the first terminator (a length the data does not back is no length at all).
void CTvVisaSocketTransport::dropAbandonedBlock(ViByte term)
{
    if (m_eScan != EScan::Hash && m_eScan != EScan::LenDigits && m_eScan != EScan::Data)
        return;
    const size_t kMaxDrop = 16u << 20;
    const size_t dataLeft = m_eScan == EScan::Data
                                ? static_cast<size_t>(std::min<unsigned long long>(m_ullDataLeft, kMaxDrop))
                                : 0;
    receiveNow(dataLeft + 65536);
    if (m_eScan == EScan::Data && m_ullDataLeft <= m_uRxEnd - m_uRxPos)
        m_uRxPos += static_cast<size_t>(m_ullDataLeft);
    const ViByte* begin = m_vecRx.data() + m_uRxPos;
    const ViByte* end = m_vecRx.data() + m_uRxEnd;
    const ViByte* t = std::find(begin, end, term);
    m_uRxPos = t == end ? m_uRxEnd : m_uRxPos + static_cast<size_t>(t - begin) + 1;
    if (m_uRxPos >= m_uRxEnd)
        m_uRxPos = m_uRxEnd = 0;
    resetScan();
}

bool CTvVisaSocketTransport::scanIsTerm(ViByte b, ViByte term)
{
    switch (m_eScan) {
    case EScan::Data:
        if (--m_ullDataLeft == 0) {
            m_eScan = EScan::Normal;
            m_bAtElementStart = false;
        }
        return false;
    case EScan::Hash:
        if (b >= '1' && b <= '9') {
            m_uDigitsLeft = b - '0';
            m_ullDataLeft = 0;
            m_eScan = EScan::LenDigits;
            return false;
        }
        m_eScan = EScan::Normal; // "#0" (indefinite block) or no block: plain text
        break;
    case EScan::LenDigits:
        if (b >= '0' && b <= '9') {
            if (m_ullDataLeft < 100000000000ULL)
                m_ullDataLeft = m_ullDataLeft * 10 + (b - '0');
            if (--m_uDigitsLeft == 0) {
                m_eScan = m_ullDataLeft > 0 ? EScan::Data : EScan::Normal;
                m_bAtElementStart = false;
            }
            return false;
        }
        m_eScan = EScan::Normal;
        break;
    case EScan::Quoted:
        if (b == '"')
            m_eScan = EScan::Normal;
        else if (b == term) {
            resetScan(); // an unbalanced quote must not swallow the message end
            return true;
        }
        return false;
    case EScan::Normal:
        break;
    }
    if (b == term) {
        resetScan();
        return true;
    }
    if (b == '#' && m_bAtElementStart) {
        m_eScan = EScan::Hash;
        return false;
    }
    if (b == '"') {
        m_eScan = EScan::Quoted;
        return false;
    }
    m_bAtElementStart = (b == ',' || b == ';' || b == ' ');
    return false;
}

size_t CTvVisaSocketTransport::skipPlainRun(const ViByte* p, size_t len, ViByte term)
{
    if (m_eScan == EScan::Data) {
        const size_t run = static_cast<size_t>(std::min<unsigned long long>(len, m_ullDataLeft - 1));
        m_ullDataLeft -= run;
        return run;
    }
    if (m_eScan != EScan::Normal)
        return 0;
    size_t run = 0;
    while (run < len && p[run] != term && p[run] != '"' && p[run] != '#')
        ++run;
    if (run > 0)
        m_bAtElementStart = (p[run - 1] == ',' || p[run - 1] == ';' || p[run - 1] == ' ');
    return run;
}

ViStatus CTvVisaSocketTransport::read(ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt,
                                      const STvVisaIoSetts& setts)
{
    const CTvVisaDeadline deadline(setts.uiTmoMs);
    ViUInt32 n = 0;
    *retCnt = 0;
    if (cnt == 0)
        return VI_SUCCESS_MAX_CNT;
    bool bReceived = false;
    for (;;) {
        while (n < cnt && m_uRxPos < m_uRxEnd) {
            // Runs that cannot end the message are copied whole; the byte
            // after one goes through the scanner.
            const size_t run = skipPlainRun(m_vecRx.data() + m_uRxPos,
                                            std::min<size_t>(cnt - n, m_uRxEnd - m_uRxPos), setts.ucTermChar);
            std::memcpy(buf + n, m_vecRx.data() + m_uRxPos, run);
            n += static_cast<ViUInt32>(run);
            m_uRxPos += run;
            if (n == cnt || m_uRxPos == m_uRxEnd)
                break;
            const ViByte b = m_vecRx[m_uRxPos++];
            buf[n++] = b;
            if (scanIsTerm(b, setts.ucTermChar) && setts.bTermCharEn) {
                *retCnt = n;
                return VI_SUCCESS_TERM_CHAR;
            }
        }
        if (m_uRxPos >= m_uRxEnd)
            m_uRxPos = m_uRxEnd = 0;
        if (n == cnt) {
            *retCnt = n;
            return VI_SUCCESS_MAX_CNT;
        }
        // The time-out holds whatever arrives: a peer that keeps sending a
        // little, never the message's end, must not keep the read going.
        if (bReceived && deadline.expired()) {
            *retCnt = n;
            return VI_ERROR_TMO;
        }
        bReceived = true;
        // Receive straight behind the queued bytes; the buffer only grows.
        const size_t want = std::max<size_t>(65536, cnt - n);
        if (m_vecRx.size() < m_uRxEnd + want)
            m_vecRx.resize(m_uRxEnd + want);
        size_t got = 0;
        const ViStatus st = m_oStream.recvSome(m_vecRx.data() + m_uRxEnd, want, &got, deadline);
        m_uRxEnd += got;
        if (st != VI_SUCCESS) {
            *retCnt = n;
            return st;
        }
    }
}

ViStatus CTvVisaSocketTransport::readStb(ViUInt16* stb, const STvVisaIoSetts& setts)
{
    static const char kQuery[] = "*STB?\n";
    ViUInt32 done = 0;
    ViStatus st = write(reinterpret_cast<const ViByte*>(kQuery), sizeof kQuery - 1, &done, setts);
    if (st < 0)
        return st;
    STvVisaIoSetts line = setts;
    line.ucTermChar = '\n';
    line.bTermCharEn = true;
    ViByte reply[64];
    st = read(reply, sizeof reply - 1, &done, line);
    if (st < 0)
        return st;
    reply[done] = 0;
    char* end = nullptr;
    const long v = strtol(reinterpret_cast<char*>(reply), &end, 10);
    if (end == reinterpret_cast<char*>(reply))
        return VI_ERROR_IO;
    *stb = static_cast<ViUInt16>(v & 0xFF);
    return VI_SUCCESS;
}

ViStatus CTvVisaSocketTransport::clear(const STvVisaIoSetts&)
{
    m_uRxPos = m_uRxEnd = 0;
    m_oStream.drain();
    resetScan();
    return m_oStream.isOpen() ? VI_SUCCESS : VI_ERROR_CONN_LOST;
}

ViUInt32 CTvVisaSocketTransport::availableBytes()
{
    const size_t n = (m_uRxEnd - m_uRxPos) + m_oStream.pending();
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ViUInt32>(n);
}
