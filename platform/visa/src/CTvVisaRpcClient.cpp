/*
 * Makes remote procedure calls over a TCP stream and finds service ports through the portmapper.
 * call() encodes header and arguments, puts a record mark in front, sends them and reads records
 * until one carries its transaction id. readRecord() joins fragments, drawing on readExact(),
 * whose receive buffer lives on between calls; decodeReply() checks the reply header and hands
 * over a reader standing at the results. lookupPort() asks over TCP and turns to UDP, with the
 * same encoder and decoder, when connecting gives VI_ERROR_RSRC_NFOUND. connectTo() comes before
 * call(), as it seeds the transaction id and empties the buffer.
 */
#include "CTvVisaRpcClient.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const uint32_t kMaxRecord = 64u * 1024u * 1024u; // refuse absurd record lengths from a peer
}

// XDR puts the most significant byte first: 0x01020304 goes out as 01 02 03 04.
void CTvVisaXdrOut::putU32(uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    m_vec.insert(m_vec.end(), b, b + 4);
}

void CTvVisaXdrOut::putOpaque(const void* data, size_t len)
{
    putU32(static_cast<uint32_t>(len));
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_vec.insert(m_vec.end(), p, p + len);
    // The length word does not count the padding. Five bytes get three zeros; for four, the outer
    // mask turns a padding of 4 into 0.
    m_vec.resize(m_vec.size() + ((4 - (len & 3)) & 3), 0);
}

bool CTvVisaXdrIn::getU32(uint32_t* v)
{
    // The subtraction is unsigned and would wrap for a position past the end; the second test
    // catches that case.
    if (m_vec.size() - m_uPos < 4 || m_uPos > m_vec.size())
        return false;
    const uint8_t* p = m_vec.data() + m_uPos;
    *v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    m_uPos += 4;
    return true;
}

bool CTvVisaXdrIn::getOpaque(const uint8_t** data, uint32_t* len)
{
    uint32_t n = 0;
    // The announced length is compared with the bytes left, not added to the position, so a huge
    // value cannot overflow the sum.
    if (!getU32(&n) || n > m_vec.size() - m_uPos)
        return false;
    *data = m_vec.data() + m_uPos;
    *len = n;
    m_uPos += n;
    m_uPos += (4 - (n & 3)) & 3;
    // A last item may arrive without its padding; the position is held at the end so that later
    // size checks do not wrap.
    if (m_uPos > m_vec.size())
        m_uPos = m_vec.size();
    return true;
}

ViStatus CTvVisaRpcClient::connectTo(const std::string& host, unsigned short port, ViUInt32 tmoMs)
{
    m_uiXid = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Bytes left over from an earlier connection would otherwise be read as the start of the first
    // reply.
    m_uRxPos = m_uRxEnd = 0;
    return m_oStream.connectTo(host, port, tmoMs);
}

// Serves bytes from m_vecRx and refills it when it runs dry. One receive may bring more than was
// asked for; the surplus stays between m_uRxPos and m_uRxEnd for the next read.
ViStatus CTvVisaRpcClient::readExact(uint8_t* dst, size_t len, const CTvVisaDeadline& deadline)
{
    while (len > 0) {
        if (m_uRxPos < m_uRxEnd) {
            const size_t n = std::min(len, m_uRxEnd - m_uRxPos);
            memcpy(dst, m_vecRx.data() + m_uRxPos, n);
            m_uRxPos += n;
            dst += n;
            len -= n;
            continue;
        }
        // A peer that trickles bytes never lets a receive wait: the clock is checked here.
        if (deadline.expired())
            return VI_ERROR_TMO;
        // The buffer is drained at this point, so refilling it from index 0 overwrites nothing
        // unread.
        m_uRxPos = m_uRxEnd = 0;
        if (m_vecRx.size() < 65536)
            m_vecRx.resize(65536);
        size_t got = 0;
        const ViStatus st = m_oStream.recvSome(m_vecRx.data(), m_vecRx.size(), &got, deadline);
        if (st != VI_SUCCESS)
            return st;
        m_uRxEnd = got;
    }
    return VI_SUCCESS;
}

