/*
 * Turns typed or replied texts into checked forms for instrument commands and resource names.
 * Addresses go through one parser into a 32-bit number, from which the plain text, the mask test
 * and the VISA name are derived, so the three agree on what an address is. The host-name, on/off
 * and quoting helpers do not depend on it.
 */
#include "TvPmLanAddress.h"

#include <QRegularExpression>
#include <QStringList>

namespace TvPmLan {

// The second part is optional, so a single character passes; with it the length is at most 1 + 30
// + 1 = 32.
const char* const kHostNamePattern = "^[a-zA-Z0-9]([a-zA-Z0-9-+.]{0,30}[a-zA-Z0-9])?$";

namespace {
// The four groups of a dotted address as numbers; false for anything else.
bool addressGroups(const QString& strText, quint32& uiAddress)
{
    const QStringList groups = strText.trimmed().split(QLatin1Char('.'));
    if (groups.size() != 4)
        return false;
    uiAddress = 0;
    for (const QString& g : groups) {
        if (g.isEmpty() || g.size() > 3)
            return false;
        // Checking the digits here keeps signs and inner blanks out, and with at most three digits
        // toUInt() cannot overflow.
        for (const QChar c : g) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const uint uiGroup = g.toUInt();
        if (uiGroup > 255)
            return false;
        uiAddress = (uiAddress << 8) | uiGroup;
    }
    return true;
}
} // namespace

QString canonicalAddress(const QString& strText)
{
    quint32 ui = 0;
    if (!addressGroups(strText, ui))
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ui >> 24)
        .arg((ui >> 16) & 0xFF)
        .arg((ui >> 8) & 0xFF)
        .arg(ui & 0xFF);
}

bool isSubnetMask(const QString& strText)
{
    quint32 ui = 0;
    if (!addressGroups(strText, ui))
        return false;
    // The zero bits form one run at the low end: their value plus one is a
    // power of two (or zero for a mask of all ones).
    const quint32 uiHost = ~ui;
    return (uiHost & (uiHost + 1)) == 0;
}

bool isHostName(const QString& strText)
{
    static const QRegularExpression re(QString::fromLatin1(kHostNamePattern));
    return re.match(strText).hasMatch();
}

int onOffValue(const QString& strText)
{
    const QString u = strText.toUpper();
    if (u.isEmpty() || u == QLatin1String("0") || u == QLatin1String("OFF"))
        return 0;
    if (u == QLatin1String("1") || u == QLatin1String("ON"))
        return 1;
    return -1;
}

QString scpiQuoted(const QString& strText)
{
    QString s = strText;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString scpiUnquoted(const QString& strReply)
{
    if (strReply.size() < 2)
        return strReply;
    const QChar q = strReply.at(0);
    // Both ends must carry the same quote character, and only that character is undoubled below.
    if ((q != QLatin1Char('"') && q != QLatin1Char('\'')) || !strReply.endsWith(q))
        return strReply;
    QString s = strReply.mid(1, strReply.size() - 2);
    s.replace(QString(2, q), QString(q));
    return s;
}

QByteArray lanResourceName(const QString& strAddress)
{
    const QString strPlain = canonicalAddress(strAddress);
    if (strPlain.isEmpty())
        return QByteArray();
    return "TCPIP0::" + strPlain.toLatin1() + "::inst0::INSTR";
}

} // namespace TvPmLan
