#include "CPmSimUsbtmcEntry.h"

#include "CTvSysSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

// A new file of the entry; never an existing one, never through a link.
bool writeText(const QString& path, const QString& text)
{
    return CTvSysSaveFile::create(path, (text + QLatin1Char('\n')).toUtf8());
}

// Whether every folder on the way from strRoot (itself not checked) down to
// strFolder that exists is a real folder: a link anywhere below the root
// would lead writes and removals out of it.
bool realFoldersTo(const QString& strRoot, const QString& strFolder)
{
    QString strPath = strRoot;
    for (const QString& strPart : QDir(strRoot).relativeFilePath(strFolder).split(QLatin1Char('/'))) {
        if (strPart.isEmpty() || strPart == QLatin1String(".") || strPart == QLatin1String(".."))
            return false;
        strPath += QLatin1Char('/') + strPart;
        struct stat st;
        if (::lstat(QFile::encodeName(strPath).constData(), &st) != 0)
            return errno == ENOENT; // nothing below a missing folder exists yet
        if (!S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

// Removes strFolder and what it holds (links in it are removed, not
// followed), when it lies in strRoot through real folders only.
bool removeFolder(const QString& strRoot, const QString& strFolder)
{
    if (!realFoldersTo(strRoot, strFolder))
        return false;
    return !QFileInfo::exists(strFolder) || QDir(strFolder).removeRecursively();
}

// Removes the device node, which is always a link of ours to the terminal:
// a file of anyone else's at its place stays.
bool removeNode(const QString& strRoot, const QString& strNode)
{
    if (!realFoldersTo(strRoot, QFileInfo(strNode).path()))
        return false;
    struct stat st;
    if (::lstat(QFile::encodeName(strNode).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISLNK(st.st_mode) && QFile::remove(strNode);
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
    // Stale entries of an earlier run go first; only inside the root, and
    // never through a link.
    if (!removeFolder(strRoot, device) || !removeFolder(strRoot, cls) || !removeNode(strRoot, node)) {
        if (pError)
            *pError = QStringLiteral("cannot replace the USBTMC entry %1 under %2: a link or a file of others "
                                     "is in the way")
                          .arg(name, strRoot);
        return false;
    }
    m_strRoot = strRoot;
    const bool ok = realFoldersTo(strRoot, intf) && realFoldersTo(strRoot, cls) &&
                    realFoldersTo(strRoot, strRoot + QStringLiteral("/dev")) && QDir().mkpath(intf) &&
                    QDir().mkpath(cls) && QDir().mkpath(strRoot + QStringLiteral("/dev")) &&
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
        removeNode(m_strRoot, m_strNode);
    if (!m_strClass.isEmpty())
        removeFolder(m_strRoot, m_strClass);
    if (!m_strDevice.isEmpty())
        removeFolder(m_strRoot, m_strDevice);
    m_strNode.clear();
    m_strClass.clear();
    m_strDevice.clear();
}
