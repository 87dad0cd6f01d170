#pragma once
// VXI-11 core channel (ONC RPC program 0x0607AF, version 1) for the instruments of
// one address; the device name of create_link ("inst0", ...) picks the instrument.

#include "CPmSimXdr.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

class CPmSimDevice;
class QTcpSocket;
class QTimer;

class CPmSimVxi11Server : public QObject
{
    Q_OBJECT
public:
    static const quint32 s_uiProgram = 0x0607AF;

    explicit CPmSimVxi11Server(QObject* parent = nullptr);
    // False when the name is taken on this address.
    bool addDevice(const QString& deviceName, CPmSimDevice* pDevice);
    bool listen(const QHostAddress& address, quint16 port, QString* pError);
    quint16 port() const { return m_oServer.serverPort(); }

private slots:
    void slot_newConnection();

private:
    struct SLink
    {
        CPmSimDevice* pDevice = nullptr;
        QTcpSocket* pSocket = nullptr;
        QByteArray oInput;
        QList<QByteArray> listOutput; // whole replies, each ending its message
        qint64 iReadyAt = 0;          // when the first pending reply may leave
        int iCount = 0;
        bool bCloseAfterReply = false;
    };
    struct SConn
    {
        CPmSimRecordReader oReader;
        QList<QByteArray> listPending; // calls waiting behind a deferred read
        bool bBusy = false;
        QTimer* pTimer = nullptr;
        qint64 iReadDeadline = 0; // end of the deferred device_read's I/O time-out
    };
    void onData(QTcpSocket* s);
    void runPending(QTcpSocket* s);
    // Returns false when the reply is deferred (device_read waiting for data).
    bool handleCall(QTcpSocket* s, const QByteArray& record);
    QByteArray coreCall(QTcpSocket* s, const SPmSimRpcCall& c, bool& deferred, bool& garbage);
    bool tryRead(quint32 lid, quint32 requestSize, quint32 flags, quint32 termChar, bool timedOut,
                 QByteArray& result);
    void send(QTcpSocket* s, quint32 xid, const QByteArray& results);
    void dropConnection(QTcpSocket* s);

    QTcpServer m_oServer;
    QHash<QString, CPmSimDevice*> m_hashDevices;
    QHash<quint32, SLink> m_hashLinks;
    QHash<QTcpSocket*, SConn> m_hashConn;
    quint32 m_uiNextLink = 1;
    QElapsedTimer m_oClock;
};
