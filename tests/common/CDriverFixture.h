#pragma once
// A driver found and connected the way the program does it: a CPmSimFixture
// serves the simulated instruments, a fresh driver object (the driver itself or
// the program's core object) runs the LAN search on them and every instrument
// found is marked connected. The simulator's command log starts after that.

#include "CPmSimFixture.h"
#include "CTvPmUsbDrv.h"

#include <QDebug>
#include <QString>
#include <QStringList>

#include <memory>

class CDriverFixture
{
public:
    CDriverFixture() = default;
    ~CDriverFixture();
    CDriverFixture(const CDriverFixture&) = delete;
    CDriverFixture& operator=(const CDriverFixture&) = delete;

    CPmSimFixture& simFixture() { return m_oSim; }
    // Before start(): the instruments served as USBTMC devices as well
    // (CPmSimFixture::setUsbtmc), and the search made over USB instead of LAN.
    void setUsbtmc(bool bOn)
    {
        m_oSim.setUsbtmc(bOn);
        m_bUsb = bOn;
    }
    CPmSimulator& sim() { return m_oSim.sim(); }
    const CPmSimulator& sim() const { return m_oSim.sim(); }
    // Starts the simulator (see CPmSimFixture::start).
    bool start(const QByteArray& baScenario = QByteArray()) { return m_oSim.start(baScenario); }
    // start() and connect() in one, for benches that only need the result;
    // null with a warning that says which step failed.
    template <class TDrv = CTvPmUsbDrv> TDrv* startAndConnect(const QByteArray& baScenario = QByteArray())
    {
        if (!start(baScenario)) {
            qWarning().noquote() << "simulator:" << m_oSim.errorString();
            return nullptr;
        }
        TDrv* pDrv = connect<TDrv>();
        if (pDrv == nullptr)
            qWarning().noquote() << "driver:" << m_strError;
        return pDrv;
    }

    // A new driver of type TDrv in place of the previous one, searched and
    // connected; null (see errorString()) when the search finds nothing.
    template <class TDrv = CTvPmUsbDrv> TDrv* connect()
    {
        auto pDrv = std::make_unique<TDrv>();
        TDrv* pRaw = pDrv.get();
        return adopt(std::move(pDrv)) ? pRaw : nullptr;
    }
    // The same with the resources opened one by one as the program opens a
    // LAN instrument (CTvPmDriver::openLANInstr, raw sockets included), on
    // whatever VANTREL_VISA_CONF names; null when none is recognised.
    template <class TDrv = CTvPmUsbDrv> TDrv* connectResources(const QStringList& listRsrc)
    {
        auto pDrv = std::make_unique<TDrv>();
        TDrv* pRaw = pDrv.get();
        return adoptOpened(std::move(pDrv), listRsrc) ? pRaw : nullptr;
    }
    // Deletes the driver, closing its sessions.
    void disconnect() { m_pDrv.reset(); }
    CTvPmUsbDrv* driver() const { return m_pDrv.get(); }

    // Host id of a simulated instrument (by its address, or its serial number
    // in the USB resource text for a USB host), -1 when not found.
    int hostOf(const QString& strName) const { return hostOf(m_pDrv.get(), sim(), strName); }
    // The same in the table of any driver that searched these instruments.
    static int hostOf(const CTvPmUsbDrv* pDrv, const CPmSimulator& oSim, const QString& strName);
    QString errorString() const { return m_strError; }

private:
    bool adopt(std::unique_ptr<CTvPmUsbDrv> pDrv);
    bool adoptOpened(std::unique_ptr<CTvPmUsbDrv> pDrv, const QStringList& listRsrc);
    bool markAllConnected();

    CPmSimFixture m_oSim;
    std::unique_ptr<CTvPmUsbDrv> m_pDrv;
    QString m_strError;
    bool m_bUsb = false;
};
