#pragma once
// Interface of one instrument connection (SOCKET, VXI-11, USBTMC) and the
// session settings every I/O call is made with.
#include "visa.h"

#include <chrono>
#include <string>

struct STvVisaIoSetts
{
    ViUInt32 uiTmoMs = 2000;
    ViUInt8 ucTermChar = '\n';
    bool bTermCharEn = false;
    bool bSendEndEn = true;
    bool bSuppressEndEn = false;
};

// Absolute time limit of one operation; VI_TMO_INFINITE never expires.
class CTvVisaDeadline
{
public:
    explicit CTvVisaDeadline(ViUInt32 tmoMs)
        : m_bInfinite(tmoMs == VI_TMO_INFINITE),
          m_oEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(m_bInfinite ? 0 : tmoMs))
    {
    }
    // Milliseconds left for poll(): -1 for infinite, 0 when expired.
    int pollMs() const
    {
        if (m_bInfinite)
            return -1;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(m_oEnd - std::chrono::steady_clock::now());
        return left.count() <= 0 ? 0
                                 : static_cast<int>(left.count() > 0x7FFFFFFF ? 0x7FFFFFFF : left.count());
    }
    bool expired() const { return !m_bInfinite && std::chrono::steady_clock::now() >= m_oEnd; }

private:
    bool m_bInfinite;
    std::chrono::steady_clock::time_point m_oEnd;
};

class CTvVisaTransport
{
public:
    virtual ~CTvVisaTransport() = default;
    virtual ViStatus write(const ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt,
                           const STvVisaIoSetts& setts) = 0;
    virtual ViStatus read(ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt, const STvVisaIoSetts& setts) = 0;
    virtual ViStatus readStb(ViUInt16* stb, const STvVisaIoSetts& setts) = 0;
    virtual ViStatus clear(const STvVisaIoSetts& setts) = 0;
    // Bytes that a read could take at once without waiting.
    virtual ViUInt32 availableBytes() { return 0; }
    // Wakes a blocked operation of another thread (called without the I/O lock).
    virtual void abort() = 0;
    // Numeric address of the peer for LAN transports.
    virtual std::string peerAddress() const { return std::string(); }
};
