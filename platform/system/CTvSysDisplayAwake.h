#pragma once
// Keeps the display awake through the desktop's screen-saver inhibit
// (org.freedesktop.ScreenSaver over the session D-Bus). Without a session bus
// or such a service it silently does nothing.

#include "TvSysServices.h"

class CTvSysDisplayAwake : public ITvSysDisplayAwake
{
public:
    ~CTvSysDisplayAwake() override;
    bool inhibit(const QString& strApp, const QString& strReason) override;
    void release() override;
    bool isHeld() const { return m_bHeld; }

private:
    quint32 m_uiCookie = 0;
    bool m_bHeld = false;
};
