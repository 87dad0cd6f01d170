#pragma once
// A listening TCP socket that says when accepting fails for want of resources.
// QTcpServer (Qt 5) keeps retrying accept() in a busy loop once the process has
// no file descriptor left and never reports it; the simulator has to notice, so
// that it can make room (see CPmSimConnectionGuard). The names follow QTcpServer.

#include <QHostAddress>
#include <QList>
#include <QObject>

class QSocketNotifier;
class QTcpSocket;

class CPmSimTcpListener : public QObject
{
    Q_OBJECT
public:
    explicit CPmSimTcpListener(QObject* parent = nullptr);
    ~CPmSimTcpListener() override;

    // Port 0 takes any free port. Clients queue in the kernel up to the backlog.
    bool listen(const QHostAddress& address, quint16 port);
    void close();
    bool isListening() const { return m_iFd >= 0; }
    quint16 serverPort() const { return m_uiPort; }
    QString errorString() const { return m_strError; }

    // Paused, the listener leaves waiting clients in the kernel's queue.
    void pauseAccepting();
    void resumeAccepting();

    // The oldest accepted connection, now the caller's, or nullptr.
    QTcpSocket* nextPendingConnection();

signals:
    void newConnection();
    // Accepting failed for want of descriptors or memory, or for an error that
    // would only repeat at once; the listener is paused.
    void acceptError();

private:
    void slot_readable();
    void takeReserve();
    void releaseReserve();

    int m_iFd = -1;
    // Two descriptors held back, so that running out of them can still be
    // handled: the code that makes room may itself need one for a moment.
    int m_aiReserve[2] = {-1, -1};
    quint16 m_uiPort = 0;
    QString m_strError;
    QSocketNotifier* m_pNotifier = nullptr;
    QList<QTcpSocket*> m_listPending;
};
