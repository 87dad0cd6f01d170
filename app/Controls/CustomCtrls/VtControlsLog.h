#pragma once
// The logging category of the widget library (vt_controls) ("vantrel.controls"): its debug lines
// are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.controls.debug=true"; information
// and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtControls)
