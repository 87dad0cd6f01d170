#pragma once
// Raw SCPI over TCP for one instrument: line-feed terminated messages in,
// line-feed terminated replies out, one connection or many.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class CPmSimDevice;
class QTcpSocket;

class CPmSimSocketServer : public QObject
{
    Q_OBJECT
public:
    CPmSimSocketServer(CPmSimDevice* pDevice, QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port, QString* pError);
    quint16 port() const { return m_uiPort; }
    // Stops or resumes accepting connections (clients then see "connection refused").
    void setRefusing(bool refuse);

private slots:
    void slot_newConnection();

private:
    struct SConn
    {
        QByteArray oInput;
        int iCount = 0;
        bool bBusy = false;
    };
    void process(QTcpSocket* s);

    CPmSimDevice* m_pDevice;
    QTcpServer m_oServer;
    QHostAddress m_oAddress;
    quint16 m_uiPort = 0;
    QHash<QTcpSocket*, SConn> m_hashConn;
};
