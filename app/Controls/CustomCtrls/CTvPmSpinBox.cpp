/*
 * Filters its own events and swallows a wheel turn that comes without keyboard focus, so scrolling
 * past leaves the value alone.
 */
#include "CTvPmSpinBox.h"

#include <QEvent>

CTvPmSpinBox::CTvPmSpinBox(QWidget* parent) : QSpinBox(parent)
{
    // Leaves out Qt::WheelFocus, by which a wheel turn would itself give focus.
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(this);
}

bool CTvPmSpinBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->inherits("QAbstractSpinBox")) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->hasFocus())
            return true;
    }
    return QSpinBox::eventFilter(watched, event);
}
