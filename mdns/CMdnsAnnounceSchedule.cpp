#include "CMdnsAnnounceSchedule.h"

void CMdnsAnnounceSchedule::restart()
{
    m_iAnnouncePhase = 0;
    m_iAnnounceCount = 0;
}

CMdnsAnnounceSchedule::SStep CMdnsAnnounceSchedule::step()
{
    if (m_iAnnounceCount > 2) {
        // A pause tick: nothing is sent, the periodic bursts begin.
        m_iAnnouncePhase = 1;
        m_iAnnounceCount = 0;
        return {false, 900000};
    }
    ++m_iAnnounceCount;
    return {true, m_iAnnouncePhase == 0 ? 250 : m_iAnnounceCount * 1000};
}
