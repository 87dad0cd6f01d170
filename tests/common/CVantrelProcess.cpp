/*
 * Drives the built program from a test through its process state and its text output. start()
 * launches it, and output() moves whatever text has arrived into one buffer. Both waits read
 * through output(), so text consumed while waiting is still there for the test afterwards.
 */
#include "CVantrelProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

CVantrelProcess::CVantrelProcess() : m_oEnv(QProcessEnvironment::systemEnvironment())
{
    m_oProc.setProcessChannelMode(QProcess::MergedChannels);
}

CVantrelProcess::~CVantrelProcess()
{
    if (m_oProc.state() != QProcess::NotRunning) {
        m_oProc.kill();
        m_oProc.waitForFinished(10000);
    }
}

QString CVantrelProcess::program()
{
    return QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + QStringLiteral("/bin/Vantrel");
}

bool CVantrelProcess::start(const QString& strWorkDir, const QString& strRuntimeDir,
                            const QStringList& listArgs)
{
    QDir().mkpath(strWorkDir);
    QDir().mkpath(strRuntimeDir);
    QFile::setPermissions(strRuntimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The runtime folder goes into a copy, so m_oEnv stays as the test set it and a later start
    // can name another folder.
    QProcessEnvironment env = m_oEnv;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), strRuntimeDir);
    m_oProc.setProcessEnvironment(env);
    m_oProc.setWorkingDirectory(strWorkDir);
    m_baOut.clear();
    m_oProc.start(program(), listArgs);
    return m_oProc.waitForStarted(10000);
}

QString CVantrelProcess::output()
{
    m_baOut += m_oProc.readAll();
    return QString::fromUtf8(m_baOut);
}

bool CVantrelProcess::waitForFirstFrame(int iTimeoutMs)
{
    QDeadlineTimer deadline(iTimeoutMs);
    // The text is checked before the state, so a program that showed its window and has since
    // ended still counts as shown.
    while (!output().contains(QLatin1String("main window shown"))) {
        if (m_oProc.state() != QProcess::Running || deadline.hasExpired())
            return false;
        m_oProc.waitForReadyRead(100);
    }
    return true;
}

int CVantrelProcess::terminateAndWait(int iTimeoutMs)
{
    if (m_oProc.state() == QProcess::Running)
        m_oProc.terminate();
    if (!m_oProc.waitForFinished(iTimeoutMs)) {
        m_oProc.kill();
        m_oProc.waitForFinished(10000);
        output();
        return -1;
    }
    output();
    // An end by a signal has no usable exit code and gives -1.
    return m_oProc.exitStatus() == QProcess::NormalExit ? m_oProc.exitCode() : -1;
}

void CVantrelProcess::kill()
{
    m_oProc.kill();
    m_oProc.waitForFinished(10000);
}
