#pragma once
// Sends one wheel notch (up) to a widget, as the mouse would.

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

inline bool sendWheel(QWidget* w, int delta = 120)
{
    const QPointF pos = QPointF(w->rect().center());
    QWheelEvent ev(pos, w->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    return QApplication::sendEvent(w, &ev);
}
