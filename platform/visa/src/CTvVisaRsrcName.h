#pragma once
// Parser of VISA resource texts (TCPIP INSTR/SOCKET, USB INSTR/RAW, GPIB, ASRL)
// into their parts and back into the canonical form.
#include "visa.h"

#include <string>

class CTvVisaRsrcName
{
public:
    // VI_SUCCESS or VI_ERROR_INV_RSRC_NAME.
    ViStatus parse(const std::string& text);

    std::string canonical() const;

    ViUInt16 m_usIntfType = 0;
    ViUInt16 m_usIntfNum = 0;
    std::string m_strClass;  // "INSTR", "SOCKET", "RAW", "INTFC"
    std::string m_strHost;   // TCPIP
    std::string m_strDevice; // TCPIP INSTR: LAN device name ("inst0", "hislip0", ...)
    ViUInt16 m_usPort = 0;   // TCPIP SOCKET
    ViUInt16 m_usVid = 0;    // USB
    ViUInt16 m_usPid = 0;
    std::string m_strSerial;
    ViInt16 m_sUsbIntfc = -1; // -1: not given
    ViUInt16 m_usPrimary = 0; // GPIB
    ViInt32 m_iSecondary = -1;
};
