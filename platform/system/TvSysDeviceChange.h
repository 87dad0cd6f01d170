#pragma once
// The device-change message as the program's USB detector reads it: the
// window message, its event codes and the device-interface broadcast record
// with its class GUID and interface name, laid out as the Windows device
// notification hands them over. The Linux USB monitor (ITvUsbMonitor) builds
// these messages from its own notifications, so the detector reads one form
// on every platform.

#include <QString>
#include <QtGlobal>

#include <memory>

namespace TvSysDev {
// Native event type of the messages built here (Windows hands its own over as
// "windows_generic_MSG").
constexpr const char* MESSAGE_TYPE = "tv_device_change";
constexpr quint32 WM_DEVICECHANGE = 0x0219;
constexpr quint32 DBT_DEVNODES_CHANGED = 0x0007;
constexpr quint32 DBT_DEVICEARRIVAL = 0x8000;
constexpr quint32 DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr quint32 DBT_DEVTYP_DEVICEINTERFACE = 5;
} // namespace TvSysDev

struct STvSysGuid
{
    quint32 uiData1;
    quint16 usData2;
    quint16 usData3;
    quint8 aucData4[8];
};

// GUID_DEVINTERFACE_USB_DEVICE {A5DCBF10-6530-11D2-901F-00C04FB951ED}.
constexpr STvSysGuid TVSYS_GUID_USB_DEVICE = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// The window message.
struct STvSysMsg
{
    void* hwnd;
    quint32 message;
    quintptr wParam;
    qintptr lParam;
    quint32 time;
};

// The broadcast header every device-change record starts with.
struct STvSysDevBroadcastHdr
{
    quint32 dbch_size;
    quint32 dbch_devicetype;
    quint32 dbch_reserved;
};

// The device-interface record: header, class GUID, then the interface name as
// zero-terminated UTF-16 text filling the rest of dbcc_size bytes.
struct STvSysDevBroadcastInterface
{
    quint32 dbcc_size;
    quint32 dbcc_devicetype;
    quint32 dbcc_reserved;
    STvSysGuid dbcc_classguid;
    char16_t dbcc_name[1];
};

// One device-change message with the record its lParam points at (none for
// events without a record). Owns both; valid while it lives.
class CTvSysDeviceMessage
{
public:
    explicit CTvSysDeviceMessage(quint32 uiEvent);
    CTvSysDeviceMessage(quint32 uiEvent, quint32 uiDeviceType, const STvSysGuid& classGuid,
                        const QString& strInterfaceName);
    CTvSysDeviceMessage(const CTvSysDeviceMessage&) = delete;
    CTvSysDeviceMessage& operator=(const CTvSysDeviceMessage&) = delete;

    STvSysMsg* message() { return &m_stMsg; }

private:
    STvSysMsg m_stMsg;
    std::unique_ptr<quint32[]> m_pRecord; // 4-byte aligned storage of the record
};

// The interface name Windows gives a USB device: "\\?\USB#VID_vvvv&PID_pppp#serial#{class GUID}".
QString tvSysUsbInterfaceName(quint16 usVid, quint16 usPid, const QString& strSerial);
