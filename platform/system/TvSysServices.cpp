/*
 * Decides which object serves each system service: the accessors return an installed replacement
 * or else a shared default, and the setters merely store a pointer. USB monitors are different,
 * since every call makes a new one through the factory or the Linux class. The address check at
 * the end is what the ping code relies on to accept literal addresses only.
 */
#include "TvSysServices.h"

#include "CTvSysDesktop.h"
#include "CTvSysDisplayAwake.h"
#include "CTvSysPing.h"
#include "CTvSysProcessList.h"
#include "CTvSysUdevMonitor.h"

#include <QHostAddress>

namespace {
// The services in use: a test's replacement, or the Linux form made on first use.
ITvSysPing* g_pPing = nullptr;
ITvSysDesktop* g_pDesktop = nullptr;
ITvSysProcessList* g_pProcessList = nullptr;
ITvSysDisplayAwake* g_pDisplayAwake = nullptr;
TvSys::UsbMonitorFactory g_pfnUsbMonitorFactory = nullptr;

// Each pair of template arguments has its own static default, built on the first call even if a
// replacement is installed, and kept until the program ends. The replacement pointers are read
// without a lock, so they must be set while no other thread asks for the service.
template <typename TDefault, typename TIface> TIface& pick(TIface* pOverride)
{
    static TDefault oDefault;
    return pOverride != nullptr ? *pOverride : static_cast<TIface&>(oDefault);
}
} // namespace

namespace TvSys {
ITvSysPing& ping()
{
    return pick<CTvSysPing, ITvSysPing>(g_pPing);
}
ITvSysDesktop& desktop()
{
    return pick<CTvSysDesktop, ITvSysDesktop>(g_pDesktop);
}
ITvSysProcessList& processList()
{
    return pick<CTvSysProcessList, ITvSysProcessList>(g_pProcessList);
}
ITvSysDisplayAwake& displayAwake()
{
    return pick<CTvSysDisplayAwake, ITvSysDisplayAwake>(g_pDisplayAwake);
}
void setPing(ITvSysPing* p)
{
    g_pPing = p;
}
void setDesktop(ITvSysDesktop* p)
{
    g_pDesktop = p;
}
void setProcessList(ITvSysProcessList* p)
{
    g_pProcessList = p;
}
void setDisplayAwake(ITvSysDisplayAwake* p)
{
    g_pDisplayAwake = p;
}

ITvUsbMonitor* createUsbMonitor(QObject* parent)
{
    if (g_pfnUsbMonitorFactory != nullptr)
        return g_pfnUsbMonitorFactory(parent);
    // The parent deletes the monitor; with a null parent that falls to the caller.
    return new CTvSysUdevMonitor(parent);
}
void setUsbMonitorFactory(UsbMonitorFactory pfnFactory)
{
    g_pfnUsbMonitorFactory = pfnFactory;
}

bool isIpAddress(const QString& strAddress)
{
    const QString s = strAddress.trimmed();
    // 45 characters is the longest text form of an IPv6 address, six full groups followed by a
    // dotted quad.
    if (s.isEmpty() || s.size() > 45 || s.startsWith(QLatin1Char('-')))
        return false;
    // This also turns away scoped addresses such as "fe80::1%eth0", which QHostAddress itself
    // would take.
    for (const QChar c : s)
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || c == QLatin1Char('.') ||
              c == QLatin1Char(':')))
            return false;
    QHostAddress addr;
    // A word of hexadecimal letters such as "cafe" passes the character test and fails here.
    if (!addr.setAddress(s))
        return false;
    const auto proto = addr.protocol();
    if (proto == QAbstractSocket::IPv4Protocol) {
        // QHostAddress accepts shortened forms ("127.1"); only the dotted quad counts.
        return s.count(QLatin1Char('.')) == 3;
    }
    return proto == QAbstractSocket::IPv6Protocol;
}
} // namespace TvSys
