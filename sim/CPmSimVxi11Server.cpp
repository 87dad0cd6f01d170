/*
 * Bytes from a client pass from onData through the record reader into the connection's
 * listPending, and runPending hands the head of that queue to handleCall, which checks the RPC
 * header and lets coreCall do the work on a link. A call that cannot finish yet keeps its place at
 * the head with bBusy set, and the connection's one timer completes it through resumeDeferred.
 * Links and connections sit in two hashes, by link id and by socket. Running a call can drop the
 * connection, so iterators are looked up again afterwards.
 */
#include "CPmSimVxi11Server.h"

#include "CPmSimConnectionGuard.h"
#include "CPmSimDevice.h"
#include "CPmSimOutputBudget.h"
#include "PmSimLimits.h"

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
    ERR_OUT_OF_RESOURCES = 9,
    ERR_IO_TIMEOUT = 15,
};

const quint32 FLAG_END = 0x08;
const quint32 FLAG_TERMCHR = 0x80;
const quint32 REASON_REQCNT = 1, REASON_CHR = 2, REASON_END = 4;
const quint32 g_uiMaxRecv = 1 << 20;
// 16 times 1048576 is 16777216 bytes, which still fits an int. g_uiMaxRecv, the smaller size, is
// what the create_link reply announces to clients.
const int g_iMaxMessage = int(g_uiMaxRecv) * 16;
const int g_iMaxLinksPerConnection = 64;

} // namespace

CPmSimVxi11Server::SLink::SLink() : oInput(g_iMaxMessage) {}

CPmSimVxi11Server::CPmSimVxi11Server(CPmSimConnectionGuard* pGuard, CPmSimOutputBudget* pBudget, QObject* parent)
    : QObject(parent), m_pGuard(pGuard), m_pBudget(pBudget)
{
    m_oClock.start();
    // Replies held by links are not yet in any socket's write buffer, so this callback reports
    // them to the budget. iOutputBytes therefore has to match listOutput.
    m_pBudget->addHeld(this, [this] {
        qint64 iBytes = 0;
        for (const SLink& l : qAsConst(m_hashLinks))
            iBytes += l.iOutputBytes;
        return iBytes;
    });
    connect(&m_oServer, &CPmSimTcpListener::newConnection, this, &CPmSimVxi11Server::slot_newConnection);
    m_pGuard->watchServer(&m_oServer);
}

