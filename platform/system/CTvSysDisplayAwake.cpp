/*
 * Holds two independent inhibitors, one on the session bus and one on the system bus, and counts
 * as held when at least one was granted. The screen saver part is identified by a cookie that must
 * be sent back, the sleep part by a descriptor that must stay open. release() gives up whichever
 * was obtained, and the destructor calls it too.
 */
#include "CTvSysDisplayAwake.h"

#include <QCoreApplication>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace {
const char* const kService = "org.freedesktop.ScreenSaver";
const char* const kPath = "/org/freedesktop/ScreenSaver";
const char* const kInterface = "org.freedesktop.ScreenSaver";
const char* const kLoginService = "org.freedesktop.login1";
const char* const kLoginPath = "/org/freedesktop/login1";
const char* const kLoginInterface = "org.freedesktop.login1.Manager";
// Applies to each Inhibit call, so the two together can wait up to 4 s.
const int kCallTimeoutMs = 2000; // a hung desktop must not stall the start
} // namespace

CTvSysDisplayAwake::~CTvSysDisplayAwake()
{
    release();
}

bool CTvSysDisplayAwake::inhibit(const QString& strApp, const QString& strReason)
{
    // A repeated call must not request a second cookie, which would overwrite the first and leave
    // it impossible to return.
    if (m_bHeld)
        return true;
    // Both run before the results are combined; a direct || would skip the sleep lock once the
    // screen saver part succeeded.
    const bool bScreen = inhibitScreenSaver(strApp, strReason);
    const bool bSleep = inhibitSleep(strApp, strReason);
    m_bHeld = bScreen || bSleep;
    return m_bHeld;
}

bool CTvSysDisplayAwake::inhibitScreenSaver(const QString& strApp, const QString& strReason)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr)
        return false;
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value())
        return false;
    QDBusMessage msg =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
    msg << strApp << strReason;
    const QDBusReply<quint32> reply = bus.call(msg, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid())
        return false;
    // Kept for release(), as UnInhibit names the request by this number.
    m_uiCookie = reply.value();
    m_bScreenHeld = true;
    return true;
}

bool CTvSysDisplayAwake::inhibitSleep(const QString& strApp, const QString& strReason)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || bus.interface() == nullptr)
        return false;
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(kLoginService)).value())
        return false;
    QDBusMessage msg =
        QDBusMessage::createMethodCall(QString::fromLatin1(kLoginService), QString::fromLatin1(kLoginPath),
                                       QString::fromLatin1(kLoginInterface), QStringLiteral("Inhibit"));
    msg << QStringLiteral("sleep:idle") << strApp << strReason << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(msg, QDBus::Block, kCallTimeoutMs);
    // A valid reply can still carry an unusable descriptor, so both are checked.
    if (!reply.isValid() || !reply.value().isValid())
        return false;
    m_oSleepLock = reply.value();
    return true;
}

void CTvSysDisplayAwake::release()
{
    if (!m_bHeld)
        return;
    m_bHeld = false;
    m_oSleepLock = QDBusUnixFileDescriptor();
    // With only the sleep lock granted there is no cookie to return.
    if (!m_bScreenHeld)
        return;
    m_bScreenHeld = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage msg =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("UnInhibit"));
    msg << m_uiCookie;
    // Does not wait for an answer, so a hung desktop cannot delay the release.
    bus.call(msg, QDBus::NoBlock);
}
