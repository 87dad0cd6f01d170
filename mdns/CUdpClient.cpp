/*
 * Does the network side of discovery: it opens the multicast socket, announces this host, asks for
 * instruments and passes received datagrams to the parser, which fills the list. Three timers
 * drive it. The check timer follows the network interface, binds the socket when needed and starts
 * the other two when the address changes; those then send announcements and queries. The m_iNetOk,
 * m_iBound and m_iJoined flags carry the state between the slots. OnStopTimer must run on the
 * worker's thread before the object is deleted.
 */
#include "CUdpClient.h"

#include "CMdnsPacket.h"
#include "LanScoutLog.h"
#include "MdnsStatus.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

CUdpClient::CUdpClient(const SMdnsSettings& settings, QObject* parent)
    : QObject(parent), m_oIface(settings.strInterface), m_oGroupAddr(settings.oGroup),
      m_usPort(settings.usPort), m_oParser(m_oList), m_aReceive(kBufferSize, '\0')
{
    m_oIface.scanVirtualAdapters();
    m_pSocket = new QUdpSocket(this);
    m_pAnnounceTimer = new QTimer(this);
    m_pCheckTimer = new QTimer(this);
    m_pQueryTimer = new QTimer(this);
    m_strHostName = currentHostName();
    connect(m_pCheckTimer, &QTimer::timeout, this, &CUdpClient::OnCheckTO);
    connect(m_pAnnounceTimer, &QTimer::timeout, this, &CUdpClient::OnClientTO);
    connect(m_pQueryTimer, &QTimer::timeout, this, &CUdpClient::OnQueryTO);
    // Nothing is bound yet: the first check, 100 ms from now, chooses the interface and opens the
    // socket.
    m_pCheckTimer->start(100);
}

CUdpClient::~CUdpClient()
{
    // The timers are null once OnStopTimer has run. Disconnecting first keeps signals raised
    // during teardown from reaching slots of an object that is going away.
    for (QTimer* t : {m_pAnnounceTimer, m_pCheckTimer, m_pQueryTimer}) {
        if (t != nullptr)
            t->disconnect(this);
    }
    m_pSocket->disconnect(this);
    delete m_pSocket;
}

QString CUdpClient::currentHostName()
{
    QByteArray name = QHostInfo::localHostName().toUtf8();
    const int zero = name.indexOf('\0');
    if (zero >= 0)
        name.truncate(zero);
    return QString::fromUtf8(name);
}

void CUdpClient::connectReadyRead()
{
    // UniqueConnection keeps a repeated call from making OnReadyRead run twice for one signal.
    connect(m_pSocket, &QUdpSocket::readyRead, this, &CUdpClient::OnReadyRead, Qt::UniqueConnection);
    m_iReadConnected = 1;
}

