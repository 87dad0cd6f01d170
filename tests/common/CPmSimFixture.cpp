/*
 * Sets up the in-process simulator and points the VISA layer at it through environment variables,
 * which apply to the whole process. start() configures the simulator, starts it, and only then
 * writes the configuration, because the ports are chosen while starting. The destructor stops the
 * simulator and removes the variables.
 */
#include "CPmSimFixture.h"

#include <QFile>
#include <QMap>

CPmSimFixture::~CPmSimFixture()
{
    stop();
    if (!m_strConf.isEmpty())
        qunsetenv("VANTREL_VISA_CONF");
    if (m_bUsbtmc) {
        qunsetenv("VANTREL_VISA_SYSFS_ROOT");
        qunsetenv("VANTREL_VISA_DEV_ROOT");
    }
}

bool CPmSimFixture::fail(const QString& strError)
{
    m_strError = strError;
    return false;
}

bool CPmSimFixture::start(const QByteArray& baScenario)
{
    if (!m_oDir.isValid())
        return fail(QStringLiteral("no working folder"));
    QString strError;
    if (baScenario.isEmpty())
        m_oSim.loadDefaultScenario();
    else if (!m_oSim.loadScenarioJson(baScenario, &strError))
        return fail(strError);
    // Free ports only, so tests run in parallel beside each other and beside
    // anything else on the machine.
    m_oSim.setAnyFreePorts(true);
    m_oSim.setPortmapperPort(0);
    m_oSim.setDeterministic(m_bDeterministic);
    if (m_bUsbtmc) {
        const QString strRoot = m_oDir.filePath(QStringLiteral("usbtmc"));
        m_oSim.setUsbtmcRoot(strRoot);
        // Both roots are named before the simulator starts and cover the same folder that it was
        // just given.
        qputenv("VANTREL_VISA_SYSFS_ROOT", (strRoot + QStringLiteral("/sys")).toLocal8Bit());
        qputenv("VANTREL_VISA_DEV_ROOT", (strRoot + QStringLiteral("/dev")).toLocal8Bit());
    }
    if (!m_oSim.start(&strError))
        return fail(strError);
    // The path is kept before the write can fail, so the destructor removes the variable in that
    // case too.
    m_strConf = m_oDir.filePath(QStringLiteral("visa.ini"));
    qputenv("VANTREL_VISA_CONF", m_strConf.toLocal8Bit());
    if (!m_oSim.writeVisaConf(m_strConf, &strError, m_bCorePorts))
        return fail(strError);
    return true;
}

void CPmSimFixture::stop()
{
    m_oSim.stop();
}

// Replaces the file that start() wrote; the path is set there, so start() has to come first.
bool CPmSimFixture::writeConf(const QStringList& listRsrc, const QString& strExtra)
{
    QString strText = QStringLiteral("[resources]\n");
    for (const QString& strRsrc : listRsrc)
        strText += QStringLiteral("rsrc = ") + strRsrc + QLatin1Char('\n');
    // Keyed by address, so instruments sharing one get a single host section, with the port
    // inserted last. Those without a VXI-11 port are left out.
    QMap<QString, quint16> mapPorts;
    for (const QString& strName : m_oSim.instrumentNames()) {
        const SPmSimEndpoint ep = m_oSim.endpoint(strName);
        if (ep.uiVxi11Port)
            mapPorts.insert(ep.strAddress, ep.uiVxi11Port);
    }
    for (auto it = mapPorts.constBegin(); it != mapPorts.constEnd(); ++it)
        strText += QStringLiteral("\n[host %1]\nvxi11_port = %2\n").arg(it.key()).arg(it.value());
    strText += strExtra;
    QFile file(m_strConf);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    return file.write(strText.toUtf8()) >= 0 || fail(file.errorString());
}
