/*
 * Turns call bytes into fields and results into bytes, all in big-endian words of four bytes.
 * CPmSimRecordReader first cuts the TCP stream into records, parseCall splits a record into header
 * and arguments, and the reply builders wrap the results. Reading fails for good: after one bad
 * read the reader returns zeros and empty arrays, so callers may check ok() once at the end.
 */
#include "CPmSimXdr.h"

#include <QtEndian>

namespace {
const quint32 g_uiMaxRecord = 16u << 20;
}

quint32 CPmSimXdrReader::u32()
{
    if (!m_bOk || m_iPos + 4 > m_oData.size()) {
        m_bOk = false;
        return 0;
    }
    const quint32 v = qFromBigEndian<quint32>(m_oData.constData() + m_iPos);
    m_iPos += 4;
    return v;
}

QByteArray CPmSimXdrReader::opaque(int maxLen)
{
    const quint32 n = u32();
    // The sum is made in 64 bits so that a huge length cannot wrap past the size check.
    if (!m_bOk || n > quint32(maxLen) || m_iPos + qint64(n) > m_oData.size()) {
        m_bOk = false;
        return QByteArray();
    }
    const QByteArray out = m_oData.mid(m_iPos, int(n));
    // Data is padded to four bytes: n = 5 moves on by 8, and so does n = 8.
    m_iPos += int((n + 3) & ~3u);
    if (m_iPos > m_oData.size())
        m_iPos = m_oData.size(); // a missing pad at the very end is tolerated
    return out;
}

CPmSimXdrWriter& CPmSimXdrWriter::u32(quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    m_oData.append(b, 4);
    return *this;
}

CPmSimXdrWriter& CPmSimXdrWriter::opaque(const QByteArray& data)
{
    u32(quint32(data.size()));
    m_oData.append(data);
    m_oData.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    return *this;
}

bool CPmSimRpc::parseCall(const QByteArray& msg, SPmSimRpcCall& call, bool* pWrongVersion)
{
    *pWrongVersion = false;
    CPmSimXdrReader r(msg);
    call.uiXid = r.u32();
    const quint32 type = r.u32();
    const quint32 rpcvers = r.u32();
    if (!r.ok() || type != 0)
        return false;
    // Nothing after the version word is read here, as its layout is known for version 2 only.
    if (rpcvers != 2) {
        *pWrongVersion = true;
        return true;
    }
    call.uiProg = r.u32();
    call.uiVers = r.u32();
    call.uiProc = r.u32();
    r.u32();       // credential flavour
    r.opaque(400); // credential body
    r.u32();       // verifier flavour
    r.opaque(400); // verifier body
    if (!r.ok())
        return false;
    call.oArgs = msg.mid(r.pos());
    return true;
}

QByteArray CPmSimRpc::acceptedReply(quint32 xid, quint32 acceptStat, const QByteArray& results)
{
    CPmSimXdrWriter w;
    w.u32(xid).u32(1).u32(0).u32(0).u32(0).u32(acceptStat); // REPLY, MSG_ACCEPTED, AUTH_NONE verifier
    QByteArray out = w.data();
    out.append(results);
    return out;
}

QByteArray CPmSimRpc::progMismatchReply(quint32 xid, quint32 low, quint32 high)
{
    CPmSimXdrWriter w;
    w.u32(low).u32(high);
    return acceptedReply(xid, PROG_MISMATCH, w.data());
}

QByteArray CPmSimRpc::rpcMismatchReply(quint32 xid)
{
    CPmSimXdrWriter w;
    w.u32(xid).u32(1).u32(1).u32(0).u32(2).u32(2); // REPLY, MSG_DENIED, RPC_MISMATCH, 2..2
    return w.data();
}

QByteArray CPmSimRpc::frameRecord(const QByteArray& record)
{
    char b[4];
    // The top bit marks the last fragment and the rest is its length, so 5 bytes get the header
    // 0x80000005.
    qToBigEndian(quint32(0x80000000u | quint32(record.size())), b);
    return QByteArray(b, 4) + record;
}

QList<QByteArray> CPmSimRecordReader::feed(const QByteArray& bytes)
{
    QList<QByteArray> out;
    m_oBuf.append(bytes);
    while (!m_bError && m_oBuf.size() - m_iHead >= 4) {
        const quint32 h = qFromBigEndian<quint32>(m_oBuf.constData() + m_iHead);
        const quint32 len = h & 0x7FFFFFFFu;
        // Testing len alone first keeps the following sum from overflowing 32 bits. The bound
        // holds for the whole record, not for one fragment.
        if (len > g_uiMaxRecord || quint32(m_oRecord.size()) + len > g_uiMaxRecord) {
            m_bError = true;
            break;
        }
        // An incomplete fragment stays in m_oBuf until a later feed brings the rest.
        if (quint32(m_oBuf.size() - m_iHead) < 4 + len)
            break;
        m_oRecord.append(m_oBuf.constData() + m_iHead + 4, int(len));
        m_iHead += int(4 + len);
        if (h & 0x80000000u) {
            out.append(m_oRecord);
            m_oRecord.clear();
        }
    }
    // Taken bytes leave once per feed, not once per fragment.
    m_oBuf.remove(0, m_iHead);
    m_iHead = 0;
    return out;
}
