#include "CPmSimSocketServer.h"

#include "CPmSimDevice.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {
const int g_iMaxInput = 4 << 20; // a message longer than this is discarded
}

CPmSimSocketServer::CPmSimSocketServer(CPmSimDevice* pDevice, QObject* parent)
    : QObject(parent), m_pDevice(pDevice)
{
    connect(&m_oServer, &QTcpServer::newConnection, this, &CPmSimSocketServer::slot_newConnection);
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
        m_hashConn.insert(s, SConn());
        connect(s, &QTcpSocket::readyRead, this, [this, s] { process(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_hashConn.remove(s);
            s->deleteLater();
        });
    }
}

void CPmSimSocketServer::process(QTcpSocket* s)
{
    auto it = m_hashConn.find(s);
    if (it == m_hashConn.end())
        return;
    it->oInput.append(s->readAll());
    while (!it->bBusy) {
        const int nl = CPmSimInstrument::findMessageEnd(it->oInput, g_iMaxInput);
        if (nl < 0) {
            if (it->oInput.size() > g_iMaxInput) {
                it->oInput.clear();
                m_pDevice->instrument().pushError(-363, QStringLiteral("Input buffer overrun"));
            }
            return;
        }
        const QByteArray msg = it->oInput.left(nl);
        it->oInput.remove(0, nl + 1);
        const SPmSimOutcome out = m_pDevice->handle(msg, QStringLiteral("SOCKET"), it->iCount);
        if (out.bReply && out.iDelayMs > 0) {
            // The instrument is busy until the late reply leaves; later input waits.
            it->bBusy = true;
            QPointer<QTcpSocket> guard(s);
            QTimer::singleShot(out.iDelayMs, Qt::PreciseTimer, this, [this, guard, out] {
                if (!guard)
                    return;
                guard->write(out.oReply);
                auto jt = m_hashConn.find(guard.data());
                if (jt == m_hashConn.end())
                    return;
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
            s->write(out.oReply);
        if (out.bClose) {
            s->disconnectFromHost();
            return;
        }
    }
}
