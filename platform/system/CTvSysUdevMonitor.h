#pragma once
// Linux form of the USB monitor: a libudev monitor of USB devices
// ("usb"/"usb_device") on the udev netlink socket, read through a
// QSocketNotifier on the creating thread. "add" becomes an arrival, "remove"
// a removal complete, every other action a change of the device nodes.

#include "ITvUsbMonitor.h"

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

class CTvSysUdevMonitor : public ITvUsbMonitor
{
    Q_OBJECT

public:
    explicit CTvSysUdevMonitor(QObject* parent = nullptr);
    ~CTvSysUdevMonitor() override;
    bool start() override;

    // Event code of a udev action.
    static quint32 eventOfAction(const QByteArray& action);
    // Vendor and product of a USB device from its "PRODUCT" text
    // ("vvvv/pppp/bcd", hexadecimal without leading zeros) or, when that is
    // missing, from "ID_VENDOR_ID" and "ID_MODEL_ID"; false when neither reads.
    static bool vendorAndProduct(const QByteArray& product, const QByteArray& vendorId,
                                 const QByteArray& modelId, quint16* pusVid, quint16* pusPid);

private:
    void readDevice();

    udev* m_pUdev = nullptr;
    udev_monitor* m_pMonitor = nullptr;
    QSocketNotifier* m_pNotifier = nullptr;
};
