#pragma once
// Counts events in a fixed time window and reports when more arrive than the
// window allows. A graph feeds it every failed trace, so that a few misses
// pass unnoticed but a run of them marks the graph's data invalid.

#include <QObject>

class QTimer;

class CPMCounter : public QObject
{
    Q_OBJECT

public:
    // A window of 2000 ms that allows 5 events.
    explicit CPMCounter(QObject* parent = nullptr);
    CPMCounter(int iWindowMs, int iLimit, QObject* parent = nullptr);

    // Counts one event; the first event after an idle period opens a window.
    // An event beyond the limit emits Signal_CountExceed and ends the window.
    void trigger();

    // Window clock: the window is 10 ticks of m_iWindowMs / 10 milliseconds.
    QTimer* m_pTimer;
    int m_iWindowMs;
    int m_iTicksLeft;
    int m_iLimit;
    int m_iCount;

signals:
    void Signal_CountExceed();

public slots:
    void TimerOnTriggerSlot();

private:
    void resetWindow();
};
