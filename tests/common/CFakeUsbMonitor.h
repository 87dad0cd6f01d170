#pragma once
// A USB monitor that tests drive by hand: install() makes every monitor the
// program creates from then on one of these, and the most recent one is
// reachable through last() to announce devices coming and going.

#include "ITvUsbMonitor.h"
#include "TvSysDeviceChange.h"

#include <QPointer>

class CFakeUsbMonitor : public ITvUsbMonitor
{
    Q_OBJECT

public:
    explicit CFakeUsbMonitor(QObject* parent = nullptr);
    bool start() override;
    bool isStarted() const { return m_bStarted; }

    void plugIn(const QString& strInterfaceName)
    {
        emit signal_usbDeviceChange(TvSysDev::DBT_DEVICEARRIVAL, strInterfaceName);
    }
    void plugOut(const QString& strInterfaceName)
    {
        emit signal_usbDeviceChange(TvSysDev::DBT_DEVICEREMOVECOMPLETE, strInterfaceName);
    }
    void nodesChanged() { emit signal_usbDeviceChange(TvSysDev::DBT_DEVNODES_CHANGED, QString()); }

    // Installs the fake as the monitor of everything created from now on;
    // uninstall() restores the system's own.
    static void install();
    static void uninstall();
    static CFakeUsbMonitor* last();

private:
    bool m_bStarted = false;
};
