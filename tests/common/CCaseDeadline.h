#pragma once
// A limit of its own for one case that blocks when the code under test is at
// fault (a FIFO opened without O_NONBLOCK waits in open() for ever, /dev/zero
// never ends): past the limit the test program ends at once with a message
// that names the case, instead of hanging until CTest's time-out. The limit
// should be many times what the case needs on a loaded machine.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class CCaseDeadline
{
public:
    static constexpr int kDefaultMs = 20000;

    explicit CCaseDeadline(const QString& strCase, int iMs = kDefaultMs);
    ~CCaseDeadline();
    CCaseDeadline(const CCaseDeadline&) = delete;
    CCaseDeadline& operator=(const CCaseDeadline&) = delete;

private:
    QByteArray m_baCase;
    std::mutex m_oMutex;
    std::condition_variable m_oEnded;
    bool m_bEnded = false;
    std::thread m_oWatch;
};