bool CPmSimVxi11Server::addDevice(const QString& deviceName, CPmSimDevice* pDevice)
{
    if (m_hashDevices.contains(deviceName.toLower()))
        return false;
    // The key is lower case because create_link lowers the requested name before its lookup. The
    // pointer is not owned, so the device has to outlive this server.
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
        // Calls wait in the kernel, not here, while the connection is backed up.
        s->setReadBufferSize(PmSimLimits::g_iReadChunk);
        m_pGuard->watchSocket(s);
        m_pBudget->watchSocket(s);
        SConn c;
        // As a child of the socket the timer dies with it. One is enough, as only the head of the
        // queue can be deferred.
        c.pTimer = new QTimer(s);
        c.pTimer->setSingleShot(true);
        c.pTimer->setTimerType(Qt::PreciseTimer);
        m_hashConn.insert(s, c);
        connect(c.pTimer, &QTimer::timeout, this, [this, s] { resumeDeferred(s); });
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        // A connection held back because its replies were not read goes on once they leave.
        connect(s, &QTcpSocket::bytesWritten, this, [this, s] { onData(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { dropConnection(s); });
    }
}

// Hangs on the disconnected signal, so it can run in the middle of an abort or disconnect; the
// socket may still be emitting and is deleted later. A second call finds no entry and does
// nothing.
void CPmSimVxi11Server::dropConnection(QTcpSocket* s)
{
    const auto it = m_hashConn.find(s);
    if (it == m_hashConn.end())
        return;
    for (quint32 lid : qAsConst(it->listLinks))
        m_hashLinks.remove(lid);
    m_hashConn.erase(it);
    s->deleteLater();
}

CPmSimVxi11Server::TLinkIt CPmSimVxi11Server::linkOf(QTcpSocket* s, quint32 lid)
{
    // A link id of another connection is no link of this one: it can neither use nor destroy it.
    const TLinkIt it = m_hashLinks.find(lid);
    return it != m_hashLinks.end() && it->pSocket == s ? it : m_hashLinks.end();
}

qint64 CPmSimVxi11Server::connectionBytes(QTcpSocket* s, bool bOutput) const
{
    qint64 iBytes = 0;
    const auto it = m_hashConn.constFind(s);
    if (it == m_hashConn.constEnd())
        return 0;
    for (quint32 lid : it->listLinks) {
        const auto jt = m_hashLinks.constFind(lid);
        if (jt != m_hashLinks.constEnd())
            iBytes += bOutput ? jt->iOutputBytes : qint64(jt->oInput.size());
    }
    return iBytes;
}

bool CPmSimVxi11Server::backedUp(QTcpSocket* s) const
{
    // Calls wait while their replies would not fit, for this client or for all together.
    return s->bytesToWrite() > PmSimLimits::g_iMaxQueuedOutput || !m_pBudget->fits(s->bytesToWrite(), 0);
}

void CPmSimVxi11Server::onData(QTcpSocket* s)
{
    auto it = m_hashConn.find(s);
    if (it == m_hashConn.end() || backedUp(s))
        return;
    // After the early return above, unread bytes stay in the socket, whose limited read buffer
    // then slows the client through TCP. After bytesWritten there may be nothing to read.
    const QList<QByteArray> records = it->oReader.feed(s->readAll());
    if (it->oReader.error()) {
        // abort can emit disconnected at once, and dropConnection then erases the entry, so it
        // must not be used after this.
        s->abort();
        return;
    }
    // Calls run as they come; behind one that waits, a bounded number wait too.
    for (const QByteArray& rec : records) {
        // The deferred call at the head counts too. A refusal overtakes the replies of the calls
        // still waiting; the client matches it by its xid.
        if (it->listPending.size() >= PmSimLimits::g_iMaxPendingCalls) {
            // No room to wait: the call is refused at once, the client can try again.
            SPmSimRpcCall call;
            bool wrongVersion = false;
            if (CPmSimRpc::parseCall(rec, call, &wrongVersion) && !wrongVersion)
                s->write(CPmSimRpc::frameRecord(CPmSimRpc::acceptedReply(call.uiXid, CPmSimRpc::SYSTEM_ERR)));
            continue;
        }
        // The call joins the queue even when nothing waits, because runPending takes work only
        // from there. That may end in a dropped connection, hence the fresh lookup.
        it->listPending.append(rec);
        runPending(s);
        it = m_hashConn.find(s);
        if (it == m_hashConn.end())
            return;
    }
    // Calls held back while replies were not read go on once they have left,
    // even when the client sends nothing new before it has read them.
    if (records.isEmpty())
        runPending(s);
}

void CPmSimVxi11Server::runPending(QTcpSocket* s)
{
    auto it = m_hashConn.find(s);
    while (it != m_hashConn.end() && !it->bBusy && !it->listPending.isEmpty() && !backedUp(s)) {
        const QByteArray rec = it->listPending.first();
        if (!handleCall(s, rec)) {
            it = m_hashConn.find(s);
            if (it != m_hashConn.end())
                it->bBusy = true; // the head stays queued until its timer finishes it
            return;
        }
        it = m_hashConn.find(s);
        if (it != m_hashConn.end() && !it->listPending.isEmpty())
            it->listPending.removeFirst();
    }
}

void CPmSimVxi11Server::resumeDeferred(QTcpSocket* s)
{
    auto it = m_hashConn.find(s);
    if (it == m_hashConn.end() || it->listPending.isEmpty())
        return;
    // Read before the call below, because continueWrite clears the flag when it finishes.
    const bool write = it->oWrite.bActive;
    if (!(write ? continueWrite(s, *it) : continueRead(s, *it)))
        return;
    it->listPending.removeFirst();
    it->bBusy = false;
    if (write)
        closeIfAsked(s);
    runPending(s);
}

// The deferred device_read at the head of the queue: finished when its reply is
// ready or its I/O time-out is over.
bool CPmSimVxi11Server::continueRead(QTcpSocket* s, SConn& c)
{
    // The call is decoded again from the record kept in the queue; handleCall accepted it before.
    // The two skipped words are time-outs, the first of which already became iReadDeadline.
    SPmSimRpcCall call;
    bool wrong;
    CPmSimRpc::parseCall(c.listPending.first(), call, &wrong);
    CPmSimXdrReader r(call.oArgs);
    const quint32 lid = r.u32(), size = r.u32();
    r.u32();
    r.u32();
    const quint32 flags = r.u32(), term = r.u32();
    QByteArray result;
    const qint64 now = m_oClock.elapsed();
    if (!tryRead(s, lid, size, flags, term, now >= c.iReadDeadline, result)) {
        // With the deadline at 5000, the clock at 1000 and a reply ready at 1200, the timer runs
        // min(4000, 200) = 200 ms. With no reply queued only the deadline counts: calls that could
        // feed the link wait behind this one.
        qint64 wait = c.iReadDeadline - now;
        const TLinkIt l = linkOf(s, lid);
        if (l != m_hashLinks.end() && !l->listOutput.isEmpty())
            wait = qMin(wait, l->iReadyAt - now);
        c.pTimer->start(int(qMax<qint64>(1, wait)));
        return false;
    }
    send(s, call.uiXid, result);
    return true;
}

// The device_write at the head of the queue: one more turn of its messages.
bool CPmSimVxi11Server::continueWrite(QTcpSocket* s, SConn& c)
{
    // The saved SWrite is used, not the record: the data went into the link's buffer on the first
    // turn, and decoding it again would append it twice.
    SWrite& w = c.oWrite;
    const TLinkIt l = linkOf(s, w.uiLid);
    if (l != m_hashLinks.end() && !runInput(*l, w.bEnd)) {
        c.pTimer->start(0);
        return false;
    }
    w.bActive = false;
    CPmSimXdrWriter x;
    send(s, w.uiXid, x.u32(ERR_NONE).u32(w.uiSize).data());
    return true;
}

void CPmSimVxi11Server::send(QTcpSocket* s, quint32 xid, const QByteArray& results)
{
    s->write(CPmSimRpc::frameRecord(CPmSimRpc::acceptedReply(xid, CPmSimRpc::SUCCESS, results)));
}

void CPmSimVxi11Server::closeIfAsked(QTcpSocket* s)
{
    // A link told to drop the connection after its reply does it now.
    const auto it = m_hashConn.constFind(s);
    if (it == m_hashConn.constEnd())
        return;
    for (quint32 lid : it->listLinks) {
        const auto l = m_hashLinks.constFind(lid);
        // The flag waits until the client has read all replies of that link. The loop ends right
        // after the disconnect, since that may drop the connection together with the list being
        // walked.
        if (l != m_hashLinks.constEnd() && l->bCloseAfterReply && l->listOutput.isEmpty()) {
            s->disconnectFromHost();
            return;
        }
    }
}

// True means the call is finished, even if it was ignored. For a wrong RPC version parseCall fills
// in only the xid, so program, version and procedure are looked at after that test.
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
    // Tested last, because deferred and garbage calls return a null array as well. Here null means
    // an unknown procedure, which differs from results that are merely empty.
    if (results.isNull()) {
        s->write(CPmSimRpc::frameRecord(CPmSimRpc::acceptedReply(call.uiXid, CPmSimRpc::PROC_UNAVAIL)));
        return true;
    }
    send(s, call.uiXid, results);
    closeIfAsked(s);
    return true;
}

