/*
 * Delivers USB plug events from a libudev monitor as Qt signals. start() builds a chain of udev
 * context, monitor and socket notifier; from then on a readable socket calls readDevice(), which
 * takes one device, maps its action to an event code, forms the interface name from vendor,
 * product and serial, and emits both. The notifier works only while its thread runs an event loop.
 */
#include "CTvSysUdevMonitor.h"

#include "TvSysDeviceChange.h"
#include "VtSystemLog.h"

#include <QFileInfo>
#include <QList>
#include <QSocketNotifier>

#include <libudev.h>

CTvSysUdevMonitor::CTvSysUdevMonitor(QObject* parent, const QString& strUdevControl)
    : ITvUsbMonitor(parent), m_strUdevControl(strUdevControl)
{
}

QByteArray CTvSysUdevMonitor::netlinkSource(const QString& strUdevControl)
{
    return QFileInfo::exists(strUdevControl) ? QByteArrayLiteral("udev") : QByteArrayLiteral("kernel");
}

CTvSysUdevMonitor::~CTvSysUdevMonitor()
{
    // The notifier goes first because it watches a descriptor that belongs to the monitor.
    delete m_pNotifier;
    if (m_pMonitor != nullptr)
        udev_monitor_unref(m_pMonitor);
    if (m_pUdev != nullptr)
        udev_unref(m_pUdev);
}

bool CTvSysUdevMonitor::start()
{
    // The notifier is created last, so its presence means that an earlier start succeeded. After a
    // failed start, a new call reuses the context and any monitor already made, along with the
    // source chosen for it.
    if (m_pNotifier != nullptr)
        return true;
    if (m_pUdev == nullptr)
        m_pUdev = udev_new();
    if (m_pUdev == nullptr)
        return false;
    if (m_pMonitor == nullptr) {
        m_baSource = netlinkSource(m_strUdevControl);
        if (m_baSource == "kernel")
            qCInfo(lcVtSystem, "udevd is not running (no %s): USB plug events are taken from the kernel",
                   qPrintable(m_strUdevControl));
        m_pMonitor = udev_monitor_new_from_netlink(m_pUdev, m_baSource.constData());
    }
    // The filter has to be in place before receiving is enabled, or events of other subsystems
    // could already be queued.
    if (m_pMonitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(m_pMonitor, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(m_pMonitor) < 0)
        return false;
    const int fd = udev_monitor_get_fd(m_pMonitor);
    if (fd < 0)
        return false;
    m_pNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CTvSysUdevMonitor::readDevice);
    return true;
}

quint32 CTvSysUdevMonitor::eventOfAction(const QByteArray& action)
{
    if (action == "add")
        return TvSysDev::DBT_DEVICEARRIVAL;
    if (action == "remove")
        return TvSysDev::DBT_DEVICEREMOVECOMPLETE;
    return TvSysDev::DBT_DEVNODES_CHANGED;
}

bool CTvSysUdevMonitor::vendorAndProduct(const QByteArray& product, const QByteArray& vendorId,
                                         const QByteArray& modelId, quint16* pusVid, quint16* pusPid)
{
    bool bVid = false;
    bool bPid = false;
    // "1a2/3f/100" has three parts and gives vendor 0x01A2 and product 0x003F; the third part is
    // not used.
    const QList<QByteArray> parts = product.split('/');
    if (parts.size() == 3) {
        *pusVid = parts.at(0).toUShort(&bVid, 16);
        *pusPid = parts.at(1).toUShort(&bPid, 16);
    }
    // Both numbers are read again from the fallback, so a pair never mixes the two sources. An
    // empty text fails to convert, which makes missing properties end in false.
    if (!bVid || !bPid) {
        *pusVid = vendorId.toUShort(&bVid, 16);
        *pusPid = modelId.toUShort(&bPid, 16);
    }
    return bVid && bPid;
}

void CTvSysUdevMonitor::readDevice()
{
    udev_device* pDevice = udev_monitor_receive_device(m_pMonitor);
    if (pDevice == nullptr)
        return;
    const QByteArray action(udev_device_get_action(pDevice));
    const quint32 uiEvent = eventOfAction(action);
    QString strName;
    quint16 usVid = 0;
    quint16 usPid = 0;
    // A missing property comes back as a null pointer, which QByteArray turns into an empty text.
    auto property = [pDevice](const char* pszKey) {
        return QByteArray(udev_device_get_property_value(pDevice, pszKey));
    };
    // The ID_ properties are added by udevd's rules. On the kernel source PRODUCT still supplies
    // the numbers, while the serial part of the name stays empty.
    if (uiEvent != TvSysDev::DBT_DEVNODES_CHANGED &&
        vendorAndProduct(property("PRODUCT"), property("ID_VENDOR_ID"), property("ID_MODEL_ID"), &usVid,
                         &usPid))
        strName = tvSysUsbInterfaceName(usVid, usPid, QString::fromLatin1(property("ID_SERIAL_SHORT")));
    // Everything needed has been copied out by now, so the device can be released before any slot
    // runs.
    udev_device_unref(pDevice);
    // A device whose vendor cannot be read still counts as a change of the nodes.
    emit signal_usbDeviceChange(strName.isEmpty() ? TvSysDev::DBT_DEVNODES_CHANGED : uiEvent, strName);
}
