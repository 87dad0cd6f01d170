#pragma once
// The logging category of the measurement displays (vt_display) ("vantrel.display"): its debug
// lines are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.display.debug=true";
// information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtDisplay)
