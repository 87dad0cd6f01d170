#include "CPmSimCommandLog.h"

bool CPmSimCommandLog::setFile(const QString& path, QString* pError)
{
    QMutexLocker lock(&m_oMutex);
    if (m_oFile.isOpen())
        m_oFile.close();
    if (path.isEmpty())
        return true;
    m_oFile.setFileName(path);
    if (!m_oFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (pError)
            *pError = QStringLiteral("cannot open command log %1: %2").arg(path, m_oFile.errorString());
        return false;
    }
    return true;
}

void CPmSimCommandLog::append(const QString& instrument, const QString& transport, const QByteArray& message)
{
    QByteArray text = message;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    SPmSimLogEntry e{QDateTime::currentDateTime(), instrument, transport,
                     QString::fromLatin1(text.constData(), text.size())};
    QMutexLocker lock(&m_oMutex);
    m_vecEntries.append(e);
    m_iChars += e.strCommand.size();
    trim();
    if (m_oFile.isOpen()) {
        // One line per message; control characters escaped so a line stays a line.
        QByteArray shown;
        for (char c : text) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7F)
                shown += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
            else
                shown += c;
        }
        m_oFile.write(e.oTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1() + ' ' +
                      instrument.toUtf8() + ' ' + transport.toLatin1() + ' ' + shown + '\n');
        m_oFile.flush();
    }
}

// Both readers copy under the lock: a vector shared with the log would be
// copied on the reader's thread while the simulator's thread appends to it.
QVector<SPmSimLogEntry> CPmSimCommandLog::entries(const QString& instrument) const
{
    QMutexLocker lock(&m_oMutex);
    QVector<SPmSimLogEntry> out;
    for (const SPmSimLogEntry& e : m_vecEntries)
        if (instrument.isEmpty() || e.strInstrument == instrument)
            out.append(e);
    return out;
}

QStringList CPmSimCommandLog::commands(const QString& instrument) const
{
    QMutexLocker lock(&m_oMutex);
    QStringList out;
    for (const SPmSimLogEntry& e : m_vecEntries)
        if (instrument.isEmpty() || e.strInstrument == instrument)
            out << e.strCommand;
    return out;
}

void CPmSimCommandLog::clear()
{
    QMutexLocker lock(&m_oMutex);
    m_vecEntries.clear();
    m_iChars = 0;
}

void CPmSimCommandLog::trim()
{
    if (m_vecEntries.size() <= s_iMaxEntries && m_iChars <= s_iMaxChars)
        return;
    // Down to three quarters at once: the oldest entries leave in batches, not one per message.
    int n = 0;
    while (n < m_vecEntries.size() &&
           (m_vecEntries.size() - n > s_iMaxEntries * 3 / 4 || m_iChars > s_iMaxChars * 3 / 4)) {
        m_iChars -= m_vecEntries.at(n).strCommand.size();
        ++n;
    }
    m_vecEntries.remove(0, n);
}
