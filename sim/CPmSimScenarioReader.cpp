/*
 * Turns a JSON scenario into an SPmSimScenario, refusing text, ports, addresses and ranges that
 * break its rules. parseFile reads the bytes and hands them to parse, which builds the result in a
 * local scenario and assigns it to the output only after the last check, so a failed load leaves
 * the caller's scenario as it was. The helpers start from the value already in the field, so an
 * absent number, port or text keeps that value. readText and readPort word their own errors, while
 * readPulse and readEeprom only return false and parse supplies the message.
 */
#include "CPmSimScenarioReader.h"

#include "PmSimDefaultScenario.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cmath>

namespace {

// Returns false in every case, so a check can store its message and leave in one statement; pError
// may be null when the caller wants no text.
bool fail(QString* pError, const QString& text)
{
    if (pError)
        *pError = text;
    return false;
}

// A value of another JSON type counts as absent: "width": "3" yields def without an error. Ports
// are stricter, see readPort.
double num(const QJsonObject& o, const char* key, double def)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : def;
}

// A port number from the scenario: 0 (any free port) to 65535. A JSON number
// outside that range must not be cut down to some other port.
bool readPort(const QJsonObject& o, const char* key, int& port, const QString& where, QString* pError)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    // The -1 stands for a value that is no number and fails the range test; the floor comparison
    // refuses fractions such as 80.5.
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d > 65535 || d != std::floor(d))
        return fail(
            pError,
            QStringLiteral("%1%2 must be a port number from 0 to 65535").arg(where, QLatin1String(key)));
    port = int(d);
    return true;
}

// What text may hold where it ends up: a line of the VISA configuration, a
// token of a resource name, a reply. Control characters (line breaks) never.
struct STextRule
{
    // Characters refused on top of the control characters, which readText refuses under every
    // rule.
    const char* pszForbidden;
    int iMaxLen;
    // Also switches off the test for surrounding spaces, so reply fields may be empty or padded
    // while aliases and tokens may not.
    bool bMayBeEmpty;
};
const STextRule g_oAliasRule{"=[];#", 64, false};          // "<name> = <resource>" in [aliases]
const STextRule g_oTokenRule{" =[];#,:\"'\\/", 64, false}; // "TCPIP0::<address>::<device>::INSTR"
const STextRule g_oReplyRule{"", 256, true};               // fields of a reply (odd ones on purpose)
const STextRule g_oQuotedRule{"\"", 256, true};            // quoted in a reply

bool readText(const QJsonObject& o, const char* key, QString& text, const QString& where,
              const STextRule& rule, QString* pError)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A value that is no string leaves the default in text. The tests below run on that default
    // too, so derived names and serials obey the same rule as given ones.
    if (!v.isUndefined())
        text = v.toString(text);
    const QLatin1String forbidden(rule.pszForbidden);
    // Names and tokens are compared trimmed: surrounding spaces would make two of one.
    bool ok = rule.bMayBeEmpty || (!text.isEmpty() && text == text.trimmed());
    ok = ok && text.size() <= rule.iMaxLen;
    for (const QChar c : qAsConst(text))
        ok = ok && c.unicode() >= 0x20 && c.unicode() != 0x7F && !forbidden.contains(c);
    if (ok)
        return true;
    // Shown as a JSON string: a line break in it stays visible as "\n".
    const QByteArray shown = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    QString why =
        QStringLiteral("at most %1 characters, no line breaks or control characters").arg(rule.iMaxLen);
    if (!rule.bMayBeEmpty)
        why += QStringLiteral(", not empty, no surrounding spaces");
    if (!forbidden.isEmpty())
        why += QStringLiteral(", none of %1").arg(forbidden);
    // The mid() call strips the array brackets that were needed to make a JSON document of one
    // string. All four arguments go in with a single arg() call, so a "%1" inside the refused text
    // is not taken for a placeholder.
    return fail(pError,
                QStringLiteral("%1%2 %3 refused: %4")
                    .arg(where, QLatin1String(key), QString::fromUtf8(shown.mid(1, shown.size() - 2)), why));
}

