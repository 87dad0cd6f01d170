#pragma once
// Non-blocking TCP connection with deadline-bounded connect, send and receive.
// A peer close or reset is reported at once as VI_ERROR_CONN_LOST.
#include "CTvVisaTransport.h"

#include <atomic>
#include <string>

class CTvVisaTcpStream
{
public:
    CTvVisaTcpStream() = default;
    ~CTvVisaTcpStream();
    CTvVisaTcpStream(const CTvVisaTcpStream&) = delete;
    CTvVisaTcpStream& operator=(const CTvVisaTcpStream&) = delete;

    // VI_SUCCESS, VI_ERROR_RSRC_NFOUND (refused / unknown host) or VI_ERROR_TMO.
    ViStatus connectTo(const std::string& host, unsigned short port, ViUInt32 tmoMs);
    ViStatus sendAll(const void* data, size_t len, const CTvVisaDeadline& deadline);
    // Waits for at least one byte; *got receives the bytes taken (up to max).
    ViStatus recvSome(void* buf, size_t max, size_t* got, const CTvVisaDeadline& deadline);
    // Bytes waiting in the kernel's receive queue.
    size_t pending() const;
    // Bytes received without waiting (0 when none); for discarding stale input.
    size_t drain();
    void shutdownNow();
    void close();
    bool isOpen() const { return m_iFd >= 0; }
    const std::string& peerAddress() const { return m_strPeerAddr; }

private:
    // Sets SO_RCVTIMEO for a wait of leftMs (-1: no limit) unless the one set
    // will do; false when the wait is too short for one or it cannot be set.
    bool setRecvTimeout(int leftMs);

    int m_iFd = -1;
    int m_iRcvTmoMs = 0; // SO_RCVTIMEO now set, 0 for none
    std::atomic<bool> m_bAborted{false};
    std::string m_strPeerAddr;
};
