#include "CPmSimProcess.h"

#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <sys/types.h>

CPmSimProcess::~CPmSimProcess()
{
    if (m_oProc.state() != QProcess::NotRunning) {
        resume(); // a stopped process does not act on SIGTERM
        m_oProc.kill();
        m_oProc.waitForFinished(10000);
    }
    if (m_bConfSet) {
        if (m_baOldConf.isNull())
            qunsetenv("VANTREL_VISA_CONF");
        else
            qputenv("VANTREL_VISA_CONF", m_baOldConf);
    }
}

QString CPmSimProcess::program()
{
    return QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + QStringLiteral("/bin/pmsim");
}

bool CPmSimProcess::fail(const QString& strError)
{
    m_strError = strError;
    return false;
}

bool CPmSimProcess::start(const QStringList& listArgs, int iTimeoutMs)
{
    if (!m_oDir.isValid())
        return fail(QStringLiteral("no working folder"));
    const QString exe = program();
    if (!QFile::exists(exe))
        return fail(QStringLiteral("no pmsim at %1").arg(exe));
    m_strConf = m_oDir.filePath(QStringLiteral("visa.ini"));
    m_oProc.setProcessChannelMode(QProcess::SeparateChannels);
    m_oProc.setWorkingDirectory(m_oDir.path());
    m_oProc.start(exe, QStringList{QStringLiteral("--any-port"), QStringLiteral("--deterministic"),
                                   QStringLiteral("--visa-conf"), m_strConf} +
                           listArgs);
    if (!m_oProc.waitForStarted(10000))
        return fail(QStringLiteral("pmsim did not start: %1").arg(m_oProc.errorString()));
    QByteArray baOut;
    QElapsedTimer t;
    t.start();
    while (!baOut.contains("pmsim ready\n")) {
        if (t.elapsed() > iTimeoutMs || m_oProc.state() == QProcess::NotRunning)
            return fail(QStringLiteral("pmsim not ready: %1 %2")
                            .arg(QString::fromLocal8Bit(baOut), QString::fromLocal8Bit(m_oProc.readAllStandardError())));
        m_oProc.waitForReadyRead(100);
        baOut += m_oProc.readAllStandardOutput();
    }
    m_baOldConf = qgetenv("VANTREL_VISA_CONF");
    if (!qEnvironmentVariableIsSet("VANTREL_VISA_CONF"))
        m_baOldConf = QByteArray();
    qputenv("VANTREL_VISA_CONF", QFile::encodeName(m_strConf));
    m_bConfSet = true;
    return true;
}

bool CPmSimProcess::freeze()
{
    if (m_oProc.state() != QProcess::Running || ::kill(static_cast<pid_t>(m_oProc.processId()), SIGSTOP) != 0)
        return false;
    m_bFrozen = true;
    return true;
}

bool CPmSimProcess::resume()
{
    if (m_oProc.state() != QProcess::Running || ::kill(static_cast<pid_t>(m_oProc.processId()), SIGCONT) != 0)
        return false;
    m_bFrozen = false;
    return true;
}

QStringList CPmSimProcess::resources(const QString& strClass) const
{
    QFile f(m_strConf);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList list;
    const QString strEnd = QStringLiteral("::") + strClass;
    for (const QByteArray& baLine : f.readAll().split('\n')) {
        const QString strLine = QString::fromLatin1(baLine).trimmed();
        if (!strLine.startsWith(QLatin1String("rsrc")))
            continue;
        const QString strRsrc = strLine.section(QLatin1Char('='), 1).trimmed();
        if (strRsrc.endsWith(strEnd))
            list << strRsrc;
    }
    return list;
}
