/*
 * Sends SCPI messages to an instrument and collects whole responses with blocking calls, over a
 * plain socket or as VXI-11 remote calls. The raw client gathers received bytes in a buffer and
 * cuts one response at a time from its front. The VXI-11 client packs its arguments as big-endian
 * words and hands them to the RPC class, which frames the call, waits for the reply record and
 * strips its header. The link id obtained on opening goes into each later VXI-11 call, so open has
 * to succeed first. Failures come back as empty arrays, false or negative numbers.
 */
#pragma once
// Small blocking clients for the simulator tests: raw SCPI over TCP and a
// VXI-11 core-channel client with its own XDR encoding (independent of the
// simulator's), plus a portmapper GETPORT call.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>
#include <memory>

// Either transport behind one interface so test tables run on both.
class ISimClient
{
public:
    virtual ~ISimClient() = default;
    virtual bool write(const QByteArray& message) = 0;
    // One whole response message (terminator included); empty on time-out.
    virtual QByteArray read(int timeoutMs) = 0;
    virtual bool isOpen() = 0;
    // A failed write and a time-out both give an empty array. With the raw client, a response left
    // unread by an earlier write is returned first, so each query needs its reply consumed.
    QByteArray query(const QByteArray& message, int timeoutMs = 3000)
    {
        if (!write(message))
            return QByteArray();
        return read(timeoutMs);
    }
};

class CRawClient : public ISimClient
{
public:
    // The address has to be a numeric one, since QHostAddress does not look up host names.
    bool open(const QString& address, quint16 port, int timeoutMs = 3000)
    {
        m_oSock.connectToHost(QHostAddress(address), port);
        return m_oSock.waitForConnected(timeoutMs);
    }
    QAbstractSocket::SocketError error() const { return m_oSock.error(); }
    bool write(const QByteArray& message) override
    {
        m_oSock.write(message + '\n');
        return m_oSock.waitForBytesWritten(3000);
    }
    // Reads up to the line feed; a definite-length block is read by its length.
    QByteArray read(int timeoutMs) override
    {
        // The buffer is tried before the socket, because one receive may have brought several
        // responses. With a time-out of 0 the loop is skipped and even a buffered response stays
        // where it is.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const int n = complete();
            if (n > 0) {
                const QByteArray out = m_oBuf.left(n);
                m_oBuf.remove(0, n);
                return out;
            }
            if (m_oSock.state() != QAbstractSocket::ConnectedState && !m_oSock.bytesAvailable())
                break;
            // The time may run out between the loop's test and this call. Without the lower bound
            // of 1, a limit of 3000 at 3001 ms would give -1, which Qt takes as waiting without
            // limit.
            if (m_oSock.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - t.elapsed()))))
                m_oBuf.append(m_oSock.readAll());
        }
        // After a time-out the partial response is kept: pending() shows it and a later read can
        // complete it.
        m_oBuf.append(m_oSock.readAll());
        return QByteArray();
    }
    QByteArray pending() const { return m_oBuf; }
    bool isOpen() override { return m_oSock.state() == QAbstractSocket::ConnectedState; }
    bool waitClosed(int ms)
    {
        // waitForDisconnected() reports failure on a socket that is already unconnected, so the
        // state is tested before and after it.
        if (m_oSock.state() == QAbstractSocket::UnconnectedState)
            return true;
        return m_oSock.waitForDisconnected(ms) || m_oSock.state() == QAbstractSocket::UnconnectedState;
    }

private:
    // Length of the first whole response in the buffer, line feed included, or 0 while bytes are
    // missing.
    int complete() const
    {
        // A block may contain line feeds as data, so its end comes from the count. For "#42004", d
        // is 4 and len 2004, giving 2 + 4 + 2004 + 1 = 2011 bytes. "#0" has no count and is read
        // as a line.
        if (m_oBuf.startsWith('#') && m_oBuf.size() >= 2 && m_oBuf.at(1) >= '1' && m_oBuf.at(1) <= '9') {
            const int d = m_oBuf.at(1) - '0';
            if (m_oBuf.size() < 2 + d)
                return 0;
            bool ok;
            const int len = m_oBuf.mid(2, d).toInt(&ok);
            if (!ok)
                return m_oBuf.indexOf('\n') + 1; // broken header: fall back to the line
            return m_oBuf.size() >= 2 + d + len + 1 ? 2 + d + len + 1 : 0;
        }
        // indexOf() gives -1 when there is no line feed, which becomes the 0 for "not complete".
        return m_oBuf.indexOf('\n') + 1;
    }
    QTcpSocket m_oSock;
    QByteArray m_oBuf;
};

