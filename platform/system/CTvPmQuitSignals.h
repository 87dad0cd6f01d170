#pragma once
// Turns the termination requests of the system (SIGTERM, SIGINT, SIGHUP: a
// logout, Ctrl+C in the terminal that started the program, kill) into a Qt
// signal on the GUI thread, so that the program closes the normal way: workers
// stopped, configuration written, instruments closed.

#include <QObject>

class QSocketNotifier;

class CTvPmQuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit CTvPmQuitSignals(QObject* parent = nullptr);
    ~CTvPmQuitSignals() override;

    bool isActive() const { return m_pNotifier != nullptr; }

signals:
    // Once per request; a second request while the first is handled comes
    // again.
    void signal_quitRequested(int iSignal);

private slots:
    void slot_readSignal();

private:
    QSocketNotifier* m_pNotifier;
};
