/*
 * Carries the transport interface for one instrument over a single RPC client. open must succeed
 * first, because VXI-11 has create_link hand out the link id that device_write, device_read and
 * the other link calls then have to name.
 */
#pragma once
// TCPIP INSTR resources over VXI-11 (core channel: create_link, device_write,
// device_read, device_readstb, device_clear, destroy_link).
#include "CTvVisaRpcClient.h"
#include "CTvVisaTransport.h"

#include <string>

class CTvVisaVxi11Transport : public CTvVisaTransport
{
public:
    ~CTvVisaVxi11Transport() override;

    // corePort 0: ask the portmapper on pmPort.
    ViStatus open(const std::string& host, const std::string& device, unsigned short corePort,
                  unsigned short pmPort, ViUInt32 connectTmoMs);

    ViStatus write(const ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt, const STvVisaIoSetts& setts) override;
    ViStatus read(ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt, const STvVisaIoSetts& setts) override;
    ViStatus readStb(ViUInt16* stb, const STvVisaIoSetts& setts) override;
    ViStatus clear(const STvVisaIoSetts& setts) override;
    // viClose calls this without holding the session's I/O lock, because the thread that holds the
    // lock is the one to be woken. Taking that lock here would deadlock the close.
    void abort() override { m_oRpc.abort(); }
    std::string peerAddress() const override { return m_oRpc.peerAddress(); }

private:
    ViStatus genericCall(uint32_t proc, const STvVisaIoSetts& setts, CTvVisaXdrIn* res);
    static ViStatus mapError(uint32_t vxiError);

    CTvVisaRpcClient m_oRpc;
    bool m_bLinked = false;
    uint32_t m_uiLink = 0;
    uint32_t m_uiMaxRecv = 1024;
};
