// What the kernel's usbtmc driver does and a pseudo-terminal does not, for the
// terminals pmsim serves as USBTMC devices (sim/CPmSimUsbtmcServer), in the
// test executable in place of the C library's functions:
// - ioctl(): the driver's control requests go to pmsim over its control
//   socket (status byte, clear; settings are accepted);
// - read(): a descriptor whose time-out was set that way fails with ETIMEDOUT
//   when nothing arrives within it, as the driver's read does, instead of
//   waiting for ever; close() forgets the time-out.
// Everything else goes on to the C library (through the sanitizer's
// interceptors in sanitizer builds, which come next in the lookup order).
//
// Linked into the executable rather than preloaded: the executable comes first
// in symbol lookup, so libvisa32's calls land here with or without
// AddressSanitizer, whose runtime must be the first preloaded library.

#include "PmSimUsbtmcControl.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <linux/ioctl.h>
#include <linux/usb/tmc.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using IoctlFn = int (*)(int, unsigned long, ...);
using ReadFn = ssize_t (*)(int, void*, size_t);
using CloseFn = int (*)(int);

// Read time-out per descriptor of a simulated device, in milliseconds; 0 for
// every other descriptor, -1 for none (infinite).
const int kMaxFd = 4096;
std::atomic<int> g_aiReadTmoMs[kMaxFd];

void setReadTmo(int fd, int iTmoMs)
{
    if (fd >= 0 && fd < kMaxFd) {
        g_aiReadTmoMs[fd].store(iTmoMs, std::memory_order_relaxed);
        return;
    }
    // A time-out this table cannot hold would leave the device's reads
    // waiting for ever: the test ends here, saying why, instead of hanging.
    if (iTmoMs != 0) {
        std::fprintf(stderr, "TvUsbtmcShim: descriptor %d lies beyond the %d the read time-outs are kept for\n", fd,
                     kMaxFd);
        std::abort();
    }
}

int readTmo(int fd)
{
    return fd >= 0 && fd < kMaxFd ? g_aiReadTmoMs[fd].load(std::memory_order_relaxed) : 0;
}

// The device path behind an open descriptor, empty when unknown.
std::string terminalOf(int fd)
{
    char link[64];
    char path[256];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = '\0';
    return path;
}

// One control request to the device on this terminal. -1 with errno ENODEV
// when no device answers there, as the driver says of a device that is gone.
int control(const std::string& terminal, char request, unsigned char* pValue)
{
    const std::string name = PmSimUsbtmcControl::abstractName(terminal);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof addr.sun_path) {
        errno = ENODEV;
        return -1;
    }
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int s = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    char answer[2] = {PmSimUsbtmcControl::g_cStatusRefused, 0};
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
                    send(s, &request, 1, MSG_NOSIGNAL) == 1 && recv(s, answer, sizeof answer, 0) == 2;
    close(s);
    if (!ok) {
        errno = ENODEV;
        return -1;
    }
    if (answer[0] != PmSimUsbtmcControl::g_cStatusOk) {
        errno = EINVAL;
        return -1;
    }
    if (pValue)
        *pValue = static_cast<unsigned char>(answer[1]);
    return 0;
}

// True when the request was a usbtmc one on a simulated device; *pResult is then its result.
bool usbtmcRequest(int fd, unsigned long request, void* arg, int* pResult)
{
    if (_IOC_TYPE(request) != USBTMC_IOC_NR)
        return false;
    const std::string terminal = terminalOf(fd);
    if (terminal.compare(0, 9, "/dev/pts/") != 0)
        return false;
    switch (request) {
    case USBTMC488_IOCTL_READ_STB:
        *pResult = control(terminal, PmSimUsbtmcControl::g_cReadStb, static_cast<unsigned char*>(arg));
        return true;
    case USBTMC_IOCTL_CLEAR:
        *pResult = control(terminal, PmSimUsbtmcControl::g_cClear, nullptr);
        return true;
    case USBTMC_IOCTL_SET_TIMEOUT: {
        *pResult = control(terminal, PmSimUsbtmcControl::g_cSetting, nullptr);
        const unsigned int uiTmo = *static_cast<const unsigned int*>(arg);
        if (*pResult == 0)
            setReadTmo(fd, uiTmo > unsigned(INT_MAX) ? -1 : int(uiTmo));
        return true;
    }
    case USBTMC_IOCTL_CONFIG_TERMCHAR:
    case USBTMC_IOCTL_EOM_ENABLE:
        // Settings of the driver's own reads and writes: the device accepts them.
        *pResult = control(terminal, PmSimUsbtmcControl::g_cSetting, nullptr);
        return true;
    default:
        errno = ENOTTY;
        *pResult = -1;
        return true;
    }
}

} // namespace

// Visible to the libraries however the build hides symbols by default.
namespace {

// The C library's own function of that name, which this file stands in front
// of; without it nothing here can work, so its absence ends the process with
// a message instead of a call through a null pointer.
void* nextSymbol(const char* pName)
{
    void* p = dlsym(RTLD_NEXT, pName);
    if (p == nullptr) {
        const char* pErr = dlerror();
        std::fprintf(stderr, "TvUsbtmcShim: no next definition of %s (%s)\n", pName, pErr ? pErr : "not found");
        std::abort();
    }
    return p;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    int result = 0;
    if (usbtmcRequest(fd, request, arg, &result))
        return result;
    static const IoctlFn s_pfnNext = reinterpret_cast<IoctlFn>(nextSymbol("ioctl"));
    return s_pfnNext(fd, request, arg);
}

extern "C" __attribute__((visibility("default"))) ssize_t read(int fd, void* buf, size_t count)
{
    static const ReadFn s_pfnNext = reinterpret_cast<ReadFn>(nextSymbol("read"));
    const int iTmo = readTmo(fd);
    if (iTmo != 0) {
        pollfd p{fd, POLLIN, 0};
        int n;
        do {
            n = poll(&p, 1, iTmo);
        } while (n < 0 && errno == EINTR);
        if (n == 0) {
            errno = ETIMEDOUT;
            return -1;
        }
    }
    return s_pfnNext(fd, buf, count);
}

extern "C" __attribute__((visibility("default"))) int close(int fd)
{
    static const CloseFn s_pfnNext = reinterpret_cast<CloseFn>(nextSymbol("close"));
    setReadTmo(fd, 0);
    return s_pfnNext(fd);
}
