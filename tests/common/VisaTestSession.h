#pragma once
// Opens a VISA session on a test instrument's resource the way the driver
// does: a 2 s time-out and, for raw sockets, the line feed as termination
// character. Header only; the test links libvisa32.

#include <QByteArray>

#include <visa.h>

// The session, or 0 when the resource does not open.
inline ViSession openTestSession(ViSession rm, const QByteArray& rsrc)
{
    ViSession vi = 0;
    if (viOpen(rm, rsrc.constData(), VI_NO_LOCK, 2000, &vi) < VI_SUCCESS)
        return 0;
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 2000);
    if (rsrc.contains("SOCKET")) {
        viSetAttribute(vi, VI_ATTR_TERMCHAR, 10);
        viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    }
    return vi;
}
