#pragma once
// VXI-11 core channel (ONC RPC program 0x0607AF, version 1) for the instruments of
// one address; the device name of create_link ("inst0", ...) picks the instrument.
//
// A link belongs to the connection that created it. Calls of one connection run
// in order; a device_read without data and a device_write with more messages
// than one turn runs are finished later, the calls behind them waiting (up to
// a bound; beyond it they are refused at once with SYSTEM_ERR). Replies an
// instrument holds for a link are bounded too.

#include "CPmSimMessageBuffer.h"
#include "CPmSimTcpListener.h"
#include "CPmSimXdr.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>

class CPmSimConnectionGuard;
class CPmSimDevice;
class CPmSimOutputBudget;
class QTcpSocket;
class QTimer;

class CPmSimVxi11Server : public QObject
{
    Q_OBJECT
public:
    static const quint32 s_uiProgram = 0x0607AF;

    CPmSimVxi11Server(CPmSimConnectionGuard* pGuard, CPmSimOutputBudget* pBudget, QObject* parent = nullptr);
    // False when the name is taken on this address.
    bool addDevice(const QString& deviceName, CPmSimDevice* pDevice);
    bool listen(const QHostAddress& address, quint16 port, QString* pError);
    quint16 port() const { return m_oServer.serverPort(); }

private slots:
    void slot_newConnection();

private:
    struct SLink
    {
        SLink();
        CPmSimDevice* pDevice = nullptr;
        QTcpSocket* pSocket = nullptr;
        CPmSimMessageBuffer oInput;
        QList<QByteArray> listOutput; // whole replies, each ending its message
        qint64 iOutputBytes = 0;      // bytes held in listOutput
        qint64 iReadyAt = 0;          // when the first pending reply may leave
        int iCount = 0;
        bool bCloseAfterReply = false;
        bool bDeadlocked = false; // replies are being dropped: the client does not read them
    };
    // A device_write whose messages are still being run.
    struct SWrite
    {
        bool bActive = false;
        quint32 uiXid = 0;
        quint32 uiLid = 0;
        quint32 uiSize = 0;
        bool bEnd = false;
    };
    struct SConn
    {
        CPmSimRecordReader oReader;
        QList<QByteArray> listPending; // calls waiting behind a deferred one
        bool bBusy = false;
        QTimer* pTimer = nullptr;
        qint64 iReadDeadline = 0; // end of the deferred device_read's I/O time-out
        SWrite oWrite;
        QList<quint32> listLinks; // links this connection created
    };
    using TLinkIt = QHash<quint32, SLink>::iterator;

    void onData(QTcpSocket* s);
    void runPending(QTcpSocket* s);
    void resumeDeferred(QTcpSocket* s);
    bool continueRead(QTcpSocket* s, SConn& c);
    bool continueWrite(QTcpSocket* s, SConn& c);
    // Returns false when the reply is deferred (device_read with no data yet,
    // device_write with messages left to run).
    bool handleCall(QTcpSocket* s, const QByteArray& record);
    QByteArray coreCall(QTcpSocket* s, const SPmSimRpcCall& c, bool& deferred, bool& garbage);
    // The link lid of connection s, or end().
    TLinkIt linkOf(QTcpSocket* s, quint32 lid);
    // Runs up to one turn of the link's buffered messages; true when none is left.
    bool runInput(SLink& l, bool end);
    void queueReply(SLink& l, const QByteArray& reply, int delayMs);
    bool tryRead(QTcpSocket* s, quint32 lid, quint32 requestSize, quint32 flags, quint32 termChar,
                 bool timedOut, QByteArray& result);
    void send(QTcpSocket* s, quint32 xid, const QByteArray& results);
    void closeIfAsked(QTcpSocket* s);
    void dropConnection(QTcpSocket* s);
    bool backedUp(QTcpSocket* s) const;
    // Bytes the links of connection s hold: the replies they queue, or their
    // unfinished input.
    qint64 connectionBytes(QTcpSocket* s, bool bOutput) const;

    CPmSimConnectionGuard* m_pGuard;
    CPmSimOutputBudget* m_pBudget;
    CPmSimTcpListener m_oServer;
    QHash<QString, CPmSimDevice*> m_hashDevices;
    QHash<quint32, SLink> m_hashLinks;
    QHash<QTcpSocket*, SConn> m_hashConn;
    quint32 m_uiNextLink = 1;
    QElapsedTimer m_oClock;
};
