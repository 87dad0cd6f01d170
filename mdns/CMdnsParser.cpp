#include "CMdnsParser.h"

#include "CMdnsPacket.h"
#include "CMdnsServerList.h"
#include "LanScoutLog.h"
#include "MdnsStatus.h"
#include "SMdnsServer.h"

namespace {
constexpr int kHeaderSize = CMdnsPacket::kHeaderSize;
// Priority, weight, port and at least the root name of the target.
constexpr int kMinSrvData = 7;

// Which of the four services a name belongs to (the name contains its label).
enum EService
{
    ES_NONE,
    ES_LXI,
    ES_VXI11,
    ES_HISLIP,
    ES_SCPI_RAW
};

const char* serviceLabel(EService s)
{
    switch (s) {
    case ES_LXI:
        return "_lxi";
    case ES_VXI11:
        return "_vxi-11";
    case ES_HISLIP:
        return "_hislip";
    case ES_SCPI_RAW:
        return "_scpi-raw";
    case ES_NONE:
        break;
    }
    return "";
}

// The first service of the order whose label the name contains. PTR and SRV
// records test in different orders; that matters only for names carrying
// more than one service label.
EService serviceOf(const QByteArray& name, const EService (&order)[4])
{
    for (EService s : order) {
        if (name.contains(serviceLabel(s)))
            return s;
    }
    return ES_NONE;
}

constexpr EService kPtrOrder[4] = {ES_LXI, ES_VXI11, ES_HISLIP, ES_SCPI_RAW};
constexpr EService kSrvOrder[4] = {ES_SCPI_RAW, ES_VXI11, ES_HISLIP, ES_LXI};

// Marks the service as found in the record.
void setFound(SMdnsServer& rec, EService s)
{
    switch (s) {
    case ES_LXI:
        rec.usLxiFound = 1;
        break;
    case ES_VXI11:
        rec.usVxi11Found = 1;
        break;
    case ES_HISLIP:
        rec.usHislipFound = 1;
        break;
    case ES_SCPI_RAW:
        rec.usScpiRawFound = 1;
        break;
    case ES_NONE:
        break;
    }
}

// State of one response being read.
struct SResponse
{
    SMdnsServer record;
    QByteArray pairKey;
    QByteArray pairValue;
    bool bService = false;
};

// The TXT key a string carries (tested as a substring, first hit wins) and
// where its text goes; the value is what follows the string's first "=".
bool applyTxtString(SResponse& r, const QByteArray& str)
{
    struct SKey
    {
        const char* key;
        QByteArray SMdnsServer::*field;
    };
    static const SKey keys[] = {{"txtvers=", &SMdnsServer::strTxtVers},
                                {"Manufacturer=", &SMdnsServer::strManufacturer},
                                {"Model=", &SMdnsServer::strModel},
                                {"SerialNumber=", &SMdnsServer::strSerialNumber},
                                {"FirmwareVersion=", &SMdnsServer::strFirmwareVersion},
                                {"ExpandInfo=", nullptr}};
    const int eq = str.indexOf('=');
    if (eq < 0)
        return false;
    QByteArray value = str.mid(eq + 1);
    // Cut at a zero byte, and at any other control byte, which no text of
    // an instrument holds and which would forge lines of the list file.
    const int control = CMdnsPacket::controlByteAt(value.constData(), value.size());
    if (control >= 0)
        value.truncate(control);
    for (const SKey& k : keys) {
        if (!str.contains(k.key))
            continue;
        if (k.field != nullptr)
            r.record.*(k.field) = value;
        else
            r.pairValue = value;
        return true;
    }
    return false;
}

// Walks the length-prefixed strings of TXT data (iLen bytes at pData).
qint32 walkTxt(SResponse& r, const char* pData, int iLen)
{
    const quint8* u = reinterpret_cast<const quint8*>(pData);
    int q = 0;
    int l = u[0];
    if (l > iLen)
        return MDNS_ERR_NAME_PARSE;
    for (;;) {
        // A string that would end one byte past the data is taken as far as they go.
        const int avail = qMin(l, iLen - q - 1);
        applyTxtString(r, QByteArray(pData + q + 1, qMax(avail, 0)));
        q += l + 1;
        if (q >= iLen)
            return MDNS_OK;
        l = u[q];
        if (q + l > iLen)
            return MDNS_ERR_NAME_PARSE;
    }
}
} // namespace

CMdnsParser::CMdnsParser(CMdnsServerList& list) : m_list(list) {}

