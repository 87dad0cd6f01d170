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
const int kCallTimeoutMs = 2000; // a hung desktop must not stall the start
} // namespace

CTvSysDisplayAwake::~CTvSysDisplayAwake()
{
    release();
}

bool CTvSysDisplayAwake::inhibit(const QString& strApp, const QString& strReason)
{
    if (m_bHeld)
        return true;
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
    m_uiCookie = reply.value();
    m_bHeld = true;
    return true;
}

void CTvSysDisplayAwake::release()
{
    if (!m_bHeld)
        return;
    m_bHeld = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage msg =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("UnInhibit"));
    msg << m_uiCookie;
    bus.call(msg, QDBus::NoBlock);
}
