/*
 * Passes each operation to the kernel's usbtmc driver on one file descriptor, which open() must
 * have obtained and the destructor closes. Before its own system call, each operation runs
 * apply(), which brings the driver's settings into line with those of the session. Failures leave
 * errno, which mapErrno() turns into a VISA status.
 */
#include "CTvVisaUsbtmcTransport.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
const ViUInt32 kMinKernelTmoMs = 100; // the driver refuses shorter time-outs
}

CTvVisaUsbtmcTransport::~CTvVisaUsbtmcTransport()
{
    if (m_iFd >= 0)
        ::close(m_iFd);
}

ViStatus CTvVisaUsbtmcTransport::mapErrno(int err)
{
    // The three codes for a device that has gone away share one status, so callers need not tell
    // an unplugged device from one shut down.
    switch (err) {
    case ETIMEDOUT:
        return VI_ERROR_TMO;
    case ENODEV:
    case ESHUTDOWN:
    case ENXIO:
        return VI_ERROR_CONN_LOST;
    case EACCES:
    case EPERM:
        return VI_ERROR_NPERMISSION;
    case EBUSY:
        return VI_ERROR_RSRC_BUSY;
    default:
        return VI_ERROR_IO;
    }
}

ViStatus CTvVisaUsbtmcTransport::open(const std::string& node)
{
    m_iFd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    // ENOENT is handled here because a missing node is a matter of opening; mapErrno() would
    // report it as a general I/O error.
    if (m_iFd < 0)
        return errno == ENOENT ? VI_ERROR_RSRC_NFOUND : mapErrno(errno);
    return VI_SUCCESS;
}

void CTvVisaUsbtmcTransport::apply(const STvVisaIoSetts& setts)
{
    // Spares three ioctls per transfer while the settings stay the same. bSuppressEndEn is not
    // compared because nothing below sends it to the driver; a setting added below must be added
    // here too, or its changes would go unnoticed.
    if (m_bApplied && m_oApplied.uiTmoMs == setts.uiTmoMs && m_oApplied.ucTermChar == setts.ucTermChar &&
        m_oApplied.bTermCharEn == setts.bTermCharEn && m_oApplied.bSendEndEn == setts.bSendEndEn)
        return;
    // A session time-out of 30 ms therefore waits up to 100 ms in the driver.
    __u32 tmo = setts.uiTmoMs < kMinKernelTmoMs ? kMinKernelTmoMs : setts.uiTmoMs;
    ioctl(m_iFd, USBTMC_IOCTL_SET_TIMEOUT, &tmo);
    usbtmc_termchar tc;
    tc.term_char = setts.ucTermChar;
    tc.term_char_enabled = setts.bTermCharEn ? 1 : 0;
    ioctl(m_iFd, USBTMC_IOCTL_CONFIG_TERMCHAR, &tc); // fails when the device lacks the capability
    __u8 eom = setts.bSendEndEn ? 1 : 0;
    ioctl(m_iFd, USBTMC_IOCTL_EOM_ENABLE, &eom);
    m_oApplied = setts;
    m_bApplied = true;
}

ViStatus CTvVisaUsbtmcTransport::write(const ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt,
                                       const STvVisaIoSetts& setts)
{
    *retCnt = 0;
    apply(setts);
    ssize_t n;
    // A signal that interrupts the call before it finishes is no failure, so the same transfer is
    // issued again.
    do {
        n = ::write(m_iFd, buf, cnt);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return mapErrno(errno);
    *retCnt = static_cast<ViUInt32>(n);
    return VI_SUCCESS;
}

ViStatus CTvVisaUsbtmcTransport::read(ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt,
                                      const STvVisaIoSetts& setts)
{
    *retCnt = 0;
    apply(setts);
    ssize_t n;
    do {
        n = ::read(m_iFd, buf, cnt);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return mapErrno(errno);
    *retCnt = static_cast<ViUInt32>(n);
    if (static_cast<ViUInt32>(n) == cnt)
        return VI_SUCCESS_MAX_CNT;
    // The n > 0 test keeps an empty message from indexing buf[-1].
    if (setts.bTermCharEn && n > 0 && buf[n - 1] == setts.ucTermChar)
        return VI_SUCCESS_TERM_CHAR;
    return VI_SUCCESS;
}

ViStatus CTvVisaUsbtmcTransport::readStb(ViUInt16* stb, const STvVisaIoSetts& setts)
{
    apply(setts);
    // The ioctl fills a single byte, hence the local variable; *stb is written only on success.
    unsigned char value = 0;
    if (ioctl(m_iFd, USBTMC488_IOCTL_READ_STB, &value) != 0)
        return mapErrno(errno);
    *stb = value;
    return VI_SUCCESS;
}

ViStatus CTvVisaUsbtmcTransport::clear(const STvVisaIoSetts& setts)
{
    apply(setts);
    if (ioctl(m_iFd, USBTMC_IOCTL_CLEAR) != 0)
        return mapErrno(errno);
    return VI_SUCCESS;
}
