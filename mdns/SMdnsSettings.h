#pragma once
// Multicast group, port and interface of the discovery client. Defaults:
// 224.0.0.251, 5353, automatic interface choice. Read from the program's
// settings file "pmcustom.conf" (group "LanScout", keys "Group", "Port",
// "Interface"), then from the environment (VANTREL_MDNS_GROUP,
// VANTREL_MDNS_PORT, VANTREL_MDNS_INTERFACE), which wins. Values that do not
// parse keep the default.

#include <QHostAddress>
#include <QString>

struct SMdnsSettings
{
    QHostAddress oGroup{QStringLiteral("224.0.0.251")};
    quint16 usPort = 5353;
    QString strInterface; // empty: automatic

    // Reads the file (when it exists) and the environment.
    static SMdnsSettings load(const QString& strIniFile = QStringLiteral("pmcustom.conf"));

    // Each returns false and leaves the value when the text does not fit.
    bool setGroup(const QString& text);
    bool setPort(const QString& text);
    void setInterface(const QString& text);
};
