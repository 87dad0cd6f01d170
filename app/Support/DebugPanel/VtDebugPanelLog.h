#pragma once
// The logging category of the service area's debug panel (vt_debugpanel) ("vantrel.debugpanel"):
// its debug lines are off unless QT_LOGGING_RULES turns them on, e.g.
// "vantrel.debugpanel.debug=true"; information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtDebugPanel)
