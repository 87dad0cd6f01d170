#pragma once
// The pmsim program as a child process, for tests that stop and resume the
// instruments as a whole (SIGSTOP, SIGCONT: every connection stays open and
// nothing answers, as an instrument that hangs). Started with the default
// scenario on free loopback ports, without noise, with its VISA configuration
// in a folder of its own that VANTREL_VISA_CONF names while the object lives;
// resumed and killed when the object goes. The test adds a dependency on the
// `pmsim` target.

#include <QTemporaryDir>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class CPmSimProcess
{
public:
    CPmSimProcess() = default;
    ~CPmSimProcess();
    CPmSimProcess(const CPmSimProcess&) = delete;
    CPmSimProcess& operator=(const CPmSimProcess&) = delete;

    // The build's pmsim (VT_BINARY_DIR/bin/pmsim).
    static QString program();

    // Starts it with listArgs added to the default options and waits (up to
    // iTimeoutMs) until it is ready. False with errorString() on failure.
    bool start(const QStringList& listArgs = {}, int iTimeoutMs = 20000);
    // Stops every thread of the process (SIGSTOP) and returns once all of
    // them are stopped / lets it run on (SIGCONT).
    bool freeze();
    bool resume();
    bool isFrozen() const { return m_bFrozen; }

    QString confPath() const { return m_strConf; }
    // The resources its configuration lists of one class ("INSTR", "SOCKET"),
    // in the file's order.
    QStringList resources(const QString& strClass) const;
    QString errorString() const { return m_strError; }

private:
    static bool allThreadsStopped(qint64 pid);
    bool fail(const QString& strError);

    QTemporaryDir m_oDir;
    QProcess m_oProc;
    QString m_strConf;
    QString m_strError;
    QByteArray m_baOldConf;
    bool m_bConfSet = false;
    bool m_bFrozen = false;
};
