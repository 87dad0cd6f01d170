#pragma once
// Wire forms of the mDNS packets the client sends, and the DNS name reader the
// response parser uses. Numbers are big-endian; names are written without
// compression.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class CMdnsPacket
{
public:
    static constexpr int kHeaderSize = 12;
    static constexpr int kMaxLabel = 63;
    static constexpr int kMaxName = 255; // wire length of a whole name
    static constexpr quint16 kTypeA = 1;
    static constexpr quint16 kTypePtr = 12;
    static constexpr quint16 kTypeTxt = 16;
    static constexpr quint16 kTypeAaaa = 28;
    static constexpr quint16 kTypeSrv = 33;
    static constexpr quint16 kClassIn = 1;

    // One PTR question for <service>._tcp.local, class IN, unicast bit clear.
    static QByteArray buildQuestion(const QByteArray& service);
    // The 107-byte query for "_lxi", "_vxi-11", "_hislip" and "_scpi-raw".
    static QByteArray serviceQuery();
    // Unsolicited response announcing the host: an A record and, when
    // strIpv6Hex holds an address, an AAAA record (TTL 60, class IN).
    static QByteArray announcement(const QString& strHostName, quint32 uiIpv4, const QString& strIpv6Hex);
    // The host name as one DNS label: its UTF-8 bytes, at most 63 of them,
    // cut on a character boundary.
    static QByteArray hostLabel(const QString& strHostName);
    // The 16 bytes of a fully written IPv6 address (eight groups of four
    // hexadecimal digits); empty when the text is not of that form.
    static QByteArray ipv6Bytes(const QString& strIpv6Hex);

    // Reads the name at *pPos with compression. On success the position is
    // left on the name's last byte (its zero byte or the second byte of the
    // first pointer) and the name comes back with the labels joined by "."; on
    // any fault (running past the datagram, a pointer that does not go back
    // before everything read so far, a label over 63 bytes, a name over 255
    // bytes, a control byte in a label) the name is empty, *pPos unchanged and
    // *pOk (when given) false; a name read whole sets it true, the root's
    // empty name included.
    static QByteArray readName(const char* pData, int iLen, int* pPos, bool* pOk = nullptr);

    // Where the first control byte (below 0x20, or 0x7F) of the n bytes at p
    // lies, -1 when there is none. Line ends and other control bytes would
    // forge lines of "ServerSrv.txt" and of every list the program shows.
    static int controlByteAt(const char* p, int n);

    static quint16 readU16(const char* p);
    static void appendU16(QByteArray& out, quint16 v);
    static void appendU32(QByteArray& out, quint32 v);
};
