#include "CPmSimMessageBuffer.h"

#include "CPmSimInstrument.h"

bool CPmSimMessageBuffer::next(QByteArray* pMessage)
{
    const char* p = m_oBuf.constData();
    const int n = m_oBuf.size();
    for (int i = m_iScan; i < n; ++i) {
        if (p[i] == '\n') {
            take(i, i + 1, pMessage);
            return true;
        }
        if (p[i] == '#') {
            const int span = CPmSimInstrument::blockSpan(p + i, n - i, m_iMax);
            if (span < 0) {
                m_iScan = i; // the block is not complete: look again from its start
                return false;
            }
            if (span > 0)
                i += span - 1;
        }
    }
    m_iScan = n;
    return false;
}

bool CPmSimMessageBuffer::takeRest(QByteArray* pMessage)
{
    if (size() == 0)
        return false;
    take(m_oBuf.size(), m_oBuf.size(), pMessage);
    return true;
}

bool CPmSimMessageBuffer::overrun()
{
    if (size() <= m_iMax)
        return false;
    clear();
    return true;
}

void CPmSimMessageBuffer::clear()
{
    m_oBuf.clear();
    m_iHead = m_iScan = 0;
}

void CPmSimMessageBuffer::take(int end, int next, QByteArray* pMessage)
{
    *pMessage = m_oBuf.mid(m_iHead, end - m_iHead);
    m_iHead = m_iScan = next;
    // Taken bytes go once they are at least half the buffer: each byte moves a bounded number of times.
    if (m_iHead == m_oBuf.size()) {
        clear();
    } else if (m_iHead >= 65536 && m_iHead * 2 >= m_oBuf.size()) {
        m_oBuf.remove(0, m_iHead);
        m_iScan -= m_iHead;
        m_iHead = 0;
    }
}
