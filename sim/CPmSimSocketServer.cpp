#include "CPmSimSocketServer.h"

#include "CPmSimConnectionGuard.h"
#include "CPmSimDevice.h"
#include "CPmSimOutputBudget.h"
#include "PmSimLimits.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

CPmSimSocketServer::SConn::SConn() : oInput(PmSimLimits::g_iMaxMessage) {}

CPmSimSocketServer::CPmSimSocketServer(CPmSimDevice* pDevice, CPmSimConnectionGuard* pGuard,
                                       CPmSimOutputBudget* pBudget, QObject* parent)
    : QObject(parent), m_pDevice(pDevice), m_pGuard(pGuard), m_pBudget(pBudget)
{
    connect(&m_oServer, &CPmSimTcpListener::newConnection, this, &CPmSimSocketServer::slot_newConnection);
    m_pGuard->watchServer(&m_oServer);
}

bool CPmSimSocketServer::listen(const QHostAddress& address, quint16 port, QString* pError)
{
    m_oAddress = address;
    if (!m_oServer.listen(address, port)) {
        if (pError)
            *pError = QStringLiteral("%1: cannot listen on %2:%3: %4")
                          .arg(m_pDevice->name(), address.toString())
                          .arg(port)
                          .arg(m_oServer.errorString());
        return false;
    }
    m_uiPort = m_oServer.serverPort();
    return true;
}

void CPmSimSocketServer::setRefusing(bool refuse)
{
    if (refuse && m_oServer.isListening())
        m_oServer.close();
    else if (!refuse && !m_oServer.isListening() && m_uiPort)
        m_oServer.listen(m_oAddress, m_uiPort);
}

void CPmSimSocketServer::slot_newConnection()
{
    while (QTcpSocket* s = m_oServer.nextPendingConnection()) {
        if (m_pDevice->misbehaviour().bRefuseConnections) {
            s->abort();
            s->deleteLater();
            continue;
        }
        s->setParent(this);
        // Input waits in the kernel, not here, while earlier input is still being run.
        s->setReadBufferSize(PmSimLimits::g_iReadChunk);
        m_pGuard->watchSocket(s);
        m_pBudget->watchSocket(s);
        m_hashConn.insert(s, SConn());
        connect(s, &QTcpSocket::readyRead, this, [this, s] { process(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_hashConn.remove(s);
            s->deleteLater();
        });
    }
}

void CPmSimSocketServer::schedule(QTcpSocket* s)
{
    auto it = m_hashConn.find(s);
    if (it == m_hashConn.end() || it->bScheduled)
        return;
    it->bScheduled = true;
    QPointer<QTcpSocket> guard(s);
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard)
            return;
        auto jt = m_hashConn.find(guard.data());
        if (jt == m_hashConn.end())
            return;
        jt->bScheduled = false;
        process(guard.data());
    });
}

// Replies the client does not read are not kept without end: past the bound they
// are dropped, and the instrument reports it as a real one does.
void CPmSimSocketServer::sendReply(QTcpSocket* s, SConn& c, const QByteArray& reply)
{
    // A reply that would not fit is not queued either, however long it is; nor
    // one more for a client with unread replies while all clients together
    // are owed too much.
    if (s->bytesToWrite() + reply.size() > PmSimLimits::g_iMaxQueuedOutput ||
        !m_pBudget->fits(s->bytesToWrite(), reply.size())) {
        if (!c.bDeadlocked)
            m_pDevice->instrument().pushError(-430, QStringLiteral("Query DEADLOCKED"));
        c.bDeadlocked = true;
        return;
    }
    c.bDeadlocked = false;
    s->write(reply);
}

qint64 CPmSimSocketServer::inputBytes() const
{
    qint64 iBytes = 0;
    for (const SConn& c : m_hashConn)
        iBytes += c.oInput.size();
    return iBytes;
}

void CPmSimSocketServer::process(QTcpSocket* s)
{
    auto it = m_hashConn.find(s);
    if (it == m_hashConn.end() || it->bScheduled)
        return;
    for (int done = 0; !it->bBusy;) {
        if (done == PmSimLimits::g_iMessagesPerTurn) {
            schedule(s); // the other clients get their turn first
            return;
        }
        QByteArray msg;
        if (!it->oInput.next(&msg)) {
            if (it->oInput.overrun())
                m_pDevice->instrument().pushError(-363, QStringLiteral("Input buffer overrun"));
            if (s->bytesAvailable() <= 0)
                return;
            it->oInput.append(s->read(PmSimLimits::g_iReadChunk));
            // Many clients each just under the longest message would add up without end.
            if (inputBytes() > PmSimLimits::g_iMaxTotalInput) {
                it->oInput.clear();
                m_pDevice->instrument().pushError(-363, QStringLiteral("Input buffer overrun"));
            }
            continue;
        }
        ++done;
        const SPmSimOutcome out = m_pDevice->handle(msg, QStringLiteral("SOCKET"), it->iCount);
        if (out.bReply && out.iDelayMs > 0) {
            // The instrument is busy until the late reply leaves; later input waits.
            it->bBusy = true;
            QPointer<QTcpSocket> guard(s);
            QTimer::singleShot(out.iDelayMs, Qt::PreciseTimer, this, [this, guard, out] {
                if (!guard)
                    return;
                auto jt = m_hashConn.find(guard.data());
                if (jt == m_hashConn.end())
                    return;
                sendReply(guard.data(), *jt, out.oReply);
                if (out.bTwice)
                    sendReply(guard.data(), *jt, out.oReply);
                jt->bBusy = false;
                if (out.bClose) {
                    guard->disconnectFromHost();
                    return;
                }
                process(guard.data());
            });
            return;
        }
        if (out.bReply)
            sendReply(s, *it, out.oReply);
        if (out.bReply && out.bTwice)
            sendReply(s, *it, out.oReply);
        if (out.bClose) {
            s->disconnectFromHost();
            return;
        }
    }
}
