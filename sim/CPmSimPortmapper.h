#pragma once
// A portmapper (ONC RPC program 100000, version 2) on one address, over TCP and
// UDP, answering GETPORT and DUMP for the programs registered with it.

#include "CPmSimTcpListener.h"
#include "CPmSimXdr.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

class CPmSimConnectionGuard;
class QTcpSocket;

class CPmSimPortmapper : public QObject
{
    Q_OBJECT
public:
    explicit CPmSimPortmapper(CPmSimConnectionGuard* pGuard, QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port, QString* pError);
    quint16 port() const { return m_oTcp.serverPort(); }
    void setMapping(quint32 prog, quint32 vers, quint32 prot, quint16 port);

private slots:
    void slot_newConnection();
    void slot_udpReady();

private:
    QByteArray answer(const QByteArray& record);
    void onData(QTcpSocket* s);

    CPmSimConnectionGuard* m_pGuard;
    CPmSimTcpListener m_oTcp;
    QUdpSocket m_oUdp;
    struct SMapping
    {
        quint32 prog, vers, prot, port;
    };
    QList<SMapping> m_listMap;
    QHash<QTcpSocket*, CPmSimRecordReader> m_hashReaders;
};
