/*
 * Talks to a LAN instrument through VXI-11 core channel calls over ONC RPC. open() finds the port,
 * connects and creates a link, whose id every later call carries and the destructor gives back.
 * Each operation packs its arguments in protocol order, sends them through m_oRpc and unpacks the
 * reply. Two kinds of failure are checked in turn: first the status of the call itself, then the
 * device's own error word, which mapError() translates. write() and read() may need several calls
 * and spend one common deadline on them.
 */
#include "CTvVisaVxi11Transport.h"

#include <algorithm>
#include <unistd.h>

namespace {
const uint32_t kCoreProg = 0x0607AF;
const uint32_t kCoreVers = 1;
enum EProc : uint32_t
{
    CreateLink = 10,
    DeviceWrite = 11,
    DeviceRead = 12,
    DeviceReadStb = 13,
    DeviceClear = 15,
    DestroyLink = 23
};
const uint32_t kFlagEnd = 0x08;
const uint32_t kFlagTermChrSet = 0x80;
// The reason word is a set of bits, so one reply can carry several of these.
const uint32_t kReasonReqCnt = 0x01;
const uint32_t kReasonChr = 0x02;
const uint32_t kReasonEnd = 0x04;
// The device times out first and says so; we wait this much longer for its answer.
const ViUInt32 kReplyMarginMs = 25;

// 2000 ms becomes 2025 ms. Values within the margin of VI_TMO_INFINITE become infinite, since the
// addition would otherwise wrap round to a very short wait.
CTvVisaDeadline rpcDeadline(ViUInt32 tmoMs)
{
    return CTvVisaDeadline(tmoMs >= VI_TMO_INFINITE - kReplyMarginMs ? VI_TMO_INFINITE
                                                                     : tmoMs + kReplyMarginMs);
}
} // namespace

CTvVisaVxi11Transport::~CTvVisaVxi11Transport()
{
    // Without a link there is nothing to give back. The wait is capped at 500 ms and the result
    // ignored, so a silent device delays destruction only briefly.
    if (m_bLinked && m_oRpc.isOpen()) {
        CTvVisaXdrOut args;
        args.putU32(m_uiLink);
        CTvVisaXdrIn res;
        m_oRpc.call(kCoreProg, kCoreVers, DestroyLink, args, &res, CTvVisaDeadline(500));
    }
}

ViStatus CTvVisaVxi11Transport::mapError(uint32_t vxiError)
{
    switch (vxiError) {
    // Zero maps to success, which lets clear() return the mapped error word directly.
    case 0:
        return VI_SUCCESS;
    case 3:  // device not accessible
    case 21: // invalid address
        return VI_ERROR_RSRC_NFOUND;
    case 4:
        return VI_ERROR_CONN_LOST; // invalid link: the device dropped us
    case 8:
        return VI_ERROR_NSUP_OPER;
    case 9:
        return VI_ERROR_ALLOC;
    case 11:
        return VI_ERROR_RSRC_LOCKED;
    case 15:
        return VI_ERROR_TMO;
    case 23:
        return VI_ERROR_ABORT;
    default:
        return VI_ERROR_IO;
    }
}

ViStatus CTvVisaVxi11Transport::open(const std::string& host, const std::string& device,
                                     unsigned short corePort, unsigned short pmPort, ViUInt32 connectTmoMs)
{
    unsigned short port = corePort;
    // A given core port skips the port mapper; pmPort is used only for the lookup.
    if (port == 0) {
        const ViStatus st =
            CTvVisaRpcClient::lookupPort(host, pmPort, kCoreProg, kCoreVers, connectTmoMs, &port);
        if (st != VI_SUCCESS)
            return st;
    }
    ViStatus st = m_oRpc.connectTo(host, port, connectTmoMs);
    if (st != VI_SUCCESS)
        return st;
    CTvVisaXdrOut args;
    args.putU32(static_cast<uint32_t>(getpid()));
    args.putU32(0); // lockDevice
    args.putU32(0); // lock_timeout
    args.putString(device);
    CTvVisaXdrIn res;
    st = m_oRpc.call(kCoreProg, kCoreVers, CreateLink, args, &res, CTvVisaDeadline(connectTmoMs));
    // A connection dropped before a link exists means that no usable resource was reached, so it
    // is reported as not found.
    if (st != VI_SUCCESS)
        return st == VI_ERROR_CONN_LOST ? VI_ERROR_RSRC_NFOUND : st;
    uint32_t err = 0, lid = 0, abortPort = 0, maxRecv = 0;
    // The four words must be read in this order, as each read moves on through the reply;
    // abortPort is read only to get to maxRecv.
    if (!res.getU32(&err) || !res.getU32(&lid) || !res.getU32(&abortPort) || !res.getU32(&maxRecv))
        return VI_ERROR_IO;
    // Error 9 means busy here, while mapError() reports it as an allocation failure for calls on
    // an existing link.
    if (err != 0)
        return err == 11 ? VI_ERROR_RSRC_LOCKED : err == 9 ? VI_ERROR_RSRC_BUSY : VI_ERROR_RSRC_NFOUND;
    m_uiLink = lid;
    m_bLinked = true;
    // The floor matters for a device that reports 0: write() would then cut chunks of no bytes and
    // make no headway.
    m_uiMaxRecv = std::max<uint32_t>(maxRecv, 1024);
    return VI_SUCCESS;
}