qint32 CMdnsParser::checkPacket(const char* pData, int iLen, const QByteArray& baSource)
{
    if (pData == nullptr)
        return MDNS_ERR_NULL_POINTER;
    if (iLen < 1)
        return MDNS_ERR_EMPTY_DATA;
    if (iLen <= kHeaderSize) {
        qCDebug(lcLanScout) << "error : The packet size is too small";
        return MDNS_ERR_PACKET_SHORT;
    }
    const quint16 flags = CMdnsPacket::readU16(pData + 2);
    if (flags == 0x0000) // a query, our own included
        return MDNS_OK;
    if (flags == 0x8400) {
        parseResponse(pData, iLen, baSource);
        return MDNS_OK;
    }
    qCDebug(lcLanScout) << "The packet is not a Query or Response.";
    return MDNS_ERR_PACKET_KIND;
}

qint32 CMdnsParser::parseResponse(const char* pData, int iLen, const QByteArray& baSource)
{
    if (pData == nullptr)
        return MDNS_ERR_NULL_POINTER;
    if (iLen <= kHeaderSize)
        return MDNS_ERR_PACKET_SHORT;

    SResponse r;
    // 0 until this response carries the raw-SCPI SRV record, so that a
    // response about other services leaves a known port alone.
    r.record.usScpiRawPort = 0;
    QByteArray lastName;
    const int count =
        CMdnsPacket::readU16(pData + 6) + CMdnsPacket::readU16(pData + 8) + CMdnsPacket::readU16(pData + 10);
    // More records than 16 bits can count is a forged header, not an empty response.
    if (count > 0xFFFF)
        return MDNS_ERR_NAME_PARSE;
    if (count == 0)
        return MDNS_OK;

    const quint8* u = reinterpret_cast<const quint8*>(pData);
    int pos = kHeaderSize;
    // Responders may echo the questions they answer: name, type and class each.
    const int questions = CMdnsPacket::readU16(pData + 4);
    for (int i = 0; i < questions; ++i) {
        bool ok = false;
        int namePos = pos;
        CMdnsPacket::readName(pData, iLen, &namePos, &ok);
        if (!ok || namePos + 4 >= iLen)
            return MDNS_ERR_NAME_PARSE;
        pos = namePos + 5;
    }
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        int namePos = pos;
        lastName = CMdnsPacket::readName(pData, iLen, &namePos, &ok);
        if (!ok)
            return MDNS_ERR_NAME_PARSE;
        pos = namePos; // the name's last byte
        // type (2), class (2), time to live (4), data length (2) follow it.
        if (pos + 10 >= iLen)
            return MDNS_ERR_NAME_PARSE;
        const quint16 type = CMdnsPacket::readU16(pData + pos + 1);
        const int dataLen = CMdnsPacket::readU16(pData + pos + 9);
        const int data = pos + 11;
        // The data of every record, skipped ones included, lie inside the datagram.
        if (data + dataLen > iLen)
            return MDNS_ERR_NAME_PARSE;

        switch (type) {
        case CMdnsPacket::kTypeA: {
            // An IPv4 address is four bytes; anything else is a forged or broken record.
            if (dataLen != 4)
                return MDNS_ERR_NAME_PARSE;
            r.record.strHostName = lastName;
            r.record.strIpAddr = QByteArray::number(u[data]) + '.' + QByteArray::number(u[data + 1]) + '.' +
                                 QByteArray::number(u[data + 2]) + '.' + QByteArray::number(u[data + 3]);
            r.pairKey = r.record.strIpAddr;
            break;
        }
        case CMdnsPacket::kTypePtr: {
            const EService svc = serviceOf(lastName, kPtrOrder);
            setFound(r.record, svc);
            r.bService = r.bService || svc != ES_NONE;
            break;
        }
        case CMdnsPacket::kTypeSrv: {
            // The port must lie inside the record, not just inside the datagram.
            if (dataLen < kMinSrvData)
                return MDNS_ERR_NAME_PARSE;
            const EService s = serviceOf(lastName, kSrvOrder);
            setFound(r.record, s);
            // Only the raw-SCPI port is taken from the network; the others are fixed.
            if (s == ES_SCPI_RAW)
                r.record.usScpiRawPort = CMdnsPacket::readU16(pData + data + 4);
            r.bService = r.bService || s != ES_NONE;
            break;
        }
        case CMdnsPacket::kTypeTxt:
            // TXT data are read only once the response has named a service.
            if (dataLen > 0 && r.bService) {
                const qint32 ret = walkTxt(r, pData + data, dataLen);
                if (ret != MDNS_OK)
                    return ret;
            }
            break;
        default: // AAAA and everything else
            break;
        }
        pos = data + dataLen;
    }

    r.record.usValid = 1;
    if (!r.bService)
        return MDNS_OK;
    if (r.record.strHostName.isEmpty()) {
        const int dot = lastName.indexOf('.');
        r.record.strHostName = dot < 0 ? lastName : lastName.left(dot);
    }
    m_list.merge(r.record, r.pairKey, r.pairValue, baSource);
    return MDNS_OK;
}
