/*
 * Reads and writes the attributes of one VISA object under its I/O lock, mapping attribute codes
 * to fields, constants or parts of the parsed resource name. Both methods walk down the same
 * tiers: attributes common to all object kinds, then those a find list lacks, then those that need
 * an instrument session, where the interface type decides the rest. An attribute that no tier
 * takes ends as VI_ERROR_NSUP_ATTR. Timeout and termination settings live in m_oIo, whose type is
 * the one transports take with each read and write.
 */
#include "CTvVisaSession.h"

#include <cstring>

namespace {

// ViVersion packs the major number into the top 12 bits, the minor into the next 12 and the
// sub-minor into the low 8, so 0x001 on top gives major 1.
const ViUInt32 kImplVersion = 0x00100000; // 1.0
const ViUInt16 kManfId = 0x3FFF;          // "not assigned" range; no registered vendor id
const char kManfName[] = "Vantrel";

// The caller's buffer carries no length, so the copy is capped at VI_FIND_BUFLEN including the
// terminating zero. A longer string is cut, not refused; the buffer must hold the text plus one
// byte, up to that cap.
void putStr(void* out, const std::string& s)
{
    char* p = static_cast<char*>(out);
    const size_t n = s.size() < VI_FIND_BUFLEN - 1 ? s.size() : VI_FIND_BUFLEN - 1;
    memcpy(p, s.data(), n);
    p[n] = '\0';
}
// Callers name T explicitly because its size decides how many bytes land in the caller's variable:
// put<ViUInt16> writes two, even from a wider expression. memcpy also spares the buffer any
// alignment demand.
template <class T> void put(void* out, T v)
{
    memcpy(out, &v, sizeof v);
}

} // namespace