// Replies beyond the bound are dropped (the client is not reading them), and the
// instrument reports it as a real one does.
void CPmSimVxi11Server::queueReply(SLink& l, const QByteArray& reply, int delayMs)
{
    // One bound for all links of the connection: links are cheap to make; and
    // one for all clients together, for a client that has unread replies.
    const qint64 iClientBytes = connectionBytes(l.pSocket, true);
    // A reply that does not fit is dropped whole, not cut. The error is reported once per
    // blockage: bDeadlocked stays set until the link's queue has been read empty or the link is
    // cleared.
    if (iClientBytes + reply.size() > PmSimLimits::g_iMaxQueuedOutput ||
        !m_pBudget->fits(iClientBytes, reply.size())) {
        if (!l.bDeadlocked)
            l.pDevice->instrument().pushError(-430, QStringLiteral("Query DEADLOCKED"));
        l.bDeadlocked = true;
        return;
    }
    // The delay counts only for a reply that finds the queue empty; a later one does not put off
    // those before it and can be read as soon as it comes to the head.
    if (l.listOutput.isEmpty())
        l.iReadyAt = m_oClock.elapsed() + delayMs;
    l.listOutput.append(reply);
    l.iOutputBytes += reply.size();
}

bool CPmSimVxi11Server::runInput(SLink& l, bool end)
{
    // A message ends with END or, for instruments that accept both, with a line feed.
    for (int n = 0; n < PmSimLimits::g_iMessagesPerTurn; ++n) {
        QByteArray msg;
        // takeRest is tried only when no complete message is left and the write carried END;
        // without END the rest stays for the next write to continue.
        if (!l.oInput.next(&msg) && !(end && l.oInput.takeRest(&msg)))
            return true;
        const SPmSimOutcome out = l.pDevice->handle(msg, QStringLiteral("VXI-11"), l.iCount);
        if (out.bReply)
            queueReply(l, out.oReply, out.iDelayMs);
        if (out.bReply && out.bTwice)
            queueReply(l, out.oReply, out.iDelayMs);
        if (out.bClose)
            l.bCloseAfterReply = true;
    }
    return false; // the rest in a later turn, the other clients' first
}

