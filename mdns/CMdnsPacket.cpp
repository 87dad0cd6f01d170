#include "CMdnsPacket.h"

#include "LanScoutLog.h"
#include "MdnsStatus.h"

namespace {
constexpr quint32 kAnnounceTtl = 60;

void appendHeader(QByteArray& out, quint16 flags, quint16 questions, quint16 answers)
{
    CMdnsPacket::appendU16(out, 0); // identifier
    CMdnsPacket::appendU16(out, flags);
    CMdnsPacket::appendU16(out, questions);
    CMdnsPacket::appendU16(out, answers);
    CMdnsPacket::appendU16(out, 0); // authority
    CMdnsPacket::appendU16(out, 0); // additional
}

// <label> "local" and the root.
void appendLocalName(QByteArray& out, const QByteArray& label)
{
    out.append(char(label.size()));
    out.append(label);
    out.append(char(5));
    out.append("local", 5);
    out.append(char(0));
}

void appendRecordHead(QByteArray& out, const QByteArray& ownerLabel, quint16 type, quint16 dataLen)
{
    appendLocalName(out, ownerLabel);
    CMdnsPacket::appendU16(out, type);
    CMdnsPacket::appendU16(out, CMdnsPacket::kClassIn);
    CMdnsPacket::appendU32(out, kAnnounceTtl);
    CMdnsPacket::appendU16(out, dataLen);
}
} // namespace

quint16 CMdnsPacket::readU16(const char* p)
{
    return quint16((quint8(p[0]) << 8) | quint8(p[1]));
}

void CMdnsPacket::appendU16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

void CMdnsPacket::appendU32(QByteArray& out, quint32 v)
{
    appendU16(out, quint16(v >> 16));
    appendU16(out, quint16(v & 0xFFFF));
}

QByteArray CMdnsPacket::buildQuestion(const QByteArray& service)
{
    QByteArray out;
    out.append(char(service.size()));
    out.append(service);
    out.append(char(4));
    out.append("_tcp", 4);
    out.append(char(5));
    out.append("local", 5);
    out.append(char(0));
    appendU16(out, CMdnsPacket::kTypePtr);
    appendU16(out, CMdnsPacket::kClassIn);
    return out;
}

QByteArray CMdnsPacket::serviceQuery()
{
    QByteArray out;
    appendHeader(out, 0x0000, 4, 0);
    for (const char* service : {"_lxi", "_vxi-11", "_hislip", "_scpi-raw"})
        out.append(buildQuestion(QByteArray(service)));
    return out;
}

QByteArray CMdnsPacket::hostLabel(const QString& strHostName)
{
    QByteArray label = strHostName.toUtf8();
    if (label.size() <= kMaxLabel)
        return label;
    // Cut before the lead byte of the character that would cross the limit.
    int cut = kMaxLabel;
    while (cut > 0 && (quint8(label.at(cut)) & 0xC0) == 0x80)
        --cut;
    return label.left(cut);
}

QByteArray CMdnsPacket::ipv6Bytes(const QString& strIpv6Hex)
{
    const QStringList groups = strIpv6Hex.split(QLatin1Char(':'));
    if (groups.size() != 8)
        return {};
    QByteArray out;
    for (const QString& g : groups) {
        bool ok = false;
        const uint v = g.toUInt(&ok, 16);
        if (!ok || g.size() != 4)
            return {};
        appendU16(out, quint16(v));
    }
    return out;
}

QByteArray CMdnsPacket::announcement(const QString& strHostName, quint32 uiIpv4, const QString& strIpv6Hex)
{
    const QByteArray label = hostLabel(strHostName);
    const QByteArray ipv6 = ipv6Bytes(strIpv6Hex);
    QByteArray out;
    // Without an IPv6 address the AAAA record is left out rather than sent
    // with a made-up address.
    appendHeader(out, 0x8400, 0, ipv6.isEmpty() ? 1 : 2);
    appendRecordHead(out, label, kTypeA, 4);
    appendU32(out, uiIpv4);
    if (!ipv6.isEmpty()) {
        appendRecordHead(out, label, kTypeAaaa, 16);
        out.append(ipv6);
    }
    return out;
}

int CMdnsPacket::controlByteAt(const char* p, int n)
{
    for (int i = 0; i < n; ++i) {
        const quint8 b = quint8(p[i]);
        if (b < 0x20 || b == 0x7F)
            return i;
    }
    return -1;
}

QByteArray CMdnsPacket::readName(const char* pData, int iLen, int* pPos, bool* pOk)
{
    if (pOk != nullptr)
        *pOk = false;
    qint32 err = MDNS_OK;
    if (pData == nullptr)
        err = MDNS_ERR_NULL_POINTER;
    else if (iLen <= kHeaderSize)
        err = MDNS_ERR_PACKET_SHORT;
    else if (pPos == nullptr)
        err = MDNS_ERR_NULL_POINTER;
    else if (*pPos == 0)
        err = MDNS_ERR_EMPTY_DATA;
    else if (*pPos < 0 || *pPos >= iLen)
        err = MDNS_ERR_NAME_PARSE;
    if (err != MDNS_OK) {
        qCDebug(lcLanScout) << "ParseComp error! iErr=" << err;
        return {};
    }

    const quint8* u = reinterpret_cast<const quint8*>(pData);
    QByteArray name;
    int p = *pPos;
    int endPos = -1;  // where the position ends: the zero byte or the first pointer's second byte
    int segStart = p; // first byte of the labels read since the last jump
    bool jumped = false;
    int labelsSinceJump = 0;
    int wireLen = 1; // the root's zero byte
    for (;;) {
        if (p >= iLen)
            return {};
        const quint8 b = u[p];
        if (b == 0) {
            if (!jumped)
                endPos = p;
            break;
        }
        if (b >= 0xC0) {
            if (p + 1 >= iLen)
                return {};
            const int target = ((b & 0x3F) << 8) | u[p + 1];
            // Only backwards, before everything this name has read so far:
            // each jump lands strictly lower, so the walk cannot come round again.
            if (target >= segStart)
                return {};
            if (!jumped)
                endPos = p + 1;
            jumped = true;
            labelsSinceJump = 0;
            segStart = target;
            p = target;
            continue;
        }
        if (b > kMaxLabel) // 0x40-0xBF: no label of this size, no valid pointer
            return {};
        if (p + b >= iLen) // every label byte and the byte after it inside the packet
            return {};
        if (controlByteAt(pData + p + 1, b) >= 0)
            return {};
        // Pointers may lead over the same labels again; the length limit of a
        // name keeps a hostile chain from growing it without end.
        wireLen += b + 1;
        if (wireLen > kMaxName)
            return {};
        name.append(pData + p + 1, b);
        name.append('.');
        ++labelsSinceJump;
        p += b + 1;
    }
    // A pointer to a name without labels makes the whole name empty.
    if (jumped && labelsSinceJump == 0)
        return {};
    while (name.endsWith('.'))
        name.chop(1);
    *pPos = endPos;
    if (pOk != nullptr)
        *pOk = true;
    return name;
}
