#pragma once
// One VISA object of this library: a resource manager, a find list or an
// instrument session with its transport and attributes.
#include "CTvVisaRsrcName.h"
#include "CTvVisaTransport.h"
#include "visa.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CTvVisaVendor;

enum class ETvVisaObjKind
{
    Rm,
    FindList,
    Instr
};

class CTvVisaSession
{
public:
    CTvVisaSession(ETvVisaObjKind kind, ViSession rm) : m_eKind(kind), m_uiRm(rm) {}

    // Attribute access of our own sessions (not forwarded ones); takes m_oIoMutex.
    ViStatus getAttribute(ViAttr attr, void* value);
    ViStatus setAttribute(ViAttr attr, ViAttrState value);

    const ETvVisaObjKind m_eKind;
    const ViSession m_uiRm; // owning resource manager (own id for an Rm)
    ViSession m_uiId = 0;

    // Forwarding to a vendor library: its object id for this object.
    CTvVisaVendor* m_pVendor = nullptr;
    ViSession m_uiVendorId = 0;

    // Serialises I/O and attribute access of one session.
    std::mutex m_oIoMutex;
    STvVisaIoSetts m_oIo;
    std::unique_ptr<CTvVisaTransport> m_pTransport;
    CTvVisaRsrcName m_oName;
    std::string m_strRsrcName;
    std::string m_strPeerAddr;
    ViUInt64 m_ullUserData = 0;
    ViUInt32 m_uiMaxQueue = 50;
    ViUInt16 m_usIoProt = VI_PROT_NORMAL;
    bool m_bKeepAlive = true;
    bool m_bNoDelay = true;
    bool m_bDmaAllow = false;
    bool m_bFileAppend = false;

    // Find list state.
    std::vector<std::string> m_listFound;
    size_t m_uNextFound = 0;
};
