#pragma once
// TCPIP SOCKET resources: raw SCPI over TCP. Reads end at the termination
// character when it is enabled, but never inside an IEEE 488.2 definite-length
// block (#<d><len><data>), which is taken by its length whatever bytes it holds.
// Bytes beyond a full user buffer stay queued for the next read.
#include "CTvVisaTcpStream.h"
#include "CTvVisaTransport.h"

#include <string>
#include <vector>

class CTvVisaSocketTransport : public CTvVisaTransport
{
public:
    ViStatus open(const std::string& host, unsigned short port, ViUInt32 connectTmoMs);

    ViStatus write(const ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt, const STvVisaIoSetts& setts) override;
    ViStatus read(ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt, const STvVisaIoSetts& setts) override;
    ViStatus readStb(ViUInt16* stb, const STvVisaIoSetts& setts) override;
    ViStatus clear(const STvVisaIoSetts& setts) override;
    ViUInt32 availableBytes() override;
    void abort() override { m_oStream.shutdownNow(); }
    std::string peerAddress() const override { return m_oStream.peerAddress(); }

private:
    enum class EScan
    {
        Normal,
        Hash,
        LenDigits,
        Data,
        Quoted
    };

    // Feeds one byte of the reply; true when it is a message terminator.
    bool scanIsTerm(ViByte b, ViByte term);
    // Length of the run at p (at most len bytes) that cannot end the message or
    // change the scan other than as counted here: plain text up to the next
    // terminator, quote or hash, or block data short of its last byte. The
    // scan is advanced over the run.
    size_t skipPlainRun(const ViByte* p, size_t len, ViByte term);
    void resetScan();
    // Before a new command: drops what has arrived of a reply abandoned inside a block.
    void dropAbandonedBlock(ViByte term);
    // Appends up to max bytes that have arrived, without waiting.
    void receiveNow(size_t max);

    CTvVisaTcpStream m_oStream;
    std::vector<ViByte> m_vecRx;
    size_t m_uRxPos = 0; // first unread byte
    size_t m_uRxEnd = 0; // end of the received bytes
    EScan m_eScan = EScan::Normal;
    bool m_bAtElementStart = true;
    unsigned m_uDigitsLeft = 0;
    unsigned long long m_ullDataLeft = 0;
};
