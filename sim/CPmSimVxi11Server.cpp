#include "CPmSimVxi11Server.h"

#include "CPmSimDevice.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

enum EProc
{
    CREATE_LINK = 10,
    DEVICE_WRITE = 11,
    DEVICE_READ = 12,
    DEVICE_READSTB = 13,
    DEVICE_TRIGGER = 14,
    DEVICE_CLEAR = 15,
    DEVICE_REMOTE = 16,
    DEVICE_LOCAL = 17,
    DEVICE_LOCK = 18,
    DEVICE_UNLOCK = 19,
    DEVICE_ENABLE_SRQ = 20,
    DEVICE_DOCMD = 22,
    DESTROY_LINK = 23,
    CREATE_INTR_CHAN = 25,
    DESTROY_INTR_CHAN = 26,
};

enum EError
{
    ERR_NONE = 0,
    ERR_SYNTAX = 1,
    ERR_NOT_ACCESSIBLE = 3,
    ERR_INVALID_LINK = 4,
    ERR_NOT_SUPPORTED = 8,
    ERR_IO_TIMEOUT = 15,
};

const quint32 FLAG_END = 0x08;
const quint32 FLAG_TERMCHR = 0x80;
const quint32 REASON_REQCNT = 1, REASON_CHR = 2, REASON_END = 4;
const quint32 g_uiMaxRecv = 1 << 20;

} // namespace

CPmSimVxi11Server::CPmSimVxi11Server(QObject* parent) : QObject(parent)
{
    m_oClock.start();
    connect(&m_oServer, &QTcpServer::newConnection, this, &CPmSimVxi11Server::slot_newConnection);
}

bool CPmSimVxi11Server::addDevice(const QString& deviceName, CPmSimDevice* pDevice)
{
    if (m_hashDevices.contains(deviceName.toLower()))
        return false;
    m_hashDevices.insert(deviceName.toLower(), pDevice);
    return true;
}

bool CPmSimVxi11Server::listen(const QHostAddress& address, quint16 port, QString* pError)
{
    if (!m_oServer.listen(address, port)) {
        if (pError)
            *pError = QStringLiteral("VXI-11 core channel: cannot listen on %1:%2: %3")
                          .arg(address.toString())
                          .arg(port)
                          .arg(m_oServer.errorString());
        return false;
    }
    return true;
}

void CPmSimVxi11Server::slot_newConnection()
{
    while (QTcpSocket* s = m_oServer.nextPendingConnection()) {
        s->setParent(this);
        SConn c;
        c.pTimer = new QTimer(s);
        c.pTimer->setSingleShot(true);
        c.pTimer->setTimerType(Qt::PreciseTimer);
        m_hashConn.insert(s, c);
        connect(c.pTimer, &QTimer::timeout, this, [this, s] {
            auto it = m_hashConn.find(s);
            if (it == m_hashConn.end() || it->listPending.isEmpty())
                return;
            // The deferred device_read is at the head of the queue: finish it when its
            // reply is ready or its I/O time-out is over.
            SPmSimRpcCall call;
            bool wrong;
            CPmSimRpc::parseCall(it->listPending.first(), call, &wrong);
            CPmSimXdrReader r(call.oArgs);
            const quint32 lid = r.u32(), size = r.u32();
            r.u32();
            r.u32();
            const quint32 flags = r.u32(), term = r.u32();
            QByteArray result;
            const qint64 now = m_oClock.elapsed();
            if (!tryRead(lid, size, flags, term, now >= it->iReadDeadline, result)) {
                qint64 wait = it->iReadDeadline - now;
                const SLink l = m_hashLinks.value(lid);
                if (!l.listOutput.isEmpty())
                    wait = qMin(wait, l.iReadyAt - now);
                it->pTimer->start(int(qMax<qint64>(1, wait)));
                return;
            }
            it->listPending.removeFirst();
            it->bBusy = false;
            send(s, call.uiXid, result);
            runPending(s);
        });
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { dropConnection(s); });
    }
}

void CPmSimVxi11Server::dropConnection(QTcpSocket* s)
{
    if (!m_hashConn.remove(s))
        return;
    for (auto it = m_hashLinks.begin(); it != m_hashLinks.end();) {
        if (it->pSocket == s)
            it = m_hashLinks.erase(it);
        else
            ++it;
    }
    s->deleteLater();
}

void CPmSimVxi11Server::onData(QTcpSocket* s)
{
    auto it = m_hashConn.find(s);
    if (it == m_hashConn.end())
        return;
    const QList<QByteArray> records = it->oReader.feed(s->readAll());
    if (it->oReader.error()) {
        s->abort();
        return;
    }
    it->listPending.append(records);
    runPending(s);
}