// ONC RPC over TCP with record marking.
class CRpcTcp
{
public:
    bool open(const QString& address, quint16 port)
    {
        m_oSock.connectToHost(QHostAddress(address), port);
        return m_oSock.waitForConnected(3000);
    }
    // Appends one XDR word, most significant byte first: 1234 becomes 00 00 04 D2.
    static void put(QByteArray& b, quint32 v)
    {
        char c[4];
        qToBigEndian(v, c);
        b.append(c, 4);
    }
    // The length word counts the data without its padding. "inst0" has 5 bytes and gets 3 zeros;
    // the outer % 4 keeps 8 bytes from getting 4 more.
    static void putOpaque(QByteArray& b, const QByteArray& d)
    {
        put(b, quint32(d.size()));
        b.append(d);
        b.append(QByteArray((4 - d.size() % 4) % 4, '\0'));
    }
    static QByteArray callHeader(quint32 xid, quint32 prog, quint32 vers, quint32 proc)
    {
        QByteArray b;
        // After the id come 0 for a call and 2 for the RPC version; the last four zeros are empty
        // credentials and an empty verifier.
        for (quint32 v : {xid, 0u, 2u, prog, vers, proc, 0u, 0u, 0u, 0u})
            put(b, v);
        return b;
    }
    // Sends a call; returns the result bytes after an accepted SUCCESS header,
    // or a null array (with *pAcceptStat set when the call was answered otherwise).
    QByteArray call(quint32 prog, quint32 vers, quint32 proc, const QByteArray& args, int timeoutMs = 5000,
                    quint32* pAcceptStat = nullptr)
    {
        const quint32 xid = ++m_uiXid;
        QByteArray rec = callHeader(xid, prog, vers, proc) + args;
        QByteArray frame;
        // The top bit marks the last fragment, the other 31 bits hold its length; a call goes out
        // as one fragment.
        put(frame, 0x80000000u | quint32(rec.size()));
        m_oSock.write(frame + rec);
        m_oSock.waitForBytesWritten(3000);
        QByteArray reply = readRecord(timeoutMs);
        if (reply.size() < 24)
            return QByteArray();
        // With an empty verifier the reply header is six words, and the accept status is the last,
        // at byte 20.
        const quint32 stat = qFromBigEndian<quint32>(reply.constData() + 20);
        if (pAcceptStat)
            *pAcceptStat = stat;
        if (qFromBigEndian<quint32>(reply.constData()) != xid || stat != 0)
            return QByteArray();
        // A successful call without results must differ from a failed one, so it gives an empty
        // array that is not null.
        return reply.mid(24).isNull() ? QByteArray("") : reply.mid(24);
    }
    // Joins fragments until one has the top bit set. A header of 80 00 00 18 means a last fragment
    // of 24 bytes.
    QByteArray readRecord(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        QByteArray rec;
        while (t.elapsed() < timeoutMs) {
            if (m_oBuf.size() >= 4) {
                const quint32 h = qFromBigEndian<quint32>(m_oBuf.constData());
                const int len = int(h & 0x7FFFFFFF);
                if (m_oBuf.size() >= 4 + len) {
                    rec += m_oBuf.mid(4, len);
                    m_oBuf.remove(0, 4 + len);
                    if (h & 0x80000000u)
                        return rec;
                    // The next fragment may already be in the buffer, so it is looked for before
                    // waiting on the socket.
                    continue;
                }
            }
            if (m_oSock.state() != QAbstractSocket::ConnectedState && !m_oSock.bytesAvailable())
                break;
            if (m_oSock.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - t.elapsed()))))
                m_oBuf += m_oSock.readAll();
        }
        return QByteArray();
    }
    QTcpSocket& socket() { return m_oSock; }

private:
    QTcpSocket m_oSock;
    QByteArray m_oBuf;
    quint32 m_uiXid = 0x1000;
};

// The index counts words, not bytes: i = 1 reads bytes 4 to 7 and needs 8 bytes. Past the end the
// result is 0xFFFFFFFF, which is -1 as an int.
inline quint32 u32At(const QByteArray& b, int i)
{
    return b.size() >= 4 * (i + 1) ? qFromBigEndian<quint32>(b.constData() + 4 * i) : 0xFFFFFFFFu;
}

// GETPORT over TCP; 0 when not registered, -1 when no answer.
inline int portmapperGetPort(const QString& address, quint16 pmPort, quint32 prog, quint32 vers)
{
    CRpcTcp rpc;
    if (!rpc.open(address, pmPort))
        return -1;
    QByteArray a;
    // The 6 asks for TCP; the port word is unused in a request and stays 0.
    for (quint32 v : {prog, vers, 6u, 0u})
        CRpcTcp::put(a, v);
    const QByteArray r = rpc.call(100000, 2, 3, a);
    return r.size() == 4 ? int(u32At(r, 0)) : -1;
}

