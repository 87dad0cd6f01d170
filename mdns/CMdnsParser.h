#pragma once
// Sorts received datagrams and reads instrument responses: one response tells
// about one instrument (its PTR, SRV, TXT and A records), which is merged into
// the server list. Every datagram is untrusted: each field is checked against
// the datagram's end, and a malformed response changes nothing.

#include <QByteArray>
#include <QtGlobal>

class CMdnsServerList;

class CMdnsParser
{
public:
    explicit CMdnsParser(CMdnsServerList& list);

    // Queries are ignored, responses (flags 0x8400) are read, anything else
    // is refused with MDNS_ERR_PACKET_KIND. baSource: the sender's address,
    // which bounds how many instruments it can add (empty: not known).
    qint32 checkPacket(const char* pData, int iLen, const QByteArray& baSource = QByteArray());
    // Reads one response and merges it; MDNS_ERR_NAME_PARSE (and no change)
    // when a record is malformed or runs past the datagram.
    qint32 parseResponse(const char* pData, int iLen, const QByteArray& baSource = QByteArray());

private:
    CMdnsServerList& m_list;
};
