#pragma once
// The logging category of the service area's debug panel (vt_debugpanel) ("vantrel.debugpanel"): its
// diagnostics can be filtered with QT_LOGGING_RULES, e.g. "vantrel.debugpanel.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtDebugPanel)
