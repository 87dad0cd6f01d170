#pragma once
// Linux form of the USB monitor: a libudev monitor of USB devices
// ("usb"/"usb_device") on a netlink socket, read through a QSocketNotifier on
// the creating thread. "add" becomes an arrival, "remove" a removal complete,
// every other action a change of the device nodes.
//
// Events come from udevd once it has handled them. Where udevd does not run
// (containers, minimal systems) nothing would ever arrive on its source, so
// the monitor listens to the kernel's own events instead and says so in the
// log once.

#include "ITvUsbMonitor.h"

#include <QByteArray>
#include <QString>

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

class CTvSysUdevMonitor : public ITvUsbMonitor
{
    Q_OBJECT

public:
    // strUdevControl: udevd's control socket, present while udevd runs.
    explicit CTvSysUdevMonitor(QObject* parent = nullptr,
                               const QString& strUdevControl = QStringLiteral("/run/udev/control"));
    ~CTvSysUdevMonitor() override;
    bool start() override;

    // The netlink source to listen to: "udev" while udevd runs, else "kernel".
    static QByteArray netlinkSource(const QString& strUdevControl);
    // The source start() chose; empty before.
    QByteArray source() const { return m_baSource; }
    // Event code of a udev action.
    static quint32 eventOfAction(const QByteArray& action);
    // Vendor and product of a USB device from its "PRODUCT" text
    // ("vvvv/pppp/bcd", hexadecimal without leading zeros) or, when that is
    // missing, from "ID_VENDOR_ID" and "ID_MODEL_ID"; false when neither reads.
    static bool vendorAndProduct(const QByteArray& product, const QByteArray& vendorId,
                                 const QByteArray& modelId, quint16* pusVid, quint16* pusPid);

private:
    void readDevice();

    QString m_strUdevControl;
    QByteArray m_baSource;
    udev* m_pUdev = nullptr;
    udev_monitor* m_pMonitor = nullptr;
    QSocketNotifier* m_pNotifier = nullptr;
};
