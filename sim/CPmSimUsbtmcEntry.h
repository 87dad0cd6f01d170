#pragma once
// The entry a USB instrument bound to the kernel's usbtmc driver leaves in
// sysfs and /dev, written under a folder of the simulator's choosing:
//   <root>/sys/devices/pmsim/usb1/1-<n>/{idVendor,idProduct,serial,manufacturer,product}
//   <root>/sys/devices/pmsim/usb1/1-<n>/1-<n>:1.0/bInterfaceNumber
//   <root>/sys/class/usbmisc/usbtmc<n>/device -> the interface folder
//   <root>/dev/usbtmc<n> -> the terminal that stands in for the device node
// VISA finds it there when VANTREL_VISA_SYSFS_ROOT and VANTREL_VISA_DEV_ROOT
// name <root>/sys and <root>/dev.

#include <QString>
#include <QtGlobal>

struct SPmSimUsbIdentity
{
    quint16 usVid = 0;
    quint16 usPid = 0;
    QString strSerial;
    QString strManufacturer;
    QString strProduct;
    // "USB0::0xvvvv::0xpppp::serial::INSTR"
    QString resource() const;
};

class CPmSimUsbtmcEntry
{
public:
    CPmSimUsbtmcEntry() = default;
    ~CPmSimUsbtmcEntry() { remove(); }
    CPmSimUsbtmcEntry(const CPmSimUsbtmcEntry&) = delete;
    CPmSimUsbtmcEntry& operator=(const CPmSimUsbtmcEntry&) = delete;

    // Writes the entry of usbtmc<index> for a device node at strTerminal,
    // replacing a stale one of that index. Writes and removes only inside
    // strRoot and never through a link: false when a link or a file that is
    // not a node of ours stands in the way.
    bool create(const QString& strRoot, int iIndex, const SPmSimUsbIdentity& id, const QString& strTerminal,
                QString* pError);
    // Takes the entry away, as unplugging the instrument does.
    void remove();
    QString node() const { return m_strNode; }

private:
    QString m_strRoot;   // the folder named; nothing outside it is written or removed
    QString m_strDevice; // the USB device folder
    QString m_strClass;  // class/usbmisc/usbtmc<n>
    QString m_strNode;   // dev/usbtmc<n>
};