ViStatus CTvVisaRpcClient::readRecord(std::vector<uint8_t>* record, const CTvVisaDeadline& deadline)
{
    record->clear();
    for (;;) {
        uint8_t hdr[4];
        ViStatus st = readExact(hdr, 4, deadline);
        if (st != VI_SUCCESS)
            return st;
        const uint32_t mark =
            (uint32_t(hdr[0]) << 24) | (uint32_t(hdr[1]) << 16) | (uint32_t(hdr[2]) << 8) | hdr[3];
        // The low 31 bits are the fragment length and the top bit marks the last fragment:
        // 0x80000028 is a final fragment of 40 bytes.
        size_t len = mark & 0x7FFFFFFFu;
        // The limit applies to the joined record, so many small fragments cannot add up past it.
        if (record->size() + len > kMaxRecord)
            return VI_ERROR_IO;
        // The record grows with the bytes that arrive, not with what the peer announces.
        while (len > 0) {
            // A fragment of 150000 bytes is read as 65536, 65536 and 18928.
            const size_t old = record->size();
            const size_t piece = std::min<size_t>(len, 65536);
            record->resize(old + piece);
            st = readExact(record->data() + old, piece, deadline);
            if (st != VI_SUCCESS)
                return st;
            len -= piece;
        }
        if (mark & 0x80000000u)
            return VI_SUCCESS;
        // Endless empty fragments must not hold the call past its time-out.
        if (deadline.expired())
            return VI_ERROR_TMO;
    }
}

// Gives a header of ten words, 40 bytes, followed by the arguments as already encoded. The record
// mark is left to call(), because a UDP datagram carries the message without one.
std::vector<uint8_t> CTvVisaRpcClient::encodeCall(uint32_t xid, uint32_t prog, uint32_t vers, uint32_t proc,
                                                  const CTvVisaXdrOut& args)
{
    CTvVisaXdrOut msg;
    msg.putU32(xid);
    msg.putU32(0); // CALL
    msg.putU32(2); // RPC version
    msg.putU32(prog);
    msg.putU32(vers);
    msg.putU32(proc);
    // An AUTH_NONE entry is two words: flavour 0 and a body length of 0.
    msg.putU32(0); // credential AUTH_NONE
    msg.putU32(0);
    msg.putU32(0); // verifier AUTH_NONE
    msg.putU32(0);
    std::vector<uint8_t> out = msg.bytes();
    out.insert(out.end(), args.bytes().begin(), args.bytes().end());
    return out;
}

// 1: the reply of another call (skip it); 0 with *results set; <0 a VISA error.
int CTvVisaRpcClient::decodeReply(std::vector<uint8_t> record, uint32_t xid, CTvVisaXdrIn* results,
                                  ViStatus* status)
{
    // The record moves into the reader and later into *results, so pointers from getOpaque() hold
    // as long as the caller keeps *results.
    CTvVisaXdrIn in(std::move(record), 0);
    uint32_t rxid = 0, type = 0, replyStat = 0;
    *status = VI_ERROR_IO;
    if (!in.getU32(&rxid) || !in.getU32(&type))
        return -1;
    // Type 1 is a reply. *status still says VI_ERROR_IO on this path, so callers must test for 1
    // before they use it.
    if (rxid != xid || type != 1)
        return 1;
    if (!in.getU32(&replyStat) || replyStat != 0)
        return -1;
    uint32_t flavor = 0, acceptStat = 0;
    const uint8_t* verf = nullptr;
    uint32_t verfLen = 0;
    // The verifier is read just to step over it to the accept status.
    if (!in.getU32(&flavor) || !in.getOpaque(&verf, &verfLen) || !in.getU32(&acceptStat))
        return -1;
    // 1, 2 and 3 mean that the peer lacks the program, the version or the procedure, reported as
    // an unsupported operation; other failures, such as undecodable arguments, become an I/O
    // error.
    if (acceptStat != 0) {
        *status = (acceptStat == 1 || acceptStat == 2 || acceptStat == 3) ? VI_ERROR_NSUP_OPER : VI_ERROR_IO;
        return -1;
    }
    *results = std::move(in);
    *status = VI_SUCCESS;
    return 0;
}

ViStatus CTvVisaRpcClient::call(uint32_t prog, uint32_t vers, uint32_t proc, const CTvVisaXdrOut& args,
                                CTvVisaXdrIn* results, const CTvVisaDeadline& deadline)
{
    // A fresh id for each call is what tells a late reply from the one awaited.
    const uint32_t xid = ++m_uiXid;
    const std::vector<uint8_t> body = encodeCall(xid, prog, vers, proc, args);
    std::vector<uint8_t> out(4);
    // The message goes out as one final fragment; 40 header bytes and two argument words, 48
    // bytes, give the mark 0x80000030.
    const uint32_t mark = 0x80000000u | static_cast<uint32_t>(body.size());
    out[0] = uint8_t(mark >> 24);
    out[1] = uint8_t(mark >> 16);
    out[2] = uint8_t(mark >> 8);
    out[3] = uint8_t(mark);
    out.insert(out.end(), body.begin(), body.end());
    ViStatus st = m_oStream.sendAll(out.data(), out.size(), deadline);
    if (st != VI_SUCCESS)
        return st;
    for (;;) {
        std::vector<uint8_t> record;
        st = readRecord(&record, deadline);
        if (st != VI_SUCCESS)
            return st;
        if (decodeReply(std::move(record), xid, results, &st) != 1)
            return st;
        // A late reply of an abandoned call: skipped, but a peer answering
        // only with other ids must not hold the call past its time-out.
        if (deadline.expired())
            return VI_ERROR_TMO;
    }
}

