/*
 * Turns program messages into replies. execute() splits a message into units, executeOne() finds
 * each header in the vocabulary, and runSetting() or a handler answers it. Failures travel as
 * SScpiError exceptions to execute(), which queues them and goes on with the next unit. Settings
 * share one hash keyed by number and suffixes, with defaults taken from the definitions; readouts
 * are computed from them and from the channel signals at the time of the query. Handlers rely on
 * the lock that execute() holds.
 */
#include "CPmSimInstrument.h"

#include "CPmSimStateFile.h"
#include "PmSimLog.h"

#include "PmSimVocabulary.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

using SScpiError = CPmSimInstrument::SScpiError;

// Ends the current unit; execute() catches the exception and queues the code. The text travels as
// a bare pointer, so pass string literals.
[[noreturn]] void raise(int code, const char* text)
{
    throw SScpiError{code, text};
}

const int g_iMaxErrors = 30;

// Channel position -> bit of "STAT:DEV:COND?".
int maskBit(int position)
{
    // Entry 0 only fills the place below position 1. Positions outside 1 to 4 give no bit.
    static const int bits[] = {0, 0x02, 0x04, 0x20, 0x40};
    return position >= 1 && position <= 4 ? bits[position] : 0;
}

// Keeps capitals and digits, so "INTernal" becomes "INT". A word that has neither is returned
// whole in capitals, which keeps the result from being empty.
QString shortForm(const QString& longForm)
{
    QString s;
    for (QChar c : longForm)
        if (c.isUpper() || c.isDigit())
            s += c;
    return s.isEmpty() ? longForm.toUpper() : s;
}

// Removes one pair of quotes, and only when both ends carry the same character. Text without
// quotes passes through trimmed, which is why callers also accept unquoted parameters.
QString unquote(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && (s.startsWith(QLatin1Char('"')) || s.startsWith(QLatin1Char('\''))) &&
        s.endsWith(s.at(0)))
        s = s.mid(1, s.size() - 2);
    return s;
}

// --- Calculation inputs ----------------------------------------------------
// The texts an input takes: a gated sensor's function, on a gate or not; a
// directional instrument's function on a direction (forward and absorbed
// measure CCDF, reverse the reflection values).
bool validFeedText(const QString& text, bool directional)
{
    // The pattern is anchored and its blanks are single: "pow:peak on sweep2" passes in either
    // case, "POW:PEAK ON SWEEP5" does not.
    static const QRegularExpression reGated(QStringLiteral("^POW:(AVER|PEAK|PTAV|MIN)( ON SWEEP[1-4])?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reForward(
        QStringLiteral("^POW:(AVER|PEAK|PTAV|BURST|CCDF) ON (ABSORBE|FORWARD)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reReverse(
        QStringLiteral("^POW:(AVER|PEAK|PTAV|BURST|RCO|RFR|RLOS|SWR) ON REVERSE$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!directional)
        return reGated.match(text).hasMatch();
    return reForward.match(text).hasMatch() || reReverse.match(text).hasMatch();
}

// Leaves out untouched when the text is none of the six words, so runSetting() can go on to
// parseNumber() with the same variable.
bool isMinMaxDef(const QString& p, double& out, const SPmSimSettingDef& d)
{
    const QString u = p.trimmed().toUpper();
    if (u == QLatin1String("MIN") || u == QLatin1String("MINIMUM"))
        out = d.dMin;
    else if (u == QLatin1String("MAX") || u == QLatin1String("MAXIMUM"))
        out = d.dMax;
    else if (u == QLatin1String("DEF") || u == QLatin1String("DEFAULT"))
        out = d.dDef;
    else
        return false;
    return true;
}

// A decimal number with an optional unit suffix ("1.5GHz", "10 us", "-20dBm").
bool parseNumber(const QString& text, double& out)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)\\s*([A-Za-z%]*)\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    double v = m.captured(1).toDouble();
    const QString unit = m.captured(2).toUpper();
    // The unit is put in capitals before the lookup, so M stands for milli in "MS" and "MW" but
    // for mega in "MHZ". Units only scale the number: "10 us" gives 1e-5, and nothing is converted
    // between watts and dBm.
    static const QHash<QString, double> mult = {{QString(), 1},
                                                {QStringLiteral("HZ"), 1},
                                                {QStringLiteral("KHZ"), 1e3},
                                                {QStringLiteral("MHZ"), 1e6},
                                                {QStringLiteral("GHZ"), 1e9},
                                                {QStringLiteral("S"), 1},
                                                {QStringLiteral("MS"), 1e-3},
                                                {QStringLiteral("US"), 1e-6},
                                                {QStringLiteral("NS"), 1e-9},
                                                {QStringLiteral("PS"), 1e-12},
                                                {QStringLiteral("DB"), 1},
                                                {QStringLiteral("DBM"), 1},
                                                {QStringLiteral("PCT"), 1},
                                                {QStringLiteral("%"), 1},
                                                {QStringLiteral("W"), 1},
                                                {QStringLiteral("MW"), 1e-3},
                                                {QStringLiteral("UW"), 1e-6},
                                                {QStringLiteral("NW"), 1e-9}};
    // An unknown unit makes the whole number invalid instead of being ignored.
    if (!mult.contains(unit))
        return false;
    out = v * mult.value(unit);
    // Scaling can overflow although the digits were fine: "9e307GHz" becomes infinite and is
    // refused here.
    return std::isfinite(out);
}

bool parseBool(const QString& text, bool& out)
{
    const QString u = text.trimmed().toUpper();
    if (u == QLatin1String("1") || u == QLatin1String("ON"))
        out = true;
    else if (u == QLatin1String("0") || u == QLatin1String("OFF"))
        out = false;
    else
        return false;
    return true;
}

// Splits a program message into its commands at ';' outside quoted strings.
QStringList splitUnits(const QString& text)
{
    QStringList out;
    QString cur;
    QChar quote;
    // Latin-1 has one byte per character, so an index into the text is also an index into raw. The
    // text came from Latin-1 bytes, so nothing is lost on the way back.
    const QByteArray raw = text.toLatin1();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quote.isNull() && c == QLatin1Char('#')) {
            // The whole text length serves as the block limit, so size alone does not rule out a
            // block that fits. An incomplete block or a plain '#' gives no positive span, and the
            // '#' is then treated as an ordinary character.
            const int span = CPmSimInstrument::blockSpan(raw.constData() + i, raw.size() - i, raw.size());
            if (span > 0) { // block data may hold any byte, ';' and quotes included
                cur += text.mid(i, span);
                i += span - 1;
                continue;
            }
        }
        if (!quote.isNull()) {
            // Only the same kind of quote closes a string. A doubled quote closes and reopens it
            // at once, so a ';' behind it is still protected.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The rest is added even when empty: "A;" yields "A" and "", and execute() skips the empty
    // unit.
    out << cur;
    return out;
}

// Index just behind the last definite-length block of the text, 0 when it has
// none. Block data may end in any byte, a line feed or a blank included, so
// trimming must stop there.
int lastBlockEnd(const QString& text)
{
    const QByteArray raw = text.toLatin1();
    int end = 0;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != '#')
            continue;
        const int span = CPmSimInstrument::blockSpan(raw.constData() + i, raw.size() - i, raw.size());
        if (span > 0) {
            end = i + span;
            // Jumps over the data, since a '#' inside it would otherwise be taken for the start of
            // another block.
            i += span - 1;
        }
    }
    return end;
}

QString trimmedKeepingBlocks(const QString& s)
{
    int b = 0;
    int e = s.size();
    while (b < e && s.at(b).isSpace())
        ++b;
    // In "#13ab " the blank is the third data byte. The block ends at index 6, so the blank stays,
    // while blanks behind it would go. qMax() covers a text of blanks only, where b has already
    // reached the end.
    const int keep = qMax(b, lastBlockEnd(s));
    while (e > keep && s.at(e - 1).isSpace())
        --e;
    return s.mid(b, e - b);
}

