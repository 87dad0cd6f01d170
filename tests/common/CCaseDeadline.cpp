/*
 * A watch thread waits on m_oEnded until the destructor sets m_bEnded, or ends the process through
 * qFatal.
 */
#include "CCaseDeadline.h"

#include <QtGlobal>

#include <chrono>

CCaseDeadline::CCaseDeadline(const QString& strCase, int iMs) : m_baCase(strCase.toUtf8())
{
    m_oWatch = std::thread([this, iMs] {
        std::unique_lock<std::mutex> lock(m_oMutex);
        // The predicate covers spurious wake-ups and a flag set before the wait began.
        if (!m_oEnded.wait_for(lock, std::chrono::milliseconds(iMs), [this] { return m_bEnded; }))
            qFatal("case \"%s\" still running after %d ms: it blocks", m_baCase.constData(), iMs);
    });
}

CCaseDeadline::~CCaseDeadline()
{
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_bEnded = true;
    }
    m_oEnded.notify_all();
    m_oWatch.join();
}