// Naming a pulse switches it on unless "enabled" is false. The width must be positive and below
// the period even for a disabled pulse; CPmSimSignal divides by the period and relies on a duty
// cycle under 1. The fields are written before that test, so p is not usable after a false return.
bool readPulse(const QJsonObject& o, SPmSimPulse& p)
{
    p.bEnabled = o.value(QLatin1String("enabled")).toBool(true);
    p.dWidth = num(o, "width", p.dWidth);
    p.dPeriod = num(o, "period", p.dPeriod);
    p.dTopDbm = num(o, "topDbm", p.dTopDbm);
    p.dBaseDbm = num(o, "baseDbm", p.dBaseDbm);
    p.dRise = num(o, "rise", p.dRise);
    p.dFall = num(o, "fall", p.dFall);
    p.dDelay = num(o, "delay", p.dDelay);
    p.dOvershootDb = num(o, "overshootDb", p.dOvershootDb);
    p.dDroopDb = num(o, "droopDb", p.dDroopDb);
    return p.dWidth > 0 && p.dPeriod > p.dWidth;
}

// A [low, high] pair of numbers; false when the key holds something else.
bool readRange(const QJsonObject& o, const char* key, double& dLow, double& dHigh)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    const QJsonArray a = v.toArray();
    // Equal ends are accepted, reversed ones are not. Both ends are written together or not at
    // all.
    if (a.size() != 2 || !a.at(0).isDouble() || !a.at(1).isDouble() ||
        a.at(0).toDouble() > a.at(1).toDouble())
        return false;
    dLow = a.at(0).toDouble();
    dHigh = a.at(1).toDouble();
    return true;
}

// The EEPROM stores levels as signed hundredths and frequencies as unsigned kHz.
bool readEeprom(const QJsonObject& o, SPmSimEeprom& e)
{
    e.dAttenDb = num(o, "attenuationDb", e.dAttenDb);
    if (!readRange(o, "peakRangeDbm", e.dPeakMinDbm, e.dPeakMaxDbm) ||
        !readRange(o, "avgRangeDbm", e.dAvgMinDbm, e.dAvgMaxDbm) ||
        !readRange(o, "freqRangeHz", e.dFreqMinHz, e.dFreqMaxHz))
        return false;
    // Hundredths must fit a signed 16-bit number: 400 dBm would be stored as 40000 and is refused.
    for (double d : {e.dAttenDb, e.dPeakMinDbm, e.dPeakMaxDbm, e.dAvgMinDbm, e.dAvgMaxDbm})
        if (std::fabs(d * 100.0) > 32767.0)
            return false;
    // A given pair is already in order, so testing the lower end against 0 and the upper end
    // against the largest unsigned 32-bit kHz value covers both ends.
    return e.dFreqMinHz >= 0 && e.dFreqMaxHz / 1000.0 <= 4294967295.0;
}

} // namespace

QByteArray CPmSimScenarioReader::defaultScenarioJson()
{
    return QByteArray(g_szPmSimDefaultScenario);
}

// Writes into rec key by key, so after a failure the keys visited before the bad one have already
// taken effect; a caller that needs all or nothing must pass a copy. A value of the wrong type
// reads as 0 or false, which switches that misbehaviour off, and negative counts and delays become
// 0.
bool CPmSimScenarioReader::parseMisbehaviour(const QJsonObject& obj, SPmSimMisbehaviour& rec, QString* pError)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QString k = it.key();
        const QJsonValue v = it.value();
        if (k == QLatin1String("replyDelayMs"))
            rec.iReplyDelayMs = qMax(0, v.toInt());
        else if (k == QLatin1String("noReply"))
            rec.bNoReply = v.toBool();
        else if (k == QLatin1String("garbageReply"))
            rec.bGarbageReply = v.toBool();
        else if (k == QLatin1String("blockFault")) {
            const QString s = v.toString();
            // A value that is no string, such as null or false, arrives here as empty text and
            // clears the fault.
            if (s == QLatin1String("none") || s.isEmpty())
                rec.iBlockFault = EPSBF_NONE;
            else if (s == QLatin1String("truncated"))
                rec.iBlockFault = EPSBF_TRUNCATED;
            else if (s == QLatin1String("oversized"))
                rec.iBlockFault = EPSBF_OVERSIZED;
            else
                return fail(pError, QStringLiteral("blockFault must be none, truncated or oversized"));
        } else if (k == QLatin1String("closeAfter"))
            rec.iCloseAfter = qMax(0, v.toInt());
        else if (k == QLatin1String("refuseConnections"))
            rec.bRefuseConnections = v.toBool();
        else if (k == QLatin1String("doubleReplies"))
            rec.iDoubleReplies = qMax(0, v.toInt());
        else if (k == QLatin1String("instrument") || k == QLatin1String("pushError") ||
                 k == QLatin1String("clear") || k == QLatin1String("usbUnplug"))
            continue; // handled by the caller
        else
            return fail(pError, QStringLiteral("unknown misbehaviour key \"%1\"").arg(k));
    }
    return true;
}