// Builds the results of a device_read, or returns false when the call has to wait. A time-out
// leaves the queue untouched, so a late reply can still be fetched by the next read.
bool CPmSimVxi11Server::tryRead(QTcpSocket* s, quint32 lid, quint32 requestSize, quint32 flags,
                                quint32 termChar, bool timedOut, QByteArray& result)
{
    const TLinkIt it = linkOf(s, lid);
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
    // A request for 0 bytes is taken as 1. For a 10-byte reply a request of 4 gives 4 bytes and
    // REASON_REQCNT, and the next one of 100 gives the last 6 and REASON_END.
    int n = int(qMin<quint32>(qMax<quint32>(requestSize, 1), quint32(head.size())));
    quint32 reason = 0;
    if (flags & FLAG_TERMCHR) {
        // Only the bytes about to be sent are searched, so a terminator beyond the requested size
        // does not end this read. If it is the fifth and last byte of a reply, t = 4, n = 5 and
        // the reason becomes 2 | 4 = 6.
        const int t = head.left(n).indexOf(char(termChar & 0xFF));
        if (t >= 0) {
            n = t + 1;
            reason |= REASON_CHR;
        }
    }
    const QByteArray chunk = head.left(n);
    head.remove(0, n);
    it->iOutputBytes -= n;
    if (head.isEmpty()) {
        it->listOutput.removeFirst();
        reason |= REASON_END;
        if (it->listOutput.isEmpty())
            it->bDeadlocked = false;
    } else if (quint32(n) >= requestSize) {
        reason |= REASON_REQCNT;
    }
    result = w.u32(ERR_NONE).u32(reason).opaque(chunk).data();
    // The disconnect is put off to a later event loop round because the caller has yet to write
    // the result to the socket.
    if (it->bCloseAfterReply && it->listOutput.isEmpty())
        QTimer::singleShot(0, s, [s] { s->disconnectFromHost(); });
    return true;
}

