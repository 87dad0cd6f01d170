#pragma once
// Answers the modal dialogs that code under test opens (message boxes, logins,
// settings dialogs) so that it runs unattended: every few milliseconds the
// active modal widget is handed to an action, and when the action leaves it
// alone it is rejected. The texts of every dialog met are kept (window title
// and the visible labels, joined by " | ").

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

class CModalCloser : public QObject
{
public:
    // Returns true when it dealt with the modal widget itself.
    using Action = std::function<bool(QWidget* pModal)>;

    explicit CModalCloser(Action action = Action(), int iIntervalMs = 10);

    // Texts of the dialogs met so far, in order.
    QStringList texts() const { return m_listTexts; }
    // The texts of one dialog.
    static QString dialogText(QWidget* pModal);
    void clear() { m_listTexts.clear(); }

private:
    void check();

    Action m_action;
    QTimer m_oTimer;
    QStringList m_listTexts;
    QWidget* m_pLastSeen = nullptr;
};
