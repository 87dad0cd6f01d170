#pragma once
// The logging category of the widget library (vt_controls) ("vantrel.controls"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.controls.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtControls)
