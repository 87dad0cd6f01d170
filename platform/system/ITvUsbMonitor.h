#pragma once
// Notifications about USB devices coming and going, on the thread that created
// the monitor. The program's USB detector turns each into a device-change
// message (TvSysDeviceChange.h). TvSys::createUsbMonitor hands out the Linux
// form (libudev) unless a test installed a factory of its own.

#include <QObject>
#include <QString>

class ITvUsbMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Starts watching; false when the system gives no notifications (plug
    // detection then stays silent, as a failed registration does).
    virtual bool start() = 0;

signals:
    // uiEvent: TvSysDev::DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE or
    // DBT_DEVNODES_CHANGED; strInterfaceName: the device's interface name
    // (tvSysUsbInterfaceName), empty for DBT_DEVNODES_CHANGED.
    void signal_usbDeviceChange(quint32 uiEvent, const QString& strInterfaceName);
};

namespace TvSys {
using UsbMonitorFactory = ITvUsbMonitor* (*)(QObject* parent);
// A new monitor owned by parent, not yet started.
ITvUsbMonitor* createUsbMonitor(QObject* parent);
// Replaces the Linux form for monitors created later; nullptr restores it.
void setUsbMonitorFactory(UsbMonitorFactory pfnFactory);
} // namespace TvSys
