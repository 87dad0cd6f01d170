#pragma once
// Splits the bytes a client sends into program messages: a line feed ends one,
// except inside a definite-length block. Works in time linear in the bytes,
// however they arrive: the search for a message end resumes where it stopped,
// and taken messages leave the buffer in bulk, not one by one.

#include <QByteArray>

class CPmSimMessageBuffer
{
public:
    // maxMessage: longest message kept; a block announcing more is not a block.
    explicit CPmSimMessageBuffer(int maxMessage) : m_iMax(maxMessage) {}

    void append(const QByteArray& data) { m_oBuf.append(data); }
    // The next complete message, without its line feed; false when there is none yet.
    bool next(QByteArray* pMessage);
    // Whatever is buffered, as one message (a VXI-11 END); false when empty.
    bool takeRest(QByteArray* pMessage);
    // True when the unfinished message has grown past the longest kept; it is then dropped.
    bool overrun();
    // Bytes not yet taken as messages.
    int size() const { return m_oBuf.size() - m_iHead; }
    void clear();

private:
    void take(int end, int next, QByteArray* pMessage);

    QByteArray m_oBuf;
    int m_iHead = 0; // first byte not taken
    int m_iScan = 0; // where the search for the next message end resumes
    int m_iMax;
};
