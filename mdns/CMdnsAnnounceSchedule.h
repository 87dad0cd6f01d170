#pragma once
// When the client announces its host: after every (re)start a burst of three
// announcements 250 ms apart starting 2.5 s in, then every 906 s a burst of
// three at 1 s and 2 s spacing. The timer calls step() at each timeout.

class CMdnsAnnounceSchedule
{
public:
    static constexpr int kFirstMs = 2500;

    struct SStep
    {
        bool bSend;  // send an announcement on this tick
        int iNextMs; // the timer's next interval
    };

    // Back to the start-up burst; the first tick is kFirstMs away.
    void restart();
    SStep step();

    int phase() const { return m_iAnnouncePhase; }
    int count() const { return m_iAnnounceCount; }
    // A failed network check starts the next burst from its beginning.
    void resetCount() { m_iAnnounceCount = 0; }

private:
    int m_iAnnounceCount = 0;
    int m_iAnnouncePhase = 0;
};