void CPmSimVxi11Server::runPending(QTcpSocket* s)
{
    auto it = m_hashConn.find(s);
    while (it != m_hashConn.end() && !it->bBusy && !it->listPending.isEmpty()) {
        const QByteArray rec = it->listPending.first();
        if (!handleCall(s, rec)) {
            it = m_hashConn.find(s);
            if (it != m_hashConn.end())
                it->bBusy = true; // the head stays queued until its timer fires
            return;
        }
        it = m_hashConn.find(s);
        if (it != m_hashConn.end() && !it->listPending.isEmpty())
            it->listPending.removeFirst();
    }
}

void CPmSimVxi11Server::send(QTcpSocket* s, quint32 xid, const QByteArray& results)
{
    s->write(CPmSimRpc::frameRecord(CPmSimRpc::acceptedReply(xid, CPmSimRpc::SUCCESS, results)));
}

bool CPmSimVxi11Server::handleCall(QTcpSocket* s, const QByteArray& record)
{
    SPmSimRpcCall call;
    bool wrongVersion = false;
    if (!CPmSimRpc::parseCall(record, call, &wrongVersion))
        return true; // not a call: ignored
    if (wrongVersion) {
        s->write(CPmSimRpc::frameRecord(CPmSimRpc::rpcMismatchReply(call.uiXid)));
        return true;
    }
    if (call.uiProg != s_uiProgram) {
        s->write(CPmSimRpc::frameRecord(CPmSimRpc::acceptedReply(call.uiXid, CPmSimRpc::PROG_UNAVAIL)));
        return true;
    }
    if (call.uiVers != 1) {
        s->write(CPmSimRpc::frameRecord(CPmSimRpc::progMismatchReply(call.uiXid, 1, 1)));
        return true;
    }
    bool deferred = false, garbage = false;
    const QByteArray results = coreCall(s, call, deferred, garbage);
    if (deferred)
        return false;
    if (garbage) {
        s->write(CPmSimRpc::frameRecord(CPmSimRpc::acceptedReply(call.uiXid, CPmSimRpc::GARBAGE_ARGS)));
        return true;
    }
    if (results.isNull()) {
        s->write(CPmSimRpc::frameRecord(CPmSimRpc::acceptedReply(call.uiXid, CPmSimRpc::PROC_UNAVAIL)));
        return true;
    }
    send(s, call.uiXid, results);
    // A link told to drop the connection after its reply does it now.
    for (const SLink& l : qAsConst(m_hashLinks)) {
        if (l.pSocket == s && l.bCloseAfterReply && l.listOutput.isEmpty()) {
            s->disconnectFromHost();
            break;
        }
    }
    return true;
}

bool CPmSimVxi11Server::tryRead(quint32 lid, quint32 requestSize, quint32 flags, quint32 termChar,
                                bool timedOut, QByteArray& result)
{
    auto it = m_hashLinks.find(lid);
    CPmSimXdrWriter w;
    if (it == m_hashLinks.end()) {
        result = w.u32(ERR_INVALID_LINK).u32(0).opaque(QByteArray()).data();
        return true;
    }
    const bool ready = !it->listOutput.isEmpty() && m_oClock.elapsed() >= it->iReadyAt;
    if (!ready) {
        if (!timedOut)
            return false;
        result = w.u32(ERR_IO_TIMEOUT).u32(0).opaque(QByteArray()).data();
        return true;
    }
    QByteArray& head = it->listOutput.first();
    int n = int(qMin<quint32>(qMax<quint32>(requestSize, 1), quint32(head.size())));
    quint32 reason = 0;
    if (flags & FLAG_TERMCHR) {
        const int t = head.left(n).indexOf(char(termChar & 0xFF));
        if (t >= 0) {
            n = t + 1;
            reason |= REASON_CHR;
        }
    }
    const QByteArray chunk = head.left(n);
    head.remove(0, n);
    if (head.isEmpty()) {
        it->listOutput.removeFirst();
        reason |= REASON_END;
    } else if (quint32(n) >= requestSize) {
        reason |= REASON_REQCNT;
    }
    result = w.u32(ERR_NONE).u32(reason).opaque(chunk).data();
    if (it->bCloseAfterReply && it->listOutput.isEmpty()) {
        QTcpSocket* s = it->pSocket;
        QTimer::singleShot(0, s, [s] { s->disconnectFromHost(); });
    }
    return true;
}

