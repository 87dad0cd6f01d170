#pragma once
// USB INSTR resources through the Linux usbtmc driver (/dev/usbtmc*): plain
// read()/write() plus its time-out, termination character, clear and STB ioctls.
#include "CTvVisaTransport.h"

#include <string>

class CTvVisaUsbtmcTransport : public CTvVisaTransport
{
public:
    ~CTvVisaUsbtmcTransport() override;
    ViStatus open(const std::string& node);

    ViStatus write(const ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt, const STvVisaIoSetts& setts) override;
    ViStatus read(ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt, const STvVisaIoSetts& setts) override;
    ViStatus readStb(ViUInt16* stb, const STvVisaIoSetts& setts) override;
    ViStatus clear(const STvVisaIoSetts& setts) override;
    void abort() override {}

private:
    void apply(const STvVisaIoSetts& setts);
    static ViStatus mapErrno(int err);

    int m_iFd = -1;
    bool m_bApplied = false;
    STvVisaIoSetts m_oApplied;
};
