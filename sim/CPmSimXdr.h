#pragma once
// XDR encoding, ONC RPC call/reply messages and TCP record marking: the parts of
// RFC 4506 and RFC 5531 that a portmapper and a VXI-11 core channel need.

#include <QByteArray>
#include <QList>

class CPmSimXdrReader
{
public:
    explicit CPmSimXdrReader(const QByteArray& data, int pos = 0) : m_oData(data), m_iPos(pos) {}
    quint32 u32();
    qint32 i32() { return qint32(u32()); }
    QByteArray opaque(int maxLen = 1 << 24);
    bool ok() const { return m_bOk; }
    int pos() const { return m_iPos; }

private:
    QByteArray m_oData;
    int m_iPos;
    bool m_bOk = true;
};

class CPmSimXdrWriter
{
public:
    CPmSimXdrWriter& u32(quint32 v);
    CPmSimXdrWriter& i32(qint32 v) { return u32(quint32(v)); }
    CPmSimXdrWriter& opaque(const QByteArray& data);
    const QByteArray& data() const { return m_oData; }

private:
    QByteArray m_oData;
};

struct SPmSimRpcCall
{
    quint32 uiXid = 0;
    quint32 uiProg = 0;
    quint32 uiVers = 0;
    quint32 uiProc = 0;
    QByteArray oArgs; // encoded arguments after the credentials
};

class CPmSimRpc
{
public:
    enum EAcceptStat
    {
        SUCCESS = 0,
        PROG_UNAVAIL = 1,
        PROG_MISMATCH = 2,
        PROC_UNAVAIL = 3,
        GARBAGE_ARGS = 4,
        SYSTEM_ERR = 5, // the server cannot take the call now (out of room)
    };
    // Parses a call message. Returns false for anything that is not a call; a call of
    // another RPC version sets *pWrongVersion (it must be answered with RPC_MISMATCH).
    static bool parseCall(const QByteArray& msg, SPmSimRpcCall& call, bool* pWrongVersion);
    static QByteArray acceptedReply(quint32 xid, quint32 acceptStat,
                                    const QByteArray& results = QByteArray());
    static QByteArray progMismatchReply(quint32 xid, quint32 low, quint32 high);
    static QByteArray rpcMismatchReply(quint32 xid);
    // One record as a single last fragment.
    static QByteArray frameRecord(const QByteArray& record);
};

// Reassembles records from a TCP byte stream, in time linear in the bytes
// however they are cut into fragments (empty ones included).
class CPmSimRecordReader
{
public:
    // Appends bytes; complete records are returned. Sets error on an oversized record.
    QList<QByteArray> feed(const QByteArray& bytes);
    bool error() const { return m_bError; }

private:
    QByteArray m_oBuf;
    int m_iHead = 0; // first byte of m_oBuf not yet taken
    QByteArray m_oRecord;
    bool m_bError = false;
};
