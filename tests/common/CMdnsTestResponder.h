#pragma once
// The mDNS responder of the discovery tests: python3-zeroconf (Debian's
// /usr/bin/python3) registering services on loopback. Only for use inside
// the private network namespace of VtNetNs.

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

class CMdnsTestResponder
{
public:
    CMdnsTestResponder() = default;
    ~CMdnsTestResponder();
    CMdnsTestResponder(const CMdnsTestResponder&) = delete;
    CMdnsTestResponder& operator=(const CMdnsTestResponder&) = delete;

    // One service: type such as "_lxi._tcp.local.", instance name, host such
    // as "pm-a.local.", IPv4 address, port and TXT pairs.
    static QJsonObject service(const QString& type, const QString& name, const QString& host,
                               const QString& address, int port, const QJsonObject& txt = {});

    // Starts one Zeroconf instance per entry of responders (each a list of
    // services) and waits until all are registered. False with the reason in
    // error() when the responder does not come up.
    bool start(const QJsonArray& responders, int iTimeoutMs = 30000);
    // Unregisters everything (goodbye packets) and waits for the end.
    void stop();
    QString error() const { return m_strError; }

private:
    QProcess m_proc;
    QString m_strError;
};
