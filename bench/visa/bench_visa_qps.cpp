// Queries per second through libvisa32 over SOCKET and VXI-11 against loopback
// echo instruments, each beside the same loop written directly on a TCP socket
// (the floor). Prints the ratio floor/VISA; the goal is at most 1.05 for
// SOCKET and 1.3 for VXI-11.
#include "TvVisaTestServers.h"
#include "visa.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const char kQuery[] = "MEAS:POW?\n";

// Echo instrument for SOCKET: buffered, answers every line with itself.
void echoLines(int fd)
{
    std::string pending;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            if (!TvVisaTest::sendAll(fd, pending.substr(0, nl + 1)))
                return;
            pending.erase(0, nl + 1);
        }
    }
}

int connectLoopback(unsigned short port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

double rawSocketQps(unsigned short port, int count)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return 0;
    char buf[256];
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        TvVisaTest::sendAll(fd, kQuery);
        size_t got = 0;
        while (got == 0 || buf[got - 1] != '\n') {
            const ssize_t n = ::recv(fd, buf + got, sizeof buf - got, 0);
            if (n <= 0) {
                close(fd);
                return 0;
            }
            got += static_cast<size_t>(n);
        }
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    close(fd);
    return count / s;
}

// --- The VXI-11 floor: the same RPC records, hand-encoded, on a plain socket,
// each reply taken with one buffered receive.
void put32(std::string* s, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    s->append(b, 4);
}
uint32_t get32(const char* p)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
}
std::string rpcCall(uint32_t xid, uint32_t proc, const std::string& args)
{
    std::string m;
    for (uint32_t w : {xid, 0u, 2u, 0x0607AFu, 1u, proc, 0u, 0u, 0u, 0u})
        put32(&m, w);
    m += args;
    std::string out;
    put32(&out, 0x80000000u | static_cast<uint32_t>(m.size()));
    return out + m;
}
// RPC replies read as libvisa32 reads them: into a buffer, one receive for a
// whole short reply (its record mark and body together), so that the floor
// makes no more system calls than the library it is the floor of.
class CRpcReplies
{
public:
    explicit CRpcReplies(int fd) : m_fd(fd) {}
    bool next(std::string* body)
    {
        for (;;) {
            if (m_pending.size() >= 4) {
                const size_t len = get32(m_pending.data()) & 0x7FFFFFFF;
                if (m_pending.size() >= 4 + len) {
                    body->assign(m_pending, 4, len);
                    m_pending.erase(0, 4 + len);
                    return true;
                }
            }
            char buf[4096];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            m_pending.append(buf, static_cast<size_t>(n));
        }
    }

private:
    int m_fd;
    std::string m_pending;
};

double rawVxi11Qps(unsigned short port, int count)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return 0;
    CRpcReplies replies(fd);
    std::string args, body;
    put32(&args, 1);
    put32(&args, 0);
    put32(&args, 0);
    put32(&args, 5);
    args.append("inst0\0\0\0", 8);
    TvVisaTest::sendAll(fd, rpcCall(1, 10, args));
    if (!replies.next(&body) || body.size() < 28) {
        close(fd);
        return 0;
    }
    const uint32_t lid = get32(&body[28]);
    uint32_t xid = 2;
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::string w;
        for (uint32_t v : {lid, 2000u, 0u, 8u, uint32_t(sizeof kQuery - 1)})
            put32(&w, v);
        w.append(kQuery, sizeof kQuery - 1);
        w.append((4 - ((sizeof kQuery - 1) & 3)) & 3, '\0');
        TvVisaTest::sendAll(fd, rpcCall(xid++, 11, w));
        if (!replies.next(&body))
            break;
        std::string r;
        for (uint32_t v : {lid, 256u, 2000u, 0u, 0u, 0u})
            put32(&r, v);
        TvVisaTest::sendAll(fd, rpcCall(xid++, 12, r));
        if (!replies.next(&body))
            break;
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    close(fd);
    return count / s;
}

double visaQps(const char* rsrc, int count, bool termEn)
{
    ViSession rm = 0, vi = 0;
    if (viOpenDefaultRM(&rm) != VI_SUCCESS || viOpen(rm, rsrc, VI_NULL, 2000, &vi) != VI_SUCCESS) {
        viClose(rm);
        return 0;
    }
    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, termEn ? VI_TRUE : VI_FALSE);
    char buf[256];
    ViUInt32 n = 0;
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (viWrite(vi, reinterpret_cast<ViConstBuf>(kQuery), sizeof kQuery - 1, &n) < 0 ||
            viRead(vi, reinterpret_cast<ViPBuf>(buf), sizeof buf, &n) < 0) {
            viClose(rm);
            return 0;
        }
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    viClose(rm);
    return count / s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* what, double floorQps, double visaQps, double ratio, double goal)
{
    printf("%-8s floor %10.0f q/s   libvisa32 %10.0f q/s   ratio %.3fx  (%s %.2fx)\n", what, floorQps, visaQps,
           ratio, (ratio > 0 && ratio <= goal) ? "within" : "OVER", goal);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? atoi(argv[1]) : 20000;
    char conf[] = "/tmp/vt_bench_visa_XXXXXX";
    const int cfd = mkstemp(conf);
    TvVisaTest::CTvTestTcpServer sock(echoLines);
    TvVisaTest::CTvTestVxi11Server vxi([](const std::string& m) { return m; });
    const std::string text = "[host 127.0.0.1]\nvxi11_port = " + std::to_string(vxi.corePort()) + "\n";
    if (cfd < 0 || write(cfd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return 1;
    close(cfd);
    setenv("VANTREL_VISA_CONF", conf, 1);
    const std::string sockRsrc = "TCPIP0::127.0.0.1::" + std::to_string(sock.port()) + "::SOCKET";

    // Warm up, then alternate floor and VISA in short rounds so that load from
    // elsewhere on the machine hits both alike; many short rounds, because a
    // virtual machine's neighbours change its pace within a second. Reported:
    // the median of each side's rounds and the median of the per-round ratios.
    const char* vxiRsrc = "TCPIP0::127.0.0.1::inst0::INSTR";
    rawSocketQps(sock.port(), count / 10);
    visaQps(sockRsrc.c_str(), count / 10, true);
    const int kRounds = 41;
    std::vector<double> sf, sv, sr, vf, vv, vr;
    for (int r = 0; r < kRounds; ++r) {
        sf.push_back(rawSocketQps(sock.port(), count / kRounds));
        sv.push_back(visaQps(sockRsrc.c_str(), count / kRounds, true));
        sr.push_back(sv.back() > 0 ? sf.back() / sv.back() : 99);
        vf.push_back(rawVxi11Qps(vxi.corePort(), count / kRounds));
        vv.push_back(visaQps(vxiRsrc, count / kRounds, false));
        vr.push_back(vv.back() > 0 ? vf.back() / vv.back() : 99);
    }
    printf("%d queries of \"MEAS:POW?\" per side over 127.0.0.1, median of %d rounds\n", count, kRounds);
    report("SOCKET", median(sf), median(sv), median(sr), 1.05);
    report("VXI-11", median(vf), median(vv), median(vr), 1.3);
    unlink(conf);
    return (median(sv) > 0 && median(vv) > 0) ? 0 : 1;
}
