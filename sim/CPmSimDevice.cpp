/*
 * Passes a message through the log, the instrument and the misbehaviour settings, and returns what
 * the transport is to send. The mutex covers the settings and the random generator; the instrument
 * locks for itself. The caller owns the connection's message counter.
 */
#include "CPmSimDevice.h"

CPmSimDevice::CPmSimDevice(const SPmSimInstrumentCfg& cfg, quint64 seed, bool deterministic,
                           CPmSimCommandLog* pLog)
    : m_pInstrument(std::make_unique<CPmSimInstrument>(cfg, seed, deterministic)), m_pLog(pLog),
      m_oMis(cfg.oMisbehaviour), m_oRng(quint32(seed ^ 0x5eed))
{
}

SPmSimMisbehaviour CPmSimDevice::misbehaviour() const
{
    QMutexLocker lock(&m_oMutex);
    return m_oMis;
}

void CPmSimDevice::setMisbehaviour(const SPmSimMisbehaviour& m)
{
    QMutexLocker lock(&m_oMutex);
    m_oMis = m;
}

SPmSimOutcome CPmSimDevice::handle(const QByteArray& message, const QString& transport, int& counter)
{
    if (m_pLog)
        m_pLog->append(name(), transport, message);
    const SPmSimMisbehaviour mis = misbehaviour();
    const std::optional<QByteArray> reply = m_pInstrument->execute(message);
    SPmSimOutcome out;
    ++counter;
    // Messages without a reply count too: with iCloseAfter 3, the third message asks for the
    // close.
    out.bClose = mis.iCloseAfter > 0 && counter >= mis.iCloseAfter;
    if (!reply || mis.bNoReply)
        return out;
    QByteArray data = *reply;
    if (mis.bGarbageReply) {
        QMutexLocker lock(&m_oMutex);
        std::uniform_int_distribution<int> len(8, 40), byte(0x80, 0xFF);
        data.resize(len(m_oRng));
        for (char& c : data)
            c = char(byte(m_oRng));
        data[0] = '\x15';
    } else if (mis.iBlockFault != EPSBF_NONE && data.startsWith('#') && data.size() > 2) {
        const int d = data.at(1) - '0';
        const QByteArray digits = data.mid(2, d);
        if (mis.iBlockFault == EPSBF_TRUNCATED) {
            // A reply "#3100" plus 100 bytes becomes "#9" and "10".
            data = "#9" + digits.left(2); // nine length digits announced, two sent
        } else {
            const QByteArray body = data.mid(2 + d);
            // The same reply announces 1124 bytes here, "#41124", and still carries 100.
            const QByteArray big = QByteArray::number(digits.toLongLong() + 1024);
            data = "#" + QByteArray::number(big.size()) + big + body;
        }
    }
    out.bReply = true;
    out.oReply = data + '\n';
    out.iDelayMs = mis.iReplyDelayMs;
    if (mis.iDoubleReplies > 0) {
        QMutexLocker lock(&m_oMutex);
        // Checked again on the live value, since another connection may have used up the last
        // double reply after the copy was taken.
        if (m_oMis.iDoubleReplies > 0) {
            --m_oMis.iDoubleReplies;
            out.bTwice = true;
        }
    }
    return out;
}
