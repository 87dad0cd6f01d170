/*
 * A tick countdown and an event count run side by side, and whichever runs out first closes the
 * window through resetWindow.
 */
#include "CPMCounter.h"

#include <QTimer>

namespace {
constexpr int kTicksPerWindow = 10;
}

CPMCounter::CPMCounter(QObject* parent) : CPMCounter(2000, 5, parent) {}

CPMCounter::CPMCounter(int iWindowMs, int iLimit, QObject* parent)
    : QObject(parent), m_pTimer(new QTimer(this)), m_iWindowMs(iWindowMs), m_iTicksLeft(kTicksPerWindow),
      m_iLimit(iLimit), m_iCount(0)
{
    connect(m_pTimer, &QTimer::timeout, this, &CPMCounter::TimerOnTriggerSlot);
}

void CPMCounter::trigger()
{
    // Later events don't restart the timer, so they cannot stretch the window.
    if (!m_pTimer->isActive())
        m_pTimer->start(m_iWindowMs / kTicksPerWindow);
    // With a limit of 5, the sixth event falls through to the signal.
    if (m_iCount < m_iLimit) {
        ++m_iCount;
        return;
    }
    emit Signal_CountExceed();
    resetWindow();
}

void CPMCounter::TimerOnTriggerSlot()
{
    // A timeout already queued when the window ended belongs to no window.
    if (!m_pTimer->isActive())
        return;
    if (--m_iTicksLeft > 0)
        return;
    resetWindow();
}

void CPMCounter::resetWindow()
{
    // The stopped timer is the idle state that trigger and the tick slot test.
    m_pTimer->stop();
    m_iCount = 0;
    m_iTicksLeft = kTicksPerWindow;
}
