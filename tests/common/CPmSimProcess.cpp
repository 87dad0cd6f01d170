/*
 * Runs pmsim as a child process and controls it with signals. start() waits for its ready line and
 * only then redirects VANTREL_VISA_CONF, keeping the old value for the destructor to put back.
 * freeze() and resume() stop and continue the whole process, and resources() reads back the
 * configuration file that pmsim was told to write.
 */
#include "CPmSimProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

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
        // A null array means that the variable was not set before start(), so it is removed rather
        // than set to an empty value.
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
    // The caller's arguments follow the fixed ones on the command line.
    m_oProc.start(exe, QStringList{QStringLiteral("--any-port"), QStringLiteral("--deterministic"),
                                   QStringLiteral("--visa-conf"), m_strConf} +
                           listArgs);
    if (!m_oProc.waitForStarted(10000))
        return fail(QStringLiteral("pmsim did not start: %1").arg(m_oProc.errorString()));
    QByteArray baOut;
    QElapsedTimer t;
    t.start();
    // The newline is part of the match, so the line must be complete; output is gathered because
    // it may come in pieces.
    while (!baOut.contains("pmsim ready\n")) {
        // An exit of the child ends the wait early, and the message carries both its output and
        // its error output.
        if (t.elapsed() > iTimeoutMs || m_oProc.state() == QProcess::NotRunning)
            return fail(QStringLiteral("pmsim not ready: %1 %2")
                            .arg(QString::fromLocal8Bit(baOut), QString::fromLocal8Bit(m_oProc.readAllStandardError())));
        m_oProc.waitForReadyRead(100);
        baOut += m_oProc.readAllStandardOutput();
    }
    // Read only after pmsim is ready, so a failed start leaves the environment untouched and
    // m_bConfSet false.
    m_baOldConf = qgetenv("VANTREL_VISA_CONF");
    if (!qEnvironmentVariableIsSet("VANTREL_VISA_CONF"))
        m_baOldConf = QByteArray();
    qputenv("VANTREL_VISA_CONF", QFile::encodeName(m_strConf));
    m_bConfSet = true;
    return true;
}

bool CPmSimProcess::freeze()
{
    const qint64 pid = m_oProc.processId();
    // The state is tested before the signal is sent: processId() is 0 when nothing runs, and
    // kill() with pid 0 would stop the caller's own process group.
    if (m_oProc.state() != QProcess::Running || ::kill(static_cast<pid_t>(pid), SIGSTOP) != 0)
        return false;
    m_bFrozen = true;
    // kill() only queues the stop; a busy machine can let pmsim run on for a
    // while and answer what reaches it meanwhile. Every thread's state in
    // /proc must read stopped ("T") before the caller relies on it.
    QElapsedTimer t;
    t.start();
    while (!allThreadsStopped(pid)) {
        if (t.elapsed() > 10000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

bool CPmSimProcess::allThreadsStopped(qint64 pid)
{
    const QString strTasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList listTasks = QDir(strTasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // An empty list means the process could not be inspected, which must not pass for stopped.
    if (listTasks.isEmpty())
        return false;
    for (const QString& strTask : listTasks) {
        QFile f(strTasks + QLatin1Char('/') + strTask + QStringLiteral("/stat"));
        // A thread may end between the listing and this open; false only makes freeze() look
        // again.
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // "pid (comm) S ...": the state follows the last ')'.
        const QByteArray baStat = f.readAll();
        // The name may itself hold a parenthesis: in "71 (pm) sim) T 1" the first ')' is at 6 but
        // the last at 11, and the state is at 13.
        const int iClose = baStat.lastIndexOf(')');
        if (iClose < 0 || iClose + 2 >= baStat.size() || baStat.at(iClose + 2) != 'T')
            return false;
    }
    return true;
}

bool CPmSimProcess::resume()
{
    // The same order as in freeze(), so no signal goes out for pid 0.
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
    // The leading colons make the class match as a whole last part: "INSTR" accepts a text ending
    // in "::INSTR" but not one ending in "::XINSTR".
    const QString strEnd = QStringLiteral("::") + strClass;
    for (const QByteArray& baLine : f.readAll().split('\n')) {
        const QString strLine = QString::fromLatin1(baLine).trimmed();
        if (!strLine.startsWith(QLatin1String("rsrc")))
            continue;
        // Takes everything after the first '=', so a further '=' in the value is kept.
        const QString strRsrc = strLine.section(QLatin1Char('='), 1).trimmed();
        if (strRsrc.endsWith(strEnd))
            list << strRsrc;
    }
    return list;
}