QByteArray CPmSimVxi11Server::coreCall(QTcpSocket* s, const SPmSimRpcCall& c, bool& deferred, bool& garbage)
{
    CPmSimXdrReader r(c.oArgs);
    CPmSimXdrWriter w;
    switch (c.uiProc) {
    case CREATE_LINK: {
        r.i32(); // client id
        r.u32(); // lock device
        r.u32(); // lock timeout
        const QString name = QString::fromLatin1(r.opaque(256)).toLower();
        if (!r.ok()) {
            garbage = true;
            return QByteArray();
        }
        CPmSimDevice* dev = m_hashDevices.value(name);
        if (!dev || dev->misbehaviour().bRefuseConnections)
            return w.u32(dev ? ERR_NOT_ACCESSIBLE : ERR_SYNTAX).u32(0).u32(0).u32(0).data();
        const quint32 lid = m_uiNextLink++;
        SLink l;
        l.pDevice = dev;
        l.pSocket = s;
        m_hashLinks.insert(lid, l);
        return w.u32(ERR_NONE).u32(lid).u32(0).u32(g_uiMaxRecv).data();
    }
    case DEVICE_WRITE: {
        const quint32 lid = r.u32();
        r.u32();
        r.u32();
        const quint32 flags = r.u32();
        const QByteArray data = r.opaque(int(g_uiMaxRecv) * 16);
        if (!r.ok()) {
            garbage = true;
            return QByteArray();
        }
        auto it = m_hashLinks.find(lid);
        if (it == m_hashLinks.end())
            return w.u32(ERR_INVALID_LINK).u32(0).data();
        it->oInput.append(data);
        if (it->oInput.size() > int(g_uiMaxRecv) * 16) {
            it->oInput.clear();
            it->pDevice->instrument().pushError(-363, QStringLiteral("Input buffer overrun"));
        }
        // A message ends with END or, for instruments that accept both, with a line feed.
        while (true) {
            int end = CPmSimInstrument::findMessageEnd(it->oInput, int(g_uiMaxRecv) * 16);
            if (end < 0 && (flags & FLAG_END) && !it->oInput.isEmpty())
                end = it->oInput.size();
            if (end < 0)
                break;
            const QByteArray msg = it->oInput.left(end);
            it->oInput.remove(0, qMin(end + 1, it->oInput.size()));
            const SPmSimOutcome out = it->pDevice->handle(msg, QStringLiteral("VXI-11"), it->iCount);
            if (out.bReply) {
                if (it->listOutput.isEmpty())
                    it->iReadyAt = m_oClock.elapsed() + out.iDelayMs;
                it->listOutput.append(out.oReply);
            }
            if (out.bClose)
                it->bCloseAfterReply = true;
        }
        return w.u32(ERR_NONE).u32(quint32(data.size())).data();
    }
    case DEVICE_READ: {
        const quint32 lid = r.u32(), size = r.u32(), ioTimeout = r.u32();
        r.u32();
        const quint32 flags = r.u32(), term = r.u32();
        if (!r.ok()) {
            garbage = true;
            return QByteArray();
        }
        QByteArray result;
        if (tryRead(lid, size, flags, term, false, result))
            return result;
        // Nothing yet: answer when the reply becomes ready or the client's I/O time-out ends.
        deferred = true;
        const SLink& l = m_hashLinks[lid];
        qint64 wait = qint64(ioTimeout);
        if (!l.listOutput.isEmpty())
            wait = qMin(wait, l.iReadyAt - m_oClock.elapsed());
        SConn& conn = m_hashConn[s];
        conn.iReadDeadline = m_oClock.elapsed() + qint64(ioTimeout);
        conn.pTimer->start(int(qBound<qint64>(0, wait, 3600000)));
        return QByteArray();
    }
    case DEVICE_READSTB: {
        const quint32 lid = r.u32();
        auto it = m_hashLinks.find(lid);
        if (it == m_hashLinks.end())
            return w.u32(ERR_INVALID_LINK).u32(0).data();
        return w.u32(ERR_NONE).u32(it->pDevice->instrument().statusByte(!it->listOutput.isEmpty())).data();
    }
    case DEVICE_CLEAR: {
        const quint32 lid = r.u32();
        auto it = m_hashLinks.find(lid);
        if (it == m_hashLinks.end())
            return w.u32(ERR_INVALID_LINK).data();
        it->oInput.clear();
        it->listOutput.clear();
        it->pDevice->instrument().deviceClear();
        return w.u32(ERR_NONE).data();
    }
    case DEVICE_TRIGGER:
    case DEVICE_REMOTE:
    case DEVICE_LOCAL:
    case DEVICE_LOCK:
    case DEVICE_UNLOCK:
    case DEVICE_ENABLE_SRQ: {
        const quint32 lid = r.u32();
        return w.u32(m_hashLinks.contains(lid) ? ERR_NONE : ERR_INVALID_LINK).data();
    }
    case DEVICE_DOCMD:
        return w.u32(ERR_NOT_SUPPORTED).opaque(QByteArray()).data();
    case DESTROY_LINK: {
        const quint32 lid = r.u32();
        return w.u32(m_hashLinks.remove(lid) ? ERR_NONE : ERR_INVALID_LINK).data();
    }
    case CREATE_INTR_CHAN:
        return w.u32(ERR_NOT_SUPPORTED).data();
    case DESTROY_INTR_CHAN:
        return w.u32(ERR_NONE).data();
    case 0:
        return QByteArray(""); // NULL procedure: empty results
    default:
        return QByteArray();
    }
}
