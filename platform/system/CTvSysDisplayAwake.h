#pragma once
// Keeps the display awake through the desktop's screen-saver inhibit
// (org.freedesktop.ScreenSaver over the session D-Bus) and the system awake
// through a sleep and idle inhibitor lock of logind (org.freedesktop.login1
// over the system D-Bus, held as an open file descriptor). Without a bus or
// such a service that part silently does nothing.

#include "TvSysServices.h"

#include <QDBusUnixFileDescriptor>

class CTvSysDisplayAwake : public ITvSysDisplayAwake
{
public:
    ~CTvSysDisplayAwake() override;
    bool inhibit(const QString& strApp, const QString& strReason) override;
    void release() override;
    bool isHeld() const { return m_bHeld; }
    bool isScreenSaverHeld() const { return m_bScreenHeld; }
    bool isSleepHeld() const { return m_oSleepLock.isValid(); }

private:
    bool inhibitScreenSaver(const QString& strApp, const QString& strReason);
    bool inhibitSleep(const QString& strApp, const QString& strReason);

    quint32 m_uiCookie = 0;
    bool m_bScreenHeld = false;
    QDBusUnixFileDescriptor m_oSleepLock; // closing it ends the inhibit
    bool m_bHeld = false;
};
