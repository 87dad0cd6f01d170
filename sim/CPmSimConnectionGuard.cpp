/*
 * Keeps watched listeners going after failed accepts. A failure queues the listener, aborts
 * sockets idle for the time-out and starts a single-shot timer, whose slot resumes the queued
 * listeners. Socket traffic refreshes the times that the idle scan reads, and a new connection
 * ends the listener's exhausted state.
 */
#include "CPmSimConnectionGuard.h"

#include "CPmSimTcpListener.h"
#include "PmSimLog.h"

#include <QTcpSocket>

namespace {
const int g_iRetryMs = 100; // a paused listener tries again this soon
}

CPmSimConnectionGuard::CPmSimConnectionGuard(QObject* parent) : QObject(parent)
{
    m_oClock.start();
    m_oRetry.setSingleShot(true);
    m_oRetry.setInterval(g_iRetryMs);
    connect(&m_oRetry, &QTimer::timeout, this, &CPmSimConnectionGuard::retry);
}

void CPmSimConnectionGuard::watchServer(CPmSimTcpListener* pServer)
{
    connect(pServer, &CPmSimTcpListener::acceptError, this, [this, pServer] { onAcceptFailed(pServer); });
    connect(pServer, &CPmSimTcpListener::newConnection, this, [this, pServer] {
        // remove() is true only for a listener that had failed, so an outage ends with one
        // message.
        if (m_setExhausted.remove(pServer))
            qCInfo(lcPmSim, "pmsim: port %u accepts connections again", unsigned(pServer->serverPort()));
    });
    connect(pServer, &QObject::destroyed, this, [this, pServer] { m_setExhausted.remove(pServer); });
}

void CPmSimConnectionGuard::watchSocket(QTcpSocket* pSocket)
{
    touch(pSocket);
    connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket] { touch(pSocket); });
    connect(pSocket, &QTcpSocket::bytesWritten, this, [this, pSocket] { touch(pSocket); });
    // The idle scan dereferences these keys, so a deleted socket must leave the hash.
    connect(pSocket, &QObject::destroyed, this, [this, pSocket] { m_hashLastActive.remove(pSocket); });
}

void CPmSimConnectionGuard::onAcceptFailed(CPmSimTcpListener* pServer)
{
    if (!m_listPaused.contains(pServer))
        m_listPaused.append(pServer);
    // Room for the waiting clients: connections quiet for longer than the time-out go.
    const qint64 now = m_oClock.elapsed();
    QList<QTcpSocket*> idle;
    for (auto it = m_hashLastActive.constBegin(); it != m_hashLastActive.constEnd(); ++it) {
        // Unsent reply data keeps a connection, however long it has been quiet.
        if (now - it.value() >= m_iIdleTimeoutMs && it.key()->bytesToWrite() == 0)
            idle.append(it.key());
    }
    // Aborting may delete a socket and so change the hash, hence the separate list.
    for (QTcpSocket* s : idle) {
        m_hashLastActive.remove(s);
        s->abort();
    }
    if (!m_setExhausted.contains(pServer)) {
        m_setExhausted.insert(pServer);
        qCWarning(lcPmSim, "pmsim: port %u cannot accept a connection (%s); %d idle connection(s) closed",
                  unsigned(pServer->serverPort()), qPrintable(pServer->errorString()), idle.size());
    }
    // A running timer is not restarted, or steady failures would keep postponing the retry.
    if (!m_oRetry.isActive())
        m_oRetry.start();
}

void CPmSimConnectionGuard::retry()
{
    const QList<QPointer<CPmSimTcpListener>> paused = m_listPaused;
    // Emptied before resuming, because a new failure appends to this list.
    m_listPaused.clear();
    // A listener that fails again reports it and lands back in the list.
    for (const QPointer<CPmSimTcpListener>& s : paused) {
        if (s && s->isListening())
            s->resumeAccepting();
    }
}
