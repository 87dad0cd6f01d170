/*
 * Turns the power-supply directory into a gauge state. Each reading scans the entries afresh,
 * tallies batteries and external supplies, and reduces them to one status, which AcqAndShow() maps
 * onto the gauge's states. The constructor takes one reading itself, so the gauge has a state
 * before polling starts; later timer readings use whatever root is set by then.
 */
#include "CBatteryDisp.h"

#include "CBattery.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QTimer>

namespace {
QString readAttr(const QString& strDir, const char* name)
{
    QFile f(strDir + "/" + QLatin1String(name));
    // An unreadable attribute and an empty one look the same to the caller, which treats both as
    // not reported.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Attributes are one short line; never read more than a little.
    return QString::fromLatin1(f.read(256)).trimmed();
}
} // namespace

SPowerStatus CBatteryDisp::readPowerStatus(const QString& strRoot)
{
    SPowerStatus s;
    const QDir root(strRoot);
    if (!root.exists())
        return s; // Nothing known about the power supply.

    int iBatteries = 0;
    int iPercentSum = 0;
    int iPercentCount = 0;
    int iMains = 0;
    int iMainsOnline = 0;
    bool bCharging = false;
    bool bDischarging = false;
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : entries) {
        const QString dir = root.filePath(name);
        const QString type = readAttr(dir, "type");
        if (type == "Battery") {
            // Batteries of mice and keyboards report scope "Device": not the system's.
            if (readAttr(dir, "scope") == "Device")
                continue;
            // A battery without this attribute still counts; only an explicit 0 excludes it.
            if (readAttr(dir, "present") == "0")
                continue;
            ++iBatteries;
            bool ok = false;
            const int pct = readAttr(dir, "capacity").toInt(&ok);
            if (ok && pct >= 0 && pct <= 100) {
                iPercentSum += pct;
                ++iPercentCount;
            }
            const QString status = readAttr(dir, "status");
            // Full and Not charging count here too, since the flag only stands in for external
            // power when no supply reports its online state.
            if (status == "Charging" || status == "Full" || status == "Not charging")
                bCharging = true;
            else if (status == "Discharging")
                bDischarging = true;
        } else if (type == "Mains" || type == "USB" || type == "USB_C" || type == "USB_PD") {
            const QString online = readAttr(dir, "online");
            if (online.isEmpty())
                continue;
            ++iMains;
            if (online == "1")
                ++iMainsOnline;
        }
    }

    if (iBatteries == 0) {
        s.iBatteryFlag = 128;
        // With no battery and no reporting supply the machine must be running on external power,
        // hence 1.
        s.iAcLine = iMains > 0 ? (iMainsOnline > 0 ? 1 : 0) : 1;
        s.iPercent = 255;
        return s;
    }
    s.iBatteryFlag = 0;
    // Rounded mean, not weighted by battery size: 50 and 51 give (101 + 1) / 2 = 51.
    s.iPercent = iPercentCount > 0 ? (iPercentSum + iPercentCount / 2) / iPercentCount : 255;
    if (iMains > 0)
        s.iAcLine = iMainsOnline > 0 ? 1 : 0;
    else if (bDischarging)
        s.iAcLine = 0;
    else if (bCharging)
        s.iAcLine = 1;
    else
        s.iAcLine = 255;
    return s;
}

CBatteryDisp::CBatteryDisp(QWidget* parent)
    : QWidget(parent), m_pBattery(new CBattery(this)), m_pLayout(new QHBoxLayout(this)), m_pTimer(nullptr),
      m_strRoot(QStringLiteral("/sys/class/power_supply"))
{
    m_pBattery->setMinimumWidth(100);
    m_pLayout->addWidget(m_pBattery);
    m_pLayout->setAlignment(Qt::AlignRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    AcqAndShow();
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CBatteryDisp::AcqAndShow);
}

CBatteryDisp::~CBatteryDisp()
{
    if (m_pTimer->isActive())
        m_pTimer->stop();
}

void CBatteryDisp::startPolling()
{
    m_pTimer->start(1000);
}

void CBatteryDisp::stopPolling()
{
    m_pTimer->stop();
}

void CBatteryDisp::setStatus(int iState, double dPercent)
{
    m_pBattery->setStatus(iState, dPercent);
}

void CBatteryDisp::AcqAndShow()
{
    const SPowerStatus s = readPowerStatus(m_strRoot);
    // An unknown battery flag shows as a full battery in state 0. An unknown iAcLine of 255 passes
    // through, which stops the sweep and blanks the text; an unknown percentage of 255 is outside
    // the gauge's range and leaves its old charge.
    if (s.iBatteryFlag == 128)
        setStatus(-1, 0);
    else if (s.iBatteryFlag == 255)
        setStatus(0, 100);
    else
        setStatus(s.iAcLine, s.iPercent);
}
