/*
 * Filters its own events and drops wheel turns while unfocused.
 */
#include "CTvPmComboBox.h"

#include <QEvent>

CTvPmComboBox::CTvPmComboBox(QWidget* parent) : QComboBox(parent)
{
    // Leaves out focus by wheel, which would let the wheel itself lift the block.
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(this);
}

bool CTvPmComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->inherits("QComboBox")) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->hasFocus())
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}
