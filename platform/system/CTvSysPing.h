#pragma once
// Linux form of the ping test: runs "ping -c N -W S <address>" with an argument
// list (never through a shell) and judges the exit status, so that the output
// language and its "ttl=" spelling do not matter.

#include "TvSysServices.h"

class CTvSysPing : public ITvSysPing
{
public:
    // The program to run; "ping" from PATH unless set (tests).
    explicit CTvSysPing(const QString& strProgram = QStringLiteral("ping"));
    bool ping(const QString& strAddress, int iCount, int iWaitSec) override;

    // How long one run may take before it is ended: each request waited for,
    // plus a margin.
    static int runLimitMs(int iCount, int iWaitSec);

    // Argument list for one run; empty when the address is not a literal IP.
    static QStringList arguments(const QString& strAddress, int iCount, int iWaitSec);

private:
    QString m_strProgram;
};