namespace {

CTvVisaXdrOut getPortArgs(uint32_t prog, uint32_t vers)
{
    CTvVisaXdrOut args;
    args.putU32(prog);
    args.putU32(vers);
    args.putU32(6); // IPPROTO_TCP: the port of the service over TCP
    args.putU32(0);
    return args;
}

// The portmapper answers 0 for a program it does not know. *port is written on success alone.
ViStatus portFromResult(CTvVisaXdrIn* res, unsigned short* port)
{
    uint32_t p = 0;
    if (!res->getU32(&p) || p == 0 || p > 65535)
        return VI_ERROR_RSRC_NFOUND;
    *port = static_cast<unsigned short>(p);
    return VI_SUCCESS;
}

} // namespace

ViStatus CTvVisaRpcClient::lookupPortUdp(const std::string& host, unsigned short pmPort, uint32_t prog,
                                         uint32_t vers, ViUInt32 tmoMs, unsigned short* port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* ai = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(pmPort).c_str(), &hints, &ai) != 0 || !ai)
        return VI_ERROR_RSRC_NFOUND;
    const int fd = socket(ai->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Connecting a UDP socket limits recv to datagrams from this peer and lets an ICMP refusal
    // show up as an error on the socket.
    const bool connected = fd >= 0 && ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0;
    freeaddrinfo(ai);
    if (!connected) {
        if (fd >= 0)
            ::close(fd);
        return VI_ERROR_RSRC_NFOUND;
    }
    const uint32_t xid = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Program 100000, version 2, procedure 3 is the portmapper's GETPORT. Resends reuse this
    // message and id, so an answer to whichever copy will do.
    const std::vector<uint8_t> msg = encodeCall(xid, 100000, 2, 3, getPortArgs(prog, vers));
    const CTvVisaDeadline deadline(tmoMs);
    // VI_ERROR_TMO doubles as "no answer yet": both loops run while it stands, and it is the
    // result if the deadline passes.
    ViStatus st = VI_ERROR_TMO;
    // Datagrams get lost: send again every 250 ms until an answer or the deadline.
    while (st == VI_ERROR_TMO && !deadline.expired()) {
        if (::send(fd, msg.data(), msg.size(), MSG_NOSIGNAL) < 0) {
            st = VI_ERROR_RSRC_NFOUND;
            break;
        }
        const auto resend = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        while (st == VI_ERROR_TMO && std::chrono::steady_clock::now() < resend && !deadline.expired()) {
            const int left = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(resend - std::chrono::steady_clock::now())
                    .count());
            // A negative value sets no limit, so the wait lasts until the resend; otherwise the
            // shorter wins, 80 ms if the resend is 200 ms away and the deadline 80.
            const int dl = deadline.pollMs();
            pollfd pf{fd, POLLIN, 0};
            if (poll(&pf, 1, dl < 0 ? left : std::min(left, dl)) <= 0)
                continue;
            // A successful GETPORT reply with an empty verifier takes seven words, 28 bytes.
            std::vector<uint8_t> reply(1024);
            const ssize_t n = ::recv(fd, reply.data(), reply.size(), 0);
            if (n < 0) {
                st = VI_ERROR_RSRC_NFOUND; // ICMP port unreachable: nobody there either
                break;
            }
            reply.resize(static_cast<size_t>(n));
            CTvVisaXdrIn res;
            ViStatus rst = VI_SUCCESS;
            if (decodeReply(std::move(reply), xid, &res, &rst) == 1)
                continue;
            // A decoded answer ends both loops, even one saying that the program is not
            // registered.
            st = rst == VI_SUCCESS ? portFromResult(&res, port) : rst;
        }
    }
    ::close(fd);
    return st;
}

ViStatus CTvVisaRpcClient::lookupPort(const std::string& host, unsigned short pmPort, uint32_t prog,
                                      uint32_t vers, ViUInt32 tmoMs, unsigned short* port)
{
    CTvVisaRpcClient pm;
    ViStatus st = pm.connectTo(host, pmPort, tmoMs);
    if (st == VI_ERROR_RSRC_NFOUND) // refused: some instruments serve the portmapper over UDP only
        return lookupPortUdp(host, pmPort, prog, vers, tmoMs, port);
    if (st != VI_SUCCESS)
        return st;
    CTvVisaXdrIn res;
    // The deadline starts here, so time spent connecting is not taken off the call's share.
    st = pm.call(100000, 2, 3, getPortArgs(prog, vers), &res, CTvVisaDeadline(tmoMs));
    // A peer that drops the connection during the query counts as having no such service.
    if (st != VI_SUCCESS)
        return st == VI_ERROR_CONN_LOST ? VI_ERROR_RSRC_NFOUND : st;
    return portFromResult(&res, port);
}
