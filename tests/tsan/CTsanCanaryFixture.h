#pragma once
// The canary's fixtures: a cross-thread access that is a fault, reached
// through the mechanisms the program orders its threads by (queued signals,
// QMutex), each also in its correct form. Run one by name in a process of
// its own (tsan_canary_child): ThreadSanitizer must report the faulty ones and
// nothing in the correct ones.

#include <QMap>
#include <QObject>

// Emits the signals of the fixtures from the threads the fixture chooses.
class CTsanCanarySender : public QObject
{
    Q_OBJECT

signals:
    void signal_tick();
    void signal_other();
    // Its argument is copied for a queued slot by the copy constructor
    // compiled into the fixture, inside the emit.
    void signal_values(QMap<int, double> mapValues);
};

// Lives on the main thread; its slot reads the value another thread wrote.
class CTsanCanaryReader : public QObject
{
    Q_OBJECT

public:
    int* m_pValue = nullptr;
    int m_iSeen = -1;

public slots:
    void slot_read();
    void slot_values(QMap<int, double> mapValues);
};

namespace TsanCanary {

// Runs the fixture named strName; 0 when it ran (a report ends the process
// with the sanitizer's exit code first), 2 for an unknown name.
int run(const QString& strName);

} // namespace TsanCanary
