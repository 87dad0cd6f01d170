#pragma once
// Raw SCPI over TCP for one instrument: line-feed terminated messages in,
// line-feed terminated replies out, one connection or many.
//
// Every instrument is served from one thread, so one client must not hold it:
// input is split into messages in linear time and run a few at a time, each
// turn going back to the event loop, and what one connection may queue is
// bounded (the input it has sent, the replies it has not read).

#include "CPmSimMessageBuffer.h"
#include "CPmSimTcpListener.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>

class CPmSimConnectionGuard;
class CPmSimDevice;
class CPmSimOutputBudget;
class QTcpSocket;

class CPmSimSocketServer : public QObject
{
    Q_OBJECT
public:
    CPmSimSocketServer(CPmSimDevice* pDevice, CPmSimConnectionGuard* pGuard, CPmSimOutputBudget* pBudget,
                       QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port, QString* pError);
    quint16 port() const { return m_uiPort; }
    // Stops or resumes accepting connections (clients then see "connection refused").
    void setRefusing(bool refuse);

private slots:
    void slot_newConnection();

private:
    struct SConn
    {
        SConn();
        CPmSimMessageBuffer oInput;
        int iCount = 0;
        bool bBusy = false;       // a late reply is still to leave
        bool bScheduled = false;  // a turn is queued on the event loop
        bool bDeadlocked = false; // replies are being dropped: the client does not read them
    };
    void process(QTcpSocket* s);
    void schedule(QTcpSocket* s);
    void sendReply(QTcpSocket* s, SConn& c, const QByteArray& reply);
    // Unfinished input of all connections together.
    qint64 inputBytes() const;

    CPmSimDevice* m_pDevice;
    CPmSimConnectionGuard* m_pGuard;
    CPmSimOutputBudget* m_pBudget;
    CPmSimTcpListener m_oServer;
    QHostAddress m_oAddress;
    quint16 m_uiPort = 0;
    QHash<QTcpSocket*, SConn> m_hashConn;
};