bool validNode(const QString& n)
{
    if (n.isEmpty() || !n.at(0).isLetter())
        return false;
    // The limit of 0x7E is needed because isLetterOrNumber() also accepts the accented letters of
    // Latin-1.
    for (QChar c : n)
        if (c.unicode() > 0x7E || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Model codes, as the driver derives them from identification texts.

int CPmSimInstrument::hostTypeOf(const QString& model)
{
    // The code is the table index plus one, so the order of the entries must not change: the
    // constructor takes 7, 13 and 14 as directional, and several handlers test for 1.
    static const char* const table[] = {"QZVR31", "R312", "R313", "R314", "R315", "R316",
                                        "R304",   "R301", "R317", "R331", "R333", "R335",
                                        "R303",   "R305", "R325", "R326", "N140Q"};
    // Whole names come before the search for parts: "R312" alone gives 1, whereas "R312A" fails
    // here, is found in the table and gives 2.
    for (const char* s : {"R310", "R311", "R312", "R313"})
        if (model == QLatin1String(s))
            return 1;
    for (int i = 0; i < 17; ++i)
        if (model.contains(QLatin1String(table[i])))
            return i + 1;
    return 0;
}

// Works like hostTypeOf(), but the table has its own order and the two codes must not be mixed:
// R331 is 12 here and 10 there. An unknown sensor gives 0.
int CPmSimInstrument::chanTypeOf(const QString& sensor)
{
    static const char* const table[] = {"QZVR31", "R312", "R313", "R314", "R315", "R316", "R304", "R301",
                                        "R317",   "R325", "R326", "R331", "R333", "R335", "R303", "R305"};
    for (const char* s : {"R310", "R311", "R312", "R313"})
        if (sensor == QLatin1String(s))
            return 1;
    for (int i = 0; i < 16; ++i)
        if (sensor.contains(QLatin1String(table[i])))
            return i + 1;
    return 0;
}

// Expects a code from chanTypeOf(). The code 0 of an unknown sensor has no trace, so cmdTrace(),
// cmdCcdfData() and cmdPulsePower() refuse it.
bool CPmSimInstrument::chanTypeHasTrace(int t)
{
    // Sensors with a fast detector path; the program unlocks some only for service users,
    // the sensors themselves always have it.
    return t == 2 || t == 4 || t == 5 || t == 6 || t == 7 || t == 10 || t == 11 || t == 13 || t == 16;
}

// Returns the full length of a definite-length block at p, -1 while it is still incomplete, and 0
// when it is no block. "#15hello" gives 2 + 1 + 5 = 8; with only six of these bytes present it
// gives -1.
int CPmSimInstrument::blockSpan(const char* p, int n, int maxBlock)
{
    if (n < 1 || p[0] != '#')
        return 0;
    if (n < 2)
        return -1;
    if (p[1] < '1' || p[1] > '9')
        return 0; // "#0" (indefinite, ends with the message) or a based number such as "#H1F"
    const int d = p[1] - '0';
    // The length field itself is cut off. This can still become a block as long as what has
    // arrived of it is digits.
    if (n < 2 + d) {
        for (int i = 2; i < n; ++i)
            if (p[i] < '0' || p[i] > '9')
                return 0;
        return -1;
    }
    qint64 len = 0;
    for (int i = 2; i < 2 + d; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return 0;
        // With nine digits at most the length stays below 1e9, so the sum returned as int cannot
        // overflow.
        len = len * 10 + (p[i] - '0');
    }
    if (len > maxBlock)
        return 0; // not taken as a block: the line feed rule ends the message
    return n < 2 + d + len ? -1 : int(2 + d + len);
}

// ---------------------------------------------------------------------------------------------

CPmSimInstrument::CPmSimInstrument(const SPmSimInstrumentCfg& cfg, quint64 seed, bool deterministic)
    : m_oCfg(cfg), m_bDeterministic(deterministic)
{
    m_iHostType = hostTypeOf(cfg.strModel);
    // The host codes of R304, R303 and R305. The flag decides which feed texts are valid and how
    // readingDbm() computes.
    m_bDirectional = m_iHostType == 7 || m_iHostType == 13 || m_iHostType == 14;
    quint64 s = seed;
    for (const SPmSimChannelCfg& ch : cfg.vecChannels) {
        // One step of a linear congruential generator gives each channel its own seed. The
        // unsigned product wraps, which is well defined, so the same seed and channel order lead
        // to the same sequence of seeds.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // Inserting replaces, so a position configured twice ends up with its last entry.
        m_mapSignal.insert(ch.iPosition, std::make_shared<CPmSimSignal>(ch, s, deterministic));
        m_mapChanType.insert(ch.iPosition, chanTypeOf(ch.strSensor));
    }
    m_oClock.start();
    initCalFactors();
    // Has to follow the loop, because the default assignment of measurements to channels reads the
    // positions in m_mapSignal.
    resetSettings();
    // The overload counter is a service register: kept across *RST, cleared by
    // writing 0 to it.
    m_hashDiagReg.insert(1600, cfg.iOverloadCount);
    // Start errors take the normal way, so they set event status bits as well as filling the
    // queue.
    for (const auto& e : cfg.vecStartErrors)
        pushError(e.first, e.second);
}

CPmSimInstrument::~CPmSimInstrument() = default;

void CPmSimInstrument::resetSettings()
{
    // Emptying the hash is the reset: settingValue() falls back to the definition's default for a
    // missing key. Only defaults that depend on the configuration are written below. Saved states,
    // tables, calibration factors and diagnostic registers are kept elsewhere and survive.
    m_hashSett.clear();
    const QList<int> positions = m_mapSignal.keys();
    for (int m = 1; m <= 4; ++m) {
        // Measurements take the fitted channels in turn: with channels at 1 and 3, measurements 1
        // to 4 read 1, 3, 1 and 3. Without channels the text names channel 1.
        const int pos = positions.isEmpty() ? 1 : positions.at((m - 1) % positions.size());
        m_hashSett.insert(settingKey(PSS_MATH, {m}), QStringLiteral("(SENS%1)").arg(pos));
    }
    // LAN settings: the instrument's own address and a host name of its own.
    // Their headers carry no numeric suffix, so they are kept without one.
    m_hashSett.insert(settingKey(PSS_LAN_ADDR, {}), m_oCfg.strAddress);
    m_hashSett.insert(settingKey(PSS_LAN_HOST, {}), QStringLiteral("pmsim-%1").arg(m_oCfg.strSerial));
    // The trigger sources and modes have just gone back to their defaults, so singles armed under
    // the old ones are forgotten.
    m_mapArmedAt.clear();
}

// Number 12 with suffixes 1 and 3 gives "12/1/3". The count of suffixes is part of the key, so
// code that reads a setting must pass as many as the code that wrote it.
QString CPmSimInstrument::settingKey(int id, const QVector<int>& suffix) const
{
    QString k = QString::number(id);
    for (int s : suffix)
        k += QLatin1Char('/') + QString::number(s);
    return k;
}

QVariant CPmSimInstrument::settingValue(int id, const QVector<int>& suffix) const
{
    // A stored value wins over the default, even when both are equal.
    const auto it = m_hashSett.constFind(settingKey(id, suffix));
    if (it != m_hashSett.constEnd())
        return it.value();
    const SPmSimSettingDef* d = pmSimSettingDef(id);
    // An unknown number gives an invalid QVariant, which num() reads as 0.
    if (!d)
        return QVariant();
    // Text settings have no numeric default; their definition carries the default text in the
    // keyword field.
    if (d->eKind == EPSK_STRING || d->eKind == EPSK_TEXT)
        return QString::fromLatin1(d->pszKeywords);
    return d->dDef;
}

double CPmSimInstrument::num(int id, int a, int b) const
{
    // A negative b leaves the second suffix out, which matters because the key depends on the
    // number of suffixes.
    QVector<int> s{a};
    if (b >= 0)
        s << b;
    return settingValue(id, s).toDouble();
}

// Handlers call this first and then use the result of signalOf() without testing it.
void CPmSimInstrument::requireChannel(int position) const
{
    if (!m_mapSignal.contains(position))
        raise(-241, "Hardware missing");
}

CPmSimSignal* CPmSimInstrument::signalOf(int position) const
{
    // value() returns a temporary shared pointer. The bare pointer outlives it because the map
    // still holds its own share of the signal.
    return m_mapSignal.value(position).get();
}

QByteArray CPmSimInstrument::number(double v)
{
    // Ten significant digits, with an exponent where that is shorter: 9.91e37 is sent as
    // "9.91e+37".
    return QByteArray::number(v, 'g', 10);
}

QByteArray CPmSimInstrument::numberList(const QVector<double>& values)
{
    QByteArrayList parts;
    for (double v : values)
        parts << number(v);
    return parts.join(',');
}

QByteArray CPmSimInstrument::block(const QVector<double>& values, bool bigEndian) const
{
    QByteArray data(values.size() * 4, '\0');
    for (int i = 0; i < values.size(); ++i) {
        const float f = float(values.at(i));
        quint32 u;
        // Copying the bits is the defined way to view a float as an integer, which the byte order
        // functions then store.
        std::memcpy(&u, &f, 4);
        if (bigEndian)
            qToBigEndian(u, data.data() + 4 * i);
        else
            qToLittleEndian(u, data.data() + 4 * i);
    }
    // The header gives the number of length digits, then the length in bytes: 501 values make 2004
    // bytes and the header "#42004".
    const QByteArray len = QByteArray::number(data.size());
    return "#" + QByteArray::number(len.size()) + len + data;
}

// ---------------------------------------------------------------------------------------------
// Message execution

std::optional<QByteArray> CPmSimInstrument::execute(const QByteArray& message)
{
    // Held for the whole message, so the units of one message are not mixed with those of another
    // connection.
    QMutexLocker lock(&m_oMutex);
    QString text = QString::fromLatin1(message.constData(), message.size());
    // Line ends are removed from the message, but not from inside a block that happens to end in
    // such a byte.
    const int keep = lastBlockEnd(text);
    while (text.size() > keep && (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))))
        text.chop(1);
    // Each message starts at the root of the command tree; the path carries over only between the
    // units of one message.
    m_listPath.clear();
    QList<QByteArray> replies;
    bool anyQuery = false;
    for (const QString& rawUnit : splitUnits(text)) {
        const QString unit = trimmedKeepingBlocks(rawUnit);
        if (unit.isEmpty())
            continue;
        int ws = 0;
        // The header ends at the first white space, so the question mark must follow it directly.
        while (ws < unit.size() && !unit.at(ws).isSpace())
            ++ws;
        QString header = unit.left(ws);
        const QString params = trimmedKeepingBlocks(unit.mid(ws));
        const bool query = header.endsWith(QLatin1Char('?'));
        if (query)
            header.chop(1);
        anyQuery = anyQuery || query;
        try {
            std::optional<QByteArray> r = executeOne(header, params, query);
            // Only queries answer. This matters for handlers such as cmdOpc(), which return a
            // value whether or not the call is a query.
            if (query && r)
                replies << *r;
        } catch (const SScpiError& e) {
            // Only this unit is lost. The following ones still run and can already read the error
            // from the queue.
            pushError(e.iCode, QString::fromLatin1(e.pszText));
        }
    }
    // No value means that nothing is to be sent, for instance when every query failed. An empty
    // string from a handler still counts as a reply.
    if (replies.isEmpty())
        return std::nullopt;
    return replies.join(';');
}

