#pragma once
// The simulated power meters in-process for a test: a scenario (pmsim's default
// unless given) served on free loopback ports, a fresh working folder, and the
// VISA configuration that makes the instruments findable written there and
// named by VANTREL_VISA_CONF while the fixture lives.

#include "CPmSimulator.h"
#include "TempWorkDir.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class CPmSimFixture
{
public:
    CPmSimFixture() = default;
    ~CPmSimFixture();
    CPmSimFixture(const CPmSimFixture&) = delete;
    CPmSimFixture& operator=(const CPmSimFixture&) = delete;

    // Before start(): values driven by the scenario's seed alone (on by default),
    // and core ports in the configuration so that clients skip the portmapper
    // (on by default).
    void setDeterministic(bool bOn) { m_bDeterministic = bOn; }
    void setCorePortsInConf(bool bOn) { m_bCorePorts = bOn; }
    // Before start(): every instrument also served as a USBTMC device on a
    // pseudo-terminal, entered in fake sysfs and /dev trees of the working
    // folder that VANTREL_VISA_SYSFS_ROOT and VANTREL_VISA_DEV_ROOT name while
    // the fixture lives (off by default). The status byte and clear need the
    // test executable to link vt_usbtmc_shim.
    void setUsbtmc(bool bOn) { m_bUsbtmc = bOn; }

    // Loads the scenario (JSON text; empty: the default scenario), starts it and
    // writes the configuration. False with errorString() on failure.
    bool start(const QByteArray& baScenario = QByteArray());
    void stop();
    QString errorString() const { return m_strError; }

    // Writes a configuration listing the given resource texts in this order,
    // with the core ports of every simulated address, and strExtra after them.
    bool writeConf(const QStringList& listRsrc, const QString& strExtra = QString());

    CPmSimulator& sim() { return m_oSim; }
    const CPmSimulator& sim() const { return m_oSim; }
    TempWorkDir& workDir() { return m_oDir; }
    QString confPath() const { return m_strConf; }
    // VXI-11 resource text of a simulated instrument.
    QString instr(const QString& strName) const { return m_oSim.endpoint(strName).instrResource(); }

private:
    bool fail(const QString& strError);

    TempWorkDir m_oDir;
    CPmSimulator m_oSim;
    QString m_strConf;
    QString m_strError;
    bool m_bDeterministic = true;
    bool m_bCorePorts = true;
    bool m_bUsbtmc = false;
};