qint32 CUdpClient::bindSocket()
{
    // Sharing the address lets other mDNS programs on this host use the same port.
    if (!m_pSocket->bind(QHostAddress::AnyIPv4, m_usPort,
                         QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qCDebug(lcLanScout) << "mDNS socket not bound:" << m_pSocket->errorString();
        return MDNS_ERR_BIND;
    }
    // Our own packets come back too; the parser ignores them.
    m_pSocket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    // Sending and joining both name the chosen interface; otherwise the system would pick one,
    // perhaps not the one the instruments are on.
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(m_oIface.interfaceName());
    m_pSocket->setMulticastInterface(iface);
    m_pSocket->joinMulticastGroup(m_oGroupAddr, iface);
    m_iBound = 1;
    m_iJoined = 1;
    return MDNS_OK;
}

qint32 CUdpClient::sendServiceQuery()
{
    const QByteArray packet = CMdnsPacket::serviceQuery();
    return sendDatagram(packet.constData(), packet.size());
}

qint32 CUdpClient::sendAnnouncement()
{
    const QByteArray packet = CMdnsPacket::announcement(m_strHostName, m_oIface.ipv4(), m_oIface.ipv6Hex());
    return sendDatagram(packet.constData(), packet.size());
}

qint32 CUdpClient::sendDatagram(const char* pData, int iLen)
{
    if (pData == nullptr)
        return MDNS_ERR_NULL_POINTER;
    if (iLen < 1)
        return MDNS_ERR_EMPTY_DATA;
    // Writing from an unbound socket would bind it to a random port, after
    // which the group's port could never be bound again.
    if (m_iBound != 1)
        return MDNS_ERR_SEND;
    // A renamed host: this packet still carries the old name, so it is not
    // sent; the next one is built with the new name.
    const QString name = currentHostName();
    if (name != m_strHostName) {
        m_strHostName = name;
        return MDNS_OK;
    }
    // writeDatagram returns -1 on failure, which this comparison catches as well as a short write.
    if (m_pSocket->writeDatagram(pData, iLen, m_oGroupAddr, m_usPort) < iLen) {
        qCDebug(lcLanScout) << "Ipv4 send error";
        return MDNS_ERR_SEND;
    }
    return MDNS_OK;
}

qint32 CUdpClient::readDatagrams(char* pBuffer, int iSize, int* piLen)
{
    if (pBuffer == nullptr || piLen == nullptr)
        return MDNS_ERR_NULL_POINTER;
    if (iSize < 1)
        return MDNS_ERR_EMPTY_DATA;
    qint32 ret = MDNS_OK;
    // Datagrams left over keep the socket readable, and its notifier calls
    // again on the next turn of the event loop.
    for (int n = 0; n < kBatchDatagrams && m_pSocket->hasPendingDatagrams(); ++n) {
        const qint64 pending = m_pSocket->pendingDatagramSize();
        // An oversized datagram counts towards the batch. ret keeps the error while the loop goes
        // on with the next datagram.
        if (pending > iSize) {
            qCDebug(lcLanScout) << "error: bufffer too small.";
            ret = MDNS_ERR_BUFFER_SIZE;
            m_pSocket->readDatagram(nullptr, 0); // drops it
            continue;
        }
        QHostAddress sender;
        const qint64 got = m_pSocket->readDatagram(pBuffer, iSize, &sender);
        if (got < 0)
            break;
        *piLen = int(got);
        // The result is not used, so a malformed datagram does not end the batch. The sender's
        // address feeds the list's per-sender limit.
        m_oParser.checkPacket(pBuffer, *piLen, sender.toString().toLatin1());
    }
    m_oList.writeServerFileIfMerged();
    return ret;
}

// No sender address is passed, so the per-sender limit does not apply to instruments added this
// way.
qint32 CUdpClient::checkPacket(const char* pData, int iLen)
{
    return m_oParser.checkPacket(pData, iLen);
}

void CUdpClient::OnReadyRead()
{
    int len = 0;
    readDatagrams(m_aReceive.data(), m_aReceive.size(), &len);
}

void CUdpClient::OnCheckTO()
{
    if (m_oIface.chooseInterface() < 0) {
        m_iNetOk = 0;
        m_oAnnounce.resetCount();
    } else {
        m_iNetOk = 1;
        // Compares with the address of the previous check, which is why m_uiLastIpv4 is updated
        // only at the end. The timers started here fire after this slot has returned, so the bind
        // below is tried before the first packet is due.
        if (m_oIface.ipv4() != m_uiLastIpv4) {
            // New address: announce it again from the start and ask at once.
            m_oAnnounce.restart();
            if (m_pAnnounceTimer != nullptr)
                m_pAnnounceTimer->start(CMdnsAnnounceSchedule::kFirstMs);
            if (m_pQueryTimer != nullptr)
                m_pQueryTimer->start(100);
        }
        // A failed bind leaves m_iBound unset, and the next check tries again.
        if (m_iBound != 1 || m_iJoined != 1) {
            if (bindSocket() == MDNS_OK)
                connectReadyRead();
        } else if (m_iReadConnected == 0) {
            connectReadyRead();
        }
    }
    m_uiLastIpv4 = m_oIface.ipv4();
    if (m_pCheckTimer != nullptr)
        m_pCheckTimer->start(kCheckMs);
}

void CUdpClient::OnClientTO()
{
    // Returning before step() keeps the announcement schedule from advancing while nothing can be
    // sent.
    if (m_iNetOk != 1 || m_iBound != 1)
        return;
    const CMdnsAnnounceSchedule::SStep step = m_oAnnounce.step();
    if (step.bSend)
        sendAnnouncement();
    if (m_pAnnounceTimer != nullptr)
        m_pAnnounceTimer->start(step.iNextMs);
}

void CUdpClient::OnQueryTO()
{
    // Instruments that stopped answering drop out of the list here.
    m_oList.clear();
    // Needs no state test, since sendDatagram refuses an unbound socket. The file still shows the
    // old list until a response is merged.
    sendServiceQuery();
    if (m_pQueryTimer != nullptr)
        m_pQueryTimer->start(kQueryMs);
}

void CUdpClient::OnStopTimer()
{
    // Goes through pointers to the members so that each one is nulled; the other slots and the
    // destructor test for null before using a timer.
    for (QTimer** pp : {&m_pAnnounceTimer, &m_pCheckTimer, &m_pQueryTimer}) {
        if (*pp != nullptr) {
            (*pp)->stop();
            delete *pp;
            *pp = nullptr;
        }
    }
}

void CUdpClient::OnUpdateSerSrv()
{
    // The list is kept here, and the answers merge into it.
    if (m_iNetOk == 1 && m_iBound == 1)
        sendServiceQuery();
}

void CUdpClient::OnClearSerSrv()
{
    m_oList.clear();
    // clear() does not set the merged flag, so the file is written directly; the emptied list
    // leaves an empty file.
    m_oList.writeServerFile();
    if (m_iNetOk == 1 && m_iBound == 1)
        sendServiceQuery();
}
