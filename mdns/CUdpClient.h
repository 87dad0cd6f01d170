#pragma once
// The discovery worker. It lives on the library's worker thread and does all
// network work there: picks the interface, binds the mDNS socket and joins the
// group, sends the service query every 10 s and on request, announces the
// local host on its own schedule, and hands every datagram to the parser.

#include "CMdnsAnnounceSchedule.h"
#include "CMdnsInterfaceChoice.h"
#include "CMdnsParser.h"
#include "CMdnsServerList.h"
#include "SMdnsSettings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QTimer;
class QUdpSocket;

class CUdpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBufferSize = 9000;
    static constexpr int kCheckMs = 10000;
    static constexpr int kQueryMs = 10000;
    // Datagrams read in one turn of the event loop; the rest wait for the
    // next turn, so that a flood of responses cannot starve the timers.
    static constexpr int kBatchDatagrams = 64;

    explicit CUdpClient(const SMdnsSettings& settings, QObject* parent = nullptr);
    ~CUdpClient() override;

    CMdnsServerList& serverList() { return m_oList; }
    CMdnsInterfaceChoice& interfaceChoice() { return m_oIface; }
    bool isBound() const { return m_iBound == 1; }

    qint32 bindSocket();
    qint32 sendServiceQuery();
    qint32 sendAnnouncement();
    qint32 sendDatagram(const char* pData, int iLen);
    // Reads at most kBatchDatagrams waiting datagrams, then writes the list
    // file once when any of them was merged.
    qint32 readDatagrams(char* pBuffer, int iSize, int* piLen);
    qint32 checkPacket(const char* pData, int iLen);

public slots:
    void OnReadyRead();
    void OnCheckTO();
    void OnClientTO();
    void OnQueryTO();
    void OnStopTimer();
    void OnUpdateSerSrv();
    void OnClearSerSrv();

private:
    static QString currentHostName();
    void connectReadyRead();

    quint32 m_uiLastIpv4 = 0;
    CMdnsInterfaceChoice m_oIface;
    int m_iNetOk = 0;
    int m_iBound = 0;
    int m_iJoined = 0;
    int m_iReadConnected = 0;
    QUdpSocket* m_pSocket = nullptr;
    QHostAddress m_oGroupAddr;
    quint16 m_usPort = 5353;
    QString m_strHostName;
    QTimer* m_pAnnounceTimer = nullptr;
    CMdnsAnnounceSchedule m_oAnnounce;
    QTimer* m_pCheckTimer = nullptr;
    QTimer* m_pQueryTimer = nullptr;
    CMdnsServerList m_oList;
    CMdnsParser m_oParser;
    QByteArray m_aReceive;
};
