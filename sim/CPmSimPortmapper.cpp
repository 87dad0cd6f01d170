/*
 * Answers portmapper version 2 calls over TCP and UDP from one table that setMapping fills. Both
 * transports end in answer(): TCP bytes first pass through a record reader kept per socket and
 * replies are framed again, while a UDP datagram is taken as one whole call. Clients can query the
 * table but not change it.
 */
#include "CPmSimPortmapper.h"

#include "CPmSimConnectionGuard.h"
#include "PmSimLimits.h"

#include <QNetworkDatagram>
#include <QTcpSocket>

namespace {
const quint32 PMAP_PROG = 100000;
enum
{
    PMAPPROC_NULL = 0,
    PMAPPROC_GETPORT = 3,
    PMAPPROC_DUMP = 4,
    PMAPPROC_SET = 1,
    PMAPPROC_UNSET = 2,
};
} // namespace

CPmSimPortmapper::CPmSimPortmapper(CPmSimConnectionGuard* pGuard, QObject* parent)
    : QObject(parent), m_pGuard(pGuard)
{
    connect(&m_oTcp, &CPmSimTcpListener::newConnection, this, &CPmSimPortmapper::slot_newConnection);
    m_pGuard->watchServer(&m_oTcp);
    connect(&m_oUdp, &QUdpSocket::readyRead, this, &CPmSimPortmapper::slot_udpReady);
}

bool CPmSimPortmapper::listen(const QHostAddress& address, quint16 port, QString* pError)
{
    if (!m_oTcp.listen(address, port)) {
        if (pError)
            *pError = QStringLiteral("portmapper: cannot listen on %1:%2: %3")
                          .arg(address.toString())
                          .arg(port)
                          .arg(m_oTcp.errorString());
        return false;
    }
    // Same port number over UDP; losing UDP costs only clients that insist on it.
    m_oUdp.bind(address, m_oTcp.serverPort());
    return true;
}

// Program, version and protocol together form the key; a repeated key only replaces the port, so
// the table holds no duplicates.
void CPmSimPortmapper::setMapping(quint32 prog, quint32 vers, quint32 prot, quint16 port)
{
    for (SMapping& m : m_listMap)
        if (m.prog == prog && m.vers == vers && m.prot == prot) {
            m.port = port;
            return;
        }
    m_listMap.append({prog, vers, prot, port});
}

// An empty result means that nothing is sent back. The RPC version, program and program version
// are checked before the procedure number is interpreted.
QByteArray CPmSimPortmapper::answer(const QByteArray& record)
{
    SPmSimRpcCall c;
    bool wrong = false;
    if (!CPmSimRpc::parseCall(record, c, &wrong))
        return QByteArray();
    if (wrong)
        return CPmSimRpc::rpcMismatchReply(c.uiXid);
    if (c.uiProg != PMAP_PROG)
        return CPmSimRpc::acceptedReply(c.uiXid, CPmSimRpc::PROG_UNAVAIL);
    if (c.uiVers != 2)
        return CPmSimRpc::progMismatchReply(c.uiXid, 2, 2);
    CPmSimXdrReader r(c.oArgs);
    CPmSimXdrWriter w;
    switch (c.uiProc) {
    case PMAPPROC_NULL:
        return CPmSimRpc::acceptedReply(c.uiXid, CPmSimRpc::SUCCESS);
    case PMAPPROC_GETPORT: {
        // Declarators in one declaration are evaluated left to right, so the reads follow the wire
        // order.
        const quint32 prog = r.u32(), vers = r.u32(), prot = r.u32();
        // The fourth argument is not used, but a call that lacks it still fails the ok() check.
        r.u32();
        if (!r.ok())
            return CPmSimRpc::acceptedReply(c.uiXid, CPmSimRpc::GARBAGE_ARGS);
        // Stays 0 when no entry matches, which tells the caller that the program is not
        // registered.
        quint32 port = 0;
        for (const SMapping& m : qAsConst(m_listMap))
            if (m.prog == prog && m.vers == vers && m.prot == prot)
                port = m.port;
        return CPmSimRpc::acceptedReply(c.uiXid, CPmSimRpc::SUCCESS, w.u32(port).data());
    }
    case PMAPPROC_DUMP:
        // Each entry follows a 1 and a final 0 ends the list: one mapping gives six words, an
        // empty table just the 0.
        for (const SMapping& m : qAsConst(m_listMap))
            w.u32(1).u32(m.prog).u32(m.vers).u32(m.prot).u32(m.port);
        w.u32(0);
        return CPmSimRpc::acceptedReply(c.uiXid, CPmSimRpc::SUCCESS, w.data());
    case PMAPPROC_SET:
    case PMAPPROC_UNSET:
        return CPmSimRpc::acceptedReply(c.uiXid, CPmSimRpc::SUCCESS,
                                        w.u32(0).data()); // registrations refused
    default:
        return CPmSimRpc::acceptedReply(c.uiXid, CPmSimRpc::PROC_UNAVAIL);
    }
}

void CPmSimPortmapper::slot_newConnection()
{
    while (QTcpSocket* s = m_oTcp.nextPendingConnection()) {
        s->setParent(this);
        // Together with the early return in onData, this bounds the input held for a client that
        // leaves its answers unread.
        s->setReadBufferSize(PmSimLimits::g_iReadChunk);
        m_pGuard->watchSocket(s);
        m_hashReaders.insert(s, CPmSimRecordReader());
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        // A client that does not read its answers is not read from until they leave.
        connect(s, &QTcpSocket::bytesWritten, this, [this, s] { onData(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_hashReaders.remove(s);
            s->deleteLater();
        });
    }
}

void CPmSimPortmapper::onData(QTcpSocket* s)
{
    auto it = m_hashReaders.find(s);
    if (it == m_hashReaders.end() || s->bytesToWrite() > PmSimLimits::g_iMaxQueuedOutput)
        return;
    const QList<QByteArray> recs = it->feed(s->readAll());
    if (it->error()) {
        // abort() emits disconnected, whose handler removes this reader, so the iterator must not
        // be used afterwards.
        s->abort();
        return;
    }
    for (const QByteArray& rec : recs) {
        const QByteArray rep = answer(rec);
        if (!rep.isEmpty())
            s->write(CPmSimRpc::frameRecord(rep));
    }
}

void CPmSimPortmapper::slot_udpReady()
{
    while (m_oUdp.hasPendingDatagrams()) {
        // 65536 exceeds the largest UDP payload, so no datagram is cut short.
        const QNetworkDatagram d = m_oUdp.receiveDatagram(65536);
        const QByteArray rep = answer(d.data());
        if (!rep.isEmpty())
            m_oUdp.writeDatagram(d.makeReply(rep));
    }
}
