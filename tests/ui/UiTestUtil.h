#pragma once
// Mouse events with explicit global positions, delivered the way the window system
// would (presses to the widget, moves optionally to its QWindow).

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

inline bool sendMouse(QObject* receiver, QEvent::Type type, const QPoint& local, const QPoint& global,
                      Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent ev(type, QPointF(local), QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    return QApplication::sendEvent(receiver, &ev);
}

// Global position of a point of w, from its window's position (the offscreen platform
// has no window frame).
inline QPoint globalOf(QWidget* w, const QPoint& local)
{
    return w->mapToGlobal(local);
}