class CVxi11Client : public ISimClient
{
public:
    static const quint32 PROG = 0x0607AF;
    // Returns the create_link error (0 on success), -1 when the channel did not answer.
    int open(const QString& address, quint16 corePort, const QString& device = QStringLiteral("inst0"))
    {
        if (!m_oRpc.open(address, corePort))
            return -1;
        // Client id, no lock, lock time-out and device name. The answer holds the error, the link
        // id, the abort port and the largest write accepted, hence words 1 and 3 below.
        QByteArray a;
        CRpcTcp::put(a, 1234);
        CRpcTcp::put(a, 0);
        CRpcTcp::put(a, 1000);
        CRpcTcp::putOpaque(a, device.toLatin1());
        const QByteArray r = m_oRpc.call(PROG, 1, 10, a);
        if (r.size() < 16)
            return -1;
        m_uiLink = u32At(r, 1);
        m_uiMaxRecv = u32At(r, 3);
        return int(u32At(r, 0));
    }
    quint32 maxRecv() const { return m_uiMaxRecv; }
    bool write(const QByteArray& message) override { return writeRaw(message + '\n', true) == 0; }
    int writeRaw(const QByteArray& data, bool end)
    {
        QByteArray a;
        CRpcTcp::put(a, m_uiLink);
        CRpcTcp::put(a, 3000);
        CRpcTcp::put(a, 1000);
        // Flag 8 is END: without it the instrument has to take the data as part of a longer
        // message.
        CRpcTcp::put(a, end ? 8 : 0);
        CRpcTcp::putOpaque(a, data);
        const QByteArray r = m_oRpc.call(PROG, 1, 11, a);
        return r.size() >= 8 ? int(u32At(r, 0)) : -1;
    }
    // One device_read; error code in *pError (15 = I/O time-out), reason in *pReason.
    QByteArray readOnce(quint32 size, int ioTimeoutMs, int* pError, quint32* pReason, int termChar = -1)
    {
        QByteArray a;
        CRpcTcp::put(a, m_uiLink);
        CRpcTcp::put(a, size);
        CRpcTcp::put(a, quint32(ioTimeoutMs));
        CRpcTcp::put(a, 1000);
        CRpcTcp::put(a, termChar >= 0 ? 0x80 : 0);
        CRpcTcp::put(a, quint32(termChar >= 0 ? termChar : 0));
        // The RPC wait outlasts the instrument's own time-out by 5 s, so that its error 15 arrives
        // as a reply instead of being lost as no answer.
        const QByteArray r = m_oRpc.call(PROG, 1, 12, a, ioTimeoutMs + 5000);
        if (r.size() < 12) {
            *pError = -1;
            return QByteArray();
        }
        *pError = int(u32At(r, 0));
        *pReason = u32At(r, 1);
        // The data may be followed by XDR padding, which the count cuts off.
        const int n = int(u32At(r, 2));
        return r.mid(12, n);
    }
    QByteArray read(int timeoutMs) override
    {
        QByteArray out;
        for (;;) {
            int err;
            quint32 reason;
            const QByteArray chunk = readOnce(4096, timeoutMs, &err, &reason);
            // An error drops the chunks gathered so far; the time-out applies to each chunk, not
            // to the whole message.
            if (err != 0)
                return QByteArray();
            out += chunk;
            // Bit 4 is END. Other reasons, such as the requested size being reached, mean that
            // more of the message follows.
            if (reason & 4)
                return out;
        }
    }
    int readStb(quint32* pStb)
    {
        const QByteArray r = m_oRpc.call(PROG, 1, 13, generic());
        if (r.size() < 8)
            return -1;
        *pStb = u32At(r, 1);
        return int(u32At(r, 0));
    }
    int clear()
    {
        const QByteArray r = m_oRpc.call(PROG, 1, 15, generic());
        return r.size() >= 4 ? int(u32At(r, 0)) : -1;
    }
    int destroy()
    {
        QByteArray a;
        CRpcTcp::put(a, m_uiLink);
        const QByteArray r = m_oRpc.call(PROG, 1, 23, a);
        return r.size() >= 4 ? int(u32At(r, 0)) : -1;
    }
    bool isOpen() override { return m_oRpc.socket().state() == QAbstractSocket::ConnectedState; }
    CRpcTcp& rpc() { return m_oRpc; }
    quint32 link() const { return m_uiLink; }

private:
    // Arguments shared by readStb() and clear(). Here the lock time-out comes before the I/O
    // time-out, the reverse of the order in writeRaw().
    QByteArray generic() const
    {
        QByteArray a;
        CRpcTcp::put(a, m_uiLink);
        CRpcTcp::put(a, 0);
        CRpcTcp::put(a, 1000);
        CRpcTcp::put(a, 3000);
        return a;
    }
    CRpcTcp m_oRpc;
    quint32 m_uiLink = 0;
    quint32 m_uiMaxRecv = 0;
};