std::optional<QByteArray> CPmSimInstrument::executeOne(const QString& header, const QString& params,
                                                       bool query)
{
    SPmSimCall call;
    call.strParams = params;
    call.bQuery = query;
    QStringList nodes;
    // Common commands leave m_listPath alone, so one between two units does not disturb a relative
    // header behind it.
    if (header.startsWith(QLatin1Char('*'))) {
        nodes << header;
        if (header.size() < 2 || header.contains(QLatin1Char(':')))
            raise(-102, "Syntax error");
    } else {
        // A leading colon restarts at the root. Otherwise the path of the previous unit goes in
        // front: after "SENS1:AVER:COUN 4" the unit "STAT ON" is read as "SENS1:AVER:STAT ON".
        if (header.startsWith(QLatin1Char(':')))
            nodes = header.mid(1).split(QLatin1Char(':'));
        else
            nodes = m_listPath + header.split(QLatin1Char(':'));
        for (const QString& n : nodes)
            if (!validNode(n))
                raise(-102, "Syntax error");
        // Set before the lookup, so a well-formed header moves the path even if it turns out to be
        // unknown.
        m_listPath = nodes.mid(0, nodes.size() - 1);
    }
    // Handlers such as cmdFetch() compare these words, so they get them in capitals, as received
    // in short or long form.
    for (const QString& n : nodes)
        call.listNodes << n.toUpper();

    const SPmSimVocabulary& voc = pmSimVocabulary();
    QVector<int> caps;
    // Settings come first and have one entry for both directions, so a header that fits a setting
    // does not reach the commands.
    for (const SPmSimVocabulary::SSetting& s : voc.vecSettings) {
        if (s.oPattern.match(nodes, caps)) {
            call.vecSuffix = caps;
            return runSetting(*s.pDef, call);
        }
    }
    for (const SPmSimVocabulary::SCommand& c : voc.vecCommands) {
        // Commands have an entry per direction. A query form without an entry therefore ends as an
        // undefined header, even if the command form exists.
        if (c.pDef->bQuery == query && c.oPattern.match(nodes, caps)) {
            call.vecSuffix = caps;
            return (this->*(c.pDef->pfnHandler))(call);
        }
    }
    raise(-113, "Undefined header");
}

