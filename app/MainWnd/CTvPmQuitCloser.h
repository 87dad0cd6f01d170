#pragma once
// Ends the program on a termination request (CTvPmQuitSignals) whatever is
// open: menus close, modal dialogs end as after Cancel (a message box the
// user would have to answer, a dialog of a running command), then the frame
// closes the normal way (workers stopped, configuration written) and the
// event loop ends, also while windows without a parent are still shown.

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class CTvPmQuitCloser : public QObject
{
    Q_OBJECT

public:
    explicit CTvPmQuitCloser(QWidget* pFrame, QObject* parent = nullptr);

    bool isQuitting() const { return m_oTimer.isActive(); }

public slots:
    void slot_quit();

private:
    // One step per turn of the event loop: a dialog's exec() returns to its
    // command only once control is back in its loop, and the command may
    // open another before it ends.
    void step();

    QPointer<QWidget> m_pFrame;
    QTimer m_oTimer;
};