// On any error return the caller's buffer stays untouched, since each case writes only just before
// it reports success.
ViStatus CTvVisaSession::getAttribute(ViAttr attr, void* value)
{
    // The mutex is not recursive, so the calling thread must not hold it already. An operation
    // that holds it for its I/O delays this call until it ends.
    std::lock_guard<std::mutex> lock(m_oIoMutex);
    // Common to every object of this library.
    switch (attr) {
    case VI_ATTR_RSRC_IMPL_VERSION:
        put<ViVersion>(value, kImplVersion);
        return VI_SUCCESS;
    case VI_ATTR_RSRC_SPEC_VERSION:
        put<ViVersion>(value, VI_SPEC_VERSION);
        return VI_SUCCESS;
    case VI_ATTR_RSRC_MANF_NAME:
        putStr(value, kManfName);
        return VI_SUCCESS;
    case VI_ATTR_RSRC_MANF_ID:
        put<ViUInt16>(value, kManfId);
        return VI_SUCCESS;
    case VI_ATTR_USER_DATA_64:
        put<ViUInt64>(value, m_ullUserData);
        return VI_SUCCESS;
    case VI_ATTR_USER_DATA_32:
        // Only the low half is returned: a stored 0x100000005 reads as 5 here and in full through
        // VI_ATTR_USER_DATA_64.
        put<ViUInt32>(value, static_cast<ViUInt32>(m_ullUserData));
        return VI_SUCCESS;
    default:
        break;
    }
    if (m_eKind == ETvVisaObjKind::FindList)
        return VI_ERROR_NSUP_ATTR;
    switch (attr) {
    case VI_ATTR_RSRC_LOCK_STATE:
        put<ViAccessMode>(value, VI_NO_LOCK);
        return VI_SUCCESS;
    case VI_ATTR_MAX_QUEUE_LENGTH:
        put<ViUInt32>(value, m_uiMaxQueue);
        return VI_SUCCESS;
    case VI_ATTR_TMO_VALUE:
        put<ViUInt32>(value, m_oIo.uiTmoMs);
        return VI_SUCCESS;
    default:
        break;
    }
    // The cases below this block describe an opened instrument, so a resource manager has to leave
    // here.
    if (m_eKind == ETvVisaObjKind::Rm) {
        if (attr == VI_ATTR_RSRC_NAME || attr == VI_ATTR_RSRC_CLASS) {
            putStr(value, "");
            return VI_SUCCESS;
        }
        return VI_ERROR_NSUP_ATTR;
    }
    const bool tcpip = m_oName.m_usIntfType == VI_INTF_TCPIP;
    const bool usb = m_oName.m_usIntfType == VI_INTF_USB;
    switch (attr) {
    case VI_ATTR_RSRC_NAME:
        putStr(value, m_strRsrcName);
        return VI_SUCCESS;
    case VI_ATTR_RSRC_CLASS:
        putStr(value, m_oName.m_strClass);
        return VI_SUCCESS;
    case VI_ATTR_INTF_TYPE:
        put<ViUInt16>(value, m_oName.m_usIntfType);
        return VI_SUCCESS;
    case VI_ATTR_INTF_NUM:
        put<ViUInt16>(value, m_oName.m_usIntfNum);
        return VI_SUCCESS;
    case VI_ATTR_INTF_INST_NAME:
        // The interface prefix and number are joined, so TCPIP interface 0 reads as "TCPIP0".
        putStr(value, (tcpip ? "TCPIP" : usb ? "USB" : "") + std::to_string(m_oName.m_usIntfNum));
        return VI_SUCCESS;
    case VI_ATTR_RM_SESSION:
        put<ViSession>(value, m_uiRm);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        put<ViUInt8>(value, m_oIo.ucTermChar);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        put<ViBoolean>(value, m_oIo.bTermCharEn ? VI_TRUE : VI_FALSE);
        return VI_SUCCESS;
    case VI_ATTR_SEND_END_EN:
        put<ViBoolean>(value, m_oIo.bSendEndEn ? VI_TRUE : VI_FALSE);
        return VI_SUCCESS;
    case VI_ATTR_SUPPRESS_END_EN:
        put<ViBoolean>(value, m_oIo.bSuppressEndEn ? VI_TRUE : VI_FALSE);
        return VI_SUCCESS;
    case VI_ATTR_IO_PROT:
        put<ViUInt16>(value, m_usIoProt);
        return VI_SUCCESS;
    case VI_ATTR_DMA_ALLOW_EN:
        put<ViBoolean>(value, m_bDmaAllow ? VI_TRUE : VI_FALSE);
        return VI_SUCCESS;
    case VI_ATTR_FILE_APPEND_EN:
        put<ViBoolean>(value, m_bFileAppend ? VI_TRUE : VI_FALSE);
        return VI_SUCCESS;
    case VI_ATTR_RD_BUF_OPER_MODE:
    case VI_ATTR_WR_BUF_OPER_MODE:
        // Fixed answers per direction: setAttribute accepts a mode for either buffer but stores
        // none, so a later read still gives these.
        put<ViUInt16>(value, attr == VI_ATTR_RD_BUF_OPER_MODE ? VI_FLUSH_DISABLE : VI_FLUSH_WHEN_FULL);
        return VI_SUCCESS;
    case VI_ATTR_RD_BUF_SIZE:
    case VI_ATTR_WR_BUF_SIZE:
        put<ViUInt32>(value, 4096);
        return VI_SUCCESS;
    // Without a transport the count is 0, not an error.
    case VI_ATTR_ASRL_AVAIL_NUM:
        // Serial-port attribute that callers also read on LAN and USB sessions:
        // the bytes a read could take without waiting.
        put<ViUInt32>(value, m_pTransport ? m_pTransport->availableBytes() : 0);
        return VI_SUCCESS;
    case VI_ATTR_4882_COMPLIANT:
        // Derived from the resource class alone: INSTR reads as true, SOCKET and RAW as false,
        // with no query to the device.
        put<ViBoolean>(value, m_oName.m_strClass == "INSTR" ? VI_TRUE : VI_FALSE);
        return VI_SUCCESS;
    default:
        break;
    }
    if (tcpip) {
        switch (attr) {
        case VI_ATTR_TCPIP_ADDR:
            putStr(value, m_strPeerAddr);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_HOSTNAME:
            putStr(value, m_oName.m_strHost);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_PORT:
            // The parsed port belongs to SOCKET names only; for an INSTR resource the attribute is
            // refused instead of returning the field's default 0.
            if (m_oName.m_strClass != "SOCKET")
                return VI_ERROR_NSUP_ATTR;
            put<ViUInt16>(value, m_oName.m_usPort);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_DEVICE_NAME:
            if (m_oName.m_strClass != "INSTR")
                return VI_ERROR_NSUP_ATTR;
            putStr(value, m_oName.m_strDevice);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_NODELAY:
            put<ViBoolean>(value, m_bNoDelay ? VI_TRUE : VI_FALSE);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_KEEPALIVE:
            put<ViBoolean>(value, m_bKeepAlive ? VI_TRUE : VI_FALSE);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_IS_HISLIP:
            put<ViBoolean>(value, VI_FALSE);
            return VI_SUCCESS;
        default:
            break;
        }
    }
    if (usb) {
        switch (attr) {
        case VI_ATTR_MANF_ID:
            put<ViUInt16>(value, m_oName.m_usVid);
            return VI_SUCCESS;
        case VI_ATTR_MODEL_CODE:
            put<ViUInt16>(value, m_oName.m_usPid);
            return VI_SUCCESS;
        case VI_ATTR_USB_SERIAL_NUM:
            putStr(value, m_oName.m_strSerial);
            return VI_SUCCESS;
        case VI_ATTR_USB_INTFC_NUM:
            // A name without an interface number holds -1, which is reported as 0; a given 2 stays
            // 2.
            put<ViInt16>(value, m_oName.m_sUsbIntfc < 0 ? 0 : m_oName.m_sUsbIntfc);
            return VI_SUCCESS;
        case VI_ATTR_USB_PROTOCOL:
            put<ViInt16>(value, 1); // USBTMC-USB488
            return VI_SUCCESS;
        default:
            break;
        }
    }
    // Also reached by attributes of the other interface type, such as VI_ATTR_MANF_ID on a TCPIP
    // session.
    return VI_ERROR_NSUP_ATTR;
}