ViStatus CTvVisaVxi11Transport::write(const ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt,
                                      const STvVisaIoSetts& setts)
{
    *retCnt = 0;
    const CTvVisaDeadline deadline = rpcDeadline(setts.uiTmoMs);
    ViUInt32 done = 0;
    // The body runs at least once, so a write of 0 bytes still sends one call, with the end flag
    // if enabled.
    do {
        const uint32_t chunk = std::min<uint32_t>(cnt - done, m_uiMaxRecv);
        // With cnt 2500 and a limit of 1024 the chunks are 1024, 1024 and 452, and only the last
        // may carry the end flag; an earlier one would split the message.
        const bool last = done + chunk == cnt;
        CTvVisaXdrOut args;
        args.putU32(m_uiLink);
        args.putU32(setts.uiTmoMs);
        args.putU32(0); // lock_timeout
        args.putU32(last && setts.bSendEndEn ? kFlagEnd : 0);
        args.putOpaque(buf + done, chunk);
        CTvVisaXdrIn res;
        const ViStatus st = m_oRpc.call(kCoreProg, kCoreVers, DeviceWrite, args, &res, deadline);
        if (st != VI_SUCCESS)
            return st;
        uint32_t err = 0, size = 0;
        if (!res.getU32(&err) || !res.getU32(&size))
            return VI_ERROR_IO;
        // The device may take less than it was sent, and the rest goes out with the next chunk. A
        // claim of more is cut to chunk, as done beyond cnt would make cnt - done wrap.
        done += std::min(size, chunk);
        *retCnt = done;
        if (err != 0)
            return mapError(err);
        if (size == 0 && chunk > 0)
            return VI_ERROR_IO; // no progress: do not loop forever
        if (done < cnt && deadline.expired())
            return VI_ERROR_TMO; // a device taking a few bytes per call
    } while (done < cnt);
    return VI_SUCCESS;
}

ViStatus CTvVisaVxi11Transport::read(ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt, const STvVisaIoSetts& setts)
{
    *retCnt = 0;
    // Set once before the loop, so a reply in many pieces does not extend the time allowed.
    const CTvVisaDeadline deadline = rpcDeadline(setts.uiTmoMs);
    ViUInt32 n = 0;
    while (n < cnt) {
        const uint32_t want = cnt - n;
        CTvVisaXdrOut args;
        args.putU32(m_uiLink);
        args.putU32(want);
        args.putU32(setts.uiTmoMs);
        args.putU32(0); // lock_timeout
        args.putU32(setts.bTermCharEn ? kFlagTermChrSet : 0);
        args.putU32(setts.ucTermChar);
        CTvVisaXdrIn res;
        const ViStatus st = m_oRpc.call(kCoreProg, kCoreVers, DeviceRead, args, &res, deadline);
        if (st != VI_SUCCESS) {
            *retCnt = n;
            return st;
        }
        uint32_t err = 0, reason = 0, len = 0;
        const uint8_t* data = nullptr;
        if (!res.getU32(&err) || !res.getU32(&reason) || !res.getOpaque(&data, &len)) {
            *retCnt = n;
            return VI_ERROR_IO;
        }
        // A reply longer than requested is cut to the room left in buf.
        len = std::min(len, want);
        std::copy(data, data + len, buf + n);
        n += len;
        *retCnt = n;
        // Checked after the copy, so bytes that arrive along with an error, such as a time-out,
        // are still delivered and counted.
        if (err != 0)
            return mapError(err);
        // The end of the message outranks the other reasons. If no reason ends the read, the loop
        // asks for the rest: after 40 of 100 bytes, the next call requests 60.
        if (reason & kReasonEnd)
            return VI_SUCCESS;
        if ((reason & kReasonChr) && setts.bTermCharEn)
            return VI_SUCCESS_TERM_CHAR;
        if (n >= cnt)
            return VI_SUCCESS_MAX_CNT;
        if (deadline.expired())
            return VI_ERROR_TMO; // a device giving a few bytes per call, or none
    }
    // Reached only when cnt is 0, since the loop otherwise returns from within.
    return VI_SUCCESS_MAX_CNT;
}

ViStatus CTvVisaVxi11Transport::genericCall(uint32_t proc, const STvVisaIoSetts& setts, CTvVisaXdrIn* res)
{
    // Here the I/O time-out comes last, unlike in write() and read(). Only the status of the call
    // is returned; the callers must still take the device's error word from res.
    CTvVisaXdrOut args;
    args.putU32(m_uiLink);
    args.putU32(0); // flags
    args.putU32(0); // lock_timeout
    args.putU32(setts.uiTmoMs);
    return m_oRpc.call(kCoreProg, kCoreVers, proc, args, res, rpcDeadline(setts.uiTmoMs));
}

ViStatus CTvVisaVxi11Transport::readStb(ViUInt16* stb, const STvVisaIoSetts& setts)
{
    CTvVisaXdrIn res;
    const ViStatus st = genericCall(DeviceReadStb, setts, &res);
    if (st != VI_SUCCESS)
        return st;
    uint32_t err = 0, value = 0;
    if (!res.getU32(&err) || !res.getU32(&value))
        return VI_ERROR_IO;
    if (err != 0)
        return mapError(err);
    *stb = static_cast<ViUInt16>(value & 0xFF);
    return VI_SUCCESS;
}

ViStatus CTvVisaVxi11Transport::clear(const STvVisaIoSetts& setts)
{
    CTvVisaXdrIn res;
    const ViStatus st = genericCall(DeviceClear, setts, &res);
    if (st != VI_SUCCESS)
        return st;
    uint32_t err = 0;
    if (!res.getU32(&err))
        return VI_ERROR_IO;
    return mapError(err);
}
