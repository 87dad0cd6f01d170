#pragma once
// Multiple-document area of the measurement windows: fixed layouts of up to four
// windows, fill, cascade, and a square grid whose order can be changed. It emits
// signal_mdiAreaChanged on every resize; its owner chooses the arrangement.

#include <QList>
#include <QMdiArea>

class QMdiSubWindow;

class CTvPmMdiArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit CTvPmMdiArea(QWidget* parent = nullptr);

    QMdiSubWindow* addWindow(QWidget* widget, Qt::WindowFlags flags = Qt::WindowFlags());
    // 0 fixed layouts, 1 fill, 2 cascade, 3 square grid; other kinds do nothing.
    void arrangeWindows(int kind);
    void arrangeSquare();
    QList<QMdiSubWindow*> subWindows(bool visibleOnly = false) const;
    // Moves the listed sub-window holding `moved` just before the one holding `target`.
    void moveWindowBefore(QWidget* target, QWidget* moved);

signals:
    void signal_mdiAreaChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeFixed();
    void arrangeFill();
    int indexOfWidget(QWidget* widget) const;

    QList<QMdiSubWindow*> m_lstSubWnd;
    // Context of the destroyed() connections; dies before the list and the base class,
    // so sub-windows deleted in the base destructor no longer report into the list.
    QObject m_oListGuard;
};
