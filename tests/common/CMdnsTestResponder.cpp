/*
 * Runs a Python script as a child process, with the services passed as compact JSON in its one
 * argument, and takes the word "ready" on its output as the sign that it is up.
 */
#include "CMdnsTestResponder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>

CMdnsTestResponder::~CMdnsTestResponder()
{
    stop();
}

QJsonObject CMdnsTestResponder::service(const QString& type, const QString& name, const QString& host,
                                        const QString& address, int port, const QJsonObject& txt)
{
    return QJsonObject{{"type", type},       {"name", name}, {"host", host},
                       {"address", address}, {"port", port}, {"txt", txt}};
}

bool CMdnsTestResponder::start(const QJsonArray& responders, int iTimeoutMs)
{
    const QString script =
        QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath("tests/common/mdns_responder.py");
    m_proc.setProcessChannelMode(QProcess::SeparateChannels);
    m_proc.start("/usr/bin/python3",
                 {script, QString::fromUtf8(QJsonDocument(responders).toJson(QJsonDocument::Compact))});
    if (!m_proc.waitForStarted(10000)) {
        m_strError = "python3 did not start: " + m_proc.errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Output is gathered over all reads, since "ready" may arrive split between two of them.
    QByteArray out;
    while (!out.contains("ready")) {
        if (m_proc.state() != QProcess::Running || t.elapsed() > iTimeoutMs) {
            // The error output is read before stop(), while it still belongs to this run.
            m_strError =
                "responder did not come up: " + QString::fromLocal8Bit(m_proc.readAllStandardError());
            stop();
            return false;
        }
        m_proc.waitForReadyRead(200);
        out += m_proc.readAllStandardOutput();
    }
    return true;
}

void CMdnsTestResponder::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    // The end of its input is the only request to finish that the child gets; it is killed if it
    // is still running 10 s later.
    m_proc.closeWriteChannel();
    if (!m_proc.waitForFinished(10000)) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
}
