#pragma once
// Minimal ONC RPC (RFC 5531) client over TCP with record marking and XDR
// encoding, enough for the portmapper and the VXI-11 core channel.
#include "CTvVisaTcpStream.h"

#include <cstdint>
#include <string>
#include <vector>

class CTvVisaXdrOut
{
public:
    void putU32(uint32_t v);
    void putOpaque(const void* data, size_t len); // variable length, padded to 4
    void putString(const std::string& s) { putOpaque(s.data(), s.size()); }
    const std::vector<uint8_t>& bytes() const { return m_vec; }

private:
    std::vector<uint8_t> m_vec;
};

class CTvVisaXdrIn
{
public:
    CTvVisaXdrIn() = default;
    CTvVisaXdrIn(std::vector<uint8_t> data, size_t pos) : m_vec(std::move(data)), m_uPos(pos) {}
    bool getU32(uint32_t* v);
    // Points into the held record: valid while this object lives.
    bool getOpaque(const uint8_t** data, uint32_t* len);

private:
    std::vector<uint8_t> m_vec;
    size_t m_uPos = 0;
};

class CTvVisaRpcClient
{
public:
    ViStatus connectTo(const std::string& host, unsigned short port, ViUInt32 tmoMs);
    // One call; *results is positioned at the procedure's results. Replies to
    // earlier calls that timed out are skipped by their transaction id.
    ViStatus call(uint32_t prog, uint32_t vers, uint32_t proc, const CTvVisaXdrOut& args,
                  CTvVisaXdrIn* results, const CTvVisaDeadline& deadline);
    void abort() { m_oStream.shutdownNow(); }
    bool isOpen() const { return m_oStream.isOpen(); }
    const std::string& peerAddress() const { return m_oStream.peerAddress(); }

    // TCP port of (prog, vers) from the portmapper at host:pmPort, asked over TCP,
    // or over UDP when TCP is refused. VI_ERROR_RSRC_NFOUND when not registered.
    static ViStatus lookupPort(const std::string& host, unsigned short pmPort, uint32_t prog, uint32_t vers,
                               ViUInt32 tmoMs, unsigned short* port);

private:
    static std::vector<uint8_t> encodeCall(uint32_t xid, uint32_t prog, uint32_t vers, uint32_t proc,
                                           const CTvVisaXdrOut& args);
    static int decodeReply(std::vector<uint8_t> record, uint32_t xid, CTvVisaXdrIn* results,
                           ViStatus* status);
    static ViStatus lookupPortUdp(const std::string& host, unsigned short pmPort, uint32_t prog,
                                  uint32_t vers, ViUInt32 tmoMs, unsigned short* port);
    ViStatus readExact(uint8_t* dst, size_t len, const CTvVisaDeadline& deadline);
    ViStatus readRecord(std::vector<uint8_t>* record, const CTvVisaDeadline& deadline);

    CTvVisaTcpStream m_oStream;
    uint32_t m_uiXid = 0;
    std::vector<uint8_t> m_vecRx;
    size_t m_uRxPos = 0;
    size_t m_uRxEnd = 0;
};
