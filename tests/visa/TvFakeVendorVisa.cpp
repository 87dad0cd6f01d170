// A stand-in for an installed vendor VISA: answers with recognisable values and
// records what reaches it, so the forwarding of libvisa32 can be checked.
#include "visa.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Handles are told apart by number alone: 1000 is the resource manager, 2000 to 2999 are
// instruments and 3000 is the find list, so a caller can see which function issued a value.
const ViSession kRm = 1000;
const ViSession kFindList = 3000;
ViSession g_uiNextInstr = 2000;
std::string g_strLastWrite;
std::string g_strLastOpen;
int g_iRmCloses = 0;
int g_iInstrCloses = 0;
ViAttrState g_ullLastSet = 0;
} // namespace

extern "C" {

// Observations for the test.
VISA_EXPORT int fakeVendorRmCloses()
{
    return g_iRmCloses;
}
VISA_EXPORT int fakeVendorInstrCloses()
{
    return g_iInstrCloses;
}
VISA_EXPORT const char* fakeVendorLastOpen()
{
    // The pointer refers to the live string, so it holds only until the next successful viOpen
    // changes it.
    return g_strLastOpen.c_str();
}
VISA_EXPORT unsigned long long fakeVendorLastSet()
{
    return g_ullLastSet;
}

ViStatus viOpenDefaultRM(ViPSession vi)
{
    *vi = kRm;
    return VI_SUCCESS;
}

ViStatus viFindRsrc(ViSession sesn, ViConstString, ViPFindList vi, ViPUInt32 retCnt, ViChar desc[])
{
    if (sesn != kRm)
        return VI_ERROR_INV_OBJECT;
    *vi = kFindList;
    *retCnt = 2;
    strcpy(desc, "GPIB0::5::INSTR");
    return VI_SUCCESS;
}

// Keeps no position: each call gives the same second resource, so the caller must stop at the
// count of 2 that viFindRsrc returned.
ViStatus viFindNext(ViFindList vi, ViChar desc[])
{
    if (vi != kFindList)
        return VI_ERROR_INV_OBJECT;
    strcpy(desc, "TCPIP0::127.0.0.9::hislip0::INSTR");
    return VI_SUCCESS;
}

ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode, ViUInt32, ViPSession vi)
{
    if (sesn != kRm)
        return VI_ERROR_INV_OBJECT;
    g_strLastOpen = name;
    *vi = g_uiNextInstr++;
    return VI_SUCCESS;
}

// Closing a handle outside both ranges, such as the find list 3000, succeeds but is not counted.
ViStatus viClose(ViObject vi)
{
    if (vi == kRm)
        ++g_iRmCloses;
    else if (vi >= 2000 && vi < 3000)
        ++g_iInstrCloses;
    return VI_SUCCESS;
}

// Shared by viWrite and viVPrintf, so plain and formatted output both replace the text that viRead
// echoes.
static ViStatus writeOwn(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    if (vi < 2000 || vi >= 3000)
        return VI_ERROR_INV_OBJECT;
    g_strLastWrite.assign(reinterpret_cast<const char*>(buf), cnt);
    *retCnt = cnt;
    return VI_SUCCESS;
}

ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return writeOwn(vi, buf, cnt, retCnt);
}

ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    // After "*IDN?" is written to the first instrument, a read on it gives "VENDOR 2000:*IDN?",
    // which proves both the session number and the data arrived.
    const std::string reply = "VENDOR " + std::to_string(vi) + ":" + g_strLastWrite;
    // A short buffer cuts the reply and the rest is not kept; the next read starts again from
    // "VENDOR".
    const ViUInt32 n = reply.size() < cnt ? static_cast<ViUInt32>(reply.size()) : cnt;
    memcpy(buf, reply.data(), n);
    *retCnt = n;
    return VI_SUCCESS;
}

ViStatus viGetAttribute(ViObject, ViAttr attr, void* value)
{
    if (attr != VI_ATTR_TMO_VALUE)
        return VI_ERROR_NSUP_ATTR;
    const ViUInt32 v = 4321;
    memcpy(value, &v, sizeof v);
    return VI_SUCCESS;
}

ViStatus viSetAttribute(ViObject, ViAttr, ViAttrState value)
{
    g_ullLastSet = value;
    return VI_SUCCESS;
}

ViStatus viReadSTB(ViSession, ViPUInt16 status)
{
    *status = 0x51;
    return VI_SUCCESS;
}

ViStatus viStatusDesc(ViObject, ViStatus, ViChar desc[])
{
    strcpy(desc, "vendor text");
    return VI_SUCCESS;
}

ViStatus viVPrintf(ViSession vi, ViConstString fmt, ViVAList params)
{
    char buf[256];
    vsnprintf(buf, sizeof buf, fmt, params);
    ViUInt32 n = 0;
    // The length comes from strlen, not from vsnprintf's result, which would exceed the buffer
    // when text beyond 255 characters is cut.
    return writeOwn(vi, reinterpret_cast<ViConstBuf>(buf), static_cast<ViUInt32>(strlen(buf)), &n);
}

ViStatus viGpibControlREN(ViSession, ViUInt16 mode)
{
    return mode == VI_GPIB_REN_ASSERT ? VI_SUCCESS : VI_ERROR_INV_MODE;
}

} // extern "C"
