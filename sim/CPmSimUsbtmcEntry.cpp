#include "CPmSimUsbtmcEntry.h"

#include <QDir>
#include <QFile>

namespace {

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write((text + QLatin1Char('\n')).toUtf8()) >= 0;
}

QString hex4(quint16 v)
{
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
}

} // namespace

QString SPmSimUsbIdentity::resource() const
{
    return QStringLiteral("USB0::0x%1::0x%2::%3::INSTR").arg(hex4(usVid).toUpper(), hex4(usPid).toUpper(), strSerial);
}

bool CPmSimUsbtmcEntry::create(const QString& strRoot, int iIndex, const SPmSimUsbIdentity& id,
                               const QString& strTerminal, QString* pError)
{
    remove();
    const QString port = QStringLiteral("1-%1").arg(iIndex + 1);
    const QString name = QStringLiteral("usbtmc%1").arg(iIndex);
    const QString device = strRoot + QStringLiteral("/sys/devices/pmsim/usb1/") + port;
    const QString intf = device + QLatin1Char('/') + port + QStringLiteral(":1.0");
    const QString cls = strRoot + QStringLiteral("/sys/class/usbmisc/") + name;
    const QString node = strRoot + QStringLiteral("/dev/") + name;
    // Stale entries of an earlier run go first.
    QDir(device).removeRecursively();
    QDir(cls).removeRecursively();
    QFile::remove(node);
    const bool ok = QDir().mkpath(intf) && QDir().mkpath(cls) && QDir().mkpath(strRoot + QStringLiteral("/dev")) &&
                    writeText(device + QStringLiteral("/idVendor"), hex4(id.usVid)) &&
                    writeText(device + QStringLiteral("/idProduct"), hex4(id.usPid)) &&
                    writeText(device + QStringLiteral("/serial"), id.strSerial) &&
                    writeText(device + QStringLiteral("/manufacturer"), id.strManufacturer) &&
                    writeText(device + QStringLiteral("/product"), id.strProduct) &&
                    writeText(intf + QStringLiteral("/bInterfaceNumber"), QStringLiteral("00")) &&
                    QFile::link(intf, cls + QStringLiteral("/device")) && QFile::link(strTerminal, node);
    m_strDevice = device;
    m_strClass = cls;
    m_strNode = node;
    if (!ok) {
        remove();
        if (pError)
            *pError = QStringLiteral("cannot write the USBTMC entry %1 under %2").arg(name, strRoot);
    }
    return ok;
}

void CPmSimUsbtmcEntry::remove()
{
    // The node goes first: a search running meanwhile finds no device without one.
    if (!m_strNode.isEmpty())
        QFile::remove(m_strNode);
    if (!m_strClass.isEmpty())
        QDir(m_strClass).removeRecursively();
    if (!m_strDevice.isEmpty())
        QDir(m_strDevice).removeRecursively();
    m_strNode.clear();
    m_strClass.clear();
    m_strDevice.clear();
}