bool CPmSimScenarioReader::parse(const QByteArray& json, SPmSimScenario& out, QString* pError)
{
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    if (perr.error != QJsonParseError::NoError || !doc.isObject())
        return fail(pError, QStringLiteral("scenario is not a JSON object: %1").arg(perr.errorString()));
    const QJsonObject root = doc.object();
    SPmSimScenario sc;
    // The seed passes through a double, so whole numbers are exact only up to 2^53; a larger one
    // may be rounded to a neighbour. Without a seed it is 1, which keeps runs repeatable.
    sc.uiSeed = quint64(root.value(QLatin1String("seed")).toDouble(1));
    sc.bDeterministic = root.value(QLatin1String("deterministic")).toBool(false);
    if (!readPort(root, "portmapperPort", sc.iPortmapperPort, QString(), pError) ||
        !readPort(root, "vxi11Port", sc.iVxi11Port, QString(), pError))
        return false;
    const QJsonArray insts = root.value(QLatin1String("instruments")).toArray();
    // A missing key or a value that is no array also ends here, as both read as an empty array.
    if (insts.isEmpty())
        return fail(pError, QStringLiteral("scenario lists no instruments"));
    QSet<QString> names;
    for (int i = 0; i < insts.size(); ++i) {
        // An entry that is no object reads as an empty one and is refused further down for its
        // missing model.
        const QJsonObject o = insts.at(i).toObject();
        SPmSimInstrumentCfg cfg;
        // Default names count from 1 and share one name space with given ones: if the first
        // instrument is called "meter2", an unnamed second one is refused as a duplicate.
        cfg.strName = QStringLiteral("meter%1").arg(i + 1);
        // The name is an alias key of the VISA configuration and a log field.
        if (!readText(o, "name", cfg.strName, QStringLiteral("instrument %1: ").arg(i + 1), g_oAliasRule,
                      pError))
            return false;
        // From here on messages use the name; before this point it was unchecked, so the index had
        // to identify the instrument.
        const QString where = QStringLiteral("instrument %1: ").arg(cfg.strName);
        // The default gives each instrument its own loopback address with i + 2 as the last byte.
        // From the 255th entry on that byte would exceed 255, the address would not parse, and the
        // scenario must supply one.
        cfg.strAddress = o.value(QLatin1String("address")).toString(QStringLiteral("127.0.0.%1").arg(i + 2));
        const QHostAddress addr(cfg.strAddress);
        // Only numeric addresses parse, a host name gives a null address. The loopback test keeps
        // the simulated instruments unreachable from other machines.
        if (addr.isNull() || !addr.isLoopback())
            return fail(pError, QStringLiteral("instrument %1: address %2 is not a loopback address")
                                    .arg(cfg.strName, cfg.strAddress));
        if (names.contains(cfg.strName))
            return fail(pError, QStringLiteral("instrument name %1 used twice").arg(cfg.strName));
        names.insert(cfg.strName);
        // The model is read ahead of readText because the reply rule allows empty text, while an
        // instrument without a model must be refused.
        cfg.strModel = o.value(QLatin1String("model")).toString();
        if (cfg.strModel.isEmpty())
            return fail(pError, QStringLiteral("instrument %1 has no model").arg(cfg.strName));
        // Padded to six digits: the first instrument gets "SIM000001" unless the scenario names a
        // serial.
        cfg.strSerial = QStringLiteral("SIM%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        // Fields of the identification reply: a line break would end it early.
        if (!readText(o, "manufacturer", cfg.strManufacturer, where, g_oReplyRule, pError) ||
            !readText(o, "model", cfg.strModel, where, g_oReplyRule, pError) ||
            !readText(o, "serial", cfg.strSerial, where, g_oReplyRule, pError) ||
            !readText(o, "firmware", cfg.strFirmware, where, g_oReplyRule, pError))
            return false;
        cfg.bSocket = o.value(QLatin1String("socket")).toBool(true);
        if (!readPort(o, "socketPort", cfg.iSocketPort, where, pError))
            return false;
        cfg.bVxi11 = o.value(QLatin1String("vxi11")).toBool(true);
        // A token of the VISA resource name "TCPIP0::<address>::<device>::INSTR".
        if (!readText(o, "vxi11Device", cfg.strVxi11Device, where, g_oTokenRule, pError))
            return false;
        cfg.iSingleTriggerMs = o.value(QLatin1String("singleTriggerMs")).toInt(cfg.iSingleTriggerMs);
        cfg.bOverload = o.value(QLatin1String("overload")).toBool(false);
        cfg.iOverloadCount = qMax(0, o.value(QLatin1String("overloadCount")).toInt(0));
        cfg.bPulsePowerStats = o.value(QLatin1String("pulsePowerStats")).toBool(false);
        const QJsonValue eeprom = o.value(QLatin1String("eeprom"));
        // Unlike most keys, an eeprom of the wrong JSON type is an error rather than a silent
        // default.
        if (!eeprom.isUndefined() && (!eeprom.isObject() || !readEeprom(eeprom.toObject(), cfg.oEeprom)))
            return fail(pError, QStringLiteral("instrument %1: eeprom ranges must be [low, high] pairs the "
                                               "EEPROM can hold")
                                    .arg(cfg.strName));
        const QJsonArray chans = o.value(QLatin1String("channels")).toArray();
        QSet<int> positions;
        for (const QJsonValue& cv : chans) {
            const QJsonObject c = cv.toObject();
            SPmSimChannelCfg ch;
            // The default is the number of channels so far plus one, not the lowest free position:
            // after a first channel at position 2, a second without a position also gets 2 and is
            // refused.
            ch.iPosition = c.value(QLatin1String("position")).toInt(positions.size() + 1);
            if (ch.iPosition < 1 || ch.iPosition > 4 || positions.contains(ch.iPosition))
                return fail(pError, QStringLiteral("instrument %1: channel position %2 invalid or repeated")
                                        .arg(cfg.strName)
                                        .arg(ch.iPosition));
            positions.insert(ch.iPosition);
            // Sensor and serial defaults derive from the instrument, so its model and serial must
            // be read first. Channel 1 of "SIM000001" becomes "SIM000001-1".
            ch.strSensor = cfg.strModel;
            ch.strSerial = QStringLiteral("%1-%2").arg(cfg.strSerial).arg(ch.iPosition);
            if (!readText(c, "sensor", ch.strSensor, where, g_oReplyRule, pError) ||
                !readText(c, "serial", ch.strSerial, where, g_oReplyRule, pError))
                return false;
            ch.dPowerDbm = num(c, "powerDbm", ch.dPowerDbm);
            ch.dReflectedDbm = num(c, "reflectedDbm", ch.dReflectedDbm);
            ch.dNoiseDb = num(c, "noiseDb", ch.dNoiseDb);
            ch.dMaxDbm = num(c, "maxDbm", ch.dMaxDbm);
            ch.bExternalTrigger = c.value(QLatin1String("externalTrigger")).toBool(false);
            if (c.contains(QLatin1String("pulse")) &&
                !readPulse(c.value(QLatin1String("pulse")).toObject(), ch.oPulse))
                return fail(pError,
                            QStringLiteral("instrument %1: pulse width must be positive and below the period")
                                .arg(cfg.strName));
            cfg.vecChannels.append(ch);
        }
        if (o.contains(QLatin1String("misbehaviour")) &&
            !parseMisbehaviour(o.value(QLatin1String("misbehaviour")).toObject(), cfg.oMisbehaviour, pError))
            return false;
        for (const QJsonValue& ev : o.value(QLatin1String("errors")).toArray()) {
            const QJsonObject e = ev.toObject();
            QString text = QStringLiteral("Device-specific error");
            // Quoted in the error reply: a quote or a line break would end it early.
            if (!readText(e, "text", text, where + QStringLiteral("errors: "), g_oQuotedRule, pError))
                return false;
            // Errors keep the order of the list; one without a whole-number code gets -300, which
            // matches the default text.
            cfg.vecStartErrors.append({e.value(QLatin1String("code")).toInt(-300), text});
        }
        sc.vecInstruments.append(cfg);
    }
    // Reached only when every instrument passed; the earlier returns never touch out.
    out = sc;
    return true;
}

bool CPmSimScenarioReader::parseFile(const QString& path, SPmSimScenario& out, QString* pError)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(pError, QStringLiteral("cannot read scenario %1: %2").arg(path, f.errorString()));
    return parse(f.readAll(), out, pError);
}
