#pragma once
// Answers the modal dialogs that code under test opens (message boxes, logins,
// settings dialogs) so that it runs unattended: every few milliseconds the
// active modal widget is looked at, and what each dialog showed is kept.
//
// Two ways of use:
// - every modal dialog (the default): it is handed to the test's action first;
//   when the action leaves it alone, a message box is closed without an answer
//   and any other dialog is rejected;
// - message boxes only (the program's CTvPmMsgBox and QMessageBox): each box is
//   answered with the given button when it has one, else closed without an
//   answer, as a user who gives none (through its caption's close button); other
//   dialogs are left to the test.
// Either way it can also close the popup menus that open (closeMenus()), as a
// user who dismisses a context menu, keeping their entries.

#include <QDialogButtonBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

class CModalCloser : public QObject
{
public:
    // Returns true when it dealt with the modal widget itself.
    using Action = std::function<bool(QWidget* pModal)>;

    // Every modal dialog.
    explicit CModalCloser(Action action = Action(), int iIntervalMs = 10);
    // Message boxes only, answered with eAnswer (NoButton: closed without an answer).
    explicit CModalCloser(QDialogButtonBox::StandardButton eAnswer, int iIntervalMs = 10);

    // Per dialog met so far, in order: the window title and every visible
    // label joined by " | ".
    QStringList texts() const { return m_listTexts; }
    // Per dialog met so far: its caption (a message box's title) and its
    // message (a message box's text; empty for other dialogs).
    QStringList titles() const { return m_listTitles; }
    QStringList messages() const { return m_listMessages; }
    // Per dialog met so far: "caption|message".
    QStringList boxes() const;
    // Also closes every popup menu (QMenu) that opens from now on.
    void closeMenus() { m_bMenus = true; }
    // Per menu met so far: its entries' texts, "|" for a separator.
    QList<QStringList> menus() const { return m_listMenus; }
    void clear();

    static QString dialogText(QWidget* pModal);

private:
    void check();
    void record(QWidget* pModal);
    // Answers or closes a message box; false when pModal is none.
    bool answerBox(QWidget* pModal);
    void closeMenu();

    Action m_action;
    bool m_bBoxesOnly = false;
    bool m_bMenus = false;
    QDialogButtonBox::StandardButton m_eAnswer = QDialogButtonBox::NoButton;
    QTimer m_oTimer;
    QStringList m_listTexts;
    QStringList m_listTitles;
    QStringList m_listMessages;
    QList<QStringList> m_listMenus;
    // The dialog recorded last, while it is open: one that an action keeps open
    // is recorded once.
    QPointer<QWidget> m_pLastSeen;
};
