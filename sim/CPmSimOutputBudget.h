#pragma once
// The replies the simulator holds for all its clients together. Each
// connection's unread replies are bounded on their own (PmSimLimits), but many
// clients that send queries and never read would still add up without end:
// past the total bound a client that already has unread replies gets no more
// (the instrument reports them dropped), while one that reads its replies is
// always answered. Counted on demand from the connections' unsent bytes and
// what the servers hold elsewhere; used from the simulator's thread only.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpSocket;

class CPmSimOutputBudget : public QObject
{
    Q_OBJECT
public:
    explicit CPmSimOutputBudget(qint64 iLimit, QObject* parent = nullptr);

    // The socket's unsent bytes count while it lives.
    void watchSocket(QTcpSocket* pSocket);
    // Replies that pOwner keeps outside its sockets (VXI-11 output queues),
    // counted while pOwner lives.
    void addHeld(QObject* pOwner, std::function<qint64()> fnHeld);

    qint64 queued() const;
    // Whether a reply of iBytes may be queued for a client that has
    // iClientQueued bytes unread already.
    bool fits(qint64 iClientQueued, qint64 iBytes) const
    {
        return iClientQueued == 0 || queued() + iBytes <= m_iLimit;
    }

private:
    struct SHeld
    {
        QPointer<QObject> pOwner;
        std::function<qint64()> fnHeld;
    };
    qint64 m_iLimit;
    QList<QPointer<QTcpSocket>> m_listSockets;
    QList<SHeld> m_listHeld;
};