QByteArray CPmSimVxi11Server::coreCall(QTcpSocket* s, const SPmSimRpcCall& c, bool& deferred, bool& garbage)
{
    CPmSimXdrReader r(c.oArgs);
    CPmSimXdrWriter w;
    switch (c.uiProc) {
    case CREATE_LINK: {
        // Unused arguments are still read, to move on to the next ones. A failed read makes the
        // following ones fail too, so one ok() test after the last covers them all.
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
        SConn& conn = m_hashConn[s];
        if (conn.listLinks.size() >= g_iMaxLinksPerConnection)
            return w.u32(ERR_OUT_OF_RESOURCES).u32(0).u32(0).u32(0).data();
        // Ids start at 1 and count up; until the counter wraps, the id of a destroyed link does
        // not hit a newer one.
        const quint32 lid = m_uiNextLink++;
        SLink l;
        l.pDevice = dev;
        l.pSocket = s;
        m_hashLinks.insert(lid, l);
        conn.listLinks.append(lid);
        return w.u32(ERR_NONE).u32(lid).u32(0).u32(g_uiMaxRecv).data();
    }
    case DEVICE_WRITE: {
        const quint32 lid = r.u32();
        r.u32();
        r.u32();
        const quint32 flags = r.u32();
        const QByteArray data = r.opaque(g_iMaxMessage);
        if (!r.ok()) {
            garbage = true;
            return QByteArray();
        }
        const TLinkIt it = linkOf(s, lid);
        if (it == m_hashLinks.end())
            return w.u32(ERR_INVALID_LINK).u32(0).data();
        it->oInput.append(data);
        // The longest message is the bound of all links of the connection together.
        if (connectionBytes(s, false) > g_iMaxMessage) {
            // Only this link loses its unfinished input. The write is still answered with ERR_NONE
            // and its full size; the loss shows in the instrument's error queue.
            it->oInput.clear();
            it->pDevice->instrument().pushError(-363, QStringLiteral("Input buffer overrun"));
        }
        if (!runInput(*it, flags & FLAG_END)) {
            // More messages than one turn runs: the reply waits until they all ran.
            SConn& conn = m_hashConn[s];
            conn.oWrite = {true, c.uiXid, lid, quint32(data.size()), bool(flags & FLAG_END)};
            conn.pTimer->start(0);
            deferred = true;
            return QByteArray();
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
        if (tryRead(s, lid, size, flags, term, false, result))
            return result;
        // Nothing yet: answer when the reply becomes ready or the client's I/O time-out ends.
        deferred = true;
        const TLinkIt l = linkOf(s, lid);
        qint64 wait = qint64(ioTimeout);
        if (!l->listOutput.isEmpty())
            wait = qMin(wait, l->iReadyAt - m_oClock.elapsed());
        SConn& conn = m_hashConn[s];
        // With an I/O time-out of 0 the timer fires at once and the read, without a ready reply,
        // ends in ERR_IO_TIMEOUT. The first timer run is capped at one hour, the deadline is not.
        conn.iReadDeadline = m_oClock.elapsed() + qint64(ioTimeout);
        conn.pTimer->start(int(qBound<qint64>(0, wait, 3600000)));
        return QByteArray();
    }
    case DEVICE_READSTB: {
        const TLinkIt it = linkOf(s, r.u32());
        if (it == m_hashLinks.end())
            return w.u32(ERR_INVALID_LINK).u32(0).data();
        return w.u32(ERR_NONE).u32(it->pDevice->instrument().statusByte(!it->listOutput.isEmpty())).data();
    }
    case DEVICE_CLEAR: {
        const TLinkIt it = linkOf(s, r.u32());
        if (it == m_hashLinks.end())
            return w.u32(ERR_INVALID_LINK).data();
        // The byte count is reset with the queue, or the budget would count replies that are gone.
        // Other links to the same instrument keep their buffers.
        it->oInput.clear();
        it->listOutput.clear();
        it->iOutputBytes = 0;
        it->bDeadlocked = false;
        it->pDevice->instrument().deviceClear();
        return w.u32(ERR_NONE).data();
    }
    case DEVICE_TRIGGER:
    case DEVICE_REMOTE:
    case DEVICE_LOCAL:
    case DEVICE_LOCK:
    case DEVICE_UNLOCK:
    case DEVICE_ENABLE_SRQ:
        return w.u32(linkOf(s, r.u32()) != m_hashLinks.end() ? ERR_NONE : ERR_INVALID_LINK).data();
    case DEVICE_DOCMD:
        return w.u32(ERR_NOT_SUPPORTED).opaque(QByteArray()).data();
    case DESTROY_LINK: {
        const quint32 lid = r.u32();
        const TLinkIt it = linkOf(s, lid);
        if (it == m_hashLinks.end())
            return w.u32(ERR_INVALID_LINK).data();
        m_hashLinks.erase(it);
        m_hashConn[s].listLinks.removeOne(lid);
        return w.u32(ERR_NONE).data();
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