CPmSimInstrument::Reply CPmSimInstrument::runSetting(const SPmSimSettingDef& d, const SPmSimCall& call)
{
    const QVector<int>& sfx = call.vecSuffix;
    // The matcher already refuses suffixes below 1, so only the upper end needs a test.
    for (int i = 0; i < sfx.size(); ++i)
        if (sfx.at(i) > 4)
            raise(-114, "Header suffix out of range");
    if (d.eScope == EPSS_CHAN) {
        requireChannel(sfx.value(0, 1));
        // Queries move the last addressed channel too. The diagnostic registers 2000 and 3001 and
        // "MEM:CLE:TABL" without a number refer to it.
        m_iLastChan = sfx.value(0, 1);
    }
    // --- Calculation inputs: two per measurement; a directional instrument
    // has one set of them, named by the plain and the directional form alike.
    const bool feed = d.iId == PSS_FEED || d.iId == PSS_DIR_FEED;
    if (feed && sfx.value(1, 1) > 2)
        raise(-114, "Header suffix out of range");
    // Both forms use one key on a directional instrument; feedValue() makes the same choice when
    // it reads the text.
    const int id = (d.iId == PSS_FEED && m_bDirectional) ? int(PSS_DIR_FEED) : d.iId;
    // Checked ahead of the storing below, which goes by the kind of the setting and knows nothing
    // about feed texts.
    if (feed && !call.bQuery && !validFeedText(unquote(call.strParams), m_bDirectional))
        raise(-224, "Illegal parameter value");
    const QString key = settingKey(id, sfx);
    const bool numeric = d.eKind == EPSK_REAL || d.eKind == EPSK_INT;

    if (call.bQuery) {
        QVariant v = settingValue(id, sfx);
        // "MIN", "MAX" or "DEF" behind a query asks for that limit in place of the present value,
        // and only numeric settings have one.
        if (!call.strParams.isEmpty()) {
            double lim;
            if (!numeric || !isMinMaxDef(call.strParams, lim, d))
                raise(-108, "Parameter not allowed");
            v = lim;
        }
        switch (d.eKind) {
        case EPSK_REAL:
            return number(v.toDouble());
        case EPSK_INT:
            // Rounded, because a plain conversion to an integer would cut off the fraction.
            return QByteArray::number(qint64(std::llround(v.toDouble())));
        case EPSK_BOOL:
            return v.toDouble() != 0 ? QByteArray("1") : QByteArray("0");
        case EPSK_KEYWORD: {
            // A keyword is stored as its index in the comma-separated list. For
            // "INTernal,EXTernal" the value 1 is answered as "EXT".
            const QStringList kw = QString::fromLatin1(d.pszKeywords).split(QLatin1Char(','));
            return shortForm(kw.value(int(v.toDouble()))).toLatin1();
        }
        case EPSK_STRING:
            return '"' + v.toString().toLatin1() + '"';
        case EPSK_TEXT:
            return v.toString().toLatin1();
        }
        return std::nullopt;
    }

    if (call.strParams.isEmpty())
        raise(-109, "Missing parameter");
    switch (d.eKind) {
    case EPSK_REAL:
    case EPSK_INT: {
        double v;
        // The words come first, since parseNumber() would refuse them. If both fail, v has no
        // value and the exception keeps it from being used.
        if (!isMinMaxDef(call.strParams, v, d) && !parseNumber(call.strParams, v))
            raise(-104, "Data type error");
        // Rounding precedes the range check: with a maximum of 4, the input 4.4 is stored as 4,
        // while 4.6 becomes 5 and is refused.
        if (d.eKind == EPSK_INT)
            v = std::round(v);
        if (v < d.dMin || v > d.dMax)
            raise(-222, "Data out of range");
        m_hashSett.insert(key, v);
        break;
    }
    case EPSK_BOOL: {
        bool b;
        if (!parseBool(call.strParams, b))
            raise(-224, "Illegal parameter value");
        // Stored as a number, so num() can read switches and values alike.
        m_hashSett.insert(key, b ? 1.0 : 0.0);
        // A channel that measures continuously no longer waits for a single measurement, so its
        // arming time is dropped.
        if (d.iId == PSS_INIT_CONT && b)
            m_mapArmedAt.remove(sfx.value(0, 1));
        break;
    }
    case EPSK_KEYWORD: {
        const QString p = unquote(call.strParams).toUpper();
        const QStringList kw = QString::fromLatin1(d.pszKeywords).split(QLatin1Char(','));
        int idx = -1;
        // The short or the complete long form must fit exactly. The search stops at the first
        // match, whose index is the stored value.
        for (int i = 0; i < kw.size() && idx < 0; ++i)
            if (p == shortForm(kw.at(i)) || p == kw.at(i).toUpper())
                idx = i;
        bool isNum = false;
        const int n = p.toInt(&isNum);
        // The index itself is accepted too, but only after the names, so a keyword that looks like
        // a number keeps its meaning.
        if (idx < 0 && isNum && n >= 0 && n < kw.size())
            idx = n;
        if (idx < 0)
            raise(-224, "Illegal parameter value");
        m_hashSett.insert(key, double(idx));
        break;
    }
    case EPSK_STRING:
    case EPSK_TEXT:
        // Kept without quotes. On a query, string settings get them back and text settings do not.
        m_hashSett.insert(key, unquote(call.strParams));
        break;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Status and errors

void CPmSimInstrument::pushError(int code, const QString& text)
{
    // execute() and cmdZero() come here with the lock already held, so this depends on m_oMutex
    // being recursive.
    QMutexLocker lock(&m_oMutex);
    // The hundreds of the code choose the event status bit: -113 sets 0x20 and -222 sets 0x10.
    // Positive codes and the -300 range fall through to 0x08.
    if (code <= -100 && code > -200)
        m_ucEsr |= 0x20; // command error
    else if (code <= -200 && code > -300)
        m_ucEsr |= 0x10; // execution error
    else if (code <= -400 && code > -500)
        m_ucEsr |= 0x04; // query error
    else
        m_ucEsr |= 0x08; // device-specific error
    // The queue holds 30 entries. The next error turns the newest one into the overflow mark, so
    // the 29 oldest survive. The status bit of the lost error has been set above.
    if (m_vecErrors.size() >= g_iMaxErrors) {
        m_vecErrors.last() = {-350, QStringLiteral("Queue overflow")};
        return;
    }
    m_vecErrors.append({code, text});
}

int CPmSimInstrument::errorCount()
{
    QMutexLocker lock(&m_oMutex);
    return m_vecErrors.size();
}

quint8 CPmSimInstrument::statusByte(bool messageAvailable)
{
    QMutexLocker lock(&m_oMutex);
    // Computed afresh on each call and without side effects: reading it clears neither the queue
    // nor the event register.
    quint8 stb = 0;
    if (!m_vecErrors.isEmpty())
        stb |= 0x04;
    if (messageAvailable)
        stb |= 0x10;
    if (m_ucEsr & m_ucEse)
        stb |= 0x20;
    // The mask 0xBF keeps the summary bit out of its own calculation. With both enable registers
    // at 32, a queued command error gives 0x04 + 0x20 + 0x40 = 100.
    if (stb & m_ucSre & 0xBF)
        stb |= 0x40;
    return stb;
}

void CPmSimInstrument::deviceClear()
{
    QMutexLocker lock(&m_oMutex);
    // Only the path goes; settings, the error queue and the status registers stay.
    m_listPath.clear();
}

bool CPmSimInstrument::singleWaiting()
{
    const qint64 now = m_oClock.elapsed();
    // Entries are made by cmdInit(), which checks the channel first, so signalOf() finds a signal
    // for each of them.
    for (auto it = m_mapArmedAt.constBegin(); it != m_mapArmedAt.constEnd(); ++it) {
        const int pos = it.key();
        // An entry counts only while the channel is in single mode.
        if (num(PSS_INIT_CONT, pos) != 0)
            continue;
        const int src = int(num(PSS_TRIG_SOUR, pos));
        if (src == 1 && !signalOf(pos)->config().bExternalTrigger)
            return true; // waits for an external trigger that never comes
        if (src == 2)
            return true; // HOLD
        // Other sources finish a fixed time after arming, external ones too if a trigger is
        // configured. Armed at 1000 ms with a time of 200 ms, the channel is waiting up to 1199
        // ms.
        if (now - it.value() < m_oCfg.iSingleTriggerMs)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Readout model

int CPmSimInstrument::measChannel(int meas, int feed) const
{
    // Takes the first digit behind each "SENS", so "(SENS1-SENS2)" lists channels 1 and 2 in the
    // order of the text.
    static const QRegularExpression re(QStringLiteral("SENS\\w*?(\\d)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QString math = settingValue(PSS_MATH, {meas}).toString();
    QList<int> found;
    auto it = re.globalMatch(math);
    while (it.hasNext())
        found << it.next().captured(1).toInt();
    // An expression with one channel serves both feeds: feed 2 of "(SENS3)" reads channel 3.
    // Without any channel the result is 0, which the next test replaces.
    int pos = found.value(feed - 1, found.value(0, 0));
    // A channel that is not fitted is replaced by the lowest one present. With none at all the
    // answer is 1, and readingDbm() then raises the error.
    if (!m_mapSignal.contains(pos))
        pos = m_mapSignal.isEmpty() ? 1 : m_mapSignal.firstKey();
    return pos;
}

// Powers come back in dBm, after a slope of -0.02 dB per GHz counted from 1 GHz (-0.2 dB at 11
// GHz), the channel offset and noise. Ratios set *unitless and return early, without these
// corrections.
double CPmSimInstrument::readingDbm(int pos, const QString& function, int gate, bool* unitless)
{
    CPmSimSignal* sig = signalOf(pos);
    if (!sig)
        raise(-241, "Hardware missing");
    const SPmSimChannelCfg& cfg = sig->config();
    // Outside this detector mode there is no peak or minimum to show, and the readings below fall
    // back to the average.
    const bool normal = num(PSS_DET_FUNC, pos) == 1;
    const bool freeRun = int(num(PSS_TRIG_SOUR, pos)) == 3;
    // Switched-off averaging is passed to noiseDb() as a count of 1, whatever count is stored.
    const int averages = num(PSS_AVER_STAT, pos) != 0 ? int(num(PSS_AVER_COUNT, pos)) : 1;
    const QString f = function.toUpper();
    double v;
    *unitless = false;
    // An empty list means an ungated reading. The entries used below are average, peak,
    // peak-to-average ratio and minimum, in this order.
    QVector<double> g;
    if (gate > 0 && normal && !freeRun)
        g = sig->gateParams(num(PSS_GATE_START, pos, gate), num(PSS_GATE_LENGTH, pos, gate));

    if (m_bDirectional) {
        const double fw = cfg.dPowerDbm, rv = cfg.dReflectedDbm;
        // The reflection coefficient is the root of the power ratio. With 30 dBm forward and 10
        // dBm reflected it is 0.1, which gives 1 % reflected power, 20 dB return loss and a
        // standing wave ratio of 1.1 / 0.9, about 1.22.
        const double gamma = std::sqrt(CPmSimSignal::dbmToW(rv) / CPmSimSignal::dbmToW(fw));
        if (f.contains(QLatin1String("RCO"))) {
            *unitless = true;
            return gamma;
        }
        if (f.contains(QLatin1String("RFR"))) {
            *unitless = true;
            return gamma * gamma * 100.0;
        }
        if (f.contains(QLatin1String("RLOS"))) {
            *unitless = true;
            return fw - rv;
        }
        if (f.contains(QLatin1String("SWR"))) {
            *unitless = true;
            return (1 + gamma) / (1 - gamma);
        }
        if (f.contains(QLatin1String("PTAV"))) {
            *unitless = true;
            return 0.0;
        }
        // Only the direction counts from here on; average, peak and burst feeds read alike.
        // Absorbed power is forward minus reflected, which has to be subtracted in watts and not
        // in dB.
        if (f.contains(QLatin1String("REVERSE")))
            v = rv;
        else if (f.contains(QLatin1String("ABSORBE")))
            v = CPmSimSignal::wToDbm(CPmSimSignal::dbmToW(fw) - CPmSimSignal::dbmToW(rv));
        else
            v = fw;
    } else if (f.startsWith(QLatin1String("POW:PEAK"))) {
        v = !g.isEmpty() ? g.at(1) : (normal ? sig->peakDbm() : sig->averageDbm());
    } else if (f.startsWith(QLatin1String("POW:PTAV"))) {
        *unitless = true;
        // Without the normal detector peak and average coincide, so their ratio is 0 dB.
        return !g.isEmpty() ? g.at(2) : (normal ? sig->peakDbm() - sig->averageDbm() : 0.0);
    } else if (f.startsWith(QLatin1String("POW:MIN"))) {
        v = !g.isEmpty() ? g.at(3) : (normal ? sig->minimumDbm() : sig->averageDbm());
    } else if (f.startsWith(QLatin1String("POW:BURST"))) {
        // The burst average lies half the droop below the top: 10 dBm with 0.4 dB droop reads 9.8
        // dBm. A steady signal has no burst and gives its average.
        v = sig->isPulsed() ? cfg.oPulse.dTopDbm - cfg.oPulse.dDroopDb / 2 : sig->averageDbm();
    } else {
        v = !g.isEmpty() ? g.at(0) : sig->averageDbm();
    }
    // Sensor response falls slightly with frequency; the channel offset adds on top.
    v += -0.02 * (num(PSS_FREQ, pos) - 1e9) / 1e9;
    if (num(PSS_OFFSET_STATE, pos) != 0)
        v += num(PSS_OFFSET, pos);
    return v + sig->noiseDb(averages);
}

double CPmSimInstrument::feedValue(int meas, int feed, bool watts, bool* unitless)
{
    // Has to choose the number as runSetting() does, or a directional instrument would read a text
    // that is not the one set.
    const QString text = settingValue(m_bDirectional ? PSS_DIR_FEED : PSS_FEED, {meas, feed}).toString();
    static const QRegularExpression reGate(QStringLiteral("SWEEP(\\d)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch gm = reGate.match(text);
    // Gate 0 stands for a feed without a gate and makes readingDbm() use the whole signal.
    const int gate = gm.hasMatch() ? gm.captured(1).toInt() : 0;
    double v = readingDbm(measChannel(meas, feed), text, gate, unitless);
    // Ratios have no power unit and stay as they are.
    if (!*unitless && watts)
        v = CPmSimSignal::dbmToW(v);
    return v;
}

// Works in dBm up to the gain, then converts to watts if asked, and applies the reference last.
// math is 0 for the first feed alone, 1 for the difference and 2 for the ratio.
double CPmSimInstrument::measValue(int meas, bool /*dir*/, int math, bool rel, bool* unitless)
{
    const bool watts = int(num(PSS_UNIT_POW, meas)) == 1;
    bool u1 = false, u2 = false;
    // Asks for dBm even if the unit is watts, because the ratio and the gain below are plain sums
    // in dB.
    double v = feedValue(meas, 1, false, &u1);
    if (math != 0) {
        const double v2 = feedValue(meas, 2, false, &u2);
        // Powers subtract in watts: 13 dBm and 10 dBm are 19.95 mW and 10 mW, which leaves 9.95 mW
        // or about 9.98 dBm. The absolute value makes the order of the feeds irrelevant.
        if (math == 1 && !u1 && !u2) { // difference of two powers
            const double d = std::fabs(CPmSimSignal::dbmToW(v) - CPmSimSignal::dbmToW(v2));
            v = CPmSimSignal::wToDbm(d);
        } else { // ratio, in dB
            // Also the way for a difference in which one feed is a ratio already, since such a
            // value cannot be turned into watts.
            v = v - v2;
            u1 = true;
        }
    }
    if (num(PSS_GAIN_STATE, meas) != 0)
        v += num(PSS_GAIN, meas);
    *unitless = u1;
    if (!u1 && watts)
        v = CPmSimSignal::dbmToW(v);
    // The reference is taken to be in the present unit. In watts the result is a quotient, with
    // the no-value marker for a reference of 0; otherwise it is a difference in dB.
    if (rel) {
        const double ref = num(PSS_REL_VALUE, meas);
        if (watts && !u1)
            v = ref != 0 ? v / ref : 9.91e37;
        else
            v = v - ref;
    }
    return v;
}

// ---------------------------------------------------------------------------------------------
// Vocabulary handlers

CPmSimInstrument::Reply CPmSimInstrument::cmdIdn(const SPmSimCall&)
{
    // One arg() call takes all four texts, so a "%1" inside a configured text is not replaced in
    // turn.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(m_oCfg.strManufacturer, m_oCfg.strModel, m_oCfg.strSerial, m_oCfg.strFirmware)
        .toLatin1();
}

CPmSimInstrument::Reply CPmSimInstrument::cmdRst(const SPmSimCall&)
{
    resetSettings();
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdCls(const SPmSimCall&)
{
    // The enable masks set by "*ESE" and "*SRE" are left as they are.
    m_vecErrors.clear();
    m_ucEsr = 0;
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdEsr(const SPmSimCall&)
{
    const quint8 v = m_ucEsr;
    // Reading clears the register, so an event is reported once.
    m_ucEsr = 0;
    return QByteArray::number(v);
}

CPmSimInstrument::Reply CPmSimInstrument::cmdEse(const SPmSimCall& c)
{
    if (c.bQuery)
        return QByteArray::number(m_ucEse);
    bool ok;
    const int v = c.strParams.toInt(&ok);
    // Text that is not a whole number, an empty parameter included, gives the same error as a
    // value beyond 255.
    if (!ok || v < 0 || v > 255)
        raise(-222, "Data out of range");
    m_ucEse = quint8(v);
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdSre(const SPmSimCall& c)
{
    if (c.bQuery)
        return QByteArray::number(m_ucSre);
    bool ok;
    const int v = c.strParams.toInt(&ok);
    if (!ok || v < 0 || v > 255)
        raise(-222, "Data out of range");
    m_ucSre = quint8(v);
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdStb(const SPmSimCall&)
{
    // The reply being built does not count as an available message, so bit 0x10 stays clear here.
    return QByteArray::number(statusByte(false));
}

CPmSimInstrument::Reply CPmSimInstrument::cmdOpc(const SPmSimCall&)
{
    // Commands are finished when their handler returns, so completion is reported at once.
    m_ucEsr |= 0x01;
    return QByteArray("1");
}

CPmSimInstrument::Reply CPmSimInstrument::cmdNothing(const SPmSimCall& c)
{
    // Accepts the command without any effect but still refuses parameters. cmdAverReset() and
    // cmdLimClear() end here after their own suffix checks.
    if (!c.strParams.isEmpty())
        raise(-108, "Parameter not allowed");
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdTst(const SPmSimCall&)
{
    return QByteArray("0");
}

// ---------------------------------------------------------------------------------------------
// Saved instrument states. "*SAV n" keeps the settings in register n and "*RCL n" brings them
// back; "MEM:STAT:CAT?" lists the registers by position (position n holds the name of the state
// in register n, empty while the register is free) and "MEM:CLE <name>" frees one register.
// Instruments of the R31x family have five registers (1-5), the others eleven (0-10).

int CPmSimInstrument::stateRegister(const SPmSimCall& c) const
{
    bool ok;
    const int n = c.strParams.toInt(&ok);
    const int first = m_iHostType == 1 ? 1 : 0;
    const int last = m_iHostType == 1 ? 5 : 10;
    // A missing or non-numeric parameter is reported as out of range too.
    if (!ok || n < first || n > last)
        raise(-222, "Data out of range");
    return n;
}

QString CPmSimInstrument::stateName(int n)
{
    return QStringLiteral("STATE%1").arg(n);
}

bool CPmSimInstrument::setStateFile(const QString& strPath, QString* pError)
{
    // The path is kept even when reading fails, so later changes are written there.
    m_strStateFile = strPath;
    return CPmSimStateFile::read(strPath, m_mapSaved, pError);
}

void CPmSimInstrument::storeStates()
{
    // Without a file the states last as long as the object.
    if (m_strStateFile.isEmpty())
        return;
    QString strError;
    if (!CPmSimStateFile::write(m_strStateFile, m_mapSaved, &strError)) {
        qCWarning(lcPmSim).noquote() << name() << "saved states not stored:" << strError;
        // The command ends with an error, but the change to m_mapSaved has been made by then and
        // holds in memory.
        raise(-250, "Mass storage error");
    }
}

CPmSimInstrument::Reply CPmSimInstrument::cmdSav(const SPmSimCall& c)
{
    // A copy of the whole hash. Settings at their default have no entry in it and so return to the
    // default on recall.
    m_mapSaved[stateRegister(c)] = m_hashSett;
    storeStates();
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdRcl(const SPmSimCall& c)
{
    const int n = stateRegister(c);
    if (!m_mapSaved.contains(n))
        raise(-221, "Settings conflict");
    // Replaces everything instead of merging, so a setting changed only after saving falls back to
    // its default. Armed channels and the last addressed channel are not part of a state.
    m_hashSett = m_mapSaved.value(n);
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdStateCatalog(const SPmSimCall&)
{
    QByteArrayList parts;
    const int last = m_iHostType == 1 ? 5 : 10;
    // Starts at 0 for each host type, to keep position and register number equal. Host type 1 with
    // only register 2 in use answers ",,STATE2,,,".
    for (int n = 0; n <= last; ++n)
        parts << (m_mapSaved.contains(n) ? stateName(n).toLatin1() : QByteArray());
    return parts.join(',');
}

CPmSimInstrument::Reply CPmSimInstrument::cmdStateClear(const SPmSimCall& c)
{
    if (c.strParams.isEmpty())
        return cmdMemClear(c); // plain "MEM:CLE" empties the correction tables
    const QString name = unquote(c.strParams);
    for (auto it = m_mapSaved.begin(); it != m_mapSaved.end(); ++it) {
        if (name.compare(stateName(it.key()), Qt::CaseInsensitive) == 0) {
            // The iterator is invalid after erase(), so the loop must be left here.
            m_mapSaved.erase(it);
            storeStates();
            return std::nullopt;
        }
    }
    raise(-224, "Illegal parameter value");
}

CPmSimInstrument::Reply CPmSimInstrument::cmdSystErr(const SPmSimCall&)
{
    if (m_vecErrors.isEmpty())
        return QByteArray("0,\"No Error\"");
    // The oldest error comes first and is removed by being read.
    const auto e = m_vecErrors.takeFirst();
    return QByteArray::number(e.first) + ",\"" + e.second.toLatin1() + '"';
}

CPmSimInstrument::Reply CPmSimInstrument::cmdSystErrCount(const SPmSimCall&)
{
    return QByteArray::number(m_vecErrors.size());
}

CPmSimInstrument::Reply CPmSimInstrument::cmdSystVers(const SPmSimCall&)
{
    return QByteArray("1999.0");
}

CPmSimInstrument::Reply CPmSimInstrument::cmdStatDevCond(const SPmSimCall&)
{
    int mask = 0;
    // Channels at positions 1 and 3 give 0x02 + 0x20 = 34.
    for (int pos : m_mapSignal.keys())
        mask |= maskBit(pos);
    return QByteArray::number(mask);
}

CPmSimInstrument::Reply CPmSimInstrument::cmdStatZero(const SPmSimCall&)
{
    return QByteArray("0");
}

CPmSimInstrument::Reply CPmSimInstrument::cmdStatCalCond(const SPmSimCall&)
{
    return m_oClock.elapsed() < m_iZeroUntil ? QByteArray("2") : QByteArray("0");
}

CPmSimInstrument::Reply CPmSimInstrument::cmdServSensType(const SPmSimCall& c)
{
    // A header without a suffix of its own means channel 1, here and in the other channel
    // handlers.
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    return signalOf(pos)->config().strSensor.toLatin1();
}

CPmSimInstrument::Reply CPmSimInstrument::cmdServSensSnum(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    return signalOf(pos)->config().strSerial.toLatin1();
}

CPmSimInstrument::Reply CPmSimInstrument::cmdServSnum(const SPmSimCall&)
{
    return m_oCfg.strSerial.toLatin1();
}

CPmSimInstrument::Reply CPmSimInstrument::cmdFetch(const SPmSimCall& c)
{
    const int meas = c.vecSuffix.value(0, 1);
    if (meas > 4)
        raise(-114, "Header suffix out of range");
    // Refused here, because measChannel() would name channel 1 even with no channel fitted.
    if (m_mapSignal.isEmpty())
        raise(-241, "Hardware missing");
    const QStringList& n = c.listNodes;
    // Looks for a word of the header in its short or long form; the matcher has already made sure
    // that the words are in the right places.
    auto has = [&](const char* s, const char* l) {
        return n.contains(QLatin1String(s)) || n.contains(QLatin1String(l));
    };
    const bool dir = has("DIR", "DIRECTIONAL");
    // On other instruments the directional form does not exist, so it gets the error of an unknown
    // header.
    if (dir && !m_bDirectional)
        raise(-113, "Undefined header");
    const int math = has("DIFF", "DIFFERENCE") ? 1 : (has("RAT", "RATIO") ? 2 : 0);
    const bool rel = has("REL", "RELATIVE");
    bool unitless = false;
    return number(measValue(meas, dir, math, rel, &unitless));
}

CPmSimInstrument::Reply CPmSimInstrument::cmdFetchPlain(const SPmSimCall& c)
{
    const int meas = c.vecSuffix.value(0, 1);
    if (meas > 4)
        raise(-114, "Header suffix out of range");
    if (m_mapSignal.isEmpty())
        raise(-241, "Hardware missing");
    bool unitless = false;
    // Reads the first feed only: neither math nor the reference is applied, whatever the settings
    // say.
    return number(measValue(meas, m_bDirectional, 0, false, &unitless));
}

CPmSimInstrument::Reply CPmSimInstrument::cmdArrPower(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    m_iLastChan = pos;
    return numberList(signalOf(pos)->pulsePowerParams(int(num(PSS_TRAC_UNIT, pos)) == 1));
}

CPmSimInstrument::Reply CPmSimInstrument::cmdArrTime(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    m_iLastChan = pos;
    return numberList(signalOf(pos)->pulseTimeParams());
}

CPmSimInstrument::Reply CPmSimInstrument::cmdArrStat(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    m_iLastChan = pos;
    CPmSimSignal* sig = signalOf(pos);
    // The count starts at a million, grows by a million per second of run time and stops at the
    // configured number: after 2.5 s it is 3500000.
    const double samples = qMin(num(PSS_CCDF_COUNT, pos), 1e6 * (1.0 + m_oClock.elapsed() / 1000.0));
    // One noise value shifts all three levels, so the peak cannot fall below the average through
    // noise.
    const double n = sig->noiseDb();
    return QByteArrayList{"0", number(std::floor(samples)), number(sig->averageDbm() + n),
                          number(sig->peakDbm() + n), number(sig->minimumDbm() + n)}
        .join(',');
}

CPmSimInstrument::Reply CPmSimInstrument::cmdTrace(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    if (!chanTypeHasTrace(m_mapChanType.value(pos)))
        raise(-221, "Settings conflict");
    m_iLastChan = pos;
    CPmSimSignal* sig = signalOf(pos);
    const bool watts = int(num(PSS_TRAC_UNIT, pos)) == 1;
    const int source = int(num(PSS_TRIG_SOUR, pos));
    // Source 1 needs an external trigger, and one that is not configured leaves the trace
    // untriggered.
    const bool noExternal = source == 1 && !sig->config().bExternalTrigger;
    // Normal trigger mode waits for the level; a level above the pulse never triggers.
    const bool levelTooHigh =
        source == 4 && int(num(PSS_TRIG_MODE, pos)) == 1 && num(PSS_TRIG_LEV, pos) > sig->peakDbm();
    // An untriggered trace is still complete, with 501 points on the floor, so a client reads a
    // block of the usual form.
    if (noExternal || levelTooHigh)
        return block(QVector<double>(501, watts ? 0.0 : -70.0), true); // nothing triggered
    const double scale = num(PSS_TRAC_SCALE, pos);
    const double start = traceWindowStart(pos);
    const int avg = num(PSS_TRAC_AVER_STAT, pos) != 0 ? int(num(PSS_TRAC_AVER_COUNT, pos)) : 1;
    QVector<double> v = sig->trace(start, scale, watts, avg);
    if (num(PSS_OFFSET_STATE, pos) != 0) {
        const double off = num(PSS_OFFSET, pos);
        // An offset in dB is a factor in watts: 10 dB multiplies by 10.
        for (double& x : v)
            x = watts ? x * std::pow(10.0, off / 10.0) : x + off;
    }
    return block(v, true);
}

// The window is ten scale units wide, and the trigger position moves its start by five units per
// step of 1. With a scale of 1 ms, position 1 and no other shift it starts at -5 ms.
double CPmSimInstrument::traceWindowStart(int position) const
{
    const double scale = num(PSS_TRAC_SCALE, position);
    return num(PSS_TRAC_START, position) - num(PSS_TRIG_POS, position) * 5.0 * scale +
           num(PSS_TRIG_DEL, position);
}

// --- Automatic gate edges ("DIAG<n>:SETT? 10" ... "41") -----------------------
// The instrument places an automatic gate on the pulse it sees in the trace
// window: from the first point at or above the level midway (in dB) between
// pulse top and base to the last such point before the pulse falls again.
// A steady signal, or a window without a rising edge, gives the whole window.
int CPmSimInstrument::autoGateEdge(int position, bool bEnd) const
{
    const CPmSimSignal* sig = signalOf(position);
    // 0 and 500 are the first and last index of the 501 trace points.
    if (!sig || !sig->isPulsed())
        return bEnd ? 500 : 0;
    const SPmSimPulse& p = sig->config().oPulse;
    // For a top of 0 dBm and a base of -40 dBm the threshold is -20 dBm.
    const double threshold = (p.dTopDbm + p.dBaseDbm) / 2.0;
    const double start = traceWindowStart(position);
    // The distance between two points: a scale of 1 ms gives a window of 10 ms and a step of 20
    // us.
    const double step = num(PSS_TRAC_SCALE, position) * 10.0 / 500.0;
    int first = -1;
    for (int i = 0; i <= 500 && first < 0; ++i)
        if (sig->levelDbm(start + i * step) >= threshold)
            first = i;
    // No point of the window reaches the threshold.
    if (first < 0)
        return bEnd ? 500 : 0;
    if (!bEnd)
        return first;
    int last = first;
    // A pulse that is still up at the right border ends at 500, and the limit keeps the look-ahead
    // inside the window.
    while (last < 500 && sig->levelDbm(start + (last + 1) * step) >= threshold)
        ++last;
    return last;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdCcdfData(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    if (!chanTypeHasTrace(m_mapChanType.value(pos)))
        raise(-221, "Settings conflict");
    m_iLastChan = pos;
    return block(signalOf(pos)->ccdf(num(PSS_CCDF_MAX, pos)), true);
}

CPmSimInstrument::Reply CPmSimInstrument::cmdDiagSett(const SPmSimCall& c)
{
    const QStringList args = c.strParams.split(QLatin1Char(','));
    bool ok = false;
    const int reg = args.value(0).trimmed().toInt(&ok);
    // Tested before the number, so an empty parameter is reported as missing and not as illegal.
    if (c.strParams.isEmpty())
        raise(-109, "Missing parameter");
    if (!ok || reg < 0)
        raise(-224, "Illegal parameter value");
    if (!c.bQuery) {
        if (args.size() != 2)
            raise(-109, "Missing parameter");
        const qint64 v = args.at(1).trimmed().toLongLong(&ok);
        if (!ok)
            raise(-104, "Data type error");
        // Any register can be written, but the ones answered by the switch or as gate edges read
        // back their computed value.
        m_hashDiagReg.insert(reg, v);
        return std::nullopt;
    }
    // The lookup order is computed registers, gate edges, written values, fixed defaults and last
    // a formula.
    switch (reg) {
    case 1500: {
        bool over = m_oCfg.bOverload;
        // Overload is reported if it is configured or if the peak of any channel exceeds its
        // sensor's maximum.
        for (const auto& s : m_mapSignal)
            over = over || s->peakDbm() > s->config().dMaxDbm;
        return QByteArray(over ? "1" : "0");
    }
    case 6000:
        return QByteArray(singleWaiting() ? "1" : "0");
    case 2000: {
        CPmSimSignal* sig = signalOf(m_iLastChan);
        if (!sig)
            raise(-241, "Hardware missing");
        QVector<double> v;
        // The parameters of the four gates follow each other in one list. This block is
        // little-endian, unlike the trace and CCDF blocks.
        for (int g = 1; g <= 4; ++g)
            v += sig->gateParams(num(PSS_GATE_START, m_iLastChan, g), num(PSS_GATE_LENGTH, m_iLastChan, g));
        return block(v, false);
    }
    case 1700:
        return QByteArray(m_oCfg.bPulsePowerStats ? "1" : "0");
    case 3001: {
        // Multi-pulse table of the channel addressed last (the current channel of
        // the program's acquisition pass).
        CPmSimSignal* sig = signalOf(m_iLastChan);
        if (!sig)
            raise(-241, "Hardware missing");
        return block(sig->multiPulseParams(int(num(PSS_TRAC_UNIT, m_iLastChan)) == 1), false);
    }
    case 2027: {
        // Without a length ok still holds true from the register number, so the default of 500
        // passes the test below.
        const int len = args.size() > 1 ? args.at(1).trimmed().toInt(&ok) : 500;
        if (!ok || len < 1 || len > 4096)
            raise(-222, "Data out of range");
        const QByteArray img = eepromImage(len);
        const QByteArray l = QByteArray::number(img.size());
        return "#" + QByteArray::number(l.size()) + l + img;
    }
    default:
        break;
    }
    // Automatic gate edges of gate 1-4: register 10 * gate for the start, + 1 for the end.
    if (reg >= 10 && reg <= 41 && reg % 10 <= 1) {
        // Register 31 is the end edge for gate 3. The edges depend on the pulse alone, so the four
        // gates get the same answer.
        const int pos = c.vecSuffix.value(0, 1);
        requireChannel(pos);
        return QByteArray::number(autoGateEdge(pos, reg % 10 == 1));
    }
    // A written value takes precedence over the built-in defaults.
    if (m_hashDiagReg.contains(reg))
        return QByteArray::number(m_hashDiagReg.value(reg));
    if (const auto def = serviceRegisterDefault(reg))
        return *def;
    // Unwritten service registers read back as fixed calibration-like numbers.
    if (reg < 1000)
        return number((reg % 97) * 1.25 + 0.03125 * (reg % 7));
    // An unknown register from 1000 up reads 0. Below that the formula gives, for register 100, 3
    // * 1.25 + 2 * 0.03125 = 3.8125.
    return QByteArray("0");
}

QByteArray CPmSimInstrument::eepromImage(int length) const
{
    // Directory with two entries, the head block and a calibration-factor table,
    // packed little-endian the way the sensor stores them.
    QByteArray img(qMax(length, 0), char(0xFF));
    // The sum follows the layout: the head block starts at 31 + 1 = 32, the table at 32 + 55 + 1 =
    // 88, and the total is 422 bytes. The offsets below are fixed and must change together with
    // it.
    QByteArray built(31 + 1 + 55 + 1 + 14 + 40 * 8, '\0');
    auto put16 = [&](int off, quint16 v) { qToLittleEndian(v, built.data() + off); };
    auto put32 = [&](int off, quint32 v) { qToLittleEndian(v, built.data() + off); };
    // The sensor at the lowest position is described; without one, the instrument's own model and
    // serial number stand in.
    const CPmSimSignal* sig = m_mapSignal.isEmpty() ? nullptr : m_mapSignal.first().get();
    const QByteArray sensor = sig ? sig->config().strSensor.toLatin1() : m_oCfg.strModel.toLatin1();
    const QByteArray serial = sig ? sig->config().strSerial.toLatin1() : m_oCfg.strSerial.toLatin1();
    const SPmSimEeprom& ee = m_oCfg.oEeprom;
    // Hundredths as a signed 16-bit number: -67.5 becomes -6750, stored as 58786. Values beyond
    // about 327 do not fit.
    auto centi = [](double d) { return quint16(qint16(std::lround(d * 100.0))); };
    built[0] = 1;
    put16(1, centi(ee.dAttenDb));
    put16(4, centi(ee.dPeakMinDbm));
    put16(6, centi(ee.dPeakMaxDbm));
    put16(8, centi(ee.dAvgMinDbm));
    put16(10, centi(ee.dAvgMaxDbm));
    put32(12, quint32(built.size()));
    built[16] = 2;
    const int head = 32, cal = 88;
    // A directory entry holds offset and length, and the two are seven bytes apart: 32 with 55
    // bytes, and 88 with 14 + 320 = 334 bytes.
    put16(17, head);
    put16(19, 55);
    put16(24, cal);
    put16(26, 14 + 40 * 8);
    // Longer texts are cut to their field; shorter ones are followed by the zeros that built was
    // filled with.
    std::memcpy(built.data() + head, sensor.constData(), size_t(qMin(16, sensor.size())));
    std::memcpy(built.data() + head + 16, serial.constData(), size_t(qMin(10, serial.size())));
    put32(head + 26, 20261201);
    put32(head + 30, 40000);
    const QByteArray note("pmsim calibration");
    // The next byte written is at head + 54, so the note may have at most 20 bytes; it has 17.
    std::memcpy(built.data() + head + 34, note.constData(), size_t(note.size()));
    built[head + 54] = 1;
    put16(cal, 40);
    put32(cal + 2, quint32(std::llround(ee.dFreqMinHz / 1000.0)));
    put32(cal + 6, quint32(std::llround(ee.dFreqMaxHz / 1000.0)));
    for (int i = 0; i < 40; ++i) {
        // The frequencies and factors of initCalFactors() in other units. The last entry is
        // 39010000 kHz with 9805, which is 98.05 %.
        put32(cal + 14 + 8 * i, quint32(10000 + i * 1000000)); // kHz
        put16(cal + 18 + 8 * i, quint16(10000 - i * 5));       // factor in 0.01 %
        put16(cal + 20 + 8 * i, quint16(150 + i));
    }
    // A shorter request cuts the image. A longer one keeps 0xFF behind it: at 500 bytes these are
    // the last 78.
    std::memcpy(img.data(), built.constData(), size_t(qMin(img.size(), built.size())));
    return img;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdDiagTemp(const SPmSimCall&)
{
    double n = 0;
    // A tenfold noise value moves the temperature around 27.5; without a channel it stands still.
    if (!m_mapSignal.isEmpty())
        n = m_mapSignal.first()->noiseDb() * 10;
    return "30125," + number(27.5 + n);
}

// ---- Per-pulse power statistics: "TRAC<n>:MEAS:PULS<k>:AVER?" and ":PEAK?" ----
// Answered in the trace unit for pulse k of 1-20 once "TRAC<n>:MEAS:POW:STAT" is
// on; the no-value marker while it is off, -999 dBm (0 W) for a continuous wave.
CPmSimInstrument::Reply CPmSimInstrument::cmdPulsePower(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    const int pulse = c.vecSuffix.value(1, 1);
    requireChannel(pos);
    if (!chanTypeHasTrace(m_mapChanType.value(pos)))
        raise(-221, "Settings conflict");
    if (pulse < 1 || pulse > 20)
        raise(-114, "Header suffix out of range");
    m_iLastChan = pos;
    if (num(PSS_TRAC_POW_STAT, pos) == 0)
        return number(9.91e37);
    CPmSimSignal* sig = signalOf(pos);
    // The same handler answers both headers, and the last word of the header tells them apart.
    const bool peak = c.listNodes.last().startsWith(QLatin1String("PEAK"));
    const double dbm = peak ? sig->pulseTopPeakDbm() : sig->pulseTopAverageDbm();
    // The zero is given directly, because converting -999 dBm would yield a tiny value that is not
    // 0.
    if (int(num(PSS_TRAC_UNIT, pos)) == 1)
        return number(sig->isPulsed() ? CPmSimSignal::dbmToW(dbm) : 0.0);
    return number(dbm);
}

CPmSimInstrument::Reply CPmSimInstrument::cmdAbort(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    // Without its arming time the channel no longer counts in singleWaiting().
    m_mapArmedAt.remove(pos);
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdInit(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    m_iLastChan = pos;
    // In continuous mode there is nothing to wait for, so only the last addressed channel changes.
    if (num(PSS_INIT_CONT, pos) == 0)
        m_mapArmedAt.insert(pos, m_oClock.elapsed());
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdInitContAll(const SPmSimCall& c)
{
    bool on;
    if (!parseBool(c.strParams, on))
        raise(-224, "Illegal parameter value");
    for (int pos : m_mapSignal.keys()) {
        // Writes the same keys as the per-channel setting, for fitted channels only, and ends
        // their waiting in the same way as runSetting().
        m_hashSett.insert(settingKey(PSS_INIT_CONT, {pos}), on ? 1.0 : 0.0);
        if (on)
            m_mapArmedAt.remove(pos);
    }
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdZero(const SPmSimCall& c)
{
    const QString p = c.strParams.toUpper();
    if (p != QLatin1String("ONCE") && p != QLatin1String("1") && p != QLatin1String("ON"))
        raise(-224, "Illegal parameter value");
    // Zeroing (settings panels): duration and failure as the simulation
    // controls set them.
    m_iZeroUntil = m_oClock.elapsed() + qint64(settingValue(PSS_SIM_ZERO_TIME, {}).toDouble());
    // The failure is queued directly and not raised, so the command itself completes and the
    // zeroing time runs all the same.
    const int iError = int(settingValue(PSS_SIM_ZERO_ERROR, {}).toDouble());
    if (iError != 0)
        pushError(iError, QStringLiteral("Zero failed"));
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdAverReset(const SPmSimCall& c)
{
    requireChannel(c.vecSuffix.value(0, 1));
    return cmdNothing(c);
}

CPmSimInstrument::Reply CPmSimInstrument::cmdTraceAuto(const SPmSimCall& c)
{
    const int pos = c.vecSuffix.value(0, 1);
    requireChannel(pos);
    CPmSimSignal* sig = signalOf(pos);
    const double top = sig->peakDbm(), base = sig->minimumDbm();
    m_hashSett.insert(settingKey(PSS_TRAC_Y_CENT, {pos}), std::round((top + base) / 2));
    // The span is spread over eight divisions and rounded up, with at least 1 per division. From 0
    // dBm down to -50 dBm the scale is 50 / 8 = 6.25, so 7, around a centre of -25.
    m_hashSett.insert(settingKey(PSS_TRAC_Y_SCAL, {pos}), qMax(1.0, std::ceil((top - base) / 8)));
    if (sig->isPulsed())
        m_hashSett.insert(settingKey(PSS_TRAC_SCALE, {pos}), sig->config().oPulse.dPeriod * 2 / 10);
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdRelAuto(const SPmSimCall& c)
{
    const int meas = c.vecSuffix.value(0, 1);
    if (meas > 4)
        raise(-114, "Header suffix out of range");
    // Switching off is not accepted, since taking the reference is a single action.
    const QString p = c.strParams.toUpper();
    if (p != QLatin1String("ONCE") && p != QLatin1String("1") && p != QLatin1String("ON"))
        raise(-224, "Illegal parameter value");
    if (m_mapSignal.isEmpty())
        raise(-241, "Hardware missing");
    bool unitless = false;
    // Measured without the old reference, which would otherwise enter the new one. The value is
    // stored in the unit the measurement has now.
    m_hashSett.insert(settingKey(PSS_REL_VALUE, {meas}),
                      measValue(meas, m_bDirectional, 0, false, &unitless));
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdLimClear(const SPmSimCall& c)
{
    if (c.vecSuffix.value(0, 1) > 4)
        raise(-114, "Header suffix out of range");
    return cmdNothing(c);
}

CPmSimInstrument::Reply CPmSimInstrument::cmdLimFail(const SPmSimCall& c)
{
    const int meas = c.vecSuffix.value(0, 1);
    if (meas > 4)
        raise(-114, "Header suffix out of range");
    // With the check switched off or no channel fitted, the limits count as kept.
    if (num(PSS_LIM_STATE, meas) == 0 || m_mapSignal.isEmpty())
        return QByteArray("0");
    bool unitless = false;
    const double v = measValue(meas, m_bDirectional, 0, false, &unitless);
    // A value equal to a limit passes. The limits are compared in the unit of the measurement,
    // without conversion.
    return QByteArray(v > num(PSS_LIM_UPPER, meas) || v < num(PSS_LIM_LOWER, meas) ? "1" : "0");
}

// ---------------------------------------------------------------------------------------------
// Memory tables (frequency-dependent offset tables, 1-10) and the calibration-factor list. Both
// live in the instrument's memory: *RST leaves them as they are.

namespace {

// SCPI string parameters separated by ',': each "..." or '...' (a doubled quote inside stands
// for one). False when a part is not a quoted string.
bool parseQuotedList(const QString& text, QStringList& out)
{
    out.clear();
    int i = 0;
    const int n = text.size();
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n || (text.at(i) != QLatin1Char('"') && text.at(i) != QLatin1Char('\'')))
            return false;
        const QChar q = text.at(i++);
        QString item;
        for (;;) {
            // The text ended before the closing quote.
            if (i >= n)
                return false;
            if (text.at(i) == q) {
                // In "a""b" the doubled quote adds one quote to the item and reading goes on; a
                // single one ends the item.
                if (i + 1 < n && text.at(i + 1) == q) {
                    item += q;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            item += text.at(i++);
        }
        out << item;
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i < n) {
            if (text.at(i) != QLatin1Char(','))
                return false;
            ++i;
        }
    }
    // An empty text is no list, so callers need no test of their own for it.
    return !out.isEmpty();
}

// At most iMax values: the one after them is refused as too much data before
// anything past it is looked at, so that one long message does not hold the
// instrument's thread (and every other client) while it is converted.
QVector<double> parseNumberList(const QString& text, int iMax)
{
    QVector<double> values;
    for (int start = 0; start <= text.size();) {
        int end = text.indexOf(QLatin1Char(','), start);
        if (end < 0)
            end = text.size();
        // Empty parts are passed over: "1,,2" gives two values.
        if (end > start) {
            // Tested before converting: with a limit of 2, "1,2,x" is refused as too much data and
            // not as a wrong type.
            if (values.size() == iMax)
                raise(-223, "Too much data");
            double v;
            if (!parseNumber(text.mid(start, end - start), v))
                raise(-104, "Data type error");
            values << v;
        }
        start = end + 1;
    }
    if (values.isEmpty())
        raise(-109, "Missing parameter");
    return values;
}

const int g_iTableNameMax = 19; // bytes a table name may have

} // namespace

int CPmSimInstrument::tableCheckedNumber(const SPmSimCall& c)
{
    const int t = c.vecSuffix.value(0, 1);
    if (t > 10)
        raise(-114, "Header suffix out of range");
    return t;
}

QString CPmSimInstrument::tableName(int t) const
{
    // A table that has not been named answers to "TABLE" and its number.
    return m_mapTableNames.value(t, QStringLiteral("TABLE%1").arg(t));
}

int CPmSimInstrument::tableByName(const QString& name) const
{
    // The comparison is exact, including case, and the lowest number wins if two tables share a
    // name. 0 means not found, as tables count from 1.
    for (int t = 1; t <= 10; ++t)
        if (tableName(t) == name)
            return t;
    return 0;
}

void CPmSimInstrument::checkTableName(const QString& name) const
{
    // The name is measured as it is sent, in Latin-1: 19 bytes pass and 20 are refused.
    if (name.isEmpty() || name.toLatin1().size() > g_iTableNameMax)
        raise(-257, "File name error");
}

void CPmSimInstrument::initCalFactors()
{
    // The factory list: the sensor's calibration points (10 MHz, then every GHz) with
    // factors falling from 100 % by 0.05 % per point.
    m_vecCalFactors.clear();
    // Frequency and factor alternate in one flat list, so 40 points make 80 numbers, the last pair
    // being 39.01 GHz and 98.05 %.
    for (int i = 0; i < 40; ++i)
        m_vecCalFactors << (10e6 + i * 1e9) << (100.0 - i * 0.05);
}

CPmSimInstrument::Reply CPmSimInstrument::cmdMemDef(const SPmSimCall& c)
{
    const int t = tableCheckedNumber(c);
    if (c.bQuery)
        return '"' + tableName(t).toLatin1() + '"';
    if (c.strParams.isEmpty())
        raise(-109, "Missing parameter");
    const QString name = unquote(c.strParams);
    checkTableName(name);
    m_mapTableNames.insert(t, name);
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdMemList(const SPmSimCall& c)
{
    const int t = tableCheckedNumber(c);
    const bool gain = c.listNodes.contains(QLatin1String("GAIN"));
    auto& tbl = m_mapTables[t];
    // second holds the gain list and first the other one. The new values are parsed completely
    // before being assigned, so a faulty command leaves the old list in place.
    QVector<double>& list = gain ? tbl.second : tbl.first;
    if (c.bQuery)
        return list.isEmpty() ? QByteArray("0") : numberList(list);
    // Host type 1 keeps 80 points per table, the others 4000.
    list = parseNumberList(c.strParams, m_iHostType == 1 ? 80 : 4000);
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdMemPoints(const SPmSimCall& c)
{
    const int t = tableCheckedNumber(c);
    // value() works on a copy and, unlike the index operator, does not create an entry for a table
    // that is merely asked about.
    const auto tbl = m_mapTables.value(t);
    return QByteArray::number(c.listNodes.contains(QLatin1String("GAIN")) ? tbl.second.size()
                                                                          : tbl.first.size());
}

CPmSimInstrument::Reply CPmSimInstrument::cmdMemClear(const SPmSimCall& c)
{
    // "MEM:CLE" empties every table, "MEM:CLE:TABL<n>" table n, and "MEM:CLE:TABL" without a
    // number the table the last addressed channel has chosen as correction set 2.
    if (c.listNodes.size() <= 2) {
        // The lists go, while the names in m_mapTableNames stay.
        m_mapTables.clear();
        return std::nullopt;
    }
    // The received text must be examined, because the matcher reports suffix 1 for "TABL" as well
    // as for "TABL1".
    const QString last = c.listNodes.last();
    if (!last.isEmpty() && last.at(last.size() - 1).isDigit()) {
        m_mapTables.remove(tableCheckedNumber(c));
        return std::nullopt;
    }
    // The channel setting refers to its table by name, so the name has to be turned back into a
    // number first.
    const int t = tableByName(settingValue(PSS_CSET2, {m_iLastChan}).toString());
    if (t == 0)
        raise(-256, "File name not found");
    m_mapTables.remove(t);
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdMemMove(const SPmSimCall& c)
{
    QStringList names;
    if (c.strParams.isEmpty())
        raise(-109, "Missing parameter");
    if (!parseQuotedList(c.strParams, names) || names.size() != 2)
        raise(-104, "Data type error");
    const int t = tableByName(names.at(0));
    if (t == 0)
        raise(-256, "File name not found");
    checkTableName(names.at(1));
    const int other = tableByName(names.at(1));
    // Renaming a table to the name it already has is allowed.
    if (other != 0 && other != t)
        raise(-257, "File name error"); // the name belongs to another table
    m_mapTableNames.insert(t, names.at(1));
    // The channels keep their choice of this table under its new name.
    for (int pos : m_mapSignal.keys()) {
        const QString key = settingKey(PSS_CSET2, {pos});
        // Only stored choices are looked at, and only those with the old name change.
        if (m_hashSett.value(key).toString() == names.at(0))
            m_hashSett.insert(key, names.at(1));
    }
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdMemCfac(const SPmSimCall& c)
{
    if (c.bQuery)
        return numberList(m_vecCalFactors);
    // 8000 numbers are 4000 pairs of frequency and factor. The present list is replaced only after
    // both checks have passed.
    const QVector<double> values = parseNumberList(c.strParams, 2 * 4000);
    if (values.size() % 2 != 0)
        raise(-109, "Missing parameter"); // a frequency without its factor
    m_vecCalFactors = values;
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdLanMac(const SPmSimCall&)
{
    // An address set through cmdLanConf() takes precedence over the derived one.
    if (!m_strMac.isEmpty())
        return m_strMac.toLatin1();
    // Each byte of the configured IPv4 address becomes two hexadecimal digits, 10 for example
    // "0A". The leading 02 marks a locally administered MAC address.
    const quint32 ip = QHostAddress(m_oCfg.strAddress).toIPv4Address();
    return QStringLiteral("02:00:%1:%2:%3:%4")
        .arg((ip >> 24) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((ip >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((ip >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(ip & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper()
        .toLatin1();
}

CPmSimInstrument::Reply CPmSimInstrument::cmdDownload(const SPmSimCall& c)
{
    // "#h<position or size>,<definite-length block>"
    static const QRegularExpression re(QStringLiteral("^#[hH]([0-9A-Fa-f]{1,8}),(#.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    // The dot has to match line feeds as well, since the block is binary.
    const QRegularExpressionMatch m = re.match(c.strParams);
    if (!m.hasMatch())
        raise(c.strParams.isEmpty() ? -109 : -104,
              c.strParams.isEmpty() ? "Missing parameter" : "Data type error");
    const QByteArray blk = m.captured(2).toLatin1();
    const int span = blockSpan(blk.constData(), blk.size(), blk.size());
    // The block must fill the rest of the parameter exactly: a truncated one and one with bytes
    // behind it are both refused.
    if (span <= 0 || span != blk.size())
        raise(-161, "Invalid block data");
    const int d = blk.at(1) - '0';
    // The data starts behind '#', the digit count and d digits. Eight hexadecimal digits at most
    // fit into 32 bits; "#h20000000" is 1 shifted left by 29, the code of a middle slice.
    m_oFirmware.receive(m.captured(1).toUInt(nullptr, 16), blk.mid(2 + d));
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdDownloadState(const SPmSimCall&)
{
    // state, installed bytes, bytes received of the last download, bytes it announced
    return QStringLiteral("%1,%2,%3,%4")
        .arg(m_oFirmware.state())
        .arg(m_oFirmware.installed().size())
        .arg(m_oFirmware.received())
        .arg(m_oFirmware.expected())
        .toLatin1();
}

CPmSimInstrument::Reply CPmSimInstrument::cmdDownloadImage(const SPmSimCall&)
{
    const QByteArray& image = m_oFirmware.installed();
    // With no image installed the length is 0 and the reply is the valid empty block "#10".
    const QByteArray len = QByteArray::number(image.size());
    return "#" + QByteArray::number(len.size()) + len + image;
}

// ---- Service pages -------------------------------------------------------------

std::optional<QByteArray> CPmSimInstrument::serviceRegisterDefault(int reg)
{
    switch (reg) {
    case 0: // ZYNQ on-chip temperature (degrees) and supply voltages (V)
        return QByteArray("47.25");
    case 1:
    case 2:
    case 3:
        return QByteArray("1.0");
    case 4:
        return QByteArray("1.35");
    case 200: // measurement range: automatic
        return QByteArray("0");
    case 1200: // external trigger delay
        return QByteArray("100");
    case 1300: // firmware component versions: command tree, parser, FPGA, VXI-11, mDNS, HiSLIP
        return QByteArray("CT-2.4.1");
    case 1400:
        return QByteArray("PL-1.9.0");
    case 1401:
        return QByteArray("FPGA-20251104");
    case 1402:
        return QByteArray("VXI11-1.2");
    case 1403:
        return QByteArray("MDNS-0.9.7");
    case 1404:
        return QByteArray("HISLIP-1.1");
    default:
        // No value lets cmdDiagSett() go on to its formula.
        return std::nullopt;
    }
}

CPmSimInstrument::Reply CPmSimInstrument::cmdDiagDebug(const SPmSimCall& c)
{
    if (c.bQuery)
        return QByteArray(m_bServiceMode ? "1" : "0");
    bool on = false;
    if (!parseBool(c.strParams, on))
        raise(-224, "Illegal parameter value");
    m_bServiceMode = on;
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdServSnumSet(const SPmSimCall& c)
{
    const QString serial = unquote(c.strParams);
    if (c.strParams.isEmpty())
        raise(-109, "Missing parameter");
    // Applied to the text without its outer quotes, so 32 characters are counted net.
    if (serial.isEmpty() || serial.size() > 32 || serial.contains(QLatin1Char('"')))
        raise(-224, "Illegal parameter value");
    // "*IDN?" shows the new number at once; the LAN host name made from it follows at the next
    // reset of the settings.
    m_oCfg.strSerial = serial;
    return std::nullopt;
}

CPmSimInstrument::Reply CPmSimInstrument::cmdLanConf(const SPmSimCall& c)
{
    // "<MAC>",<interface>: six pairs of hexadecimal digits
    static const QRegularExpression re(
        QStringLiteral("^\"((?:[0-9A-Fa-f]{2}[:-]){5}[0-9A-Fa-f]{2})\"\\s*,\\s*(\\d+)$"));
    const QRegularExpressionMatch m = re.match(c.strParams);
    // The code and the text are chosen by the same test and must stay paired: nothing at all is a
    // missing parameter, anything else an illegal one.
    if (!m.hasMatch())
        raise(c.strParams.isEmpty() ? -109 : -224,
              c.strParams.isEmpty() ? "Missing parameter" : "Illegal parameter value");
    // Dashes and small letters are accepted and stored as colons and capitals, the form
    // cmdLanMac() returns. The interface number must be present, but is not kept.
    m_strMac = m.captured(1).toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
    return std::nullopt;
}
