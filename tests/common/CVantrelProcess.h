#pragma once
// The real program as a child process: started in a working folder of the
// test's choice with its own runtime folder (the single-instance locks live
// there), the platform and environment the test gives, and its output kept.
// The program reports its first frame on its error output; a termination
// request (SIGTERM) closes it the normal way.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class CVantrelProcess
{
public:
    CVantrelProcess();
    ~CVantrelProcess();
    CVantrelProcess(const CVantrelProcess&) = delete;
    CVantrelProcess& operator=(const CVantrelProcess&) = delete;

    // The build's Vantrel (VT_BINARY_DIR/bin/Vantrel).
    static QString program();

    // Environment of the next start, on top of the test's own.
    void setEnv(const QString& strName, const QString& strValue) { m_oEnv.insert(strName, strValue); }
    // Starts in strWorkDir with runtime folder strRuntimeDir (both created,
    // the runtime folder 0700).
    bool start(const QString& strWorkDir, const QString& strRuntimeDir, const QStringList& listArgs = {});
    // True once the main window has been shown; false after the time-out.
    bool waitForFirstFrame(int iTimeoutMs = 60000);
    // SIGTERM, then waits for the end; the exit code, or -1 when it did not
    // end normally in time (it is then killed).
    int terminateAndWait(int iTimeoutMs = 60000);
    // SIGKILL, as a crash would end it.
    void kill();
    bool isRunning() const { return m_oProc.state() == QProcess::Running; }
    qint64 pid() const { return m_oProc.processId(); }
    // Everything written to the error and standard output so far.
    QString output();

private:
    QProcess m_oProc;
    QProcessEnvironment m_oEnv;
    QByteArray m_baOut;
};
