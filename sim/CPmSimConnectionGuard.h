#pragma once
// Keeps the simulator's listeners accepting. A listener pauses when an accept
// fails for want of resources (file descriptors run out under a flood of idle
// connections); here it is resumed shortly after. While accepting
// fails, connections without traffic for longer than the idle time-out are
// closed to make room. Otherwise connections are left alone: a client that is
// only quiet keeps its connection. Running out and accepting again are logged
// once each, not on every retry.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class CPmSimTcpListener;
class QTcpSocket;

class CPmSimConnectionGuard : public QObject
{
    Q_OBJECT
public:
    static const int s_iDefaultIdleTimeoutMs = 60000;

    explicit CPmSimConnectionGuard(QObject* parent = nullptr);
    void setIdleTimeout(int ms) { m_iIdleTimeoutMs = ms; }
    void watchServer(CPmSimTcpListener* pServer);
    // Traffic in either direction counts as activity.
    void watchSocket(QTcpSocket* pSocket);

private:
    void onAcceptFailed(CPmSimTcpListener* pServer);
    void retry();
    void touch(QTcpSocket* pSocket) { m_hashLastActive[pSocket] = m_oClock.elapsed(); }

    int m_iIdleTimeoutMs = s_iDefaultIdleTimeoutMs;
    QElapsedTimer m_oClock;
    QHash<QTcpSocket*, qint64> m_hashLastActive;
    QList<QPointer<CPmSimTcpListener>> m_listPaused;
    QSet<CPmSimTcpListener*> m_setExhausted; // failed since their last accepted connection
    QTimer m_oRetry;
};
