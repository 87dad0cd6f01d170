/*
 * Builds the discovery settings in layers: the struct's defaults, then the ini file, then the
 * environment. Each layer goes through the same setters, so a refused group or port leaves what
 * the layer before it set.
 */
#include "SMdnsSettings.h"

#include "LanScoutLog.h"

#include <QFileInfo>
#include <QSettings>

bool SMdnsSettings::setGroup(const QString& text)
{
    QHostAddress a;
    if (!a.setAddress(text.trimmed()) || a.protocol() != QAbstractSocket::IPv4Protocol || !a.isMulticast()) {
        qCDebug(lcLanScout) << "mDNS group ignored, not an IPv4 multicast address:" << text;
        return false;
    }
    oGroup = a;
    return true;
}

bool SMdnsSettings::setPort(const QString& text)
{
    bool ok = false;
    // toUInt refuses an empty text, "-1" or trailing letters. The range is tested on the wide
    // value, since 65536 cast to quint16 would become 0.
    const uint v = text.trimmed().toUInt(&ok);
    if (!ok || v < 1 || v > 65535) {
        qCDebug(lcLanScout) << "mDNS port ignored:" << text;
        return false;
    }
    usPort = quint16(v);
    return true;
}

void SMdnsSettings::setInterface(const QString& text)
{
    const QString t = text.trimmed();
    strInterface = t.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ? QString() : t;
}

SMdnsSettings SMdnsSettings::load(const QString& strIniFile)
{
    SMdnsSettings s;
    if (QFileInfo::exists(strIniFile)) {
        QSettings ini(strIniFile, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("LanScout"));
        if (ini.contains(QStringLiteral("Group")))
            s.setGroup(ini.value(QStringLiteral("Group")).toString());
        if (ini.contains(QStringLiteral("Port")))
            s.setPort(ini.value(QStringLiteral("Port")).toString());
        if (ini.contains(QStringLiteral("Interface")))
            s.setInterface(ini.value(QStringLiteral("Interface")).toString());
    }
    // A variable that is set but empty still counts: the group and port setters refuse it, while
    // for the interface it brings back the automatic choice over the file's entry.
    if (qEnvironmentVariableIsSet("VANTREL_MDNS_GROUP"))
        s.setGroup(qEnvironmentVariable("VANTREL_MDNS_GROUP"));
    if (qEnvironmentVariableIsSet("VANTREL_MDNS_PORT"))
        s.setPort(qEnvironmentVariable("VANTREL_MDNS_PORT"));
    if (qEnvironmentVariableIsSet("VANTREL_MDNS_INTERFACE"))
        s.setInterface(qEnvironmentVariable("VANTREL_MDNS_INTERFACE"));
    return s;
}