// Values are checked before anything is stored, so a refused call leaves the previous setting in
// force.
ViStatus CTvVisaSession::setAttribute(ViAttr attr, ViAttrState value)
{
    std::lock_guard<std::mutex> lock(m_oIoMutex);
    // Callers built with a 32-bit attribute state pass only the low half.
    const ViUInt32 v32 = static_cast<ViUInt32>(value);
    // Booleans and the protocol are judged by these low 16 bits alone, so 0x10001 counts as
    // VI_TRUE.
    const ViUInt16 v16 = static_cast<ViUInt16>(value);
    switch (attr) {
    case VI_ATTR_USER_DATA_64:
        m_ullUserData = static_cast<ViUInt64>(value);
        return VI_SUCCESS;
    case VI_ATTR_USER_DATA_32:
        // Replaces the whole 64-bit value, not just its low half; v32 is unsigned, so the upper
        // half becomes 0.
        m_ullUserData = v32;
        return VI_SUCCESS;
    // Answered before the object kind is looked at, so find lists and resource managers get the
    // read-only error as well.
    case VI_ATTR_RSRC_IMPL_VERSION:
    case VI_ATTR_RSRC_SPEC_VERSION:
    case VI_ATTR_RSRC_MANF_NAME:
    case VI_ATTR_RSRC_MANF_ID:
    case VI_ATTR_RSRC_NAME:
    case VI_ATTR_RSRC_CLASS:
    case VI_ATTR_RSRC_LOCK_STATE:
        return VI_ERROR_ATTR_READONLY;
    default:
        break;
    }
    if (m_eKind == ETvVisaObjKind::FindList)
        return VI_ERROR_NSUP_ATTR;
    switch (attr) {
    case VI_ATTR_TMO_VALUE:
        // Stored without a range check, because both ends have a meaning in VISA: 0 is immediate
        // and 0xFFFFFFFF is infinite.
        m_oIo.uiTmoMs = v32;
        return VI_SUCCESS;
    case VI_ATTR_MAX_QUEUE_LENGTH:
        // A queue must hold at least one event; 0 is refused and the old length stays.
        if (v32 == 0)
            return VI_ERROR_NSUP_ATTR_STATE;
        m_uiMaxQueue = v32;
        return VI_SUCCESS;
    default:
        break;
    }
    if (m_eKind == ETvVisaObjKind::Rm)
        return VI_ERROR_NSUP_ATTR;
    // Shared by the on/off attributes: anything but the two VISA boolean values is an unsupported
    // state, and the target is then left alone.
    auto boolOf = [&](bool* target) {
        if (v16 != VI_TRUE && v16 != VI_FALSE)
            return VI_ERROR_NSUP_ATTR_STATE;
        *target = v16 == VI_TRUE;
        return VI_SUCCESS;
    };
    switch (attr) {
    case VI_ATTR_TERMCHAR:
        // Tested on the 32-bit value before narrowing; otherwise 0x10A would pass and be stored as
        // 0x0A.
        if (v32 > 0xFF)
            return VI_ERROR_NSUP_ATTR_STATE;
        m_oIo.ucTermChar = static_cast<ViUInt8>(v32);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        return boolOf(&m_oIo.bTermCharEn);
    case VI_ATTR_SEND_END_EN:
        return boolOf(&m_oIo.bSendEndEn);
    case VI_ATTR_SUPPRESS_END_EN:
        return boolOf(&m_oIo.bSuppressEndEn);
    case VI_ATTR_DMA_ALLOW_EN:
        return boolOf(&m_bDmaAllow);
    case VI_ATTR_FILE_APPEND_EN:
        return boolOf(&m_bFileAppend);
    case VI_ATTR_IO_PROT:
        if (v16 != VI_PROT_NORMAL && v16 != VI_PROT_4882_STRS)
            return VI_ERROR_NSUP_ATTR_STATE;
        m_usIoProt = v16;
        return VI_SUCCESS;
    case VI_ATTR_RD_BUF_OPER_MODE:
    case VI_ATTR_WR_BUF_OPER_MODE:
        return VI_SUCCESS; // I/O is unbuffered on our side; any mode behaves as flushed
    // These are known attributes that cannot be set, so they get the read-only error and not the
    // one for unknown attributes in the default case.
    case VI_ATTR_INTF_TYPE:
    case VI_ATTR_INTF_NUM:
    case VI_ATTR_INTF_INST_NAME:
    case VI_ATTR_ASRL_AVAIL_NUM:
    case VI_ATTR_TCPIP_ADDR:
    case VI_ATTR_TCPIP_HOSTNAME:
    case VI_ATTR_TCPIP_PORT:
    case VI_ATTR_TCPIP_DEVICE_NAME:
    case VI_ATTR_MANF_ID:
    case VI_ATTR_MODEL_CODE:
    case VI_ATTR_USB_SERIAL_NUM:
    case VI_ATTR_USB_INTFC_NUM:
    case VI_ATTR_RM_SESSION:
    case VI_ATTR_4882_COMPLIANT:
        return VI_ERROR_ATTR_READONLY;
    case VI_ATTR_TCPIP_NODELAY:
        // The interface is checked before the value, so a USB session gets VI_ERROR_NSUP_ATTR even
        // for a valid boolean.
        if (m_oName.m_usIntfType != VI_INTF_TCPIP)
            return VI_ERROR_NSUP_ATTR;
        return boolOf(&m_bNoDelay); // kept for callers; the connection always sends at once
    case VI_ATTR_TCPIP_KEEPALIVE:
        if (m_oName.m_usIntfType != VI_INTF_TCPIP)
            return VI_ERROR_NSUP_ATTR;
        return boolOf(&m_bKeepAlive);
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}
