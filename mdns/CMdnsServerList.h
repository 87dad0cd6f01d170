#pragma once
// The worker's found-instrument list and its (address, "ExpandInfo=") pairs,
// the merge of one parsed response into them, and the file "ServerSrv.txt"
// that mirrors the list. Every change takes g_csServerList, because the
// client interface copies the lists from the caller's thread.

#include "SMdnsServer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class CMdnsServerList
{
public:
    // strFilePath: where the list is mirrored; empty writes no file.
    explicit CMdnsServerList(const QString& strFilePath = QStringLiteral("ServerSrv.txt"));

    // Anyone on the network can answer: the list holds at most this many
    // instruments until its next clear, far more than a bench or a lab has.
    static constexpr int kMaxServers = 256;
    // Instruments answer for themselves: one sender adds at most this many
    // (a gateway answering for a few), so that a peer answering for hundreds
    // at once cannot fill the list before the real instruments' answers come.
    static constexpr int kMaxPerSource = 16;

    // Merges what one response said about one instrument: records merge by
    // address, taking every found flag and port that is not 0 (a raw-SCPI
    // port of 0 means the response did not name one); a new record is kept
    // only when its host name looks like an instrument's (".local" name, no
    // service name in it), the list has room and its sender (baSource, the
    // datagram's source address; empty: not known) has added fewer than
    // kMaxPerSource. The address's pair is set only for a record that was
    // kept. The file is left to writeServerFileIfMerged, once for a whole
    // batch of responses.
    void merge(const SMdnsServer& record, const QByteArray& pairKey, const QByteArray& pairValue,
               const QByteArray& baSource = QByteArray());
    // Empties both lists (the file keeps its contents).
    void clear();
    // Writes every record as 17 lines; MDNS_ERR_FILE_OPEN when the file does not open.
    qint32 writeServerFile() const;
    // Writes the file when a response was merged since the last write.
    qint32 writeServerFileIfMerged();

    // The lists themselves; the caller holds g_csServerList.
    const TMdnsServerList& serversHeld() const { return m_vecServers; }
    const TMdnsExpandInfoList& expandInfosHeld() const { return m_vecExpandInfos; }

    // Whether a record that matches no known address may join the list.
    static bool isInstrumentHostName(const QByteArray& hostName);

private:
    TMdnsServerList m_vecServers;
    TMdnsExpandInfoList m_vecExpandInfos;
    QHash<QByteArray, int> m_hashPerSource; // records each sender added since the last clear
    QString m_strFilePath;
    bool m_bMerged = false;
};
