// Console probe: searches USB and LAN instruments with the driver's own search,
// connects each recognised one and prints its channels and a few readings.

#include "CTvPmUsbDrv.h"
#include "TvPmDrvTypes.h"
#include "pmtv.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// The text helper returns a negative code when it wrote nothing, and the caller then sees a
// question mark. The unit is trimmed because it may carry its own blanks, so one blank separates
// number and unit.
QString powerText(double dValue, int iUnit)
{
    char szValue[256] = {0};
    char szUnit[256] = {0};
    if (M_ShowPowerByResolution(szValue, sizeof(szValue), szUnit, sizeof(szUnit), dValue, iUnit, 3) < 0)
        return QStringLiteral("?");
    return QString::fromLatin1(szValue) + QLatin1Char(' ') + QString::fromLatin1(szUnit).trimmed();
}

} // namespace

// Exits with 0 when at least one recognised instrument was shown and with 1 otherwise, so a script
// can test for a usable device.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    CTvPmUsbDrv drv;

    drv.findAllInstr("USB[0-1]*::?*INSTR");
    drv.findAllTcpipInstr("TCPIP[0-9]*::?*INSTR");
    // Taken after both searches, so the host indexes below cover USB and LAN instruments alike;
    // unrecognised hosts are skipped in the loop.
    const int iHosts = drv.getDrvDevCnt(0);
    out << "instruments found: " << drv.getDrvDevCnt(1) << " recognised of " << iHosts << " opened\n";

    int iShown = 0;
    for (int iHost = 0; iHost < iHosts; ++iHost) {
        if (!drv.checkPmIsValid(iHost))
            continue;
        drv.setPmConnState(iHost, true);
        ++iShown;
        const STvPmInfo info = drv.m_mapPmInfo.value(iHost);
        out << "host " << iHost << ": " << drv.getPmIDN(iHost) << "  (" << info.strManufacturer
            << ", firmware " << info.strVersion << ", host type " << info.iHostType << ", " << info.strIpAddr
            << ")\n";
        for (int iChan : drv.getChanList(iHost))
            out << "  channel id " << iChan << ": " << drv.getChanIDN(iChan) << "\n";
        for (int iMeas = 0; iMeas < 2; ++iMeas) {
            const int iStatus = drv.acquireFetchData(iHost, iMeas);
            // Preset above the 4.955e37 limit tested below: if getPowerData leaves the value
            // alone, the line reads "no reading" instead of showing a made-up power.
            double dValue = 9.91e37;
            const int iUnit = drv.getSettsValue_INT(ESI_MEAS_UNIT, iHost, -2, iMeas);
            drv.getPowerData(iHost, dValue, iMeas, iUnit);
            out << "  measurement " << iMeas + 1 << ": "
                << (iStatus >= 0 && dValue < 4.955e37 ? powerText(dValue, iUnit)
                                                      : QStringLiteral("no reading (status %1)").arg(iStatus))
                << "\n";
        }
    }
    // Writes the buffered report out before the devices are cleared.
    out.flush();
    drv.clearDevices();
    return iShown > 0 ? 0 : 1;
}
