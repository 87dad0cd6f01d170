/*
 * Runs a TCP server inside its own thread's event loop and answers line-terminated commands
 * through replyTo(). Sockets and their handlers live in that thread, while the log and the
 * counters are read from others under m_oMutex. The script is not changed after construction, so
 * replyTo() reads it without the lock.
 */
#include "ScriptedScpiServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

ScriptedScpiServer::ScriptedScpiServer(const SScpiScript& script) : m_oScript(script) {}

ScriptedScpiServer::~ScriptedScpiServer()
{
    quit();
    wait();
}

quint16 ScriptedScpiServer::startListening()
{
    start();
    // Blocks until run() has stored the port, so m_usPort is final when read here, including the 0
    // for failure.
    m_oReady.acquire();
    return m_usPort;
}

QString ScriptedScpiServer::resource() const
{
    return QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(m_usPort);
}

QStringList ScriptedScpiServer::commands() const
{
    QMutexLocker locker(&m_oMutex);
    return m_listCmds;
}

int ScriptedScpiServer::connections() const
{
    QMutexLocker locker(&m_oMutex);
    return m_iConnections;
}

int ScriptedScpiServer::closes() const
{
    QMutexLocker locker(&m_oMutex);
    return m_iCloses;
}

bool ScriptedScpiServer::waitForCloses(int iCount, int iMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (closes() < iCount) {
        if (timer.elapsed() > iMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

QByteArray ScriptedScpiServer::replyTo(const QByteArray& baCmd, bool& bReply) const
{
    // The order of the tests decides: an exact entry in mapReply wins even over bSilentIdn. The
    // returned bytes count only if bReply ends up true.
    bReply = true;
    if (m_oScript.mapReply.contains(baCmd))
        return m_oScript.mapReply.value(baCmd);
    if (baCmd == "*IDN?") {
        bReply = !m_oScript.bSilentIdn;
        return m_oScript.baIdn;
    }
    if (baCmd == "STAT:DEV:COND?") {
        bReply = !m_oScript.baMask.isEmpty();
        return m_oScript.baMask;
    }
    // "SERV:SENS2:TYPE?" has 16 characters with the position digit at index 9, so this form takes
    // one digit only. A position without an entry yields a bare line feed.
    if (baCmd.startsWith("SERV:SENS") && baCmd.size() == 16) {
        const int iPos = baCmd.mid(9, 1).toInt();
        if (baCmd.endsWith(":TYPE?"))
            return m_oScript.mapType.value(iPos) + "\n";
        if (baCmd.endsWith(":SNUM?"))
            return m_oScript.mapSerial.value(iPos) + "\n";
    }
    if (baCmd.endsWith("? MIN"))
        return m_oScript.baMin;
    if (baCmd.endsWith("? DEF"))
        return m_oScript.baDef;
    if (baCmd.endsWith("? MAX"))
        return m_oScript.baMax;
    // An unknown query still gets an empty line, so its sender is not left waiting; a command
    // without a question mark gets nothing.
    bReply = baCmd.contains('?');
    return "\n";
}

void ScriptedScpiServer::run()
{
    QTcpServer server;
    server.listen(QHostAddress(QHostAddress::LocalHost), 0);
    m_usPort = server.isListening() ? server.serverPort() : 0;

    // Without a context object the lambda runs directly in the emitting thread, which is this one.
    // Capturing server by reference holds because it outlives exec().
    QObject::connect(&server, &QTcpServer::newConnection, [this, &server]() {
        while (QTcpSocket* pSocket = server.nextPendingConnection()) {
            {
                QMutexLocker locker(&m_oMutex);
                ++m_iConnections;
            }
            // Each connection has its own buffer, shared with the handler so that it outlives this
            // loop and keeps partial commands between reads.
            auto pInput = std::make_shared<QByteArray>();
            QObject::connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket, pInput]() {
                pInput->append(pSocket->readAll());
                int iEnd;
                while ((iEnd = pInput->indexOf('\n')) >= 0) {
                    const QByteArray baCmd = pInput->left(iEnd);
                    pInput->remove(0, iEnd + 1);
                    {
                        QMutexLocker locker(&m_oMutex);
                        m_listCmds.append(QString::fromLatin1(baCmd));
                    }
                    bool bReply = false;
                    const QByteArray baReply = replyTo(baCmd, bReply);
                    if (bReply)
                        pSocket->write(baReply);
                }
            });
            QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, [this, pSocket]() {
                {
                    QMutexLocker locker(&m_oMutex);
                    ++m_iCloses;
                }
                pSocket->deleteLater();
            });
        }
    });
    // Released on failure too, or startListening() would block forever. Clients connecting before
    // exec() runs wait in the listen queue.
    m_oReady.release();
    exec();
}
