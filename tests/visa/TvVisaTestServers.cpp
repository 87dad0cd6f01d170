/*
 * Runs loopback servers on background threads for the VISA tests. A general TCP server gives each
 * connection its own worker, and the VXI-11 instrument combines two of these, one for port lookup
 * and one for the core channel. A request passes through readRecord and parseCall to a switch on
 * the procedure number, and sendReply frames the answer. Written data gathers in an inbox until
 * the end flag arrives, then the responder's answer joins an outbox that reads drain. Both buffers
 * belong to the server, so its links share them under one mutex.
 */
#include "TvVisaTestServers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TvVisaTest {

// Loops because send may accept only part of the data. MSG_NOSIGNAL turns a closed peer into a
// false result instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const std::string& data)
{
    size_t off = 0;
    while (off < data.size()) {
        const ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

// The pauses between chunks make it likely that the receiver sees partial reads. The chunk must be
// above zero, or the offset would never advance.
bool sendSplit(int fd, const std::string& data, size_t chunk, int pauseMs)
{
    for (size_t off = 0; off < data.size(); off += chunk) {
        if (!sendAll(fd, data.substr(off, chunk)))
            return false;
        if (off + chunk < data.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return true;
}

// The timeout applies to each wait, not to the whole read, so slow but steady data can take
// longer. On false, part of the buffer may already be filled.
bool readExact(int fd, void* buf, size_t len, int timeoutMs)
{
    char* p = static_cast<char*>(buf);
    while (len > 0) {
        pollfd pf{fd, POLLIN, 0};
        if (poll(&pf, 1, timeoutMs) <= 0)
            return false;
        const ssize_t n = ::recv(fd, p, len, 0);
        if (n <= 0)
            return false;
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

bool readLine(int fd, std::string* line, int timeoutMs)
{
    line->clear();
    char c;
    // Reading one byte at a time leaves whatever follows the newline in the socket for the next
    // reader.
    while (readExact(fd, &c, 1, timeoutMs)) {
        if (c == '\n')
            return true;
        line->push_back(c);
    }
    return false;
}

CTvTestTcpServer::CTvTestTcpServer(THandler handler, const std::string& addr)
    : m_fnHandler(std::move(handler))
{
    m_iListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(m_iListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, addr.c_str(), &sa.sin_addr);
    // Port 0 lets the kernel pick a free port, which getsockname reads back after the bind, so
    // parallel tests do not collide.
    sa.sin_port = 0;
    bind(m_iListenFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(m_iListenFd, 16);
    socklen_t len = sizeof sa;
    getsockname(m_iListenFd, reinterpret_cast<sockaddr*>(&sa), &len);
    m_usPort = ntohs(sa.sin_port);
    m_oAcceptThread = std::thread([this] { acceptLoop(); });
}

CTvTestTcpServer::~CTvTestTcpServer()
{
    // The order matters: joining the accept thread first means no new worker can appear, shutdown
    // then wakes workers blocked in recv, and descriptors are closed only after the joins so their
    // numbers cannot be reused under a running handler.
    m_bStop = true;
    m_oAcceptThread.join();
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        for (int fd : m_vecFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : m_vecWorkers)
        t.join();
    for (int fd : m_vecFds)
        ::close(fd);
    ::close(m_iListenFd);
}

void CTvTestTcpServer::acceptLoop()
{
    while (!m_bStop) {
        pollfd pf{m_iListenFd, POLLIN, 0};
        // The 50 ms limit lets the loop notice m_bStop even when nobody connects.
        if (poll(&pf, 1, 50) <= 0)
            continue;
        const int fd = accept4(m_iListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int one = 1;
        // Without TCP_NODELAY the kernel could merge small sends, undoing the segments that
        // sendSplit makes.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ++m_iConnections;
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_vecFds.push_back(fd);
        m_vecWorkers.emplace_back([this, fd] {
            m_fnHandler(fd);
            ::shutdown(fd, SHUT_RDWR); // the peer sees the close now; the fd goes with the server
        });
    }
}

namespace {

struct SRpcCall
{
    uint32_t uiXid = 0, uiProg = 0, uiVers = 0, uiProc = 0;
    std::vector<uint32_t> vecArgs; // the body as 32-bit words (opaque data decoded separately)
    std::string strBody;
};

uint32_t be32(const char* p)
{
    // Going through unsigned char stops bytes of 0x80 and above from being sign-extended.
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
}

void put32(std::string* s, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    s->append(b, 4);
}

void putOpaque(std::string* s, const std::string& data)
{
    put32(s, static_cast<uint32_t>(data.size()));
    s->append(data);
    // Pads to a multiple of four; the length word counts only the data. Five bytes get (4 - 1) & 3
    // = 3 zeros, eight get none.
    s->append((4 - (data.size() & 3)) & 3, '\0');
}

bool readRecord(int fd, std::string* rec)
{
    rec->clear();
    for (;;) {
        char hdr[4];
        if (!readExact(fd, hdr, 4, 30000))
            return false;
        // The top bit marks the last fragment and the other 31 bits give its length, so 0x80000028
        // is a final fragment of 40 bytes.
        const uint32_t mark = be32(hdr);
        std::string frag(mark & 0x7FFFFFFF, '\0');
        if (!frag.empty() && !readExact(fd, &frag[0], frag.size(), 30000))
            return false;
        rec->append(frag);
        if (mark & 0x80000000u)
            return true;
    }
}

// Parses the call header; the body (procedure arguments) stays in strBody.
bool parseCall(const std::string& rec, SRpcCall* call)
{
    // The smallest call has six header words, 24 bytes, plus two empty authentication fields of 8
    // bytes each.
    if (rec.size() < 40)
        return false;
    call->uiXid = be32(&rec[0]);
    call->uiProg = be32(&rec[12]);
    call->uiVers = be32(&rec[16]);
    call->uiProc = be32(&rec[20]);
    size_t pos = 24;
    for (int i = 0; i < 2; ++i) { // credential and verifier
        const uint32_t len = be32(&rec[pos + 4]);
        // Skips flavour, length and padded body: a length of 5 rounds up to 8 and advances 16
        // bytes.
        pos += 8 + ((len + 3) & ~3u);
        if (pos > rec.size())
            return false;
    }
    call->strBody = rec.substr(pos);
    return true;
}

// chunk > 0: the reply goes out in TCP segments of that size; twoFragments:
// the record is split into two record-marking fragments.
bool sendReply(int fd, uint32_t xid, const std::string& results, size_t chunk = 0, bool twoFragments = false)
{
    std::string msg;
    put32(&msg, xid);
    put32(&msg, 1); // REPLY
    put32(&msg, 0); // MSG_ACCEPTED
    put32(&msg, 0); // verifier AUTH_NONE
    put32(&msg, 0);
    put32(&msg, 0); // SUCCESS
    msg += results;
    std::string out;
    if (twoFragments) {
        // The cut ignores field boundaries: 8 bytes of results after the 24-byte header make 32,
        // so the split at 16 falls inside the header.
        const size_t half = msg.size() / 2;
        put32(&out, static_cast<uint32_t>(half));
        out += msg.substr(0, half);
        put32(&out, 0x80000000u | static_cast<uint32_t>(msg.size() - half));
        out += msg.substr(half);
    } else {
        put32(&out, 0x80000000u | static_cast<uint32_t>(msg.size()));
        out += msg;
    }
    return chunk ? sendSplit(fd, out, chunk, 1) : sendAll(fd, out);
}

} // namespace

// A datagram holds one whole message, so unlike the TCP path there is no record mark to read or
// write.
CTvTestUdpPortmapper::CTvTestUdpPortmapper(unsigned short corePort)
{
    m_iFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_iFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(m_iFd, reinterpret_cast<sockaddr*>(&sa), &len);
    m_usPort = ntohs(sa.sin_port);
    m_oThread = std::thread([this, corePort] {
        while (!m_bStop) {
            pollfd pf{m_iFd, POLLIN, 0};
            if (poll(&pf, 1, 50) <= 0)
                continue;
            char buf[1024];
            sockaddr_in from{};
            socklen_t flen = sizeof from;
            const ssize_t n = recvfrom(m_iFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &flen);
            SRpcCall call;
            if (n <= 0 || !parseCall(std::string(buf, static_cast<size_t>(n)), &call) ||
                call.strBody.size() < 16)
                continue;
            ++m_iRequests;
            std::string msg;
            put32(&msg, call.uiXid);
            for (uint32_t w : {1u, 0u, 0u, 0u, 0u})
                put32(&msg, w);
            // Only the program number is compared; 0 tells the caller that the program is not
            // registered.
            put32(&msg, be32(&call.strBody[0]) == 0x0607AF ? corePort : 0);
            sendto(m_iFd, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&from), flen);
        }
    });
}

CTvTestUdpPortmapper::~CTvTestUdpPortmapper()
{
    m_bStop = true;
    m_oThread.join();
    ::close(m_iFd);
}

CTvTestVxi11Server::CTvTestVxi11Server(TResponder responder, uint32_t maxRecvSize)
    : m_fnResponder(std::move(responder)), m_uiMaxRecv(maxRecvSize)
{
    // The core server must exist first because the portmapper's handler calls corePort(); the
    // destructor deletes them in the reverse order for the same reason.
    m_pCore = new CTvTestTcpServer([this](int fd) { serveCore(fd); });
    m_pPortmapper = new CTvTestTcpServer([this](int fd) { servePortmapper(fd); });
}

CTvTestVxi11Server::~CTvTestVxi11Server()
{
    delete m_pPortmapper;
    delete m_pCore;
}

unsigned short CTvTestVxi11Server::corePort() const
{
    return m_pCore->port();
}
unsigned short CTvTestVxi11Server::portmapperPort() const
{
    return m_pPortmapper->port();
}

std::string CTvTestVxi11Server::lastDevice() const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_strLastDevice;
}

std::vector<uint32_t> CTvTestVxi11Server::writeFlags() const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_vecWriteFlags;
}

void CTvTestVxi11Server::servePortmapper(int fd)
{
    std::string rec;
    while (readRecord(fd, &rec)) {
        SRpcCall call;
        if (!parseCall(rec, &call))
            return;
        std::string res;
        // Procedure 3 of program 100000 is the port lookup. Its arguments are four words, program,
        // version, protocol and port, and protocol 6 is TCP.
        if (call.uiProg == 100000 && call.uiProc == 3 && call.strBody.size() >= 16) {
            const uint32_t prog = be32(&call.strBody[0]);
            const uint32_t prot = be32(&call.strBody[8]);
            put32(&res, (prog == 0x0607AF && prot == 6) ? corePort() : 0);
        } else {
            put32(&res, 0);
        }
        if (!sendReply(fd, call.uiXid, res))
            return;
    }
}

void CTvTestVxi11Server::serveCore(int fd)
{
    std::string rec;
    while (readRecord(fd, &rec)) {
        SRpcCall call;
        if (!parseCall(rec, &call) || call.uiProg != 0x0607AF)
            return;
        const std::string& b = call.strBody;
        std::string res;
        switch (call.uiProc) {
        case 10: { // create_link
            const uint32_t len = be32(&b[12]);
            {
                std::lock_guard<std::mutex> lock(m_oMutex);
                m_strLastDevice = b.substr(16, len);
            }
            ++m_iLinks;
            put32(&res, 0);
            // The link id is the running count of links, starting at 1; later calls do not check
            // it.
            put32(&res, static_cast<uint32_t>(m_iLinks));
            put32(&res, 0); // abort port
            put32(&res, m_uiMaxRecv);
            break;
        }
        case 11: { // device_write
            const uint32_t flags = be32(&b[12]);
            const uint32_t len = be32(&b[16]);
            const std::string data = b.substr(20, len);
            std::string reply;
            bool complete = false;
            {
                std::lock_guard<std::mutex> lock(m_oMutex);
                m_vecWriteFlags.push_back(flags);
                m_strInbox += data;
                // Flag 0x08 ends a message: "*ID" without it and then "N?" with it reach the
                // responder once, as "*IDN?".
                if (flags & 0x08) {
                    complete = true;
                    reply = m_strInbox;
                    m_strInbox.clear();
                }
            }
            if (complete) {
                // The responder runs outside the lock, so it may call lastDevice() or writeFlags()
                // without deadlocking.
                const std::string answer = m_fnResponder(reply);
                std::lock_guard<std::mutex> lock(m_oMutex);
                m_strOutbox += answer;
            }
            put32(&res, 0);
            put32(&res, len);
            break;
        }
        case 12: { // device_read
            // Returning without a reply ends the handler, so the client sees the connection close
            // in the middle of a read.
            if (m_bCloseOnRead)
                return;
            const uint32_t request = be32(&b[4]);
            const uint32_t ioTimeout = be32(&b[8]);
            const uint32_t flags = be32(&b[16]);
            const char term = static_cast<char>(be32(&b[20]));
            if (m_iDelayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_iDelayMs));
            std::string out;
            uint32_t reason = 0;
            bool empty;
            {
                std::lock_guard<std::mutex> lock(m_oMutex);
                empty = m_strOutbox.empty();
            }
            if (empty) {
                // Nothing to say: the device times out after io_timeout.
                std::this_thread::sleep_for(std::chrono::milliseconds(ioTimeout));
                put32(&res, 15);
                put32(&res, 0);
                putOpaque(&res, std::string());
                break;
            }
            {
                std::lock_guard<std::mutex> lock(m_oMutex);
                size_t n = std::min<size_t>(request, m_strOutbox.size());
                n = std::min<size_t>(n, m_uiMaxRecv);
                // Flag 0x80 stops at the termination character. With "A\nB\n" waiting and 100
                // bytes requested, the first read returns "A\n" with reason 0x02 and the second
                // "B\n" with 0x06, since the outbox is then empty.
                if (flags & 0x80) {
                    const size_t t = m_strOutbox.find(term);
                    if (t != std::string::npos && t < n) {
                        n = t + 1;
                        reason |= 0x02;
                    }
                }
                out = m_strOutbox.substr(0, n);
                m_strOutbox.erase(0, n);
                if (m_strOutbox.empty())
                    reason |= 0x04;
                // Reasons combine: a request for 4 bytes that drains exactly "1234" reports 0x05,
                // provided the receive limit allows 4.
                if (n == request)
                    reason |= 0x01;
            }
            put32(&res, 0);
            put32(&res, reason);
            putOpaque(&res, out);
            break;
        }
        case 13: // device_readstb
            put32(&res, 0);
            put32(&res, m_ucStb);
            break;
        case 15: { // device_clear
            ++m_iClears;
            std::lock_guard<std::mutex> lock(m_oMutex);
            // Drops unread answers and any half-received message, so the next write starts fresh.
            m_strOutbox.clear();
            m_strInbox.clear();
            put32(&res, 0);
            break;
        }
        case 23: // destroy_link
            ++m_iDestroyed;
            put32(&res, 0);
            break;
        default:
            put32(&res, 8); // operation not supported
            break;
        }
        if (!sendReply(fd, call.uiXid, res, m_uReplyChunk, m_bTwoFragments))
            return;
    }
}

} // namespace TvVisaTest
